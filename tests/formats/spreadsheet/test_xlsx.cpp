/*
 * Checks the reading and writing of xlsx workbooks, from the entries of the ZIP archive up to
 * cells, formats and formulas. A test usually saves a Book or builds a package by hand in the
 * shared folder m_dir, loads the file into a fresh Book and compares; several then have a Python
 * library read the same file, so that one mistake made in both reading and writing still shows.
 * The three row sources in the unnamed namespace hand cells to a save through next(), and
 * PlacedTable by place as well. Tests of threaded writing change the settings in
 * RunContext::current() for the length of a save and put them back afterwards.
 */
#include "testdatadir.h"
#include "testregistry.h"

#include "core/runcontext.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/font.h"
#include "formats/spreadsheet/format.h"
#include "formats/spreadsheet/sheetrows.h"
#include "formats/spreadsheet/xlsx/xlsxwriter.h"
#include "formats/spreadsheet/xlsx/ziparchive.h"
#include "handmadepackage.h"
#include "pythonoracle.h"
#include "sampleworkbook.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstring>
#include <limits>
#include <random>

using namespace Spreadsheet;

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table for the slot of the same name without the ending, which
// then runs once for each row and takes its values with QFETCH, by column name.
class TestXlsx : public QObject
{
    Q_OBJECT

private slots:
    void writtenWorkbookReadsEverywhere();
    void readsOpenpyxlWorkbook_data();
    void readsOpenpyxlWorkbook();
    void readsOtherProducersStrings();
    void updateKeepsWhatItDoesNotModel();
    void sheetWrittenOverLeavesNoStaleCalcChain_data();
    void sheetWrittenOverLeavesNoStaleCalcChain();
    void failedSaveLeavesOldFile_data();
    void failedSaveLeavesOldFile();
    void updateCopiesTheFileItRead();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void fontsStartFromDefaults();
    void repeatedColumnSpansCostTheirColumns();
    void isoDateCells_data();
    void isoDateCells();
    void damagedOrHostilePartsAreRefused_data();
    void damagedOrHostilePartsAreRefused();
    void textsRoundTripOnEveryWritePath_data();
    void textsRoundTripOnEveryWritePath();
    void streamedEntriesReadBack_data();
    void streamedEntriesReadBack();
    void streamedSheetOfManyPiecesReadsBack_data();
    void streamedSheetOfManyPiecesReadsBack();
    void rangesOfRowsMatchOnePass_data();
    void rangesOfRowsMatchOnePass();
    void prefixedRowsAreWrittenWithTheirPrefix_data();
    void prefixedRowsAreWrittenWithTheirPrefix();
    void formulaAttributesKeepTheirText();
    void numberCharsAreThoseOfQtsShortestText_data();
    void numberCharsAreThoseOfQtsShortestText();

private:
    // Shared by the tests of this object and deleted with it. A file left by one data row is still
    // there for the next, so tests that reuse a name overwrite the file or remove it first.
    QTemporaryDir m_dir;
};

namespace {

// JSON written with single quotes, which none of the texts compared here hold.
QJsonValue json(const char *text)
{
    // A JSON document holds an array or an object at its top, so the text is put in an array and
    // taken out again: ['A4:B5'] is parsed as [["A4:B5"]], and first() gives the inner array.
    const QByteArray document = QByteArray("[") + QByteArray(text).replace('\'', '"') + "]";
    return QJsonDocument::fromJson(document).array().first();
}

// One row of text cells that a save takes without the sheet holding them.
class StreamedTexts : public SheetRows
{
public:
    // The index of a text in the list is its column, so two texts fill A1 and B1.
    explicit StreamedTexts(const QStringList &texts)
        : m_texts(texts)
    { }

    // A source answers true with a row's number and its cells, and false once it has no more. This
    // one gives row 0 on the first call and ends on the second.
    bool next(int *row, RowCells *cells) override
    {
        if (m_done)
            return false;
        m_done = true;
        *row = 0;
        for (int column = 0; column < m_texts.size(); ++column) {
            Cell cell;
            cell.type = CellType::String;
            cell.text = m_texts.at(column);
            // Cells are appended from left to right, and whatever the list already held stays in
            // front of them.
            cells->emplace_back(column, cell);
        }
        return true;
    }

private:
    QStringList m_texts;
    bool m_done = false;
};

// Rows of text cells made from their numbers as a save asks for them.
class StreamedTable : public SheetRows
{
public:
    // The function is called with the row and then the column when the row is asked for, so a
    // table of 12,000 rows never stands in memory here as a whole.
    StreamedTable(int rows, std::function<QString(int, int)> text, int columns)
        : m_rows(rows)
        , m_columns(columns)
        , m_text(std::move(text))
    { }

    bool next(int *row, RowCells *cells) override
    {
        // m_next is the number of the next row and also the count of rows given so far: with 3
        // rows the calls give 0, 1, 2 and then false.
        if (m_next >= m_rows)
            return false;
        *row = m_next++;
        for (int column = 0; column < m_columns; ++column) {
            Cell cell;
            cell.type = CellType::String;
            cell.text = m_text(*row, column);
            cells->emplace_back(column, cell);
        }
        return true;
    }

private:
    int m_rows;
    int m_columns;
    std::function<QString(int, int)> m_text;
    int m_next = 0;
};

// Rows made by place as well as in order: place p is row 2p + 1, every seventh place makes no row
// and every fifth leaves its second column to the sheet's stored cells. Records which places were
// checked before their rows were taken, in order.
class PlacedTable : public SheetRows
{
public:
    PlacedTable(int places, std::function<QString(int, int)> text)
        : m_places(places)
        , m_text(std::move(text))
    { }

    // Goes through the same functions that a save by place calls, so the cells and the record of
    // checked places cannot differ between the two ways for any reason lying in this class.
    bool next(int *row, RowCells *cells) override
    {
        // A place without cells is passed over within the same call, but it has been recorded as
        // checked by then. Place 3 makes no row, so the fourth call answers with place 4, which is
        // row 9.
        while (m_next < m_places) {
            const int place = m_next++;
            beforePlace(place);
            placeCells(place, cells);
            if (!cells->empty()) {
                *row = placeRow(place);
                return true;
            }
        }
        return false;
    }
    int placeCount() const override { return m_places; }
    // Rows rise with their places and leave a gap between each two: places 0, 1 and 2 are rows 1,
    // 3 and 5. The even rows are free for the sheet's stored cells.
    int placeRow(int place) const override { return 2 * place + 1; }
    // The result depends on the place alone and no member changes, so places can be made in any
    // order and on several threads, provided that m_text allows it too. The function used here,
    // tableText, only reads a constant list.
    void placeCells(int place, RowCells *cells) const override
    {
        // Cleared before the early return, because an empty list is how next() recognises a place
        // without a row. Cells of an earlier place would otherwise pass for this one's.
        cells->clear();
        if (place % 7 == 3)
            return;
        for (int column = 0; column < 3; ++column) {
            // Place 25 is row 51 and gives only columns 0 and 2. The test stores a cell in column
            // 1 of each third row, 51 among them, so there the stored cell falls between two
            // streamed ones.
            if (column == 1 && place % 5 == 0)
                continue;
            Cell cell;
            cell.type = CellType::String;
            cell.text = m_text(place, column);
            cells->emplace_back(column, cell);
        }
    }
    // The only step by place that changes the object. The list keeps the order of the calls, so a
    // place checked twice, left out or taken too early shows when two lists are compared.
    void beforePlace(int place) override { checked.append(place); }

    // Open to the test, which copies it after the save.
    QList<int> checked;

private:
    int m_places;
    std::function<QString(int, int)> m_text;
    // Used by next() alone; making cells by place leaves it as it is.
    int m_next = 0;
};

// A cell's text that holds, across its rows, characters of several units, a surrogate pair, CR LF,
// quotes and markup.
QString tableText(int row, int column)
{
    static const QStringList kinds {
        QStringLiteral("\u00e9t\u00e9 %1"), QStringLiteral("\U0001F600 %1 \U0001F4A9"),
        QStringLiteral("line %1\r\nnext"), QStringLiteral("\"q\" <b>%1</b> & 'a'"), QStringLiteral("%1")};
    // Neighbouring cells get different kinds of text, and the number tells cells apart as long as
    // there are no more than seven columns. Row 2, column 1 takes kind 3 and number 15: "q"
    // <b>15</b> & 'a'.
    return kinds.at((row + column) % kinds.size()).arg(row * 7 + column);
}

// Turns a value into one line of text, so that a failed comparison prints both sides. QJsonObject
// keeps its keys sorted, so the order in which Python or a test wrote them does not matter.
QString compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact));
}

