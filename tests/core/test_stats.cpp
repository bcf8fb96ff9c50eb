/*
 * Checks the statistics functions on lists of doubles, on counted texts and on numbers that keep
 * their typed digits. Table-driven tests take inputs and expected figures from a matching _data
 * slot, call the function, and compare the result and, where there is one, the ok flag it writes.
 * Where a figure has no value, the functions return 0 or an empty list and set ok to false; the
 * sum has no flag and is simply 0 for an empty list. Later tests are stricter: no overflow on the
 * way, NaN sorted last, exactly zero spread for equal values, and bit-for-bit agreement between
 * figures taken together and one by one.
 */
#include "core/stats.h"
#include "testregistry.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using Values = QVector<double>;
using Counts = QMap<QString, int>;

// Qt Test runs the private slots in the order declared here and pairs a test with the slot of the
// same name plus _data. Renaming one without the other leaves the test's QFETCH calls without rows
// to read.
class TestStats : public QObject
{
    Q_OBJECT

private slots:
    void emptyListIsInvalidExceptSum();
    void middleValues_data();
    void middleValues();
    void percentile_data();
    void percentile();
    void spread_data();
    void spread();
    void modes_data();
    void modes();
    void textModes_data();
    void textModes();
    void skewness_data();
    void skewness();
    void extremes();
    void farFromOne_data();
    void farFromOne();
    void notANumberSortsLast();
    void equalValuesHaveNoSpread_data();
    void equalValuesHaveNoSpread();
    void symmetricValuesHaveNoSkew_data();
    void symmetricValuesHaveNoSkew();
    void figuresTogetherAreEachOnItsOwn_data();
    void figuresTogetherAreEachOnItsOwn();
};

void TestStats::emptyListIsInvalidExceptSum()
{
    const Values empty;
    QCOMPARE(sumOf(empty), 0.0);
    // Each lambda reduces its answer to a double, with 0.0 for the expected empty result, so one
    // loop can check lists and pairs along with plain figures. Capturing by reference is enough
    // because the empty list outlives the calls.
    const QVector<std::function<double(bool *)>> calls = {
        [&](bool *ok) { return meanOf(empty, ok); },
        [&](bool *ok) { return medianOf(empty, ok); },
        [&](bool *ok) { return minOf(empty, ok); },
        [&](bool *ok) { return maxOf(empty, ok); },
        [&](bool *ok) { return modesOf(empty, ok).isEmpty() ? 0.0 : 1.0; },
        [&](bool *ok) { return percentileOf(empty, 50, true, ok); },
        [&](bool *ok) { return quartilesOf(empty, ok) == qMakePair(0.0, 0.0) ? 0.0 : 1.0; },
        [&](bool *ok) { return standardDeviationOf(empty, ok); },
        [&](bool *ok) { return varianceOf(1, empty, ok); },
    };
    for (int i = 0; i < calls.size(); ++i) {
        // Starts as true, so a function that never writes the flag is caught by the check below.
        bool ok = true;
        QCOMPARE(calls.at(i)(&ok), 0.0);
        // The message is the position in the list of calls, counted from 0: a 5 points to
        // percentileOf.
        QVERIFY2(!ok, qPrintable(QString::number(i)));
    }
}

void TestStats::middleValues_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");

    // The quartiles are the medians of the two halves: {1, 2} gives 1.5 and {3, 4} gives 3.5.
    QTest::newRow("even count") << Values {1, 2, 3, 4} << 2.5 << 1.5 << 3.5;
    // The halves are {1, 2} and {4, 5}. Counting the 3 in both would give 2 and 4 instead of 1.5
    // and 4.5.
    QTest::newRow("odd count: middle value in neither half") << Values {1, 2, 3, 4, 5} << 3.0 << 1.5 << 4.5;
    QTest::newRow("unsorted input") << Values {5, 3, 1, 4, 2} << 3.0 << 1.5 << 4.5;
    // Leaving out the middle value here would leave both halves empty, so the value itself serves
    // as both quartiles.
    QTest::newRow("single value") << Values {7} << 7.0 << 7.0 << 7.0;
    QTest::newRow("two values") << Values {9, -1} << 4.0 << -1.0 << 9.0;
    // Sorted, the halves {1, 2, 3} and {4, 5, 6} have middle values of their own, 2 and 5, while
    // the median is the average of 3 and 4.
    QTest::newRow("six values") << Values {6, 1, 5, 2, 4, 3} << 3.5 << 2.0 << 5.0;
}

