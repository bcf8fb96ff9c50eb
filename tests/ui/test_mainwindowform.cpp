/*
 * Checks a freshly built main window against fixed expectations: command order and states, tips,
 * shortcuts, pane layout, title, theme, icons, start document and where dialogs open. The window
 * reads settings, the desktop's colour scheme and the process list while it is constructed, so a
 * test that varies them must do so before creating its window. Those inputs and the style sheet
 * are shared by the whole process, and cleanup() puts them back after a test. Slots ending in
 * _data supply the rows for the slot of the same name. Dialogs are answered by fake prompts, or
 * closed by a callback registered before the command that opens them.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/sysinfo.h"
#include "core/theming.h"
#include "document/autorecovery.h"
#include "document/documentwriter.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "platform/desktoptheme.h"
#include "platform/processlist.h"
#include "services/applicationservices.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/widgetpromptservice.h"
#include "ui/widgets/logpane.h"
#include "widgetprobes.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Menus and the toolbar as object names in order; "|" is a separator.
QStringList contents(const QWidget *widget)
{
    // The separator test comes first because a separator may have no object name and would
    // otherwise be listed as "<widget>". An action that opens a submenu is listed under its menu's
    // name, so the recent documents entry reads "m_fileRecentDocsMenu". What is left without a
    // name becomes "<widget>", as one toolbar entry does.
    QStringList names;
    for (const QAction *action : widget->actions()) {
        if (action->isSeparator())
            names << QStringLiteral("|");
        else if (action->menu())
            names << action->menu()->objectName();
        else if (action->objectName().isEmpty())
            names << QStringLiteral("<widget>");
        else
            names << action->objectName();
    }
    return names;
}

// A fake process list with that many copies of this test program.
void fakeRunningCopies(const QTemporaryDir &folder, int copies)
{
    // On Linux /proc/self/exe links to the running executable. Pointing the fake entries at that
    // same target makes them look like further copies of this very program.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Lays out the folder as /proc does, one directory named by process number with an "exe" link
    // inside. Two copies give 1001/exe and 1002/exe.
    for (int pid = 1; pid <= copies; ++pid) {
        const QString process = folder.filePath(QString::number(1000 + pid));
        QDir().mkpath(process);
        QFile::link(self, process + QStringLiteral("/exe"));
    }
    // The root stays in force for the whole process, so the folder must outlive whatever reads the
    // list. cleanup() sets it back before the next test.
    Platform::setProcessListRoot(folder.path());
}

} // namespace

// The window as a person meets it: its menus, toolbar, panes, title, theme and start document.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, also when a check has
    // failed and returned early. Shared state changed by a test belongs here, or must be put back
    // by the test before its first check, as toolbarIconSize() does.
    void cleanup()
    {
        Platform::setProcessListRoot(QString());
        Platform::setDesktopColorSchemeReader({});
        removeAutoRecoveryFile();
        appSettings()->setUiTheme(0);
        // The style sheet belongs to the application and not to a window, so it would stay behind
        // after the window that set it is gone.
        qApp->setStyleSheet(QString());
    }

    // Compares whole lists, so a command added, removed or moved in a menu or on the toolbar has
    // to be entered here at the same place.
    void menusAndToolbarInOrder()
    {
        MainWindow window;
        const QStringList menuBar {"m_menuFile", "m_menuEdit", "m_menuRun", "m_menuView", "m_menuHelp"};
        QCOMPARE(contents(window.menuBar()), menuBar);
        // Pairs a menu's object name with its expected contents. "menuShowToolTips" occurs twice:
        // as an entry of the View menu, and with a list of its own because contents() does not
        // descend into submenus.
        const QList<QPair<QString, QStringList>> menus {
            {"m_menuFile",
             {"m_fileNewAction", "m_fileOpenAction", "m_fileOpenRecentAction", "m_fileRecentDocsMenu", "|",
              "m_fileNewWindowAction", "|", "m_fileNotesAction", "|", "m_fileSaveAction",
              "m_fileSaveAsAction", "|", "m_fileBatchProcessAction", "m_fileCommandLineAction", "|",
              "m_fileExitAction"}},
            {"m_menuEdit",
             {"m_editUndoAction", "m_editRedoAction", "|", "m_editSnapToGridAction", "m_editSelectAllAction",
              "|", "m_editDeleteAction", "|", "m_editLocaleAction", "|", "m_editPreferencesAction", "|"}},
            {"m_menuRun", {"|", "m_runAutoAction", "|", "m_runStopAction"}},
            {"m_menuView",
             {"m_viewZoomFitAction",
              "m_viewZoomInAction",
              "m_viewZoomOutAction",
              "m_viewZoomSelectedAction",
              "m_viewZoomMagnifyAction",
              "m_viewFindAction",
              "|",
              "m_viewCompareHeadersAction",
              "m_viewCompareDataAction",
              "|",
              "m_viewNodeSummaryAction",
              "m_viewTimingProfileAction",
              "|",
              "m_viewCommentsAction",
              "m_viewChangesAction",
              "m_viewWarningsAction",
              "menuShowToolTips",
              "|",
              "m_viewToolBarAction",
              "m_viewActionPaneAction",
              "m_viewLogAction",
              "m_viewItemPaneAction",
              "|",
              "m_viewToggleThemeAction",
              "|",
              "m_viewTwoScreensAction"}},
            {"menuShowToolTips", {"m_viewToolTipsOff", "m_viewToolTipsBrief", "m_viewToolTipsDetailed"}},
            {"m_menuHelp",
             {"m_helpAction", "m_helpQuickStartAction", "m_helpExpertTipsAction",
              "m_helpKeyboardShortcutsAction", "m_helpFAQAction", "m_helpForumAction", "m_helpSupportAction",
              "|", "m_helpCheckForUpdatesAction", "m_helpSubscribeToNewsletterAction", "m_helpAboutAction"}},
        };
        for (const auto &menu : menus) {
            // findChild() searches the whole object tree, so the nested tool tip menu is found the
            // same way as the top-level ones.
            const auto *widget = window.findChild<QMenu *>(menu.first);
            // Stops the test with the menu's name before contents() would dereference a null
            // pointer.
            QVERIFY2(widget, qPrintable(menu.first));
            QCOMPARE(contents(widget), menu.second);
        }
        // The parentheses around the expected list keep the preprocessor from taking its commas as
        // separators between macro arguments.
        QCOMPARE(contents(window.mainToolBar()),
                 (QStringList {"m_fileNewAction",
                               "m_fileOpenAction",
                               "m_fileOpenRecentAction",
                               "m_fileSaveAction",
                               "|",
                               "m_runAutoAction",
                               "m_runStopAction",
                               "m_viewNodeSummaryAction",
                               "m_viewTimingProfileAction",
                               "|",
                               "m_editUndoAction",
                               "m_editRedoAction",
                               "|",
                               "m_fileBatchProcessAction",
                               "|",
                               "m_viewZoomFitAction",
                               "m_viewZoomInAction",
                               "m_viewZoomOutAction",
                               "m_viewZoomMagnifyAction",
                               "m_viewFindAction",
                               "m_editSnapToGridAction",
                               "|",
                               "m_editDeleteAction",
                               "|",
                               "<widget>",
                               "m_helpAction"}));
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(window.mainToolBar()->windowTitle(), QStringLiteral("Tool bar"));
    }

    void initialStates_data()
    {
        // The column names and types must match the QFETCH lines in initialStates(), and values
        // are streamed in the order of the columns. Qt Test turns the string literals into QString
        // for the first column.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("checked");
        // An empty scene and a document never saved.
        QTest::newRow("undo") << "m_editUndoAction" << false << false << false;
        QTest::newRow("redo") << "m_editRedoAction" << false << false << false;
        QTest::newRow("delete") << "m_editDeleteAction" << false << false << false;
        QTest::newRow("run unprocessed") << "m_runChangedAction" << false << false << false;
        QTest::newRow("run selected") << "m_runSelectedAction" << false << false << false;
        QTest::newRow("stop") << "m_runStopAction" << false << false << false;
        QTest::newRow("batch process") << "m_fileBatchProcessAction" << false << false << false;
        QTest::newRow("item summary") << "m_viewNodeSummaryAction" << false << false << false;
        QTest::newRow("command line") << "m_fileCommandLineAction" << false << false << false;
        // From here on come commands that work without any item or file. Their last two values are
        // whether the command is checkable and whether it starts checked.
        QTest::newRow("auto run") << "m_runAutoAction" << true << true << true;
        QTest::newRow("snap to grid") << "m_editSnapToGridAction" << true << true << true;
        QTest::newRow("zoom fit") << "m_viewZoomFitAction" << true << true << true;
        QTest::newRow("magnify") << "m_viewZoomMagnifyAction" << true << true << false;
        QTest::newRow("find") << "m_viewFindAction" << true << true << false;
        QTest::newRow("comments") << "m_viewCommentsAction" << true << true << true;
        QTest::newRow("changes") << "m_viewChangesAction" << true << true << false;
        QTest::newRow("warnings") << "m_viewWarningsAction" << true << true << true;
        QTest::newRow("detailed tips") << "m_viewToolTipsDetailed" << true << true << true;
        // Counterpart of the row before it: of the brief and detailed tips, only the detailed ones
        // start checked.
        QTest::newRow("brief tips") << "m_viewToolTipsBrief" << true << true << false;
        QTest::newRow("left pane") << "m_viewActionPaneAction" << true << true << true;
        QTest::newRow("log pane") << "m_viewLogAction" << true << true << false;
        QTest::newRow("right pane") << "m_viewItemPaneAction" << true << true << true;
        // Two-screen mode needs a second screen.
        QTest::newRow("two screens") << "m_viewTwoScreensAction" << (QGuiApplication::screens().size() > 1)
                                     << true << false;
        QTest::newRow("tool bar") << "m_viewToolBarAction" << true << true << true;
        QTest::newRow("help") << "m_helpAction" << true << false << false;
    }

    void initialStates()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, checkable);
        QFETCH(bool, checked);
        // A new window for each row, so the states seen are those at start and no row depends on
        // another.
        MainWindow window;
        const QAction *found = window.findChild<QAction *>(name);
        // A renamed action fails here and does not reach the pointer uses below.
        QVERIFY(found);
        QCOMPARE(found->isEnabled(), enabled);
        QCOMPARE(found->isCheckable(), checkable);
        QCOMPARE(found->isChecked(), checked);
    }

    // A toolbar action's tool tip ends with its shortcut in brackets, and the status tip repeats
    // the tool tip in full. Save shows the suffix; Save As, which is only in the menu, shows the
    // plain text.
    void tipsCarryToolbarShortcuts()
    {
        MainWindow window;
        const QAction *save = action(window, "m_fileSaveAction");
        QCOMPARE(save->toolTip(), QStringLiteral("Save the current .transform document. (Ctrl+S)"));
        QCOMPARE(save->statusTip(), save->toolTip());
        // Not on the toolbar: no suffix, and the status tip still follows the tool tip.
        const QAction *saveAs = action(window, "m_fileSaveAsAction");
        QCOMPARE(saveAs->statusTip(),
                 QStringLiteral("Save the current .transform document to a different "
                                "name/location."));
        QCOMPARE(action(window, "m_viewCompareDataAction")->statusTip(),
                 QStringLiteral("Compare the data of 2 selected items, side-by-side, row by row."));
        // On the toolbar without a shortcut.
        QCOMPARE(action(window, "m_runAutoAction")->toolTip(), QStringLiteral("Automatically run changes."));
        QCOMPARE(action(window, "m_editUndoAction")->statusTip(), QStringLiteral("Undo change (Ctrl+Z)"));
        // The search is recursive, so commands in submenus are checked too. This catches a tool
        // tip changed without its status tip for commands not named above.
        for (const QMenu *menu : window.menuBar()->findChildren<QMenu *>()) {
            for (const QAction *item : menu->actions()) {
                // Separators and the entries that merely open a submenu carry no tip of their own
                // to compare.
                if (!item->isSeparator() && !item->menu())
                    QCOMPARE(item->statusTip(), item->toolTip());
            }
        }
    }

    void applicationWideShortcuts()
    {
        MainWindow window;
        // An application-wide shortcut works while any window of the program is active, not just
        // this one. The list must hold every "m_" action with that context.
        const QStringList applicationWide {"m_fileNewAction",
                                           "m_fileOpenAction",
                                           "m_fileOpenRecentAction",
                                           "m_fileSaveAction",
                                           "m_fileSaveAsAction",
                                           "m_fileNewWindowAction",
                                           "m_fileNotesAction",
                                           "m_fileBatchProcessAction",
                                           "m_fileExitAction",
                                           "m_editUndoAction",
                                           "m_editRedoAction",
                                           "m_editSnapToGridAction",
                                           "m_editSelectAllAction",
                                           "m_editPreferencesAction",
                                           "m_viewZoomFitAction",
                                           "m_viewZoomInAction",
                                           "m_viewZoomOutAction",
                                           "m_viewToolBarAction",
                                           "m_viewCommentsAction",
                                           "m_viewChangesAction",
                                           "m_viewWarningsAction",
                                           "m_viewTwoScreensAction",
                                           "m_helpAction",
                                           "m_helpQuickStartAction",
                                           "m_helpFAQAction",
                                           "m_helpForumAction",
                                           "m_helpSupportAction",
                                           "m_helpCheckForUpdatesAction",
                                           "m_helpSubscribeToNewsletterAction",
                                           "m_helpAboutAction"};
        // Comparing two booleans checks both directions: a listed action without the context
        // fails, and so does an unlisted action that has it.
        for (const QAction *item : window.findChildren<QAction *>()) {
            // The prefix leaves out unnamed actions and those that child widgets bring along under
            // other names.
            if (item->objectName().startsWith(QLatin1String("m_")))
                QCOMPARE(item->shortcutContext() == Qt::ApplicationShortcut,
                         applicationWide.contains(item->objectName()));
        }
        const QList<QShortcut *> shortcuts = window.findChildren<QShortcut *>();
        // Counts the QShortcut objects, which exist apart from the shortcuts set on actions. The
        // sum is 26, kept in groups; adding or dropping one means changing its group here.
        QCOMPARE(shortcuts.size(), 1 + 2 + 9 + 9 + 4 + 1);
        for (const QShortcut *shortcut : shortcuts)
            QCOMPARE(shortcut->context(), Qt::ApplicationShortcut);
    }

    // The outer splitter holds three parts from left to right, and its middle part is a vertical
    // splitter with the canvas above the log. The window is never shown here, so the item pane is
    // tested with isVisibleTo(): isVisible() would be false for any child and prove nothing.
    void panesInTheirPlaces()
    {
        MainWindow window;
        QSplitter *splitter = window.hSplitter();
        QCOMPARE(window.centralWidget(), splitter);
        QCOMPARE(splitter->count(), 3);
        // The casts give both sides the type QWidget *, since QCOMPARE needs equal types.
        QCOMPARE(splitter->widget(0), static_cast<QWidget *>(window.actionPane()));
        // The cast yields null if something other than a splitter sits in the middle, which the
        // next check reports before the pointer is used.
        const auto *centre = qobject_cast<QSplitter *>(splitter->widget(1));
        QVERIFY(centre);
        QCOMPARE(centre->orientation(), Qt::Vertical);
        QCOMPARE(centre->count(), 2);
        QCOMPARE(centre->widget(0), static_cast<QWidget *>(window.graphPane()));
        QCOMPARE(centre->widget(1), static_cast<QWidget *>(window.logPane()));
        QCOMPARE(splitter->widget(2), static_cast<QWidget *>(window.itemPane()));
        // An empty scene: the item pane is hidden and the per-item commands are off.
        QVERIFY(!window.itemPane()->isVisibleTo(&window));
        QVERIFY(!action(window, "m_fileBatchProcessAction")->isEnabled());
        QVERIFY(!action(window, "m_viewNodeSummaryAction")->isEnabled());
        QVERIFY(!action(window, "m_fileCommandLineAction")->isEnabled());
    }

    void toolbarIconSize_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small") << 0 << QSize(16, 16);
        QTest::newRow("medium") << 1 << QSize(24, 24);
        QTest::newRow("large") << 2 << QSize(32, 32);
        // A value outside 0 to 2 must neither fail nor give an empty size: 5 leaves the toolbar at
        // 24 by 24.
        QTest::newRow("unknown keeps the form's") << 5 << QSize(24, 24);
    }

    void toolbarIconSize()
    {
        QFETCH(int, setting);
        QFETCH(QSize, expected);
        // Set before the window is built, since construction is where the size is taken over.
        appSettings()->setToolbarIconSize(setting);
        MainWindow window;
        // Put back before the comparison because QCOMPARE returns from the function on failure,
        // and cleanup() does not touch this setting. The window already built must keep its size,
        // or the small and large rows would fail.
        appSettings()->setToolbarIconSize(1);
        QCOMPARE(window.mainToolBar()->iconSize(), expected);
    }

    void defaultPlacement_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QRect>("expected");
        // A null rectangle stands for "maximise". 1400 by 900 leaves no spare pixel, so there is
        // nothing to place.
        QTest::newRow("exactly the size maximises") << QSize(1400, 900) << QRect();
        // Both directions need room to spare: a width of 2000 does not help when the height is
        // just 900.
        QTest::newRow("wide but low maximises") << QSize(2000, 900) << QRect();
        // The smallest screen that gets a normal window. One spare pixel halved in whole numbers
        // is 0, so the window starts at 0,0.
        QTest::newRow("one pixel more") << QSize(1401, 901) << QRect(0, 0, 1400, 900);
        // Half the spare room goes before the window: (1920 - 1400) / 2 = 260 and (1080 - 900) / 2
        // = 90.
        QTest::newRow("centred") << QSize(1920, 1080) << QRect(260, 90, 1400, 900);
    }

    void defaultPlacement()
    {
        QFETCH(QSize, available);
        QFETCH(QRect, expected);
        // The function is static and works from the size alone, so no window or real screen is
        // involved.
        QCOMPARE(MainWindow::defaultPlacement(available), expected);
    }

    void titleNamesDocumentAndVersion()
    {
        MainWindow window;
        // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unreplaced, so
        // it belongs in the expected text. The version is spelled out here and has to change along
        // with the program's.
        QCOMPARE(window.windowTitle(), QStringLiteral("Morvane v2.10.0[*]"));
        QTemporaryDir folder;
        // No such file is written: setting the path is enough to change the titles, which show the
        // file name without its folder.
        window.setDocumentPath(folder.filePath(QStringLiteral("budget.transform")));
        QCOMPARE(window.windowTitle(), QStringLiteral("budget.transform - Morvane v2.10.0[*]"));
        // The item pane's title has the number 2 at its end and no modified placeholder.
        QCOMPARE(window.itemPane()->windowTitle(), QStringLiteral("budget.transform - Morvane v2.10.0 (2)"));
    }

    void themeFollowsSetting()
    {
        appSettings()->setUiTheme(2);
        {
            // This window lives only inside the block, so it is destroyed before the next one is
            // built.
            MainWindow window;
            QVERIFY(qApp->styleSheet().contains(QLatin1String("QWidget")));
        }
        appSettings()->setUiTheme(1);
        MainWindow window;
        // The second window has to clear the sheet that the first one left on the application;
        // merely not setting one would fail here.
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    // Starts from setting 0, where the faked dark desktop decides and a style sheet is in place.
    // The first trigger stores 1 and clears the sheet, the second stores 2. Toggling thus replaces
    // the desktop's choice with a stored one.
    void toggleStoresOppositeTheme()
    {
        Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Dark; });
        MainWindow window;
        QVERIFY(action(window, "m_viewToggleThemeAction")->isEnabled());
        QVERIFY(!qApp->styleSheet().isEmpty());
        action(window, "m_viewToggleThemeAction")->trigger();
        QCOMPARE(appSettings()->uiTheme(), 1);
        QVERIFY(qApp->styleSheet().isEmpty());
        action(window, "m_viewToggleThemeAction")->trigger();
        QCOMPARE(appSettings()->uiTheme(), 2);
    }

    void iconsFollowTheme()
    {
        // QIcon has no comparison of its own, so both icons are drawn at 24 by 24 and compared
        // pixel by pixel.
        const auto sameImage = [](const QIcon &icon, const QIcon &expected) {
            return icon.pixmap(24, 24).toImage() == expected.pixmap(24, 24).toImage();
        };
        appSettings()->setUiTheme(2);
        MainWindow window;
        int themed = 0;
        for (const QAction *item : window.findChildren<QAction *>()) {
            // The icon's file name is kept on the action as a dynamic property. Actions without it
            // are not recoloured by this rule and are skipped.
            const QString file = item->property("iconFile").toString();
            if (file.isEmpty())
                continue;
            ++themed;
            QVERIFY2(sameImage(item->icon(), themedIcon(file, true)), qPrintable(file));
        }
        // The count keeps the loop from passing with nothing checked, for instance if the property
        // were renamed. It has to follow when an action with a themed icon is added or removed.
        QCOMPARE(themed, 30);
        // An exception to the loop above: even under setting 2 this action shows the variant drawn
        // with false.
        QVERIFY(sameImage(action(window, "m_viewZoomSelectedAction")->icon(),
                          themedIcon(QStringLiteral("zoom-selected@2x.png"), false)));
        // Enabled by hand so that the trigger does not hang on the state the window gave the
        // action. toggleStoresOppositeTheme() checks that state with a faked desktop.
        action(window, "m_viewToggleThemeAction")->setEnabled(true);
        action(window, "m_viewToggleThemeAction")->trigger();
        // The change from 2 to 1 must reach the icons of the window already open, not just those
        // of later windows.
        QVERIFY(sameImage(action(window, "m_fileSaveAction")->icon(),
                          themedIcon(QStringLiteral("save@2x.png"), false)));
    }

    void statusTipsFromOtherWindowsShowHere()
    {
        MainWindow window;
        // Without a parent, this widget cannot pass the tip up a parent chain to the window, which
        // is how a status tip normally travels.
        QWidget other;
        QStatusTipEvent tip(QStringLiteral("Shown below the canvas"));
        // sendEvent() delivers before it returns, so the event may live on the stack and the
        // message can be read at once.
        QApplication::sendEvent(&other, &tip);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Shown below the canvas"));
    }

    void actionScenePos_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("point") << QVariant(QPointF(12.5, -3)) << QPointF(12.5, -3);
        // An action without data falls back to the scene's origin.
        QTest::newRow("no data") << QVariant() << QPointF(0, 0);
    }

    void actionScenePos()
    {
        QFETCH(QVariant, data);
        QFETCH(QPointF, expected);
        QAction sender;
        sender.setData(data);
        QCOMPARE(MainWindow::actionScenePos(&sender), expected);
        // The function takes any QObject, so a sender that is not an action must be tolerated and
        // also gives the origin.
        QObject notAnAction;
        QCOMPARE(MainWindow::actionScenePos(&notAnAction), QPointF(0, 0));
    }

    // Rows describe the start conditions and the outcome. openPrevious is the stored setting: 0
    // opens nothing, 1 the previous document, 2 goes by the recent documents. "opened" is
    // "recovery", "previous" or empty for a blank window.
    void startDocumentChoice_data()
    {
        QTest::addColumn<bool>("recoveryFile");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("openPrevious");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("opened");
        // Held as int so that the column needs no registered metatype; startDocumentChoice() casts
        // it back.
        const int ok = int(PromptButton::Ok);
        const int cancel = int(PromptButton::Cancel);
        // The recovery file wins over the previous document: openPrevious is 1 here too, yet
        // accepting the offer opens the recovered one.
        QTest::newRow("recovery accepted") << true << 1 << ok << 1 << true << "recovery";
        // Refusing only discards the recovery file. The start then goes on with the setting, and 1
        // opens the previous document.
        QTest::newRow("recovery refused, previous opens") << true << 1 << cancel << 1 << true << "previous";
        // The file of a copy that ended is offered whatever other copies run.
        QTest::newRow("two copies") << true << 2 << ok << 0 << true << "recovery";
        QTest::newRow("relative previous path") << false << 1 << ok << 1 << false << "previous";
        QTest::newRow("previous not asked for") << false << 1 << ok << 0 << false << "";
        QTest::newRow("open recent without recent documents") << false << 1 << ok << 2 << false << "";
    }

    // The choice is made while MainWindow is constructed, so files, settings, process list and
    // prompts must all be ready before that line. Afterwards the prompts recorded, the document's
    // state and the files on disk tell which way it went.
    void startDocumentChoice()
    {
        QFETCH(bool, recoveryFile);
        QFETCH(int, copies);
        QFETCH(int, answer);
        QFETCH(int, openPrevious);
        QFETCH(bool, offered);
        QFETCH(QString, opened);

        // Declared before the window, so the folder is removed only after the window has been
        // destroyed.
        QTemporaryDir processes;
        fakeRunningCopies(processes, copies);
        GraphScene empty;
        // Left by a copy that has ended: no lock is held on it.
        const QString orphan
            = QFileInfo(autoRecoveryFilePath()).path() + QStringLiteral("/MVNAutoRecovery-1-1.transform");
        if (recoveryFile) {
            // The folder has to exist before a document can be written into it.
            QVERIFY(prepareAutoRecoveryFolder());
            QVERIFY(writeDocument(&empty, QString(), nullptr, orphan, true, nullptr));
        }
        // The previous document, stored relative to the program's folder.
        QTemporaryDir previousFolder(ApplicationServices::applicationFolder()
                                     + QStringLiteral("/previousXXXXXX"));
        const QString previous = previousFolder.filePath(QStringLiteral("previous.transform"));
        // Written in every row, so a row that expects no document passes because of the setting
        // and not because the file was absent.
        QVERIFY(writeDocument(&empty, QString(), nullptr, previous, true, nullptr));
        Settings *settings = appSettings();
        // Stored as something like "previousAb12Cd/previous.transform", so the window has to
        // resolve it against the program's folder and not the current directory.
        settings->setPreviousPath(QDir(ApplicationServices::applicationFolder()).relativeFilePath(previous));
        settings->setOpenPreviousAtStart(openPrevious);

        // Made before the window because the recovery question comes during construction.
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        MainWindow window;
        // Both settings are reset before the checks, since a failing check returns at once. The
        // window has already made its choice and is not affected.
        settings->setOpenPreviousAtStart(2);
        settings->setPreviousPath(QString());

        QStringList offers;
        // Other questions may be recorded as well, so offers are picked out by their opening
        // words. The age in the middle varies and is not compared; only the ending is.
        for (const FakePrompts::Prompt &prompt : prompts.prompts) {
            if (prompt.text.startsWith(QLatin1String("An automatic recovery file of ")))
                offers << prompt.text;
        }
        QCOMPARE(offers.size(), offered ? 1 : 0);
        if (offered)
            QVERIFY(offers.first().endsWith(QLatin1String(" ago. Do you wish to open it?")));
        if (opened == QLatin1String("recovery")) {
            // Recovered work has no file of its own yet: the path stays empty and the window
            // counts as modified, so the user is asked to save it.
            QVERIFY(window.documentPath().isEmpty());
            QVERIFY(window.isWindowModified());
        } else if (opened == QLatin1String("previous")) {
            // The stored relative path must come back absolute and with the platform's separators.
            QCOMPARE(window.documentPath(), QDir::toNativeSeparators(previous));
        } else {
            QVERIFY(window.documentPath().isEmpty());
            QVERIFY(!window.isWindowModified());
        }
        // The file refused is gone; the one opened is this copy's until its document is saved.
        QCOMPARE(QFileInfo::exists(orphan), opened == QLatin1String("recovery"));
        // Opening the recovery file makes it this copy's own, so the program's recovery path now
        // names it. In the other rows the path stays different.
        QCOMPARE(autoRecoveryFilePath() == orphan, opened == QLatin1String("recovery"));
        // Removes the file and then gives up the claim on it, so that the next row does not start
        // with this one's recovery path.
        QFile::remove(orphan);
        discardClaimedAutoRecoveryFile();
    }

    // With the window low on its screen, the windows it opens still open whole on that screen:
    // a dialog of its own (Find Items) and a modal one (Command Line).
    void dialogsOpenInsideTheScreen()
    {
        FakePrompts prompts;
        MainWindow window;
        // initialStates_data() expects the Command Line command to be off for an empty scene never
        // saved. An item and a document path are what it needs; the path is never read.
        window.scene()->addNote(QPointF(0, 0), 0);
        window.setDocumentPath(QStringLiteral("/d/doc.transform"));
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        // On a 1920 by 1080 screen the window becomes 1440 by 810 with its top at 1079 - 270 =
        // 809. About 270 pixels remain visible and 540 hang below the edge, so a dialog centred on
        // the window would fall off the screen.
        window.resize(available.width() * 3 / 4, available.height() * 3 / 4);
        window.move(available.left() + 20, available.bottom() - available.height() / 4);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto inside = [&available](const QWidget *shown) {
            // A window larger than the screen shows its top left corner.
            const QRect frame = shown->frameGeometry();
            // The left and top edges must be on the screen in any case. The right and bottom edges
            // may pass it only when the frame is larger than the screen in that direction.
            const bool fits = frame.left() >= available.left() && frame.top() >= available.top()
                && (frame.right() <= available.right() || frame.width() > available.width())
                && (frame.bottom() <= available.bottom() || frame.height() > available.height());
            // Returns an empty text for success, so a failing comparison prints the class,
            // position and sizes instead of a bare false.
            return fits ? QString()
                        : QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                              .arg(QLatin1String(shown->metaObject()->className()))
                              .arg(shown->frameGeometry().x())
                              .arg(shown->frameGeometry().y())
                              .arg(shown->frameGeometry().width())
                              .arg(shown->frameGeometry().height())
                              .arg(available.width())
                              .arg(available.height());
        };

        action(window, "m_viewFindAction")->trigger();
        QWidget *find = nullptr;
        // Opening is asynchronous, so this waits until a window other than the main one is active
        // and keeps it in the same expression.
        QTRY_VERIFY((find = QApplication::activeWindow()) && find != &window);
        // Retried, because the window system may settle the final frame some time after the window
        // is active.
        QTRY_COMPARE(inside(find), QString());
        find->close();

        // Starts with a text that is not empty, so the test also fails if no dialog ever appears.
        QString modal = QStringLiteral("not shown");
        // Registered before the trigger: a modal dialog runs its own event loop, and trigger()
        // does not return until the callback has closed it. The short wait lets the placement
        // settle before it is measured.
        onModal([&](QWidget *shown) {
            QTest::qWait(10);
            modal = inside(shown);
            shown->close();
        });
        action(window, "m_fileCommandLineAction")->trigger();
        QCOMPARE(modal, QString());
    }

    // A dialog that nobody placed opens centred over the window, wherever the window lies: a
    // question ("Save changes?" on Ctrl+N) in the real box, and the Locale dialog (Ctrl+Alt+L).
    void dialogsNobodyPlacedOpenOverTheWindow()
    {
        // Swaps the fake answers for real message boxes, as only a real box has a position to
        // check.
        PromptService *previous = setPromptService(widgetPromptService());
        // The guard also restores the service when a failing check returns early; otherwise later
        // tests would open real boxes and wait for an answer.
        const auto restore = qScopeGuard([previous] { setPromptService(previous); });
        // The welcome of a first start would be the real dialog too.
        appSettings()->setKeyValue(SettingsKey::showGettingStarted, false);
        MainWindow window;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Wider than the Locale dialog, so that the screen's edge does not push the dialog aside.
        window.resize(available.width() - 40, available.height() / 2);
        // On a screen 1080 high the window lies from 360 to 900, clear of the middle, so a dialog
        // centred on the screen can be told from one centred on the window.
        window.move(available.left() + 20, available.top() + available.height() / 3);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto text = [](const QRect &rect) {
            return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
        };
        // Where the window lies on the screen, as the dialogs are placed by it.
        const auto windowRect = [&window] { return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); };
        const auto overWindow = [&windowRect, &text](const QWidget *shown) {
            // Over the window's middle, as far as the screen lets a dialog wider than the window.
            const QRect window = windowRect();
            // Cuts a quarter off each side. A window of 1880 by 540 leaves a middle of 940 by 270,
            // and the dialog's centre must fall inside it; exact centring is not demanded, which
            // leaves room for frames and rounding.
            const QRect middle = window.adjusted(window.width() / 4, window.height() / 4, -window.width() / 4,
                                                 -window.height() / 4);
            return middle.contains(shown->geometry().center())
                ? QString()
                : QStringLiteral("%1 at %2, the window at %3")
                      .arg(QLatin1String(shown->metaObject()->className()))
                      .arg(text(shown->geometry()), text(windowRect()));
        };
        // The first sequence leads to a question box, the second to a dialog, and both must follow
        // the same placement.
        for (const QKeySequence &keys : {QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence(QStringLiteral("Ctrl+Alt+L"))}) {
            // Set in each round, because Ctrl+N only asks about saving when there are changes.
            window.setWindowModified(true);
            // The last dialog closed may leave no window active, and shortcuts need one.
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QString placed = QStringLiteral("not shown");
            // As with the Command Line dialog, the callback must be in place first: the key press
            // below blocks until the dialog is closed.
            onModal([&](QWidget *shown) {
                QTest::qWait(10);
                placed = overWindow(shown);
                shown->close();
            });
            QTest::keySequence(&window, keys);
            QCOMPARE(placed, QString());
        }
    }
};

// Registers the class with the test runner. The .moc file is included below because a class with
// Q_OBJECT declared in a .cpp needs its generated code in the same translation unit.
MORVANE_TEST(TestMainWindowForm)
#include "test_mainwindowform.moc"
