#include "jsonwriter.h"

#include "core/dataset.h"
#include "core/numbers.h"
#include "formats/datatree.h"
#include "parallelrowwriter.h"
#include "services/memoryguard.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// How many columns' keys are made between two looks at the memory ceiling.
constexpr int keysPerCheck = 4096;

bool needsJsonEscape(QStringView text)
{
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // Lower-case letters and everything above '\\' pass with one comparison.
        if (u > '\\')
            continue;
        if (u < 0x20 || u == '"' || u == '/' || u == '\\')
            return true;
    }
    return false;
}

void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    if (needsJsonEscape(text))
        out += jsonEscape(text);
    else
        out += text;
    out += QLatin1Char('"');
}

void writeJsonString(TextSink &out, const QString &text)
{
    out << QLatin1Char('"');
    if (needsJsonEscape(text))
        out << jsonEscape(text);
    else
        out << text;
    out << QLatin1Char('"');
}

// Failures past these many are counted without a message.
constexpr int maxFailureMessages = 5;

void countFailure(QStringView value, JsonType type, ColumnIndex column, int *failureCount,
                  QStringList *messages)
{
    if (!failureCount)
        return;
    if (++*failureCount <= maxFailureMessages && messages) {
        messages->append(QStringLiteral("'%1' not of type %2 in column %3.")
                             .arg(value.toString(), jsonTypeName(type), QString::number(column.value() + 1)));
    }
}

// How a leaf value is written: its characters, in quotes or not.
struct JsonPiece
{
    QStringView text;
    bool quoted = false;
};

// A number as written: JSON allows only space, tab, LF and CR around it, so other white space
// (a no-break space, say) goes, and with it the rest of the white space at the ends.
QStringView jsonNumberText(QStringView value)
{
    const auto foreignSpace = [](QChar c) {
        return c.isSpace() && c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')
            && c != QLatin1Char('\r');
    };
    for (qsizetype i = 0; i < value.size() && value[i].isSpace(); ++i) {
        if (foreignSpace(value[i]))
            return value.trimmed();
    }
    for (qsizetype i = value.size() - 1; i >= 0 && value[i].isSpace(); --i) {
        if (foreignSpace(value[i]))
            return value.trimmed();
    }
    return value;
}

// An escaped text is kept in holder, which must outlive the piece.
JsonPiece leafPiece(QStringView value, JsonType type, ColumnIndex column, int *failureCount,
                    QStringList *messages, QString &holder)
{
    constexpr QStringView trueText = u"true";
    constexpr QStringView falseText = u"false";
    constexpr QStringView nullText = u"null";
    switch (type) {
    case JsonType::Boolean: {
        bool ok = false;
        const bool on = parseBool(value, true, true, &ok);
        if (ok)
            return {on ? trueText : falseText, false};
        countFailure(value, type, column, failureCount, messages);
        return {nullText, false};
    }
    case JsonType::Number:
        if (isJsonNumber(value))
            return {jsonNumberText(value), false};
        countFailure(value, type, column, failureCount, messages);
        return {nullText, false};
    case JsonType::RawData:
        return {value, false};
    case JsonType::Automatic:
    case JsonType::String:
        break;
    }
    if (!needsJsonEscape(value))
        return {value, true};
    holder = jsonEscape(value);
    return {holder, true};
}

void writeLeafValue(TextSink &out, const DataTreeNode *node, const QMap<int, JsonType> &columnTypes,
                    int *failureCount, QStringList *messages)
{
    QString holder;
    const JsonPiece piece
        = leafPiece(node->value(), columnTypes.value(node->column().value(), JsonType::Automatic),
                    node->column(), failureCount, messages, holder);
    if (piece.quoted)
        out << QLatin1Char('"') << piece.text << QLatin1Char('"');
    else
        out << piece.text;
}

void writeNode(TextSink &out, const DataTreeNode *node, int depth, int indentWidth, const QString &lineEnd,
               const QMap<int, JsonType> &columnTypes, int *failureCount, QStringList *messages);

