/*
 * Feeds sheet XML to the scanner in pieces of many sizes and expects the same answer each time.
 * Every data row names a way of treating the rows, the bytes of a part, and what should remain
 * outside the rows, be left of them, and be carried over unchanged. The inputs are joined from
 * four constants, so the expected byte offsets follow from their sizes. Each scanner takes all its
 * pieces through add(), then finish(), and only then is asked for results.
 */
#include "testregistry.h"

#include "formats/spreadsheet/xlsx/sheetdatascanner.h"

#include <QtTest>

using namespace Spreadsheet;

// Lets the enumeration travel through QVariant, which the test's data columns and QFETCH rely on.
Q_DECLARE_METATYPE(Spreadsheet::SheetDataScanner::Rows)

namespace {

// A sheet with a prefix, a character outside the Basic Multilingual Plane, a comment and a
// section that hold the end of the rows, a quoted '>', CR LF, a row record, and formatted empty
// cells after the last value.
const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<x:worksheet xmlns:x=\"m\">"
                        "<x:dimension ref=\"A1:C4\"/><x:sheetData>";
// Two false ends of the sheet data sit here, one in the comment between the rows and one in the
// CDATA section of the formula. The values are in A1 and B2, which sets the used range expected at
// the end of the test.
const QByteArray valueRows = QByteArray(
    "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>\xC3\xA9&gt;\xF0\x9F\x98\x80</x:t>"
    "</x:is></x:c></x:row><!-- </x:sheetData> -->\r\n<x:row r=\"2\" ht=\"20\" customHeight=\"1\">"
    "<x:c r=\"B2\" note='a>b'><x:f><![CDATA[1</x:sheetData>]]></x:f><x:v>3</x:v></x:c></x:row>");
// No cell here has a value. Row 3 has no attribute but its number, while row 4 also has a quoted
// ">" and a hidden flag, so the two differ once rows are dropped.
const QByteArray emptyRows = "<x:row r=\"3\"><x:c r=\"A3\" s=\"1\"/></x:row>\r\n<x:row r=\"4\" custom='a>b' "
                             "hidden=\"1\"><x:c r=\"C4\" s=\"1\"/></x:row>";
const QByteArray tail = "</x:sheetData><x:mergeCells count=\"0\"/></x:worksheet>";

} // namespace

class TestSheetDataScanner : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreFoundAcrossEveryCut_data();
    void rowsAreFoundAcrossEveryCut();
};

