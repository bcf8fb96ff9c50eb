#include "datatree.h"

#include "core/dataset.h"
#include "formats/output/textwriters.h"
#include "services/memoryguard.h"

#include <QHash>
#include <QPair>

#include <vector>

DataTreeNode::DataTreeNode(DataTreeNode *parent, const QString &name, const QString &value, int type)
    : m_serial(s_nodeCount)
    , m_name(name)
    , m_value(value)
    , m_type(type)
    , m_parent(parent)
{
    ++s_nodeCount;
    if (parent)
        parent->m_children.append(this);
}

DataTreeNode::~DataTreeNode()
{
    if (m_parent) {
        m_parent->m_children.removeAll(this);
        m_parent = nullptr;
    }
    // The subtree is taken apart level by level, so that a deep tree cannot exhaust the stack.
    QList<DataTreeNode *> pending;
    pending.swap(m_children);
    while (!pending.isEmpty()) {
        DataTreeNode *node = pending.takeLast();
        node->m_parent = nullptr;
        pending += node->m_children;
        node->m_children.clear();
        delete node;
    }
    --s_nodeCount;
}

int DataTreeNode::depth() const
{
    int result = 0;
    for (const DataTreeNode *node = m_parent; node; node = node->m_parent)
        ++result;
    return result;
}

bool DataTreeNode::hasNextSibling() const
{
    return m_parent && !m_parent->m_children.isEmpty() && m_parent->m_children.last() != this;
}

DataTreeNode *DataTreeNode::findChild(const QString &name) const
{
    for (DataTreeNode *child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

void DataTreeNode::setParent(DataTreeNode *parent)
{
    m_parent = parent;
    if (parent)
        parent->m_children.append(this);
}

QList<DataTreeNode *> DataTreeNode::takeChildren()
{
    QList<DataTreeNode *> taken;
    taken.swap(m_children);
    return taken;
}

void DataTreeNode::adoptChildren(const QList<DataTreeNode *> &nodes)
{
    for (DataTreeNode *node : nodes) {
        node->m_parent = this;
        m_children.append(node);
    }
}

QStringList DataTreeNode::path() const
{
    QStringList names;
    for (const DataTreeNode *node = this; node; node = node->m_parent) {
        if (!node->m_name.isEmpty())
            names.prepend(node->m_name);
    }
    return names;
}

QStringList DataTreeNode::keyPath() const
{
    QStringList names;
    int level = depth();
    for (const DataTreeNode *node = this; level >= 2; node = node->m_parent, --level) {
        if (level == 2 && node->m_type == 5)
            break;
        if (!node->m_name.isEmpty())
            names.prepend(node->m_name);
    }
    return names;
}

void DataTreeNode::removeEmptyLeaves()
{
    // Children first, then the node's list is filtered in one pass: deleting the leaves one by one
    // would search the list for each. An explicit stack instead of recursion keeps deep trees off
    // the call stack.
    struct Visit
    {
        DataTreeNode *node;
        int next;
    };
    std::vector<Visit> stack {{this, 0}};
    while (!stack.empty()) {
        Visit &visit = stack.back();
        DataTreeNode *node = visit.node;
        if (visit.next < node->m_children.size()) {
            stack.push_back({node->m_children.at(visit.next++), 0});
            continue;
        }
        stack.pop_back();
        QList<DataTreeNode *> kept;
        for (DataTreeNode *child : qAsConst(node->m_children)) {
            if (child->m_value.isEmpty() && child->m_children.isEmpty()) {
                child->m_parent = nullptr;
                delete child;
            } else {
                kept.append(child);
            }
        }
        if (kept.size() != node->m_children.size())
            node->m_children.swap(kept);
    }
}

DataTreeCountScope::DataTreeCountScope()
    : m_earlierCount(DataTreeNode::nodeCount())
{
    DataTreeNode::setNodeCount(0);
}

DataTreeCountScope::~DataTreeCountScope()
{
    // Nodes of the scope still alive keep their share of the count.
    DataTreeNode::setNodeCount(m_earlierCount + DataTreeNode::nodeCount() - m_skipped);
}

void DataTreeCountScope::numberOnFrom(qint64 nextSerial)
{
    m_skipped += nextSerial - DataTreeNode::nodeCount();
    DataTreeNode::setNodeCount(nextSerial);
}

QList<QStringList> columnNameParts(const Dataset &dataset)
{
    const QStringList names = writerColumnNames(dataset);
    QList<QStringList> partsOfColumn;
    partsOfColumn.reserve(names.size());
    for (const QString &name : names) {
        partsOfColumn.append(name.split(QLatin1Char('.')));
        // A list a name: a table of a million columns adds much between two samples.
        MemoryGuard::addGrowth(64);
    }
    return partsOfColumn;
}

DataTreeNode *addRowToTree(DataTreeNode *root, const Dataset &dataset, RowIndex row,
                           const QList<QStringList> &partsOfColumn)
{
    auto *rowNode = new DataTreeNode(root, QString(), QString(), -1);
    // Read in place: writers build rows' trees on several threads at once.
    const Dataset::RowView cells = dataset.rowTexts(row);
    // The first child of each name below each node of the row: a search of the child list for
    // every column would make wide tables cost the square of their columns.
    QHash<QPair<const DataTreeNode *, QString>, DataTreeNode *> firstChild;
    for (ColumnIndex c(0); c.value() < partsOfColumn.size(); c = c.next()) {
        const QStringList &parts = partsOfColumn.at(c.value());
        DataTreeNode *parent = rowNode;
        for (int i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            const QPair<const DataTreeNode *, QString> key(parent, parts.at(i));
            DataTreeNode *node = firstChild.value(key);
            // A name already holding a branch (a.b before a) keeps this value as well, as a leaf
            // does that gains a branch (a before a.b); two equal names stay two leaves.
            if (node && last && (!node->hasChildren() || !node->value().isEmpty()))
                node = nullptr;
            if (!node) {
                node = new DataTreeNode(parent, parts.at(i), QString(), -1);
                if (!firstChild.contains(key))
                    firstChild.insert(key, node);
            }
            if (last)
                node->setValue(cells.at(c.value()).toString());
            node->setColumn(c);
            node->setOrder(c.value());
            parent = node;
        }
    }
    return rowNode;
}

DataTreeNode *toTree(const Dataset &dataset, bool removeEmpty)
{
    auto *root = new DataTreeNode(nullptr, QString(), QString(), -1);
    const QList<QStringList> partsOfColumn = columnNameParts(dataset);
    for (RowIndex r(0); r.value() < dataset.rowCount(); r = r.next())
        addRowToTree(root, dataset, r, partsOfColumn);
    if (removeEmpty)
        root->removeEmptyLeaves();
    return root;
}
