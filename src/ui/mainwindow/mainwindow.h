#pragma once

#include "app/shellservices.h"

#include <QList>
#include <QMainWindow>

class QAction;

// The program's single main window. It serves the lower layers through ShellServices and
// installs itself as them while it exists.
class MainWindow : public QMainWindow, public ShellServices
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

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

private:
    QAction *m_runAutoAction = nullptr;
    QList<int> m_splitterWidths;
    ShellServices *m_previousShellServices = nullptr;
};
