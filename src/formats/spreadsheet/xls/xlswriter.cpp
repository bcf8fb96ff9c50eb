/*
 * Turns a book into the bytes of a BIFF8 workbook and puts them in a compound file on disk. The
 * sheets are made first, since their cells fill the table of strings that the globals then write;
 * the globals still come first in the stream, so the sheets' offsets are filled in last. Rows may
 * be made on several threads, but strings are numbered on one thread in row order, which keeps the
 * indexes independent of timing. Where the book was read from such a file, records kept from it
 * are written back between the new ones.
 */
#include "xlswriter.h"

#include "../book.h"
#include "../color.h"
#include "../font.h"
#include "../format.h"
#include "../sheet.h"
#include "../sheetrows.h"
#include "biff.h"
#include "compoundfile.h"
#include "core/batchpipeline.h"
#include "core/runcontext.h"
#include "core/textnumbers.h"
#include "formats/output/textwriters.h"
#include "services/memoryguard.h"
#include "xlssource.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace Spreadsheet {

namespace {

using namespace Biff;

const char stdLink[16] = {'\xD0', '\xC9', '\xEA', '\x79', '\xF9', '\xBA', '\xCE', '\x11',
                          '\x8C', '\x82', '\x00', '\xAA', '\x00', '\x4B', '\xA9', '\x0B'};
const char urlMoniker[16] = {'\xE0', '\xC9', '\xEA', '\x79', '\xF9', '\xBA', '\xCE', '\x11',
                             '\x8C', '\x82', '\x00', '\xAA', '\x00', '\x4B', '\xA9', '\x0B'};
// Without a source this many style formats are written ahead of the book's own, so the book's
// format 0 has index 15 in the file.
const int styleFormatCount = 15;
const int rowsPerBlock = 32;
// Past this the stream grows as it fills: a larger guess would only hold address space.
constexpr qint64 mostReservedSheetBytes = qint64(64) << 20;

// An index outside 0 to 63 and a theme colour both fall back to automatic, which the caller picks
// to suit the field: 64 for a border, 0x7FFF for a font.
int paletteIndex(const Color &color, int automatic)
{
    switch (color.kind) {
    case Color::Indexed:
        return color.index >= 0 && color.index < 64 ? color.index : automatic;
    case Color::Rgb:
        return nearestPaletteIndex(color.argb & 0xFFFFFF);
    default:
        return automatic;
    }
}

// The file format has no font 4, so numbers from there on move up by one: 3 stays 3, 4 becomes 5.
int biffFontIndex(int modelIndex)
{
    return modelIndex < 4 ? modelIndex : modelIndex + 1;
}

// The kind is 0x0005 for the globals and 0x0010 for a worksheet; 0x0600 is the BIFF8 version.
QByteArray bof(quint16 kind)
{
    DataWriter data;
    data.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0x000080C9).u32(0x00000206);
    return data.data();
}

// A string cell's record written before the string is numbered: where its index goes.
struct PendingString
{
    // An offset into the batch's cells rather than a pointer, because the buffer may move while
    // later cells are added.
    int at;
    // Worked out where the record is made, so the thread that numbers the strings need not hash
    // them.
    uint hash;
    QString text;
};

// The records of some rows of a sheet, made on a thread of the pool where they are a range of
// many: each row's record, and its cells' records, which row r's end at cellEnds[r].
struct XlsRowBatch
{
    // Set before the records are made, and left alone by clear(), which runs after it is set.
    SheetRowRange range;
    StreamWriter rowRecords;
    StreamWriter cells;
    // A row without cells repeats the end before it: two string cells of 14 bytes and then an
    // empty row give 28, 28.
    std::vector<int> cellEnds;
    std::vector<PendingString> strings;

    void clear()
    {
        rowRecords.clear();
        cells.clear();
        cellEnds.clear();
        strings.clear();
    }
};

// Rows in blocks: the records of up to 32 rows, then their cells, which wait meanwhile. Rows
// made in ranges form the blocks that one pass forms.
class XlsRowBlocks
{
public:
    // Keeps a reference, so the stream must outlive the blocks, and nothing else may be written to
    // it until finish() has put out the waiting cells.
    explicit XlsRowBlocks(StreamWriter &stream)
        : m_stream(stream)
    {
        m_cells.reserve(1 << 16);
    }
    // The row count carries over from batch to batch, so blocks do not depend on how the rows were
    // split: after batches of 20 and 20 rows, the first block ends 12 rows into the second. The
    // bytes are copied here, so strings must be numbered before.
    void add(const XlsRowBatch &batch)
    {
        const char *rowRecords = batch.rowRecords.data().constData();
        const char *cells = batch.cells.data().constData();
        int cellsFrom = 0;
        for (size_t r = 0; r < batch.cellEnds.size(); ++r) {
            // Row records share one size, so row r's is found by multiplying; cell records vary,
            // hence the ends.
            m_stream.raw(rowRecords + r * rowRecordBytes, rowRecordBytes);
            m_cells.raw(cells + cellsFrom, batch.cellEnds[r] - cellsFrom);
            cellsFrom = batch.cellEnds[r];
            if (++m_rows == rowsPerBlock)
                finish();
        }
    }
    // Ends the block begun.
    void finish()
    {
        // With no block begun this adds nothing, so calling it after an exact multiple of 32 rows
        // does no harm.
        m_stream.raw(m_cells.data());
        m_cells.clear();
        m_rows = 0;
    }

