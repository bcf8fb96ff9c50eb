#include "xmlreader.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "core/textblock.h"
#include "formats/datatree.h"
#include "formats/input/batchpipeline.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "formats/input/recordrows.h"
#include "formats/input/rowbudget.h"
#include "formats/input/utf8decodingdevice.h"
#include "formats/input/xmlrecordbatch.h"
#include "formats/input/xmlrecordscanner.h"
#include "formats/progresssink.h"
#include "formats/xmlentities.h"
#include "formats/xmlerrorreason.h"
#include "services/memoryguard.h"

#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The characters of text handed to the parser at a time: the parser takes pieces of 64K
// characters three times slower than pieces of 16K.
constexpr int xmlPieceCharacters = 1 << 14;
// What a character of a document read whole takes while it is read: the text and the parser's
// UTF-8 copy of it.
constexpr double xmlWholeTextBytesPerCharacter = 4.0;
// The characters of rows gathered before they go to the dataset as one block.
constexpr int xmlBlockCharacters = 1 << 18;

// Text without the end of a record, past which a document is left to the reading in one piece.
constexpr qsizetype xmlLongestBatchRecord = qsizetype(1) << 26;
// What a character of the batches being parsed takes: its text, the parser's UTF-8 copy and
// buffer, and the values and members parsed from it.
constexpr double xmlBatchBytesPerCharacter = 12.0;
// What a character of one text, tag or other token takes while the parser reads it piece by
// piece: its buffer, which grows by copying, and the text and cell made of it.
constexpr double xmlTokenBytesPerCharacter = 10.0;

const QString xmlErrorText = QStringLiteral("Error parsing XML: %1 at line %2 column %3");

// Records space the reports of flat records, which give the share of the text read.
constexpr ProgressStep recordSpacing(std::numeric_limits<qint64>::max());

// The parser turns each piece it is handed into UTF-8 on its own, which makes a '?' of half a
// surrogate pair: a piece never ends between the two halves.
qsizetype xmlPieceLength(const QString &text, qsizetype position)
{
    qsizetype length = std::min<qsizetype>(xmlPieceCharacters, text.size() - position);
    while (length > 0 && position + length < text.size() && text.at(position + length - 1).isHighSurrogate())
        ++length;
    return length;
}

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

QString readXmlPiece(QTextStream &stream)
{
    QString piece = stream.read(xmlPieceCharacters);
    while (!piece.isEmpty() && piece.at(piece.size() - 1).isHighSurrogate()) {
        const QString next = stream.read(1);
        if (next.isEmpty())
            break;
        piece += next;
    }
    return piece;
}

// The node types of the document tree, which the tree nodes keep.
enum XmlNodeType : int {
    XmlElementNode = 1,
    XmlAttributeNode = 2,
    XmlTextNode = 3,
    XmlCDataNode = 4,
    XmlEntityReferenceNode = 5,
    XmlProcessingInstructionNode = 7,
    XmlCommentNode = 8
};

// A name of a node below a record: no '.', which would read as a level, and no leading '_',
// which marks attributes.
QString xmlElementName(QStringView qualifiedName)
{
    QString name = qualifiedName.toString();
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    int underscores = 0;
    while (underscores < name.size() && name.at(underscores) == QLatin1Char('_'))
        ++underscores;
    name.remove(0, underscores);
    return name;
}

QString xmlAttributeName(QStringView qualifiedName)
{
    QString name = qualifiedName.toString();
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    if (!name.startsWith(QLatin1Char('_')))
        name.prepend(QLatin1Char('_'));
    return name;
}

double xmlNodeFraction(const DataTreeNode *node, double start, double step)
{
    return start + step * double(node->serial()) / double(qMax<qint64>(DataTreeNode::nodeCount(), 1));
}

