#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

class Node;
class QAction;

// The main window's actions that the canvas menus show as they are.
enum class ShellAction : int {
    RunChanged,
    RunSelected,
    ViewZoomSelected,
    ViewCompareHeaders,
    ViewCompareData,
    EditDelete
};

// What the lower layers need of the main window, without widgets. The main window installs itself;
// tests install a double.
class ShellServices
{
public:
    virtual ~ShellServices();

    // The path of the open document; empty when it was never saved.
    virtual QString documentPath() const = 0;
    // Whether automatic running is switched on.
    virtual bool autoRunChecked() const = 0;
    bool isAutoRunChecked() const { return autoRunChecked(); }
    // Drops the data of every item, freeing its memory.
    virtual void clearAllNodeData() = 0;
    // Writes the auto-recovery copy of a changed document; reports no failure.
    virtual void saveAutoRecoveryBeforeExit() = 0;
    // Opens an undo step named by the hint: the document is snapshotted before the edit.
    virtual void onPrepareUndo(const QString &hint) = 0;
    // Closes the step; a step that changed nothing is dropped.
    virtual void onFinishUndo() = 0;
    // Refreshes the memory use shown in the status bar.
    virtual void updateMemoryUsage() = 0;
    // An item pane changed an item's comment: the item is repainted, the canvas tool tip hidden.
    virtual void onNodeCommentChange(Node *node) = 0;
    // Items were moved on the canvas: every item's moving flag is cleared.
    virtual void onNodesPosChanged(const QList<Node *> &nodes) = 0;

    // What the canvas and its menus ask of the main window. The point is the clicked or dropped
    // point in scene coordinates.
    virtual void onShowNodeFullscreen() = 0;
    virtual void onHelp() = 0;
    virtual void onInputDataFromFile(const QPointF &scenePoint) = 0;
    virtual void onInputFromClipboard(const QPointF &scenePoint) = 0;
    virtual void onOutputDataToFile() = 0;
    virtual void onAddNoteAuto(const QPointF &scenePoint) = 0;
    virtual void onAddNoteAbove(const QPointF &scenePoint) = 0;
    virtual void onAddNoteRight(const QPointF &scenePoint) = 0;
    virtual void onAddNoteBelow(const QPointF &scenePoint) = 0;
    virtual void onAddNoteLeft(const QPointF &scenePoint) = 0;
    virtual void onDisconnectSelected() = 0;
    virtual void onDisconnectToSelected() = 0;
    virtual void onDisconnectFromSelected() = 0;
    // The main window's own action, or null while it has none.
    virtual QAction *shellAction(ShellAction which) const = 0;
    virtual void addDroppedFiles(const QList<QUrl> &urls, const QPointF &scenePoint) = 0;
    virtual void addDroppedText(const QString &text, const QPointF &scenePoint) = 0;
    // Warns when more than one output writes the same file.
    virtual void checkOutputsWritingSameFile() = 0;
    // A character typed on the canvas for the selected note.
    virtual void onAppendToNote(QChar c) = 0;
    // The canvas zoom changed: the zoom actions follow it.
    virtual void onZoomButtonClicked() = 0;
    // Brings the main window to the front.
    virtual void raiseMainWindow() = 0;
    // The main window's highlight colour.
    virtual QColor highlightColor() const = 0;

    // Whether the open document has changes that are not saved.
    virtual bool isDocumentModified() const = 0;
};

// The installed services, or null while there is no main window.
ShellServices *shellServices();
// Installs the services (null for none) and returns the ones replaced.
ShellServices *setShellServices(ShellServices *services);

// Through the installed services; false and empty while there are none.
bool isAutoRunOn();
QString currentDocumentPath();
