/*
 * Checks the pivot table, from the summary of a single list of values to whole runs of the
 * transform. pivotSummary is tested by itself first, so errors in the arithmetic can be told from
 * errors in the grouping. Full tables, with their totals, warnings and drilldown rows, are then
 * compared with fixed results, mostly over the small Sales table. A larger generated table shows
 * that ranges of rows counted on threads agree with one pass. The tests end with the progress
 * calls and with deviations that must be exactly 0.
 */
#include "transforms/analysis/transformpivot.h"

#include "transforms/analysis/pivottabulation.h"

#include "core/runcontext.h"
#include "coremetatypes.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

namespace {

const QString Pivot = QStringLiteral("Pivot");

using namespace TransformFixture;

// Two properties carry many of the tests: North has two rows for 2020 (10 and 3), so that cell
// really summarizes, and South has none for 2021, so that cell has nothing to calculate.
const Dataset Sales = table(
    {"Region", "Year", "Amount"},
    {{"North", "2020", "10"}, {"North", "2021", "5"}, {"South", "2020", "7"}, {"North", "2020", "3"}});
// Pivot rows by Region, pivot columns by Year, values from Amount.
const ParameterValues ByRegionAndYear {{"Columns", "1"}, {"Rows", "2"}, {"Sum", "3"}};

// Row indexes start at 0, while the rows named in warnings start at 1.
QList<RowIndex> rowIndexes(const QList<int> &rows)
{
    QList<RowIndex> indexes;
    for (const int row : rows)
        indexes.append(RowIndex(row));
    return indexes;
}

// 150 rows listed out of the order of their blocks: regions told apart by case, with an empty one,
// years, a few products, and amounts with texts, empty cells and a value whose sum is no plain
// decimal (so not exact) among them.
Dataset pivotRangeTable()
{
    constexpr int rowCount = 150;
    const QStringList regions {"North", "south", "", "South", "East"};
    Rows rows;
    for (int r = 0; r < rowCount; ++r) {
        // The rows are made last first, and the reversal at the end puts them back: the row made
        // with listed = 4 ends at index 4, which messages call row 5.
        const int listed = rowCount - 1 - r;
        // The whole part runs from -20 to 80 and ".25" is added as text: listed = 1 gives 37 - 20
        // = 17, so "17.25".
        QString amount = QString::number((listed * 37) % 101 - 20) + QStringLiteral(".25");
        // The order of the branches settles overlaps: 108 meets both of the first two conditions
        // and becomes the text n108. Row 90 meets neither, so it does reach the branch for 1e-30.
        if (listed % 13 == 4)
            amount = QStringLiteral("n%1").arg(listed);
        else if (listed % 17 == 6)
            amount.clear();
        else if (listed == 90)
            amount = QStringLiteral("1e-30");
        // Multiples of 5 become East; the others take one of the first four regions, three rows at
        // a time. Row 7 gets (7 / 3) % 4 = 2, the empty region, with 2019 + 49 % 4 = 2020 and p1.
        rows.append({regions.at((listed * listed) % 5 == 0 ? 4 : (listed / 3) % 4),
                     QString::number(2019 + (listed * 7) % 4), QStringLiteral("p%1").arg(listed % 3),
                     amount});
    }
    return reversedInTextBlocks(table({"Region", "Year", "Product", "Amount"}, rows));
}

// Every cell's drilldown rows, row by row.
QList<QList<RowIndex>> pivotDrilldowns(const Dataset &result)
{
    // One flat list, in which the cell at row r and column c stands at r * columnCount + c. Cells
    // without drilldown rows add an empty list, so positions stay comparable between two results.
    QList<QList<RowIndex>> rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        for (int c = 0; c < result.columnCount(); ++c)
            rows.append(result.marks().drilldownRows(RowIndex(r), ColumnIndex(c)));
    }
    return rows;
}

} // namespace

