/*
 * Writes the data of one upstream node to files. The node holds path and options, while an
 * OutputNodeWriter, filled anew by makeWriter for each call, does the writing; keepWriterResults
 * brings back the paths it used. Choices made per column arrive from a document as texts and stay
 * pending until applyPendingParameters can match them to real upstream columns. After that
 * rememberColumnChoices keeps the last known lists, so the getters still answer when the upstream
 * is gone. A run goes from process, which may decline, through processFrame to writeStep and
 * write.
 */
#include "outputnode.h"

#include "core/numbers.h"
#include "core/paths.h"
#include "core/textutil.h"
#include "formats/output/placeholders.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/nodetexts.h"
#include "graph/transformnode.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/shellservices.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The pending document texts as lists, for the document writer before the first run.
QList<ExcelCellType> excelFormatsFromText(const QString &text)
{
    // One entry per item, in the order of the text. An item that is not a number is read as 0, so
    // the entries after it keep their places.
    QList<ExcelCellType> formats;
    for (const QString &item : splitList(text))
        formats.append(fromInt<ExcelCellType>(item.toInt()));
    return formats;
}

QList<JsonType> jsonTypesFromText(const QString &text)
{
    QList<JsonType> types;
    for (const QString &item : splitList(text))
        types.append(fromInt<JsonType>(item.toInt()));
    return types;
}

bool confirmMultipleFiles(const QString &title, const QString &text)
{
    PromptService *prompts = promptService();
    // Without a prompt service there is nobody to ask, so the files count as confirmed and the run
    // goes on.
    if (!prompts)
        return true;
    // The run may show a busy cursor; the summary is read with the normal one.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    // editText receives a pointer to this copy; only its yes or no is used, and the text is
    // dropped.
    QString shown = text;
    const bool accepted = prompts->editText(title, &shown, true, QString());
    // Takes away only the arrow pushed above, so a busy cursor set by the run comes back.
    QGuiApplication::restoreOverrideCursor();
    return accepted;
}

} // namespace

OutputNode::OutputNode(FileType fileType, const QString &path, const QString &sheet, const QString &alias)
    : IONode(SourceKind::File, -1, fileType, QString(), alias, path, sheet, defaultDelimiterForPath(path),
             QLatin1Char('*'), QStringLiteral("UTF-8"))
    , m_options(OutputNodeOptions::forNewItem(fileType, path))
{ }

// Takes the column choices as texts, because the upstream node may have no columns yet when the
// document is read.
OutputNode::OutputNode(int id, SourceKind medium, FileType fileType, const QString &comment,
                       const QString &alias, const QString &path, const QString &sheet, Delimiter delimiter,
                       QChar customDelimiter, const QString &encoding, const OutputNodeOptions &options,
                       const QString &filesColumnText, const QString &excelFormatsText,
                       const QString &jsonTypesText, const QString &lastWrittenPath,
                       const QString &lastWrittenSheet)
    : IONode(medium, id, fileType, comment, alias, path, sheet, delimiter, customDelimiter, encoding)
    , m_options(options)
    , m_pending(true)
    , m_pendingFilesColumn(filesColumnText)
    , m_pendingExcelFormats(excelFormatsText)
    , m_pendingJsonTypes(jsonTypesText)
    , m_pathWithoutSheetVars(lastWrittenPath)
    , m_sheetVarsReplaced(lastWrittenSheet)
{
    // The per-column parts of the options start empty; applyPendingParameters fills them from the
    // texts once the columns are known.
    m_options.filesColumnId = ColumnId::null();
    m_options.excelColumnFormatMap.clear();
    m_options.jsonColumnTypeMap.clear();
}

// For options whose columns are already resolved: they are taken over whole and no texts are
// stored. clone uses it for a node that is no longer pending.
OutputNode::OutputNode(int id, SourceKind medium, FileType fileType, const QString &comment,
                       const QString &alias, const QString &path, const QString &sheet, Delimiter delimiter,
                       QChar customDelimiter, const QString &encoding, const OutputNodeOptions &options,
                       const QString &lastWrittenPath, const QString &lastWrittenSheet)
    : IONode(medium, id, fileType, comment, alias, path, sheet, delimiter, customDelimiter, encoding)
    , m_options(options)
    , m_pathWithoutSheetVars(lastWrittenPath)
    , m_sheetVarsReplaced(lastWrittenSheet)
{ }

OutputNode::~OutputNode() = default;

QString OutputNode::fileComment(bool expanded) const
{
    return makeWriter().fileComment(expanded);
}

