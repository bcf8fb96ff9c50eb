#include "testregistry.h"

#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "datasetdifference.h"
#include "formats/excelaccess.h"
#include "formats/spreadsheet/sheetvalues.h"
#include "formats/spreadsheet/xlsx/xlsxreader.h"
#include "handmadepackage.h"

#include <QtTest>

#include <zip.h>

#include <system_error>
#include <thread>

using namespace Spreadsheet;

// A sheet's rows read in batches on threads, straight into the table, against the same sheet's
// values streamed on one thread and then made into the table.
class TestXlsxRows : public QObject
{
    Q_OBJECT

private slots:
    void batchesMatchOneThread_data();
    void batchesMatchOneThread();
    void otherMarkupIsLeftToOneThread_data();
    void otherMarkupIsLeftToOneThread();
    void failuresKeepTheirMessages();
    void sheetChecksumIsChecked_data();
    void sheetChecksumIsChecked();

private:
    QTemporaryDir m_dir;
};

namespace {

struct Options
{
    int ignoredRows = 0;
    bool cleaned = false; // trimmed, lines flattened, empty and hidden rows and columns left out
};

struct Read
{
    Dataset dataset;
    QList<int> counts;
};

Read oneThread(const QString &file, const Options &options)
{
    SheetValues values;
    int chosen = -1;
    QString error;
    Read read;
    if (!readXlsxValues(file, {}, &values, &chosen, &error))
        return read;
    int emptyRows = -1, hiddenColumns = -1, hiddenRows = -1;
    readExcelSheetValues(values, options.ignoredRows, options.cleaned, options.cleaned, options.cleaned,
                         options.cleaned, options.cleaned, read.dataset, emptyRows, hiddenColumns, hiddenRows,
                         nullptr);
    read.counts = {emptyRows, hiddenColumns, hiddenRows};
    return read;
}

bool inBatches(const QString &file, const Options &options, Read *read)
{
    SheetRowsRead rows;
    rows.options = {options.ignoredRows, options.cleaned, options.cleaned, options.cleaned};
    rows.trim = rows.flattenBreaks = options.cleaned;
    rows.dataset = &read->dataset;
    if (!readXlsxRows(
            file, [](const QStringList &) { return 0; }, &rows))
        return false;
    read->counts = {rows.emptyRows, rows.hiddenColumns, rows.hiddenRows};
    return true;
}

// Pieces of the part and batches of rows as small as given, on three threads.
class SmallPieces
{
public:
    SmallPieces(int pieceBytes, int batchBytes)
        : m_before(RunContext::current().parallelReading)
    {
        RunContext::ParallelReading &reading = RunContext::current().parallelReading;
        reading.archivePieceBytes = pieceBytes;
        reading.chunkBytes = batchBytes;
        reading.threads = 3;
    }
    ~SmallPieces() { RunContext::current().parallelReading = m_before; }

private:
    const RunContext::ParallelReading m_before;
};

// Rows of every kind of value, where a cut can fall anywhere: multi-unit characters, a surrogate
// pair, CR LF written raw and as references, shared strings, dates of a format and written as
// moments, gaps, hidden rows and a value in a hidden column only.
QByteArray usualRows(int count, bool fromColumnB)
{
    QByteArray rows;
    const QByteArray first = fromColumnB ? "B" : "A";
    const QByteArray second = fromColumnB ? "C" : "B";
    for (int r = 1; r <= count; ++r) {
        const QByteArray n = QByteArray::number(r);
        if (r % 17 == 5)
            continue; // a row without a record
        QByteArray row = "<row r=\"" + n + "\"" + (r % 13 == 4 ? " hidden=\"1\"" : "") + ">";
        if (r % 11 == 7) {
            // Only a format, and a value in the hidden column.
            row += "<c r=\"" + first + n + "\" s=\"1\"/><c r=\"D" + n + "\"><v>" + n + "</v></c></row>";
            rows += row;
            continue;
        }
        row += "<c r=\"" + first + n + "\"><v>" + QByteArray::number(r * 7919 % 10007) + "." + n + "</v></c>";
        row += "<c r=\"" + second + n + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  Ålesund 😀 " + n
            + "\r\nline&#13;&#10;two &amp; _x0041_ </t></is></c>";
        row += "<c r=\"E" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 3) + "</v></c>";
        row += "<c r=\"F" + n + "\" s=\"1\"><v>" + QByteArray::number(40000 + r) + (r % 5 ? ".25" : "")
            + "</v></c>";
        if (r % 4 == 0)
            row += "<c r=\"G" + n + "\" t=\"d\"><v>2024-03-0" + QByteArray::number(r % 9 + 1)
                + "T14:07:09</v></c>";
        if (r % 6 == 0)
            row += "<c r=\"H" + n + "\" t=\"b\"><v>1</v></c><c r=\"I" + n + "\" t=\"e\"><v>#N/A</v></c>";
        if (r % 9 == 0)
            row += "<c r=\"J" + n + "\"><f>A1+1</f></c><c r=\"K" + n + "\" t=\"str\"><f>B1</f><v>x" + n
                + "</v></c><c r=\"L" + n
                + "\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>rich </t></r><r>"
                  "<t>text</t></r><rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></is></c>";
        // Numbers written as their shortest text and otherwise.
        static const char *const numbers[] = {"0",
                                              "-0",
                                              "1.50",
                                              "1e5",
                                              "007",
                                              "-0.25",
                                              "123456789012345",
                                              "1234567890123456789",
                                              "0.1",
                                              ".5",
                                              " 7",
                                              "12345.678901234"};
        row += "<c r=\"M" + n + "\"><v>" + numbers[r % 12] + "</v></c>";
        // Inline texts that are their own bytes, and ones that trimming, an escape or decoding change.
        static const char *const texts[] = {"plain text", "trailing ", " leading", "tab&#9;inside", "x_x0041_",
                                            "Ãlesund", "~!@#$%^*()[]{}|;:'\",./?", "&lt;&amp;&gt;"};
        row += "<c r=\"N" + n + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + texts[r % 8]
            + "</t></is></c>";
        rows += row + "</row>\n";
    }
    return rows;
}

} // namespace