// The table tests take the transform by its name, while progressInTwoPhases creates its own
// TransformPivot.
class TestTransformPivot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void summary_data();
    void summary();
    void pivotTable_data();
    void pivotTable();
    void drilldown();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
    void progressInTwoPhases();
    void equalValuesHaveNoSpread_data();
    void equalValuesHaveNoSpread();
};

void TestTransformPivot::initTestCase()
{
    registerTestTransforms();
}

void TestTransformPivot::cleanupTestCase()
{
    removeTransformPrototypes();
}

// The summary is chosen by number here, 0 for the sum up to 8 for the distinct count, where the
// table tests choose it by name.
void TestTransformPivot::summary_data()
{
    QTest::addColumn<int>("summary");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("text");

    // "$5" is read as the number 5 and "abc" as none: the sum is 17 and the minimum 5, but the
    // count is 3 because it takes texts too.
    const QStringList mixed {"12", "abc", "$5"};
    QTest::newRow("sum skips texts") << 0 << mixed << "17";
    QTest::newRow("sum of decimals is exact") << 0 << QStringList {"53.825", "10.367", "-57.527"} << "6.665";
    QTest::newRow("minimum") << 1 << mixed << "5";
    QTest::newRow("maximum") << 2 << mixed << "12";
    QTest::newRow("average") << 3 << QStringList {"10", "5", "3"} << "6";
    // The values are out of order on purpose: sorted they are 1, 2, 3, 4, and the median lies
    // between 2 and 3.
    QTest::newRow("median") << 4 << QStringList {"1", "4", "2", "3"} << "2.5";
    // 2 and 3 both occur twice, and values that tie are all given, joined by a comma.
    QTest::newRow("modes") << 5 << QStringList {"1", "2", "2", "3", "3"} << "2,3";
    // A single value has no spread to measure; the answer is 0, not an empty text or an error.
    QTest::newRow("deviation of one value") << 6 << QStringList {"4"} << "0";
    QTest::newRow("count") << 7 << mixed << "3";
    // Case and the leading space both count, so "a", "A" and " a" are three values.
    QTest::newRow("distinct, case kept") << 8 << QStringList {"a", "A", "a", " a"} << "3";
    // Without any number the average is 0, while the modes below are an empty text.
    QTest::newRow("no numbers") << 3 << QStringList {"x"} << "0";
    QTest::newRow("no modes") << 5 << QStringList {"x"} << "";
    // Twice 1.7e308 is beyond the largest double, about 1.8e308. The result is then empty rather
    // than a text for infinity.
    QTest::newRow("sum beyond the largest number") << 0 << QStringList {"1.7e308", "1.7e308"} << "";
    QTest::newRow("deviation beyond the largest number") << 6 << QStringList {"-1.7e308", "1.7e308"} << "";
    // Equal decimals have themselves as their mean, and no deviation from it.
    QTest::newRow("deviation of equal decimals") << 6 << QStringList {"-11.16", "-11.16", "-11.16"} << "0";
    QTest::newRow("average of equal decimals") << 3 << QStringList {"0.7", "0.7", "0.7"} << "0.7";
    // Added as doubles, 0.1, 0.2 and 0.3 give 0.6000000000000001, so a plain sum divided by 3 is
    // not the double nearest to 0.2.
    QTest::newRow("average of decimals, nearest the exact mean")
        << 3 << QStringList {"0.1", "0.2", "0.3"} << "0.2";
}

void TestTransformPivot::summary()
{
    QFETCH(int, summary);
    QFETCH(QStringList, values);
    QFETCH(QString, text);

    QCOMPARE(pivotSummary(summary, values), text);
}

