#include "ui/help.h"

#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/mainwindow/mainwindow.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {

HelpTopicHandler &installedHandler()
{
    static HelpTopicHandler handler;
    return handler;
}

QString helpPagePath(const QString &topic)
{
    return QStringLiteral(":/help/%1.html").arg(topic);
}

// One help window for the whole program, reused for every topic. It belongs to the main window
// when there is one, so that closing a dialog does not take it away.
QTextBrowser *helpWindow(QWidget *parent)
{
    static QPointer<QTextBrowser> window;
    if (!window) {
        QWidget *owner = mainWindow();
        if (!owner && parent)
            owner = parent->window();
        window = new QTextBrowser(owner);
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(true);
        window->setWindowTitle(QStringLiteral("Morvane Help"));
        window->resize(800, 600);
    }
    return window;
}

// The first help window ever shown is sized to the main window; later ones stay as the user
// left them, also after a restart.
void placeOnFirstShow(QWidget *window)
{
    Settings *settings = appSettings();
    QWidget *main = mainWindow();
    if (!main || !settings->firstHelpShow())
        return;
    const QRect frame = main->geometry();
    const int margin = qMin(frame.width() / 10, 200);
    window->setGeometry(qMax(0, frame.x() + margin), qMax(0, frame.y() + margin),
                        qMax(800, frame.width() - 2 * margin), qMax(600, frame.height() - 2 * margin));
    settings->setFirstHelpShow(false);
}

bool openHelpWindow(const QString &topic, QWidget *parent)
{
    const QString path = helpPagePath(topic);
    if (topic.isEmpty() || !QFile::exists(path)) {
        promptService()->showInformationMessage(
            parent, QStringLiteral("No help is installed for the topic '%1'.").arg(topic));
        return false;
    }
    BusyCursor busy;
    QTextBrowser *window = helpWindow(parent);
    window->setSource(QUrl(QStringLiteral("qrc") + path));
    window->show();
    window->raise();
    window->activateWindow();
    placeOnFirstShow(window);
    return true;
}

} // namespace

bool showHelpTopic(const QString &topic, QWidget *parent)
{
    if (installedHandler())
        return installedHandler()(topic, parent);
    return openHelpWindow(topic, parent);
}

HelpTopicHandler setHelpTopicHandler(HelpTopicHandler handler)
{
    HelpTopicHandler previous = installedHandler();
    installedHandler() = std::move(handler);
    return previous;
}
