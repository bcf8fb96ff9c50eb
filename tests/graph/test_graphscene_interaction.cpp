/*
 * Drives a GraphScene the way a user does, with mouse events, keys and the slots behind its
 * commands, and checks the arrows, selection, statuses and signals that result. Canvas turns scene
 * points into viewport events, so a click passes through the view before the scene decides what
 * was hit. Tests build a graph from a layout text and an edge text, act on it, and compare names
 * or compact strings with the expected ones. The scene's beep hook is static state shared between
 * tests, so init and cleanup set and reset it around each run.
 */
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/overlays.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A view over the scene, large enough to show the test graphs whole.
struct Canvas
{
    // The view does not own the scene. Tests declare the graph first and the canvas after it, so
    // the view is gone before the scene is. Size and visibility are set here because the mapping
    // from scene points to pixels depends on the viewport's geometry.
    explicit Canvas(GraphScene *scene)
        : view(scene)
    {
        view.resize(1200, 800);
        view.show();
    }

    // Delivers one left-button or move event at a scene point. The point is mapped to whole
    // pixels, so what the scene receives can lie a fraction of a unit off. sendEvent returns once
    // the event is handled, so checks can follow at once.
    void send(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint at = view.mapFromScene(scenePoint);
        // In Qt, button names the one that changed and buttons those held after the event. A move
        // changes none, and a release is sent with no button held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
    // Press and release share one point, with no move between them, so the scene sees a click and
    // not a drag.
    void click(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, scenePoint, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, scenePoint, Qt::NoButton, modifiers);
    }
    // The sequence a real double click delivers.
    void doubleClick(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt delivers the second press of a double click as MouseButtonDblClick, so four events go
        // out in all. The modifiers are held through all four, which lets Ctrl toggle an item
        // twice.
        click(scenePoint, modifiers);
        send(QEvent::MouseButtonDblClick, scenePoint, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, scenePoint, Qt::NoButton, modifiers);
    }
    // No button is held, as while an arrow is being drawn between its two clicks.
    void moveTo(const QPointF &scenePoint) { send(QEvent::MouseMove, scenePoint, Qt::NoButton); }

    QGraphicsView view;
};

// Canvas expects scene coordinates, and sceneBoundingRect gives them whether or not the overlay is
// a child of its item. The overlay must not be null.
QPointF overlayCentre(const QGraphicsItem *overlay)
{
    return overlay->sceneBoundingRect().center();
}

// Sorted names of the items that have a connect-to button right now. While connecting, these are
// the targets on offer; an empty list afterwards shows that the buttons were taken away.
QStringList connectToOverlays(const GraphScene *scene)
{
    QStringList names;
    for (const Node *node : scene->nodes()) {
        if (node->connectToOverlay())
            names.append(node->objectName());
    }
    names.sort();
    return names;
}

// Arrows are left out, as nodes(true) lists selected items only. Sorting frees the comparison from
// the order in which the scene lists them.
QStringList selectedNames(const GraphScene *scene)
{
    QStringList names = SceneGraph::names(scene->nodes(true));
    names.sort();
    return names;
}

// Offers the node's connect-from button as a rest of the mouse on it would.
ConnectFromNodeOverlayItem *offerConnectFrom(Node *node)
{
    // The slot is called by name, so renaming it still compiles and fails only at run time. Within
    // one thread the call is direct, so its effect is there when the next line reads the button.
    QMetaObject::invokeMethod(node, "onUpdateConnectionGuide");
    return node->connectFromOverlay();
}

// Adds a transform whose type the test chooses. The scene owns it from addItem on, and
// connectToScene comes only after that. The row at y 300 keeps it clear of layout items at y 0.
TransformNode *addTyped(SceneGraph &graph, const QString &name, TransformType type, double x)
{
    auto *node = new TransformNode(new PassThroughTransform(type));
    node->setObjectName(name);
    node->setPos(x, 300);
    graph.scene->addItem(node);
    node->connectToScene(graph.scene);
    return node;
}

} // namespace

