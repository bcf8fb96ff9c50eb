#pragma once

#include "core/filetypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class GraphScene;
class InputNode;
class OutputNode;

// The files one input cell of the batch table stands for, each once, in order: a wildcard in
// the file name gives every matching file of its folder (hidden files included, symbolic links
// left out, names sorted case-sensitively and matched case-insensitively), and a sheet list in
// brackets gives one location per sheet of each file (a sheet name with a wildcard is matched
// against the workbook's sheets that hold data). Empty when the cell names nothing that exists;
// errorText then says why.
QStringList batchInputLocations(const QString &cellText, FileType fileType, QString *errorText);

// Every list of one location per alias, the first alias's locations varying slowest.
QList<QStringList> fileCombinations(const QMap<QString, QStringList> &locations);

// The message refusing the graph for batch processing, of the first check that fails; empty
// when the graph can be run in batches.
QString batchProcessRefusal(const GraphScene *scene);

// The inputs and outputs that the batch table gives columns to, in scene order, and a line for
// each aliased item left out.
struct BatchItems
{
    QList<InputNode *> inputs; // file inputs with an alias that reach an output
    QList<OutputNode *> outputs; // aliased outputs, not Disabled, that an input reaches
    QStringList ignoredLines;
};
BatchItems usableBatchItems(const GraphScene *scene);

// How a batch runs, as the dialog's check boxes and log fields set it.
struct BatchRunOptions
{
    bool verbose = false;
    bool clearBeforeAppend = false;
    bool logToFile = false;
    // The log location as typed: its date and time tokens are expanded when the batch starts.
    QString logPath;
    bool appendToLog = false;
    // The document whose graph runs, for the tokens of the log location.
    QString documentPath;
};

// The counts of the summary.
struct BatchRunTotals
{
    int runs = 0;
    int reads = 0;
    int singleFileWrites = 0;
    int multiFileWrites = 0;
    int errors = 0;
};

// One batch over the rows of the batch table: every combination of one input location per alias
// runs on a fresh copy of the graph with the row's locations bound by alias, and what was read
// and written is checked and logged. The graph itself is never changed. The usable inputs and
// outputs are those the batch table has columns for.
class BatchRun
{
public:
    // A table row: the text of each column's cell by alias. An output that writes several files
    // needs no text.
    using Row = QHash<QString, QString>;

    BatchRun(GraphScene *scene, const QList<InputNode *> &inputs, const QList<OutputNode *> &outputs);
    ~BatchRun();

    BatchRun(const BatchRun &) = delete;
    BatchRun &operator=(const BatchRun &) = delete;

    // Every line of the batch, also those that the log file does not take.
    std::function<void(const QString &message, bool error)> showLine;
    // The row about to run, and its share of runs done (0 to 100) after each run.
    std::function<void(int row)> rowStarted;
    std::function<void(int row, int percent)> rowProgress;
    // Asked before each run and after each row: true ends the batch there.
    std::function<bool()> stopRequested;

    void run(const QList<Row> &rows, const BatchRunOptions &options);
    bool isRunning() const { return m_running; }
    const BatchRunTotals &totals() const { return m_totals; }

    // A line of the batch log: shown, and written to the log file while one is open. Error lines
    // are written between "** " and " **"; every line ends in CR LF.
    void log(const QString &message, bool error = false);

private:
    void openLogFile(const BatchRunOptions &options);
    // False when the batch ends.
    bool runRow(int row, const Row &cells, const BatchRunOptions &options);
    // False when the batch ends before the run.
    bool runCombination(const Row &cells, const QMap<QString, QStringList> &locations,
                        const QStringList &combination, const BatchRunOptions &options);
    // Binds a single-file output to the cell's location and logs what writing it will do: whether
    // the output is to be checked after the run.
    bool bindOutput(OutputNode *output, const QString &cell, bool clearBeforeAppend);
    int checkInputs(const QList<InputNode *> &inputs);
    int checkTransforms(const GraphScene *clone);
    int checkOutputs(const QList<OutputNode *> &outputs);
    void logSummary();
    bool mustEnd() const;
    // "<count> <word>" in the format, then, for a count above 0, a line per alias.
    void logCount(const QString &format, int count, const QString &one, const QString &many,
                  const QMap<QString, int> &perAlias, const QString &aliasOne, const QString &aliasMany);

    GraphScene *m_scene;
    QList<InputNode *> m_inputs;
    QList<OutputNode *> m_outputs;
    bool m_running = false;
    QElapsedTimer m_timer;
    QFile m_logFile;
    QTextStream m_logStream;
    BatchRunTotals m_totals;
    QMap<QString, int> m_readsPerAlias;
    QMap<QString, int> m_singleWritesPerAlias;
    QMap<QString, int> m_multiWritesPerAlias;
    QMap<QString, int> m_overwritesPerLocation;
    QSet<QString> m_clearedFiles;
};
