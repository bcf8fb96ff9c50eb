#pragma once

#include "app/shellservices.h"

#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the main window. Records every call, with the stop and fatal-shutdown flags as
// they were at that moment, and passes it on to the services it replaced when asked to. Installs
// itself for its lifetime and puts the previous services back when it goes.
class FakeShell : public ShellServices
{
public:
    explicit FakeShell(bool forward = false);
    ~FakeShell() override;

    QString documentPath() const override;
    bool autoRunChecked() const override;
    void clearAllNodeData() override;
    void saveAutoRecoveryBeforeExit() override;
    void onPrepareUndo(const QString &hint) override;
    void onFinishUndo() override;
    void updateMemoryUsage() override;
    // Records "onNodeCommentChange <node id>" and repaints the item.
    void onNodeCommentChange(Node *node) override;
    // Clears the moving flag of every item in the moved items' scenes, as the main window does.
    void onNodesPosChanged(const QList<Node *> &nodes) override;
    void checkOutputsWritingSameFile() override;

    QString path;
    bool autoRun = true;
    // "clearAllNodeData stop=1 fatal=1", "saveAutoRecoveryBeforeExit stop=1 fatal=1",
    // "updateMemoryUsage stop=0 fatal=0", in call order.
    QStringList calls;
    // The hint of every undo step opened, and how many steps were finished.
    QStringList undoHints;
    int finishedUndoSteps = 0;
    // Told of every recorded call as it happens.
    std::function<void(const QString &call)> onCall;

private:
    void record(const char *name);

    ShellServices *m_previous = nullptr;
    bool m_forward = false;
};
