/*
 * Saves a small .xlsx workbook, loads it into a second book and checks that the text survives. It
 * then adds a date, a boolean, a formula, a link, a merge and hidden sizes to the loaded book and
 * saves that again, which exercises writing on top of existing content.
 */
#include "testregistry.h"

#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/format.h"

#include <QtTest>

using namespace Spreadsheet;

class TestBook : public QObject
{
    Q_OBJECT

private slots:
    void smoke();
};

void TestBook::smoke()
{
    QTemporaryDir dir;
    Book book(Book::Xlsx);
    Sheet *sheet = book.addSheet(QStringLiteral("Data"));
    QVERIFY(sheet);
    sheet->writeStr(0, 0, QStringLiteral("hello"));
    sheet->writeNum(1, 0, 1.5);
    QVERIFY2(book.save(dir.filePath("a.xlsx")), qPrintable(book.errorMessage()));
    Book other(Book::Xlsx);
    QVERIFY2(other.load(dir.filePath("a.xlsx")), qPrintable(other.errorMessage()));
    QCOMPARE(other.getSheet(0)->readStr(0, 0), QStringLiteral("hello"));
    Sheet *s = other.getSheet(0);
    Format *date = other.addFormat();
    date->setNumFormat(14);
    // The fraction .5 is midday, so the cell holds a time of day besides its date.
    s->writeNum(2, 1, 45000.5, date);
    s->writeBool(3, 0, true);
    // A2 is the cell at row 1, column 0, which came out of the loaded file as 1.5.
    s->writeFormula(4, 0, "=A2*2");
    s->addHyperlink("http://example.com/x#frag", 0, 0, 0, 0);
    s->setMerge(5, 6, 0, 1);
    s->setRow(7, 30, nullptr, true);
    s->setCol(3, 3, 20, nullptr, true);
    QVERIFY(other.save("/tmp/xt/b.xlsx"));
}

MORVANE_TEST(TestBook)
#include "test_book.moc"
