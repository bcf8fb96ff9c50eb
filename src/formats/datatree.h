#pragma once

#include "core/typedindex.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Dataset;

// A node of the nested-name tree through which hierarchical documents pass on their
// way to and from a dataset. A root owns every node below it; deleting it deletes
// the tree. In the dataset form the levels are the parts of a column name split at '.'.
class DataTreeNode
{
public:
    DataTreeNode(DataTreeNode *parent, const QString &name, const QString &value, int type);
    ~DataTreeNode();

    DataTreeNode(const DataTreeNode &) = delete;
    DataTreeNode &operator=(const DataTreeNode &) = delete;

    // The number of live nodes this thread made, less what resets took away.
    static qint64 nodeCount() { return s_nodeCount; }
    static void setNodeCount(qint64 count) { s_nodeCount = count; }

    qint64 serial() const { return m_serial; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    int type() const { return m_type; }
    ColumnIndex column() const { return m_column; }
    void setColumn(ColumnIndex column) { m_column = column; }
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }

    DataTreeNode *parent() const { return m_parent; }
    QList<DataTreeNode *> children() const { return m_children; }
    // The child list without a copy, for walks that do not change it.
    const QList<DataTreeNode *> &childList() const { return m_children; }
    bool hasChildren() const { return !m_children.isEmpty(); }
    bool hasParent() const { return m_parent != nullptr; }
    int depth() const;
    bool hasNextSibling() const;
    DataTreeNode *findChild(const QString &name) const;

    // Only for nodes without a parent: an earlier parent's list is not touched.
    void setParent(DataTreeNode *parent);
    // The returned nodes keep their parent pointer until they are adopted.
    QList<DataTreeNode *> takeChildren();
    void adoptChildren(const QList<DataTreeNode *> &nodes);

    // The names from the root down to this node; empty names are left out.
    QStringList path() const;
    // The names that make a JSON column name: nothing for depth 0 and 1 and for an
    // object directly inside a row.
    QStringList keyPath() const;

    // Deletes leaves without a value, repeatedly, so emptied branches go too; never
    // deletes a node without a parent.
    void removeEmptyLeaves();

private:
    // Each thread counts the trees it builds.
    static inline thread_local qint64 s_nodeCount = 0;

    qint64 m_serial;
    QString m_name;
    QString m_value;
    int m_type;
    ColumnIndex m_column = ColumnIndex::invalid();
    int m_order = -1;
    DataTreeNode *m_parent = nullptr;
    QList<DataTreeNode *> m_children;
};

// Sets the node count to 0 for a tree about to be built, so that serials count from
// 0, and gives the earlier count back when it ends, also when a stop unwinds it.
class DataTreeCountScope
{
public:
    DataTreeCountScope();
    ~DataTreeCountScope();

    DataTreeCountScope(const DataTreeCountScope &) = delete;
    DataTreeCountScope &operator=(const DataTreeCountScope &) = delete;

    // Call after a tree of the scope was deleted: the next node made takes nextSerial,
    // so that serials count on over a read of many small trees.
    void numberOnFrom(qint64 nextSerial);

private:
    qint64 m_earlierCount;
    qint64 m_skipped = 0;
};

// The tree of a dataset: below the root one node per row, below it one node per part
// of each column name split at '.'. The caller owns the root.
DataTreeNode *toTree(const Dataset &dataset, bool removeEmpty);
// The same in steps, for writers that take a large table one row at a time: the parts of each
// column name, then the node of one row added below root.
QList<QStringList> columnNameParts(const Dataset &dataset);
DataTreeNode *addRowToTree(DataTreeNode *root, const Dataset &dataset, RowIndex row,
                           const QList<QStringList> &partsOfColumn);
