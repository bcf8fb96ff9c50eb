#include "formats/input/xmlbatchreading.h"

#include "core/runcontext.h"
#include "formats/input/inputreader.h"
#include "formats/input/utf8decodingdevice.h"
#include "formats/input/xmlflatrecord.h"
#include "formats/input/xmlnodenames.h"
#include "formats/progresssink.h"
#include "services/memoryguard.h"

#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Text without the end of a record, past which a document is left to the reading in one piece.
constexpr qsizetype xmlLongestBatchRecord = qsizetype(1) << 26;
// What a character of the batches being parsed takes: its text, the parser's UTF-8 copy and
// buffer, and the values and members parsed from it.
constexpr double xmlBatchBytesPerCharacter = 12.0;

// Adds to piece the text from at up to the next of the piece ends, or to the end of text; true
// when a piece ended there.
bool takeToPieceEnd(const QString &text, const std::vector<qsizetype> &pieceEnds, qsizetype &at,
                    QString &piece)
{
    const auto next = std::upper_bound(pieceEnds.begin(), pieceEnds.end(), at);
    const qsizetype end = next == pieceEnds.end() ? text.size() : *next;
    piece += QStringView(text).mid(at, end - at);
    at = end;
    return next != pieceEnds.end();
}

// Whether the text before the first record holds the document element's start tag after
// nothing but comments, instructions and white space, as the records' batches take for granted.
bool xmlPlainPrologue(const QString &prologue)
{
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    // The parser waits for a few characters before it reads the first; white space after the
    // start tag is the document element's own, which it reads past.
    xml.addData(prologue + QStringLiteral("    "));
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::Characters:
            if (xml.isCDATA() || !xml.isWhitespace())
                return false;
            break;
        case QXmlStreamReader::StartElement:
            return true;
        default:
            return false;
        }
    }
}

} // namespace

XmlBatchReading::XmlBatchReading(InputReader &reader, QTextStream &stream, qint64 expectedCharacters)
    : m_reader(reader)
    , m_stream(stream)
    , m_expectedCharacters(expectedCharacters)
    , m_trim(reader.options().trimWhitespace)
    , m_simplify(reader.options().simplifyWhitespace)
    , m_ignoreEmptyRows(reader.options().ignoreEmptyRows)
    , m_batchCharacters(std::max(reader.context().parallelReading.xmlBatchCharacters, 1))
    , m_rows(m_ignoreEmptyRows, XmlStreamReading::blockCharacters)
    , m_header(m_rows.header())
    , m_budget(reader.node())
    , m_parsing(reader.context().threadsFor(ThreadWork::ReadBatches))
    , m_decoding(dynamic_cast<Utf8DecodingDevice *>(stream.device()))
{
    if (m_decoding && m_decoding->pos() != 0)
        m_decoding = nullptr;
    if (m_decoding)
        m_decoding->countInvalid();
}

XmlStreamReading::Outcome XmlBatchReading::read()
{
    using Outcome = XmlStreamReading::Outcome;
    m_readAllInBatches = false;
    // Large records are parsed a few at a time, in what the memory ceiling leaves.
    const qint64 mostParsingCharacters = RowBudget::longestRow(xmlBatchBytesPerCharacter);
    for (;;) {
        while (!m_atEnd && !m_parsing.isFull()
               && (m_parsing.isEmpty() || parsingCharacters() < mostParsingCharacters)) {
            if (!appendPiece(m_pending)) {
                m_atEnd = true;
                m_scanner.finish();
            } else {
                MemoryGuard::check();
                m_pieceEnds.push_back(m_pending.size());
                m_scanner.scan(m_pending);
            }
            // Nothing is placed before the prologue is known to be plain.
            if (!m_prologueChecked && m_scanner.state() == XmlRecordScanner::State::NotPlain)
                return Outcome::NotPlain;
            if (m_scanner.state() == XmlRecordScanner::State::NotPlain)
                return readOn(placeAll());
            if (!m_prologueChecked && m_scanner.state() != XmlRecordScanner::State::Prologue) {
                m_prologue = m_pending.left(int(m_scanner.prologueEnd()));
                if (!xmlPlainPrologue(m_prologue))
                    return Outcome::NotPlain;
                m_prologueSize = m_prologue.size();
                drop(m_scanner.prologueEnd());
                m_prologueChecked = true;
            }
            if (m_scanner.lastRecordEnd() >= m_batchCharacters || (m_atEnd && m_scanner.lastRecordEnd() > 0))
                dispatch(m_scanner.lastRecordEnd());
            else if (m_pending.size() > std::min<qint64>(xmlLongestBatchRecord, mostParsingCharacters))
                return m_prologueChecked ? readOn(placeAll()) : Outcome::NotPlain;
        }
        if (m_parsing.isEmpty())
            break;
        if (const std::optional<qsizetype> stopped = placeFirst())
            return readOn(*stopped);
    }
    m_rows.fillDataset(m_reader.dataset());
    if (m_decoding)
        m_reader.setInvalidUtf8Count(m_decoding->invalidCount());
    m_readAllInBatches = true;
    return Outcome::Read;
}

