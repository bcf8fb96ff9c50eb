#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The suffix after the last "." of the file name, trimmed and in lower case
// ("Data.CSV " gives "csv", "x.tar.gz" gives "gz"); empty when there is none.
QString fileSuffix(const QString &path);

// Appends "/" to a non-empty path that does not end in one.
void appendDirSeparator(QString &path);

// The text up to and including the last "/"; the path itself when it holds no "/" or ends in one.
QString directoryOf(const QString &path);

// The path as documents store it: trimmed.
QString normalizeFilePath(const QString &path);

// A relative path resolved against an absolute base folder and cleaned; any other path normalised.
QString resolvePath(const QString &path, const QString &baseFolder);

// An absolute path made relative to an absolute base folder; any other path normalised.
QString relativePathTo(const QString &path, const QString &baseFolder);

// The path moved from one base folder to another, keeping its place relative to the base.
// Empty bases and network paths ("//server/…") are left unchanged.
QString rebasePath(const QString &path, const QString &oldBaseFolder, const QString &newBaseFolder);
inline QString relocatePath(const QString &path, const QString &oldBaseFolder, const QString &newBaseFolder)
{
    return rebasePath(path, oldBaseFolder, newBaseFolder);
}

// Whether both paths name the same file once made absolute (no links resolved).
bool isSameFile(const QString &path, const QString &otherPath);

// Whether the path's suffix names a workbook (.xlsx, .xls or an extension mapped to them). The
// settings store installs its extension maps at start-up; without them the built-in maps answer.
bool isWorkbookPath(const QString &path);
void setWorkbookSuffixTest(std::function<bool(const QString &suffix)> test);

// Sheet references: a workbook path followed by "[", sheet names separated by ",", and "]" ending the
// text. Any other text, brackets and all, is a plain path.
QString pathWithoutSheet(const QString &text);
QString sheetNameOf(const QString &text);
QStringList sheetNamesOf(const QString &text);
QString pathWithSheet(const QString &path, const QString &sheetName);
QString pathWithSheets(const QString &path, const QStringList &sheetNames);

// A new file path in the folder: "name.suffix", then "name1.suffix" up to "name99.suffix", the first
// neither taken nor on disk; "name.suffix" again when all are.
QString uniqueFilePath(const QString &folder, const QString &baseName, const QString &suffix,
                       const QStringList &takenPaths);

// The first entry of a ";;"-separated dialog filter list holding "(*.<suffix of the file>)",
// ignoring case; empty when none does.
QString filterMatchingFile(const QString &fileName, const QString &filterList);

// A name chosen in a save dialog without a suffix gets the one of the selected filter entry
// ("sales" with "CSV file (*.csv)" gives "sales.csv"); a name with a suffix stays as it is.
QString fileNameWithFilterSuffix(const QString &fileName, const QString &selectedFilter);
