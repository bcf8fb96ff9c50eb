/*
 * Turns the graph, its notes text and the batch values into one XML text and saves that text to
 * disk. documentText builds a DOM: it lays down the sections first, then walks the nodes in id
 * order and hangs an element for each known node type below its section, followed by connections,
 * batch cells and logging settings. The attribute helpers from documentvalues.h decide how values
 * are encoded and when an empty one is left out. writeDocument asks for the whole text before it
 * opens a save file, so the old document is replaced only at the final commit.
 */
#include "documentwriter.h"

#include "core/sysinfo.h"
#include "document/batchvalues.h"
#include "document/documentvalues.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QTime>

#include <algorithm>

namespace {

// Used for the stored "doc_path" and for error messages only; the file itself is opened with the
// path as given. On Windows "C:/a/b" becomes "C:\a\b", elsewhere the text stays as it is.
QString nativeWriterPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The scene's items of one type by ascending id; items of equal id keep scene order.
QList<Node *> nodesById(const GraphScene *scene, int type)
{
    // Type 0 stands for every type, which is how documentText calls it. The scene must not be null
    // here; the caller checks that.
    QList<Node *> nodes;
    for (Node *node : scene->nodes(false)) {
        if (type == 0 || node->type() == type)
            nodes.append(node);
    }
    // std::sort promises nothing about the order of equal ids, so the stable form is needed to
    // keep them in scene order.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Node *a, const Node *b) { return a->id() < b->id(); });
    return nodes;
}

// The position goes out twice, once for each form the readers may look for. A node at (1234.5678,
// -40) gets the numbers 1234.57 and -40, joined with U+001F in "pos_v12" and with "^" in "pos".
void writePosition(QDomElement &element, const Node *node)
{
    writePointAttribute(element, QStringLiteral("pos_v12"), node->pos());
    writeCaretPointAttribute(element, QStringLiteral("pos"), node->pos());
}

// The element belongs to the document but hangs nowhere until the caller appends it. Enum values
// are stored as plain integers, so renumbering an enumerator changes what existing documents mean.
// Texts that are empty leave their attribute out, and a reader then falls back to its default.
QDomElement inputElement(QDomDocument &document, const InputNode *input)
{
    QDomElement e = document.createElement(QStringLiteral("input"));
    // Taken once, so all the schema attributes below describe the same state.
    const Schema schema = input->schema();
    writeIntAttribute(e, QStringLiteral("medium"), int(input->medium()));
    writeIntAttribute(e, QStringLiteral("id"), input->id());
    writeStringAttribute(e, QStringLiteral("name"), input->documentName());
    writeStringAttribute(e, QStringLiteral("comment"), input->comment());
    writeIntAttribute(e, QStringLiteral("ignored_rows"), input->ignoredRows());
    writeBoolAttribute(e, QStringLiteral("header"), input->hasHeader());
    writeBoolAttribute(e, QStringLiteral("watching"), input->watching());
    writeIntAttribute(e, QStringLiteral("json_arrays_as_rows"), int(input->jsonArraysAsRows()));
    writeBoolAttribute(e, QStringLiteral("trim"), input->trimWhitespace());
    writeBoolAttribute(e, QStringLiteral("simplify"), input->simplifyWhitespace());
    writeBoolAttribute(e, QStringLiteral("ignore_empty"), input->ignoreEmptyRows());
    writeBoolAttribute(e, QStringLiteral("ignore_empty_cols"), input->ignoreEmptyColumns());
    writeBoolAttribute(e, QStringLiteral("ignore_excel_hidden_cols"), input->ignoreExcelHiddenColumns());
    writeBoolAttribute(e, QStringLiteral("ignore_excel_hidden_rows"), input->ignoreExcelHiddenRows());
    writeIntAttribute(e, QStringLiteral("show_meta"), int(input->showMetaInfo()));
    writeStringAttribute(e, QStringLiteral("meta_text"), input->metaInfoText());
    writeStringAttribute(e, QStringLiteral("meta_col_name"), input->metaInfoColumnName());
    writeIntAttribute(e, QStringLiteral("schema_in_use"), schema.inUse);
    writeListAttribute(e, QStringLiteral("schema_col_name"), schema.columnNames);
    writeListAttribute(e, QStringLiteral("schema_missing_value"), schema.missingValues);
    writeIntAttribute(e, QStringLiteral("schema_missing_cols"), schema.missingColumnsAction);
    writeIntAttribute(e, QStringLiteral("schema_reorder_cols"), schema.reorderColumnsAction);
    writeIntAttribute(e, QStringLiteral("schema_extra_cols"), schema.extraColumnsAction);
    writeStringAttribute(e, QStringLiteral("path"), input->pathText(false));
    writeIntAttribute(e, QStringLiteral("file_type"), int(input->fileType()));
    writeStringAttribute(e, QStringLiteral("alias"), input->alias());
    writeIntAttribute(e, QStringLiteral("delimiter"), int(input->delimiter()));
    writeStringAttribute(e, QStringLiteral("custom_delimiter"), QString(input->customDelimiter()));
    writeIntAttribute(e, QStringLiteral("quote"), int(input->quoting()));
    writeBoolAttribute(e, QStringLiteral("ignore_repeated_delim"), input->ignoreRepeatedDelimiters());
    writeIntAttribute(e, QStringLiteral("auto_fixed_widths"), int(input->autoFixedWidths()));
    writeIntListAttribute(e, QStringLiteral("fixed_widths"), input->fixedWidths());
    writeStringAttribute(e, QStringLiteral("encoding"), input->encoding());
    writeStringAttribute(e, QStringLiteral("worksheet"), input->sheet());
    writeStringAttribute(e, QStringLiteral("text"), input->text());
    writePosition(e, input);
    return e;
}

// Builds a detached element like inputElement, with the transform's settings one level deeper, as
// "parameter" children of a single "parameters" child.
QDomElement transformElement(QDomDocument &document, const TransformNode *node)
{
    QDomElement e = document.createElement(QStringLiteral("transform"));
    writeIntAttribute(e, QStringLiteral("id"), node->id());
    writeStringAttribute(e, QStringLiteral("name"), node->documentName());
    writeStringAttribute(e, QStringLiteral("comment"), node->comment());
    writePosition(e, node);
    // A node without a transform gets no "parameters" child, while a transform without parameters
    // gets an empty one, so the two cases stay distinct in the document.
    if (const Transform *transform = node->transform()) {
        QDomElement parameters = document.createElement(QStringLiteral("parameters"));
        // Parameters keep the order in which the transform lists them. Their value text arrives
        // already encoded; encoding it again would turn "%20" into "%2520".
        for (const Parameter *parameter : transform->parameters()) {
            QDomElement p = document.createElement(QStringLiteral("parameter"));
            writeStringAttribute(p, QStringLiteral("name"), parameter->name());
            writeIntAttribute(p, QStringLiteral("type"), int(parameter->type()));
            // The parameter's own text encodes its free texts; it is never left out.
            writeStringAttribute(p, QStringLiteral("value"), parameter->toDocumentText(), false, false);
            parameters.appendChild(p);
        }
        e.appendChild(parameters);
    }
    return e;
}

// Together with the JSON overload below, this lets outputElement hand either kind of manual column
// type to writeIntListAttribute as integers.
QList<int> toInts(const QList<ExcelCellType> &types)
{
    return excelCellTypesToInts(types);
}

QList<int> toInts(const QList<JsonType> &types)
{
    return jsonTypesToInts(types);
}

// Three attributes, "multi_file_column", "excel_manual_col_formats" and "json_manual_col_types",
// have two sources: the text kept from reading while column choices are pending, or the node's
// current values. The pending flag is read once, so all three come from the same source.
QDomElement outputElement(QDomDocument &document, const OutputNode *output)
{
    QDomElement e = document.createElement(QStringLiteral("output"));
    writeIntAttribute(e, QStringLiteral("id"), output->id());
    writeIntAttribute(e, QStringLiteral("single_or_multi"), int(output->singleOrMulti()));
    // Column choices still waiting for upstream columns go back as they were read. An empty
    // one is left out, as it was when the attribute was absent, so a reread document is
    // written again byte for byte.
    const bool pending = output->hasPendingParameters();
    // The kept text is still in its document form, hence no encoding: a "%" in it would otherwise
    // become "%25". In the other branch the number is written even when it is 0.
    if (pending)
        writeStringAttribute(e, QStringLiteral("multi_file_column"), output->pendingFilesColumn(), true,
                             false);
    else
        writeIntAttribute(e, QStringLiteral("multi_file_column"), output->filesColumnNumber());
    writeBoolAttribute(e, QStringLiteral("multi_file_confirm"), output->multiFileConfirm());
    writeStringAttribute(e, QStringLiteral("name"), output->documentName());
    writeStringAttribute(e, QStringLiteral("comment"), output->comment());
    writePosition(e, output);
    writeStringAttribute(e, QStringLiteral("path"), output->pathText(false));
    writeIntAttribute(e, QStringLiteral("file_type"), int(output->fileType()));
    writeStringAttribute(e, QStringLiteral("alias"), output->alias());
    writeStringAttribute(e, QStringLiteral("custom_delimiter"), QString(output->customDelimiter()));
    writeIntAttribute(e, QStringLiteral("delimiter"), int(output->delimiter()));
    writeIntAttribute(e, QStringLiteral("line_endings"), int(output->lineEndings()));
    writeIntAttribute(e, QStringLiteral("quote"), int(output->quoting()));
    writeIntAttribute(e, QStringLiteral("excel_output"), int(output->excelOutput()));
    writeBoolAttribute(e, QStringLiteral("excel_use_style_template"), output->useStyleTemplate());
    writeStringAttribute(e, QStringLiteral("excel_style_template_path"), output->styleTemplatePath());
    writeStringAttribute(e, QStringLiteral("path_without_sheet_vars_replaced"),
                         output->pathWithoutSheetVars());
    writeStringAttribute(e, QStringLiteral("sheet_vars_replaced"), output->sheetVarsReplaced());
    // The same choice as for "multi_file_column": kept text goes back unencoded with its
    // separators untouched, while current formats are converted to integers and joined afresh.
    if (pending)
        writeStringAttribute(e, QStringLiteral("excel_manual_col_formats"),
                             output->pendingExcelColumnFormats(), true, false);
    else
        writeIntListAttribute(e, QStringLiteral("excel_manual_col_formats"),
                              toInts(output->excelColumnFormats()));
    writeIntAttribute(e, QStringLiteral("json_types"), int(output->jsonTypes()));
    if (pending)
        writeStringAttribute(e, QStringLiteral("json_manual_col_types"), output->pendingJsonColumnTypes(),
                             true, false);
    else
        writeIntListAttribute(e, QStringLiteral("json_manual_col_types"), toInts(output->jsonColumnTypes()));
    writeStringAttribute(e, QStringLiteral("encoding"), output->encoding());
    writeBoolAttribute(e, QStringLiteral("bom"), output->bom());
    writeStringAttribute(e, QStringLiteral("xml_above_root"), output->xmlAboveRoot());
    writeStringAttribute(e, QStringLiteral("xml_root"), output->xmlRoot());
    writeStringAttribute(e, QStringLiteral("xml_below_root"), output->xmlBelowRoot());
    writeStringAttribute(e, QStringLiteral("xml_row"), output->xmlRow());
    writeBoolAttribute(e, QStringLiteral("html_encode"), output->htmlEncode());
    // Despite its name the attribute holds the integer of the write mode, not a yes or no, so it
    // must not go through writeBoolAttribute.
    writeIntAttribute(e, QStringLiteral("enable_output"), int(output->writeMode()));
    writeIntAttribute(e, QStringLiteral("overwrite_sheet"), output->overwriteSheet());
    writeStringAttribute(e, QStringLiteral("worksheet"), output->sheet());
    writeBoolAttribute(e, QStringLiteral("write_header"), output->writeHeader());
    writeBoolAttribute(e, QStringLiteral("write_header_first_append_only"),
                       output->writeHeaderFirstAppendOnly());
    writeBoolAttribute(e, QStringLiteral("remove_empty"), output->removeEmpty());
    writeStringAttribute(e, QStringLiteral("file_comment"), output->fileComment(false));
    return e;
}

QDomElement noteElement(QDomDocument &document, const NoteNode *note)
{
    QDomElement e = document.createElement(QStringLiteral("note"));
    writeIntAttribute(e, QStringLiteral("id"), note->id());
    writeStringAttribute(e, QStringLiteral("comment"), note->comment());
    // Notes carry only this form of the position, which is why writePosition is not used here.
    writePointAttribute(e, QStringLiteral("pos_v12"), note->pos());
    // An invalid colour leaves the attribute out, so the reader's default applies.
    writeColorAttribute(e, QStringLiteral("color"), note->color());
    writeIntAttribute(e, QStringLiteral("arrow"), note->arrow());
    return e;
}

// Appends at once, so sections stand in the document in the order of the calls. A QDomElement is a
// handle to a shared node: children added later to the returned copy show up in the document too.
QDomElement section(QDomDocument &document, QDomElement &root, const QString &tag)
{
    QDomElement e = document.createElement(tag);
    root.appendChild(e);
    return e;
}

} // namespace

