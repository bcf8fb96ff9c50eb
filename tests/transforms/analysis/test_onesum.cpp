/*
 * Checks that different transforms give the same text when they sum, average or spread the same
 * numbers. Small helpers turn a list of value texts into a three-column table, run one transform
 * on it and pick out the single cell that holds its figure. summedFigures gathers those cells in a
 * map keyed by transform, and the tests compare each entry with one expected text. The cell
 * positions are part of the checks, so a transform that places its result elsewhere fails here.
 * Transforms have to be registered before the first run, which initTestCase does.
 */
#include "core/enums.h"
#include "core/numbers.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/columnoptions.h"
#include "transforms/parameter_values.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// figureOf looks for this whole text as one entry of the warnings, so both the wording and the
// count of 1 have to match; a longer warning that merely contains it is not accepted.
const QString TooLargeWarning = QStringLiteral("1 value too large to represent, left empty.");

// The column's values as column "V" under one key "k" (column "K") and one pivot column
// value "p" (column "P").
Dataset keyedColumn(const QStringList &values)
{
    // Every row gets the same key and pivot value, so a transform that groups folds the whole
    // column into one group with one figure.
    Rows rows;
    for (const QString &value : values)
        rows.append({QStringLiteral("k"), QStringLiteral("p"), value});
    return table({"K", "P", "V"}, rows);
}

// The figure a run wrote into one cell; a figure left empty must come with the warning that says so.
QString figureOf(const QString &transform, const TransformRun &run, int row, int column)
{
    const QString text = run.dataset.cell(RowIndex(row), ColumnIndex(column));
    // The fault is returned as text because QVERIFY returns without a value and cannot be used in
    // a function that yields a QString. The text equals no expected figure, so the caller's
    // comparison fails and shows the cause, even where the expected figure is empty.
    if (text.isEmpty() && !run.warnings.contains(TooLargeWarning))
        return QStringLiteral("%1 left the cell empty without warning: %2")
            .arg(transform, run.warnings.join(QLatin1Char('/')));
    return text;
}

// The figure of the Summary row with this label.
QString summaryFigure(const TransformRun &run, const QString &label)
{
    // Rows are found by label, not position, so added or reordered rows do not matter. A missing
    // label yields a text that matches no figure and so fails the comparison.
    for (int row = 0; row < run.dataset.rowCount(); ++row) {
        if (run.dataset.cell(RowIndex(row), ColumnIndex(0)) == label)
            return figureOf(QStringLiteral("Summary"), run, row, 1);
    }
    return QStringLiteral("no row %1").arg(label);
}

TransformRun summaryOf(const Dataset &input)
{
    return runTransform(QStringLiteral("Summary"),
                        {{"Columns", QStringLiteral("3")}, {"Check_For_Dates", false}, {"Check_Stats", true}},
                        {input});
}

// Stats' figure of the calculation over column "V".
QString statsFigure(const Dataset &input, const QString &calculation, int percentile = 90)
{
    const TransformRun run = runTransform(
        QStringLiteral("Stats"),
        {{"Columns", chosenColumns({"3"})}, {"Calculation", calculation}, {"Percentile", percentile}},
        {input});
    // The figure stands in the row below the input: with two values in rows 0 and 1 it is read
    // from row 2, under "V".
    return figureOf(QStringLiteral("Stats"), run, input.rowCount(), 2);
}

// Pivot's figure of the values of column "V" under its one key.
QString pivotFigure(const Dataset &input, const QString &summary)
{
    const TransformRun run = runTransform(
        QStringLiteral("Pivot"),
        {{"Columns", "1"}, {"Rows", "2"}, {"Sum", "3"}, {"Summarize_As", summary}, {"Totals", false}},
        {input});
    // Each of the two grouping columns holds one distinct value, so a single row results, with its
    // figure in column 1.
    return figureOf(QStringLiteral("Pivot"), run, 0, 1);
}

