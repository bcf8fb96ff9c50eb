#pragma once

#include "enums.h"

#include <QList>
#include <QMap>
#include <QString>

// The format an input reads or an output writes. The number is stored in documents and in
// the extension maps of the settings, where a number outside the range stands for no type.
enum class FileType : int {
    DelimitedText = 0,
    ExcelXlsx = 1,
    ExcelXls = 2,
    FixedWidth = 3,
    Json = 4,
    Xml = 5,
    VCard = 6,
    Yaml = 7,
    Html = 8,
    Markdown = 9,
    PlainText = 10
};
template<>
struct EnumRange<FileType>
{
    static constexpr int count = 11;
    static constexpr FileType fallback = FileType::DelimitedText;
};

// Empty for numbers outside the enumeration.
QString fileTypeName(FileType type);
QString fileTypeDescription(FileType type);
QString fileTypeExtension(FileType type);

// The built-in maps from a lower-case extension without dot to a type, used while the user
// has none of their own.
QMap<QString, FileType> inputExtensionMap();
QMap<QString, FileType> outputExtensionMap();

// The types offered by the file type choosers, in combo-box order. Clipboard text cannot
// be a workbook, so forClipboard leaves the spreadsheet types out.
QList<FileType> inputFileTypes(bool forClipboard);
QList<FileType> outputFileTypes();

// Numbers outside the enumeration count as markup and as tabular.
bool isMarkupFileType(FileType type);
bool isTabularFileType(FileType type);
bool isExcelFileType(FileType type);

// Tab and 2 (Unquoted/Never) for a suffix beginning with "t" ("tsv", "tab", "txt"),
// otherwise Comma and 0 (Automatic/AsNeeded).
Delimiter defaultDelimiterForPath(const QString &path);
int defaultQuotingForPath(const QString &path);

// The likely type of a text that arrives without a file name (pasted text, clipboard inputs).
FileType guessTextType(const QString &text);
