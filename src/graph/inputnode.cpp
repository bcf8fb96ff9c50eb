/*
 * Represents one source of data, a file or pasted text, together with the options for reading it.
 * The reading is done by an InputReader, which process() creates with the options, a snapshot of
 * the source and the node itself. For a watched file, a change starts a delay timer, and when it
 * runs out with no run in progress the node emits sourceChanged, which the scene answers by
 * marking the node and running again if auto run is on. Path and text exclude each other, and the
 * header setting is kept in both the options and the dataset.
 */
#include "inputnode.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "graph/graphscene.h"
#include "graph/metainfo.h"
#include "graph/nodetexts.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "services/shellservices.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#include <limits>
#include <vector>

namespace {

// Shared by all input nodes, and not constant because setFileWatchDelays() replaces them.
int changeDelayMs = 5000;
int runningRetryMs = 2000;

// Starting texts for the meta information; addMetaInfo() has the placeholders filled in. Pasted
// text has no path, so its version leaves that out.
const QString fileMetaInfoText = QStringLiteral("$(FilePath) $(CurrentDateTime)");
const QString clipboardMetaInfoText = QStringLiteral("$(CurrentDateTime)");

QString inputYesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A remembered enumeration value is taken only when it names one of the values.
template<typename Enum>
bool readEnum(const QVariant &value, int last, Enum &field)
{
    // The field is written only on success, so callers can pass a live option and ignore the
    // result. With a last value of 3, the numbers 0 to 3 are taken, while 4, -1 and text that is
    // no number leave the field alone.
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < 0 || number > last)
        return false;
    field = Enum(number);
    return true;
}

} // namespace

InputNode::InputNode(FileType fileType, const QString &path, const QString &sheet, const QString &alias)
    : IONode(SourceKind::File, -1, fileType, QString(), alias, path, sheet, Delimiter::Automatic,
             QLatin1Char('*'), QStringLiteral("Automatic"))
    , m_metaInfoText(fileMetaInfoText)
{
    // Until columns have been read, hasHeader() says yes only for the value 1, so under auto run a
    // new node reports no header at first.
    m_options.headerOption = isAutoRunOn() ? 2 : 1;
}

InputNode::InputNode(FileType fileType, const QString &text)
    : IONode(SourceKind::Clipboard, -1, fileType, QString(), QString(), QString(), QString(),
             Delimiter::Automatic, QLatin1Char('*'), QStringLiteral("Automatic"))
    , m_text(text)
    , m_metaInfoText(clipboardMetaInfoText)
{
    m_options.headerOption = isAutoRunOn() ? 2 : 1;
}

// Sets each option explicitly, with nothing taken from the auto run setting as in the two shorter
// constructors; clone() builds its copies through it.
InputNode::InputNode(SourceKind medium, int id, FileType fileType, const QString &comment,
                     const QString &path, const QString &sheet, const QString &text, bool hasHeader,
                     Delimiter delimiter, QChar customDelimiter, bool ignoreRepeatedDelimiters,
                     Quoting quoting, ColumnWidthsMode autoFixedWidths, const QList<int> &fixedWidths,
                     const QString &encoding, bool trimWhitespace, bool simplifyWhitespace,
                     bool ignoreEmptyRows, int ignoredRows, bool ignoreEmptyColumns,
                     bool ignoreExcelHiddenColumns, bool ignoreExcelHiddenRows, MetaInfoPosition showMetaInfo,
                     const QString &metaInfoText, const QString &metaInfoColumnName, const Schema &schema,
                     const QString &alias, JsonArrayLayout jsonArraysAsRows, bool watching)
    : IONode(medium, id, fileType, comment, alias, path, sheet, delimiter, customDelimiter, encoding)
    , m_text(text)
    , m_showMetaInfo(showMetaInfo)
    , m_metaInfoText(metaInfoText)
    , m_metaInfoColumnName(metaInfoColumnName)
{
    m_options.headerOption = hasHeader ? 1 : 0;
    // Once the dataset has columns, hasHeader() asks it and not the option, so both have to start
    // out the same.
    m_dataset.setHasHeader(hasHeader);
    m_options.ignoreRepeatedDelimiters = ignoreRepeatedDelimiters;
    m_options.quoting = quoting;
    m_options.autoFixedWidths = autoFixedWidths;
    m_options.fixedWidths = fixedWidths;
    m_options.trimWhitespace = trimWhitespace;
    m_options.simplifyWhitespace = simplifyWhitespace;
    m_options.ignoreEmptyRows = ignoreEmptyRows;
    m_options.ignoredRows = ignoredRows;
    m_options.ignoreEmptyColumns = ignoreEmptyColumns;
    m_options.ignoreExcelHiddenColumns = ignoreExcelHiddenColumns;
    m_options.ignoreExcelHiddenRows = ignoreExcelHiddenRows;
    m_options.schema = schema;
    m_options.jsonArraysAsRows = jsonArraysAsRows;
    // Comes last because it may start a watcher at once, which needs the path and the option in
    // place.
    setWatching(watching);
}