    // Four bytes of record header and the 16 that writeRows fills; add() steps by this, so the two
    // must change together.
    static constexpr int rowRecordBytes = 20;

private:
    StreamWriter &m_stream;
    StreamWriter m_cells;
    // Rows in the block begun, 0 to 31 between calls.
    int m_rows = 0;
};

// Serves one write. It refers to the book and the source without owning them, and the table of
// strings grows over the sheets, so the sheets must be written before the globals.
class XlsWriter
{
public:
    XlsWriter(const Book &book, const XlsSource *source)
        : m_book(book)
        , m_source(source)
    { }

    // The workbook stream in parts: the globals, then each sheet.
    QVector<QByteArray> workbookStream();

private:
    int stringIndex(const QString &text, uint hash);
    // Numbers the strings of records, in order, and writes their indexes in.
    void numberStrings(XlsRowBatch &batch);
    int formatIndex(const Format *format) const;
    QByteArray globals(const QVector<quint32> &sheetOffsets);
    void writeSharedStrings(StreamWriter &stream);
    QByteArray fontData(const Font &font) const;
    QByteArray formatData(const Format &format) const;
    QByteArray sheetStream(const Sheet *sheet, bool first);
    // The records of the rows walked, into batch. Only reads the writer.
    void writeRows(SheetRowWalker &walker, XlsRowBatch &batch) const;
    void writeCell(StreamWriter &stream, int row, int column, const Cell &cell,
                   std::vector<PendingString> &strings) const;
    QByteArray hyperlinkData(const Hyperlink &link) const;

    const Book &m_book;
    const XlsSource *m_source;
    // The distinct strings in the order the file lists them; a cell's index points into this.
    QVector<QString> m_strings;
    // A number for each distinct string, viewing its text in m_strings, and the string's index
    // there: the first where the workbook read held a string twice.
    TextNumbers m_stringNumbers;
    std::vector<int> m_stringIndexes;
    // Counts each string cell, repeats too: cells "a", "a", "b" give 3 references to 2 strings.
    quint32 m_stringReferences = 0;
    // Where the sheets' offsets go in the workbook part last written.
    QVector<int> m_sheetOffsetPositions;
};

// Must be called once for each string cell, since the call also counts the reference.
int XlsWriter::stringIndex(const QString &text, uint hash)
{
    ++m_stringReferences;
    // The text is stored before it is viewed, so the view rests on the copy in m_strings and not
    // on the caller's string, which goes away with its batch. The characters stay put when the
    // vector grows.
    const int number = m_stringNumbers.add(text, hash, [&](QStringView) {
        m_strings.append(text);
        return QStringView(m_strings.constLast());
    });
    // A number equal to the size is one just given out, so its text is the last in m_strings.
    if (number == int(m_stringIndexes.size()))
        m_stringIndexes.push_back(m_strings.size() - 1);
    return m_stringIndexes[size_t(number)];
}

// Fills the four bytes that writeCell left open in each string record. Indexes follow the order of
// the calls, so batches must come here one at a time and in row order.
void XlsWriter::numberStrings(XlsRowBatch &batch)
{
    // The look-ups wait on memory: those a few strings ahead are asked for while one is made.
    constexpr size_t ahead = 8;
    std::vector<PendingString> &strings = batch.strings;
    // Taken once for the loop, which holds because nothing is added to the cells while it runs.
    auto *data = reinterpret_cast<uchar *>(batch.cells.bytes().data());
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i + ahead < strings.size())
            m_stringNumbers.prefetch(strings[i + ahead].hash);
        const PendingString &string = strings[i];
        qToLittleEndian<quint32>(quint32(stringIndex(string.text, string.hash)), data + string.at);
    }
    strings.clear();
}

// Maps a model format to its place among the file's formats. With a source the numbers are the
// same, as its style formats are part of the book; without one they move up by 15, so format 2
// becomes 17. A null format gives 15 where that index exists, else 0.
int XlsWriter::formatIndex(const Format *format) const
{
    const int base = m_source ? 0 : styleFormatCount;
    if (format)
        return base + format->index();
    return m_book.formatCount() + base > styleFormatCount ? styleFormatCount : 0;
}

