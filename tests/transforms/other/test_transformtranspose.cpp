/*
 * Checks the Transpose transform, which turns columns into rows, with the old header names as the
 * first cell of each new row. With the Header option on, the first new row is lifted out to become
 * the header. The cases cover tables with and without header, input without columns, and cells
 * that are empty, very long or outside the 16-bit character range. The same input is also run from
 * blocks of text and from picked rows, which must agree with the result from plain rows.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Transpose = QStringLiteral("Transpose");

using namespace TransformFixture;

} // namespace

class TestTransformTranspose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void swapsRowsAndColumns_data();
    void swapsRowsAndColumns();
    void twiceWithHeaderRestoresTheInput();
    void inputWithoutColumns_data();
    void inputWithoutColumns();
    void awkwardCellsFromBlocksAndRows_data();
    void awkwardCellsFromBlocksAndRows();
};

void TestTransformTranspose::initTestCase()
{
    registerTestTransforms();
}

void TestTransformTranspose::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformTranspose::swapsRowsAndColumns_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("takeHeader");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expectedRows");

    const Rows numbers {{"1", "2"}, {"3", "4"}};
    // A table of 2 rows and 2 columns gives 2 rows of 3 cells, since the names add a cell in
    // front: column A with 1 and 3 becomes the row A, 1, 3.
    QTest::newRow("header becomes the first column")
        << QStringList {"A", "B"} << numbers << false << QStringList()
        << Rows {{"A", "1", "3"}, {"B", "2", "4"}};
    // The row A, 1, 3 of the case above moves into the header and leaves one row of data.
    QTest::newRow("new first row as header")
        << QStringList {"A", "B"} << numbers << true << QStringList {"A", "1", "3"} << Rows {{"B", "2", "4"}};
    // The second column has no name, so its row starts with its number, 2. The other 2 in that row
    // is the cell value.
    QTest::newRow("empty header name shows its number")
        << QStringList {"A", ""} << numbers << false << QStringList()
        << Rows {{"A", "1", "3"}, {"2", "2", "4"}};
    // Without header there are no names to put in front, so one row of three cells becomes three
    // rows of one cell.
    QTest::newRow("without header") << QStringList() << Rows {{"1", "2", "3"}} << false << QStringList()
                                    << Rows {{"1"}, {"2"}, {"3"}};
}

void TestTransformTranspose::swapsRowsAndColumns()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(bool, takeHeader);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expectedRows);

    const TransformRun run = runTransform(Transpose, {{"Header", takeHeader}}, {table(header, rows)});
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    // The result has a header exactly when the option asks for one, whether or not the input had
    // one.
    QCOMPARE(run.dataset.hasHeader(), takeHeader);
    if (takeHeader)
        QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.resultText, QStringLiteral("Transposed"));
    QVERIFY(run.warnings.isEmpty());
}

void TestTransformTranspose::twiceWithHeaderRestoresTheInput()
{
    // The first pass gives the header Name, Ann, Bo with the rows Age, 31, 42 and City, Oslo,
    // Rome. The second pass swaps them back. This works because the option moves the names in both
    // directions; without it they would end up as ordinary cells.
    const Dataset input = table({"Name", "Age", "City"}, {{"Ann", "31", "Oslo"}, {"Bo", "42", "Rome"}});
    const TransformRun once = runTransform(Transpose, {{"Header", true}}, {input});
    const TransformRun twice = runTransform(Transpose, {{"Header", true}}, {once.dataset});
    QCOMPARE(twice.dataset.headerList(), input.headerList());
    QCOMPARE(rowsOf(twice.dataset), rowsOf(input));
}

void TestTransformTranspose::inputWithoutColumns_data()
{
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("takeHeader");

    // The three rows are the ways to have no columns: an empty dataset, rows that hold no cells,
    // and a header flag with no names behind it.
    QTest::newRow("nothing at all") << false << 0 << false;
    QTest::newRow("rows without columns") << false << 3 << true;
    QTest::newRow("header without columns") << true << 0 << true;
}

void TestTransformTranspose::inputWithoutColumns()
{
    QFETCH(bool, hasHeader);
    QFETCH(int, rowCount);
    QFETCH(bool, takeHeader);

    Dataset input;
    // Rows without cells give the dataset a row count but still no columns.
    for (int r = 0; r < rowCount; ++r)
        input.appendRow({}, false);
    input.setHasHeader(hasHeader);
    const TransformRun run = runTransform(Transpose, {{"Header", takeHeader}}, {input});
    QCOMPARE(run.dataset.rowCount(), 0);
    // With no columns there is no first new row to lift out, so the result has no header even
    // where the option is on.
    QVERIFY(!run.dataset.hasHeader());
    QCOMPARE(run.resultText, QStringLiteral("Transposed"));
}

void TestTransformTranspose::awkwardCellsFromBlocksAndRows_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<QStringList>("newHeader");
    QTest::addColumn<Rows>("rows");
    // 1104 characters, far longer than the other cells, so a length or offset mixed up between
    // cells would show.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    // Both characters lie above U+FFFF and take two QChar units each, so this text has a size of
    // 5, not 3. Cutting or copying by single units could tear a pair apart.
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    // The empty name reads as the column's number.
    QTest::newRow("no header") << false << QStringList()
                               << Rows {{"é", astral, ""}, {"2", longCell, "x"}, {"東京", "", astral}};
    // The same result as above with its first row taken as the header, which therefore ends in an
    // empty name: that is the empty first cell of the second input row.
    QTest::newRow("names as the header")
        << true << QStringList {"é", astral, ""} << Rows {{"2", longCell, "x"}, {"東京", "", astral}};
}

// Empty, long and astral cells transpose to the same rows from rows of texts, from blocks of text
// and from rows picked from blocks in another order, and the same with columns written on threads.
void TestTransformTranspose::awkwardCellsFromBlocksAndRows()
{
    QFETCH(bool, header);
    QFETCH(QStringList, newHeader);
    QFETCH(Rows, rows);
    // These two texts must stay equal to those in the data function, as the expected rows there
    // are built from its own copies.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    // The cells are laid out so that empty, long and astral texts meet both in a row and in a
    // column; the middle column has no name and appears as 2 in the expected rows.
    const Dataset input = table({"é", "", "東京"}, {{astral, longCell, ""}, {"", "x", astral}});
    const ParameterValues values {{"Header", header}};
    const TransformRun plain = runTransform(Transpose, values, {input});
    QCOMPARE(rowsOf(plain.dataset), rows);
    QCOMPARE(plain.dataset.headerList(), newHeader);
    const TransformRun blocks = runTransform(Transpose, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), rows);
    QCOMPARE(blocks.dataset.headerList(), newHeader);
    // The ids themselves may differ between two runs, so just their number is compared.
    QCOMPARE(blocks.dataset.columnIds().size(), plain.dataset.columnIds().size());
    const TransformRun picked = runTransform(Transpose, values, {reversedInTextBlocks(input)});
    // Rows 1 and 0 kept as plain rows give the same order as the reversed picks from blocks, which
    // makes this run the reference for them.
    const TransformRun fromRows = runTransform(Transpose, values, {keptRows(input, {1, 0})});
    QCOMPARE(rowsOf(picked.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(picked.dataset.headerList(), fromRows.dataset.headerList());
    // The expected rows depend on how the input is held: blocks keep the input order and must
    // match the data row, while the reversed picks must match the run on rows in reversed order.
    for (const HeldAs heldAs : {HeldAs::Blocks, HeldAs::ReversedPicks})
        QCOMPARE(rowsOf(runHeldAsInOnePassAndInRanges(Transpose, values, input, heldAs, 1, 3).dataset),
                 heldAs == HeldAs::Blocks ? rows : rowsOf(fromRows.dataset));
}

MORVANE_TEST(TestTransformTranspose)
#include "test_transformtranspose.moc"
