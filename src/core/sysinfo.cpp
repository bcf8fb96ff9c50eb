/*
 * Answers questions about the user, the machine, the desktop theme and the build, opens web and
 * mail links through the desktop, and lists the toolkit's languages and countries. The functions
 * with From in their names hold the text rules and take their input as arguments, while their
 * counterparts fetch that input from the system. The one piece of shared state is the installed
 * theme reader, which effectiveUiTheme calls anew whenever it is asked.
 */
#include "sysinfo.h"

#include "platform/desktoptheme.h"
#include "platform/processmemory.h"

#include <QDesktopServices>
#include <QSet>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

std::function<int()> &uiThemeReader()
{
    // Created on the first call, so a reader can be installed even while other static objects are
    // still being set up.
    static std::function<int()> reader;
    return reader;
}

} // namespace

QString userName()
{
    // A USER that is set but empty counts as missing; with neither variable the name is empty.
    const QString user = QString::fromUtf8(qgetenv("USER"));
    if (!user.isEmpty())
        return user;
    return QString::fromUtf8(qgetenv("USERNAME"));
}

QString hostName()
{
    return hostNameFrom(QSysInfo::machineHostName());
}

QString hostNameFrom(const QString &machineHostName)
{
    QString name = machineHostName;
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString machineUniqueId()
{
    return QString::fromUtf8(QSysInfo::machineUniqueId());
}

QString osVersionText()
{
    return osVersionTextFrom(QSysInfo::productType(), QSysInfo::productVersion());
}

QString osVersionTextFrom(const QString &productName, const QString &productVersion)
{
    if (productVersion.isEmpty()
        || productVersion.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return productName;
    // Both arguments go in at once, so a percent marker inside the product name is not replaced by
    // the version.
    return QStringLiteral("%1 %2").arg(productName, productVersion);
}

bool isSystemDarkTheme()
{
    return Platform::desktopColorScheme() == Platform::DesktopColorScheme::Dark;
}

bool isDarkModeSupported()
{
    return Platform::desktopColorScheme() != Platform::DesktopColorScheme::NoAnswer;
}

UiTheme effectiveUiTheme()
{
    const auto &reader = uiThemeReader();
    // The number is compared before it is cast, so an unknown value falls through to the desktop's
    // choice, and a desktop that gives no answer yields Light.
    const int stored = reader ? reader() : int(UiTheme::Automatic);
    if (stored == int(UiTheme::Light) || stored == int(UiTheme::Dark))
        return UiTheme(stored);
    return isSystemDarkTheme() ? UiTheme::Dark : UiTheme::Light;
}

void setUiThemeReader(std::function<int()> reader)
{
    uiThemeReader() = std::move(reader);
}

double processMemoryGb()
{
    // Kilobytes over 2^20 give GiB: 524288 becomes 0.5. Converting first keeps the fraction that
    // integer division would drop.
    return double(Platform::processMemoryKb()) / double(1 << 20);
}

QString versionText()
{
    return QStringLiteral("v%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
}

QString buildDateTimeText()
{
    // __DATE__ pads a one-digit day with a space: "Oct  4 2025".
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(__DATE__).simplified(), QLatin1String(__TIME__));
}

bool openWebPage(const QString &address)
{
    QUrl url(address, QUrl::TolerantMode);
    // Starts from the query already in the address, so its own items stay ahead of the two added
    // here.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("desktop"));
    query.addQueryItem(QStringLiteral("v"),
                       QStringLiteral("%1_%2_%3").arg(versionMajor).arg(versionMinor).arg(versionPatch));
    url.setQuery(query);
    return QDesktopServices::openUrl(url);
}

bool openMailTo(const QString &address, const QString &copyAddress, const QString &blindCopyAddress,
                const QString &subject, const QString &body)
{
    // Each value is encoded whole, so "&", "#" or "=" in a subject cannot start another field.
    // The delimiters a mail link allows inside a value stay readable.
    QUrlQuery query;
    const auto add = [&](const char *key, const QString &value) {
        query.addQueryItem(QLatin1String(key),
                           QString::fromLatin1(QUrl::toPercentEncoding(value, "!$'()*,;:@")));
    };
    // The subject goes in even when empty, unlike the fields below.
    add("subject", subject);
    if (!body.isEmpty())
        add("body", body);
    if (!copyAddress.isEmpty())
        add("cc", copyAddress);
    if (!blindCopyAddress.isEmpty())
        add("bcc", blindCopyAddress);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::TolerantMode);
    url.setQuery(query);
    return QDesktopServices::openUrl(url);
}

QString localeDisplayName(const QLocale &locale)
{
    return QStringLiteral("%1/%2").arg(QLocale::languageToString(locale.language()),
                                       QLocale::countryToString(locale.country()));
}

QMap<QString, QLocale::Language> languageNames()
{
    QMap<QString, QLocale::Language> names;
    QSet<QLocale::Language> seen;
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale &locale : locales) {
        const QLocale::Language language = locale.language();
        // Several locales can share a language, differing in country or script; the first settles
        // the entry.
        if (seen.contains(language))
            continue;
        seen.insert(language);
        names.insert(QLocale::languageToString(language), language);
    }
    return names;
}

QMap<QString, QLocale::Country> countryNamesForLanguage(QLocale::Language language)
{
    QMap<QString, QLocale::Country> names;
    const QList<QLocale> locales
        = QLocale::matchingLocales(language, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale &locale : locales) {
        const QString name = QLocale::countryToString(locale.country());
        // A country can come up once per script, as Serbia does for Serbian in Cyrillic and Latin;
        // the repeats are skipped.
        if (!names.contains(name))
            names.insert(name, locale.country());
    }
    return names;
}
