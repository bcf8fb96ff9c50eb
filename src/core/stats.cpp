#include "stats.h"

#include "decimalsum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
// The same order as an object, which the sorts inline where they would call through a pointer.
constexpr auto nanLastOrder = [](double a, double b) { return lessNanLast(a, b); };

QVector<double> sortedCopy(const QVector<double> &values)
{
    QVector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end(), nanLastOrder);
    return sorted;
}

// The one sum of the numbers in their order.
RunningSum runningSumOf(const NumberList &numbers)
{
    RunningSum sum;
    for (int i = 0; i < numbers.size(); ++i)
        sum.add(numbers.at(i), numbers.textAt(i));
    return sum;
}

// The sign of a - b as the one sum takes them, the typed texts with their digits; 0 where it cannot
// tell.
int typedOrder(double a, QStringView textA, double b, QStringView textB)
{
    DecimalSum difference;
    difference.add(a, textA);
    difference.remove(b, textB);
    if (!difference.isExact())
        return 0;
    const double value = difference.value();
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Numbers in ascending order, with the texts behind them where the list kept any (else no texts).
struct SortedNumbers
{
    explicit SortedNumbers(const NumberList &numbers)
    {
        if (!numbers.hasTexts()) {
            values = sortedCopy(numbers.values());
            return;
        }
        // Numbers of one double whose texts differ are ordered by what was typed.
        std::vector<int> order(size_t(numbers.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
            return typedLess(numbers.at(i), numbers.textAt(i), numbers.at(j), numbers.textAt(j));
        });
        values.reserve(numbers.size());
        for (const int index : order) {
            values.append(numbers.at(index));
            texts.append(numbers.textAt(index).toString());
        }
    }

    QStringView textAt(int index) const { return texts.isEmpty() ? QStringView() : texts.at(index); }

    QVector<double> values;
    QStringList texts;
};

// The point rest hundredths of the way from the sorted number at index to the next,
// (a (100 - rest) + b rest) / 100: each is added to the one sum as often as its weight, whose mean is
// then the double nearest the exact point where both are plain decimals, and a itself where they are
// equal.
double pointOfSorted(const SortedNumbers &sorted, int index, int rest)
{
    if (rest == 0)
        return sorted.values.at(index);
    RunningSum sum;
    sum.add(sorted.values.at(index), sorted.textAt(index), 100 - rest);
    sum.add(sorted.values.at(index + 1), sorted.textAt(index + 1), rest);
    return sum.mean(100);
}

// The median of n sorted numbers from first on: the mean of the two middle ones for an even n, as
// meanOf takes it, so that symmetric values have their mean as their median.
double medianOfSorted(const SortedNumbers &sorted, int first, int n)
{
    if (n % 2 == 1)
        return sorted.values.at(first + n / 2);
    return pointOfSorted(sorted, first + n / 2 - 1, 50);
}

// The sample (kind 0) or population (kind 1) variance of the values scaled by 2^-exponent, which is
// exact: squares of large values would overflow, squares of tiny ones vanish. Each deviation from the
// mean is split into its double and the exact rest, and its square into the product and the product's
// rounding error: every part goes to the row-order sum of the one sum (the squares are no plain
// decimals), which piles up no rounding of its additions, so the variance is that of the exact
// deviations to the wider type's precision.
bool scaledVarianceOf(int kind, const NumberList &numbers, long double &variance, int &exponent,
                      const double *knownMean = nullptr)
{
    const QVector<double> &values = numbers.values();
    const int n = values.size();
    int divisor = 0;
    if (kind == 0)
        divisor = n - 1;
    else if (kind == 1)
        divisor = n;
    if (divisor < 1)
        return false;
    exponent = scaleExponentOf(values);
    const double mean = std::ldexp(knownMean ? *knownMean : meanOf(numbers, nullptr), -exponent);
    CompensatedSum squares;
    CompensatedSum deviations;
    for (double value : values) {
        const double scaled = std::ldexp(value, -exponent);
        const double deviation = scaled - mean;
        const double back = deviation - scaled;
        const double rest = (scaled - (deviation - back)) + (-mean - back);
        const double square = deviation * deviation;
        squares.add(square);
        squares.add(std::fma(deviation, deviation, -square));
        squares.add(2.0 * deviation * rest);
        squares.add(rest * rest);
        deviations.add(deviation);
        deviations.add(rest);
    }
    // The mean, rounded, lies a little off the exact one, by the deviations' total over n: about the
    // exact mean the squares sum to less by the total's square over n.
    const long double offset = deviations.total();
    variance = std::max(0.0L, squares.total() - offset * offset / n) / divisor;
    return true;
}

// The variance and the standard deviation that scaledVarianceOf's figures stand for.
double unscaledVariance(long double variance, int exponent)
{
    return std::ldexp(double(variance), 2 * exponent);
}

double unscaledDeviation(long double variance, int exponent)
{
    return std::ldexp(double(std::sqrt(variance)), exponent);
}

// The medians of the lower and upper halves of n sorted numbers, the one number twice for n = 1.
QPair<double, double> quartilesOfSorted(const SortedNumbers &sorted, int n)
{
    if (n == 1)
        return {sorted.values.at(0), sorted.values.at(0)};
    const int half = n / 2;
    return {medianOfSorted(sorted, 0, half), medianOfSorted(sorted, n - half, half)};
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

bool typedLess(double a, QStringView textA, double b, QStringView textB)
{
    if (a != b || std::isnan(a) || std::isnan(b))
        return lessNanLast(a, b);
    return typedOrder(a, textA, b, textB) < 0;
}

double midpointOf(double a, QStringView textA, double b, QStringView textB)
{
    RunningSum sum;
    sum.add(a, textA, 50);
    sum.add(b, textB, 50);
    return sum.mean(100);
}

double sumOf(const NumberList &numbers)
{
    return runningSumOf(numbers).value();
}

double meanOf(const NumberList &numbers, bool *ok)
{
    if (numbers.isEmpty())
        return invalid(ok);
    return valid(runningSumOf(numbers).mean(numbers.size()), ok);
}

double medianOf(const NumberList &numbers, bool *ok)
{
    if (numbers.isEmpty())
        return invalid(ok);
    return valid(medianOfSorted(SortedNumbers(numbers), 0, numbers.size()), ok);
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
    std::stable_sort(sorted.begin(), sorted.end(), nanLastOrder);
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

double percentileOf(const NumberList &values, int percent, bool inclusive, bool *ok)
{
    if (values.isEmpty())
        return invalid(ok);
    // The rank in hundredths, a whole number: p / 100 as a double is not p / 100, and a rank taken
    // with it falls short of or past a whole one.
    const qint64 n = values.size();
    const qint64 hundredths = inclusive ? (n - 1) * percent : (n + 1) * percent - 100;
    if (hundredths < 0)
        return invalid(ok);
    const qint64 low = hundredths / 100;
    const int rest = int(hundredths % 100);
    if (low + (rest > 0 ? 1 : 0) >= n)
        return invalid(ok);
    return valid(pointOfSorted(SortedNumbers(values), int(low), rest), ok);
}

QPair<double, double> quartilesOf(const NumberList &values, bool *ok)
{
    if (values.isEmpty()) {
        setStatOk(ok, false);
        return {0.0, 0.0};
    }
    setStatOk(ok, true);
    return quartilesOfSorted(SortedNumbers(values), values.size());
}

double varianceOf(int kind, const NumberList &values, bool *ok)
{
    long double variance = 0.0L;
    int exponent = 0;
    if (!scaledVarianceOf(kind, values, variance, exponent))
        return invalid(ok);
    return valid(unscaledVariance(variance, exponent), ok);
}

double standardDeviationOf(int kind, const NumberList &values, bool *ok)
{
    long double variance = 0.0L;
    int exponent = 0;
    if (!scaledVarianceOf(kind, values, variance, exponent))
        return invalid(ok);
    return valid(unscaledDeviation(variance, exponent), ok);
}

double standardDeviationOf(const NumberList &values, bool *ok)
{
    return standardDeviationOf(0, values, ok);
}

NumberFigures numberFiguresOf(const NumberList &numbers)
{
    NumberFigures figures;
    const RunningSum sum = runningSumOf(numbers);
    figures.sum = sum.value();
    const int n = numbers.size();
    if (n == 0)
        return figures;
    figures.mean = sum.mean(n);
    figures.meanValid = true;
    const SortedNumbers sorted(numbers);
    figures.median = medianOfSorted(sorted, 0, n);
    figures.medianValid = true;
    figures.quartiles = quartilesOfSorted(sorted, n);
    figures.quartilesValid = true;
    long double variance = 0.0L;
    int exponent = 0;
    if (scaledVarianceOf(0, numbers, variance, exponent, &figures.mean)) {
        figures.standardDeviation = unscaledDeviation(variance, exponent);
        figures.variance = unscaledVariance(variance, exponent);
        figures.spreadValid = true;
    }
    return figures;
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
