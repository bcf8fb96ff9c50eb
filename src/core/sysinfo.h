#pragma once

#include "enums.h"

#include <QLocale>
#include <QMap>
#include <QString>

#include <functional>

// The program's version.
constexpr int versionMajor = 2;
constexpr int versionMinor = 10;
constexpr int versionPatch = 0;

// "USER", else "USERNAME", from the environment.
QString userName();

// The machine's host name with every "." replaced by "_", fit for file names.
QString hostName();
QString hostNameFrom(const QString &machineHostName);

// The system's machine id. A local value: it never leaves the machine as it is.
QString machineUniqueId();

// The system's product name and version ("debian 12"), the name alone when the version is
// empty or "unknown".
QString osVersionText();
QString osVersionTextFrom(const QString &productName, const QString &productVersion);

// Whether the desktop shows applications dark, and whether it told us its choice at all.
bool isSystemDarkTheme();
bool isDarkModeSupported();

// The theme in effect: the stored "ui_theme" when it is Light or Dark, else the desktop's.
UiTheme effectiveUiTheme();

// How the stored "ui_theme" number is read. The settings store installs its getter at start-up;
// until then the theme is Automatic.
void setUiThemeReader(std::function<int()> reader);

// Memory this process holds privately, in GiB (2^30 bytes).
double processMemoryGb();

// "v2.10.0".
QString versionText();

// The build's date and time, "Oct 14 2025 16:50:13".
QString buildDateTimeText();

// Opens the page in the browser with the program's query "utm_source=desktop" and "v=2_10_0".
bool openWebPage(const QString &address);

// Opens a new message in the mail program. Empty body, copy and blind-copy fields are left out.
bool openMailTo(const QString &address, const QString &copyAddress, const QString &blindCopyAddress,
                const QString &subject, const QString &body);

// "English/United Kingdom".
QString localeDisplayName(const QLocale &locale);

// Every language the toolkit knows, by English name.
QMap<QString, QLocale::Language> languageNames();

// The countries of a language's locales, by English name.
QMap<QString, QLocale::Country> countryNamesForLanguage(QLocale::Language language);