void TestSheetDataScanner::rowsAreFoundAcrossEveryCut_data()
{
    QTest::addColumn<SheetDataScanner::Rows>("rows");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QByteArray>("outside");
    QTest::addColumn<QByteArray>("rowsLeft");
    QTest::addColumn<qint64>("carriedEnd");
    const QByteArray part = head + valueRows + emptyRows + tail;
    // The carried bytes run from the end of head to the end of valueRows; the rows behind them
    // that hold only formatting come back through rowsLeft().
    QTest::newRow("carried") << SheetDataScanner::Rows::Carried << part << true << head + tail << emptyRows
                             << qint64(head.size() + valueRows.size());
    QTest::newRow("carried, no empty rows after the values")
        << SheetDataScanner::Rows::Carried << head + valueRows + tail << true << head + tail << QByteArray()
        << qint64(head.size() + valueRows.size());
    // Rows 2 and 4 stay without their cells because they carry attributes beyond the row number.
    // Rows 1 and 3 have only the number and vanish.
    QTest::newRow("dropped, the row records kept")
        << SheetDataScanner::Rows::Dropped << part << true << head + tail
        << QByteArray("<x:row r=\"2\" ht=\"20\" customHeight=\"1\"></x:row><x:row r=\"4\" custom='a>b' "
                      "hidden=\"1\"></x:row>")
        << qint64(head.size());
    // "x:rows" begins with the characters of "x:row" but is another element, so its hidden
    // attribute must not produce a row record.
    QTest::newRow("dropped, names that start as a row's") << SheetDataScanner::Rows::Dropped
                                                          << head
            + "<x:row r=\"1\"><x:c r=\"A1\"><x:rows hidden=\"1\"/><x:v>1</x:v></x:c></x:row>"
              "<x:row r=\"2\" hidden=\"1\"/>"
            + tail << true << head + tail << QByteArray("<x:row r=\"2\" hidden=\"1\"/>")
                                                          << qint64(head.size());
    // Rows 7, 8 and 9 exist only inside a CDATA section, a comment and a processing instruction,
    // and none may appear in the result. The element "x:r" of the rich text is a prefix of "x:row"
    // and must not be mistaken for it either.
    QTest::newRow("dropped, a row's end tag inside a section and a comment of a row")
        << SheetDataScanner::Rows::Dropped
        << head
            + "<x:row r=\"1\"><x:c r=\"A1\"><x:f><![CDATA[</x:row><x:row r=\"7\" hidden=\"1\">]]></x:f>"
              "<x:is><x:r><x:t>run</x:t></x:r></x:is></x:c><!-- </x:row><x:row r=\"8\" hidden=\"1\"> -->"
              "<?x </x:row><x:row r=\"9\" hidden=\"1\"> ?></x:row><x:row r=\"2\" hidden=\"1\"/>"
            + tail
        << true << head + tail << QByteArray("<x:row r=\"2\" hidden=\"1\"/>") << qint64(head.size());
    const QByteArray noRows = "<worksheet><sheetData/><cols/></worksheet>";
    // A self-closing sheetData holds nothing to take out, so the part comes back whole from
    // outside(). The 0 in the last column tells the test that no values are carried.
    QTest::newRow("no rows") << SheetDataScanner::Rows::Carried << noRows << true << noRows << QByteArray()
                             << qint64(0);
    // 60 bytes end within the first row. For parts that are cut short only the false from finish()
    // is checked, so the remaining columns are fillers.
    QTest::newRow("cut inside the rows") << SheetDataScanner::Rows::Carried << head + valueRows.left(60)
                                         << false << QByteArray() << QByteArray() << qint64(0);
    QTest::newRow("cut inside a comment")
        << SheetDataScanner::Rows::Dropped << QByteArray("<worksheet><!-- <sheetData>") << false
        << QByteArray() << QByteArray() << qint64(0);
}

// Pieces of every size read as the whole part does.
void TestSheetDataScanner::rowsAreFoundAcrossEveryCut()
{
    QFETCH(SheetDataScanner::Rows, rows);
    QFETCH(QByteArray, part);
    QFETCH(bool, whole);
    QFETCH(QByteArray, outside);
    QFETCH(QByteArray, rowsLeft);
    QFETCH(qint64, carriedEnd);
    // Size 1 puts a cut between every two bytes, including those of a multi-byte character, a tag
    // name or a "]]>" mark. The last size passes the part in one piece.
    for (const int pieceSize : {1, 2, 3, 5, 13, 64, int(part.size())}) {
        SheetDataScanner scanner(rows);
        // mid() shortens the last piece when the size doesn't divide the part evenly.
        for (int at = 0; at < part.size(); at += pieceSize)
            scanner.add(part.mid(at, pieceSize));
        QCOMPARE(scanner.finish(), whole);
        if (!whole)
            continue;
        QCOMPARE(scanner.outside(), outside);
        QCOMPARE(scanner.rowsLeft(), rowsLeft);
        // The start tag is compared only when rows are left over.
        if (!rowsLeft.isEmpty())
            QCOMPARE(scanner.rowsStartTag(), QByteArray("<x:sheetData>"));
        // Data rows that drop the rows also give a carriedEnd above zero, so the mode has to be
        // tested too.
        const bool carried = rows == SheetDataScanner::Rows::Carried && carriedEnd > 0;
        QCOMPARE(scanner.hasCarriedValues(), carried);
        if (!carried)
            continue;
        // Offsets count from the start of the whole part, not of the piece in which the position
        // was found.
        QCOMPARE(scanner.carriedStart(), qint64(head.size()));
        QCOMPARE(scanner.carriedEnd(), carriedEnd);
        QCOMPARE(part.mid(int(scanner.carriedStart()), int(scanner.carriedEnd() - scanner.carriedStart())),
                 valueRows);
        // Rows 0 to 1 and columns 0 to 1, that is A1:B2. The formatted empty cells A3 and C4 must
        // not widen it.
        QCOMPARE(scanner.carriedUsed(), (CellRange {0, 1, 0, 1}));
    }
}

MORVANE_TEST(TestSheetDataScanner)
#include "test_sheetdatascanner.moc"
