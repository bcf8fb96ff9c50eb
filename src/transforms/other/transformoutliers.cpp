/*
 * Scores the numbers of one column and then acts on those whose score lies beyond the threshold,
 * working on a copy of the upstream table. execute has readNumbers gather the numeric cells into a
 * dense list, together with a map from table row to place in that list. score turns the list into
 * scores in the same order and two fences, and execute looks a row's score up through the map
 * while it walks the rows. The three stages report progress over 0 to 0.33, 0.33 to 0.66 and 0.66
 * to 1. Messages and the result text are left in members of the base class.
 */
#include "transforms/other/transformoutliers.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/heldcellwrites.h"
#include "transforms/parameter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keys of the parameters: defineParameters registers them under these names, and execute and
// parameterEnabledStates look them up by the same ones.
const QString ScoreByName = QStringLiteral("Score_By");
const QString ThresholdName = QStringLiteral("Threshold");
const QString ActionName = QStringLiteral("Action");
const QString NewValueName = QStringLiteral("New_Value");
const QString NonNumericName = QStringLiteral("Non_Numeric");
const QString AddScoresName = QStringLiteral("Add_Scores");

// The values are positions in the choice lists below, because execute compares them with
// selectionIndex(). Reordering a list without its enum would silently swap the meanings.
enum ScoreBy { InterQuartileRange = 0, StandardDeviation = 1 };
enum Action { ChangeToThreshold = 0, RemoveOutlierRows = 1, KeepOutlierRows = 2, SetValue = 3 };
// Limits the example cells twice: while a range of rows is read and again when the ranges are
// merged.
const int ShownNonNumeric = 5;

const QStringList &scoreByChoices()
{
    static const QStringList choices {QStringLiteral("Inter Quartile Range"),
                                      QStringLiteral("Standard Deviation")};
    return choices;
}

const QStringList &actionChoices()
{
    static const QStringList choices {QStringLiteral("Change to threshold"),
                                      QStringLiteral("Remove outlier rows"),
                                      QStringLiteral("Keep outlier rows"), QStringLiteral("Set value")};
    return choices;
}

const QStringList &nonNumericChoices()
{
    // No enum mirrors this list: execute tests for index 1, so "Treat as outlier" must stay
    // second.
    static const QStringList choices {QStringLiteral("Treat as not outlier"),
                                      QStringLiteral("Treat as outlier")};
    return choices;
}

// The numbers of the information lines: 'g' with 6 digits in the C locale, whatever the default.
QString outlierValueText(double value)
{
    // For example, 1234567 shows as 1.23457e+06. This rounding is for messages; a clipped cell
    // gets its fence through formatNumber instead.
    return QLocale::c().toString(value, 'g', 6);
}

} // namespace

TransformOutliers::TransformOutliers()
    : Transform(TransformType::Outliers)
{ }

QSet<QString> TransformOutliers::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("deviation") << QStringLiteral("standard") << QStringLiteral("fence")
          << QStringLiteral("iqr") << QStringLiteral("score") << QStringLiteral("scoring")
          << QStringLiteral("zscore") << QStringLiteral("z") << QStringLiteral("threshold")
          << QStringLiteral("winsorize") << QStringLiteral("outliers");
    return words;
}

