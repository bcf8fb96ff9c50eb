/*
 * Checks the window's edit and view commands, and that its actions, status bar, panes and dialogs
 * follow the graph and the settings. Graphs are either written as short texts in a SceneGraph and
 * moved into the live scene by adopt(), or built from single nodes. Then an action is triggered or
 * a slot is called directly, and the visible state is compared. Each row gets a new window, but
 * settings, default locale and application font belong to the process, so tests that change them
 * put the old values back.
 */
#include "ui/mainwindow/mainwindow.h"

#include "document/autorecovery.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/finditemsdialog.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/nodestatuswidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <memory>

// The Edit and View commands and the slots that keep the window in step with the graph.
class TestMainWindowCommandsEdit : public QObject
{
    Q_OBJECT

    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }

    // Moves the graph's items and arrows into the window's live scene.
    void adopt(SceneGraph &graph)
    {
        // The nodes keep their identity, so graph.node() still finds them after the move. The
        // selection is read first, because the old scene no longer holds the items afterwards.
        GraphScene *scene = m_window->scene();
        const QList<QGraphicsItem *> selected = graph.scene->selectedItems();
        // Only top-level items are moved. Children follow their parent, and adding one by itself
        // would detach it from the parent.
        for (QGraphicsItem *item : graph.scene->items()) {
            if (!item->parentItem())
                scene->addItem(item);
        }
        // Runs after all items have arrived, and the selection is restored only once the nodes are
        // connected to the new scene.
        for (Node *node : scene->nodes())
            node->connectToScene(scene);
        for (QGraphicsItem *item : selected)
            item->setSelected(true);
    }

    // Makes a fake node that passes for an input through its item type. Type, status and position
    // are set before the scene receives it. The scene owns the node, so callers may use the
    // pointer but not delete it.
    FakeNode *addFakeInput(const QPointF &position, NodeStatus status = NodeStatus::UpToDate)
    {
        auto *node = new FakeNode({"a"}, 1);
        node->setItemType(InputNodeType);
        node->setStatus(status);
        node->setPos(position);
        m_window->scene()->addItem(node);
        return node;
    }

    // Needed by tests that read splitter sizes or visibility: the layout has its real sizes only
    // once the window is on the screen. The fixed size leaves enough room for all panes.
    void showWindow()
    {
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private slots:
    // A new window per data row. Automatic runs are off so that statuses set by a test stay as
    // they are.
    void init()
    {
        appSettings()->setProcessingDelay(0.0);
        m_window = std::make_unique<MainWindow>();
        m_window->runAutoAction()->setChecked(false);
    }

    // The window goes first, so it can't write the recovery file again after the removal.
    void cleanup()
    {
        m_window.reset();
        removeAutoRecoveryFile();
    }

    // The selection names items by their letter and arrows as "A>T", separated by spaces. Items
    // and arrows are counted apart, and an arrow alone is enough to enable Delete.
    void selectionIsCountedInTheStatusBar_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("item and two arrows")
            << QStringLiteral("A A>T T>B") << QStringLiteral("1 item + 2 connections selected") << true;
        QTest::newRow("one arrow") << QStringLiteral("A>T") << QStringLiteral("1 conection selected") << true;
        QTest::newRow("two items") << QStringLiteral("A B") << QStringLiteral("2 items selected") << true;
        QTest::newRow("nothing") << QString() << QString() << false;
    }

    // The three nodes and two arrows are the same for every row, only the selection differs.
    void selectionIsCountedInTheStatusBar()
    {
        QFETCH(QString, selection);
        QFETCH(QString, text);
        QFETCH(bool, deletable);
        SceneGraph graph("A i 0 0; T t 240 0; B o 480 0", "A>T T>B");
        graph.select(selection);
        adopt(graph);
        m_window->onGraphSelectionChanged();
        QCOMPARE(m_window->statusBar()->currentMessage(), text);
        QCOMPARE(m_window->editDeleteAction()->isEnabled(), deletable);
        // Zooming needs at least one selected item, an arrow alone won't do. A space or a plain
        // "A" stands for that in these rows: "A>T" gives false, "A B" true. A new row with just
        // two arrows would need another condition.
        QCOMPARE(m_window->viewZoomSelectedAction()->isEnabled(),
                 selection.contains(QLatin1Char(' ')) || selection == QLatin1String("A"));
    }

    // "t1" makes a transform with one column option that the disconnection could reset, "t" one
    // without any.
    void disconnectingAsksOnlyWithColumnOptionsAtRisk_data()
    {
        QTest::addColumn<QString>("transformKind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("disconnected");
        QTest::newRow("options at risk, confirmed")
            << QStringLiteral("t1") << int(PromptButton::Ok) << true << true;
        QTest::newRow("options at risk, cancelled")
            << QStringLiteral("t1") << int(PromptButton::Cancel) << true << false;
        // Cancel shows that nothing was asked, because an asked question would have kept the
        // arrow.
        QTest::newRow("no options") << QStringLiteral("t") << int(PromptButton::Cancel) << false << true;
    }

    // Selects the upstream node A and removes its arrow to T. A cancelled question must leave the
    // arrow in place and add no undo step.
    void disconnectingAsksOnlyWithColumnOptionsAtRisk()
    {
        QFETCH(QString, transformKind);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, disconnected);
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        // Items of the window's graph are written to the recovery copy: no test inputs here.
        SceneGraph graph(QStringLiteral("A t 0 0; T %1 240 0").arg(transformKind), "A>T");
        graph.select("A");
        adopt(graph);
        m_window->onDisconnectFromSelected();
        QCOMPARE(prompts.prompts.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(
                prompts.prompts.first().text,
                QStringLiteral("This disconnection may reset 1 column related option(s) downstream. Are you "
                               "sure you want to do that?\n\nNote that you can insert a transform by "
                               "selecting an exiting connection then adding a transform."));
        }
        QCOMPARE(m_window->scene()->connections().isEmpty(), disconnected);
        QCOMPARE(m_window->undoScenes().size(), disconnected ? 1 : 0);
        if (disconnected)
            QCOMPARE(m_window->undoScenes().first()->undoHint(), QStringLiteral("disconnect"));
    }

    // Follows the switch from on to off and on again, then undoes the last change. Each change has
    // to mark the document as modified or leave a step that can be undone.
    void snapToGridIsAnUndoStep()
    {
        QVERIFY(m_window->editSnapToGridAction()->isChecked());
        m_window->setWindowModified(false);
        m_window->editSnapToGridAction()->setChecked(false);
        QVERIFY(!m_window->scene()->snapToGrid());
        QVERIFY(m_window->isWindowModified());
        auto *node = new NoteNode;
        m_window->scene()->addItem(node);
        // Snapping is off at this moment, so the node can keep a position that is not on the grid.
        node->setPos(13, 17);
        m_window->editSnapToGridAction()->setChecked(true);
        // Switching the grid on moves the items that are already there, not just those placed
        // later.
        QVERIFY(node->pos() != QPointF(13, 17));
        // Only the two switches count, because the node was put into the scene directly and not by
        // a command. The newest step is at index 0.
        QCOMPARE(m_window->undoScenes().size(), 2);
        QCOMPARE(m_window->undoScenes().at(0)->undoHint(), QStringLiteral("snap on"));
        QCOMPARE(m_window->undoScenes().at(1)->undoHint(), QStringLiteral("snap off"));

        // Undo takes back the last switch and must bring the scene and the checked state of the
        // action along together. The graph is replaced by it, so "node" is not used any more.
        m_window->editUndoAction()->trigger();
        QVERIFY(!m_window->scene()->snapToGrid());
        QVERIFY(!m_window->editSnapToGridAction()->isChecked());
    }

    // The digit counts inputs by position. They are placed at y = 0, 200 and 400, so 3 means the
    // lowest one.
    void ctrlDigitsSelectByPosition()
    {
        QList<Node *> inputs;
        for (int i = 0; i < 3; ++i) {
            auto *input = new InputNode(FileType::DelimitedText, QStringLiteral("a\n1\n"));
            m_window->scene()->addItem(input);
            input->setPos(0, 200 * i);
            inputs << input;
        }
        Node *first = inputs.at(0);
        Node *third = inputs.at(2);
        first->setSelected(true);
        // There is no fourth input, so the selection must stay as it was instead of being cleared.
        m_window->onCtrlDigit(4);
        QCOMPARE(m_window->scene()->nodes(true), QList<Node *> {first});
        // A digit that matches replaces the selection: the first input is no longer part of it.
        m_window->onCtrlDigit(3);
        QCOMPARE(m_window->scene()->nodes(true), QList<Node *> {third});
    }

    // An empty choice leaves the prompt without an answer, which counts as cancelled. "current"
    // stands for the locale in force when the test runs. The last row needs a start locale other
    // than de_DE.
    void theLocaleChangesOnlyWhenAnotherIsChosen_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("changed");
        QTest::newRow("cancelled") << QString() << false;
        QTest::newRow("the same") << QStringLiteral("current") << false;
        QTest::newRow("another") << QStringLiteral("de_DE") << true;
    }

    // Choosing another locale makes results outdated, so it has to mark the nodes and the
    // document. Choosing the same one again, or none, must change nothing.
    void theLocaleChangesOnlyWhenAnotherIsChosen()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, changed);
        // A default-constructed QLocale copies the current default, so this keeps the old value
        // through later changes.
        const QLocale before;
        FakePrompts prompts;
        if (!chosen.isEmpty())
            prompts.localeAnswer = chosen == QLatin1String("current") ? before : QLocale(chosen);
        SceneGraph graph("A t 0 0; T t 240 0; O o 480 0", "A>T T>O");
        graph.setStatuses("A:U T:U O:U");
        adopt(graph);
        m_window->setWindowModified(false);
        // The nodes were adopted with their statuses already set, so the counts and the run action
        // are brought up to date before the command.
        m_window->onUpdateRunStatus();
        m_window->editLocaleAction()->trigger();
        QCOMPARE(prompts.prompts.size(), 1);
        // The prompt is opened with the current locale as its preset, whatever is answered.
        QCOMPARE(prompts.prompts.first().text, before.name());
        QCOMPARE(QLocale().name(), changed ? chosen : before.name());
        QCOMPARE(m_window->isWindowModified(), changed);
        // The output takes the transform's new result; Run Unprocessed and the counts say so.
        const NodeStatus expected = changed ? NodeStatus::NeedsUpdating : NodeStatus::UpToDate;
        QCOMPARE(graph.node("T")->status(), expected);
        QCOMPARE(graph.node("O")->status(), expected);
        QCOMPARE(action("m_runChangedAction")->isEnabled(), changed);
        const NodeStatusWidget *counts = m_window->findChild<NodeStatusWidget *>();
        QVERIFY(counts);
        // All three nodes are counted after a change, A as well as T and O.
        QCOMPARE(counts->countLabel(NodeStatusIcon::NeedsUpdate)->text(), changed ? "3" : "0");
        // The default locale holds for the whole process and would otherwise affect how later
        // tests read and write numbers.
        QLocale::setDefault(before);
    }

    // Seven nodes give six counts: V is up to date, N needs an update, E, F and G have errors and
    // U is empty. The note X is not counted, although its status is set as well.
    void statusCountsComeInTheirOrder()
    {
        SceneGraph graph("U i 0 0; V i 0 100; N i 0 200; E i 0 300; F i 0 400; G i 0 500; X n 0 600");
        graph.setStatuses("U:U V:U N:N E:E F:E G:E X:U");
        // U has the same status as V, but a dataset without content moves it from the up-to-date
        // count to the empty one.
        graph.fake("U")->setDataset(Dataset());
        adopt(graph);
        // Counted again whenever items come or go, not only during runs.
        emit m_window->scene()->nodesAdded();
        const NodeStatusWidget *counts = m_window->findChild<NodeStatusWidget *>();
        QVERIFY(counts);
        QStringList shown;
        // The labels are read in the order given by statusOrder(). That order is compared with a
        // fixed list first, so the numbers below can't match by a shifted order.
        for (NodeStatusIcon icon : NodeStatusWidget::statusOrder())
            shown << counts->countLabel(icon)->text();
        QCOMPARE(
            NodeStatusWidget::statusOrder(),
            (QList<NodeStatusIcon> {NodeStatusIcon::UpToDate, NodeStatusIcon::NeedsUpdate,
                                    NodeStatusIcon::Warning, NodeStatusIcon::Error, NodeStatusIcon::Empty}));
        QCOMPARE(shown, (QStringList {"1", "1", "0", "3", "1"}));
    }

    void preferencesTakeEffectOnOk_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    // Changes the icon size and the font through the faked dialog and checks that the window and
    // the application take them over only on Ok.
    void preferencesTakeEffectOnOk()
    {
        QFETCH(bool, accepted);
        Settings *settings = appSettings();
        const int iconSize = settings->toolbarIconSize();
        const QFont uiFont = settings->uiFont();
        const QFont applicationFont = QApplication::font();
        QFont biggerFont = applicationFont;
        // Seven points more make sure that the new size differs from the current one.
        biggerFont.setPointSize(applicationFont.pointSize() + 7);
        const QSize iconsBefore = m_window->mainToolBar()->iconSize();
        FakePrompts prompts;
        // Called in place of the dialog, while the action is being triggered. It edits the
        // settings as the dialog would and returns whether Ok was pressed.
        prompts.editPreferencesAnswer = [&] {
            if (accepted) {
                // Always picks a size other than the current one: 2 becomes 0, while 0 and 1
                // become 2. Otherwise the comparison of icon sizes could not see a change.
                settings->setToolbarIconSize(iconSize == 2 ? 0 : 2);
                settings->setUiFont(biggerFont);
            }
            return accepted;
        };
        action("m_editPreferencesAction")->trigger();
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(m_window->mainToolBar()->iconSize() != iconsBefore, accepted);
        QCOMPARE(QApplication::font().pointSize() == biggerFont.pointSize(), accepted);
        settings->setToolbarIconSize(iconSize);
        settings->setUiFont(uiFont);
        // The settings alone don't reset the font that is already in use, so it is set back
        // directly for later tests.
        QApplication::setFont(applicationFont);
    }

    // Covers the life of the dialog: it is made on the first trigger, hidden on the second and
    // shown again on the third. If it is destroyed, the action must be unchecked.
    void findItemsDialogFollowsItsAction()
    {
        QAction *find = action("m_viewFindAction");
        find->trigger();
        // QPointer becomes null when the dialog is destroyed, which the checks further down rely
        // on.
        QPointer<FindItemsDialog> dialog = m_window->findChild<FindItemsDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        find->trigger();
        QVERIFY(!dialog->isVisible());
        find->trigger();
        // Hiding has kept the dialog, so the same object comes back instead of a second one.
        QCOMPARE(m_window->findChild<FindItemsDialog *>(), dialog.data());
        QVERIFY(dialog->isVisible());
        delete dialog;
        QVERIFY(!find->isChecked());

        // Undo replaces the graph that the dialog searches: the dialog goes with it.
        find->trigger();
        dialog = m_window->findChild<FindItemsDialog *>();
        // Adding a note is just a way to get a step that can be undone.
        m_window->onAddNoteRight(QPointF(0, 0));
        m_window->editUndoAction()->trigger();
        // Checked right after the trigger, so the dialog has to be gone when the undo returns. A
        // deletion put off to the event loop would be too late.
        QVERIFY(!dialog);
        QVERIFY(!find->isChecked());
    }

    // Selecting by icon takes all items with that status and leaves out the up-to-date one between
    // them. The sets are compared because the order of selected nodes doesn't matter.
    void statusCountsSelectTheirItems()
    {
        FakeNode *error = addFakeInput(QPointF(0, 0), NodeStatus::Error);
        addFakeInput(QPointF(0, 200));
        FakeNode *otherError = addFakeInput(QPointF(0, 400), NodeStatus::Error);
        m_window->onSelectIconsOfType(NodeStatusIcon::Error);
        const QList<Node *> selected = m_window->scene()->nodes(true);
        QCOMPARE(QSet<Node *>(selected.begin(), selected.end()), (QSet<Node *> {error, otherError}));
    }

    // The actions are found by object name, so renaming one in the window has to be repeated here.
    void showSwitchesAreStored_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("key");
        QTest::newRow("comments") << QStringLiteral("m_viewCommentsAction")
                                  << QStringLiteral("show_comments");
        QTest::newRow("changes") << QStringLiteral("m_viewChangesAction") << QStringLiteral("show_changes");
        QTest::newRow("warnings") << QStringLiteral("m_viewWarningsAction")
                                  << QStringLiteral("show_warnings");
    }

    // The starting state depends on the stored settings, so the switch is flipped away from it and
    // back. This tests both directions and leaves the setting as it was.
    void showSwitchesAreStored()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, key);
        QAction *toggle = m_window->findChild<QAction *>(actionName);
        const bool before = toggle->isChecked();
        toggle->setChecked(!before);
        QCOMPARE(appSettings()->keyValue(key).toBool(), !before);
        toggle->setChecked(before);
        QCOMPARE(appSettings()->keyValue(key).toBool(), before);
    }

    // The three actions stand for the stored levels 0, 1 and 2. The level found at the start is
    // put back at the end.
    void toolTipLevelsAreStored()
    {
        const int before = appSettings()->showCenterPaneTips();
        action("m_viewToolTipsOff")->setChecked(true);
        QCOMPARE(appSettings()->showCenterPaneTips(), 0);
        action("m_viewToolTipsBrief")->setChecked(true);
        QCOMPARE(appSettings()->showCenterPaneTips(), 1);
        action("m_viewToolTipsDetailed")->setChecked(true);
        QCOMPARE(appSettings()->showCenterPaneTips(), 2);
        appSettings()->setShowCenterPaneTips(before);
    }

    // The first row has to be raised to the minimum of 200, the second keeps the height that the
    // user had given it.
    void aShownLogPaneIsAtLeast200High_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("shownHeight");
        QTest::newRow("50") << 50 << 200;
        QTest::newRow("300") << 300 << 300;
    }

    // Sets a height, hides the pane and shows it again. The window must remember the height but
    // not bring the pane back too low to be of use.
    void aShownLogPaneIsAtLeast200High()
    {
        QFETCH(int, height);
        QFETCH(int, shownHeight);
        showWindow();
        QAction *logAction = m_window->viewLogAction();
        logAction->setChecked(true);
        // The pane sits directly in the splitter, with index 1 below the other widget.
        auto *splitter = qobject_cast<QSplitter *>(m_window->logPane()->parentWidget());
        QVERIFY(splitter);
        // The user may drag the pane lower than its contents want.
        splitter->setChildrenCollapsible(true);
        // A splitter doesn't make a widget smaller than its minimum, so without this line the 50
        // of the first row could not be set.
        m_window->logPane()->setMinimumHeight(1);
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        splitter->setSizes({total - height, height});
        QCOMPARE(splitter->sizes().at(1), height);
        logAction->setChecked(false);
        QVERIFY(!m_window->logPane()->isVisible());
        logAction->setChecked(true);
        QCOMPARE(splitter->sizes().at(1), shownHeight);
        // The extra height is taken from the widget above: raising 50 to 200 makes that one 150
        // smaller, and the sum stays the same.
        QCOMPARE(splitter->sizes().at(0) + splitter->sizes().at(1), total);
        // The window stores whether the pane is shown.
        logAction->setChecked(false);
    }

    // Hiding an outer pane must give its width to the centre alone. Sizes of 200, 900 and 300
    // would become 200, 1200 and 0 without the right pane, and 0, 1100 and 300 without the left
    // one. Showing the pane again restores the exact sizes.
    void theRightPaneLendsItsWidthToTheCentre()
    {
        addFakeInput(QPointF(0, 0));
        m_window->onNodesChanged();
        showWindow();
        QSplitter *splitter = m_window->hSplitter();
        const QList<int> before = splitter->sizes();
        QCOMPARE(before.size(), 3);
        // With a width of 0 the right pane would have nothing to lend, and the checks that follow
        // would prove nothing.
        QVERIFY(before.at(2) > 0);
        m_window->viewItemPaneAction()->setChecked(false);
        QCOMPARE(splitter->sizes(), (QList<int> {before.at(0), before.at(1) + before.at(2), 0}));
        m_window->viewItemPaneAction()->setChecked(true);
        QCOMPARE(splitter->sizes(), before);

        m_window->viewActionPaneAction()->setChecked(false);
        QCOMPARE(splitter->sizes(), (QList<int> {0, before.at(0) + before.at(1), before.at(2)}));
        m_window->viewActionPaneAction()->setChecked(true);
        QCOMPARE(splitter->sizes(), before);
    }

    // The other direction: the actions have to follow when the user drags a handle or the tool bar
    // is shown by other means.
    void paneActionsFollowTheSplitterAndToolBar()
    {
        addFakeInput(QPointF(0, 0));
        m_window->onNodesChanged();
        showWindow();
        QSplitter *splitter = m_window->hSplitter();
        const QList<int> sizes = splitter->sizes();
        splitter->setSizes({0, sizes.at(0) + sizes.at(1), sizes.at(2)});
        // setSizes() doesn't send splitterMoved, which comes only from dragging, so it is emitted
        // by hand. The second argument is the handle: 1 lies between the left pane and the centre,
        // 2 between the centre and the right pane.
        emit splitter->splitterMoved(0, 1);
        QVERIFY(!m_window->viewActionPaneAction()->isChecked());
        QVERIFY(m_window->viewItemPaneAction()->isChecked());
        splitter->setSizes({sizes.at(0), sizes.at(1) + sizes.at(2), 0});
        emit splitter->splitterMoved(sizes.at(0) + sizes.at(1) + sizes.at(2), 2);
        QVERIFY(!m_window->viewItemPaneAction()->isChecked());
        // The left pane got its width back in the setSizes() call above. This signal for its
        // handle is expected to leave its action checked again.
        emit splitter->splitterMoved(sizes.at(0), 1);
        QVERIFY(m_window->viewActionPaneAction()->isChecked());

        QAction *toolBar = action("m_viewToolBarAction");
        toolBar->setChecked(false);
        QVERIFY(!m_window->mainToolBar()->isVisible());
        // Shown directly, not through the action, to check that the action takes over the new
        // state.
        m_window->mainToolBar()->show();
        QVERIFY(toolBar->isChecked());
    }

    // Expects to run with a single screen. The action must then be disabled and unchecked, and the
    // item pane must still have a parent instead of becoming a window of its own.
    void oneScreenAllowsNoTwoScreenMode()
    {
        m_window->onEnableTwoScreenMode();
        QVERIFY(!m_window->viewTwoScreensAction()->isEnabled());
        QVERIFY(!m_window->viewTwoScreensAction()->isChecked());
        QVERIFY(m_window->itemPane()->parent());
    }

private:
    // Made by init() and destroyed by cleanup(), so pointers to nodes, actions or panes are valid
    // only within one row.
    std::unique_ptr<MainWindow> m_window;
};

// As the class with Q_OBJECT is declared in a .cpp file, its moc output is included at the end.
MORVANE_TEST(TestMainWindowCommandsEdit)
#include "test_mainwindowcommands_edit.moc"