class TestGraphSceneInteraction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void escape_data();
    void escape();
    void pressWhileConnecting_data();
    void pressWhileConnecting();
    void connectFromOverlayStartsConnecting();
    void guideFollowsMouse();
    void connectFromSelected_data();
    void connectFromSelected();
    void doubleClick_data();
    void doubleClick();
    void selectByIndex_data();
    void selectByIndex();
    void selectAllLeavesArrows();
    void moves_data();
    void moves();
    void disconnectSelected_data();
    void disconnectSelected();
    void highlightTransformNodes_data();
    void highlightTransformNodes();
    void rewatchInputFilesOnlyWatchingInputs();
    void compare_data();
    void compare();
    void addTransformFromAction_data();
    void addTransformFromAction();
};

// Runs before each data row. The empty function takes the beep's place, so a test that makes the
// scene beep stays silent.
void TestGraphSceneInteraction::init()
{
    GraphScene::setBeepHook([] {});
}

// The hook belongs to the class and outlives each scene. Left in place, it would carry over into
// whatever runs next.
void TestGraphSceneInteraction::cleanup()
{
    GraphScene::setBeepHook(nullptr);
}

// Both rows share one set of checks: Escape must end a drawing, and must leave an idle scene as it
// was.
void TestGraphSceneInteraction::escape_data()
{
    QTest::addColumn<bool>("connecting");

    QTest::newRow("while connecting") << true;
    QTest::newRow("idle") << false;
}

