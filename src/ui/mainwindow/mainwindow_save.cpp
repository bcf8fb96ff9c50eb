/*
 * Saves the document, asks about unsaved changes and resets the window for a new document. Save
 * and Save As both end in saveDocument(), which writes the file first and moves the lock, path and
 * modified state only after the write has succeeded. The window's own recovery copy is removed
 * only after a successful save or once the new document is in place. The menu handlers do nothing
 * while the scene is running.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/paths.h"
#include "document/autorecovery.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/itempane.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString documentSuffix = QStringLiteral("transform");

QString documentFilter()
{
    return QStringLiteral("%1 (*.%2)").arg(QStringLiteral("Morvane"), documentSuffix);
}

QString cannotWriteText(const QString &path)
{
    return QStringLiteral(
               "Cannot open '%1' to write.\nYou may have insufficient access, it may be read-only or it "
               "may be open in another application.")
        .arg(path);
}

} // namespace

void MainWindow::onFileSaveAction()
{
    if (m_scene->isRunning())
        return;
    if (saveCurrentDocument())
        removeOwnAutoRecoveryFile();
}

void MainWindow::onFileSaveAsAction()
{
    if (m_scene->isRunning())
        return;
    if (saveDocumentAs())
        removeOwnAutoRecoveryFile();
}

bool MainWindow::saveCurrentDocument()
{
    if (m_documentPath.isEmpty())
        return saveDocumentAs();
    return saveDocument(m_documentPath);
}

bool MainWindow::saveDocumentAs()
{
    QString proposed = m_documentPath;
    const QString suffix = QFileInfo(proposed).suffix();
    // A name with another suffix is offered with the document suffix instead: data.csv becomes
    // data.transform.
    if (fileSuffix(proposed) != documentSuffix && !suffix.isEmpty())
        proposed = proposed.left(proposed.size() - suffix.size()) + documentSuffix;
    if (proposed.isEmpty())
        proposed = QStringLiteral("%1%2.%3").arg(ApplicationServices::documentFolder(),
                                                 QStringLiteral("MyTransform"), documentSuffix);
    const QString filter = documentFilter();
    QString selectedFilter = filterMatchingFile(proposed, filter);
    QString chosen
        = promptService()->getSaveFileName(this, QStringLiteral("Save"), proposed, filter, &selectedFilter);
    QCoreApplication::processEvents();
    if (chosen.isEmpty())
        return false;
    // A suffix the user typed is kept; a bare name gets the document suffix, so both "report" and
    // "report." become report.transform.
    if (fileSuffix(chosen).isEmpty()) {
        if (!chosen.endsWith(QLatin1Char('.')))
            chosen += QLatin1Char('.');
        chosen += documentSuffix;
    }
    const QString folder = QFileInfo(chosen).absolutePath();
    if (!QFileInfo::exists(folder)) {
        promptService()->showCriticalMessage(
            this, QStringLiteral("Folder '%1' does not exist.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The target is checked before anything is written; the lock moves to it only once it holds
    // the document, so a failure leaves the old document, path and lock as they were.
    const QFileInfo target(chosen);
    // A file this window already has locked is its own document, so the check for locks held
    // elsewhere is skipped for it.
    const bool ownDocument = m_documentLock.isHeld()
        && QFileInfo(m_documentLock.path()).absoluteFilePath() == target.absoluteFilePath();
    if (target.exists()
        && (!target.isWritable() || (!ownDocument && DocumentLock::isLockedElsewhere(chosen)))) {
        promptService()->showCriticalMessage(this, cannotWriteText(chosen));
        return false;
    }
    return saveDocument(chosen);
}

// If the write fails, returns false with the path, lock and modified state untouched, and the save
// handlers then keep the recovery copy.
bool MainWindow::saveDocument(const QString &path)
{
    m_statusBar->showMessage(QStringLiteral("Saving %1").arg(path), 2000);
    QString errorText;
    bool written = false;
    {
        // The busy cursor ends with this block, before an error prompt can open.
        BusyCursor busy;
        written
            = writeDocument(m_scene, m_notes, &m_batchValues, path, m_runAutoAction->isChecked(), &errorText);
    }
    if (!written) {
        promptService()->showCriticalMessage(this,
                                             QStringLiteral("Unable to save '%1'. %2").arg(path, errorText));
        return false;
    }
    // The save replaced the file on disk, so the lock is taken again on the new one.
    if (!isAutoRecoveryFile(path))
        m_documentLock.acquire(path);
    setDocumentPath(path);
    ApplicationServices::setDocumentFolder(path);
    m_statusBar->showMessage(QStringLiteral("Saved %1").arg(path), 2000);
    markSaved();
    return true;
}

// True means the caller may replace the document. Choosing Save counts only if the save succeeds,
// so a cancelled file dialog or a failed write stops the caller too.
bool MainWindow::confirmSaveChanges()
{
    if (!isWindowModified())
        return true;
    const PromptButton answer = promptService()->showWarningMessage(
        this, QStringLiteral("Save changes?"),
        PromptButton::Save | PromptButton::Discard | PromptButton::Cancel, PromptButton::Cancel);
    switch (answer) {
    case PromptButton::Save:
        return saveCurrentDocument();
    case PromptButton::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::onFileNewAction()
{
    if (m_scene->isRunning() || !confirmSaveChanges())
        return;
    // Stopped first, so that a pending timer cannot fire for the old document after its history is
    // gone.
    m_undoRedoTimer.stop();
    BusyCursor busy;
    clearUndoHistory();
    m_documentLock.release();
    // The path is emptied before the menu is rebuilt, since the menu leaves out the current
    // document and the one just closed can now be listed.
    setDocumentPath(QString());
    onUpdateRecentDocs();
    m_itemPane->clearItemWidget();
    m_logPane->clear();
    m_scene->clear();
    m_actionPane->updateNodeCounts({});
    m_statusBar->updateNodeStatus();
    m_batchValues.clear();
    // A new document starts without the notes of the one it replaces.
    m_notes.clear();
    updateItemActions();
    onGraphSelectionChanged();
    updateWindowTitle();
    m_statusBar->updateLocale();
    m_statusBar->updateMemoryUsage();
    applyLocale(appSettings()->locale(), false);
    m_viewZoomFitAction->setChecked(true);
    // Marked as saved only after the scene, notes and batch values are cleared, so that the empty
    // document is what counts as unmodified.
    markSaved();
    removeOwnAutoRecoveryFile();
}

void MainWindow::onFileNewWindowAction()
{
    if (m_scene->isRunning())
        return;
    // The new window is a separate process that goes on running when this one closes.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("-new_window")});
}

void MainWindow::onFileNotesAction()
{
    if (m_scene->isRunning())
        return;
    // The prompt edits a copy, so cancelling or leaving the text as it was does not mark the
    // document as changed.
    QString text = m_notes;
    if (promptService()->editText(QStringLiteral("Notes"), &text, false, QStringLiteral("Comments"))
        && text != m_notes) {
        m_notes = text;
        markDocumentChanged();
    }
}
