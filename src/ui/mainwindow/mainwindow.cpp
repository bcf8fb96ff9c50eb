#include "ui/mainwindow/mainwindow.h"

#include "core/dataset.h"
#include "core/dates.h"
#include "core/paths.h"
#include "core/sysinfo.h"
#include "document/autorecovery.h"
#include "document/documentreader.h"
#include "graph/graphscene.h"
#include "graph/outputnode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/fatal.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/mainwindow/commandline.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>

#include <exception>

namespace {

// A folder: the application keeps the folder of the path it is given.
QString storedFolder(const QString &key)
{
    return appSettings()->keyValue(key).toString();
}

// The program's arguments. Only the program reads them: a test process's arguments name its
// test classes.
QStringList commandLineArguments()
{
    return ApplicationServices::servicesStarted() ? QCoreApplication::arguments() : QStringList();
}

QAction *newAction(QObject *parent, const char *name, bool checkable, bool checked)
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    m_previousShellServices = setShellServices(this);
    setWindowTitle(QStringLiteral("Morvane"));
    setupActions();
    applyStoredPreferences();

    readCommandLine();

    m_hSplitter = new QSplitter(Qt::Horizontal, this);
    setCentralWidget(m_hSplitter);
    m_scene = new GraphScene(this);
    m_vSplitter = new QSplitter(Qt::Vertical, m_hSplitter);
    m_logPane = new LogPane(m_vSplitter);
    m_logPane->setVisible(m_viewLogAction->isChecked());
    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
    applyLocale(appSettings()->locale(), false);
    m_statusBar->updateLocale();
    if (!m_cli)
        show();
    connectScene();

    ApplicationServices::setDocumentFolder(storedFolder(SettingsKey::lastDocumentFolder));
    ApplicationServices::setInputFolder(storedFolder(SettingsKey::lastDataFolder));
    ApplicationServices::setOutputFolder(storedFolder(SettingsKey::lastOutputDataFolder));
    m_splitterWidths = appSettings()->splitterWidths();

    QCoreApplication::processEvents();
    if (m_cli)
        runCommandLineDocument();
    openStartDocument();
}

MainWindow::~MainWindow()
{
    Settings *settings = appSettings();
    settings->incrementSessions();
    settings->setKeyValue(SettingsKey::lastDocumentFolder, ApplicationServices::documentFolder());
    settings->setKeyValue(SettingsKey::lastDataFolder, ApplicationServices::inputFolder());
    settings->setKeyValue(SettingsKey::lastOutputDataFolder, ApplicationServices::outputFolder());
    settings->setSplitterWidths(m_splitterWidths);
    if (shellServices() == this)
        setShellServices(m_previousShellServices);
}

void MainWindow::setupActions()
{
    m_runAutoAction = newAction(this, "m_runAutoAction", true, true);
    m_editSnapToGridAction = newAction(this, "m_editSnapToGridAction", true, true);
    m_viewZoomFitAction = newAction(this, "m_viewZoomFitAction", true, false);
    m_viewLogAction = newAction(this, "m_viewLogAction", true, false);
}

void MainWindow::applyStoredPreferences()
{
    Settings *settings = appSettings();
    // Stored back so that the key exists after every start.
    settings->setLocale(settings->locale());
    const QFont font = settings->uiFont();
    if (font != ApplicationServices::uiFont())
        QApplication::setFont(font);
    if (!settings->totalRowsProcessedStartDate().isValid())
        settings->setTotalRowsProcessedStartDate(QDate::currentDate());
    Dataset::optimizeFor = settings->optimizeFor();
}

void MainWindow::readCommandLine()
{
    const CommandLineParse parse = parseCommandLine(commandLineArguments(), QDir::currentPath());
    const CommandLineOptions &options = parse.options;
    m_cli = options.cli;
    if (m_cli)
        setCommandLineRun(true);
    m_verbose = options.verbose;
    m_newWindow = options.newWindow;
    m_fileArguments = options.fileArguments;
    m_commandLineDocument = options.documentPath;
    if (!options.logPath.isEmpty() && !openLogFile(options.logPath))
        logError(QStringLiteral("Could not open log file at '%1'").arg(options.logPath));
    if (parse.argumentsComplete) {
        if (options.version)
            logInfo(QStringLiteral("Morvane %1").arg(versionText()));
        if (options.build)
            logInfo(buildDateTimeText());
    }
    if (!parse.errorText.isEmpty())
        abortWithError(parse.errorText);
}