InputNode::~InputNode()
{
    stopWatching();
    // The timer has no parent object, so nothing else here would delete it.
    delete m_delayTimer;
}

// Replaces only the options that have a remembered value; the others keep what the constructor
// gave them. Values are remembered separately for each medium, file type and file suffix, and
// pasted text uses an empty suffix.
void InputNode::loadLastUsedOptions()
{
    Settings *settings = appSettings();
    const SourceKind kind = medium();
    const FileType type = fileType();
    const QString place = isClipboard() ? QString() : fileSuffix();
    auto remembered = [&](const char *key, QVariant &value) {
        const QString option = QLatin1String(key);
        if (!settings->hasInputDefault(kind, type, place, option))
            return false;
        value = settings->inputDefault(kind, type, place, option);
        return true;
    };

    // One variable serves for all the options: remembered() fills it only when it returns true, so
    // it is read only after such a result.
    QVariant value;
    // The delimiter belongs to the base class and is reached through its setter, so it is read
    // into a local first and handed over only if valid.
    Delimiter delimiter = this->delimiter();
    if (remembered("delimiter", value) && readEnum(value, int(Delimiter::UnitSeparator), delimiter))
        setDelimiter(delimiter);
    if (remembered("custom_delimiter", value)) {
        // Kept as the character itself; a number is taken as its code.
        const QString text = value.toString();
        bool isCode = false;
        const int code = text.toInt(&isCode);
        // A single digit is taken as the character itself: 44 gives a comma, but 9 gives the digit
        // nine. A number too large for one QChar falls through to its first character, so 70000
        // gives 7, and an empty text changes nothing.
        if (isCode && text.size() > 1 && code > 0 && code <= 0xFFFF)
            setCustomDelimiter(QChar(code));
        else if (!text.isEmpty())
            setCustomDelimiter(text.at(0));
    }
    if (remembered("encoding", value))
        setEncoding(value.toString());
    if (remembered("simplify_whitespace", value))
        m_options.simplifyWhitespace = value.toBool();
    if (remembered("trim_whitespace", value))
        m_options.trimWhitespace = value.toBool();
    if (remembered("ignore_empty_rows", value))
        m_options.ignoreEmptyRows = value.toBool();
    if (remembered("ignore_repeated_delim", value))
        m_options.ignoreRepeatedDelimiters = value.toBool();
    if (remembered("ignore_hidden_excel_rows", value))
        m_options.ignoreExcelHiddenRows = value.toBool();
    if (remembered("quoting", value))
        readEnum(value, int(Quoting::Unquoted), m_options.quoting);
    if (remembered("show_meta_info", value))
        readEnum(value, int(MetaInfoPosition::EveryRow), m_showMetaInfo);
    if (remembered("meta_info_text", value))
        m_metaInfoText = value.toString();
    if (remembered("meta_info_col_name", value))
        m_metaInfoColumnName = value.toString();
    if (remembered("long_or_wide", value))
        readEnum(value, int(JsonArrayLayout::Long), m_options.jsonArraysAsRows);
}

bool InputNode::hasEncodingOption() const
{
    return InputReader::hasEncodingOption(medium(), fileType());
}

// Writes both places: the option counts while there are no columns, and the dataset once there
// are.
void InputNode::setHasHeader(bool hasHeader)
{
    m_options.headerOption = hasHeader ? 1 : 0;
    m_dataset.setHasHeader(hasHeader);
}

void InputNode::setMetaInfo(MetaInfoPosition position, const QString &text, const QString &columnName)
{
    m_showMetaInfo = position;
    m_metaInfoText = text;
    m_metaInfoColumnName = columnName;
}

// Calls the base version by name, because this class's own setPathAndSheet() also clears the text.
// Afterwards the node has text and no path.
void InputNode::setClipboardText(const QString &text)
{
    IONode::setPathAndSheet(QString(), QString());
    m_text = text;
}

// Drops any pasted text, so that the node has a single source.
void InputNode::setPathAndSheet(const QString &path, const QString &sheet)
{
    IONode::setPathAndSheet(path, sheet);
    m_text.clear();
}

