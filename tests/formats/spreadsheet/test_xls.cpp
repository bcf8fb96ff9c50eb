/*
 * Tests reading, writing and updating .xls workbooks, with results checked by the reader here and,
 * in many tests, by the Python library xlrd as a second opinion. The inputs are workbooks written
 * on the spot, fixtures from other programs, and files damaged on purpose. For the last kind,
 * helpers split a workbook stream into records, change them, and lay out a compound file by hand.
 * The full load through Book and the values-only readXlsValues are held to the same results and
 * the same error texts. A refused update must leave the file byte for byte as it was.
 */
#include "testdatadir.h"
#include "testregistry.h"

#include "core/dataset.h"
#include "formats/excelaccess.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/format.h"
#include "formats/spreadsheet/sheetvalues.h"
#include "formats/spreadsheet/xls/biff.h"
#include "formats/spreadsheet/xls/compoundfile.h"
#include "formats/spreadsheet/xls/xlsreader.h"
#include "pythonoracle.h"
#include "sampleworkbook.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

using namespace Spreadsheet;

class TestXls : public QObject
{
    Q_OBJECT

private slots:
    void writtenWorkbookReadsEverywhere();
    void readsOtherProducersRecords();
    void readsDate1904();
    void readsXlwtWorkbook();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void updateWithChartsIsRefused();
    void updateCarriesUnknownRecords();
    void sharedStringsAcrossContinue();
    void limitsNeverWrap();
    void updatesXlwtWorkbook();
    void readsLargeSectorCompoundFile();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
    void updatesLibreOfficeWorkbook_data();
    void updatesLibreOfficeWorkbook();
    void refusesRealDrawings_data();
    void refusesRealDrawings();
    void astralTextAcrossContinue_data();
    void astralTextAcrossContinue();
    void writeCutShortSaysWhy_data();
    void writeCutShortSaysWhy();
    void valuesAsTheLoadedSheet_data();
    void valuesAsTheLoadedSheet();

private:
    // Writes the texts down column A of a new workbook and reads them back, here and with xlrd.
    void writeColumnAndReadBack(const QString &path, const QStringList &texts);

    // Shared by the slots and removed with the test object. Some file names are written anew for
    // each table row, so a test may not count on finding a file that another one left.
    QTemporaryDir m_dir;
};

namespace {

// The macro has to expand to a string literal, as it is joined to the next one at compile time.
const QString fixtures = QStringLiteral(MORVANE_TEST_DATA "/spreadsheet/");

// JSON written with single quotes, which none of the texts compared here hold.
QString jsonText(const char *text)
{
    // The text is parsed and written out again, so that spacing, key order and forms such as 1.0
    // and 1 come out as compactJson gives them. The brackets put the value into an array, because
    // a QJsonDocument holds an array or an object at its top, not a bare value.
    const QByteArray document = QByteArray("[") + QByteArray(text).replace('\'', '"') + "]";
    return QString::fromUtf8(QJsonDocument::fromJson(document).toJson(QJsonDocument::Compact));
}

// Wraps the value in an array just as jsonText does. The two results can be compared only because
// both carry the same brackets.
QString compactJson(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact));
}

// Prints one stream of a compound file. Base64 carries the raw bytes through JSON, and a stream
// that is not there comes out as an empty string, which the caller has to rule out before
// comparing.
const char *const streamScript = R"(
import sys, json, base64, xlrd.compdoc
doc = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read())
print(json.dumps(base64.b64encode(doc.get_named_stream(sys.argv[2]) or b'').decode()))
)";

// Writes the workbook that readsXlwtWorkbook and updatesXlwtWorkbook check cell by cell, so a
// change here needs the same change there. Column widths are in 1/256 of a character, hence 20 *
// 256 for 20. The final print gives the C++ side a JSON result to parse.
const char *const xlwtScript = R"(
import sys, json, datetime, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet('First')
sheet.write(0, 0, 'name')
sheet.write(1, 0, 'Ünïcode ✓')
sheet.write(1, 1, 12.25)
sheet.write(2, 1, -3)
sheet.write(3, 1, 1e20)
sheet.write(1, 2, True)
sheet.write(1, 3, datetime.datetime(2024, 3, 5, 14, 7, 9), xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss'))
sheet.write(1, 4, xlwt.Formula('2+3'))
sheet.write_merge(4, 5, 0, 1, 'merged')
sheet.row(2).hidden = True
sheet.col(2).hidden = True
sheet.col(0).width = 20 * 256
book.add_sheet('Second').write(0, 0, 'x')
book.save(sys.argv[1])
print(json.dumps(True))
)";

// Gives the row count as well as the values, so that a test can tell a short column from one with
// empty cells.
const char *const columnScript = R"(
import sys, json, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps({'rows': sheet.nrows, 'values': sheet.col_values(0)}))
)";

// Cells are addressed from 0 here, so cell_value(248, 0) is A249. The split position comes from
// the view settings of the sheet, which shows whether an update carried them over.
const char *const updateScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
print(json.dumps({'sheets': book.sheet_names(), 'a249': sheet.cell_value(248, 0), 'f1': sheet.cell_value(0, 5),
    'b2': sheet.cell_value(1, 1), 'cached': sheet.cell_value(7, 1), 'split': sheet.horz_split_pos,
    'added': book.sheet_by_name('Added').cell_value(0, 0)}))
)";

// Dumps the values of every sheet without formats, so dates appear as plain serials such as
// 45293.0.
const char *const sheetsScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1])
print(json.dumps([[s.name, [s.row_values(r) for r in range(s.nrows)]] for s in book.sheets()]))
)";

// The records of a workbook stream as they come, each with its header.
QVector<QByteArray> streamRecords(const QByteArray &stream)
{
    // A record is a type of two bytes, a body length of two bytes, both little-endian, and then
    // the body. The header stays on each piece, so joining the pieces gives the stream back.
    QVector<QByteArray> records;
    // Stops when fewer than four bytes are left for a header. A length that points past the end
    // gives a shortened last record, because mid() stops at the end of the data.
    for (int position = 0; position + 4 <= stream.size();) {
        // The casts to quint8 matter, since char may be signed: a length byte of 0x80 or more
        // would otherwise extend its sign over the higher bits. Bytes 04 01 give 4 + 256 = 260.
        const int length = quint8(stream.at(position + 2)) | quint8(stream.at(position + 3)) << 8;
        records.append(stream.mid(position, 4 + length));
        position += 4 + length;
    }
    return records;
}

// Needs a record of at least two bytes. Those from streamRecords have four or more.
quint16 recordType(const QByteArray &record)
{
    return quint16(quint8(record.at(0)) | quint8(record.at(1)) << 8);
}

