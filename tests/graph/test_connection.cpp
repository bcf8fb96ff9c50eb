/*
 * Checks the geometry and removal of arrows between nodes against worked-out coordinates. The
 * geometry tests build a small graph, ask for its connections to be updated and then read offsets,
 * path, arrow head or shape back from the Connection. The numbers rest on nodes 180 wide and 90
 * high, placed by their top left corner, so an arrow from a node at (0, 0) leaves at (180, 45).
 * The removal test builds its own scene, as it needs nodes that log the calls they get.
 */
#include "services/applicationservices.h"
#include "services/colors.h"
#include "test_nodefixture.h"
#include "testregistry.h"

#include <QGraphicsSceneHoverEvent>
#include <QtTest>

// The arrows between items: how they fan out along an edge, their curves and heads, picking,
// hovering and removal.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds a test's rows by name, as the slot with _data added, and runs the test once for
    // each row, so the two have to be renamed together.
    void fanAlongEdge_data();
    void fanAlongEdge();
    void curvesByDirection_data();
    void curvesByDirection();
    void levelNodesReachOutMinimum();
    void pickedWithinFiveUnits_data();
    void pickedWithinFiveUnits();
    void hoverHighlightsBothNodes();
    void removeTakesItOffStartThenEnd();
    void ends();
};

namespace {

// A QPainterPath stores a cubic as one CurveToElement followed by two CurveToDataElement entries,
// so counting the first kind alone counts each curve once.
int curveCount(const QPainterPath &path)
{
    int curves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        curves += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
    return curves;
}

// Read from the colour service at each call, so the expected tip position follows the configured
// thickness.
double thickness()
{
    return ApplicationServices::colors()->connectionThickness();
}

} // namespace

// Both lists run from the topmost end node to the lowest. Offsets lie symmetrically around the
// middle of the edge. Spans start at 75 for the lowest arrow and grow by 50 for each one above it,
// so six arrows give 325 down to 75.
void TestConnection::fanAlongEdge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("offsets");
    QTest::addColumn<QList<double>>("spans");

    QTest::newRow("three: spacing 16") << 3 << QList<double> {-16, 0, 16} << QList<double> {175, 125, 75};
    // Three quarters of 90 is 67.5, and over 5 gaps that leaves 13.5, less than the usual 16. With
    // three arrows it would be 33.75 for each gap, so there the 16 holds.
    QTest::newRow("six: three quarters of 90 over 5 gaps")
        << 6 << QList<double> {-33.75, -20.25, -6.75, 6.75, 20.25, 33.75}
        << QList<double> {325, 275, 225, 175, 125, 75};
    QTest::newRow("one: in the middle") << 1 << QList<double> {0} << QList<double> {75};
}

void TestConnection::fanAlongEdge()
{
    QFETCH(int, count);
    QFETCH(QList<double>, offsets);
    QFETCH(QList<double>, spans);

    // The end nodes are added bottom first, so the fan order comes from the angles alone.
    NodeGraph graph("S i 0 400");
    QList<Connection *> connections;
    for (int i = count - 1; i >= 0; --i) {
        const QString name = QString("E%1").arg(i);
        graph.add(name, OutputNodeType, 400, i * 150);
        // Prepending undoes the reversed loop: index i belongs to the end node at y = i * 150, the
        // order in which the rows list their values.
        connections.prepend(graph.connect("S", name));
    }
    updateNodeConnections(graph["S"]);

    QList<double> startOffsets;
    QList<double> startSpans;
    for (const Connection *connection : connections) {
        startOffsets.append(connection->startOffset());
        startSpans.append(connection->startSpan());
        // Each end node has a single arrow, so its side gets the same values as the row with one
        // arrow.
        QCOMPARE(connection->endOffset(), 0.0);
        QCOMPARE(connection->endSpan(), 75.0);
    }
    QCOMPARE(startOffsets, offsets);
    QCOMPARE(startSpans, spans);
}

// The end's left edge decides. At x 400 it lies beyond the start's right edge at 180 and one curve
// is enough; at 0 or -400 the arrow has to turn back and takes two.
void TestConnection::curvesByDirection_data()
{
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("endY");
    QTest::addColumn<int>("curves");

    QTest::newRow("end to the right") << 400.0 << 200.0 << 1;
    QTest::newRow("end level in x") << 0.0 << 200.0 << 2;
    QTest::newRow("end to the left") << -400.0 << -100.0 << 2;
}

void TestConnection::curvesByDirection()
{
    QFETCH(double, endX);
    QFETCH(double, endY);
    QFETCH(int, curves);

    NodeGraph graph("S t 0 0");
    graph.add("E", TransformNodeType, endX, endY);
    Connection *connection = graph.connect("S", "E");
    updateConnections({graph["S"]});

    const QPainterPath path = connection->path();
    QCOMPARE(curveCount(path), curves);
    // Every curve starts at the middle of the start node's right edge, and the arrow's tip lies
    // one line thickness left of the middle of the end node's left edge.
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(180, 45));
    QCOMPARE(connection->arrowHead().first(), QPointF(endX - thickness(), endY + 45));
    QCOMPARE(connection->arrowHead().size(), 4);
    // A length does not depend on the direction in which the head points, so one number serves all
    // rows; 0.01 absorbs rounding.
    const QLineF side(connection->arrowHead().at(1), connection->arrowHead().at(2));
    QVERIFY(qAbs(side.length() - 8.0) < 0.01);
}

