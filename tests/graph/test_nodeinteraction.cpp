/*
 * Plays mouse input against items in a shown view and checks what follows: hovering, connect
 * buttons, stacking of the selection, undo steps of a drag, and notes that move along with an
 * item. CanvasView turns scene positions into events on its viewport, which are handled before the
 * call returns, so results can be checked at once; the delayed connect button is what needs
 * waiting. FakeShell records the undo steps that are opened and finished. The notes setting is
 * saved before a test and put back after it, when no undo step may be left open.
 */
#include "graph/node.h"

#include "fakeshell.h"
#include "graph/notenode.h"
#include "graph/overlays.h"
#include "services/settings.h"
#include "services/undoscope.h"
#include "test_nodefixture.h"
#include "testregistry.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Longer than the pause before the connect button shows.
constexpr int pastGuideDelayMs = 400;

// A view that shows the scene at scale 1, with events sent straight to its viewport.
class CanvasView : public QGraphicsView
{
public:
    explicit CanvasView(QGraphicsScene *scene)
        : QGraphicsView(scene)
    {
        // The scene rectangle is larger than the view, so scroll bars would otherwise appear and
        // take space from the viewport.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A fixed rectangle keeps the view from adjusting as items are added or dragged. It
        // reaches into negative coordinates because the tests rest the pointer at (-200, 200), off
        // the items.
        setSceneRect(-400, -300, 1200, 800);
        resize(1000, 700);
    }

    // button is the one that caused the event, buttons those held once it has happened. So a press
    // names the left button in both, a move during a drag in buttons alone, and a release in
    // button alone.
    void mouse(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Rounds to whole pixels; at scale 1 the whole-number positions used here lose nothing.
        const QPoint point = mapFromScene(scenePos);
        QMouseEvent event(type, point, viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
        // sendEvent delivers directly instead of queueing, so the items have reacted when it
        // returns.
        QApplication::sendEvent(viewport(), &event);
    }

    void moveTo(const QPointF &scenePos) { mouse(QEvent::MouseMove, scenePos, Qt::NoButton, Qt::NoButton); }

    // Press, move in steps, release, all with the left button.
    void drag(const QList<QPointF> &path)
    {
        // The path needs at least one point. With just one, this is a click without movement.
        mouse(QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i < path.size(); ++i)
            mouse(QEvent::MouseMove, path.at(i), Qt::NoButton, Qt::LeftButton);
        // Released where the last move ended, so the release adds no distance of its own.
        mouse(QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);
    }
};

// Places a note by its centre, because the tests describe where it lies relative to the centre of
// an item. The scene owns the note afterwards.
NoteNode *addNote(QGraphicsScene &scene, const QPointF &centre, NoteArrowType arrow)
{
    auto *note = new NoteNode(-1, QString(), int(arrow), Qt::white);
    note->setCentre(centre);
    scene.addItem(note);
    return note;
}

} // namespace

