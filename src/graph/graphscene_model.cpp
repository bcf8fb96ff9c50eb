/*
 * Changes the contents of the scene: connections are drawn, added, bridged and deleted here, and
 * the whole scene is emptied. The guide line and the node it starts from are shared state that
 * begins in startConnecting() and is given up in endConnecting(), addConnection() or clear().
 * Edits mark nodes as out of date, alter the connections and finish with autoRun(), in that order,
 * so that a run sees the finished graph. The collision and status checks at the end only read.
 */
#include "graphscene.h"

#include "services/settings_keys.h"

#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/node.h"
#include "graph/overlays.h"
#include "graph/transformnode.h"
#include "services/busycursor.h"
#include "services/shellservices.h"
#include "services/signalblocker.h"
#include "services/undoscope.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QGraphicsView>
#include <QPair>
#include <QSet>

void GraphScene::updateSceneRect()
{
    setSceneRect(nodesBoundingRect().adjusted(-sceneMargin, -sceneMargin, sceneMargin, sceneMargin));
}

// Ends any earlier drawing first, so there is at most one guide line and one node that is held
// still.
void GraphScene::startConnecting(Node *from)
{
    if (!from)
        return;
    endConnecting();
    const QRectF box = from->mapRectToScene(from->boundingRect());
    // The line starts at the middle of the node's right edge with both ends on one point, so it
    // has no length until the mouse moves.
    const QPointF start(box.right(), box.center().y());
    m_connectionGuide = new ConnectionGuide(QLineF(start, start), color(ColourRole::Arrow, true),
                                            connectionThickness() + 2.0);
    addItem(m_connectionGuide);
    m_connectFrom = from;
    // Holds the node still while a line is drawn from it; endConnecting() makes it movable again.
    from->setFlag(QGraphicsItem::ItemIsMovable, false);
    clearSelection();
    for (Node *target : connectableTargets(from))
        target->showConnectToOverlay();
    update();
}

// May be called at any time: each half tests its own pointer, so a second call does nothing.
// Deleting the guide also takes it out of the scene.
void GraphScene::endConnecting()
{
    if (m_connectionGuide) {
        delete m_connectionGuide;
        m_connectionGuide = nullptr;
        for (Node *node : nodes())
            node->hideConnectToOverlay();
    }
    if (m_connectFrom) {
        m_connectFrom->setFlag(QGraphicsItem::ItemIsMovable, true);
        m_connectFrom = nullptr;
    }
}

// Needs startConnecting() to have run, since the start node comes from the shared state.
void GraphScene::addConnection(Node *end)
{
    if (!m_connectFrom || !end)
        return;
    BusyCursor busy;
    if (m_connectionGuide)
        m_connectionGuide->hide();
    UndoScope undo(QStringLiteral("add connection"));
    Node *start = m_connectFrom;
    addItem(new Connection(start, end));
    updateConnections({start, end});
    if (auto *transformNode = qobject_cast<TransformNode *>(end)) {
        transformNode->updateFromUpstream(true);
        emit nodeParametersChanged(transformNode);
    }
    endConnecting();
    // Comes after the connection exists and before autoRun(), which would otherwise find no reason
    // to process the new end.
    end->setStatus(NodeStatus::NeedsUpdating, true);
    autoRun();
}

// Closes the gap a deleted transform would leave: with A to T to B and only T selected, the result
// is A to B. Only a transform with exactly one incoming connection has a clear source to bridge
// from. Neighbours that are selected are skipped, as they are about to be deleted too.
// deleteSelection() must call this while the nodes still exist.
void GraphScene::bridgeDeletedTransforms()
{
    for (TransformNode *removed : transformNodes(true)) {
        const QList<Connection *> incoming = removed->connections(ConnectionDirection::Incoming);
        const QList<Connection *> outgoing = removed->connections(ConnectionDirection::Outgoing);
        if (incoming.size() != 1 || outgoing.isEmpty())
            continue;
        Node *upstream = incoming.first()->start();
        if (!upstream || upstream->isSelected())
            continue;
        // Done while the outgoing connections are in place, so that the nodes below are marked as
        // well.
        removed->setStatus(NodeStatus::NeedsUpdating, true);
        incoming.first()->remove();
        for (Connection *connection : outgoing) {
            Node *end = connection->end();
            if (!end || end->isSelected())
                continue;
            // Taken before the connection goes: removing it unbinds them.
            QList<Parameter *> bound;
            auto *endTransform = qobject_cast<TransformNode *>(end);
            if (endTransform && endTransform->transform())
                bound = endTransform->transform()->parametersForNode(removed);
            connection->remove();
            addItem(new Connection(upstream, end));
            for (Parameter *parameter : qAsConst(bound))
                parameter->setNode(upstream, false);
        }
    }
}