void OutputNode::loadLastUsedOptions()
{
    // Local copies, since the load writes through pointers and the node's values are changed
    // through setters. They start with the present values, so what the load leaves alone is kept.
    Delimiter delimiterOption = delimiter();
    QChar customDelimiterOption = customDelimiter();
    QString encodingOption = encoding();
    m_options.loadLastUsedOptions(medium(), fileType(), path(), &delimiterOption, &customDelimiterOption,
                                  &encodingOption);
    setDelimiter(delimiterOption);
    setCustomDelimiter(customDelimiterOption);
    setEncoding(encodingOption);
}

Node *OutputNode::upstreamNode() const
{
    const QList<Node *> upstream = upstreamNodes(true);
    // More than one upstream node counts like none: the result is null unless there is exactly
    // one.
    return upstream.size() == 1 ? upstream.first() : nullptr;
}

// Points into the upstream node's own dataset, so it must not be kept beyond the current call.
// Null when there is no single upstream node.
const Dataset *OutputNode::upstreamData() const
{
    const Node *upstream = upstreamNode();
    return upstream ? &upstream->constDataset() : nullptr;
}

ExcelCellType OutputNode::excelCellTypeForColumn(int column) const
{
    return m_options.excelCellTypeForColumn(column, upstreamData());
}

JsonType OutputNode::jsonTypeForColumn(int column) const
{
    return m_options.jsonTypeForColumn(column, upstreamData());
}

// Called from const getters, yet it refreshes the remembered lists. It leaves them alone when the
// upstream is missing or has no columns, so the last good choices survive a disconnection. While
// texts are pending the options hold no column choices yet, and remembering those would record
// defaults.
void OutputNode::rememberColumnChoices() const
{
    const Dataset *upstream = upstreamData();
    if (m_pending || !upstream || upstream->columnCount() == 0)
        return;
    m_knownExcelFormats = m_options.excelColumnFormats(upstream);
    m_knownJsonTypes = m_options.jsonColumnTypes(upstream);
    m_knownFilesColumnNumber = m_options.filesColumnNumber(upstream);
}

QList<ExcelCellType> OutputNode::excelColumnFormats() const
{
    // Until the texts are resolved they are the only record of the choices, so the document writer
    // gets them back from here.
    if (m_pending)
        return excelFormatsFromText(m_pendingExcelFormats);
    rememberColumnChoices();
    return m_knownExcelFormats;
}

QList<JsonType> OutputNode::jsonColumnTypes() const
{
    if (m_pending)
        return jsonTypesFromText(m_pendingJsonTypes);
    rememberColumnChoices();
    return m_knownJsonTypes;
}

int OutputNode::filesColumnNumber() const
{
    // Missing, unreadable and negative texts all give 0.
    if (m_pending)
        return qMax(0, m_pendingFilesColumn.toInt());
    rememberColumnChoices();
    return m_knownFilesColumnNumber;
}

void OutputNode::setExcelColumnFormats(const QList<ExcelCellType> &formats)
{
    m_options.setExcelColumnFormats(formats, upstreamData());
    // Refreshes the remembered list at once, so the new choice is still known if the upstream is
    // removed later.
    rememberColumnChoices();
}

void OutputNode::setJsonColumnTypes(const QList<JsonType> &types)
{
    m_options.setJsonColumnTypes(types, upstreamData());
    rememberColumnChoices();
}

// Turns the document's texts into choices tied to upstream columns. It can be called repeatedly:
// it does nothing until the upstream is ready, and nothing again once the texts are used up.
void OutputNode::applyPendingParameters()
{
    if (!m_pending)
        return;
    // Resolving against an item without columns (a failed read) would lose the choices.
    const Node *upstream = upstreamNode();
    if (!upstream || upstream->status() != NodeStatus::UpToDate || upstream->columnCount() == 0)
        return;
    m_options.applyDocumentTexts(m_pendingFilesColumn, m_pendingExcelFormats, m_pendingJsonTypes,
                                 &upstream->constDataset());
    m_pendingFilesColumn.clear();
    m_pendingExcelFormats.clear();
    m_pendingJsonTypes.clear();
    // Has to be cleared before the next call, because rememberColumnChoices returns at once while
    // the flag is set.
    m_pending = false;
    rememberColumnChoices();
}

void OutputNode::remapColumns(const QHash<int, int> &nodeIdMap)
{
    m_options.remapColumns(nodeIdMap);
}

