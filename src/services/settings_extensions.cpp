/*
 * Maps file extensions to file types, builds the file dialog filters from those maps and checks
 * paths against lists of blocked extensions. A type lookup reads the stored map, or the built-in
 * one where none is stored, then falls back to a default or a question to the user, and writes a
 * new answer back so that the next lookup finds it. Input and output keep separate maps under
 * separate keys, both read and written through the cached values of Settings. Block lists are
 * comma-separated text, parsed at each check.
 */
#include "services/settings.h"

#include "core/paths.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"

#include <QStringList>

namespace {

// The number the stored extension maps give an extension without a type.
const int storedNoFileType = 11;

// Brings a built-in map into the number form of the stored maps, so that callers handle both alike
// and can write the result back.
QMap<QString, int> toIntMap(const QMap<QString, FileType> &map)
{
    QMap<QString, int> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(it.key(), int(it.value()));
    return result;
}

const QString inputExtensionsKey = QStringLiteral("input_file_extensions");
const QString outputExtensionsKey = QStringLiteral("output_file_extensions");

} // namespace

// Gives an empty map when nothing is stored under the key; callers take that as the sign to use
// the built-in map.
QMap<QString, int> Settings::extensionMap(const QString &key)
{
    QMap<QString, int> result;
    const QVariantMap stored = cachedValue(key, QVariant()).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        result.insert(it.key(), it.value().toInt());
    return result;
}

// Replaces the whole map under the key, so callers pass the complete map and not just the changed
// entries. Storing an empty map brings the built-in one back at the next read.
void Settings::setExtensionMap(const QMap<QString, int> &map, const QString &key)
{
    QVariantMap stored;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        stored.insert(it.key(), it.value());
    setCachedValue(key, stored);
}

QMap<QString, int> Settings::inputFileExtensions()
{
    const QMap<QString, int> map = extensionMap(inputExtensionsKey);
    return map.isEmpty() ? toIntMap(inputExtensionMap()) : map;
}

QMap<QString, int> Settings::outputFileExtensions()
{
    QMap<QString, int> map = extensionMap(outputExtensionsKey);
    if (map.isEmpty())
        map = toIntMap(outputExtensionMap());
    // Maps stored before plain text output existed gain its extensions once.
    const QString addedKey = QStringLiteral("added_plaintext_output");
    // The flag is set even when nothing had to be added, so an extension the user removes later
    // does not come back. The map is stored before the flag: a run that stops between the two
    // repeats the step, which is harmless because extensions already present keep their type.
    if (!value(addedKey, false).toBool()) {
        bool added = false;
        for (const QString &extension : {QStringLiteral("txt"), QStringLiteral("log")}) {
            if (!map.contains(extension)) {
                map.insert(extension, int(FileType::PlainText));
                added = true;
            }
        }
        if (added)
            setOutputFileExtensions(map);
        setValue(addedKey, true);
    }
    return map;
}

void Settings::setInputFileExtensions(const QMap<QString, int> &map)
{
    setExtensionMap(map, inputExtensionsKey);
}

void Settings::setOutputFileExtensions(const QMap<QString, int> &map)
{
    setExtensionMap(map, outputExtensionsKey);
}

void Settings::setOutputFileExtension(const QString &extension, FileType type)
{
    QMap<QString, int> map = outputFileExtensions();
    map.insert(extension, int(type));
    setOutputFileExtensions(map);
}

// Finds a type without storing it; the remembered... methods do that. A known extension wins over
// both the default and the question.
std::optional<FileType> Settings::fileTypeFor(QWidget *parent, const QString &path,
                                              std::optional<FileType> defaultType, bool ask,
                                              const QMap<QString, int> &map, const QList<FileType> &offered)
{
    const QString extension = fileSuffix(path);
    // A missing extension and one stored as 11 both give 11 here, which is no FileType number, so
    // both go on to the default or the question.
    const int known = map.value(extension, storedNoFileType);
    if (isEnumValue<FileType>(known))
        return FileType(known);
    std::optional<FileType> answer = defaultType;
    // Nobody can answer a question in a command-line run.
    if (ask && !isCommandLineRun()) {
        // The variable needs a starting value even without a default, hence delimited text. It
        // becomes the answer only when the prompt returns true; otherwise the default stands, or
        // no type if there was none.
        FileType chosen = defaultType.value_or(FileType::DelimitedText);
        if (promptService()->askFileExtensionType(parent, extension, offered, &chosen))
            answer = chosen;
    }
    return answer;
}