void TestXlsxRows::batchesMatchOneThread_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("batchBytes");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("cleaned");
    QTest::addColumn<bool>("threadsRefused");
    QTest::newRow("pieces of a byte, a row a batch") << "usual" << 1 << 1 << 0 << false << false;
    QTest::newRow("pieces of 7 bytes, batches of 100") << "usual" << 7 << 100 << 0 << true << false;
    QTest::newRow("pieces of 64 bytes, large batches") << "usual" << 64 << 100000 << 3 << true << false;
    QTest::newRow("the usual sizes") << "usual" << 64 * 1024 << 256 * 1024 << 0 << false << false;
    QTest::newRow("from column B, hidden columns") << "columns" << 5 << 300 << 0 << true << false;
    QTest::newRow("from column B, hidden columns kept") << "columns" << 5 << 300 << 1 << false << false;
    QTest::newRow("prefixed elements") << "prefixed" << 3 << 200 << 0 << false << false;
    QTest::newRow("rows only before the ones read") << "usual" << 50 << 500 << 5000 << true << false;
    // The sheet is then inflated and parsed on the reading thread alone.
    QTest::newRow("no threads to be had") << "usual" << 7 << 100 << 0 << true << true;
}

void TestXlsxRows::batchesMatchOneThread()
{
    QFETCH(QString, sheet);
    QFETCH(int, pieceBytes);
    QFETCH(int, batchBytes);
    QFETCH(int, ignoredRows);
    QFETCH(bool, cleaned);
    QFETCH(bool, threadsRefused);
    const bool columns = sheet == QLatin1String("columns");
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(usualRows(1200, columns));
    parts["xl/sharedStrings.xml"]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst><si><t>first</t></si>"
          "<si><t>ß&#x10348;</t></si><si><r><t>run </t></r><r><t>two</t></r></si></sst>";
    QByteArray &part = parts["xl/worksheets/sheet1.xml"];
    if (columns)
        part.replace("<sheetData>",
                     "<sheetViews/><cols><col min=\"4\" max=\"4\" hidden=\"1\"/><col min=\"7\" "
                     "max=\"8\" hidden=\"1\"/></cols><sheetData>");
    if (sheet == QLatin1String("prefixed")) {
        part.replace("<", "<x:").replace("<x:/", "</x:").replace("<x:?", "<?");
        part.replace("<x:worksheet xmlns=", "<x:worksheet xmlns:x=");
    }
    const QString file = m_dir.filePath(sheet + QStringLiteral(".xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(file, parts));

    const Options options {ignoredRows, cleaned};
    const Read expected = oneThread(file, options);
    QVERIFY(!expected.counts.isEmpty());
    SmallPieces small(pieceBytes, batchBytes);
    if (threadsRefused) {
        TaskPool::setThreadMaker([](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
    }
    Read read;
    const bool readInBatches = inBatches(file, options, &read);
    TaskPool::setThreadMaker({});
    QVERIFY(readInBatches);
    const QString difference = firstDifference(read.dataset, expected.dataset);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(read.counts, expected.counts);
    QCOMPARE(read.dataset, expected.dataset);
}

void TestXlsxRows::otherMarkupIsLeftToOneThread_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    const QByteArray row = "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
    QTest::newRow("comment") << QByteArray("<row r=\"1\"><!-- note --><c r=\"A1\"><v>1</v></c></row>" + row);
    QTest::newRow("rows out of order") << QByteArray(row + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    QTest::newRow("cells out of order")
        << QByteArray("<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"
                      "</row>"
                      + row);
    QTest::newRow("row without a reference") << QByteArray("<row><c r=\"A1\"><v>1</v></c></row>" + row);
    QTest::newRow("cell in another row") << QByteArray("<row r=\"1\"><c r=\"A3\"><v>1</v></c></row>" + row);
    QTest::newRow("undeclared entity")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&nbsp;</t>"
                      "</is></c></row>"
                      + row);
    QTest::newRow("section") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<x>]]></t>"
        "</is></c></row>"
        + row);
    QTest::newRow("link") << QByteArray(row
                                        + "</sheetData><hyperlinks><hyperlink ref=\"A2\" location=\"x\"/>"
                                          "</hyperlinks><sheetData>");
}