QVector<QByteArray> XlsWriter::workbookStream()
{
    // The table of strings holds those of the cells written, every sheet's: texts no cell holds
    // any more, those of a sheet written over among them, are not carried on from the file read.
    QVector<QByteArray> parts {QByteArray()};
    for (int i = 0; i < m_book.sheetCount(); ++i)
        parts.append(sheetStream(m_book.getSheet(i), i == 0));
    // The offsets take four bytes whatever they are: written once, then filled in.
    QByteArray &stream = parts.first();
    // This has to follow the sheets, which fill m_strings. The zeros hold the places of the
    // offsets, and globals() notes where they are.
    stream = globals(QVector<quint32>(parts.size() - 1, 0));
    qint64 size = stream.size();
    // Part i is sheet i - 1, and each starts where the parts before it end: globals of 5000 bytes
    // and a first sheet of 2000 put the sheets at 5000 and 7000.
    for (int i = 1; i < parts.size(); ++i) {
        qToLittleEndian<quint32>(quint32(size),
                                 reinterpret_cast<uchar *>(stream.data()) + m_sheetOffsetPositions.at(i - 1));
        size += parts.at(i).size();
    }
    return parts;
}

// Sizes are stored in twentieths of a point, so 11 points become 220. A theme colour is written as
// automatic. The name is cut to 255 characters because its length takes a single byte.
QByteArray XlsWriter::fontData(const Font &font) const
{
    DataWriter data;
    static const quint8 underlines[] = {0, 1, 2, 0x21, 0x22};
    data.u16(quint16(std::lround(font.size() * 20)))
        .u16(quint16((font.italic() ? 0x02 : 0) | (font.strikeOut() ? 0x08 : 0)))
        .u16(quint16(font.color().kind == Color::Automatic || font.color().kind == Color::Theme
                         ? 0x7FFF
                         : paletteIndex(font.color(), 0x7FFF)))
        .u16(font.bold() ? 700 : 400)
        .u16(0)
        .u8(underlines[std::clamp(font.underline(), 0, 4)])
        .u8(0)
        .u8(0)
        .u8(0)
        .unicodeString(font.name().isEmpty() ? QStringLiteral("Arial") : font.name().left(255), true);
    return data.data();
}

QByteArray XlsWriter::formatData(const Format &format) const
{
    const Border border = format.border();
    const Fill fill = format.fill();
    // Four bits of line style for each side, then seven bits of colour for left and right: style 1
    // on all four sides gives 0x1111 in the low half.
    const quint32 border1 = quint32(border.left.style & 0x0F) | quint32(border.right.style & 0x0F) << 4
        | quint32(border.top.style & 0x0F) << 8 | quint32(border.bottom.style & 0x0F) << 12
        | quint32(paletteIndex(border.left.color, 64)) << 16
        | quint32(paletteIndex(border.right.color, 64)) << 23;
    // The top and bottom colours take seven bits each; the fill pattern sits in the top six bits.
    const quint32 border2 = quint32(paletteIndex(border.top.color, 64))
        | quint32(paletteIndex(border.bottom.color, 64)) << 7 | quint32(64) << 14
        | quint32(fill.pattern & 0x3F) << 26;
    // An automatic foreground is 64 and an automatic background 65, seven bits each. With both
    // automatic the value is 64 | 65 << 7, or 8384.
    const quint16 colors
        = quint16(paletteIndex(fill.foreground, 64) | paletteIndex(fill.background, 65) << 7);
    DataWriter data;
    // The byte order matters beyond this method, since globals() patches bytes 4, 5 and 9 of the
    // result. The alignment byte packs three fields: horizontal 2 with wrap and vertical 1 gives
    // 0x02 | 0x08 | 0x10, or 0x1A.
    data.u16(quint16(biffFontIndex(format.font() ? format.font()->index() : 0)))
        .u16(quint16(format.numFormat()))
        .u16(quint16((format.locked() ? 0x01 : 0) | (format.hidden() ? 0x02 : 0)))
        .u8(quint8((format.alignH() & 0x07) | (format.wrap() ? 0x08 : 0) | (format.alignV() & 0x07) << 4))
        .u8(quint8(format.rotation()))
        .u8(quint8((format.indent() & 0x0F) | (format.shrinkToFit() ? 0x10 : 0)))
        .u8(0xFC)
        .u32(border1)
        .u32(border2)
        .u16(colors);
    return data.data();
}

