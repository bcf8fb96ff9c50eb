#include "ui/mainwindow/mainwindow.h"

#include "app/application.h"
#include "app/runcontrol.h"
#include "app/settings.h"
#include "core/paths.h"

#include <QAction>
#include <QStandardPaths>

namespace {

const QString documentFolderKey = QStringLiteral("last_doc_dir");
const QString inputFolderKey = QStringLiteral("last_data_dir");
const QString outputFolderKey = QStringLiteral("last_output_data_dir");

QString storedFolder(const QString &key)
{
    // A folder: the application keeps the folder of the path it is given.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    appendDirSeparator(documents);
    return appSettings()->value(key, documents).toString();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    m_previousShellServices = setShellServices(this);
    setWindowTitle(QStringLiteral("Morvane"));

    m_runAutoAction = new QAction(this);
    m_runAutoAction->setObjectName(QStringLiteral("m_runAutoAction"));
    m_runAutoAction->setCheckable(true);
    m_runAutoAction->setChecked(true);

    Application::setDocumentFolder(storedFolder(documentFolderKey));
    Application::setInputFolder(storedFolder(inputFolderKey));
    Application::setOutputFolder(storedFolder(outputFolderKey));
    m_splitterWidths = appSettings()->splitterWidths();

    show();
}

MainWindow::~MainWindow()
{
    Settings *settings = appSettings();
    settings->incrementSessions();
    settings->setValue(documentFolderKey, Application::documentFolder());
    settings->setValue(inputFolderKey, Application::inputFolder());
    settings->setValue(outputFolderKey, Application::outputFolder());
    settings->setSplitterWidths(m_splitterWidths);
    if (shellServices() == this)
        setShellServices(m_previousShellServices);
}

QString MainWindow::documentPath() const
{
    return QString();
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

void MainWindow::updateMemoryUsage() { }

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

void MainWindow::checkOutputsWritingSameFile() { }

void MainWindow::onAppendToNote(QChar) { }

void MainWindow::onZoomButtonClicked() { }

void MainWindow::raiseMainWindow() { }