std::optional<FileType> Settings::rememberedInputFileType(QWidget *parent, const QString &path,
                                                          std::optional<FileType> defaultType, bool ask)
{
    QMap<QString, int> map = inputFileExtensions();
    const std::optional<FileType> answer
        = fileTypeFor(parent, path, defaultType, ask, map, inputFileTypes(false));
    const QString extension = fileSuffix(path);
    // Writes only when the answer is new, so a known extension costs no write. A default taken
    // without asking is stored too: after "dat" was resolved by default, later calls find it in
    // the map and ask no question. The first such write stores the built-in entries along with the
    // new one, and from then on the stored map is used in place of the built-in one.
    if (answer && map.value(extension, storedNoFileType) != int(*answer)) {
        map.insert(extension, int(*answer));
        setInputFileExtensions(map);
    }
    return answer;
}

std::optional<FileType> Settings::rememberedOutputFileType(QWidget *parent, const QString &path,
                                                           std::optional<FileType> defaultType, bool ask)
{
    const std::optional<FileType> answer
        = fileTypeFor(parent, path, defaultType, ask, outputFileExtensions(), outputFileTypes());
    const QString extension = fileSuffix(path);
    // Reads the map again after a possible question, so the comparison uses its present state;
    // setOutputFileExtension then adds the one entry to a fresh copy.
    if (answer && outputFileExtensions().value(extension, storedNoFileType) != int(*answer))
        setOutputFileExtension(extension, *answer);
    return answer;
}

std::optional<FileType> Settings::inputFileType(QWidget *parent, const QString &path, bool ask)
{
    return rememberedInputFileType(parent, path, std::nullopt, ask);
}

FileType Settings::inputFileType(QWidget *parent, const QString &path, FileType defaultType, bool ask)
{
    // With a default given the result always holds a type, so value_or only unwraps it.
    return rememberedInputFileType(parent, path, defaultType, ask).value_or(defaultType);
}

std::optional<FileType> Settings::outputFileType(QWidget *parent, const QString &path, bool ask)
{
    return rememberedOutputFileType(parent, path, std::nullopt, ask);
}

FileType Settings::outputFileType(QWidget *parent, const QString &path, FileType defaultType, bool ask)
{
    return rememberedOutputFileType(parent, path, defaultType, ask).value_or(defaultType);
}

// Several extensions may share a type; QMap runs in key order, so the alphabetically first one
// wins. If only "log" and "txt" map to plain text, the result is "log". It is empty when no
// extension has the type.
QString Settings::outputExtensionForType(FileType type)
{
    const QMap<QString, int> map = outputFileExtensions();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == int(type))
            return it.key();
    }
    return QString();
}

bool Settings::isWorkbookSuffix(const QString &suffix)
{
    // Asked for every path that ends in "]", so the stored maps are looked into, not copied.
    static const QMap<QString, FileType> builtInInputs = inputExtensionMap();
    static const QMap<QString, FileType> builtInOutputs = outputExtensionMap();
    // Leaves out the plain text additions of outputFileExtensions, which cannot change whether a
    // suffix means a workbook. Delimited text stands in for a suffix the built-in map lacks, as a
    // type that is not Excel.
    const auto typeIn = [&](const QString &key, const QMap<QString, FileType> &builtIn) {
        const QVariantMap stored = cachedValue(key, QVariant()).toMap();
        if (stored.isEmpty())
            return builtIn.value(suffix, FileType::DelimitedText);
        return fromInt<FileType>(stored.value(suffix, storedNoFileType).toInt());
    };
    return isExcelFileType(typeIn(inputExtensionsKey, builtInInputs))
        || isExcelFileType(typeIn(outputExtensionsKey, builtInOutputs));
}