// Fonts, formats and sheets are referred to by their position, so each loop must keep the model's
// order. Kept records already carry their headers and go in raw, while those made here get one
// from record().
QByteArray XlsWriter::globals(const QVector<quint32> &sheetOffsets)
{
    StreamWriter stream;
    stream.record(Bof, bof(0x0005));
    if (m_source) {
        for (const QByteArray &record : m_source->globalsHead)
            stream.raw(record);
    }
    // Added only where the records kept from the source hold none, so the stream does not get two;
    // the window and the style below follow the same rule.
    if (!m_source || !m_source->hasCodePage)
        stream.record(CodePage, DataWriter().u16(1200).data());
    if (!m_source || !m_source->hasWindow)
        stream.record(Window1,
                      DataWriter()
                          .u16(0)
                          .u16(0)
                          .u16(0x4000)
                          .u16(0x2000)
                          .u16(0x0038)
                          .u16(0)
                          .u16(0)
                          .u16(1)
                          .u16(0x0258)
                          .data());
    // Written from the model in either case, so it is not among the records that depend on the
    // source.
    stream.record(DateMode, DataWriter().u16(m_book.isDate1904() ? 1 : 0).data());

    for (int i = 0; i < m_book.fontCount(); ++i) {
        const Font *font = m_book.font(i);
        // An item that still has its source record is written back byte for byte. The string holds
        // one byte per character, which toLatin1 turns back into bytes.
        if (!font->sourceRecord().isEmpty())
            stream.raw(font->sourceRecord().toLatin1());
        else
            stream.record(FontRecord, fontData(*font));
    }
    // Binary workbooks hold at least four fonts before the numbering skips index 4.
    for (int i = m_book.fontCount(); i < 4; ++i)
        stream.record(FontRecord, fontData(*m_book.font(0)));
    // The map is sorted by key, so the codes go out in rising order of their numbers. Each record
    // names its number, so gaps between them are fine.
    const QMap<int, QString> &codes = m_book.customNumFormats();
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        stream.record(FormatRecord,
                      DataWriter().u16(quint16(it.key())).unicodeString(it.value().left(255)).data());
    if (!m_source) {
        // Style formats come first in every binary workbook; ours all look like the default.
        QByteArray style = formatData(*m_book.format(0));
        // Bytes 4 and 5 are the third field of formatData. Together they become 0xFFF5, which
        // marks a style format without a parent.
        style[4] = char(0xF5);
        style[5] = char(0xFF);
        style[9] = 0;
        for (int i = 0; i < styleFormatCount; ++i)
            stream.record(Xf, style);
    }
    // These follow the style formats directly, which is what formatIndex counts on when it adds
    // 15.
    for (int i = 0; i < m_book.formatCount(); ++i) {
        const Format *format = m_book.format(i);
        if (!format->sourceRecord().isEmpty())
            stream.raw(format->sourceRecord().toLatin1());
        else
            stream.record(Xf, formatData(*format));
    }
    if (m_source) {
        for (const QByteArray &record : m_source->globalsStyles)
            stream.raw(record);
    }
    if (!m_source || !m_source->hasStyles)
        stream.record(Style, DataWriter().u16(0x8000).u8(0).u8(0xFF).data());

    m_sheetOffsetPositions.clear();
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        const Sheet *sheet = m_book.getSheet(i);
        // A sheet the source does not know gets a default entry, so its visibility is 0.
        const quint8 visibility = m_source ? m_source->sheets.value(sheet).visibility : 0;
        // The offset is the first field of the record, four bytes in, just after the header.
        // Positions count from the start of the globals, which are also the start of the workbook
        // stream.
        m_sheetOffsetPositions.append(stream.size() + 4);
        stream.record(BoundSheet,
                      DataWriter()
                          .u32(sheetOffsets.value(i))
                          .u8(visibility)
                          .u8(0)
                          .unicodeString(sheet->name().left(31), true)
                          .data());
    }
    if (m_source) {
        // Copied on purpose: the count is patched in the copy, and the source stays as it was
        // read.
        for (QByteArray record : m_source->globalsTail) {
            // The reference to this book counts its sheets.
            if (record.size() == 8 && quint8(record.at(0)) == 0xAE && quint8(record.at(1)) == 0x01
                && quint8(record.at(6)) == 0x01 && quint8(record.at(7)) == 0x04) {
                // The count follows the four header bytes, low byte first: 300 sheets give 0x2C,
                // 0x01.
                record[4] = char(m_book.sheetCount() & 0xFF);
                record[5] = char(m_book.sheetCount() >> 8);
            }
            stream.raw(record);
        }
        // The drawing group lists the sheets' drawings: kept while one of them is.
        bool drawings = false;
        for (int i = 0; i < m_book.sheetCount(); ++i)
            drawings = drawings || !m_source->sheets.value(m_book.getSheet(i)).drawing.isEmpty();
        if (drawings)
            stream.raw(m_source->drawingGroup);
    }
    // The positions noted for the index of strings are taken from this stream's size, so they hold
    // only while the globals lead the workbook stream.
    writeSharedStrings(stream);
    stream.record(Eof, QByteArray());
    return stream.data();
}

