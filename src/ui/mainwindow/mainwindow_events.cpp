#include "ui/mainwindow/mainwindow.h"

#include "core/paths.h"
#include "document/autorecovery.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "ui/canvas/itempane.h"

#include <QCloseEvent>

void MainWindow::closeEvent(QCloseEvent *event)
{
    const bool accepted = confirmSaveChanges();
    event->setAccepted(accepted);
    if (!accepted)
        return;
    if (m_itemPane && !m_itemPane->parent()) {
        delete m_itemPane;
        m_itemPane = nullptr;
    }
    if (!m_cli) {
        Settings *settings = appSettings();
        settings->setKeyValue(SettingsKey::mainWindowGeometry, saveGeometry());
        settings->setKeyValue(SettingsKey::mainWindowState, saveState(0));
        if (!m_documentPath.isEmpty()) {
            settings->setPreviousPath(settings->isIniFile() ? relativePathTo(
                                          m_documentPath, ApplicationServices::applicationFolder())
                                                            : m_documentPath);
        }
    }
    // The recovery copy goes only with changes the user saved or chose to discard.
    removeAutoRecoveryFile();
}
