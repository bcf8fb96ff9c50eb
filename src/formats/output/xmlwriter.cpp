/*
 * Writes a table as an XML document, one element per row inside the elements of a dotted root
 * path. writeXml writes the declaration, comment and root tags, then sends the rows one of two
 * ways: through FlatXmlRows, with tags made beforehand, when neither column names nor row path are
 * nested, or as a small DataTreeNode tree per row given to writeElement. Both ways must give the
 * same output for the same row. Names go through convertedName and validName; values are escaped,
 * with a space for what XML cannot hold. Such values are counted per run and merged into the
 * caller's note.
 */
#include "xmlwriter.h"

#include "core/dataset.h"
#include "core/textutil.h"
#include "formats/datatree.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <memory>

namespace {

// ':' is left out: a name written here never carries a namespace prefix.
bool isNameStart(uint c)
{
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xc0 && c <= 0xd6)
        || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff) || (c >= 0x370 && c <= 0x37d)
        || (c >= 0x37f && c <= 0x1fff) || (c >= 0x200c && c <= 0x200d) || (c >= 0x2070 && c <= 0x218f)
        || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff) || (c >= 0xf900 && c <= 0xfdcf)
        || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff);
}

bool isNameChar(uint c)
{
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xb7
        || (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
}

// Characters XML 1.0 cannot hold, not even as references.
bool isXmlChar(ushort u)
{
    return u >= 0x20 ? u != 0xfffe && u != 0xffff : u == '\t' || u == '\n' || u == '\r';
}

// Leading '!' removed and spaces as '-'.
QString convertedName(const QString &text)
{
    // Only leading marks go: "!!a b" becomes "a-b", while "a!b" is returned as it is for validName
    // to treat. A text of '!' alone becomes empty.
    int start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('!'))
        ++start;
    if (start == 0 && !text.contains(QLatin1Char(' ')))
        return text;
    QString name = text.mid(start);
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

// Every character a name cannot hold as '_', and a '_' in front when the first cannot
// start one.
QString validName(const QString &name)
{
    // Stays empty until the first character that must change; then it takes everything before that
    // one, and from there on each character is added. "1a b" gives "_1a_b": the digit is kept
    // behind an added '_', and the space is replaced.
    QString valid;
    // An empty name counts as changed, so it reaches the fallback at the end and becomes "_".
    bool changed = name.isEmpty();
    const int size = name.size();
    for (int i = 0; i < size; ++i) {
        uint code = name.at(i).unicode();
        int units = 1;
        // A pair is judged as one character and so replaced by a single '_'. A half without its
        // partner lies in none of the name ranges and is replaced too.
        if (QChar::isHighSurrogate(code) && i + 1 < size && name.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            units = 2;
        }
        const bool ok = i == 0 ? isNameStart(code) : isNameChar(code);
        if (!ok && !changed) {
            changed = true;
            valid = name.left(i);
        }
        if (changed) {
            if (ok)
                valid += name.midRef(i, units);
            else if (i == 0 && isNameChar(code))
                valid += QLatin1Char('_') + name.mid(i, units);
            else
                valid += QLatin1Char('_');
        }
        i += units - 1;
    }
    if (!changed)
        return name;
    if (valid.isEmpty())
        valid = QStringLiteral("_");
    return valid;
}

// Lets escapedValue return a plain text unchanged. It may answer true without need, as for a tab
// in element content, but false must mean that nothing would be replaced.
bool needsValueEscape(const QString &text)
{
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '&' || u == '"' || u == '\'' || u == '<' || u == '>' || u < 0x20 || !isXmlChar(u))
            return true;
    }
    return false;
}

// What a parser would not read back as written: a raw CR (or CR LF) reads as LF, and in an
// attribute a LF or a tab as a space. References keep them.
QLatin1String whitespaceReference(ushort u, bool attribute)
{
    if (u == '\r')
        return QLatin1String("&#13;");
    if (attribute && u == '\n')
        return QLatin1String("&#10;");
    if (attribute && u == '\t')
        return QLatin1String("&#9;");
    // A null data pointer tells the callers that the character is written as it is.
    return QLatin1String();
}

