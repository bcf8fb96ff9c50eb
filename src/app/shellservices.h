#pragma once

#include <QList>
#include <QString>

class Node;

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
    // Warns when more than one output writes the same file.
    virtual void checkOutputsWritingSameFile() = 0;
};

// The installed services, or null while there is no main window.
ShellServices *shellServices();
// Installs the services (null for none) and returns the ones replaced.
ShellServices *setShellServices(ShellServices *services);

// Through the installed services; false and empty while there are none.
bool isAutoRunOn();
QString currentDocumentPath();