void TestStats::middleValues()
{
    QFETCH(Values, values);
    QFETCH(double, median);
    QFETCH(double, lower);
    QFETCH(double, upper);

    // Kept to prove at the end that the functions sort data of their own and leave the caller's
    // list in its order.
    const Values before = values;
    bool ok = false;
    QCOMPARE(medianOf(values, &ok), median);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(quartilesOf(values, &ok), qMakePair(lower, upper));
    QVERIFY(ok);
    QCOMPARE(values, before);
}

void TestStats::percentile_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    const Values four {4, 2, 1, 3};
    // The inclusive rank counts from 0 as (n - 1) x percent / 100: 3 x 0.25 = 0.75, so the result
    // lies three quarters of the way from 1 to 2.
    QTest::newRow("25th inclusive") << four << 25 << true << true << 1.75;
    // The exclusive rank counts from 1 as (n + 1) x percent / 100: 5 x 0.25 = 1.25, a quarter of
    // the way from the first value to the second.
    QTest::newRow("25th exclusive") << four << 25 << false << true << 1.25;
    QTest::newRow("0th inclusive") << four << 0 << true << true << 1.0;
    QTest::newRow("100th inclusive") << four << 100 << true << true << 4.0;
    QTest::newRow("exact rank") << Values {10, 20, 30, 40, 50} << 50 << true << true << 30.0;
    // An exclusive rank must lie from 1 to n. Here it is 5 x 0.1 = 0.5, and for the 90th it is
    // 4.5, so neither has a value; the 80th lands exactly on 4 and is still valid.
    QTest::newRow("10th exclusive of four") << four << 10 << false << false << 0.0;
    QTest::newRow("90th exclusive of four") << four << 90 << false << false << 0.0;
    QTest::newRow("80th exclusive of four") << four << 80 << false << true << 4.0;
    // With one value the exclusive rank is 2 x 0.5 = 1, the only rank there is; the 10th would be
    // 0.2.
    QTest::newRow("single value exclusive 50th") << Values {7} << 50 << false << true << 7.0;
    QTest::newRow("single value exclusive 10th") << Values {7} << 10 << false << false << 0.0;
    QTest::newRow("negative percent") << four << -10 << true << false << 0.0;
    QTest::newRow("percent above 100") << four << 150 << true << false << 0.0;
    // (n - 1) x 0.9 in doubles is 45909.900000000001455 for 51,012 values, 1,455 too far toward 1e15.
    Values wide(51012, 0.0);
    // The step from 0 to 1e15 sits right where the 90th percentile falls, which magnifies the
    // error of the rank. QCOMPARE allows about one part in 1e12, here 900, so an error of 1,455
    // fails.
    std::fill(wide.begin() + 45910, wide.end(), 1e15);
    QTest::newRow("rank in whole hundredths") << wide << 90 << true << true << 9e14;
    // The exclusive rank is 51,013 x 0.9 = 45,911.7 counted from 1. Both neighbours, at indexes
    // 45910 and 45911, are already 1e15.
    QTest::newRow("exclusive rank in whole hundredths") << wide << 90 << false << true << 1e15;
    QTest::newRow("plain decimals, 50th") << Values {0.2, 0.1} << 50 << true << true << 0.15;
    QTest::newRow("plain decimals, 30th") << Values {0.2, 0.1} << 30 << true << true << 0.13;
    // The rank 2 x 0.37 = 0.74 falls between two equal values, so interpolating must give back
    // that value.
    QTest::newRow("equal values") << Values {0.7, 0.7, 0.7} << 37 << true << true << 0.7;
}

