#pragma once

#include "document/batchvalues.h"
#include "graph/transformnode.h"
#include "platform/documentlock.h"
#include "services/shellservices.h"
#include "transforms/transform.h"

#include <QDateTime>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTimer>

class ActionPane;
class FindItemsDialog;
class GraphPane;
class GraphScene;
class HowDoIButton;
class ItemPane;
class LogPane;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;
class StatusBar;
enum class RunMode : int;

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
    // Empties the window before the document at newPath is read, and names it in the title.
    void clearDocument(const QString &newPath);
    void clearUndoHistory();
    void setDocumentPath(const QString &path);

    // One line per enabled output; beyond maxLines the rest is counted in a last line.
    QStringList outputSummary(int maxLines) const;
    // Disables every enabled output, after asking when ask is set: whether one was disabled.
    bool disableOutputs(bool ask, const QString &documentPath);
    // The question about missing input files, over their paths without sheet.
    static QString missingInputFilesText(const QStringList &paths);

    // The remembered documents: the Recent submenu's (at most 7) and the Open Recent list (15).
    const QStringList &recentDocs() const { return m_recentDocs; }
    const QStringList &recentDocsWindow() const { return m_recentDocsWindow; }
    void addRecentDocument(const QString &path);

    // Saving. Each returns whether the document was written.
    bool saveCurrentDocument();
    bool saveDocumentAs();
    bool saveDocument(const QString &path);
    // The "Save changes?" question before the document is replaced or closed: whether the caller
    // may go on.
    bool confirmSaveChanges();
    const QString &notes() const { return m_notes; }
    bool isDocumentLocked() const { return m_documentLock.isHeld(); }
    // Writes the recovery copy of a changed, non-empty document, at most once a minute.
    void saveAutoRecovery();
    // Removes the recovery copy when it still holds this window's document: the one it last
    // wrote or opened.
    void removeOwnAutoRecoveryFile();

    // The report lines of command-line runs.
    static void logInfo(const QString &text);
    static void logError(const QString &text);
    // Logs the text and "Aborted processing" as errors and ends the process with status 255.
    [[noreturn]] static void abortWithError(const QString &text);

    GraphScene *scene() const { return m_scene; }
    GraphPane *graphPane() const { return m_graphPane; }
    ActionPane *actionPane() const { return m_actionPane; }
    ItemPane *itemPane() const { return m_itemPane; }
    LogPane *logPane() const { return m_logPane; }
    QSplitter *hSplitter() const { return m_hSplitter; }
    QToolBar *mainToolBar() const { return m_mainToolBar; }
    QAction *runAutoAction() const { return m_runAutoAction; }
    QAction *editDeleteAction() const { return m_editDeleteAction; }
    QAction *viewCompareDataAction() const { return m_viewCompareDataAction; }
    QAction *viewCompareHeadersAction() const { return m_viewCompareHeadersAction; }
    QAction *runChangedAction() const { return m_runChangedAction; }
    QAction *runSelectedAction() const { return m_runSelectedAction; }
    QAction *viewZoomSelectedAction() const { return m_viewZoomSelectedAction; }
    QAction *editLocaleAction() const { return m_editLocaleAction; }
    QAction *viewActionPaneAction() const { return m_viewActionPaneAction; }
    QAction *viewItemPaneAction() const { return m_viewItemPaneAction; }
    QAction *viewToggleThemeAction() const { return m_viewToggleThemeAction; }
    QAction *viewTwoScreensAction() const { return m_viewTwoScreensAction; }
    QAction *editUndoAction() const { return m_editUndoAction; }
    QAction *editRedoAction() const { return m_editRedoAction; }
    const QList<GraphScene *> &undoScenes() const { return m_undoScenes; }
    int undoIndex() const { return m_undoIndex; }

    // Where the sending action asked for a new item: its data as a point, else (0, 0).
    static QPointF actionScenePos(const QObject *sender);
    void removeTimingBars();
    QAction *editSnapToGridAction() const { return m_editSnapToGridAction; }
    QAction *viewZoomFitAction() const { return m_viewZoomFitAction; }
    QAction *viewLogAction() const { return m_viewLogAction; }

    // Where a window without stored geometry goes on a screen with that available area: null
    // when it is maximised.
    static QRect defaultPlacement(const QSize &available);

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
    bool isDocumentModified() const override;

