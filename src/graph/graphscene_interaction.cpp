/*
 * Turns key, mouse and menu input into changes of the graph. A press on a connect-from overlay
 * starts drawing a connection, mouse moves stretch its guide line, and the next press either hits
 * a connect-to overlay, which adds the connection, or gives the drawing up. Disconnecting marks
 * the affected nodes as out of date while the connections still show who they are, then removes
 * the connections and leaves processing to autoRun().
 */
#include "graphscene.h"

#include "graph/connection.h"
#include "graph/inputnode.h"
#include "graph/node.h"
#include "graph/outputnode.h"
#include "graph/overlays.h"
#include "graph/transformnode.h"
#include "services/promptservice.h"
#include "transforms/transform.h"

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>

namespace {

// Ctrl+1 to Ctrl+9 reach the first nine; ten is the most a key can name.
constexpr int selectableIndexes = 10;
constexpr int scrollMargin = 50;

// A list of derived pointers does not convert to a list of base pointers, so the pointers are
// copied one by one; the nodes themselves are shared.
template<typename T>
QList<Node *> asNodes(const QList<T *> &items)
{
    QList<Node *> nodes;
    nodes.reserve(items.size());
    for (T *item : items)
        nodes.append(item);
    return nodes;
}

} // namespace

void GraphScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        endConnecting();
    QGraphicsScene::keyPressEvent(event);
}

void GraphScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class settles the selection first; startConnecting() clears it afterwards.
    QGraphicsScene::mousePressEvent(event);
    // Overlays sit below other items at times; only they count here, whatever lies above them.
    const QList<QGraphicsItem *> hit = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder);
    if (isConnecting()) {
        for (QGraphicsItem *item : hit) {
            if (auto *overlay = dynamic_cast<ConnectToNodeOverlayItem *>(item)) {
                addConnection(overlay->node());
                break;
            }
        }
        // addConnection() has already ended the drawing when it ran to its end; this call covers a
        // press that hit no target. The return keeps the same press from starting a new
        // connection.
        endConnecting();
        return;
    }
    for (QGraphicsItem *item : hit) {
        if (auto *overlay = dynamic_cast<ConnectFromNodeOverlayItem *>(item)) {
            startConnecting(overlay->node());
            break;
        }
    }
}

void GraphScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Only the far end follows the mouse; the near end stays at the source node.
    if (m_connectionGuide)
        m_connectionGuide->setLine(QLineF(m_connectionGuide->line().p1(), event->scenePos()));
    QGraphicsScene::mouseMoveEvent(event);
}

void GraphScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    m_doubleClickPending = true;
}

// The double click acts on release, once the base handling has settled the selection.
void GraphScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (!m_doubleClickPending)
        return;
    // Reset before the selection is counted, so a double click on empty canvas leaves nothing
    // pending for a later release.
    m_doubleClickPending = false;
    if (nodes(true).size() == 1)
        emit doubleClickNode();
}

void GraphScene::onHighlightTransformNodes(bool on, int transformType)
{
    for (TransformNode *transformNode : transformNodes()) {
        const Transform *transform = transformNode->transform();
        // Switching off clears the highlight whatever the type, and a node without a transform is
        // not highlighted.
        transformNode->setHighlighted(on && transform && transform->typeId() == transformType);
        transformNode->update();
    }
    update();
}

void GraphScene::onCompareDatasets()
{
    if (severalUpToDateSelected() && promptService())
        promptService()->compareDatasets(graphPane(), nodes(true));
}

void GraphScene::onCompareHeaders()
{
    if (severalUpToDateSelected() && promptService())
        promptService()->compareHeaders(graphPane(), nodes(true));
}

void GraphScene::onConnectFromSelected()
{
    const QList<Node *> selected = nodes(true);
    if (selected.size() == 1 && selected.first()->canAddDownstreamConnection())
        startConnecting(selected.first());
}

void GraphScene::onAddedTransformFromRightClick()
{
    // sender() is set only while a signal is calling this slot; after a plain call it is null and
    // nothing is added.
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    if (Transform *prototype = action->data().value<Transform *>())
        addTransform(prototype);
}

void GraphScene::disconnectSelected(ConnectionDirection direction)
{
    const bool incoming = direction == ConnectionDirection::Incoming || direction == ConnectionDirection::All;
    const bool outgoing = direction == ConnectionDirection::Outgoing || direction == ConnectionDirection::All;
    for (Node *node : nodes(true)) {
        // Statuses are set before the connections go, because the nodes below are found through
        // them. With A to B to C, B selected and only outgoing connections to cut, B keeps its
        // status and C is marked; cutting incoming ones marks B, and C through it.
        if (incoming && !node->connections(ConnectionDirection::Incoming).isEmpty()) {
            // Marking it marks everything below it as well.
            node->setStatus(NodeStatus::NeedsUpdating, true);
        } else if (outgoing) {
            for (Node *downstream : node->downstreamNodes(false))
                downstream->setStatus(NodeStatus::NeedsUpdating, true);
        }
        if (!node->connections(ConnectionDirection::All).isEmpty())
            node->deleteConnections(direction);
    }
    updateConnections(nodes());
    autoRun();
}

void GraphScene::selectAll()
{
    clearSelection();
    for (Node *node : nodes())
        node->setSelected(true);
}

namespace {

void selectByIndex(GraphScene *scene, QList<Node *> nodes, int index)
{
    // The index counts from zero: with three nodes, 0 to 2 select and 3 does nothing. This is
    // tested before the selection is cleared, so a bad index leaves it as it was.
    if (index < 0 || index >= selectableIndexes || index >= nodes.size())
        return;
    sortNodesByPosition(nodes);
    Node *node = nodes.at(index);
    scene->clearSelection();
    node->setSelected(true);
    if (QGraphicsView *pane = scene->graphPane())
        pane->ensureVisible(node, scrollMargin, scrollMargin);
}

} // namespace

void GraphScene::selectInputByIndex(int index)
{
    selectByIndex(this, asNodes(inputNodes()), index);
}

void GraphScene::selectOutputByIndex(int index)
{
    selectByIndex(this, asNodes(outputNodes()), index);
}

void GraphScene::rewatchInputFiles()
{
    // Lifts the suspension on each input; one whose watching option is off still gets no watcher.
    for (InputNode *input : inputNodes())
        input->updateFileWatch(true);
}