void TransformOutliers::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    // Unlike the parameters in the loop at the end, the column is not passed to rememberParameter;
    // its default is set from the input, which is null when there is no upstream node.
    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column to check for outliers."));
    addParameter(column);

    auto *scoreBy = new Parameter(ParameterType::Selection, ScoreByName, QStringLiteral("Score by"),
                                  scoreByChoices().first(), scoreByChoices());
    scoreBy->setToolTip(QStringList {
        QStringLiteral("How to score outliers."),
        QStringLiteral("%1: Number of IQRs above Q3 or below Q1.").arg(scoreByChoices().at(0)),
        QStringLiteral("%1: Number of Standard Deviations from average (mean).").arg(scoreByChoices().at(1))}
                            .join(QLatin1Char('\n')));

    auto *threshold = new Parameter(ParameterType::Real, ThresholdName, QStringLiteral("Threshold"), 1.5);
    // A minimum above 0 matters to execute: a score of 0, given to numbers between the quartiles
    // and to numbers that could not be scored, then lies inside -threshold to +threshold.
    threshold->setMinimumReal(1.0);
    threshold->setMaximumReal(100.0);
    threshold->setToolTip(
        QStringLiteral("If a value has a score greater than +threshold or less than -threshold, "
                       "it is considered an outlier."));

    auto *action = new Parameter(ParameterType::Selection, ActionName, QStringLiteral("Action"),
                                 actionChoices().first(), actionChoices());
    action->setToolTip(QStringLiteral("The action to take for outliers."));

    auto *newValue = new Parameter(ParameterType::Text, NewValueName, QStringLiteral("Value"), QString());
    // An empty value is a legitimate choice, as it blanks the outlier cells, so it is not
    // highlighted as something left to fill in.
    newValue->setHighlightIfEmpty(false);
    newValue->setToolTip(QStringLiteral("Choose the new value to set for outliers."));

    auto *nonNumeric = new Parameter(ParameterType::Selection, NonNumericName, QStringLiteral("Non-numeric"),
                                     nonNumericChoices().first(), nonNumericChoices());
    nonNumeric->setToolTip(
        QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a number may "
                       "depend on your 'Locale' setting in 'Preferences'."));

    Parameter *addScores
        = boolParameter(AddScoresName, QStringLiteral("add score column"), false,
                        QStringLiteral("Check to add a new column containing the outlier scoring."));

    // The order of this list is the order in which the parameters are added, after the column. A
    // remembered value is applied before its parameter is added.
    for (Parameter *parameter : {scoreBy, threshold, action, newValue, nonNumeric, addScores}) {
        rememberParameter(remember, parameter);
        addParameter(parameter);
    }
}

Transform *TransformOutliers::clone() const
{
    return cloneParametersInto(new TransformOutliers);
}