class TestNodeInteraction : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can store a signal argument only if its type is known to the meta-type system;
    // dragIsOneUndoStep reads this list back.
    void initTestCase() { qRegisterMetaType<QList<Node *>>(); }

    void init() { m_autoMoveNotes = appSettings()->autoMoveNotes(); }
    void cleanup()
    {
        // Comes before the check, since a failing QVERIFY returns and would leave the setting
        // changed for later tests.
        appSettings()->setAutoMoveNotes(m_autoMoveNotes);
        // A step left open would swallow every later one.
        QVERIFY(!isUndoPrepared());
    }

    void hoverShowsConnectButton()
    {
        NodeGraph graph("A t 0 0; B t 300 0; C t 300 200", "A>B");
        Node *a = graph["A"];
        Connection *arrow = a->connections(ConnectionDirection::All).first();
        // Declared after the graph, so the view is destroyed before the scene it shows.
        CanvasView view(&graph.scene);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Starts outside the item, so that the next move really enters it. (90, 45) is the middle
        // of an item 180 by 90.
        view.moveTo({-200, 200});
        view.moveTo({90, 45});
        QVERIFY(a->isHovered());
        // The hover passes on to the item's connection, and is taken back from it as well when the
        // pointer leaves.
        QVERIFY(arrow->isHovered());
        // Leaving before the pause is over leaves no button.
        view.moveTo({-200, 200});
        QVERIFY(!a->isHovered());
        QVERIFY(!arrow->isHovered());
        // Waits longer than the pause, to show that leaving cancelled the button instead of merely
        // coming before it.
        QTest::qWait(pastGuideDelayMs);
        QVERIFY(!a->connectFromOverlay());

        view.moveTo({90, 45});
        // Polls until the button appears, so the test does not depend on the exact length of the
        // pause.
        QTRY_VERIFY(a->connectFromOverlay());
        ConnectFromNodeOverlayItem *button = a->connectFromOverlay();
        QCOMPARE(button->parentItem(), a);
        QVERIFY(button->isVisible());
        // A 40 by 40 button centred on (180, 45) has its top left corner at (180 - 20, 45 - 20) =
        // (160, 25).
        QCOMPARE(button->boundingRect(), QRectF(0, 0, 40, 40));
        // Centred on the right edge at half height.
        QCOMPARE(button->pos(), QPointF(160, 25));

        // Presses the item itself, well left of the button, which begins at x 160. The press alone
        // must remove the button.
        view.mouse(QEvent::MouseButtonPress, {40, 45}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!a->connectFromOverlay());
        // Completes the click, so that no press is still pending when the view and the scene go
        // away.
        view.mouse(QEvent::MouseButtonRelease, {40, 45}, Qt::LeftButton, Qt::NoButton);
    }

    void noConnectButton_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("output") << "output";
        QTest::newRow("note") << "note";
        QTest::newRow("while connecting") << "connecting";
    }

    void noConnectButton()
    {
        QFETCH(QString, why);
        NodeGraph graph("A t 0 0; B t 300 200");
        // The later moves aim at the same spot in each case, (90, 45), so whatever item is tested
        // has to lie there.
        Node *hovered = graph["A"];
        if (why == "output")
            graph["A"]->setItemType(OutputNodeType);
        if (why == "note") {
            // Deleting an item takes it out of its scene. The graph's entry for A is dangling from
            // here on, so hovered is pointed at the note right away.
            delete graph["A"];
            hovered = addNote(graph.scene, {90, 45}, NoteArrowType::None);
        }
        // Connecting starts from B, while the hovered A would be a possible other end.
        if (why == "connecting")
            graph.scene.startConnecting(graph["B"]);
        CanvasView view(&graph.scene);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        view.moveTo({-200, 200});
        view.moveTo({90, 45});
        // Makes sure that the item was hovered at all; otherwise a missing button would mean
        // nothing.
        QVERIFY(hovered->isHovered());
        QTest::qWait(pastGuideDelayMs);
        QVERIFY(!hovered->connectFromOverlay());
    }

    void connectToButton()
    {
        NodeGraph graph("A t 0 0");
        Node *a = graph["A"];
        // Shown on request, without hovering or a pause.
        a->showConnectToOverlay();
        ConnectToNodeOverlayItem *button = a->connectToOverlay();
        QVERIFY(button);
        QVERIFY(button->isVisible());
        // Centred on the left edge at half height: (0 - 20, 45 - 20).
        QCOMPARE(button->pos(), QPointF(-20, 25));
        // Asking again keeps the button that is there instead of making a second one.
        a->showConnectToOverlay();
        QCOMPARE(a->connectToOverlay(), button);
        a->hideConnectToOverlay();
        QVERIFY(!a->connectToOverlay());
    }

    void selectionComesToFront()
    {
        NodeGraph graph("A t 0 0; B t 300 0; C t 600 0", "A>B B>C");
        // The order of the calls matters: an item selected later lies above those selected before.
        graph["A"]->setSelected(true);
        graph["B"]->setSelected(true);
        // One selection step raises the height by 0.001; the tolerance allows for floating-point
        // rounding in the difference.
        QVERIFY(qAbs(graph["B"]->zValue() - graph["A"]->zValue() - 0.001) < 1e-9);
        // Both A>B and B>C rise with B, though their other ends lie at different heights.
        for (Connection *connection : graph["B"]->connections(ConnectionDirection::All))
            QCOMPARE(connection->zValue(), graph["B"]->zValue());
        graph["C"]->setSelected(true);
        QVERIFY(graph["C"]->zValue() > graph["B"]->zValue());
    }

    // One drag of two selected items is one undo step, closed at the release, and one report of
    // both items moved.
    void dragIsOneUndoStep()
    {
        // Declared before the graph, so it outlives the items whose signal handler refers to it.
        FakeShell shell;
        NodeGraph graph("A t 0 0; B t 0 200");
        Node *a = graph["A"];
        Node *b = graph["B"];
        // Only the signal of A is connected and watched: the item under the pointer reports for
        // the whole selection.
        QObject::connect(a, &Node::nodePosChanged,
                         [&](const QList<Node *> &nodes) { shell.onNodesPosChanged(nodes); });
        CanvasView view(&graph.scene);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Both are selected before the press, and pressing an item that is already selected keeps
        // the selection, so they move together.
        a->setSelected(true);
        b->setSelected(true);
        QSignalSpy moved(a, &Node::nodePosChanged);

        view.mouse(QEvent::MouseButtonPress, {90, 45}, Qt::LeftButton, Qt::LeftButton);
        view.mouse(QEvent::MouseMove, {100, 50}, Qt::NoButton, Qt::LeftButton);
        view.mouse(QEvent::MouseMove, {140, 75}, Qt::NoButton, Qt::LeftButton);
        // Two moves have opened a single step, and it stays open as long as the button is held.
        QCOMPARE(shell.undoHints, QStringList({"move item(s)"}));
        QCOMPARE(shell.finishedUndoSteps, 0);
        view.mouse(QEvent::MouseButtonRelease, {140, 75}, Qt::LeftButton, Qt::NoButton);

        // The pointer went from (90, 45) to (140, 75), so both items move by (50, 30): A from (0,
        // 0), B from (0, 200) to (50, 230).
        QCOMPARE(a->pos(), QPointF(50, 30));
        QCOMPARE(b->pos(), QPointF(50, 230));
        QCOMPARE(shell.finishedUndoSteps, 1);
        QVERIFY(!isUndoPrepared());
        QCOMPARE(moved.count(), 1);
        const auto nodes = moved.first().first().value<QList<Node *>>();
        // Compared as sets, because the order in which moved items are listed is of no interest
        // here.
        QCOMPARE(QSet<Node *>(nodes.begin(), nodes.end()), QSet<Node *>({a, b}));

        // The next drag is a step of its own.
        view.drag({{140, 75}, {150, 75}});
        QCOMPARE(shell.undoHints.size(), 2);
        QCOMPARE(shell.finishedUndoSteps, 2);
        QVERIFY(!isUndoPrepared());
    }

    // A drag that starts inside another step adds to it and leaves it open.
    void dragInsideAnOpenStep()
    {
        FakeShell shell;
        NodeGraph graph("A t 0 0");
        CanvasView view(&graph.scene);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        {
            // The inner block sets the lifetime of the scope: the step ends at its closing brace,
            // not at the release of the mouse.
            UndoScope scope("add note");
            view.drag({{90, 45}, {100, 45}, {120, 45}});
            // The release is over, yet the step that the drag did not open is still open.
            QVERIFY(isUndoPrepared());
        }
        // The hint of the outer step is the only one; the drag adds no "move item(s)" of its own.
        QCOMPARE(shell.undoHints, QStringList({"add note"}));
        QCOMPARE(shell.finishedUndoSteps, 1);
        QVERIFY(!isUndoPrepared());
    }

    void attachedNotes_data()
    {
        // From the centre of the item to the centre of the note, so (-100, 0) is a note to the
        // left at the same height.
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<bool>("autoMove");
        QTest::addColumn<bool>("follows");
        const int right = int(NoteArrowType::Right);
        const int left = int(NoteArrowType::Left);
        const int up = int(NoteArrowType::Up);
        const int down = int(NoteArrowType::Down);
        // A note follows if it lies beside the item and its arrow points at it. The next row has
        // the same place but the wrong arrow.
        QTest::newRow("left, pointing right") << QPointF(-100, 0) << right << true << true;
        QTest::newRow("left, pointing up") << QPointF(-100, 0) << up << true << false;
        QTest::newRow("left and 70 above") << QPointF(-100, -70) << right << true << false;
        // 59 off the item's height still counts as beside it, while the 70 in the row before is
        // too far.
        QTest::newRow("left and 59 below") << QPointF(-100, 59) << right << true << true;
        QTest::newRow("above, pointing down") << QPointF(0, -100) << down << true << true;
        QTest::newRow("above but a column aside") << QPointF(130, -100) << down << true << false;
        // 50 aside still counts as below the item, whereas 130 aside in the row before does not
        // count as above it.
        QTest::newRow("below, pointing up") << QPointF(50, 100) << up << true << true;
        QTest::newRow("right, pointing left") << QPointF(200, 30) << left << true << true;
        QTest::newRow("right, pointing right") << QPointF(200, 30) << right << true << false;
        // Same place and arrow as the first row, so the setting alone makes the difference.
        QTest::newRow("notes do not follow") << QPointF(-100, 0) << right << false << false;
    }

    void attachedNotes()
    {
        QFETCH(QPointF, offset);
        QFETCH(int, arrow);
        QFETCH(bool, autoMove);
        QFETCH(bool, follows);
        appSettings()->setAutoMoveNotes(autoMove);
        FakeShell shell;
        NodeGraph graph("A t 0 0");
        Node *a = graph["A"];
        NoteNode *note = addNote(graph.scene, a->centre() + offset, NoteArrowType(arrow));
        // Both values are taken before the drag: one tells that a note stayed put, the other that
        // it kept its distance.
        const QPointF notePos = note->pos();
        const QPointF distance = a->pos() - notePos;
        CanvasView view(&graph.scene);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        view.drag({{90, 45}, {100, 50}, {110, 55}, {130, 70}});
        // The pointer moved from (90, 45) to (130, 70), which is (40, 25).
        QCOMPARE(a->pos(), QPointF(40, 25));
        QCOMPARE(a->attachedNotes().contains(note), follows);
        if (follows)
            QCOMPARE(a->pos() - note->pos(), distance);
        else
            QCOMPARE(note->pos(), notePos);
    }

    void notesAndDeletedNotes()
    {
        NodeGraph graph("A t 0 0");
        Node *a = graph["A"];
        NoteNode *beside = addNote(graph.scene, a->centre() + QPointF(-100, 0), NoteArrowType::Right);
        NoteNode *gone = addNote(graph.scene, a->centre() + QPointF(0, 100), NoteArrowType::Up);
        // Notes attach to items, not to other notes, so a note finds none even with its neighbours
        // in the scene.
        QCOMPARE(beside->findAttachedNotes(true).size(), 0);
        beside->setSelected(true);
        // With false a selected note is left out, which leaves the one below the item; with true
        // both are found.
        QCOMPARE(a->findAttachedNotes(false).keys(), QList<NoteNode *>({gone}));
        QCOMPARE(a->findAttachedNotes(true).size(), 2);

        const QPointF offset = a->pos() - beside->pos();
        a->captureAttachedNotes();
        // The captured set has to drop a note that is deleted, or the move below would reach for
        // an object that is gone.
        delete gone;
        QCOMPARE(a->attachedNotes().keys(), QList<NoteNode *>({beside}));
        // Set in code, not by a drag: the captured note keeps its offset all the same.
        a->setPos(10, 0);
        QCOMPARE(beside->pos(), a->pos() - offset);
    }

private:
    // The value given here is replaced in init() before a test reads it.
    bool m_autoMoveNotes = true;
};

MORVANE_TEST(TestNodeInteraction)
#include "test_nodeinteraction.moc"
