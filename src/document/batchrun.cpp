/*
 * Runs a graph once for each combination of input files that the rows of a batch table describe,
 * and reports the outcome line by line. The free functions decide whether a graph can be batched,
 * pick its usable items and expand a table cell into file and sheet locations. BatchRun::run()
 * takes the rows in order; for each combination it clones the scene, binds the paths, runs the
 * clone and reads the node statuses back. Totals, per-alias counts and the set of files already
 * cleared live in the object and span all rows of one run. Stop and shutdown requests are looked
 * at between these steps.
 */
#include "batchrun.h"

#include "core/paths.h"
#include "core/textutil.h"
#include "formats/excelaccess.h"
#include "formats/output/placeholders.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/runcontrol.h"
#include "services/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// What the settings' extension maps give for an extension they do not know.

bool matchesWildcard(const QString &name, const QString &pattern)
{
    // The converted pattern is anchored, so it has to cover the whole name: "*.csv" takes "A.CSV"
    // but not "a.csv.bak".
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(name).hasMatch();
}

// Wildcards work in the file name only; the folder part is taken literally. The result is empty
// when nothing matches or the folder does not exist.
QStringList filesMatching(const QString &filePart)
{
    const QFileInfo info(filePart);
    QDir folder(info.absolutePath());
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    // Sorting fixes the order in which the files are run. It compares character codes, so "Z.csv"
    // comes before "a.csv".
    std::sort(names.begin(), names.end());
    QStringList files;
    for (const QString &name : qAsConst(names)) {
        if (matchesWildcard(name, info.fileName()))
            files.append(QDir::toNativeSeparators(folder.filePath(name)));
    }
    return files;
}

// Plain sheet names are passed on without looking into the workbook, so a misspelt one shows up
// only when the input is read. A wildcard gives the matching sheets in the order excelSheetNames()
// returns them, possibly none.
QStringList sheetLocations(const QString &file, const QStringList &sheetNames, FileType fileType)
{
    QStringList locations;
    QStringList workbookSheets;
    bool workbookRead = false;
    for (const QString &sheet : sheetNames) {
        if (!hasWildcards(sheet)) {
            locations.append(pathWithSheet(file, sheet));
            continue;
        }
        // The workbook is opened for the first wildcard and its sheet list reused for the rest;
        // cells with plain names do not open it here.
        if (!workbookRead) {
            workbookSheets = excelSheetNames(fileType, file);
            workbookRead = true;
        }
        for (const QString &workbookSheet : qAsConst(workbookSheets)) {
            if (matchesWildcard(workbookSheet, sheet))
                locations.append(pathWithSheet(file, workbookSheet));
        }
    }
    return locations;
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

QString secondsText(qint64 milliseconds)
{
    // QString::number keeps six significant digits: 1500 ms gives "1.5" and 1234567 ms gives
    // "1234.57".
    return QString::number(double(milliseconds) / 1000.0);
}

// "1 run", "2 runs", "0 runs".
QString countText(int count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

template<typename T>
void sortById(QList<T *> &nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const T *a, const T *b) { return a->id() < b->id(); });
}

} // namespace

// Expands one cell in two steps, first the file part into files, then the sheet part into sheets
// of each file. An empty result comes with a message in *errorText, which must not be null; on
// success the text is left untouched.
QStringList batchInputLocations(const QString &cellText, FileType fileType, QString *errorText)
{
    const QString filePart = pathWithoutSheet(cellText);
    QStringList files;
    if (hasWildcards(filePart)) {
        files = filesMatching(filePart);
        if (files.isEmpty()) {
            *errorText = QStringLiteral("No files match wildcard '%1'.").arg(filePart);
            return {};
        }
    } else if (!filePart.isEmpty() && QFileInfo::exists(filePart)) {
        files.append(QDir::toNativeSeparators(filePart));
    } else {
        *errorText = QStringLiteral("Input file '%1' not found.").arg(QDir::toNativeSeparators(filePart));
        return {};
    }

    const QStringList sheetNames = sheetNamesOf(cellText);
    QStringList locations;
    for (const QString &file : qAsConst(files)) {
        const QStringList entries
            = sheetNames.isEmpty() ? QStringList {file} : sheetLocations(file, sheetNames, fileType);
        for (const QString &entry : entries) {
            // Overlapping patterns can name a sheet twice: "A*" and "Ab" both give Ab, which must
            // be run once only.
            if (!locations.contains(entry))
                locations.append(entry);
        }
    }
    if (locations.isEmpty())
        *errorText = QStringLiteral("No sheets match '%1'.").arg(QDir::toNativeSeparators(cellText));
    return locations;
}

