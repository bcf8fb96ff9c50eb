#pragma once

#include "numberlist.h"
#include "runningsum.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Descriptive statistics over the numeric values of a column. The input is never changed. Functions that
// can fail return 0 (an empty list, the pair (0, 0)) and set *ok to false; ok may be null. Sums, means,
// medians, quartiles and percentiles take the typed digits that a NumberList keeps; a list of doubles
// serves as one with no texts.

// The exponent e that brings the largest finite magnitude among the values into [0.5, 1) when they are
// multiplied by 2^-e: such scaling is exact, and sums and products of the scaled values stay finite.
int scaleExponentOf(const QVector<double> &values);

// The point the fraction (0 to 1) of the way from a to b, finite for finite a and b.
double pointBetween(double a, double b, double fraction);

// The sum of RunningSum over the values in their order: infinite where it lies beyond the range of a
// double.
double sumOf(const NumberList &values);

// The order in which medianOf, percentileOf and quartilesOf sort numbers: by value, NaN last, and
// numbers of one double by what was typed (their texts as a NumberList keeps them).
bool typedLess(double a, QStringView textA, double b, QStringView textB);

// The mean of two numbers as medianOf takes that of the two middle ones, with their texts as a
// NumberList keeps them.
double midpointOf(double a, QStringView textA, double b, QStringView textB);

// RunningSum's mean of the values.
double meanOf(const NumberList &values, bool *ok);
double medianOf(const NumberList &values, bool *ok);
double minOf(const QVector<double> &values, bool *ok);
double maxOf(const QVector<double> &values, bool *ok);

// Every value that occurs most often, ascending (every distinct value when none repeats).
QVector<double> modesOf(const QVector<double> &values, bool *ok);

// Every text whose count is the highest of the map, in the map's order.
QStringList textModesOf(const QMap<QString, int> &counts);

// Linear interpolation between the closest ranks, taken in whole hundredths, through the one sum; the
// exclusive kind has no value for percentiles closer to 0 or 100 than one (n + 1)th.
double percentileOf(const NumberList &values, int percent, bool inclusive, bool *ok);

// The medians of the lower and upper halves; the middle value of an odd count belongs to neither.
QPair<double, double> quartilesOf(const NumberList &values, bool *ok);

// The deviations are taken from meanOf's mean, so that equal values have a deviation of exactly 0.

// The sample standard deviation (divisor n - 1, at least two values).
double standardDeviationOf(const NumberList &values, bool *ok);

// The variance and the standard deviation of the given kind: 0 sample (divisor n - 1, at least two
// values), 1 population (divisor n, at least one value). Any other kind is invalid. Both are the
// doubles nearest the exact figures but in the rarest of cases: the variance is no square of the
// rounded deviation.
double varianceOf(int kind, const NumberList &values, bool *ok);
double standardDeviationOf(int kind, const NumberList &values, bool *ok);

// The figures a summary shows together, each the double its own function above gives (the sample
// kind for the spread), from one sum, one sort and one pass over the deviations: the functions one by
// one would take two sorts and four sums.
struct NumberFigures
{
    double sum = 0.0;
    double mean = 0.0;
    double median = 0.0;
    QPair<double, double> quartiles {0.0, 0.0};
    double standardDeviation = 0.0;
    double variance = 0.0;
    bool meanValid = false;
    bool medianValid = false;
    bool quartilesValid = false;
    bool spreadValid = false;
};
NumberFigures numberFiguresOf(const NumberList &values);

// Pearson's second skewness coefficient, 3 (mean - median) / standard deviation.
double skewnessOf(double mean, double median, double standardDeviation, bool *ok);
