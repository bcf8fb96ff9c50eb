/*
 * Calculates a statistic over a window of rows that slides down one column, and appends the
 * figures as a new column. execute works in three stages that share the progress bar: it reads the
 * cells into numbers (up to 0.4), slides the window in row order and stores a figure per row (up
 * to 0.8), then writes the column (up to 1.0). Only the last stage is free of row order, since by
 * then each row's figure stands by itself. Cells that are not numbers and figures that are too
 * large become warnings.
 */
#include "transforms/column/transformmoving.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/cellexamples.h"
#include "transforms/column/movingwindow.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString CalculationName = QStringLiteral("Calculation");
const QString IntervalName = QStringLiteral("Interval");
const QString OffsetName = QStringLiteral("Offset");
const QString IncompleteName = QStringLiteral("Incomplete");

// The statistics in the order of the choice list.
enum class Statistic : int { Average, Median, Sum, Minimum, Maximum, Range };

// The position of each text is the value of the Statistic it stands for, because execute casts the
// selected index to the enum. An entry added or moved here must be added or moved there too.
QStringList calculationChoices()
{
    return {QStringLiteral("Average"), QStringLiteral("Median"),  QStringLiteral("Sum"),
            QStringLiteral("Minimum"), QStringLiteral("Maximum"), QStringLiteral("Range")};
}

// The first entry has to stay first: execute takes index 0 to mean that incomplete rows are left
// empty.
QStringList incompleteChoices()
{
    return {QStringLiteral("Set empty"), QStringLiteral("Calculate from available")};
}

// Warnings quote this many cells that are not numbers; the rest are counted.
const int QuotedNonNumbers = 4;

// The window must hold at least one number, which execute makes sure of by skipping rows with a
// count of zero. The return after the switch is reached only by a value outside the enum, such as
// one cast from an index of -1.
double statisticOf(Statistic statistic, MovingWindow &window)
{
    switch (statistic) {
    case Statistic::Average:
        return window.mean();
    case Statistic::Median:
        return window.median();
    case Statistic::Sum:
        return window.sum();
    case Statistic::Minimum:
        return window.minimum();
    case Statistic::Maximum:
        return window.maximum();
    case Statistic::Range:
        return window.maximum() - window.minimum();
    }
    return 0;
}

} // namespace

TransformMoving::TransformMoving()
    : Transform(TransformType::Moving)
{ }

QSet<QString> TransformMoving::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"sma", "simple", "range", "maximum", "minimum", "sum", "median", "mean", "average", "cumulative",
          "window", "offset", "interval", "running", "rolling", "moving"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformMoving::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("Calculate a moving average/median/sum/min/max for this column."));
    addParameter(column);

    auto *calculation
        = new Parameter(ParameterType::Selection, CalculationName, QStringLiteral("Calculation"),
                        calculationChoices().first(), calculationChoices());
    calculation->setToolTip(QStringLiteral("Choose the statistic to be calculated."));
    rememberParameter(remember, calculation);
    addParameter(calculation);

    auto *interval = new Parameter(ParameterType::Int, IntervalName, QStringLiteral("Interval"), 7);
    // At least one row, so that the window's start is never after its end before it is cut to the
    // table.
    interval->setMinimumInt(1);
    interval->setMaximumInt(999999);
    interval->setToolTip(
        QStringLiteral("The number of rows to calculate the moving average/median/sum/min/max/"
                       "range over.\nClick the ? button for more details."));
    rememberParameter(remember, interval);
    addParameter(interval);

    auto *offset = new Parameter(ParameterType::Int, OffsetName, QStringLiteral("Offset"), 0);
    offset->setMinimumInt(-999999);
    offset->setMaximumInt(999999);
    offset->setToolTip(QStringLiteral(
        "The number of rows above (negative) or below (positive) the current row at which the interval "
        "ends.\nE.g. 'Interval'=3 and 'Offset'=0 uses the current row and the 2 rows above it.\n'Interval'=3 "
        "and 'Offset'=1 uses the rows from 1 above to 1 below the current row.\nClick the ? button for more "
        "details."));
    rememberParameter(remember, offset);
    addParameter(offset);

    auto *incomplete
        = new Parameter(ParameterType::Selection, IncompleteName, QStringLiteral("Incomplete values"),
                        incompleteChoices().first(), incompleteChoices());
    incomplete->setToolTip(
        QStringLiteral("Choose what to do for rows that do not have a full interval of data."));
    rememberParameter(remember, incomplete);
    addParameter(incomplete);
}

Transform *TransformMoving::clone() const
{
    return cloneParametersInto(new TransformMoving);
}