// Builds the product of the location lists, with the last alias changing fastest: {1, 2} and {x,
// y} give 1x, 1y, 2x, 2y. Each combination holds its locations in the key order of the map, which
// runCombination() relies on. An empty map, or an empty list for one alias, gives no combinations.
QList<QStringList> fileCombinations(const QMap<QString, QStringList> &locations)
{
    QList<QStringList> combinations;
    // The first alias starts the combinations; extending an empty list would leave it empty.
    bool first = true;
    for (const QStringList &aliasLocations : locations) {
        if (first) {
            for (const QString &location : aliasLocations)
                combinations.append(QStringList {location});
            first = false;
            continue;
        }
        QList<QStringList> extended;
        for (const QStringList &combination : qAsConst(combinations)) {
            for (const QString &location : aliasLocations)
                extended.append(combination + QStringList {location});
        }
        combinations = extended;
    }
    return combinations;
}

// Returns the first reason found against a batch run, or an empty string when the graph can be
// run. The checks go from single items to the whole graph, so the later ones can count on aliases
// being present and output aliases being unique.
QString batchProcessRefusal(const GraphScene *scene)
{
    const QList<InputNode *> inputs = scene->inputNodes();
    const QList<OutputNode *> outputs = scene->outputNodes();
    if (outputs.isEmpty())
        return QStringLiteral("There must be at least 1 output item for batch processing.");
    QList<InputNode *> fileInputs;
    for (InputNode *input : inputs) {
        if (!input->isFile())
            continue;
        if (input->alias().isEmpty())
            return QStringLiteral("All input items must have an alias for batch processing.");
        fileInputs.append(input);
    }
    if (fileInputs.isEmpty())
        return QStringLiteral("There must be at least 1 file input for batch processing.");
    QSet<QString> outputAliases;
    for (const OutputNode *output : outputs) {
        if (output->alias().isEmpty())
            return QStringLiteral("All output items must have an alias for batch processing.");
        if (outputAliases.contains(output->alias()))
            return QStringLiteral("Cannot have more than 1 output item with the same alias (%1).")
                .arg(output->alias());
        outputAliases.insert(output->alias());
    }
    const bool allDisabled = std::all_of(outputs.cbegin(), outputs.cend(), [](const OutputNode *output) {
        return output->writeMode() == WriteMode::Disabled;
    });
    if (allDisabled)
        return QStringLiteral("There must be at least 1 output item that does not have 'Write mode'='%1'.")
            .arg(writeModeName(WriteMode::Disabled));
    // Looks at inputs of each kind, not just files, because the table's columns are found by alias
    // and one name could otherwise mean both an input and an output.
    for (const InputNode *input : inputs) {
        if (outputAliases.contains(input->alias()))
            return QStringLiteral(
                       "Input and Output items cannot have the same alias for batch processing ('%1').")
                .arg(input->alias());
    }
    // One path from a file input to an output that writes is enough; other items may stay
    // unconnected.
    for (const InputNode *input : qAsConst(fileInputs)) {
        for (const Node *node : input->allDownstreamNodesOfType(OutputNodeType, false)) {
            if (static_cast<const OutputNode *>(node)->writeMode() != WriteMode::Disabled)
                return QString();
        }
    }
    return QStringLiteral("At least 1 file input must be connected to a non-disabled file output.");
}

