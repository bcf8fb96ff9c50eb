/*
 * Checks the statistics transform twice over: as single figures asked of a TransformStats object,
 * and as whole runs whose headers, rows, warnings, result text and status are compared. The data
 * slots list inputs with the text expected, and the test slots of the same name fetch them row by
 * row. The runs share the registered prototypes, so registration comes before the first test and
 * removal after the last. Larger tables check that reading a column in ranges of rows on several
 * threads gives what a single pass gives.
 */
#include "core/datasetstorage.h"
#include "transforms/analysis/transformstats.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <algorithm>

namespace {

// The name handed to runTransform and runInOnePassAndInRanges to choose the transform under test.
const QString Stats = QStringLiteral("Stats");

using namespace TransformFixture;

// A braced list cannot be an operand of <<, and QTest needs the streamed type to be that of the
// column, so the lists go through this function to become a QVector<double>.
QVector<double> numbers(std::initializer_list<double> values)
{
    return QVector<double>(values);
}

// 150 rows listed out of the order of their blocks: amounts with texts among them, and a column
// whose sum is not exact (10^-30 is no plain decimal) and whose total in row order depends on how
// it is grouped.
Dataset rangeTable()
{
    constexpr int rowCount = 150;
    Rows rows;
    for (int r = 0; r < rowCount; ++r) {
        // Rows are appended last first: r = 0 makes the row numbered 149 and r = 149 the row
        // numbered 0. The warning expected further down for 'n4' in row 5 depends on listed + 1
        // being the row number in the finished table.
        const int listed = rowCount - 1 - r;
        // Every thirteenth row from 4 on (4, 17, 30 up to 147) holds a text, 12 in all. The others
        // hold amounts between -20.25 and 80.25; row 1, for example, gives 37 % 101 - 20 = 17, so
        // "17.25".
        const QString amount = listed % 13 == 4
            ? QStringLiteral("n%1").arg(listed)
            : QString::number((listed * 37) % 101 - 20) + QStringLiteral(".25");
        // Doubles near 1e16 lie 2 apart, so 1e16 + 1 rounds back to 1e16. Adding the ones singly
        // after the first row loses each of them, while adding seven ones together first and then
        // to 1e16 keeps most of their total. A range summed apart therefore shows up as a
        // different figure.
        const QString grouped = listed == 0 ? QStringLiteral("1e16")
            : listed == 3                   ? QStringLiteral("1e-30")
                                            : QStringLiteral("1");
        rows.append({amount, grouped});
    }
    return reversedInTextBlocks(table({"Amount", "Grouped"}, rows));
}

} // namespace

// Qt Test runs the private slots in order, and calls a slot ending in _data before the slot it is
// named after, which then runs once for each data row.
class TestTransformStats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void statistic_data();
    void statistic();
    void run_data();
    void run();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
    void equalValuesHaveNoSpread_data();
    void equalValuesHaveNoSpread();
};

void TestTransformStats::initTestCase()
{
    registerTestTransforms();
}

