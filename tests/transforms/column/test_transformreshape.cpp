/*
 * Checks the Reshape transform, which lets the cells flow in reading order into rows of a new
 * width. The first pair of tests compares small numbered grids cell by cell, so a misplaced value
 * is easy to see. The second pair takes a larger table held in different ways and has its rows
 * handled in ranges on several threads, where a result row can need cells from two ranges.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// rowCount rows of columnCount cells numbered in reading order from 1.
Rows numberedGrid(int rowCount, int columnCount)
{
    Rows rows;
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        // With 4 columns, the cell at row 1, column 2 (0-based) holds 1 * 4 + 2 + 1 = 7.
        for (int c = 0; c < columnCount; ++c)
            cells.append(QString::number(r * columnCount + c + 1));
        rows.append(cells);
    }
    return rows;
}

} // namespace

class TestTransformReshape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
};

void TestTransformReshape::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("resultText");

    const QStringList abcd {"A", "B", "C", "D"};
    // The 3 * 4 = 12 cells fill two rows of 6. Columns past the old width are named by their
    // position, and their ids are written as -1, -2 and so on.
    QTest::newRow("wider") << abcd << 3 << 6
                           << Rows {{"1", "2", "3", "4", "5", "6"}, {"7", "8", "9", "10", "11", "12"}}
                           << QStringList {"A", "B", "C", "D", "5", "6"} << QList<int> {0, 1, 2, 3, -1, -2}
                           << "Changed to 6 cols x 2 rows";
    // Twelve cells need three rows of 5, and the last three places are filled with empty text.
    QTest::newRow("last row padded") << QStringList {} << 3 << 5
                                     << Rows {{"1", "2", "3", "4", "5"},
                                              {"6", "7", "8", "9", "10"},
                                              {"11", "12", "", "", ""}}
                                     << QStringList {} << QList<int> {0, 1, 2, 3, -1}
                                     << "Changed to 5 cols x 3 rows";
    QTest::newRow("one column") << QStringList {"A", ""} << 2 << 1 << Rows {{"1"}, {"2"}, {"3"}, {"4"}}
                                << QStringList {"A"} << QList<int> {0} << "Changed to 1 cols x 4 rows";
    QTest::newRow("narrower keeps display names")
        << QStringList {"A", "", "C", "D"} << 1 << 2 << Rows {{"1", "2"}, {"3", "4"}}
        << QStringList {"A", "2"} << QList<int> {0, 1} << "Changed to 2 cols x 2 rows";
    // New ids count from -1 whatever the old width, while the new names continue from the
    // position, here 3 and 4.
    QTest::newRow("header of two to four")
        << QStringList {"A", "B"} << 2 << 4 << Rows {{"1", "2", "3", "4"}} << QStringList {"A", "B", "3", "4"}
        << QList<int> {0, 1, -1, -2} << "Changed to 4 cols x 1 rows";
    // The header and ids are cut to the new width even though there are no cells to move.
    QTest::newRow("no rows") << abcd << 0 << 2 << Rows {} << QStringList {"A", "B"} << QList<int> {0, 1}
                             << "Changed to 2 cols x 0 rows";
    QTest::newRow("same width") << abcd << 2 << 4 << numberedGrid(2, 4) << abcd << QList<int> {0, 1, 2, 3}
                                << "No changes";
    // A hand-edited size below the editor's minimum reads as 1 instead of dividing by zero.
    QTest::newRow("size zero reads as one")
        << QStringList {"A", "B"} << 1 << 0 << Rows {{"1"}, {"2"}} << QStringList {"A"} << QList<int> {0}
        << "Changed to 1 cols x 2 rows";
    QTest::newRow("negative size reads as one")
        << QStringList {"A", "B"} << 1 << -5 << Rows {{"1"}, {"2"}} << QStringList {"A"} << QList<int> {0}
        << "Changed to 1 cols x 2 rows";
}

void TestTransformReshape::run()
{
    QFETCH(QStringList, header);
    QFETCH(int, rowCount);
    QFETCH(int, newSize);
    QFETCH(Rows, expected);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QList<int>, ids);
    QFETCH(QString, resultText);

    // A case without a header gets four columns, which its expected rows and ids rely on.
    const Dataset input = table(header, numberedGrid(rowCount, header.isEmpty() ? 4 : header.size()));
    const TransformRun run = runTransform(QStringLiteral("Reshape"), {{"New_Size", newSize}}, {input});
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.dataset.hasHeader(), !header.isEmpty());
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(ids, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformReshape::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    // An input row has five cells, so with ranges of one row the second result row takes cells 4
    // and 5 from one range and cell 6 from the next.
    QTest::newRow("narrower rows run on past a range") << HeldAs::Rows << 3 << 1 << 3;
    QTest::newRow("wider rows, blocks") << HeldAs::Blocks << 7 << 2 << 2;
    QTest::newRow("a row half as wide, picks") << HeldAs::ReversedPicks << 2 << 5 << 4;
    // The table has 41 * 5 = 205 cells, so a width of 300 gives a single row that spans all the
    // ranges and ends in padding.
    QTest::newRow("wider than the cells") << HeldAs::Blocks << 300 << 4 << 3;
    QTest::newRow("two rows a row, blocks") << HeldAs::Blocks << 10 << 3 << 2;
    // With one cell to a row, no result row can cross from one range to the next.
    QTest::newRow("one column, blocks") << HeldAs::Blocks << 1 << 6 << 3;
    QTest::newRow("rows cut across the blocks' end") << HeldAs::Blocks << 3 << 7 << 2;
}

// A result row that starts in one range and runs on into the next is written once, whole.
void TestTransformReshape::rangesOnThreadsAsOnePass()
{
    QFETCH(HeldAs, heldAs);
    QFETCH(int, columns);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    const TransformRun run = runHeldAsInOnePassAndInRanges(QStringLiteral("Reshape"), {{"New_Size", columns}},
                                                           awkwardTable(41), heldAs, rangeRows, threads);
    // Rounds the division up so that a partly filled last row counts: for 3 columns, (205 + 2) / 3
    // = 69.
    QCOMPARE(run.dataset.rowCount(), (41 * 5 + columns - 1) / columns);
}

MORVANE_TEST(TestTransformReshape)
#include "test_transformreshape.moc"