// The first column of an expected table holds the keys of the pivot rows. The columns after it are
// the keys of the pivot columns in order, with the totals last.
void TestTransformPivot::pivotTable_data()
{
    QTest::addColumn<Dataset>("input");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");

    const QStringList yearHeader {"Region", "2020", "2021", "Grand Sum"};
    const QStringList none;
    // North 2020 is 10 + 3 = 13. South 2021 has no rows and shows 0 unless Non_Calc says
    // otherwise.
    QTest::newRow("sum with both totals")
        << Sales << ByRegionAndYear << yearHeader
        << Rows {{"North", "13", "5", "18"}, {"South", "7", "0", "7"}, {"Grand Sum", "20", "5", "25"}}
        << none;
    QTest::newRow("empty when not calculated")
        << Sales << ByRegionAndYear + ParameterValues {{"Non_Calc", "Empty"}} << yearHeader
        << Rows {{"North", "13", "5", "18"}, {"South", "7", "", "7"}, {"Grand Sum", "20", "5", "25"}} << none;
    // Totals go back to the single values: North is (10 + 5 + 3) / 3 = 6, not the 5.75 that
    // averaging 6.5 and 5 would give. The corner is 25 / 4 = 6.25.
    QTest::newRow("average totals from raw values")
        << Sales << ByRegionAndYear + ParameterValues {{"Summarize_As", "Average"}}
        << QStringList {"Region", "2020", "2021", "Grand Average"}
        << Rows {{"North", "6.5", "5", "6"},
                 {"South", "7", "0", "7"},
                 {"Grand Average", "6.66666666666667", "5", "6.25"}}
        << none;
    // "Rows" keeps the total at the end of each row and leaves out the last row; "Columns" below
    // does the opposite.
    QTest::newRow("total by rows drops the totals row")
        << Sales << ByRegionAndYear + ParameterValues {{"Total_Type", "Rows"}} << yearHeader
        << Rows {{"North", "13", "5", "18"}, {"South", "7", "0", "7"}} << none;
    QTest::newRow("total by columns drops the totals column")
        << Sales << ByRegionAndYear + ParameterValues {{"Total_Type", "Columns"}}
        << QStringList {"Region", "2020", "2021"}
        << Rows {{"North", "13", "5"}, {"South", "7", "0"}, {"Grand Sum", "20", "5"}} << none;
    QTest::newRow("no totals") << Sales << ByRegionAndYear + ParameterValues {{"Totals", false}}
                               << QStringList {"Region", "2020", "2021"}
                               << Rows {{"North", "13", "5"}, {"South", "7", "0"}} << none;
    // The 0 shown for South 2021 stands for no value and must not enter the totals: the minimum of
    // 2021 is 5, not 0.
    QTest::newRow("minimum, totals from raw values")
        << Sales << ByRegionAndYear + ParameterValues {{"Summarize_As", "Minimum"}}
        << QStringList {"Region", "2020", "2021", "Grand Minimum"}
        << Rows {{"North", "3", "5", "3"}, {"South", "7", "0", "7"}, {"Grand Minimum", "3", "5", "3"}}
        << none;
    QTest::newRow("maximum") << Sales << ByRegionAndYear + ParameterValues {{"Summarize_As", "Maximum"}}
                             << QStringList {"Region", "2020", "2021", "Grand Maximum"}
                             << Rows {{"North", "10", "5", "10"},
                                      {"South", "7", "0", "7"},
                                      {"Grand Maximum", "10", "5", "10"}}
                             << none;
    // North has 3, 5 and 10, so its median is 5. All four values are 3, 5, 7 and 10, which puts
    // the corner between 5 and 7, at 6.
    QTest::newRow("median") << Sales << ByRegionAndYear + ParameterValues {{"Summarize_As", "Median"}}
                            << QStringList {"Region", "2020", "2021", "Grand Median"}
                            << Rows {{"North", "6.5", "5", "5"},
                                     {"South", "7", "0", "7"},
                                     {"Grand Median", "7", "5", "6"}}
                            << none;
    // Key a has x and y, key b only x, as its empty value is not counted. The total is 2, since x
    // is one value over both keys; adding the cells would give 3.
    QTest::newRow("count distinct, totals over the keys")
        << table({"K", "V"}, {{"a", "x"}, {"b", "x"}, {"a", "y"}, {"a", "x"}, {"b", ""}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}, {"Summarize_As", "Count distinct"}}
        << QStringList {"K", "a", "b", "Grand Count distinct"}
        << Rows {{"Grand Count distinct", "2", "1", "2"}} << none;
    // With no pivot rows the table has a single line, which keeps its "Grand" label although
    // totals are turned off.
    QTest::newRow("minimum of texts alone is 0")
        << table({"K", "V"}, {{"a", "p"}, {"b", "4"}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}, {"Totals", false}, {"Summarize_As", "Minimum"}}
        << QStringList {"K", "a", "b"} << Rows {{"Grand Minimum", "0", "4"}}
        << QStringList {"'p' is not a numerical value in column 'V' at row 1."};
    // The table writes the number out in full digits without an exponent, so the expected text is
    // made the same way.
    const QString largest = QString::number(1.7e308, 'f', 0);
    // The first two values of a already pass the largest double, but the third brings the sum back
    // to 1.7e308. Overflow is therefore judged on the final sum, not on the way. In the grand
    // total the added 1 is far too small to change the text.
    QTest::newRow("sums back within range take every value")
        << table({"K", "V"}, {{"a", "1.7e308"}, {"a", "1.7e308"}, {"a", "-1.7e308"}, {"b", "1"}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}} << QStringList {"K", "a", "b", "Grand Sum"}
        << Rows {{"Grand Sum", largest, "1", largest}} << none;
    // x/1 takes rows 1 and 4, 1 + 8 = 9, and stays apart from x/2 and y/1, which each share one
    // level with it. The literal is split because "\x1F2" would be read as one longer hex escape.
    // The "Grand Sum" column stays with totals off, as it is the only column of values.
    QTest::newRow("keys of two levels told apart")
        << table({"A", "B", "V"}, {{"x", "1", "1"}, {"y", "1", "2"}, {"x", "2", "4"}, {"x", "1", "8"}})
        << ParameterValues {{"Columns",
                             QStringLiteral("1\x1F"
                                            "2")},
                            {"Sum", "3"},
                            {"Totals", false}}
        << QStringList {"A/B", "Grand Sum"} << Rows {{"x/1", "9"}, {"x/2", "4"}, {"y/1", "2"}} << none;
    // Without pivot rows there are no row keys, so the first header names the field of the pivot
    // columns instead.
    QTest::newRow("pivot columns only")
        << Sales << ParameterValues {{"Rows", "2"}, {"Sum", "3"}}
        << QStringList {"Year", "2020", "2021", "Grand Sum"} << Rows {{"Grand Sum", "20", "5", "25"}} << none;
    QTest::newRow("pivot columns only, no totals")
        << Sales << ParameterValues {{"Rows", "2"}, {"Sum", "3"}, {"Totals", false}}
        << QStringList {"Year", "2020", "2021"} << Rows {{"Grand Sum", "20", "5"}} << none;
    QTest::newRow("pivot rows only") << Sales << ParameterValues {{"Columns", "1"}, {"Sum", "3"}}
                                     << QStringList {"Region", "Grand Sum"}
                                     << Rows {{"North", "18"}, {"South", "7"}, {"Grand Sum", "25"}} << none;
    // A key whose levels are both empty is written "(Empty)" once. If only the first is empty, it
    // is written out before the delimiter, as in "(Empty)|2".
    QTest::newRow("two levels joined")
        << table({"A", "B", "V"}, {{"x", "1", "1"}, {"", "", "2"}, {"", "2", "3"}})
        << ParameterValues {{"Columns",
                             QStringLiteral("1\x1F"
                                            "2")},
                            {"Sum", "3"},
                            {"Summarize_As", "Count"},
                            {"Delimiter", "|"}}
        << QStringList {"A|B", "Grand Count"}
        << Rows {{"(Empty)", "1"}, {"(Empty)|2", "1"}, {"x|1", "1"}, {"Grand Count", "3"}} << none;
    // Keys are ordered as texts: 10 comes before 9, capitals before small letters, and the empty
    // key first under its label "(Empty)".
    QTest::newRow("keys by code units")
        << table({"K", "V"}, {{"b", "1"}, {"B", "1"}, {"10", "1"}, {"9", "1"}, {"", "1"}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}, {"Totals", false}}
        << QStringList {"K", "(Empty)", "10", "9", "B", "b"} << Rows {{"Grand Sum", "1", "1", "1", "1", "1"}}
        << none;
    // An empty cell is warned about like a text when numbers are needed, and both are left out of
    // the sum: 12 + 5 = 17.
    QTest::newRow("texts and empty values warned for sums")
        << table({"K", "V"}, {{"a", "12"}, {"a", "abc"}, {"a", ""}, {"a", "$5"}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}, {"Totals", false}} << QStringList {"K", "a"}
        << Rows {{"Grand Sum", "17"}}
        << QStringList {"'abc' is not a numerical value in column 'V' at row 2.",
                        "'' is not a numerical value in column 'V' at row 3."};
    // Both the cell of a and the grand total overflow, and one warning counts the two. The cell of
    // b is not affected.
    QTest::newRow("sums beyond the largest number left empty")
        << table({"K", "V"}, {{"a", "1.7e308"}, {"a", "1.7e308"}, {"b", "1"}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}} << QStringList {"K", "a", "b", "Grand Sum"}
        << Rows {{"Grand Sum", "", "1", ""}} << QStringList {"2 values too large to represent, left empty."};
    QTest::newRow("count parses nothing and skips empty values")
        << table({"K", "V"}, {{"a", "12"}, {"a", "abc"}, {"a", ""}, {"a", "$5"}})
        << ParameterValues {{"Rows", "1"}, {"Sum", "2"}, {"Totals", false}, {"Summarize_As", "Count"}}
        << QStringList {"K", "a"} << Rows {{"Grand Count", "3"}} << none;
    // At most four bad values are written out here; the other two share the last line.
    QTest::newRow("six bad values") << table(
        {"K", "V"}, {{"a", "p"}, {"a", "q"}, {"a", "r"}, {"a", "s"}, {"a", "t"}, {"a", "u"}})
                                    << ParameterValues {{"Rows", "1"}, {"Sum", "2"}, {"Totals", false}}
                                    << QStringList {"K", "a"} << Rows {{"Grand Sum", "0"}}
                                    << QStringList {"'p' is not a numerical value in column 'V' at row 1.",
                                                    "'q' is not a numerical value in column 'V' at row 2.",
                                                    "'r' is not a numerical value in column 'V' at row 3.",
                                                    "'s' is not a numerical value in column 'V' at row 4.",
                                                    "+ 2 others"};
}

