#pragma once

#include "fakenode.h"
#include "graph/connection.h"
#include "graph/graphscene.h"

#include <QHash>
#include <QStringList>

// A small graph of test items in a scene, built from a layout text
// "A i 0 0; B t 240 0; C o 480 0" (name, kind input/transform/output, x, y) and an edge text
// "A>B B>C". Items start NeedsUpdating with one column and two rows of their own data.
class NodeGraph
{
public:
    explicit NodeGraph(const QString &layout = QString(), const QString &edges = QString())
    {
        for (const QString &entry : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = entry.simplified().split(QLatin1Char(' '));
            add(parts.at(0), kindType(parts.at(1)), parts.at(2).toDouble(), parts.at(3).toDouble());
        }
        for (const QString &edge : edges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList ends = edge.split(QLatin1Char('>'));
            connect(ends.at(0), ends.at(1));
        }
    }

    FakeNode *add(const QString &name, int type, double x, double y)
    {
        auto *node = new FakeNode({name + QStringLiteral("1")}, 2);
        node->setObjectName(name);
        node->setItemType(type);
        node->setStatus(NodeStatus::NeedsUpdating);
        node->setPos(x, y);
        scene.addItem(node);
        m_nodes.insert(name, node);
        return node;
    }

    Connection *connect(const QString &from, const QString &to)
    {
        auto *connection = new Connection(node(from), node(to));
        scene.addItem(connection);
        return connection;
    }

    FakeNode *node(const QString &name) const { return m_nodes.value(name); }
    FakeNode *operator[](const QString &name) const { return node(name); }

    static QStringList names(const QList<Node *> &nodes)
    {
        QStringList names;
        for (const Node *node : nodes)
            names.append(node ? node->name() : QStringLiteral("-"));
        return names;
    }

    static QStringList sortedNames(const QSet<Node *> &nodes)
    {
        QStringList sorted = names(nodes.values());
        sorted.sort();
        return sorted;
    }

    GraphScene scene;

private:
    static int kindType(const QString &kind)
    {
        if (kind == QLatin1String("i"))
            return InputNodeType;
        if (kind == QLatin1String("o"))
            return OutputNodeType;
        return TransformNodeType;
    }

    QHash<QString, FakeNode *> m_nodes;
};
