/*
 * Checks the items drawn over the graph canvas and the choice of its tool tip. Tests that need
 * hit-testing build an OverlayCanvas, a shown view on a small fixed scene, and turn scene points
 * into viewport points before clicking or asking for a text. The others put an overlay on a bare
 * node and read its geometry, children or painted pixels. No canvas is shared between tests or
 * data rows, so the counters in the tool tip texts start again at zero for each.
 */
#include "fakenode.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/overlays.h"
#include "testregistry.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A data item whose tool tip names it and counts how often it was asked, so that a kept text
// can be told from a fresh one.
class TipNode : public FakeNode
{
public:
    QString toolTipText(bool detailed) const override
    {
        // Counting happens before the text is built, so the first text from a node ends in #1:
        // node A asked once with detail gives "A detailed=1 #1".
        return QStringLiteral("%1 detailed=%2 #%3").arg(name()).arg(int(detailed)).arg(++m_asked);
    }

private:
    // Mutable because toolTipText() is const yet has to count its calls.
    mutable int m_asked = 0;
};

// A canvas with an up-to-date item A, a stale item B fed by A, a note and the two connect
// buttons on an item C, shown in a view.
struct OverlayCanvas
{
    OverlayCanvas()
    {
        a->setObjectName(QStringLiteral("A"));
        b->setObjectName(QStringLiteral("B"));
        c->setObjectName(QStringLiteral("C"));
        // Only B is marked stale; toolTipChoice() relies on this to see the preview hint on A and
        // not on B.
        b->setStatus(NodeStatus::NeedsUpdating);
        b->setPos(400, 0);
        note->setComment(QStringLiteral("remember"));
        note->setPos(0, 300);
        c->setPos(400, 300);
        for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(a), static_cast<QGraphicsItem *>(b),
                                    static_cast<QGraphicsItem *>(c), static_cast<QGraphicsItem *>(note)})
            scene.addItem(item);
        scene.addItem(new Connection(a, b));
        updateConnections({a, b});
        from = new ConnectFromNodeOverlayItem(c);
        // Positions are relative to C at (400, 300). This 40 by 40 button therefore starts at
        // (560, 325) with its centre at (580, 345), and the other one is centred on (400, 345).
        // The tool tip rows use those points, so move them together.
        from->setPos(160, 25);
        // Buttons start hidden, and a hidden item is found neither by a click nor by a tool tip
        // lookup.
        from->show();
        to = new ConnectToNodeOverlayItem(c);
        to->setPos(-20, 25);
        to->show();
        // A fixed rectangle smaller than the view keeps the whole scene visible without scrolling,
        // so each test point lands inside the viewport.
        scene.setSceneRect(-50, -50, 800, 500);
        view.setScene(&scene);
        view.resize(900, 600);
        view.show();
    }

    // The result is in viewport coordinates, which is why the mouse events go to view.viewport()
    // and not to the view itself.
    QPoint at(const QPointF &scenePoint) const { return view.mapFromScene(scenePoint); }

    // Declared before the view so that it is destroyed after it. The scene owns the nodes and the
    // note once they are added, and the buttons go with their parent C.
    GraphScene scene;
    QGraphicsView view;
    TipNode *a = new TipNode;
    TipNode *b = new TipNode;
    TipNode *c = new TipNode;
    NoteNode *note = new NoteNode;
    NodeOverlayItem *from = nullptr;
    NodeOverlayItem *to = nullptr;
};

// Paints the bar straight into an image, with no view, and samples one pixel halfway down. The
// image is the bar's 171 by 15.3 rounded up to whole pixels. atShare must stay below 1: 0.95 reads
// column 162, while 1.0 would read column 171, one past the last.
QColor renderedTimingBar(double fraction, double atShare)
{
    GraphScene scene;
    FakeNode node;
    scene.addItem(&node);
    // Declared after its parent node, so it is destroyed first and the node never tries to delete
    // an object on the stack.
    TimingBar bar(&node);
    bar.setFraction(fraction);
    QImage image(171, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar.paint(&painter, nullptr, nullptr);
    painter.end();
    scene.removeItem(&node);
    return image.pixelColor(int(171 * atShare), 8);
}

} // namespace