// Takes the path and then '1' for the 1904 date system. Its rows and columns count from 1, while
// the test counts from 0: hidden row 3 is rowHidden(2), and column C is colHidden(2).
const char *const script1 = R"(
import sys, datetime, json, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
if sys.argv[2] == '1':
    wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws.title = 'Values'
ws.append(['name', 'amount', 'flag', 'when'])
ws.append(['Ann', 12.25, True, datetime.datetime(2024, 3, 5, 14, 7, 9)])
ws.append(['Bob', -3, False, datetime.date(1999, 12, 31)])
ws['D2'].number_format = 'yyyy-mm-dd hh:mm:ss'
ws['A3'].hyperlink = 'https://example.org/bob'
ws.merge_cells('E1:F2')
ws.row_dimensions[3].hidden = True
ws.column_dimensions['C'].hidden = True
ws.column_dimensions['A'].width = 17
ws.row_dimensions[2].height = 21
wb.create_sheet('Empty')
wb.create_chartsheet('Chart')
wb.save(sys.argv[1])
print(json.dumps(True))
)";

// Writes a workbook, then writes its archive again with added entries. The old entries are read
// into memory first, because opening the file with 'w' empties it. The calculation chain is also
// named in the content types and in the workbook's relationships, as a part of a package has to
// be, and it lists the one formula cell, A3 of the first sheet.
const char *const script2 = R"(
import sys, json, zipfile, openpyxl
from openpyxl.comments import Comment
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Main'
ws['A1'] = 'shared'
ws['A2'] = 5
ws['A3'] = '=A2*2'
ws.freeze_panes = 'B2'
dv = DataValidation(type='list', formula1='"x,y"')
ws.add_data_validation(dv)
dv.add('C1:C9')
ws['B1'].comment = Comment('a note', 'me')
other = wb.create_sheet('Other')
other['A1'] = 'shared'
other['B1'] = 'only here'
other['C1'] = 3.5
wb.defined_names.append(DefinedName('Total', attr_text='Main!$A$2'))
wb.save(sys.argv[1])
with zipfile.ZipFile(sys.argv[1]) as source:
    entries = [(info, source.read(info.filename)) for info in source.infolist()]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as target:
    for info, data in entries:
        if info.filename == '[Content_Types].xml':
            data = data.replace(b'</Types>', b'<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/><Default Extension="png" ContentType="image/png"/></Types>')
        if info.filename == 'xl/_rels/workbook.xml.rels':
            data = data.replace(b'</Relationships>', b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
        target.writestr(info, data)
    target.writestr('xl/calcChain.xml', '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A3" i="1"/></calcChain>')
    target.writestr('xl/media/image1.png', bytes(range(256)) * 4)
    target.writestr('customXml/item1.xml', '<data>kept</data>')
print(json.dumps(True))
)";

// Compares two archives by entry name. Entries are read unpacked, so one that was only packed
// differently does not count as changed. 'changed' looks at names found in both archives, and an
// entry that went appears under 'removed' alone. The lists are sorted to have a fixed order.
const char *const script3 = R"(
import sys, json, zipfile
old = zipfile.ZipFile(sys.argv[1])
new = zipfile.ZipFile(sys.argv[2])
names = set(new.namelist())
print(json.dumps({
    'changed': sorted(n for n in old.namelist() if n in names and old.read(n) != new.read(n)),
    'removed': sorted(n for n in old.namelist() if n not in names),
    'added': sorted(names - set(old.namelist())),
}))
)";

} // namespace

void TestXlsx::writtenWorkbookReadsEverywhere()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.xlsx"));
    Book book(Book::Xlsx);
    SampleWorkbook::fill(&book);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));

    // A fresh Book, so that what it answers comes from the file and not from the cells filled in
    // above.
    Book reread(Book::Xlsx);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    QCOMPARE(SampleWorkbook::compare(reread), QString());

    // Stands after the check with the layer's own reader, so that check runs before Python is
    // needed.
    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"), QStringLiteral("xlrd"));
    QString error;
    const QJsonObject seen = PythonOracle::run(QString::fromUtf8(SampleWorkbook::openpyxlDump),
                                               {path, QStringLiteral("Sample")}, &error)
                                 .toObject();
    // toObject() gives an empty object for any other kind of value, so a script that failed is
    // caught here with its own message instead of as a long list of missing cells.
    QVERIFY2(!seen.isEmpty(), qPrintable(error));
    // Each cell is its value and its number format. The date in D2 is 1900-03-01, the first day
    // after the one that the 1900 system counts although it never existed, and the time in E2 is a
    // single second.
    QCOMPARE(
        compact(seen.value("cells")),
        compact(json("{ 'A1': ['text', 'General'], 'B1': [1234.5, 'General'], 'C1': [true, 'General'], 'D1': "
                     "['2024-03-05T00:00:00', 'mm-dd-yy'], 'E1': ['14:07:09', 'h:mm:ss'], 'F1': ['00123', "
                     "'@'], 'G1': ['hidden column', 'General'], 'A2': ['Ünïcode ✓ & <tags>', 'General'], "
                     "'B2': [-0.1, 'General'], 'C2': [false, 'General'], 'D2': ['1900-03-01T00:00:00', "
                     "'mm-dd-yy'], 'E2': ['00:00:01', 'h:mm:ss'], 'A3': ['link', 'General'], 'A4': "
                     "['merged', 'General'], 'A6': ['hidden row', 'General']}")));
    QCOMPARE(compact(seen.value("links")), compact(json("{'A3': 'http://example.com/page'}")));
    QCOMPARE(compact(seen.value("merges")), compact(json("['A4:B5']")));
    QCOMPARE(compact(seen.value("hiddenRows")), compact(json("[6]")));
    QCOMPARE(compact(seen.value("hiddenCols")), compact(json("['G']")));
    QCOMPARE(compact(seen.value("widths").toObject().value("A")), compact(QJsonValue(25)));
    // The key is text because JSON has no other keys, and it counts rows from 1.
    QCOMPARE(compact(seen.value("heights")), compact(json("{'2': 30}")));

    const QJsonObject xlrdSeen = PythonOracle::run(QString::fromUtf8(SampleWorkbook::xlrdDump),
                                                   {path, QStringLiteral("Sample")}, &error)
                                     .toObject();
    QVERIFY2(!xlrdSeen.isEmpty(), qPrintable(error));
    // Keys are row and column from 0, and each cell is xlrd's type number with its value: 1 is
    // text, 2 a number, 3 a date and 4 a boolean, whose true is 1.
    QCOMPARE(compact(xlrdSeen.value("cells").toObject().value("0,0")), compact(json("[1, 'text']")));
    QCOMPARE(compact(xlrdSeen.value("cells").toObject().value("0,1")), compact(json("[2, 1234.5]")));
    QCOMPARE(compact(xlrdSeen.value("cells").toObject().value("0,2")), compact(json("[4, 1]")));
    // Dates arrive as serial numbers here. 2024-01-01 is 45292; 31 days of January, 29 of February
    // and 4 of March more make 45356.
    QCOMPARE(compact(xlrdSeen.value("cells").toObject().value("0,3")), compact(json("[3, 45356]")));
    // Serial 61 is 1900-03-01, because the system gives 60 to a 29 February 1900.
    QCOMPARE(compact(xlrdSeen.value("cells").toObject().value("1,3")), compact(json("[3, 61]")));
    QCOMPARE(compact(xlrdSeen.value("cells").toObject().value("1,0")),
             compact(json("[1, 'Ünïcode ✓ & <tags>']")));
    // Seven cells in row 1, five in row 2 and one each in rows 3, 4 and 6. A blank cell written by
    // mistake, for instance inside the merged range, would raise the count.
    QCOMPARE(xlrdSeen.value("cells").toObject().size(), 15);
}

void TestXlsx::readsOpenpyxlWorkbook_data()
{
    QTest::addColumn<bool>("date1904");
    QTest::newRow("1900 system") << false;
    QTest::newRow("1904 system") << true;
}