// The file with its workbook stream's records changed by edit; the other streams as they were.
QByteArray withRecords(const QByteArray &file, const std::function<void(QVector<QByteArray> &)> &edit)
{
    // A file that cannot be read as a compound file gives an empty array, which a test has to
    // check for before it uses the result.
    CompoundFile compound;
    if (!compound.read(file))
        return QByteArray();
    QVector<CompoundFile::Stream> streams = compound.streams();
    for (CompoundFile::Stream &stream : streams) {
        if (stream.name != QLatin1String("Workbook"))
            continue;
        QVector<QByteArray> records = streamRecords(stream.data);
        edit(records);
        // The records are joined as edit left them. Lengths in record headers and sheet positions
        // stored in other records are not worked out again, so an edit that changes a body size
        // must correct the header itself, and one that adds bytes must not move the start of a
        // sheet.
        stream.data.clear();
        for (const QByteArray &record : qAsConst(records))
            stream.data += record;
    }
    return CompoundFile::write(streams);
}

// What a reading of values holds, line by line, for comparing two of them.
QStringList valuesDump(const SheetValues &values)
{
    // The used range and the date system go first, so that two readings with equal cells but
    // different bounds still differ.
    QStringList lines {QStringLiteral("range %1-%2 %3-%4 1904 %5")
                           .arg(values.firstRow())
                           .arg(values.lastRow())
                           .arg(values.firstCol())
                           .arg(values.lastCol())
                           .arg(values.isDate1904())};
    for (const SheetValues::Cell &cell : values.cells()) {
        const bool text = cell.kind == SheetValues::Kind::String;
        // Strings are compared by their text. Numbers are printed with 17 significant digits,
        // enough to tell any two different doubles apart. The cells are listed in the order they
        // are held, so a difference in order shows too.
        lines.append(QStringLiteral("%1,%2 %3 %4")
                         .arg(cell.row)
                         .arg(cell.column)
                         .arg(int(cell.kind))
                         .arg(text ? values.text(cell) : QString::number(cell.value, 'g', 17)));
    }
    for (const int row : values.hiddenRows())
        lines.append(QStringLiteral("hidden row %1").arg(row));
    for (const int column : values.hiddenColumns())
        lines.append(QStringLiteral("hidden column %1").arg(column));
    for (const Hyperlink &link : values.hyperlinks())
        lines.append(QStringLiteral("link %1-%2 %3-%4 %5")
                         .arg(link.range.firstRow)
                         .arg(link.range.lastRow)
                         .arg(link.range.firstColumn)
                         .arg(link.range.lastColumn)
                         .arg(link.target));
    return lines;
}

// Compound files laid out by hand: the streams in order from sector 0, then the directory,
// then the allocation table; no small-block stream and no extra allocation lists.
struct DirectoryEntry
{
    // Written as UTF-16 with a closing zero into a field of 64 bytes, so at most 31 characters
    // fit. The length is not checked.
    QString name;
    int type = 2; // 1 storage, 2 stream, 5 root
    // Indexes into the list of entries, with 0xFFFFFFFF for no link. The siblings of one storage
    // form a tree through left and right, and child names the root of the tree inside a storage.
    quint32 left = 0xFFFFFFFF, right = 0xFFFFFFFF, child = 0xFFFFFFFF;
    // With -1 the entry is written with the end-of-chain mark as its start and a size of 0.
    int stream = -1; // index into the streams, or none
};

// Overwrites four bytes in place, so offset + 4 must lie within the data. Calling data() detaches
// the array, which leaves other copies of the same bytes unchanged, and the tests below use that
// to damage one copy at a time.
void put32(QByteArray &data, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar *>(data.data()) + offset);
}

void put16(QByteArray &data, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar *>(data.data()) + offset);
}