// Qt Test calls this after the last test even when one has failed, so the prototypes do not
// outlive the class's tests.
void TestTransformStats::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Each row must stream its values in the order and with the types of the columns added here. The
// percentile is set on every row, but plays no part in the expected text of the other statistics,
// which is why it stays at 90 there.
void TestTransformStats::statistic_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<int>("percentile");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QString>("text");

    const QVector<double> oneToTen = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const QVector<double> none;
    QTest::newRow("sum") << "Sum" << 90 << numbers({0.1, 0.2}) << "0.3";
    // 53.825 + 10.367 = 64.192, and 64.192 - 57.527 = 6.665. Doubles near 64 are about 1.4e-14
    // apart, enough for a rounding in the middle to reach the fifteenth digit of the smaller
    // total.
    QTest::newRow("sum of decimals is exact") << "Sum" << 90 << numbers({53.825, 10.367, -57.527}) << "6.665";
    // An empty list has a sum, 0, but no minimum, so the next two statistics of nothing differ on
    // purpose.
    QTest::newRow("sum of nothing") << "Sum" << 90 << none << "0";
    QTest::newRow("minimum") << "Minimum" << 90 << numbers({3, -2, 5}) << "-2";
    QTest::newRow("minimum of nothing") << "Minimum" << 90 << none << "N/A";
    QTest::newRow("maximum") << "Maximum" << 90 << numbers({3, -2, 5}) << "5";
    QTest::newRow("average") << "Average" << 90 << numbers({1, 2}) << "1.5";
    // The values come unsorted: in order they are 1, 2, 3, 4, and the median is (2 + 3) / 2 = 2.5.
    QTest::newRow("median even") << "Median" << 90 << numbers({4, 1, 3, 2}) << "2.5";
    // Values that tie for the highest count are all listed in ascending order. Here 2 and 3 occur
    // twice each; in the next row each value occurs once, so both are modes and 7, 5 becomes
    // "5,7".
    QTest::newRow("modes") << "Mode" << 90 << numbers({1, 2, 2, 3, 3}) << "2,3";
    QTest::newRow("all modes") << "Mode" << 90 << numbers({7, 5}) << "5,7";
    // The divisor is n - 1: the mean is 2, the squares add up to 1 + 1 = 2, and 2 / 1 gives the
    // variance 2 and the deviation 1.41421356237310, shown without its last zero. A single value
    // would divide by 0, hence N/A in the next row.
    QTest::newRow("deviation") << "Standard deviation" << 90 << numbers({1, 3}) << "1.4142135623731";
    QTest::newRow("deviation of one value") << "Standard deviation" << 90 << numbers({1}) << "N/A";
    QTest::newRow("variance") << "Variance" << 90 << numbers({1, 3}) << "2";
    // Quartiles are the medians of the lower and upper halves: (1 + 2) / 2 = 1.5 and (3 + 4) / 2 =
    // 3.5. With an odd count the middle value belongs to neither half, so 1, 2, 3 has an IQR of 3
    // - 1 = 2.
    QTest::newRow("Q1") << "Q1" << 90 << numbers({1, 2, 3, 4}) << "1.5";
    QTest::newRow("Q3") << "Q3" << 90 << numbers({1, 2, 3, 4}) << "3.5";
    QTest::newRow("IQR") << "IQR" << 90 << numbers({1, 2, 3}) << "2";
    // The expected skew is three times the mean less the median, over the sample deviation. For 1,
    // 2, 6 the mean is 3, the median 2 and the variance 14 / 2 = 7, so 3 x 1 / 2.6457513 =
    // 1.1338934. Equal values have a deviation of 0 to divide by, hence N/A.
    QTest::newRow("skew") << "Skew" << 90 << numbers({1, 2, 6}) << "1.13389341902768";
    QTest::newRow("skew of equal values") << "Skew" << 90 << numbers({2, 2, 2}) << "N/A";
    // Equal decimals have themselves as their mean: no deviation, so no skew.
    QTest::newRow("deviation of equal decimals")
        << "Standard deviation" << 90 << numbers({-11.16, -11.16, -11.16}) << "0";
    QTest::newRow("skew of equal decimals") << "Skew" << 90 << numbers({0.7, 0.7, 0.7}) << "N/A";
    QTest::newRow("average of equal decimals") << "Average" << 90 << numbers({0.7, 0.7, 0.7}) << "0.7";
    // Mean and median are both 0.15, so the skew must be a plain 0 and not a tiny remainder of
    // rounding.
    QTest::newRow("skew of symmetric decimals") << "Skew" << 90 << numbers({0.1, 0.2}) << "0";
    QTest::newRow("skew of three symmetric decimals") << "Skew" << 90 << numbers({0.3, 0.1, 0.2}) << "0";
    // The inclusive rank counts from 0: (10 - 1) x 0.9 = 8.1, which lies a tenth of the way from 9
    // to 10, so 9.1.
    QTest::newRow("percentile inclusive") << "Percentile (inclusive)" << 90 << oneToTen << "9.1";
    // The exclusive rank counts from 1: (5 + 1) x 0.5 = 3 picks the third value. At 90 the rank is
    // 5.4, past the fifth and last value, so the next row expects N/A.
    QTest::newRow("percentile exclusive")
        << "Percentile (exclusive)" << 50 << numbers({1, 2, 3, 4, 5}) << "3";
    QTest::newRow("percentile exclusive out of range")
        << "Percentile (exclusive)" << 90 << numbers({1, 2, 3, 4, 5}) << "N/A";
    // (n - 1) x 0.9 in doubles is 45909.900000000001455 for 51,012 values: the rank is taken in whole
    // hundredths.
    QVector<double> wide(51012, 0.0);
    // Indexes 0 to 45909 hold 0 and the rest 1e15, so the rank 45909.9 falls on the step and gives
    // 0.9 x 1e15. The excess of the rank in doubles, about 1.5e-12, would be multiplied by 1e15
    // and put the figure off by more than a thousand.
    std::fill(wide.begin() + 45910, wide.end(), 1e15);
    QTest::newRow("percentile rank of many values")
        << "Percentile (inclusive)" << 90 << wide << "900000000000000";
    // Sorted, the values are 0.1 and 0.2; the rank (2 - 1) x 0.3 = 0.3 gives 0.1 + 0.3 x 0.1 =
    // 0.13.
    QTest::newRow("percentile between decimals")
        << "Percentile (inclusive)" << 30 << numbers({0.2, 0.1}) << "0.13";
    QTest::newRow("unknown choice is the sum") << "Total" << 90 << numbers({1, 2}) << "3";
    // Python's statistics figures for the same values where it finds them, else the exact values.
    const QString largest = QString::number(1e308, 'f', 0);
    QTest::newRow("average of the largest") << "Average" << 90 << numbers({1e308, 1e308}) << largest;
    // The first two values already add up to 2e308, beyond the largest double of about 1.8e308,
    // yet the full total is 1e308. The order of the values matters here: a plain running sum would
    // be infinite before the negative value came.
    QTest::newRow("sum back within range") << "Sum" << 90 << numbers({1e308, 1e308, -1e308}) << largest;
    // A figure beyond the range of numbers is no figure: its cell is left empty, with a warning.
    QTest::newRow("sum beyond range") << "Sum" << 90 << numbers({1e308, 1e308}) << "";
    QTest::newRow("median across the range") << "Median" << 90 << numbers({-1e308, 1e308}) << "0";
    QTest::newRow("variance beyond range") << "Variance" << 90 << numbers({-1e200, 1e200}) << "";
    // The mean is -1e308 / 3 and the median -1e308, so three times their difference is 2e308,
    // itself out of range. Divided by the deviation of about 1.1547e308 it is the square root of
    // 3.
    QTest::newRow("skew of large values")
        << "Skew" << 90 << numbers({-1e308, -1e308, 1e308}) << "1.73205080756888";
}