QString escapedValue(const QString &text, bool attribute)
{
    if (!needsValueEscape(text))
        return text;
    // Markup is escaped first and the whitespace references are added after it, so the '&' that
    // begins a reference does not pass through the escaping.
    const QString escaped = escapeXmlForWriter(text, true);
    QString value;
    value.reserve(escaped.size());
    for (const QChar ch : escaped) {
        const QLatin1String reference = whitespaceReference(ch.unicode(), attribute);
        if (reference.data())
            value += reference;
        else
            value += ch;
    }
    return value;
}

// A comment holding "--", or ending in '-', would end early or not at all.
QString commentText(const QString &comment)
{
    QString text = escapeXmlForWriter(comment, true);
    // One pass is not enough for a longer run: "---" first becomes "- --", and only the second
    // pass gives "- - -".
    while (text.contains(QLatin1String("--")))
        text.replace(QLatin1String("--"), QLatin1String("- -"));
    if (text.endsWith(QLatin1Char('-')))
        text += QLatin1Char(' ');
    return text;
}

// Where and how elements are written. out and lineEnd are references, so a context must not
// outlive the sink and the text it was made with.
struct XmlContext
{
    TextSink &out;
    int indentWidth;
    const QString &lineEnd;
};

using Attribute = QPair<QString, QString>;

// The attributes of one element, each name once; a name given again takes the later value.
class Attributes
{
public:
    void set(const QString &name, const QString &value)
    {
        // Looked up by name: a wide row of attribute columns must not search the list per column.
        const auto it = m_index.constFind(name);
        if (it != m_index.constEnd()) {
            m_list[it.value()].second = value;
            return;
        }
        // The size before the append is the position the new entry gets, so the index is filled
        // first.
        m_index.insert(name, m_list.size());
        m_list.append({name, value});
    }
    bool contains(const QString &name) const { return m_index.contains(name); }
    bool isEmpty() const { return m_list.isEmpty(); }
    // In name order.
    QVarLengthArray<Attribute, 8> sorted() const
    {
        // A copy is sorted, because sorting m_list itself would leave the positions in m_index
        // pointing at other entries.
        QVarLengthArray<Attribute, 8> list = m_list;
        std::sort(list.begin(), list.end(),
                  [](const Attribute &a, const Attribute &b) { return a.first < b.first; });
        return list;
    }

private:
    QVarLengthArray<Attribute, 8> m_list;
    QHash<QString, int> m_index;
};

// The text is written as given, without escaping. Each part between line feeds gets the
// indentation and line ending, so a text that ends in a line feed gives one more line, of spaces
// only.
void writeRawLines(XmlContext &ctx, const QString &text, int depth)
{
    if (text.isEmpty())
        return;
    for (const QStringRef &line : text.splitRef(QLatin1Char('\n'))) {
        ctx.out.spaces(ctx.indentWidth * depth);
        ctx.out << line << ctx.lineEnd;
    }
}

