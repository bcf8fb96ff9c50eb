/*
 * Draws the extras of the graph canvas: round plus buttons and a timing bar that are children of a
 * node, the arrow shown while a connection is drawn, and the tool tip for what lies under the
 * mouse. A button makes no connection itself; it reports its node through the clicked signal when
 * the mouse is released. The tool tip class tells the two kinds of button apart by their type
 * alone. It keeps the last item it found and that item's text until it finds another or is reset.
 */
#include "overlays.h"

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace {

const QRectF overlayRect(0.0, 0.0, 40.0, 40.0);
const QRectF timingBarRect(0.0, 0.0, 171.0, 15.3);
const QColor buttonColor(75, 75, 75);

} // namespace

NodeOverlayItem::NodeOverlayItem(Node *node)
    : QGraphicsObject(node)
    , m_node(node)
{
    setZValue(9999);
    setAcceptHoverEvents(true);
    setVisible(false);
}

NodeOverlayItem::~NodeOverlayItem()
{
    // A button destroyed while the mouse is over it gets no hover leave event, so the cursor has
    // to be put back here.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QRectF NodeOverlayItem::boundingRect() const
{
    return overlayRect;
}

void NodeOverlayItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen = painter->pen();
    pen.setCapStyle(Qt::RoundCap);
    pen.setColor(Qt::white);
    pen.setWidthF(3.0);
    painter->setPen(pen);
    painter->setOpacity(0.9);
    // Half of the 3.0 wide pen is 1.5, so this inset keeps the thick ring inside the bounding
    // rectangle.
    const QRectF c = r.adjusted(1.5, 1.5, -1.5, -1.5);
    painter->setBrush(QBrush(buttonColor, Qt::SolidPattern));
    painter->drawEllipse(c);
    painter->setBrush(Qt::NoBrush);
    // Strokes the ring a second time: at 0.9 opacity two layers cover 1 - 0.1 * 0.1 = 0.99 of what
    // is beneath, so the ring looks more solid than the fill.
    painter->drawEllipse(c);
    painter->setOpacity(1.0);

    // The circle is 37 wide, so the inset is 11.1 and the plus spans 12.6 to 27.4, cut to the
    // whole coordinates 12 and 27.
    const double inset = 0.3 * c.width();
    const QRectF q = c.adjusted(inset, inset, -inset, -inset).normalized();
    painter->drawLine(int(q.x()), int(q.y() + q.height() / 2), int(q.x() + q.width()),
                      int(q.y() + q.height() / 2));
    painter->drawLine(int(q.x() + q.width() / 2), int(q.y() + q.height()), int(q.x() + q.width() / 2),
                      int(q.y()));

    pen.setWidthF(1.0);
    pen.setColor(buttonColor);
    painter->setPen(pen);
    painter->drawEllipse(r);
    painter->restore();
}

void NodeOverlayItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    // Override cursors form a stack for the whole application. Pushing only when there is none
    // means a single restore undoes it.
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

void NodeOverlayItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void NodeOverlayItem::mousePressEvent(QGraphicsSceneMouseEvent *) { }

void NodeOverlayItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    emit clicked(m_node);
}

ConnectFromNodeOverlayItem::ConnectFromNodeOverlayItem(Node *node)
    : NodeOverlayItem(node)
{ }

ConnectToNodeOverlayItem::ConnectToNodeOverlayItem(Node *node)
    : NodeOverlayItem(node)
{ }