void TestTransformStats::statistic()
{
    QFETCH(QString, calculation);
    QFETCH(int, percentile);
    QFETCH(QVector<double>, values);
    QFETCH(QString, text);

    // The parameters have to be defined before they are looked up, since each result of
    // parameter() is used at once. The figure is then asked for by the index of the choice, not by
    // its text.
    TransformStats transform;
    transform.defineParameters({}, false);
    transform.parameter("Calculation")->setValue(calculation);
    transform.parameter("Percentile")->setValue(percentile);
    QCOMPARE(transform.statisticText(transform.parameter("Calculation")->selectionIndex(), values), text);

    // A run over a column of the same values, some taken as they are read, gives the same text.
    Rows rows;
    // Seventeen significant digits are enough to bring any double back unchanged when the text is
    // read again.
    for (const double value : values)
        rows.append({QString::number(value, 'g', 17)});
    const ParameterValues choices {
        {"Columns", chosenColumns({"1"})}, {"Calculation", calculation}, {"Percentile", percentile}};
    const TransformRun run = runTransform(Stats, choices, {table({"A"}, rows)});
    // "On" is left unset, which adds a row, so the figure is in the last row under the only
    // column. With no values that row is the only one in the result.
    QCOMPARE(run.dataset.cell(run.dataset.lastRow(), ColumnIndex(0)), text);
}