// Elements 1 and 2 of the path are the control points of its single curve. They have to stand 24
// out from the facing node edges, at x 204 and 376, even though the nodes are level.
void TestConnection::levelNodesReachOutMinimum()
{
    NodeGraph graph("S t 0 0; E t 400 0", "S>E");
    Connection *connection = graph["S"]->connections(ConnectionDirection::Outgoing).first();
    updateConnections({graph["S"]});

    const QPainterPath path = connection->path();
    QCOMPARE(path.elementAt(1).type, QPainterPath::CurveToElement);
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(180 + 24, 45));
    QCOMPARE(QPointF(path.elementAt(2)), QPointF(400 - 24, 45));
}

void TestConnection::pickedWithinFiveUnits_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("picked");

    QTest::newRow("on the line") << 0.0 << true;
    QTest::newRow("4 above") << -4.0 << true;
    QTest::newRow("4.9 below") << 4.9 << true;
    QTest::newRow("6 above") << -6.0 << false;
    QTest::newRow("6 below") << 6.0 << false;
}

// x 290 is midway between the edges at 180 and 400, where the level arrow runs at y 45. The
// distance is thus a plain vertical offset: 4.9 tests y 49.9 and 6 tests y 51.
void TestConnection::pickedWithinFiveUnits()
{
    QFETCH(double, distance);
    QFETCH(bool, picked);

    NodeGraph graph("S t 0 0; E t 400 0", "S>E");
    Connection *connection = graph["S"]->connections(ConnectionDirection::Outgoing).first();
    updateConnections({graph["S"]});
    QCOMPARE(connection->shape().contains(QPointF(290, 45 + distance)), picked);
}

void TestConnection::hoverHighlightsBothNodes()
{
    NodeGraph graph("S t 0 0; E t 400 0; X t 0 200", "S>E");
    Connection *connection = graph["S"]->connections(ConnectionDirection::Outgoing).first();

    // Sent straight to the item, so no view or mouse position is needed. X has no arrow and shows
    // that the highlight stays with the two ends.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    graph.scene.sendEvent(connection, &enter);
    QVERIFY(connection->isHovered());
    QVERIFY(graph["S"]->isHighlighted());
    QVERIFY(graph["E"]->isHighlighted());
    QVERIFY(!graph["X"]->isHighlighted());

    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    graph.scene.sendEvent(connection, &leave);
    QVERIFY(!connection->isHovered());
    QVERIFY(!graph["S"]->isHighlighted());
    QVERIFY(!graph["E"]->isHighlighted());
}

namespace {

// Records, for each removal it is told of, which end of the connection it was.
class RemovalRecorder : public FakeNode
{
public:
    explicit RemovalRecorder(QStringList *log)
        : m_log(log)
    { }

    void removeConnection(Connection *connection) override
    {
        // The connection is still whole when an end lets go of it.
        m_log->append(QString("%1 lets go of %2>%3")
                          .arg(name(), connection->nodeAt(0)->name(), connection->nodeAt(1)->name()));
        FakeNode::removeConnection(connection);
    }

private:
    // Not owned; the list has to outlive the nodes that write to it.
    QStringList *m_log;
};

} // namespace

void TestConnection::removeTakesItOffStartThenEnd()
{
    // Declared before the scene and so destroyed after it: the scene owns both nodes, and they
    // hold a pointer to this list.
    QStringList log;
    GraphScene scene;
    auto *start = new RemovalRecorder(&log);
    start->setObjectName("S");
    auto *end = new RemovalRecorder(&log);
    end->setObjectName("E");
    scene.addItem(start);
    scene.addItem(end);
    auto *connection = new Connection(start, end);
    scene.addItem(connection);

    connection->remove();

    // Comparing the whole list checks the order and also that each end is told just once.
    QCOMPARE(log, (QStringList {"S lets go of S>E", "E lets go of S>E"}));
    QVERIFY(start->connections(ConnectionDirection::All).isEmpty());
    QVERIFY(end->connections(ConnectionDirection::All).isEmpty());
    QCOMPARE(scene.items().size(), 2);
}

void TestConnection::ends()
{
    NodeGraph graph;
    FakeNode *start = graph.add("S", InputNodeType, 0, 0);
    FakeNode *end = graph.add("E", OutputNodeType, 300, 0);
    Connection *connection = graph.connect("S", "E");
    QCOMPARE(connection->startId(), start->id());
    QCOMPARE(connection->endId(), end->id());
    // QCOMPARE needs both arguments to have the same type, hence the casts. Index 0 is the start
    // and 1 the end; index 2 is out of range and gives null.
    QCOMPARE(connection->nodeAt(0), static_cast<Node *>(start));
    QCOMPARE(connection->nodeAt(1), static_cast<Node *>(end));
    QVERIFY(!connection->nodeAt(2));
}

MORVANE_TEST(TestConnection)
#include "test_connection.moc"