void TestStats::percentile()
{
    QFETCH(Values, values);
    QFETCH(int, percent);
    QFETCH(bool, inclusive);
    QFETCH(bool, valid);
    QFETCH(double, expected);

    // Starting from the opposite of the expected flag makes the test fail if the function leaves
    // ok unwritten.
    bool ok = !valid;
    // QCOMPARE gives doubles a small relative tolerance, but against 0.0 that shrinks to nothing,
    // so the invalid rows demand an exact 0.
    QCOMPARE(percentileOf(values, percent, inclusive, &ok), expected);
    QCOMPARE(ok, valid);
}

void TestStats::spread_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Values>("values");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("variance");
    QTest::addColumn<double>("expected");

    // The squared deviations from 2.5 add up to 5. Mode 0 divides by n - 1 = 3 and mode 1 by n =
    // 4, hence 5/3 here and 1.25 in the next row.
    QTest::newRow("sample") << 0 << Values {1, 2, 3, 4} << true << 5.0 / 3.0 << std::sqrt(5.0 / 3.0);
    QTest::newRow("population") << 1 << Values {1, 2, 3, 4} << true << 1.25 << std::sqrt(1.25);
    QTest::newRow("sample of two") << 0 << Values {2, 4} << true << 2.0 << std::sqrt(2.0);
    // Dividing by n - 1 would mean dividing by 0, so one value has no sample spread, though its
    // population spread is a valid 0.
    QTest::newRow("sample of one") << 0 << Values {7} << false << 0.0 << 0.0;
    QTest::newRow("population of one") << 1 << Values {7} << true << 0.0 << 0.0;
    QTest::newRow("population of none") << 1 << Values {} << false << 0.0 << 0.0;
    QTest::newRow("unknown mode") << 2 << Values {1, 2, 3} << false << 0.0 << 0.0;
    QTest::newRow("negative mode") << -1 << Values {1, 2, 3} << false << 0.0 << 0.0;
    // Deviations from the mean, not a running sum of squares, keep large offsets exact.
    QTest::newRow("large offset") << 0 << Values {1e9 + 1, 1e9 + 2, 1e9 + 3} << true << 1.0 << 1.0;
}

void TestStats::spread()
{
    QFETCH(int, mode);
    QFETCH(Values, values);
    QFETCH(bool, valid);
    QFETCH(double, variance);
    QFETCH(double, expected);

    bool ok = !valid;
    QCOMPARE(varianceOf(mode, values, &ok), variance);
    QCOMPARE(ok, valid);
    ok = !valid;
    QCOMPARE(standardDeviationOf(mode, values, &ok), expected);
    QCOMPARE(ok, valid);
    // The overload without a mode must give the sample figure, so it is compared only on the rows
    // with mode 0.
    if (mode == 0) {
        ok = !valid;
        QCOMPARE(standardDeviationOf(values, &ok), expected);
        QCOMPARE(ok, valid);
    }
}

void TestStats::modes_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<Values>("expected");

    QTest::newRow("two modes ascending") << Values {3, 1, 3, 1, 2} << Values {1, 3};
    QTest::newRow("one mode") << Values {5, 5} << Values {5};
    // Each value occurs once, so once is the highest count and all values are modes, in ascending
    // order rather than input order.
    QTest::newRow("no repeats: every value") << Values {2, 1} << Values {1, 2};
    QTest::newRow("highest count wins") << Values {4, 4, 4, 1, 1, 9} << Values {4};
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so it is counted apart and 0.3 wins with two.
    // Fuzzy matching would merge all three.
    QTest::newRow("equal doubles only") << Values {0.1 + 0.2, 0.3, 0.3} << Values {0.3};
}

