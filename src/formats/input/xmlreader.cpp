#include "xmlreader.h"

#include "core/casing.h"
#include "core/intern.h"
#include "formats/datatree.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "formats/input/rowbudget.h"
#include "formats/progresssink.h"
#include "formats/xmlentities.h"
#include "services/memoryguard.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

double xmlNodeFraction(const DataTreeNode *node, double start, double step)
{
    return start + step * double(node->serial()) / double(qMax<qint64>(DataTreeNode::nodeCount(), 1));
}

void reportXmlNode(ProgressSink &progress, const DataTreeNode *node, double start, double step)
{
    const ProgressStep nodes(qMax<qint64>(DataTreeNode::nodeCount(), 1), start, start + step);
    progress.reportStep(nodes, node->serial());
}

// Deeper documents are refused: the DOM parser and the tree walks recurse once per level.
const int maximumDepth = 1024;

// Whether the elements of text nest deeper than maximumDepth, with the position of the
// first one that does. A text that is not well-formed is left to the DOM parser.
bool isTooDeep(const QString &text, qint64 &line, qint64 &column)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > maximumDepth) {
            line = reader.lineNumber();
            column = reader.columnNumber();
            return true;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

} // namespace

void xmlNodeToTree(const QDomNode &node, DataTreeNode *parent, bool arraysAsRows, bool trim, bool simplify,
                   QSet<QString> &namePool)
{
    const bool isAttribute = node.isAttr();
    QString name;
    if (parent->hasParent()) {
        name = node.nodeName();
        name.replace(QLatin1Char('.'), QLatin1Char('-'));
    }
    if (isAttribute) {
        if (!name.startsWith(QLatin1Char('_')))
            name.prepend(QLatin1Char('_'));
    } else {
        int underscores = 0;
        while (underscores < name.size() && name.at(underscores) == QLatin1Char('_'))
            ++underscores;
        name.remove(0, underscores);
    }
    QString value = node.nodeValue();
    cleanCellText(value, trim, simplify);
    internString(namePool, name);

    auto *treeNode = new DataTreeNode(parent, name, QString(), node.nodeType());

    const QDomNamedNodeMap attributeMap = node.attributes();
    QList<QDomNode> attributes;
    attributes.reserve(attributeMap.count());
    for (int i = 0; i < attributeMap.count(); ++i)
        attributes.append(attributeMap.item(i));
    std::sort(attributes.begin(), attributes.end(),
              [](const QDomNode &a, const QDomNode &b) { return a.nodeName() < b.nodeName(); });
    for (const QDomNode &attribute : qAsConst(attributes))
        xmlNodeToTree(attribute, treeNode, arraysAsRows, trim, simplify, namePool);

    if (!isAttribute) {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isText() && !child.isCDATASection()) {
                QString text = child.nodeValue();
                cleanCellText(text, trim, simplify);
                value += text;
            } else {
                xmlNodeToTree(child, treeNode, arraysAsRows, trim, simplify, namePool);
            }
        }
    }
    internString(namePool, value);
    treeNode->setValue(value);
}

void xmlTreeToRows(RowBudget &budget, const DataTreeNode *node, HeaderList &header, QList<QStringList> &rows,
                   bool arraysAsRows, double progressStart, double progressStep)
{
    reportXmlNode(budget.progress(), node, progressStart, progressStep);
    const QStringList path = node->path();
    if (!path.isEmpty() || !node->value().isEmpty()) {
        const QString name = path.join(QLatin1Char('.'));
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
            xmlTreeToRows(budget, child, header, rows, arraysAsRows, progressStart, progressStep);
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
            xmlTreeToRows(budget, group.first(), header, rows, arraysAsRows, progressStart, progressStep);
            continue;
        }
        // Groups multiply the rows: a few hundred bytes can ask for millions.
        budget.addRows(qint64(rows.size()) * group.size(), header.size(),
                       xmlNodeFraction(node, progressStart, progressStep));
        const QList<QStringList> before = rows;
        rows.clear();
        for (int i = group.size() - 1; i >= 0; --i) {
            QList<QStringList> copy = before;
            xmlTreeToRows(budget, group.at(i), header, copy, arraysAsRows, progressStart, progressStep);
            rows += copy;
        }
    }
}

XmlReader::XmlReader(InputReader &reader)
    : m_reader(reader)
{ }

bool XmlReader::read(const QString &text)
{
    m_reader.probeAllocation();
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    const QString errorText = QStringLiteral("Error parsing XML: %1 at line %2 column %3");
    qint64 deepLine = 0;
    qint64 deepColumn = 0;
    if (xmlEntityExpansion(text) > maxXmlEntityExpansion) {
        m_reader.addWarning(
            QStringLiteral("Error parsing XML: '%1' declares entities that expand to more than %2 "
                           "characters.")
                .arg(m_reader.sourceName())
                .arg(maxXmlEntityExpansion));
        return false;
    }
    if (isTooDeep(text, deepLine, deepColumn)) {
        m_reader.addWarning(errorText.arg(QStringLiteral("too deeply nested")).arg(deepLine).arg(deepColumn));
        return false;
    }
    // The text is decoded already, so an encoding in the XML declaration has no say. No
    // entity resolver is installed: external entities stay unresolved.
    if (!document.setContent(text, false, &message, &line, &column)) {
        m_reader.addWarning(errorText.arg(message).arg(line).arg(column));
        return false;
    }

    DataTreeCountScope countScope;
    const bool arraysAsRows = m_reader.options().jsonArraysAsRows != JsonArrayLayout::Wide;
    HeaderList header;
    QList<QStringList> rows;
    RowBudget budget(m_reader.node());
    const QDomElement root = document.documentElement();
    const int count = root.childNodes().count();
    int i = 0;
    for (QDomNode record = root.firstChild(); !record.isNull(); record = record.nextSibling(), ++i) {
        // Without arrays as rows a record fills exactly one row.
        header.resetNumbering();
        std::unique_ptr<DataTreeNode> container(new DataTreeNode(nullptr, QString(), QString(), -1));
        xmlNodeToTree(record, container.get(), arraysAsRows, m_reader.options().trimWhitespace,
                      m_reader.options().simplifyWhitespace, m_namePool);
        QList<QStringList> found {QStringList()};
        xmlTreeToRows(budget, container.get(), header, found, arraysAsRows, double(i) / count, 1.0 / count);
        rows += found;
        const qint64 made = DataTreeNode::nodeCount();
        container.reset();
        countScope.numberOnFrom(made);
        m_reader.probeAllocation();
    }
    m_namePool.clear();
    header.fillDataset(m_reader.dataset(), rows, m_reader.options().ignoreEmptyRows);
    return true;
}
