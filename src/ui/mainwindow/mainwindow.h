#pragma once

#include "document/batchvalues.h"
#include "services/shellservices.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class GraphScene;
class LogPane;
class QAction;
class QSplitter;
class StatusBar;

// The program's single main window. It serves the lower layers through ShellServices and
// installs itself as them while it exists. Started with "cli", it runs the document named on
// the command line without showing itself and ends the process from its constructor.
class MainWindow : public QMainWindow, public ShellServices
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reads the document into the window; false when it could not be read. In a command-line
    // run it runs the document, reports and ends the process instead of returning.
    bool loadDocument(const QString &path);
    // Empties the window before a document is read.
    void clearDocument();
    void clearUndoHistory();
    void setDocumentPath(const QString &path);

    // The report lines of command-line runs.
    static void logInfo(const QString &text);
    static void logError(const QString &text);
    // Logs the text and "Aborted processing" as errors and ends the process with status 255.
    [[noreturn]] static void abortWithError(const QString &text);

    GraphScene *scene() const { return m_scene; }
    QAction *runAutoAction() const { return m_runAutoAction; }
    QAction *editSnapToGridAction() const { return m_editSnapToGridAction; }
    QAction *viewZoomFitAction() const { return m_viewZoomFitAction; }
    QAction *viewLogAction() const { return m_viewLogAction; }

    QString documentPath() const override;
    bool autoRunChecked() const override;
    void clearAllNodeData() override;
    void saveAutoRecoveryBeforeExit() override;
    void onPrepareUndo(const QString &hint) override;
    void onFinishUndo() override;
    void updateMemoryUsage() override;
    void onNodeCommentChange(Node *node) override;
    void onNodesPosChanged(const QList<Node *> &nodes) override;
    void onShowNodeFullscreen() override;
    void onHelp() override;
    void onInputDataFromFile(const QPointF &scenePoint) override;
    void onInputFromClipboard(const QPointF &scenePoint) override;
    void onOutputDataToFile() override;
    void onAddNoteAuto(const QPointF &scenePoint) override;
    void onAddNoteAbove(const QPointF &scenePoint) override;
    void onAddNoteRight(const QPointF &scenePoint) override;
    void onAddNoteBelow(const QPointF &scenePoint) override;
    void onAddNoteLeft(const QPointF &scenePoint) override;
    void onDisconnectSelected() override;
    void onDisconnectToSelected() override;
    void onDisconnectFromSelected() override;
    QAction *shellAction(ShellAction which) const override;
    void addDroppedFiles(const QList<QUrl> &urls, const QPointF &scenePoint) override;
    void addDroppedText(const QString &text, const QPointF &scenePoint) override;
    void checkOutputsWritingSameFile() override;
    void onAppendToNote(QChar c) override;
    void onZoomButtonClicked() override;
    void raiseMainWindow() override;
    QColor highlightColor() const override;

public slots:
    void onGraphSelectionChanged();
    void onShowStatusBarMessage(const QString &message);
    void onShowTempMessage(const QString &message);
    void onShowWarningMessage(const QString &message);
    void onShowCriticalMessage(const QString &message);
    void onShowLogMessage(const QString &message);

private:
    void setupActions();
    // The locale, font, rows-processed date and optimisation preferences, before anything is built.
    void applyStoredPreferences();
    // Options from the command line; prints the version and build lines and aborts on errors.
    void readCommandLine();
    // Loads and runs the command line's document and ends the process, also when the document
    // cannot be read or the run throws.
    [[noreturn]] void runCommandLineDocument();
    void openStartDocument();
    void connectScene();
    // Binds the "file" values once, to the first document read.
    bool bindFileArgumentsOnce();
    // The headless run's end: the run, the report and the exit code.
    [[noreturn]] void finishCommandLineRun(const QString &infoText);
    // Filled in by the window's own issues.
    void updateItemActions();
    void updateWindowTitle();
    void updateCommandLineAction();
    void applyLocale(const QLocale &locale, bool warn);

    QAction *m_runAutoAction = nullptr;
    QAction *m_editSnapToGridAction = nullptr;
    QAction *m_viewZoomFitAction = nullptr;
    QAction *m_viewLogAction = nullptr;
    QString m_documentPath;
    QSplitter *m_hSplitter = nullptr;
    QSplitter *m_vSplitter = nullptr;
    LogPane *m_logPane = nullptr;
    GraphScene *m_scene = nullptr;
    StatusBar *m_statusBar = nullptr;
    QStringList m_recentDocs;
    QStringList m_recentDocsWindow;
    BatchValues m_batchValues;
    bool m_cli = false;
    QStringList m_fileArguments;
    bool m_verbose = false;
    QString m_notes;
    int m_undoIndex = -1;
    QList<GraphScene *> m_undoScenes;
    QTimer m_undoRedoTimer;
    // The document named on the command line, for the start-up choice only.
    QString m_commandLineDocument;
    bool m_newWindow = false;
    QList<int> m_splitterWidths;
    ShellServices *m_previousShellServices = nullptr;
};