// Picks the items that a table can drive. Inputs that are not files and items without an alias are
// passed over silently, while unconnected or disabled ones leave a line that says why.
BatchItems usableBatchItems(const GraphScene *scene)
{
    BatchItems items;
    for (InputNode *input : scene->inputNodes()) {
        if (!input->isFile() || input->alias().isEmpty())
            continue;
        if (input->allDownstreamNodesOfType(OutputNodeType, false).isEmpty())
            items.ignoredLines.append(
                QStringLiteral("Input with alias '%1' is not connected to an output and will be ignored.")
                    .arg(input->alias()));
        else
            items.inputs.append(input);
    }
    for (OutputNode *output : scene->outputNodes()) {
        if (output->alias().isEmpty())
            continue;
        // Connection is tested before the write mode, so an output with both shortcomings gets one
        // line, not two.
        if (output->allUpstreamNodesOfType(InputNodeType, false).isEmpty())
            items.ignoredLines.append(
                QStringLiteral("Output with alias '%1' is not connected to an input and will be ignored.")
                    .arg(output->alias()));
        else if (output->writeMode() == WriteMode::Disabled)
            items.ignoredLines.append(
                QStringLiteral("Output with alias '%1' has 'Write mode'='%2' and will be ignored.")
                    .arg(output->alias(), writeModeName(output->writeMode())));
        else
            items.outputs.append(output);
    }
    return items;
}

// Keeps the pointers as given, so the scene and the listed items must stay alive until run() has
// returned.
BatchRun::BatchRun(GraphScene *scene, const QList<InputNode *> &inputs, const QList<OutputNode *> &outputs)
    : m_scene(scene)
    , m_inputs(inputs)
    , m_outputs(outputs)
{ }

BatchRun::~BatchRun() = default;

// stopRequested is an optional callback; without one, only a fatal shutdown ends the batch early.
bool BatchRun::mustEnd() const
{
    return fatalShutdownRequested() || (stopRequested && stopRequested());
}

// Lines go to the showLine callback and, once openLogFile() has attached a device, to the file as
// well. Errors stand between asterisks in the file, while the callback gets the plain text and a
// flag.
void BatchRun::log(const QString &message, bool error)
{
    if (showLine)
        showLine(message, error);
    // Once a fatal path runs, nothing more is written.
    if (!m_logStream.device() || fatalShutdownRequested())
        return;
    if (error)
        m_logStream << "** " << message << " **";
    else
        m_logStream << message;
    m_logStream << "\r\n";
    // Flushing after each line means that the file holds what was logged so far, even if the
    // program ends abruptly.
    m_logStream.flush();
}

void BatchRun::run(const QList<Row> &rows, const BatchRunOptions &options)
{
    // The state of an earlier run is cleared so that the object can be used again. This includes
    // the set of cleared files: a new run clears its append targets afresh.
    m_running = true;
    m_totals = BatchRunTotals();
    m_readsPerAlias.clear();
    m_singleWritesPerAlias.clear();
    m_multiWritesPerAlias.clear();
    m_overwritesPerLocation.clear();
    m_clearedFiles.clear();
    m_timer.start();

    openLogFile(options);
    log(QStringLiteral("Started batch run at: %1").arg(nowText()));
    for (int row = 0; row < rows.size(); ++row) {
        if (fatalShutdownRequested() || !runRow(row, rows.at(row), options))
            break;
    }
    if (!fatalShutdownRequested())
        logSummary();
    // The stream is detached before the file closes; log() takes a stream without a device as a
    // sign that there is no log file.
    m_logStream.setDevice(nullptr);
    m_logFile.close();
    m_running = false;
}