// The connect buttons, the connection guide, the timing bar and the canvas tool tip.
class TestOverlays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonStartsHiddenAboveItsNode();
    void buttonClickNamesItsNode();
    void hoveredButtonOwnsTheHandCursor();
    void guideDrawsLineAndArrowHead();
    void timingBarSitsAboveItsNode();
    void nodeKeepsOneTimingBar();
    void timingBarFill_data();
    void timingBarFill();
    void toolTipChoice_data();
    void toolTipChoice();
    void toolTipKeepsTextUntilReset();
};

void TestOverlays::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, so the pointer type has to be known to the
    // meta-type system before buttonClickNamesItsNode() reads it back.
    qRegisterMetaType<Node *>();
}

void TestOverlays::buttonStartsHiddenAboveItsNode()
{
    FakeNode node;
    ConnectFromNodeOverlayItem button(&node);
    QVERIFY(!button.isVisible());
    QCOMPARE(button.zValue(), 9999.0);
    QCOMPARE(button.boundingRect(), QRectF(0, 0, 40, 40));
    QCOMPARE(button.parentItem(), static_cast<QGraphicsItem *>(&node));
    QVERIFY(button.acceptHoverEvents());
}

void TestOverlays::buttonClickNamesItsNode()
{
    OverlayCanvas canvas;
    QSignalSpy clicked(canvas.from, &NodeOverlayItem::clicked);
    const QPoint centre = canvas.at(canvas.from->mapToScene(20, 20));
    QTest::mousePress(canvas.view.viewport(), Qt::LeftButton, {}, centre);
    // A press alone must not emit; the click counts only on release over the button.
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(canvas.view.viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<Node *>(), static_cast<Node *>(canvas.c));
}

void TestOverlays::hoveredButtonOwnsTheHandCursor()
{
    QGraphicsScene scene;
    FakeNode node;
    scene.addItem(&node);
    auto *button = new ConnectToNodeOverlayItem(&node);
    button->show();
    QVERIFY(!QGuiApplication::overrideCursor());

    // The event is sent directly to the button, so no view or real pointer is involved.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    scene.sendEvent(button, &enter);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    // Deleted while still hovered, with no leave event: the override cursor is application-wide
    // and would otherwise outlast the button.
    delete button;
    QVERIFY(!QGuiApplication::overrideCursor());
    scene.removeItem(&node);
}

void TestOverlays::guideDrawsLineAndArrowHead()
{
    ConnectionGuide guide(QLineF(0, 0, 10, 0), Qt::red, 2.0);
    QCOMPARE(guide.zValue(), 99999.0);
    QCOMPARE(guide.pen().color(), QColor(Qt::red));
    QCOMPARE(guide.pen().capStyle(), Qt::RoundCap);

    const QLineF moved(20, 30, 120, 30);
    // The guide was built with a shorter line, so the checks below show that the path follows a
    // later setLine().
    guide.setLine(moved);
    QCOMPARE(guide.line(), moved);
    const QPainterPath path = guide.path();
    QCOMPARE(QPointF(path.elementAt(0)), moved.p1());
    QCOMPARE(QPointF(path.elementAt(1)), moved.p2());
    // Past the line, the head: from the tip two sides of 8, both behind the tip.
    QVERIFY(path.elementCount() >= 5);
    QCOMPARE(QPointF(path.elementAt(2)), moved.p2());
    const QPointF first = path.elementAt(3);
    const QPointF second = path.elementAt(4);
    QVERIFY(qAbs(QLineF(moved.p2(), first).length() - 8.0) < 1e-9);
    QVERIFY(qAbs(QLineF(first, second).length() - 8.0) < 1e-9);
    QVERIFY(first.x() < moved.p2().x() && second.x() < moved.p2().x());
}

void TestOverlays::timingBarSitsAboveItsNode()
{
    FakeNode node;
    TimingBar bar(&node);
    // With a height of 15.3 the bar's lower edge is at -3.825, still above the node's origin.
    QCOMPARE(bar.pos(), QPointF(4.5, -19.125));
    QCOMPARE(bar.boundingRect(), QRectF(0, 0, 171, 15.3));
    QCOMPARE(bar.fraction(), 0.0);
}

