#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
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
#include <QtTest>

#include <memory>

// The window's undo history: snapshots of the whole graph, browsed by Undo and Redo.
class TestMainWindowUndo : public QObject
{
    Q_OBJECT

    static void addNoteStep(MainWindow &window, const QString &hint)
    {
        UndoScope scope(hint);
        window.scene()->addNote(QPointF(200.0 * window.scene()->nodes().size(), 0.0), 0);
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
        QCOMPARE(hints(*window), (QStringList {"e3", "e2", "e1"}));
        QCOMPARE(window->undoIndex(), -1);
        QCOMPARE(window->editUndoAction()->text(), QStringLiteral("&Undo e3"));
        QCOMPARE(window->editRedoAction()->text(), QStringLiteral("&Redo"));
        QVERIFY(!window->editRedoAction()->isEnabled());
        GraphScene *const s3 = window->undoScenes().at(0);
        GraphScene *const s2 = window->undoScenes().at(1);

        window->editUndoAction()->trigger();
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
        QCOMPARE(hints(*window), (QStringList {"e4", "e2", "e1"}));
        QCOMPARE(window->undoIndex(), -1);
        QCOMPARE(window->scene(), s3);
        QCOMPARE(window->scene()->nodes().size(), 3);
        QVERIFY(!window->editRedoAction()->isEnabled());

        // The restored graph shows in the canvas and answers the window.
        window->scene()->addNote(QPointF(900, 900), 0);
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
        for (Node *node : nodes) {
            node->setSelected(true);
            before << node->pos();
        }
        const int steps = window->undoScenes().size();
        GraphPane *pane = window->graphPane();
        const auto mouse = [pane](QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
                                  Qt::MouseButtons buttons) {
            const QPoint point = pane->mapFromScene(scenePos);
            QMouseEvent event(type, point, pane->viewport()->mapToGlobal(point), button, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(pane->viewport(), &event);
        };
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

        mouse(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window->undoScenes().size(), steps + 1);

        window->editUndoAction()->trigger();
        for (const Node *node : window->scene()->nodes())
            QVERIFY(before.contains(node->pos()));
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
        addNoteStep(*window, QStringLiteral("e1"));
        window->editUndoAction()->trigger();
        QCOMPARE(window->scene()->inputNodes().size(), 1);
        const Node *input = window->scene()->inputNodes().first();
        QCOMPARE(input->status(), NodeStatus::NeedsUpdating);
        if (autoRun) {
            QTRY_COMPARE(input->status(), NodeStatus::UpToDate);
        } else {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(input->status(), NodeStatus::NeedsUpdating);
        }
        settings->setProcessingDelay(delay);
    }
};

MORVANE_TEST(TestMainWindowUndo)
#include "test_mainwindowundo.moc"