// Prefers the path last written, with its placeholders filled in, to the path as entered. The
// sheet comes from the same source as the path, so a written path is not paired with a sheet name
// that still has placeholders.
QString OutputNode::displayPath(bool withSheet) const
{
    const QString written = QDir::toNativeSeparators(m_pathWithoutSheetVars);
    if (withSheet && isExcel()) {
        if (!written.isEmpty())
            return pathWithSheet(written, m_sheetVarsReplaced);
        return pathWithSheet(path(), sheet());
    }
    return written.isEmpty() ? path() : written;
}

// Suggests a path that names its inputs. With two inputs that have aliases, "out.csv" becomes
// "out", then an underscore and a placeholder for each, then ".csv".
QString OutputNode::pathWithAliasPlaceholders(bool withSheet, bool addPlaceholders) const
{
    QString text = pathText(withSheet);
    // A path without a dot has no place for the insertion, and one with a brace already has
    // placeholders; both are returned unchanged.
    if (!addPlaceholders || !text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('{')))
        return text;
    QList<Node *> inputs = allUpstreamNodesOfType(InputNodeType, false).values();
    // With more than three inputs the name would grow too long, so nothing is added.
    if (inputs.isEmpty() || inputs.size() > 3)
        return text;
    // Fixes the order of the pieces by the nodes' place on the canvas, since the collected nodes
    // come in no order to rely on.
    sortNodesByPosition(inputs);
    QString pieces;
    for (const Node *input : qAsConst(inputs)) {
        if (!input->alias().isEmpty())
            pieces += QLatin1Char('_') + aliasPlaceholder(input->alias());
    }
    // Inputs without an alias add nothing, so the list can be empty even when inputs exist.
    if (pieces.isEmpty())
        return text;
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return text.left(dot) + pieces + text.mid(dot);
}

// Copies the node's settings into a writer for one operation. The writer also holds pointers to
// this node, the upstream dataset and the given lists, so it must not outlive them. Methods that
// should not add messages leave both lists null.
OutputNodeWriter OutputNode::makeWriter(QStringList *warnings, QStringList *info) const
{
    OutputNodeWriter writer;
    writer.fileType = fileType();
    writer.path = path();
    writer.sheet = sheet();
    writer.delimiter = delimiter();
    writer.customDelimiter = customDelimiter();
    writer.encoding = encoding();
    writer.options = m_options;
    writer.upstream = upstreamData();
    writer.documentPath = currentDocumentPath();
    // A node outside a scene gets no alias locations.
    if (const GraphScene *scene = graphScene()) {
        QList<PlaceholderInput> inputs;
        for (const InputNode *input : scene->inputNodes())
            inputs.append(
                {input->alias(), input->medium(), input->fileType(), input->path(), input->sheet()});
        writer.aliasLocations = placeholderAliasLocations(inputs);
    }
    // The writer reports progress through a non-const pointer, while this method is const so that
    // the queries below can use it.
    writer.progress = const_cast<OutputNode *>(this);
    writer.confirm = &confirmMultipleFiles;
    writer.warnings = warnings;
    writer.info = info;
    return writer;
}

void OutputNode::keepWriterResults(const OutputNodeWriter &writer)
{
    m_pathWithoutSheetVars = writer.pathWithoutSheetVars;
    m_sheetVarsReplaced = writer.sheetVarsReplaced;
    // Added to the list and not replacing it, so several writes in one run are all recorded;
    // writeStep empties it at the start.
    m_lastWrittenPaths.append(writer.writtenPaths);
}

bool OutputNode::write()
{
    OutputNodeWriter writer = makeWriter(&m_warnings, &m_info);
    const bool result = writer.write(m_dataset);
    // Taken over even when the write failed, so the node shows the path that was tried.
    keepWriterResults(writer);
    return result;
}

bool OutputNode::writeSingleFile(const QString &filePath, const QString &sheetName, const Dataset &data,
                                 const QMap<int, ExcelCellType> &excelFormats,
                                 const QMap<int, QString> &dateFormats, const QMap<int, JsonType> &jsonTypes)
{
    OutputNodeWriter writer = makeWriter(&m_warnings, &m_info);
    const bool result
        = writer.writeSingleFile(filePath, sheetName, data, excelFormats, dateFormats, jsonTypes);
    keepWriterResults(writer);
    return result;
}

// Unlike writeSingleFile it does not keep the writer's results, so the displayed path and the list
// of written paths stay as they were. The same holds for writeExcelFile.
bool OutputNode::writeTextFile(const QString &filePath, const Dataset &data,
                               const QMap<int, JsonType> &jsonTypes)
{
    OutputNodeWriter writer = makeWriter(&m_warnings, &m_info);
    return writer.writeTextFile(filePath, data, jsonTypes);
}