// shift is the power of two of the sector size: 9 gives 512 bytes, 12 gives 4,096. patchTable
// receives the finished allocation table, indexed by sector number, and may damage it before it is
// written.
QByteArray compoundFile(int shift, const QVector<DirectoryEntry> &entries, const QVector<QByteArray> &streams,
                        const std::function<void(QVector<quint32> &)> &patchTable = {})
{
    const int size = 1 << shift;
    // Rounds up to whole sectors: at 512 bytes each, 4,096 bytes take 8 sectors and 4,097 take 9.
    auto sectorsFor = [&](qint64 bytes) { return int((bytes + size - 1) / size); };
    QVector<quint32> table;
    QVector<quint32> starts;
    // Reserves the next count sectors and notes the first of them in starts. With marker 0 each
    // entry names the following sector and the last one holds the end mark, so three sectors from
    // 0 read 1, 2, 0xFFFFFFFE. Any other marker is stored in every entry as it is.
    auto chain = [&](int count, quint32 marker) {
        starts.append(quint32(table.size()));
        for (int i = 0; i < count; ++i)
            table.append(marker ? marker : (i + 1 < count ? quint32(table.size() + 1) : 0xFFFFFFFE));
    };
    // The streams come first, so that starts.at(i) is the start of stream i. The directory and the
    // table are added after them and read through last().
    for (const QByteArray &stream : streams)
        chain(sectorsFor(stream.size()), 0);
    const int directorySectors = sectorsFor(qint64(entries.size()) * 128);
    chain(directorySectors, 0);
    const quint32 directoryStart = starts.last();
    // The table also has to list its own sectors, so its size depends on itself and grows until it
    // fits. A sector of 512 bytes holds 128 entries: with 127 other sectors one table sector is
    // enough, with 128 it takes two.
    int tableSectors = 1;
    while (sectorsFor(qint64(table.size() + tableSectors) * 4) > tableSectors)
        ++tableSectors;
    chain(tableSectors, 0xFFFFFFFD);
    const quint32 tableStart = starts.last();
    const int sectorCount = table.size();
    // The table fills whole sectors. Entries past the last real sector are marked as free, and
    // they do not count towards the file size, which is why sectorCount is taken before the
    // resize.
    table.resize(tableSectors * size / 4);
    std::fill(table.begin() + sectorCount, table.end(), 0xFFFFFFFF);
    // Patching comes after the starts are fixed and before anything is written, so the directory
    // still points at the right sectors and only the chains are wrong.
    if (patchTable)
        patchTable(table);

    // The header takes up a whole sector in front, so sector n begins at (n + 1) * size.
    QByteArray file(size + sectorCount * size, '\0');
    // Copies the bytes in one run, which is right because chain hands out neighbouring sectors.
    // The rest of the last sector stays zero.
    auto write = [&](quint32 sector, const QByteArray &bytes) {
        std::copy(bytes.cbegin(), bytes.cend(), file.begin() + size + int(sector) * size);
    };
    // The signature that marks a compound file. The count of 8 leaves out the closing zero of the
    // literal.
    std::copy_n("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, file.begin());
    put16(file, 24, 0x3E);
    // Major version 4 goes with sectors of 4,096 bytes and version 3 with 512. The field at offset
    // 30 has to agree with it.
    put16(file, 26, shift == 12 ? 4 : 3);
    put16(file, 28, 0xFFFE);
    put16(file, 30, quint16(shift));
    put16(file, 32, 6);
    // The number of directory sectors is stated in version 4 alone. Version 3 requires 0 here.
    put32(file, 40, shift == 12 ? quint32(directorySectors) : 0);
    put32(file, 44, quint32(tableSectors));
    put32(file, 48, directoryStart);
    // Streams shorter than this are looked up in the small-block stream, which these files do not
    // have. A stream passed in must therefore be at least 4,096 bytes long.
    put32(file, 56, 4096);
    put32(file, 60, 0xFFFFFFFE);
    put32(file, 68, 0xFFFFFFFE);
    // The header has room for 109 table sectors and no further lists are written, which limits the
    // files built here. With 512-byte sectors that is 109 * 128 = 13,952 sectors. The directory of
    // 50,000 storages needs about 99 of the 109.
    for (int i = 0; i < 109; ++i)
        put32(file, 76 + i * 4, i < tableSectors ? tableStart + quint32(i) : 0xFFFFFFFF);
    for (int i = 0; i < streams.size(); ++i)
        write(starts.at(i), streams.at(i));
    QByteArray directory(directorySectors * size, '\0');
    for (int i = 0; i < entries.size(); ++i) {
        const DirectoryEntry &entry = entries.at(i);
        const int base = i * 128;
        for (int c = 0; c < entry.name.size(); ++c)
            put16(directory, base + c * 2, entry.name.at(c).unicode());
        // The length is in bytes and includes the closing zero: "Workbook" gives (8 + 1) * 2 = 18.
        put16(directory, base + 64, quint16((entry.name.size() + 1) * 2));
        directory[base + 66] = char(entry.type);
        put32(directory, base + 68, entry.left);
        put32(directory, base + 72, entry.right);
        put32(directory, base + 76, entry.child);
        put32(directory, base + 116, entry.stream >= 0 ? starts.at(entry.stream) : 0xFFFFFFFE);
        put32(directory, base + 120, entry.stream >= 0 ? quint32(streams.at(entry.stream).size()) : 0);
    }
    // The directory fills whole sectors too, so two entries at 512 bytes leave two unused ones.
    // Their links must say none, because a link of 0 would name the root entry.
    for (int i = entries.size(); i < directorySectors * size / 128; ++i) {
        put32(directory, i * 128 + 68, 0xFFFFFFFF);
        put32(directory, i * 128 + 72, 0xFFFFFFFF);
        put32(directory, i * 128 + 76, 0xFFFFFFFF);
    }
    write(directoryStart, directory);
    QByteArray tableBytes(tableSectors * size, '\0');
    for (int i = 0; i < table.size(); ++i)
        put32(tableBytes, i * 4, table.at(i));
    write(tableStart, tableBytes);
    return file;
}

// The workbook stream of a one-sheet book, long enough to live in regular sectors.
QByteArray workbookStream(const std::function<void(Sheet *)> &fill)
{
    // Saving through Book and taking the stream out again gives records that are right to begin
    // with, so a test can damage one field and know what caused the refusal.
    Book book(Book::Xls);
    fill(book.addSheet(QStringLiteral("Data")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xls"));
    if (!book.save(path))
        return QByteArray();
    CompoundFile file;
    if (!file.read(fileBytes(path)))
        return QByteArray();
    QByteArray stream = file.stream(QStringLiteral("Workbook"))->data;
    // Fills up with zeros to 4,096 bytes, the limit given in the header that compoundFile writes.
    // A shorter stream would be searched for among the small blocks. Longer streams are left as
    // they are.
    stream.append(QByteArray(std::max(0, 4096 - int(stream.size())), '\0'));
    return stream;
}

// Offset of the first record of the type in a workbook stream.
int recordOffset(const QByteArray &stream, quint16 type)
{
    // Goes from header to header, so bytes inside a body that look like the type are not taken for
    // a record. The result is the position of the header, and a field of the body lies 4 bytes
    // further on than its place in the body.
    for (int offset = 0; offset + 4 <= stream.size();) {
        const quint16 found
            = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(stream.constData()) + offset);
        if (found == type)
            return offset;
        offset += 4
            + qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(stream.constData()) + offset + 2);
    }
    return -1;
}

// Asks for old cells, the appended one and the second sheet, so that an update which lost any of
// them shows.
const char *const xlwtUpdateScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
print(json.dumps({'sheets': book.sheet_names(), 'a1': sheet.cell_value(0, 0), 'b2': sheet.cell_value(1, 1),
    'a9': sheet.cell_value(8, 0), 'second': book.sheet_by_name('Second').cell_value(0, 0)}))
)";

} // namespace

void TestXls::writtenWorkbookReadsEverywhere()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.xls"));
    Book book(Book::Xls);
    SampleWorkbook::fill(&book);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));

    Book reread(Book::Xls);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    // compare returns an empty string when it finds no difference, and otherwise the text of it
    // appears in the test log.
    QCOMPARE(SampleWorkbook::compare(reread), QString());

    REQUIRE_PYTHON_MODULES(QStringLiteral("xlrd"));
    QString error;
    // A second reader is needed here, since an error made alike in writing and reading would
    // cancel out in the comparison above.
    const QJsonObject seen = PythonOracle::run(QString::fromUtf8(SampleWorkbook::xlrdDump),
                                               {path, QStringLiteral("Sample")}, &error)
                                 .toObject();
    QVERIFY2(!seen.isEmpty(), qPrintable(error));
    // Each cell is its xlrd type, its value and its format code, with types 1 text, 2 number, 3
    // date and 4 boolean. 0.5882986111111111 of a day is 50,829 seconds or 14:07:09, and
    // 1.1574074074074073e-05 is a single second.
    QCOMPARE(compactJson(seen.value("cells")), jsonText(R"({
        '0,0': [1, 'text', 'General'], '0,1': [2, 1234.5, 'General'], '0,2': [4, 1, 'General'],
        '0,3': [3, 45356, 'm/d/yy'], '0,4': [3, 0.5882986111111111, 'h:mm:ss'], '0,5': [1, '00123', '@'],
        '0,6': [1, 'hidden column', 'General'],
        '1,0': [1, 'Ünïcode ✓ & <tags>', 'General'], '1,1': [2, -0.1, 'General'], '1,2': [4, 0, 'General'],
        '1,3': [3, 61, 'm/d/yy'], '1,4': [3, 1.1574074074074073e-05, 'h:mm:ss'],
        '2,0': [1, 'link', 'General'], '3,0': [1, 'merged', 'General'], '5,0': [1, 'hidden row', 'General']})"));
    QCOMPARE(compactJson(seen.value("links")), jsonText("{'2,0': 'http://example.com/page'}"));
    // xlrd gives ends that are one past the last, so this merge covers rows 3 and 4 and columns 0
    // and 1.
    QCOMPARE(compactJson(seen.value("merges")), jsonText("[[3, 5, 0, 2]]"));
    QCOMPARE(compactJson(seen.value("hiddenRows")), jsonText("[5]"));
    QCOMPARE(compactJson(seen.value("hiddenCols")), jsonText("[6]"));
    // Widths are in 1/256 of a character, so 6400 is 25 characters. Heights are in twentieths of a
    // point, so the 600 below is 30 points.
    QCOMPARE(compactJson(seen.value("widths")), jsonText("{'0': 6400}"));
    QCOMPARE(compactJson(seen.value("heights")), jsonText("{'1': 600}"));
}

