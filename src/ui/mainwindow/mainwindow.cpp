/*
 * Builds the main window, opens the first document and carries out runs without a window. The
 * constructor fixes the order: preferences, command line, panes, connections, then the document.
 * For a "cli" run it goes through loadDocument, which binds the file arguments, runs the scene,
 * and hands over to finishCommandLineRun for the report and the exit status. In a window the same
 * loadDocument may ask the user, then sets the modified mark and starts a new undo history. Both
 * paths share m_scene, m_documentPath and m_cli, so m_cli must be set before anything is shown.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/dates.h"
#include "core/enums.h"
#include "core/paths.h"
#include "core/runcontext.h"
#include "core/sysinfo.h"
#include "document/autorecovery.h"
#include "document/documentreader.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/outputnode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/fatal.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/finditemsdialog.h"
#include "ui/mainwindow/commandline.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/windowscreenfit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>

#include <exception>

namespace {

// A folder: the application keeps the folder of the path it is given.
QString storedFolder(const QString &key)
{
    // A key without a value gives an empty string.
    return appSettings()->keyValue(key).toString();
}

// The program's arguments. Only the program reads them: a test process's arguments name its
// test classes.
QStringList commandLineArguments()
{
    // An empty list parses without an error and sets no option, so a window made in a test starts
    // with neither a document nor a "cli" run.
    return ApplicationServices::servicesStarted() ? QCoreApplication::arguments() : QStringList();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // The services that were there before are kept, and the destructor puts them back.
    m_previousShellServices = setShellServices(this);
    setupUi();
    applyStoredPreferences();

    // Must come before everything that depends on m_cli: the screen fit, showing the window and
    // the choice between a run and a start document. An unusable command line ends the process
    // here, before the panes are built.
    readCommandLine();
    if (!m_cli)
        WindowScreenFit::install();

    updateToolbarIconSize();
    m_mainToolBar->addSeparator();
    m_howDoIButton = new HowDoIButton(m_mainToolBar);
    m_mainToolBar->addWidget(m_howDoIButton);
    m_mainToolBar->addAction(m_helpAction);

    buildPanes();
    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);

    // An action group is exclusive unless told otherwise, so checking one level below unchecks the
    // other two.
    auto *toolTipLevels = new QActionGroup(this);
    toolTipLevels->addAction(m_viewToolTipsOff);
    toolTipLevels->addAction(m_viewToolTipsBrief);
    toolTipLevels->addAction(m_viewToolTipsDetailed);
    Settings *settings = appSettings();
    // The check marks are set before connectActions, so restoring them here does not call the
    // toggled slots.
    m_viewCommentsAction->setChecked(settings->showComments());
    m_viewChangesAction->setChecked(settings->showChanges());
    m_viewWarningsAction->setChecked(settings->showWarnings());
    m_viewToggleThemeAction->setEnabled(isDarkModeSupported());
    // 0 is off and 1 is brief; whatever else is stored counts as detailed.
    switch (settings->showCenterPaneTips()) {
    case 0:
        m_viewToolTipsOff->setChecked(true);
        break;
    case 1:
        m_viewToolTipsBrief->setChecked(true);
        break;
    default:
        m_viewToolTipsDetailed->setChecked(true);
        break;
    }

    applyUiTheme();
    applyLocale(settings->locale(), false);
    m_statusBar->updateLocale();
    if (!m_cli) {
        show();
        restoreState(settings->keyValue(SettingsKey::mainWindowState).toByteArray(), 0);
        // restoreGeometry answers false when the stored bytes are empty or unusable, as on a first
        // start. The window then takes the default placement, or is maximized when the screen is
        // too small or unknown.
        if (!restoreGeometry(settings->keyValue(SettingsKey::mainWindowGeometry).toByteArray())) {
            const QScreen *screen = this->screen();
            const QRect placement = screen ? defaultPlacement(screen->availableSize()) : QRect();
            if (placement.isNull())
                showMaximized();
            else
                setGeometry(placement);
        }
    }
    onEnableTwoScreenMode();

    // The scene must exist before its signals can be connected, so these calls stay after
    // buildPanes. Marks changed from here on do reach their slots.
    connectActions();
    connectScene();
    createShortcuts();

    ApplicationServices::setDocumentFolder(storedFolder(SettingsKey::lastDocumentFolder));
    ApplicationServices::setInputFolder(storedFolder(SettingsKey::lastDataFolder));
    ApplicationServices::setOutputFolder(storedFolder(SettingsKey::lastOutputDataFolder));

    readRecentDocuments();
    updateWindowTitle();
    onUpdateRecentDocs();
    // Unlike the marks set further up, this one changes after connectActions, so toggling it also
    // runs onLogPaneVisibilityToggled. The comparison skips the call when the state already
    // agrees.
    if (settings->logPaneShown() != m_viewLogAction->isChecked())
        m_viewLogAction->setChecked(settings->logPaneShown());

    // Handles the events queued by the building of the window before a document is loaded.
    QCoreApplication::processEvents();
    // A run without a window ends the process inside this call, so the rest of the constructor
    // serves a window.
    if (m_cli)
        runCommandLineDocument();
    openStartDocument();

    updateItemActions();
    m_graphPane->onAutoZoom();
    updateZoomActions();
    {
        // The mark is brought in line with the tool bar, not the other way round, so the blocker
        // keeps the toggled slot from acting on it. isVisibleTo(this) tells whether the bar would
        // show with the window, even if the window itself is hidden.
        SignalBlocker blocker(m_viewToolBarAction);
        m_viewToolBarAction->setChecked(m_mainToolBar->isVisibleTo(this));
    }
    for (QMenu *menu : m_menuBar->findChildren<QMenu *>())
        copyToolTipsToStatusTips(menu);
    addShortcutsToToolTips();
    m_statusBar->updateMemoryUsage();

    if (settings->isIniFile() && !settings->isWritable()) {
        promptService()->showCriticalMessage(
            this,
            QStringLiteral("Cannot write preferences to '%1'.\nMake sure the file and folder have write "
                           "permission\nor store 'Preferences' in the %2.")
                .arg(QDir::toNativeSeparators(ApplicationServices::iniFilePath()),
                     QStringLiteral("User settings file")));
    }
    if (!isCommandLineRun() && settings->keyValue(SettingsKey::showGettingStarted).toBool()) {
        // Stored before showing, so the welcome never comes back whichever button closes it.
        settings->setKeyValue(SettingsKey::showGettingStarted, false);
        promptService()->showGettingStarted(this);
    }
    // After the welcome, which would close it before anyone read it.
    m_actionPane->showInputTip();
    // The check for updates waits two seconds, so it starts from the event loop and not within the
    // constructor.
    QTimer::singleShot(2000, this, &MainWindow::onAutoCheckForUpdates);
    qApp->installEventFilter(this);
    // The theme is looked at every 5 seconds. The timer is a child of the window and ends with it.
    auto *themePoll = new QTimer(this);
    connect(themePoll, &QTimer::timeout, this, &MainWindow::onUpdateUITheme);
    themePoll->start(5000);
    m_applyingUiTheme = false;
}

MainWindow::~MainWindow()
{
    // Closed while the window can still hear of it.
    delete m_findItemsDialog;
    // Stopped so that no pending undo step is processed while the window is being taken down.
    m_undoRedoTimer.stop();
    qApp->removeEventFilter(this);
    // The children die after this class's part of the window: none may call back into it.
    for (QObject *sender : std::initializer_list<QObject *> {m_scene, m_mainToolBar, m_hSplitter, m_logPane,
                                                             m_actionPane, m_graphPane, m_itemPane, qApp}) {
        // Disconnects just the connections whose receiver is this window; what the senders have
        // connected among themselves stays.
        if (sender)
            sender->disconnect(this);
    }
    Settings *settings = appSettings();
    settings->incrementSessions();
    settings->setKeyValue(SettingsKey::lastDocumentFolder, ApplicationServices::documentFolder());
    settings->setKeyValue(SettingsKey::lastDataFolder, ApplicationServices::inputFolder());
    settings->setKeyValue(SettingsKey::lastOutputDataFolder, ApplicationServices::outputFolder());
    // A hidden pane reports no width; it keeps the one it had.
    QList<int> widths = m_hSplitter->sizes();
    // A width of 0 is replaced by the stored one: sizes 0, 900, 300 with stored 200, 800, 300 are
    // saved as 200, 900, 300. The second loop condition guards against a stored list that is
    // shorter or empty.
    const QList<int> stored = settings->splitterWidths();
    for (int i = 0; i < widths.size() && i < stored.size(); ++i) {
        if (widths.at(i) == 0)
            widths[i] = stored.at(i);
    }
    settings->setSplitterWidths(widths);
    settings->setLogPaneShown(m_viewLogAction->isChecked());
    clearUndoHistory();
    // The earlier services are put back only if this window is still the current one, so whatever
    // took over in the meantime is not displaced.
    if (shellServices() == this)
        setShellServices(m_previousShellServices);
}

// Centres a 1400 by 900 window: on 1920 by 1080 it starts at (260, 90), as (1920 - 1400) / 2 and
// (1080 - 900) / 2. A screen that is not larger in both directions gives a null rectangle, which
// the constructor takes as a request to maximize.
QRect MainWindow::defaultPlacement(const QSize &available)
{
    const QSize size(1400, 900);
    if (available.width() <= size.width() || available.height() <= size.height())
        return QRect();
    return QRect(QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2),
                 size);
}

void MainWindow::buildPanes()
{
    // The order in which the panes get m_hSplitter as parent fixes their index: action pane 0, the
    // middle splitter 1, item pane 2. The stored widths and the stretch factors below rely on it.
    m_hSplitter = new QSplitter(Qt::Horizontal, this);
    setCentralWidget(m_hSplitter);
    m_actionPane = new ActionPane(m_hSplitter);
    m_scene = new GraphScene(this);
    // The empty scene counts as the saved state until a document is opened.
    m_savedScene = m_scene;
    m_scene->setBackgroundBrush(QBrush(ApplicationServices::color(ColourRole::Background)));
    // The canvas and the log share this nested splitter, so the log takes its height from the
    // canvas alone and the side panes keep theirs.
    m_vSplitter = new QSplitter(Qt::Vertical, m_hSplitter);
    QSizePolicy policy = m_vSplitter->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    m_vSplitter->setSizePolicy(policy);
    m_graphPane = new GraphPane(m_vSplitter);
    m_graphPane->setScene(m_scene);
    m_logPane = new LogPane(m_vSplitter);
    m_logPane->setVisible(m_viewLogAction->isChecked());
    m_itemPane = new ItemPane(m_hSplitter);
    const QList<int> widths = appSettings()->splitterWidths();
    // A list of another length does not fit the three panes and is ignored, which leaves the
    // splitter's own division.
    if (widths.size() == 3)
        m_hSplitter->setSizes(widths);
    // Room gained when the window grows goes to the canvas, not to the side panes.
    m_hSplitter->setStretchFactor(0, 0);
    m_hSplitter->setStretchFactor(1, 1);
    m_hSplitter->setStretchFactor(2, 0);
}

void MainWindow::connectActions()
{
    // Commands use triggered, which setChecked does not emit. Switches use toggled, which follows
    // a change of state made by the user or by code. Code that sets a switch without wanting its
    // slot to run must therefore block the signal, as loadDocument does for the grid.
    connect(m_fileNewAction, &QAction::triggered, this, &MainWindow::onFileNewAction);
    connect(m_fileOpenAction, &QAction::triggered, this, &MainWindow::onFileOpenAction);
    connect(m_fileOpenRecentAction, &QAction::triggered, this, &MainWindow::onFileOpenRecentAction);
    connect(m_fileSaveAction, &QAction::triggered, this, &MainWindow::onFileSaveAction);
    connect(m_fileSaveAsAction, &QAction::triggered, this, &MainWindow::onFileSaveAsAction);
    connect(m_fileNewWindowAction, &QAction::triggered, this, &MainWindow::onFileNewWindowAction);
    connect(m_fileNotesAction, &QAction::triggered, this, &MainWindow::onFileNotesAction);
    connect(m_fileBatchProcessAction, &QAction::triggered, this, &MainWindow::onBatchProcessAction);
    connect(m_fileCommandLineAction, &QAction::triggered, this, &MainWindow::onCommandLineAction);
    connect(m_fileExitAction, &QAction::triggered, this, &MainWindow::onFileExitAction);
    connect(m_editUndoAction, &QAction::triggered, this, &MainWindow::onEditUndo);
    connect(m_editRedoAction, &QAction::triggered, this, &MainWindow::onEditRedo);
    connect(m_editSnapToGridAction, &QAction::toggled, this, &MainWindow::onSnapToGridToggled);
    connect(m_editSelectAllAction, &QAction::triggered, this, &MainWindow::onEditSelectAllAction);
    connect(m_editDeleteAction, &QAction::triggered, this, &MainWindow::onEditDeleteAction);
    connect(m_editLocaleAction, &QAction::triggered, this, &MainWindow::onEditLocale);
    connect(m_editPreferencesAction, &QAction::triggered, this, &MainWindow::onEditPreferences);
    connect(m_runAutoAction, &QAction::toggled, this, &MainWindow::onRunAutoToggled);
    connect(m_runEverythingAction, &QAction::triggered, this, &MainWindow::onRunEverythingAction);
    connect(m_runChangedAction, &QAction::triggered, this, &MainWindow::onRunChangesAction);
    connect(m_runSelectedAction, &QAction::triggered, this, &MainWindow::onRunSelectedAction);
    connect(m_runStopAction, &QAction::triggered, this, &MainWindow::onRunStopAction);
    connect(m_viewZoomFitAction, &QAction::toggled, this, &MainWindow::onZoomToFitToggled);
    connect(m_viewZoomInAction, &QAction::triggered, this, &MainWindow::onZoomIn);
    connect(m_viewZoomOutAction, &QAction::triggered, this, &MainWindow::onZoomOut);
    connect(m_viewZoomSelectedAction, &QAction::triggered, this, &MainWindow::onZoomSelected);
    connect(m_viewFindAction, &QAction::triggered, this, &MainWindow::onFind);
    connect(m_viewZoomMagnifyAction, &QAction::toggled, this, &MainWindow::onMagnifyUnderCursor);
    connect(m_viewNodeSummaryAction, &QAction::triggered, this, &MainWindow::onViewNodeSummary);
    connect(m_viewTimingProfileAction, &QAction::toggled, this, &MainWindow::onViewTimingProfileToggled);
    connect(m_viewCommentsAction, &QAction::toggled, this, &MainWindow::onShowCommentsToggled);
    connect(m_viewChangesAction, &QAction::toggled, this, &MainWindow::onShowChangesToggled);
    connect(m_viewWarningsAction, &QAction::toggled, this, &MainWindow::onShowWarningsToggled);
    connect(m_viewToolTipsDetailed, &QAction::toggled, this,
            &MainWindow::onShowCenterToolTipsDetailedToggled);
    connect(m_viewToolTipsBrief, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsBriefToggled);
    connect(m_viewToolTipsOff, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsOffToggled);
    connect(m_viewToolBarAction, &QAction::toggled, this, &MainWindow::onToolBarVisibilityToggled);
    connect(m_viewActionPaneAction, &QAction::toggled, this, &MainWindow::onActionPaneVisibilityToggled);
    connect(m_viewLogAction, &QAction::toggled, this, &MainWindow::onLogPaneVisibilityToggled);
    connect(m_viewItemPaneAction, &QAction::toggled, this, &MainWindow::onItemPaneVisibilityToggled);
    connect(m_viewTwoScreensAction, &QAction::toggled, this, &MainWindow::onTwoScreenModeToggled);
    connect(m_viewToggleThemeAction, &QAction::triggered, this, &MainWindow::onToggleUITheme);
    connect(m_viewCompareHeadersAction, &QAction::triggered, this, &MainWindow::onCompareHeaders);
    connect(m_viewCompareDataAction, &QAction::triggered, this, &MainWindow::onCompareDatasets);
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::onHelp);
    connect(m_helpAboutAction, &QAction::triggered, this, &MainWindow::onHelpAbout);
    connect(m_helpQuickStartAction, &QAction::triggered, this, &MainWindow::onHelpQuickStart);
    connect(m_helpExpertTipsAction, &QAction::triggered, this, &MainWindow::onHelpExpertTips);
    connect(m_helpKeyboardShortcutsAction, &QAction::triggered, this, &MainWindow::onHelpKeyboardShortcuts);
    connect(m_helpFAQAction, &QAction::triggered, this, &MainWindow::onHelpFAQ);
    connect(m_helpForumAction, &QAction::triggered, this, &MainWindow::onHelpForum);
    connect(m_helpSupportAction, &QAction::triggered, this, &MainWindow::onHelpSupport);
    connect(m_helpCheckForUpdatesAction, &QAction::triggered, this, &MainWindow::onHelpCheckForUpdates);
    connect(m_helpSubscribeToNewsletterAction, &QAction::triggered, this, &MainWindow::onHelpSubToNewsletter);
    connect(m_mainToolBar, &QToolBar::visibilityChanged, this, &MainWindow::onToolBarVisibilityChanged);
    connect(m_hSplitter, &QSplitter::splitterMoved, this, &MainWindow::onHSplitterMoved);
    connect(m_logPane, &LogPane::sizeChange, this, &MainWindow::onLogPaneSizeChanged);
    // The pane's buttons carry no place on the canvas, so the slot gets a null point.
    connect(m_actionPane, &ActionPane::inputFileClicked, this, [this] { onInputDataFromFile(QPointF()); });
    connect(m_actionPane, &ActionPane::inputClipboardClicked, this,
            [this] { onInputFromClipboard(QPointF()); });
    connect(m_actionPane, &ActionPane::addedTransform, this, &MainWindow::onAddedTransform);
    connect(m_actionPane, &ActionPane::outputFileClicked, this, &MainWindow::onOutputDataToFile);
    connect(m_graphPane, &GraphPane::zoomButtonClicked, this, &MainWindow::onZoomButtonClicked);
    connect(m_graphPane, &GraphPane::typedCharInNote, this, &MainWindow::onAppendToNote);
    connect(m_itemPane, &ItemPane::nodeStatusChanged, this, &MainWindow::onUpdateRunStatus);
    connect(m_itemPane, &ItemPane::nodeCommentChanged, this, &MainWindow::onNodeCommentChange);
    connect(m_itemPane, &ItemPane::closed, this, &MainWindow::onItemPaneClosed);
    connect(m_itemPane, &ItemPane::selectedDataCellsChanged, this,
            &MainWindow::onUpdateSelectedDataCellsSummary);
    // Two signals lead to the same slot: the pane reports a new selection, and the status bar asks
    // for the figures by itself.
    connect(m_statusBar, &StatusBar::selectionStatsWanted, this,
            &MainWindow::onUpdateSelectedDataCellsSummary);
    connect(m_itemPane, &ItemPane::changeNeedsSave, this, &MainWindow::onChangeNeedsSave);
    // The heartbeat reaches the status bar through the application services.
    connect(qApp, &QGuiApplication::screenAdded, this, &MainWindow::onEnableTwoScreenMode);
    // A screen that comes or goes calls the same slot as the constructor, so the two-screen action
    // is judged anew in both cases.
    connect(qApp, &QGuiApplication::screenRemoved, this, &MainWindow::onEnableTwoScreenMode);
    connect(&m_undoRedoTimer, &QTimer::timeout, this, &MainWindow::onProcessUndoRedoChanges);
    connect(m_statusBar, &StatusBar::feedbackClicked, this, &MainWindow::onFeedbackClicked);
    connect(m_statusBar, &StatusBar::selectIconsOfType, this, &MainWindow::onSelectIconsOfType);
}

void MainWindow::createShortcuts()
{
    m_editUndoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_editRedoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    m_editLocaleAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+L")));
    m_viewZoomMagnifyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    m_viewCompareHeadersAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    m_viewCompareDataAction->setShortcut(QKeySequence(QStringLiteral("Alt+D")));

    // The slot type is left open so that the helper takes member functions as well as lambdas.
    // ApplicationShortcut lets the keys work while another window of the program is active, not
    // just this one.
    auto add = [this](const QKeySequence &keys, auto slot) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(QStringLiteral("Ctrl+D")), &MainWindow::onDuplicateBranch);
    add(QKeySequence(Qt::ALT | Qt::Key_Left), &MainWindow::onCenterPaneFocus);
    add(QKeySequence(Qt::ALT | Qt::Key_Right), &MainWindow::onRightPaneFocus);
    // Qt's digit keys have consecutive codes, so Key_0 + 3 is the 3 key. The digit is captured by
    // value: a reference would dangle once the loop has ended.
    for (int digit = 1; digit <= 9; ++digit)
        add(QKeySequence(Qt::CTRL | (Qt::Key_0 + digit)), [this, digit] { onCtrlDigit(digit); });
    for (int digit = 1; digit <= 9; ++digit)
        add(QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_0 + digit)),
            [this, digit] { onShiftCtrlDigit(digit); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Left), &MainWindow::onCtrlKeyLeft);
    add(QKeySequence(Qt::CTRL | Qt::Key_Right), &MainWindow::onCtrlKeyRight);
    add(QKeySequence(Qt::CTRL | Qt::Key_Up), &MainWindow::onCtrlKeyUp);
    add(QKeySequence(Qt::CTRL | Qt::Key_Down), &MainWindow::onCtrlKeyDown);
    add(QKeySequence(QStringLiteral("Ctrl+K")), &MainWindow::onSetFocusToTransformFilter);
}

void MainWindow::applyStoredPreferences()
{
    Settings *settings = appSettings();
    // Stored back so that the key exists after every start.
    settings->setLocale(settings->locale());
    // The font is set only when it differs from the one in use, which spares the widgets a
    // needless font change.
    const QFont font = settings->uiFont();
    if (font != ApplicationServices::uiFont())
        QApplication::setFont(font);
    // Counting of processed rows starts today when no valid date is stored; a valid one is left
    // alone.
    if (!settings->totalRowsProcessedStartDate().isValid())
        settings->setTotalRowsProcessedStartDate(QDate::currentDate());
    // Sets the choice for work done outside a run.
    RunContext::outsideRuns().optimizeFor = fromInt<OptimizeFor>(settings->optimizeFor());
}

void MainWindow::readCommandLine()
{
    const CommandLineParse parse = parseCommandLine(commandLineArguments(), QDir::currentPath());
    const CommandLineOptions &options = parse.options;
    // The command-line state is set before the first line is logged and before anything below can
    // abort.
    m_cli = options.cli;
    if (m_cli)
        setCommandLineRun(true);
    m_verbose = options.verbose;
    m_newWindow = options.newWindow;
    // Kept until a document is loaded; bindFileArgumentsOnce then uses the values up.
    m_fileArguments = options.fileArguments;
    m_commandLineDocument = options.documentPath;
    // The log file is opened before the version, the build or an error is logged, so that those
    // lines reach it. That the file cannot be opened is logged but does not stop the program.
    if (!options.logPath.isEmpty() && !openLogFile(options.logPath))
        logError(QStringLiteral("Could not open log file at '%1'").arg(options.logPath));
    // After a parse error this is false, so just the error is logged and not the version in front
    // of it.
    if (parse.argumentsComplete) {
        if (options.version)
            logInfo(QStringLiteral("Morvane %1").arg(versionText()));
        if (options.build)
            logInfo(buildDateTimeText());
    }
    // Applies with or without the "cli" option: a wrong argument ends the program before a window
    // appears.
    if (!parse.errorText.isEmpty())
        abortWithError(parse.errorText);
}

void MainWindow::runCommandLineDocument()
{
    // The run happens here, outside event delivery: whatever escapes it takes the fatal path that
    // the event loop would give it.
    std::exception_ptr escaped;
    try {
        // The path is not empty here: the parser reports "cli" without a document as an error, and
        // readCommandLine has then already aborted.
        loadDocument(m_commandLineDocument);
    } catch (...) {
        escaped = std::current_exception();
    }
    // Done after the catch block has been left; the exception_ptr keeps the exception alive until
    // then.
    if (escaped)
        exitForEscapedException(escaped);
    // loadDocument ends a command-line run in every case; should it ever return, the process
    // must not wait in an event loop without a window.
    abortWithError(QStringLiteral("Unable to open '%1'").arg(m_commandLineDocument));
}

void MainWindow::openStartDocument()
{
    // The sources are tried in order: a recovery file, the document named on the command line,
    // then the choice in the preferences. The first that yields a path wins.
    QString candidate;
    // Each copy that ended without its changes saved left a file; the first one taken opens here,
    // the others wait for the next start. A file declined is discarded: the user has seen it.
    for (const QString &orphan : orphanedAutoRecoveryFiles()) {
        // Held while asked, so that a copy starting meanwhile does not offer it too.
        if (!claimAutoRecoveryFile(orphan))
            continue;
        // The text and the age in the question describe the file just claimed, which is why
        // claiming comes before asking.
        const PromptButton answer = promptService()->showWarningMessage(
            this,
            QStringLiteral("An automatic recovery file of %1 was created %2 ago. Do you wish to open it?")
                .arg(autoRecoveryDocumentText(autoRecoveryFilePath()),
                     timeSpanText(autoRecoveryAgeSeconds())),
            PromptButton::Ok | PromptButton::Cancel);
        if (answer == PromptButton::Ok) {
            // The claim is kept on this path: the file is about to be loaded and still holds the
            // only copy of the changes.
            candidate = autoRecoveryFilePath();
            break;
        }
        discardClaimedAutoRecoveryFile();
    }
    if (candidate.isEmpty())
        candidate = m_commandLineDocument;
    // The "new_window" option switches off just the preferences. A recovery file or a named
    // document is still opened.
    if (candidate.isEmpty() && !m_newWindow) {
        Settings *settings = appSettings();
        switch (static_cast<StartupAction>(settings->openPreviousAtStart())) {
        case StartupAction::OpenPrevious:
            candidate = settings->previousPath();
            // A relative stored path counts from the program's folder, not from the current one,
            // so it does not depend on where the program was started.
            if (!candidate.isEmpty() && QDir::isRelativePath(candidate))
                candidate = resolvePath(candidate, ApplicationServices::applicationFolder());
            break;
        case StartupAction::ShowOpenRecent:
            // A dialog closed without a choice gives no value, which becomes an empty candidate
            // and so an empty document.
            if (m_fileOpenRecentAction->isEnabled())
                candidate = promptService()
                                ->chooseRecentDocument(this, m_recentDocsWindow, QString())
                                .value_or(QString());
            break;
        case StartupAction::DontOpenAnything:
            break;
        }
    }
    // A candidate that no longer exists is dropped without a message, so a deleted previous
    // document does not disturb the start.
    if (!candidate.isEmpty() && QFileInfo::exists(candidate) && candidate != m_documentPath)
        loadDocument(candidate);
}

void MainWindow::connectScene()
{
    // These connections belong to the scene object that m_scene points to now. If m_scene is
    // pointed at another scene, that one has to be connected as well.
    connect(m_scene, &GraphScene::selectionChanged, this, &MainWindow::onGraphSelectionChanged);
    connect(m_scene, &GraphScene::doubleClickNode, this, &MainWindow::onShowNodeFullscreen);
    connect(m_scene, &GraphScene::nodesAdded, this, &MainWindow::onNodesChanged);
    connect(m_scene, &GraphScene::nodeDataChanged, this, &MainWindow::onNodeDataChanged);
    connect(m_scene, &GraphScene::nodeParametersChanged, this, &MainWindow::onNodeParameterChanged);
    connect(m_scene, &GraphScene::nodesDeleted, this, &MainWindow::onNodesChanged);
    // The scene sends no list with this signal, so the lambda hands over its nodes at the moment
    // of the call.
    connect(m_scene, &GraphScene::nodesPosChanged, this, [this] { onNodesPosChanged(m_scene->nodes()); });
    connect(m_scene, &GraphScene::completedTransforms, this, &MainWindow::onCompletedTransforms);
    connect(m_scene, &GraphScene::fileOpen, this, &MainWindow::onFileOpen);
    connect(m_scene, &GraphScene::showStatusBarMessage, this, &MainWindow::onShowStatusBarMessage);
    connect(m_scene, &GraphScene::showWarningMessage, this, &MainWindow::onShowWarningMessage);
    connect(m_scene, &GraphScene::showCriticalMessage, this, &MainWindow::onShowCriticalMessage);
    connect(m_scene, &GraphScene::showTempMessage, this, &MainWindow::onShowTempMessage);
    connect(m_scene, &GraphScene::showLogMessage, this, &MainWindow::onShowLogMessage);
    connect(m_scene, &GraphScene::showNodeLogMessage, this, &MainWindow::onShowLogMessage);
    connect(m_scene, &GraphScene::showProgress, this, &MainWindow::onShowProgress);
    connect(m_scene, &GraphScene::allowUserInteraction, this, &MainWindow::onAllowUserInteraction);
    // Direct slots run in the order they were connected, so the window handles added nodes before
    // the canvas does.
    connect(m_scene, &GraphScene::nodesAdded, m_graphPane, &GraphPane::onNodesAdded);
    connect(m_scene, &GraphScene::nodesDeleted, m_graphPane, &GraphPane::onNodesDeleted);
    connect(m_scene, &GraphScene::transformNodeAddedByUser, m_actionPane,
            &ActionPane::onTransformNodeAddedByUser);
    connect(m_actionPane, &ActionPane::highlightTransformNodes, m_scene,
            &GraphScene::onHighlightTransformNodes);
}

bool MainWindow::loadDocument(const QString &path)
{
    const QString workingPath
        = QDir::isRelativePath(path) ? resolvePath(path, ApplicationServices::applicationFolder()) : path;
    m_statusBar->showMessage(QStringLiteral("Loading %1").arg(workingPath), 2000);
    // The lock on the document shown so far is given up first; held on, it would be in the way
    // when the same file is opened again.
    m_documentLock.release();
    // Only an existing file is locked, before it is read, so that Cancel still leaves everything
    // as it was; a missing file goes on to the reader's own message.
    if (!isAutoRecoveryFile(workingPath) && QFileInfo::exists(workingPath)) {
        // The file must be writable and the lock must be free; the lock is not tried on a file
        // that cannot be written. Without a window nobody can be asked, so the run goes on and
        // just reads the document.
        const bool locked = QFileInfo(workingPath).isWritable() && m_documentLock.acquire(workingPath);
        if (!locked && !m_cli) {
            const PromptButton answer = promptService()->showCriticalMessage(
                this,
                QStringLiteral(
                    "Cannot open '%1' to write.\nYou may have insufficient access, it may be read-only "
                    "or it may be open in another application.\nOpen it read-only and select "
                    "'File'>Save as...' to save it to a different filename/folder.")
                    .arg(workingPath),
                PromptButton::Ok | PromptButton::Cancel);
            if (answer != PromptButton::Ok)
                return false;
        }
    }
    // From here on a pending undo step would mix the old document with the new one.
    m_undoRedoTimer.stop();

    bool autoRun = true;
    bool laterVersion = false;
    QString errorText;
    QString infoText;
    QString locale;
    bool read = false;
    setWindowModified(false);
    // Stays set until the document is complete or could not be read, so both ways out below have
    // to reset it.
    m_openingDocument = true;
    {
        BusyCursor busy;
        // clearDocument is handed to the reader and not called here: the old content goes when the
        // reader calls it.
        read = readDocument(m_scene, &m_notes, &m_batchValues, workingPath, &autoRun, &errorText, &infoText,
                            &laterVersion, &locale, [this, &workingPath] { clearDocument(workingPath); });
        // The mark follows the scene that was just read. The blocker keeps the toggled slot from
        // treating this as a change made by the user.
        if (m_editSnapToGridAction->isChecked() != m_scene->snapToGrid()) {
            SignalBlocker blocker(m_editSnapToGridAction);
            m_editSnapToGridAction->setChecked(m_scene->snapToGrid());
        }
    }
    if (!read) {
        m_openingDocument = false;
        updateWindowTitle();
        // With no window the process ends at this point; the lines after it tell the user of an
        // open window instead.
        if (m_cli) {
            abortWithError(QStringLiteral("Unable to open '%1': %2")
                               .arg(QFileInfo(workingPath).absoluteFilePath(), errorText));
        }
        m_documentLock.release();
        promptService()->showCriticalMessage(this, errorText);
        return false;
    }
    m_scene->updateSceneRect();
    m_graphPane->onZoomToFit();
    // Emitted by hand so that the window and the canvas take in the nodes that were read.
    emit m_scene->nodesAdded();

    // The document's own setting is kept, because autoRun may change below and the difference
    // decides whether the document counts as modified.
    const bool documentAutoRun = autoRun;
    bool inputReplaced = false;
    bool outputsDisabled = false;
    // A run from the command line asks nothing: the locale changes without a message, and the
    // scene runs even if the document has automatic running switched off.
    if (m_cli) {
        if (!locale.isEmpty())
            applyLocale(QLocale(locale), false);
        autoRun = true;
    } else {
        if (!locale.isEmpty())
            applyLocale(QLocale(locale), true);
        if (!infoText.isEmpty())
            promptService()->showWarningMessage(this, infoText);
        inputReplaced = replaceMissingInputFiles(workingPath);
        // The recovery copy stands for the document it was written from, which has no name yet.
        if (autoRun) {
            // autoRun is passed by pointer, so the policy can switch it off as well as disable
            // outputs.
            outputsDisabled = applyOpenAutoRunPolicy(
                isAutoRecoveryFile(workingPath) ? QStringLiteral("Recovered document") : workingPath,
                &autoRun);
        }
    }
    // Remembers the state of the recovery file that this window has opened.
    if (isAutoRecoveryFile(workingPath))
        m_ownRecoveryStamp = autoRecoveryFileStamp();

    if (!isAutoRecoveryFile(workingPath))
        ApplicationServices::setDocumentFolder(workingPath);

    // Has to come before the run is started below, so that the inputs are read from the files
    // given on the command line.
    const bool inputRepointed = bindFileArgumentsOnce();

    if (m_cli) {
        if (m_verbose) {
            logInfo(QStringLiteral("Start processing '%1' on %2")
                        .arg(m_documentPath, formatDateTime(QDateTime::currentDateTime())));
        }
        // Turns off the confirmation for writing several files, since nobody is there to give it.
        for (OutputNode *output : m_scene->outputNodes())
            output->setMultiFileConfirm(false);
    }

    QCoreApplication::processEvents();
    // setChecked emits toggled only on a change of state. When the mark already agrees, the scene
    // is therefore called directly; otherwise the toggled slot takes care of it. Calling both
    // would handle the start twice.
    if (m_runAutoAction->isChecked() == autoRun)
        m_scene->autoRun();
    else
        m_runAutoAction->setChecked(autoRun);

    checkOutputsWritingSameFile();

    // Ends the process with the exit status of the run, so what follows concerns an open window.
    if (m_cli)
        finishCommandLineRun(infoText);

    onGraphSelectionChanged();
    m_openingDocument = false;
    updateWindowTitle();
    // The document counts as modified when what is now loaded differs from its file: another
    // automatic run setting, a replaced or repointed input or disabled outputs. A recovered
    // document has no saved file of its own and so counts too.
    setWindowModified(autoRun != documentAutoRun || inputReplaced || outputsDisabled || inputRepointed
                      || isAutoRecoveryFile(workingPath));
    if (laterVersion) {
        const PromptButton answer = promptService()->showWarningMessage(
            this,
            QStringLiteral("This document was created with a later version of the software.\n"
                           "Some information may not be readable and information may be lost if you "
                           "overwrite the existing document.\nIt is recommended that you click 'Save' "
                           "and save to a new document before continuing."),
            PromptButton::Save | PromptButton::Cancel);
        if (answer == PromptButton::Save)
            saveDocumentAs();
    }
    m_viewZoomFitAction->setChecked(true);
    // Done last, so that the changes made while opening cannot be undone into a half-loaded
    // document.
    clearUndoHistory();
    // A document that changed as it opened has no saved state to come back to.
    m_savedScene = isWindowModified() ? nullptr : m_scene;
    return true;
}

bool MainWindow::bindFileArgumentsOnce()
{
    // The values are taken out before they are used, so a document opened later in the same window
    // is not bound to them again.
    const QStringList values = m_fileArguments;
    m_fileArguments.clear();
    bool inputChanged = false;
    for (const QString &value : values) {
        // Passed one at a time: applyFileArguments stops at its first error, and in a window the
        // values after a bad one should still be bound.
        const AliasBinding binding = applyFileArguments(m_scene, {value});
        inputChanged = inputChanged || binding.inputChanged;
        if (binding.errorText.isEmpty())
            continue;
        if (m_cli)
            abortWithError(binding.errorText);
        // An open window keeps its document: the value is skipped.
        promptService()->showWarningMessage(this, binding.errorText);
    }
    return inputChanged;
}

void MainWindow::finishCommandLineRun(const QString &infoText)
{
    // Remarks from the reader go out as errors but do not change the exit status, which depends on
    // the nodes alone.
    if (!infoText.isEmpty())
        logError(infoText);
    for (const ReportLine &line : runReportLines(m_scene, m_verbose)) {
        if (line.error)
            logError(line.text);
        else
            logInfo(line.text);
    }
    if (m_verbose) {
        logInfo(QStringLiteral("Finished processing '%1' on %2")
                    .arg(m_documentPath, formatDateTime(QDateTime::currentDateTime())));
    }
    // The report has to be logged before this, as the process ends here.
    exitProcess(runExitCode(m_scene));
}

void MainWindow::clearDocument(const QString &newPath)
{
    // The item pane gives up its widget before the scene drops its nodes. Keep that order, as the
    // widget belongs to an item of the old document.
    m_itemPane->clearItemWidget();
    m_logPane->clear();
    m_scene->clear();
    m_statusBar->updateNodeStatus();
    m_batchValues.clear();
    // An empty list resets the counts shown in the action pane.
    m_actionPane->updateNodeCounts({});
    updateItemActions();
    // From here on the window shows the document being read, never the one it replaces.
    onGraphSelectionChanged();
    setDocumentPath(newPath);
    m_statusBar->updateLocale();
    m_statusBar->updateMemoryUsage();
}

void MainWindow::clearUndoHistory()
{
    // Drops the oldest entry until none is left. The loop relies on dropUndoScene taking the entry
    // out of the list; otherwise it would not end.
    while (!m_undoScenes.isEmpty())
        dropUndoScene(0);
    // -1 stands for no position, as the list has no valid index once it is empty.
    m_undoIndex = -1;
    updateUndoRedoActions();
}

void MainWindow::setDocumentPath(const QString &path)
{
    // An empty path and the recovery file both leave the document unnamed, so the recovery file
    // does not appear among the recent documents.
    if (path.isEmpty() || isAutoRecoveryFile(path))
        m_documentPath.clear();
    else
        m_documentPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!m_documentPath.isEmpty())
        addRecentDocument(m_documentPath);
    updateWindowTitle();
    updateCommandLineAction();
}

// The leading colons pick the free function; without them this method and logError below would
// call themselves without end.
void MainWindow::logInfo(const QString &text)
{
    ::logInfo(text);
}

void MainWindow::logError(const QString &text)
{
    ::logError(text);
}

void MainWindow::abortWithError(const QString &text)
{
    // The reason is logged before the closing line, and both before the process ends. The -1
    // reaches a POSIX shell as 255, the status that commandLineExitHelp lists for an unusable
    // document or argument.
    logError(text);
    logError(QStringLiteral("Aborted processing"));
    exitProcess(-1);
}

void MainWindow::onShowStatusBarMessage(const QString &message)
{
    // Shown without a time limit, so it stays until another message replaces or clears it.
    // onShowTempMessage passes 5000 milliseconds instead.
    m_statusBar->showMessage(message);
}

void MainWindow::onShowTempMessage(const QString &message)
{
    m_statusBar->showMessage(message, 5000);
}

void MainWindow::onShowWarningMessage(const QString &message)
{
    promptService()->showWarningMessage(this, message);
}

void MainWindow::onShowCriticalMessage(const QString &message)
{
    promptService()->showCriticalMessage(this, message);
}

void MainWindow::onShowLogMessage(const QString &message)
{
    m_logPane->appendMessage(message);
}

void MainWindow::applyLocale(const QLocale &locale, bool warn)
{
    // QLocale() is the current default, so asking for the locale already in use does nothing and
    // shows no message.
    if (locale == QLocale())
        return;
    // The default serves QLocale objects made later, while setLocale reaches this window and the
    // children that have no locale of their own. Both are needed for texts and widgets to agree.
    QLocale::setDefault(locale);
    setLocale(locale);
    m_statusBar->updateLocale();
    m_statusBar->updateMemoryUsage();
    // The message needs both the caller's wish and the preference. The start and command-line runs
    // pass false.
    if (warn && appSettings()->warnOnLocaleChange()) {
        promptService()->showInformationMessage(
            this,
            QStringLiteral("The locale has changed to %1.\nYou can turn off this warning in 'Preferences'.")
                .arg(localeDisplayName(locale)));
    }
}

void MainWindow::onFileOpen(const QString &path)
{
    // A running scene must not be replaced under its own run, and the user may still cancel to
    // keep unsaved changes.
    if (m_scene->isRunning() || !confirmSaveChanges())
        return;
    // The recovery file goes only after the new document has been loaded; if loading fails or is
    // cancelled, it is still there.
    if (loadDocument(path))
        removeOwnAutoRecoveryFile();
}

void MainWindow::onFileOpenAction()
{
    if (m_scene->isRunning() || !confirmSaveChanges())
        return;
    const QString path = promptService()->getOpenFileName(
        this, QStringLiteral("Open"), ApplicationServices::documentFolder(),
        QStringLiteral("%1 (*.%2)").arg(QStringLiteral("Morvane"), QStringLiteral("transform")));
    // Handles waiting events first, so the file dialog can disappear before the loading keeps the
    // program busy.
    QCoreApplication::processEvents();
    if (!path.isEmpty() && loadDocument(path))
        removeOwnAutoRecoveryFile();
}

QString MainWindow::documentPath() const
{
    // Empty for a new or a recovered document; otherwise absolute, with the platform's separators.
    return m_documentPath;
}

bool MainWindow::autoRunChecked() const
{
    // The check mark itself holds the state; there is no second copy to keep in step.
    return m_runAutoAction->isChecked();
}

void MainWindow::updateMemoryUsage()
{
    // The constructor makes the status bar after the panes, so a call before that finds none.
    if (m_statusBar)
        m_statusBar->updateMemoryUsage();
}

void MainWindow::onNodesPosChanged(const QList<Node *> &)
{
    // The list of moved nodes is not used: the zoom and the marks below concern the whole scene.
    m_graphPane->onAutoZoom();
    // Clearing every mark lets the next drag open its own undo step.
    for (Node *node : m_scene->nodes())
        node->setMoving(false);
    markGraphChanged();
}

void MainWindow::checkOutputsWritingSameFile()
{
    // Just a warning: the outputs are neither changed nor stopped. An empty text means that no
    // file is shared.
    const QString text = outputsWritingSameFileText(m_scene);
    if (!text.isEmpty())
        promptService()->showWarningMessage(this, text);
}

void MainWindow::raiseMainWindow() { }

QColor MainWindow::highlightColor() const
{
    // Read from the Active group, so the colour stays the same while another window has the focus.
    return palette().color(QPalette::Active, QPalette::Highlight);
}

bool MainWindow::isDocumentModified() const
{
    // The window's modified mark is the record of unsaved changes, the one that loadDocument sets
    // at its end.
    return isWindowModified();
}
