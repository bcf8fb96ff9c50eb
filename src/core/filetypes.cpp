/*
 * Describes the file types and guesses which one a text without a file name holds. Names,
 * descriptions and default extensions come from one static table read by type number. The
 * extension maps are built from the type lists, that table and a few aliases, so a type added to a
 * list also brings its extension into the matching map. Delimiter and quoting defaults depend on a
 * path's suffix alone, while a text is judged by its ends first and then by counting delimiters
 * and spaces.
 */
#include "filetypes.h"

#include "paths.h"

#include <algorithm>

namespace {

struct FileTypeInfo
{
    QString name;
    QString description;
    QString extension;
};

// Indexed by the type's number.
const QList<FileTypeInfo> &fileTypeTable()
{
    // The rows must keep the order of the FileType numbers: JSON is 4 and so the fifth row. A row
    // moved or left out would give the types after it another type's texts.
    static const QList<FileTypeInfo> table {
        {QStringLiteral("Delimited text"),
         QStringLiteral("Comma Separated Value (CSV), Tab Separated Value (TSV) etc."),
         QStringLiteral("csv")},
        {QStringLiteral("Excel XLSX"), QStringLiteral("Excel spreadsheet (Excel 2007 and later)"),
         QStringLiteral("xlsx")},
        {QStringLiteral("Excel XLS"), QStringLiteral("Excel spreadsheet (Excel 2003 and earlier)"),
         QStringLiteral("xls")},
        {QStringLiteral("Fixed width"), QStringLiteral("Text file with columns of fixed width"),
         QStringLiteral("txt")},
        {QStringLiteral("JSON"), QStringLiteral("JavaScript Object Notation"), QStringLiteral("json")},
        {QStringLiteral("XML"), QStringLiteral("Extensible Markup Language"), QStringLiteral("xml")},
        {QStringLiteral("vCard"), QStringLiteral("Virtual Contact File"), QStringLiteral("vcf")},
        {QStringLiteral("YAML"), QStringLiteral("Yet Another Markup Language"), QStringLiteral("yaml")},
        {QStringLiteral("HTML"), QStringLiteral("Hypertext Markup Language"), QStringLiteral("html")},
        {QStringLiteral("Markdown"), QStringLiteral("Markdown"), QStringLiteral("md")},
        {QStringLiteral("Plain text"), QStringLiteral("Plain text, one value per row"),
         QStringLiteral("log")}};
    return table;
}

const FileTypeInfo &infoOf(FileType type)
{
    static const FileTypeInfo none;
    const QList<FileTypeInfo> &table = fileTypeTable();
    // The unsigned comparison turns away both ends of the range at once: -1 becomes 4294967295,
    // which is not below 11, and yields the entry with empty texts.
    return unsigned(type) < unsigned(table.size()) ? table.at(int(type)) : none;
}

// Insertion replaces an existing key, so extra is applied last and wins over a type's default
// extension.
QMap<QString, FileType> extensionMap(const QList<FileType> &types,
                                     std::initializer_list<std::pair<const char *, FileType>> extra)
{
    QMap<QString, FileType> map;
    for (FileType type : types)
        map.insert(fileTypeExtension(type), type);
    for (const auto &entry : extra)
        map.insert(QString::fromLatin1(entry.first), entry.second);
    return map;
}

// Shared by the delimiter and quoting defaults, so that the two agree for the same path.
bool suffixBeginsWithT(const QString &path)
{
    return fileSuffix(path).startsWith(QLatin1Char('t'));
}

} // namespace

QString fileTypeName(FileType type)
{
    return infoOf(type).name;
}

QString fileTypeDescription(FileType type)
{
    return infoOf(type).description;
}

QString fileTypeExtension(FileType type)
{
    return infoOf(type).extension;
}

QMap<QString, FileType> inputExtensionMap()
{
    return extensionMap(
        inputFileTypes(false),
        {{"geojson", FileType::Json}, {"tsv", FileType::DelimitedText}, {"opml", FileType::Xml}});
}

QMap<QString, FileType> outputExtensionMap()
{
    // "txt" is the default extension of fixed width, which outputs cannot write.
    return extensionMap(outputFileTypes(), {{"tsv", FileType::DelimitedText}, {"txt", FileType::PlainText}});
}