void TestGraphSceneInteraction::escape()
{
    QFETCH(bool, connecting);
    FakeShell shell;
    shell.autoRun = false;
    // The layout gives each item a name, a kind and a position: i is an input, t a transform, o an
    // output and n a note. Edges are written as start>end.
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0", "T>B");
    Canvas canvas(graph.scene);
    // An arrow is selected so that the idle row has a selection to lose.
    graph.select("T>B");
    if (connecting)
        graph.scene->startConnecting(graph.node("A"));
    // Taken after startConnecting, which clears the selection. The list is therefore empty in the
    // connecting row and holds the arrow in the idle one, and Escape may change neither.
    const QList<QGraphicsItem *> selectedBefore = graph.scene->selectedItems();

    QTest::keyClick(&canvas.view, Qt::Key_Escape);

    QVERIFY(!graph.scene->isConnecting());
    QVERIFY(!graph.scene->connectionGuide());
    QCOMPARE(connectToOverlays(graph.scene), QStringList());
    // startConnecting takes A's movable flag away, so a drawing that was ended must have given it
    // back.
    QVERIFY(graph.node("A")->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(graph.scene->selectedItems(), selectedBefore);
    QCOMPARE(graph.edges(), QStringLiteral("T>B"));
}

// The rows cover what a press can hit during a drawing. A hit on T's button adds the arrow, even
// with a note on top; a press on T's body or on empty canvas drops the drawing and leaves the
// edges alone.
void TestGraphSceneInteraction::pressWhileConnecting_data()
{
    QTest::addColumn<QString>("target"); // "T to": T's connect-to button; "T": T's body
    QTest::addColumn<bool>("coverButton"); // a note lies over the button
    QTest::addColumn<QString>("edges");

    QTest::newRow("connect-to button") << "T to" << false << "A>T T>B";
    QTest::newRow("button under a note") << "T to" << true << "A>T T>B";
    QTest::newRow("item body") << "T" << false << "T>B";
    QTest::newRow("empty canvas") << "" << false << "T>B";
}

void TestGraphSceneInteraction::pressWhileConnecting()
{
    QFETCH(QString, target);
    QFETCH(bool, coverButton);
    QFETCH(QString, edges);
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 300; B o 480 300", "T>B");
    Canvas canvas(graph.scene);
    graph.scene->startConnecting(graph.node("A"));
    // T is the only target: the output B is already fed by T, and A cannot feed itself.
    QCOMPARE(connectToOverlays(graph.scene), QStringList {"T"});

    // A point on no item. Boxes are 180 by 90, so A ends at y 90 and T and B start at y 300.
    QPointF at(300, 150);
    if (target == QLatin1String("T to"))
        at = overlayCentre(graph.node("T")->connectToOverlay());
    else if (target == QLatin1String("T"))
        at = graph.node("T")->sceneBoundingRect().center();
    if (coverButton) {
        Node *note = graph.add("N", "n", 0, 0);
        // Centres the note on the button and raises it. The itemAt check proves that the note is
        // the topmost item there; without it the row could pass while the button was still
        // uncovered.
        note->setPos(at - note->boundingRect().center());
        note->setZValue(1);
        QCOMPARE(canvas.view.itemAt(canvas.view.mapFromScene(at)), note);
    }

    canvas.click(at);

    // Rows differ only in the edges. Whatever was hit, the drawing must be over, the buttons gone
    // and A movable again.
    QCOMPARE(graph.edges(), edges);
    QVERIFY(!graph.scene->isConnecting());
    QCOMPARE(connectToOverlays(graph.scene), QStringList());
    QVERIFY(graph.node("A")->flags() & QGraphicsItem::ItemIsMovable);
}

// Makes a whole drawing by clicks alone, from the connect-from button on A to the connect-to
// button on T, with no direct call of startConnecting.
void TestGraphSceneInteraction::connectFromOverlayStartsConnecting()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 300; B o 480 300; C i 0 600", "T>B");
    Canvas canvas(graph.scene);
    ConnectFromNodeOverlayItem *button = offerConnectFrom(graph.node("A"));
    // Checked first, since overlayCentre reads through the pointer and A might have been offered
    // no button.
    QVERIFY(button);

    canvas.click(overlayCentre(button));
    QVERIFY(graph.scene->isConnecting());
    QCOMPARE(graph.scene->connectFrom(), graph.node("A"));
    // C is an input and takes no arrow, and B is full, so T stands alone.
    QCOMPARE(connectToOverlays(graph.scene), QStringList {"T"});

    // The same drawing ends on the target's button.
    canvas.click(overlayCentre(graph.node("T")->connectToOverlay()));
    QCOMPARE(graph.edges(), QStringLiteral("A>T T>B"));
    QVERIFY(!graph.scene->isConnecting());
    // Two clicks make one user action, so the whole drawing leaves a single undo hint.
    QCOMPARE(shell.undoHints, QStringList {"add connection"});
}

void TestGraphSceneInteraction::guideFollowsMouse()
{
    FakeShell shell;
    SceneGraph graph("A i 0 0; T t 240 300");
    Canvas canvas(graph.scene);
    graph.scene->startConnecting(graph.node("A"));
    // The start is fixed when the drawing begins. It is kept here to show that a move shifts only
    // the free end.
    const QPointF start = graph.scene->connectionGuide()->line().p1();

    canvas.moveTo(QPointF(200, 250));

    const QLineF line = graph.scene->connectionGuide()->line();
    QCOMPARE(line.p1(), start);
    // The view is unscaled, so one pixel is one scene unit, and rounding to whole pixels stays
    // within the 2.0 allowed. A failure prints the end point that was found.
    QVERIFY2(QLineF(line.p2(), QPointF(200, 250)).length() < 2.0,
             qPrintable(QStringLiteral("%1,%2").arg(line.p2().x()).arg(line.p2().y())));
}

// A drawing starts only from a selection of exactly one item. Two items leave the start undecided,
// and an arrow is nothing to start from.
void TestGraphSceneInteraction::connectFromSelected_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("from"); // empty: not connecting

    QTest::newRow("one item") << "A"
                              << "A";
    QTest::newRow("two items") << "A C"
                               << "";
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("an arrow only") << "T>B"
                                   << "";
}

