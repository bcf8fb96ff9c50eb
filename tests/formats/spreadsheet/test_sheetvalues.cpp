/*
 * Checks that reading a sheet's values straight from an .xlsx file gives the same dataset, counts
 * and error texts as loading the sheet into a book. Both routes end in SheetValues and pass
 * through convert(), so a difference points at the reading and not at the conversion. Workbooks
 * come from a fixture, from openpyxl or from handmade parts with unusual markup. A last test
 * leaves files aside: it builds values in memory and compares a conversion in one pass with one
 * split into ranges on several threads.
 */
#include "testdatadir.h"
#include "testregistry.h"

#include "core/dataset.h"
#include "core/runcontext.h"
#include "datasetdifference.h"
#include "formats/excelaccess.h"
#include "formats/progresssink.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/sheetvalues.h"
#include "formats/spreadsheet/xlsx/xlsxreader.h"
#include "handmadepackage.h"
#include "pythonoracle.h"

#include <QtTest>

using namespace Spreadsheet;

// A sheet's values streamed from an .xlsx file against the same sheet loaded into a book.
class TestSheetValues : public QObject
{
    Q_OBJECT

private slots:
    void streamedReadMatchesBook_data();
    void streamedReadMatchesBook();
    void streamedFailuresMatchBook_data();
    void streamedFailuresMatchBook();
    void rangesMatchOnePass_data();
    void rangesMatchOnePass();

private:
    // The workbook that a data row names, made on first use.
    QString workbook(const QString &name);
    // Shared by all data rows, so a workbook made for one is found again by the next, and removed
    // together with the test object.
    QTemporaryDir m_dir;
};

namespace {

// The second argument chooses the date system, "1" for 1904. "Sales 2024" is the second of four
// sheets, which is what the data row that asks for position 2 relies on. It has an empty row 4, a
// formula without a stored result, an error cell, a merge below the data, a value in G7 beyond the
// other columns, and hidden rows of which row 12 lies past all values. The final print gives run()
// the JSON it expects.
const char *const openpyxlWorkbook = R"(
import sys, datetime, json, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
if sys.argv[2] == '1':
    wb.epoch = CALENDAR_MAC_1904
first = wb.active
first.title = 'Cover'
first['B2'] = 'not this one'
sales = wb.create_sheet('Sales 2024')
sales.append(['name', 'amount', 'flag', 'when', 'time', 'note'])
sales.append(['Ann', 12.25, True, datetime.datetime(2024, 3, 5, 14, 7, 9), datetime.time(8, 30), '  spaced  '])
sales.append(['Bob', -3, False, datetime.date(1999, 12, 31), None, 'two\r\nlines'])
sales.append([])
sales.append(['Cy', 1e-7, None, datetime.datetime(1904, 1, 1), datetime.time(0, 0, 1, 500000), 'tab\there'])
sales.append(['Di', 123456789012345.0, True, datetime.date(2024, 2, 29), None, 'x'])
sales['D2'].number_format = 'yyyy-mm-dd hh:mm:ss'
sales['A3'].hyperlink = 'https://example.org/bob'
sales['F6'] = '#N/A'
sales['F6'].data_type = 'e'
sales['G5'] = '=1+1'
sales['G7'] = 'far'
sales.merge_cells('A9:C10')
sales['A9'] = 'merged'
sales.row_dimensions[3].hidden = True
sales.column_dimensions['C'].hidden = True
sales.row_dimensions[12].hidden = True
wb.create_sheet('Empty')
wb.create_chartsheet('Chart')
wb.save(sys.argv[1])
print(json.dumps(True))
)";

// What one route produced: a dataset with counts, or an error text with both left empty.
struct Read
{
    Dataset dataset;
    // Empty rows, hidden columns and hidden rows, in this order wherever the counts are compared.
    QList<int> counts;
    QString error;
};

struct Options
{
    // A sheet's name or its position counted from 1; empty means the first sheet.
    QString sheet;
    int ignoredRows = 0;
    bool trim = false, flatten = false, empty = false, hidden = false;
};