// Gathers strings in one buffer and writes it out as a record when the next piece does not fit. An
// index after the table notes where every perBucket-th string starts, so a reader can look one up
// without passing over the whole table.
void XlsWriter::writeSharedStrings(StreamWriter &stream)
{
    // Strings run on into Continue records; one that is cut there carries its option byte
    // again at the start of the next record, and is cut between characters, never inside one.
    const int perBucket = std::max(8, int((m_strings.size() + 127) / 128));
    // For each bucket, its first string's position in the stream and in its record. 100 strings
    // make 13 buckets of up to 8; 2000 make 125 of 16.
    QVector<QPair<quint32, quint16>> buckets;
    QByteArray current = DataWriter().u32(m_stringReferences).u32(quint32(m_strings.size())).data();
    current.reserve(maxRecordData + 8);
    // The first record is the table itself; flush() turns the type to Continue for those after it.
    quint16 type = Sst;
    auto flush = [&]() {
        stream.record(type, current);
        current.resize(0);
        type = Continue;
    };
    for (int i = 0; i < m_strings.size(); ++i) {
        const QString &text = m_strings.at(i);
        const bool compressed = fitsCompressed(text);
        const int unit = compressed ? 1 : 2;
        // The length, the option byte and one character must fit together, so a string's head is
        // never cut.
        if (current.size() + 3 + unit > maxRecordData)
            flush();
        // The buffer is not in the stream yet, so the position adds the four bytes of its coming
        // header and what it already holds.
        if (i % perBucket == 0)
            buckets.append(
                qMakePair(quint32(stream.size() + 4 + current.size()), quint16(4 + current.size())));
        // Two bytes of length in characters, low byte first, then the option byte: 0 for one byte
        // a character, 1 for two.
        const char head[3] = {char(text.size() & 0xFF), char(text.size() >> 8), char(compressed ? 0 : 1)};
        current.append(head, 3);
        int done = 0;
        while (done < text.size()) {
            // Counted in characters and rounded down: one byte left over is no room for a two-byte
            // character, and a new record begins.
            const int space = (maxRecordData - current.size()) / unit;
            if (space <= 0) {
                flush();
                current.append(char(compressed ? 0 : 1));
                continue;
            }
            int take = std::min(space, int(text.size()) - done);
            // A record never ends between the two halves of a surrogate pair: readers decode
            // each record's characters on their own.
            if (done + take < text.size() && text.at(done + take - 1).isHighSurrogate()
                && text.at(done + take).isLowSurrogate() && --take == 0) {
                // Only one character fitted and it was half of a pair, so nothing is taken and the
                // pair opens the next record. With room for 5, the step would take 4 instead.
                flush();
                current.append(char(compressed ? 0 : 1));
                continue;
            }
            const int at = current.size();
            current.resize(at + take * unit);
            auto *out = reinterpret_cast<uchar *>(current.data()) + at;
            const ushort *in = text.utf16() + done;
            for (int c = 0; c < take; ++c) {
                if (compressed)
                    out[c] = uchar(in[c]);
                else
                    qToLittleEndian<quint16>(in[c], out + 2 * c);
            }
            done += take;
        }
    }
    // Writes what is left. A book without strings still gets its table here, with both counts 0.
    flush();
    DataWriter index;
    // Rounding the bucket size up keeps the buckets to 128 at most, so the index takes no more
    // than 2 + 128 * 8 = 1026 bytes.
    index.u16(quint16(perBucket));
    for (const auto &bucket : qAsConst(buckets))
        index.u32(bucket.first).u16(bucket.second).u16(0);
    stream.record(ExtSst, index.data());
}