void TestXlsx::readsOpenpyxlWorkbook()
{
    QFETCH(bool, date1904);
    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
    // The flag becomes 0 or 1 in the name, so each date system has a file of its own.
    const QString path = m_dir.filePath(QStringLiteral("openpyxl%1.xlsx").arg(date1904));
    QString error;
    PythonOracle::run(QString::fromUtf8(script1),
                      {path, date1904 ? QStringLiteral("1") : QStringLiteral("0")}, &error);
    // The script prints only true, so its result is dropped and the error text alone tells whether
    // the file was made.
    QVERIFY2(error.isEmpty(), qPrintable(error));

    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.isDate1904(), date1904);
    QCOMPARE(book.sheetCount(), 3);
    QCOMPARE(book.sheetType(0), 0);
    QCOMPARE(book.sheetType(1), 0);
    QVERIFY(book.sheetType(2) != 0);
    // lastRow() is one past the last used row, so an empty sheet answers 0.
    QCOMPARE(book.getSheet(1)->lastRow(), 0);
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->name(), QStringLiteral("Values"));
    QCOMPARE(sheet->readStr(1, 0), QStringLiteral("Ann"));
    QCOMPARE(sheet->readNum(1, 1), 12.25);
    QVERIFY(sheet->readBool(1, 2));
    QCOMPARE(sheet->cellType(2, 2), CellType::Boolean);
    QVERIFY(!sheet->readBool(2, 2));
    QCOMPARE(sheet->readNum(2, 1), -3.0);
    int year, month, day, hour, minute, second, millisecond;
    QVERIFY(sheet->isDate(1, 3));
    // The same moment has another serial in each system: 2024-03-05 is 45356 counted from 1900 and
    // 43894 counted from 1904, 1462 less. Both data rows expect one date, so the book must unpack
    // with the system that its file names.
    QVERIFY(
        book.dateUnpack(sheet->readNum(1, 3), &year, &month, &day, &hour, &minute, &second, &millisecond));
    QCOMPARE(QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond)),
             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QVERIFY(sheet->isDate(2, 3));
    QVERIFY(
        book.dateUnpack(sheet->readNum(2, 3), &year, &month, &day, &hour, &minute, &second, &millisecond));
    QCOMPARE(QDate(year, month, day), QDate(1999, 12, 31));
    QCOMPARE(sheet->hyperlinkSize(), 1);
    // first() needs a list that is not empty. The count checked just before sees to that, since a
    // failed QCOMPARE returns from the test.
    QCOMPARE(sheet->hyperlinks().first().target, QStringLiteral("https://example.org/bob"));
    // A range is first row, last row, first column, last column, from 0: A3 is {2, 2, 0, 0}, and
    // the merged E1:F2 below is {0, 1, 4, 5}.
    QVERIFY(sheet->hyperlinks().first().range == (CellRange {2, 2, 0, 0}));
    QVERIFY(sheet->merges().value(0) == (CellRange {0, 1, 4, 5}));
    QVERIFY(sheet->rowHidden(2));
    QVERIFY(sheet->colHidden(2));
    QVERIFY(!sheet->colHidden(1));
    QCOMPARE(sheet->colWidth(0), 17.0);
    QCOMPARE(sheet->rowHeight(1), 21.0);
    QCOMPARE(sheet->lastRow(), 3);
    // Columns A to D hold values. The merged range reaches F but has no values, so it does not
    // widen the used range.
    QCOMPARE(sheet->lastCol(), 4);
}

void TestXlsx::readsOtherProducersStrings()
{
    Book book(Book::Xlsx);
    // Read from a stored file, because it holds ways of writing cells that a Book's own save would
    // not be sure to produce.
    QVERIFY2(book.load(QStringLiteral(MORVANE_TEST_DATA "/spreadsheet/strings.xlsx")),
             qPrintable(book.errorMessage()));
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->name(), QStringLiteral("Strings"));
    QCOMPARE(sheet->readStr(0, 0), QStringLiteral("inline text"));
    QCOMPARE(sheet->readStr(1, 0), QStringLiteral("Bold and plain"));
    QCOMPARE(sheet->readStr(2, 0), QString::fromUtf8("漢字"));
    QCOMPARE(sheet->readStr(3, 0), QStringLiteral("tab\tend"));
    QCOMPARE(sheet->readStr(5, 0), QStringLiteral("no reference"));
    QCOMPARE(sheet->readNum(5, 1), 7.0);
    // Formula cells answer with their cached results.
    QCOMPARE(sheet->cellType(0, 1), CellType::Number);
    QCOMPARE(sheet->readNum(0, 1), 2.0);
    QCOMPARE(sheet->readFormula(0, 1), QStringLiteral("1+1"));
    QCOMPARE(sheet->readStr(1, 1), QStringLiteral("ab"));
    QCOMPARE(sheet->cellType(2, 1), CellType::Error);
    QCOMPARE(sheet->cellType(3, 1), CellType::Boolean);
    QVERIFY(sheet->readBool(3, 1));
    QCOMPARE(sheet->readNum(1, 3), 61.0);
    // The 1900 system's serials around the day that never was.
    const QStringList expected {"1900-02-28", "1900-02-29", "1900-03-01", "2024-03-05T14:07:09"};
    // Row and index go together: the moment in column C of each row must come out as the text at
    // the same place in the list.
    for (int row = 0; row < expected.size(); ++row) {
        int year, month, day, hour, minute, second, millisecond;
        QVERIFY(sheet->isDate(row, 2));
        QVERIFY(book.dateUnpack(sheet->readNum(row, 2), &year, &month, &day, &hour, &minute, &second,
                                &millisecond));
        // Built from the numbers and not through QDate, which has no 29 February 1900 and would
        // give an invalid date for the second row.
        QString text = QStringLiteral("%1-%2-%3")
                           .arg(year, 4, 10, QLatin1Char('0'))
                           .arg(month, 2, 10, QLatin1Char('0'))
                           .arg(day, 2, 10, QLatin1Char('0'));
        // Midnight leaves the time out, so the three dates without a time compare as plain dates.
        if (hour || minute || second)
            text += QStringLiteral("T%1:%2:%3")
                        .arg(hour, 2, 10, QLatin1Char('0'))
                        .arg(minute, 2, 10, QLatin1Char('0'))
                        .arg(second, 2, 10, QLatin1Char('0'));
        QCOMPARE(text, expected.at(row));
    }
    // A cell that carries only a format is outside the used range.
    QCOMPARE(sheet->cellType(4, 4), CellType::Blank);
    // The last value stands in row index 5 and the last column with one is index 3. The cell at
    // (4, 4) that has only a format would have made lastCol() 5.
    QCOMPARE(sheet->lastRow(), 6);
    QCOMPARE(sheet->lastCol(), 4);
}

void TestXlsx::updateKeepsWhatItDoesNotModel()
{
    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
    const QString path = m_dir.filePath(QStringLiteral("update.xlsx"));
    QString error;
    // A workbook with parts the layer does not model: a comment, an image, a custom part,
    // a calculation chain, defined names, frozen panes and data validation.
    PythonOracle::run(QString::fromUtf8(script2), {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The save below writes over the file, so a copy is kept to compare the entries with
    // afterwards.
    const QString original = m_dir.filePath(QStringLiteral("update-original.xlsx"));
    QVERIFY(QFile::copy(path, original));

    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    Sheet *sheet = book.getSheet(0);
    QVERIFY(sheet->isFormula(2, 0));
    // Clears from the second row to the end of the grid, whose last indexes are 1048575 and 16383.
    // Row 0 is left out, so A1 must still read 'shared' at the end.
    sheet->clear(1, 1048575, 0, 16383);
    sheet->writeStr(1, 0, QStringLiteral("new text"));
    sheet->writeFormula(2, 0, QStringLiteral("=1+2"));
    Format *bold = book.addFormat();
    Font *font = book.addFont();
    font->setBold(true);
    bold->setFont(font);
    // The same text as the untouched A1, now in a bold cell, so the update has to cope with a text
    // the workbook already holds and with a new style in one step.
    sheet->writeStr(3, 0, QStringLiteral("shared"), bold);
    Sheet *added = book.addSheet(QStringLiteral("Added"));
    added->writeNum(0, 0, 42);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));

    // Every entry the layer does not rewrite keeps its bytes; the calculation chain goes.
    const QJsonObject entries
        = PythonOracle::run(QString::fromUtf8(script3), {original, path}, &error).toObject();
    QVERIFY2(!entries.isEmpty(), qPrintable(error));
    QCOMPARE(compact(entries.value("removed")), compact(json("['xl/calcChain.xml']")));
    QCOMPARE(compact(entries.value("added")),
             compact(json("['xl/sharedStrings.xml', 'xl/worksheets/sheet3.xml']")));
    // The list has to match exactly: the second sheet, the image, the custom part and the comment
    // are missing from it, which shows that their bytes stayed as they were.
    QCOMPARE(compact(entries.value("changed")),
             compact(json("['[Content_Types].xml', 'xl/_rels/workbook.xml.rels', 'xl/styles.xml', "
                          "'xl/workbook.xml', 'xl/worksheets/sheet1.xml']")));

    const QJsonObject main = PythonOracle::run(QString::fromUtf8(SampleWorkbook::openpyxlDump),
                                               {path, QStringLiteral("Main")}, &error)
                                 .toObject();
    QVERIFY2(!main.isEmpty(), qPrintable(error));
    QCOMPARE(compact(main.value("sheets")), compact(json("['Main', 'Other', 'Added']")));
    QCOMPARE(compact(main.value("cells")),
             compact(json("{'A1': ['shared', 'General'], 'A2': ['new text', 'General'], 'A3': ['=1+2', "
                          "'General'], 'A4': ['shared', 'General']}")));
    // The frozen panes, the defined name and the validation have no setter in this test. They come
    // through because the rewritten parts carry over what stood around the changed rows.
    QCOMPARE(compact(main.value("freeze")), compact(QJsonValue("B2")));
    QCOMPARE(compact(main.value("names")), compact(json("['Total']")));
    QCOMPARE(compact(main.value("validations")), compact(QJsonValue(1)));
    const QJsonObject other = PythonOracle::run(QString::fromUtf8(SampleWorkbook::openpyxlDump),
                                                {path, QStringLiteral("Other")}, &error)
                                  .toObject();
    QCOMPARE(compact(other.value("cells")),
             compact(json(
                 "{'A1': ['shared', 'General'], 'B1': ['only here', 'General'], 'C1': [3.5, 'General']}")));

    Book reread(Book::Xlsx);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    // Formats belong to the book, so this follows the chain from the cell to its format and on to
    // its font, as the file now holds it.
    QVERIFY(reread.getSheet(0)->cellFormat(3, 0)->font()->bold());
    QCOMPARE(reread.getSheet(2)->readNum(0, 0), 42.0);
}