Read convert(SheetValues values, const Options &options)
{
    Read read;
    // Starting at -1 makes a count that the conversion didn't set stand out from a real 0.
    int emptyRows = -1, hiddenColumns = -1, hiddenRows = -1;
    // The one hidden option is passed twice, for rows and for columns.
    readExcelSheetValues(values, options.ignoredRows, options.trim, options.flatten, options.empty,
                         options.hidden, options.hidden, read.dataset, emptyRows, hiddenColumns, hiddenRows,
                         nullptr);
    read.counts = {emptyRows, hiddenColumns, hiddenRows};
    return read;
}

// Names are tried before positions and without regard to case, so a sheet called "2" wins over the
// second sheet.
int chooseSheet(const QStringList &names, const QString &sheet)
{
    if (sheet.isEmpty())
        return 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(sheet, Qt::CaseInsensitive) == 0)
            return i;
    }
    // "2" gives index 1. Text that is neither a name nor a number converts to 0 and gives -1,
    // which is no sheet.
    return sheet.toInt() - 1;
}

Read throughBook(const QString &file, const Options &options)
{
    Book book(Book::Xlsx);
    // The lambda refers to options and is used only during this call.
    const SheetChoice choice = [&](const QStringList &names) { return chooseSheet(names, options.sheet); };
    if (!book.load(file, choice))
        return Read {Dataset(), {}, book.errorMessage()};
    QStringList names;
    for (int i = 0; i < book.sheetCount(); ++i)
        names.append(book.getSheetName(i));
    // The choice is made again over the names the book reports, since load() doesn't hand back the
    // index it was given.
    return convert(SheetValues(*book.getSheet(chooseSheet(names, options.sheet))), options);
}

Read streamed(const QString &file, const Options &options)
{
    SheetValues values;
    int chosen = -1;
    QString error;
    const SheetChoice choice = [&](const QStringList &names) { return chooseSheet(names, options.sheet); };
    // Unlike the book, this route fills the values itself and needs no second lookup of the sheet.
    if (!readXlsxValues(file, choice, &values, &chosen, &error))
        return Read {Dataset(), {}, error};
    return convert(std::move(values), options);
}

// Sheet data that producers other than the usual ones write: cells out of order and written
// twice, rows and cells without references, inline and rich strings, ISO dates, errors,
// formulas without results, cells that carry only a format, and a hidden row set twice.
const QByteArray unusualSheetData
    = "<row r=\"3\" hidden=\"1\"><c r=\"B3\" t=\"inlineStr\"><is><r><t>rich </t></r><r><t>text</t></r>"
      "<rPh><t>phonetic</t></rPh></is></c><c r=\"A3\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"A1\" t=\"str\"><v>again_x000D_</v></c>"
      "<c r=\"C1\" t=\"d\"><v>2024-03-05T14:07:09.250</v></c><c r=\"D1\" t=\"d\"><v>1850-07-14</v></c></row>"
      "<row><c><v>7</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c><c><f>A1</f></c>"
      "<c s=\"1\"/><c s=\"1\"><v>0.75</v></c></row>"
      "<row r=\"3\" customHeight=\"1\" ht=\"20\"/>"
      "<row r=\"6\" hidden=\"1\"><c r=\"E6\" t=\"s\"><v>9</v></c><c r=\"XFE6\"><v>1</v></c></row>";

} // namespace