void TestTransformStats::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expectedRows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    const QStringList abc {"A", "B", "C"};
    const Rows numbers {{"1", "4", "x"}, {"2", "5", "y"}, {"3", "6", "z"}};
    QTest::newRow("row under the first column")
        << abc << numbers << ParameterValues {{"Columns", chosenColumns({"1"})}} << abc
        << numbers + Rows {{"6", "", ""}} << QStringList() << "Sum row added";
    // The name of the statistic needs a first column that holds no figure. In the row before,
    // column 1 is selected, so its cell holds 6 and the name appears nowhere in the table.
    QTest::newRow("statistic named in an unselected first column")
        << abc << numbers << ParameterValues {{"Columns", chosenColumns({"2"})}, {"Calculation", "Maximum"}}
        << abc << numbers + Rows {{"Maximum", "6", ""}} << QStringList() << "Maximum row added";
    QTest::newRow("column named after the statistic")
        << abc << numbers << ParameterValues {{"Columns", chosenColumns({"1", "2"})}, {"On", "Rows"}}
        << QStringList {"A", "B", "C", "Sum"}
        << Rows {{"1", "4", "x", "5"}, {"2", "5", "y", "7"}, {"3", "6", "z", "9"}} << QStringList()
        << "Sum col added";
    QTest::newRow("headerless column has no name")
        << QStringList() << Rows {{"1", "2"}}
        << ParameterValues {{"Columns", chosenColumns({"1", "2"})}, {"On", "Rows"}}
        << QStringList {"1", "2", "3"} << Rows {{"1", "2", "3"}} << QStringList() << "Sum col added";
    // The corner is taken over all six selected values, 1 to 6: (3 + 4) / 2 = 3.5. Column C is not
    // selected, so its cell in the added row stays empty.
    QTest::newRow("both, with all values in the corner")
        << abc << numbers
        << ParameterValues {{"Columns", chosenColumns({"1", "2"})},
                            {"On", "Columns and rows"},
                            {"Calculation", "Median"}}
        << QStringList {"A", "B", "C", "Median"}
        << Rows {{"1", "4", "x", "2.5"},
                 {"2", "5", "y", "3.5"},
                 {"3", "6", "z", "4.5"},
                 {"2", "5", "", "3.5"}}
        << QStringList() << "Median col and row added";
    QTest::newRow("no column selected adds an empty column")
        << abc << numbers << ParameterValues {{"On", "Rows"}} << QStringList {"A", "B", "C", "Sum"}
        << Rows {{"1", "4", "x", ""}, {"2", "5", "y", ""}, {"3", "6", "z", ""}}
        << QStringList {"1 option not set ('Columns')"} << "No changes";
    QTest::newRow("sum beyond the range of numbers left empty")
        << QStringList {"A"} << Rows {{"1e308"}, {"1e308"}}
        << ParameterValues {{"Columns", chosenColumns({"1"})}} << QStringList {"A"}
        << Rows {{"1e308"}, {"1e308"}, {""}} << QStringList {"1 value too large to represent, left empty."}
        << "Sum row added";
    // A column without a single number gives N/A and counts as invalid, and each of its texts is
    // warned of as well. The counts come before the texts.
    QTest::newRow("invalid columns and texts")
        << abc << numbers
        << ParameterValues {{"Columns", chosenColumns({"1", "3"})}, {"Calculation", "Average"}} << abc
        << numbers + Rows {{"2", "", "N/A"}}
        << QStringList {"Invalid results for 1 column", "'x' is not a numerical value in column 'C' row 1.",
                        "'y' is not a numerical value in column 'C' row 2.",
                        "'z' is not a numerical value in column 'C' row 3."}
        << "Average row added";
    // The column figures warn of A row 2 and B rows 1 and 2; the row figures then meet the same
    // three cells again. Of these six warnings four are listed and the other two counted.
    QTest::newRow("invalid rows; a text counts twice under both")
        << abc << Rows {{"1", "", "a"}, {"", "t", "b"}}
        << ParameterValues {{"Columns", chosenColumns({"1", "2"})},
                            {"On", "Columns and rows"},
                            {"Calculation", "Minimum"}}
        << QStringList {"A", "B", "C", "Minimum"}
        << Rows {{"1", "", "a", "1"}, {"", "t", "b", "N/A"}, {"1", "N/A", "", "1"}}
        << QStringList {"Invalid results for 1 column",
                        "Invalid results for 1 row",
                        "'' is not a numerical value in column 'A' row 2.",
                        "'' is not a numerical value in column 'B' row 1.",
                        "'t' is not a numerical value in column 'B' row 2.",
                        "'' is not a numerical value in column 'B' row 1.",
                        "+ 2 others"}
        << "Minimum col and row added";
}

void TestTransformStats::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expectedRows);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    // A table still in blocks of text gets its row and column beside them and stays in blocks.
    const Dataset input = table(header, rows);
    // The expected values are the same for both forms of the table, so a difference can only come
    // from how the cells are stored.
    for (const Dataset &dataset : {input, inTextBlocks(input)}) {
        const TransformRun run = runTransform(Stats, values, {dataset});
        QCOMPARE(run.dataset.headers(), expectedHeader);
        QCOMPARE(rowsOf(run.dataset), expectedRows);
        QCOMPARE(DatasetStorage::holdsTextBlocks(run.dataset), DatasetStorage::holdsTextBlocks(dataset));
        QCOMPARE(run.warnings, warnings);
        QCOMPARE(run.resultText, resultText);
        // Warnings do not change the status: a run with N/A or empty figures still ends up to
        // date.
        QCOMPARE(run.status, NodeStatus::UpToDate);
    }
}

