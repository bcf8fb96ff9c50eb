#include "ui/mainwindow/mainwindow.h"

#include "document/autorecovery.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"
#include "services/busycursor.h"
#include "services/runcontrol.h"
#include "ui/widgets/statusbar.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>

namespace {

// Whether a recovery copy older than the limit, or none at all, lets a new one be written.
bool recoveryCopyOlderThan(qint64 seconds)
{
    return !QFileInfo::exists(autoRecoveryFilePath()) || autoRecoveryAgeSeconds() > seconds;
}

bool writeRecoveryCopy(const GraphScene *scene, const QString &notes, const BatchValues *batchValues,
                       const QString &documentPath, bool autoRun, QString *errorText)
{
    if (!prepareAutoRecoveryFolder())
        return false;
    const QString text = documentText(scene, notes, batchValues, autoRecoveryFilePath(), autoRun);
    return writeAutoRecoveryFile(text, documentPath, errorText) && protectAutoRecoveryFile();
}

} // namespace

void MainWindow::saveAutoRecovery()
{
    if (m_scene->nodes().isEmpty() || !isWindowModified() || !recoveryCopyOlderThan(60))
        return;
    BusyCursor busy;
    m_statusBar->showMessage(QStringLiteral("Saving auto recovery file"), 2000);
    QString errorText;
    if (writeRecoveryCopy(m_scene, m_notes, &m_batchValues, m_documentPath, m_runAutoAction->isChecked(),
                          &errorText))
        m_ownRecoveryStamp = autoRecoveryFileStamp();
    else
        qWarning() << "Error saving auto recovery file " << autoRecoveryFilePath() << " : " << errorText;
}

void MainWindow::saveAutoRecoveryBeforeExit()
{
    // A command-line run neither writes nor removes the auto-recovery copy.
    if (isCommandLineRun())
        return;
    if (m_scene->nodes().isEmpty() || !isWindowModified() || !recoveryCopyOlderThan(0))
        return;
    // Stored with Auto Run off, so that the copy does not run at once when it is opened.
    if (writeRecoveryCopy(m_scene, m_notes, &m_batchValues, m_documentPath, false, nullptr))
        m_ownRecoveryStamp = autoRecoveryFileStamp();
}

void MainWindow::removeOwnAutoRecoveryFile()
{
    // Another copy of the program may protect its own document with the file by now.
    if (!m_ownRecoveryStamp.isEmpty() && m_ownRecoveryStamp == autoRecoveryFileStamp())
        removeAutoRecoveryFile();
    m_ownRecoveryStamp.clear();
}
