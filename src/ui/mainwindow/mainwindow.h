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
    void checkOutputsWritingSameFile() override;

private:
    QAction *m_runAutoAction = nullptr;
    QList<int> m_splitterWidths;
    ShellServices *m_previousShellServices = nullptr;
};
