/*
 * Exercises the spreadsheet model in memory: serial dates, number format codes, sheet names, grid
 * limits, the used range, clearing, and copying formats from one book to another. Each slot whose
 * name ends in _data fills a table, and Qt Test then runs the slot of the same name once per row.
 * The test slots build their own Book, so they share no state and may run in any order. Nothing
 * here is saved or loaded.
 */
#include "testregistry.h"

#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/font.h"
#include "formats/spreadsheet/format.h"
#include "formats/spreadsheet/numberformats.h"

#include <QtTest>

using namespace Spreadsheet;

// Lets a QVector of these values be a column of a test table. It has to stand outside the
// namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(Spreadsheet::SheetNameProblem)

class TestSpreadsheetModel : public QObject
{
    Q_OBJECT

private slots:
    void dateSerials_data();
    void dateSerials();
    void dateSerialsRefused_data();
    void dateSerialsRefused();
    void dateFormats_data();
    void dateFormats();
    void sheetNames_data();
    void sheetNames();
    void limitsCountedNotStored_data();
    void limitsCountedNotStored();
    void usedRange();
    void clearKeepsRecords();
    void formatsAcrossBooks();
};

// The 1900 system counts a 29 February 1900 as serial 60, though that year had none. So 28
// February is 59 and 1 March is 61, and later dates are one higher than a true count of days.
void TestSpreadsheetModel::dateSerials_data()
{
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<double>("serial");
    QTest::addColumn<QDateTime>("moment"); // an invalid date stands for a time of day alone
    QTest::addColumn<QTime>("time");

    QTest::newRow("1900 first day") << false << 1.0 << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QTest::newRow("1900 before the day that never was")
        << false << 59.0 << QDateTime(QDate(1900, 2, 28), QTime(0, 0));
    QTest::newRow("1900 after it") << false << 61.0 << QDateTime(QDate(1900, 3, 1), QTime(0, 0));
    // The fraction is the time of day: 0.58830755787 of 86,400 seconds is 50,829.773 seconds,
    // which is 14:07:09.773.
    QTest::newRow("1900 modern") << false << 45356.58830755787
                                 << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 773));
    QTest::newRow("1904 first day") << true << 0.0 << QDateTime(QDate(1904, 1, 1), QTime(0, 0));
    // The same day as 45356 in the 1900 system. The two systems lie 1,462 days apart, so 45356
    // becomes 43894, and noon adds the .5.
    QTest::newRow("1904 modern") << true << 43894.5 << QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    QTest::newRow("last day") << false << 2958465.0 << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
}

void TestSpreadsheetModel::dateSerials()
{
    QFETCH(bool, date1904);
    QFETCH(double, serial);
    QFETCH(QDateTime, moment);

    Book book(Book::Xlsx);
    book.setDate1904(date1904);
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Starts at -1 because the row for the first day of 1904 expects 0. A call that returned true
    // without storing a result would pass that row if this began at 0.
    double packed = -1;
    QVERIFY(book.datePack(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                          time.msec(), &packed));
    // 1e-8 of a day is about 0.86 milliseconds, so a result that is a whole millisecond off fails.
    QVERIFY(qAbs(packed - serial) < 1e-8);
    int year, month, day, hour, minute, second, millisecond;
    // Unpacks the serial of the row and not the packed one, so an error made the same way in both
    // directions still shows.
    QVERIFY(book.dateUnpack(serial, &year, &month, &day, &hour, &minute, &second, &millisecond));
    QCOMPARE(QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond)), moment);
}

// One step outside each end of the calendar. By plain counting these dates would give 0 in the
// 1900 system, -1 in the 1904 system and 2958466 past the last day, so datePack has to refuse them
// and not return the number.
void TestSpreadsheetModel::dateSerialsRefused_data()
{
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QDate>("date");

    QTest::newRow("1900 day before the first") << false << QDate(1899, 12, 31);
    QTest::newRow("1904 day before the first") << true << QDate(1903, 12, 31);
    QTest::newRow("past the last day") << false << QDate(10000, 1, 1);
}