void TestXlsx::sheetWrittenOverLeavesNoStaleCalcChain_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("chainKept");
    QTest::newRow("the sheet the chain lists") << "Main" << false;
    QTest::newRow("another sheet") << "Other" << true;
}

// A sheet's rows written over, its formulas unread: a calculation chain that lists a cell of it goes,
// and the workbook is worked out again when it opens, while one that lists only other sheets' cells
// keeps its bytes.
void TestXlsx::sheetWrittenOverLeavesNoStaleCalcChain()
{
    QFETCH(QString, sheet);
    QFETCH(bool, chainKept);
    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
    const QString path = m_dir.filePath(QStringLiteral("chain.xlsx"));
    QString error;
    PythonOracle::run(QString::fromUtf8(script2), {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString original = m_dir.filePath(QStringLiteral("chain-original.xlsx"));
    // QFile::copy does not write over an existing file, and both data rows use the same two names.
    QFile::remove(original);
    QVERIFY(QFile::copy(path, original));
    Book book(Book::Xlsx);
    // The function gets the sheets' names and answers with the index of the one to update. indexOf
    // gives -1 for a name that is not there.
    QVERIFY2(book.loadForUpdate(
                 path, [&](const QStringList &names) { return int(names.indexOf(sheet)); }, false),
             qPrintable(book.errorMessage()));
    // The chosen sheet keeps its own index in the loaded book: Main is 0 and Other is 1.
    Sheet *written = book.getSheet(sheet == QLatin1String("Main") ? 0 : 1);
    // Clears from row 0, so the old rows go whole. In Main that includes A3, the cell the chain
    // lists.
    written->clear(0, 1048575, 0, 16383);
    written->writeStr(0, 0, QStringLiteral("new"));
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    const QJsonObject entries
        = PythonOracle::run(QString::fromUtf8(script3), {original, path}, &error).toObject();
    QVERIFY2(!entries.isEmpty(), qPrintable(error));
    QCOMPARE(entries.value("removed").toArray().contains(QStringLiteral("xl/calcChain.xml")), !chainKept);
    // Holds for both data rows: a chain that was removed is not compared at all, and one that was
    // kept must have the same bytes.
    QVERIFY(!entries.value("changed").toArray().contains(QStringLiteral("xl/calcChain.xml")));
    ZipArchive zip;
    QVERIFY(zip.openData(fileBytes(path)));
    // The relationship has to go together with the part, or the workbook would point to an entry
    // that is not in the archive.
    QCOMPARE(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"), chainKept);
    // Without a chain, the flag tells the program that opens the workbook to calculate its
    // formulas anew.
    if (!chainKept)
        QVERIFY(zip.read(QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
}

void TestXlsx::failedSaveLeavesOldFile_data()
{
    QTest::addColumn<QString>("target");
    // Neither target can be created: the first lies in a folder that does not exist, and the
    // second treats the file plain.txt as a folder.
    QTest::newRow("missing folder") << "missing/out.xlsx";
    QTest::newRow("parent is a file") << "plain.txt/out.xlsx";
}

void TestXlsx::failedSaveLeavesOldFile()
{
    QFETCH(QString, target);
    // A folder of its own and not m_dir, since the whole listing is compared at the end.
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("text");
    plain.close();
    Book book(Book::Xlsx);
    SampleWorkbook::fill(&book);
    QVERIFY(!book.save(dir.filePath(target)));
    QVERIFY(!book.errorMessage().isEmpty());
    QCOMPARE(fileBytes(plain.fileName()), QByteArray("text"));
    // Hidden files are listed as well, so a temporary file that the failed save left behind would
    // show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("plain.txt")});
}

// An update copies the entries it keeps from the file it read, held open from the read to the save:
// a file that another program changed meanwhile is left as that program wrote it, and a file put
// in its place lends the update nothing.
void TestXlsx::updateCopiesTheFileItRead()
{
    const QString path = m_dir.filePath(QStringLiteral("held.xlsx"));
    const QString other = m_dir.filePath(QStringLiteral("other.xlsx"));
    // Two workbooks that differ only in the text of the sheet the update leaves alone. That text
    // tells later which file the kept entries were copied from.
    for (const QString &file : {path, other}) {
        Book book(Book::Xlsx);
        book.addSheet(QStringLiteral("Keep"))->writeStr(0, 0, file == path ? "kept" : "other");
        book.addSheet(QStringLiteral("Data"))->writeStr(0, 0, QStringLiteral("old"));
        QVERIFY(book.save(file));
    }
    const QByteArray original = fileBytes(path);
    const SheetChoice data
        = [](const QStringList &names) { return int(names.indexOf(QStringLiteral("Data"))); };
    {
        // The inner block ends the book, and with it the file it holds open, before the second
        // half puts the file back.
        Book book(Book::Xlsx);
        QVERIFY2(book.loadForUpdate(path, data, false), qPrintable(book.errorMessage()));
        QFile file(path);
        // Truncating changes the same file in place, so the handle held by the book now sees the
        // new content as well.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("changed");
        // The time is set a minute ahead, so the change shows even where file times are too coarse
        // to tell a write that follows so soon. It is set before the close because setFileTime
        // needs an open file.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        book.getSheet(1)->writeStr(0, 0, QStringLiteral("new"));
        QVERIFY(!book.save(path));
        QCOMPARE(book.errorMessage(),
                 QStringLiteral("the workbook was changed by another program while it was updated"));
        QCOMPARE(fileBytes(path), QByteArray("changed"));
    }
    QFile::remove(path);
    QFile restored(path);
    QVERIFY(restored.open(QIODevice::WriteOnly));
    restored.write(original);
    restored.close();
    Book book(Book::Xlsx);
    QVERIFY2(book.loadForUpdate(path, data, false), qPrintable(book.errorMessage()));
    // Here the path gets another file, while the one that was read is only unlinked. On Unix its
    // content stays readable through the handle still open, so this update can succeed where the
    // one before had to fail.
    QVERIFY(QFile::remove(path) && QFile::rename(other, path));
    book.getSheet(1)->writeStr(0, 0, QStringLiteral("new"));
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    Book written(Book::Xlsx);
    QVERIFY2(written.load(path), qPrintable(written.errorMessage()));
    // "other" here would mean that the save opened the path again and copied from the file put in
    // its place.
    QCOMPARE(written.getSheet(0)->readStr(0, 0), QStringLiteral("kept"));
    QCOMPARE(written.getSheet(1)->readStr(0, 0), QStringLiteral("new"));
}

void TestXlsx::refusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Content that is no archive gives the short reason. The last row is an archive that opens, so
    // it is refused a step later and the message adds what is missing from it.
    QTest::newRow("empty") << QByteArray() << "not a workbook";
    QTest::newRow("text") << QByteArray("name,amount\nAnn,1\n") << "not a workbook";
    QTest::newRow("zip without workbook")
        << QByteArray::fromHex("504b0506000000000000000000000000000000000000")
        << "not a workbook: no workbook part";
}

void TestXlsx::refusesOtherFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("other.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    Book book(Book::Xlsx);
    QVERIFY(!book.load(path));
    QCOMPARE(book.errorMessage(), reason);
    // A refused file must leave no sheet behind that could be taken for its content.
    QCOMPARE(book.sheetCount(), 0);
    QVERIFY(!book.load(m_dir.filePath(QStringLiteral("none.xlsx"))));
}

void TestXlsx::fontsStartFromDefaults()
{
    // Font 0 is bold, italic, underlined and red; font 1 names only its size and family.
    QMap<QString, QByteArray> parts
        = HandmadePackage::xlsxParts("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>");
    // The cell's s="1" picks the second xf, which picks font 1. That font has no element for bold,
    // italic, strike or color, so these must come from the defaults and not from font 0, read just
    // before it.
    parts["xl/styles.xml"]
        = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<fonts count=\"2\"><font><b/><i/><strike/><u/><color rgb=\"FFFF0000\"/><sz val=\"14\"/>"
          "<name val=\"Arial\"/></font><font><sz val=\"9\"/><name val=\"Calibri\"/></font></fonts>"
          "<cellXfs count=\"2\"><xf fontId=\"0\"/><xf fontId=\"1\"/></cellXfs></styleSheet>";
    const QString path = m_dir.filePath(QStringLiteral("fonts.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(path, parts));
    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    // Makes sure that font 0 was read with its settings, as the checks below would prove little if
    // it had none. A <u/> without a value is a single underline, here 1.
    QVERIFY(book.font(0)->bold() && book.font(0)->italic() && book.font(0)->underline() == 1);
    const Font *font = book.getSheet(0)->cellFormat(0, 0)->font();
    QCOMPARE(font->size(), 9.0);
    QCOMPARE(font->name(), QStringLiteral("Calibri"));
    QVERIFY(!font->bold());
    QVERIFY(!font->italic());
    QVERIFY(!font->strikeOut());
    QCOMPARE(font->underline(), 0);
    QCOMPARE(font->color().kind, Color::Automatic);
}

void TestXlsx::repeatedColumnSpansCostTheirColumns()
{
    // 20,000 spans over every column: the last one that covers a column gives its width.
    QByteArray spans;
    // Applied column by column, the spans would mean 20,000 times 16,384 settings, about 328
    // million. The widths run from 1 to 7, and the last is 19999 % 7 + 1 = 1, since 19,999 is 7
    // times 2,857.
    for (int i = 0; i < 20000; ++i)
        spans += "<col min=\"1\" max=\"16384\" width=\"" + QByteArray::number(i % 7 + 1) + "\"/>";
    spans += "<col min=\"3\" max=\"4\" width=\"20\" hidden=\"1\"/>";
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(QByteArray());
    // The columns go in front of the rows, the order the sheet format asks for.
    parts["xl/worksheets/sheet1.xml"].replace("<sheetData>", "<cols>" + spans + "</cols><sheetData>");
    const QString path = m_dir.filePath(QStringLiteral("columns.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(path, parts));
    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->colWidth(0), double(19999 % 7 + 1));
    QCOMPARE(sheet->colWidth(16383), double(19999 % 7 + 1));
    // The file counts columns 3 to 4 from 1, which are indexes 2 and 3 here. Index 4 lies just
    // past the span, so it must not be hidden.
    QCOMPARE(sheet->colWidth(3), 20.0);
    QVERIFY(sheet->colHidden(2));
    QVERIFY(!sheet->colHidden(4));
}

void TestXlsx::isoDateCells_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("read"); // the moment, or the text of a string cell
    QTest::newRow("date and time") << QByteArray("2024-03-05T14:07:09") << 0 << "2024-03-05T14:07:09.000";
    QTest::newRow("date only") << QByteArray("2024-03-05") << 0 << "2024-03-05T00:00:00.000";
    QTest::newRow("milliseconds, in a time format")
        << QByteArray("2024-03-05T14:07:09.250") << 1 << "2024-03-05T14:07:09.250";
    // A day before serial 60, where counting the 29 February that never was would put a date one
    // day off.
    QTest::newRow("1900 system's first days") << QByteArray("1900-01-01") << 0 << "1900-01-01T00:00:00.000";
    // No serial number holds it: the text is kept.
    QTest::newRow("before 1900") << QByteArray("1850-07-14") << 0 << "text 1850-07-14";
}

void TestXlsx::isoDateCells()
{
    QFETCH(QByteArray, value);
    QFETCH(int, style);
    QFETCH(QString, read);
    const QString path = m_dir.filePath(QStringLiteral("isodates.xlsx"));
    // The cell has type d, so its value is the text of a date and not a serial number. B1 holds a
    // plain number beside it.
    QVERIFY(HandmadePackage::writeXlsx(
        path,
        HandmadePackage::xlsxParts("<row r=\"1\"><c r=\"A1\" t=\"d\" s=\"" + QByteArray::number(style)
                                   + "\"><v>" + value + "</v></c><c r=\"B1\"><v>7</v></c></row>")));
    // Gives one text for any outcome, failures too, so that a failed comparison names what the
    // cell turned out to be.
    auto moment = [](const Book &book, const Sheet *sheet) {
        if (sheet->cellType(0, 0) == CellType::String)
            return QStringLiteral("text ") + sheet->readStr(0, 0);
        // In the rows with style 0 the cell has to count as a date by its type, without help from
        // a date format.
        if (!sheet->isDate(0, 0))
            return QStringLiteral("not a date: %1").arg(sheet->readNum(0, 0));
        int year, month, day, hour, minute, second, millisecond;
        if (!book.dateUnpack(sheet->readNum(0, 0), &year, &month, &day, &hour, &minute, &second,
                             &millisecond))
            return QStringLiteral("no moment");
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond))
            .toString(Qt::ISODateWithMs);
    };
    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(moment(book, book.getSheet(0)), read);

    // An update of the sheet keeps the cell as it was written.
    book.getSheet(0)->writeNum(1, 0, 1);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    Book reread(Book::Xlsx);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    QCOMPARE(moment(reread, reread.getSheet(0)), read);
    // The text kept for a day before 1900 is no date, so the question put to Python below would
    // not fit it.
    if (read.startsWith(QLatin1String("text")))
        return;
    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
    QString error;
    // A value that is a date without a time is joined with midnight, and the output has
    // milliseconds, so that it has the form of the expected texts, such as
    // 2024-03-05T00:00:00.000.
    const QJsonValue seen = PythonOracle::run(QStringLiteral(R"(
import sys, json, datetime, openpyxl
value = openpyxl.load_workbook(sys.argv[1]).active['A1'].value
if not isinstance(value, datetime.datetime):
    value = datetime.datetime.combine(value, datetime.time())
print(json.dumps(value.isoformat(timespec='milliseconds')))
)"),
                                              {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(seen.toString(), read);
}

// Each row replaces one part of a package that reads well and gives the exact message expected.
// The reason names the part, and for a sheet its name comes first. In the last row 80 MiB, or
// 83,886,080 bytes, stand against a limit of 67,108,864.
void TestXlsx::damagedOrHostilePartsAreRefused_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // The first t element is not closed, so </si> meets an open t. The parser stops there although
    // the second string is whole.
    QTest::newRow("unclosed element in the shared strings")
        << "xl/sharedStrings.xml"
        << QByteArray("<sst " + main + "><si><t>first</si><si><t>second</t></si></sst>")
        << "part 'xl/sharedStrings.xml' is damaged: Opening and ending tag mismatch at line 1";
    // XML 1.0 does not allow the character 0x01 in any place.
    QTest::newRow("control character in the shared strings")
        << "xl/sharedStrings.xml" << QByteArray("<sst " + main + "><si><t>a\x01</t></si></sst>")
        << "part 'xl/sharedStrings.xml' is damaged: Unexpected byte 0x01 at line 1";
    QTest::newRow("truncated styles")
        << "xl/styles.xml"
        << QByteArray("<styleSheet " + main
                      + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/>"
                        "</numFmts><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numF")
        << "part 'xl/styles.xml' is damaged: Premature end of document at line 1";
    QTest::newRow("damaged workbook part")
        << "xl/workbook.xml" << QByteArray("<workbook " + main + "><sheets>")
        << "part 'xl/workbook.xml' is damaged: Premature end of document at line 1";
    QTest::newRow("damaged sheet") << "xl/worksheets/sheet1.xml"
                                   << QByteArray("<worksheet " + main + "><sheetData><row><c></row>")
                                   << "damaged sheet 'Data': part 'xl/worksheets/sheet1.xml' is damaged: "
                                      "Opening and ending tag mismatch at line 1";
    // Empty content has the test remove the part instead of writing an empty one, while the rest
    // of the package still refers to it.
    QTest::newRow("missing shared strings")
        << "xl/sharedStrings.xml" << QByteArray() << "part 'xl/sharedStrings.xml' is missing";
    QTest::newRow("damaged relationships")
        << "xl/_rels/workbook.xml.rels" << QByteArray("<Relationships><Relationship Id=\"rId1\"")
        << "part 'xl/_rels/workbook.xml.rels' is damaged";
    // 10,000 references to an entity of 10,000 characters, in 40 KB.
    QTest::newRow("entity expanding to 100 million characters")
        << "xl/sharedStrings.xml"
        << QByteArray("<!DOCTYPE sst [<!ENTITY e \"" + QByteArray(10000, 'x') + "\">]><sst " + main
                      + "><si><t>" + QByteArray("&e;").repeated(10000) + "</t></si></sst>")
        << "part 'xl/sharedStrings.xml' declares entities that expand to more than 10000000 characters";
    // The entity count reads UTF-16 only after a byte-order mark: the parts must be refused
    // without one too, or the count could be walked around.
    const QString expanding = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")
        + "<!DOCTYPE sst [<!ENTITY e \"" + QString(10000, 'x') + "\">]><sst " + main + "><si><t>"
        + QStringLiteral("&e;").repeated(10000) + "</t></si></sst>";
    // The bytes are the string's UTF-16 units as they lie in memory, two bytes each, so no mark
    // stands in front and only the XML declaration names the encoding.
    QTest::newRow("entity expanding in UTF-16 without a byte-order mark")
        << "xl/sharedStrings.xml"
        << QByteArray(reinterpret_cast<const char *>(expanding.utf16()), expanding.size() * 2)
        << "part 'xl/sharedStrings.xml' is damaged: Premature end of document at line 1";
    // 80 MiB of spaces deflate to less than 100 KB.
    QTest::newRow("part inflating 800 times its archive")
        << "xl/worksheets/sheet1.xml"
        << HandmadePackage::worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                      + QByteArray(80 << 20, ' '))
        << "damaged sheet 'Data': 'xl/worksheets/sheet1.xml' inflates to more than the 67108864 bytes "
           "allowed "
           "for this file";
}

void TestXlsx::damagedOrHostilePartsAreRefused()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // A1 refers to the shared string with index 1, which is the second, and B1 has style 1, which
    // makes 0.5 a time. Both are checked first, so a later refusal can only come from the part put
    // in.
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>0.5</v></c></row>");
    // The package as it stands reads.
    const QString path = m_dir.filePath(QStringLiteral("hostile.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(path, parts));
    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.getSheet(0)->readStr(0, 0), QStringLiteral("second"));
    QVERIFY(book.getSheet(0)->isDate(0, 1));

    if (content.isEmpty())
        parts.remove(part);
    else
        parts[part] = content;
    QVERIFY(HandmadePackage::writeXlsx(path, parts));
    // The same Book is loaded again on purpose: it still has the sheet of the first load, and
    // sheetCount() must be 0 after the refusal.
    QVERIFY(!book.load(path));
    QCOMPARE(book.errorMessage(), reason);
    QCOMPARE(book.sheetCount(), 0);
}

void TestXlsx::textsRoundTripOnEveryWritePath_data()
{
    QTest::addColumn<QString>("text");

    // An XML parser turns a bare carriage return, alone or before a line feed, into a line feed.
    // The writer has to write it as a character reference for it to come back.
    QTest::newRow("carriage return") << "a\rb";
    QTest::newRow("CR LF") << "a\r\nb";
    QTest::newRow("only a carriage return") << "\r";
    QTest::newRow("trailing carriage return") << "end\r";
    QTest::newRow("quotes and markup") << "\"q\" 'a' <b> & c";
    // The sheet format writes some characters as _xHHHH_, so a text that already looks like that
    // must come back as the letters it is and not as the character it seems to name.
    QTest::newRow("looks like an escape") << "_x000D_ and _x005f_";
    // XML 1.0 takes neither U+0007 nor U+FFFF, not even as a character reference, so they need the
    // format's own escape.
    QTest::newRow("control characters") << "tab\tbell\u0007 \uFFFF";
    QTest::newRow("pair") << "\U0001F600 \u00e9";
}

// A text reads back as it was whether its sheet was written from stored cells, streamed into a new
// workbook, or rewritten by an update, its text then shared.
void TestXlsx::textsRoundTripOnEveryWritePath()
{
    QFETCH(QString, text);
    const QString stored = m_dir.filePath(QStringLiteral("stored.xlsx"));
    const QString streamed = m_dir.filePath(QStringLiteral("streamed.xlsx"));
    {
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet(QStringLiteral("Texts"));
        sheet->writeStr(0, 0, text);
        sheet->writeStr(0, 1, QStringLiteral("plain"));
        QVERIFY2(book.save(stored), qPrintable(book.errorMessage()));
    }
    {
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet(QStringLiteral("Texts"));
        // The sheet gets only a pointer to the source, and the rows are taken during the save, so
        // the source has to live until save() returns.
        StreamedTexts rows({text, QStringLiteral("plain")});
        sheet->setStreamedRows(&rows, CellRange {0, 0, 0, 1}, false);
        QVERIFY2(book.save(streamed), qPrintable(book.errorMessage()));
    }
    {
        Book book(Book::Xlsx);
        QVERIFY2(book.load(streamed), qPrintable(book.errorMessage()));
        QCOMPARE(book.getSheet(0)->readStr(0, 0), text);
        // Changed, so that the update writes the sheet again, this text into the shared strings.
        book.getSheet(0)->writeStr(1, 0, text);
        QVERIFY2(book.save(streamed), qPrintable(book.errorMessage()));
    }
    for (const QString &path : {stored, streamed}) {
        Book book(Book::Xlsx);
        QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
        const Sheet *sheet = book.getSheet(0);
        QCOMPARE(sheet->readStr(0, 0), text);
        QCOMPARE(sheet->readStr(0, 1), QStringLiteral("plain"));
        // Only the streamed file went through the update, so only it has the second copy of the
        // text.
        if (path == streamed)
            QCOMPARE(sheet->readStr(1, 0), text);
    }
}

void TestXlsx::streamedEntriesReadBack_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("threads");

    QByteArray large;
    // Numbers scattered by a multiplication, the same in each run: text that packs, but not down
    // to almost nothing. It grows until it reaches 600 KiB.
    for (int i = 0; large.size() < 600 * 1024; ++i)
        large += QByteArray::number(qint64(i) * 2654435761u % 1000003) + (i % 3 ? "," : "\n");
    QList<QByteArray> small;
    // Pieces of 1 to 7 bytes, starting 5 bytes apart, so they overlap or leave gaps. That does no
    // harm, as the expected content is the pieces joined and not the large text.
    for (int i = 0; i < 2000; ++i)
        small.append(large.mid(i * 5, 1 + i % 7));
    QList<QByteArray> cut;
    // Pieces of 102,417 bytes, a size that is no round number: the text makes six of them, and the
    // last is a little shorter.
    for (int at = 0; at < large.size(); at += 100 * 1024 + 17)
        cut.append(large.mid(at, 100 * 1024 + 17));

    QTest::newRow("empty") << QList<QByteArray> {} << 3;
    QTest::newRow("one byte") << QList<QByteArray> {"x"} << 3;
    QTest::newRow("small pieces, one thread") << small << 1;
    QTest::newRow("small pieces, three threads") << small << 3;
    QTest::newRow("large pieces, one thread") << cut << 1;
    QTest::newRow("large pieces, three threads") << cut << 3;
    QTest::newRow("one piece") << QList<QByteArray> {large} << 3;
    // Each piece packed into the buffer of one before it, of another size.
    QList<QByteArray> mixed;
    // For each large piece there is a tiny one before it and forty small ones joined after it, so
    // the sizes go up and down from piece to piece.
    for (int k = 0; k < cut.size(); ++k)
        mixed << small.at(k) << cut.at(k) << small.mid(k * 40, 40).join();
    QTest::newRow("pieces of mixed sizes, one thread") << mixed << 1;
    QTest::newRow("pieces of mixed sizes, three threads") << mixed << 3;
    QByteArray noise;
    quint32 state = 1;
    // The unsigned state wraps at 32 bits and its top byte is used. Such bytes have no pattern to
    // pack, so the packed form of a piece may come out longer than the piece.
    while (noise.size() < 300 * 1024) {
        state = state * 1664525u + 1013904223u;
        noise += char(state >> 24);
    }
    QTest::newRow("bytes that do not pack") << QList<QByteArray> {noise.left(100000), noise.mid(100000)} << 3;
}

// An entry streamed piece by piece, packed on threads, reads back as its bytes in order; the read
// checks its size and checksum.
void TestXlsx::streamedEntriesReadBack()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, threads);
    const RunContext::ParallelWriting writing = RunContext::current().parallelWriting;
    // Only the number of threads changes; the other settings stay as they were.
    RunContext::current().parallelWriting.threads = threads;
    const QString path = m_dir.filePath(QStringLiteral("streamed.zip"));
    QFile::remove(path);
    {
        ZipArchive zip;
        QVERIFY(zip.openFile(path, true));
        // The pieces are handed over one per call, and an empty array ends the entry. So none of
        // the pieces in the data may itself be empty, or the rest would be lost.
        int next = 0;
        QVERIFY(zip.writeStreamed(QStringLiteral("data.txt"),
                                  [&] { return next < pieces.size() ? pieces.at(next++) : QByteArray(); }));
        // An entry after the streamed one, which is found again only if the archive has the right
        // end for the entry before it.
        QVERIFY(zip.write(QStringLiteral("after.txt"), "after"));
        QVERIFY2(zip.close(), qPrintable(zip.errorString()));
    }
    RunContext::current().parallelWriting = writing;
    ZipArchive zip;
    QVERIFY(zip.openForReading(path));
    bool ok = false;
    // ok tells an entry that is truly empty, as in the first data row, from one that could not be
    // read.
    QCOMPARE(zip.read(QStringLiteral("data.txt"), &ok), pieces.isEmpty() ? QByteArray() : pieces.join());
    QVERIFY2(ok, qPrintable(zip.errorString()));
    QCOMPARE(zip.read(QStringLiteral("after.txt")), QByteArray("after"));
}

void TestXlsx::streamedSheetOfManyPiecesReadsBack_data()
{
    QTest::addColumn<int>("threads");

    QTest::newRow("one thread") << 1;
    QTest::newRow("three threads") << 3;
}

// A streamed sheet of many pieces packed apart reads back cell for cell, here and in another
// program's reader.
void TestXlsx::streamedSheetOfManyPiecesReadsBack()
{
    QFETCH(int, threads);
    // 12,000 rows of 4 cells are 48,000 cells. At some 44 bytes of XML or more for each, the sheet
    // passes the 2 MiB asked for below.
    const int rows = 12000;
    const int columns = 4;
    const QString path = m_dir.filePath(QStringLiteral("pieces%1.xlsx").arg(threads));
    {
        const RunContext::ParallelWriting writing = RunContext::current().parallelWriting;
        RunContext::current().parallelWriting.threads = threads;
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet(QStringLiteral("Rows"));
        StreamedTable table(rows, tableText, columns);
        sheet->setStreamedRows(&table, CellRange {0, rows - 1, 0, columns - 1}, false);
        const bool saved = book.save(path);
        // Put back before the result is checked, because a failed QVERIFY2 returns from the test
        // at once and later tests would run with these threads.
        RunContext::current().parallelWriting = writing;
        QVERIFY2(saved, qPrintable(book.errorMessage()));
    }
    {
        ZipArchive zip;
        QVERIFY(zip.openForReading(path));
        bool ok = false;
        // Several pieces of the writer's size.
        QVERIFY(zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &ok).size() > 2 * 1024 * 1024);
        QVERIFY2(ok, qPrintable(zip.errorString()));
    }
    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    const Sheet *sheet = book.getSheet(0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // A plain comparison that stops at the first wrong cell and names it, as a failed
            // QCOMPARE would print two texts but not the row and column.
            if (sheet->readStr(row, column) != tableText(row, column))
                QFAIL(qPrintable(
                    QStringLiteral("cell %1, %2: %3").arg(row).arg(column).arg(sheet->readStr(row, column))));
        }
    }

    REQUIRE_PYTHON_MODULES(QStringLiteral("zipfile"));
    QString error;
    const QJsonValue result = PythonOracle::run(QStringLiteral(R"(
import sys, json, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps([z.testzip(), len(z.read("xl/worksheets/sheet1.xml"))]))
)"),
                                                {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // testzip() reads each entry and gives the name of the first whose checksum is wrong, or None,
    // which arrives as null.
    QVERIFY(result.toArray().at(0).isNull());
    QVERIFY(result.toArray().at(1).toInt() > 2 * 1024 * 1024);
}