// Returns an empty dataset when a parameter is absent or there is not exactly one input. Other
// problems, such as too few numbers or a spread of 0, become warnings and the table is still
// returned.
Dataset TransformOutliers::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *scoreBy = parameter(ScoreByName);
    const Parameter *threshold = parameter(ThresholdName);
    const Parameter *action = parameter(ActionName);
    const Parameter *newValue = parameter(NewValueName);
    const Parameter *nonNumeric = parameter(NonNumericName);
    const Parameter *addScores = parameter(AddScoresName);
    if (upstream.size() != 1 || !column || !scoreBy || !threshold || !action || !newValue || !nonNumeric
        || !addScores)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    // Cells are read from input and changes go to result, so a row is judged by its upstream text
    // whatever has been written already.
    Dataset result = input;
    ColumnIndex scoreColumn = ColumnIndex::invalid();
    // The score column is appended before the target column is checked, so it is present in the
    // result even when no scores can be worked out; its cells are then not written here.
    if (addScores->boolValue()) {
        result.appendColumn();
        scoreColumn = result.lastColumn();
        result.setColumnName(scoreColumn, QStringLiteral("Score"));
    }

    int changed = 0;
    int nonNumericCount = 0;
    const int number = column->columnIndexValue();
    // The parameter counts columns from 1, hence the subtraction below. A number of 0 or one past
    // the last column skips the reading, scoring and acting.
    if (number > 0 && number <= input.columnCount()) {
        const ColumnIndex target(number - 1);
        const double t = threshold->realValue();
        const int how = action->selectionIndex();
        const QString replacement = newValue->stringValue();
        const bool nonNumericIsOutlier = nonNumeric->selectionIndex() == 1;

        // Reading, in ranges of rows on the task pool where the table is large.
        QVector<double> values;
        // Each row's place among the numbers, -1 for a non-numeric cell.
        std::vector<int> numberOfRow;
        QStringList examples;
        const int rowCount = input.rowCount();
        // Fills values, numberOfRow, nonNumericCount and examples together. For cells 3, x, 7 the
        // values are 3 and 7, and numberOfRow is 0, -1, 1.
        readNumbers(input, target, values, numberOfRow, nonNumericCount, examples);
        m_infoMessages.append(QStringLiteral("%1 numeric values").arg(values.size()));

        // With fewer than three numbers no action is taken at all: non-numeric rows stay too, even
        // when the option treats them as outliers.
        if (values.size() < 3) {
            m_warningMessages.append(QStringLiteral("Insufficient numeric values to calculate outliers."));
        } else {
            const Scoring scoring = score(values, scoreBy->selectionIndex(), t);
            m_infoMessages.append(QStringLiteral("Lower fence=%1").arg(outlierValueText(scoring.lowerFence)));
            m_infoMessages.append(QStringLiteral("Upper fence=%1").arg(outlierValueText(scoring.upperFence)));
            // An empty score list is how score reports a spread of 0. The lookups below depend on
            // this flag, since indexing the empty list would read out of bounds.
            const bool scored = !scoring.scores.empty();
            if (scoreColumn.isValid() && scored) {
                // Written as the scoring ends, within no share of the progress of its own.
                const NumberWriter numbers;
                ColumnWritePass(*this, input, true)
                    .write(
                        result, scoreColumn,
                        [&](const Dataset::RowView &, int r) {
                            // Scores are stored by place among the numbers, not by row, so the row
                            // has to go through the map. A non-numeric cell gets an empty score.
                            const int i = numberOfRow[size_t(r)];
                            return i < 0 ? QString() : numbers.write(scoring.scores[size_t(i)]);
                        },
                        -1, nullptr, 0.66, 0.66);
            }

            // Acting, from the last row up. The changed cells are written as one column and the
            // rows kept are picked at once, beside and in the blocks of a table still in them:
            // removing rows one by one moves every row after each.
            HeldCellWrites cells(input);
            const ProgressStep acting(rowCount, 0.66, 1.0);
            // Holds the row numbers to keep, gathered in descending order because the walk runs
            // upwards through the table; h counts the other way so that progress still rises.
            std::vector<int> kept;
            for (int h = 0, r = rowCount - 1; r >= 0; --r, ++h) {
                emitProgress(acting, h);
                const int i = numberOfRow[size_t(r)];
                // After a failed score the numbers are no outliers; only non-numeric cells follow the option.
                const bool numeric = i >= 0;
                const double s = numeric && scored ? scoring.scores[size_t(i)] : 0.0;
                // Both comparisons are strict, so a score exactly at the threshold is no outlier.
                // With a threshold of 1.5, scores of 1.5 and -1.5 stay and 1.6 is taken.
                const bool outlier = numeric ? (s < -t || s > t) : nonNumericIsOutlier;
                if (how == ChangeToThreshold) {
                    // A number that is no outlier also gets the upper fence here, but the test
                    // below discards it. That test also keeps an infinite fence from being written
                    // into a cell, and leaves non-numeric cells alone.
                    const double fence = s < -t ? scoring.lowerFence : scoring.upperFence;
                    if (numeric && outlier && std::isfinite(fence)) {
                        cells.write(RowIndex(r), target, formatNumber(fence));
                        ++changed;
                    }
                } else if (how == RemoveOutlierRows || how == KeepOutlierRows) {
                    // One comparison serves both actions: when keeping outliers a row stays if
                    // outlier is true, when removing them it stays if outlier is false.
                    // Non-numeric rows follow their option in either case.
                    if (outlier == (how == KeepOutlierRows))
                        kept.push_back(r);
                } else if (how == SetValue) {
                    // A cell that already holds the replacement text is neither written nor
                    // counted, so the "changed" figure covers real differences.
                    if (outlier && input.cellView(RowIndex(r), target) != replacement) {
                        cells.write(RowIndex(r), target, replacement);
                        ++changed;
                    }
                }
            }
            cells.writeInto(result);
            if (how == RemoveOutlierRows || how == KeepOutlierRows) {
                // Puts the kept rows back into table order before selectRows. The score column was
                // written earlier, by input row, so its cells have to be in place before rows are
                // dropped.
                std::reverse(kept.begin(), kept.end());
                if (int(kept.size()) < rowCount)
                    result.selectRows(kept);
            }
        }

        // Reported even when there were too few numbers to score, since the non-numeric cells may
        // be the reason.
        if (nonNumericCount > 0) {
            m_warningMessages.append(nonNumericReport(nonNumericCount, examples));
            if (how == ChangeToThreshold)
                m_warningMessages.append(QStringLiteral("Can't change non-numeric values to threshold."));
        }
    }

    QStringList parts;
    // Rows removed and columns added are worked out from the sizes of the two tables, while
    // changed cells have to be counted as they are written.
    const int removed = input.rowCount() - result.rowCount();
    if (removed > 0)
        parts.append(rowsRemovedText(removed));
    if (changed > 0)
        parts.append(QStringLiteral("%1 changed").arg(formatInteger(changed, true)));
    const int added = result.columnCount() - input.columnCount();
    if (added > 0)
        parts.append(QStringLiteral("%1 %2 added").arg(formatInteger(added, true), colNoun(added)));
    if (nonNumericCount > 0)
        parts.append(QStringLiteral("%1 non-numeric").arg(formatInteger(nonNumericCount, true)));
    m_resultText = parts.isEmpty() ? QStringLiteral("No changes") : parts.join(QStringLiteral(", "));
    return result;
}

