#include "stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void setStatOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

double invalid(bool *ok)
{
    setStatOk(ok, false);
    return 0.0;
}

double valid(double value, bool *ok)
{
    setStatOk(ok, true);
    return value;
}

// A NaN among the values would break the strict weak order that std::sort relies on; it is placed last.
bool lessNanLast(double a, double b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

QVector<double> sortedCopy(const QVector<double> &values)
{
    QVector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end(), lessNanLast);
    return sorted;
}

double medianOfSorted(const double *begin, int n)
{
    if (n % 2 == 1)
        return begin[n / 2];
    // The mean of the two middle values, as meanOf takes it: symmetric values have their mean as
    // their median.
    RunningSum middle;
    middle.add(begin[n / 2 - 1]);
    middle.add(begin[n / 2]);
    return middle.mean(2);
}

} // namespace

double pointBetween(double a, double b, double fraction)
{
    const double value = a + fraction * (b - a);
    // b - a overflows where a and b lie far apart on either side of 0.
    return std::isfinite(value) ? value : a * (1 - fraction) + b * fraction;
}

int scaleExponentOf(const QVector<double> &values)
{
    double largest = 0.0;
    for (double value : values) {
        if (std::isfinite(value))
            largest = std::max(largest, std::fabs(value));
    }
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

double sumOf(const QVector<double> &values)
{
    RunningSum sum;
    for (double value : values)
        sum.add(value);
    return sum.value();
}

double meanOf(const QVector<double> &values, bool *ok)
{
    if (values.isEmpty())
        return invalid(ok);
    RunningSum sum;
    for (double value : values)
        sum.add(value);
    return valid(sum.mean(values.size()), ok);
}

double medianOf(const QVector<double> &values, bool *ok)
{
    if (values.isEmpty())
        return invalid(ok);
    const QVector<double> sorted = sortedCopy(values);
    return valid(medianOfSorted(sorted.constData(), sorted.size()), ok);
}

double minOf(const QVector<double> &values, bool *ok)
{
    if (values.isEmpty())
        return invalid(ok);
    double least = std::numeric_limits<double>::max();
    for (double value : values)
        least = std::min(least, value);
    return valid(least, ok);
}

double maxOf(const QVector<double> &values, bool *ok)
{
    if (values.isEmpty())
        return invalid(ok);
    double greatest = -std::numeric_limits<double>::max();
    for (double value : values)
        greatest = std::max(greatest, value);
    return valid(greatest, ok);
}

QVector<double> modesOf(const QVector<double> &values, bool *ok)
{
    if (values.isEmpty()) {
        setStatOk(ok, false);
        return {};
    }
    // Runs of equal values in a stable sorted copy: each run is represented by its first occurrence in
    // the list, so 0 and -0 count together and keep the form that came first.
    QVector<double> sorted = values;
    std::stable_sort(sorted.begin(), sorted.end(), lessNanLast);
    QVector<double> modes;
    int highest = 0;
    for (int start = 0; start < sorted.size();) {
        int end = start + 1;
        while (end < sorted.size() && sorted.at(end) == sorted.at(start))
            ++end;
        const int count = end - start;
        if (count > highest) {
            highest = count;
            modes.clear();
        }
        if (count == highest)
            modes.append(sorted.at(start));
        start = end;
    }
    setStatOk(ok, true);
    return modes;
}

QStringList textModesOf(const QMap<QString, int> &counts)
{
    QStringList modes;
    int highest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (modes.isEmpty() || it.value() > highest) {
            highest = it.value();
            modes.clear();
        }
        if (it.value() == highest)
            modes.append(it.key());
    }
    return modes;
}

double percentileOf(const QVector<double> &values, int percent, bool inclusive, bool *ok)
{
    if (values.isEmpty())
        return invalid(ok);
    const QVector<double> sorted = sortedCopy(values);
    const double p = percent * 0.01;
    const int n = sorted.size();
    const double rank = inclusive ? (n - 1) * p : (n + 1) * p - 1;
    const double lo = std::floor(rank);
    const double hi = std::ceil(rank);
    if (lo < 0 || hi >= n)
        return invalid(ok);
    const int low = int(lo);
    const int high = int(hi);
    if (low == high)
        return valid(sorted.at(low), ok);
    return valid(pointBetween(sorted.at(low), sorted.at(high), rank - lo), ok);
}

QPair<double, double> quartilesOf(const QVector<double> &values, bool *ok)
{
    if (values.isEmpty()) {
        setStatOk(ok, false);
        return {0.0, 0.0};
    }
    if (values.size() == 1) {
        setStatOk(ok, true);
        return {values.first(), values.first()};
    }
    const QVector<double> sorted = sortedCopy(values);
    const int half = sorted.size() / 2;
    const double *data = sorted.constData();
    setStatOk(ok, true);
    return {medianOfSorted(data, half), medianOfSorted(data + sorted.size() - half, half)};
}

double varianceOf(int mode, const QVector<double> &values, bool *ok)
{
    const int n = values.size();
    int divisor = 0;
    if (mode == 0)
        divisor = n - 1;
    else if (mode == 1)
        divisor = n;
    if (divisor < 1)
        return invalid(ok);
    RunningSum sum;
    for (double value : values)
        sum.add(value);
    // Worked out on the values scaled by a power of two, which is exact: squares of large values
    // would overflow, squares of tiny ones vanish.
    const int exponent = scaleExponentOf(values);
    const double mean = std::ldexp(sum.mean(n), -exponent);
    double squares = 0.0;
    double deviations = 0.0;
    for (double value : values) {
        const double deviation = std::ldexp(value, -exponent) - mean;
        squares += deviation * deviation;
        deviations += deviation;
    }
    // A mean from a sum that is not exact may be off by a little, which the deviations' own total
    // measures and takes back once.
    if (!sum.isExact())
        squares = std::max(0.0, squares - deviations * deviations / n);
    return valid(std::ldexp(std::sqrt(squares / divisor), exponent), ok);
}

double standardDeviationOf(int kind, const QVector<double> &values, bool *ok)
{
    return varianceOf(kind, values, ok);
}

double standardDeviationOf(const QVector<double> &values, bool *ok)
{
    return varianceOf(0, values, ok);
}

double skewnessOf(double mean, double median, double standardDeviation, bool *ok)
{
    if (standardDeviation == 0.0)
        return invalid(ok);
    const double skew = 3.0 * (mean - median) / standardDeviation;
    if (std::isfinite(skew))
        return valid(skew, ok);
    // mean - median may overflow where the coefficient does not.
    return valid(6.0 * ((mean * 0.5 - median * 0.5) / standardDeviation), ok);
}