// Runs on several threads at once, so it changes only the stream and the list handed to it. A
// string is left in the list for numberStrings to give it an index.
void XlsWriter::writeCell(StreamWriter &stream, int row, int column, const Cell &cell,
                          std::vector<PendingString> &strings) const
{
    const quint16 xf = quint16(formatIndex(cell.format));
    // A formula goes out as the record kept for it, with only its format renewed: bytes 8 and 9,
    // after the header, row and column. A formula cell without such a record goes on to the switch
    // and is written as its value.
    if (cell.hasFormula && !cell.formulaAttributes.isEmpty()) {
        QByteArray raw = cell.formulaAttributes.toLatin1();
        if (raw.size() >= 10) {
            raw[8] = char(xf & 0xFF);
            raw[9] = char(xf >> 8);
        }
        stream.raw(raw);
        // The text a formula results in does not fit in its own record and follows in one of its
        // own.
        if (cell.type == CellType::String)
            stream.record(String, DataWriter().unicodeString(cell.text.left(32767)).data());
        return;
    }
    // Each cell makes one small record, written in place: a cell's position and format, then
    // its value.
    const auto record = [&](quint16 type, int valueLength) {
        // The pointer is good only until the next append, so each value is filled in at once. A
        // number makes 4 + 6 + 8 = 18 bytes, the size sheetStream reckons with.
        uchar *data = stream.append(type, 6 + valueLength);
        qToLittleEndian<quint16>(quint16(row), data);
        qToLittleEndian<quint16>(quint16(column), data + 2);
        qToLittleEndian<quint16>(xf, data + 4);
        return data + 6;
    };
    const auto boolErr = [&](quint8 value, quint8 isError) {
        uchar *data = record(BoolErr, 2);
        data[0] = value;
        data[1] = isError;
    };
    switch (cell.type) {
    case CellType::String: {
        uchar *index = record(LabelSst, 4);
        // Cut to the most characters a cell can hold before it is hashed, so that the hash belongs
        // to the text that is stored and two long texts alike up to the cut share one entry.
        QString text = cell.text.left(32767);
        const uint hash = TextNumbers::shortHashOf(text);
        strings.push_back(
            {int(index - reinterpret_cast<const uchar *>(stream.data().constData())), hash, std::move(text)});
        break;
    }
    case CellType::Number:
        // The file format has no form for infinity or NaN in a number record, so such a cell
        // becomes an error cell.
        if (std::isfinite(cell.number)) {
            quint64 bits;
            std::memcpy(&bits, &cell.number, sizeof bits);
            qToLittleEndian<quint64>(bits, record(Number, 8));
        } else {
            boolErr(0x24, 1);
        }
        break;
    case CellType::Boolean:
        boolErr(cell.number != 0, 0);
        break;
    case CellType::Error:
        boolErr(cell.error, 1);
        break;
    default:
        // A cell with no value is still written, for the sake of its format.
        record(Blank, 0);
        break;
    }
}

// Splits the target at its first '#': "page#top" gives the target "page" and the location "top",
// while "#top" gives a location alone.
QByteArray XlsWriter::hyperlinkData(const Hyperlink &link) const
{
    const int hash = link.target.indexOf(QLatin1Char('#'));
    const QString target = hash < 0 ? link.target : link.target.left(hash);
    const QString location = hash < 0 ? QString() : link.target.mid(hash + 1);
    DataWriter data;
    // The last field says which parts follow: 0x03 for a target, 0x08 for a location, 0x0B for
    // both. It must agree with the two conditions below, or the bytes after it would be misread.
    data.u16(quint16(link.range.firstRow))
        .u16(quint16(link.range.lastRow))
        .u16(quint16(link.range.firstColumn))
        .u16(quint16(link.range.lastColumn))
        .bytes(QByteArray(stdLink, 16))
        .u32(2)
        .u32((target.isEmpty() ? 0 : 0x03) | (hash < 0 ? 0 : 0x08));
    if (!target.isEmpty()) {
        // This length is in bytes and includes the closing zero: "page" gives (4 + 1) * 2 = 10.
        data.bytes(QByteArray(urlMoniker, 16)).u32(quint32((target.size() + 1) * 2));
        for (const QChar c : target)
            data.u16(c.unicode());
        data.u16(0);
    }
    if (hash >= 0) {
        // Unlike the target's, this length is in characters: "top" with its closing zero gives 4.
        data.u32(quint32(location.size() + 1));
        for (const QChar c : location)
            data.u16(c.unicode());
        data.u16(0);
    }
    return data.data();
}

// Row records and cell records go to separate streams, because a block puts the rows ahead of
// their cells. The batch is added to and not cleared here.
void XlsWriter::writeRows(SheetRowWalker &walker, XlsRowBatch &batch) const
{
    while (walker.next()) {
        const RowRecord record = walker.record() ? *walker.record() : RowRecord();
        const std::vector<SheetRowWalker::Entry> &cells = walker.cells();
        // The last column is stored as one past the end: cells in columns 2 to 5 give 2 and 6, a
        // row without cells 0 and 0.
        int firstColumn = 0, lastColumn = 0;
        if (!cells.empty()) {
            firstColumn = cells.front().column;
            lastColumn = cells.back().column + 1;
        }
        // A negative height means none was set; 255 is then written without the flag 0x40. A set
        // height is in twentieths of a point, 15 points being 300, and stops at 8191.
        const bool custom = record.height >= 0;
        // Flags in the low half, the row's format in the high half. The format counts only with
        // the flag 0x80.
        const quint32 options = quint32(record.outlineLevel & 0x07) | (record.hidden ? 0x20 : 0)
            | (custom ? 0x40 : 0) | (record.format ? 0x80 : 0) | 0x100
            | quint32(record.format ? formatIndex(record.format) : styleFormatCount) << 16;
        uchar *data = batch.rowRecords.append(Row, XlsRowBlocks::rowRecordBytes - 4);
        qToLittleEndian<quint16>(quint16(walker.row()), data);
        qToLittleEndian<quint16>(quint16(firstColumn), data + 2);
        qToLittleEndian<quint16>(quint16(lastColumn), data + 4);
        qToLittleEndian<quint16>(quint16(custom ? std::min(std::lround(record.height * 20), 8191L) : 255),
                                 data + 6);
        qToLittleEndian<quint32>(0, data + 8);
        qToLittleEndian<quint32>(options, data + 12);
        for (const SheetRowWalker::Entry &cell : cells)
            writeCell(batch.cells, walker.row(), cell.column, *cell.cell, batch.strings);
        // Noted for a row without cells too: XlsRowBlocks takes the number of rows from this list.
        batch.cellEnds.push_back(batch.cells.size());
        MemoryGuard::check();
    }
}