void TestSpreadsheetModel::dateSerialsRefused()
{
    QFETCH(bool, date1904);
    QFETCH(QDate, date);

    Book book(Book::Xlsx);
    book.setDate1904(date1904);
    double serial = 0;
    QVERIFY(!book.datePack(date.year(), date.month(), date.day(), 0, 0, 0, 0, &serial));
}

// A code means a date when a date letter stands in it as a live symbol. Letters in quotes, in a
// colour name, after a backslash or after the fill sign * are literal, so the d in [Red] or *d
// does not count, while the h in [h] does.
void TestSpreadsheetModel::dateFormats_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("isDate");

    QTest::newRow("day month year") << "dd/mm/yyyy" << true;
    QTest::newRow("hours") << "[h]:mm" << true;
    QTest::newRow("seconds upper case") << "SS" << true;
    QTest::newRow("general") << "General" << false;
    QTest::newRow("quoted letters") << "0 \"days\"" << false;
    QTest::newRow("colour in brackets") << "[Red]0.00" << false;
    QTest::newRow("escaped letter") << "0\\d" << false;
    QTest::newRow("skipped width") << "#,##0_)" << false;
    QTest::newRow("repeated fill") << "*d0" << false;
    QTest::newRow("date after quoted text") << "\"on \"d-mmm" << true;
}

void TestSpreadsheetModel::dateFormats()
{
    QFETCH(QString, code);
    QFETCH(bool, isDate);

    Book book(Book::Xlsx);
    Sheet *sheet = book.addSheet(QStringLiteral("Data"));
    Format *format = book.addFormat();
    // The code gets its number from the book first, since the format refers to it by that number.
    format->setNumFormat(book.addCustomNumFormat(code));
    sheet->writeNum(0, 0, 45000, format);
    QCOMPARE(sheet->isDate(0, 0), isDate);
    // The same date format on a text that looks like a serial: the kind of cell decides before the
    // format does.
    sheet->writeStr(1, 0, QStringLiteral("45000"), format);
    QVERIFY(!sheet->isDate(1, 0));
}

// The problems are compared as a list, so their order counts and each kind is given once. The name
// of 35 letters plus "a:b/c" has 40 characters and two forbidden ones, and yields TooLong, then a
// single ForbiddenCharacter.
void TestSpreadsheetModel::sheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVector<SheetNameProblem>>("problems");
    using P = SheetNameProblem;

    QTest::newRow("plain") << "Sales 2024" << QVector<P> {};
    QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << QVector<P> {};
    QTest::newRow("empty") << "" << QVector<P> {P::Empty};
    QTest::newRow("long with colon and slash")
        << QString(35, QLatin1Char('x')) + "a:b/c" << QVector<P> {P::TooLong, P::ForbiddenCharacter};
    QTest::newRow("leading apostrophe") << "'quoted" << QVector<P> {P::Apostrophe};
    QTest::newRow("trailing apostrophe") << "quoted'" << QVector<P> {P::Apostrophe};
    QTest::newRow("inner apostrophe") << "it's" << QVector<P> {};
    // Reserved and existing names are matched without regard to case.
    QTest::newRow("reserved") << "hiSTory" << QVector<P> {P::Reserved};
    QTest::newRow("existing name in other case") << "EXISTING" << QVector<P> {P::Duplicate};
    QTest::newRow("bracket") << "a[1]" << QVector<P> {P::ForbiddenCharacter};
}