void writeElement(XmlContext &ctx, const DataTreeNode *node, int depth, const QString &above,
                  const QString &below)
{
    // A node without children writes nothing here, so callers write a leaf or an empty row
    // themselves.
    if (!node->hasChildren())
        return;
    TextSink &out = ctx.out;
    const QString tag = escapeXmlForWriter(node->name(), false);

    QVarLengthArray<const DataTreeNode *, 16> elements;
    Attributes attributes;
    for (const DataTreeNode *child : node->childList()) {
        // A leaf whose name begins with '_' becomes an attribute; a node with children becomes an
        // element whatever its name.
        if (child->hasChildren() || !child->name().startsWith(QLatin1Char('_'))) {
            elements.append(child);
            continue;
        }
        // A name that converts to nothing ("_", "_!") still names its value, as "_".
        const QString value = escapedValue(child->value(), true);
        // Empty attributes are dropped before set, so a later empty value does not replace an
        // earlier one of the same name. FlatXmlRows::write keeps the same rule.
        if (!value.isEmpty())
            attributes.set(validName(convertedName(child->name().mid(1))), value);
    }
    const QString value = escapedValue(node->value(), false);
    // Beside child elements the node's own value goes into an attribute named value, or _value,
    // then __value, until a name is free. It is escaped anew because an attribute needs more
    // references than content.
    if (!elements.isEmpty() && !value.isEmpty()) {
        QString name = QStringLiteral("value");
        while (attributes.contains(name))
            name.prepend(QLatin1Char('_'));
        attributes.set(name, escapedValue(node->value(), true));
    }
    // Stable, so that nodes of equal order stay as they stood in the child list.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const DataTreeNode *a, const DataTreeNode *b) { return a->order() < b->order(); });

    const int indent = ctx.indentWidth * depth;
    if (!attributes.isEmpty()) {
        out.spaces(indent);
        out << QLatin1Char('<') << tag;
        for (const Attribute &attribute : attributes.sorted())
            out << QLatin1Char(' ') << attribute.first << QLatin1String("=\"") << attribute.second
                << QLatin1Char('"');
        if (elements.isEmpty()) {
            if (value.isEmpty())
                out << QLatin1String("/>");
            else
                out << QLatin1Char('>') << value << QLatin1String("</") << tag << QLatin1Char('>');
            out << ctx.lineEnd;
            return;
        }
        out << QLatin1Char('>') << ctx.lineEnd;
    } else {
        writeRawLines(ctx, above, depth);
        out.spaces(indent);
        if (elements.isEmpty() && !value.isEmpty()) {
            // Only empty attributes beside a value of its own: the value is the content.
            out << QLatin1Char('<') << tag << QLatin1Char('>') << value << QLatin1String("</") << tag
                << QLatin1Char('>') << ctx.lineEnd;
            return;
        }
        out << QLatin1Char('<') << tag << QLatin1Char('>') << ctx.lineEnd;
        writeRawLines(ctx, below, depth + 1);
    }

    for (const DataTreeNode *child : elements) {
        if (child->hasChildren()) {
            // The raw lines belong to the outermost element, so inner ones get none.
            writeElement(ctx, child, depth + 1, QString(), QString());
            continue;
        }
        const QString name = escapeXmlForWriter(child->name(), false);
        out.spaces(indent + ctx.indentWidth);
        out << QLatin1Char('<') << name << QLatin1Char('>') << escapedValue(child->value(), false)
            << QLatin1String("</") << name << QLatin1Char('>') << ctx.lineEnd;
    }
    out.spaces(indent);
    out << QLatin1String("</") << tag << QLatin1Char('>') << ctx.lineEnd;
}

// A value as escapeXmlForWriter escapes it, in one pass and without a text of its own.
void writeXmlValue(TextSink &out, QStringView text, bool attribute)
{
    // Must answer as escapedValue does. Markup is asked first, then what XML cannot hold, then
    // whitespace, and a null answer leaves the character to be written as it is.
    out.writeReplacing(text, [attribute](ushort u) {
        const QLatin1String reference = markupReference(u, EscapedQuotes::Both);
        if (reference.data())
            return reference;
        if (!isXmlChar(u))
            return QLatin1String(" ");
        return whitespaceReference(u, attribute);
    });
}