// Prices of whole cents below 2,000 from a linear congruential sequence that a check outside the
// program repeats.
QStringList seededPrices(int count)
{
    QStringList prices;
    // Unsigned 64-bit arithmetic wraps, so each step is taken modulo 2^64. Seed, constants, shift
    // and number of prices together determine the expected texts in spreadsAreNearestToExact;
    // changing one of them calls for new exact figures.
    quint64 state = 20261216;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a sequence repeat with short periods, so only the upper 31 bits are
        // used. The remainder is 0 to 199999 cents, that is 0.00 to 1999.99.
        const quint64 cents = (state >> 33) % 200000;
        // Cents are padded to two digits: 1205 becomes 12.05, where an unpadded 5 would read as
        // 12.5.
        prices.append(QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')));
    }
    return prices;
}

// Sums, or averages, of the values as each transform that sums writes them, by transform.
QMap<QString, QString> summedFigures(const QStringList &values, bool average)
{
    const Dataset input = keyedColumn(values);
    const int last = values.size() - 1;
    const QString calculation = average ? QStringLiteral("Average") : QStringLiteral("Sum");
    QMap<QString, QString> found;

    // The shared row passes in ranges of one row give what one pass gives.
    const TransformRun stats = runInOnePassAndInRanges(
        QStringLiteral("Stats"), {{"Columns", chosenColumns({"3"})}, {"Calculation", calculation}}, input, 1,
        3);
    found.insert(QStringLiteral("Stats"), figureOf(QStringLiteral("Stats"), stats, last + 1, 2));

    const TransformRun pivot = runInOnePassAndInRanges(
        QStringLiteral("Pivot"),
        {{"Columns", "1"}, {"Rows", "2"}, {"Sum", "3"}, {"Summarize_As", calculation}, {"Totals", false}},
        input, 1, 3);
    found.insert(QStringLiteral("Pivot"), figureOf(QStringLiteral("Pivot"), pivot, 0, 1));

    // KeepUnique on "K" folds all rows into row 0, and the figure of "V" stays in column 2.
    const QList<ColumnOption> options {{fixtureColumn(0), Aggregation::KeepUnique},
                                       {fixtureColumn(2), average ? Aggregation::Average : Aggregation::Sum}};
    const TransformRun unique = runTransform(QStringLiteral("Unique"),
                                             {{"Column_Options", uniqueOptionsToVariant(options)}}, {input});
    found.insert(QStringLiteral("Unique"), figureOf(QStringLiteral("Unique"), unique, 0, 2));

    // The window is as long as the column, so the last row is the one whose figure covers all
    // values. It is read from column 3, after the three input columns.
    const TransformRun moving = runTransform(QStringLiteral("Moving"),
                                             {{"Column", fixtureColumn(2).toVariant()},
                                              {"Calculation", calculation},
                                              {"Interval", int(values.size())},
                                              {"Offset", 0},
                                              {"Incomplete", "Set empty"}},
                                             {input});
    found.insert(QStringLiteral("Moving"), figureOf(QStringLiteral("Moving"), moving, last, 3));
    if (average) {
        found.insert(QStringLiteral("Summary"),
                     summaryFigure(summaryOf(input), QStringLiteral("Average numeric")));
        return found;
    }

    const TransformRun total = runTransform(QStringLiteral("Total"), {{"Column", "3"}}, {input});
    found.insert(QStringLiteral("Total"), figureOf(QStringLiteral("Total"), total, last, 3));

    // With Max_N 1 over column "K" the one term is "k", shared by all rows, so row 0 gathers the
    // sum of the whole column.
    const TransformRun ngram
        = runTransform(QStringLiteral("Ngram"), {{"Column", "1"}, {"Max_N", 1}, {"Sum", "3"}}, {input});
    found.insert(QStringLiteral("Ngram"), figureOf(QStringLiteral("Ngram"), ngram, 0, 2));

    found.insert(QStringLiteral("Summary"), summaryFigure(summaryOf(input), QStringLiteral("Sum numeric")));

    // Calculate works across a row, so the two values become columns "A" and "B" of one row
    // instead of two rows of "V".
    if (values.size() == 2) {
        const TransformRun calculate = runTransform(
            QStringLiteral("Calculate"), {{"Operation", "+ Add"}, {"Column1", "1"}, {"Column2", "2"}},
            {table({"A", "B"}, {values})});
        // Read without figureOf, since no warning is expected here. The range error is turned into
        // an empty text to meet the empty expected sum; a different error text stays as it is and
        // fails the comparison.
        QString text = calculate.dataset.cell(RowIndex(0), ColumnIndex(2));
        // Calculate writes its failures into the cell, this one among them.
        if (text == QLatin1String("Error: result out of range"))
            text.clear();
        found.insert(QStringLiteral("Calculate"), text);
    }
    return found;
}

} // namespace