// Both pointers may be null. Without a scene the node and connection sections stay empty and
// "snap_to_grid" is 0; without batch values there are no cells and the logging switches are
// written as false.
QString documentText(const GraphScene *scene, const QString &notes, const BatchValues *batchValues,
                     const QString &path, bool autoRunOn)
{
    // The DOM keeps attributes in hashed tables: their order is the one that the process's fixed
    // hash seed gives (set once at start).
    QDomDocument document(QStringLiteral("Morvane"));
    // The name given to the document above becomes its doctype, so the text opens with a DOCTYPE
    // line naming Morvane, ahead of this root element.
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);

    QDomElement meta = section(document, root, QStringLiteral("meta"));
    writeMetaString(document, meta, QStringLiteral("version"), QString::number(documentFormatVersion));
    writeMetaString(document, meta, QStringLiteral("last_saved_by"), lastSavedByText());
    writeMetaString(document, meta, QStringLiteral("locale"), QLocale().name());
    writeMetaInt(document, meta, QStringLiteral("snap_to_grid"), scene && scene->snapToGrid() ? 1 : 0);
    writeMetaString(document, meta, QStringLiteral("notes"), notes);
    writeMetaString(document, meta, QStringLiteral("doc_path"), nativeWriterPath(path));
    writeMetaInt(document, meta, QStringLiteral("auto_run_on"), autoRunOn ? 1 : 0);

    // All sections exist before any is filled, so their order does not depend on the nodes: if the
    // lowest id is an output and the next an input, "inputs" still comes first. An empty section
    // is written as well.
    QDomElement inputs = section(document, root, QStringLiteral("inputs"));
    QDomElement transforms = section(document, root, QStringLiteral("transforms"));
    QDomElement outputs = section(document, root, QStringLiteral("outputs"));
    // Not to be confused with the "notes" child of "meta", which holds the notes text passed in;
    // this section holds the note nodes. They have different parents, so a search of direct
    // children finds the right one.
    QDomElement noteSection = section(document, root, QStringLiteral("notes"));
    QDomElement connections = section(document, root, QStringLiteral("connections"));
    QDomElement batchSection = section(document, root, QStringLiteral("batch_values"));
    QDomElement logging = section(document, root, QStringLiteral("batch_logging"));

    // Sorted once and used by both loops below.
    const QList<Node *> nodes = scene ? nodesById(scene, 0) : QList<Node *>();
    // One pass keeps id order within each section: output 1, input 2 and output 3 give "inputs" 2
    // and "outputs" 1, 3. The casts rely on type() matching the node's class. A new node type
    // needs a case of its own, since other types are passed over without an error.
    for (const Node *node : nodes) {
        switch (node->type()) {
        case InputNodeType:
            inputs.appendChild(inputElement(document, static_cast<const InputNode *>(node)));
            break;
        case TransformNodeType:
            transforms.appendChild(transformElement(document, static_cast<const TransformNode *>(node)));
            break;
        case OutputNodeType:
            outputs.appendChild(outputElement(document, static_cast<const OutputNode *>(node)));
            break;
        case NoteNodeType:
            noteSection.appendChild(noteElement(document, static_cast<const NoteNode *>(node)));
            break;
        default:
            break;
        }
    }
    // Connections are grouped by their start node in id order, and within a node follow its own
    // list. Asking for outgoing ones only keeps a connection from being written again at its other
    // end.
    for (const Node *node : nodes) {
        for (const Connection *connection : node->connections(ConnectionDirection::Outgoing)) {
            QDomElement e = document.createElement(QStringLiteral("connection"));
            writeIntAttribute(e, QStringLiteral("start_id"), connection->startId());
            writeIntAttribute(e, QStringLiteral("end_id"), connection->endId());
            connections.appendChild(e);
        }
    }

    if (batchValues) {
        // The table's own order follows the hash seed; rows and aliases give one order.
        QList<BatchValueKey> keys = batchValues->keys();
        // Cells (1, "b"), (0, "z"), (1, "a") come out as (0, "z"), (1, "a"), (1, "b").
        std::sort(keys.begin(), keys.end());
        for (const BatchValueKey &key : qAsConst(keys)) {
            QDomElement e = document.createElement(QStringLiteral("batch_value"));
            writeIntAttribute(e, QStringLiteral("row"), key.row);
            writeStringAttribute(e, QStringLiteral("alias"), key.alias);
            // An empty value leaves out this attribute but not the element, so the cell is still
            // listed with its row.
            writeStringAttribute(e, QStringLiteral("value"), batchValues->value(key));
            batchSection.appendChild(e);
        }
    }
    // The logging settings are attributes of the section itself and stand outside the check above,
    // so the switches are written even without batch values. Each line tests the pointer before
    // using it.
    writeBoolAttribute(logging, QStringLiteral("verbose"), batchValues && batchValues->verboseLogging());
    writeBoolAttribute(logging, QStringLiteral("enabled"), batchValues && batchValues->loggingEnabled());
    writeStringAttribute(logging, QStringLiteral("path"), batchValues ? batchValues->logPath() : QString());
    writeBoolAttribute(logging, QStringLiteral("mode"), batchValues && batchValues->logMode());

    // Four spaces of indent per level. No encoding is declared in the text, and XML then assumes
    // UTF-8, so writeDocument must write it in that encoding.
    return document.toString(4);
}

