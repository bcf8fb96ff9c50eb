/*
 * Calculates one chosen statistic down the selected columns, across them for each row, or both,
 * and adds the results to a copy of the input as a last row, a last column or the two together.
 * Columns are read in ranges of rows whose partial readings are merged; sum, average, minimum and
 * maximum are tallied on the way, while the other statistics need the list of values. Both routes
 * end in text, where "N/A" marks a figure that could not be calculated and an empty text one that
 * was too large. execute counts these two kinds of text for its warnings, so the markers must keep
 * their meaning throughout.
 */
#include "transforms/analysis/transformstats.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <limits>

namespace {

const QString CalculationName = QStringLiteral("Calculation");
const QString PercentileName = QStringLiteral("Percentile");
const QString OnName = QStringLiteral("On");

// Numbered to match the positions in statisticNames, because execute uses the selected position
// directly as a Statistic. A new entry has to go in the same place in both: "Median" is at
// position 4 in each.
enum Statistic {
    Sum,
    Minimum,
    Maximum,
    Average,
    Median,
    Mode,
    StandardDeviation,
    Variance,
    Q1,
    Q3,
    Iqr,
    Skew,
    PercentileInclusive,
    PercentileExclusive
};

const QStringList &statisticNames()
{
    static const QStringList names {QStringLiteral("Sum"),
                                    QStringLiteral("Minimum"),
                                    QStringLiteral("Maximum"),
                                    QStringLiteral("Average"),
                                    QStringLiteral("Median"),
                                    QStringLiteral("Mode"),
                                    QStringLiteral("Standard deviation"),
                                    QStringLiteral("Variance"),
                                    QStringLiteral("Q1"),
                                    QStringLiteral("Q3"),
                                    QStringLiteral("IQR"),
                                    QStringLiteral("Skew"),
                                    QStringLiteral("Percentile (inclusive)"),
                                    QStringLiteral("Percentile (exclusive)")};
    return names;
}

// Matches the order of the choices given to the "On" parameter, whose position is compared with
// these values.
enum On { OnColumns, OnRows, OnColumnsAndRows };

// Doubles as a marker: execute compares result texts with it to count the invalid columns and
// rows.
const QString NotAvailable = QStringLiteral("N/A");

// Calls the statistic first, so that its ok flag is set before it is read.
template<typename Statistic>
QString statisticOrNotAvailable(Statistic statistic)
{
    bool ok = false;
    const double value = statistic(&ok);
    if (!ok)
        return NotAvailable;
    // The text can come back empty, which execute takes to mean that the number was too large to
    // show.
    return resultNumberText(value);
}

// Sum, Average, Minimum and Maximum of a column taken as its values are read, as statisticText gives
// them over the list of the values, which is then not made.
class StatsColumnTally
{
public:
    // Decides whether execute may use a tally at all. A calculation added here also needs a case
    // in text(), whose default returns the sum.
    static bool covers(int calculation)
    {
        return calculation == Sum || calculation == Average || calculation == Minimum
            || calculation == Maximum;
    }

    // The running sum is kept just for Sum and Average, so a minimum or maximum does not pay for
    // exact addition.
    explicit StatsColumnTally(int calculation)
        : m_calculation(calculation)
        , m_sums(calculation == Sum || calculation == Average)
    { }

    // text: the cell's, whose digits the exact sum takes.
    void add(double value, QStringView text)
    {
        ++m_count;
        if (m_sums)
            m_sum.add(value, text);
        m_least = std::min(m_least, value);
        m_greatest = std::max(m_greatest, value);
    }

    // Takes the values that a tally of the rows after these took.
    void addLater(const StatsColumnTally &later)
    {
        // An empty tally takes over the later one whole. This also copies the calculation, so
        // merged tallies must have been made for the same one, as newReading ensures.
        if (m_count == 0) {
            *this = later;
            return;
        }
        if (later.m_count == 0)
            return;
        // Merging gives what a single pass would have given. A range holding 3 and 1 followed by
        // one holding 5 yields a count of 3, a least of 1 and a greatest of 5, and an average of 9
        // / 3 = 3.
        m_count += later.m_count;
        if (m_sums)
            m_sum.addLater(later.m_sum);
        // The earlier of two equal figures stays, as in one pass.
        m_least = std::min(m_least, later.m_least);
        m_greatest = std::max(m_greatest, later.m_greatest);
    }