// Ranges of rows are read into separate parts, and the merge step joins them. The places it hands
// out follow the order of merging, so the parts have to arrive in row order for values to be in
// row order.
void TransformOutliers::readNumbers(const Dataset &input, ColumnIndex column, QVector<double> &values,
                                    std::vector<int> &numberOfRow, int &nonNumericCount,
                                    QStringList &examples)
{
    struct Part
    {
        // A range has a reader, lists and count of its own, so ranges read at the same time share
        // no changing state.
        NumberReader numbers;
        QVector<double> values;
        std::vector<int> rows;
        int nonNumeric = 0;
        QStringList examples;
    };
    const int rowCount = input.rowCount();
    // Rows start as -1 and the merge overwrites those with a number, so non-numeric rows need no
    // further marking.
    numberOfRow.assign(size_t(rowCount), -1);
    RowRangePass pass(*this, input);
    const Dataset &table = pass.table();
    pass.run([](int, int) { return Part(); },
             [&](Part &part, int first, int end, const RowRangePass::RowProgress &progress) {
                 Dataset::RowWalk rows(table, RowIndex(first));
                 for (int r = first; r < end; ++r) {
                     if (!progress.atRow(r))
                         return;
                     // The walk moves on by one row at each call to next(), so it must be called
                     // exactly once per turn of the loop to stay in step with r.
                     const QStringView text = rows.next().at(column.value());
                     bool ok = false;
                     const double value = part.numbers.read(text, &ok);
                     if (ok) {
                         part.rows.push_back(r);
                         part.values.append(value);
                     } else if (++part.nonNumeric <= ShownNonNumeric) {
                         // Both texts go into one arg call, so a cell that itself contains "%2" is
                         // not taken for a placeholder. Row numbers are shown counting from 1.
                         part.examples.append(
                             QStringLiteral("'%1' at row %2").arg(text, QString::number(r + 1)));
                     }
                 }
             },
             [&](Part &part) {
                 // Must run before the part's values are appended, because values.size() is the
                 // place of its first number. With 2 numbers merged already, a part with rows 7
                 // and 9 gives them places 2 and 3.
                 for (size_t i = 0; i < part.rows.size(); ++i)
                     numberOfRow[size_t(part.rows[i])] = values.size() + int(i);
                 values += part.values;
                 for (const QString &example : qAsConst(part.examples)) {
                     if (examples.size() < ShownNonNumeric)
                         examples.append(example);
                 }
                 nonNumericCount += part.nonNumeric;
                 // Releases the part's lists once they are merged, so the numbers are not held
                 // twice for longer than needed.
                 part = Part();
                 return true;
             },
             0.0, 0.33);
}