void BatchRun::openLogFile(const BatchRunOptions &options)
{
    if (!options.logToFile || options.logPath.isEmpty())
        return;
    // A copy is made because the placeholders are expanded in place and the options are const.
    QString path = options.logPath;
    expandFileNamePlaceholders(options.documentPath, path);
    m_logFile.setFileName(path);
    const QIODevice::OpenMode mode
        = QIODevice::WriteOnly | (options.appendToLog ? QIODevice::Append : QIODevice::Truncate);
    if (m_logFile.open(mode)) {
        // Logged before the stream gets its device, so this line is shown but does not appear in
        // the file itself.
        log(QStringLiteral("Writing to log file '%1'").arg(path));
        m_logStream.setDevice(&m_logFile);
    } else {
        // A log file that cannot be opened does not stop the batch; the lines still reach
        // showLine.
        log(QStringLiteral("Unable to write to log file '%1'").arg(path), true);
        log(QString());
    }
}

// Returns false when the whole batch should end, not when the row has failed: a row with missing
// files is logged and counted, and the next row follows.
bool BatchRun::runRow(int row, const Row &cells, const BatchRunOptions &options)
{
    if (rowStarted)
        rowStarted(row);
    log(QString());
    log(QStringLiteral("Processing row=%1").arg(row + 1));

    bool complete = true;
    QMap<QString, QStringList> locations;
    QSet<QString> aliasesSeen;
    for (const InputNode *input : qAsConst(m_inputs)) {
        const QString alias = input->alias();
        // Several inputs may share an alias. The first one decides, by its file type, how the cell
        // is expanded; runCombination() then binds the same location to each file input of that
        // alias.
        if (alias.isEmpty() || !cells.contains(alias) || aliasesSeen.contains(alias))
            continue;
        aliasesSeen.insert(alias);
        QString errorText;
        const QStringList aliasLocations
            = batchInputLocations(cells.value(alias), input->fileType(), &errorText);
        if (aliasLocations.isEmpty()) {
            // A run would read the document's own file in place of the missing one.
            log(errorText, true);
            ++m_totals.errors;
            complete = false;
            // The loop goes on after a failure so that the row reports each missing file, although
            // none of its combinations will run.
            continue;
        }
        locations.insert(alias, aliasLocations);
    }

    if (complete) {
        // A row without a cell for any input alias has no combinations and so runs nothing.
        const QList<QStringList> combinations = fileCombinations(locations);
        for (int k = 0; k < combinations.size(); ++k) {
            if (!runCombination(cells, locations, combinations.at(k), options))
                return false;
            // The percentage is cut to a whole number: three combinations report 33, 66 and 100.
            if (rowProgress)
                rowProgress(row, int((k + 1) * 100.0 / combinations.size()));
            if (fatalShutdownRequested())
                return false;
        }
    }
    return !mustEnd();
}