// The name selects both the file and its contents: names starting with "openpyxl" are made by the
// Python script, the rest from unusualSheetData with a variation each. "unusual" matches no branch
// and uses the data as it stands.
QString TestSheetValues::workbook(const QString &name)
{
    const QString file = m_dir.filePath(name + QStringLiteral(".xlsx"));
    // Data rows that name the same workbook share one file.
    if (QFile::exists(file))
        return file;
    if (name.startsWith(QLatin1String("openpyxl"))) {
        QString error;
        // The last character of the name is the script's date system flag, so "openpyxl1" gives a
        // 1904 workbook and "openpyxl0" a 1900 one.
        PythonOracle::run(QString::fromUtf8(openpyxlWorkbook), {file, name.right(1)}, &error);
        // Only a warning, because the path is returned regardless; the test itself then finds that
        // the file doesn't exist.
        if (!error.isEmpty())
            qWarning() << error;
        return file;
    }
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(unusualSheetData);
    // A reference into the map, so the edits below change the part that is written.
    QByteArray &sheet = parts["xl/worksheets/sheet1.xml"];
    if (name == QLatin1String("doctype")) {
        // A document type is read whole, as before, so that its entities are counted.
        sheet.replace("<worksheet", "<!DOCTYPE worksheet [<!ENTITY e \"entity text\">]><worksheet");
        // "again" is part of a cell's text, which now depends on the entity being expanded.
        sheet.replace("again", "&e;");
    } else if (name == QLatin1String("bom")) {
        sheet.prepend("\xEF\xBB\xBF");
        // Puts a line break and a comment between the XML declaration and the root element.
        sheet.replace("?><worksheet", "?>\n<!-- written by hand -->\n<worksheet");
    } else if (name == QLatin1String("second")) {
        // The unusual data moves to the second sheet before the first is overwritten. With the
        // steps swapped both sheets would hold the single 0, and reading the wrong one would go
        // unnoticed.
        HandmadePackage::addSecondSheet(&parts, sheet);
        sheet = HandmadePackage::worksheet("<row r=\"1\"><c r=\"A1\"><v>0</v></c></row>");
    } else if (name == QLatin1String("cols")) {
        // The second span lies inside the first and gives column 2 a width but no hidden flag, so
        // the two routes must agree on how overlapping spans combine.
        sheet.replace("<sheetData>", "<cols><col min=\"1\" max=\"3\" hidden=\"1\"/><col min=\"2\" max=\"2\" "
                                     "width=\"9\"/></cols><sheetData>");
        // One link covers a block of cells, B1:C4, and the other a single cell.
        sheet.replace("</sheetData>", "</sheetData><hyperlinks><hyperlink ref=\"B1:C4\" location=\"Sheet1!A1\"/>"
                                      "<hyperlink ref=\"A2\" location=\"x\"/></hyperlinks>");
    }
    // A failed write gives a null path, which the test's check for an existing file turns into a
    // failure.
    return HandmadePackage::writeXlsx(file, parts) ? file : QString();
}

void TestSheetValues::streamedReadMatchesBook_data()
{
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("cleaned"); // trimmed, lines flattened, empty and hidden rows left out
    QTest::newRow("other producer's strings, dates and errors") << "fixture" << "" << 0 << false;
    QTest::newRow("openpyxl, 1900 system, second sheet") << "openpyxl0" << "Sales 2024" << 0 << false;
    QTest::newRow("openpyxl, 1904 system, by position") << "openpyxl1" << "2" << 0 << false;
    // The lower-case name has to find "Sales 2024", so this row also covers the comparison without
    // case.
    QTest::newRow("openpyxl, cleaned, rows ignored") << "openpyxl0" << "sales 2024" << 2 << true;
    QTest::newRow("openpyxl, named by a wildcard") << "openpyxl0" << "Sal*" << 0 << true;
    QTest::newRow("openpyxl, empty sheet") << "openpyxl0" << "Empty" << 0 << false;
    QTest::newRow("openpyxl, chart sheet") << "openpyxl0" << "Chart" << 0 << false;
    QTest::newRow("unusual cells") << "unusual" << "" << 0 << false;
    QTest::newRow("unusual cells, cleaned") << "unusual" << "" << 1 << true;
    QTest::newRow("document type") << "doctype" << "" << 0 << false;
    QTest::newRow("byte-order mark and comment") << "bom" << "" << 0 << true;
    QTest::newRow("wanted sheet after the first") << "second" << "Other" << 0 << false;
    QTest::newRow("column spans and links") << "cols" << "" << 0 << false;
    QTest::newRow("column spans and links, cleaned") << "cols" << "" << 0 << true;
}