// Puts all extensions into one filter entry: with csv and txt the first part reads "Input data
// files (*.csv *.txt)". The double semicolon is Qt's separator between filters.
QString Settings::inputFileDialogFilter()
{
    QStringList patterns;
    const QMap<QString, int> map = inputFileExtensions();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        patterns.append(QStringLiteral("*.%1").arg(it.key()));
    return QStringLiteral("Input data files (%1)").arg(patterns.join(QLatin1Char(' ')))
        + QStringLiteral(";;All Files (*.*)");
}

QString Settings::outputFileDialogFilter()
{
    QStringList entries;
    // The entry texts are kept rather than their positions, since the sort below moves them.
    QString xlsxEntry;
    QString xlsEntry;
    const QMap<QString, int> map = outputFileExtensions();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString entry
            = QStringLiteral("%1 file (*.%2)").arg(fileTypeName(FileType(it.value())), it.key());
        entries.append(entry);
        if (it.value() == int(FileType::ExcelXlsx))
            xlsxEntry = entry;
        else if (it.value() == int(FileType::ExcelXls))
            xlsEntry = entry;
    }
    std::sort(entries.begin(), entries.end());
    // "Excel XLS" sorts before "Excel XLSX"; the newer format is offered first.
    const int xlsIndex = xlsEntry.isEmpty() ? -1 : int(entries.indexOf(xlsEntry));
    const int xlsxIndex = xlsxEntry.isEmpty() ? -1 : int(entries.indexOf(xlsxEntry));
    // The second test also fails when there is no XLSX entry, as its index is then -1. With XLS at
    // 2 and XLSX at 3, the move puts XLSX at 2 and pushes XLS to 3.
    if (xlsIndex >= 0 && xlsxIndex > xlsIndex)
        entries.move(xlsxIndex, xlsIndex);
    return entries.join(QStringLiteral(";;"));
}

QString Settings::defaultBlockedExtensions()
{
    QStringList extensions {
        QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("bsh"),  QStringLiteral("csh"),
        QStringLiteral("zsh"), QStringLiteral("cmd"), QStringLiteral("py"),   QStringLiteral("js"),
        QStringLiteral("com"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("scr"),
        QStringLiteral("arx"), QStringLiteral("bpl"), QStringLiteral("vcl"),  QStringLiteral("mui"),
        QStringLiteral("ocx"), QStringLiteral("sys"), QStringLiteral("drv"),  QStringLiteral("zip"),
        QStringLiteral("arj"), QStringLiteral("7z"),  QStringLiteral("png"),  QStringLiteral("jpeg"),
        QStringLiteral("jpg"), QStringLiteral("chm"), QStringLiteral("hlp")};
    std::sort(extensions.begin(), extensions.end());
    return extensions.join(QLatin1Char(','));
}

QString Settings::defaultBlockedOutputExtensions()
{
    return defaultBlockedExtensions();
}

// Accepts loosely typed lists: " .EXE, bat,," gives "exe" and "bat". Every dot is removed, not
// just a leading one, and empty text gives an empty set, which blocks nothing.
QSet<QString> Settings::parseExtensionSet(const QString &text)
{
    QSet<QString> result;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        result.insert(part.trimmed().toLower().remove(QLatin1Char('.')));
    return result;
}

bool Settings::hasBlockedExtension(const QString &path, const QString &text)
{
    return parseExtensionSet(text).contains(fileSuffix(path));
}

bool Settings::isInputFileBlocked(const QString &path)
{
    return hasBlockedExtension(path, blockedInputExtensions());
}

bool Settings::isOutputFileBlocked(const QString &path)
{
    return hasBlockedExtension(path, blockedOutputExtensions());
}