public slots:
    void onGraphSelectionChanged();
    void onFileNewAction();
    void onFileOpenAction();
    void onFileOpenRecentAction();
    void onFileSaveAction();
    void onFileSaveAsAction();
    void onFileNewWindowAction();
    void onFileNotesAction();
    void onBatchProcessAction();
    void onCommandLineAction();
    void onFileExitAction();
    void onFileOpen(const QString &path);
    void onEditUndo();
    void onEditRedo();
    void onProcessUndoRedoChanges();
    void onSnapToGridToggled(bool on);
    void onEditSelectAllAction();
    void onEditDeleteAction();
    void onEditLocale();
    void onEditPreferences();
    void onRunAutoToggled(bool on);
    void onRunEverythingAction();
    void onRunChangesAction();
    void onRunSelectedAction();
    void onRunStopAction();
    void onUpdateRunStatus();
    void onCompletedTransforms();
    void onShowProgress(int percent);
    void onAllowUserInteraction(bool allow);
    void onZoomToFitToggled(bool on);
    void onZoomIn();
    void onZoomOut();
    void onZoomSelected();
    void onFind();
    void onMagnifyUnderCursor(bool on);
    void onViewNodeSummary();
    void onViewTimingProfileToggled(bool on);
    void onShowCommentsToggled(bool on);
    void onShowChangesToggled(bool on);
    void onShowWarningsToggled(bool on);
    void onShowCenterToolTipsDetailedToggled(bool on);
    void onShowCenterToolTipsBriefToggled(bool on);
    void onShowCenterToolTipsOffToggled(bool on);
    void onToolBarVisibilityToggled(bool on);
    void onToolBarVisibilityChanged();
    void onActionPaneVisibilityToggled(bool on);
    void onLogPaneVisibilityToggled(bool on);
    void onItemPaneVisibilityToggled(bool on);
    void onTwoScreenModeToggled(bool on);
    void onEnableTwoScreenMode();
    void onToggleUITheme();
    void onUpdateUITheme();
    void onCompareHeaders();
    void onCompareDatasets();
    void onHSplitterMoved(int pos, int index);
    void onLogPaneSizeChanged();
    void onAddedTransform(Transform *transform);
    void onItemPaneClosed();
    void onUpdateSelectedDataCellsSummary();
    void onChangeNeedsSave();
    void onNodesChanged();
    void onNodeDataChanged(Node *node);
    void onNodeParameterChanged(TransformNode *node);
    void onHelpAbout();
    void onHelpQuickStart();
    void onHelpExpertTips();
    void onHelpKeyboardShortcuts();
    void onHelpFAQ();
    void onHelpForum();
    void onHelpSupport();
    void onHelpCheckForUpdates();
    void onHelpSubToNewsletter();
    void onAutoCheckForUpdates();
    void onUpdateRecentDocs();
    void onRecentDocSelected();
    void onClearRecentDocSelected();
    void onDuplicateBranch();
    void onCenterPaneFocus();
    void onRightPaneFocus();
    // Ctrl and a digit, and Ctrl+Shift and a digit (1 to 9).
    void onCtrlDigit(int digit);
    void onShiftCtrlDigit(int digit);
    void onCtrlKeyLeft();
    void onCtrlKeyRight();
    void onCtrlKeyUp();
    void onCtrlKeyDown();
    void onSetFocusToTransformFilter();
    void onShowStatusBarMessage(const QString &message);
    void onShowTempMessage(const QString &message);
    void onShowWarningMessage(const QString &message);
    void onShowCriticalMessage(const QString &message);
    void onShowLogMessage(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The form: actions, menus, toolbar and status bar, with their texts.
    void setupUi();
    void createActions();
    void createMenus();
    void createMainToolBar();
    void retranslateUi();
    void buildPanes();
    void connectActions();
    void createShortcuts();
    static void copyToolTipsToStatusTips(QMenu *menu);
    void addShortcutsToToolTips();
    void updateZoomActions();
    void updateToolbarIconSize();
    void applyUiTheme();
    void updateThemedIcons();
    void readRecentDocuments();
    void writeRecentDocuments();
    // Offers to replace the inputs whose files are missing: whether one was replaced.
    bool replaceMissingInputFiles(const QString &documentPath);
    // What "open_auto_run" asks of a document that runs at once: whether outputs were disabled.
    bool applyOpenAutoRunPolicy(const QString &documentPath, bool *autoRun);
    // The locale, font, rows-processed date and optimisation preferences, before anything is built.
    void applyStoredPreferences();
    // Options from the command line; prints the version and build lines and aborts on errors.
    void readCommandLine();
    // Loads and runs the command line's document and ends the process, also when the document
    // cannot be read or the run throws.
    [[noreturn]] void runCommandLineDocument();
    void openStartDocument();
    void connectScene();
    // Undo history: the live scene becomes the entry at the undo index.
    void setScene();
    void updateUndoRedoActions();
    // Takes the entry out of the history, deleting it unless it is the live scene.
    void dropUndoScene(int index);
    // A change to the graph: the live state is no longer the saved one.
    void markGraphChanged();
    // A change that undo does not take back (notes, batch values, locale, auto-run): no undo
    // step leads back to the saved state any more.
    void markDocumentChanged();
    // The live state is the one just written or read.
    void markSaved();
    // The title's change mark, left as it is while a document opens.
    void showModified(bool modified);
    // Binds the "file" values once, to the first document read.
    bool bindFileArgumentsOnce();
    // The headless run's end: the run, the report and the exit code.
    [[noreturn]] void finishCommandLineRun(const QString &infoText);
    // Filled in by the window's own issues.
    void updateItemActions();
    void updateWindowTitle();
    void updateCommandLineAction();
    void applyLocale(const QLocale &locale, bool warn);

    QAction *m_fileNewAction = nullptr;
    QAction *m_fileOpenAction = nullptr;
    QAction *m_fileOpenRecentAction = nullptr;
    QAction *m_fileNewWindowAction = nullptr;
    QAction *m_fileNotesAction = nullptr;
    QAction *m_fileSaveAction = nullptr;
    QAction *m_fileSaveAsAction = nullptr;
    QAction *m_fileBatchProcessAction = nullptr;
    QAction *m_fileCommandLineAction = nullptr;
    QAction *m_fileExitAction = nullptr;
    QAction *m_editUndoAction = nullptr;
    QAction *m_editRedoAction = nullptr;
    QAction *m_editSnapToGridAction = nullptr;
    QAction *m_editSelectAllAction = nullptr;
    QAction *m_editDeleteAction = nullptr;
    QAction *m_editLocaleAction = nullptr;
    QAction *m_editPreferencesAction = nullptr;
    QAction *m_runAutoAction = nullptr;
    QAction *m_runChangedAction = nullptr;
    QAction *m_runSelectedAction = nullptr;
    QAction *m_runEverythingAction = nullptr;
    QAction *m_runStopAction = nullptr;
    QAction *m_viewZoomFitAction = nullptr;
    QAction *m_viewZoomInAction = nullptr;
    QAction *m_viewZoomOutAction = nullptr;
    QAction *m_viewZoomSelectedAction = nullptr;
    QAction *m_viewZoomMagnifyAction = nullptr;
    QAction *m_viewFindAction = nullptr;
    QAction *m_viewCompareHeadersAction = nullptr;
    QAction *m_viewCompareDataAction = nullptr;
    QAction *m_viewNodeSummaryAction = nullptr;
    QAction *m_viewTimingProfileAction = nullptr;
    QAction *m_viewCommentsAction = nullptr;
    QAction *m_viewChangesAction = nullptr;
    QAction *m_viewWarningsAction = nullptr;
    QAction *m_viewToolTipsOff = nullptr;
    QAction *m_viewToolTipsBrief = nullptr;
    QAction *m_viewToolTipsDetailed = nullptr;
    QAction *m_viewToolBarAction = nullptr;
    QAction *m_viewActionPaneAction = nullptr;
    QAction *m_viewLogAction = nullptr;
    QAction *m_viewItemPaneAction = nullptr;
    QAction *m_viewToggleThemeAction = nullptr;
    QAction *m_viewTwoScreensAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_helpQuickStartAction = nullptr;
    QAction *m_helpExpertTipsAction = nullptr;
    QAction *m_helpKeyboardShortcutsAction = nullptr;
    QAction *m_helpFAQAction = nullptr;
    QAction *m_helpForumAction = nullptr;
    QAction *m_helpSupportAction = nullptr;
    QAction *m_helpCheckForUpdatesAction = nullptr;
    QAction *m_helpSubscribeToNewsletterAction = nullptr;
    QAction *m_helpAboutAction = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_menuFile = nullptr;
    QMenu *m_fileRecentDocsMenu = nullptr;
    QMenu *m_menuEdit = nullptr;
    QMenu *m_menuRun = nullptr;
    QMenu *m_menuView = nullptr;
    QMenu *m_menuShowToolTips = nullptr;
    QMenu *m_menuHelp = nullptr;
    QToolBar *m_mainToolBar = nullptr;
    QString m_documentPath;
    QSplitter *m_hSplitter = nullptr;
    QSplitter *m_vSplitter = nullptr;
    ItemPane *m_itemPane = nullptr;
    LogPane *m_logPane = nullptr;
    GraphScene *m_scene = nullptr;
    GraphPane *m_graphPane = nullptr;
    ActionPane *m_actionPane = nullptr;
    HowDoIButton *m_howDoIButton = nullptr;
    StatusBar *m_statusBar = nullptr;
    QStringList m_recentDocs;
    QStringList m_recentDocsWindow;
    BatchValues m_batchValues;
    bool m_cli = false;
    QStringList m_fileArguments;
    bool m_verbose = false;
    QString m_notes;
    // The stamp of the recovery copy this window last wrote or opened; empty when it has none.
    QString m_ownRecoveryStamp;
    // Set while loadDocument runs: the title's change mark waits for the outcome.
    bool m_openingDocument = false;
    int m_undoIndex = -1;
    QList<GraphScene *> m_undoScenes;
    // The scene, live or in the undo history, that holds the state last saved; null when no
    // undo or redo step leads back to it.
    GraphScene *m_savedScene = nullptr;
    QTimer m_undoRedoTimer;
    // The document named on the command line, for the start-up choice only.
    QString m_commandLineDocument;
    bool m_newWindow = false;
    int m_uiTheme = 0;
    bool m_applyingUiTheme = false;
    ShellServices *m_previousShellServices = nullptr;
    DocumentLock m_documentLock;
    QDateTime m_autoRecoverySavedAt;

public:
    // The shell command that runs the document headless, for File > Command Line; the reasons
    // for leaving items out go to warnings, one a line.
    QString commandLineText(QString &warnings) const;

    // The window's commands: adding items, running, editing, viewing and help.
public:
    // Counts the items per status icon for the status bar.
    void updateNodeStatusCounts();
    // Timing bars over the up-to-date items, each with its share of the processing time.
    void updateTimingProfile();
    // The balloon text for the rows processed so far when a power of ten from nextPower on is
    // reached, with that power; empty otherwise.
    static QString milestoneText(qulonglong totalRows, int nextPower, int *power);

public slots:
    void onSelectIconsOfType(NodeStatusIcon icon);
    void onFeedbackClicked();
    void onFindItemsDialogDestroyed(QObject *dialog);

private:
    // Posted by the automatic update check so that it runs once the event loop is going.
    static constexpr QEvent::Type autoCheckForUpdatesEvent = QEvent::Type(QEvent::User + 2);

    void addFromClipboard(const QPointF &scenePoint);
    void addNoteAt(const QPointF &scenePoint, NoteArrowType arrow);
    void runScene(RunMode mode);
    // The run commands in the Run menu and the toolbar as the auto-run state wants them.
    void updateRunActionsLayout(bool autoRun);
    void showMilestone();
    void updateSelectionActions();
    void disconnectSelected(ConnectionDirection direction);

    QPointer<FindItemsDialog> m_findItemsDialog;
};
