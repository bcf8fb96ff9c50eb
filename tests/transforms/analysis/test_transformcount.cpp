/*
 * Checks how the Count transform tallies the distinct texts of one column: grouping, sort order,
 * naming of the new column, result text and the source rows kept for drilldown. The data functions
 * describe small city lists, cityTable() turns them into a two-column table, and the tests pass
 * that to runTransform() and compare the outcome. Some runs also split the rows into ranges, which
 * must not change the result. The prototypes are registered once before the tests and removed
 * after them.
 */
#include "transforms/analysis/transformcount.h"

#include "core/runcontext.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Count = QStringLiteral("Count");

using namespace TransformFixture;

// Four distinct texts in five rows: "Paris" twice, and "Rome", "paris" and the empty text once.
// Ignoring case leaves three, with rows 0, 2 and 3 together. Several expected results below depend
// on these positions.
const QStringList CityCells {"Paris", "Rome", "Paris", "paris", ""};

// The second column holds a constant, so a tally taken from the wrong column would show up as "x".
Dataset cityTable(const QStringList &cities)
{
    Rows rows;
    for (const QString &city : cities)
        rows.append({city, "x"});
    return table({"City", "Other"}, rows);
}

} // namespace

class TestTransformCount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void run_data();
    void run();
    void noColumnChosen_data();
    void noColumnChosen();
    void drilldownCoversTheWholeRow_data();
    void drilldownCoversTheWholeRow();
};

void TestTransformCount::initTestCase()
{
    registerTestTransforms();
}

void TestTransformCount::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformCount::run_data()
{
    QTest::addColumn<QStringList>("cities");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const ParameterValues city {{"Column", "1"}};
    const QStringList header {"City", "Count City"};
    // Neither Sort nor Order is given, so this pins the defaults: by count, largest first. The
    // three texts with count 1 are ordered by code unit: the empty text, then "R" (0x52), then "p"
    // (0x70).
    QTest::newRow("by count descending, ties ascending")
        << CityCells << city << header << Rows {{"Paris", "2"}, {"", "1"}, {"Rome", "1"}, {"paris", "1"}}
        << "4 counted from 5 rows" << QStringList();
    // Only the counts turn round. The ties keep the ascending order of the case before, so this is
    // not that result reversed.
    QTest::newRow("by count ascending, ties still ascending")
        << CityCells << city + ParameterValues {{"Order", "Ascending"}} << header
        << Rows {{"", "1"}, {"Rome", "1"}, {"paris", "1"}, {"Paris", "2"}} << "4 counted from 5 rows"
        << QStringList();
    QTest::newRow("case ignored keeps the first spelling")
        << QStringList {"paris", "Rome", "Paris", "PARIS", ""}
        << city + ParameterValues {{"Case_Sensitive", false}} << header
        << Rows {{"paris", "3"}, {"", "1"}, {"Rome", "1"}} << "3 counted from 5 rows" << QStringList();
    QTest::newRow("by text ascending in code units")
        << CityCells << city + ParameterValues {{"Sort", "Text"}, {"Order", "Ascending"}} << header
        << Rows {{"", "1"}, {"Paris", "2"}, {"Rome", "1"}, {"paris", "1"}} << "4 counted from 5 rows"
        << QStringList();
    // Order is left at its default, descending. Distinct texts cannot tie, so here the reversal is
    // exact, unlike sorting by count.
    QTest::newRow("by text descending is the exact reverse")
        << CityCells << city + ParameterValues {{"Sort", "Text"}} << header
        << Rows {{"paris", "1"}, {"Rome", "1"}, {"Paris", "2"}, {"", "1"}} << "4 counted from 5 rows"
        << QStringList();
    // The rows equal those of count ascending. An unknown Order therefore gives ascending, while
    // an Order that is not set gives descending; the fallback is not the default.
    QTest::newRow("unknown choices fall back to the first")
        << CityCells << city + ParameterValues {{"Sort", "Size"}, {"Order", "Random"}} << header
        << Rows {{"", "1"}, {"Rome", "1"}, {"paris", "1"}, {"Paris", "2"}} << "4 counted from 5 rows"
        << QStringList();
    // With automatic naming off and an empty name, the new column is headed by its position, "2",
    // and the unset option is still warned about.
    QTest::newRow("own name, even empty")
        << QStringList {"a"} << city + ParameterValues {{"Auto_New_Name", false}, {"New_Name", ""}}
        << QStringList {"City", "2"} << Rows {{"a", "1"}} << "1 counted from 1 rows"
        << QStringList {"1 option not set ('New column name')"};
    QTest::newRow("no rows") << QStringList() << city << header << Rows() << "0 counted from 0 rows"
                             << QStringList();
    // The emoji is stored as a surrogate pair starting at 0xD83D, so by code units it sorts before
    // U+FF21, although its code point is higher. "ÄPFEL" and "äpfel" fold together under the first
    // spelling, which leaves 5 texts from 7 rows.
    QTest::newRow("pairs, line breaks, quotes and case past ASCII, by text in code units")
        << QStringList {"\U0001F600", "\uFF21", "a\r\nb", "\"q\"", "\U0001F600", "ÄPFEL", "äpfel"}
        << city + ParameterValues {{"Case_Sensitive", false}, {"Sort", "Text"}, {"Order", "Ascending"}}
        << header
        << Rows {{"\"q\"", "1"}, {"a\r\nb", "1"}, {"ÄPFEL", "2"}, {"\U0001F600", "2"}, {"\uFF21", "1"}}
        << "5 counted from 7 rows" << QStringList();
    QStringList many;
    for (int i = 0; i < 1234; ++i)
        many.append(QStringLiteral("same"));
    // Texts past the ranges' and threads' numbers, with ties of every count, sorted in parts.
    QStringList ties;
    QMap<QString, int> tieCounts;
    // 37 and 23 share no factor, so i * 37 % 23 runs through all 23 texts before repeating. 90
    // rows are three full rounds and 21 more: 21 texts occur four times, while t9 and t18 occur
    // three times.
    for (int i = 0; i < 90; ++i) {
        ties.append(QStringLiteral("t%1").arg(i * 37 % 23));
        ++tieCounts[ties.last()];
    }
    Rows tied;
    for (auto tie = tieCounts.cbegin(); tie != tieCounts.cend(); ++tie)
        tied.append({tie.key(), QString::number(tie.value())});
    // Rebuilds the default order independently of the transform: higher count first, then text
    // ascending. The counts are cell texts, so they are converted to compare as numbers.
    std::stable_sort(tied.begin(), tied.end(), [](const QStringList &a, const QStringList &b) {
        return a.at(1).toInt() != b.at(1).toInt() ? a.at(1).toInt() > b.at(1).toInt() : a.at(0) < b.at(0);
    });
    QTest::newRow("many ties") << ties << city << header << tied << "23 counted from 90 rows" << QStringList();
    // The cell must stay a plain "1234" so that it still reads as a number; only the result text
    // gets the thousands separator.
    QTest::newRow("counts without and result text with grouping")
        << many << city << header << Rows {{"same", "1234"}} << "1 counted from 1,234 rows" << QStringList();
}