// Each data row is run over two layouts of the same input. The result text is the same for all of
// them, so it is checked here rather than listed with the data.
void TestTransformPivot::pivotTable()
{
    QFETCH(Dataset, input);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);

    // Read as rows of texts and in place from blocks of text alike.
    for (const Dataset &dataset : {input, inTextBlocks(input)}) {
        // The dataset is the only thing that differs between the two runs, so a failure in just
        // one of them points to how the cells are read.
        const TransformRun run = runTransform(Pivot, values, {dataset});
        QCOMPARE(run.dataset.headers(), header);
        QCOMPARE(rowsOf(run.dataset), rows);
        QCOMPARE(run.resultText, QStringLiteral("Pivot table created"));
        // An unused pivot list also counts as not set for the framework.
        QStringList own;
        for (const QString &line : run.warnings) {
            if (!line.contains(QLatin1String("not set")))
                own.append(line);
        }
        QCOMPARE(own, warnings);
    }
}

void TestTransformPivot::drilldown()
{
    // The totals a table leaves out keep the marks recorded for them.
    for (const bool totals : {true, false}) {
        for (const Dataset &input : {Sales, inTextBlocks(Sales)}) {
            const TransformRun run = runTransform(
                Pivot, ByRegionAndYear + ParameterValues {{"Drilldown", true}, {"Totals", totals}}, {input});
            const Dataset &result = run.dataset;
            // North 2020 comes from input rows 0 and 3. Column 3 is the total of North and adds
            // row 1; row 2 of the result is the total of 2020 and takes South's row 2 instead.
            QCOMPARE(result.marks().drilldownRows(RowIndex(0), ColumnIndex(1)), rowIndexes({0, 3}));
            QCOMPARE(result.marks().drilldownRows(RowIndex(0), ColumnIndex(3)), rowIndexes({0, 1, 3}));
            QCOMPARE(result.marks().drilldownRows(RowIndex(2), ColumnIndex(1)), rowIndexes({0, 2, 3}));
            // These three cells have no drilldown rows: the grand total in the corner, South 2021
            // without any input, and the key column.
            QVERIFY(result.marks().drilldownRows(RowIndex(2), ColumnIndex(3)).isEmpty());
            QVERIFY(result.marks().drilldownRows(RowIndex(1), ColumnIndex(2)).isEmpty());
            QVERIFY(result.marks().drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty());
        }
    }
}