void reportXmlNode(ProgressSink &progress, const DataTreeNode *node, double start, double step)
{
    const ProgressStep nodes(qMax<qint64>(DataTreeNode::nodeCount(), 1), start, start + step);
    progress.reportStep(nodes, node->serial());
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

// Places the members of a flat record, member i in columnOf(i), and writes its row as the tree
// read would; false, with nothing written, when two members fall in one column, which the tree
// read numbers or multiplies.
template<typename ColumnOf, typename ValueText>
bool placeFlatMembers(RecordRows &rows, int count, bool ignoreEmptyRows, const ColumnOf &columnOf,
                      const ValueText &valueText)
{
    rows.startRecord();
    for (int i = 0; i < count; ++i) {
        // A record of a million members of names of their own adds as many columns.
        MemoryGuard::check();
        const int column = columnOf(i);
        if (rows.isPlaced(column))
            return false;
        rows.place(column, i);
    }
    // The tree read makes no cell of a record without elements, and keeps its row.
    if (count == 0) {
        if (!ignoreEmptyRows)
            rows.appendEmptyRow();
    } else {
        rows.writeRow(valueText);
    }
    return true;
}

// Deeper documents are refused: the tree walks recurse once per level.
const int maximumDepth = 1024;

} // namespace

namespace {

// Flattens the subtree of node into rows, adding new column names to header; parentName is the
// column name of node's parent. A name that repeats in a row is numbered (t, t.1, t.2) or, with
// arrays as rows, the repeats multiply the rows built so far, the last repeat first, within the
// budget.
void xmlTreeToRows(RowBudget &budget, const DataTreeNode *node, const QString &parentName, HeaderList &header,
                   QList<QStringList> &rows, bool arraysAsRows, double progressStart, double progressStep)
{
    reportXmlNode(budget.progress(), node, progressStart, progressStep);
    // The names from the root down, empty names left out.
    const QString name = node->name().isEmpty() ? parentName
        : parentName.isEmpty()                  ? node->name()
                                                : parentName + QLatin1Char('.') + node->name();
    if (!name.isEmpty() || !node->value().isEmpty()) {
        int column = header.columnOf(name);
        for (QStringList &row : rows) {
            MemoryGuard::check();
            if (!arraysAsRows && column < row.size() && !row.at(column).isEmpty())
                column = header.repeatColumn(name, row, node->value().isEmpty());
            header.setCell(row, column, node->value());
        }
    }

    const QList<DataTreeNode *> &children = node->childList();
    if (!arraysAsRows) {
        for (const DataTreeNode *child : children)
            xmlTreeToRows(budget, child, name, header, rows, arraysAsRows, progressStart, progressStep);
        return;
    }
    // Groups of equal names, in the order of their first member.
    QStringList groupNames;
    QHash<QString, QList<const DataTreeNode *>> groups;
    for (const DataTreeNode *child : children) {
        auto it = groups.find(child->name());
        if (it == groups.end()) {
            groupNames.append(child->name());
            it = groups.insert(child->name(), {});
        }
        it->append(child);
    }
    for (const QString &groupName : qAsConst(groupNames)) {
        const QList<const DataTreeNode *> group = groups.value(groupName);
        if (group.size() == 1) {
            xmlTreeToRows(budget, group.first(), name, header, rows, arraysAsRows, progressStart,
                          progressStep);
            continue;
        }
        // Groups multiply the rows: a few hundred bytes can ask for millions.
        budget.addRows(qint64(rows.size()) * group.size(), header.size(),
                       xmlNodeFraction(node, progressStart, progressStep));
        const QList<QStringList> before = rows;
        rows.clear();
        for (int i = group.size() - 1; i >= 0; --i) {
            QList<QStringList> copy = before;
            xmlTreeToRows(budget, group.at(i), name, header, copy, arraysAsRows, progressStart, progressStep);
            rows += copy;
        }
    }
}

// A record read while it is flat: elements below the record element holding text alone, and no
// attributes. Each element is a member: its name, by number, and its text, its pieces cleaned
// one by one as the tree read cleans them.
class XmlFlatRecord
{
public:
    struct Member
    {
        int name;
        int start;
        int length;
    };

    XmlFlatRecord(bool trim, bool simplify)
        : m_trim(trim)
        , m_simplify(simplify)
    {
        m_text.reserve(256);
    }

    void clear()
    {
        m_members.clear();
        m_text.resize(0);
        m_memberOpen = false;
    }
    const std::vector<Member> &members() const { return m_members; }
    // Whether the last member is still open, its text not yet ended.
    bool memberOpen() const { return m_memberOpen; }