// The next piece of the document appended to text; false at its end. A file decoded as it is
// read hands its text on straight, without the stream's copies: from the start, so the stream is
// not read here.
bool XmlBatchReading::appendPiece(QString &text)
{
    if (m_decoding)
        return m_decoding->appendText(text);
    const QString piece = XmlStreamReading::readPiece(m_stream);
    text += piece;
    return !piece.isEmpty();
}

void XmlBatchReading::dropped(qsizetype count)
{
    m_pendingOffset += count;
    size_t kept = 0;
    for (const qsizetype end : m_pieceEnds) {
        if (end > count)
            m_pieceEnds[kept++] = end - count;
    }
    m_pieceEnds.resize(kept);
    m_scanner.dropped(count);
}

void XmlBatchReading::drop(qsizetype count)
{
    m_pending.remove(0, int(count));
    dropped(count);
}

void XmlBatchReading::dispatch(qsizetype end)
{
    std::unique_ptr<XmlRecordBatch> batch = m_parsing.spare();
    batch->offset = m_pendingOffset;
    batch->pieceEnds.clear();
    for (const qsizetype pieceEnd : m_pieceEnds) {
        if (pieceEnd <= end)
            batch->pieceEnds.push_back(pieceEnd);
    }
    // The batch takes the text up to end without a copy; what follows goes on in the storage of
    // a batch placed before, so that each batch's text is not new memory.
    std::swap(batch->text, m_pending);
    m_pending.resize(0);
    m_pending.append(batch->text.constData() + end, int(batch->text.size() - end));
    batch->text.truncate(int(end));
    dropped(end);
    m_parsing.start(std::move(batch), [trim = m_trim, simplify = m_simplify](XmlRecordBatch &target) {
        target.parse(trim, simplify);
    });
}

// Places the records of a batch as the reading in one piece places flat records, up to one whose
// two members fall in one column, which that reading numbers or multiplies; gives the records
// placed.
size_t XmlBatchReading::place(const XmlRecordBatch &batch)
{
    m_batchColumns.assign(size_t(batch.names().count()), -1);
    const qint64 reached = std::min(batch.offset + batch.text.size(), m_expectedCharacters);
    const std::vector<size_t> &recordEnds = batch.recordEnds();
    for (size_t record = 0; record < recordEnds.size(); ++record) {
        const size_t first = record == 0 ? 0 : recordEnds[record - 1];
        const size_t end = recordEnds[record];
        const auto columnOf = [&](int value) {
            const int name = batch.members()[first + size_t(value)].name;
            int &column = m_batchColumns[size_t(name)];
            if (column < 0) {
                const QString written = batch.names().text(name).toString();
                auto found = m_nameColumns.find(written);
                if (found == m_nameColumns.end())
                    found = m_nameColumns.insert(written, m_header.columnOf(xmlElementName(written)));
                column = found.value();
            }
            return column;
        };
        if (!XmlFlatRecord::placeMembers(m_rows, int(end - first), m_ignoreEmptyRows, columnOf,
                                         [&](int value) { return batch.valueText(first + size_t(value)); }))
            return record;
        if (XmlStreamReading::recordSpacing().isDue(m_records++))
            m_budget.progress().reportProgress(reached, m_expectedCharacters, 1, 0.0, 1.0);
        MemoryGuard::check();
        m_reader.probeAllocation();
    }
    return recordEnds.size();
}