void TestTransformStats::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<QString>("on");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");

    // Ranges of 7 over 150 rows make 21 full ranges and one of 3 rows, so a short last range is
    // covered too. The row with a single thread splits the table without running anything side by
    // side.
    QTest::newRow("sum, ranges of 7 on 3 threads") << "Sum"
                                                   << "Columns" << 7 << 3;
    QTest::newRow("average, ranges of 1") << "Average"
                                          << "Columns" << 1 << 4;
    QTest::newRow("minimum, one thread") << "Minimum"
                                         << "Columns" << 5 << 1;
    QTest::newRow("maximum, ranges of 40") << "Maximum"
                                           << "Columns" << 40 << 2;
    QTest::newRow("median, ranges of 7") << "Median"
                                         << "Columns" << 7 << 3;
    QTest::newRow("sum, columns and rows") << "Sum"
                                           << "Columns and rows" << 7 << 3;
    QTest::newRow("mode, columns and rows") << "Mode"
                                            << "Columns and rows" << 11 << 2;
}

// Columns read in ranges of rows on threads give the figures and warnings of one pass: texts
// warned of in row order, a sum that is not exact summed in row order.
void TestTransformStats::rangesOnThreadsAsOnePass()
{
    QFETCH(QString, calculation);
    QFETCH(QString, on);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);

    const TransformRun onePass = runInOnePassAndInRanges(
        Stats, {{"Columns", chosenColumns({"1", "2"})}, {"Calculation", calculation}, {"On", on}},
        rangeTable(), rangeRows, threads);
    // A check that fails inside a called function returns from that function only, so the failure
    // has to be asked for here. Going on could call constLast on an empty list.
    if (QTest::currentTestFailed())
        return;
    // 'n4' is the first text in row order, so it must be among those listed; the last warning then
    // counts the texts left over from the 12.
    QVERIFY(
        onePass.warnings.contains(QStringLiteral("'n4' is not a numerical value in column 'Amount' row 5.")));
    QVERIFY(onePass.warnings.constLast().startsWith(QStringLiteral("+ ")));
}

void TestTransformStats::equalValuesHaveNoSpread_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("text");

    // The counts lie on both sides of the 50,000 rows from which the work is shared out, with 3 as
    // a small case.
    for (const int rowCount : {3, 49999, 50001}) {
        const QString rows = QString::number(rowCount);
        QTest::addRow("deviation, %s rows", qPrintable(rows)) << "Standard deviation"
                                                              << "0.7" << rowCount << "0";
        QTest::addRow("variance, %s rows", qPrintable(rows)) << "Variance"
                                                             << "-11.16" << rowCount << "0";
        QTest::addRow("skew, %s rows", qPrintable(rows)) << "Skew"
                                                         << "0.7" << rowCount << "N/A";
        QTest::addRow("average, %s rows", qPrintable(rows)) << "Average"
                                                            << "0.7" << rowCount << "0.7";
    }
    // Adding such a value up in doubles can round, and a mean that is off in its last digit would
    // give a spread above 0.
    QTest::newRow("deviation of equal values summed in row order") << "Standard deviation"
                                                                   << "1.5e-25" << 5 << "0";
}

// Equal values spread by exactly 0 in one pass and in the passes shared out to threads, which
// tables from 50,000 rows take.
void TestTransformStats::equalValuesHaveNoSpread()
{
    QFETCH(QString, calculation);
    QFETCH(QString, value);
    QFETCH(int, rowCount);
    QFETCH(QString, text);

    Rows rows;
    for (int r = 0; r < rowCount; ++r)
        rows.append({value});
    const Dataset input = inTextBlocks(table({"A"}, rows));
    const ParameterValues choices {{"Columns", chosenColumns({"1"})}, {"Calculation", calculation}};
    // This run leaves the choice of passes to the transform; the one below sets the ranges and
    // threads itself, so small tables are split as well.
    const TransformRun shared = runTransform(Stats, choices, {input});
    QCOMPARE(shared.dataset.cell(shared.dataset.lastRow(), ColumnIndex(0)), text);
    // 3 / 7 and 5 / 7 are 0 in whole numbers, so the range is held at 1 row at least. For 49,999
    // rows it is 7,142, which makes seven full ranges and one of 5 rows.
    const TransformRun onePass = runInOnePassAndInRanges(Stats, choices, input, std::max(1, rowCount / 7), 3);
    QCOMPARE(onePass.dataset.cell(onePass.dataset.lastRow(), ColumnIndex(0)), text);
}

// The class has Q_OBJECT in a source file, so its moc code is included here, after the class
// definition it needs.
MORVANE_TEST(TestTransformStats)
#include "test_transformstats.moc"
