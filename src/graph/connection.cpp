/*
 * Lays out, draws and picks the arrows between graph nodes. A new arrow registers itself with both
 * of its nodes, and remove() undoes that before deleting it. updateConnections() drives the
 * layout: it first spreads the arrows along the edges of the nodes concerned, which stores an
 * offset and a span in the arrows, and only then has the visible ones build their curve and head
 * in updatePath(). Painting and picking work from that stored path, so a new node position shows
 * only after another update.
 */
#include "connection.h"

#include "core/numbers.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/applicationservices.h"
#include "services/colors.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The connection geometry turns with these in place of pi and two pi.
constexpr double halfTurn = 3.1412;
constexpr double fullTurn = 6.2824;

constexpr double arrowHeadSide = 8.0;
constexpr double fanSpacing = 16.0;
constexpr double fanShareOfHeight = 0.75;
constexpr double spanStep = 50.0;
constexpr double shortestSpan = 75.0;
constexpr double shortestReach = 24.0;
constexpr double pickWidth = 10.0;

const int outgoingSide = int(ConnectionDirection::Outgoing);
const int incomingSide = int(ConnectionDirection::Incoming);

struct FanEntry
{
    Connection *connection;
    double angle;
};

// The arrows leaving (or reaching) one node, spread along its edge in the order of the angle at
// which they go, so that they do not cross near the node.
void spreadFan(Node *node, ConnectionDirection direction)
{
    const bool outgoing = direction == ConnectionDirection::Outgoing;
    const int side = outgoing ? outgoingSide : incomingSide;
    const int otherSide = outgoing ? incomingSide : outgoingSide;
    QList<FanEntry> fan;
    for (Connection *connection : node->connections(direction)) {
        const Node *other = outgoing ? connection->end() : connection->start();
        // An arrow without a far end has no angle, so it takes no place in the fan and keeps its
        // earlier offset.
        if (!other)
            continue;
        const QPointF p = node->connectionPoint(side, 0, 0);
        const QPointF q = node->mapFromItem(other, other->connectionPoint(otherSide, 0, 0));
        // Measured in the node's own coordinates. A target 100 to the right and 100 above gives
        // atan2(100, -100), about 2.36, and a level one about 3.14, so the higher target sorts
        // first. The incoming form is the mirror image, for sources on the left.
        const double angle = outgoing ? normalizeAngle(std::atan2(p.y() - q.y(), p.x() - q.x()))
                                      : normalizeAngle(fullTurn - std::atan2(q.y() - p.y(), q.x() - p.x()));
        fan.append({connection, angle});
    }
    // Stable, so arrows of equal angle keep the order of the node's list.
    std::stable_sort(fan.begin(), fan.end(),
                     [](const FanEntry &a, const FanEntry &b) { return a.angle < b.angle; });

    const int count = fan.size();
    const int gaps = count - 1;
    const double height = node->boundingRect().height();
    double spacing = fanSpacing;
    // Five arrows want 4 x 16 = 64 units; on a node 60 high only 45 are allowed, so the spacing
    // shrinks to 11.25.
    if (gaps > 0 && fanSpacing * gaps > fanShareOfHeight * height)
        spacing = fanShareOfHeight * height / gaps;
    for (int j = 0; j < count; ++j) {
        // Centres the fan on the middle of the edge: three arrows get offsets -16, 0 and 16 with
        // spans 175, 125 and 75. A lone arrow gets 0 and 75.
        const double offset = (j - gaps / 2.0) * spacing;
        const double span = (count - 1 - j) * spanStep + shortestSpan;
        Connection *connection = fan.at(j).connection;
        if (connection->start() == node)
            connection->setStartFan(offset, span);
        if (connection->end() == node)
            connection->setEndFan(offset, span);
    }
}

template<typename T>
void appendOnce(QList<T> &list, T item)
{
    if (item && !list.contains(item))
        list.append(item);
}

} // namespace

// Takes the higher z value of its ends, a missing end counting as 0. The value is read once here
// and does not follow later changes of the nodes.
Connection::Connection(Node *start, Node *end)
    : m_start(start)
    , m_end(end)
{
    setFlags(ItemIsSelectable);
    setZValue(std::max(start ? start->zValue() : 0.0, end ? end->zValue() : 0.0));
    setAcceptHoverEvents(true);
    if (start)
        start->addConnection(this);
    if (end)
        end->addConnection(this);
}

// Does not take the arrow off its nodes' lists; remove() does that, so delete through it.
Connection::~Connection() = default;

void Connection::remove()
{
    // No hover-leave reaches a deleted arrow, so the highlight it gave its items goes with it.
    if (m_hovered)
        setNodesHighlighted(false);
    if (m_start)
        m_start->removeConnection(this);
    if (m_end)
        m_end->removeConnection(this);
    // Must stay the last statement, and the arrow must have been made with new; callers may not
    // touch the pointer afterwards.
    delete this;
}

int Connection::startId() const
{
    return m_start ? m_start->id() : -1;
}

int Connection::endId() const
{
    return m_end ? m_end->id() : -1;
}

Node *Connection::nodeAt(int index) const
{
    switch (index) {
    case 0:
        return m_start;
    case 1:
        return m_end;
    default:
        return nullptr;
    }
}

void Connection::setStartFan(double offset, double span)
{
    m_startOffset = offset;
    m_startSpan = span;
}

void Connection::setEndFan(double offset, double span)
{
    m_endOffset = offset;
    m_endSpan = span;
}

QColor Connection::arrowColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::Arrow, enabled);
}

double Connection::thickness() const
{
    if (const auto *scene = qobject_cast<const GraphScene *>(this->scene()))
        return scene->connectionThickness();
    return ApplicationServices::colors()->connectionThickness();
}