void TestXls::readsOtherProducersRecords()
{
    Book book(Book::Xls);
    QVERIFY2(book.load(fixtures + QStringLiteral("sst_continue.xls")), qPrintable(book.errorMessage()));
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->name(), QStringLiteral("Strings"));
    // Shared strings that cross into Continue records, wide and compressed.
    QCOMPARE(sheet->readStr(248, 0), QString::fromUtf8("Ωμέγα ").repeated(30));
    QCOMPARE(sheet->readStr(249, 0), QStringLiteral("row 249 ") + QString(22, QLatin1Char('x')));
    QCOMPARE(sheet->readStr(400, 0), QStringLiteral("last"));
    // Compressed numbers, alone and in runs.
    QCOMPARE(sheet->readNum(0, 1), -42.0);
    QCOMPARE(sheet->readNum(1, 1), 123.45);
    QCOMPARE(sheet->readNum(2, 1), 0.5);
    QCOMPARE(sheet->readNum(3, 1), 7.0);
    QCOMPARE(sheet->readNum(3, 2), 2.5);
    QCOMPARE(sheet->readStr(4, 1), QStringLiteral("inline label"));
    QCOMPARE(sheet->cellType(5, 1), CellType::Boolean);
    QVERIFY(sheet->readBool(5, 1));
    QCOMPARE(sheet->cellType(6, 1), CellType::Error);
    // The formula and its stored result are both kept: the cell reports a formula, and reading it
    // as text gives the result.
    QVERIFY(sheet->isFormula(7, 1));
    QCOMPARE(sheet->readStr(7, 1), QStringLiteral("cached"));
    QCOMPARE(sheet->cellType(8, 1), CellType::Blank);
    QCOMPARE(sheet->cellType(8, 2), CellType::Blank);
    // One past row 400, which holds the last string. The end column is 3 because the second number
    // of the run lies in column 2.
    QCOMPARE(sheet->lastRow(), 401);
    QCOMPARE(sheet->lastCol(), 3);
    // False means that nothing was met which a save would lose. updateCarriesUnknownRecords
    // updates this same file and depends on it.
    QVERIFY(!book.hasUnkeptContent());
}

void TestXls::readsDate1904()
{
    Book book(Book::Xls);
    QVERIFY2(book.load(fixtures + QStringLiteral("date1904.xls")), qPrintable(book.errorMessage()));
    // The date system comes from the file and not from the caller. Read in the 1900 system, the
    // second date would come out 1,462 days early, as 4 March 2020.
    QVERIFY(book.isDate1904());
    const Sheet *sheet = book.getSheet(0);
    const QList<QDateTime> expected {QDateTime(QDate(1904, 1, 1), QTime(0, 0)),
                                     QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
    for (int row = 0; row < expected.size(); ++row) {
        int year, month, day, hour, minute, second, millisecond;
        // The cells hold plain numbers, and it is their number format that makes them dates.
        QVERIFY(sheet->isDate(row, 0));
        QVERIFY(book.dateUnpack(sheet->readNum(row, 0), &year, &month, &day, &hour, &minute, &second,
                                &millisecond));
        QCOMPARE(QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond)),
                 expected.at(row));
    }
}

void TestXls::readsXlwtWorkbook()
{
    REQUIRE_PYTHON_MODULES(QStringLiteral("xlwt"));
    const QString path = m_dir.filePath(QStringLiteral("xlwt.xls"));
    QString error;
    // The result is not used. A script that failed shows in error, which is checked before the
    // file is opened.
    PythonOracle::run(QString::fromUtf8(xlwtScript), {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Book book(Book::Xls);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.getSheetName(1), QStringLiteral("Second"));
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->readStr(0, 0), QStringLiteral("name"));
    QCOMPARE(sheet->readStr(1, 0), QString::fromUtf8("Ünïcode ✓"));
    QCOMPARE(sheet->readNum(1, 1), 12.25);
    QCOMPARE(sheet->readNum(2, 1), -3.0);
    QCOMPARE(sheet->readNum(3, 1), 1e20);
    QCOMPARE(sheet->cellType(1, 2), CellType::Boolean);
    QVERIFY(sheet->readBool(1, 2));
    QVERIFY(sheet->isDate(1, 3));
    int year, month, day, hour, minute, second, millisecond;
    QVERIFY(
        book.dateUnpack(sheet->readNum(1, 3), &year, &month, &day, &hour, &minute, &second, &millisecond));
    // Compared to the second. The source time has no milliseconds, and the unpacked ones are left
    // out.
    QCOMPARE(QDateTime(QDate(year, month, day), QTime(hour, minute, second)),
             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QVERIFY(sheet->isFormula(1, 4));
    // value(0) gives a default range when there are no merges, so the check fails and does not
    // stop the program. Both ends are inclusive here, unlike those of xlrd.
    QVERIFY(sheet->merges().value(0) == (CellRange {4, 5, 0, 1}));
    QVERIFY(sheet->rowHidden(2));
    QVERIFY(sheet->colHidden(2));
    QCOMPARE(sheet->colWidth(0), 20.0);
}

// The reasons are compared as whole texts, so rewording a message of the reader needs the same
// change here.
void TestXls::refusesOtherFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("encrypted") << fixtures + "encrypted.xls"
                               << "encrypted workbook";
    QTest::newRow("xlsx") << fixtures + "strings.xlsx"
                          << "not an .xls workbook (an .xlsx file?)";
    // A script from the fixtures folder serves as an ordinary text file.
    QTest::newRow("text") << fixtures + "make_xls_fixtures.py"
                          << "not a workbook";
    // Found by fuzzing: the first was read after its stream was freed, the second walked a used
    // range of millions of cells.
    QTest::newRow("fuzzed, read after free") << fixtures + "fuzzed-freed-stream.xls"
                                             << "damaged string table";
    QTest::newRow("fuzzed, sheet-wide range") << fixtures + "fuzzed-wide-range.xls"
                                              << "damaged string table";
}

void TestXls::refusesOtherFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    Book book(Book::Xls);
    QVERIFY(!book.load(path));
    QCOMPARE(book.errorMessage(), reason);
    // A refused load must not leave behind the sheets it had read up to that point.
    QCOMPARE(book.sheetCount(), 0);
}