void TestStats::modes()
{
    QFETCH(Values, values);
    QFETCH(Values, expected);

    bool ok = false;
    QCOMPARE(modesOf(values, &ok), expected);
    QVERIFY(ok);
}

void TestStats::textModes_data()
{
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<QStringList>("expected");

    // "B" (0x42) comes before "a" (0x61) by code unit; a locale-aware order would put "a" first.
    QTest::newRow("code unit order") << Counts {{"a", 2}, {"B", 2}, {"c", 1}} << QStringList {"B", "a"};
    QTest::newRow("single highest") << Counts {{"a", 1}, {"b", 3}, {"c", 2}} << QStringList {"b"};
    QTest::newRow("empty map") << Counts {} << QStringList {};
}

void TestStats::textModes()
{
    QFETCH(Counts, counts);
    QFETCH(QStringList, expected);

    QCOMPARE(textModesOf(counts), expected);
}

void TestStats::skewness_data()
{
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    // Skewness here is 3 x (mean - median) / deviation: 3 x 1 / 2 = 1.5.
    QTest::newRow("positive") << 5.0 << 4.0 << 2.0 << true << 1.5;
    QTest::newRow("negative") << 4.0 << 5.0 << 2.0 << true << -1.5;
    QTest::newRow("zero deviation") << 5.0 << 4.0 << 0.0 << false << 0.0;
    // The difference, 2e308, is beyond the range of a double. Dividing each by the deviation first
    // gives 3 x (1 + 1) = 6.
    QTest::newRow("mean and median far apart") << 1e308 << -1e308 << 1e308 << true << 6.0;
}

void TestStats::skewness()
{
    QFETCH(double, mean);
    QFETCH(double, median);
    QFETCH(double, deviation);
    QFETCH(bool, valid);
    QFETCH(double, expected);

    bool ok = !valid;
    QCOMPARE(skewnessOf(mean, median, deviation, &ok), expected);
    QCOMPARE(ok, valid);
}

void TestStats::extremes()
{
    const Values values {3, -2.5, 7, 0};
    bool ok = false;
    QCOMPARE(minOf(values, &ok), -2.5);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(maxOf(values, &ok), 7.0);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(meanOf(values, &ok), 1.875);
    QVERIFY(ok);
    QCOMPARE(sumOf(values), 7.5);

    const double huge = std::numeric_limits<double>::max();
    // A search that starts from 0 instead of from a value in the list would answer 0 for both of
    // these lists.
    QCOMPARE(minOf(Values {huge}, &ok), huge);
    QCOMPARE(maxOf(Values {-huge}, &ok), -huge);
}

void TestStats::farFromOne_data()
{
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("expected");

    const double infinity = std::numeric_limits<double>::infinity();
    // Expected figures: Python's statistics module where it finds them, else the exact values.
    QTest::newRow("mean of the largest") << "mean" << Values {1e308, 1e308} << 1e308;
    QTest::newRow("median of the largest") << "median" << Values {1e308, 1e308} << 1e308;
    // Added from left to right, the first two values already give infinity, and subtracting 1e308
    // would not bring it back.
    QTest::newRow("sum back within range") << "sum" << Values {1e308, 1e308, -1e308} << 1e308;
    QTest::newRow("sum beyond range") << "sum" << Values {1e308, 1e308} << infinity;
    // The squares, 1e400, overflow, and in the tiny row below 1e-400 would vanish to 0, so the
    // deviations have to be scaled before squaring.
    QTest::newRow("stdev of large values") << "stdev" << Values {1e200, -1e200} << 1.414213562373095e+200;
    QTest::newRow("stdev of tiny values") << "stdev" << Values {1e-200, 3e-200} << 1.414213562373095e-200;
    QTest::newRow("pstdev of large values") << "pstdev" << Values {1e300, -1e300} << 1e300;
    // The gap between the two values is 2e308, so interpolating by way of their difference would
    // overflow.
    QTest::newRow("percentile across the range") << "percentile" << Values {-1e308, 1e308} << 0.0;
    QTest::newRow("quartile of the largest") << "q3" << Values {1, 2, 1e308, 1e308} << 1e308;
}