void TestTransformCount::run()
{
    QFETCH(QStringList, cities);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const TransformRun run = runTransform(Count, values, {cityTable(cities)});
    // Tallied from blocks of text in ranges of rows on threads, the same.
    runInOnePassAndInRanges(Count, values, reversedInTextBlocks(cityTable(cities)), 2, 3);
    QCOMPARE(run.dataset.headers(), header);
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

// The placeholder "<None selected>" takes the place of the column name, and the automatic name
// shrinks from "Count City" to "Count".
void TestTransformCount::noColumnChosen_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("automatic name") << ParameterValues() << QStringList {"<None selected>", "Count"};
    QTest::newRow("own name") << ParameterValues {{"Auto_New_Name", false}, {"New_Name", "Times"}}
                              << QStringList {"<None selected>", "Times"};
}

void TestTransformCount::noColumnChosen()
{
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);

    // The input does have five rows, but without a column none is tallied, so the text says 0 from
    // 0 and only the two headers remain.
    const TransformRun run = runTransform(Count, values, {cityTable(CityCells)});
    QCOMPARE(run.dataset.columnCount(), 2);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), header);
    QCOMPARE(run.resultText, QStringLiteral("0 counted from 0 rows"));
}

// parisRows holds zero-based input rows. A rangeRows of 0 leaves the row pass settings as they
// are; with 2, the matching rows 0, 2 and 3 come from two different ranges and have to be joined
// in order.
void TestTransformCount::drilldownCoversTheWholeRow_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("parisRows");
    QTest::addColumn<int>("rangeRows");

    QTest::newRow("case sensitive") << true << QList<int> {0, 2} << 0;
    QTest::newRow("case ignored") << false << QList<int> {0, 2, 3} << 0;
    QTest::newRow("case sensitive, ranges of 1 row") << true << QList<int> {0, 2} << 1;
    QTest::newRow("case ignored, ranges of 2 rows") << false << QList<int> {0, 2, 3} << 2;
}

void TestTransformCount::drilldownCoversTheWholeRow()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, parisRows);
    QFETCH(int, rangeRows);

    // Ranges of rows tallied on threads and taken in row order keep the rows in order.
    TransformRun run;
    {
        // The inner block ends the lifetime of this object right after the run, so it is gone
        // before the plain run further down. run is declared outside the block because its dataset
        // is checked afterwards.
        const RowPassesScope passes(rangeRows > 0 ? RunContext::ParallelRowPasses {0, rangeRows, 3}
                                                  : RunContext::current().parallelRowPasses);
        run = runTransform(Count, {{"Column", "1"}, {"Drilldown", true}, {"Case_Sensitive", caseSensitive}},
                           {rangeRows > 0 ? inTextBlocks(cityTable(CityCells)) : cityTable(CityCells)});
    }
    // "Paris" has the highest count with and without case, 3 or 2, so it is in row 0 either way.
    // This makes sure the marks checked next belong to that group.
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("Paris"));
    QList<RowIndex> expected;
    for (const int row : parisRows)
        expected.append(RowIndex(row));
    // The lists are compared in order, not as sets. The text cell and the count cell must both
    // lead to the same rows.
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(0)), expected);
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(1)), expected);

    // Without the Drilldown option no source rows may be attached to the result.
    const TransformRun plain = runTransform(Count, {{"Column", "1"}}, {cityTable(CityCells)});
    QVERIFY(plain.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty());
}

MORVANE_TEST(TestTransformCount)
#include "test_transformcount.moc"
