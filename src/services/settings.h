#pragma once

#include "core/enums.h"
#include "core/filetypes.h"
#include "services/settings_keys.h"

#include <QMap>
#include <QSet>
#include <QSettings>

#include <functional>
#include <optional>

class QWidget;

// The program's preference store: the native per-user store, or the portable "morvane.ini"
// beside the program. Most keys are read once per store object and then served from a cache.
class Settings : public QSettings
{
public:
    // The native store for organisation "Palvenor", application "Morvane".
    Settings();
    // The ini store on the given file.
    explicit Settings(const QString &iniFilePath);
    ~Settings() override;

    SettingsStorage storage() const { return m_storage; }
    bool isIniFile() const { return m_storage == SettingsStorage::IniFile; }

    // A cached read keeps the first value it saw, the default included, for the object's lifetime.
    QVariant cachedValue(const QString &key, const QVariant &defaultValue = QVariant());
    void setCachedValue(const QString &key, const QVariant &value);
    bool cachedContains(const QString &key);

    // A key of the key table read or written through its row (its default and access); other
    // keys go to the store as they are.
    QVariant keyValue(const QString &key);
    void setKeyValue(const QString &key, const QVariant &value);
    bool flag(const QString &key);
    void setFlag(const QString &key);
    bool testAndSetFlag(const QString &key);

    static QString customColorKey(ColourRole role);
    QColor customColor(ColourRole role, const QString &defaultText);
    void setCustomColor(ColourRole role, const QColor &color);

    QList<int> splitterWidths();
    void setSplitterWidths(const QList<int> &widths);
    void incrementSessions();
    bool testAndClearShowInstallPage();
    static int updateIntervalDays(int interval);

    // Transform items add the rows they produce to the running total in memory: storing it on every
    // item would write the store once per item. storeTotalRowsProcessed writes it; runs call it at
    // their end and the store does when it goes.
    void addTotalRowsProcessed(qulonglong rows);
    void storeTotalRowsProcessed();

    int itemSummarySortCol(int defaultValue);
    void setItemSummarySortCol(int column);

#define MORVANE_SETTINGS_DECLARE(getter, setter, key, codec, defaultValue, access) \
    SettingsCodec::codec::Type getter(); \
    void setter(const SettingsCodec::codec::Type &value);
#define MORVANE_SETTINGS_DECLARE_READ_ONLY(getter, key, codec, defaultValue, access) \
    SettingsCodec::codec::Type getter();
    MORVANE_SETTINGS_KEYS(MORVANE_SETTINGS_DECLARE)
    MORVANE_SETTINGS_READ_ONLY_KEYS(MORVANE_SETTINGS_DECLARE_READ_ONLY)
#undef MORVANE_SETTINGS_DECLARE
#undef MORVANE_SETTINGS_DECLARE_READ_ONLY

    // Defaults that depend on the running program. The application installs the font providers;
    // without them the application font and the system's fixed font are used.
    static int defaultColorScheme();
    // The user's documents folder with a trailing separator: where the folders of documents,
    // inputs and outputs start.
    static QString defaultFolder();
    static QFont defaultUiFont();
    static QFont defaultDataFont();
    static void setFontDefaults(std::function<QFont()> uiFont, std::function<QFont()> dataFont);

    // Remembered option defaults of new items and transforms.
    static QString defaultsKey(const QString &group, SourceKind medium, FileType type, const QString &place,
                               const QString &option);
    static QString inputDefaultsKey(SourceKind medium, FileType type, const QString &place,
                                    const QString &option);
    static QString outputDefaultsKey(SourceKind medium, FileType type, const QString &place,
                                     const QString &option);
    static QString transformDefaultsKey(const QString &identifier, const QString &parameter);
    bool hasInputDefault(SourceKind medium, FileType type, const QString &place, const QString &option);
    bool hasOutputDefault(SourceKind medium, FileType type, const QString &place, const QString &option);
    bool hasTransformDefault(const QString &identifier, const QString &parameter);
    QVariant inputDefault(SourceKind medium, FileType type, const QString &place, const QString &option);
    QVariant outputDefault(SourceKind medium, FileType type, const QString &place, const QString &option);
    QVariant transformDefault(const QString &identifier, const QString &parameter);
    void setInputDefault(SourceKind medium, FileType type, const QString &place, const QString &option,
                         const QVariant &value);
    void setOutputDefault(SourceKind medium, FileType type, const QString &place, const QString &option,
                          const QVariant &value);
    void setTransformDefault(const QString &identifier, const QString &parameter, const QVariant &value);

