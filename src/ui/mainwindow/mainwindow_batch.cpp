/*
 * Opens the batch processing and command line dialogs for the current document, neither of them
 * while the scene is running. Batch edits land in m_batchValues and mark the document changed,
 * while the command line is built as text for display.
 */
#include "ui/mainwindow/mainwindow.h"

#include "document/batchrun.h"
#include "graph/graphscene.h"
#include "services/promptservice.h"
#include "ui/mainwindow/batchprocessdialog.h"
#include "ui/mainwindow/commandlinedialog.h"
#include "ui/mainwindow/commandlinetext.h"

#include <QCoreApplication>

void MainWindow::onBatchProcessAction()
{
    if (m_scene->isRunning())
        return;
    const QString refusal = batchProcessRefusal(m_scene);
    if (!refusal.isEmpty()) {
        promptService()->showCriticalMessage(this, refusal);
        return;
    }
    bool modified = false;
    {
        // The dialog stores its table into the batch values as it goes.
        BatchProcessDialog dialog(this, m_scene, &m_batchValues, m_documentPath);
        dialog.exec();
        // The result of exec() is not used: the table is stored while the dialog is open, so its
        // modified flag tells whether the document changed, however it was closed.
        modified = dialog.isWindowModified();
    }
    if (modified)
        markDocumentChanged();
}

void MainWindow::onCommandLineAction()
{
    if (m_scene->isRunning())
        return;
    QString warnings;
    const QString text = commandLineText(warnings);
    CommandLineDialog dialog(this, text, warnings);
    if (isWindowModified())
        dialog.setUnsavedChanges([this] { return saveCurrentDocument(); });
    dialog.exec();
}

QString MainWindow::commandLineText(QString &warnings) const
{
    if (QCoreApplication::arguments().isEmpty())
        return QString();
    QStringList lines;
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which takes other arguments.
    const QString text
        = ::commandLineText(m_scene, m_documentPath, QCoreApplication::applicationFilePath(), &lines);
    warnings = lines.join(QLatin1Char('\n'));
    return text;
}