bool writeDocument(const GraphScene *scene, const QString &notes, const BatchValues *batchValues,
                   const QString &path, bool autoRunOn, QString *errorText)
{
    // The text is complete before the file is touched.
    const QString text = documentText(scene, notes, batchValues, path, autoRunOn);
    // Returns false so that each failure can be a single return statement. On success *errorText
    // is not changed, so callers must go by the return value and not by the text.
    auto fail = [errorText](const QString &message) {
        if (errorText)
            *errorText = message;
        return false;
    };

    // QSaveFile writes to a temporary file, and leaving this function without a commit discards
    // it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(QStringLiteral("Can't open file '%1' to write.").arg(nativeWriterPath(path)));
    {
        // The inner block ends the stream's life before the commit, because the stream refers to
        // the file and must not outlast its open state.
        QTextStream stream(&file);
        // Has to come before the first output. Left alone, a Qt 5 text stream encodes with the
        // system locale, which may be unable to hold every character.
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
        stream << text;
        // The order matters: the stream's buffer goes to the file first, then the file's own
        // buffer to the system. Only then can an error such as a full disk be seen by the check
        // below.
        stream.flush();
        file.flush();
        if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
            // The file's own message is preferred; the general one serves when only the stream
            // reports trouble. The text is read before cancelWriting, which sets an error of its
            // own on the file.
            const QString reason = file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("Unable to write '%1'").arg(nativeWriterPath(path));
            file.cancelWriting();
            return fail(QStringLiteral("Can't save to file. %1").arg(reason));
        }
    }
    // Only this step puts the new content in place of the old document. It can still fail after
    // all the writing went well, so its result decides too.
    if (!file.commit())
        return fail(QStringLiteral("Can't commit to file. %1").arg(file.errorString()));

    return true;
}