// Binds, runs and checks one combination. False means that the batch must stop; errors in the
// nodes are counted and still give true.
bool BatchRun::runCombination(const Row &cells, const QMap<QString, QStringList> &locations,
                              const QStringList &combination, const BatchRunOptions &options)
{
    log(QString());
    QElapsedTimer timer;
    timer.start();
    // Paths are set on a clone, so the user's scene keeps its own. The unique_ptr also frees the
    // clone on the early returns.
    std::unique_ptr<GraphScene> clone(GraphScene::clone(m_scene));
    log(QStringLiteral("Aliases:"));

    QList<InputNode *> boundInputs;
    // keys() has the same order as the iteration in fileCombinations(), so combination.at(i)
    // belongs to aliases.at(i).
    const QStringList aliases = locations.keys();
    for (int i = 0; i < aliases.size(); ++i) {
        const QString &location = combination.at(i);
        for (InputNode *input : clone->inputNodesWithAlias(aliases.at(i))) {
            if (!input->isFile())
                continue;
            log(QStringLiteral("  Input: alias='%1', location='%2'").arg(aliases.at(i), location));
            input->setPathAndSheet(pathWithoutSheet(location), sheetNameOf(location));
            boundInputs.append(input);
        }
    }

    QList<OutputNode *> outputsToCheck;
    for (const OutputNode *output : qAsConst(m_outputs)) {
        // The listed outputs belong to the original scene, and their twins in the clone are found
        // by id. An output without a cell in this row keeps its own path and is not checked
        // afterwards.
        OutputNode *copy = clone->outputNodeById(output->id());
        if (!copy || !cells.contains(output->alias()))
            continue;
        // An output that bindOutput() refuses stays out of the later check, so leaving an existing
        // file alone is not counted as an error.
        if (bindOutput(copy, cells.value(output->alias()), options.clearBeforeAppend))
            outputsToCheck.append(copy);
    }

    // Lets waiting events, such as a click that asks for a stop, be handled before mustEnd()
    // looks, since the run that follows may take long.
    QCoreApplication::processEvents();
    if (mustEnd()) {
        if (!fatalShutdownRequested()) {
            log(QString());
            log(QStringLiteral("Stopped by user"), true);
        }
        return false;
    }

    if (options.verbose) {
        log(QStringLiteral("Processing:"));
        // Node messages are passed to log() for the length of this run only; the non-verbose
        // branch never connects them.
        const QMetaObject::Connection connection
            = QObject::connect(clone.get(), &GraphScene::showNodeLogMessage, clone.get(),
                               [this](const QString &message) { log(message); });
        clone->run(RunMode::AllReleasingUpstream, true);
        QObject::disconnect(connection);
    } else {
        log(QStringLiteral("Processing..."));
        clone->run(RunMode::AllReleasingUpstream, true);
    }
    if (fatalShutdownRequested())
        return false;

    // A run counts once the graph has been executed, whether or not its nodes failed.
    ++m_totals.runs;
    const int errors = checkInputs(boundInputs) + checkTransforms(clone.get()) + checkOutputs(outputsToCheck);
    // Must come after the checks: boundInputs and outputsToCheck point into the clone and dangle
    // from here on. The time logged next includes freeing it.
    clone.reset();
    log(QStringLiteral("Completed in %1 second(s)").arg(secondsText(timer.elapsed())));
    log(countText(errors, QStringLiteral("error"), QStringLiteral("errors")), errors > 0);
    m_totals.errors += errors;
    return true;
}

// Points an output at the file and sheet of its cell and logs what is going to happen to that
// file. False is returned only for a New output whose file already exists.
bool BatchRun::bindOutput(OutputNode *output, const QString &cell, bool clearBeforeAppend)
{
    const QString alias = output->alias();
    const WriteMode mode = output->writeMode();
    // Outputs that write several files ignore the cell and keep the path they have.
    if (output->singleOrMulti() != OutputFiles::SingleFile) {
        log(QStringLiteral("  Output: alias='%1', location='%2', write mode=%3")
                .arg(alias, outputFilesName(OutputFiles::MultipleFiles), writeModeName(mode)));
        return true;
    }

    const QString filePart = pathWithoutSheet(cell);
    output->setPathAndSheet(filePart, sheetNameOf(cell));
    const QString location = QDir::toNativeSeparators(filePart);
    const QFileInfo info(location);
    const bool exists = !location.isEmpty() && info.exists();
    // The output's own writing step refuses an existing file of a New output.
    bool refused = false;
    QString action;
    switch (mode) {
    case WriteMode::Overwrite:
        if (!exists)
            action = QStringLiteral("doesn't exist, create");
        else if (output->isExcel() && output->overwriteSheet() == 1)
            action = QStringLiteral("already exists, overwrite sheet '%1'").arg(output->sheet());
        else
            action = QStringLiteral("already exists, overwrite");
        break;
    case WriteMode::Append: {
        // The absolute path is the key, so a relative and a full spelling of one file are not
        // cleared separately.
        const QString absolute = info.absoluteFilePath();
        // A file the batch creates by its first append must not be cleared before the second.
        const bool clear = clearBeforeAppend && !m_clearedFiles.contains(absolute);
        // Noted even when the file does not exist yet. With clearing on, the first append to an
        // existing out.csv deletes it, the second finds it in the set and adds to it.
        if (clearBeforeAppend)
            m_clearedFiles.insert(absolute);
        if (!exists)
            action = QStringLiteral("doesn't exist, create");
        else if (clear)
            action = QFile::remove(absolute)
                ? QStringLiteral("already exists, cleared before first append")
                : QStringLiteral("already exists, unable to clear before first append");
        else if (output->isExcel())
            action = QStringLiteral("already exists, append to sheet '%1'").arg(output->sheet());
        else
            action = QStringLiteral("already exists, append");
        break;
    }
    case WriteMode::New:
        if (exists) {
            action = QStringLiteral("already exists, don't create");
            refused = true;
        } else {
            action = QStringLiteral("doesn't exist, create");
        }
        break;
    case WriteMode::Disabled:
        break;
    }
    log(QStringLiteral("  Output: alias='%1', location='%2', write mode=%3, action=%4")
            .arg(alias, location, writeModeName(mode), action),
        refused);
    return !refused;
}

