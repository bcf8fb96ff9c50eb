#include "graph/node.h"

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/overlays.h"
#include "services/settings.h"
#include "services/undoscope.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

#include <cmath>

namespace {

constexpr int connectionGuideDelayMs = 250;
constexpr double zStep = 0.001;
// Notes are looked for within one lattice cell of the item's centre in every direction.
constexpr double cellWidth = 239.4;
constexpr double cellHeight = 119.7;
// A note beside the item may sit half a row above or below its centre, one above or below it
// a whole column to either side.
constexpr double besideTolerance = cellHeight / 2;
constexpr double aboveTolerance = cellHeight;

// Raised by each item that becomes selected, so the latest selection is drawn in front.
double topZValue = 0.0;
// Whether a drag opened the undo step that is open now. Brackets nest, so a drag that starts
// inside another bracket opens none, and its release must not close that other one.
bool dragUndoOpen = false;

// Whether a note at noteCentre whose arrow points in the direction arrow points at an item
// centred at centre. A note level with the item points past it when its arrow goes up or down,
// so each side is taken strictly.
bool pointsAt(const QPointF &noteCentre, NoteArrowType arrow, const QPointF &centre)
{
    const double dx = std::abs(noteCentre.x() - centre.x());
    const double dy = std::abs(noteCentre.y() - centre.y());
    switch (arrow) {
    case NoteArrowType::Right:
        return noteCentre.x() < centre.x() && dy <= besideTolerance;
    case NoteArrowType::Left:
        return noteCentre.x() > centre.x() && dy <= besideTolerance;
    case NoteArrowType::Down:
        return noteCentre.y() < centre.y() && dx <= aboveTolerance;
    case NoteArrowType::Up:
        return noteCentre.y() > centre.y() && dx <= aboveTolerance;
    case NoteArrowType::None:
        break;
    }
    return false;
}

} // namespace

void Node::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_connectionGuideTimer.stop();
    m_hovered = true;
    for (Connection *connection : connections(ConnectionDirection::All)) {
        connection->setHovered(true);
        connection->update();
    }
    update();
    m_connectionGuideTimer.start(connectionGuideDelayMs);
    QGraphicsObject::hoverEnterEvent(event);
}

void Node::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_connectionGuideTimer.stop();
    hideConnectFromOverlay();
    m_hovered = false;
    for (Connection *connection : connections(ConnectionDirection::All)) {
        connection->setHovered(false);
        connection->update();
    }
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}

void Node::onUpdateConnectionGuide()
{
    const GraphScene *scene = graphScene();
    if ((scene && scene->isConnecting()) || !canAddDownstreamConnection() || m_connectFromOverlay)
        return;
    m_connectFromOverlay = new ConnectFromNodeOverlayItem(this);
    const QRectF node = boundingRect();
    const QRectF overlay = m_connectFromOverlay->boundingRect();
    m_connectFromOverlay->setPos(node.right() - overlay.width() / 2,
                                 node.height() / 2 - overlay.height() / 2);
    m_connectFromOverlay->show();
}

void Node::showConnectToOverlay()
{
    if (m_connectToOverlay)
        return;
    m_connectToOverlay = new ConnectToNodeOverlayItem(this);
    const QRectF node = boundingRect();
    const QRectF overlay = m_connectToOverlay->boundingRect();
    m_connectToOverlay->setPos(node.left() - overlay.width() / 2, node.height() / 2 - overlay.height() / 2);
    m_connectToOverlay->show();
}

void Node::hideConnectFromOverlay()
{
    delete m_connectFromOverlay;
    m_connectFromOverlay = nullptr;
    update();
}

void Node::hideConnectToOverlay()
{
    delete m_connectToOverlay;
    m_connectToOverlay = nullptr;
    update();
}

void Node::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mousePressEvent(event);
    hideConnectFromOverlay();
}

void Node::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    if (!m_moving)
        return;
    if (dragUndoOpen) {
        dragUndoOpen = false;
        finishUndo();
    }
    const GraphScene *scene = graphScene();
    emit nodePosChanged(scene ? scene->nodes(true) : QList<Node *>());
}

QVariant Node::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedChange && value.toBool() && scene()) {
        topZValue += zStep;
        setZValue(topZValue);
        for (Connection *connection : connections(ConnectionDirection::All))
            connection->setZValue(topZValue);
        m_attachedNotes.clear();
    } else if (change == ItemPositionChange && scene()) {
        // Only a drag with the mouse marks the item, since only its release clears the mark again:
        // an item placed by the program must still open a step with its first drag.
        const bool dragged = scene()->mouseGrabberItem() != nullptr;
        if (!m_moving && isSelected()) {
            // The first step of a drag: the items dragged along find the step open.
            if (!isUndoPrepared() && dragged) {
                prepareUndo(QStringLiteral("move item(s)"));
                dragUndoOpen = true;
            }
            captureAttachedNotes();
        }
        // Placed against the position about to be set, so that every note keeps its offset.
        const QPointF newPos = value.toPointF();
        for (const QPair<QPointer<Node>, QPointF> &attached : qAsConst(m_attachedNotes)) {
            if (attached.first)
                attached.first->setPos(newPos - attached.second);
        }
        if (dragged)
            m_moving = true;
    } else if (change == ItemPositionHasChanged && scene()) {
        // After the move, so that the arrows meet the item where it now stands.
        updateNodeConnections(this);
    }
    return QGraphicsObject::itemChange(change, value);
}

QHash<NoteNode *, QPointF> Node::findAttachedNotes(bool includeSelected) const
{
    QHash<NoteNode *, QPointF> notes;
    const QGraphicsScene *scene = this->scene();
    if (!scene || type() == NoteNodeType)
        return notes;
    const QPointF c = centre();
    const QRectF area(c.x() - cellWidth, c.y() - cellHeight, 2 * cellWidth, 2 * cellHeight);
    for (QGraphicsItem *item : scene->items(area, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        if (item->isSelected() && !includeSelected)
            continue;
        auto *note = qobject_cast<NoteNode *>(item->toGraphicsObject());
        if (note && pointsAt(note->centre(), NoteArrowType(note->arrow()), c))
            notes.insert(note, pos() - note->pos());
    }
    return notes;
}

void Node::captureAttachedNotes()
{
    m_attachedNotes.clear();
    if (!appSettings()->autoMoveNotes())
        return;
    const QHash<NoteNode *, QPointF> notes = findAttachedNotes(true);
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        m_attachedNotes.append({QPointer<Node>(it.key()), it.value()});
}

QHash<NoteNode *, QPointF> Node::attachedNotes() const
{
    QHash<NoteNode *, QPointF> notes;
    for (const QPair<QPointer<Node>, QPointF> &attached : m_attachedNotes) {
        if (auto *note = qobject_cast<NoteNode *>(attached.first.data()))
            notes.insert(note, attached.second);
    }
    return notes;
}