// The order also matters to nobody but the choosers: the map built from this list has a distinct
// extension for each type.
QList<FileType> inputFileTypes(bool forClipboard)
{
    QList<FileType> types {FileType::DelimitedText};
    if (!forClipboard)
        types << FileType::ExcelXlsx << FileType::ExcelXls;
    types << FileType::FixedWidth << FileType::Json << FileType::PlainText << FileType::Xml
          << FileType::VCard;
    return types;
}

QList<FileType> outputFileTypes()
{
    return {FileType::DelimitedText, FileType::ExcelXlsx, FileType::ExcelXls, FileType::Html,
            FileType::Json,          FileType::PlainText, FileType::Markdown, FileType::Xml,
            FileType::VCard,         FileType::Yaml};
}

bool isMarkupFileType(FileType type)
{
    switch (type) {
    case FileType::DelimitedText:
    case FileType::ExcelXlsx:
    case FileType::ExcelXls:
    case FileType::FixedWidth:
    case FileType::Json:
    case FileType::VCard:
    case FileType::PlainText:
        return false;
    // Xml, Yaml, Html and Markdown end up here, as would a type newly added to the enumeration.
    default:
        return true;
    }
}

bool isTabularFileType(FileType type)
{
    switch (type) {
    case FileType::Json:
    case FileType::Xml:
    case FileType::VCard:
    case FileType::Yaml:
        return false;
    default:
        return true;
    }
}

bool isExcelFileType(FileType type)
{
    return type == FileType::ExcelXlsx || type == FileType::ExcelXls;
}

Delimiter defaultDelimiterForPath(const QString &path)
{
    return suffixBeginsWithT(path) ? Delimiter::Tab : Delimiter::Comma;
}

int defaultQuotingForPath(const QString &path)
{
    return suffixBeginsWithT(path) ? int(Quoting::Unquoted) : int(Quoting::Automatic);
}

FileType guessTextType(const QString &text)
{
    const QString trimmed = text.trimmed();
    // This also guards front() and back() below, which need at least one character.
    if (trimmed.isEmpty())
        return FileType::DelimitedText;
    const QChar first = trimmed.front();
    const QChar last = trimmed.back();
    // Only the outer characters are compared and nothing is parsed, so "[draft]" counts as JSON
    // too.
    if ((first == QLatin1Char('[') && last == QLatin1Char(']'))
        || (first == QLatin1Char('{') && last == QLatin1Char('}')))
        return FileType::Json;
    if (first == QLatin1Char('<') && last == QLatin1Char('>'))
        return FileType::Xml;
    if (trimmed.startsWith(QLatin1String("BEGIN:VCARD")) && trimmed.endsWith(QLatin1String("END:VCARD")))
        return FileType::VCard;
    // Too short for the counts below to mean much. The length is that of the untrimmed text.
    if (text.size() <= 100)
        return FileType::DelimitedText;

    // A long text is judged by its middle, which skips a header or a preamble.
    const int sampleSize = 1000;
    // For 3000 characters the sample starts at (3000 - 1000) / 2 = 1000 and ends at 1999. It
    // refers to the characters of text without copying them.
    const QStringRef sample = text.size() <= sampleSize
        ? QStringRef(&text)
        : text.midRef((text.size() - sampleSize) / 2, sampleSize);

    // Holds the count of the most frequent single delimiter, not the sum over all of them.
    int delimiters = 0;
    for (Delimiter delimiter : delimiterOrder(false, false, false))
        delimiters = std::max(delimiters, sample.count(delimiterChar(delimiter, QChar())));

    int spaces = 0;
    int runs = 0;
    int runLength = 0;
    for (QChar c : sample) {
        if (c == QLatin1Char(' ')) {
            ++spaces;
            ++runLength;
        } else {
            // A run is counted when a character other than a space ends it; one or two spaces are
            // taken as ordinary spacing.
            if (runLength >= 3)
                ++runs;
            runLength = 0;
        }
    }
    // A run that reaches the end of the sample has no character after it to end it in the loop.
    if (runLength >= 3)
        ++runs;

    // Two runs of three spaces make 6 spaces, which outweigh 2 delimiters (6 >= 6) but not 3 (6 <
    // 9).
    if (runs >= 2 && spaces >= 3 * delimiters)
        return FileType::FixedWidth;
    // Fewer than one delimiter in 40 characters reads as prose: a sample of 1000 is plain text
    // with 24 delimiters and delimited text with 25.
    if (sample.size() * 0.025 > delimiters)
        return FileType::PlainText;
    return FileType::DelimitedText;
}