    void openMember(QStringView qualifiedName)
    {
        m_members.push_back({nameNumber(qualifiedName), m_text.size(), 0});
        m_memberOpen = true;
    }
    void closeMember() { m_memberOpen = false; }
    void addText(QStringView text)
    {
        const QStringView piece = DelimitedParser::cleanedCell(text, m_trim, m_simplify, m_scratch);
        m_text.append(piece.data(), int(piece.size()));
        m_members.back().length += int(piece.size());
    }

    QStringView valueText(int member) const
    {
        const Member &m = m_members[size_t(member)];
        return QStringView(m_text).mid(m.start, m.length);
    }
    QString valueString(int member) const { return valueText(member).toString(); }
    // The element name of a member as it is written.
    QStringView qualifiedName(int member) const { return m_names.text(m_members[size_t(member)].name); }
    // The column of a member's name, added to header the first time.
    int columnOf(int member, HeaderList &header)
    {
        m_nameColumns.resize(size_t(m_names.count()), -1);
        int &column = m_nameColumns[size_t(m_members[size_t(member)].name)];
        if (column < 0)
            column = header.columnOf(xmlElementName(qualifiedName(member)));
        return column;
    }
    // Records mostly repeat the names of the one before, in the same places.
    void keepNamesForNext()
    {
        m_previousNames.resize(m_members.size());
        for (size_t i = 0; i < m_members.size(); ++i)
            m_previousNames[i] = m_members[i].name;
    }

private:
    int nameNumber(QStringView qualifiedName)
    {
        const size_t position = m_members.size();
        return m_names.addCopied(qualifiedName,
                                 position < m_previousNames.size() ? m_previousNames[position] : -1);
    }

    const bool m_trim;
    const bool m_simplify;
    std::vector<Member> m_members;
    QString m_text;
    QString m_scratch;
    bool m_memberOpen = false;
    // Every name seen as written, and its column once known.
    TextNumbers m_names;
    std::vector<int> m_nameColumns;
    std::vector<int> m_previousNames;
};

} // namespace

struct XmlReader::Resumed
{
    RecordRows &rows;
    RowBudget &budget;
    qint64 skippedCharacters;
};

XmlReader::XmlReader(InputReader &reader)
    : m_reader(reader)
{ }

bool XmlReader::read(const QString &text)
{
    m_reader.probeAllocation();
    return readWholeText(text);
}

bool XmlReader::read(QTextStream &stream, qint64 expectedCharacters)
{
    m_reader.probeAllocation();
    const auto more = [&](QString &piece) {
        piece = readXmlPiece(stream);
        return !piece.isEmpty();
    };
    m_readInBatches = false;
    // A pipe has no size, and can't be read again when the document turns out not to be plain.
    if (!m_everyRecordAsTree && m_reader.context().sharesOut(ThreadWork::ReadBatches, expectedCharacters)) {
        const Outcome batched = readInBatches(stream, expectedCharacters);
        if (batched != Outcome::NotPlain)
            return batched == Outcome::Read;
        if (!stream.seek(0)) {
            m_reader.addWarning(QStringLiteral("Unable to read '%1'.").arg(m_reader.sourceName()));
            return false;
        }
    }
    const Outcome outcome = readStream(more, expectedCharacters, false);
    if (outcome != Outcome::WholeTextNeeded)
        return outcome == Outcome::Read;
    stream.seek(0);
    return readWholeText(m_reader.readWholeText(stream, xmlWholeTextBytesPerCharacter));
}

bool XmlReader::readWholeText(const QString &text)
{
    if (xmlEntityExpansion(text) > maxXmlEntityExpansion) {
        m_reader.addWarning(
            QStringLiteral(
                "Error parsing XML: '%1' declares entities that expand to more than %2 characters.")
                .arg(m_reader.sourceName())
                .arg(maxXmlEntityExpansion));
        return false;
    }
    qsizetype position = 0;
    const auto more = [&](QString &piece) {
        if (position >= text.size())
            return false;
        piece = text.mid(position, xmlPieceLength(text, position));
        position += piece.size();
        return true;
    };
    return readStream(more, text.size(), true) == Outcome::Read;
}

