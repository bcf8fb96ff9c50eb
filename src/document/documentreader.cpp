/*
 * Rebuilds a graph from a saved XML document. Input that can't be used is refused before the scene
 * is touched; then inputs, transforms, outputs, notes and connections are read in that order, each
 * through a helper that takes one element. The helpers share a context that maps the document's
 * ids to the new nodes and remembers the order they were read in. Transform parameters are held
 * back until the connections exist, because defining them takes the upstream nodes. Ids are put
 * right last, since connections look their ends up by the ids in the document.
 */
#include "documentreader.h"

#include "core/dates.h"
#include "core/enums.h"
#include "core/filetypes.h"
#include "core/paths.h"
#include "core/textutil.h"
#include "document/batchvalues.h"
#include "document/documentvalues.h"
#include "formats/output/placeholders.h"
#include "formats/xmlentities.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QXmlStreamReader>

namespace {

const QString fileTypeAttribute = QStringLiteral("file_type");
const QPointF origin(0.0, 0.0);

// Lives for the reading of one document. The version decides which older forms are upgraded, the
// two paths decide whether files are looked for in a new place, and idMap is what connections are
// resolved through.
struct ReadContext
{
    int version = documentFormatVersion;
    QString docPath; // where the document was written
    QString path; // where it is read from, absolute
    QHash<int, Node *> idMap;
    QList<Node *> readOrder;
};

// A real document nests a few levels; the parser recurses once per level.
constexpr int maxElementDepth = 256;

// Whether an element lies deeper than any document nests, with where it was met. A stream error is
// left to the full parse, which reports it in its own words.
bool nestedTooDeeply(const QByteArray &bytes, QString *message, int *line, int *column)
{
    // The stream reader hands out one token at a time, so depth is a plain counter here and a deep
    // document costs this scan no call stack.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The root element counts as depth 1: 256 nested elements pass, and the start tag of
            // the 257th ends the scan with its place.
            --depth;
        } else if (token == QXmlStreamReader::StartElement && ++depth > maxElementDepth) {
            *message = QStringLiteral("elements nested more than %1 deep").arg(maxElementDepth);
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            return true;
        }
    }
    return false;
}

// Whether the entities the document declares expand past the bound of every XML reader, with the
// end of the declarations as the place. The parser would expand each reference where it stands.
bool entitiesExpandTooFar(const QByteArray &bytes, QString *message, int *line, int *column)
{
    if (xmlEntityExpansion(bytes) <= maxXmlEntityExpansion)
        return false;
    *message = QStringLiteral("entities that expand to more than %1 characters").arg(maxXmlEntityExpansion);
    // The bound is already known to be exceeded; this second pass only finds a line and column for
    // the message. It also stops at the reader's end or at an error, so the loop ends even if no
    // DTD token comes.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::DTD) { }
    *line = int(reader.lineNumber());
    *column = int(reader.columnNumber());
    return true;
}

void setFailure(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every element with the tag at any depth below the section, in document order.
QList<QDomElement> elementsIn(const QDomElement &section, const QString &tag)
{
    QList<QDomElement> elements;
    // A section the document lacks arrives here as a null element. It gives an empty list, so the
    // loops in readDocument simply do nothing for it.
    if (section.isNull())
        return elements;
    const QDomNodeList list = section.elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i)
        elements.append(list.at(i).toElement());
    return elements;
}

QPointF readPosition(const QDomElement &e)
{
    // An element may carry both attributes; pos_v12 wins when it has text, and pos is the
    // fallback. An element with neither lands at the origin.
    if (hasAttributeText(e, QStringLiteral("pos_v12")))
        return readPointAttribute(e, QStringLiteral("pos_v12"), origin);
    return readPointAttribute(e, QStringLiteral("pos"), origin);
}

// The last step for each kind of node: it enters the scene and is registered under its document
// id. A repeated id replaces the earlier entry in idMap, so connections go to the later node,
// while readOrder keeps both for the alias and id passes of readDocument.
void place(GraphScene *scene, ReadContext &context, Node *node, const QPointF &position, int id)
{
    scene->addItem(node);
    node->setPos(position);
    node->connectToScene(scene);
    context.idMap.insert(id, node);
    context.readOrder.append(node);
}

// A relative path of an item lies beside the document, wherever that is now. A path that starts
// with a placeholder is left for the placeholder to place.
QString besideDocument(const ReadContext &context, const QString &path)
{
    // An empty path has to stay empty, because the callers take it to mean that no file is set;
    // resolving it would turn it into the document's folder. With the document in /work/a,
    // "in/x.csv" becomes /work/a/in/x.csv, while "{name}/x.csv" stays as it is.
    if (path.isEmpty() || !QDir::isRelativePath(path) || path.startsWith(QLatin1Char('{')))
        return path;
    return resolvePath(path, QFileInfo(context.path).absolutePath());
}

