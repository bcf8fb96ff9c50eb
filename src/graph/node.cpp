/*
 * Keeps the identity, connection list and canvas geometry of a graph item. Fresh ids come from one
 * program-wide counter, which setId advances only for id -1; a caller that stores an explicit id
 * has to call raiseNextNodeId as well, or a later item can get the same number. The deleting
 * methods walk copies of the connection list, because removing a connection changes the list
 * itself.
 */
#include "node.h"

#include "core/columnanalysis.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/overlays.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>

#include <limits>

namespace {

int nodeIdCounter = 0;

} // namespace

int nextNodeId()
{
    return nodeIdCounter;
}

// With the counter at 3, a used id of 7 moves it to 8, and a later call with 5 leaves it there.
// Negative ids change nothing, as the counter is never below 0.
void raiseNextNodeId(int usedId)
{
    if (usedId >= nodeIdCounter && usedId <= maxNodeId)
        nodeIdCounter = usedId + 1;
}

Node::Node(int id, const QString &comment, const QString &alias)
    : m_alias(alias.trimmed())
    , m_comment(comment)
{
    setZValue(0);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // Virtual calls in a constructor stop at this class, so Node::setId runs here even for a kind
    // that overrides it.
    setId(id);
    m_shadow = new QGraphicsDropShadowEffect;
    m_shadow->setBlurRadius(40);
    setGraphicsEffect(m_shadow);
    m_connectionGuideTimer.setSingleShot(true);
    connect(&m_connectionGuideTimer, &QTimer::timeout, this, &Node::onUpdateConnectionGuide);
}

Node::~Node() = default;

void Node::setTimingBar(double fraction)
{
    if (!m_timingBar)
        m_timingBar = new TimingBar(this);
    m_timingBar->setFraction(fraction);
    m_timingBar->update();
}

void Node::removeTimingBar()
{
    // The pointer is reset so that the next setTimingBar makes a new bar; without a bar the delete
    // does nothing.
    delete m_timingBar;
    m_timingBar = nullptr;
    update();
}

void Node::setId(int id)
{
    if (id != -1) {
        m_id = id;
        return;
    }
    m_id = nodeIdCounter;
    // Past two thousand million items in one session the last id repeats rather than overflow.
    if (nodeIdCounter < std::numeric_limits<int>::max())
        ++nodeIdCounter;
}

void Node::setComment(const QString &comment)
{
    m_comment = comment;
}

void Node::setAlias(const QString &alias)
{
    m_alias = alias.trimmed();
}

QPointF Node::centre() const
{
    return mapToScene(boundingRect().center());
}

// Moves the item by the distance between the two centres. An item at (10, 10) has its centre at
// (100, 55); asking for (200, 100) moves it to (110, 55).
void Node::setCentre(const QPointF &centre)
{
    setPos(pos() + (centre - this->centre()));
}

QString Node::nameWithId() const
{
    return QStringLiteral("%1 (%2)").arg(name()).arg(id());
}

int Node::gradientEffect() const
{
    const GraphScene *scene = graphScene();
    return scene ? scene->gradientEffect() : 0;
}

// In the 180 by 90 box a side is 14.4, which leaves 4.75 to the right edge; the upper square
// starts at y 27.72 and the lower one at 47.88.
QRectF Node::badgeRect(int position) const
{
    const QRectF rect = boundingRect();
    const double side = 0.08 * rect.width();
    const double x = rect.x() + rect.width() - 1.33 * side;
    const double edge = rect.y() + (rect.height() - 2 * side) / 2;
    const double gap = 0.2 * side;
    switch (position) {
    case 0:
        return QRectF(x, edge - gap, side, side);
    case 1:
        return QRectF(x, edge + side / 2, side, side);
    case 2:
        return QRectF(x, edge + side + gap, side, side);
    default:
        break;
    }
    return QRectF(x, edge, side, 2 * side);
}

QPointF Node::connectionPoint(int side, double dy, double dx) const
{
    const QRectF rect = boundingRect();
    const double y = rect.height() / 2 + dy;
    switch (side) {
    case int(ConnectionDirection::Outgoing):
        return QPointF(rect.width() + dx, y);
    case int(ConnectionDirection::Incoming):
        return QPointF(-dx, y);
    default:
        return QPointF(0, y);
    }
}

void Node::addConnection(Connection *connection)
{
    if (connection)
        m_connections.append(connection);
}

QList<Connection *> Node::connections(ConnectionDirection direction) const
{
    if (direction == ConnectionDirection::All)
        return m_connections;
    QList<Connection *> matching;
    for (Connection *connection : m_connections) {
        const Node *side
            = direction == ConnectionDirection::Outgoing ? connection->start() : connection->end();
        if (side == this)
            matching.append(connection);
    }
    return matching;
}

void Node::removeConnection(Connection *connection)
{
    if (connection)
        m_connections.removeAll(connection);
}

void Node::deleteConnections(ConnectionDirection direction)
{
    for (Connection *connection : connections(direction))
        connection->remove();
}

void Node::deleteWithConnections()
{
    for (Connection *connection : connections(ConnectionDirection::Outgoing)) {
        // The end node and everything below it are marked stale before the connection goes, while
        // it can still be asked for its end.
        if (Node *end = connection->end())
            end->setStatus(NodeStatus::NeedsUpdating, true);
        connection->remove();
    }
    for (Connection *connection : connections(ConnectionDirection::Incoming))
        connection->remove();
    delete this;
}

QStringList Node::columnValues(int maxRows, int maxLength) const
{
    return valuesText(constDataset(), maxRows, maxLength);
}

QList<int> Node::columnIndexes() const
{
    QList<int> indexes;
    const int count = columnCount();
    indexes.reserve(count);
    for (int column = 1; column <= count; ++column)
        indexes.append(column);
    return indexes;
}

QVariantList Node::comparisonValues() const
{
    return {m_id, m_alias, m_comment, m_connections.size(), int(m_status)};
}

// Null outside a scene and also in a scene of another class, so callers have to test the result,
// as gradientEffect does.
GraphScene *Node::graphScene() const
{
    return qobject_cast<GraphScene *>(scene());
}