// Leaves the earlier path in place when either end is missing. Offsets and spans must be set
// first.
void Connection::updatePath()
{
    if (!m_start || !m_end)
        return;
    // paint() sets a pen of its own, so neither this width nor this colour is what appears on
    // screen.
    QPen pen(arrowColor(true), 15, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    setPen(pen);

    const QPointF a = mapFromItem(m_start, m_start->connectionPoint(outgoingSide, m_startOffset, 0));
    QPointF e = mapFromItem(m_end, m_end->connectionPoint(incomingSide, m_endOffset, 0));
    // Stops the tip one line width short of the node, because the head is also outlined and its
    // stroke reaches past the corner.
    e.rx() -= thickness();
    // The reach of each control point is this bend, capped by the span but never under 24. Ends
    // 200 apart across and 100 down give 40; a level arrow gives 0 and so reaches 24.
    const double bend = std::min(std::abs(a.x() - e.x()), std::abs(a.y() - e.y())) / 2.5;
    const QPointF c1
        = mapFromItem(m_start,
                      m_start->connectionPoint(outgoingSide, m_startOffset,
                                               std::max(std::min(m_startSpan, bend), shortestReach)));
    const QPointF c2
        = mapFromItem(m_end,
                      m_end->connectionPoint(incomingSide, m_endOffset,
                                             std::max(std::min(m_endSpan, bend), shortestReach)));

    QPointF base;
    // The head follows the curve's final direction, from c2 to the tip. The curve then ends at the
    // middle of the head's base, so the thick line does not cover the point.
    m_arrowHead = arrowHeadPolygon(QLineF(c2, e), halfTurn / 3, arrowHeadSide, &base);

    QPainterPath path(a);
    if (e.x() > a.x()) {
        path.cubicTo(c1, c2, base);
    } else {
        // The arrow runs back to the left: two bends that meet halfway.
        const QPointF middle = (a + base) / 2;
        // Both inner control points lie at the height of the middle, so the two halves meet there
        // along a horizontal line without a kink.
        path.cubicTo(c1, QPointF(c1.x(), middle.y()), middle);
        path.cubicTo(QPointF(c2.x(), middle.y()), c2, base);
    }
    path.addPolygon(m_arrowHead);
    setPath(path);
}

void Connection::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QColor color;
    if (isSelected()) {
        const auto *scene = qobject_cast<const GraphScene *>(this->scene());
        color = scene ? scene->highlightColor() : arrowColor(true);
    } else {
        // The normal colour means that the start node's data is up to date; otherwise the arrow is
        // lightened. Selection overrides this.
        color = arrowColor(m_start && m_start->status() == NodeStatus::UpToDate);
    }
    const double width = thickness() + (isSelected() || m_hovered ? 2 : 0);
    painter->setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter->drawPath(path());
    // Set only after the path is drawn: with a brush, drawPath would also fill the area between
    // the curve and its chord.
    painter->setBrush(color);
    painter->drawPolygon(m_arrowHead, Qt::OddEvenFill);
    painter->restore();
}

QPainterPath Connection::shape() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(pickWidth);
    return stroker.createStroke(path());
}

void Connection::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    // remove() reads this flag to know whether the end nodes still carry a highlight to undo.
    m_hovered = true;
    update();
    setNodesHighlighted(true);
}

void Connection::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = false;
    update();
    setNodesHighlighted(false);
}

void Connection::setNodesHighlighted(bool highlighted)
{
    for (Node *node : {m_start, m_end}) {
        if (node) {
            node->setHighlighted(highlighted);
            node->update();
        }
    }
}

// Respreading a neighbour shifts its other arrows too, so these are redrawn as well. With A to B
// and C to B, moving A affects A and B, and the path from C is recomputed because its place on B
// may change.
void updateConnections(const QList<Node *> &nodes)
{
    QList<Node *> affected;
    for (Node *node : nodes) {
        if (!node)
            continue;
        for (Connection *connection : node->connections(ConnectionDirection::All)) {
            appendOnce(affected, connection->start());
            appendOnce(affected, connection->end());
        }
    }
    QList<Connection *> touched;
    for (Node *node : affected) {
        for (Connection *connection : node->connections(ConnectionDirection::All))
            appendOnce(touched, connection);
    }
    // Finish every fan before building a path, since a path uses the offsets at both of its ends.
    for (Node *node : affected) {
        spreadFan(node, ConnectionDirection::Outgoing);
        spreadFan(node, ConnectionDirection::Incoming);
    }
    for (Connection *connection : touched) {
        // Hidden arrows still received their new offsets above; only their path stays as it was.
        if (connection->isVisible())
            connection->updatePath();
    }
}

void updateNodeConnections(Node *node)
{
    updateConnections({node});
}

QPolygonF arrowHeadPolygon(const QLineF &line, double apexAngle, double side, QPointF *baseMiddle)
{
    const QPointF tip = line.p2();
    // The arguments of atan2 are swapped, so (sin, cos) of the result gives x and y. For a line to
    // the right, a third of a half turn and side 8, h1 lies about 6.9 left of and 4 above the tip,
    // h2 as far left and 4 below, and the base middle 6.9 straight behind it.
    const double theta = std::atan2(line.dx(), line.dy()) + (halfTurn - apexAngle / 2);
    const QPointF h1 = tip + side * QPointF(std::sin(theta), std::cos(theta));
    const double thetaNext = theta + halfTurn - apexAngle;
    const QPointF h2 = h1 + side * QPointF(std::sin(thetaNext), std::cos(thetaNext));
    if (baseMiddle)
        *baseMiddle = (h1 + h2) / 2;
    return QPolygonF({tip, h1, h2, tip});
}
