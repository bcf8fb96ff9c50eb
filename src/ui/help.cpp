#include "ui/help.h"

#include "services/busycursor.h"
#include "services/promptservice.h"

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

// One help window for the whole program, reused for every topic.
QTextBrowser *helpWindow(QWidget *parent)
{
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser(parent ? parent->window() : nullptr);
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(true);
        window->setWindowTitle(QStringLiteral("Morvane Help"));
        window->resize(800, 600);
    }
    return window;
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
