#include "xmlreader.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/textblock.h"
#include "formats/datatree.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "formats/input/rowbudget.h"
#include "formats/progresssink.h"
#include "formats/xmlentities.h"
#include "services/memoryguard.h"

#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

// The characters of text handed to the parser at a time.
constexpr int xmlPieceCharacters = 1 << 16;
// What a character of a document read whole takes while it is read: the text and the parser's
// UTF-8 copy of it.
constexpr double xmlWholeTextBytesPerCharacter = 4.0;
// The characters of rows gathered before they go to the dataset as one block.
constexpr int xmlBlockCharacters = 1 << 18;

const QString xmlErrorText = QStringLiteral("Error parsing XML: %1 at line %2 column %3");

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

} // namespace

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
        piece = stream.read(xmlPieceCharacters);
        return !piece.isEmpty();
    };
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
        piece = text.mid(position, xmlPieceCharacters);
        position += piece.size();
        return true;
    };
    return readStream(more, text.size(), true) == Outcome::Read;
}

XmlReader::Outcome XmlReader::readStream(const MoreText &more, qint64 expectedCharacters,
                                         bool declarationsCounted)
{
    const InputOptions &options = m_reader.options();
    const bool arraysAsRows = options.jsonArraysAsRows != JsonArrayLayout::Wide;
    const bool trim = options.trimWhitespace;
    const bool simplify = options.simplifyWhitespace;
    const bool ignoreEmptyRows = options.ignoreEmptyRows;
    DataTreeCountScope countScope;
    HeaderList header;
    RowBudget budget(m_reader.node());
    std::vector<TextBlock> blocks;
    TextBlock block;

    QXmlStreamReader xml;
    // The text is decoded already, so an encoding in the XML declaration has no say. No entity
    // resolver is installed: external entities stay unresolved.
    xml.setNamespaceProcessing(false);
    qint64 added = 0;
    bool ended = false;
    int depth = 0;
    bool rootClosed = false;
    // The record being read: its container, and the open elements from the record down, each with
    // its text so far.
    std::unique_ptr<DataTreeNode> container;
    QVector<DataTreeNode *> open;
    QVector<QString> openText;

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
    const auto endRecord = [&] {
        QList<QStringList> found {QStringList()};
        const double fraction = expectedCharacters > 0
            ? std::min(1.0, double(xml.characterOffset()) / double(expectedCharacters))
            : 0.0;
        xmlTreeToRows(budget, container.get(), QString(), header, found, arraysAsRows, fraction, 0.0);
        for (const QStringList &row : qAsConst(found)) {
            if (ignoreEmptyRows && isAllEmpty(row))
                continue;
            for (const QString &cell : row)
                block.appendCell(cell);
            block.endRow();
        }
        if (block.textSize() >= xmlBlockCharacters)
            blocks.push_back(block.takeAndRenew(xmlBlockCharacters));
        const qint64 made = DataTreeNode::nodeCount();
        container.reset();
        countScope.numberOnFrom(made);
        MemoryGuard::check();
        m_reader.probeAllocation();
    };
    // A node that is not an element: a record of its own at the top, else a child of the open
    // element.
    const auto addLeaf = [&](const QString &name, const QString &value, int type) {
        if (depth == 1) {
            startRecord();
            addNode(container.get(), QString(), cleaned(value), type);
            endRecord();
        } else if (depth > 1) {
            addNode(open.last(), xmlElementName(name), cleaned(value), type);
        }
    };

    for (;;) {
        // A record can hold millions of nodes.
        MemoryGuard::check();
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !ended) {
                QString piece;
                if (more(piece)) {
                    MemoryGuard::check();
                    added += piece.size();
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
            m_reader.addWarning(
                xmlErrorText.arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber()));
            return Outcome::Failed;
        }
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
            if (++depth > maximumDepth) {
                m_reader.addWarning(xmlErrorText.arg(QStringLiteral("too deeply nested"))
                                        .arg(xml.lineNumber())
                                        .arg(xml.columnNumber()));
                return Outcome::Failed;
            }
            if (depth == 1)
                break;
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
            if (depth >= 2) {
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
            } else if (depth == 1) {
                addLeaf(QString(), xml.text().toString(), XmlTextNode);
            } else if (depth > 1) {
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
    header.fillDataset(m_reader.dataset(), blocks, block);
    return Outcome::Read;
}
