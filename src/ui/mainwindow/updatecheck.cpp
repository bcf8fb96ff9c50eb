#include "ui/mainwindow/updatecheck.h"

#include "core/sysinfo.h"
#include "core/theming.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/dialogs/checkupdatesdlg.h"
#include "ui/httploader.h"
#include "ui/mainwindow/websites.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QHostAddress>
#include <QLabel>
#include <QThread>
#include <QUrl>
#include <QtDebug>

#include <memory>

namespace {

constexpr int maxWaitSeconds = 5;
constexpr unsigned long upToDateNoteMs = 4000;
constexpr int neverInterval = 3;

const QByteArray machineIdSalt = QByteArrayLiteral("Morvane update check v1");

QString hostOf(const QString &host)
{
    return QUrl(QStringLiteral("//") + host).host();
}

bool isLoopbackHost(const QString &host)
{
    const QString name = hostOf(host);
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

// Shown until deleted; the size it takes when shown stays.
std::unique_ptr<CheckUpdatesDlg> showNote(QWidget *parent, const QString &text)
{
    auto note = std::make_unique<CheckUpdatesDlg>(parent);
    note->iconLabel()->setPixmap(themedPixmap(QStringLiteral("cloud-download@2x.png")));
    note->setText(text);
    note->show();
    note->setFixedSize(note->size());
    return note;
}

void showLatestVersionNote(QWidget *parent)
{
    const std::unique_ptr<CheckUpdatesDlg> note = showNote(
        parent,
        QStringLiteral("You are using %1. This is the latest production version.").arg(versionText()));
    QCoreApplication::processEvents();
    QThread::msleep(upToDateNoteMs);
}

// Major, minor and patch from "2.10.0": empty unless exactly three decimal numbers.
QList<int> versionNumbers(const QString &version)
{
    QList<int> numbers;
    for (const QString &part : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok)
            return {};
        numbers << number;
    }
    return numbers.size() == 3 ? numbers : QList<int>();
}

QString decodedAttribute(const QDomElement &element, const QString &name)
{
    return QUrl::fromPercentEncoding(element.attribute(name).toUtf8());
}

} // namespace

bool isAutoUpdateCheckDue(int sessions, int interval, const QDate &lastCheck, const QDate &today)
{
    if (sessions <= 1 || interval == neverInterval)
        return false;
    return !lastCheck.isValid() || lastCheck.daysTo(today) >= Settings::updateIntervalDays(interval);
}

QMap<QString, QString> updateCheckQuery(bool automatic, int interval, int sessions)
{
    QMap<QString, QString> query;
    query.insert(QStringLiteral("f"),
                 automatic ? QString::number(Settings::updateIntervalDays(interval)) : QStringLiteral("m"));
    const QString machine = hashedMachineId(machineUniqueId());
    if (!machine.isEmpty())
        query.insert(QStringLiteral("m"), machine);
    query.insert(QStringLiteral("p"), osVersionText());
    query.insert(QStringLiteral("s"), QString::number(sessions));
    query.insert(QStringLiteral("v"),
                 QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch));
    return query;
}

QString hashedMachineId(const QString &machineId)
{
    if (machineId.isEmpty())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(machineIdSalt + machineId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString updateCheckAddress(const QString &host)
{
    const QString scheme = isLoopbackHost(host) ? QStringLiteral("http") : QStringLiteral("https");
    return QStringLiteral("%1://%2/updates.php").arg(scheme, host);
}

bool isTrustedDownloadAddress(const QString &address, const QString &host)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !hostOf(host).isEmpty()
        && url.host().compare(hostOf(host), Qt::CaseInsensitive) == 0;
}

void checkForUpdates(QWidget *parent, bool automatic)
{
    Settings *settings = appSettings();
    const QString host = settings->updateHost();
    QString reply;
    {
        BusyCursor busy;
        settings->setLastUpdatedCheck(QDate::currentDate());
        settings->sync();
        const std::unique_ptr<CheckUpdatesDlg> note
            = showNote(parent,
                       (automatic ? QStringLiteral("Automatically checking for %1 software updates")
                                  : QStringLiteral("Checking for %1 software updates"))
                           .arg(QStringLiteral("Morvane")));
        reply = httpGet(updateCheckAddress(host),
                        updateCheckQuery(automatic, settings->autoUpdateInterval(), settings->sessions()),
                        maxWaitSeconds);
    }
    PromptService *prompts = promptService();
    if (reply.isEmpty()) {
        prompts->showCriticalMessage(
            parent,
            QStringLiteral(
                "Unable to retrieve updates information. Please ensure you have a working Internet "
                "connection and your firewall is not blocking %1. You can check for updates "
                "manually at:\n%2")
                .arg(QStringLiteral("Morvane"), websiteAddress(QStringLiteral("/"))));
        return;
    }
    QDomDocument document(QStringLiteral("Morvane"));
    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    if (!document.setContent(reply, &errorMessage, &errorLine, &errorColumn)) {
        qWarning() << "errMsg=" << errorMessage;
        qWarning() << "errLine=" << errorLine;
        qWarning() << "errCol=" << errorColumn;
        prompts->showCriticalMessage(parent, QStringLiteral("Unable to retrieve update information."));
        return;
    }
    const QDomElement latest = document.documentElement()
                                   .firstChildElement(QStringLiteral("windows"))
                                   .firstChildElement(QStringLiteral("latest"));
    const QString version = decodedAttribute(latest, QStringLiteral("version"));
    const QString url = decodedAttribute(latest, QStringLiteral("url"));
    const QList<int> numbers = versionNumbers(version);
    // The reply decides which page opens: only one on the update host over https is trusted.
    if (numbers.isEmpty() || !isTrustedDownloadAddress(url, host)) {
        prompts->showCriticalMessage(parent,
                                     QStringLiteral("Unable to retrieve latest version information."));
        return;
    }
    const QList<int> running {versionMajor, versionMinor, versionPatch};
    if (numbers > running) {
        const PromptButton answer = prompts->showInformationMessage(
            parent,
            QStringLiteral("New version available!\nYou are using %1.").arg(versionText())
                + QStringLiteral("\nThe latest production version is v%1.").arg(version)
                + QStringLiteral("\nClick \"OK\" to go to the download page and find out more."),
            PromptButton::Ok | PromptButton::Cancel);
        if (answer == PromptButton::Ok && !openWebPage(url))
            prompts->showCriticalMessage(parent,
                                         QStringLiteral("Unable to access via web browser\n'%1'").arg(url));
    } else if (numbers == running) {
        showLatestVersionNote(parent);
    } else {
        prompts->showInformationMessage(
            parent,
            QStringLiteral("You are using %1. The latest production version is v%2.")
                .arg(versionText(), version));
    }
}
