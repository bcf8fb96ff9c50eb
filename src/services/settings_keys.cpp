/*
 * Expands the key lists of macros into the getters and setters of Settings and into a table that
 * finds the same keys by their text at run time. A getter passes its key, default and access to
 * readKey, which reads through the cache or straight from the store and decodes the result with
 * the key's codec; a setter takes the reverse path through writeKey. Since methods and table rows
 * come from the same lists, a key added to a list appears in both.
 */
#include "services/settings_keys.h"

#include "core/enums.h"
#include "core/paths.h"
#include "core/sysinfo.h"
#include "core/textutil.h"

#include "services/settings.h"
#include <QStandardPaths>

namespace SettingsCodec {

QVariant Colour::toVariant(const QColor &value)
{
    return colorToText(value);
}

QColor Colour::fromVariant(const QVariant &value)
{
    return colorFromText(value.toString());
}

// An invalid date is stored as empty text, which fromVariant reads back as an invalid date, so "no
// date" survives the round trip.
QVariant IsoDate::toVariant(const QDate &value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

QDate IsoDate::fromVariant(const QVariant &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

QVariant IntList::toVariant(const QList<int> &value)
{
    QVariantList list;
    list.reserve(value.size());
    for (int item : value)
        list.append(item);
    return list;
}

// The ini store can hand numbers back as text, so each item is converted; an item that is no
// number becomes 0.
QList<int> IntList::fromVariant(const QVariant &value)
{
    QList<int> result;
    const QVariantList list = value.toList();
    result.reserve(list.size());
    for (const QVariant &item : list)
        result.append(item.toInt());
    return result;
}

int ColourSchemeInt::fromVariant(const QVariant &value)
{
    return int(fromInt<ColourScheme>(value.toInt()));
}

} // namespace SettingsCodec

namespace {

// The default is encoded first, so a missing key takes the same decoding path as a stored one, and
// a default must survive its codec's round trip. With cached access the first result stays, so a
// default that changes later in the run is not seen.
template<class Codec>
typename Codec::Type readKey(Settings &settings, const QString &key, SettingsAccess access,
                             const typename Codec::Type &defaultValue)
{
    const QVariant fallback = Codec::toVariant(defaultValue);
    return Codec::fromVariant(access == SettingsAccess::Cached ? settings.cachedValue(key, fallback)
                                                               : settings.value(key, fallback));
}

// Must use the same access as readKey: a cached key written straight to the store would go on
// returning its old value from the cache.
template<class Codec>
void writeKey(Settings &settings, const QString &key, SettingsAccess access,
              const typename Codec::Type &value)
{
    if (access == SettingsAccess::Cached)
        settings.setCachedValue(key, Codec::toVariant(value));
    else
        settings.setValue(key, Codec::toVariant(value));
}

} // namespace

QString Settings::defaultFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    appendDirSeparator(documents);
    return documents;
}

int Settings::defaultColorScheme()
{
    return int(defaultColourScheme(isSystemDarkTheme()));
}

// The default is an expression evaluated at each call of the getter, even when the key is stored,
// so it should be cheap and free of side effects. The key must be a string literal for
// QStringLiteral.
#define MORVANE_SETTINGS_DEFINE(getter, setter, key, codec, defaultValue, access) \
    SettingsCodec::codec::Type Settings::getter() \
    { \
        return readKey<SettingsCodec::codec>(*this, QStringLiteral(key), SettingsAccess::access, \
                                             defaultValue); \
    } \
    void Settings::setter(const SettingsCodec::codec::Type &value) \
    { \
        writeKey<SettingsCodec::codec>(*this, QStringLiteral(key), SettingsAccess::access, value); \
    }
#define MORVANE_SETTINGS_DEFINE_READ_ONLY(getter, key, codec, defaultValue, access) \
    SettingsCodec::codec::Type Settings::getter() \
    { \
        return readKey<SettingsCodec::codec>(*this, QStringLiteral(key), SettingsAccess::access, \
                                             defaultValue); \
    }
MORVANE_SETTINGS_KEYS(MORVANE_SETTINGS_DEFINE)
MORVANE_SETTINGS_READ_ONLY_KEYS(MORVANE_SETTINGS_DEFINE_READ_ONLY)
#undef MORVANE_SETTINGS_DEFINE
#undef MORVANE_SETTINGS_DEFINE_READ_ONLY

const QVector<SettingsKeyInfo> &settingsKeyTable()
{
// The functions capture nothing and take the store as an argument, so the one table still serves
// after the current store is replaced. The writer expects a variant that converts to the codec's
// type; one that does not gives a default-constructed value.
#define MORVANE_SETTINGS_ROW(getter, setter, key, codec, defaultValue, access) \
    {QStringLiteral(key), SettingsAccess::access, \
     [](Settings &settings) { return QVariant::fromValue(settings.getter()); }, \
     [](Settings &settings, const QVariant &value) { \
         settings.setter(value.value<SettingsCodec::codec::Type>()); \
     }},
// The empty writer marks the key as read-only; setKeyValue tests for it before calling.
#define MORVANE_SETTINGS_READ_ONLY_ROW(getter, key, codec, defaultValue, access) \
    {QStringLiteral(key), \
     SettingsAccess::access, \
     [](Settings &settings) { return QVariant::fromValue(settings.getter()); }, \
     {}},
    // Built once, at the first call. Window keys have no getter or setter of their own, so their
    // rows call readKey and writeKey directly.
    static const QVector<SettingsKeyInfo> table {
        MORVANE_SETTINGS_KEYS(MORVANE_SETTINGS_ROW)
            MORVANE_SETTINGS_READ_ONLY_KEYS(MORVANE_SETTINGS_READ_ONLY_ROW)
#define MORVANE_SETTINGS_WINDOW_ROW(name, key, codec, defaultValue, access) \
    {QStringLiteral(key), SettingsAccess::access, \
     [](Settings &settings) { \
         return QVariant::fromValue(readKey<SettingsCodec::codec>(settings, QStringLiteral(key), \
                                                                  SettingsAccess::access, defaultValue)); \
     }, \
     [](Settings &settings, const QVariant &value) { \
         writeKey<SettingsCodec::codec>(settings, QStringLiteral(key), SettingsAccess::access, \
                                        value.value<SettingsCodec::codec::Type>()); \
     }},
                MORVANE_SETTINGS_WINDOW_KEYS(MORVANE_SETTINGS_WINDOW_ROW)
#undef MORVANE_SETTINGS_WINDOW_ROW
        // The caller gives this one's default; the item summary passes 1.
        {QStringLiteral("item_summary_sort_col"), SettingsAccess::Cached,
         [](Settings &settings) { return QVariant(settings.itemSummarySortCol(1)); },
         [](Settings &settings, const QVariant &value) { settings.setItemSummarySortCol(value.toInt()); }},
    };
#undef MORVANE_SETTINGS_ROW
#undef MORVANE_SETTINGS_READ_ONLY_ROW
    return table;
}

// A key with a row comes back in its decoded type, a colour as QColor and not as its stored text.
// A key without one is read uncached and is invalid when absent.
QVariant Settings::keyValue(const QString &key)
{
    for (const SettingsKeyInfo &info : settingsKeyTable()) {
        if (info.key == key)
            return info.read(*this);
    }
    return value(key);
}

void Settings::setKeyValue(const QString &key, const QVariant &value)
{
    for (const SettingsKeyInfo &info : settingsKeyTable()) {
        if (info.key == key && info.write) {
            info.write(*this, value);
            // Without this return the raw value would also be written below, over the encoded one.
            return;
        }
    }
    setValue(key, value);
}