void TestStats::farFromOne()
{
    QFETCH(QString, statistic);
    QFETCH(Values, values);
    QFETCH(double, expected);

    // sumOf reports no flag, so only its rows start as true; the other functions must set ok
    // themselves.
    bool ok = statistic == QLatin1String("sum");
    double value = 0;
    if (statistic == QLatin1String("mean"))
        value = meanOf(values, &ok);
    else if (statistic == QLatin1String("median"))
        value = medianOf(values, &ok);
    else if (statistic == QLatin1String("sum"))
        value = sumOf(values);
    else if (statistic == QLatin1String("stdev"))
        value = standardDeviationOf(0, values, &ok);
    else if (statistic == QLatin1String("pstdev"))
        value = standardDeviationOf(1, values, &ok);
    else if (statistic == QLatin1String("percentile"))
        value = percentileOf(values, 50, true, &ok);
    else
        value = quartilesOf(values, &ok).second;
    QVERIFY(ok);
    QCOMPARE(value, expected);
}

void TestStats::notANumberSortsLast()
{
    // Enough values for the sort to leave its small-range path; NaN must not break its ordering.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The loop makes 25 values: 19 down to 0, with a NaN after each of 16, 12, 8, 4 and 0. Sorted,
    // the numbers fill indexes 0 to 19 and the five NaNs come after them.
    Values values;
    for (int i = 19; i >= 0; --i) {
        values.append(i);
        if (i % 4 == 0)
            values.append(nan);
    }
    bool ok = false;
    // Index 12 of 25 is the middle and holds 12. The lower half below it is 0 to 11, whose median
    // is (5 + 6) / 2 = 5.5.
    QCOMPARE(medianOf(values, &ok), 12.0);
    QVERIFY(ok);
    QCOMPARE(percentileOf(values, 0, true, &ok), 0.0);
    QCOMPARE(quartilesOf(values, &ok).first, 5.5);
    const Values modes = modesOf(values, &ok);
    // NaN equals nothing, not even itself, so each NaN counts once like every number here, and all
    // 25 entries are modes.
    QCOMPARE(modes.size(), values.size());
    QCOMPARE(modes.first(), 0.0);
}

void TestStats::equalValuesHaveNoSpread_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("count");

    QTest::newRow("three of -11.16") << -11.16 << 3;
    QTest::newRow("three of 0.7") << 0.7 << 3;
    QTest::newRow("49,999 of 0.7") << 0.7 << 49999;
    QTest::newRow("ten of 0.1") << 0.1 << 10;
    QTest::newRow("too many places to sum exactly") << 1.5e-25 << 7;
    QTest::newRow("too many digits to sum exactly") << 1.2345e300 << 1001;
    QTest::newRow("the largest number") << std::numeric_limits<double>::max() << 3;
}

// The mean of equal values is the value itself, so each deviation from it is exactly 0: no spread
// of rounding errors, and no skew, which has no value without a spread.
void TestStats::equalValuesHaveNoSpread()
{
    QFETCH(double, value);
    QFETCH(int, count);

    const Values values(count, value);
    bool ok = false;
    const double mean = meanOf(values, &ok);
    QVERIFY(ok);
    // Compared with == because QCOMPARE would let a rounding error pass. Seventeen significant
    // digits tell any two doubles apart in the message.
    QVERIFY2(mean == value, qPrintable(QString::number(mean, 'g', 17)));
    const double median = medianOf(values, &ok);
    QVERIFY(median == value);
    for (const int kind : {0, 1}) {
        const double deviation = standardDeviationOf(kind, values, &ok);
        QVERIFY(ok);
        QVERIFY2(deviation == 0.0, qPrintable(QString::number(deviation, 'g', 17)));
    }
    skewnessOf(mean, median, standardDeviationOf(0, values, nullptr), &ok);
    QVERIFY(!ok);
}