XmlReader::Outcome XmlReader::readInBatches(QTextStream &stream, qint64 expectedCharacters)
{
    const InputOptions &options = m_reader.options();
    const bool trim = options.trimWhitespace;
    const bool simplify = options.simplifyWhitespace;
    const RunContext::ParallelReading &settings = m_reader.context().parallelReading;
    const int threads = m_reader.context().threadsFor(ThreadWork::ReadBatches);
    const qsizetype batchCharacters = std::max(settings.xmlBatchCharacters, 1);
    RecordRows rows(options.ignoreEmptyRows, xmlBlockCharacters);
    HeaderList &header = rows.header();
    RowBudget budget(m_reader.node());
    // The column of each element name as written, found the first time as the reading in one
    // piece finds it.
    QHash<QString, int> nameColumns;
    std::vector<int> batchColumns;
    XmlRecordScanner scanner;
    // The text read and not yet handed out, where it starts in the document, and where the
    // pieces it was read in end.
    QString pending;
    qint64 pendingOffset = 0;
    std::vector<qsizetype> pieceEnds;
    bool atEnd = false;
    // The text up to the records, which the reading in one piece starts with where it goes on.
    QString prologue;
    qsizetype prologueSize = 0;
    bool prologueChecked = false;
    qint64 records = 0;

    // Batches are placed in the order of the text.
    BatchPipeline<XmlRecordBatch> parsing(threads);
    // A file decoded as it is read counts its invalid bytes on the way, which spares reading it
    // again for them.
    auto *decoding = dynamic_cast<Utf8DecodingDevice *>(stream.device());
    if (decoding && decoding->pos() != 0)
        decoding = nullptr;
    if (decoding)
        decoding->countInvalid();
    // The next piece of the document appended to text; false at its end. A file decoded as it is
    // read hands its text on straight, without the stream's copies: from the start, so the
    // stream is not read here.
    const auto appendPiece = [&](QString &text) {
        if (decoding)
            return decoding->appendText(text);
        const QString piece = readXmlPiece(stream);
        text += piece;
        return !piece.isEmpty();
    };

    // The text before count is gone from pending, or moved out of it.
    const auto dropped = [&](qsizetype count) {
        pendingOffset += count;
        size_t kept = 0;
        for (const qsizetype end : pieceEnds) {
            if (end > count)
                pieceEnds[kept++] = end - count;
        }
        pieceEnds.resize(kept);
        scanner.dropped(count);
    };
    const auto drop = [&](qsizetype count) {
        pending.remove(0, int(count));
        dropped(count);
    };
    const auto dispatch = [&](qsizetype end) {
        std::unique_ptr<XmlRecordBatch> batch = parsing.spare();
        batch->offset = pendingOffset;
        batch->pieceEnds.clear();
        for (const qsizetype pieceEnd : pieceEnds) {
            if (pieceEnd <= end)
                batch->pieceEnds.push_back(pieceEnd);
        }
        // The batch takes the text up to end without a copy; what follows goes on in the storage
        // of a batch placed before, so that each batch's text is not new memory.
        std::swap(batch->text, pending);
        pending.resize(0);
        pending.append(batch->text.constData() + end, int(batch->text.size() - end));
        batch->text.truncate(int(end));
        dropped(end);
        parsing.start(std::move(batch),
                      [trim, simplify](XmlRecordBatch &target) { target.parse(trim, simplify); });
    };
    // Places the records of a batch as the reading in one piece places flat records, up to one
    // whose two members fall in one column, which that reading numbers or multiplies; gives the
    // records placed.
    const auto place = [&](const XmlRecordBatch &batch) {
        batchColumns.assign(size_t(batch.names().count()), -1);
        const qint64 reached = std::min(batch.offset + batch.text.size(), expectedCharacters);
        const std::vector<size_t> &recordEnds = batch.recordEnds();
        for (size_t record = 0; record < recordEnds.size(); ++record) {
            const size_t first = record == 0 ? 0 : recordEnds[record - 1];
            const size_t end = recordEnds[record];
            const auto columnOf = [&](int value) {
                const int name = batch.members()[first + size_t(value)].name;
                int &column = batchColumns[size_t(name)];
                if (column < 0) {
                    const QString written = batch.names().text(name).toString();
                    auto found = nameColumns.find(written);
                    if (found == nameColumns.end())
                        found = nameColumns.insert(written, header.columnOf(xmlElementName(written)));
                    column = found.value();
                }
                return column;
            };
            if (!placeFlatMembers(rows, int(end - first), options.ignoreEmptyRows, columnOf,
                                  [&](int value) { return batch.valueText(first + size_t(value)); }))
                return record;
            if (recordSpacing.isDue(records++))
                budget.progress().reportProgress(reached, expectedCharacters, 1, 0.0, 1.0);
            MemoryGuard::check();
            m_reader.probeAllocation();
        }
        return recordEnds.size();
    };
    // Places the records of a batch whose names are the first columns, in their order, as rows
    // that are already the table's; false, with nothing placed, for any other batch. Names new to
    // the header are added in the order the placing record by record would add them.
    const auto placeAsRows = [&](XmlRecordBatch &batch) {
        if (!batch.inNameOrder() || batch.widestRecord() > RecordRows::widestUncountedRow()
            || (options.ignoreEmptyRows && batch.hasBlankRecord()))
            return false;
        const int before = header.size();
        for (int name = 0; name < batch.names().count(); ++name) {
            const QString written = batch.names().text(name).toString();
            auto found = nameColumns.find(written);
            if (found == nameColumns.end()) {
                const QString element = xmlElementName(written);
                int column = header.indexOf(element);
                if (column < 0 && header.size() == name)
                    column = header.columnOf(element);
                if (column < 0)
                    return false;
                found = nameColumns.insert(written, column);
            }
            if (found.value() != name)
                return false;
        }
        const qint64 reached = std::min(batch.offset + batch.text.size(), expectedCharacters);
        const std::vector<size_t> &recordEnds = batch.recordEnds();
        int width = before;
        for (size_t record = 0; record < recordEnds.size(); ++record) {
            MemoryGuard::check();
            width = std::max(width, batch.rowWidth(record));
            rows.countRow(batch.rowWidth(record), width);
            if (recordSpacing.isDue(records++))
                budget.progress().reportProgress(reached, expectedCharacters, 1, 0.0, 1.0);
            m_reader.probeAllocation();
        }
        rows.appendRows(batch.takeRows());
        return true;
    };
    // Places the first batch parsed; where it holds what is not a flat record, gives where in its
    // text the records placed end, and keeps it.
    const auto placeFirst = [&]() -> std::optional<qsizetype> {
        XmlRecordBatch &batch = parsing.first();
        if (batch.isFlat() && placeAsRows(batch)) {
            parsing.dropFirst(true);
            return std::nullopt;
        }
        const size_t placed = batch.isFlat() ? place(batch) : 0;
        if (batch.isFlat() && placed == batch.recordEnds().size()) {
            parsing.dropFirst(true);
            return std::nullopt;
        }
        return placed == 0 ? 0 : batch.recordTextEnd(placed - 1);
    };
    // The records from the first one not placed are read in one piece, after the ones placed:
    // the parser is handed the document element's start tag, then the rest of the text in the
    // pieces the document was read in. A document that turns out malformed is left to the
    // reading from the start, which tells where.
    const auto readOn = [&](qsizetype stopped) {
        parsing.waitAll();
        const qint64 resumed = parsing.isEmpty() ? pendingOffset : parsing.first().offset + stopped;
        qsizetype at = parsing.isEmpty() ? 0 : stopped;
        qsizetype pendingAt = 0;
        const auto more = [&](QString &piece) {
            piece = std::exchange(prologue, QString());
            for (;;) {
                if (!parsing.isEmpty()) {
                    const XmlRecordBatch &batch = parsing.first();
                    const bool ended = takeToPieceEnd(batch.text, batch.pieceEnds, at, piece);
                    if (at == batch.text.size()) {
                        parsing.dropFirst();
                        at = 0;
                    }
                    if (ended)
                        return true;
                } else if (pendingAt < pending.size()) {
                    const bool ended = takeToPieceEnd(pending, pieceEnds, pendingAt, piece);
                    // What was handed on goes, a half at a time.
                    if (pendingAt * 2 > pending.size()) {
                        pending.remove(0, int(pendingAt));
                        pending.squeeze();
                        for (qsizetype &end : pieceEnds)
                            end -= pendingAt;
                        pendingAt = 0;
                    }
                    if (ended)
                        return true;
                } else if (!atEnd) {
                    atEnd = !appendPiece(piece);
                    if (!atEnd)
                        return true;
                } else {
                    return !piece.isEmpty();
                }
            }
        };
        Resumed rest {rows, budget, resumed - prologueSize};
        const Outcome outcome = readStream(more, expectedCharacters, false, &rest);
        return outcome == Outcome::Read ? Outcome::Read : Outcome::NotPlain;
    };
    // Places every batch parsed; gives where the reading in one piece goes on in the first one
    // that holds what is not a flat record.
    const auto placeAll = [&]() -> qsizetype {
        while (!parsing.isEmpty()) {
            if (const std::optional<qsizetype> stopped = placeFirst())
                return *stopped;
        }
        return 0;
    };

    // Large records are parsed a few at a time, in what the memory ceiling leaves.
    const qint64 mostParsingCharacters = RowBudget::longestRow(xmlBatchBytesPerCharacter);
    const auto parsingCharacters = [&] {
        qint64 characters = 0;
        parsing.forEach([&](const XmlRecordBatch &batch) { characters += batch.text.size(); });
        return characters;
    };
    for (;;) {
        while (!atEnd && !parsing.isFull()
               && (parsing.isEmpty() || parsingCharacters() < mostParsingCharacters)) {
            if (!appendPiece(pending)) {
                atEnd = true;
                scanner.finish();
            } else {
                MemoryGuard::check();
                pieceEnds.push_back(pending.size());
                scanner.scan(pending);
            }
            // Nothing is placed before the prologue is known to be plain.
            if (!prologueChecked && scanner.state() == XmlRecordScanner::State::NotPlain)
                return Outcome::NotPlain;
            if (scanner.state() == XmlRecordScanner::State::NotPlain)
                return readOn(placeAll());
            if (!prologueChecked && scanner.state() != XmlRecordScanner::State::Prologue) {
                prologue = pending.left(int(scanner.prologueEnd()));
                if (!xmlPlainPrologue(prologue))
                    return Outcome::NotPlain;
                prologueSize = prologue.size();
                drop(scanner.prologueEnd());
                prologueChecked = true;
            }
            if (scanner.lastRecordEnd() >= batchCharacters || (atEnd && scanner.lastRecordEnd() > 0))
                dispatch(scanner.lastRecordEnd());
            else if (pending.size() > std::min<qint64>(xmlLongestBatchRecord, mostParsingCharacters))
                return prologueChecked ? readOn(placeAll()) : Outcome::NotPlain;
        }
        if (parsing.isEmpty())
            break;
        if (const std::optional<qsizetype> stopped = placeFirst())
            return readOn(*stopped);
    }
    rows.fillDataset(m_reader.dataset());
    if (decoding)
        m_reader.setInvalidUtf8Count(decoding->invalidCount());
    m_readInBatches = true;
    return Outcome::Read;
}