// Counts reads and returns the number of bound inputs that failed. Sorting by alias, then id,
// keeps the report in the same order from run to run.
int BatchRun::checkInputs(const QList<InputNode *> &inputs)
{
    QList<InputNode *> sorted = inputs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const InputNode *a, const InputNode *b) {
        return a->alias() != b->alias() ? a->alias() < b->alias() : a->id() < b->id();
    });
    int errors = 0;
    for (const InputNode *input : qAsConst(sorted)) {
        if (input->status() != NodeStatus::UpToDate) {
            log(QStringLiteral("File '%1' not read.").arg(input->pathText(true)), true);
            ++errors;
            continue;
        }
        const std::optional<FileType> expected = appSettings()->inputFileType(nullptr, input->path(), false);
        // An extension that points to another type is logged as an error line, yet the file was
        // read: it counts as a read and does not add to the errors. Extensions the settings give
        // no type for are passed over.
        if (expected && *expected != input->fileType()) {
            log(QStringLiteral("Input file '%1' extension does not match expected file type: %2.")
                    .arg(input->pathText(false), fileTypeName(input->fileType())),
                true);
        }
        ++m_readsPerAlias[input->alias()];
        ++m_totals.reads;
    }
    return errors;
}

int BatchRun::checkTransforms(const GraphScene *clone)
{
    QList<TransformNode *> transforms = clone->transformNodes();
    sortById(transforms);
    int errors = 0;
    for (const TransformNode *transform : qAsConst(transforms)) {
        // Only the Error status counts; transforms in other states go unmentioned here, with their
        // warnings.
        if (transform->status() != NodeStatus::Error)
            continue;
        log(QStringLiteral("Transform '%1' (Id=%2) returns an error.")
                .arg(transform->name())
                .arg(transform->id()),
            true);
        if (transform->hasWarnings())
            log(transform->warningsReportLine());
        ++errors;
    }
    return errors;
}