void TestStats::symmetricValuesHaveNoSkew_data()
{
    QTest::addColumn<Values>("values");

    // Simple decimals with no exact double: plain addition of 0.1, 0.2 and 0.3 gives
    // 0.6000000000000001, enough to part the mean from the median.
    QTest::newRow("two decimals") << Values {0.1, 0.2};
    QTest::newRow("three decimals") << Values {0.3, 0.1, 0.2};
    QTest::newRow("four decimals") << Values {1.1, 2.2, 3.3, 4.4};
    QTest::newRow("about zero") << Values {-0.7, 0.7, -0.35, 0.35, 0};
    QTest::newRow("places differ") << Values {0.125, 0.5, 0.875, 0.3125, 0.6875};
}

// The mean and the median of values symmetric about their middle are one double, however the
// values round.
void TestStats::symmetricValuesHaveNoSkew()
{
    QFETCH(Values, values);

    bool ok = false;
    const double mean = meanOf(values, &ok);
    const double median = medianOf(values, &ok);
    QVERIFY2(mean == median,
             qPrintable(QStringLiteral("%1 %2").arg(mean, 0, 'g', 17).arg(median, 0, 'g', 17)));
    const double skew = skewnessOf(mean, median, standardDeviationOf(0, values, nullptr), &ok);
    QVERIFY(ok);
    QVERIFY(skew == 0.0);
}

void TestStats::figuresTogetherAreEachOnItsOwn_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList {"7"};
    QTest::newRow("two") << QStringList {"2", "4"};
    // Typed digits that their doubles do not give, equal doubles typed apart, and a negative zero.
    QTest::newRow("typed digits") << QStringList {"1.10", "0.1", "0.30000000000000004", "1.1", "-0", "0",
                                                  "2.675", "1e3", "-2.5", "0.10000000000000000001"};
    QTest::newRow("far apart") << QStringList {"1e300", "-1e300", "5", "1e-300"};
    QStringList many;
    for (int i = 0; i < 1001; ++i)
        many.append(QString::number((i * 7919 % 10007) / 100.0, 'f', 2));
    QTest::newRow("many") << many;
}

// The figures a summary takes together are, to the bit, those of the functions one by one.
void TestStats::figuresTogetherAreEachOnItsOwn()
{
    QFETCH(QStringList, texts);
    NumberList numbers;
    for (const QString &text : texts)
        numbers.append(text.toDouble(), text);
    // Compares the bytes, so -0 differs from 0, which == would treat as equal.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const NumberFigures figures = numberFiguresOf(numbers);
    bool ok = false;
    QVERIFY(same(figures.sum, sumOf(numbers)));
    QVERIFY(same(figures.mean, meanOf(numbers, &ok)));
    // ok holds the answer of the call just before, so each flag has to be compared before the next
    // call overwrites it.
    QCOMPARE(figures.meanValid, ok);
    QVERIFY(same(figures.median, medianOf(numbers, &ok)));
    QCOMPARE(figures.medianValid, ok);
    const QPair<double, double> quartiles = quartilesOf(numbers, &ok);
    QVERIFY(same(figures.quartiles.first, quartiles.first));
    QVERIFY(same(figures.quartiles.second, quartiles.second));
    QCOMPARE(figures.quartilesValid, ok);
    QVERIFY(same(figures.standardDeviation, standardDeviationOf(numbers, &ok)));
    QCOMPARE(figures.spreadValid, ok);
    // Variance and standard deviation share one validity flag. With fewer than two numbers it is
    // false, and the variance is then left unchecked.
    if (ok)
        QVERIFY(same(figures.variance, varianceOf(0, numbers, nullptr)));
}

MORVANE_TEST(TestStats)
#include "test_stats.moc"