// Rows of a table whose column names hold no '.', written as writeElement writes a row's tree
// (each column a leaf of the row, those starting with '_' attributes), without the tree.
class FlatXmlRows
{
public:
    // Everything that does not depend on a cell is put together once here, so write only joins
    // ready texts with values, and one object serves all rows.
    FlatXmlRows(const QStringList &names, const QString &rowName, int depth, int indentWidth,
                const QString &lineEnd, bool removeEmpty)
        : m_removeEmpty(removeEmpty)
        , m_lineEnd(lineEnd)
    {
        const QString tag = escapeXmlForWriter(rowName, false);
        const QString indent(indentWidth * depth, QLatin1Char(' '));
        // Left without its '>' because attributes may follow, and a row of attributes alone closes
        // itself.
        m_rowOpen = indent + QLatin1Char('<') + tag;
        m_rowClose = indent + QLatin1String("</") + tag + QLatin1Char('>') + lineEnd;
        // A row without cells is an empty element, left out when its name makes it an attribute.
        if (!rowName.startsWith(QLatin1Char('_')))
            m_emptyRow = m_rowOpen + QLatin1String("></") + tag + QLatin1Char('>') + lineEnd;
        const QString cellIndent(indentWidth * (depth + 1), QLatin1Char(' '));
        // Columns whose names become the same attribute are gathered under one key: "_a b" and
        // "_a-b" both give "a-b". Their numbers are added in column order, which write needs to
        // find the later value.
        QMap<QString, QVector<int>> columnsOfAttribute;
        for (int c = 0; c < names.size(); ++c) {
            const QString &name = names.at(c);
            if (name.startsWith(QLatin1Char('_'))) {
                columnsOfAttribute[validName(convertedName(name.mid(1)))].append(c);
                continue;
            }
            const QString element = escapeXmlForWriter(name, false);
            m_elements.append({c, cellIndent + QLatin1Char('<') + element + QLatin1Char('>'),
                               QLatin1String("</") + element + QLatin1Char('>') + lineEnd});
        }
        // In name order, as Attributes::sorted gives them.
        for (auto it = columnsOfAttribute.cbegin(); it != columnsOfAttribute.cend(); ++it)
            m_attributes.append({QLatin1Char(' ') + it.key() + QLatin1String("=\""), it.value()});
        m_columnCount = int(names.size());
    }

    // The rows written are never all empty when empty values are removed (rowsToWrite).
    void write(TextSink &out, const Dataset::RowView &cells) const
    {
        // Without columns the ready empty row is all there is; it is an empty text when the row
        // name begins with '_'.
        if (m_columnCount == 0) {
            out << m_emptyRow;
            return;
        }
        bool attributes = false;
        for (const FlatAttribute &attribute : m_attributes) {
            // A name given again takes the later value.
            QStringView value;
            // The last value that is not empty wins: cells of 5, 8 and nothing give 8, as
            // writeElement skips empty values before it sets them.
            for (const int c : attribute.columns) {
                if (!cells.at(c).isEmpty())
                    value = cells.at(c);
            }
            if (value.isEmpty())
                continue;
            if (!attributes)
                out << m_rowOpen;
            attributes = true;
            out << attribute.start;
            writeXmlValue(out, value, true);
            out << QLatin1Char('"');
        }
        bool elements = false;
        for (const FlatElement &element : m_elements) {
            const QStringView value = cells.at(element.column);
            if (m_removeEmpty && value.isEmpty())
                continue;
            // The start tag gets its '>' only with the first element, since until then the row
            // could still be attributes alone.
            if (!elements) {
                if (!attributes)
                    out << m_rowOpen;
                out << QLatin1Char('>') << m_lineEnd;
                elements = true;
            }
            out << element.open;
            writeXmlValue(out, value, false);
            out << element.close;
        }
        if (attributes && !elements) {
            out << QLatin1String("/>") << m_lineEnd;
            return;
        }
        // Reached, for instance, when every column is an attribute and every cell is empty: start
        // and end tag stand on two lines, as writeElement writes them.
        if (!attributes && !elements)
            out << m_rowOpen << QLatin1Char('>') << m_lineEnd;
        out << m_rowClose;
    }

private:
    struct FlatElement
    {
        int column;
        QString open;
        QString close;
    };
    struct FlatAttribute
    {
        QString start;
        QVector<int> columns;
    };
    bool m_removeEmpty;
    QString m_lineEnd;
    QString m_rowOpen;
    QString m_rowClose;
    QString m_emptyRow;
    int m_columnCount = 0;
    QVector<FlatElement> m_elements;
    QVector<FlatAttribute> m_attributes;
};

// An element without children as writeElement writes it within its parent: empty, or left out as
// an attribute without a value when its name starts with '_'.
void writeEmptyElement(XmlContext &ctx, const QString &name, int depth)
{
    if (name.startsWith(QLatin1Char('_')))
        return;
    const QString tag = escapeXmlForWriter(name, false);
    ctx.out.spaces(ctx.indentWidth * depth);
    ctx.out << QLatin1Char('<') << tag << QLatin1String("></") << tag << QLatin1Char('>') << ctx.lineEnd;
}