bool documentMoved(const ReadContext &context)
{
    // A document that stores no path of its own gives nothing to relocate from, so it doesn't
    // count as moved and its item paths stay as read.
    return !context.docPath.isEmpty() && context.docPath != context.path;
}

// The path as it lies relative to the document's new place.
QString relocated(const ReadContext &context, const QString &path)
{
    // The stored path may hold native separators, so they become slashes before its folder is
    // taken; context.path has slashes already. For a document that went from /old/p to /new/p,
    // /old/p/in/x.csv becomes /new/p/in/x.csv. The callers check that the result exists before
    // they use it.
    return relocatePath(path, directoryOf(QDir::fromNativeSeparators(context.docPath)),
                        directoryOf(context.path));
}

void readInput(GraphScene *scene, ReadContext &context, const QDomElement &e)
{
    // An element without an id reads as -1 and is skipped. Connections that name its ends by id
    // would have nothing to refer to.
    const int id = readIntAttribute(e, QStringLiteral("id"), -1);
    if (id == -1)
        return;
    const QString comment = readStringAttribute(e, QStringLiteral("comment"));
    QString path = besideDocument(context, normalizeFilePath(readStringAttribute(e, QStringLiteral("path"))));
    const QString text = readStringAttribute(e, QStringLiteral("text"));
    // Kept as a plain number first, so that a missing or unknown type can be told from a valid one
    // before the enum value is used.
    const int storedType = readIntAttribute(e, fileTypeAttribute, -1);
    FileType fileType = FileType(storedType);
    if (!isEnumValue<FileType>(storedType)) {
        // The type is worked out from the path if there is one, otherwise from the text held in
        // the document. The path has to be read and resolved before this point.
        fileType = !path.isEmpty()
            ? appSettings()->inputFileType(nullptr, path, FileType::DelimitedText, false)
            : guessTextType(text);
    }
    const QString alias = readStringAttribute(e, QStringLiteral("alias"));
    const Delimiter delimiter = fromInt<Delimiter>(readIntAttribute(e, QStringLiteral("delimiter"), 1));
    const QChar customDelimiter = readCharAttribute(e, QStringLiteral("custom_delimiter"), QLatin1Char('*'));
    const bool ignoreRepeated = readBoolAttribute(e, QStringLiteral("ignore_repeated_delim"), false);
    const Quoting quoting = fromInt<Quoting>(readIntAttribute(e, QStringLiteral("quote"), 0));
    const auto autoFixedWidths
        = fromInt<ColumnWidthsMode>(readIntAttribute(e, QStringLiteral("auto_fixed_widths"), 1));
    const QList<int> fixedWidths = readIntListAttribute(e, QStringLiteral("fixed_widths"));
    const QString encoding = readStringAttribute(e, QStringLiteral("encoding"), QStringLiteral("Automatic"));
    const QString sheet = readStringAttribute(e, QStringLiteral("worksheet"));
    const bool header = readBoolAttribute(e, QStringLiteral("header"), false);
    const int ignoredRows = readIntAttribute(e, QStringLiteral("ignored_rows"), 0);
    const bool watching = readBoolAttribute(e, QStringLiteral("watching"), false);
    const bool trim = readBoolAttribute(e, QStringLiteral("trim"), false);
    const bool simplify = readBoolAttribute(e, QStringLiteral("simplify"), false);
    const bool ignoreEmpty = readBoolAttribute(e, QStringLiteral("ignore_empty"), true);
    const bool ignoreEmptyColumns = readBoolAttribute(e, QStringLiteral("ignore_empty_cols"), false);
    bool hiddenColumns = false;
    bool hiddenRows = false;
    // From version 72 on, hidden columns and hidden rows have a flag each. Earlier documents hold
    // a single flag, which sets both.
    if (context.version >= 72) {
        hiddenColumns = readBoolAttribute(e, QStringLiteral("ignore_excel_hidden_cols"), false);
        hiddenRows = readBoolAttribute(e, QStringLiteral("ignore_excel_hidden_rows"), false);
    } else {
        hiddenColumns = hiddenRows = readBoolAttribute(e, QStringLiteral("ignore_excel_hidden"), false);
    }
    const auto showMeta = fromInt<MetaInfoPosition>(readIntAttribute(e, QStringLiteral("show_meta"), 0));
    const QString metaText = readStringAttribute(e, QStringLiteral("meta_text"));
    const QString metaColumnName
        = readStringAttribute(e, QStringLiteral("meta_col_name"), QStringLiteral("Meta Info"));
    Schema schema;
    schema.inUse = readIntAttribute(e, QStringLiteral("schema_in_use"), 0) != 0;
    schema.columnNames = readListAttribute(e, QStringLiteral("schema_col_name"));
    schema.missingValues = readListAttribute(e, QStringLiteral("schema_missing_value"));
    schema.missingColumnsAction = readIntAttribute(e, QStringLiteral("schema_missing_cols"), 0);
    schema.reorderColumnsAction = readIntAttribute(e, QStringLiteral("schema_reorder_cols"), 0);
    schema.extraColumnsAction = readIntAttribute(e, QStringLiteral("schema_extra_cols"), 0);
    const auto jsonArrays
        = fromInt<JsonArrayLayout>(readIntAttribute(e, QStringLiteral("json_arrays_as_rows"), 1));
    const QPointF position = readPosition(e);
    // Used when the element has no medium of its own. Text without a path gives 1; a path, or
    // neither of the two, gives 0.
    const int defaultMedium = path.isEmpty() && !text.isEmpty() ? 1 : 0;
    const auto medium = fromInt<SourceKind>(readIntAttribute(e, QStringLiteral("medium"), defaultMedium));

    // An input path is changed only if its file is missing and the file at the relocated place
    // exists. A file that is still where the document says keeps its path even though the document
    // has moved, and one found in neither place keeps the stored path.
    if (documentMoved(context) && !path.isEmpty() && !QFileInfo::exists(path)) {
        const QString candidate = relocated(context, path);
        if (QFileInfo::exists(candidate))
            path = candidate;
    }

    // Many neighbouring arguments share a type, such as trim, simplify and ignoreEmpty, or
    // hiddenColumns and hiddenRows. Swapping two of them still compiles, so check the order
    // against the constructor when adding one.
    auto *input
        = new InputNode(medium, id, fileType, comment, path, sheet, text, header, delimiter, customDelimiter,
                        ignoreRepeated, quoting, autoFixedWidths, fixedWidths, encoding, trim, simplify,
                        ignoreEmpty, ignoredRows, ignoreEmptyColumns, hiddenColumns, hiddenRows, showMeta,
                        metaText, metaColumnName, schema, alias, jsonArrays, watching);
    place(scene, context, input, position, id);
}

