/*
 * Builds the main window's actions, menus and tool bar in code and keeps their state in step with
 * the document. A static table describes the actions; createActions() turns its rows into QAction
 * objects held in members, and the menu and tool bar builders place those same objects, so a
 * changed text, check mark or enabled state shows wherever the action appears. setupUi() must run
 * first, because the update methods dereference members it fills. updateItemActions() reads the
 * scene and drives pane visibility, enabled actions and balloon hints, while the other update
 * methods follow the document path, the zoom state and the settings.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/sysinfo.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/settings.h"
#include "ui/canvas/actionbutton.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/widgets/howdoibutton.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

// The icons and the dark sheet live in this static library; their resources are registered once,
// before the first window loads them.
static void initWindowResources()
{
    // The flag outlives the call, so a second window in the same process skips the registration.
    static bool registered = false;
    if (!registered) {
        // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function is a
        // static one at file level and not in the unnamed namespace below.
        Q_INIT_RESOURCE(icons);
        Q_INIT_RESOURCE(darkstyle);
        registered = true;
    }
}

namespace {

// The name of the file an action's icon is made from, kept on the action so that a theme change
// can load it again from the other folder.
const char iconFileProperty[] = "iconFile";

// 20000 ms keeps a hint up for 20 seconds; the three hints in updateItemActions() share the value.
const int hintDurationMs = 20000;

// One row of the table in createActions(). The fields are filled by position, so a new field or a
// changed order means going through every row, and the four neighbouring bools are easy to swap
// without an error from the compiler.
struct ActionForm
{
    // A pointer to a member, not to an action: it names the MainWindow field that receives the new
    // QAction, so one loop can fill them all through this->*member.
    QAction *MainWindow::*member;
    const char *name;
    const char *text;
    // Portable key text such as "Ctrl+N". An empty string gives an empty key sequence, which means
    // no shortcut.
    const char *shortcut;
    const char *toolTip;
    // Must be "" and not null when there is no icon, because createActions() reads its first
    // character.
    const char *iconFile;
    bool checkable;
    bool checked;
    // The state at start only. Undo, Redo and Delete, for example, begin disabled and have to be
    // enabled once there is something to act on.
    bool enabled;
    // True makes the shortcut work whichever window of the program is active; false leaves
    // QAction's default, where the window holding the action must be active.
    bool applicationShortcut;
};

// Creates a menu owned by its parent. Ownership alone does not show it anywhere: its menuAction()
// still has to be added to a menu bar or another menu, as createMenus() does.
QMenu *newFormMenu(QWidget *parent, const char *name, const char *title, const char *toolTip)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setTitle(QString::fromUtf8(title));
    menu->setToolTip(QString::fromUtf8(toolTip));
    // QMenu does not show the tool tips of its actions unless this is switched on.
    menu->setToolTipsVisible(true);
    return menu;
}

// Adds the items to a menu or tool bar; null stands for a separator.
void addActionItems(QWidget *target, std::initializer_list<QObject *> items)
{
    // The target must be a QMenu or a QToolBar, since whatever is not a menu is used as a tool bar
    // without a test. Items are added in list order, and in the same way each one must be null, a
    // QMenu or a QAction.
    for (QObject *item : items) {
        if (!item) {
            if (auto *menu = qobject_cast<QMenu *>(target))
                menu->addSeparator();
            else
                qobject_cast<QToolBar *>(target)->addSeparator();
        } else if (auto *menu = qobject_cast<QMenu *>(item)) {
            // A QMenu is no QAction, so a submenu goes in through the action that stands for it.
            // This is how one list can mix entries and submenus, as the View list does with
            // m_menuShowToolTips.
            target->addAction(menu->menuAction());
        } else {
            target->addAction(qobject_cast<QAction *>(item));
        }
    }
}

// Maps the stored setting to pixels: 0, 1 and 2 give 16, 24 and 32. Other numbers give a default
// QSize, which is invalid, and updateToolbarIconSize() then leaves the tool bar as it is.
QSize iconSizeFor(int setting)
{
    switch (setting) {
    case 0:
        return QSize(16, 16);
    case 1:
        return QSize(24, 24);
    case 2:
        return QSize(32, 32);
    default:
        return QSize();
    }
}

} // namespace

// The order of the steps matters. Resources are registered before createActions() loads icons from
// them, and the actions exist before createMenus() and createMainToolBar() copy their pointers
// into lists. It is meant for one call per window, as each call creates new actions, menus and
// bars.
void MainWindow::setupUi()
{
    initWindowResources();
    setObjectName(QStringLiteral("MainWindow"));
    resize(636, 300);
    createActions();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    // The window takes ownership of the central widget, which is left empty here.
    setCentralWidget(central);

    createMenus();
    createMainToolBar();

    auto *formStatusBar = new QStatusBar(this);
    formStatusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(formStatusBar);
    retranslateUi();
}

// Builds the QAction objects from the table, row by row, and stores each in its member. The window
// is their parent and deletes them. To add an action, declare the member and add a row; it shows
// up only after it is also put in a menu or tool bar list.
void MainWindow::createActions()
{
    // The icon-less actions and those whose icons are not re-themed give no file name.
    static const ActionForm forms[] = {
        {&MainWindow::m_fileNewAction, "m_fileNewAction", "&New", "Ctrl+N",
         "Create a new .transform document.", "document-corner@2x.png", false, false, true, true},
        {&MainWindow::m_fileOpenAction, "m_fileOpenAction", "&Open...", "Ctrl+O",
         "Open an existing .transform document.", "folder-open@2x.png", false, false, true, true},
        {&MainWindow::m_fileOpenRecentAction, "m_fileOpenRecentAction", "Open &Recent...", "Ctrl+Shift+O",
         "Open a recent .transform document.", "folder-open-time@2x.png", false, false, true, true},
        {&MainWindow::m_fileNewWindowAction, "m_fileNewWindowAction", "New &Window", "Ctrl+Shift+N",
         "Start a new Morvane instance in a new window.", "", false, false, true, true},
        {&MainWindow::m_fileNotesAction, "m_fileNotesAction", "No&tes...", "",
         "Notes for this .transform document.", "", false, false, true, true},
        {&MainWindow::m_fileSaveAction, "m_fileSaveAction", "&Save", "Ctrl+S",
         "Save the current .transform document.", "save@2x.png", false, false, true, true},
        {&MainWindow::m_fileSaveAsAction, "m_fileSaveAsAction", "Save &As...", "",
         "Save the current .transform document to a different name/location.", "", false, false, true, true},
        {&MainWindow::m_fileBatchProcessAction, "m_fileBatchProcessAction", "&Batch Process...", "Ctrl+B",
         "Perform the current .transform document in batch mode.", "pages-stack@2x.png", false, false, true,
         true},
        {&MainWindow::m_fileCommandLineAction, "m_fileCommandLineAction", "&Command Line...", "",
         "Get text to use on the command line.", "", false, false, true, false},
        {&MainWindow::m_fileExitAction, "m_fileExitAction", "E&xit", "", "Exit.", "", false, false, true,
         true},
        {&MainWindow::m_editUndoAction, "m_editUndoAction", "&Undo", "Ctrl+Z", "Undo change",
         "command-undo@2x.png", false, false, false, true},
        {&MainWindow::m_editRedoAction, "m_editRedoAction", "&Redo", "Ctrl+Y", "Redo undone change",
         "command-redo@2x.png", false, false, false, true},
        {&MainWindow::m_editSnapToGridAction, "m_editSnapToGridAction", "Snap To &Grid", "",
         "Snap items to a grid.", "grid@2x.png", true, true, true, true},
        {&MainWindow::m_editSelectAllAction, "m_editSelectAllAction", "Select &All", "Ctrl+A",
         "Select All items in the center pane.", "", false, false, true, true},
        {&MainWindow::m_editDeleteAction, "m_editDeleteAction", "&Delete", "Del",
         "Delete the items selected in the center pane.", "remove-button@2x.png", false, false, false, false},
        {&MainWindow::m_editLocaleAction, "m_editLocaleAction", "&Locale...", "Ctrl+Alt+L",
         "Change the locale of the current .transform file.\nE.g. from 'English/United States' to "
         "'German/Germany'.\nLocale affects how dates, numbers etc are interpreted.",
         "locale@2x.png", false, false, true, false},
        {&MainWindow::m_editPreferencesAction, "m_editPreferencesAction", "&Preferences...", "Ctrl+,",
         "Show the 'Preferences' window.", "settings@2x.png", false, false, true, true},
        {&MainWindow::m_runAutoAction, "m_runAutoAction", "&Auto Run", "", "Automatically run changes.",
         "run-auto@2x.png", true, true, true, false},
        {&MainWindow::m_runChangedAction, "m_runChangedAction", "Run &Unprocessed", "Ctrl+R",
         "Run items that need processing.", "run-all@2x.png", false, false, false, false},
        {&MainWindow::m_runSelectedAction, "m_runSelectedAction", "Run &Selected", "Ctrl+Shift+R",
         "Run selected items (whether changed or not).", "run-selected@2x.png", false, false, false, false},
        {&MainWindow::m_runEverythingAction, "m_runEverythingAction", "Run &All", "F5",
         "Run all items (whether changed or not). You should usually use 'Run changed' or 'Run selected'.",
         "", false, false, true, false},
        {&MainWindow::m_runStopAction, "m_runStopAction", "S&top Run", "Ctrl+\\", "Stop the current run.",
         "run-stop@2x.png", false, false, false, false},
        {&MainWindow::m_viewZoomFitAction, "m_viewZoomFitAction", "Zoom &Fit",
         "Ctrl+=", "Toggle on to automatically zoom so all items in the center pane fit on screen.",
         "zoom@2x.png", true, true, true, true},
        {&MainWindow::m_viewZoomInAction, "m_viewZoomInAction", "Zoom &In", "Ctrl++",
         "Zoom In on the center pane.", "zoom-in@2x.png", false, false, false, true},
        {&MainWindow::m_viewZoomOutAction, "m_viewZoomOutAction", "Zoom &Out", "Ctrl+-",
         "Zoom out from the center pane.", "zoom-out@2x.png", false, false, false, true},
        {&MainWindow::m_viewZoomSelectedAction, "m_viewZoomSelectedAction", "&Zoom Selected", "Ctrl+/",
         "Zoom in to selected items on the center pane.", "", false, false, true, false},
        {&MainWindow::m_viewZoomMagnifyAction, "m_viewZoomMagnifyAction", "&Magnify Cursor", "Ctrl+M",
         "Toggle cursor magnification for the center pane.", "zoom-cursor@2x.png", true, false, true, false},
        {&MainWindow::m_viewFindAction, "m_viewFindAction", "Fin&d Items...", "Ctrl+F",
         "Find items in the center pane that match search terms.", "zoom-item@2x.png", true, false, true,
         false},
        {&MainWindow::m_viewCompareHeadersAction, "m_viewCompareHeadersAction", "Compare &Headers...",
         "Ctrl+H", "Compare the headers of 2 or more selected items.", "", false, false, true, false},
        {&MainWindow::m_viewCompareDataAction, "m_viewCompareDataAction", "Compare &Data...", "Alt+D",
         "Compare the data of 2 selected items, side-by-side, row by row.", "", false, false, true, false},
        {&MainWindow::m_viewNodeSummaryAction, "m_viewNodeSummaryAction", "Item &Summary...", "Ctrl+;",
         "View a summary of all items.", "summary@2x.png", false, false, true, false},
        {&MainWindow::m_viewTimingProfileAction, "m_viewTimingProfileAction", "Timing &Profile", "Ctrl+.",
         "Show a timing profile in the center pane.", "time@2x.png", true, false, true, false},
        {&MainWindow::m_viewCommentsAction, "m_viewCommentsAction", "Show &Comments", "",
         "Show item comments in the center pane.", "", true, true, true, true},
        {&MainWindow::m_viewChangesAction, "m_viewChangesAction", "Show &Row/Col Changes", "",
         "Show changes to the number of rows and columns by transforms in the center pane.", "", true, false,
         true, true},
        {&MainWindow::m_viewWarningsAction, "m_viewWarningsAction", "Show &Warnings", "",
         "Show warnings in the center pane.", "", true, true, true, true},
        {&MainWindow::m_viewToolTipsOff, "m_viewToolTipsOff", "&Off", "", "Turn center pane tool tips off.",
         "", true, false, true, false},
        {&MainWindow::m_viewToolTipsBrief, "m_viewToolTipsBrief", "&Brief", "",
         "Show brief center pane tool tips.", "", true, false, true, false},
        {&MainWindow::m_viewToolTipsDetailed, "m_viewToolTipsDetailed", "&Detailed", "",
         "Show detailed center pane tool tips.", "", true, true, true, false},
        {&MainWindow::m_viewToolBarAction, "m_viewToolBarAction", "&Tool bar", "", "Show/hide the toolbar.",
         "", true, true, true, true},
        {&MainWindow::m_viewActionPaneAction, "m_viewActionPaneAction", "L&eft Pane", "Ctrl+E",
         "Show/hide the Left Pane.", "left-pane@2x.png", true, true, true, false},
        {&MainWindow::m_viewLogAction, "m_viewLogAction", "&Log Pane", "Ctrl+L", "Show/hide the Log pane.",
         "bottom-pane@2x.png", true, false, true, false},
        {&MainWindow::m_viewItemPaneAction, "m_viewItemPaneAction", "Ri&ght Pane", "Ctrl+G",
         "Show/hide the Right pane.", "right-pane@2x.png", true, true, true, false},
        {&MainWindow::m_viewToggleThemeAction, "m_viewToggleThemeAction", "Toggle &UI Theme", "Ctrl+U",
         "Toggle the user interface between light and dark themes.", "theme@2x.png", false, false, true,
         false},
        {&MainWindow::m_viewTwoScreensAction, "m_viewTwoScreensAction", "Two &Screen Mode", "Ctrl+T",
         "Display the right pane on a second screen, if available.", "screens@2x.png", true, false, true,
         true},
        {&MainWindow::m_helpAction, "m_helpAction", "Morvane &Help", "F1", "View the help documentation.",
         "question-mark-button@2x.png", false, false, true, true},
        {&MainWindow::m_helpQuickStartAction, "m_helpQuickStartAction", "&Quick Start Guide", "",
         "View the 'Quick start' guide.", "execute@2x.png", false, false, true, true},
        {&MainWindow::m_helpExpertTipsAction, "m_helpExpertTipsAction", "&Expert Tips", "",
         "View 'Expert tips' in the help.", "", false, false, true, false},
        {&MainWindow::m_helpKeyboardShortcutsAction, "m_helpKeyboardShortcutsAction", "&Keyboard shortcuts",
         "", "View 'Keyboard shortcuts' in the help.", "", false, false, true, false},
        {&MainWindow::m_helpFAQAction, "m_helpFAQAction", "&FAQ Page", "",
         "View the 'Frequently Asked Questions' page.", "", false, false, true, true},
        {&MainWindow::m_helpForumAction, "m_helpForumAction", "Foru&m", "", "Go to the Morvane forum.", "",
         false, false, true, true},
        {&MainWindow::m_helpSupportAction, "m_helpSupportAction", "Technical &Support", "",
         "Find out how to contact technical support.", "", false, false, true, true},
        {&MainWindow::m_helpCheckForUpdatesAction, "m_helpCheckForUpdatesAction", "Check For &Updates", "",
         "Check online for updates.", "cloud-download@2x.png", false, false, true, true},
        {&MainWindow::m_helpSubscribeToNewsletterAction, "m_helpSubscribeToNewsletterAction",
         "Subscribe to &Newsletter", "", "Subscribe to our email newsletter.", "", false, false, true, true},
        {&MainWindow::m_helpAboutAction, "m_helpAboutAction", "&About", "", "Show the 'About' window.", "",
         false, false, true, true},
    };

    // As an example, the m_fileNewAction row yields "&New" with Ctrl+N, an icon, not checkable,
    // enabled and with an application-wide shortcut. The m_fileNewWindowAction row has "" for its
    // file and so gets neither icon nor iconFile property.
    for (const ActionForm &form : forms) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(form.name));
        action->setText(QString::fromUtf8(form.text));
        action->setShortcut(QKeySequence(QString::fromLatin1(form.shortcut)));
        action->setToolTip(QString::fromUtf8(form.toolTip));
        // Only a checkable action can be checked, so this has to come before setChecked().
        action->setCheckable(form.checkable);
        action->setChecked(form.checked);
        action->setEnabled(form.enabled);
        if (form.applicationShortcut)
            action->setShortcutContext(Qt::ApplicationShortcut);
        // Tests the first character: for "" it is the terminating zero, and the action is left
        // without an icon.
        if (*form.iconFile) {
            // The bare file name is kept, not the loaded icon, because the icon itself does not
            // tell which file it came from.
            action->setProperty(iconFileProperty, QString::fromLatin1(form.iconFile));
            action->setIcon(themedIcon(QString::fromLatin1(form.iconFile), false));
        }
        // Writes the member named by the row. Until this line has run for a row, its member must
        // not be used.
        this->*form.member = action;
    }
    // The row of this action has an empty file name, so the loop set no icon. Setting it here
    // without the iconFile property keeps the action out of any reload that looks for that
    // property.
    m_viewZoomSelectedAction->setIcon(themedIcon(QStringLiteral("zoom-selected@2x.png"), false));
    // QAction otherwise derives the icon text from text() by dropping the "&", which would give
    // "Log Pane" with a capital P.
    m_viewLogAction->setIconText(QStringLiteral("Log pane"));
}

// Places the finished actions, so createActions() must have run. The menus are created first and
// filled afterwards, because the File and View lists contain submenus that have to exist by then.
void MainWindow::createMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("m_menuBar"));
    setMenuBar(m_menuBar);
    m_menuFile = newFormMenu(m_menuBar, "m_menuFile", "&File", "File menu.");
    // Created empty and only placed in the File menu here; the entries for recent documents are
    // not part of this list.
    m_fileRecentDocsMenu
        = newFormMenu(m_menuFile, "m_fileRecentDocsMenu", "&Recent", "Open recent .transform documents.");
    m_menuEdit = newFormMenu(m_menuBar, "m_menuEdit", "&Edit", "Edit menu.");
    m_menuRun = newFormMenu(m_menuBar, "m_menuRun", "&Run", "");
    m_menuView = newFormMenu(m_menuBar, "m_menuView", "&View", "View menu.");
    // A child of the View menu and not of the menu bar, because it opens as a submenu there.
    m_menuShowToolTips = newFormMenu(m_menuView, "menuShowToolTips", "Show Too&l Tips",
                                     "Level of detail to show in Center pane tool tips.");
    m_menuHelp = newFormMenu(m_menuBar, "m_menuHelp", "&Help", "Help menu.");

    // These calls put the menus on the bar, and their order is the order from left to right.
    m_menuBar->addAction(m_menuFile->menuAction());
    m_menuBar->addAction(m_menuEdit->menuAction());
    m_menuBar->addAction(m_menuRun->menuAction());
    m_menuBar->addAction(m_menuView->menuAction());
    m_menuBar->addAction(m_menuHelp->menuAction());
    addActionItems(m_menuFile,
                   {m_fileNewAction, m_fileOpenAction, m_fileOpenRecentAction, m_fileRecentDocsMenu, nullptr,
                    m_fileNewWindowAction, nullptr, m_fileNotesAction, nullptr, m_fileSaveAction,
                    m_fileSaveAsAction, nullptr, m_fileBatchProcessAction, m_fileCommandLineAction, nullptr,
                    m_fileExitAction});
    // The list ends with a separator. QMenu collapses separators by default and hides those at
    // either end, so no stray line shows unless further actions are added after it.
    addActionItems(m_menuEdit,
                   {m_editUndoAction, m_editRedoAction, nullptr, m_editSnapToGridAction,
                    m_editSelectAllAction, nullptr, m_editDeleteAction, nullptr, m_editLocaleAction, nullptr,
                    m_editPreferencesAction, nullptr});
    // The leading separator stays hidden for the same reason, until something is inserted above
    // it.
    addActionItems(m_menuRun, {nullptr, m_runAutoAction, nullptr, m_runStopAction});
    // The table starts with Detailed checked and the other two unchecked.
    addActionItems(m_menuShowToolTips, {m_viewToolTipsOff, m_viewToolTipsBrief, m_viewToolTipsDetailed});
    addActionItems(m_menuView,
                   {m_viewZoomFitAction,
                    m_viewZoomInAction,
                    m_viewZoomOutAction,
                    m_viewZoomSelectedAction,
                    m_viewZoomMagnifyAction,
                    m_viewFindAction,
                    nullptr,
                    m_viewCompareHeadersAction,
                    m_viewCompareDataAction,
                    nullptr,
                    m_viewNodeSummaryAction,
                    m_viewTimingProfileAction,
                    nullptr,
                    m_viewCommentsAction,
                    m_viewChangesAction,
                    m_viewWarningsAction,
                    m_menuShowToolTips,
                    nullptr,
                    m_viewToolBarAction,
                    m_viewActionPaneAction,
                    m_viewLogAction,
                    m_viewItemPaneAction,
                    nullptr,
                    m_viewToggleThemeAction,
                    nullptr,
                    m_viewTwoScreensAction});
    addActionItems(m_menuHelp,
                   {m_helpAction, m_helpQuickStartAction, m_helpExpertTipsAction,
                    m_helpKeyboardShortcutsAction, m_helpFAQAction, m_helpForumAction, m_helpSupportAction,
                    nullptr, m_helpCheckForUpdatesAction, m_helpSubscribeToNewsletterAction,
                    m_helpAboutAction});
}

// Uses the same QAction objects as the menus, so enabling Undo or checking Zoom Fit once updates
// both places. Like createMenus(), it needs createActions() to have run.
void MainWindow::createMainToolBar()
{
    m_mainToolBar = new QToolBar(this);
    // saveState() identifies a tool bar by its object name. Renaming it would make positions
    // stored by closeEvent() no longer apply.
    m_mainToolBar->setObjectName(QStringLiteral("m_mainToolBar"));
    m_mainToolBar->setWindowTitle(QStringLiteral("Tool bar"));
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The bar can still be moved between the docking areas, but not pulled off into a window of
    // its own.
    m_mainToolBar->setFloatable(false);
    // This equals setting 1 in iconSizeFor() and stays in force when the stored setting is not 0,
    // 1 or 2.
    m_mainToolBar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);
    addActionItems(m_mainToolBar,
                   {m_fileNewAction,
                    m_fileOpenAction,
                    m_fileOpenRecentAction,
                    m_fileSaveAction,
                    nullptr,
                    m_runAutoAction,
                    m_runStopAction,
                    m_viewNodeSummaryAction,
                    m_viewTimingProfileAction,
                    nullptr,
                    m_editUndoAction,
                    m_editRedoAction,
                    nullptr,
                    m_fileBatchProcessAction,
                    nullptr,
                    m_viewZoomFitAction,
                    m_viewZoomInAction,
                    m_viewZoomOutAction,
                    m_viewZoomMagnifyAction,
                    m_viewFindAction,
                    m_editSnapToGridAction,
                    nullptr,
                    m_editDeleteAction});
}

void MainWindow::retranslateUi()
{
    setWindowTitle(QStringLiteral("Morvane"));
}

// Walks the menu and, by recursion, its submenus, so that the text of a tool tip also appears in
// the status bar. It copies the current text once: a tool tip changed later needs its status tip
// set too, as updateCommandLineAction() does.
void MainWindow::copyToolTipsToStatusTips(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // The action that opens a submenu gets no status tip itself; only the entries inside it
        // do.
        if (action->menu())
            copyToolTipsToStatusTips(action->menu());
        else
            action->setStatusTip(action->toolTip());
    }
}

// Appends the keys to both tips of the tool bar's actions: "Save the current .transform document."
// becomes "Save the current .transform document. (Ctrl+S)". Call it once only, since a second call
// appends the keys again. The status tips should be filled by then, or they consist of the suffix
// alone.
void MainWindow::addShortcutsToToolTips()
{
    for (QAction *action : m_mainToolBar->actions()) {
        // PortableText spells the keys as the table does, the same on every platform.
        const QString keys = action->shortcut().toString(QKeySequence::PortableText);
        // Separators have no shortcut either, so this skips them along with actions such as Auto
        // Run.
        if (keys.isEmpty())
            continue;
        const QString suffix = QStringLiteral(" (%1)").arg(keys);
        action->setToolTip(action->toolTip() + suffix);
        action->setStatusTip(action->statusTip() + suffix);
    }
}

// Brings the window in line with the number of items in the scene, so it has to run after items
// are added or removed. The scene must exist, whereas the panes and the "How Do I?" button are
// tested and may be absent. An empty scene hides the item pane and disables batch processing, the
// summary and the command line.
void MainWindow::updateItemActions()
{
    const QList<Node *> nodes = m_scene->nodes();
    const bool hasItems = !nodes.isEmpty();
    // isVisibleTo() tells whether the pane would show if this window did, so the comparison also
    // holds while the window itself is still hidden. Acting only on a difference avoids a needless
    // splitter layout on each call.
    if (m_itemPane && m_itemPane->isVisibleTo(this) != hasItems) {
        m_itemPane->setVisible(hasItems);
        m_hSplitter->refresh();
    }
    if (m_actionPane)
        m_actionPane->updateNodeCounts(nodes);
    // The table creates these actions enabled, so a new empty document depends on this update to
    // grey them out.
    m_fileBatchProcessAction->setEnabled(hasItems);
    m_viewNodeSummaryAction->setEnabled(hasItems);
    updateCommandLineAction();

    // The hints below are anchored to widgets of the canvas, so without a graph pane there is
    // nothing left to do.
    if (!m_graphPane)
        return;
    // The size test comes first, so with fewer than two inputs the hint is not even requested.
    // When the call returns true, the method ends and the other hints wait for a later update,
    // which keeps them from covering this one.
    const bool mergeHintShown = m_scene->inputNodes().size() >= 2
        && showBalloonTipOnce(m_graphPane, nullptr, QStringLiteral("tip_select_multiple"),
                              QStringLiteral("Merge datasets"),
                              QStringLiteral("Select 2 or more dataset items to use "
                                             "Join/Lookup/Intersect/Subtract etc."),
                              QString(), hintDurationMs, true, true);
    if (mergeHintShown)
        return;
    // Counts items of all kinds, while the hint below counts transforms alone. With two inputs,
    // three transforms and a merge hint that returned false, both this hint and the next are
    // requested, provided their widgets exist.
    if (m_howDoIButton && nodes.size() >= 3) {
        showBalloonTipOnce(
            m_howDoIButton, nullptr, QStringLiteral("tip_how_do_I"), QStringLiteral("How Do I?"),
            QStringLiteral("Click here for help with common tasks."), QString(), hintDurationMs, true, true);
    }
    if (m_actionPane && m_scene->transformNodes().size() >= 3) {
        showBalloonTipOnce(
            m_actionPane->toFileButton(), m_actionPane, QStringLiteral("tip_output_button"),
            QStringLiteral("Ouput transformed dataset"),
            QStringLiteral("Click the 'To File' button (below the transform buttons) to export "
                           "the transformed dataset to a file.\nMultiple file formats are "
                           "supported."),
            QString(), hintDurationMs, true, true);
    }
}

// Three cases arise. Without a document path the action is disabled and its tip says to save
// first; with a path but no items it is disabled with the normal tip; with both it is enabled.
// Anything that changes the path or the items must lead to a call of this method.
void MainWindow::updateCommandLineAction()
{
    // Only the path counts: a document saved once still passes as saved while it has newer
    // changes.
    const bool saved = !m_documentPath.isEmpty();
    m_fileCommandLineAction->setEnabled(saved && !m_scene->nodes().isEmpty());
    // The command runs a document file: one never saved has none yet.
    const QString tip = saved ? QStringLiteral("Get text to use on the command line.")
                              : QStringLiteral("Save the document first: the command line runs a saved "
                                               ".transform document.");
    m_fileCommandLineAction->setToolTip(tip);
    // The status tip is a separate string, so without this line the status bar would go on showing
    // the earlier text.
    m_fileCommandLineAction->setStatusTip(tip);
}

// Copies the zoom state from the graph pane, which must exist, as it is not tested here. Zoom In
// and Zoom Out start disabled in the table and become usable through this call.
void MainWindow::updateZoomActions()
{
    m_viewZoomInAction->setEnabled(m_graphPane->canZoomIn());
    m_viewZoomOutAction->setEnabled(m_graphPane->canZoomOut());
    // A changed check mark emits toggled() but not triggered(), so a slot connected to toggled()
    // would run from here as well.
    m_viewZoomFitAction->setChecked(m_graphPane->isAutoZoom());
}

// For example, a stored 2 gives 32 by 32 pixels, while a stored 7 gives an invalid size and
// changes nothing.
void MainWindow::updateToolbarIconSize()
{
    const QSize size = iconSizeFor(appSettings()->toolbarIconSize());
    if (size.isValid())
        m_mainToolBar->setIconSize(size);
}

// Gives code outside the window access to a few actions without exposing the members. The window
// keeps ownership, so callers must not delete the result.
QAction *MainWindow::shellAction(ShellAction which) const
{
    switch (which) {
    case ShellAction::RunChanged:
        return m_runChangedAction;
    case ShellAction::RunSelected:
        return m_runSelectedAction;
    case ShellAction::ViewZoomSelected:
        return m_viewZoomSelectedAction;
    case ShellAction::ViewCompareHeaders:
        return m_viewCompareHeadersAction;
    case ShellAction::ViewCompareData:
        return m_viewCompareDataAction;
    case ShellAction::EditDelete:
        return m_editDeleteAction;
    }
    // Reached only for a value without a case above. As the switch has no default, compilers can
    // warn when a new enumerator is not handled.
    return nullptr;
}