void TestSheetValues::streamedReadMatchesBook()
{
    QFETCH(QString, workbook);
    QFETCH(QString, sheet);
    QFETCH(int, ignoredRows);
    QFETCH(bool, cleaned);
    QString file;
    if (workbook == QLatin1String("fixture")) {
        file = QStringLiteral(MORVANE_TEST_DATA "/spreadsheet/strings.xlsx");
    } else {
        // The macro skips the test from inside this function, so only data rows that need openpyxl
        // are lost where it isn't installed.
        if (workbook.startsWith(QLatin1String("openpyxl")))
            REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
        // The local variable hides the method of the same name, hence the explicit this.
        file = this->workbook(workbook);
    }
    QVERIFY(QFile::exists(file));
    if (sheet.contains(QLatin1Char('*'))) {
        // As a batch run expands it: among the sheets that hold data.
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(sheet));
        const QStringList names = excelSheetNames(FileType::ExcelXlsx, file).filter(pattern);
        // "Sal*" must match exactly one sheet; "Cover" and the others have to be filtered out.
        QCOMPARE(names, QStringList {"Sales 2024"});
        sheet = names.first();
    }
    // One flag switches trimming, flattening, and the removal of empty and of hidden rows and
    // columns together.
    const Options options {sheet, ignoredRows, cleaned, cleaned, cleaned, cleaned};
    // The book is the reference. Its own error is ruled out first, otherwise two failed reads
    // would compare as equal empty datasets.
    const Read book = throughBook(file, options);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    const Read stream = streamed(file, options);
    QVERIFY2(stream.error.isEmpty(), qPrintable(stream.error));
    const QString difference = firstDifference(book.dataset, stream.dataset);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(stream.counts, book.counts);

    // The input's own route is the streamed one.
    Read input;
    int emptyRows = 0, hiddenColumns = 0, hiddenRows = 0;
    // The arguments differ in order from readExcelSheetValues(): the ignored rows come after the
    // first three flags here.
    QVERIFY(readExcelSheet(FileType::ExcelXlsx, file, sheet, cleaned, cleaned, cleaned, ignoredRows, cleaned,
                           cleaned, input.dataset, emptyRows, hiddenColumns, hiddenRows, input.error, nullptr));
    QCOMPARE(input.dataset, stream.dataset);
    QCOMPARE((QList<int> {emptyRows, hiddenColumns, hiddenRows}), stream.counts);
}

// Each reason is the complete error text and both routes must produce it word for word. The
// content column has two special values: an empty array removes the part from the package, and
// "corrupt" leaves the part alone and damages its compressed bytes later.
void TestSheetValues::streamedFailuresMatchBook_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Cutting after 120 bytes leaves elements open, so the document ends too early.
    QTest::newRow("sheet breaking off")
        << "xl/worksheets/sheet1.xml"
        << HandmadePackage::worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v>").left(120)
        << "damaged sheet 'Data': part 'xl/worksheets/sheet1.xml' is damaged: Premature end of document at "
           "line 1";
    QTest::newRow("unexpected element in a value")
        << "xl/worksheets/sheet1.xml"
        << HandmadePackage::worksheet("<row r=\"1\"><c r=\"A1\"><v>1<b/></v></c></row>")
        << "damaged sheet 'Data': part 'xl/worksheets/sheet1.xml' is damaged: Expected character data at "
           "line 1";
    QTest::newRow("missing sheet") << "xl/worksheets/sheet1.xml" << QByteArray()
                                   << "damaged sheet 'Data': part 'xl/worksheets/sheet1.xml' is missing";
    QTest::newRow("damaged shared strings")
        << "xl/sharedStrings.xml" << QByteArray("<sst><si><t>first</si></sst>")
        << "part 'xl/sharedStrings.xml' is damaged: Opening and ending tag mismatch at line 1";
    // An entity of 10000 characters used 10000 times would expand to 100000000 characters, ten
    // times the limit named in the message, from a part of only some 50 kB.
    QTest::newRow("entities in the sheet")
        << "xl/worksheets/sheet1.xml"
        << QByteArray("<!DOCTYPE worksheet [<!ENTITY e \"" + QByteArray(10000, 'x') + "\">]><worksheet><sheetData>"
                      + QByteArray("&e;").repeated(10000) + "</sheetData></worksheet>")
        << "damaged sheet 'Data': part 'xl/worksheets/sheet1.xml' declares entities that expand to more than "
           "10000000 characters";
    QTest::newRow("damaged compressed data") << "xl/worksheets/sheet1.xml" << QByteArray("corrupt")
                                             << "damaged sheet 'Data': 'xl/worksheets/sheet1.xml' is damaged";
}