    // False where only the list of the values gives the figure.
    bool isKnown() const { return !m_sums || m_sum.isKnown(); }
    QString text() const
    {
        return statisticOrNotAvailable([this](bool *ok) {
            *ok = m_count > 0 || m_calculation == Sum;
            switch (m_calculation) {
            case Minimum:
                return m_least;
            case Maximum:
                return m_greatest;
            case Average:
                return m_count > 0 ? m_sum.mean(m_count) : 0.0;
            default:
                return m_sum.value();
            }
        });
    }

private:
    int m_calculation;
    bool m_sums;
    int m_count = 0;
    RunningSum m_sum;
    // The starting values are the opposite extremes, so the first value read replaces both: after
    // a lone 7, least and greatest are 7.
    double m_least = std::numeric_limits<double>::max();
    double m_greatest = -std::numeric_limits<double>::max();
};

} // namespace

TransformStats::TransformStats()
    : Transform(TransformType::Stats)
{ }

QSet<QString> TransformStats::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"exclusive", "inclusive", "percentile", "skewness",   "skew",      "pearson",
                             "iqr",       "inter",     "quartiles",  "q3",         "q1",        "variance",
                             "deviation", "standard",  "mode",       "median",     "mean",      "averages",
                             "maximum",   "minimum",   "sums",       "statistics", "calculate", "stats"})
        words.insert(QString::fromLatin1(word));
    return words;
}

// Creates the column picker and three settings. Without an upstream node the picker gets a null
// input, and the settings are created all the same.
void TransformStats::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);

    auto *calculation
        = new Parameter(ParameterType::Selection, CalculationName, QStringLiteral("Calculation"),
                        statisticNames().first(), statisticNames());
    calculation->setToolTip(QStringLiteral("Choose the statistic to be calculated."));
    rememberParameter(remember, calculation);
    addParameter(calculation);

    auto *percentile = new Parameter(ParameterType::Int, PercentileName, QStringLiteral("Percentile"), 90);
    // Keeps the choice strictly between 0 and 100 percent.
    percentile->setMinimumInt(1);
    percentile->setMaximumInt(99);
    percentile->setSpinBoxText(QStringLiteral("%"));
    // The two labels are taken from statisticNames, so the tooltip keeps naming the choices as the
    // Calculation list shows them.
    percentile->setToolTip(
        QStringLiteral(
            "Interpolated percentile value. E.g. if the 'Percentile' value is 90% then:\n%1: show the "
            "interpolated value that 90% of values are less than or equal to.\n%2: show the "
            "interpolated value that 90% of values are less than.")
            .arg(statisticNames().at(PercentileInclusive), statisticNames().at(PercentileExclusive)));
    rememberParameter(remember, percentile);
    addParameter(percentile);

    auto *on = new Parameter(
        ParameterType::Selection, OnName, QStringLiteral("On"), QStringLiteral("Columns"),
        QStringList {QStringLiteral("Columns"), QStringLiteral("Rows"), QStringLiteral("Columns and rows")});
    on->setToolTip(QStringLiteral("Choose to calculate for columns, rows or both."));
    rememberParameter(remember, on);
    addParameter(on);
}

Transform *TransformStats::clone() const
{
    return cloneParametersInto(new TransformStats);
}

