/*
 * Keeps the program's preferences in one process-wide store, either an ini file in the application
 * folder or the platform's native settings. Whether the ini file exists decides which one opens,
 * so the two switch functions copy the values across and leave that file present or removed to
 * match. Many accessors go through a value cache laid over QSettings, and the total of processed
 * rows gathers there until it is stored. The first appSettings() call opens the store; reopening,
 * closing or switching destroys the old object, so its pointer must not be kept across those
 * calls.
 */
#include "services/settings.h"

#include "core/paths.h"
#include "core/sysinfo.h"
#include "core/textutil.h"
#include "services/busycursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <memory>

namespace {

struct FontDefaults
{
    std::function<QFont()> uiFont;
    std::function<QFont()> dataFont;
};

FontDefaults &fontDefaults()
{
    static FontDefaults defaults;
    return defaults;
}

struct AppStore
{
    std::unique_ptr<Settings> settings;
    QString applicationFolder;
};

AppStore &appStore()
{
    static AppStore store;
    return store;
}

QString iniFilePathIn(const QString &folder)
{
    return QDir(folder).absoluteFilePath(QString::fromLatin1(settingsIniFileName));
}

} // namespace

Settings::Settings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Palvenor"),
                QStringLiteral("Morvane"))
    , m_storage(SettingsStorage::Registry)
{ }

Settings::Settings(const QString &iniFilePath)
    : QSettings(iniFilePath, QSettings::IniFormat)
    , m_storage(SettingsStorage::IniFile)
{ }

// Runs before the QSettings base is destroyed, so a total still waiting in the cache is stored
// while the base can write it.
Settings::~Settings()
{
    storeTotalRowsProcessed();
}

// Changes the cached total alone. The flag marks that the store lags behind until
// storeTotalRowsProcessed runs, from the destructor or before a switch copies the values.
void Settings::addTotalRowsProcessed(qulonglong rows)
{
    m_valueCache.insert(QStringLiteral("total_rows_processed"),
                        QVariant::fromValue(totalRowsProcessed() + rows));
    m_totalRowsProcessedUnstored = true;
}

void Settings::storeTotalRowsProcessed()
{
    if (!m_totalRowsProcessedUnstored)
        return;
    setTotalRowsProcessed(totalRowsProcessed());
    m_totalRowsProcessedUnstored = false;
}

// When the key is absent the default is cached too, so the first caller's default also answers
// later reads of that key through this object.
QVariant Settings::cachedValue(const QString &key, const QVariant &defaultValue)
{
    const auto it = m_valueCache.constFind(key);
    if (it != m_valueCache.constEnd())
        return it.value();
    const QVariant stored = value(key, defaultValue);
    m_valueCache.insert(key, stored);
    return stored;
}

void Settings::setCachedValue(const QString &key, const QVariant &value)
{
    m_valueCache.insert(key, value);
    setValue(key, value);
}

bool Settings::cachedContains(const QString &key)
{
    if (m_valueCache.contains(key))
        return true;
    if (!contains(key))
        return false;
    m_valueCache.insert(key, value(key));
    return true;
}

bool Settings::flag(const QString &key)
{
    return cachedValue(key, false).toBool();
}

void Settings::setFlag(const QString &key)
{
    setCachedValue(key, true);
}

// Returns the state from before the call: false the first time, true from then on.
bool Settings::testAndSetFlag(const QString &key)
{
    const bool wasSet = flag(key);
    if (!wasSet)
        setFlag(key);
    return wasSet;
}

QString Settings::customColorKey(ColourRole role)
{
    return QStringLiteral("custom_color_") + colourRoleKey(role);
}

QColor Settings::customColor(ColourRole role, const QString &defaultText)
{
    return colorFromText(cachedValue(customColorKey(role), defaultText).toString());
}

void Settings::setCustomColor(ColourRole role, const QColor &color)
{
    setCachedValue(customColorKey(role), colorToText(color));
}

// A zero among the three voids the whole set: 100, 0 and 300 give an empty list, while absent keys
// give 100, 600 and 300.
QList<int> Settings::splitterWidths()
{
    const QList<int> widths {cachedValue(QStringLiteral("splitter_width_1"), 100).toInt(),
                             cachedValue(QStringLiteral("splitter_width_2"), 600).toInt(),
                             cachedValue(QStringLiteral("splitter_width_3"), 300).toInt()};
    return widths.contains(0) ? QList<int>() : widths;
}

// Key numbers start at 1. Entries past the third are ignored, and a shorter list leaves the
// remaining keys as they were.
void Settings::setSplitterWidths(const QList<int> &widths)
{
    for (int i = 0; i < std::min(3, int(widths.size())); ++i)
        setCachedValue(QStringLiteral("splitter_width_%1").arg(i + 1), widths.at(i));
}

void Settings::incrementSessions()
{
    setValue(QStringLiteral("sessions"), value(QStringLiteral("sessions"), 0).toInt() + 1);
}