void TestSheetValues::streamedFailuresMatchBook()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QByteArray rows;
    // Varying numbers keep the compressed sheet from shrinking to a few bytes, so that the offset
    // of 300 used below lies within it. Row 1 holds 7919, and row 127 holds 1005713 modulo
    // 1000003, which is 5710.
    for (int r = 1; r <= 2000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
            + QByteArray::number(r * 7919 % 1000003) + "</v></c></row>";
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(rows);
    if (content.isEmpty())
        parts.remove(part);
    else if (content != "corrupt")
        parts[part] = content;
    const QString file = m_dir.filePath(QStringLiteral("failing.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(file, parts));
    if (content == "corrupt") {
        // A byte in the middle of the sheet's compressed data.
        QFile zip(file);
        QVERIFY(zip.open(QIODevice::ReadWrite));
        QByteArray bytes = zip.readAll();
        int entry = -1;
        // Walks over the local file headers of the ZIP archive, which start with this signature.
        // The file name begins 30 bytes into a header and is compared with the wanted part.
        for (int at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4)) {
            if (bytes.mid(at + 30, part.size()) == part.toUtf8())
                entry = at;
        }
        QVERIFY(entry >= 0);
        // The compressed data follows the name and an extra field, whose length is stored low byte
        // first at offsets 28 and 29. With the 24 characters of "xl/worksheets/sheet1.xml" and no
        // extra field the data starts 54 bytes after the header. The casts keep bytes above 127
        // from counting as negative.
        const int start
            = entry + 30 + part.size() + quint8(bytes.at(entry + 28)) + 256 * quint8(bytes.at(entry + 29));
        // XOR with a nonzero value changes the byte whatever it was, and the file keeps its
        // length.
        bytes[start + 300] = char(bytes.at(start + 300) ^ 0x55);
        // readAll() left the position at the end, so writing without going back would append a
        // second copy. The file is closed when this block ends, before either route opens it.
        zip.seek(0);
        zip.write(bytes);
    }
    // Default options choose the first sheet and clean nothing.
    const Read book = throughBook(file, Options());
    QCOMPARE(book.error, reason);
    const Read stream = streamed(file, Options());
    QCOMPARE(stream.error, reason);
}

namespace {

// Values of every kind over rows with gaps: texts to trim and flatten (a multi-unit character, a
// surrogate pair, CR LF, a quote), dates, a value in a hidden column only, hidden rows, and links
// over one cell, over many rows, over the whole height and past the last value.
SheetValues handmadeValues(int rows)
{
    using Kind = SheetValues::Kind;
    SheetValues values;
    values.setBook(false, 65536, 256);
    for (int r = 0; r < rows; ++r) {
        // Rows 5, 22, 39 and so on get no cell at all.
        if (r % 17 == 5)
            continue;
        // Rows 7, 18, 29 and so on have a blank cell and a number in column 3, which is hidden
        // below. Leaving out hidden columns thus takes away their only value.
        if (r % 11 == 7) {
            values.addCell(r, 0, Kind::Blank, 0);
            values.addCell(r, 3, Kind::Number, r);
            continue;
        }
        values.addCell(r, 0, Kind::Number, r * 7919 % 10007 + 0.25);
        values.addTextCell(r, 1, QStringLiteral("  \u00C5lesund \U0001F600 %1\r\nline\ttwo ").arg(r % 7));
        // Every fourth row gets an empty text, the others one with quotes and a trailing CR.
        values.addTextCell(r, 2, r % 4 ? QStringLiteral("say \"%1\"\r").arg(r) : QString());
        // Every fifth row is a whole day, the rest have a time of 0.25, six in the morning.
        values.addCell(r, 4, Kind::Date, 40000 + r + (r % 5 ? 0.25 : 0));
        values.addCell(r, 5, Kind::Boolean, r % 2);
        if (r % 9 == 2)
            values.addCell(r, 6, Kind::Valueless, 0);
        // In every third row the text is only spaces, of which trimming leaves nothing.
        values.addTextCell(r, 7, r % 3 ? QStringLiteral("x") : QStringLiteral("   "));
    }
    values.setColumnHidden(3, true);
    // Hides rows 4, 17, 30 and so on, a step that shares no factor with the steps above, so hidden
    // rows meet all the other kinds.
    for (int r = 4; r < rows; r += 13)
        values.setRowHidden(r, true);
    const auto link = [&](int firstRow, int lastRow, int firstColumn, int lastColumn, const QString &target) {
        Hyperlink link;
        link.range = {firstRow, lastRow, firstColumn, lastColumn};
        link.target = target;
        values.addHyperlink(link);
    };
    // Spans many ranges when the rows are split, so each range has to find a link that began
    // before it.
    link(30, 900, 0, 0, QStringLiteral("#Sheet1!A1"));
    link(2, 2, 1, 2, QStringLiteral("https://example.org/"));
    link(0, rows - 1, 7, 7, QStringLiteral("whole"));
    // A link without a target, lying over cells that do have text.
    link(10, 12, 1, 1, QString());
    // Starts two rows after the end of the values: for 20 rows it covers rows 22 to 24.
    link(rows + 2, rows + 4, 2, 8, QStringLiteral("past"));
    // Comes after the last cell, hidden flag and link, and before the values are read.
    values.finish();
    return values;
}

// The progress that a read reports.
class ProgressLog : public ProgressSink
{
public:
    // Keeps every fraction in the order reported, which lets two reads be compared call by call.
    void onProcessed(double fraction) override { fractions.append(fraction); }
    QList<double> fractions;
};

// The outcome of one conversion, with the progress it reported on the way.
struct Made
{
    Dataset dataset;
    QList<int> counts;
    QList<double> progress;
};

// Builds the same values on each call and converts them under its own settings for parallel
// reading, so two calls differ only by minimumBytes.
Made madeRows(int rows, int ignoredRows, bool cleaned, qint64 minimumBytes, int rangeCells)
{
    RunContext::ParallelReading &reading = RunContext::current().parallelReading;
    // The settings belong to the current run context, which outlives this call. They are put back
    // after the read so that other tests see them unchanged.
    const RunContext::ParallelReading before = reading;
    reading.minimumBytes = minimumBytes;
    // Expressed in cells to make the cuts predictable: 11 cells is more than one full row of six
    // or seven and less than two, so cuts fall inside rows.
    reading.chunkBytes = rangeCells * int(sizeof(SheetValues::Cell));
    reading.threads = 3;
    SheetValues values = handmadeValues(rows);
    Made made;
    ProgressLog progress;
    int emptyRows = -1, hiddenColumns = -1, hiddenRows = -1;
    readExcelSheetValues(values, ignoredRows, cleaned, cleaned, cleaned, cleaned, cleaned, made.dataset, emptyRows,
                         hiddenColumns, hiddenRows, &progress);
    reading = before;
    made.counts = {emptyRows, hiddenColumns, hiddenRows};
    made.progress = progress.fractions;
    return made;
}

} // namespace

void TestSheetValues::rangesMatchOnePass_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("cleaned"); // trimmed, lines flattened, empty and hidden rows and columns left out
    QTest::addColumn<int>("rangeCells");
    QTest::newRow("a row a range") << 1500 << 0 << false << 1;
    QTest::newRow("a row a range, cleaned") << 1500 << 0 << true << 1;
    QTest::newRow("cuts inside rows, rows ignored") << 1500 << 40 << false << 11;
    QTest::newRow("cuts inside rows, cleaned, rows ignored") << 1500 << 40 << true << 11;
    QTest::newRow("long ranges") << 1500 << 0 << true << 2500;
    // All 20 rows are ignored and two more, so counting resumes at row 22, exactly where the last
    // link starts.
    QTest::newRow("only links past the values") << 20 << 22 << false << 1;
}