void TestGraphSceneInteraction::connectFromSelected()
{
    QFETCH(QString, selection);
    QFETCH(QString, from);
    SceneGraph graph("A i 0 0; T t 240 300; B o 480 300; C i 0 600", "T>B");
    graph.select(selection);

    graph.scene->onConnectFromSelected();

    // One string serves both checks: empty means that no drawing may start, otherwise it names the
    // item the arrow must start from.
    QCOMPARE(graph.scene->isConnecting(), !from.isEmpty());
    QCOMPARE(graph.scene->connectFrom(), graph.node(from));
}

// The emitted column holds how often doubleClickNode must fire. In these rows that is once when
// the double click lands on an item and leaves it the only one selected, and otherwise not at all.
void TestGraphSceneInteraction::doubleClick_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("clicked"); // empty: the empty canvas
    QTest::addColumn<bool>("withCtrl");
    QTest::addColumn<bool>("single"); // a single click only
    QTest::addColumn<int>("emitted");

    QTest::newRow("one item") << "T"
                              << "T" << false << false << 1;
    // The first click moves the selection from A to T, so T is alone when the double click
    // arrives.
    QTest::newRow("unselected item") << "A"
                                     << "T" << false << false << 1;
    // Ctrl toggles the item off and on again, so both stay selected.
    QTest::newRow("two selected") << "A T"
                                  << "T" << true << false << 0;
    QTest::newRow("empty canvas") << "T"
                                  << "" << false << false << 0;
    // T is selected beforehand, which shows that a click on a selected item is not taken for a
    // double click.
    QTest::newRow("single click") << "T"
                                  << "T" << false << true << 0;
}

void TestGraphSceneInteraction::doubleClick()
{
    QFETCH(QString, selection);
    QFETCH(QString, clicked);
    QFETCH(bool, withCtrl);
    QFETCH(bool, single);
    QFETCH(int, emitted);
    FakeShell shell;
    SceneGraph graph("A i 0 0; T t 240 300; B o 480 300", "T>B");
    Canvas canvas(graph.scene);
    graph.select(selection);
    QSignalSpy spy(graph.scene, &GraphScene::doubleClickNode);

    // The empty spot at (300, 100) lies below A, which ends at y 90, and above T and B, which
    // start at y 300.
    const QPointF at
        = clicked.isEmpty() ? QPointF(300, 100) : graph.node(clicked)->sceneBoundingRect().center();
    const Qt::KeyboardModifiers modifiers = withCtrl ? Qt::ControlModifier : Qt::NoModifier;
    if (single)
        canvas.click(at, modifiers);
    else
        canvas.doubleClick(at, modifiers);
    QCOMPARE(spy.count(), emitted);

    // The flag does not outlive its double click.
    canvas.click(at, modifiers);
    // Where the count was 1 it must stay 1: a further single click at the same point may not fire
    // the signal again.
    QCOMPARE(spy.count(), emitted);
}

// Inputs and outputs are each numbered from 0 by position, top row first and left to right within
// a row. An index that selects nothing leaves the earlier selection, B, as it was.
void TestGraphSceneInteraction::selectByIndex_data()
{
    QTest::addColumn<bool>("outputs");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("selected");

    // Eleven inputs, given in an order unlike the position order; two outputs.
    QTest::newRow("first input") << false << 0 << QStringList {"I0"};
    // Position decides, not the name. Sorted as text, I10 would come right after I1, and index 9
    // would be I8.
    QTest::newRow("tenth input") << false << 9 << QStringList {"I9"};
    // I10 does sit at this index, yet the selection stays on B: index 9 is the last one that
    // reaches an input.
    QTest::newRow("index 10") << false << 10 << QStringList {"B"};
    QTest::newRow("index -1") << false << -1 << QStringList {"B"};
    // O lies at y 300 and P at y 600, so index 1 is P.
    QTest::newRow("second output") << true << 1 << QStringList {"P"};
    QTest::newRow("past the outputs") << true << 2 << QStringList {"B"};
}