// One column, one figure: every transform that sums takes the one sum of the program, and its mean.
class TestOneSum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test takes the rows for a test from the function of the same name ending in _data.
    void everyTransformWritesOneFigure_data();
    void everyTransformWritesOneFigure();
    void middleFiguresTakeTypedDigits();
    void spreadsAreNearestToExact();
};

void TestOneSum::initTestCase()
{
    registerTestTransforms();
}

void TestOneSum::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestOneSum::everyTransformWritesOneFigure_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("sum");
    // Not checked where empty.
    QTest::addColumn<QString>("average");

    const QString largest = QString::number(1e308, 'f', 0);
    // 53.825 + 10.367 - 57.527 is exactly 6.665; the mean 2.221666... is expected with 15
    // significant digits.
    QTest::newRow("plain decimals add up exactly") << QStringList {"53.825", "10.367", "-57.527"} << "6.665"
                                                   << "2.22166666666667";
    QTest::newRow("two decimals") << QStringList {"0.1", "0.2"} << "0.3"
                                  << "0.15";
    QTest::newRow("equal values") << QStringList {"0.7", "0.7", "0.7"} << "2.1"
                                  << "0.7";
    QTest::newRow("a value with too many places")
        << QStringList {"-437.008", "959.9", "1.5e-25", "-468.4"} << "54.492"
        << "13.623";
    // Doubles added from left to right would lose the 1 beside 1e100 and end at 0. The mean, one
    // third, is left unchecked.
    QTest::newRow("large values cancel") << QStringList {"1e100", "1", "-1e100"} << "1"
                                         << "";
    // The first two add up to 2e308, above the largest double of about 1.8e308, yet the full sum
    // is 1e308 again. An overflow on the way must not spoil the result.
    QTest::newRow("back within the range") << QStringList {"1e308", "1e308", "-1e308"} << largest << "";
    // The sum 2e308 fits no double, so the cell stays empty, while the mean 1e308 does fit and
    // must be written.
    QTest::newRow("beyond the range") << QStringList {"1e308", "1e308"} << "" << largest;
    QTest::newRow("beyond the range, two values") << QStringList {"-1.7e308", "-1.7e308"} << ""
                                                  << QStringLiteral("-") + QString::number(1.7e308, 'f', 0);
    // The doubles of the two sum to 128, their shortest texts to 200.
    QTest::newRow("18 digits typed") << QStringList {"997695376766981703", "-997695376766981689"} << "14"
                                     << "7";
}

