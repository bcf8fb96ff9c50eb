/*
 * Runs a real MainWindow through edits, undo, redo, saves and mouse drags, and checks the list of
 * graph snapshots it keeps. An edit inside an UndoScope stores the graph as it was before the
 * edit, newest first, under the scope's hint. undoIndex() is -1 after an edit; the first undo then
 * puts the live scene at index 0 with an empty hint, and from there undo raises the index and redo
 * lowers it. Undo and redo change which scene object the window shows, so scene() and its nodes
 * have to be fetched again after them.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/node.h"
#include "services/settings.h"
#include "services/undoscope.h"
#include "testregistry.h"
#include "ui/canvas/graphpane.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The window's undo history: snapshots of the whole graph, browsed by Undo and Redo.
class TestMainWindowUndo : public QObject
{
    Q_OBJECT

    static void addNoteStep(MainWindow &window, const QString &hint)
    {
        // The scope has to be a named local, so that it is still open when the note is added and
        // the step gets this hint. Placing by node count keeps notes apart: x is 0, then 200, then
        // 400.
        UndoScope scope(hint);
        window.scene()->addNote(QPointF(200.0 * window.scene()->nodes().size(), 0.0), 0);
    }

    // A mouse event at a place of the canvas, as the pointer gives it.
    static void mouseOnCanvas(GraphPane *pane, QEvent::Type type, const QPointF &scenePos,
                              Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The canvas is a view, so mouse events go to its viewport in viewport coordinates.
        // sendEvent delivers before it returns, so callers can check the result on the next line.
        const QPoint point = pane->mapFromScene(scenePos);
        QMouseEvent event(type, point, pane->viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &event);
    }

    // Presses on the item, drags it by offset and lets go.
    static void dragItem(GraphPane *pane, const Node *item, const QPointF &offset)
    {
        // The centre is read once, before the press, because the item moves during the drag. An
        // offset of (80, 40) passes through (20, 10) on its way to the end.
        const QPointF start = item->sceneBoundingRect().center();
        mouseOnCanvas(pane, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        mouseOnCanvas(pane, QEvent::MouseMove, start + offset / 4, Qt::NoButton, Qt::LeftButton);
        mouseOnCanvas(pane, QEvent::MouseMove, start + offset, Qt::NoButton, Qt::LeftButton);
        mouseOnCanvas(pane, QEvent::MouseButtonRelease, start + offset, Qt::LeftButton, Qt::NoButton);
    }

    static QStringList hints(const MainWindow &window)
    {
        QStringList result;
        for (const GraphScene *scene : window.undoScenes())
            result << scene->undoHint();
        return result;
    }

private slots:
    void undoAndRedoWalkTheHistory()
    {
        auto window = std::make_unique<MainWindow>();
        QVERIFY(!window->editUndoAction()->isEnabled());
        addNoteStep(*window, QStringLiteral("e1"));
        addNoteStep(*window, QStringLiteral("e2"));
        addNoteStep(*window, QStringLiteral("e3"));
        // An entry holds the graph before the edit it is named after: e3 has two notes, e2 one, e1
        // none.
        QCOMPARE(hints(*window), (QStringList {"e3", "e2", "e1"}));
        QCOMPARE(window->undoIndex(), -1);
        QCOMPARE(window->editUndoAction()->text(), QStringLiteral("&Undo e3"));
        QCOMPARE(window->editRedoAction()->text(), QStringLiteral("&Redo"));
        QVERIFY(!window->editRedoAction()->isEnabled());
        GraphScene *const s3 = window->undoScenes().at(0);
        GraphScene *const s2 = window->undoScenes().at(1);

        window->editUndoAction()->trigger();
        // Undo shows the stored scene itself, not a copy, and puts the live three-note graph in
        // front of it. That shifts s3 from index 0 to index 1.
        QCOMPARE(hints(*window), (QStringList {"", "e3", "e2", "e1"}));
        QCOMPARE(window->undoIndex(), 1);
        QCOMPARE(window->scene(), s3);
        QCOMPARE(window->scene()->nodes().size(), 2);
        QCOMPARE(window->editUndoAction()->text(), QStringLiteral("&Undo e2"));
        QCOMPARE(window->editRedoAction()->text(), QStringLiteral("&Redo e3"));
        GraphScene *const latest = window->undoScenes().at(0);

        window->editUndoAction()->trigger();
        QCOMPARE(window->undoIndex(), 2);
        QCOMPARE(window->scene(), s2);
        QCOMPARE(window->scene()->nodes().size(), 1);

        window->editRedoAction()->trigger();
        QCOMPARE(window->scene(), s3);
        window->editRedoAction()->trigger();
        // Back at the newest state the index is 0, not -1, because the live graph still has its
        // entry in the list.
        QCOMPARE(window->undoIndex(), 0);
        QCOMPARE(window->scene(), latest);
        QCOMPARE(window->scene()->nodes().size(), 3);
        QVERIFY(!window->editRedoAction()->isEnabled());
        QCOMPARE(window->editRedoAction()->text(), QStringLiteral("&Redo"));
        QCOMPARE(window->editUndoAction()->text(), QStringLiteral("&Undo e3"));

        // A new edit while browsing drops the redo states but keeps the live one.
        window->editUndoAction()->trigger();
        QCOMPARE(window->scene(), s3);
        addNoteStep(*window, QStringLiteral("e4"));
        // The edit is made at index 1, so the newer entry at 0 goes, and the two-note graph is
        // stored again as e4 in place of e3. s3 itself stays live and grows to three notes.
        QCOMPARE(hints(*window), (QStringList {"e4", "e2", "e1"}));
        QCOMPARE(window->undoIndex(), -1);
        QCOMPARE(window->scene(), s3);
        QCOMPARE(window->scene()->nodes().size(), 3);
        QVERIFY(!window->editRedoAction()->isEnabled());

        // The restored graph shows in the canvas and answers the window.
        window->scene()->addNote(QPointF(900, 900), 0);
        // addNote with no scope around it makes a step of its own, so three entries become four.
        QCOMPARE(window->undoScenes().size(), 4);
        QCOMPARE(window->undoScenes().at(0)->undoHint(), QStringLiteral("add note"));
    }

    void editsThatChangeNothingLeaveNoStep()
    {
        auto window = std::make_unique<MainWindow>();
        addNoteStep(*window, QStringLiteral("e1"));
        {
            UndoScope nothing(QStringLiteral("nothing"));
        }
        QCOMPARE(hints(*window), QStringList {"e1"});
        QCOMPARE(window->editUndoAction()->text(), QStringLiteral("&Undo e1"));

        // An inner bracket that ends before the outer edit changes anything keeps the outer step.
        {
            UndoScope outer(QStringLiteral("outer"));
            {
                UndoScope inner(QStringLiteral("inner"));
            }
            // The inner scope has closed but the outer one is still open, so the note gives one
            // step named outer, not one named inner or add note.
            window->scene()->addNote(QPointF(600, 0), 0);
        }
        QCOMPARE(hints(*window), (QStringList {"outer", "e1"}));
    }

    void historyKeepsTenSteps()
    {
        auto window = std::make_unique<MainWindow>();
        for (int i = 1; i <= 11; ++i)
            addNoteStep(*window, QStringLiteral("e%1").arg(i));
        QCOMPARE(window->undoScenes().size(), 10);
        QCOMPARE(window->undoScenes().last()->undoHint(), QStringLiteral("e2"));
        for (int i = 0; i < 12; ++i)
            window->editUndoAction()->trigger();
        // Twelve triggers are more than the steps there are. The walk ends at the state before e3,
        // with two notes, rather than the one before e2, with one: the live graph stored by the
        // first undo takes up one of the ten places.
        QCOMPARE(window->scene()->nodes().size(), 2);
        QVERIFY(!window->editUndoAction()->isEnabled());
    }

    void undoTwiceRedoTwiceReturnsToACopy()
    {
        auto window = std::make_unique<MainWindow>();
        addNoteStep(*window, QStringLiteral("e1"));
        addNoteStep(*window, QStringLiteral("e2"));
        GraphScene *const before = window->scene();
        QList<QPointF> positions;
        for (const Node *node : before->nodes())
            positions << node->pos();
        window->editUndoAction()->trigger();
        window->editUndoAction()->trigger();
        QCOMPARE(window->scene()->nodes().size(), 0);
        window->editRedoAction()->trigger();
        window->editRedoAction()->trigger();
        // The newest state came back from its stored entry, so it is another object with equal
        // content. Its nodes are matched by position, whatever their order.
        QVERIFY(window->scene() != before);
        QCOMPARE(window->scene()->nodes().size(), positions.size());
        for (const Node *node : window->scene()->nodes())
            QVERIFY(positions.contains(node->pos()));
    }

    void movedItemsRearmTheNextDrag()
    {
        auto window = std::make_unique<MainWindow>();
        addNoteStep(*window, QStringLiteral("e1"));
        addNoteStep(*window, QStringLiteral("e2"));
        window->setWindowModified(false);
        for (Node *node : window->scene()->nodes())
            node->setMoving(true);
        // Emitted by hand in place of a real drag. No event loop runs before the checks, so the
        // window has to clear the flags and set its change mark during the emit.
        emit window->scene()->nodesPosChanged();
        for (const Node *node : window->scene()->nodes())
            QVERIFY(!node->isMoving());
        QVERIFY(window->isWindowModified());
    }

    // Dragging several selected items on the canvas gives one step, which Undo takes back whole; a
    // click that moves nothing gives none.
    void oneDragOfSeveralItemsIsOneStep()
    {
        auto window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->editSnapToGridAction()->setChecked(false);
        addNoteStep(*window, QStringLiteral("e1"));
        addNoteStep(*window, QStringLiteral("e2"));
        const QList<Node *> nodes = window->scene()->nodes();
        QCOMPARE(nodes.size(), 2);
        QList<QPointF> before;
        // With both nodes selected, dragging the first carries the second along. The list before
        // follows the order of nodes, which the index loop below relies on.
        for (Node *node : nodes) {
            node->setSelected(true);
            before << node->pos();
        }
        const int steps = window->undoScenes().size();
        GraphPane *pane = window->graphPane();
        const auto mouse
            = [pane](QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
                     Qt::MouseButtons buttons) { mouseOnCanvas(pane, type, scenePos, button, buttons); };
        const QPointF start = nodes.first()->sceneBoundingRect().center();
        const QPointF end = start + QPointF(60, 30);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, start + QPointF(20, 10), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);

        QCOMPARE(window->undoScenes().size(), steps + 1);
        QCOMPARE(window->undoScenes().first()->undoHint(), QStringLiteral("move item(s)"));
        for (int i = 0; i < nodes.size(); ++i)
            QVERIFY(nodes.at(i)->pos() != before.at(i));

        // The drag left the first item's centre at end, so this press hits it; without a move the
        // count stays at 3.
        mouse(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window->undoScenes().size(), steps + 1);

        window->editUndoAction()->trigger();
        // Undo has put another scene on screen, so its nodes are read anew and matched by
        // position.
        for (const Node *node : window->scene()->nodes())
            QVERIFY(before.contains(node->pos()));
    }

    // The change mark follows the state on screen: undo and redo away from the saved state mark
    // the window, coming back to it clears the mark, and New asks before the undone work goes.
    void undoAfterSaveMarksTheWindow()
    {
        // The folder and prompts are declared before window, so they outlive it: locals are
        // destroyed in reverse order.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        FakePrompts prompts;
        prompts.fileAnswer = folder.filePath(QStringLiteral("moved.transform"));
        // Cancel keeps New from replacing the graph, so the history is still there for the redo
        // that follows.
        prompts.messageAnswer = PromptButton::Cancel;
        auto window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->editSnapToGridAction()->setChecked(false);
        addNoteStep(*window, QStringLiteral("e1"));
        QVERIFY(window->isWindowModified());
        const auto save = [&window] { QTest::keyClick(window->graphPane(), Qt::Key_S, Qt::ControlModifier); };
        const auto undo = [&window] { QTest::keyClick(window->graphPane(), Qt::Key_Z, Qt::ControlModifier); };
        const auto redo = [&window] { QTest::keyClick(window->graphPane(), Qt::Key_Y, Qt::ControlModifier); };
        // True when New raised exactly one more prompt and it was the save question. The count
        // keeps an older prompt from passing as a new one.
        const auto askedToSave = [&prompts, &window] {
            const int before = prompts.prompts.size();
            window->findChild<QAction *>(QStringLiteral("m_fileNewAction"))->trigger();
            return prompts.prompts.size() == before + 1
                && prompts.prompts.last().text == QStringLiteral("Save changes?");
        };
        save();
        QVERIFY(!window->isWindowModified());
        QVERIFY(!window->windowTitle().isEmpty());

        // Drag the note, save, undo: the window holds what the file does not.
        Node *note = window->scene()->nodes().first();
        const QPointF saved = note->pos();
        dragItem(window->graphPane(), note, QPointF(80, 40));
        QVERIFY(window->isWindowModified());
        const QPointF moved = window->scene()->nodes().first()->pos();
        QVERIFY(moved != saved);
        save();
        QVERIFY(!window->isWindowModified());
        undo();
        QCOMPARE(window->scene()->nodes().first()->pos(), saved);
        // The last save wrote the moved note, so the old position counts as a change, even though
        // that state was itself saved once before.
        QVERIFY(window->isWindowModified());
        QVERIFY(askedToSave());
        redo();
        QCOMPARE(window->scene()->nodes().first()->pos(), moved);
        QVERIFY(!window->isWindowModified());

        // Two steps back and forth: only the saved state is unmarked.
        addNoteStep(*window, QStringLiteral("e2"));
        // The states in order are old place, moved place (saved), second note added. Undo, undo,
        // redo, redo visits moved, old, moved, second note, and the mark is off at the moved state
        // alone.
        QVERIFY(window->isWindowModified());
        undo();
        QVERIFY(!window->isWindowModified());
        undo();
        QVERIFY(window->isWindowModified());
        redo();
        QVERIFY(!window->isWindowModified());
        redo();
        QVERIFY(window->isWindowModified());

        // Saved after an undo, then a new edit: the redo branch is gone, the saved state is one
        // undo away.
        undo();
        undo();
        save();
        QVERIFY(!window->isWindowModified());
        // The save made the old position the clean state. This edit discards the states ahead, the
        // moved one among them, and leaves the clean state directly behind it.
        addNoteStep(*window, QStringLiteral("e3"));
        QVERIFY(window->isWindowModified());
        undo();
        QVERIFY(!window->isWindowModified());
        QCOMPARE(window->scene()->nodes().first()->pos(), saved);

        // A change that undo does not take back keeps the mark through every step.
        prompts.editedText = QStringLiteral("notes");
        window->findChild<QAction *>(QStringLiteral("m_fileNotesAction"))->trigger();
        QVERIFY(window->isWindowModified());
        // The last undo left the e3 state ahead, so redo has somewhere to go. The pair ends on the
        // saved graph, yet the mark stays because of the notes.
        redo();
        undo();
        QVERIFY(window->isWindowModified());
    }

    void restoredItemsRunOnlyWithAutoRun_data()
    {
        QTest::addColumn<bool>("autoRun");
        QTest::newRow("auto-run on") << true;
        QTest::newRow("auto-run off") << false;
    }

    void restoredItemsRunOnlyWithAutoRun()
    {
        QFETCH(bool, autoRun);
        Settings *settings = appSettings();
        const double delay = settings->processingDelay();
        settings->setProcessingDelay(0.0);
        auto window = std::make_unique<MainWindow>();
        window->runAutoAction()->setChecked(autoRun);
        window->scene()->addClipboardInput(QStringLiteral("a,b\n1,2\n"), QPointF(0, 0));
        // The input is added before this step, so the snapshot stored for e1 contains it and a
        // single undo restores one input without the note.
        addNoteStep(*window, QStringLiteral("e1"));
        window->editUndoAction()->trigger();
        QCOMPARE(window->scene()->inputNodes().size(), 1);
        const Node *input = window->scene()->inputNodes().first();
        QCOMPARE(input->status(), NodeStatus::NeedsUpdating);
        if (autoRun) {
            QTRY_COMPARE(input->status(), NodeStatus::UpToDate);
        } else {
            // With auto-run off nothing may start by itself. The second round picks up work that
            // the first one queued, so a delayed start would show too.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(input->status(), NodeStatus::NeedsUpdating);
        }
        settings->setProcessingDelay(delay);
    }
};

MORVANE_TEST(TestMainWindowUndo)
#include "test_mainwindowundo.moc"