void TestXlsx::rangesOfRowsMatchOnePass_data()
{
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<qint64>("rangeBytes");
    QTest::addColumn<int>("threads");

    // The settings cut the same 150 places finely, coarsely or not at all: one row a range is the
    // extreme on one side, and 1,000 rows a range is more than there are places.
    QTest::newRow("a row a range, one thread") << 1 << qint64(1) << 1;
    QTest::newRow("three rows a range, three threads") << 3 << qint64(1) << 3;
    QTest::newRow("cut by bytes, one thread") << 40 << qint64(1) << 1;
    QTest::newRow("cut by bytes, three threads") << 40 << qint64(700) << 3;
    QTest::newRow("ranges of rows, three threads") << 16 << qint64(1) << 3;
    QTest::newRow("one range") << 1000 << qint64(1) << 3;
}

// A sheet whose streamed rows are made in ranges on threads, among stored cells and row records,
// writes the bytes that one pass writes, its places checked once each in order.
void TestXlsx::rangesOfRowsMatchOnePass()
{
    QFETCH(int, rangeRows);
    QFETCH(qint64, rangeBytes);
    QFETCH(int, threads);
    const int places = 150;
    // Builds the same workbook each time, so that only the writing settings can make two results
    // differ. Gives the sheet's XML, or nothing when a step failed.
    const auto save
        = [&](const RunContext::ParallelWriting &chosen, const QString &name, QList<int> *checked) {
              const QString path = m_dir.filePath(name);
              QFile::remove(path);
              const RunContext::ParallelWriting writing = RunContext::current().parallelWriting;
              RunContext::current().parallelWriting = chosen;
              Book book(Book::Xlsx);
              Sheet *sheet = book.addSheet(QStringLiteral("Rows"));
              // Stored cells before, among, beside and after the streamed rows, and records on both.
              for (int row = 0; row < 2 * places + 3; row += 3) {
                  sheet->writeStr(row, 1, tableText(row, 4));
                  // Column 4 lies past the streamed columns 0 to 2, so in a row that has both, a
                  // stored cell follows the streamed ones.
                  sheet->writeNum(row, 4, row);
              }
              // These fall on every fourth row: row 12 has stored cells as well, while row 4 has
              // its record and no cells.
              for (int row = 0; row < 2 * places + 3; row += 4)
                  sheet->setRow(row, 20 + row % 9, nullptr, row % 8 == 0);
              PlacedTable table(places, tableText);
              // The range takes in the stored cells too, not just the streamed ones: rows 0 to 302
              // and columns 0 to 4.
              sheet->setStreamedRows(&table, CellRange {0, 2 * places + 2, 0, 4}, false);
              const bool saved = book.save(path);
              RunContext::current().parallelWriting = writing;
              *checked = table.checked;
              ZipArchive zip;
              bool ok = saved && zip.openForReading(path);
              const QByteArray bytes
                  = ok ? zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &ok) : QByteArray();
              return ok ? bytes : QByteArray();
          };
    RunContext::ParallelWriting onePass;
    // No sheet has that many rows, so this save stays with a single pass and gives the bytes to
    // compare with.
    onePass.minimumRows = std::numeric_limits<int>::max();
    QList<int> checkedOnce, checkedInRanges;
    const QByteArray expected = save(onePass, QStringLiteral("one.xlsx"), &checkedOnce);
    // The carriage return of a CR LF text is written as a reference and its line feed as it is.
    // Finding the pair shows that such texts really are in the sheet being compared.
    QVERIFY(expected.contains("&#13;\n"));
    const QByteArray ranged = save(RunContext::ParallelWriting {0, rangeRows, threads, rangeBytes},
                                   QStringLiteral("ranges.xlsx"), &checkedInRanges);
    // A failed save gives empty bytes, and two failures would compare equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(ranged, expected);
    QCOMPARE(checkedInRanges, checkedOnce);
    // 21 of the 150 places make no row, 3, 10, 17 and so on up to 143, yet each must have been
    // checked.
    QCOMPARE(checkedOnce.size(), places);
}