// A node without the comma and line end that follow it.
void writeNodeBody(TextSink &out, const DataTreeNode *node, int depth, int indentWidth,
                   const QString &lineEnd, const QMap<int, JsonType> &columnTypes, int *failureCount,
                   QStringList *messages)
{
    out.spaces(indentWidth * depth);
    const bool isRow = depth == 1 && node->name().isEmpty();
    if (!isRow) {
        writeJsonString(out, node->name());
        out << QLatin1String(": ");
    }
    if (node->hasChildren() || isRow) {
        out << QLatin1Char('{') << lineEnd;
        const QList<DataTreeNode *> &children = node->childList();
        // A container can carry a value of its own (columns a and a.b); it is kept as a member.
        if (!node->value().isEmpty()) {
            QString name = QStringLiteral("value");
            while (node->findChild(name))
                name.prepend(QLatin1Char('_'));
            out.spaces(indentWidth * (depth + 1));
            writeJsonString(out, name);
            out << QLatin1String(": ");
            writeJsonString(out, node->value());
            out << (children.isEmpty() ? QLatin1String("") : QLatin1String(",")) << lineEnd;
        }
        for (const DataTreeNode *child : children)
            writeNode(out, child, depth + 1, indentWidth, lineEnd, columnTypes, failureCount, messages);
        out.spaces(indentWidth * depth);
        out << QLatin1Char('}');
    } else {
        writeLeafValue(out, node, columnTypes, failureCount, messages);
    }
}

void writeNode(TextSink &out, const DataTreeNode *node, int depth, int indentWidth, const QString &lineEnd,
               const QMap<int, JsonType> &columnTypes, int *failureCount, QStringList *messages)
{
    writeNodeBody(out, node, depth, indentWidth, lineEnd, columnTypes, failureCount, messages);
    if (node->hasNextSibling())
        out << QLatin1Char(',');
    out << lineEnd;
}

// Each column's member start, "name": after its indent, in one text and its UTF-8 for all the
// columns of a flat row: a text and its bytes a column would cost a table of a million columns more
// than its cells.
class JsonMemberKeys
{
public:
    explicit JsonMemberKeys(const QStringList &names)
    {
        m_textEnds.reserve(size_t(names.size()));
        m_utf8Ends.reserve(size_t(names.size()));
        for (int c = 0; c < names.size(); ++c) {
            if (c % keysPerCheck == 0)
                MemoryGuard::check();
            const int start = m_texts.size();
            const int utf8Start = m_utf8.size();
            appendJsonString(m_texts, names.at(c));
            m_texts += QLatin1String(": ");
            m_textEnds.push_back(m_texts.size());
            // The text ends in a space: it never holds half a pair back.
            RepeatedText::appendUtf8(m_utf8, QStringView(m_texts).mid(start));
            m_utf8Ends.push_back(m_utf8.size());
            MemoryGuard::addGrowth(2 * qint64(m_texts.size() - start) + (m_utf8.size() - utf8Start) + 8);
        }
    }

    int size() const { return int(m_textEnds.size()); }

    void write(TextSink &sink, int column) const
    {
        const size_t c = size_t(column);
        const int start = c == 0 ? 0 : m_textEnds[c - 1];
        const int utf8Start = c == 0 ? 0 : m_utf8Ends[c - 1];
        sink.writeEncoded(QStringView(m_texts).mid(start, m_textEnds[c] - start),
                          m_utf8.constData() + utf8Start, m_utf8Ends[c] - utf8Start);
    }

private:
    QString m_texts;
    QByteArray m_utf8;
    std::vector<int> m_textEnds;
    std::vector<int> m_utf8Ends;
};

} // namespace

QString jsonEscape(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        switch (u) {
        case '"':
        case '/':
        case '\\':
            escaped += QLatin1Char('\\');
            escaped += ch;
            break;
        case '\b':
            escaped += QLatin1String("\\b");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\f':
            escaped += QLatin1String("\\f");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            // Other control characters may not stand raw in a JSON string.
            if (u < 0x20) {
                escaped += QLatin1String("\\u00");
                escaped += QLatin1Char(hex[u >> 4]);
                escaped += QLatin1Char(hex[u & 0xf]);
            } else {
                escaped += ch;
            }
        }
    }
    return escaped;
}

void writeJsonObject(QTextStream &stream, const DataTreeNode *node, int indentWidth, const QString &lineEnd,
                     const QMap<int, JsonType> &columnTypes, int *failureCount, QStringList *messages)
{
    TextSink out(stream);
    writeNode(out, node, node->depth(), indentWidth, lineEnd, columnTypes, failureCount, messages);
}

