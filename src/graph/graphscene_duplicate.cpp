/*
 * Duplicates a branch of the graph, from one root through everything downstream of it, and
 * compares two scenes. The duplicate is built in stages that rely on their order: the items are
 * cloned, connected, given the new column ids, moved clear of the old ones and selected, and last
 * their parameters are pointed at the copies. A hash from original to copy ties the stages
 * together.
 */
#include "graphscene.h"

#include "graph/connection.h"
#include "graph/inputnode.h"
#include "graph/node.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/busycursor.h"
#include "services/undoscope.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QMap>
#include <QSet>

#include <cmath>

// Starts from the selected items and the ends of the selected connections. The first pass moves
// the root to any candidate upstream of it, and the second requires the root to be upstream of all
// the others. In a chain A, B, C with B and C selected the root is B; two unrelated items give
// null.
Node *GraphScene::selectedBranchRoot() const
{
    QList<Node *> candidates;
    auto addCandidate = [&candidates](Node *node) {
        if (node && !candidates.contains(node))
            candidates.append(node);
    };
    for (Node *node : nodes(true))
        addCandidate(node);
    for (const Connection *connection : connections(true))
        addCandidate(connection->end());
    if (candidates.isEmpty())
        return nullptr;

    Node *root = candidates.first();
    for (Node *node : candidates) {
        if (node != root && !root->isUpstreamOf(node) && node->isUpstreamOf(root))
            root = node;
    }
    for (const Node *node : candidates) {
        if (node != root && !root->isUpstreamOf(node))
            return nullptr;
    }
    return root;
}

// Copies the given items, then recurses into what lies directly below them. The hash keeps an item
// reached by two paths from being copied twice: if A feeds B and C, and both feed D, there is one
// copy of D. The copies are not yet connected.
void GraphScene::duplicateNodes(const QList<Node *> &nodes, QHash<Node *, Node *> &copies)
{
    QList<Node *> copied;
    for (Node *node : nodes) {
        if (copies.contains(node))
            continue;
        Node *copy = node->clone();
        // The copy must not enter the scene under its original's id, since items are told apart by
        // id.
        copy->setId(-1);
        if (auto *input = qobject_cast<InputNode *>(copy)) {
            if (input->isFile())
                input->setAlias(uniqueAlias(input->pathText(false)));
        } else if (auto *output = qobject_cast<OutputNode *>(copy)) {
            // A copy must never overwrite its original's file by accident.
            output->setWriteMode(WriteMode::Disabled);
            output->setAlias(uniqueAlias(output->singleOrMulti() == OutputFiles::MultipleFiles
                                             ? QStringLiteral("multifile")
                                             : output->pathText(false)));
        }
        addItem(copy);
        copy->connectToScene(this);
        copies.insert(node, copy);
        copied.append(node);
    }
    for (const Node *node : copied) {
        QList<Node *> below;
        for (Node *downstream : node->downstreamNodes(false)) {
            if (!copies.contains(downstream) && !below.contains(downstream))
                below.append(downstream);
        }
        if (!below.isEmpty())
            duplicateNodes(below, copies);
    }
}

void GraphScene::onDuplicateBranch()
{
    Node *root = selectedBranchRoot();
    if (!root)
        return;
    BusyCursor busy;
    UndoScope undo(QStringLiteral("duplicate branch"));
    clearSelection();
    const QRectF before = nodesBoundingRect();

    QHash<Node *, Node *> copies;
    duplicateNodes({root}, copies);

    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        // An upstream item outside the branch has no copy, so the original itself is used. A join
        // of A, in the branch, and X, outside it, has its copy fed by the copy of A and by X.
        for (Node *upstream : it.key()->upstreamNodes(true))
            addItem(new Connection(copies.value(upstream, upstream), it.value()));
    }

    // The ids are read only now, when every copy is in the scene.
    QHash<int, int> idMap;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it)
        idMap.insert(it.key()->id(), it.value()->id());
    for (Node *copy : copies)
        copy->remapColumns(idMap);

    // The copy goes on the side of the graph nearer to the root, clear of the old items.
    double minY = root->centre().y();
    double maxY = minY;
    for (const Node *node : copies.keys()) {
        minY = std::min(minY, node->centre().y());
        maxY = std::max(maxY, node->centre().y());
    }
    const double rootY = root->centre().y();
    const double top = before.top();
    const double bottom = before.bottom();
    // With the root at y 100, the branch from 60 to 140 and the graph from 0 to 150, the bottom is
    // nearer. The offset is 50 + 40 + rowHeight, which puts the topmost copy, once at 60, at 150 +
    // rowHeight. A tie also goes below.
    const double offset = std::abs(rootY - bottom) <= std::abs(rootY - top)
        ? std::abs(bottom - rootY) + std::abs(minY - rootY) + rowHeight
        : -(std::abs(top - rootY) + std::abs(maxY - rootY) + rowHeight);

    const QList<Node *> copyList = copies.values();
    for (Node *copy : copyList) {
        copy->setCentre(copy->centre() + QPointF(0.0, offset));
        if (m_snapToGrid)
            snapNodeToGrid(copy);
        copy->setSelected(true);
        for (Connection *connection : copy->connections(ConnectionDirection::All))
            connection->setSelected(true);
    }

    // The selection now holds just the copies. A parameter bound to an item in the branch is moved
    // to its copy, and one bound to an item outside keeps it.
    for (TransformNode *transformNode : transformNodes(true)) {
        if (!transformNode->transform())
            continue;
        for (Parameter *parameter : transformNode->transform()->parameters()) {
            if (Node *copy = copies.value(dynamic_cast<Node *>(parameter->node())))
                parameter->setNode(copy, false);
        }
    }

    onPosChanged(copyList);
    updateConnections(copyList);
    updateSceneRect();
    emit nodesAdded();
    autoRun();
}

// Items are paired by id, so the order in which the scenes list them does not matter.
bool GraphScene::equals(const GraphScene *other) const
{
    // The grid switch is an edit of its own, undone like any other.
    if (!other || other->m_snapToGrid != m_snapToGrid)
        return false;
    QMap<int, Node *> mine;
    QMap<int, Node *> theirs;
    QSet<int> ids;
    for (Node *node : nodes()) {
        mine.insert(node->id(), node);
        ids.insert(node->id());
    }
    for (Node *node : other->nodes()) {
        theirs.insert(node->id(), node);
        ids.insert(node->id());
    }
    // The set holds the ids of both scenes, so an item found in only one gives a null on the other
    // side and the scenes differ.
    for (int id : ids) {
        const Node *a = mine.value(id);
        const Node *b = theirs.value(id);
        // QPointF compares fuzzily, to twelve significant digits.
        if (!a || !b || a->pos() != b->pos() || a->comparisonValues() != b->comparisonValues())
            return false;
    }
    return true;
}