// Joins program version, system, architecture and time into one text, and cleans up the separators
// at the end, when all parts are in place.
QString lastSavedByText()
{
    // One clock reading, so the date and the time cannot straddle midnight.
    const QDateTime now = QDateTime::currentDateTime();
    QString product = QSysInfo::prettyProductName();
    // Only the brackets go, not what they enclose: "Debian GNU/Linux 12 (bookworm)" ends up as
    // "Debian_GNU/Linux_12_bookworm". Other characters, such as the slash, stay.
    product.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    // The four texts go in with a single arg call, so a "%" followed by a digit inside the product
    // name is not mistaken for a placeholder.
    QString text = QStringLiteral("%1_v%2_%3_%4_on_%5_%6_at_%7_%8")
                       .arg(QStringLiteral("Morvane"))
                       .arg(versionMajor)
                       .arg(versionMinor)
                       .arg(versionPatch)
                       .arg(product, QSysInfo::currentCpuArchitecture(), now.date().toString(Qt::ISODate),
                            now.time().toString(Qt::TextDate));
    // Runs over the finished text, so the version, product, date and time are all covered:
    // "09:05:07" becomes "09_05_07". Each character is replaced one for one, so two in a row give
    // two underscores.
    for (const QLatin1Char c : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('.'), QLatin1Char('-')})
        text.replace(c, QLatin1Char('_'));
    return text;
}