void TestSpreadsheetModel::sheetNames()
{
    QFETCH(QString, name);
    QFETCH(QVector<SheetNameProblem>, problems);

    Book book(Book::Xlsx);
    QVERIFY(book.addSheet(QStringLiteral("Existing")));
    QCOMPARE(book.sheetNameProblems(name), problems);
    // addSheet has to agree with sheetNameProblems: a name with any problem gives a null sheet,
    // leaves the count at 1 and sets an error message.
    Sheet *sheet = book.addSheet(name);
    QCOMPARE(sheet != nullptr, problems.isEmpty());
    QCOMPARE(book.sheetCount(), problems.isEmpty() ? 2 : 1);
    if (!sheet)
        QVERIFY(!book.errorMessage().isEmpty());
}

void TestSpreadsheetModel::limitsCountedNotStored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("xlsx") << int(Book::Xlsx) << 1048576 << 16384;
    QTest::newRow("xls") << int(Book::Xls) << 65536 << 256;
}

void TestSpreadsheetModel::limitsCountedNotStored()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    QFETCH(int, columns);

    Book book {Book::Kind(kind)};
    QCOMPARE(book.maxRows(), rows);
    QCOMPARE(book.maxColumns(), columns);
    Sheet *sheet = book.addSheet(QStringLiteral("Data"));
    // Rows and columns count from 0, so this is the last cell that fits.
    QVERIFY(sheet->writeStr(rows - 1, columns - 1, QStringLiteral("corner")));
    // Three writes outside the grid: below it, to its right, and beyond both edges. Each returns
    // false and adds one to the skipped count. In the xls case, row 65536 cut to 16 bits would be
    // row 0.
    QVERIFY(!sheet->writeStr(rows, 0, QStringLiteral("below")));
    QVERIFY(!sheet->writeNum(0, columns, 1));
    QVERIFY(!sheet->writeBool(rows, columns, true));
    QCOMPARE(sheet->skippedCellCount(), qint64(3));
    // Nothing wrapped onto the first rows or columns.
    QCOMPARE(sheet->cellType(0, 0), CellType::Empty);
    QCOMPARE(sheet->firstRow(), rows - 1);
    // The end of the used range is one past the last used row or column, so the corner cell alone
    // gives first row rows - 1 and last row rows.
    QCOMPARE(sheet->lastRow(), rows);
    QCOMPARE(sheet->lastCol(), columns);
}

void TestSpreadsheetModel::usedRange()
{
    Book book(Book::Xlsx);
    Sheet *sheet = book.addSheet(QStringLiteral("Data"));
    // An empty sheet reports 0 for both ends, which makes loops up to them run no times.
    QCOMPARE(sheet->lastRow(), 0);
    QCOMPARE(sheet->lastCol(), 0);
    Format *format = book.addFormat();
    // Blank cells that carry just a format, and a row with just a height, do not widen the used
    // range, however far out they lie.
    for (int row = 0; row < 500; ++row)
        sheet->writeBlank(row, 7, format);
    sheet->setRow(900, 30);
    QCOMPARE(sheet->lastRow(), 0);
    sheet->writeStr(2, 1, QStringLiteral("a"));
    sheet->writeNum(4, 3, 1);
    sheet->writeFormula(3, 2, QStringLiteral("=1+1"));
    // The cells are B3, D5 and C4. Rows 2 to 4 and columns 1 to 3 hold content, so the ends are 5
    // and 4.
    QCOMPARE(sheet->firstRow(), 2);
    QCOMPARE(sheet->lastRow(), 5);
    QCOMPARE(sheet->firstCol(), 1);
    QCOMPARE(sheet->lastCol(), 4);
    // A link counts as content even without a cell under it. It covers rows 6 and 7 of column 0,
    // which moves the first column to 0 and the end row to 8.
    sheet->addHyperlink(QStringLiteral("http://example.com"), 6, 7, 0, 0);
    QCOMPARE(sheet->firstCol(), 0);
    QCOMPARE(sheet->lastRow(), 8);
}

