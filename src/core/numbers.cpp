#include "numbers.h"

#include <QtAlgorithms>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Compares without allocating: the three words are ASCII.
bool isNonNumberWord(QStringView trimmed)
{
    const int size = int(trimmed.size());
    if (size != 3 && size != 4)
        return false;
    return trimmed.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("-inf"), Qt::CaseInsensitive) == 0;
}

bool hasCurrencySymbol(QStringView text)
{
    for (const QChar c : text) {
        // '$' is the one currency symbol below 0x80.
        if (c.unicode() < 0x80 ? c.unicode() == '$' : c.category() == QChar::Symbol_Currency)
            return true;
    }
    return false;
}

void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

// Whether the locale writes numbers plainly: ASCII digits, '.' and '-'.
bool isPlainNumberLocale(const QLocale &locale)
{
    return locale.decimalPoint() == QLatin1Char('.') && locale.negativeSign() == QLatin1Char('-')
        && locale.zeroDigit() == QLatin1Char('0');
}

// A plain decimal, -?[0-9]+(.[0-9]+)?, read as a locale that writes numbers plainly reads it,
// where that can only be the nearest double.
bool readPlainDigits(QStringView text, double &value)
{
    constexpr qsizetype longest = 40;
    const qsizetype size = text.size();
    if (size == 0 || size > longest)
        return false;
    char ascii[longest];
    qsizetype i = 0;
    if (text.at(0) == QLatin1Char('-'))
        ascii[i++] = '-';
    const qsizetype digitsStart = i;
    qsizetype pointAt = -1;
    // The digits as one whole number while it stays below 2^53, where a double holds it exactly.
    constexpr quint64 exactWholeLimit = quint64(1) << 53;
    quint64 whole = 0;
    for (; i < size; ++i) {
        const ushort c = text.at(i).unicode();
        if (c >= '0' && c <= '9') {
            ascii[i] = char(c);
            if (whole < exactWholeLimit)
                whole = whole * 10 + (c - '0');
        } else if (c == '.' && pointAt < 0 && i > digitsStart && i + 1 < size) {
            pointAt = i;
            ascii[i] = '.';
        } else {
            return false;
        }
    }
    if (i == digitsStart)
        return false;
    // Both the whole number and the power of ten are exact, so the one rounding of the quotient
    // gives the nearest double, as the general reading does.
    constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const qsizetype places = pointAt < 0 ? 0 : size - pointAt - 1;
    if (whole < exactWholeLimit && places < qsizetype(std::size(powersOfTen))) {
        const double magnitude = double(whole) / powersOfTen[places];
        value = digitsStart > 0 ? -magnitude : magnitude;
        return true;
    }
    const std::from_chars_result read = std::from_chars(ascii, ascii + size, value);
    return read.ec == std::errc() && read.ptr == ascii + size;
}

// The same in any locale: the locale's conversion first rewrites every text for itself, which is
// most of the time of reading a column of numbers.
bool readPlainDecimal(const QLocale &locale, QStringView text, double &value)
{
    return isPlainNumberLocale(locale) && readPlainDigits(text, value);
}

// The locale's conversion, refusing what would read as NaN or an infinity.
double toFiniteDouble(const QLocale &locale, QStringView text, bool *ok)
{
    bool valid = false;
    double value = 0;
    if (readPlainDecimal(locale, text, value)) {
        setOk(ok, true);
        return value;
    }
    value = locale.toDouble(text, &valid);
    if (!valid || !std::isfinite(value)) {
        valid = false;
        value = 0;
    }
    setOk(ok, valid);
    return value;
}

// The trimmed text without currency symbols; storage is used only when
// something is removed.
QStringView withoutCurrency(QStringView text, QString &storage)
{
    if (!hasCurrencySymbol(text))
        return text;
    storage = text.toString();
    removeCurrencySymbols(storage);
    return storage;
}

double parseDoubleWith(const QLocale &locale, QStringView text, bool emptyIsZero, bool removeCurrency,
                       bool *ok)
{
    QStringView trimmed = text.trimmed();
    if (isNonNumberWord(trimmed)) {
        setOk(ok, false);
        return 0;
    }
    QString storage;
    if (removeCurrency)
        trimmed = withoutCurrency(trimmed, storage);
    if (trimmed.isEmpty()) {
        setOk(ok, emptyIsZero);
        return 0;
    }
    return toFiniteDouble(locale, trimmed, ok);
}