void MainWindow::runCommandLineDocument()
{
    // The run happens here, outside event delivery: whatever escapes it takes the fatal path that
    // the event loop would give it.
    std::exception_ptr escaped;
    try {
        loadDocument(m_commandLineDocument);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (escaped)
        exitForEscapedException(escaped);
    // loadDocument ends a command-line run in every case; should it ever return, the process
    // must not wait in an event loop without a window.
    abortWithError(QStringLiteral("Unable to open '%1'").arg(m_commandLineDocument));
}

void MainWindow::openStartDocument()
{
    // The auto-recovery offer and the previous-document choice belong to window starts.
    const QString candidate = m_commandLineDocument;
    if (!candidate.isEmpty() && QFileInfo::exists(candidate) && candidate != m_documentPath)
        loadDocument(candidate);
}

void MainWindow::connectScene()
{
    connect(m_scene, &GraphScene::selectionChanged, this, &MainWindow::onGraphSelectionChanged);
    connect(m_scene, &GraphScene::showStatusBarMessage, this, &MainWindow::onShowStatusBarMessage);
    connect(m_scene, &GraphScene::showWarningMessage, this, &MainWindow::onShowWarningMessage);
    connect(m_scene, &GraphScene::showCriticalMessage, this, &MainWindow::onShowCriticalMessage);
    connect(m_scene, &GraphScene::showTempMessage, this, &MainWindow::onShowTempMessage);
    connect(m_scene, &GraphScene::showLogMessage, this, &MainWindow::onShowLogMessage);
    connect(m_scene, &GraphScene::showNodeLogMessage, this, &MainWindow::onShowLogMessage);
}

bool MainWindow::loadDocument(const QString &path)
{
    const QString workingPath
        = QDir::isRelativePath(path) ? resolvePath(path, ApplicationServices::applicationFolder()) : path;
    m_statusBar->showMessage(QStringLiteral("Loading %1").arg(workingPath), 2000);
    m_undoRedoTimer.stop();

    bool autoRun = true;
    bool laterVersion = false;
    QString errorText;
    QString infoText;
    QString locale;
    bool read = false;
    {
        BusyCursor busy;
        read = readDocument(m_scene, &m_notes, &m_batchValues, workingPath, &autoRun, &errorText, &infoText,
                            &laterVersion, &locale, [this] { clearDocument(); });
        if (m_editSnapToGridAction->isChecked() != m_scene->snapToGrid()) {
            SignalBlocker blocker(m_editSnapToGridAction);
            m_editSnapToGridAction->setChecked(m_scene->snapToGrid());
        }
    }
    m_scene->updateSceneRect();
    emit m_scene->nodesAdded();

    if (!read) {
        if (m_cli) {
            abortWithError(QStringLiteral("Unable to open '%1': %2")
                               .arg(QFileInfo(workingPath).absoluteFilePath(), errorText));
        }
        promptService()->showCriticalMessage(this, errorText);
        return false;
    }

    const bool documentAutoRun = autoRun;
    if (m_cli) {
        if (!locale.isEmpty())
            applyLocale(QLocale(locale), false);
        autoRun = true;
    } else {
        if (!locale.isEmpty())
            applyLocale(QLocale(locale), true);
        if (!infoText.isEmpty())
            promptService()->showWarningMessage(this, infoText);
    }

    setDocumentPath(workingPath);
    if (!isAutoRecoveryFile(workingPath))
        ApplicationServices::setDocumentFolder(workingPath);

    const bool inputRepointed = bindFileArgumentsOnce();

    if (m_cli) {
        if (m_verbose) {
            logInfo(QStringLiteral("Start processing '%1' on %2")
                        .arg(m_documentPath, formatDateTime(QDateTime::currentDateTime())));
        }
        for (OutputNode *output : m_scene->outputNodes())
            output->setMultiFileConfirm(false);
    }

    QCoreApplication::processEvents();
    if (m_runAutoAction->isChecked() == autoRun)
        m_scene->autoRun();
    else
        m_runAutoAction->setChecked(autoRun);

    checkOutputsWritingSameFile();

    if (m_cli)
        finishCommandLineRun(infoText);

    onGraphSelectionChanged();
    setWindowModified(autoRun != documentAutoRun || inputRepointed || isAutoRecoveryFile(workingPath));
    if (laterVersion) {
        promptService()->showWarningMessage(
            this,
            QStringLiteral("This document was created with a later version of the software.\n"
                           "Some information may not be readable and information may be lost if you "
                           "overwrite the existing document.\nIt is recommended that you click 'Save' "
                           "and save to a new document before continuing."),
            PromptButton::Save | PromptButton::Cancel);
    }
    m_viewZoomFitAction->setChecked(true);
    clearUndoHistory();
    return true;
}

bool MainWindow::bindFileArgumentsOnce()
{
    const QStringList values = m_fileArguments;
    m_fileArguments.clear();
    bool inputChanged = false;
    for (const QString &value : values) {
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
    exitProcess(runExitCode(m_scene));
}

void MainWindow::clearDocument()
{
    m_logPane->clear();
    m_scene->clear();
    m_statusBar->updateNodeStatus();
    m_batchValues.clear();
    updateItemActions();
    setWindowModified(true);
    onGraphSelectionChanged();
    updateWindowTitle();
    m_statusBar->updateLocale();
    m_statusBar->updateMemoryUsage();
}

void MainWindow::clearUndoHistory()
{
    while (!m_undoScenes.isEmpty()) {
        GraphScene *scene = m_undoScenes.takeFirst();
        if (scene != m_scene)
            delete scene;
    }
    m_undoIndex = -1;
}

void MainWindow::setDocumentPath(const QString &path)
{
    if (path.isEmpty() || isAutoRecoveryFile(path))
        m_documentPath.clear();
    else
        m_documentPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    updateWindowTitle();
    updateCommandLineAction();
}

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
    logError(text);
    logError(QStringLiteral("Aborted processing"));
    exitProcess(-1);
}

void MainWindow::onGraphSelectionChanged() { }

void MainWindow::onShowStatusBarMessage(const QString &message)
{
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

void MainWindow::updateItemActions() { }

void MainWindow::updateWindowTitle() { }

void MainWindow::updateCommandLineAction() { }

void MainWindow::applyLocale(const QLocale &locale, bool)
{
    if (locale == QLocale())
        return;
    QLocale::setDefault(locale);
    setLocale(locale);
    m_statusBar->updateLocale();
    m_statusBar->updateMemoryUsage();
}

QString MainWindow::documentPath() const
{
    return m_documentPath;
}

bool MainWindow::autoRunChecked() const
{
    return m_runAutoAction->isChecked();
}

void MainWindow::clearAllNodeData() { }

void MainWindow::saveAutoRecoveryBeforeExit()
{
    // A command-line run neither writes nor removes the auto-recovery copy.
    if (isCommandLineRun())
        return;
}

void MainWindow::onPrepareUndo(const QString &) { }

void MainWindow::onFinishUndo() { }

void MainWindow::updateMemoryUsage()
{
    if (m_statusBar)
        m_statusBar->updateMemoryUsage();
}

void MainWindow::onNodeCommentChange(Node *) { }

void MainWindow::onNodesPosChanged(const QList<Node *> &) { }

void MainWindow::onShowNodeFullscreen() { }

void MainWindow::onHelp() { }

void MainWindow::onInputDataFromFile(const QPointF &) { }

void MainWindow::onInputFromClipboard(const QPointF &) { }

void MainWindow::onOutputDataToFile() { }

void MainWindow::onAddNoteAuto(const QPointF &) { }

void MainWindow::onAddNoteAbove(const QPointF &) { }

void MainWindow::onAddNoteRight(const QPointF &) { }

void MainWindow::onAddNoteBelow(const QPointF &) { }

void MainWindow::onAddNoteLeft(const QPointF &) { }

void MainWindow::onDisconnectSelected() { }

void MainWindow::onDisconnectToSelected() { }

void MainWindow::onDisconnectFromSelected() { }

QAction *MainWindow::shellAction(ShellAction) const
{
    return nullptr;
}

void MainWindow::addDroppedFiles(const QList<QUrl> &, const QPointF &) { }

void MainWindow::addDroppedText(const QString &, const QPointF &) { }

void MainWindow::checkOutputsWritingSameFile()
{
    const QString text = outputsWritingSameFileText(m_scene);
    if (!text.isEmpty())
        promptService()->showWarningMessage(this, text);
}

void MainWindow::onAppendToNote(QChar) { }

void MainWindow::onZoomButtonClicked() { }

void MainWindow::raiseMainWindow() { }

QColor MainWindow::highlightColor() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}
