/*
 * Works on paths as text: finds suffixes, moves paths between base folders, splits sheet
 * references from workbook paths and picks names for new files. The functions that read a sheet
 * reference go through sheetReferenceStart, which accepts brackets only after a path that
 * isWorkbookPath recognises. That answer comes from one process-wide test when it is set and from
 * the built-in extension maps otherwise, so the same text can read differently before and after
 * the test is installed.
 */
#include "paths.h"

#include "filetypes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QString fileSuffix(const QString &path)
{
    return QFileInfo(path).suffix().trimmed().toLower();
}

void appendDirSeparator(QString &path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
}

QString directoryOf(const QString &path)
{
    const int separator = path.lastIndexOf(QLatin1Char('/'));
    if (separator < 0)
        return path;
    return path.left(separator + 1);
}

QString normalizeFilePath(const QString &path)
{
    return path.trimmed();
}

QString resolvePath(const QString &path, const QString &baseFolder)
{
    const QString normalized = normalizeFilePath(path);
    const QString base = normalizeFilePath(baseFolder);
    // An empty path counts as relative, so without the first check it would resolve to the base
    // folder itself.
    if (normalized.isEmpty() || !QDir::isRelativePath(normalized) || !QDir::isAbsolutePath(base))
        return normalized;
    return QDir::cleanPath(QDir(base).absoluteFilePath(normalized));
}

QString relativePathTo(const QString &path, const QString &baseFolder)
{
    const QString normalized = normalizeFilePath(path);
    const QString base = normalizeFilePath(baseFolder);
    if (QDir::isRelativePath(normalized) || !QDir::isAbsolutePath(base))
        return normalized;
    return QDir(base).relativeFilePath(normalized);
}

QString rebasePath(const QString &path, const QString &oldBaseFolder, const QString &newBaseFolder)
{
    if (path.isEmpty())
        return QString();
    if (oldBaseFolder.isEmpty() || newBaseFolder.isEmpty() || path.startsWith(QLatin1String("//"))
        || path.startsWith(QLatin1String("\\\\")))
        return path;
    // A path outside the old base keeps its "..": "/a/y/f.csv" moved from "/a/x" to "/b/x" becomes
    // "../y/f.csv", then "/b/y/f.csv". A path that is already relative passes the inner call
    // unchanged and is resolved against the new base.
    return resolvePath(relativePathTo(path, oldBaseFolder), newBaseFolder);
}

bool isSameFile(const QString &path, const QString &otherPath)
{
    // Relative paths are made absolute from the current working directory.
    return QFileInfo(path).absoluteFilePath() == QFileInfo(otherPath).absoluteFilePath();
}

namespace {

bool isBuiltInWorkbookSuffix(const QString &suffix)
{
    // Both maps are fetched once, at the first call. A suffix missing from a map counts as
    // delimited text, and a match in either map is enough.
    static const QMap<QString, FileType> inputs = inputExtensionMap();
    static const QMap<QString, FileType> outputs = outputExtensionMap();
    return isExcelFileType(inputs.value(suffix, FileType::DelimitedText))
        || isExcelFileType(outputs.value(suffix, FileType::DelimitedText));
}

std::function<bool(const QString &)> &workbookSuffixTest()
{
    // Built at first use, so it can be set whatever the order of static initialisation. It holds
    // no function until then.
    static std::function<bool(const QString &)> test;
    return test;
}

// The position of the "[" that opens a sheet reference, or -1 when the text is a plain path. Only a
// trailing "[…]" after a workbook's name counts: "orders [2024].csv" is a file of that name. Sheet
// names cannot hold brackets, so the last "[" opens the reference.
int sheetReferenceStart(const QString &text)
{
    if (!text.endsWith(QLatin1Char(']')))
        return -1;
    const int open = text.lastIndexOf(QLatin1Char('['));
    if (open < 0 || !isWorkbookPath(text.left(open)))
        return -1;
    return open;
}

// The text between the brackets of a sheet reference, or a null text when the text is a plain path.
QString sheetPart(const QString &text)
{
    const int open = sheetReferenceStart(text);
    if (open < 0)
        return QString();
    // The 2 leaves out both brackets: "book.xlsx[A,B]" has size 14 and open 9, so 3 characters
    // from position 10 give "A,B".
    return text.mid(open + 1, text.size() - open - 2);
}

} // namespace