// Records the user's choice even when no watcher can start, because the file is missing or
// watching is suspended; updateFileWatch() can act on it later.
void InputNode::setWatching(bool watching)
{
    m_options.watching = watching;
    if (watching)
        watchFile(path());
    else
        stopWatching();
}

void InputNode::updateFileWatch(bool watch)
{
    // Stored even when the option is off, so that a later setWatching(true) respects the
    // suspension. The option itself is left as the user set it.
    m_watchSuspended = !watch;
    if (!m_options.watching)
        return;
    if (watch)
        watchFile(path());
    else
        stopWatching();
}

QStringList InputNode::watchedFiles() const
{
    return m_watcher ? m_watcher->files() : QStringList();
}

// Applies to all input nodes from their next timer start; a wait already under way keeps its
// length.
void InputNode::setFileWatchDelays(int changeDelay, int runningRetry)
{
    changeDelayMs = changeDelay;
    runningRetryMs = runningRetry;
}

void InputNode::watchFile(const QString &path)
{
    // The old watcher goes first, even if no new one can take its place, so a node has one watcher
    // at most. Calling this again for the same file gives a fresh watcher, which helps when a
    // program has saved by replacing the file, since QFileSystemWatcher stops following a file
    // once it is removed.
    stopWatching();
    if (m_watchSuspended || path.isEmpty() || !QFileInfo::exists(path))
        return;
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(path);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &InputNode::onFileChanged);
}

// Leaves the delay timer alone, so a change that was already noticed is still reported.
void InputNode::stopWatching()
{
    if (!m_watcher)
        return;
    const QStringList files = m_watcher->files();
    if (!files.isEmpty())
        m_watcher->removePaths(files);
    delete m_watcher;
    m_watcher = nullptr;
}

void InputNode::onFileChanged()
{
    // Every change restarts the wait, so a burst of saves gives one re-read.
    startDelay(changeDelayMs);
}

// The scene ignores sourceChanged during a run, so the signal is held back and the timer tries
// again until the run is over. A node that is in no scene emits it at once.
void InputNode::onDelayedImport()
{
    const GraphScene *scene = graphScene();
    if (scene && scene->isRunning()) {
        startDelay(runningRetryMs);
        return;
    }
    emit sourceChanged(this);
}

void InputNode::startDelay(int milliseconds)
{
    if (!m_delayTimer) {
        m_delayTimer = new QTimer;
        m_delayTimer->setSingleShot(true);
        connect(m_delayTimer, &QTimer::timeout, this, &InputNode::onDelayedImport);
    }
    // Starting a timer that is running begins its time again. With the initial 5000 ms, changes at
    // 0, 2 and 4 seconds lead to one report, at 9 seconds.
    m_delayTimer->start(milliseconds);
}

Node *InputNode::clone() const
{
    // The last argument turns watching off, so the constructor cannot create a watcher for the
    // copy. The option is then copied directly, because setWatching() would act on it. The id is
    // the same as the original's, so a copy should not share a scene with it: nodeById() returns
    // only one of them.
    auto *copy = new InputNode(
        medium(), id(), fileType(), comment(), path(), sheet(), m_text, hasHeader(), delimiter(),
        customDelimiter(), m_options.ignoreRepeatedDelimiters, m_options.quoting, m_options.autoFixedWidths,
        m_options.fixedWidths, encoding(), m_options.trimWhitespace, m_options.simplifyWhitespace,
        m_options.ignoreEmptyRows, m_options.ignoredRows, m_options.ignoreEmptyColumns,
        m_options.ignoreExcelHiddenColumns, m_options.ignoreExcelHiddenRows, m_showMetaInfo, m_metaInfoText,
        m_metaInfoColumnName, m_options.schema, alias(), m_options.jsonArraysAsRows, false);
    // A copy keeps the option but never watches until it is made the live graph.
    copy->m_watchSuspended = true;
    copy->m_options.watching = m_options.watching;
    copy->m_options.fileColumnNames = m_options.fileColumnNames;
    copy->setPos(pos());
    return copy;
}

// The tests go from the special sources to the plain file, and the sample comes first whatever
// else is set. A path ending in sales.xlsx with the sheet Q1 gives sales.xlsx[Q1].
QString InputNode::name() const
{
    if (isSample())
        return QStringLiteral("Input.csv");
    if (isClipboard())
        return QStringLiteral("Clipboard");
    if (path().isEmpty())
        return QStringLiteral("<unset>");
    const QString fileName = QFileInfo(path()).fileName();
    if (!sheet().isEmpty())
        return QStringLiteral("%1[%2]").arg(fileName, sheet());
    return fileName;
}

QColor InputNode::outlineColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::InputBorder, enabled);
}