bool OutputNode::writeExcelFile(const QString &filePath, const QString &sheetName, const Dataset &data,
                                const QMap<int, ExcelCellType> &excelFormats,
                                const QMap<int, QString> &dateFormats)
{
    OutputNodeWriter writer = makeWriter(&m_warnings, &m_info);
    return writer.writeExcelFile(filePath, sheetName, data, excelFormats, dateFormats);
}

bool OutputNode::writeMultipleFiles()
{
    OutputNodeWriter writer = makeWriter(&m_warnings, &m_info);
    const bool result = writer.writeMultipleFiles(m_dataset);
    keepWriterResults(writer);
    return result;
}

// Both arguments are passed by reference and receive the expanded texts. The node's own path and
// sheet stay as entered.
void OutputNode::expandPathPlaceholders(QString &filePath, QString &sheetName) const
{
    makeWriter().expandPathPlaceholders(filePath, sheetName);
}

bool OutputNode::shouldWriteBom(const QString &filePath) const
{
    return makeWriter().shouldWriteBom(filePath);
}

bool OutputNode::shouldWriteHeader(const QString &filePath, const QString &sheetName) const
{
    return makeWriter().shouldWriteHeader(filePath, sheetName);
}

QMap<int, JsonType> OutputNode::resolvedJsonTypes() const
{
    return makeWriter().resolvedJsonTypes();
}

QMap<int, ExcelCellType> OutputNode::resolvedExcelFormats(QMap<int, QString> &dateFormats) const
{
    return makeWriter().resolvedExcelFormats(dateFormats);
}

// Passes the node's message lists to the writer, so what the check reports ends up with the node's
// warnings.
void OutputNode::checkXmlTagName(const QString &name)
{
    makeWriter(&m_warnings, &m_info).checkXmlTagName(name);
}

// Also true when no single upstream node is connected, because that case gives no reason;
// writeStep deals with it.
bool OutputNode::upstreamHasData() const
{
    return nothingToWriteReason().isEmpty();
}

// Returns an empty text when nothing stands in the way. A dataset with columns but no rows is no
// obstacle here, so an output with only a header can still be written.
QString OutputNode::nothingToWriteReason() const
{
    const Node *upstream = upstreamNode();
    if (!upstream)
        return QString();
    const auto item
        = [](const Node *node) { return QStringLiteral("'%1' (Id=%2)").arg(node->name()).arg(node->id()); };
    if (upstream->constDataset().hasNoColumns())
        return QStringLiteral("Nothing was written: %1 has no columns.").arg(item(upstream));
    // Looks along the whole chain, because a transform further up that lacks an input leaves
    // everything behind it without proper results. One that needs two inputs and has one connected
    // is named in the reason.
    for (const Node *node : upstream->allUpstreamNodes(true)) {
        const auto *transform = qobject_cast<const TransformNode *>(node);
        if (transform && transform->upstreamNodes(false).size() < transform->minInputs())
            return QStringLiteral("Nothing was written: %1 lacks an input it needs.").arg(item(transform));
    }
    return QString();
}

void OutputNode::process(bool processDownstream, bool releaseUpstream)
{
    // Written from nothing, the file would lose the results it holds: the item waits instead, as
    // it does behind an item in error, and says why it was not written.
    const QString nothingToWrite = nothingToWriteReason();
    if (!nothingToWrite.isEmpty()) {
        // The list is replaced, so repeated runs do not pile up the same message. A node that is
        // up to date keeps the warnings of its last write.
        if (m_status != NodeStatus::UpToDate)
            m_warnings = QStringList {nothingToWrite};
        return;
    }
    // The write itself is handed over as a callback, so writeStep runs inside the frame shared
    // with other nodes and its result tells the frame whether it worked.
    processFrame(processDownstream, releaseUpstream, ApplyOwnPendingParameters | ReleaseUpstream,
                 [this] { return writeStep(); });
}

bool OutputNode::writeStep()
{
    // Starts the record of this run afresh; keepWriterResults adds to it while writing.
    m_lastWrittenPaths.clear();
    const Node *upstream = upstreamNode();
    if (!upstream) {
        m_warnings.append(QStringLiteral("No transforms or inputs connected"));
        // A command-line run that wrote nothing here has not done what the document asks.
        if (isCommandLineRun())
            return false;
        // Outside a command-line run an unconnected output is no failure: it becomes up to date
        // and carries the warning.
        setStatus(NodeStatus::UpToDate, false);
        return true;
    }
    // The node takes over the upstream data before writing, because write reads m_dataset. It
    // therefore holds the data even when writing is disabled.
    m_dataset = upstream->constDataset();
    rememberColumnChoices();
    bool result = true;
    // A disabled output leaves a warning but still succeeds, as result keeps its initial true.
    if (m_options.writeMode == WriteMode::Disabled)
        m_warnings.append(QStringLiteral("Write mode='%1'").arg(writeModeName(WriteMode::Disabled)));
    else
        result = write();
    // Duplicate headers are reported whenever a header is wanted, even if the write was disabled
    // or failed.
    if (m_options.writeHeader)
        duplicateHeaderReport();
    return result;
}

