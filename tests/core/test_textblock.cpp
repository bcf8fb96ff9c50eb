/*
 * Checks that a TextBlock gives back the cells appended to it, row by row, and that short texts
 * take little storage beyond their characters. Cells appended after the last endRow form an open
 * row, which dropOpenRow discards. The helpers write nested lists into a block and read them back
 * in the same form, so a test can compare whole tables.
 */
#include "core/textblock.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// The cells of every row as the block reads them back, and then those of the row not ended.
QList<QStringList> textBlockRows(const TextBlock &block)
{
    QList<QStringList> rows;
    for (int r = 0; r < block.rowCount(); ++r) {
        QStringList cells;
        for (int c = block.firstCell(r); c < block.endCell(r); ++c)
            cells.append(block.cell(c).toString());
        rows.append(cells);
    }
    QStringList open;
    // Cell numbers run on across rows, so the open row begins where the last ended one stops, or
    // at 0 when no row has ended.
    for (int c = block.rowCount() == 0 ? 0 : block.endCell(block.rowCount() - 1); c < block.cellCount(); ++c)
        open.append(block.cell(c).toString());
    if (!open.isEmpty())
        rows.append(open);
    return rows;
}

void appendTextBlockRows(TextBlock &block, const QList<QStringList> &rows, const QStringList &open)
{
    for (const QStringList &row : rows) {
        for (const QString &cell : row)
            block.appendCell(cell);
        block.endRow();
    }
    for (const QString &cell : open)
        block.appendCell(cell);
}

// The letters run from a to z and start over, so neighbouring cells differ and a cell read from
// the wrong place shows up.
QStringList cellsOfLength(int count, int length)
{
    QStringList cells;
    for (int i = 0; i < count; ++i)
        cells.append(QString(length, QChar(u'a' + i % 26)));
    return cells;
}

} // namespace

class TestTextBlock : public QObject
{
    Q_OBJECT

private slots:
    void cellsReadBack_data();
    void cellsReadBack();
    void narrowEndsTakeLessMemory();
};

void TestTextBlock::cellsReadBack_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("open");
    const QStringList row = {"1", "Ann", "", "Oslo"};
    QTest::newRow("one width") << QList<QStringList>({row, row, row}) << QStringList();
    QTest::newRow("ragged") << QList<QStringList>({row, {"2"}, {}, row, {"x", "y", "z", "w", "v"}})
                            << QStringList({"open", ""});
    // A row without cells and a row with one empty cell must stay different.
    QTest::newRow("empty rows") << QList<QStringList>({{}, {}, {""}}) << QStringList();
    // 40 cells of 2,500 characters: a group of 32 cells holds more than 16 bits count.
    QTest::newRow("long group") << QList<QStringList>({row, cellsOfLength(40, 2500), row}) << QStringList();
    // 31 cells of 2,000 characters and one of 3,535 make 65,535, the largest number 16 bits hold.
    QTest::newRow("group at the limit")
        << QList<QStringList>({cellsOfLength(31, 2000), {QString(3535, u'z')}, row}) << QStringList();
    QTest::newRow("one long cell") << QList<QStringList>({row, {QString(70000, u'q'), "b"}, row})
                                   << QStringList({QString(70000, u'r')});
    // Only the open row is too long for 16 bits here, and it is the one dropped later.
    QTest::newRow("long open row") << QList<QStringList>({row, row})
                                   << QStringList({QString(70000, u'r'), "s"});
}

// Narrow or wide, one width or ragged, the cells read back as appended, and an open row can be
// dropped and the block used again.
void TestTextBlock::cellsReadBack()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, open);
    TextBlock block;
    appendTextBlockRows(block, rows, open);
    QList<QStringList> expected = rows;
    if (!open.isEmpty())
        expected.append(open);
    QCOMPARE(textBlockRows(block), expected);
    QCOMPARE(block.rowCount(), rows.size());
    int widest = 0;
    for (const QStringList &cells : rows)
        widest = std::max(widest, int(cells.size()));
    QCOMPARE(block.widestRow(), widest);

    // Cases without an open row come through here too, and must lose nothing.
    block.dropOpenRow();
    QCOMPARE(textBlockRows(block), rows);
    block.appendCell(QStringLiteral("after"));
    block.endRow();
    expected = rows;
    expected.append({"after"});
    QCOMPARE(textBlockRows(block), expected);

    // The same cells go in again, so nothing from the first filling may shift them.
    block.clear();
    QCOMPARE(block.cellCount(), 0);
    appendTextBlockRows(block, rows, open);
    QCOMPARE(textBlockRows(block),
             rows + (open.isEmpty() ? QList<QStringList>() : QList<QStringList>({open})));
}

void TestTextBlock::narrowEndsTakeLessMemory()
{
    // 1,000 rows of 10 cells of 5 characters: 100,000 bytes of text.
    TextBlock block;
    QList<QStringList> rows;
    for (int r = 0; r < 1000; ++r)
        rows.append(cellsOfLength(10, 5));
    appendTextBlockRows(block, rows, {});
    block.trimSpare();
    // The limit leaves 2.5 bytes a cell beyond the text, 25,000 in all. Ends of 16 bits take
    // 20,000; ends of 32 bits would take 40,000 and fail.
    QVERIFY2(block.storedBytes() <= 100000 + 10000 * 5 / 2, qPrintable(QString::number(block.storedBytes())));
}

MORVANE_TEST(TestTextBlock)
#include "test_textblock.moc"