// Calculates any of the statistics from a complete list of values. It serves row results, the
// corner cell, and columns whose figure a tally does not cover or does not know.
QString TransformStats::statisticText(int calculation, const NumberList &values) const
{
    switch (calculation) {
    case Minimum:
        return statisticOrNotAvailable([&](bool *ok) { return minOf(values.values(), ok); });
    case Maximum:
        return statisticOrNotAvailable([&](bool *ok) { return maxOf(values.values(), ok); });
    case Average:
        return statisticOrNotAvailable([&](bool *ok) { return meanOf(values, ok); });
    case Median:
        return statisticOrNotAvailable([&](bool *ok) { return medianOf(values, ok); });
    // Several values can share the highest frequency, so this case formats a list of numbers and
    // does not go through statisticOrNotAvailable.
    case Mode: {
        bool ok = false;
        const QVector<double> modes = modesOf(values.values(), &ok);
        return ok ? formatNumberList(modes) : NotAvailable;
    }
    case StandardDeviation:
        return statisticOrNotAvailable([&](bool *ok) { return standardDeviationOf(0, values, ok); });
    case Variance:
        return statisticOrNotAvailable([&](bool *ok) { return varianceOf(0, values, ok); });
    case Q1:
    case Q3:
    // One call supplies both quartiles, and the requested figure is picked from the pair.
    // Quartiles of 2 and 5 give 2 for Q1, 5 for Q3 and 3 for IQR.
    case Iqr: {
        return statisticOrNotAvailable([&](bool *ok) {
            const QPair<double, double> quartiles = quartilesOf(values, ok);
            if (calculation == Q1)
                return quartiles.first;
            return calculation == Q3 ? quartiles.second : quartiles.second - quartiles.first;
        });
    }
    // Built from three other statistics, each with a flag of its own, so that a later success
    // cannot hide an earlier failure. The skewness itself can still fail after that, which the
    // last flag catches.
    case Skew: {
        bool meanOk = false;
        bool medianOk = false;
        bool deviationOk = false;
        const double mean = meanOf(values, &meanOk);
        const double median = medianOf(values, &medianOk);
        const double deviation = standardDeviationOf(0, values, &deviationOk);
        if (!meanOk || !medianOk || !deviationOk)
            return NotAvailable;
        return statisticOrNotAvailable([&](bool *ok) { return skewnessOf(mean, median, deviation, ok); });
    }
    case PercentileInclusive:
    case PercentileExclusive: {
        const Parameter *percentile = parameter(PercentileName);
        // Falls back on 90, the default set in defineParameters, if the parameter does not exist.
        const int percent = percentile ? percentile->intValue() : 90;
        return statisticOrNotAvailable(
            [&](bool *ok) { return percentileOf(values, percent, calculation == PercentileInclusive, ok); });
    }
    // Sum lands here. It is always marked as valid, so a row or column without numbers gets a sum
    // and not "N/A".
    default:
        return statisticOrNotAvailable([&](bool *ok) {
            *ok = true;
            return sumOf(values);
        });
    }
}