WriteResult writeJson(QTextStream &stream, const Dataset &dataset, const QMap<int, JsonType> &columnTypes,
                      bool bom, const QString &encoding, int indentWidth, bool removeEmpty,
                      LineEnding lineEnding, int *failureCount, QStringList *messages, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    // One row's tree at a time: the whole table as a tree would take many times its own memory.
    // Removing empty leaves takes away exactly the rows whose cells are all empty: the rows pass
    // them over as they are written, and a comma follows each row written before the last.
    const int total = dataset.rowCount();
    int lastWritten = total - 1;
    while (removeEmpty && lastWritten >= 0 && dataset.isRowEmpty(RowIndex(lastWritten)))
        --lastWritten;
    const QStringList names = writerColumnNames(dataset);
    TextSink &out = frame.out();
    const QString &lineEnd = frame.lineEnd();
    const int width = qMax(indentWidth, 0);
    out << QLatin1Char('[') << lineEnd;
    // A run counts its own failures from none; the messages kept are those of the first failures
    // overall, as one pass keeps them.
    const auto merge = [&](const RowRun &run) {
        if (!failureCount)
            return;
        for (int k = 0; k < run.messages.size() && *failureCount + k < maxFailureMessages; ++k)
            messages->append(run.messages.at(k));
        *failureCount += run.count;
    };
    const bool flat = std::none_of(names.cbegin(), names.cend(),
                                   [](const QString &name) { return name.contains(QLatin1Char('.')); });
    if (flat) {
        // Each row is an object of one level: written as the tree would write it, without the
        // tree.
        const QString rowIndent(width, QLatin1Char(' '));
        const QString memberIndent(2 * width, QLatin1Char(' '));
        const RepeatedText rowStart(rowIndent + QLatin1Char('{') + lineEnd);
        // What comes before the first member's name, and before each later one's.
        const RepeatedText firstMember(rowIndent + QLatin1Char('{') + lineEnd + memberIndent);
        const RepeatedText laterMember(QLatin1Char(',') + lineEnd + memberIndent);
        const JsonMemberKeys keys(names);
        QVector<JsonType> types;
        types.reserve(keys.size());
        for (int c = 0; c < keys.size(); ++c)
            types.append(columnTypes.value(c, JsonType::Automatic));
        // A row's end after its members or without any, before another row or as the last.
        const QString rowEnd = rowIndent + QLatin1Char('}');
        const RepeatedText endsAfterMembers[] = {RepeatedText(lineEnd + rowEnd + QLatin1Char(',') + lineEnd),
                                                 RepeatedText(lineEnd + rowEnd + lineEnd)};
        const RepeatedText endsAlone[]
            = {RepeatedText(rowEnd + QLatin1Char(',') + lineEnd), RepeatedText(rowEnd + lineEnd)};
        const auto writeRow = [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &run) {
            const Dataset::RowView cells = table.rowTexts(row);
            bool first = true;
            for (int c = 0; c < keys.size(); ++c) {
                const QStringView value = cells.at(c);
                if (removeEmpty && value.isEmpty())
                    continue;
                const JsonPiece piece
                    = leafPiece(value, types.at(c), ColumnIndex(c), failureCount ? &run.count : nullptr,
                                messages ? &run.messages : nullptr, run.scratch);
                sink << (first ? firstMember : laterMember);
                keys.write(sink, c);
                first = false;
                if (piece.quoted)
                    sink << QLatin1Char('"') << piece.text << QLatin1Char('"');
                else
                    sink << piece.text;
            }
            if (first) {
                // No member: an empty row, or a table without columns.
                if (removeEmpty)
                    return;
                sink << rowStart;
            }
            const bool last = row.value() >= lastWritten;
            sink << (first ? endsAlone : endsAfterMembers)[last ? 1 : 0];
        };
        if (!frame.writeRows(dataset, total, nullptr, writeRow, merge))
            return frame.result();
        out << QLatin1Char(']') << lineEnd;
        return frame.finish();
    }
    const QList<QStringList> partsOfColumn = columnNameParts(dataset);
    const bool written = frame.writeRows(
        dataset, total, nullptr,
        [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &run) {
            if (removeEmpty && table.isRowEmpty(row))
                return;
            const std::unique_ptr<DataTreeNode> root(new DataTreeNode(nullptr, QString(), QString(), -1));
            const DataTreeNode *node = addRowToTree(root.get(), table, row, partsOfColumn);
            if (removeEmpty)
                root->removeEmptyLeaves();
            writeNodeBody(sink, node, 1, width, lineEnd, columnTypes, failureCount ? &run.count : nullptr,
                          messages ? &run.messages : nullptr);
            if (row.value() < lastWritten)
                sink << QLatin1Char(',');
            sink << lineEnd;
        },
        merge);
    if (!written)
        return frame.result();
    out << QLatin1Char(']') << lineEnd;
    return frame.finish();
}