void TestXlsx::prefixedRowsAreWrittenWithTheirPrefix_data()
{
    QTest::addColumn<QString>("prefix");

    QTest::newRow("ASCII prefix") << QStringLiteral("x");
    // Two letters but three bytes in UTF-8, so a length counted in characters would cut the prefix
    // short.
    QTest::newRow("prefix of letters beyond ASCII") << QString::fromUtf8("tß");
}

// A sheet whose elements carry a prefix has its rows and cells written with that prefix.
void TestXlsx::prefixedRowsAreWrittenWithTheirPrefix()
{
    QFETCH(QString, prefix);
    const QByteArray name = prefix.toUtf8();
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"5\" hidden=\"1\"><c r=\"C5\" s=\"1\"/></row>");
    QByteArray &part = parts["xl/worksheets/sheet1.xml"];
    // The prefix first goes in after each "<", which also hits closing tags and the XML
    // declaration; the next two steps mend those. With the prefix x, "</row>" becomes "<x:/row>"
    // and then "</x:row>", and "<x:?xml" becomes "<?xml" again.
    part.replace("<", "<" + name + ":")
        .replace("<" + name + ":/", "</" + name + ":")
        .replace("<" + name + ":?", "<?");
    // The namespace has to be declared for the prefix instead of as the default, or the elements
    // would have a prefix that nothing defines.
    part.replace("<" + name + ":worksheet xmlns=", "<" + name + ":worksheet xmlns:" + name + "=");
    const QString path = m_dir.filePath(QStringLiteral("prefixed.xlsx"));
    QFile::remove(path);
    QVERIFY(HandmadePackage::writeXlsx(path, parts));
    const QString text = QString::fromUtf8("a&b ž");
    {
        Book book(Book::Xlsx);
        QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
        // Row index 1 lies between the rows 1 and 5 of the file, so the new row is set among rows
        // that were read.
        QVERIFY(book.getSheet(0)->writeStr(1, 0, text));
        QVERIFY(book.getSheet(0)->writeNum(1, 1, 2.5));
        QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    }
    ZipArchive zip;
    QVERIFY(zip.openForReading(path));
    const QByteArray xml = zip.read(QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(xml.contains("<" + name + ":row r=\"2\"><" + name + ":c r=\"A2\""), xml.constData());
    // B2 is the last cell of its row, so the closing tags of value, cell and row follow one
    // another, each with the prefix.
    QVERIFY2(xml.contains("<" + name + ":v>2.5</" + name + ":v></" + name + ":c></" + name + ":row>"),
             xml.constData());
    Book book(Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.getSheet(0)->readNum(0, 0), 1.0);
    QCOMPARE(book.getSheet(0)->readStr(1, 0), text);
    QCOMPARE(book.getSheet(0)->readNum(1, 1), 2.5);
    // An update reads the rows without values apart from the rest, with their prefix.
    for (const bool append : {true, false}) {
        Book update(Book::Xlsx);
        QVERIFY2(update.loadForUpdate(
                     path, [](const QStringList &) { return 0; }, append),
                 qPrintable(update.errorMessage()));
        // Row 5 of the file has a cell with a style and no value. It must still be known as
        // hidden, whether the update appends or not.
        QVERIFY(update.getSheet(0)->rowHidden(4));
    }
}