QColor InputNode::fillColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::InputBox, enabled);
}

QColor InputNode::textColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::InputText, enabled);
}

bool InputNode::hasHeader() const
{
    const Dataset &data = constDataset();
    // Data that has been read knows best; the option stands in only while there are no columns.
    return data.hasNoColumns() ? m_options.headerOption == 1 : data.hasHeader();
}

// The largest int stands for no limit on how many nodes may read from this one.
int InputNode::maxOutputs() const
{
    return std::numeric_limits<int>::max();
}

// Gathers the source into a value of its own. Path and text are both filled in, and the medium
// tells which of them applies.
InputSource InputNode::source() const
{
    InputSource source;
    source.medium = medium();
    source.fileType = fileType();
    source.path = path();
    source.sheet = sheet();
    source.delimiter = delimiter();
    source.customDelimiter = customDelimiter();
    source.encoding = encoding();
    source.text = m_text;
    return source;
}

void InputNode::process(bool processDownstream, bool releaseUpstream)
{
    // Kept in a named local, so that it outlives the temporary reader made on the next line.
    const InputSource from = source();
    InputReader(m_options, from, *this).process(processDownstream, releaseUpstream);
}

// The caller supplies the actual read as a function; this method adds the flags that suit an input
// and passes it all on to processFrame().
void InputNode::processReading(bool processDownstream, bool releaseUpstream,
                               const std::function<bool()> &read)
{
    processFrame(processDownstream, releaseUpstream, ApplyDownstreamPendingParameters | ContinueUnlessError,
                 read);
}

void InputNode::connectToScene(QObject *scene)
{
    Node::connectToScene(scene);
    // Connected by name, as the scene arrives here as a plain QObject. Qt checks these names only
    // at run time, so renaming the signal or the slot breaks the link with a warning and no
    // compile error.
    connect(this, SIGNAL(sourceChanged(Node *)), scene, SLOT(onSourceChanged(Node *)));
}

// Extends the base class's list with the values that make one input differ from another. They are
// told apart by position alone, so an option left out would not show up as a difference. The
// column widths are joined into one text, 5 and 10 giving 5;10, so that their number does not
// shift the values after them.
QVariantList InputNode::comparisonValues() const
{
    QVariantList values = IONode::comparisonValues();
    QStringList widths;
    for (int width : m_options.fixedWidths)
        widths.append(QString::number(width));
    // The text itself counts: an edit that keeps its length is still a change.
    values << m_text.size() << m_text << m_options.headerOption << int(m_options.quoting)
           << int(m_options.autoFixedWidths) << widths.join(QLatin1Char(';')) << m_options.trimWhitespace
           << m_options.simplifyWhitespace << m_options.ignoreEmptyRows << m_options.ignoredRows
           << m_options.ignoreEmptyColumns << m_options.ignoreExcelHiddenColumns
           << m_options.ignoreExcelHiddenRows << int(m_showMetaInfo) << m_metaInfoText << m_metaInfoColumnName
           << int(m_options.jsonArraysAsRows) << m_options.watching;
    return values;
}

QString InputNode::helpText() const
{
    return QStringLiteral("Input from %1.").arg(sourceKindName(medium(), false).toLower());
}

QString InputNode::helpTopic() const
{
    return QStringLiteral("Input_data");
}

// The compact form gives the type and, for a file, its path. The full form adds the outgoing
// connections and the source, and pasted text shows its length in place of file details. Either
// form can have the options appended.
KeyValueList InputNode::descriptionItems(bool compact, bool detailed) const
{
    KeyValueList items;
    const QString typeName = fileTypeName(fileType());
    if (compact) {
        items.append(makeSummaryItem(QStringLiteral("Type"), typeName));
        if (isFile())
            items.append(makeSummaryItem(QStringLiteral("File"), pathText(false)));
    } else {
        items.append(makeSummaryItem(QStringLiteral("Connections out"),
                                     formatInteger(connections(ConnectionDirection::Outgoing).size(), true)));
        items.append(makeSummaryItem(QStringLiteral("Source"), sourceKindName(medium(), true)));
        items.append(makeSummaryItem(QStringLiteral("Type"), typeName));
        if (isFile())
            items.append(fileItems(pathText(false), true, false));
        else
            items.append(
                makeSummaryItem(QStringLiteral("Size"),
                                QStringLiteral("%1 characters").arg(formatInteger(m_text.size(), true))));
    }
    if (detailed)
        items.append(optionItems(compact));
    return items;
}