void TestSpreadsheetModel::clearKeepsRecords()
{
    Book book(Book::Xls);
    Sheet *sheet = book.addSheet(QStringLiteral("Data"));
    Format *format = book.addFormat();
    sheet->writeStr(0, 0, QStringLiteral("keep"));
    sheet->writeNum(1, 1, 2, format);
    sheet->writeFormula(2, 1, QStringLiteral("=B2"));
    sheet->writeBlank(3, 1, format);
    sheet->setRow(1, 40, nullptr, true);
    sheet->setCol(1, 1, 12, nullptr, true);
    sheet->setMerge(1, 2, 1, 2);
    // The range reaches to the xlsx limits though this is an xls book of 65,536 rows and 256
    // columns, so clear has to cope with ends beyond the grid.
    sheet->clear(1, 1048575, 1, 16383);
    QCOMPARE(sheet->cellType(0, 0), CellType::String);
    QCOMPARE(sheet->cellType(1, 1), CellType::Empty);
    QVERIFY(!sheet->isFormula(2, 1));
    QVERIFY(!sheet->cellFormat(3, 1));
    // Clearing takes away cells and their formats. Row heights, hidden columns and merges belong
    // to the sheet and stay.
    QCOMPARE(sheet->rowHeight(1), 40.0);
    QVERIFY(sheet->colHidden(1));
    QCOMPARE(sheet->mergeSize(), 1);
    // A1 lies outside the cleared range and is the one cell left, hence an end row of 1.
    QCOMPARE(sheet->lastRow(), 1);
    // A range is merged once; once removed it can be merged again.
    sheet->setMerge(1, 2, 1, 2);
    QCOMPARE(sheet->mergeSize(), 1);
    QVERIFY(sheet->delMerge(0));
    sheet->setMerge(1, 2, 1, 2);
    QCOMPARE(sheet->mergeSize(), 1);
}

void TestSpreadsheetModel::formatsAcrossBooks()
{
    Book source(Book::Xls);
    Font *font = source.addFont();
    font->setBold(true);
    font->setColor(12);
    font->setName(QStringLiteral("Courier New"));
    Format *format = source.addFormat();
    format->setFont(font);
    format->setNumFormat(source.addCustomNumFormat(QStringLiteral("0.000 \"kg\"")));
    format->setAlignH(Format::AlignRight);
    format->setWrap(true);
    Border border;
    border.bottom.style = 2;
    border.bottom.color = Color::indexed(10);
    format->setBorder(border);
    format->setFill(Fill {1, Color::indexed(13), Color()});

    Book target(Book::Xlsx);
    // Takes up a custom number in the target first. A copy that merely carried the number over
    // from the source could then lead to this code and not to the one with kg.
    target.addCustomNumFormat(QStringLiteral("0.0%"));
    Format *copy = target.addFormat(format);
    // The copy and its font must belong to the target. Pointers into the source would dangle once
    // that book is gone.
    QCOMPARE(copy->book(), &target);
    QVERIFY(copy->font() && copy->font()->book() == &target);
    QVERIFY(copy->font()->sameLook(*font));
    QCOMPARE(copy->font()->color(), Color::indexed(12));
    QCOMPARE(target.numFormatCode(copy->numFormat()), QStringLiteral("0.000 \"kg\""));
    QCOMPARE(copy->alignH(), Format::AlignRight);
    QVERIFY(copy->wrap());
    QVERIFY(copy->border() == border);
    QVERIFY(copy->fill() == format->fill());

    // A format of another book cannot be given to a cell.
    Sheet *sheet = target.addSheet(QStringLiteral("Data"));
    QVERIFY(!sheet->writeStr(0, 0, QStringLiteral("x"), format));
    QVERIFY(!sheet->setCellFormat(0, 0, format));
    QVERIFY(sheet->writeStr(0, 0, QStringLiteral("x"), copy));
    // The cell hands back the very format object it was given, not an equal one.
    QCOMPARE(sheet->cellFormat(0, 0), copy);
}

// The class is declared in a source file, so the moc output included below is what supplies its
// meta-object. Without it the test does not link.
MORVANE_TEST(TestSpreadsheetModel)
#include "test_spreadsheetmodel.moc"