void TestTransformPivot::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("warns");

    // The amount is column 4 of the generated table, not 3 as in Sales, because Product stands
    // before it.
    const ParameterValues byRegionAndYear {
        {"Columns", "1"}, {"Rows", "2"}, {"Sum", "4"}, {"Drilldown", true}};
    const ParameterValues twoLevels {{"Columns",
                                      QStringLiteral("1\x1F"
                                                     "3")},
                                     {"Rows", "2"},
                                     {"Sum", "4"},
                                     {"Drilldown", true}};
    // 150 rows make 21 ranges of 7 and a last one of 3, so the uneven end is covered too.
    QTest::newRow("sum, ranges of 7 on 3 threads") << byRegionAndYear << 7 << 3 << true;
    QTest::newRow("sum, ranges of 1") << byRegionAndYear << 1 << 4 << true;
    QTest::newRow("sum of two levels by year, ranges of 11") << twoLevels << 11 << 2 << true;
    // Counting distinct values parses no numbers, so the texts among the amounts cause no warning.
    QTest::newRow("count distinct of two levels, ranges of 5")
        << twoLevels + ParameterValues {{"Summarize_As", "Count distinct"}} << 5 << 3 << false;
    QTest::newRow("median, total by rows, ranges of 9")
        << byRegionAndYear + ParameterValues {{"Summarize_As", "Median"}, {"Total_Type", "Rows"}} << 9 << 2
        << true;
    QTest::newRow("minimum of regions alone, ranges of 40")
        << ParameterValues {{"Columns", "1"}, {"Sum", "4"}, {"Summarize_As", "Minimum"}} << 40 << 3 << true;
    QTest::newRow("average of years alone, no totals, ranges of 3")
        << ParameterValues {{"Rows", "2"}, {"Sum", "4"}, {"Summarize_As", "Average"}, {"Totals", false}} << 3
        << 2 << true;
}