// Puts the sheet's records together in the order the format wants, with those kept from the source
// in between. The strings met on the way enter the writer's table, so each sheet may be written
// only once.
QByteArray XlsWriter::sheetStream(const Sheet *sheet, bool first)
{
    // A sheet the source does not know gets empty lists here and, further down, the default
    // window.
    const XlsSheetSource source = m_source ? m_source->sheets.value(sheet) : XlsSheetSource();
    StreamWriter stream;
    // Room for every cell of the used range as a number, the largest of the usual cell records,
    // so that the stream is not copied as it grows; the pages it leaves untouched cost nothing.
    if (sheet->lastRow() >= sheet->firstRow()) {
        // Reckoned in 64 bits and capped before it becomes an int. 1000 rows of 10 columns ask for
        // 1000 * (20 + 180) + 65536 = 265536 bytes.
        const qint64 rows = qint64(sheet->lastRow()) - sheet->firstRow() + 1;
        const qint64 columns = qint64(std::max(sheet->lastCol() - sheet->firstCol(), 0)) + 1;
        stream.reserve(int(std::min<qint64>(rows * (20 + columns * 18) + 65536, mostReservedSheetBytes)));
    }
    stream.record(Bof, bof(0x0010));
    for (const QByteArray &record : source.head)
        stream.raw(record);

    const auto &columns = sheet->columnRecords();
    for (auto it = columns.cbegin(); it != columns.cend();) {
        const int firstColumn = it->first;
        const ColumnRecord record = it->second;
        int lastColumn = firstColumn;
        // Neighbouring columns with the same settings share one record: 2, 3 and 4 alike give a
        // single 2 to 4, while a gap or a difference starts a new one. The iterator moves on here,
        // which is why the outer loop has no step.
        for (++it; it != columns.cend() && it->first == lastColumn + 1 && it->second.width == record.width
             && it->second.hidden == record.hidden && it->second.format == record.format
             && it->second.outlineLevel == record.outlineLevel;
             ++it)
            lastColumn = it->first;
        // Widths are in 1/256 of a character, so 10 becomes 2560. Without a width, 2340 is written
        // and the flag 0x02 stays off.
        const int width = record.width >= 0 ? int(std::lround(std::min(record.width, 255.0) * 256)) : 2340;
        stream.record(ColInfo,
                      DataWriter()
                          .u16(quint16(firstColumn))
                          .u16(quint16(lastColumn))
                          .u16(quint16(width))
                          .u16(quint16(record.format ? formatIndex(record.format) : formatIndex(nullptr)))
                          .u16(quint16((record.hidden ? 0x01 : 0) | (record.width >= 0 ? 0x02 : 0)
                                       | (record.outlineLevel & 0x07) << 8))
                          .u16(0)
                          .data());
    }

    stream.record(Dimensions,
                  DataWriter()
                      .u32(quint32(sheet->firstRow()))
                      .u32(quint32(sheet->lastRow()))
                      .u16(quint16(sheet->firstCol()))
                      .u16(quint16(sheet->lastCol()))
                      .u16(0)
                      .data());

    // Where the rows are many, ranges of them are made on threads and taken in order; each
    // range's places are checked on this thread as it is taken, as one pass would check them.
    XlsRowBlocks blocks(stream);
    SheetRows *rows = sheet->streamedRows();
    const RunContext &run = RunContext::current();
    // Without streamed rows, or with too few places to share out, the whole sheet is made in one
    // batch below. Both ways give the same bytes.
    if (rows && run.sharesOut(ThreadWork::SheetRows, rows->placeCount())) {
        const int placeCount = rows->placeCount();
        // At least one place, so that each range moves on and the loop comes to its end.
        const int rangePlaces = std::max(run.parallelWriting.batchRows, 1);
        int nextPlace = 0;
        // Lower than any row, so the first range starts at the beginning. Only the step that cuts
        // the ranges uses this and nextPlace.
        int nextRow = INT_MIN;
        // Last: its threads end before what their work uses goes.
        BatchPipeline<XlsRowBatch> ranges(run.threadsFor(ThreadWork::SheetRows));
        // The first step cuts the next range and returns false when none is left, the second makes
        // its records on a thread of the pool, and the third takes the finished batches in order.
        ranges.run(
            [&](XlsRowBatch &batch) {
                if (nextPlace >= placeCount)
                    return false;
                batch.range = rows->rangeFrom(nextPlace, nextRow, rangePlaces);
                nextPlace = batch.range.endPlace;
                nextRow = batch.range.toRow;
                return true;
            },
            [this, sheet](XlsRowBatch &batch) {
                // The batch may still hold the records of an earlier range.
                batch.clear();
                SheetRowWalker walker(*sheet, batch.range);
                writeRows(walker, batch);
            },
            [&](XlsRowBatch &batch) {
                for (int place = batch.range.firstPlace; place < batch.range.endPlace; ++place)
                    rows->beforePlace(place);
                // Before blocks.add, which copies the cells: an index written later would miss the
                // stream.
                numberStrings(batch);
                blocks.add(batch);
                return true;
            });
    } else {
        SheetRowWalker walker(*sheet);
        XlsRowBatch batch;
        writeRows(walker, batch);
        numberStrings(batch);
        blocks.add(batch);
    }
    // Puts out the cells of the last block when it is not full: 70 rows make blocks of 32, 32 and
    // 6. The records that follow must not land ahead of them.
    blocks.finish();

    stream.raw(source.drawing);
    // Without window records of its own the sheet gets a default one, where only the first sheet
    // has the bits 0x0600 that mark it selected and shown.
    if (m_source && !source.window.isEmpty()) {
        for (const QByteArray &record : source.window)
            stream.raw(record);
    } else {
        stream.record(Window2,
                      DataWriter()
                          .u16(first ? 0x06B6 : 0x00B6)
                          .u16(0)
                          .u16(0)
                          .u16(0x40)
                          .u16(0)
                          .u16(0)
                          .u16(0)
                          .u16(0)
                          .u16(0)
                          .data());
    }
    const QVector<CellRange> &merges = sheet->merges();
    // One record holds at most 1026 ranges, 2 + 1026 * 8 = 8210 bytes, so 2500 merges make records
    // of 1026, 1026 and 448.
    for (int start = 0; start < merges.size(); start += 1026) {
        const int end = std::min(merges.size(), start + 1026);
        DataWriter data;
        data.u16(quint16(end - start));
        for (int i = start; i < end; ++i) {
            const CellRange &range = merges.at(i);
            data.u16(quint16(range.firstRow))
                .u16(quint16(range.lastRow))
                .u16(quint16(range.firstColumn))
                .u16(quint16(range.lastColumn));
        }
        stream.record(MergedCells, data.data());
    }
    for (const QByteArray &record : source.tail)
        stream.raw(record);
    for (const Hyperlink &link : sheet->hyperlinks())
        stream.record(Hlink, hyperlinkData(link));
    for (const QByteArray &record : source.validation)
        stream.raw(record);
    stream.record(Eof, QByteArray());
    return stream.data();
}