ConnectionGuide::ConnectionGuide(const QLineF &line, const QColor &color, double width)
{
    setZValue(99999);
    setPen(QPen(QBrush(color, Qt::SolidPattern), width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    setBrush(QBrush(color));
    setLine(line);
}

void ConnectionGuide::setLine(const QLineF &line)
{
    // Kept separately because the path also contains the arrow head, while line() must return the
    // bare segment.
    m_line = line;
    QPainterPath path;
    path.moveTo(line.p1());
    path.lineTo(line.p2());
    // Shaft and head share one path, so the pen strokes both and the brush fills the head.
    path.addPolygon(arrowHeadPolygon(line, 3.1412 / 3, 8.0));
    setPath(path);
}

TimingBar::TimingBar(Node *node)
    : QGraphicsObject(node)
    , m_node(node)
{
    const double nodeWidth = node ? node->boundingRect().width() : timingBarRect.width();
    // Centres the bar over the node: a node 211 wide gives x = 20, and one narrower than 171 gives
    // a negative x, so the bar overhangs both sides. With a height of 15.3 the bar ends at y =
    // -3.825, which leaves a small gap above the node's origin.
    setPos((nodeWidth - timingBarRect.width()) * 0.5, -19.125);
}

void TimingBar::setFraction(double fraction)
{
    m_fraction = fraction;
    update();
}

QColor TimingBar::fractionColor(double fraction)
{
    // Hue 120 is green and 0 is red. The power makes the colour turn early: a share of 0.5 gives
    // 0.177 * 120, so hue 21, already orange. The share must lie between 0 and 1, as a negative
    // base with this exponent has no real result.
    return QColor::fromHsv(int(std::pow(1.0 - fraction, 2.5) * 120), 255, 255, 255);
}

QRectF TimingBar::boundingRect() const
{
    return timingBarRect;
}

void TimingBar::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPen pen = painter->pen();
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setColor(GraphScene::itemColor(m_node, ColourRole::Arrow, true));
    // Width 0 makes a cosmetic pen, which stays one pixel wide at any zoom.
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(GraphScene::itemColor(m_node, ColourRole::Background, true));
    painter->drawRect(r);
    painter->setBrush(fractionColor(m_fraction));
    // Drawn over the background from the left edge; a share of 0.25 fills 42.75 of the 171 units.
    painter->drawRect(QRectF(r.x(), r.y(), r.width() * m_fraction, r.height()));
    painter->restore();
}

GraphPaneToolTip::GraphPaneToolTip(QGraphicsView *pane)
    : m_pane(pane)
{ }

QString GraphPaneToolTip::chooseText(const QPoint &viewPos, bool full)
{
    // The view returns the topmost item first, so a button lying over a node wins. Items of other
    // types are passed over and the search goes on beneath them.
    const auto items = m_pane->items(viewPos);
    for (QGraphicsItem *item : items) {
        // The stored text is returned as it is, even if it is empty, the node's status has changed
        // or full now differs; only reset or another item makes it fresh.
        if (item == m_item)
            return m_text;
        if (auto *node = dynamic_cast<Node *>(item)) {
            QString text = node->toolTipText(full);
            if (!text.isEmpty() && node->isDataItem() && node->status() == NodeStatus::UpToDate)
                text += QStringLiteral("<br>Press the '%1' key to preview the data.").arg(QLatin1Char('#'));
            m_item = item;
            m_text = text;
            return m_text;
        }
        if (dynamic_cast<ConnectFromNodeOverlayItem *>(item)) {
            m_item = item;
            m_text = QStringLiteral("Click to connect from this item to an existing transform.");
            return m_text;
        }
        if (dynamic_cast<ConnectToNodeOverlayItem *>(item)) {
            m_item = item;
            m_text = QStringLiteral("Click to connect to this item.");
            return m_text;
        }
    }
    // The last item stays current here, so coming back to it from empty canvas shows the stored
    // text again.
    return QString();
}

void GraphPaneToolTip::showToolTip(const QPoint &viewPos, const QPoint &globalPos, bool full)
{
    const QString text = chooseText(viewPos, full);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // A text that isn't empty means chooseText has just matched or set m_item, so the pointer
    // isn't null here.
    QToolTip::showText(globalPos, text, m_pane, m_item->boundingRect().toRect());
}

void GraphPaneToolTip::reset()
{
    m_item = nullptr;
    m_text.clear();
}
