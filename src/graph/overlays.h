#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QGraphicsPathItem>
#include <QLineF>
#include <QPoint>
#include <QString>

class Node;
class QGraphicsView;

// The round "+" button beside a node that starts or ends a new connection. It is a child of its
// node and stays invisible until the node places and shows it.
class NodeOverlayItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit NodeOverlayItem(Node *node);
    // Restores the cursor the button may have set, so the hand never outlives the button.
    ~NodeOverlayItem() override;

    Node *node() const { return m_node; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void clicked(Node *node);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    // Accepts the press, so that the button receives the release.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    Node *m_node = nullptr;
};

// On the right edge: drags a connection from the node to an existing transform.
class ConnectFromNodeOverlayItem : public NodeOverlayItem
{
    Q_OBJECT

public:
    explicit ConnectFromNodeOverlayItem(Node *node);
};

// On the left edge: ends the connection being drawn at the node.
class ConnectToNodeOverlayItem : public NodeOverlayItem
{
    Q_OBJECT

public:
    explicit ConnectToNodeOverlayItem(Node *node);
};

// The straight arrow that follows the mouse while a connection is being drawn.
class ConnectionGuide : public QGraphicsPathItem
{
public:
    ConnectionGuide(const QLineF &line, const QColor &color, double width);

    QLineF line() const { return m_line; }
    // Rebuilds the line and its arrow head.
    void setLine(const QLineF &line);

private:
    QLineF m_line;
};

// The bar above a node that shows its share of the processing time: green for a small share,
// red for one near the whole.
class TimingBar : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit TimingBar(Node *node);

    Node *node() const { return m_node; }
    double fraction() const { return m_fraction; }
    void setFraction(double fraction);

    // The colour of the filled part for a share of the processing time.
    static QColor fractionColor(double fraction);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    Node *m_node = nullptr;
    double m_fraction = 0.0;
};

// Decides what tool tip the canvas shows for the item under the mouse. The text stays while the
// same item stays under the mouse, until reset.
class GraphPaneToolTip
{
public:
    explicit GraphPaneToolTip(QGraphicsView *pane);

    // Shows the tip of the item at the view position, or hides the tip when there is none.
    void showToolTip(const QPoint &viewPos, const QPoint &globalPos, bool full);
    // The text showToolTip would show at the view position; empty to hide the tip. Makes the item
    // found current.
    QString chooseText(const QPoint &viewPos, bool full);
    // Forgets the current item and its text.
    void reset();

    QGraphicsItem *currentItem() const { return m_item; }
    QString text() const { return m_text; }

private:
    QGraphicsView *m_pane = nullptr;
    QGraphicsItem *m_item = nullptr;
    QString m_text;
};