void TestGraphSceneInteraction::selectByIndex()
{
    QFETCH(bool, outputs);
    QFETCH(int, index);
    QFETCH(QStringList, selected);
    SceneGraph graph("B t 240 0");
    // Counting down makes the order of creation the reverse of the order by position. I9, for
    // example, lands in row 4 at y 600 and, being odd, in the right column at x 0.
    for (int i = 10; i >= 0; --i) {
        // Within one row the left item comes first.
        const double y = (i / 2) * 150.0;
        graph.addInput(QStringLiteral("I%1").arg(i), QStringLiteral("/nonexistent/in.csv"),
                       i % 2 ? 0.0 : -240.0, y);
    }
    // The lower output is added first, so going by order of creation would pick the wrong one.
    for (const QString &name : {QStringLiteral("P"), QStringLiteral("O")}) {
        auto *output = new OutputNode(FileType::DelimitedText, QString(), QString(), name);
        output->setObjectName(name);
        output->setPos(480, name == QLatin1String("O") ? 300 : 600);
        graph.scene->addItem(output);
    }
    // With B selected beforehand, a refused index shows as B still selected, and an accepted one
    // must replace B, not add to it.
    graph.select("B");

    if (outputs)
        graph.scene->selectOutputByIndex(index);
    else
        graph.scene->selectInputByIndex(index);

    QCOMPARE(selectedNames(graph.scene), selected);
}

void TestGraphSceneInteraction::selectAllLeavesArrows()
{
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0; N n 0 300", "A>T T>B");
    // Starting with a selected arrow shows that selectAll also drops arrows from the selection,
    // beyond not adding them.
    graph.select("A>T");

    graph.scene->selectAll();

    QCOMPARE(selectedNames(graph.scene), (QStringList {"A", "B", "N", "T"}));
    QVERIFY(graph.scene->connections(true).isEmpty());
}

// In the status strings U means up to date and N needs updating. Only a move that changes the
// order of a join's inputs may make anything stale.
void TestGraphSceneInteraction::moves_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<bool>("reordered");
    QTest::addColumn<QString>("statuses");

    const QString unchanged = QStringLiteral("A:U B:U C:U J:U O:U T:U");
    // A goes from y 0 to y 450, past B at y 300, so J's inputs swap. J needs another run, and O,
    // which it feeds, goes stale with it.
    QTest::newRow("upper input of a join below the lower")
        << "A" << QPointF(0, 450) << false << true << "A:U B:U C:U J:N O:N T:U";
    // The swap happens here too, but J and O are run again at once, so no stale status is left to
    // see.
    QTest::newRow("the same with auto-run") << "A" << QPointF(0, 450) << true << true << unchanged;
    // At y 30 A is still above B at y 300, so the order stands.
    QTest::newRow("join inputs keep their order") << "A" << QPointF(60, 30) << false << false << unchanged;
    // With a single input there is no order to change, whether the input moves, as here, or the
    // transform itself, as in the next row.
    QTest::newRow("input of a single-input transform")
        << "C" << QPointF(0, 900) << false << false << unchanged;
    QTest::newRow("single-input transform") << "T" << QPointF(240, -300) << false << false << unchanged;
}

