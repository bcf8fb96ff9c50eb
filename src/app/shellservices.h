#pragma once

#include <QString>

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
};

// The installed services, or null while there is no main window.
ShellServices *shellServices();
// Installs the services (null for none) and returns the ones replaced.
ShellServices *setShellServices(ShellServices *services);

// Through the installed services; false and empty while there are none.
bool isAutoRunOn();
QString currentDocumentPath();