void TestXls::updateWithChartsIsRefused()
{
    // Uses a directory of its own, because the last check lists everything in it and the shared
    // one holds files of other tests.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.xls"));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("chart.xls"), path));
    const QByteArray before = fileBytes(path);
    Book book(Book::Xls);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.sheetType(0), 0);
    QCOMPARE(book.sheetType(1), int(SheetType::Chart));
    QCOMPARE(book.getSheet(0)->readNum(0, 0), 3.0);
    // Loading and reading work in spite of the chart. What cannot be kept matters only when the
    // file is to be saved.
    QVERIFY(book.hasUnkeptContent());
    book.getSheet(0)->writeStr(1, 0, QStringLiteral("new"));
    QVERIFY(!book.save(path));
    QVERIFY(book.errorMessage().contains(QLatin1String("charts")));
    QCOMPARE(fileBytes(path), before);
    // Hidden files are listed as well, so a temporary file left by the refused save would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("chart.xls")});
}

void TestXls::updateCarriesUnknownRecords()
{
    const QString path = m_dir.filePath(QStringLiteral("update.xls"));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("sst_continue.xls"), path));
    // QFile::copy takes over the permissions of the source, and a fixture may be read-only, which
    // would stop the update.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Book book(Book::Xls);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    Sheet *sheet = book.getSheet(0);
    // Three kinds of change in one save: a new cell, a number over an existing one (B2 held
    // 123.45), and a new sheet. The rest of the file has to come through unchanged.
    sheet->writeStr(0, 5, QStringLiteral("appended"));
    sheet->writeNum(1, 1, 99);
    book.addSheet(QStringLiteral("Added"))->writeNum(0, 0, 42);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));

    Book reread(Book::Xls);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    // This string crosses a record boundary in the original and was not touched, so it shows
    // whether the string table survived being written again.
    QCOMPARE(reread.getSheet(0)->readStr(248, 0), QString::fromUtf8("Ωμέγα ").repeated(30));
    QCOMPARE(reread.getSheet(0)->readStr(7, 1), QStringLiteral("cached"));
    QVERIFY(reread.getSheet(0)->isFormula(7, 1));

    REQUIRE_PYTHON_MODULES(QStringLiteral("xlrd"));
    QString error;
    const QJsonObject seen = PythonOracle::run(QString::fromUtf8(updateScript), {path}, &error).toObject();
    QVERIFY2(!seen.isEmpty(), qPrintable(error));
    // The 'split' of 1 is a view setting that the test never sets, so it can only come from the
    // original records.
    QCOMPARE(
        compactJson(seen),
        jsonText(
            R"({'sheets': ['Strings', 'Added'], 'a249': 'Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα Ωμέγα ',
        'f1': 'appended', 'b2': 99, 'cached': 'cached', 'split': 1, 'added': 42})"));
    // The other streams of the file keep their bytes.
    const QJsonValue before = PythonOracle::run(QString::fromUtf8(streamScript),
                                                {fixtures + "sst_continue.xls", "Extra"}, &error);
    const QJsonValue after = PythonOracle::run(QString::fromUtf8(streamScript), {path, "Extra"}, &error);
    // A stream missing from both files would give two equal empty strings, so the original has to
    // be shown to hold something first.
    QVERIFY2(!before.toString().isEmpty(), qPrintable(error));
    QCOMPARE(after, before);
}

// A failed check returns from this helper alone and the calling test runs on, so callers make it
// their last step.
void TestXls::writeColumnAndReadBack(const QString &path, const QStringList &texts)
{
    Book book(Book::Xls);
    Sheet *sheet = book.addSheet(QStringLiteral("Column"));
    for (int i = 0; i < texts.size(); ++i)
        sheet->writeStr(i, 0, texts.at(i));
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));

    Book reread(Book::Xls);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(reread.getSheet(0)->readStr(i, 0), texts.at(i));

    REQUIRE_PYTHON_MODULES(QStringLiteral("xlrd"));
    QString error;
    const QJsonObject seen = PythonOracle::run(QString::fromUtf8(columnScript), {path}, &error).toObject();
    QVERIFY2(!seen.isEmpty(), qPrintable(error));
    // The lists are compared whole, so a missing, added or shifted row fails as well as a wrong
    // text.
    QCOMPARE(seen.value("values").toVariant().toStringList(), texts);
}

void TestXls::sharedStringsAcrossContinue()
{
    // Enough strings, wide and compressed, of lengths that land on many record boundaries.
    QStringList texts;
    // The leading number makes every text different, so each takes its own entry in the shared
    // table. Every third one has letters outside Latin-1 and needs two bytes a character. Since 7
    // and 23 have no common factor, the repeat count runs through all values from 1 to 23.
    for (int i = 0; i < 3000; ++i) {
        const QString unit = i % 3 == 0 ? QString::fromUtf8("žluť") : QStringLiteral("abc");
        texts.append(QString::number(i) + unit.repeated(1 + (i * 7) % 23));
    }
    const QString path = m_dir.filePath(QStringLiteral("strings.xls"));
    writeColumnAndReadBack(path, texts);
}

void TestXls::limitsNeverWrap()
{
    const QString path = m_dir.filePath(QStringLiteral("limits.xls"));
    Book book(Book::Xls);
    Sheet *sheet = book.addSheet(QStringLiteral("Tall"));
    // The last row of the format, which counts from 0. The two writes after it lie one past the
    // last row and one past the last column.
    sheet->writeStr(65535, 0, QStringLiteral("last row"));
    QVERIFY(!sheet->writeStr(65536, 0, QStringLiteral("beyond")));
    QVERIFY(!sheet->writeStr(0, 256, QStringLiteral("beyond")));
    QCOMPARE(sheet->skippedCellCount(), qint64(2));
    // A formula is kept as its text.
    QVERIFY(sheet->writeFormula(1, 0, QStringLiteral("=A1&\"!\"")));
    QCOMPARE(sheet->readStr(1, 0), QStringLiteral("=A1&\"!\""));
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));

    REQUIRE_PYTHON_MODULES(QStringLiteral("xlrd"));
    QString error;
    const QJsonObject seen = PythonOracle::run(QString::fromUtf8(columnScript), {path}, &error).toObject();
    QVERIFY2(!seen.isEmpty(), qPrintable(error));
    // xlrd counts rows up to the last used one, so the full 65,536 shows that the last row was
    // written at its true place.
    QCOMPARE(seen.value("rows").toInt(), 65536);
    const QJsonArray values = seen.value("values").toArray();
    // Row 65536 cut to 16 bits would be row 0. A1 was not written, so it has to come back empty.
    QCOMPARE(values.first().toString(), QString());
    QCOMPARE(values.at(1).toString(), QStringLiteral("=A1&\"!\""));
    QCOMPARE(values.last().toString(), QStringLiteral("last row"));
}