XmlReader::Outcome XmlReader::readStream(const MoreText &more, qint64 expectedCharacters,
                                         bool declarationsCounted, Resumed *resumed)
{
    const InputOptions &options = m_reader.options();
    const bool arraysAsRows = options.jsonArraysAsRows != JsonArrayLayout::Wide;
    const bool trim = options.trimWhitespace;
    const bool simplify = options.simplifyWhitespace;
    DataTreeCountScope countScope;
    std::optional<RecordRows> ownRows;
    std::optional<RowBudget> ownBudget;
    if (!resumed) {
        ownRows.emplace(options.ignoreEmptyRows, xmlBlockCharacters);
        ownBudget.emplace(m_reader.node());
    }
    RecordRows &rows = resumed ? resumed->rows : *ownRows;
    HeaderList &header = rows.header();
    RowBudget &budget = resumed ? resumed->budget : *ownBudget;
    const qint64 skipped = resumed ? resumed->skippedCharacters : 0;

    QXmlStreamReader xml;
    // The text is decoded already, so an encoding in the XML declaration has no say. No entity
    // resolver is installed: external entities stay unresolved.
    xml.setNamespaceProcessing(false);
    bool ended = false;
    int depth = 0;
    bool rootClosed = false;
    // The record being read, when it is not flat: its container, and the open elements from the
    // record down, each with its text so far.
    std::unique_ptr<DataTreeNode> container;
    QVector<DataTreeNode *> open;
    QVector<QString> openText;
    // The record being read while it is flat.
    XmlFlatRecord flat(trim, simplify);
    bool flatOpen = false;
    qint64 flatRecords = 0;

    // A resumed reading's lines and columns are not the document's.
    const auto fail = [&](const QString &error) {
        if (!resumed)
            m_reader.addWarning(xmlErrorText.arg(error).arg(xml.lineNumber()).arg(xml.columnNumber()));
        return Outcome::Failed;
    };
    const auto fraction = [&] {
        return expectedCharacters > 0
            ? std::min(1.0, double(xml.characterOffset() + skipped) / double(expectedCharacters))
            : 0.0;
    };
    const auto cleaned = [&](QString text) {
        cleanCellText(text, trim, simplify);
        return text;
    };
    const auto addNode = [&](DataTreeNode *parent, const QString &name, const QString &value, int type) {
        return new DataTreeNode(parent, name, value, type);
    };
    const auto startRecord = [&] {
        header.resetNumbering();
        container.reset(new DataTreeNode(nullptr, QString(), QString(), -1));
    };
    const auto afterRecord = [&] {
        MemoryGuard::check();
        m_reader.probeAllocation();
    };
    const auto endRecord = [&] {
        QList<QStringList> found {QStringList()};
        xmlTreeToRows(budget, container.get(), QString(), header, found, arraysAsRows, fraction(), 0.0);
        for (const QStringList &row : qAsConst(found))
            rows.appendRow(row);
        const qint64 made = DataTreeNode::nodeCount();
        container.reset();
        countScope.numberOnFrom(made);
        afterRecord();
    };
    // The flat record read so far becomes the tree it stands for, its last member still open if
    // it is, and is read on as a tree.
    const auto flatToTree = [&] {
        flatOpen = false;
        startRecord();
        auto *record = new DataTreeNode(container.get(), QString(), QString(), XmlElementNode);
        open = {record};
        openText = {QString()};
        const int count = int(flat.members().size());
        for (int i = 0; i < count; ++i) {
            auto *element
                = new DataTreeNode(record, xmlElementName(flat.qualifiedName(i)), QString(), XmlElementNode);
            if (i == count - 1 && flat.memberOpen()) {
                open.append(element);
                openText.append(flat.valueString(i));
            } else {
                element->setValue(flat.valueString(i));
            }
        }
    };
    // Places each member of the ended flat record in its column and writes the row; false, with
    // nothing written, when two members fall in one column, which the tree read numbers or
    // multiplies.
    const auto placeFlatRecord = [&] {
        if (!placeFlatMembers(
                rows, int(flat.members().size()), options.ignoreEmptyRows,
                [&](int member) { return flat.columnOf(member, header); },
                [&](int member) { return flat.valueText(member); }))
            return false;
        flat.keepNamesForNext();
        // Reported as the share of the text read, as a tree's nodes report it.
        if (recordSpacing.isDue(flatRecords++))
            budget.progress().reportProgress(std::min(xml.characterOffset() + skipped, expectedCharacters),
                                             expectedCharacters, 1, 0.0, 1.0);
        afterRecord();
        return true;
    };
    // A node that is not an element: a record of its own at the top, else a child of the open
    // element.
    const auto addLeaf = [&](const QString &name, const QString &value, int type) {
        if (flatOpen)
            flatToTree();
        if (depth == 1) {
            startRecord();
            addNode(container.get(), QString(), cleaned(value), type);
            endRecord();
        } else if (depth > 1) {
            addNode(open.last(), xmlElementName(name), cleaned(value), type);
        }
    };

    // The piece fed last and where it starts, to name a character the parser stops at.
    QString piece;
    qint64 pieceStart = 0;
    // The parser holds a token until it has read all of it: a text longer than the ceiling allows
    // is refused before it is held whole, as a long line is.
    const qint64 longestToken = RowBudget::longestRow(xmlTokenBytesPerCharacter);
    qint64 fedInToken = 0;
    for (;;) {
        // A record can hold millions of nodes.
        MemoryGuard::check();
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !ended) {
                QString next;
                if (more(next)) {
                    MemoryGuard::check();
                    pieceStart += piece.size();
                    piece = std::move(next);
                    fedInToken += piece.size();
                    if (fedInToken > longestToken)
                        RowBudget::refuseLongRow();
                    xml.addData(piece);
                } else {
                    ended = true;
                }
                continue;
            }
            // Told the text has ended only by the lack of more, the parser cannot tell the end
            // of a whole document from a cut one.
            if (ended && rootClosed && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                break;
            return fail(xmlErrorReason(xml, piece, pieceStart));
        }
        fedInToken = 0;
        switch (token) {
        case QXmlStreamReader::DTD:
            if (!declarationsCounted) {
                for (const QXmlStreamEntityDeclaration &declaration : xml.entityDeclarations()) {
                    if (declaration.systemId().isEmpty() && declaration.publicId().isEmpty())
                        return Outcome::WholeTextNeeded;
                }
            }
            break;
        case QXmlStreamReader::StartElement: {
            if (++depth > maximumDepth)
                return fail(QStringLiteral("too deeply nested"));
            if (depth == 1)
                break;
            if (depth == 2 && !m_everyRecordAsTree && xml.attributes().isEmpty()) {
                flat.clear();
                flatOpen = true;
                break;
            }
            if (flatOpen) {
                if (depth == 3 && xml.attributes().isEmpty()) {
                    flat.openMember(xml.qualifiedName());
                    break;
                }
                flatToTree();
            }
            DataTreeNode *parent = nullptr;
            QString name;
            if (depth == 2) {
                startRecord();
                parent = container.get();
            } else {
                parent = open.last();
                name = xmlElementName(xml.qualifiedName());
            }
            auto *element = new DataTreeNode(parent, name, QString(), XmlElementNode);
            QXmlStreamAttributes attributes = xml.attributes();
            std::sort(attributes.begin(), attributes.end(),
                      [](const QXmlStreamAttribute &a, const QXmlStreamAttribute &b) {
                          return a.qualifiedName() < b.qualifiedName();
                      });
            for (const QXmlStreamAttribute &attribute : qAsConst(attributes)) {
                // Defaults that a document type declares are not in the element as written.
                if (attribute.isDefault())
                    continue;
                addNode(element, xmlAttributeName(attribute.qualifiedName()),
                        cleaned(attribute.value().toString()), XmlAttributeNode);
            }
            open.append(element);
            openText.append(QString());
            break;
        }
        case QXmlStreamReader::EndElement:
            if (flatOpen && depth == 3) {
                flat.closeMember();
            } else if (flatOpen && depth == 2 && placeFlatRecord()) {
                flatOpen = false;
            } else if (depth >= 2) {
                if (flatOpen)
                    flatToTree();
                DataTreeNode *element = open.takeLast();
                QString value = openText.takeLast();
                element->setValue(value);
                if (depth == 2)
                    endRecord();
            }
            if (--depth == 0)
                rootClosed = true;
            break;
        case QXmlStreamReader::Characters:
            if (xml.isCDATA()) {
                addLeaf(QStringLiteral("#cdata-section"), xml.text().toString(), XmlCDataNode);
            } else if (xml.isWhitespace()) {
                // The document tree left out text of white space only.
            } else if (flatOpen && depth == 3) {
                flat.addText(xml.text());
            } else if (depth == 1) {
                addLeaf(QString(), xml.text().toString(), XmlTextNode);
            } else if (depth > 1) {
                if (flatOpen)
                    flatToTree();
                openText.last() += cleaned(xml.text().toString());
            }
            break;
        case QXmlStreamReader::EntityReference:
            // An external entity, never loaded: a node of its name without a value.
            addLeaf(xml.name().toString(), QString(), XmlEntityReferenceNode);
            break;
        case QXmlStreamReader::Comment:
            addLeaf(QStringLiteral("#comment"), xml.text().toString(), XmlCommentNode);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            addLeaf(xml.processingInstructionTarget().toString(), xml.processingInstructionData().toString(),
                    XmlProcessingInstructionNode);
            break;
        default:
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
    }
    rows.fillDataset(m_reader.dataset());
    return Outcome::Read;
}
