/*
 * Answers the Help menu, the feedback link and the Exit command. Topics go to the help viewer and
 * web addresses to the browser. Automatic update checks take a detour: a due check is posted as an
 * event, and customEvent() starts it once the event loop delivers it, whereas the menu command
 * checks at once.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/sysinfo.h"
#include "graph/graphscene.h"
#include "services/applicationservices.h"
#include "services/fatal.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/aboutdialog.h"
#include "ui/help.h"
#include "ui/mainwindow/updatecheck.h"
#include "ui/mainwindow/websites.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>

void MainWindow::onHelp()
{
    // The item pane gets the first chance to show help; only when it returns false does the
    // general introduction open.
    if (!m_itemPane->showHelp())
        showHelpTopic(QStringLiteral("Introduction"), this);
}

void MainWindow::onHelpQuickStart()
{
    showHelpTopic(QStringLiteral("Quick_start_guide"), this);
}

void MainWindow::onHelpExpertTips()
{
    showHelpTopic(QStringLiteral("Expert_tips"), this);
}

void MainWindow::onHelpKeyboardShortcuts()
{
    showHelpTopic(QStringLiteral("Keyboard_shortcuts"), this);
}

void MainWindow::onHelpFAQ()
{
    openWebPage(websiteAddress(QStringLiteral("/faq.html")));
}

void MainWindow::onHelpForum()
{
    openWebPage(forumAddress());
}

void MainWindow::onHelpSupport()
{
    openWebPage(websiteAddress(QStringLiteral("/support.html")));
}

void MainWindow::onHelpSubToNewsletter()
{
    openWebPage(websiteAddress(QStringLiteral("/subscribe.html")));
}

void MainWindow::onHelpAbout()
{
    // The request is ignored during a run, since the modal dialog below would start an event loop
    // of its own in the middle of it.
    if (m_scene->isRunning())
        return;
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::onHelpCheckForUpdates()
{
    checkForUpdates(this, false);
}

void MainWindow::onAutoCheckForUpdates()
{
    // Only the program checks by itself: a window in a test process asks no server unbidden.
    if (!ApplicationServices::servicesStarted())
        return;
    Settings *settings = appSettings();
    if (isAutoUpdateCheckDue(settings->sessions(), settings->autoUpdateInterval(),
                             settings->lastUpdatedCheck(), QDate::currentDate()))
        QCoreApplication::postEvent(this, new QEvent(autoCheckForUpdatesEvent));
}

void MainWindow::onFeedbackClicked()
{
    // If no mail could be opened, the user still learns the address from the message.
    if (openMailTo(supportAddress(), QString(), QString(), QStringLiteral("Feedback"), QString()))
        return;
    promptService()->showCriticalMessage(
        this,
        QStringLiteral("Morvane is unable to interface with your email. Please email your feedback to %1.")
            .arg(supportAddress()));
}

void MainWindow::onFileExitAction()
{
    if (m_scene->isRunning())
        return;
    // Leads to closeEvent(), where the user can still cancel because of unsaved changes.
    close();
}