// An absent key counts as true, so the first call for a version returns true and stores false for
// later ones. The dots are dropped: version 1.2.3 would use show_install_page_v123.
bool Settings::testAndClearShowInstallPage()
{
    // One key per program version, so the page shows once after each new version.
    const QString key = QStringLiteral("show_install_page_v")
        + QStringLiteral(MORVANE_VERSION).split(QLatin1Char('.')).join(QString());
    const bool show = value(key, true).toBool();
    if (show)
        setValue(key, false);
    return show;
}

// Maps a choice index to days: 0, 1 and 2 give 1, 7 and 30; other values, negative ones included,
// give 0.
int Settings::updateIntervalDays(int interval)
{
    switch (interval) {
    case 0:
        return 1;
    case 1:
        return 7;
    case 2:
        return 30;
    default:
        return 0;
    }
}

int Settings::itemSummarySortCol(int defaultValue)
{
    return cachedValue(QStringLiteral("item_summary_sort_col"), defaultValue).toInt();
}

void Settings::setItemSummarySortCol(int column)
{
    setCachedValue(QStringLiteral("item_summary_sort_col"), column);
}

QFont Settings::defaultUiFont()
{
    const auto &provider = fontDefaults().uiFont;
    return provider ? provider() : QGuiApplication::font();
}

QFont Settings::defaultDataFont()
{
    const auto &provider = fontDefaults().dataFont;
    return provider ? provider() : QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// The functions are called anew for each default font request; an empty one brings back the Qt
// font.
void Settings::setFontDefaults(std::function<QFont()> uiFont, std::function<QFont()> dataFont)
{
    fontDefaults() = {std::move(uiFont), std::move(dataFont)};
}

Settings *appSettings()
{
    AppStore &store = appStore();
    if (!store.settings)
        openAppSettings(QCoreApplication::applicationDirPath());
    return store.settings.get();
}

void openAppSettings(const QString &applicationFolder)
{
    AppStore &store = appStore();
    // The old store goes first, so its pending changes are written before the new one opens.
    store.settings.reset();
    store.applicationFolder = applicationFolder;
    const QString iniPath = iniFilePathIn(applicationFolder);
    if (QFile::exists(iniPath))
        store.settings = std::make_unique<Settings>(iniPath);
    else
        store.settings = std::make_unique<Settings>();
    // Both hooks look the store up when called instead of holding a pointer, so they keep working
    // after a switch replaces it.
    setUiThemeReader([] { return appSettings()->uiTheme(); });
    setWorkbookSuffixTest([](const QString &suffix) { return appSettings()->isWorkbookSuffix(suffix); });
}

void closeAppSettings()
{
    // The hooks go first, because either one would reopen the store through appSettings().
    setUiThemeReader({});
    setWorkbookSuffixTest({});
    appStore().settings.reset();
}

QString appSettingsIniFilePath()
{
    AppStore &store = appStore();
    if (store.applicationFolder.isEmpty())
        store.applicationFolder = QCoreApplication::applicationDirPath();
    return iniFilePathIn(store.applicationFolder);
}

// Adds or overwrites keys; those found in the target alone stay. It reads through QSettings, past
// the value cache, which is why both switches store the gathered row total beforehand.
void copySettings(const QSettings &source, QSettings &target)
{
    const QStringList keys = source.allKeys();
    for (const QString &key : keys)
        target.setValue(key, source.value(key));
}

bool switchSettingsToIniFile()
{
    BusyCursor busy;
    Settings *current = appSettings();
    const QString path = appSettingsIniFilePath();
    // Noted before the new store exists, so that a failed switch removes a file it may have made
    // but leaves an earlier one in place.
    const bool existed = QFile::exists(path);
    auto store = std::make_unique<Settings>(path);
    if (!store->isWritable())
        return false;
    current->storeTotalRowsProcessed();
    copySettings(*current, *store);
    // Writes the file now, so that status() can report a failure before the current store is given
    // up.
    store->sync();
    if (store->status() != QSettings::NoError) {
        // A partial file would be taken as the store at the next start.
        store.reset();
        if (!existed)
            QFile::remove(path);
        return false;
    }
    appStore().settings = std::move(store);
    return true;
}

bool switchSettingsToRegistry()
{
    BusyCursor busy;
    Settings *current = appSettings();
    auto store = std::make_unique<Settings>();
    current->storeTotalRowsProcessed();
    copySettings(*current, *store);
    store->sync();
    if (store->status() != QSettings::NoError)
        return false;
    const QString iniPath = appSettingsIniFilePath();
    // The old ini store writes its pending changes when it goes, so the file is removed after.
    appStore().settings = std::move(store);
    if (QFile::exists(iniPath) && !QFile::remove(iniPath)) {
        // The next start would pick the file up again: stay on it now as well.
        appStore().settings = std::make_unique<Settings>(iniPath);
        return false;
    }
    return true;
}