// Ranges of rows gathered on threads and taken in row order give the table of one pass: the same
// cells, sums not exact summed in row order, drilldown rows and warnings in row order.
void TestTransformPivot::rangesOnThreadsAsOnePass()
{
    QFETCH(ParameterValues, values);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    QFETCH(bool, warns);

    const Dataset input = pivotRangeTable();
    const TransformRun onePass = runInOnePassAndInRanges(Pivot, values, input, rangeRows, threads);
    // A failed comparison inside the helper only leaves the helper. Without this check the test
    // would go on and report later differences as well.
    if (QTest::currentTestFailed())
        return;
    // Row 5 holds the first text among the amounts, n4. Finding it shows that the data really
    // causes warnings, so that comparing them means something.
    QCOMPARE(onePass.warnings.contains(
                 QStringLiteral("'n4' is not a numerical value in column 'Amount' at row 5.")),
             warns);
    TransformRun inRanges;
    {
        // The block ends the scope right after the run, before the results are compared.
        const RowPassesScope passes({0, rangeRows, threads});
        inRanges = runTransform(Pivot, values, {input});
    }
    QCOMPARE(inRanges.dataset.headers(), onePass.dataset.headers());
    // Compares the rows recorded behind every cell, key column and totals included.
    QCOMPARE(pivotDrilldowns(inRanges.dataset), pivotDrilldowns(onePass.dataset));
}