void TestXlsxRows::otherMarkupIsLeftToOneThread()
{
    QFETCH(QByteArray, sheetData);
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(sheetData);
    // The link's own element pair stands outside the rows' one.
    parts["xl/worksheets/sheet1.xml"].replace("<sheetData></sheetData>", "");
    const QString file = m_dir.filePath(QStringLiteral("other.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(file, parts));
    SmallPieces small(16, 16);
    Read batches;
    QVERIFY(!inBatches(file, Options(), &batches));
    // The input's route reads it the other way, to the same table or the same failure.
    const Read expected = oneThread(file, Options());
    Dataset dataset;
    int emptyRows = -1, hiddenColumns = -1, hiddenRows = -1;
    QString error;
    const bool read = readExcelSheet(FileType::ExcelXlsx, file, QString(), false, false, false, 0, false,
                                     false, dataset, emptyRows, hiddenColumns, hiddenRows, error, nullptr);
    QCOMPARE(read, !expected.counts.isEmpty());
    QCOMPARE(dataset, expected.dataset);
    if (read)
        QCOMPARE((QList<int> {emptyRows, hiddenColumns, hiddenRows}), expected.counts);
}

void TestXlsxRows::failuresKeepTheirMessages()
{
    const QByteArray rows
        = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>1<b/></v></c></row>";
    const QString file = m_dir.filePath(QStringLiteral("damaged.xlsx"));
    QVERIFY(HandmadePackage::writeXlsx(file, HandmadePackage::xlsxParts(rows)));
    SmallPieces small(16, 16);
    Dataset dataset;
    int emptyRows = 0, hiddenColumns = 0, hiddenRows = 0;
    QString error;
    QVERIFY(!readExcelSheet(FileType::ExcelXlsx, file, QString(), false, false, false, 0, false, false,
                            dataset, emptyRows, hiddenColumns, hiddenRows, error, nullptr));
    QCOMPARE(error,
             QStringLiteral("Unable to load Excel workbook '%1' information.\nError: damaged sheet 'Data': "
                            "part 'xl/worksheets/sheet1.xml' is damaged: Expected character data at line 1")
                 .arg(file));
    QCOMPARE(dataset.rowCount(), 0);
}

namespace {

// The parts as a package whose entries are stored, not deflated.
bool writeStored(const QString &path, const QMap<QString, QByteArray> &parts)
{
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        zip_source_t *source = zip_source_buffer(archive, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, it.key().toUtf8().constData(), source, 0) : -1;
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// Changes the checksum that both headers of the entry give.
bool alterChecksum(const QString &path, const QByteArray &entry)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    int altered = 0;
    for (int at = bytes.indexOf(entry); at >= 0; at = bytes.indexOf(entry, at + 1)) {
        if (at >= 30 && bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4)) {
            bytes[at - 30 + 14] = char(bytes.at(at - 30 + 14) ^ 0x5a);
            ++altered;
        } else if (at >= 46 && bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4)) {
            bytes[at - 46 + 16] = char(bytes.at(at - 46 + 16) ^ 0x5a);
            ++altered;
        }
    }
    return altered == 2 && file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace

void TestXlsxRows::sheetChecksumIsChecked_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("altered");
    QTest::addColumn<bool>("threadsRefused");
    QTest::newRow("deflated, checksum altered") << false << true << false;
    QTest::newRow("deflated, checksum altered, no threads") << false << true << true;
    QTest::newRow("stored") << true << false << false;
    QTest::newRow("stored, checksum altered") << true << true << false;
}

// The sheet's checksum, taken beside its inflating, fails the read wherever it differs from the
// one the package gives, on threads or not; a stored entry is checked as it is read.
void TestXlsxRows::sheetChecksumIsChecked()
{
    QFETCH(bool, stored);
    QFETCH(bool, altered);
    QFETCH(bool, threadsRefused);
    const QString file = m_dir.filePath(QStringLiteral("checksum.xlsx"));
    const QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(usualRows(1200, false));
    QVERIFY(stored ? writeStored(file, parts) : HandmadePackage::writeXlsx(file, parts));
    const Read expected = oneThread(file, Options());
    QVERIFY(!expected.counts.isEmpty());
    if (altered)
        QVERIFY(alterChecksum(file, "xl/worksheets/sheet1.xml"));
    SmallPieces small(64, 1000);
    if (threadsRefused) {
        TaskPool::setThreadMaker([](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
    }
    Read read;
    const bool readInBatches = inBatches(file, Options(), &read);
    Dataset dataset;
    int emptyRows = 0, hiddenColumns = 0, hiddenRows = 0;
    QString error;
    const bool loaded = readExcelSheet(FileType::ExcelXlsx, file, QString(), false, false, false, 0, false, false,
                                       dataset, emptyRows, hiddenColumns, hiddenRows, error, nullptr);
    TaskPool::setThreadMaker({});
    QCOMPARE(readInBatches, !altered);
    QCOMPARE(loaded, !altered);
    if (altered) {
        QVERIFY2(error.endsWith(QLatin1String("'xl/worksheets/sheet1.xml' is damaged")), qPrintable(error));
        QCOMPARE(dataset.rowCount(), 0);
    } else {
        QCOMPARE(read.dataset, expected.dataset);
        QCOMPARE(dataset, expected.dataset);
    }
}

MORVANE_TEST(TestXlsxRows)
#include "test_xlsxrows.moc"