// Options that depend on the kind of source are listed only where they apply, such as the
// delimiter for separated text or hidden rows for Excel; the rest are listed for each input.
KeyValueList InputNode::optionItems(bool) const
{
    KeyValueList items;
    auto add = [&items](const char *label, const QString &value) {
        items.append(makeSummaryItem(QLatin1String(label), value));
    };
    if (fileTypeIsFirst()) {
        add("Delimiter", delimiterName(delimiter()));
        add("Ignore repeated delim", inputYesNo(m_options.ignoreRepeatedDelimiters));
        add("Quoting", quotingName(m_options.quoting));
    }
    if (isFixedWidth())
        add("Columns", columnWidthsModeName(m_options.autoFixedWidths));
    if (hasEncodingOption())
        add("Encoding", encoding());
    if (isHierarchicalType())
        add("Format", jsonArrayLayoutName(m_options.jsonArraysAsRows));
    if (hasIgnoredRowsOption())
        add("Ignore", QStringLiteral("First %1 row(s)").arg(m_options.ignoredRows));
    if (isTabularType())
        add("Has header", inputYesNo(hasHeader()));
    add("Trim whitespace", inputYesNo(m_options.trimWhitespace));
    add("Simplify whitespace", inputYesNo(m_options.simplifyWhitespace));
    add("Ignore empty rows", inputYesNo(m_options.ignoreEmptyRows));
    add("Ignore empty columns", inputYesNo(m_options.ignoreEmptyColumns));
    if (isExcel()) {
        add("Ignore hidden Excel rows", inputYesNo(m_options.ignoreExcelHiddenRows));
        add("Ignore hidden Excel columns", inputYesNo(m_options.ignoreExcelHiddenColumns));
    }
    add("Meta information", metaInfoPositionName(m_showMetaInfo));
    add("Uses schema", inputYesNo(m_options.schema.inUse));
    if (!alias().isEmpty())
        add("Alias", alias());
    return items;
}

// Tells only a failure from the rest, so a node that is still out of date also gives the second
// text.
QString InputNode::resultText() const
{
    return status() == NodeStatus::Error ? QStringLiteral("Error reading") : QStringLiteral("Read");
}

// Guesses from the cells: a first row with a number or a date in it is taken as data. Name and
// Town pass as a header, while Name and 12 do not. When the dataset already has a header the
// answer is yes without a look at the cells.
bool InputNode::firstRowLooksLikeHeader()
{
    if (hasHeader())
        return true;
    const Dataset &data = constDataset();
    // A lone row has nothing below it to be the header of, so it counts as data.
    if (data.rowCount() <= 1)
        return false;
    const QStringList dateFormats = appSettings()->dateFormatList();
    const Dataset::RowView first = data.rowTexts(RowIndex(0));
    for (int c = 0; c < first.size(); ++c) {
        const QString cell = first.at(c).toString();
        bool isNumber = false;
        parseDouble(cell, false, true, &isNumber);
        if (isNumber)
            return false;
        // One matching format is enough to make the cell a date, so the answer depends on the date
        // formats in the settings.
        for (const QString &format : dateFormats) {
            if (parseDate(cell, format).isValid())
                return false;
        }
    }
    return true;
}

// Does nothing unless the read succeeded and gave columns. It changes the dataset in place, so a
// second call on the same data would add the text again.
void InputNode::addMetaInfo()
{
    if (m_status != NodeStatus::UpToDate || m_dataset.hasNoColumns()
        || m_showMetaInfo == MetaInfoPosition::NotAdded)
        return;
    // Expanded once and before the dataset is altered, so each row gets the same text, with the
    // same time in it.
    const QString text = expandMetaInfoText(m_metaInfoText, path(), sheet(), m_dataset);
    switch (m_showMetaInfo) {
    case MetaInfoPosition::AtStart:
        m_dataset.prependRow({text}, true);
        break;
    case MetaInfoPosition::AtEnd:
        m_dataset.appendRow({text}, true);
        break;
    case MetaInfoPosition::EveryRow: {
        m_dataset.appendColumn();
        // Asked for after the new column is appended, as before that it would name the last column
        // of the source's own data.
        const ColumnIndex column = m_dataset.lastColumn();
        // One text for every row, written whole beside the rows as the reader left them.
        m_dataset.setColumnValues(column, {text}, std::vector<int>(size_t(m_dataset.rowCount()), 0));
        // Without a header there is no place for a name, and the configured one is not used.
        if (m_dataset.hasHeader())
            m_dataset.setColumnName(column, m_metaInfoColumnName);
        break;
    }
    // Ruled out by the early return above; listed so that the switch names this value too.
    case MetaInfoPosition::NotAdded:
        break;
    }
}