// Places the records of a batch whose names are the first columns, in their order, as rows that
// are already the table's; false, with nothing placed, for any other batch. Names new to the
// header are added in the order the placing record by record would add them.
bool XmlBatchReading::placeAsRows(XmlRecordBatch &batch)
{
    if (!batch.inNameOrder() || batch.widestRecord() > RecordRows::widestUncountedRow()
        || (m_ignoreEmptyRows && batch.hasBlankRecord()))
        return false;
    const int before = m_header.size();
    for (int name = 0; name < batch.names().count(); ++name) {
        const QString written = batch.names().text(name).toString();
        auto found = m_nameColumns.find(written);
        if (found == m_nameColumns.end()) {
            const QString element = xmlElementName(written);
            int column = m_header.indexOf(element);
            if (column < 0 && m_header.size() == name)
                column = m_header.columnOf(element);
            if (column < 0)
                return false;
            found = m_nameColumns.insert(written, column);
        }
        if (found.value() != name)
            return false;
    }
    const qint64 reached = std::min(batch.offset + batch.text.size(), m_expectedCharacters);
    const std::vector<size_t> &recordEnds = batch.recordEnds();
    int width = before;
    for (size_t record = 0; record < recordEnds.size(); ++record) {
        MemoryGuard::check();
        width = std::max(width, batch.rowWidth(record));
        m_rows.countRow(batch.rowWidth(record), width);
        if (XmlStreamReading::recordSpacing().isDue(m_records++))
            m_budget.progress().reportProgress(reached, m_expectedCharacters, 1, 0.0, 1.0);
        m_reader.probeAllocation();
    }
    m_rows.appendRows(batch.takeRows());
    return true;
}

// Places the first batch parsed; where it holds what is not a flat record, gives where in its
// text the records placed end, and keeps it.
std::optional<qsizetype> XmlBatchReading::placeFirst()
{
    XmlRecordBatch &batch = m_parsing.first();
    if (batch.isFlat() && placeAsRows(batch)) {
        m_parsing.dropFirst(true);
        return std::nullopt;
    }
    const size_t placed = batch.isFlat() ? place(batch) : 0;
    if (batch.isFlat() && placed == batch.recordEnds().size()) {
        m_parsing.dropFirst(true);
        return std::nullopt;
    }
    return placed == 0 ? 0 : batch.recordTextEnd(placed - 1);
}

// Places every batch parsed; gives where the reading in one piece goes on in the first one that
// holds what is not a flat record.
qsizetype XmlBatchReading::placeAll()
{
    while (!m_parsing.isEmpty()) {
        if (const std::optional<qsizetype> stopped = placeFirst())
            return *stopped;
    }
    return 0;
}

// The records from the first one not placed are read in one piece, after the ones placed: the
// parser is handed the document element's start tag, then the rest of the text in the pieces the
// document was read in. A document that turns out malformed is left to the reading from the
// start, which tells where.
XmlStreamReading::Outcome XmlBatchReading::readOn(qsizetype stopped)
{
    using Outcome = XmlStreamReading::Outcome;
    m_parsing.waitAll();
    const qint64 resumed = m_parsing.isEmpty() ? m_pendingOffset : m_parsing.first().offset + stopped;
    m_handedAt = m_parsing.isEmpty() ? 0 : stopped;
    m_pendingHandedAt = 0;
    XmlStreamReading::Resumed rest {m_rows, m_budget, resumed - m_prologueSize};
    XmlStreamReading reading(
        m_reader, [this](QString &piece) { return handOn(piece); }, m_expectedCharacters, false, false,
        &rest);
    return reading.read() == Outcome::Read ? Outcome::Read : Outcome::NotPlain;
}

// Gives the reading in one piece its next piece: the prologue and the text from where it goes on.
bool XmlBatchReading::handOn(QString &piece)
{
    piece = std::exchange(m_prologue, QString());
    for (;;) {
        if (!m_parsing.isEmpty()) {
            const XmlRecordBatch &batch = m_parsing.first();
            const bool ended = takeToPieceEnd(batch.text, batch.pieceEnds, m_handedAt, piece);
            if (m_handedAt == batch.text.size()) {
                m_parsing.dropFirst();
                m_handedAt = 0;
            }
            if (ended)
                return true;
        } else if (m_pendingHandedAt < m_pending.size()) {
            const bool ended = takeToPieceEnd(m_pending, m_pieceEnds, m_pendingHandedAt, piece);
            // What was handed on goes, a half at a time.
            if (m_pendingHandedAt * 2 > m_pending.size()) {
                m_pending.remove(0, int(m_pendingHandedAt));
                m_pending.squeeze();
                for (qsizetype &end : m_pieceEnds)
                    end -= m_pendingHandedAt;
                m_pendingHandedAt = 0;
            }
            if (ended)
                return true;
        } else if (!m_atEnd) {
            m_atEnd = !appendPiece(piece);
            if (!m_atEnd)
                return true;
        } else {
            return !piece.isEmpty();
        }
    }
}

qint64 XmlBatchReading::parsingCharacters()
{
    qint64 characters = 0;
    m_parsing.forEach([&](const XmlRecordBatch &batch) { characters += batch.text.size(); });
    return characters;
}