// Cuts a fraction made only of zeros after the last decimal point: "12.000"
// and "12." read as 12.
QStringView withoutZeroFraction(QStringView text, QChar point)
{
    const int at = int(text.lastIndexOf(point));
    if (at < 0)
        return text;
    for (int i = at + 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('0'))
            return text;
    }
    return text.left(at);
}

template<typename Integer, typename Convert>
Integer parseInteger(const QString &text, bool emptyIsZero, bool removeCurrency, bool *ok, Convert convert)
{
    QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.size() == 3 && trimmed.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0) {
        setOk(ok, false);
        return 0;
    }
    QString storage;
    if (removeCurrency)
        trimmed = withoutCurrency(trimmed, storage);
    if (trimmed.isEmpty()) {
        setOk(ok, emptyIsZero);
        return 0;
    }
    const QLocale locale;
    bool valid = false;
    const Integer value = convert(locale, withoutZeroFraction(trimmed, locale.decimalPoint()), &valid);
    setOk(ok, valid);
    return valid ? value : 0;
}

// formatNumber without the locale's conversion, which rewrites every text for itself, where the
// locale writes numbers plainly and the result can only be the same: the digits are the exactly
// rounded ones either way, except at an exact tie, which the locale rounds away from zero.
// isPlain() tells whether the locale writes numbers plainly; it is asked last, as the locale costs
// the most to look at.
template<typename IsPlain>
bool formatPlainFixed(double value, bool groupSeparators, int decimals, bool trimZeros, QString &text,
                      const IsPlain &isPlain)
{
    constexpr int mostDecimals = 17;
    if (value == 0 || !(std::fabs(value) < 1e15) || decimals < 0 || decimals > mostDecimals)
        return false;
    // 999.5 may round up to a number the locale groups.
    if (groupSeparators && std::fabs(value) >= 999)
        return false;
    if (lowestBitExponent(value) == -(decimals + 1))
        return false;
    if (!isPlain())
        return false;
    char digits[40];
    const std::to_chars_result written
        = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return false;
    const char *end = written.ptr;
    if (decimals > 0) {
        if (trimZeros) {
            while (end[-1] == '0')
                --end;
        }
        if (end[-1] == '.')
            --end;
    }
    const char *begin = digits;
    // A negative number that rounds to zero is written without its sign.
    if (*begin == '-' && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    text = QString::fromLatin1(begin, int(end - begin));
    return true;
}

QLocale localeForFormatting(bool groupSeparators)
{
    QLocale locale;
    if (!groupSeparators)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

double readTrimmedNumber(const QLocale &locale, QStringView trimmed, bool *ok)
{
    if (trimmed.isEmpty() || isNonNumberWord(trimmed)) {
        setOk(ok, false);
        return 0;
    }
    return toFiniteDouble(locale, trimmed, ok);
}

double parseDouble(const QString &text, bool emptyIsZero, bool removeCurrency, bool *ok)
{
    return parseDoubleWith(QLocale(), text, emptyIsZero, removeCurrency, ok);
}

double parseDoubleInLocale(const QLocale &locale, QStringView text, bool emptyIsZero, bool removeCurrency,
                           bool *ok)
{
    return parseDoubleWith(locale, text, emptyIsZero, removeCurrency, ok);
}

QVector<double> parseDoubleList(const QStringList &texts, bool emptyIsZero, bool removeCurrency)
{
    const QLocale locale;
    QVector<double> values;
    values.reserve(texts.size());
    for (const QString &text : texts) {
        bool ok = false;
        const double value = parseDoubleWith(locale, text, emptyIsZero, removeCurrency, &ok);
        if (ok)
            values.append(value);
    }
    return values;
}

NumberReader::NumberReader(bool removeCurrency)
    : m_plain(isPlainNumberLocale(m_locale))
    , m_removeCurrency(removeCurrency)
{ }

double NumberReader::read(QStringView text, bool *ok) const
{
    // Such a text is already trimmed, holds no currency symbol and no word: the rest of the rule
    // leaves it as it is.
    double value = 0;
    if (m_plain && readPlainDigits(text, value)) {
        setOk(ok, true);
        return value;
    }
    return parseDoubleWith(m_locale, text, false, m_removeCurrency, ok);
}

int parseInt(const QString &text, bool emptyIsZero, bool removeCurrency, bool *ok)
{
    return parseInteger<int>(
        text, emptyIsZero, removeCurrency, ok,
        [](const QLocale &locale, QStringView digits, bool *valid) { return locale.toInt(digits, valid); });
}

qint64 parseLongLong(const QString &text, bool emptyIsZero, bool removeCurrency, bool *ok)
{
    return parseInteger<qint64>(text, emptyIsZero, removeCurrency, ok,
                                [](const QLocale &locale, QStringView digits, bool *valid) {
                                    return locale.toLongLong(digits, valid);
                                });
}

IntegerReader::IntegerReader()
    : m_plain(isPlainNumberLocale(QLocale()))
{ }

int IntegerReader::read(QStringView text, bool *ok, bool *plain) const
{
    // An optional '-' and digits without a leading zero, within the range: what a locale that
    // writes numbers plainly reads them as. Any other text goes through the whole rule.
    const qsizetype size = text.size();
    const bool negative = size > 0 && text.at(0) == QLatin1Char('-');
    const qsizetype digitsStart = negative ? 1 : 0;
    const qsizetype digits = size - digitsStart;
    constexpr qsizetype mostDigits = 10;
    if (m_plain && digits > 0 && digits <= mostDigits
        && (text.at(digitsStart) != QLatin1Char('0') || (digits == 1 && !negative))) {
        qint64 value = 0;
        qsizetype i = digitsStart;
        for (; i < size; ++i) {
            const ushort c = text.at(i).unicode();
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
        }
        if (negative)
            value = -value;
        if (i == size && value >= std::numeric_limits<int>::min()
            && value <= std::numeric_limits<int>::max()) {
            setOk(ok, true);
            setOk(plain, true);
            return int(value);
        }
    }
    setOk(plain, false);
    return parseInt(text.toString(), false, true, ok);
}

bool parseBool(QStringView text, bool emptyIsInvalid, bool allowNumbers, bool *ok)
{
    Q_UNUSED(emptyIsInvalid) // an empty text is never a boolean
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        setOk(ok, true);
        return true;
    }
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        setOk(ok, true);
        return false;
    }
    if (!allowNumbers) {
        setOk(ok, false);
        return false;
    }
    bool valid = false;
    const double value = readTrimmedNumber(QLocale(), trimmed, &valid);
    setOk(ok, valid);
    return valid && value != 0;
}