// Counts the values of a row that hold characters XML cannot hold, and keeps where the first of
// the run is.
void countUnwritableValues(const Dataset::RowView &cells, RowIndex row, const QStringList &names, RowRun &run)
{
    for (int c = 0; c < cells.size(); ++c) {
        const QStringView value = cells.at(c);
        if (std::all_of(value.begin(), value.end(), [](QChar ch) { return isXmlChar(ch.unicode()); }))
            continue;
        // Only the first hit of a run leaves a message. Its row number counts from 1 and is that
        // of the table, also when empty rows were skipped.
        if (run.count++ == 0)
            run.messages.append(
                QStringLiteral("row %1, column '%2'").arg(row.value() + 1).arg(names.value(c)));
    }
}

// The elements of the root path that hold the rows, innermost first.
void closeXmlRoot(XmlContext &ctx, const QStringList &tags, int opened)
{
    // opened, not the number of tags, sets the start: without rows the innermost tag was never
    // opened.
    for (int d = opened - 1; d >= 0; --d) {
        ctx.out.spaces(ctx.indentWidth * d);
        ctx.out << QLatin1String("</") << tags.at(d) << QLatin1Char('>') << ctx.lineEnd;
    }
}

} // namespace

QString escapeXmlForWriter(const QString &text, bool isValue)
{
    // convertedName must come first: "!a b" gives "a-b", while validName on its own would turn the
    // mark and the space into '_'.
    if (!isValue)
        return validName(convertedName(text));
    QString escaped = xmlEscape(text);
    for (QChar &ch : escaped) {
        if (!isXmlChar(ch.unicode()))
            ch = QLatin1Char(' ');
    }
    return escaped;
}

// Writes a single node, indented by its own depth in its tree, without declaration, progress or a
// count of replaced characters.
void writeXmlElement(QTextStream &stream, const DataTreeNode *node, int indentWidth, const QString &lineEnd,
                     const QString &above, const QString &below)
{
    TextSink out(stream);
    XmlContext ctx {out, qMax(indentWidth, 0), lineEnd};
    writeElement(ctx, node, node->depth(), above, below);
}

