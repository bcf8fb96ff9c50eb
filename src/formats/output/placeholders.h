#pragma once

#include "core/enums.h"
#include "core/filetypes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Placeholders in braces that output locations, sheet names, file comments and the batch log
// location may hold. Tokens are literal and case-sensitive; a brace that starts no known token
// stays as it is. Each text is expanded in one pass: a value put in is never searched again.

QString placeholderDate();
QString placeholderTime();
QString placeholderDateTime();
QString placeholderVersion();

// "{alias}", "{alias.fname}", "{alias.folder}", "{alias.ext}" and "{alias.sheet}".
QString aliasPlaceholder(const QString &alias);
QString aliasFileNamePlaceholder(const QString &alias);
QString aliasFolderPlaceholder(const QString &alias);
QString aliasExtensionPlaceholder(const QString &alias);
QString aliasSheetPlaceholder(const QString &alias);

// Replaces the date and time tokens, "{version}", "{computername}", "{username}" and
// "{transformfname}" (the document's file name up to its first dot). The clock is read once.
void expandFileNamePlaceholders(const QString &documentPath, QString &text);

// Replaces the per-alias tokens of every alias (its location may end in "[sheet]"), then the
// general ones, in the path and in the sheet, with one clock reading for both. A per-alias
// token takes precedence over a general token of the same text. Values put in for names
// ("{alias}", "{alias.sheet}", "{username}"...) cannot carry a folder: '/', '\\' and NUL
// become '_'; only "{alias.folder}" keeps its separators.
void expandOutputPathPlaceholders(const QString &documentPath,
                                  const QHash<QString, QString> &aliasToInputPath, QString &path,
                                  QString &sheet);

// The tokens listed for the user, one per line, each line starting with a line feed: the
// per-alias tokens of the first two aliases in the order given (the sheet token only for an
// alias that aliasIsExcel marks), an "etc..." line when more follow, then the date tokens.
QString placeholderHelpText(const QStringList &sortedAliases, const QMap<QString, bool> &aliasIsExcel);

// What an output needs to know of an input item of its scene for the per-alias tokens.
struct PlaceholderInput
{
    QString alias;
    SourceKind source = SourceKind::File;
    FileType fileType = FileType::DelimitedText;
    QString path; // without a sheet
    QString sheet; // the sheet an Excel input reads
};

// The alias hash for expandOutputPathPlaceholders, from the inputs in the scene's item order:
// file inputs with an alias, mapped to their location with the sheet for Excel inputs; the
// first input with an alias wins.
QHash<QString, QString> placeholderAliasLocations(const QList<PlaceholderInput> &inputs);

// The clock that the date and time tokens read. Tests install a fixed one; an empty function
// restores the system clock.
void setPlaceholderClock(std::function<QDateTime()> clock);
