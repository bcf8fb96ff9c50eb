/*
 * Builds a table that describes the chosen columns, with one row per figure and one column per
 * input column. A fixed list pairs each label with a function that turns a column's
 * ValueFrequencies into text, and two flags decide whether the date and statistics rows are taken
 * from that list. execute picks the rows first, then has columnSummary fill one ValueFrequencies
 * per column, on pool threads or inline, and writes the cells in column order on the calling
 * thread. The label column is put in front last, so until then cell columns count from the first
 * selected column.
 */
#include "transforms/analysis/transformsummary.h"

#include "core/columnsummary.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "services/settings.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <future>
#include <optional>
#include <vector>

namespace {

// These names tie defineParameters to execute: a parameter is created under the name and looked up
// by it again, so both places must use the same constant.
const QString CheckForDatesName = QStringLiteral("Check_For_Dates");
const QString CheckStatsName = QStringLiteral("Check_Stats");

// Stands for a figure that has no meaning for the column, such as the smallest number of a column
// without numbers. It differs from the null text, which marks a figure too large to write.
const QString SummaryNotAvailable = QStringLiteral("N/A");
const int MaxModesShown = 5;

// Decides whether a row is shown: Always rows appear in every summary, while Dates and Statistics
// rows each depend on their own flag.
enum class Part { Always, Dates, Statistics };

using Figure = QString (*)(const ValueFrequencies &, int rowCount);

// One line of the table. The figure is a plain function pointer, so the lambdas in the list must
// not capture anything; all they need comes from the frequencies and the row count.
struct SummaryRow
{
    // Plain character text that execute converts with fromLatin1, so a label must stay within
    // Latin-1.
    const char *label;
    Part part;
    Figure figure;
};

QString count(int value)
{
    return formatInteger(value);
}

// A figure beyond the range of a double has the null text, which no other figure is, and which
// execute counts.
QString real(bool valid, double value)
{
    // Validity is tested before the value is formatted, so a value that was not worked out never
    // reaches the table or the count of figures that were too large.
    if (!valid)
        return SummaryNotAvailable;
    return resultNumberText(value);
}

// Once some value repeats, the empty value leaves the distinct, unique and duplicated counts, as it
// leaves the most frequent values.
void leaveOutRepeatedEmptyValue(ValueFrequencies &s, int rowCount)
{
    // When there are as many distinct values as rows, nothing repeats and an empty value counts
    // like the rest. With the rows a, a and one empty cell, 2 distinct values in 3 rows means that
    // a value repeats, so the counts are adjusted.
    if (s.emptyCount == 0 || s.distinctCount == rowCount)
        return;
    // This changes the summary in place, so it must run exactly once per column. For a, a and two
    // empty cells, distinct goes from 2 to 1 and duplicated from 2 to 1.
    --s.distinctCount;
    // A single empty cell was counted among the unique values, and two or more among the
    // duplicated ones, so the matching count is the one to lower.
    if (s.emptyCount == 1)
        --s.uniqueCount;
    else
        --s.duplicatedCount;
}

// Guards the figures that need at least one number, so that a column of text shows N/A rather than
// a misleading zero.
bool hasNumbers(const ValueFrequencies &s)
{
    return s.numericCount > 0;
}

bool hasDates(const ValueFrequencies &s)
{
    return s.dateCount > 0;
}

// Lists at most MaxModesShown modes and says how many were left out: 8 modes give the first 5
// followed by " + 3 more", while exactly 5 get no suffix.
QString modesText(const ValueFrequencies &s)
{
    if (!s.modesValid)
        return SummaryNotAvailable;
    const QVector<double> shown = s.modes.mid(0, MaxModesShown).toVector();
    QString text = formatNumberList(shown);
    if (s.modes.size() > MaxModesShown)
        text += QStringLiteral(" + %1 more").arg(s.modes.size() - MaxModesShown);
    return text;
}

// The figures in the order of the table, with the part that each belongs to.
const QList<SummaryRow> &summaryRows()
{
    // Built once, on the first call, and kept until the program ends. execute relies on that, as
    // it holds pointers to these entries. The order here is the order of the rows in the result.
    static const QList<SummaryRow> rows {
        {"Empty values", Part::Always, [](const ValueFrequencies &s, int) { return count(s.emptyCount); }},
        {"Non-empty values", Part::Always,
         [](const ValueFrequencies &s, int) { return count(s.nonEmptyCount); }},
        {"Numeric values", Part::Always,
         [](const ValueFrequencies &s, int) { return count(s.numericCount); }},
        {"Integer values", Part::Always,
         [](const ValueFrequencies &s, int) { return count(s.integerCount); }},
        {"Real values", Part::Always, [](const ValueFrequencies &s, int) { return count(s.realCount); }},
        {"Boolean values", Part::Always,
         [](const ValueFrequencies &s, int) { return count(s.booleanCount); }},
        {"Date values", Part::Dates, [](const ValueFrequencies &s, int) { return count(s.dateCount); }},
        {"Text values", Part::Always, [](const ValueFrequencies &s, int) { return count(s.textCount); }},
        {"Distinct values", Part::Always,
         [](const ValueFrequencies &s, int) { return count(s.distinctCount); }},
        {"Unique values", Part::Always, [](const ValueFrequencies &s, int) { return count(s.uniqueCount); }},
        {"Duplicated values", Part::Always,
         [](const ValueFrequencies &s, int) { return count(s.duplicatedCount); }},
        {"Min length inc empty", Part::Always,
         [](const ValueFrequencies &s, int rows) {
             // An empty cell counts here with length 0, so one row of any kind is enough. The next
             // two figures need a cell that is not empty.
             return rows > 0 ? count(s.minLength) : SummaryNotAvailable;
         }},
        {"Min length ex empty", Part::Always,
         [](const ValueFrequencies &s, int) {
             return s.nonEmptyCount > 0 ? count(s.minNonEmptyLength) : SummaryNotAvailable;
         }},
        {"Max length", Part::Always,
         [](const ValueFrequencies &s, int) {
             return s.nonEmptyCount > 0 ? count(s.maxLength) : SummaryNotAvailable;
         }},
        {"Average length inc empty", Part::Always,
         [](const ValueFrequencies &s, int rows) { return real(rows > 0, s.averageLength); }},
        {"Average length ex empty", Part::Always,
         [](const ValueFrequencies &s, int) { return real(s.nonEmptyCount > 0, s.averageNonEmptyLength); }},
        {"Min numeric", Part::Always,
         [](const ValueFrequencies &s, int) { return real(hasNumbers(s), s.minNumber); }},
        {"Max numeric", Part::Always,
         [](const ValueFrequencies &s, int) { return real(hasNumbers(s), s.maxNumber); }},
        {"Range numeric", Part::Always,
         [](const ValueFrequencies &s, int) { return real(hasNumbers(s), s.numberRange); }},
        {"Negative numeric", Part::Always,
         [](const ValueFrequencies &s, int) {
             // A zero count is a real answer when the column has numbers, so N/A is kept for
             // columns that have none.
             return hasNumbers(s) ? count(s.negativeCount) : SummaryNotAvailable;
         }},
        {"Zero numeric", Part::Always,
         [](const ValueFrequencies &s, int) {
             return hasNumbers(s) ? count(s.zeroCount) : SummaryNotAvailable;
         }},
        {"Positive numeric", Part::Always,
         [](const ValueFrequencies &s, int) {
             return hasNumbers(s) ? count(s.positiveCount) : SummaryNotAvailable;
         }},
        {"Sum numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(hasNumbers(s), s.sum); }},
        {"Average numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.meanValid, s.mean); }},
        {"Median numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.medianValid, s.median); }},
        {"Mode numeric", Part::Statistics, [](const ValueFrequencies &s, int) { return modesText(s); }},
        {"Stddev numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.stdDevValid, s.stdDev); }},
        {"Variance numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.stdDevValid, s.variance); }},
        {"Q1 numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.quartilesValid, s.q1); }},
        {"Q3 numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.quartilesValid, s.q3); }},
        {"IQR numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.quartilesValid, s.iqr); }},
        {"Skew numeric", Part::Statistics,
         [](const ValueFrequencies &s, int) { return real(s.skewValid, s.skew); }},
        {"Format date", Part::Dates,
         [](const ValueFrequencies &s, int) { return hasDates(s) ? s.dateFormat : SummaryNotAvailable; }},
        {"Min date", Part::Dates,
         [](const ValueFrequencies &s, int) {
             return hasDates(s) ? formatDate(s.minDate) : SummaryNotAvailable;
         }},
        {"Max date", Part::Dates,
         [](const ValueFrequencies &s, int) {
             return hasDates(s) ? formatDate(s.maxDate) : SummaryNotAvailable;
         }},
        {"Range date", Part::Dates,
         [](const ValueFrequencies &s, int) {
             // Returns early because the text is put together from a number and a noun, which
             // would read as a real range for a column without dates.
             if (!hasDates(s))
                 return SummaryNotAvailable;
             return QStringLiteral("%1 %2").arg(
                 QString::number(s.dateRangeDays),
                 countNoun(s.dateRangeDays, QStringLiteral("day"), QStringLiteral("days")));
         }},
        {"Distinct dates", Part::Dates,
         [](const ValueFrequencies &s, int) {
             return hasDates(s) ? count(s.distinctDateCount) : SummaryNotAvailable;
         }},
        {"Missing dates", Part::Dates,
         [](const ValueFrequencies &s, int) {
             return hasDates(s) ? count(s.missingDateCount) : SummaryNotAvailable;
         }},
        {"Most frequent", Part::Always, [](const ValueFrequencies &s, int) { return s.mostFrequentText; }},
    };
    return rows;
}

} // namespace

TransformSummary::TransformSummary()
    : Transform(TransformType::Summary)
{ }

QSet<QString> TransformSummary::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"summary",   "summarises", "summarizes", "statistics",  "empty",   "numeric",    "text",
          "counts",    "integers",   "dates",      "disinct",     "unique",  "duplicated", "duplicates",
          "minimum",   "maximum",    "averages",   "mean",        "median",  "mode",       "standard",
          "deviation", "frequent",   "frequency",  "frequencies", "range",   "variance",   "q1",
          "q3",        "quartiles",  "inter",      "iqr",         "pearson", "skew",       "skewness"})
        words.insert(QString::fromLatin1(word));
    // "disinct" stays for those who learnt it; the word as spelt finds the transform too.
    words.insert(QStringLiteral("distinct"));
    return words;
}

// The base class defines its parameters first, then the column choice and the two flags are added.
// With nothing upstream the column parameter is given a null input.
void TransformSummary::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setColumnsByType();
    addParameter(columns);

    const QList<Parameter *> flags {
        boolParameter(CheckForDatesName, QStringLiteral("include dates"), false,
                      QStringLiteral("Check for date values against all the allowed date formats in "
                                     "'Preferences' (slow for large datasets).")),
        boolParameter(
            CheckStatsName, QStringLiteral("include statistics"), false,
            QStringLiteral("Include sum, average, median, mode, standard deviation, variance, Q1, Q2, "
                           "IQR and skew for numerical values."))};
    // Each flag goes through rememberParameter before it is added, so both are handled alike; the
    // column choice is not remembered here.
    for (Parameter *flag : flags) {
        rememberParameter(remember, flag);
        addParameter(flag);
    }
}

Transform *TransformSummary::clone() const
{
    return cloneParametersInto(new TransformSummary);
}

// Returns an empty dataset when there is not exactly one input, a parameter is missing or no
// column is selected. Otherwise the result has the chosen figures as rows and the label column
// plus one column per selection.
Dataset TransformSummary::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    const Parameter *columnsParameter = parameter(ColumnsParameterName);
    const Parameter *checkForDates = parameter(CheckForDatesName);
    const Parameter *checkStats = parameter(CheckStatsName);
    if (upstream.size() != 1 || !columnsParameter || !checkForDates || !checkStats)
        return result;
    const Dataset &input = upstream.first()->dataset();
    const QList<int> columns = columnsParameter->columnsValue(true);
    if (columns.isEmpty())
        return result;

    const bool withDates = checkForDates->boolValue();
    const bool withStatistics = checkStats->boolValue();
    // Rows are chosen before the result is sized, so hidden figures leave no gaps. The list has 22
    // Always, 7 Dates and 10 Statistics rows: neither flag gives 22 rows, dates alone 29,
    // statistics alone 32 and both 39.
    QList<const SummaryRow *> rows;
    for (const SummaryRow &row : summaryRows()) {
        if ((row.part == Part::Dates && !withDates) || (row.part == Part::Statistics && !withStatistics))
            continue;
        rows.append(&row);
    }
    result.resize(rows.size(), columns.size());
    // Fetched once on this thread before any work starts; the tasks then read the same list by
    // reference.
    const QStringList dateFormats = appSettings()->dateFormatList();
    QList<RowIndex> allRows;
    allRows.reserve(input.rowCount());
    for (int r = 0; r < input.rowCount(); ++r)
        allRows.append(RowIndex(r));

    // The columns are summarised at once on threads, from a copy they may read together, where the
    // table is large enough; each is taken in order here, where progress is heard.
    const RunContext &run = RunContext::current();
    // More threads than columns would have nothing to do, so the number is capped. A single column
    // therefore never goes to the pool.
    const int threads = std::min(run.threadsFor(ThreadWork::Columns), int(columns.size()));
    const bool shared = threads > 1 && run.sharesOut(ThreadWork::Columns, input.rowCount());
    // Stays an empty dataset when the work is not shared, so the inline path has to pass the input
    // itself to summarise.
    const Dataset reads = shared ? input.forConcurrentReads() : Dataset();
    // Sized in full before the tasks start and never resized, so each task can write its own slot
    // without a lock.
    std::vector<ValueFrequencies> summaries(size_t(columns.size()));
    // Takes the table as an argument because the threads read the copy and the inline path reads
    // the input. Selected column numbers start at 1, hence the subtraction.
    const auto summarise = [&](int k, const Dataset &table) {
        ValueFrequencies &summary = summaries[size_t(k)];
        // Gets the same two flags that chose the rows, so the figures worked out match the figures
        // shown.
        columnSummary(table, summary, ColumnIndex(columns.at(k) - 1), allRows, 0, true, true, withDates,
                      withStatistics, dateFormats, 0);
        leaveOutRepeatedEmptyValue(summary, table.rowCount());
    };
    std::vector<std::future<void>> summarised;
    // Declared after the summaries, the copy and the lambda, which the tasks use by reference, so
    // the pool is destroyed before any of them.
    std::optional<TaskPool> pool;
    if (shared) {
        pool.emplace(threads);
        for (int k = 0; k < columns.size(); ++k)
            summarised.push_back(pool->start([&summarise, &reads, k] { summarise(k, reads); }));
    }

    QStringList header {QStringLiteral("Metric")};
    int tooLarge = 0;
    for (int k = 0; k < columns.size(); ++k) {
        // The cast keeps this from being integer division: 4 columns report 0, 0.25, 0.5 and 0.75.
        emitProgress(double(k) / columns.size());
        const ColumnIndex column(columns.at(k) - 1);
        header.append(input.columnName(column));
        // Waiting on the future makes the slot complete before it is read, and passes on any
        // exception thrown in the task. Inline, the column is summarised at this point instead.
        if (shared)
            summarised[size_t(k)].get();
        else
            summarise(k, input);
        const ValueFrequencies &summary = summaries[size_t(k)];
        for (int i = 0; i < rows.size(); ++i) {
            const QString figure = rows.at(i)->figure(summary, input.rowCount());
            if (figure.isNull())
                ++tooLarge;
            result.setCell(RowIndex(i), ColumnIndex(k), figure);
        }
        // Drops the column's frequencies as soon as its cells are written, so that they do not all
        // pile up until the end.
        summaries[size_t(k)] = ValueFrequencies();
    }
    if (tooLarge > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(tooLarge));

    // Shifts the figures one column to the right and frees column 0 for the labels. The header
    // already starts with "Metric", so it fits only after this step.
    result.prependColumn();
    for (int i = 0; i < rows.size(); ++i)
        result.setCell(RowIndex(i), ColumnIndex(0), QString::fromLatin1(rows.at(i)->label));
    result.setHeader(header);
    m_resultText = QStringLiteral("Summary created");
    return result;
}

QString TransformSummary::description() const
{
    return QStringLiteral("Summarise the values of the selected columns.");
}
