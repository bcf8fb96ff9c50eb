#include "decimalsum.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using Units = __int128;

constexpr int MaximumDecimalDigits = 36;

// Checked by hand: a checked 128-bit multiplication calls a runtime helper that not every toolchain links.
bool multiplyByPowerOfTen(Units &units, int exponent)
{
    constexpr Units largest = Units(~static_cast<unsigned __int128>(0) >> 1) / 10;
    for (; exponent > 0; --exponent) {
        if (units > largest || units < -largest)
            return false;
        units *= 10;
    }
    return true;
}

// The units of a magnitude whose shortest decimal has at most 15 significant digits, found without
// writing its text: no two decimals of so few digits read as one double, so the first number of
// places whose whole units read back exactly as the magnitude is the shortest decimal's. Below 10^15
// the scaled magnitude lies within 0.25 of those units, so rounding finds them.
bool shortDecimalUnitsOf(double magnitude, Units &units, int &places)
{
    constexpr double wholeLimit = 1e15;
    double scale = 1.0;
    for (int p = 0; p <= DecimalSum::MaximumPlaces; ++p, scale *= 10.0) {
        const double whole = std::nearbyint(magnitude * scale);
        if (!(whole < wholeLimit))
            return false;
        if (whole / scale == magnitude) {
            units = Units(whole);
            places = p;
            return true;
        }
    }
    return false;
}

// The value as whole units of 10^-places, from its shortest decimal text; false when it is not finite or
// has more places or digits than the sum keeps.
bool decimalUnitsOf(double value, Units &units, int &places)
{
    units = 0;
    places = 0;
    if (!std::isfinite(value))
        return false;
    if (value == 0)
        return true;
    if (shortDecimalUnitsOf(std::fabs(value), units, places)) {
        if (value < 0)
            units = -units;
        return true;
    }
    char text[64];
    const std::to_chars_result written
        = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    if (written.ec != std::errc())
        return false;
    // d.ddde±x
    int digits = 0;
    const char *at = text;
    for (; at < written.ptr && *at != 'e'; ++at) {
        if (*at == '.')
            continue;
        units = units * 10 + (*at - '0');
        ++digits;
    }
    int exponent = 0;
    if (at < written.ptr)
        std::from_chars(at + (at[1] == '+' ? 2 : 1), written.ptr, exponent);
    const int shift = exponent - digits + 1;
    if (shift >= 0) {
        if (digits + shift > MaximumDecimalDigits || !multiplyByPowerOfTen(units, shift))
            return false;
    } else {
        places = -shift;
        if (places > DecimalSum::MaximumPlaces)
            return false;
    }
    if (value < 0)
        units = -units;
    return true;
}

// The units of the text the value was read from, where it is a plain decimal of more significant digits
// than any decimal of at most 15 (which is the double's shortest text, and which decimalUnitsOf finds),
// and reads as the value: either point may be the locale's, and the reading rules out a point that the
// locale takes for a group separator.
bool typedDecimalUnitsOf(QStringView text, double value, Units &units, int &places)
{
    // Sixteen digits at the least: most cells are done here.
    if (text.size() < 16)
        return false;
    text = text.trimmed();
    char digits[MaximumDecimalDigits + DecimalSum::MaximumPlaces + 4];
    int length = 0;
    int at = 0;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+')))
        digits[length++] = char(text.at(at++).unicode());
    units = 0;
    places = 0;
    int significant = 0;
    bool point = false;
    bool anyDigit = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if ((c == u'.' || c == u',') && !point) {
            point = true;
            digits[length++] = '.';
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        anyDigit = true;
        if (significant > 0 || c != u'0')
            ++significant;
        if (point)
            ++places;
        if (significant > MaximumDecimalDigits || places > DecimalSum::MaximumPlaces)
            return false;
        if (significant > 0) {
            units = units * 10 + (c - u'0');
            digits[length++] = char(c);
        } else if (point) {
            digits[length++] = '0';
        }
    }
    if (!anyDigit || significant <= 15)
        return false;
    double read = 0.0;
    const std::from_chars_result end
        = std::from_chars(digits + (digits[0] == '+' ? 1 : 0), digits + length, read);
    if (end.ec != std::errc() || end.ptr != digits + length || read != value)
        return false;
    if (digits[0] == '-')
        units = -units;
    return true;
}

} // namespace

bool DecimalSum::takesTypedDigits(double value, QStringView text)
{
    Units units = 0;
    int places = 0;
    return typedDecimalUnitsOf(text, value, units, places);
}