// Reads from the input throughout and writes to a copy, so the added row and column never enter
// the calculations. Columns go first, because reading them also collects the values for the corner
// cell that the row step writes.
Dataset TransformStats::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *calculationParameter = parameter(CalculationName);
    const Parameter *columnsParameter = parameter(ColumnsParameterName);
    const Parameter *onParameter = parameter(OnName);
    if (upstream.size() != 1 || !calculationParameter || !columnsParameter || !onParameter)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const int calculation = calculationParameter->selectionIndex();
    const QString name = calculationParameter->selectionText();
    // These numbers count from 1, hence the + 1 and - 1 wherever they meet a zero-based column
    // index below.
    const QList<int> columns = columnsParameter->columnsValue(true);
    const int on = onParameter->selectionIndex();
    // Written as exclusions so that "Columns and rows" turns on both: with on equal to 2, neither
    // comparison matches and both flags are true.
    const bool onColumns = on != OnRows;
    const bool onRows = on != OnColumns;

    if (onRows) {
        // Appended before any results exist; the values are filled in at the end through
        // lastColumn().
        result.appendColumn();
        if (result.hasHeader())
            result.setColumnName(result.lastColumn(), name);
    }
    if (columns.isEmpty()) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }

    // Read in place: a cell is made a text only for a warning.
    RowRangePass pass(*this, input);
    const Dataset &reads = pass.table();
    const NumberReader numbers;
    CellExamples nonNumeric(4);
    // The caller chooses where warnings go. A range of a column pass collects them in its own
    // reading, and the row loop adds straight to the shared examples. The row in the message
    // counts from 1.
    const auto readNumber
        = [&](const Dataset::RowView &row, RowIndex r, ColumnIndex column, bool &ok, CellExamples &warnings) {
              const QStringView text = row.at(column.value());
              const double value = numbers.read(text, &ok);
              if (!ok)
                  warnings.addMade([&] {
                      return QStringLiteral("'%1' is not a numerical value in column '%2' row %3.")
                          .arg(text.toString(), reads.columnName(column), QString::number(r.value() + 1));
                  });
              return value;
          };

    int invalidColumns = 0;
    int invalidRows = 0;
    int tooLarge = 0;
    NumberList allValues;
    const int rowCount = input.rowCount();
    // What a reading of a column, or of a range of its rows, gives.
    struct StatsColumnReading
    {
        StatsColumnTally tally;
        CellExamples nonNumeric;
        NumberList values;
    };
    const auto newReading = [calculation] {
        return StatsColumnReading {StatsColumnTally(calculation), CellExamples(4), {}};
    };
    // The first reading of a column warns of its texts. The values are kept where the tally does
    // not give the figure or the corner needs them.
    const auto readColumn = [&](ColumnIndex column, bool first, bool tallies, bool keepsValues, double from,
                                double to) {
        StatsColumnReading whole = newReading();
        if (keepsValues && pass.isShared())
            whole.values.reserve(rowCount);
        pass.run(
            [&](int firstRow, int endRow) {
                // Taken here, so that the threads of the pool keep no memory of their own for it.
                StatsColumnReading range = newReading();
                if (keepsValues)
                    range.values.reserve(endRow - firstRow);
                return range;
            },
            [&](StatsColumnReading &range, int firstRow, int endRow, const RowRangePass::RowProgress &) {
                Dataset::RowWalk rows(reads, RowIndex(firstRow));
                for (int r = firstRow; r < endRow; ++r) {
                    const RowIndex row(r);
                    bool ok = false;
                    // Must be called once per turn, ahead of the continue below, because the walk
                    // advances by itself and has to stay in step with r.
                    const Dataset::RowView cells = rows.next();
                    const double value = first ? readNumber(cells, row, column, ok, range.nonNumeric)
                                               : numbers.read(cells.at(column.value()), &ok);
                    // Texts that are not numbers are left out of both the tally and the list, so
                    // averages and counts cover just the numeric cells.
                    if (!ok)
                        continue;
                    const QStringView text = cells.at(column.value());
                    if (tallies)
                        range.tally.add(value, text);
                    if (keepsValues)
                        range.values.append(value, text);
                }
            },
            [&](StatsColumnReading &range) {
                // addLater treats its argument as the rows that follow, so ranges have to be
                // joined in row order for the warnings and values to come out as in a single pass.
                whole.tally.addLater(range.tally);
                whole.nonNumeric.addLater(range.nonNumeric);
                whole.values.append(range.values);
                return true;
            },
            from, to);
        return whole;
    };
    // Gives the result text of one column, choosing the cheapest route. Average on columns alone
    // tallies and keeps no list; Median keeps the list and does not tally; Average on columns and
    // rows does both, since the corner cell needs the values.
    const auto columnText = [&](ColumnIndex column, double from, double to) {
        const bool tallies = StatsColumnTally::covers(calculation);
        const StatsColumnReading reading = readColumn(column, true, tallies, !tallies || onRows, from, to);
        nonNumeric.addLater(reading.nonNumeric);
        // Gathers the numbers of all selected columns, column after column, for the corner cell.
        if (onRows)
            allValues.append(reading.values);
        if (!tallies)
            return statisticText(calculation, reading.values);
        if (reading.tally.isKnown())
            return reading.tally.text();
        // The tally could not settle the figure, so the full list is needed. It is already there
        // when rows are wanted too; otherwise the column is read a second time, with first set to
        // false so that its warnings are not recorded twice.
        return statisticText(
            calculation, onRows ? reading.values : readColumn(column, false, false, true, from, to).values);
    };
    if (onColumns) {
        QStringList newRow;
        const int columnCount = input.columnCount();
        for (int c = 0; c < columnCount; ++c) {
            // Each column gets an equal share of the progress: with four columns, the second runs
            // from 0.25 to 0.5.
            const double from = double(c) / columnCount;
            emitProgress(from);
            if (!columns.contains(c + 1)) {
                // An unselected first column has room for a label, so the statistic's name goes
                // there. If the first column is selected, its cell holds the result and the row
                // has no label.
                newRow.append(c == 0 ? name : QString());
                continue;
            }
            const QString text = columnText(ColumnIndex(c), from, double(c + 1) / columnCount);
            // The two markers are counted apart because they lead to different warnings: no result
            // at all, or a result left empty for its size.
            if (text == NotAvailable)
                ++invalidColumns;
            else if (text.isEmpty())
                ++tooLarge;
            newRow.append(text);
        }
        result.appendRow(newRow, true);
    }
    if (onRows) {
        // Written as one column, which a table still in blocks of text keeps beside them.
        QStringList rowResults;
        // The extra place is for the corner cell.
        rowResults.reserve(rowCount + 1);
        for (int r = 0; r < rowCount; ++r) {
            const RowIndex row(r);
            const Dataset::RowView cells = input.rowTexts(row);
            // Starts afresh for each row, so a row with no numeric cell passes an empty list to
            // statisticText: "N/A" for an average, still a figure for a sum.
            NumberList values;
            for (const int number : columns) {
                bool ok = false;
                const double value = readNumber(cells, row, ColumnIndex(number - 1), ok, nonNumeric);
                if (ok)
                    values.append(value, cells.at(number - 1));
            }
            const QString text = statisticText(calculation, values);
            if (text == NotAvailable)
                ++invalidRows;
            else if (text.isEmpty())
                ++tooLarge;
            rowResults.append(text);
        }
        // The corner cell is calculated from all the selected numbers and not from the row or
        // column results. For columns holding 1 and 2, 3 beside a single 6, the average is 12 / 4
        // = 3, whereas averaging the column averages 2 and 6 would give 4. It is left out if no
        // number was found.
        if (onColumns && !allValues.isEmpty()) {
            rowResults.append(statisticText(calculation, allValues));
            if (rowResults.constLast().isEmpty())
                ++tooLarge;
        }
        result.setColumnValues(result.lastColumn(), rowResults);
    }

    if (invalidColumns > 0)
        m_warningMessages.append(
            QStringLiteral("Invalid results for %1 %2")
                .arg(QString::number(invalidColumns),
                     countNoun(invalidColumns, QStringLiteral("column"), QStringLiteral("columns"))));
    if (invalidRows > 0)
        m_warningMessages.append(
            QStringLiteral("Invalid results for %1 %2")
                .arg(QString::number(invalidRows),
                     countNoun(invalidRows, QStringLiteral("row"), QStringLiteral("rows"))));
    if (tooLarge > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(tooLarge));
    m_warningMessages.append(nonNumeric.lines(false));

    // The message follows from comparing sizes with the input, so it describes what was really
    // added and not just what was asked for.
    const bool columnAdded = result.columnCount() > input.columnCount();
    const bool rowAdded = result.rowCount() > input.rowCount();
    if (columnAdded && rowAdded)
        m_resultText = QStringLiteral("%1 col and row added").arg(name);
    else if (columnAdded)
        m_resultText = QStringLiteral("%1 col added").arg(name);
    else if (rowAdded)
        m_resultText = QStringLiteral("%1 row added").arg(name);
    else
        m_resultText = QStringLiteral("No changes");
    return result;
}

QString TransformStats::description() const
{
    return QStringLiteral("Calculate statistics from the selected column(s).");
}

// Enables the percentile setting for the two percentile calculations alone, the cases in which
// statisticText reads it.
QList<QPair<QString, bool>> TransformStats::parameterEnabledStates() const
{
    const Parameter *calculation = parameter(CalculationName);
    if (!calculation)
        return {};
    const QString text = calculation->selectionText();
    return {{PercentileName,
             text == statisticNames().at(PercentileInclusive)
                 || text == statisticNames().at(PercentileExclusive)}};
}