void TestOverlays::nodeKeepsOneTimingBar()
{
    FakeNode node;
    node.setTimingBar(0.25);
    TimingBar *bar = node.timingBar();
    QVERIFY(bar);
    QCOMPARE(bar->parentItem(), static_cast<QGraphicsItem *>(&node));
    node.setTimingBar(0.75);
    // A second call updates the existing bar, and the single child confirms that none was stacked
    // on top.
    QCOMPARE(node.timingBar(), bar);
    QCOMPARE(bar->fraction(), 0.75);
    QCOMPARE(node.childItems().size(), 1);
    node.removeTimingBar();
    QVERIFY(!node.timingBar());
    QVERIFY(node.childItems().isEmpty());
}

void TestOverlays::timingBarFill_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("atShare");
    QTest::addColumn<QColor>("expected");
    const QColor background = GraphScene::schemeColor(ColourRole::Background, true);
    QTest::newRow("whole, red to the end") << 1.0 << 0.95 << QColor(255, 0, 0);
    // The colour changes with the fraction as well as the length. At 0.5 the fill ends near column
    // 85, so 0.25 samples column 42 inside it and 0.75 samples column 128 beyond it.
    QTest::newRow("half, orange in the first half") << 0.5 << 0.25 << QColor::fromHsv(21, 255, 255);
    QTest::newRow("half, empty in the second half") << 0.5 << 0.75 << background;
    QTest::newRow("none, only the frame") << 0.0 << 0.5 << background;
}

void TestOverlays::timingBarFill()
{
    QFETCH(double, fraction);
    QFETCH(double, atShare);
    QFETCH(QColor, expected);
    // Comparing rgb() values ignores alpha and the colour model, which matters because one
    // expected colour is built from HSV.
    QCOMPARE(renderedTimingBar(fraction, atShare).rgb(), expected.rgb());
}

void TestOverlays::toolTipChoice_data()
{
    QTest::addColumn<QPointF>("scenePoint");
    QTest::addColumn<QString>("expected");
    const QString preview = QStringLiteral("<br>Press the '#' key to preview the data.");
    QTest::newRow("up-to-date item") << QPointF(90, 45) << QStringLiteral("A detailed=1 #1") + preview;
    QTest::newRow("stale item") << QPointF(490, 45) << QStringLiteral("B detailed=1 #1");
    QTest::newRow("note") << QPointF(90, 345) << QStringLiteral("remember");
    QTest::newRow("connect from") << QPointF(
        580, 345) << QStringLiteral("Click to connect from this item to an existing transform.");
    QTest::newRow("connect to") << QPointF(400, 345) << QStringLiteral("Click to connect to this item.");
    QTest::newRow("empty canvas") << QPointF(300, 200) << QString();
    // A point on the connection between A and B gives no text, just like bare canvas.
    QTest::newRow("connection alone") << QPointF(290, 45) << QString();
}

void TestOverlays::toolTipChoice()
{
    QFETCH(QPointF, scenePoint);
    QFETCH(QString, expected);
    OverlayCanvas canvas;
    GraphPaneToolTip tip(&canvas.view);
    QCOMPARE(tip.chooseText(canvas.at(scenePoint), true), expected);
}

void TestOverlays::toolTipKeepsTextUntilReset()
{
    OverlayCanvas canvas;
    GraphPaneToolTip tip(&canvas.view);
    const QPoint overA = canvas.at(QPointF(90, 45));
    const QString first = tip.chooseText(overA, false);
    QVERIFY(first.startsWith(QStringLiteral("A detailed=0 #1")));
    // The same text with #1 shows that the node was not asked again while the pointer stayed on
    // it.
    QCOMPARE(tip.chooseText(overA, false), first);
    QCOMPARE(tip.currentItem(), static_cast<QGraphicsItem *>(canvas.a));

    // Reset drops both the item and its kept text, so the next request reaches the node and reads
    // #2.
    tip.reset();
    QVERIFY(!tip.currentItem());
    QVERIFY(tip.chooseText(overA, false).startsWith(QStringLiteral("A detailed=0 #2")));
}

MORVANE_TEST(TestOverlays)
#include "test_overlays.moc"
