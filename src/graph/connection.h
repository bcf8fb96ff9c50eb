#pragma once

#include <QGraphicsPathItem>
#include <QLineF>
#include <QList>
#include <QPolygonF>

class Node;

// The arrow that carries a dataset from the right edge of its start node to the left edge of
// its end node. It lies at the scene origin without a parent, so its coordinates are the
// scene's. Both nodes list it; it registers itself with them when made.
class Connection : public QGraphicsPathItem
{
public:
    Connection(Node *start, Node *end);
    ~Connection() override;

    // Takes the connection off its start node, then its end node, and deletes it.
    virtual void remove();

    Node *start() const { return m_start; }
    Node *end() const { return m_end; }
    int startId() const;
    int endId() const;
    // 0: the start node, 1: the end node, else null.
    Node *nodeAt(int index) const;

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered) { m_hovered = hovered; }

    // Vertical offsets of the arrow's ends from the middle of the node edges, and how far the
    // curve may reach out of each node. Set by updateConnections.
    double startOffset() const { return m_startOffset; }
    double endOffset() const { return m_endOffset; }
    double startSpan() const { return m_startSpan; }
    double endSpan() const { return m_endSpan; }
    void setStartFan(double offset, double span);
    void setEndFan(double offset, double span);

    QPolygonF arrowHead() const { return m_arrowHead; }
    // Recomputes the pen, the curve and the arrow head from the offsets and spans.
    void updatePath();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The line widened to 10, so that it can be picked within 5 units.
    QPainterPath shape() const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void setNodesHighlighted(bool highlighted);
    QColor arrowColor(bool enabled) const;
    double thickness() const;

    bool m_hovered = false;
    Node *m_start = nullptr;
    Node *m_end = nullptr;
    QPolygonF m_arrowHead;
    double m_startOffset = 0.0;
    double m_endOffset = 0.0;
    double m_startSpan = 0.0;
    double m_endSpan = 0.0;
};

// Spreads the arrows of the given nodes and of their direct neighbours along the node edges and
// recomputes the paths of every connection touching them.
void updateConnections(const QList<Node *> &nodes);
void updateNodeConnections(Node *node);

// An arrow head at the end of line: a triangle with apex angle apexAngle and sides of length
// side, tip at line.p2(). baseMiddle, when given, receives the middle of its base.
QPolygonF arrowHeadPolygon(const QLineF &line, double apexAngle, double side, QPointF *baseMiddle = nullptr);