void TestXls::updatesXlwtWorkbook()
{
    // Another common producer writes the ordinary protection records of every sheet.
    REQUIRE_PYTHON_MODULES(QStringLiteral("xlwt"), QStringLiteral("xlrd"));
    const QString path = m_dir.filePath(QStringLiteral("xlwt-update.xls"));
    QString error;
    PythonOracle::run(QString::fromUtf8(xlwtScript), {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Book book(Book::Xls);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    // Protection records as such must not count as content that cannot be kept, or workbooks from
    // this producer could not be updated.
    QVERIFY(!book.hasUnkeptContent());
    // Row 8 is A9, below the merged cells in rows 4 and 5, so no old cell is replaced.
    book.getSheet(0)->writeStr(8, 0, QStringLiteral("appended"));
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    const QJsonObject seen
        = PythonOracle::run(QString::fromUtf8(xlwtUpdateScript), {path}, &error).toObject();
    QVERIFY2(!seen.isEmpty(), qPrintable(error));
    QCOMPARE(
        compactJson(seen),
        jsonText(
            "{'sheets': ['First', 'Second'], 'a1': 'name', 'b2': 12.25, 'a9': 'appended', 'second': 'x'}"));
}

void TestXls::readsLargeSectorCompoundFile()
{
    // Version 4 files use sectors of 4,096 bytes, the header filling the first one.
    const QByteArray stream = workbookStream([](Sheet *sheet) {
        for (int row = 0; row < 300; ++row)
            sheet->writeStr(row, 0, QStringLiteral("row %1").arg(row));
    });
    // The stream has to be longer than one sector, or the reader would not need to follow a chain
    // through the table at all.
    QVERIFY(stream.size() > 4096);
    const QString path = m_dir.filePath(QStringLiteral("v4.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The root names entry 1 as its child, and entry 1 owns stream 0. Shift 12 gives the sectors
    // of 4,096 bytes.
    file.write(compoundFile(12,
                            {DirectoryEntry {"Root Entry", 5, 0xFFFFFFFF, 0xFFFFFFFF, 1, -1},
                             DirectoryEntry {"Workbook", 2, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0}},
                            {stream}));
    file.close();
    Book book(Book::Xls);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.getSheet(0)->readStr(299, 0), QStringLiteral("row 299"));
}

void TestXls::refusesHostileFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // empty when the file reads
    const QByteArray stream = workbookStream([](Sheet *sheet) {
        sheet->writeStr(0, 0, QStringLiteral("a"));
        sheet->writeStr(1, 0, QStringLiteral("b"));
    });
    // The mark for no sibling and no child in a directory entry.
    const quint32 none = 0xFFFFFFFF;
    const QVector<DirectoryEntry> plain {DirectoryEntry {"Root Entry", 5, none, none, 1, -1},
                                         DirectoryEntry {"Workbook", 2, none, none, none, 0}};
    // The control case: it shows that a file laid out by compoundFile reads when nothing is
    // damaged, so the refusals below come from the damage.
    QTest::newRow("as written") << compoundFile(9, plain, {stream}) << QString();

    // 50,000 storages, each the right sibling of the one before, then the workbook.
    QVector<DirectoryEntry> chain {DirectoryEntry {"Root Entry", 5, none, none, 1, -1}};
    // Entry i names entry i + 1 as its right sibling, and storage 50,000 leads to the workbook at
    // 50,001. The tree is as deep as it is long, so a walk that called itself for each sibling
    // would nest 50,000 calls.
    for (int i = 1; i <= 50000; ++i)
        chain.append(DirectoryEntry {QStringLiteral("s%1").arg(i), 1, none, quint32(i + 1), none, -1});
    chain.append(DirectoryEntry {"Workbook", 2, none, none, none, 0});
    QTest::newRow("directory chain of 50,000 entries") << compoundFile(9, chain, {stream}) << QString();

    QVector<DirectoryEntry> cycle = plain;
    // Entry 1 is the workbook itself, so a walk that did not remember the entries it had seen
    // would go round on it.
    cycle[1].right = 1;
    QTest::newRow("directory entry that is its own sibling")
        << compoundFile(9, cycle, {stream}) << "damaged compound file: directory tree";
    // Sectors 0, 1, 2 and 3 lead back to 1. The stream has at least 4,096 bytes, which is 8
    // sectors, so sector 3 is part of its chain.
    QTest::newRow("sector chain that loops")
        << compoundFile(9, plain, {stream}, [](QVector<quint32> &table) { table[3] = 1; })
        << "damaged compound file: stream chain";
    QTest::newRow("directory chain that loops") << compoundFile(
        9, plain, {stream}, [&](QVector<quint32> &table) {
            // The streams start at sector 0, so the number of sectors they fill is also the number
            // of the first directory sector: 8 for a stream of 4,096 bytes. That sector is then
            // made its own successor.
            const int directory = (stream.size() + 511) / 512;
            table[directory] = quint32(directory);
        }) << "damaged compound file: directory chain";
    // The two directory entries fit in one sector, so the allocation table lies one sector after
    // the start of the directory. The first stream sector is made to lead into it, and the mark
    // found there is not a sector number.
    QTest::newRow("chain through the allocation table")
        << compoundFile(9, plain, {stream},
                        [&](QVector<quint32> &table) { table[0] = quint32((stream.size() + 511) / 512 + 1); })
        << "damaged compound file: stream chain";
    QByteArray longer = compoundFile(9, plain, {stream});
    // The place of the size field in entry 1: the header, the stream sectors, one entry of 128
    // bytes, and 120 bytes into the next. For 8 stream sectors this is 512 + 4,096 + 248 = 4,856.
    // The size written is still positive as a signed 32-bit number, so a test of the sign would
    // not catch it.
    put32(longer, 512 + ((stream.size() + 511) / 512) * 512 + 128 + 120, 0x7FFFFFF0);
    QTest::newRow("stream longer than the file")
        << longer << "damaged compound file: stream larger than the file";

    QByteArray farSheet = stream;
    // The body of the sheet record 0x0085 begins with the position of the sheet in the stream,
    // right after the header of 4 bytes. As a signed 32-bit number the new value is -2147483632,
    // which would pass a check against the upper end alone.
    put32(farSheet, recordOffset(farSheet, 0x0085) + 4, 0x80000010);
    QTest::newRow("sheet offset with the top bit set")
        << compoundFile(9, plain, {farSheet}) << "damaged sheet 'Data'";
    QByteArray shortStrings = stream;
    // The body of the string table record 0x00FC holds two counts. The second one, 4 + 4 bytes in,
    // is the number of different strings, and it now says 3 where the sheet has two.
    put32(shortStrings, recordOffset(shortStrings, 0x00FC) + 8, 3);
    QTest::newRow("string table shorter than it says")
        << compoundFile(9, plain, {shortStrings}) << "damaged string table";
    QByteArray farString = stream;
    // A string cell, record 0x00FD, holds row, column and format in 2 bytes each and then the
    // string index, so that index lies 4 + 6 bytes in. With two strings, 0 and 1 are valid and 7
    // is not.
    put32(farString, recordOffset(farString, 0x00FD) + 10, 7);
    QTest::newRow("cell of a string beyond the table")
        << compoundFile(9, plain, {farString}) << "damaged sheet 'Data': string 7 is not in the string table";
}

void TestXls::refusesHostileFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("hostile.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Closing writes out what is still buffered. Both readers below open the file by its path.
    file.close();
    Book book(Book::Xls);
    const bool loaded = book.load(path);
    // The values alone are read from the file's bytes in place: the same files, the same reasons.
    SheetValues values;
    int chosen = -1;
    QString error;
    // The two readers must agree on whether the file can be read before their results or reasons
    // are compared.
    QCOMPARE(readXlsValues(path, {}, &values, &chosen, &error), loaded);
    if (reason.isEmpty()) {
        QVERIFY2(loaded, qPrintable(book.errorMessage()));
        QCOMPARE(book.getSheet(0)->readStr(1, 0), QStringLiteral("b"));
        // SheetValues made from the loaded sheet gives the values in the same form as the direct
        // reading, so the two dumps can be compared line by line.
        QCOMPARE(valuesDump(values), valuesDump(SheetValues(*book.getSheet(0))));
        return;
    }
    QVERIFY(!loaded);
    QCOMPARE(book.errorMessage(), reason);
    QCOMPARE(error, reason);
    QCOMPARE(book.sheetCount(), 0);
}

void TestXls::updatesLibreOfficeWorkbook_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("expected"); // the sheets as xlrd reads them after two writes
    // The content of the fixture as xlrd gives it. It is put into the case that adds a sheet,
    // where this one has to stay as it was.
    const QString fixture = "['plain', [['a', 'b', 'c'], [1.0, 'x', 45293.0], [2.0, 'y', 45294.0]]]";
    // The row is written twice. Appending shows it twice after the old rows, while overwriting
    // shows it once, since the second write replaces the first. In the third case the first write
    // creates the sheet and the second overwrites it.
    QTest::newRow("append") << true << "plain"
                            << "[['plain', [['a', 'b', 'c'], [1.0, 'x', 45293.0], [2.0, 'y', 45294.0], "
                               "['3', 'z', 'w'], ['3', 'z', 'w']]]]";
    QTest::newRow("overwrite the sheet") << false << "plain"
                                         << "[['plain', [['3', 'z', 'w']]]]";
    QTest::newRow("add a sheet") << false << "added"
                                 << "[" + fixture + ", ['added', [['3', 'z', 'w']]]]";
}

// A workbook saved by another spreadsheet program holds an empty drawing group and a drawing
// with only the group of its shapes: it is updated, and again after that.
void TestXls::updatesLibreOfficeWorkbook()
{
    QFETCH(bool, append);
    QFETCH(QString, sheetName);
    QFETCH(QString, expected);
    // The row name in the path gives each case its own fresh copy of the fixture.
    const QString path = m_dir.filePath(QStringLiteral("libreoffice-%1.xls").arg(QTest::currentDataTag()));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("libreoffice-plain.xls"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Dataset dataset;
    dataset.setColumnCount(3);
    // The values are given as text, which is why the expected sheets hold '3' and not 3.0.
    dataset.appendRow({"3", "z", "w"}, false);
    // The second round updates a file that the first one wrote, so what an update puts out has to
    // be acceptable as input again.
    for (int write = 0; write < 2; ++write) {
        QString error;
        QVERIFY2(writeExcelSheet(FileType::ExcelXls, path, sheetName, true, append, dataset, {}, {}, false,
                                 error, nullptr),
                 qPrintable(error));
        Book book(Book::Xls);
        QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
        QVERIFY(!book.hasUnkeptContent());
    }

    REQUIRE_PYTHON_MODULES(QStringLiteral("xlrd"));
    QString error;
    const QJsonValue seen = PythonOracle::run(QString::fromUtf8(sheetsScript), {path}, &error);
    QVERIFY2(seen.isArray(), qPrintable(error));
    QCOMPARE(compactJson(seen), jsonText(qPrintable(expected)));
}

void TestXls::refusesRealDrawings_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray plain = fileBytes(fixtures + QStringLiteral("libreoffice-plain.xls"));
    // An empty file would hold no record to edit, so the cases are worth building only if the
    // fixture was read.
    QVERIFY(!plain.isEmpty());
    // Applies the edit to the first record of the type and leaves the others alone. A type that is
    // not found leaves the file without real drawings, and the test then fails at
    // hasUnkeptContent.
    const auto edited = [&](quint16 type, const std::function<void(QVector<QByteArray> &, int)> &edit) {
        return withRecords(plain, [&](QVector<QByteArray> &records) {
            for (int i = 0; i < records.size(); ++i) {
                if (recordType(records.at(i)) == type) {
                    edit(records, i);
                    // Needed for more than speed: the case of the second drawing inserts a copy
                    // right after the record, and a loop that went on would meet the copy, insert
                    // another, and not come to an end.
                    return;
                }
            }
        });
    };
    // An object (a shape, comment or chart) after the drawing that places it.
    QTest::newRow("object") << edited(Biff::Drawing, [](QVector<QByteArray> &records, int i) {
        // The first four bytes are the record header: type 0x5D and a length of 0x1A, or 26. The
        // body below it has 4 + 6 + 12 + 4 = 26 bytes, so the record after it is still found.
        records.insert(i + 1,
                       QByteArray::fromHex("5d001a00"
                                           "15001200"
                                           "190001001160"
                                           "000000000000000000000000"
                                           "00000000"));
    });
    // The one shape of the group is no longer the group itself.
    QTest::newRow("shape") << edited(
        Biff::Drawing, [](QVector<QByteArray> &records, int i) { records[i][4 + 76] = char(0x00); });
    // The copy is the same record that passes when it stands alone. Here it is the number of
    // drawings that makes the difference.
    QTest::newRow("second drawing") << edited(
        Biff::Drawing, [](QVector<QByteArray> &records, int i) { records.insert(i + 1, records.at(i)); });
    // The group stores pictures.
    QTest::newRow("pictures") << edited(
        Biff::DrawingGroup, [](QVector<QByteArray> &records, int i) { records[i][4 + 40 + 2] = char(0x01); });
}

// Drawings that hold anything are still refused, and the file is left as it was.
void TestXls::refusesRealDrawings()
{
    QFETCH(QByteArray, content);
    // withRecords gives an empty array when it cannot read the file, and the checks below would
    // then fail for the wrong reason.
    QVERIFY(!content.isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("drawing-%1.xls").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(path, content));
    Book book(Book::Xls);
    // A drawing hinders saving and not reading, so the load has to work and give the cells.
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.getSheet(0)->readStr(0, 0), QStringLiteral("a"));
    QVERIFY(book.hasUnkeptContent());
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.appendRow({"x"}, false);
    QString error;
    QVERIFY(!writeExcelSheet(FileType::ExcelXls, path, "plain", true, true, dataset, {}, {}, false, error,
                             nullptr));
    QVERIFY2(error.contains(QLatin1String("holds charts, drawings or macros")), qPrintable(error));
    QCOMPARE(fileBytes(path), content);
}