void removeCurrencySymbols(QString &text)
{
    if (!hasCurrencySymbol(text))
        return;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : qAsConst(text)) {
        if (c.category() != QChar::Symbol_Currency)
            kept.append(c);
    }
    text = kept;
}

bool isJsonNumber(QStringView text)
{
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? on the trimmed text; most cells have no
    // space at either end to trim.
    const bool spaceAtAnEnd = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    const QStringView s = spaceAtAnEnd ? text.trimmed() : text;
    const int n = int(s.size());
    int i = 0;
    const auto isDigit
        = [&](int at) { return at < n && s.at(at) >= QLatin1Char('0') && s.at(at) <= QLatin1Char('9'); };
    const auto skipDigits = [&] {
        const int start = i;
        while (isDigit(i))
            ++i;
        return i > start;
    };
    if (i < n && s.at(i) == QLatin1Char('-'))
        ++i;
    if (i < n && s.at(i) == QLatin1Char('0'))
        ++i;
    else if (!isDigit(i) || !skipDigits())
        return false;
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        if (!skipDigits())
            return false;
    }
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        if (!skipDigits())
            return false;
    }
    return i == n;
}

QChar decimalPoint()
{
    return QLocale().decimalPoint();
}

int lowestBitExponent(double value)
{
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto significand = quint64(std::ldexp(fraction, 53));
    return exponent - 53 + int(qCountTrailingZeroBits(significand));
}