void TestSheetValues::rangesMatchOnePass()
{
    QFETCH(int, rows);
    QFETCH(int, ignoredRows);
    QFETCH(bool, cleaned);
    QFETCH(int, rangeCells);
    // A minimum that no sheet reaches keeps the read in one pass; the minimum of 0 in the next
    // call lets the same values be split.
    const Made onePass = madeRows(rows, ignoredRows, cleaned, std::numeric_limits<qint64>::max(), rangeCells);
    const Made ranges = madeRows(rows, ignoredRows, cleaned, 0, rangeCells);
    const QString difference = firstDifference(onePass.dataset, ranges.dataset);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(ranges.dataset.rowCount(), onePass.dataset.rowCount());
    QCOMPARE(ranges.dataset.columnCount(), onePass.dataset.columnCount());
    QCOMPARE(ranges.counts, onePass.counts);
    // Splitting must not show in the progress either, neither in the fractions nor in their number
    // or order.
    QCOMPARE(ranges.progress, onePass.progress);
    // Guards against two empty results passing as equal. It is left out when every row is ignored,
    // as there may then be nothing to read.
    if (rows > ignoredRows) {
        QVERIFY(onePass.dataset.rowCount() > 0);
        QVERIFY(onePass.progress.size() >= 2);
    }
}

MORVANE_TEST(TestSheetValues)
#include "test_sheetvalues.moc"