void DecimalSum::add(double value, QStringView text, int times)
{
    addSigned(value, text, times);
}

void DecimalSum::remove(double value, QStringView text)
{
    addSigned(value, text, -1);
}

void DecimalSum::addLater(const DecimalSum &later)
{
    m_inexact += later.m_inexact;
    m_magnitude += later.m_magnitude;
    const int places = std::max(m_places, later.m_places);
    // Every sum on the way, and every value, in units of the finest places, lies within the
    // magnitudes' sum, here kept well below the range (a double's rounding included).
    constexpr double wellWithinRange = 1e36;
    double scale = 1.0;
    for (int p = 0; p < places; ++p)
        scale *= 10.0;
    if (m_outOfRange || later.m_outOfRange || !(m_magnitude * scale <= wellWithinRange)) {
        m_outOfRange = true;
        return;
    }
    Units sum = units();
    Units added = later.units();
    multiplyByPowerOfTen(sum, places - m_places);
    multiplyByPowerOfTen(added, places - later.m_places);
    m_places = places;
    setUnits(sum + added);
}

void DecimalSum::addSigned(double value, QStringView text, int times)
{
    const int sign = times < 0 ? -1 : 1;
    const int count = times * sign;
    m_magnitude += std::fabs(value) * count;
    Units units = 0;
    int places = 0;
    if (!typedDecimalUnitsOf(text, value, units, places) && !decimalUnitsOf(value, units, places)) {
        m_inexact += sign;
        return;
    }
    if (m_outOfRange)
        return;
    if (count > 1) {
        constexpr Units largest = Units(~static_cast<unsigned __int128>(0) >> 1);
        if (units > largest / count || units < -(largest / count)) {
            m_outOfRange = true;
            return;
        }
        units *= count;
    }
    Units sum = this->units();
    if (places > m_places) {
        m_outOfRange = !multiplyByPowerOfTen(sum, places - m_places);
        m_places = places;
    } else {
        m_outOfRange = !multiplyByPowerOfTen(units, m_places - places);
    }
    if (!m_outOfRange)
        m_outOfRange
            = sign > 0 ? __builtin_add_overflow(sum, units, &sum) : __builtin_sub_overflow(sum, units, &sum);
    setUnits(sum);
}

__int128 DecimalSum::units() const
{
    return Units((static_cast<unsigned __int128>(m_unitsHigh) << 64) | m_unitsLow);
}

void DecimalSum::setUnits(__int128 units)
{
    const auto bits = static_cast<unsigned __int128>(units);
    m_unitsLow = quint64(bits);
    m_unitsHigh = quint64(bits >> 64);
}

double DecimalSum::value() const
{
    const Units sum = units();
    if (sum == 0)
        return 0.0;
    // Both exact as doubles: the quotient is rounded once.
    constexpr Units exactWhole = Units(1) << 53;
    if (sum < exactWhole && sum > -exactWhole && m_places <= 22) {
        double divisor = 1.0;
        for (int p = 0; p < m_places; ++p)
            divisor *= 10.0;
        return double(sum) / divisor;
    }
    return dividedBy(1);
}

double DecimalSum::dividedBy(qint64 divisor) const
{
    Units rest = units();
    if (rest == 0)
        return 0.0;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    // The digits of the exact quotient, as many as it takes that no midpoint between two doubles
    // lies between them and the quotient; a remainder left after them is marked by a last 1, so
    // that the text reads back with the quotient's one rounding.
    constexpr int SignificantDigits = 100;
    char text[256];
    int length = 0;
    if (negative)
        text[length++] = '-';
    char whole[48];
    int wholeDigits = 0;
    for (Units part = rest / divisor; part > 0; part /= 10)
        whole[wholeDigits++] = char('0' + int(part % 10));
    int significant = wholeDigits;
    while (wholeDigits > 0)
        text[length++] = whole[--wholeDigits];
    rest %= divisor;
    int exponent = -m_places;
    while (rest != 0 && significant < SignificantDigits) {
        rest *= 10;
        const int digit = int(rest / divisor);
        rest %= divisor;
        text[length++] = char('0' + digit);
        --exponent;
        if (significant > 0 || digit != 0)
            ++significant;
    }
    if (rest != 0) {
        text[length++] = '1';
        --exponent;
    }
    text[length++] = 'e';
    const std::to_chars_result end = std::to_chars(text + length, text + sizeof text, exponent);
    double result = 0.0;
    std::from_chars(text, end.ptr, result);
    return result;
}