// Checks the outputs that were bound for this combination, counts their writes and returns the
// number that failed.
int BatchRun::checkOutputs(const QList<OutputNode *> &outputs)
{
    QList<OutputNode *> sorted = outputs;
    sortById(sorted);
    int errors = 0;
    for (const OutputNode *output : qAsConst(sorted)) {
        const bool multiple = output->singleOrMulti() != OutputFiles::SingleFile;
        // Only an output that ended up to date wrote anything.
        if (output->status() != NodeStatus::UpToDate) {
            ++errors;
            if (multiple)
                log(QStringLiteral("Files not written."), true);
            else
                log(QStringLiteral("File '%1' not written.")
                        .arg(QDir::toNativeSeparators(output->displayPath(true))),
                    true);
            continue;
        }
        if (multiple) {
            // One output that writes several files counts as a single write, however many paths it
            // lists below.
            ++m_multiWritesPerAlias[output->alias()];
            ++m_totals.multiFileWrites;
            for (const QString &path : output->lastWrittenPaths())
                log(QStringLiteral("  File: %1").arg(QDir::toNativeSeparators(path)));
            continue;
        }
        const QString location = QDir::toNativeSeparators(output->displayPath(false));
        const std::optional<FileType> expected = appSettings()->outputFileType(nullptr, location, false);
        if (expected && *expected != output->fileType()) {
            log(QStringLiteral("Output file '%1' extension may not match file type: %2.")
                    .arg(location, fileTypeName(output->fileType())),
                true);
        }
        ++m_singleWritesPerAlias[output->alias()];
        // Overwrites are counted per location across all rows, so that logSummary() can point out
        // targets written more than once.
        if (output->writeMode() == WriteMode::Overwrite)
            ++m_overwritesPerLocation[QDir::toNativeSeparators(output->displayPath(true))];
        ++m_totals.singleFileWrites;
    }
    return errors;
}

// The format takes the count as %1 and the noun as %2: "%1 file %2 read" with 2 gives "2 file
// inputs read". One line per alias follows, in alias order, unless the count is zero.
void BatchRun::logCount(const QString &format, int count, const QString &one, const QString &many,
                        const QMap<QString, int> &perAlias, const QString &aliasOne, const QString &aliasMany)
{
    log(format.arg(count).arg(count == 1 ? one : many));
    if (count == 0)
        return;
    for (auto it = perAlias.cbegin(); it != perAlias.cend(); ++it)
        log(QStringLiteral("-Alias='%1', %2").arg(it.key(), countText(it.value(), aliasOne, aliasMany)));
}

// Reports the totals gathered by the checks. run() skips it after a fatal shutdown but not after a
// stop by the user, so the figures may cover only part of the rows.
void BatchRun::logSummary()
{
    log(QString());
    log(QStringLiteral("Finished batch run at: %1").arg(nowText()));
    log(QString());
    log(QStringLiteral("Finished in %1 second(s)").arg(secondsText(m_timer.elapsed())));
    log(QStringLiteral("%1 of the .transform file")
            .arg(countText(m_totals.runs, QStringLiteral("run"), QStringLiteral("runs"))));

    const QString read = QStringLiteral("read");
    const QString write = QStringLiteral("write");
    const QString writes = QStringLiteral("writes");
    const QString output = QStringLiteral("output");
    const QString outputs = QStringLiteral("outputs");
    logCount(QStringLiteral("%1 file %2 read"), m_totals.reads, QStringLiteral("input"),
             QStringLiteral("inputs"), m_readsPerAlias, read, QStringLiteral("reads"));
    logCount(QStringLiteral("%1 single file %2 written"), m_totals.singleFileWrites, output, outputs,
             m_singleWritesPerAlias, write, writes);
    logCount(QStringLiteral("%1 multi file %2 written"), m_totals.multiFileWrites, output, outputs,
             m_multiWritesPerAlias, write, writes);
    log(QStringLiteral("%1 input/transform/output %2")
            .arg(m_totals.errors)
            .arg(m_totals.errors == 1 ? QStringLiteral("error") : QStringLiteral("errors")),
        m_totals.errors > 0);
    for (auto it = m_overwritesPerLocation.cbegin(); it != m_overwritesPerLocation.cend(); ++it) {
        // A single overwrite is expected. From two on, later runs replaced what earlier ones had
        // written to that location, so the line is marked as an error, though the error total
        // stays as it is.
        if (it.value() > 1)
            log(QStringLiteral("Overwrote '%1' %2 times.").arg(it.key()).arg(it.value()), true);
    }
}