// A formula's attributes go back as they were read, markup characters in their values too.
void TestXlsx::formulaAttributesKeepTheirText()
{
    const QString path = m_dir.filePath(QStringLiteral("formula-attributes.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(
        path,
        HandmadePackage::xlsxParts(
            "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"array\" "
            "ref=\"B1\" r1=\"x&lt;&quot;&amp;&gt;&apos;y\">A1*2</f><v>2</v></c></row>")));
    {
        Book book(Book::Xlsx);
        QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
        // Any change has the sheet written again; the formula in B1 is not touched and goes back
        // as it was read.
        QVERIFY(book.getSheet(0)->writeStr(1, 0, QStringLiteral("new")));
        QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    }
    ZipArchive zip;
    QVERIFY(zip.openForReading(path));
    // Read with an XML parser and not searched as bytes, since a quote or an apostrophe may be
    // escaped in more than one way and still be the same value.
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/worksheets/sheet1.xml")));
    // The loop has no body: the condition itself moves on and stops at the first f element. If
    // there is none, it stops at the end of the document and the next check fails.
    while (!xml.atEnd()
           && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("f"))) { }
    QVERIFY2(xml.isStartElement() && xml.name() == QLatin1String("f"), qPrintable(xml.errorString()));
    QCOMPARE(xml.attributes().value(QLatin1String("t")).toString(), QStringLiteral("array"));
    QCOMPARE(xml.attributes().value(QLatin1String("ref")).toString(), QStringLiteral("B1"));
    QCOMPARE(xml.attributes().value(QLatin1String("r1")).toString(), QStringLiteral("x<\"&>'y"));
    // Comes last, because it reads on to the end of the element and its attributes are then no
    // longer at hand.
    QCOMPARE(xml.readElementText(), QStringLiteral("A1*2"));
}