// A BIFF8 record body has at most 8,224 bytes. The string table starts with 8 bytes of counts and
// each string with 3 more, which leaves 8,213 bytes or 4,106 wide characters. In the last row
// 8,224 - 8 - 3 - 8,208 leaves 5 bytes, and after the 3 bytes that open the second string there is
// room for one unit, half a pair.
void TestXls::astralTextAcrossContinue_data()
{
    QTest::addColumn<QStringList>("texts");
    // One character outside the Basic Multilingual Plane. It takes two UTF-16 units, which have to
    // stay together in one record.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The string record has room for 4,106 characters of the first wide string, a Continue
    // record for 4,111 after its option byte.
    QTest::newRow("pair on the last unit of the string record") << QStringList {"a" + emoji.repeated(5000)};
    // Without a letter in front, pairs begin at even units. The 4,106 units of the string record
    // end between two pairs, and the 4,111 of the next record, an odd number, end inside one. The
    // "a" in the row above shifts the pairs by one, so there it is the string record that ends
    // inside a pair.
    QTest::newRow("pair on the last unit of a Continue record") << QStringList {emoji.repeated(5000)};
    // A compressed string fills the record up to the room for one wide character.
    QTest::newRow("room for half a pair") << QStringList {QString(8208, QLatin1Char('x')), emoji.repeated(3)};
}

