#include "graphscene.h"

#include "graph/connection.h"
#include "graph/inputnode.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QHash>

GraphScene *GraphScene::clone(const GraphScene *source)
{
    auto *copy = new GraphScene(source->parent());
    copy->m_snapToGrid = source->m_snapToGrid;

    // Writing the options' text keeps it with them, for the copy to show and save its columns by
    // number before its items have read anything.
    for (const TransformNode *transformNode : source->transformNodes()) {
        if (const Transform *transform = transformNode->transform()) {
            for (const Parameter *parameter : transform->parameters())
                parameter->toDocumentText();
        }
    }
    QHash<const Node *, Node *> copies;
    for (Node *node : source->nodes()) {
        Node *nodeCopy = node->clone();
        copy->addItem(nodeCopy);
        nodeCopy->connectToScene(copy);
        copies.insert(node, nodeCopy);
    }
    // Only the live scene reacts to changed input files.
    for (InputNode *input : copy->inputNodes())
        input->updateFileWatch(false);
    // The copies' parameters must never point into the source scene, which may go first.
    for (TransformNode *transformNode : copy->transformNodes()) {
        if (!transformNode->transform())
            continue;
        for (Parameter *parameter : transformNode->transform()->parameters()) {
            if (Node *bound = dynamic_cast<Node *>(parameter->node()); bound && copies.contains(bound))
                parameter->setNode(copies.value(bound), false);
        }
    }
    // Each item's arrows in the order it holds them, so that a document saved from the copy
    // lists its connections as the original does.
    for (Node *node : source->nodes()) {
        for (Connection *connection : node->connections(ConnectionDirection::Outgoing)) {
            Node *start = copies.value(connection->start());
            Node *end = copies.value(connection->end());
            if (start && end)
                copy->addItem(new Connection(start, end));
        }
    }
    copy->clearSelection();
    updateConnections(copy->nodes());
    copy->updateSceneRect();
    return copy;
}