void TestGraphSceneInteraction::moves()
{
    QFETCH(QString, moved);
    QFETCH(QPointF, to);
    QFETCH(bool, autoRun);
    QFETCH(bool, reordered);
    QFETCH(QString, statuses);
    FakeShell shell;
    shell.autoRun = autoRun;
    SceneGraph graph("A i 0 0; B i 0 300; J j 240 150; O o 480 150; C i 0 600; T t 240 600",
                     "A>J B>J J>O C>T");
    // Starts from a fully run graph, so that each N found later comes from the move.
    graph.scene->run(RunMode::All, true);
    // Settles J's inputs as A then B, by height, before the spies are made. The signal count then
    // covers the move alone.
    graph.transformNode("J")->reorderInputs(); // the order it was run with
    // QSignalSpy stores the signal's arguments as QVariants, so the pointer type is registered
    // before the spy is made.
    qRegisterMetaType<TransformNode *>();
    QSignalSpy parametersChanged(graph.scene, &GraphScene::nodeParametersChanged);
    QSignalSpy positions(graph.scene, &GraphScene::nodesPosChanged);

    graph.node(moved)->setPos(to);
    // Tells the scene about the finished move, which is where the order of the inputs is looked at
    // again.
    graph.scene->onPosChanged({graph.node(moved)});

    // The signal names the join whose inputs swapped, not the item that was moved.
    QCOMPARE(parametersChanged.count(), reordered ? 1 : 0);
    if (reordered)
        QCOMPARE(parametersChanged.first().first().value<TransformNode *>(), graph.transformNode("J"));
    QCOMPARE(graph.statuses(), statuses);
    // The move is announced once, whether or not it reordered anything.
    QCOMPARE(positions.count(), 1);
}

// The direction travels as an int and is cast back in the test. An item that loses an input goes
// stale together with all that lies below it, while what lies above keeps its status.
void TestGraphSceneInteraction::disconnectSelected_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("statuses");

    const QString all = QStringLiteral("A>J B>J J>T T>O");
    // Nothing leads into an input, so there is nothing to cut and nothing goes stale.
    QTest::newRow("incoming of an input")
        << "A" << int(ConnectionDirection::Incoming) << false << all << "A:U B:U J:U O:U T:U";
    QTest::newRow("outgoing of an input")
        << "A" << int(ConnectionDirection::Outgoing) << false << "B>J J>T T>O"
        << "A:U B:U J:N O:N T:N";
    // Only J>T is cut. J keeps both its inputs and stays up to date, while T and O go stale.
    QTest::newRow("incoming of a transform")
        << "T" << int(ConnectionDirection::Incoming) << false << "A>J B>J T>O"
        << "A:U B:U J:U O:N T:N";
    QTest::newRow("all of the join") << "J" << int(ConnectionDirection::All) << false << "T>O"
                                     << "A:U B:U J:N O:N T:N";
    QTest::newRow("all of an input") << "B" << int(ConnectionDirection::All) << false << "A>J J>T T>O"
                                     << "A:U B:U J:N O:N T:N";
    // Cuts A>J and T>O in one call. T goes stale although it keeps its arrow, because J above it
    // lost an input.
    QTest::newRow("outgoing of two") << "A T" << int(ConnectionDirection::Outgoing) << false << "B>J J>T"
                                     << "A:U B:U J:N O:N T:N";
    QTest::newRow("nothing selected")
        << "" << int(ConnectionDirection::All) << false << all << "A:U B:U J:U O:U T:U";
    // A>J is gone for good, but J runs again with B alone and T and O follow, so all end up to
    // date.
    QTest::newRow("auto-run brings the rest up to date")
        << "A" << int(ConnectionDirection::Outgoing) << true << "B>J J>T T>O"
        << "A:U B:U J:U O:U T:U";
}

void TestGraphSceneInteraction::disconnectSelected()
{
    QFETCH(QString, selection);
    QFETCH(int, direction);
    QFETCH(bool, autoRun);
    QFETCH(QString, edges);
    QFETCH(QString, statuses);
    FakeShell shell;
    shell.autoRun = autoRun;
    // J is laid out as t*, the form used here for a transform that takes more than one input.
    SceneGraph graph("A i 0 0; B i 0 150; J t* 240 0; T t 480 0; O o 720 0", "A>J B>J J>T T>O");
    graph.scene->run(RunMode::All, true);
    // Makes sure of the starting point; otherwise an N left by a failed run would pass for an
    // effect of the cut.
    QCOMPARE(graph.statuses(), QStringLiteral("A:U B:U J:U O:U T:U"));
    graph.select(selection);

    graph.scene->disconnectSelected(ConnectionDirection(direction));

    QCOMPARE(graph.edges(), edges);
    QCOMPARE(graph.statuses(), statuses);
}