WriteResult writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                     const QString &aboveRoot, const QString &rootPath, const QString &belowRoot,
                     const QString &rowPath, int indentWidth, const QString &comment, bool removeEmpty,
                     LineEnding lineEnding, QString *note, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    TextSink &out = frame.out();
    const QString &lineEnd = frame.lineEnd();
    out << QLatin1String("<?xml version=\"1.0\" encoding=\"") << encoding << QLatin1String("\"?>") << lineEnd;
    if (!comment.isEmpty())
        out << QLatin1String("<!--") << commentText(comment) << QLatin1String("-->") << lineEnd;
    XmlContext ctx {out, qMax(indentWidth, 0), lineEnd};

    // Each row is written as the tree of the whole document would write it, one row's tree at a
    // time; the elements of rootPath hold the rows one inside the other.
    const std::vector<int> rows = rowsToWrite(dataset, removeEmpty);
    // split gives at least one part, so first and last are valid: an empty root path is one empty
    // part, whose tag becomes "_".
    const QStringList rootParts = rootPath.split(QLatin1Char('.'));
    const int rowDepth = rootParts.size();
    QStringList tags;
    for (const QString &part : rootParts)
        tags.append(escapeXmlForWriter(part, false));
    if (rows.empty() && rowDepth == 1) {
        // No rows: the document element still stands, empty, so that the file is well-formed.
        writeRawLines(ctx, aboveRoot, 0);
        out << QLatin1Char('<') << tags.first() << QLatin1Char('>') << lineEnd;
        writeRawLines(ctx, belowRoot, 1);
        out << QLatin1String("</") << tags.first() << QLatin1Char('>') << lineEnd;
        return frame.finish();
    }
    // Without rows the innermost element is an empty one within its parent.
    const int opened = rows.empty() ? rowDepth - 1 : rowDepth;
    // For root path a.b with rows, a and b are opened at depths 0 and 1 and the rows stand at
    // depth 2. Without rows only a is opened, and b is written as an empty element within it.
    for (int d = 0; d < opened; ++d) {
        if (d == 0)
            writeRawLines(ctx, aboveRoot, 0);
        out.spaces(ctx.indentWidth * d);
        out << QLatin1Char('<') << tags.at(d) << QLatin1Char('>') << lineEnd;
        if (d == 0)
            writeRawLines(ctx, belowRoot, 1);
    }
    if (rows.empty())
        writeEmptyElement(ctx, rootParts.last(), opened);

    const QStringList rowParts = rowPath.split(QLatin1Char('.'));
    const QList<QStringList> partsOfColumn = columnNameParts(dataset);
    const QStringList names = writerColumnNames(dataset);
    int unwritable = 0;
    QString firstUnwritable;
    // Runs arrive in row order, so the first one with a count holds the first such value of the
    // table. unwritable is tested before it is added to, or that message would be missed.
    const auto merge = [&](const RowRun &run) {
        if (unwritable == 0 && run.count > 0)
            firstUnwritable = run.messages.value(0);
        unwritable += run.count;
    };
    // Both ways of writing rows end here after success. After a refused row it is not called, so
    // the root elements stay open and nothing more is written.
    const auto finish = [&]() {
        closeXmlRoot(ctx, tags, opened);
        if (unwritable > 0 && note)
            *note = QStringLiteral("%1 value(s) hold characters that XML cannot represent and were written "
                                   "with a space in their place; the first is in %2.")
                        .arg(QString::number(unwritable), firstUnwritable);
        return frame.finish();
    };
    // A dot in a column name or in the row path asks for nested elements, which only the tree can
    // give.
    const bool flat = rowParts.size() == 1
        && std::all_of(partsOfColumn.cbegin(), partsOfColumn.cend(),
                       [](const QStringList &parts) { return parts.size() == 1; });
    if (flat) {
        const FlatXmlRows flatRows(names, rowParts.first(), rowDepth, ctx.indentWidth, lineEnd, removeEmpty);
        const bool flatWritten = frame.writeRows(
            dataset, int(rows.size()), &rows,
            [&flatRows, &names](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &run) {
                const Dataset::RowView cells = table.rowTexts(row);
                countUnwritableValues(cells, row, names, run);
                flatRows.write(sink, cells);
            },
            merge);
        if (!flatWritten)
            return frame.result();
        return finish();
    }
    const bool written = frame.writeRows(
        dataset, int(rows.size()), &rows,
        [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &run) {
            countUnwritableValues(table.rowTexts(row), row, names, run);
            const std::unique_ptr<DataTreeNode> root(new DataTreeNode(nullptr, QString(), QString(), -1));
            // The returned node stands for the row; root above it is only a holder and is not
            // written.
            DataTreeNode *current = addRowToTree(root.get(), table, row, partsOfColumn);
            if (removeEmpty)
                root->removeEmptyLeaves();
            DataTreeNode *const rowNode = current;
            rowNode->setName(rowParts.first());
            // Each further part of the row path pushes the cells one level down. With row path a.b
            // the row node is named a, its children are taken off, b is made beneath it and adopts
            // them. They must be taken before b is made, or b would be among them.
            for (int p = 1; p < rowParts.size(); ++p) {
                const QList<DataTreeNode *> children = current->takeChildren();
                auto *inner = new DataTreeNode(current, rowParts.at(p), QString(), -1);
                inner->adoptChildren(children);
                current = inner;
            }
            // A context of its own, with the sink of this call: ctx holds the frame's sink, which
            // rows on worker threads must not share.
            XmlContext rowCtx {sink, ctx.indentWidth, lineEnd};
            if (rowNode->hasChildren())
                writeElement(rowCtx, rowNode, rowDepth, QString(), QString());
            else
                writeEmptyElement(rowCtx, rowNode->name(), rowDepth);
        },
        merge);
    if (!written)
        return frame.result();
    return finish();
}