Node *OutputNode::clone() const
{
    OutputNode *copy = nullptr;
    // A pending node must be copied with its texts, since its options do not contain the column
    // choices yet and they would be lost.
    if (m_pending)
        copy = new OutputNode(id(), medium(), fileType(), comment(), alias(), path(), sheet(), delimiter(),
                              customDelimiter(), encoding(), m_options, m_pendingFilesColumn,
                              m_pendingExcelFormats, m_pendingJsonTypes, m_pathWithoutSheetVars,
                              m_sheetVarsReplaced);
    else
        copy = new OutputNode(id(), medium(), fileType(), comment(), alias(), path(), sheet(), delimiter(),
                              customDelimiter(), encoding(), m_options, m_pathWithoutSheetVars,
                              m_sheetVarsReplaced);
    // The remembered choices are copied as well, because a copy without an upstream could not work
    // them out again.
    copy->m_knownExcelFormats = m_knownExcelFormats;
    copy->m_knownJsonTypes = m_knownJsonTypes;
    copy->m_knownFilesColumnNumber = m_knownFilesColumnNumber;
    copy->setPos(pos());
    return copy;
}

QString OutputNode::name() const
{
    if (isSample())
        return QStringLiteral("Output.csv");
    if (m_options.singleOrMulti == OutputFiles::MultipleFiles)
        return outputFilesName(OutputFiles::MultipleFiles);
    const QString fileName = QFileInfo(path()).fileName();
    // Gives "book.xlsx[Data]" for the sheet "Data" of that workbook.
    if (isExcel() && !sheet().isEmpty())
        return QStringLiteral("%1[%2]").arg(fileName, sheet());
    return fileName.isEmpty() ? QStringLiteral("<no file name>") : fileName;
}

QString OutputNode::longName() const
{
    // The processing log uses this name, so after a write it shows the path that was really
    // written.
    return displayPath(true);
}

QColor OutputNode::outlineColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::OutputBorder, enabled);
}

QColor OutputNode::fillColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::OutputBox, enabled);
}

QColor OutputNode::textColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::OutputText, enabled);
}

QVariantList OutputNode::comparisonValues() const
{
    return IONode::comparisonValues() + m_options.comparisonValues();
}

QString OutputNode::helpText() const
{
    return QStringLiteral("Output to %1.").arg(sourceKindName(medium(), false).toLower());
}

QString OutputNode::helpTopic() const
{
    return QStringLiteral("Output_data");
}

KeyValueList OutputNode::descriptionItems(bool compact, bool detailed) const
{
    KeyValueList items;
    const bool multiple = m_options.singleOrMulti == OutputFiles::MultipleFiles;
    const QString fromColumn = QStringLiteral("From dataset column");
    if (!compact)
        items.append(makeSummaryItem(QStringLiteral("Connections in"),
                                     formatInteger(connections(ConnectionDirection::Incoming).size(), true)));
    items.append(makeSummaryItem(QStringLiteral("Type"), fileTypeName(fileType())));
    // With several files the names come from a column, so no single path can be shown. Otherwise
    // the compact form gives just the path, and the full form the file's facts, looked up at the
    // last written path if there is one.
    if (multiple)
        items.append(makeSummaryItem(QStringLiteral("Files"), fromColumn));
    else if (compact)
        items.append(makeSummaryItem(QStringLiteral("File"), pathText(false)));
    else
        items.append(fileItems(
            m_pathWithoutSheetVars.isEmpty() ? path() : QDir::toNativeSeparators(m_pathWithoutSheetVars),
            false, true));
    if (detailed)
        items.append(optionItems(compact));
    return items;
}

// The parameter is ignored: compact and full views list the same options. makeSummaryItem escapes
// the values for display.
KeyValueList OutputNode::optionItems(bool) const
{
    KeyValueList items;
    for (const auto &item : outputOptionItems(m_options, fileType(), delimiter(), encoding(), alias()))
        items.append(makeSummaryItem(item.first, item.second));
    return items;
}

QString OutputNode::resultText() const
{
    // statusText asks for this only if the node has columns or is in error; otherwise it says "No
    // data" itself.
    return outputResultText(m_options, status());
}