// The test first highlights the joins, so each row also shows that the second call clears what the
// first one lit.
void TestGraphSceneInteraction::highlightTransformNodes_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("highlighted");

    QTest::newRow("sorts") << true << int(TransformType::Sort) << QStringList {"S1", "S2"};
    QTest::newRow("joins") << true << int(TransformType::Join) << QStringList {"J"};
    QTest::newRow("no such item") << true << int(TransformType::Pivot) << QStringList();
    // J must go dark even though this call names the sort type, so turning off does not look at
    // the type.
    QTest::newRow("off") << false << int(TransformType::Sort) << QStringList();
}

void TestGraphSceneInteraction::highlightTransformNodes()
{
    QFETCH(bool, on);
    QFETCH(int, type);
    QFETCH(QStringList, highlighted);
    SceneGraph graph("A i 0 0; U t 240 0");
    addTyped(graph, "S1", TransformType::Sort, 0);
    addTyped(graph, "J", TransformType::Join, 240);
    addTyped(graph, "S2", TransformType::Sort, 480);
    // A stale highlight of an earlier call goes.
    graph.scene->onHighlightTransformNodes(true, int(TransformType::Join));

    graph.scene->onHighlightTransformNodes(on, type);

    // All items are searched, so an input or an untyped transform that was lit by mistake would
    // show up as well.
    QStringList names;
    for (const Node *node : graph.scene->nodes()) {
        if (node->isHighlighted())
            names.append(node->objectName());
    }
    names.sort();
    QCOMPARE(names, highlighted);
}

void TestGraphSceneInteraction::rewatchInputFilesOnlyWatchingInputs()
{
    QTemporaryDir dir;
    const QString watchedPath = dir.filePath("watched.csv");
    const QString otherPath = dir.filePath("other.csv");
    for (const QString &path : {watchedPath, otherPath}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the end of each pass, so the content is
        // on disk before the inputs are made.
        file.write("a,b\n1,2\n");
    }
    SceneGraph graph;
    auto *watched = static_cast<InputNode *>(graph.addInput("W", watchedPath, 0, 0));
    auto *other = static_cast<InputNode *>(graph.addInput("X", otherPath, 0, 150));
    // setWatching records the wish to watch, while updateFileWatch(false) only drops the files
    // watched at the moment. The wish outlasts that, and rewatchInputFiles goes by it.
    watched->setWatching(true);
    // A copy of the graph is told to stop watching.
    watched->updateFileWatch(false);
    other->updateFileWatch(false);
    // Without this check the test would pass even if the watch had never stopped.
    QVERIFY(watched->watchedFiles().isEmpty());

    graph.scene->rewatchInputFiles();

    QCOMPARE(watched->watchedFiles(), QStringList {watchedPath});
    // X was never set to watching, so a call for the whole scene must leave it alone.
    QVERIFY(other->watchedFiles().isEmpty());
}

// Each case is listed twice, for headers and for data, since both commands share their conditions:
// at least two items selected, all of them up to date. An empty compared list means that no prompt
// may open.
void TestGraphSceneInteraction::compare_data()
{
    QTest::addColumn<bool>("headers");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QStringList>("compared");

    const QString upToDate = QStringLiteral("A:U B:U T:U");
    for (const bool headers : {false, true}) {
        const char *kind = headers ? "headers: " : "data: ";
        QTest::addRow("%sthree items", kind) << headers << "A B T" << upToDate << QStringList {"A", "B", "T"};
        QTest::addRow("%sone item", kind) << headers << "A" << upToDate << QStringList();
        // T, which is selected, is in error (E), and one such item is enough to refuse the whole
        // comparison.
        QTest::addRow("%sone in error", kind) << headers << "A T"
                                              << "A:U B:U T:E" << QStringList();
        QTest::addRow("%sone needs updating", kind) << headers << "A B"
                                                    << "A:U B:N T:U" << QStringList();
    }
}