Dataset TransformMoving::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    // No path here sets the error flag: trouble with cells or figures is reported through
    // warnings, and a missing parameter gives an empty dataset.
    Q_UNUSED(error)
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *calculation = parameter(CalculationName);
    const Parameter *interval = parameter(IntervalName);
    const Parameter *offset = parameter(OffsetName);
    const Parameter *incomplete = parameter(IncompleteName);
    // The two naming parameters are not read directly below. They come from addNewNameParameters
    // and are needed by newColumnName at the end.
    if (upstream.size() != 1 || !parameter(AutoNewNameParameterName) || !parameter(NewNameParameterName)
        || !column || !calculation || !interval || !offset || !incomplete)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    result.appendColumn();
    const ColumnIndex target = result.lastColumn();
    const QString statisticText = calculation->selectionText();
    const int number = column->columnIndexValue();
    qint64 calculated = 0;

    // Column numbers count from 1, so zero means that none is chosen. The new column is still
    // appended and named, as "Moving Average" for example, and reported with 0 values calculated.
    if (number > 0) {
        const ColumnIndex source(number - 1);
        const auto statistic = Statistic(calculation->selectionIndex());
        const qint64 width = interval->intValue();
        const qint64 shift = offset->intValue();
        const bool setEmpty = incomplete->selectionIndex() == 0;
        const int rowCount = input.rowCount();

        NumberList numbers;
        numbers.reserve(rowCount);
        QVector<bool> isNumber(rowCount, false);
        CellExamples quoted(QuotedNonNumbers);
        const NumberReader reader;
        const ProgressStep reading(rowCount, 0.0, 0.4);
        // The walk gives out rows in order, so next() has to be called exactly once per turn for r
        // to remain the number of the row read.
        Dataset::RowWalk rows(input, RowIndex(0));
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(reading, r);
            const QStringView cell = rows.next().at(source.value());
            bool ok = false;
            const double value = reader.read(cell, &ok);
            numbers.append(ok ? value : 0.0, ok ? cell : QStringView());
            if (ok) {
                isNumber[r] = true;
            } else {
                quoted.addMade([&] {
                    return QStringLiteral("'%1' is not a numerical value in row %2.")
                        .arg(cell.toString(), QString::number(r + 1));
                });
            }
        }
        // The first few cells that are not numbers are quoted, the rest counted.
        QStringList warnings = quoted.lines(false);

        MovingWindow window(numbers, isNumber);
        // Worked out in row order, as the window slides, and then written as one column in ranges
        // of rows on threads, beside the blocks of a table still in them.
        std::vector<double> figures(size_t(rowCount), 0.0);
        // Tells a row without a figure from one whose figure is 0. Chars rather than packed bits
        // also give each row its own byte.
        std::vector<char> figured(size_t(rowCount), 0);
        int tooLarge = 0;
        const ProgressStep averaging(rowCount, 0.4, 0.8);
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(averaging, r);
            // Both ends are included and are kept in 64 bits, as a row number plus the offset
            // could pass the range of int. For r = 5, an interval of 3 and an offset of 1, end is
            // 6 and start is 4.
            qint64 end = r + shift;
            qint64 start = end - width + 1;
            // Judged before the ends are cut to the table, since afterwards a short window would
            // look like a full one. In a table of 10 rows with an interval of 3 and no offset,
            // rows 0 and 1 are incomplete.
            const bool isIncomplete = start < 0 || end > rowCount - 1;
            if (isIncomplete && setEmpty)
                continue;
            start = std::max<qint64>(start, 0);
            end = std::min<qint64>(end, rowCount - 1);
            // The window can lie wholly outside the table. With 10 rows, r = 9, an offset of 3 and
            // an interval of 2, it would span 11 to 12; cutting the end to 9 puts it before the
            // start.
            if (end < start)
                continue;
            // As r grows, neither end ever moves back, even after the cut, so the window only
            // slides forward. Working through the rows in another order would break that.
            window.moveTo(int(start), int(end));
            if (window.count() == 0)
                continue;
            const double figure = statisticOf(statistic, window);
            // A figure beyond the range of numbers leaves its cell empty.
            if (!std::isfinite(figure)) {
                ++tooLarge;
                continue;
            }
            figures[size_t(r)] = figure;
            figured[size_t(r)] = 1;
            ++calculated;
        }
        const NumberWriter writer;
        ColumnWritePass pass(*this, input, true);
        pass.write(
            result, target,
            [&](const Dataset::RowView &, int r) {
                // Only reads the two finished vectors, so ranges can be written in any order. Rows
                // without a figure get an empty cell.
                return figured[size_t(r)] ? writer.write(figures[size_t(r)]) : QString();
            },
            -1, nullptr, 0.8, 1.0);

        if (tooLarge > 0)
            warnings.append(tooLargeLeftEmptyText(tooLarge));
        m_warningMessages.append(warnings);
    }

    // The automatic name is a proposal that newColumnName weighs against the naming parameters.
    // Averaging a column headed Price proposes "Moving Average Price".
    const QString automaticName = number > 0
        ? QStringLiteral("Moving %1 %2").arg(statisticText, input.headers().value(number - 1))
        : QStringLiteral("Moving %1").arg(statisticText);
    setLastColumnName(result, newColumnName(*this, automaticName));
    m_resultText = QStringLiteral("%1 %2 calculated")
                       .arg(formatInteger(calculated, true),
                            countNoun(calculated, QStringLiteral("value"), QStringLiteral("values")));
    return result;
}

QString TransformMoving::description() const
{
    return QStringLiteral(
        "Add a new column with a moving average/median/sum/min/max/range of the selected column.");
}

// Belongs with addNewNameParameters in defineParameters: the states returned here concern the
// parameters added there.
QList<QPair<QString, bool>> TransformMoving::parameterEnabledStates() const
{
    return newNameEnabledStates(*this);
}