TransformOutliers::Scoring TransformOutliers::score(const QVector<double> &values, int scoreBy,
                                                    double threshold)
{
    // Scores do not change with the scale, so they are worked out on the values scaled by a power of
    // two (which is exact), where no difference or spread can overflow.
    const int exponent = scaleExponentOf(values);
    QVector<double> scaled;
    scaled.reserve(values.size());
    for (const double value : values)
        scaled.append(std::ldexp(value, -exponent));
    const auto unscaled = [exponent](double value) { return std::ldexp(value, exponent); };

    Scoring scoring;
    double centreLow = 0.0;
    double centreHigh = 0.0;
    double spread = 0.0;
    if (scoreBy == StandardDeviation) {
        spread = standardDeviationOf(scaled, nullptr);
        // Stops before the division by the spread. The empty score list tells execute that nothing
        // was scored, and the warning tells the user why.
        if (spread == 0.0) {
            m_warningMessages.append(
                QStringLiteral("Standard deviation = %1.").arg(outlierValueText(spread)));
            return scoring;
        }
        // With both centres at the mean, the fence formula at the end serves both methods. For a
        // mean of 10, a deviation of 2 and a threshold of 1.5 the fences are 7 and 13, and a value
        // of 14 scores 2.
        centreLow = centreHigh = meanOf(scaled, nullptr);
        m_infoMessages.append(QStringLiteral("Average (mean)=%1").arg(outlierValueText(unscaled(centreLow))));
        m_infoMessages.append(
            QStringLiteral("Standard deviation=%1").arg(outlierValueText(unscaled(spread))));
    } else {
        const QPair<double, double> quartiles = quartilesOf(scaled, nullptr);
        spread = quartiles.second - quartiles.first;
        // Can happen although the values differ: 1, 5, 5, 5, 5, 5, 5, 9 has both quartiles at 5,
        // so even 1 and 9 get no score.
        if (spread == 0.0) {
            m_warningMessages.append(
                QStringLiteral("Inter quartile range = %1.").arg(outlierValueText(spread)));
            return scoring;
        }
        centreLow = quartiles.first;
        centreHigh = quartiles.second;
        // The centres and the spread are on the reduced scale, so they are scaled back before they
        // are shown; the scores, being ratios, need no such step.
        m_infoMessages.append(QStringLiteral("Quartile 1=%1").arg(outlierValueText(unscaled(centreLow))));
        m_infoMessages.append(QStringLiteral("Quartile 3=%1").arg(outlierValueText(unscaled(centreHigh))));
        m_infoMessages.append(
            QStringLiteral("Inter Quartile Range=%1").arg(outlierValueText(unscaled(spread))));
    }

    const int count = scaled.size();
    scoring.scores.resize(size_t(count));
    const ProgressStep scaling(count, 0.33, 0.66);
    for (int i = 0; i < count; ++i) {
        emitProgress(scaling, i);
        const double x = scaled.at(i);
        // Stays 0 for a value between the quartiles. With quartiles 10 and 20 and a threshold of
        // 1.5, 15 scores 0, 40 scores 2, and the fences are -5 and 35.
        double s = 0.0;
        if (scoreBy == StandardDeviation)
            s = (x - centreLow) / spread;
        else if (x < centreLow)
            s = (x - centreLow) / spread;
        else if (x > centreHigh)
            s = (x - centreHigh) / spread;
        scoring.scores[size_t(i)] = s;
    }
    // A fence beyond the range of a double is infinite: no value lies outside it.
    scoring.lowerFence = unscaled(centreLow - spread * threshold);
    scoring.upperFence = unscaled(centreHigh + spread * threshold);
    return scoring;
}

QString TransformOutliers::description() const
{
    return QStringLiteral("Find outlier numerical values.");
}

QList<QPair<QString, bool>> TransformOutliers::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    // The replacement value matters just for "Set value", and the non-numeric option has no effect
    // when clipping, since execute clips numbers alone.
    if (const Parameter *action = parameter(ActionName)) {
        states.append({NewValueName, action->selectionIndex() == SetValue});
        states.append({NonNumericName, action->selectionIndex() != ChangeToThreshold});
    }
    return states;
}
