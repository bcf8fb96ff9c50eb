/*
 * Keeps the settings of an output item and turns them into per-column answers, setting lists and a
 * result line. Column choices are stored by ColumnId, while callers speak in column positions, so
 * the upstream dataset is passed into each call that must translate between the two and is not
 * kept. Document texts and lists from the caller go through the map helpers into the two type
 * maps; the per-column getters read them back, but only in Manual mode. After nodes are copied,
 * remapColumns moves the stored ids to the new nodes. The free functions at the end decide which
 * settings matter for a file type.
 */
#include "outputnodeoptions.h"

#include "core/dataset.h"
#include "core/paths.h"
#include "core/textutil.h"
#include "formats/output/textwriters.h"
#include "services/settings.h"

namespace {

const QString programName = QStringLiteral("Morvane");

// A column without an entry reads as Automatic, and so does a negative position, a missing dataset
// or a column with a null id. Callers therefore need no checks of their own.
template<typename T>
T typeForColumn(const QHash<ColumnId, T> &map, int column, const Dataset *upstream)
{
    if (column < 0 || !upstream)
        return T::Automatic;
    const ColumnId id = upstream->columnId(ColumnIndex(column));
    if (id.isNull())
        return T::Automatic;
    return map.value(id, T::Automatic);
}

// Replaces the whole map: entry i of the list belongs to upstream column i. The old entries go
// first, so without a dataset the map ends up empty.
template<typename T>
void setMapFromList(QHash<ColumnId, T> &map, const QList<T> &list, const Dataset *upstream)
{
    map.clear();
    if (!upstream)
        return;
    for (int i = 0; i < list.size(); ++i) {
        // Automatic is stored as no entry at all, which typeForColumn reads back as Automatic. The
        // list Automatic, String, Automatic leaves a single entry, for column 1.
        if (list.at(i) == T::Automatic)
            continue;
        const ColumnId id = upstream->columnId(ColumnIndex(i));
        if (!id.isNull())
            map.insert(id, list.at(i));
    }
}

// Same result as setMapFromList, but from the numbers a document stores as text, one item per
// column in column order.
template<typename T>
void setMapFromText(QHash<ColumnId, T> &map, const QString &text, const Dataset *upstream)
{
    map.clear();
    if (text.isEmpty() || !upstream)
        return;
    const QStringList items = splitList(text);
    for (int i = 0; i < items.size(); ++i) {
        bool ok = false;
        const int value = items.at(i).toInt(&ok);
        // An item that is not a number is skipped but still uses up its position, so the items
        // after it stay with their own columns.
        if (!ok)
            continue;
        const T type = fromInt<T>(value);
        const ColumnId id = upstream->columnId(ColumnIndex(i));
        if (type != T::Automatic && !id.isNull())
            map.insert(id, type);
    }
}

// Moves entries to new node ids and keeps the column part of each key. With a nodeIdMap of 3 to 8,
// key (3, 5) becomes (8, 5), while a key of node 4 stays as it is. The result is built in a second
// hash because inserting into the one being iterated could invalidate the iterator.
template<typename T>
void remapKeys(QHash<ColumnId, T> &map, const QHash<int, int> &nodeIdMap)
{
    QHash<ColumnId, T> moved;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const ColumnId key = it.key();
        const auto found = nodeIdMap.constFind(key.index());
        moved.insert(found == nodeIdMap.cend() ? key : ColumnId(found.value(), key.id()), it.value());
    }
    map = moved;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

// The braces stay in the text as placeholders, to be filled in when the comment is expanded and
// not here. The four-argument arg() replaces all its markers in one pass.
QString OutputNodeOptions::defaultFileComment()
{
    return QStringLiteral(" File created by %1 %2 at %3 %4 ")
        .arg(programName, QStringLiteral("{version}"), QStringLiteral("{date}"), QStringLiteral("{time}"));
}

// Starts from the default options and changes two: the byte order mark is off for JSON and on for
// other types, and quoting depends on the path.
OutputNodeOptions OutputNodeOptions::forNewItem(FileType fileType, const QString &path)
{
    OutputNodeOptions options;
    options.bom = fileType != FileType::Json;
    options.quoting = fromInt<OutputQuoting>(defaultQuotingForPath(path));
    return options;
}

// Looks up each option by medium, file type and file suffix. One with no remembered value keeps
// what it had, so defaults must be set before this call. The three pointers may be null when the
// caller does not want that value.
void OutputNodeOptions::loadLastUsedOptions(SourceKind medium, FileType fileType, const QString &path,
                                            Delimiter *delimiter, QChar *customDelimiter, QString *encoding)
{
    Settings *settings = appSettings();
    const QString suffix = fileSuffix(path);
    // Returns false without touching the output, so the shared variant v may still hold the
    // previous option's value. Read v only after this returned true.
    const auto value = [&](const char *key, QVariant *out) {
        const QString option = QString::fromLatin1(key);
        if (!settings->hasOutputDefault(medium, fileType, suffix, option))
            return false;
        *out = settings->outputDefault(medium, fileType, suffix, option);
        return true;
    };
    QVariant v;
    if (value("delimiter", &v) && delimiter)
        *delimiter = fromInt<Delimiter>(v.toInt());
    if (value("custom_delimiter", &v) && customDelimiter) {
        // An empty text has no first character to take, so the current custom delimiter stays.
        const QString text = v.toString();
        if (!text.isEmpty())
            *customDelimiter = text.at(0);
    }
    if (value("encoding", &v) && encoding)
        *encoding = v.toString();
    if (value("quoting", &v))
        quoting = fromInt<OutputQuoting>(v.toInt());
    if (value("file_comment", &v))
        fileComment = v.toString();
    if (value("line_endings", &v))
        lineEndings = fromInt<LineEnding>(v.toInt());
    if (value("bom", &v))
        bom = v.toBool();
    if (value("escape_html", &v))
        htmlEncode = v.toBool();
    if (value("remove_empty", &v))
        removeEmpty = v.toBool();
    if (value("write_header", &v))
        writeHeader = v.toBool();
    if (value("xml_above_root", &v))
        xmlAboveRoot = v.toString();
    if (value("xml_root_name", &v))
        xmlRoot = v.toString();
    if (value("xml_below_root", &v))
        xmlBelowRoot = v.toString();
    if (value("xml_row_name", &v))
        xmlRow = v.toString();
}

// The mode decides first. The map counts only in Manual mode, and its entries survive a switch to
// another mode and back.
ExcelCellType OutputNodeOptions::excelCellTypeForColumn(int column, const Dataset *upstream) const
{
    switch (excelOutput) {
    case ExcelFormatsMode::General:
        return ExcelCellType::General;
    case ExcelFormatsMode::Manual:
        return typeForColumn(excelColumnFormatMap, column, upstream);
    case ExcelFormatsMode::Automatic:
        break;
    }
    return ExcelCellType::Automatic;
}

JsonType OutputNodeOptions::jsonTypeForColumn(int column, const Dataset *upstream) const
{
    switch (jsonTypes) {
    case JsonTypesMode::String:
        return JsonType::String;
    case JsonTypesMode::Manual:
        return typeForColumn(jsonColumnTypeMap, column, upstream);
    case JsonTypesMode::Automatic:
        break;
    }
    return JsonType::Automatic;
}

QList<ExcelCellType> OutputNodeOptions::excelColumnFormats(const Dataset *upstream) const
{
    QList<ExcelCellType> formats;
    // The null test sits in the loop condition, so without a dataset the result is an empty list.
    for (int c = 0; upstream && c < upstream->columnCount(); ++c)
        formats.append(excelCellTypeForColumn(c, upstream));
    return formats;
}

QList<JsonType> OutputNodeOptions::jsonColumnTypes(const Dataset *upstream) const
{
    QList<JsonType> types;
    for (int c = 0; upstream && c < upstream->columnCount(); ++c)
        types.append(jsonTypeForColumn(c, upstream));
    return types;
}

// Fills the map but leaves excelOutput alone; the formats take effect only while the mode is
// Manual.
void OutputNodeOptions::setExcelColumnFormats(const QList<ExcelCellType> &formats, const Dataset *upstream)
{
    setMapFromList(excelColumnFormatMap, formats, upstream);
}

void OutputNodeOptions::setJsonColumnTypes(const QList<JsonType> &types, const Dataset *upstream)
{
    setMapFromList(jsonColumnTypeMap, types, upstream);
}

// Counts from 1 so that 0 can mean no column: index 2 gives 3, while an unset id or one no longer
// found upstream gives 0.
int OutputNodeOptions::filesColumnNumber(const Dataset *upstream) const
{
    if (!upstream || filesColumnId.isNull())
        return 0;
    const int index = upstream->columnIndex(filesColumnId).value();
    return index < 0 ? 0 : index + 1;
}

// Needs the upstream columns to resolve anything. All three choices are reset first, so a call
// without a dataset clears them.
void OutputNodeOptions::applyDocumentTexts(const QString &filesColumn, const QString &excelFormats,
                                           const QString &jsonTypesText, const Dataset *upstream)
{
    filesColumnId = ColumnId::null();
    if (upstream && !filesColumn.isEmpty()) {
        // The text counts from 1, the reverse of filesColumnNumber. With five columns, "3" selects
        // index 2, while "6" is out of range and text that is no number converts to 0, so both
        // leave the id null.
        const int n = filesColumn.toInt();
        if (n > 0 && n <= upstream->columnCount())
            filesColumnId = upstream->columnId(ColumnIndex(n - 1));
    }
    setMapFromText(excelColumnFormatMap, excelFormats, upstream);
    setMapFromText(jsonColumnTypeMap, jsonTypesText, upstream);
}

void OutputNodeOptions::remapColumns(const QHash<int, int> &nodeIdMap)
{
    remapKeys(excelColumnFormatMap, nodeIdMap);
    remapKeys(jsonColumnTypeMap, nodeIdMap);
    // The files column follows its column like the type choices do, so that a duplicated
    // branch still knows where its file names are.
    const auto found = nodeIdMap.constFind(filesColumnId.index());
    if (!filesColumnId.isNull() && found != nodeIdMap.cend())
        filesColumnId = ColumnId(found.value(), filesColumnId.id());
}

QList<QVariant> OutputNodeOptions::comparisonValues() const
{
    QList<QVariant> values;
    // Enums go in as int because a QVariant takes no plain enum directly.
    values << int(singleOrMulti) << filesColumnId.toVariant() << int(excelOutput);
    for (ExcelCellType type : excelColumnFormatMap)
        values << QString::number(int(type));
    values << int(jsonTypes);
    for (JsonType type : jsonColumnTypeMap)
        values << QString::number(int(type));
    values << bom << int(writeMode) << overwriteSheet << xmlAboveRoot << xmlRoot << xmlBelowRoot << xmlRow
           << htmlEncode << removeEmpty << int(quoting) << int(lineEndings) << writeHeader
           << writeHeaderFirstAppendOnly << fileComment << useStyleTemplate << styleTemplatePath;
    return values;
}

bool outputEncodingApplies(FileType fileType)
{
    switch (fileType) {
    case FileType::DelimitedText:
    case FileType::Json:
    case FileType::Xml:
    case FileType::VCard:
    case FileType::Yaml:
    case FileType::Html:
    case FileType::Markdown:
    case FileType::PlainText:
        return true;
    default:
        return false;
    }
}

// Needs both a text type from outputEncodingApplies and a UTF encoding; for other types the
// encoding has no influence.
bool outputBomApplies(FileType fileType, const QString &encoding)
{
    return outputEncodingApplies(fileType) && isUtfEncoding(encoding);
}

// Builds label and value pairs in display order and leaves out settings that do not apply to the
// file type. Write mode and alias are added for every type.
QList<QPair<QString, QString>> outputOptionItems(const OutputNodeOptions &options, FileType fileType,
                                                 Delimiter delimiter, const QString &encoding,
                                                 const QString &alias)
{
    QList<QPair<QString, QString>> items;
    const auto add = [&items](const QString &label, const QString &value) { items.append({label, value}); };
    const bool delimited = fileType == FileType::DelimitedText;
    const bool excel = isExcelFileType(fileType);
    if (delimited) {
        add(QStringLiteral("Delimiter"), delimiterName(delimiter));
        add(QStringLiteral("Quoting"), outputQuotingName(options.quoting));
    }
    if (!excel)
        add(QStringLiteral("Line endings"), lineEndingName(options.lineEndings));
    if (outputEncodingApplies(fileType))
        add(QStringLiteral("Encoding"), encoding);
    if (outputBomApplies(fileType, encoding))
        add(QStringLiteral("Byte Order Mark"), yesNo(options.bom));
    if (fileType == FileType::Json || fileType == FileType::Xml)
        add(QStringLiteral("Remove empty"), yesNo(options.removeEmpty));
    if (fileType == FileType::Xml) {
        add(QStringLiteral("Above root"), options.xmlAboveRoot);
        add(QStringLiteral("Root name"), options.xmlRoot);
        add(QStringLiteral("Below root"), options.xmlBelowRoot);
        add(QStringLiteral("Row name"), options.xmlRow);
    }
    if (fileType == FileType::Html)
        add(QStringLiteral("Escape special"), yesNo(options.htmlEncode));
    if (excel)
        add(QStringLiteral("Formatting"), excelFormatsModeName(options.excelOutput));
    if (fileType == FileType::Json)
        add(QStringLiteral("Types"), jsonTypesModeName(options.jsonTypes));
    QString mode = writeModeName(options.writeMode);
    // Overwriting a workbook can mean two things, so the mode name gets a suffix: overwriteSheet 0
    // adds "/File", any other value "/Sheet".
    if (excel && options.writeMode == WriteMode::Overwrite)
        mode += options.overwriteSheet == 0 ? QStringLiteral("/File") : QStringLiteral("/Sheet");
    add(QStringLiteral("Write mode"), mode);
    if (isTabularFileType(fileType)) {
        QString header = yesNo(options.writeHeader);
        // The first-append setting matters only when appending, so in other modes the plain Yes or
        // No stands.
        if (options.writeMode == WriteMode::Append && options.writeHeaderFirstAppendOnly)
            header += QStringLiteral(" (if empty)");
        add(QStringLiteral("Write header"), header);
    }
    add(QStringLiteral("Alias"), alias);
    return items;
}

// The order of the tests sets the priority: an error is reported even when writing is disabled,
// and disabled wins over a missing files column. That last case applies only to multiple files,
// which need the column.
QString outputResultText(const OutputNodeOptions &options, NodeStatus status)
{
    if (status == NodeStatus::Error)
        return QStringLiteral("Error writing");
    if (options.writeMode == WriteMode::Disabled)
        return writeModeName(WriteMode::Disabled);
    if (options.singleOrMulti == OutputFiles::MultipleFiles && options.filesColumnId.isNull())
        return QStringLiteral("Not written");
    return QStringLiteral("Written");
}