    // Extension maps: extension (lower case, no dot) to a FileType number; 11 means no type.
    QMap<QString, int> extensionMap(const QString &key);
    void setExtensionMap(const QMap<QString, int> &map, const QString &key);
    QMap<QString, int> inputFileExtensions();
    QMap<QString, int> outputFileExtensions();
    void setInputFileExtensions(const QMap<QString, int> &map);
    void setOutputFileExtensions(const QMap<QString, int> &map);
    void setOutputFileExtension(const QString &extension, FileType type);
    // The type the extension of path maps to. An extension without one takes the user's answer
    // when ask is set and someone can answer, else defaultType, or no type where none is given;
    // the type found is remembered for the extension.
    std::optional<FileType> inputFileType(QWidget *parent, const QString &path, bool ask);
    FileType inputFileType(QWidget *parent, const QString &path, FileType defaultType, bool ask);
    std::optional<FileType> outputFileType(QWidget *parent, const QString &path, bool ask);
    FileType outputFileType(QWidget *parent, const QString &path, FileType defaultType, bool ask);
    QString outputExtensionForType(FileType type);
    // Whether either extension map takes the lower-case suffix for a workbook.
    bool isWorkbookSuffix(const QString &suffix);
    QString inputFileDialogFilter();
    QString outputFileDialogFilter();
    static QString defaultBlockedExtensions();
    static QString defaultBlockedOutputExtensions();
    static QSet<QString> parseExtensionSet(const QString &text);
    static bool hasBlockedExtension(const QString &path, const QString &text);
    bool isInputFileBlocked(const QString &path);
    bool isOutputFileBlocked(const QString &path);

    // Date formats, one a line; the first is the default format.
    static QString monthFirstDateFormats();
    static QString dayFirstDateFormats();
    QString dateFormats();
    void setDateFormats(const QString &text);
    QStringList dateFormatList();
    QString defaultDateFormat();

private:
    std::optional<FileType> fileTypeFor(QWidget *parent, const QString &path,
                                        std::optional<FileType> defaultType, bool ask,
                                        const QMap<QString, int> &map, const QList<FileType> &offered);
    std::optional<FileType> rememberedInputFileType(QWidget *parent, const QString &path,
                                                    std::optional<FileType> defaultType, bool ask);
    std::optional<FileType> rememberedOutputFileType(QWidget *parent, const QString &path,
                                                     std::optional<FileType> defaultType, bool ask);

    QMap<QString, QVariant> m_valueCache;
    SettingsStorage m_storage;
    bool m_totalRowsProcessedUnstored = false;
};

// The file name of the portable store, looked for in the application folder.
inline const char *const settingsIniFileName = "morvane.ini";

// The current store. The first call opens it for the program's own folder unless
// openAppSettings chose another folder. Never keep the pointer: a store switch replaces it.
Settings *appSettings();
// Opens the store for an application folder: the ini store when "morvane.ini" is there, else the
// native store. Replaces an open store.
void openAppSettings(const QString &applicationFolder);
void closeAppSettings();
// "morvane.ini" in the application folder of the current store.
QString appSettingsIniFilePath();
// Writes every key of the source to the target; keys only the target holds stay.
void copySettings(const QSettings &source, QSettings &target);
// Switch the current store, copying every key. Each returns false and keeps the current store
// when the new store could not be written completely.
bool switchSettingsToIniFile();
bool switchSettingsToRegistry();