// (name, value) of a parameter; the value stands as the document stores it.
using ParameterPair = QPair<QString, QString>;

bool isInteger(const QString &text, int *value)
{
    // The whole text must be a number that fits an int: "12a" fails, and so does 3000000000. On
    // failure toInt returns 0, so the caller's value becomes 0 as well.
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

// The upgrades of older parameter forms that depend on the transform's identifier. A value is
// decoded to be upgraded and encoded again, so the parameter still reads it as stored text.
void upgradeParameter(const QString &identifier, int version, ParameterPair &pair)
{
    // Up to version 77 the stored maximum is one higher than the value used now: a stored 100
    // becomes 99. Text that isn't an integer is left unchanged.
    if (version <= 77 && identifier == QLatin1String("Random")
        && pair.first == QLatin1String("Maximum_Int")) {
        int value = 0;
        if (isInteger(percentDecode(pair.second), &value))
            pair.second = percentEncode(QString::number(value - 1));
        return;
    }
    // One parameter that took either a date or a number has become two, told apart by a suffix.
    // The name has to change here, before readDocument looks the parameter up by it.
    if (version <= 78 && identifier == QLatin1String("Sequence")
        && (pair.first == QLatin1String("User_Define_Minimum_Missing")
            || pair.first == QLatin1String("User_Define_Maximum_Missing"))) {
        const QString value = percentDecode(pair.second);
        // The date is tried first. "2021-3-5" goes to the _Date parameter as "2021-03-05"; "7"
        // goes to the _Int parameter unchanged; text that is neither, such as "abc", goes to _Int
        // as "0".
        const QDate date = parseDate(value, QStringLiteral("yyyy-M-d"));
        if (date.isValid()) {
            pair.first += QLatin1String("_Date");
            pair.second = percentEncode(date.toString(QStringLiteral("yyyy-MM-dd")));
        } else {
            int number = 0;
            pair.first += QLatin1String("_Int");
            pair.second = percentEncode(isInteger(value, &number) ? value : QStringLiteral("0"));
        }
    }
}

// The upgrades that depend on the transform's display name, made once its parameters exist.
QString upgradedValue(const QString &displayName, int version, const ParameterPair &pair)
{
    // Decoded for the comparisons only. A value that no upgrade matches is returned from the pair
    // in its stored, still encoded form.
    const QString value = percentDecode(pair.second);
    if (version <= 58 && displayName == QLatin1String("Split Col")
        && pair.first == QLatin1String("Delimiter_Type")) {
        // The old values end in a space and must match exactly: "Text " becomes "Text delimiter",
        // while "Text" without the space passes through.
        if (value == QLatin1String("Text "))
            return percentEncode(QStringLiteral("Text delimiter"));
        if (value == QLatin1String("Regex "))
            return percentEncode(QStringLiteral("Regex delimiter"));
    }
    // Documents up to version 67 name this operation JulianDay; without the new name the stored
    // choice would not match DateToJulianDay.
    if (version <= 67 && displayName == QLatin1String("Calculate") && pair.first == QLatin1String("Operation")
        && value == QLatin1String("JulianDay"))
        return percentEncode(QStringLiteral("DateToJulianDay"));
    return pair.second;
}

void countName(QList<QPair<QString, int>> &table, const QString &name)
{
    // A list searched from the front, not a hash, so that the report names the transforms in the
    // order in which the document first uses them.
    for (auto &entry : table) {
        if (entry.first == name) {
            ++entry.second;
            return;
        }
    }
    table.append({name, 1});
}

// Creates the node but only collects its parameters: they go into the hash that readDocument works
// through once the connections are made. Names without an installed transform are counted in one
// of the two tables for the warning.
void readTransform(GraphScene *scene, ReadContext &context, const QDomElement &e,
                   QHash<TransformNode *, QList<ParameterPair>> &parameters,
                   QList<QPair<QString, int>> &deprecated, QList<QPair<QString, int>> &unknown)
{
    const int id = readIntAttribute(e, QStringLiteral("id"), -1);
    if (id == -1)
        return;
    const QString name = readStringAttribute(e, QStringLiteral("name"));
    const QString comment = readStringAttribute(e, QStringLiteral("comment"));
    const QPointF position = readPosition(e);
    const Transform *prototype = installedTransformPrototype(name);
    // No node is made, so idMap gets no entry for this id, and readConnection later drops the
    // connections that lead to it or from it.
    if (!prototype) {
        // These names are counted apart because the report has advice for them. They are looked at
        // only after the prototype lookup has failed, so an installed transform of the same name
        // would be used. A name added here needs its line of advice in tableReport as well.
        static const QStringList retired {QStringLiteral("Replace"), QStringLiteral("Trim"),
                                          QStringLiteral("Rename")};
        countName(retired.contains(name) ? deprecated : unknown, name);
        return;
    }
    QList<ParameterPair> pairs;
    for (const QDomElement &p :
         elementsIn(childElement(e, QStringLiteral("parameters")), QStringLiteral("parameter"))) {
        // The value is read raw, still percent-encoded. The upgrade functions decode it themselves
        // and encode their result again; decoding it here too would damage a value that contains
        // an encoded percent sign.
        ParameterPair pair(readStringAttribute(p, QStringLiteral("name")),
                           readRawAttribute(p, QStringLiteral("value")));
        upgradeParameter(name, context.version, pair);
        pairs.append(pair);
    }
    // The prototype is shared by all nodes of its kind. The clone gives this node parameters of
    // its own, so setting them doesn't change another node.
    auto *node = new TransformNode(id, comment, prototype->clone());
    place(scene, context, node, position, id);
    // Keyed by the node and not by its id, since two elements of a document may carry the same id
    // and each must keep its own parameters.
    parameters.insert(node, pairs);
}

// Writes the heading and then a line for each name, such as "'Trim' (2 occurrences) - use the
// newer 'Whitespace' transform." The advice is added only for the deprecated table.
QString tableReport(const QString &heading, const QList<QPair<QString, int>> &table, bool withSuffixes)
{
    QStringList lines {heading};
    for (const auto &entry : table) {
        QString line
            = QStringLiteral("'%1' (%2 %3)")
                  .arg(entry.first)
                  .arg(entry.second)
                  .arg(entry.second == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"));
        if (withSuffixes) {
            if (entry.first == QLatin1String("Replace"))
                line += QStringLiteral(" - use the newer 'Replace' transform.");
            else if (entry.first == QLatin1String("Trim"))
                line += QStringLiteral(" - use the newer 'Whitespace' transform.");
            else if (entry.first == QLatin1String("Rename"))
                line += QStringLiteral(" - use the newer 'Rename' transform.");
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void readOutput(GraphScene *scene, ReadContext &context, const QDomElement &e)
{
    const int id = readIntAttribute(e, QStringLiteral("id"), -1);
    if (id == -1)
        return;
    const QString comment = readStringAttribute(e, QStringLiteral("comment"));
    const QPointF position = readPosition(e);
    QString path = besideDocument(context, normalizeFilePath(readStringAttribute(e, QStringLiteral("path"))));
    const int storedType = readIntAttribute(e, fileTypeAttribute, -1);
    FileType fileType = FileType(storedType);
    // An output holds no text to guess from, so a missing or unknown type is worked out from the
    // path alone, with delimited text as the fallback.
    if (!isEnumValue<FileType>(storedType))
        fileType = appSettings()->outputFileType(nullptr, path, FileType::DelimitedText, false);

    OutputNodeOptions options;
    options.singleOrMulti = fromInt<OutputFiles>(readIntAttribute(e, QStringLiteral("single_or_multi"), 0));
    const QString filesColumn = readStringAttribute(e, QStringLiteral("multi_file_column"));
    options.multiFileConfirm = readBoolAttribute(e, QStringLiteral("multi_file_confirm"), true);
    const QString alias = readStringAttribute(e, QStringLiteral("alias"));
    const QChar customDelimiter = readCharAttribute(e, QStringLiteral("custom_delimiter"), QLatin1Char('*'));
    const Delimiter delimiter = fromInt<Delimiter>(readIntAttribute(e, QStringLiteral("delimiter"), 1));
    options.lineEndings = fromInt<LineEnding>(readIntAttribute(e, QStringLiteral("line_endings"), 0));
    // The default for a missing quote attribute depends on the path, so the path has to be read
    // before the options.
    options.quoting
        = fromInt<OutputQuoting>(readIntAttribute(e, QStringLiteral("quote"), defaultQuotingForPath(path)));
    options.excelOutput = fromInt<ExcelFormatsMode>(readIntAttribute(e, QStringLiteral("excel_output"), 0));
    options.useStyleTemplate = readBoolAttribute(e, QStringLiteral("excel_use_style_template"), false);
    options.styleTemplatePath = readStringAttribute(e, QStringLiteral("excel_style_template_path"));
    const QString lastWrittenPath
        = readStringAttribute(e, QStringLiteral("path_without_sheet_vars_replaced"));
    const QString lastWrittenSheet = readStringAttribute(e, QStringLiteral("sheet_vars_replaced"));
    const QString excelFormats = readStringAttribute(e, QStringLiteral("excel_manual_col_formats"));
    options.jsonTypes = fromInt<JsonTypesMode>(readIntAttribute(e, QStringLiteral("json_types"), 0));
    const QString jsonTypes = readStringAttribute(e, QStringLiteral("json_manual_col_types"));
    const QString encoding = readStringAttribute(e, QStringLiteral("encoding"), QStringLiteral("UTF-8"));
    options.bom = readBoolAttribute(e, QStringLiteral("bom"), true);
    options.xmlAboveRoot = readStringAttribute(e, QStringLiteral("xml_above_root"));
    options.xmlRoot = readStringAttribute(e, QStringLiteral("xml_root"), QStringLiteral("root"));
    options.xmlBelowRoot = readStringAttribute(e, QStringLiteral("xml_below_root"));
    options.xmlRow = readStringAttribute(e, QStringLiteral("xml_row"), QStringLiteral("record"));
    options.htmlEncode = readBoolAttribute(e, QStringLiteral("html_encode"), true);
    options.writeMode = fromInt<WriteMode>(readIntAttribute(e, QStringLiteral("enable_output"), 1));
    // Any number but 1 keeps the sheet.
    options.overwriteSheet = int(readIntAttribute(e, QStringLiteral("overwrite_sheet"), 1) == 1);
    const QString sheet = readStringAttribute(e, QStringLiteral("worksheet"));
    options.writeHeader = readBoolAttribute(e, QStringLiteral("write_header"), true);
    options.writeHeaderFirstAppendOnly
        = readBoolAttribute(e, QStringLiteral("write_header_first_append_only"), true);
    options.removeEmpty = readBoolAttribute(e, QStringLiteral("remove_empty"), true);
    // Before version 61 a missing file_comment stands for this text; from 61 on it means no
    // comment. The arguments filled in are the placeholder names themselves, so the text keeps
    // {version}, {date} and {time} in braces and no actual date is fixed at reading.
    const QString defaultComment = context.version >= 61
        ? QString()
        : QStringLiteral(" File created by %1 %2 at %3 %4 ")
              .arg(QStringLiteral("Morvane"), QStringLiteral("{version}"), QStringLiteral("{date}"),
                   QStringLiteral("{time}"));
    options.fileComment = readStringAttribute(e, QStringLiteral("file_comment"), defaultComment);

    // An output is judged by its folder, not its file, because the file may not have been written
    // yet. A path that begins with a placeholder isn't absolute and is left alone. The path
    // changes only if the old folder is missing and the relocated one exists.
    if (documentMoved(context) && !path.isEmpty() && QDir::isAbsolutePath(path)
        && !QFileInfo::exists(directoryOf(path))) {
        const QString candidate = relocated(context, path);
        if (QFileInfo::exists(directoryOf(candidate)))
            path = candidate;
    }

    // Outputs have no medium attribute: each is created as a file output, which is why the alias
    // pass in readDocument doesn't ask about the kind as it does for inputs.
    auto *output = new OutputNode(id, SourceKind::File, fileType, comment, alias, path, sheet, delimiter,
                                  customDelimiter, encoding, options, filesColumn, excelFormats, jsonTypes,
                                  lastWrittenPath, lastWrittenSheet);
    place(scene, context, output, position, id);
}

void readNote(GraphScene *scene, ReadContext &context, const QDomElement &e)
{
    const int id = readIntAttribute(e, QStringLiteral("id"), -1);
    if (id == -1)
        return;
    const QString comment = readStringAttribute(e, QStringLiteral("comment"));
    // Notes read pos_v12 alone. Unlike readPosition there is no fallback to pos, so a note without
    // the attribute lands at the origin.
    const QPointF position = readPointAttribute(e, QStringLiteral("pos_v12"), origin);
    const int arrow = int(fromInt<ArrowDirection>(readIntAttribute(e, QStringLiteral("arrow"), 0)));
    const QColor color = readColorAttribute(e, QStringLiteral("color"), QColor(255, 255, 255));
    // Notes are entered in idMap like the other nodes; a connection that names one is turned away
    // by the type checks in canConnect.
    place(scene, context, new NoteNode(id, comment, arrow, color), position, id);
}

// Whether the canvas could make this connection: data flows from an input or a transform into
// a transform or an output, once between two items, never round a loop.
bool canConnect(const Node *start, const Node *end)
{
    if (start == end)
        return false;
    // An output can't be a start and an input can't be an end; notes are neither.
    if (start->type() != InputNodeType && start->type() != TransformNodeType)
        return false;
    if (end->type() != TransformNodeType && end->type() != OutputNodeType)
        return false;
    if (end->isConnectedFrom(start))
        return false;
    // With A to B and B to C in place, C to A is refused, because A is already upstream of C. This
    // test and the one for duplicates look at the connections made so far, so of several that
    // would close a loop together, the last in the document is the one dropped.
    return !end->isUpstreamOf(start);
}

void readConnection(GraphScene *scene, const ReadContext &context, const QDomElement &e)
{
    const int startId = readIntAttribute(e, QStringLiteral("start_id"), -1);
    const int endId = readIntAttribute(e, QStringLiteral("end_id"), -1);
    if (startId == -1 || endId == -1 || startId == endId)
        return;
    // An id that no node was registered under gives null here. That is how connections of skipped
    // elements, such as transforms that aren't installed, fall away without an error.
    Node *start = context.idMap.value(startId);
    Node *end = context.idMap.value(endId);
    if (!start || !end || !canConnect(start, end))
        return;
    scene->addItem(new Connection(start, end));
}

} // namespace

// Returns false with the scene and batch values untouched when the file can't be opened, parsed or
// recognised. Once the old content is cleared the result is true, even if some transforms had to
// be left out; warningText then names them. The optional results are written only on success,
// except laterVersion, which is reset at the start so that a failure leaves it false.
bool readDocument(GraphScene *scene, QString *notes, BatchValues *batchValues, const QString &path,
                  bool *autoRunOn, QString *errorText, QString *warningText, bool *laterVersion,
                  QString *locale, const std::function<void()> &clearDocument)
{
    if (laterVersion)
        *laterVersion = false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setFailure(errorText, QStringLiteral("Can't open file '%1'.").arg(native(path)));
        return false;
    }
    if (file.size() == 0) {
        setFailure(errorText, QStringLiteral("File '%1' is empty (size=0).").arg(native(path)));
        return false;
    }
    // Read as a whole because the bytes are gone through several times: by the two scans and by
    // the full parse.
    const QByteArray bytes = file.readAll();
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    // The order matters. Both scans must pass before setContent, which builds the whole tree, and
    // the entity check comes first because the nesting scan runs a reader over the same entities.
    // Evaluation stops at the first check that fails, so the message and place below belong to
    // that check. The false argument turns namespace processing off, so tag names are compared as
    // written.
    if (entitiesExpandTooFar(bytes, &parseError, &line, &column)
        || nestedTooDeeply(bytes, &parseError, &line, &column)
        || !document.setContent(bytes, false, &parseError, &line, &column)) {
        setFailure(errorText,
                   QStringLiteral("Format error '%1' detected at line %2 column %3.\n"
                                  "Contact support if you are sure this a %4 file.")
                       .arg(parseError)
                       .arg(line)
                       .arg(column)
                       .arg(QStringLiteral("Morvane")));
        return false;
    }
    // Well-formed XML of another kind ends here, while the user's current graph is still in place.
    if (document.doctype().isNull() || document.doctype().name() != QLatin1String("Morvane")) {
        setFailure(errorText, QStringLiteral("Incorrect document type."));
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("root")) {
        setFailure(errorText, QStringLiteral("Document root not found."));
        return false;
    }

    // Nothing below refuses the document, so the old content can go. If a clearDocument function
    // is given, the clearing is left to it entirely: neither the scene nor the batch values are
    // cleared here. A new check that can fail belongs above this point.
    if (clearDocument) {
        clearDocument();
    } else {
        scene->clear();
        if (batchValues)
            batchValues->clear();
    }
    // Handles the events that are pending after the clearing, before new items are added. Event
    // handlers may run during this call, so keep no pointers to scene items across it.
    QCoreApplication::processEvents();

    ReadContext context;
    // Made absolute because relative item paths are resolved against its folder, and because it is
    // compared with the path the document stores.
    context.path = QFileInfo(path).absoluteFilePath();
    const QDomElement meta = childElement(root, QStringLiteral("meta"));
    int version = 0;
    bool ok = false;
    version
        = readMetaString(meta, QStringLiteral("version"), QString::number(documentFormatVersion)).toInt(&ok);
    // Text that isn't a number gives version 0, so the document is treated as older than any
    // upgrade limit. A document without the entry counts as one of the current format.
    context.version = ok ? version : 0;
    const QString documentLocale = readMetaString(meta, QStringLiteral("locale"), QString());
    const int snap = readMetaInt(meta, QStringLiteral("snap_to_grid"), 0);
    const QString documentNotes = readMetaString(meta, QStringLiteral("notes"), QString());
    context.docPath = readMetaString(meta, QStringLiteral("doc_path"), QString());
    // A document that doesn't say otherwise has automatic running on.
    const bool autoRun = readMetaInt(meta, QStringLiteral("auto_run_on"), 1) != 0;
    // Set while the scene is empty: switching snapping on moves items, and the document's
    // items keep the places it stores.
    scene->setSnapToGrid(snap != 0);

    for (const QDomElement &e :
         elementsIn(childElement(root, QStringLiteral("inputs")), QStringLiteral("input")))
        readInput(scene, context, e);
    // In document order, so the first of two files with one name keeps the plain alias.
    for (Node *node : qAsConst(context.readOrder)) {
        if (node->type() != InputNodeType)
            continue;
        auto *input = static_cast<InputNode *>(node);
        // A separate pass, so that all inputs, with the aliases the document stores, are in the
        // scene before new ones are chosen. Done while reading, an early input could be given a
        // name that a later element already holds. Inputs of pasted text, or without a path, stay
        // without an alias.
        if (input->alias().isEmpty() && input->isFile() && !input->pathText(false).isEmpty())
            input->setAlias(scene->uniqueAlias(input->pathText(false)));
    }

    QHash<TransformNode *, QList<ParameterPair>> parameters;
    QList<QPair<QString, int>> deprecated;
    QList<QPair<QString, int>> unknown;
    for (const QDomElement &e :
         elementsIn(childElement(root, QStringLiteral("transforms")), QStringLiteral("transform")))
        readTransform(scene, context, e, parameters, deprecated, unknown);
    QString report;
    if (!deprecated.isEmpty())
        report += tableReport(QStringLiteral("The following deprecated transforms were not added:"),
                              deprecated, true);
    if (!unknown.isEmpty()) {
        // The blank line parts this list from the one of deprecated transforms, or from text the
        // caller already has in warningText, to which the report is appended at the end.
        if (!report.isEmpty() || (warningText && !warningText->isEmpty()))
            report += QStringLiteral("\n\n");
        report += tableReport(QStringLiteral("The following unknown transforms were not added:"), unknown,
                              false);
    }

    for (const QDomElement &e :
         elementsIn(childElement(root, QStringLiteral("outputs")), QStringLiteral("output")))
        readOutput(scene, context, e);
    for (Node *node : qAsConst(context.readOrder)) {
        // readOrder holds the inputs and transforms as well by now, so the pass has to pick out
        // the outputs.
        if (node->type() != OutputNodeType)
            continue;
        auto *output = static_cast<OutputNode *>(node);
        if (output->alias().isEmpty() && !output->pathText(false).isEmpty())
            output->setAlias(scene->uniqueAlias(output->pathText(false)));
    }

    for (const QDomElement &e :
         elementsIn(childElement(root, QStringLiteral("notes")), QStringLiteral("note")))
        readNote(scene, context, e);
    // Connections come after all nodes, since both ends have to be in idMap by the time they are
    // looked up.
    for (const QDomElement &e :
         elementsIn(childElement(root, QStringLiteral("connections")), QStringLiteral("connection")))
        readConnection(scene, context, e);

    if (batchValues) {
        for (const QDomElement &e :
             elementsIn(childElement(root, QStringLiteral("batch_values")), QStringLiteral("batch_value"))) {
            BatchValueKey key;
            // A cell without a row goes to row 0. setValue ignores rows that no table can have, so
            // a damaged number doesn't need a check here. The alias isn't compared with the items
            // read; a cell whose alias no item has is stored too.
            key.row = readIntAttribute(e, QStringLiteral("row"), 0);
            key.alias = readStringAttribute(e, QStringLiteral("alias"));
            batchValues->setValue(key, readStringAttribute(e, QStringLiteral("value")));
        }
        // Read once for the whole table. A missing attribute gives the default passed here, which
        // leaves the log switched off and set to overwrite.
        const QDomElement logging = childElement(root, QStringLiteral("batch_logging"));
        batchValues->setLogging(readIntAttribute(logging, QStringLiteral("verbose"), 0) != 0,
                                readIntAttribute(logging, QStringLiteral("enabled"), 0) != 0,
                                readStringAttribute(logging, QStringLiteral("path")),
                                readIntAttribute(logging, QStringLiteral("mode"), 0) != 0);
    }

    updateConnections(scene->nodes(false));

    // The second half of reading the transforms. The hash hands out the nodes in no fixed order,
    // so nothing in this loop may count on an upstream transform having been given its parameters
    // first.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        Transform *transform = it.key()->transform();
        if (!transform)
            continue;
        // Must precede the lookup by name below, and must follow the connections: without them the
        // list of upstream nodes would be empty.
        transform->defineParameters(asUpstreamNodes(it.key()->upstreamNodes(true)), false);
        for (const ParameterPair &pair : it.value()) {
            Parameter *parameter = transform->parameter(pair.first);
            // A stored name that the transform doesn't define is dropped without a message. A
            // parameter that gets renamed therefore needs an upgrade in upgradeParameter, or older
            // documents lose its value.
            if (!parameter)
                continue;
            parameter->setPendingDocumentText(upgradedValue(transform->displayName(), context.version, pair),
                                              context.version);
        }
    }

    // Later items never take a document's id; a repeated id is given to the first holder only,
    // so that undo, output lookups and batch rows cannot confuse two items. An id that no item
    // of the program could have (negative, or so large that the ids after it would run out) is
    // replaced as well: connections have been made by the document's ids already.
    for (const Node *node : qAsConst(context.readOrder)) {
        // This pass has to finish before the next one hands out new ids. With the ids 3, 3 and 5,
        // the counter must be past 5 before the second 3 is replaced, or the replacement could be
        // the 5 that a later node holds.
        if (isKeptNodeId(node->id()))
            raiseNextNodeId(node->id());
    }
    QSet<int> seen;
    for (Node *node : qAsConst(context.readOrder)) {
        // Passing -1 asks for a fresh id. The walk follows the reading order, which is what makes
        // the first holder keep a repeated id.
        if (!isKeptNodeId(node->id()) || seen.contains(node->id()))
            node->setId(-1);
        // Asks the node again, so that a replaced id is remembered in its new form and not as the
        // one it had in the document.
        seen.insert(node->id());
    }

    if (notes)
        *notes = documentNotes;
    if (autoRunOn)
        *autoRunOn = autoRun;
    if (locale)
        *locale = documentLocale;
    // A document of a later format is still read as far as this code knows it, and the result is
    // true. The flag leaves it to the caller to tell the user.
    if (laterVersion)
        *laterVersion = context.version > documentFormatVersion;
    // Appended, not assigned, so a warning the caller collected earlier is kept. Without a
    // warningText the report is dropped and the transforms are left out silently.
    if (warningText)
        *warningText += report;
    return true;
}