// A disk that fills up takes part of a write without a word: only the write after it fails,
// with the reason.
bool writeCompoundFile(const QString &path, const QVector<CompoundFile::Stream> &streams, QString *error)
{
    QFile file(path);
    // Cleared so that a reason left by some earlier call is not reported as this one's.
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (ok) {
        // A successful open may leave a value behind, so it is cleared again before the write.
        errno = 0;
        ok = CompoundFile::write(file, streams);
    }
    if (!ok) {
        *error = QStringLiteral("can't write the file: %1").arg(deviceFailureReason(file, errno));
    }
    return ok;
}

} // namespace

// What cannot be written is refused before the path is opened, so the file there stays as it is.
bool writeXls(const Book &book, const QString &path, QString *error)
{
    // Null for a book without a source and for one read from another format; such a book is
    // written from the model alone.
    const auto *source = dynamic_cast<const XlsSource *>(book.source());
    if (source && source->unkept) {
        *error = QStringLiteral("the workbook holds charts, drawings or macros that would be lost");
        return false;
    }
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetType(i) != int(SheetType::Worksheet)) {
            *error = QStringLiteral("only worksheets can be written");
            return false;
        }
    }
    XlsWriter writer(book, source);
    // The parts are handed over as a list, so a large workbook need not be joined into one array
    // first.
    QVector<CompoundFile::Stream> streams {
        CompoundFile::Stream {QStringLiteral("Workbook"), QByteArray(), writer.workbookStream()}};
    // Streams of the file read that stand beside the workbook are carried over.
    if (source)
        streams += source->otherStreams;
    return writeCompoundFile(path, streams, error);
}

} // namespace Spreadsheet