void TestTransformPivot::progressInTwoPhases()
{
    FakeNode input;
    input.setDataset(Sales);
    TransformPivot transform;
    transform.defineParameters({&input}, false);
    // The parameter named "Columns" chooses the fields of the pivot rows, hence the name of the
    // variable.
    Parameter *rows = transform.parameter("Columns");
    rows->setValue(sortColumnsToVariant({{rows->columnIdForIndex(1), true}}));
    Parameter *values = transform.parameter("Sum");
    values->setValue(values->columnVariant(3));
    QList<double> progress;
    transform.setProgressCallback([&progress](double fraction) { progress.append(fraction); });
    bool error = false;
    const Dataset result = transform.execute({&input}, &error);
    // North, South and the totals row: the progress below belongs to a run that built its table.
    QCOMPARE(result.rowCount(), 3);
    // 0.0 and 0.5 are exact in binary, so the lists can be compared without a tolerance.
    QCOMPARE(progress, (QList<double> {0.0, 0.5}));
}

void TestTransformPivot::equalValuesHaveNoSpread_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("rangeRows");

    // Here b has one value and a has two, each in a range of its own, so the deviation of a
    // depends on joining the ranges.
    QTest::newRow("3 rows in ranges of 1") << 3 << 1;
    // This and the next row lie on both sides of 50,000 rows. Ranges of 4000 split either table
    // into 13, the last one shorter.
    QTest::newRow("49,999 rows") << 49999 << 4000;
    QTest::newRow("50,001 rows") << 50001 << 4000;
}

// Every cell and total of equal values has a deviation of exactly 0, in one pass and in the
// passes shared out to threads, which tables from 50,000 rows take.
void TestTransformPivot::equalValuesHaveNoSpread()
{
    QFETCH(int, rowCount);
    QFETCH(int, rangeRows);

    Rows rows;
    // 0.7 has no exact binary form. Added thousands of times it gathers rounding errors, and a
    // mean taken from such a sum would differ from 0.7 and leave a small deviation.
    for (int r = 0; r < rowCount; ++r)
        rows.append({r % 2 == 0 ? QStringLiteral("a") : QStringLiteral("b"), QStringLiteral("p"),
                     QStringLiteral("0.7")});
    const Dataset input = inTextBlocks(table({"K", "P", "V"}, rows));
    const ParameterValues values {
        {"Columns", "1"}, {"Rows", "2"}, {"Sum", "3"}, {"Summarize_As", "Standard deviation"}};
    // The columns are the key, the only pivot column p, and the total. "0" must match as text, so
    // even a tiny remainder fails.
    const Rows expected {{"a", "0", "0"}, {"b", "0", "0"}, {"Grand Standard deviation", "0", "0"}};
    // This run is left to choose its own way of passing over the rows; the next one is given the
    // size of the ranges and three threads.
    QCOMPARE(rowsOf(runTransform(Pivot, values, {input}).dataset), expected);
    QCOMPARE(rowsOf(runInOnePassAndInRanges(Pivot, values, input, rangeRows, 3).dataset), expected);
}

MORVANE_TEST(TestTransformPivot)
#include "test_transformpivot.moc"
