#pragma once

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QList>
#include <QString>

// A graph of file items from a text of items and one of arrows between their 0-based numbers:
// "f:in" a file input on "/data/in.csv", "c:in" a clipboard input, "o:out" an output to
// "/out/out.csv", "d:out" such an output with the Disabled write mode, "t" a transform of the
// installed prototype "Pass_Through"; arrows "0>1 1>2". Items stand one below the other in the
// order given. Returns the items in that order.
inline QList<Node *> buildItemGraph(GraphScene *scene, const QString &items, const QString &arrows)
{
    QList<Node *> nodes;
    double y = 0;
    for (const QString &item : items.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString alias = item.mid(2);
        Node *node = nullptr;
        switch (item.at(0).toLatin1()) {
        case 'f':
            node = new InputNode(FileType::DelimitedText, QStringLiteral("/data/%1.csv").arg(alias),
                                 QString(), alias);
            break;
        case 'c':
            node = new InputNode(FileType::DelimitedText, QStringLiteral("a\n1\n"));
            node->setAlias(alias);
            break;
        case 'o':
        case 'd': {
            auto *output = new OutputNode(FileType::DelimitedText, QStringLiteral("/out/%1.csv").arg(alias),
                                          QString(), alias);
            if (item.at(0) == QLatin1Char('d'))
                output->setWriteMode(WriteMode::Disabled);
            node = output;
            break;
        }
        default:
            node = new TransformNode(
                findTransformPrototype(installedTransformPrototypes(), QStringLiteral("Pass_Through"))
                    ->clone());
        }
        scene->addItem(node);
        node->setPos(0, y);
        node->connectToScene(scene);
        y += 120;
        nodes.append(node);
    }
    for (const QString &arrow : arrows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int start = arrow.section(QLatin1Char('>'), 0, 0).toInt();
        const int end = arrow.section(QLatin1Char('>'), 1).toInt();
        scene->addItem(new Connection(nodes.at(start), nodes.at(end)));
    }
    return nodes;
}

// The scene's transform item of that name, or null.
inline TransformNode *transformNamed(const GraphScene *scene, const QString &name)
{
    for (TransformNode *node : scene->transformNodes()) {
        if (node->name() == name)
            return node;
    }
    return nullptr;
}

// No run going and no item in the middle of one.
inline bool sceneSettled(const GraphScene *scene)
{
    if (scene->isRunning())
        return false;
    for (const Node *node : scene->nodes()) {
        if (node->status() == NodeStatus::Updating)
            return false;
    }
    return true;
}