void TestGraphSceneInteraction::compare()
{
    QFETCH(bool, headers);
    QFETCH(QString, selection);
    QFETCH(QString, statuses);
    QFETCH(QStringList, compared);
    // Records each prompt with its kind and items, so the test can read them afterwards.
    FakePrompts prompts;
    SceneGraph graph("A i 0 0; T t 240 0; B i 0 150", "A>T");
    graph.setStatuses(statuses);
    graph.select(selection);

    if (headers)
        graph.scene->onCompareHeaders();
    else
        graph.scene->onCompareDatasets();

    // Returns here because there is no first prompt to look at when none was opened.
    if (compared.isEmpty()) {
        QCOMPARE(prompts.prompts.size(), 0);
        return;
    }
    QCOMPARE(prompts.prompts.size(), 1);
    const FakePrompts::Prompt &prompt = prompts.prompts.first();
    QCOMPARE(prompt.kind, headers ? FakePrompts::Kind::CompareHeaders : FakePrompts::Kind::CompareDatasets);
    QStringList names = SceneGraph::names(prompt.items);
    names.sort();
    QCOMPARE(names, compared);
}

// The action carries the prototype in its data. Anything other than a usable prototype, or a call
// that no action sent, must add nothing.
void TestGraphSceneInteraction::addTransformFromAction_data()
{
    QTest::addColumn<QString>("data"); // "prototype", "null", "text" or "no action"
    QTest::addColumn<QString>("edges");

    QTest::newRow("prototype") << "prototype"
                               << "A>Sort";
    QTest::newRow("null prototype") << "null"
                                    << "";
    QTest::newRow("not a prototype") << "text"
                                     << "";
    QTest::newRow("not sent by an action") << "no action"
                                           << "";
}

void TestGraphSceneInteraction::addTransformFromAction()
{
    QFETCH(QString, data);
    QFETCH(QString, edges);
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0");
    graph.select("A");
    // Lives on the stack and is gone before the graph is, so the scene must put a transform of its
    // own into the new item. The loop below checks that the pointers differ.
    PassThroughTransform prototype(TransformType::Sort);
    QAction action;
    if (data == QLatin1String("prototype"))
        action.setData(QVariant::fromValue<Transform *>(&prototype));
    else if (data == QLatin1String("null"))
        action.setData(QVariant::fromValue<Transform *>(nullptr));
    else
        action.setData(QStringLiteral("Sort"));
    QObject::connect(&action, &QAction::triggered, graph.scene, &GraphScene::onAddedTransformFromRightClick);

    // A direct call has no signal sender, so the slot finds no action to read a prototype from.
    if (data == QLatin1String("no action"))
        graph.scene->onAddedTransformFromRightClick();
    else
        action.trigger();

    // The new item is told by its transform's identifier, as its name is not known here. A
    // selected input A and a sort give "A>Sort".
    QStringList added;
    for (const Connection *connection : graph.scene->connections()) {
        const auto *end = qobject_cast<const TransformNode *>(connection->end());
        QVERIFY(end && end->transform() && end->transform() != &prototype);
        added.append(connection->start()->objectName() + QLatin1Char('>') + end->transform()->identifier());
    }
    QCOMPARE(added.join(QLatin1Char(' ')), edges);
    // Counts the items too, since an item added without an arrow would not show up in the edges.
    QCOMPARE(graph.scene->transformNodes().size(), edges.isEmpty() ? 0 : 1);
}

MORVANE_TEST(TestGraphSceneInteraction)
#include "test_graphscene_interaction.moc"
