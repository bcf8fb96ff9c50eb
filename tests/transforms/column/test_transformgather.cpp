/*
 * Checks the transform that turns chosen columns into rows: each input row yields one row per
 * chosen column, holding the cells of the columns not chosen, then a key cell with the column's
 * name and a value cell with its content. A data-driven test covers choices and names on one fixed
 * table. The others cover a table without rows, unusual cells in differently stored tables, and
 * work split into ranges on threads. Transforms are registered before the first test and removed
 * after the last.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QString Gather = QStringLiteral("Gather");

} // namespace

class TestTransformGather : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
    void noRows();
    void awkwardCellsFromBlocksAndRows();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
};

// The input in run() is always 1, 2, 3 over 4, 5, 6, so the expected cells can be read from these
// rows alone. In ids, columns that stay keep their index from 0, while the key column is -1 and
// the value column -2.
void TestTransformGather::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const QStringList abc {"A", "B", "C"};
    // Two rows times two chosen columns make 4 rows, hence "2 rows added". One column stays and
    // two are made, so the width is still 3 and the message says nothing about columns.
    QTest::newRow("two columns") << abc << fixtureColumns({1, 2}) << "k"
                                 << "v" << QStringList {"A", "k", "v"}
                                 << Rows {{"1", "B", "2"}, {"1", "C", "3"}, {"4", "B", "5"}, {"4", "C", "6"}}
                                 << QList<int> {0, -1, -2} << "2 rows added" << QStringList {};
    QTest::newRow("one column") << abc << fixtureColumns({1}) << "k"
                                << "v" << QStringList {"A", "C", "k", "v"}
                                << Rows {{"1", "3", "B", "2"}, {"4", "6", "B", "5"}}
                                << QList<int> {0, 2, -1, -2} << "1 col added" << QStringList {};
    // Keys are the numbers of the columns, counted from 1, and come in table order although index
    // 2 was chosen first. The result has a header because the key and value columns are named, so
    // the remaining column is headed "1".
    QTest::newRow("no header keys by number")
        << QStringList {} << fixtureColumns({2, 1}) << "k"
        << "v" << QStringList {"1", "k", "v"}
        << Rows {{"1", "2", "2"}, {"1", "3", "3"}, {"4", "2", "5"}, {"4", "3", "6"}} << QList<int> {0, -1, -2}
        << "2 rows added" << QStringList {};
    // With nothing left over, only key and value remain: 3 columns become 2, and 2 rows times 3
    // columns make 6, which is 4 more.
    QTest::newRow("all columns") << abc << fixtureColumns({0, 1, 2}) << "k"
                                 << "v" << QStringList {"k", "v"} << Rows {{"A", "1"}, {"B", "2"}, {"C", "3"},
                                                                           {"A", "4"}, {"B", "5"}, {"C", "6"}}
                                 << QList<int> {-1, -2} << "1 col removed, 4 rows added" << QStringList {};
    // Empty names do not stop the run. Both columns are made with empty headers, and a single
    // warning lists the two options.
    QTest::newRow("empty names") << abc << fixtureColumns({2}) << ""
                                 << "" << QStringList {"A", "B", "", ""}
                                 << Rows {{"1", "2", "C", "3"}, {"4", "5", "C", "6"}}
                                 << QList<int> {0, 1, -1, -2} << "1 col added"
                                 << QStringList {"2 options not set ('Key column name','Value column name')"};
    // The key name may repeat an existing header: it is neither changed nor warned about.
    QTest::newRow("a key name in use")
        << abc << fixtureColumns({2}) << "A"
        << "v" << QStringList {"A", "B", "A", "v"} << Rows {{"1", "2", "C", "3"}, {"4", "5", "C", "6"}}
        << QList<int> {0, 1, -1, -2} << "1 col added" << QStringList {};
    // With no column chosen the rows are kept once each, and the two new columns are still added
    // with empty cells.
    QTest::newRow("no column") << abc << fixtureColumns({}) << "k"
                               << "v" << QStringList {"A", "B", "C", "k", "v"}
                               << Rows {{"1", "2", "3", "", ""}, {"4", "5", "6", "", ""}}
                               << QList<int> {0, 1, 2, -1, -2} << "2 cols added"
                               << QStringList {"1 option not set ('Columns')"};
}

void TestTransformGather::run()
{
    QFETCH(QStringList, header);
    QFETCH(QVariant, chosen);
    QFETCH(QString, keyName);
    QFETCH(QString, valueName);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expected);
    QFETCH(QList<int>, ids);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset input = table(header, {{"1", "2", "3"}, {"4", "5", "6"}});
    const TransformRun run = runTransform(
        Gather, {{"Columns", chosen}, {"Key_Column", keyName}, {"Value_Column", valueName}}, {input});
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(ids, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
}

// Without rows the result loses its header and all its columns, even those not chosen, and reports
// the 3 input columns as removed.
void TestTransformGather::noRows()
{
    const Dataset input = table({"A", "B", "C"}, {});
    const TransformRun run = runTransform(
        Gather, {{"Columns", fixtureColumns({1})}, {"Key_Column", "k"}, {"Value_Column", "v"}}, {input});
    QVERIFY(run.dataset.hasNoColumns());
    QVERIFY(!run.dataset.hasHeader());
    QCOMPARE(run.resultText, QStringLiteral("3 cols removed"));
}

// Empty, long and astral cells gather to the same rows from rows of texts, from blocks of text and
// from rows picked from blocks in another order.
void TestTransformGather::awkwardCellsFromBlocksAndRows()
{
    // This makes a cell of 1104 characters. The characters in the next string lie outside the
    // basic plane, so each takes two QChars, and splitting such a pair would damage the text.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    const Dataset input
        = table({"id", "é", "東京", "note"}, {{astral, "", longCell, "x"}, {"", "2", astral, ""}});
    const ParameterValues values {
        {"Columns", fixtureColumns({1, 2})}, {"Key_Column", "k"}, {"Value_Column", "v"}};
    // Columns 1 and 2 are gathered, so id and note come first in each row. The empty cell under é
    // still gets a row of its own, with an empty value.
    const Rows expected {{astral, "x", "é", ""},
                         {astral, "x", "東京", longCell},
                         {"", "", "é", "2"},
                         {"", "", "東京", astral}};
    const TransformRun plain = runTransform(Gather, values, {input});
    QCOMPARE(rowsOf(plain.dataset), expected);
    const TransformRun blocks = runTransform(Gather, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), expected);
    QCOMPARE(blocks.dataset.headerList(), plain.dataset.headerList());
    // Only the number of ids is compared, since the ids of made columns depend on the node id of
    // the run and these are two runs.
    QCOMPARE(blocks.dataset.columnIds().size(), plain.dataset.columnIds().size());
    QCOMPARE(blocks.resultText, plain.resultText);
    const TransformRun picked = runTransform(Gather, values, {reversedInTextBlocks(input)});
    // Reversing the input swaps the two pairs of rows, but inside each pair é still comes before
    // 東京.
    QCOMPARE(rowsOf(picked.dataset), (Rows {expected.at(2), expected.at(3), expected.at(0), expected.at(1)}));
}

// The cases combine three ways of holding the table with different range sizes and thread counts.
// Seven divides neither the 40 input rows nor the 80 made from them, so that case ends in a
// shorter range.
void TestTransformGather::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    QTest::newRow("rows of texts, ranges of 1 on 3 threads") << HeldAs::Rows << 1 << 3;
    QTest::newRow("blocks, ranges of 7 on 2 threads") << HeldAs::Blocks << 7 << 2;
    QTest::newRow("picks, ranges of 5 on 4 threads") << HeldAs::ReversedPicks << 5 << 4;
}

// Rows gathered in ranges on threads join the result in row order, as one pass writes them.
void TestTransformGather::rangesOnThreadsAsOnePass()
{
    QFETCH(HeldAs, heldAs);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    const TransformRun run = runHeldAsInOnePassAndInRanges(
        Gather, {{"Columns", fixtureColumns({1, 3})}, {"Key_Column", "k"}, {"Value_Column", "v"}},
        awkwardTable(40), heldAs, rangeRows, threads);
    // Two chosen columns turn 40 rows into 80, however the table is held or divided.
    QCOMPARE(run.dataset.rowCount(), 80);
}

MORVANE_TEST(TestTransformGather)
#include "test_transformgather.moc"
