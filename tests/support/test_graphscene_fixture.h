#pragma once

#include "fakenode.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QHash>
#include <QPointF>
#include <QStringList>
#include <QTest>
#include <QWidget>

// A point as "x,y" with two decimals.
inline QString pointText(const QPointF &point)
{
    return QStringLiteral("%1,%2").arg(point.x(), 0, 'f', 2).arg(point.y(), 0, 'f', 2);
}

// Key events of earlier tests may leave a modifier held; placement reads it.
inline void releaseModifiers()
{
    QWidget widget;
    QTest::keyRelease(&widget, Qt::Key_Control, Qt::NoModifier);
}

// Two inputs whose order matters, as a join's do: reports when their order differs from the last
// order it was given.
class OrderedInputsTransform : public PassThroughTransform
{
public:
    OrderedInputsTransform() { setInputCounts(1, 2); }
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override
    {
        const bool changed = !m_order.isEmpty() && upstream != m_order;
        m_order = upstream;
        return changed;
    }

private:
    QList<UpstreamNode *> m_order;
};

// A graph in a GraphScene from a layout text "A i 0 0; T t2 240 0; B o 480 0" (name, kind, x, y)
// and an edge text "A>T T>B". Kinds: i an input and o an output (test items with one column and
// two rows of their own), t a pass-through transform item, with as many column options as the
// digits after t say (t2: two) and two inputs allowed for t*, j a transform of two inputs in
// position order (OrderedInputsTransform), e a transform that always fails, n a note. Every item starts
// NeedsUpdating; column options are bound to their upstream items.
class SceneGraph
{
public:
    explicit SceneGraph(const QString &layout = QString(), const QString &edges = QString())
    {
        for (const QString &entry : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = entry.simplified().split(QLatin1Char(' '));
            add(parts.at(0), parts.at(1), parts.at(2).toDouble(), parts.at(3).toDouble());
        }
        for (const QString &edge : edges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList ends = edge.split(QLatin1Char('>'));
            connect(ends.at(0), ends.at(1));
        }
        for (TransformNode *transformNode : scene->transformNodes())
            transformNode->updateFromUpstream(true);
    }
    ~SceneGraph() { delete scene; }

    Node *add(const QString &name, const QString &kind, double x, double y)
    {
        Node *node = nullptr;
        const QChar letter = kind.at(0);
        if (letter == QLatin1Char('i') || letter == QLatin1Char('o')) {
            auto *fake = new FakeNode({name + QStringLiteral("1")}, 2);
            fake->setItemType(letter == QLatin1Char('i') ? InputNodeType : OutputNodeType);
            node = fake;
        } else if (letter == QLatin1Char('t')) {
            auto *transform = new PassThroughTransform;
            if (kind.endsWith(QLatin1Char('*')))
                transform->setInputCounts(1, 2);
            const int columns = kind.mid(1).remove(QLatin1Char('*')).toInt();
            for (int i = 1; i <= columns; ++i) {
                const QString option = QStringLiteral("Column%1").arg(i);
                transform->addParameter(
                    new Parameter(ParameterType::SingleColumn, option, option, static_cast<Node *>(nullptr)));
            }
            node = new TransformNode(transform);
        } else if (letter == QLatin1Char('j')) {
            node = new TransformNode(new OrderedInputsTransform);
        } else if (letter == QLatin1Char('e')) {
            node = new TransformNode(new ErrorTransform);
        } else {
            node = new NoteNode;
        }
        node->setObjectName(name);
        node->setStatus(NodeStatus::NeedsUpdating, false);
        node->setPos(x, y);
        scene->addItem(node);
        node->connectToScene(scene);
        m_nodes.insert(name, node);
        return node;
    }

    // A real input item on the file.
    Node *addInput(const QString &name, const QString &path, double x, double y)
    {
        auto *input = new InputNode(FileType::DelimitedText, path, QString(), name);
        input->setObjectName(name);
        input->setPos(x, y);
        scene->addItem(input);
        input->connectToScene(scene);
        m_nodes.insert(name, input);
        return input;
    }

    Connection *connect(const QString &from, const QString &to)
    {
        auto *connection = new Connection(node(from), node(to));
        scene->addItem(connection);
        return connection;
    }

    // Selects the items and arrows ("A>T") named in the text.
    void select(const QString &names)
    {
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (name.contains(QLatin1Char('>')))
                connectionBetween(name)->setSelected(true);
            else
                node(name)->setSelected(true);
        }
    }

    // Sets statuses from a text "A:U T:E" (U up to date, N needs updating, E error).
    void setStatuses(const QString &statuses)
    {
        for (const QString &entry : statuses.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            node(entry.section(QLatin1Char(':'), 0, 0))
                ->setStatus(statusOf(entry.at(entry.size() - 1)), false);
    }

    // "A:U T:N", in name order, of every item in the scene.
    QString statuses() const
    {
        QStringList entries;
        for (const Node *node : scene->nodes()) {
            const QChar code = node->status() == NodeStatus::UpToDate ? QLatin1Char('U')
                : node->status() == NodeStatus::Error                 ? QLatin1Char('E')
                                                                      : QLatin1Char('N');
            entries.append(node->objectName() + QLatin1Char(':') + code);
        }
        entries.sort();
        return entries.join(QLatin1Char(' '));
    }

    // "A>B T>C", sorted, of every connection in the scene.
    QString edges() const
    {
        QStringList entries;
        for (const Connection *connection : scene->connections())
            entries.append(connection->start()->objectName() + QLatin1Char('>')
                           + connection->end()->objectName());
        entries.sort();
        return entries.join(QLatin1Char(' '));
    }

    Connection *connectionBetween(const QString &edge) const
    {
        const QStringList ends = edge.split(QLatin1Char('>'));
        for (Connection *connection : scene->connections()) {
            if (connection->start() == node(ends.at(0)) && connection->end() == node(ends.at(1)))
                return connection;
        }
        return nullptr;
    }

    Node *node(const QString &name) const { return m_nodes.value(name); }
    TransformNode *transformNode(const QString &name) const
    {
        return qobject_cast<TransformNode *>(node(name));
    }
    FakeNode *fake(const QString &name) const { return qobject_cast<FakeNode *>(node(name)); }

    static QStringList names(const QList<Node *> &nodes)
    {
        QStringList names;
        for (const Node *node : nodes)
            names.append(node ? node->objectName() : QStringLiteral("-"));
        return names;
    }

    GraphScene *scene = new GraphScene;

private:
    static NodeStatus statusOf(QChar code)
    {
        if (code == QLatin1Char('U'))
            return NodeStatus::UpToDate;
        if (code == QLatin1Char('E'))
            return NodeStatus::Error;
        return NodeStatus::NeedsUpdating;
    }

    QHash<QString, Node *> m_nodes;
};
