#pragma once

#include "services/shellservices.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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
    // The canvas calls below are recorded without the flags: "onAddNoteAbove 10,20",
    // "addDroppedText <text> 10,20", "addDroppedFiles <url> <url> 10,20", "onAppendToNote a".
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
    // The action set in actions for it, else null.
    QAction *shellAction(ShellAction which) const override;
    void addDroppedFiles(const QList<QUrl> &urls, const QPointF &scenePoint) override;
    void addDroppedText(const QString &text, const QPointF &scenePoint) override;
    void checkOutputsWritingSameFile() override;
    void onAppendToNote(QChar c) override;
    void onZoomButtonClicked() override;
    void raiseMainWindow() override;
    // The application palette's; not recorded, since every paint asks.
    QColor highlightColor() const override;

    QString path;
    bool autoRun = true;
    // "clearAllNodeData stop=1 fatal=1", "saveAutoRecoveryBeforeExit stop=1 fatal=1",
    // "updateMemoryUsage stop=0 fatal=0", in call order.
    QStringList calls;
    QHash<int, QAction *> actions;
    // Fills actions with real actions owned by this double, carrying the main window's texts and
    // shortcuts: "Run &Unprocessed" (Ctrl+R), "Run &Selected" (Ctrl+Shift+R), "&Zoom Selected",
    // "Compare &Headers...", "Compare &Data...", "&Delete".
    void createShellActions();
    // The hint of every undo step opened, and how many steps were finished.
    QStringList undoHints;
    int finishedUndoSteps = 0;
    // Told of every recorded call as it happens.
    std::function<void(const QString &call)> onCall;

    // What isDocumentModified answers; not recorded.
    bool isDocumentModified() const override;
    bool documentModified = false;

private:
    void record(const char *name);
    void recordCall(const QString &call);

    ShellServices *m_previous = nullptr;
    std::vector<std::unique_ptr<QAction>> m_ownedActions;
    bool m_forward = false;
};