void TestXlsx::numberCharsAreThoseOfQtsShortestText_data()
{
    // The values include 0.30000000000000004, which needs all 17 digits, and 9007199254740993,
    // which is 2^53 + 1: no double holds it, so the compiler stores 9007199254740992.
    QTest::addColumn<double>("value");
    // Each side of where the exponent form starts, for one digit and for several; zero of either
    // sign; the ends of the range.
    const QList<double> values {0.0,
                                -0.0,
                                1,
                                -1,
                                0.1,
                                0.0001,
                                0.00012,
                                1e-5,
                                1.5e-5,
                                100000,
                                1e6,
                                -1e6,
                                1.5e6,
                                1234567,
                                12345678.5,
                                1e15,
                                1e16,
                                1e21,
                                1e100,
                                1e-100,
                                123.456,
                                3297.92,
                                1200000,
                                12000000,
                                999999999999999.0,
                                4503599627370497.0,
                                45371,
                                0.30000000000000004,
                                123456789012345678.0,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                9007199254740993.0};
    // Seventeen digits are enough to tell any two doubles apart, so different values get different
    // row names, and -0.0 shows its sign.
    for (const double value : values)
        QTest::addRow("%.17g", value) << value;
}

void TestXlsx::numberCharsAreThoseOfQtsShortestText()
{
    QFETCH(double, value);
    // The first value whose characters differ, with both; empty when none does.
    QString difference;
    // Keeps the first difference and ignores the rest. Infinities and NaN are left out: the steps
    // below reach them from the ends of the range, and a cell has no number for them.
    const auto compare = [&difference](double number) {
        if (!difference.isEmpty() || !std::isfinite(number))
            return;
        // Enough for the longest exponent form: a sign, 17 digits, a point and e-308 make 24
        // characters.
        char chars[32];
        // The function writes into the buffer and returns how many characters it wrote, so no
        // closing zero is needed.
        const QString made = QString::fromLatin1(chars, xlsxNumberChars(number, chars));
        const QString expected = QString::number(number, 'g', QLocale::FloatingPointShortest);
        if (made != expected)
            difference = QStringLiteral("%1: %2 for %3").arg(number, 0, 'g', 17).arg(made, expected);
    };
    compare(value);
    // Around it: every bit pattern near the value, and decimals of two places above it.
    std::mt19937_64 random(quint64(std::abs(std::log2(std::abs(value) + 1)) * 1000) + 7);
    quint64 bits = 0;
    // Copying the bytes is the allowed way to see a double's bit pattern; reading it through a
    // pointer of another type is undefined.
    std::memcpy(&bits, &value, sizeof(bits));
    for (int k = 0; k < 2000; ++k) {
        // Neighbouring patterns are neighbouring doubles, and the drawn offsets run from -2000 to
        // 2000. Below the pattern of 0.0 the subtraction wraps round to a NaN, which compare()
        // passes over.
        const quint64 near = bits + (random() % 4001) - 2000;
        double other = 0;
        std::memcpy(&other, &near, sizeof(other));
        compare(other);
        // Steps of a hundredth, the kind of number an amount column holds: from 3297.92, k = 5
        // gives 3297.97. For the largest double the product is infinite and is passed over.
        compare(std::round(value * 100 + k) / 100);
    }
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The moc output is included below because a class with Q_OBJECT is declared in a source file
// here; without it the class would have no meta-object and would not link.
MORVANE_TEST(TestXlsx)
#include "test_xlsx.moc"
