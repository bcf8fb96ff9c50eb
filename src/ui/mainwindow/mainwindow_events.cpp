/*
 * Handles the events the main window reacts to itself, from status tips and key presses to
 * closing. The key and activation handlers add one step of their own to QMainWindow's handling.
 * Closing runs in a fixed order: the answer about unsaved changes comes first, and only an
 * accepted close frees a detached item pane, stores the settings and removes the recovery file.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/paths.h"
#include "document/autorecovery.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/mainwindow/updatecheck.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Status tips of every window show in this window's status bar.
    if (event->type() == QEvent::StatusTip && watched != this) {
        // The tip goes straight to the base class handler, and returning true then keeps it from
        // the watched object.
        QMainWindow::event(event);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::customEvent(QEvent *event)
{
    if (event->type() == autoCheckForUpdatesEvent)
        checkForUpdates(this, true);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
    if (m_graphPane && m_graphPane->isVisible()
        && (event->text() == QLatin1String("#") || event->text() == QLatin1String("=")))
        m_graphPane->previewNodeUnderCursor();
}

void MainWindow::changeEvent(QEvent *event)
{
    // An item pane without a parent is a window of its own, so it is raised here to come forward
    // together with this one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_viewTwoScreensAction->isChecked()
        && m_itemPane && !m_itemPane->parent())
        m_itemPane->raise();
    QMainWindow::changeEvent(event);
}

QPointF MainWindow::actionScenePos(const QObject *sender)
{
    const auto *action = qobject_cast<const QAction *>(sender);
    // A sender that is no QAction, or one that carries no data, gives the scene origin.
    if (!action || action->data().isNull())
        return QPointF(0, 0);
    return action->data().toPointF();
}

void MainWindow::removeTimingBars()
{
    for (Node *node : m_scene->nodes())
        node->removeTimingBar();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const bool accepted = confirmSaveChanges();
    event->setAccepted(accepted);
    if (!accepted)
        return;
    // Without a parent the pane is not destroyed with this window's children, so it is deleted
    // here. Clearing the pointer keeps later null tests valid.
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
    removeOwnAutoRecoveryFile();
}