void setWorkbookSuffixTest(std::function<bool(const QString &suffix)> test)
{
    workbookSuffixTest() = std::move(test);
}

bool isWorkbookPath(const QString &path)
{
    const QString suffix = fileSuffix(path);
    if (suffix.isEmpty())
        return false;
    const auto &test = workbookSuffixTest();
    // An installed test replaces the built-in maps rather than adding to them; installing an empty
    // function brings them back.
    return test ? test(suffix) : isBuiltInWorkbookSuffix(suffix);
}

QString pathWithoutSheet(const QString &text)
{
    const int open = sheetReferenceStart(text);
    return open < 0 ? text : text.left(open);
}

QString sheetNameOf(const QString &text)
{
    return sheetPart(text).trimmed();
}

QStringList sheetNamesOf(const QString &text)
{
    const QString part = sheetPart(text);
    // Null and empty differ here: a plain path gives no names, while "book.xlsx[]" gives a list of
    // one empty name.
    if (part.isNull())
        return {};
    QStringList names = part.split(QLatin1Char(','));
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

QString pathWithSheet(const QString &path, const QString &sheetName)
{
    if (sheetName.isEmpty())
        return path;
    return path + QLatin1Char('[') + sheetName + QLatin1Char(']');
}

QString pathWithSheets(const QString &path, const QStringList &sheetNames)
{
    if (sheetNames.isEmpty())
        return path;
    return pathWithSheet(path, sheetNames.join(QLatin1Char(',')));
}

QString uniqueFilePath(const QString &folder, const QString &baseName, const QString &suffix,
                       const QStringList &takenPaths)
{
    // A root folder already ends in "/", which is why the separator is added conditionally.
    QString prefix = QDir(folder).absolutePath();
    appendDirSeparator(prefix);
    const auto candidate = [&](int number) {
        QString path = prefix + baseName;
        if (number > 0)
            path += QString::number(number);
        if (!suffix.isEmpty())
            path += QLatin1Char('.') + suffix;
        return path;
    };
    for (int number = 0; number < 100; ++number) {
        const QString path = candidate(number);
        // Catches paths the caller has reserved but not yet written, which the disk check below
        // cannot see.
        const bool taken = std::any_of(takenPaths.cbegin(), takenPaths.cend(),
                                       [&](const QString &other) { return isSameFile(path, other); });
        if (!taken && !QFileInfo::exists(path))
            return path;
    }
    // This path is taken or exists already, so a caller cannot rely on the result being free.
    return candidate(0);
}

QString filterMatchingFile(const QString &fileName, const QString &filterList)
{
    // The closing bracket is part of the pattern, so only an entry whose brackets hold this single
    // extension matches; "(*.csv *.txt)" does not match for "a.csv".
    const QString pattern = QStringLiteral("(*.%1)").arg(fileSuffix(fileName));
    const QStringList entries = filterList.split(QStringLiteral(";;"));
    for (const QString &entry : entries) {
        if (entry.contains(pattern, Qt::CaseInsensitive))
            return entry;
    }
    return QString();
}

QString fileNameWithFilterSuffix(const QString &fileName, const QString &selectedFilter)
{
    if (fileName.isEmpty() || !fileSuffix(fileName).isEmpty())
        return fileName;
    // The first pattern's extension, when it is a plain one: "(*.txt *.log)" gives "txt",
    // "All Files (*.*)" gives none.
    static const QRegularExpression filterSuffix(QStringLiteral("\\(\\*\\.([^()*?\\s]+)[\\s)]"));
    const QRegularExpressionMatch match = filterSuffix.match(selectedFilter);
    if (!match.hasMatch())
        return fileName;
    QString name = fileName;
    // A name typed as "sales." has an empty suffix and reaches this point; it becomes "sales.csv",
    // without a second dot.
    if (!name.endsWith(QLatin1Char('.')))
        name += QLatin1Char('.');
    return name + match.captured(1);
}