// Bridging can repeat a connection: with A to T to B and also A to B, removing T gives A to B
// twice. The first one met stays and later ones with the same start and end go.
void GraphScene::removeDuplicateConnections()
{
    QSet<QPair<Node *, Node *>> seen;
    for (Connection *connection : connections()) {
        const QPair<Node *, Node *> ends(connection->start(), connection->end());
        if (seen.contains(ends))
            connection->remove();
        else
            seen.insert(ends);
    }
}

void GraphScene::deleteSelection()
{
    // The item a connection is drawn from may be among those deleted.
    endConnecting();
    BusyCursor busy;
    UndoScope undo(QStringLiteral("delete"));
    // Both lists are read before anything is removed, because the tip at the end depends on what
    // was selected at the start.
    const QList<Connection *> selectedConnections = connections(true);
    const QList<Node *> selectedNodes = nodes(true);
    const bool onlyConnections = !selectedConnections.isEmpty() && selectedNodes.isEmpty();

    for (Connection *connection : selectedConnections) {
        if (Node *end = connection->end())
            end->setStatus(NodeStatus::NeedsUpdating, true);
        connection->remove();
    }
    // Follows the removal of the selected connections, so a connection the user chose to delete is
    // not bridged, and precedes that of the nodes, whose neighbours it needs.
    bridgeDeletedTransforms();
    for (Node *node : nodes(true))
        node->deleteWithConnections();
    removeDuplicateConnections();

    updateConnections(nodes());
    updateSceneRect();
    autoRun();
    emit nodesDeleted();

    if (onlyConnections) {
        showBalloonTipOnce(graphPane(), nullptr, SettingsKey::tipDeleteConnection,
                           QStringLiteral("Deleting connections"),
                           QStringLiteral("You can delete/insert transforms without deleting connections. "
                                          "See 'Connections' in the help."),
                           QString(), 20000);
    }
}

void GraphScene::clear()
{
    SignalBlocker blocker(this);
    // The tool tip remembers the item under the mouse, which is about to go.
    // The canvas view sits in a higher layer: its slot is called by name.
    if (QGraphicsView *pane = graphPane())
        QMetaObject::invokeMethod(pane, "hideToolTip", Qt::DirectConnection);
    // The guide is an item of the scene, so the loop below deletes it. Dropping the pointers first
    // keeps a later endConnecting() from deleting it again.
    m_connectionGuide = nullptr;
    m_connectFrom = nullptr;
    // Topmost first, so that child items such as overlays go before their parents; each
    // deletion may take children with it, so the list is read again.
    QList<QGraphicsItem *> remaining = items();
    while (!remaining.isEmpty()) {
        QGraphicsItem *item = remaining.first();
        removeItem(item);
        delete item;
        remaining = items();
    }
    update();
}

// Gives an empty list for a null node or one of another scene. Colliding items that are not nodes,
// such as connections, fail the cast and are left out.
QList<Node *> GraphScene::collidingNodes(Node *node) const
{
    QList<Node *> found;
    if (!node || node->scene() != this)
        return found;
    for (QGraphicsItem *item : collidingItems(node, Qt::IntersectsItemShape)) {
        if (auto *other = qobject_cast<Node *>(item->toGraphicsObject()))
            found.append(other);
    }
    return found;
}

bool GraphScene::hasCollisionOutside(Node *node, const QList<Node *> &exclude) const
{
    for (Node *other : collidingNodes(node)) {
        if (!exclude.contains(other))
            return true;
    }
    return false;
}

// Exactly two, unlike severalUpToDateSelected(), which takes two or more.
bool GraphScene::twoUpToDateSelected() const
{
    const QList<Node *> selected = nodes(true);
    return selected.size() == 2 && selected.at(0)->status() == NodeStatus::UpToDate
        && selected.at(1)->status() == NodeStatus::UpToDate;
}

bool GraphScene::severalUpToDateSelected() const
{
    const QList<Node *> selected = nodes(true);
    if (selected.size() < 2)
        return false;
    for (const Node *node : selected) {
        if (node->status() != NodeStatus::UpToDate)
            return false;
    }
    return true;
}