void TestOneSum::everyTransformWritesOneFigure()
{
    QFETCH(QStringList, values);
    QFETCH(QString, sum);
    QFETCH(QString, average);

    const QMap<QString, QString> sums = summedFigures(values, false);
    // Notices an entry missing from the map: two values add Calculate to the seven other
    // transforms.
    QCOMPARE(sums.size(), values.size() == 2 ? 8 : 7);
    // The first mismatch ends the test, so the message names one transform even if several differ.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        QVERIFY2(it.value() == sum, qPrintable(QStringLiteral("%1: %2").arg(it.key(), it.value())));
    if (average.isEmpty())
        return;
    const QMap<QString, QString> averages = summedFigures(values, true);
    for (auto it = averages.cbegin(); it != averages.cend(); ++it)
        QVERIFY2(it.value() == average, qPrintable(QStringLiteral("%1: %2").arg(it.key(), it.value())));
}

// The median and the percentiles lie between typed values, and take them as typed, as the mean does.
void TestOneSum::middleFiguresTakeTypedDigits()
{
    // Half of 997695376766981703 - 997695376766981689 is 7, which is both the median and the
    // inclusive 50th percentile of the two.
    const QStringList pair {"997695376766981703", "-997695376766981689"};
    const Dataset input = keyedColumn(pair);
    QMap<QString, QString> found;
    found.insert(QStringLiteral("Stats median"), statsFigure(input, QStringLiteral("Median")));
    found.insert(QStringLiteral("Stats 50th percentile"),
                 statsFigure(input, QStringLiteral("Percentile (inclusive)"), 50));
    found.insert(QStringLiteral("Pivot median"), pivotFigure(input, QStringLiteral("Median")));
    found.insert(QStringLiteral("Summary median"),
                 summaryFigure(summaryOf(input), QStringLiteral("Median numeric")));
    const TransformRun moving = runTransform(QStringLiteral("Moving"),
                                             {{"Column", fixtureColumn(2).toVariant()},
                                              {"Calculation", "Median"},
                                              {"Interval", 2},
                                              {"Offset", 0},
                                              {"Incomplete", "Set empty"}},
                                             {input});
    found.insert(QStringLiteral("Moving median"), figureOf(QStringLiteral("Moving"), moving, 1, 3));
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        QVERIFY2(it.value() == QLatin1String("7"),
                 qPrintable(QStringLiteral("%1: %2").arg(it.key(), it.value())));

    // 1995390753533963392 lies midway between two doubles; the nearer even one is the difference.
    const TransformRun difference = runTransform(
        QStringLiteral("Calculate"), {{"Operation", "- Subtract"}, {"Column1", "1"}, {"Column2", "2"}},
        {table({"A", "B"}, {pair})});
    QCOMPARE(difference.dataset.cell(RowIndex(0), ColumnIndex(2)), formatNumber(1995390753533963264.0));
}

// The spread of 49,999 prices, checked against the exact figures of exact rational arithmetic over
// the same prices (Python's fractions and decimal modules, 60 digits), rounded as the cells write them.
void TestOneSum::spreadsAreNearestToExact()
{
    // An even spread from 0 to 2000 has a standard deviation of 2000/√12, about 577.35, and no
    // skew, which fits the figures below. The variance is the square of the deviation.
    const Dataset input = keyedColumn(seededPrices(49999));
    const QString deviation = QStringLiteral("577.335911727514");
    const QString variance = QStringLiteral("333316.75497024");
    const QString skew = QStringLiteral("-0.003620212703073");
    QCOMPARE(statsFigure(input, QStringLiteral("Standard deviation")), deviation);
    QCOMPARE(statsFigure(input, QStringLiteral("Variance")), variance);
    QCOMPARE(statsFigure(input, QStringLiteral("Skew")), skew);
    QCOMPARE(pivotFigure(input, QStringLiteral("Standard deviation")), deviation);
    const TransformRun summary = summaryOf(input);
    QCOMPARE(summaryFigure(summary, QStringLiteral("Stddev numeric")), deviation);
    QCOMPARE(summaryFigure(summary, QStringLiteral("Variance numeric")), variance);
    QCOMPARE(summaryFigure(summary, QStringLiteral("Skew numeric")), skew);
}

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it.
MORVANE_TEST(TestOneSum)
#include "test_onesum.moc"