int shortestDigits(double value, char *digits, int *exponent)
{
    char scientific[32];
    const std::to_chars_result made
        = std::to_chars(scientific, scientific + sizeof(scientific), value, std::chars_format::scientific);
    int count = 0;
    const char *at = scientific;
    for (; at != made.ptr && *at != 'e'; ++at) {
        if (*at != '.')
            digits[count++] = *at;
    }
    const bool negative = at + 1 < made.ptr && at[1] == '-';
    int power = 0;
    for (at += 2; at < made.ptr; ++at)
        power = power * 10 + (*at - '0');
    *exponent = negative ? -power : power;
    return count;
}

namespace {

// Automatic decimals: 15 minus the number of integer digits.
int automaticDecimals(double value)
{
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude > 0 ? std::max(0, int(std::ceil(std::log10(magnitude)))) : 0;
    return std::max(0, 15 - integerDigits);
}

// formatNumber through the locale's conversion, locale being localeForFormatting's.
QString formatInLocale(const QLocale &locale, double value, int decimals, bool trimZeros)
{
    QString text = locale.toString(value, 'f', decimals);
    const QChar point = locale.decimalPoint();
    if (text.contains(point)) {
        int end = text.size();
        if (trimZeros) {
            // The locale's own zero: not every locale writes ASCII digits.
            const QChar zero = locale.zeroDigit();
            while (end > 0 && text.at(end - 1) == zero)
                --end;
        }
        if (end > 0 && text.at(end - 1) == point)
            --end;
        text.truncate(end);
    }
    if (value < 0 && text.size() >= 2
        && (text.at(0) == QLatin1Char('-') || text.at(0) == locale.negativeSign())) {
        bool ok = false;
        const double back = readTrimmedNumber(locale, text, &ok);
        if (!ok || back == 0)
            text.remove(0, 1);
    }
    return text;
}

} // namespace

QString formatNumber(double value, bool groupSeparators, int decimals, bool trimZeros)
{
    if (!std::isfinite(value))
        return QStringLiteral("NaN");
    if (decimals == -1)
        decimals = automaticDecimals(value);
    QString text;
    if (formatPlainFixed(value, groupSeparators, decimals, trimZeros, text,
                         [] { return isPlainNumberLocale(QLocale()); }))
        return text;
    return formatInLocale(localeForFormatting(groupSeparators), value, decimals, trimZeros);
}

NumberWriter::NumberWriter()
    : m_locale(localeForFormatting(false))
    , m_plain(isPlainNumberLocale(m_locale))
{ }

QString NumberWriter::write(double value) const
{
    if (!std::isfinite(value))
        return QStringLiteral("NaN");
    const int decimals = automaticDecimals(value);
    QString text;
    if (formatPlainFixed(value, false, decimals, true, text, [this] { return m_plain; }))
        return text;
    return formatInLocale(m_locale, value, decimals, true);
}

QString NumberWriter::writeResult(double value) const
{
    return std::isfinite(value) ? write(value) : QString();
}

QString resultNumberText(double value)
{
    return std::isfinite(value) ? formatNumber(value) : QString();
}

QString formatInteger(qint64 value, bool groupSeparators)
{
    return localeForFormatting(groupSeparators).toString(value);
}

IntegerWriter::IntegerWriter()
    : m_locale(localeForFormatting(false))
    , m_plain(isPlainNumberLocale(m_locale))
{ }

QString IntegerWriter::write(qint64 value) const
{
    if (!m_plain)
        return m_locale.toString(value);
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    return QString::fromLatin1(digits, int(written.ptr - digits));
}

QString formatNumberList(const QVector<double> &values)
{
    QString text;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += formatNumber(values.at(i));
    }
    return text;
}

QString percentText(double fraction, double minimumPercent, int decimals, bool trimZeros)
{
    const double percent = fraction * 100;
    if (minimumPercent <= percent)
        return formatNumber(percent, false, decimals, trimZeros) + QLatin1Char('%');
    return QLatin1Char('<') + formatNumber(minimumPercent, false, decimals, trimZeros) + QLatin1Char('%');
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

double normalizeAngle(double angle)
{
    constexpr double period = 6.2824;
    if (!std::isfinite(angle))
        return std::nan("");
    double result = std::fmod(angle, period);
    if (result < 0)
        result += period;
    // -tiny + period rounds up to the period itself
    return result >= period ? 0.0 : result;
}