// A text of characters beyond the Basic Multilingual Plane is never cut inside a character
// where its string runs on into the next record.
void TestXls::astralTextAcrossContinue()
{
    QFETCH(QStringList, texts);
    // A string after the long one shows that the reader finds its place again once the split text
    // is done.
    texts.append(QStringLiteral("after"));
    const QString path = m_dir.filePath(QStringLiteral("astral.xls"));
    writeColumnAndReadBack(path, texts);
}

void TestXls::writeCutShortSaysWhy_data()
{
    // The fourth argument of writeExcelSheet, which also decides whether a file is put in place
    // first.
    QTest::addColumn<bool>("update");
    QTest::newRow("new workbook") << false;
    QTest::newRow("update") << true;
}

// A disk that fills up takes the first part of a write and refuses the rest. A limit on the size
// of the files this process writes does the same, with its own reason.
void TestXls::writeCutShortSaysWhy()
{
    QFETCH(bool, update);
    const QString path = m_dir.filePath(QStringLiteral("cut.xls"));
    // Both rows use the same path, so a file from an earlier one has to go before the new workbook
    // case.
    QFile::remove(path);
    if (update)
        QVERIFY(QFile::copy(fixtures + QStringLiteral("libreoffice-plain.xls"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileBytes(path);
    Dataset dataset;
    dataset.setColumnCount(2);
    // 3,000 different texts make a workbook well over the 16,384 bytes allowed below, so the limit
    // is met while writing.
    for (int r = 0; r < 3000; ++r)
        dataset.appendRow({QString::number(r), QStringLiteral("value %1").arg(r)}, false);

    rlimit limit {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
    // Kept so that the old limit can be put back. Just the soft limit is lowered, because a
    // process may raise that again up to the hard limit without special rights.
    const rlimit saved = limit;
    limit.rlim_cur = 16384;
    // Going over the limit sends SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with EFBIG instead. The signal is therefore set before the limit.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    QString error;
    const bool written = writeExcelSheet(FileType::ExcelXls, path, "data", update, false, dataset, {}, {},
                                         true, error, nullptr);
    // Restored before any check of the result. A failed QVERIFY returns at once and would leave
    // the limit in force for the tests that follow and for the log.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    // The message has to hold the system's own text for the error, so the error number must be
    // kept from the failed write until the message is built.
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("Unknown error")), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
    // A hidden file whose name starts with .cut would be a partly written workbook left beside the
    // target.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".cut*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestXls::valuesAsTheLoadedSheet_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("index");
    // This workbook is written when the table is built. Its bytes serve three rows, one of them
    // with changed records.
    Book sample(Book::Xls);
    SampleWorkbook::fill(&sample);
    const QString samplePath = m_dir.filePath(QStringLiteral("values-sample.xls"));
    QVERIFY2(sample.save(samplePath), qPrintable(sample.errorMessage()));
    const QByteArray written = fileBytes(samplePath);
    QTest::newRow("links, hidden rows and columns, dates") << written << 0;
    QTest::newRow("strings across Continue, formulas")
        << fileBytes(fixtures + QStringLiteral("sst_continue.xls")) << 0;
    QTest::newRow("1904 dates") << fileBytes(fixtures + QStringLiteral("date1904.xls")) << 0;
    QTest::newRow("other producer") << fileBytes(fixtures + QStringLiteral("libreoffice-plain.xls")) << 0;
    // Index 1 is the chart sheet of this file, so both readers are asked for a sheet that is not a
    // worksheet.
    QTest::newRow("chart sheet") << fileBytes(fixtures + QStringLiteral("chart.xls")) << 1;
    QTest::newRow("no such sheet") << written << 3;
    // A cell given twice keeps its last value, wherever the cells come.
    QTest::newRow("cells twice and out of order") << withRecords(written, [](QVector<QByteArray> &records) {
        // The first and the last string or number cell of the stream, found by record type.
        int first = -1, last = -1;
        for (int i = 0; i < records.size(); ++i) {
            if (recordType(records.at(i)) == Biff::LabelSst || recordType(records.at(i)) == Biff::Number) {
                last = i;
                if (first < 0)
                    first = i;
            }
        }
        // After the swap the last cell comes first and the first one comes late, so rows no longer
        // rise. The record now at first is then inserted after last, so that cell is given twice
        // with others in between.
        std::swap(records[first], records[last]);
        records.insert(last + 1, records.at(first));
    }) << 0;
    QTest::newRow("damaged") << fileBytes(fixtures + QStringLiteral("fuzzed-freed-stream.xls")) << 0;
}

void TestXls::valuesAsTheLoadedSheet()
{
    QFETCH(QByteArray, content);
    QFETCH(int, index);
    const QString path = m_dir.filePath(QStringLiteral("values.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // Stands in for the caller's choice of a sheet: it ignores the names and returns the index of
    // the row, even one past the end.
    const SheetChoice choice = [index](const QStringList &) { return index; };

    Book book(Book::Xls);
    const bool loaded = book.load(path, choice);
    SheetValues values;
    // Starts at -2, which is neither an index nor the -1 for no sheet, so a reader that leaves it
    // unset is noticed.
    int chosen = -2;
    QString error;
    QCOMPARE(readXlsValues(path, choice, &values, &chosen, &error), loaded);
    if (!loaded) {
        // For a damaged file the agreement to check is that of the two error texts, as there are
        // no values to compare.
        QCOMPARE(error, book.errorMessage());
        return;
    }
    const Sheet *sheet = book.getSheet(index);
    // An index without a sheet is not an error: the load succeeds, and the choice is reported as
    // -1.
    QCOMPARE(chosen, sheet ? index : -1);
    if (sheet)
        QCOMPARE(valuesDump(values), valuesDump(SheetValues(*sheet)));
}

MORVANE_TEST(TestXls)
#include "test_xls.moc"
