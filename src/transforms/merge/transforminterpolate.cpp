/*
 * Appends a column to a copy of the top dataset, filled by looking up each number of a top column
 * on a curve of sample points. execute reads the points from two bottom columns, sorts them by x
 * and then passes each numeric top cell to interpolated, which relies on that sorting. Cells that
 * are not numbers or lie outside the samples are gathered in CellReport objects and become
 * messages after the pass. The order in which defineParameters adds the parameters matters,
 * because reorderInputs picks them by position, while execute and bindParameters find them by
 * name.
 */
#include "transforms/merge/transforminterpolate.h"

#include "core/columnanalysis.h"
#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// defineParameters creates the parameters under these names, and execute and bindParameters look
// them up by the same names.
const QString TopSampleColumnName = QStringLiteral("Top_Sample_Column");
const QString BottomSampleColumnName = QStringLiteral("Bottom_Sample_Column");
const QString BottomValueColumnName = QStringLiteral("Bottom_Value_Column");
const QString InterpolationTypeName = QStringLiteral("Interpolation_Type");

// The position of "Piecewise" in the choices that defineParameters gives the type parameter; the
// two must change together.
const int Piecewise = 0;
const int ListedCells = 5;
// Default columns are guessed only for inputs with fewer rows than this, as the guess has to look
// through their values.
const int NewColumnRowLimit = 10000;

// One usable bottom row: x from the sample column, y from the value column.
struct SamplePoint
{
    double x;
    double y;

    // Ties in x are ordered by y, so samples that share an x always end up in the same order,
    // whatever their order in the bottom dataset.
    bool operator<(const SamplePoint &other) const { return x < other.x || (x == other.x && y < other.y); }
};

// Cells that could not be used, the first few of them with their rows.
struct CellReport
{
    // Counts every reported cell, while lines stops growing at ListedCells; block derives the
    // "others" from the difference.
    int count = 0;
    QStringList lines;

    void add(const QString &cell, int row)
    {
        // Rows are counted from 0 in the code and from 1 in messages, so row 0 is shown as row 1.
        if (++count <= ListedCells)
            lines.append(QStringLiteral("'%1' at row %2").arg(cell, QString::number(row + 1)));
    }

    // The heading, the listed cells, "+ n other(s)" for the rest and an empty line.
    QStringList block(const QString &heading) const
    {
        QStringList block {heading};
        block += lines;
        // With 8 cells reported, 5 are listed and the next line reads "+ 3 others".
        const int others = count - lines.size();
        if (others > 0) {
            block.append(QStringLiteral("+ %1 %2").arg(
                QString::number(others),
                countNoun(others, QStringLiteral("other"), QStringLiteral("others"))));
        }
        block.append(QString());
        return block;
    }
};

QString valueNoun(int count)
{
    return countNoun(count, QStringLiteral("value"), QStringLiteral("values"));
}

// Gives the y at x. points must be sorted and not empty. Outside the samples the curve stays flat
// at the y of the nearest end, and nothing is extrapolated. Where several samples between the ends
// share an x, a lookup at exactly that x gives the largest of their y values, as the search below
// steps past the whole group.
double interpolated(const QVector<SamplePoint> &points, double x, bool piecewise)
{
    const SamplePoint &first = points.first();
    const SamplePoint &last = points.last();
    // The end tests include equality. A single point, or points that all share one x, are
    // therefore settled here and never reach the division below.
    if (x <= first.x)
        return first.y;
    if (x >= last.x)
        return last.y;
    // Finds the first point with an x greater than the one sought. As x now lies strictly between
    // the ends, this is neither the first point nor the end of the list, so the point before it
    // exists and next->x - previous.x is above zero.
    const auto next
        = std::upper_bound(points.begin(), points.end(), x,
                           [](double value, const SamplePoint &point) { return value < point.x; });
    const SamplePoint &previous = *(next - 1);
    // Halfway between two samples the lower one wins: with samples at 1 and 3, x = 2 takes the y
    // of 1.
    if (piecewise)
        return x - previous.x <= next->x - x ? previous.y : next->y;
    // Samples (1, 10) and (3, 20) give 10 + 10 * 0.5 / 2 = 12.5 at x = 1.5.
    const double y = previous.y + (next->y - previous.y) * (x - previous.x) / (next->x - previous.x);
    // Finite samples can still fail here: between y = -1e308 and y = 1e308 the difference of 2e308
    // is beyond the range of a double.
    if (std::isfinite(y))
        return y;
    // Differences of large values overflow; the point still lies between the two samples.
    const double fraction = (x * 0.5 - previous.x * 0.5) / (next->x * 0.5 - previous.x * 0.5);
    // The fraction was formed from halved x values, whose differences stay in range; the halving
    // cancels out in the quotient.
    return pointBetween(previous.y, next->y, fraction);
}

} // namespace

TransformInterpolate::TransformInterpolate()
    : Transform(TransformType::Interpolate)
{ }

QSet<QString> TransformInterpolate::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("interpolates") << QStringLiteral("samples") << QStringLiteral("sampling")
          << QStringLiteral("values") << QStringLiteral("numerical") << QStringLiteral("interpolation")
          << QStringLiteral("interpolating") << QStringLiteral("piecewise") << QStringLiteral("linear");
    return words;
}

void TransformInterpolate::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // value() gives null for an input that is not connected, so the parameters can be created
    // before there are any inputs.
    UpstreamNode *top = upstream.value(0);
    UpstreamNode *bottom = upstream.value(1);

    addNewNameParameters(*this, remember);

    auto *topSample = new Parameter(ParameterType::SingleColumn, TopSampleColumnName,
                                    QStringLiteral("Top sample column"), top);
    topSample->setToolTip(
        QStringLiteral("Select the column in the top input dataset that you want to sample in "
                       "the bottom input dataset."));
    addParameter(topSample);
    auto *bottomSample = new Parameter(ParameterType::SingleColumn, BottomSampleColumnName,
                                       QStringLiteral("Bottom sample column"), bottom);
    bottomSample->setToolTip(
        QStringLiteral("Select a column in the bottom dataset matching '%1'.").arg(topSample->label()));
    addParameter(bottomSample);
    auto *bottomValue = new Parameter(ParameterType::SingleColumn, BottomValueColumnName,
                                      QStringLiteral("Bottom value column"), bottom);
    bottomValue->setToolTip(QStringLiteral(
        "Select a column in the bottom dataset containing the values you want to interpolate."));
    addParameter(bottomValue);

    auto *type = new Parameter(ParameterType::Selection, InterpolationTypeName,
                               QStringLiteral("Interpolation type"), QStringLiteral("Linear"),
                               QStringList {QStringLiteral("Piecewise"), QStringLiteral("Linear")});
    type->setToolTip(QStringLiteral("The type of interpolation.\n\nClick the ? button for more details."));
    rememberParameter(remember, type);
    addParameter(type);

    // The column guesses below are for a newly placed transform with both inputs connected;
    // otherwise the columns stay unset here.
    if (!remember || !top || !bottom)
        return;
    const Dataset &topData = top->dataset();
    if (topData.rowCount() < NewColumnRowLimit) {
        const QList<ColumnIndex> numeric = numericColumns(topData, 1, true);
        // Column indexes count from 0 and column choices from 1, hence the + 1 here and below.
        if (!numeric.isEmpty())
            topSample->setValue(topSample->columnVariant(numeric.first().value() + 1));
    }
    const Dataset &bottomData = bottom->dataset();
    if (bottomData.rowCount() < NewColumnRowLimit) {
        const QList<ColumnIndex> numeric = numericColumns(bottomData, 2, true);
        // The first numeric column becomes the sample column and the second the value column. With
        // fewer than two, neither is set.
        if (numeric.size() == 2) {
            bottomSample->setValue(bottomSample->columnVariant(numeric.at(0).value() + 1));
            bottomValue->setValue(bottomValue->columnVariant(numeric.at(1).value() + 1));
        }
    }
}

Transform *TransformInterpolate::clone() const
{
    return cloneParametersInto(new TransformInterpolate);
}

void TransformInterpolate::bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection)
{
    Q_UNUSED(newConnection)
    bindTopAndBottom(upstream, parameter(TopSampleColumnName),
                     {parameter(BottomSampleColumnName), parameter(BottomValueColumnName)});
}

// Swaps the bindings when the inputs have changed places. The bottom value column moves to the
// other dataset along with the bottom sample column and loses its value, since its number was
// chosen for the columns of the old one.
bool TransformInterpolate::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    // Positions 2, 3 and 4 are the top sample, bottom sample and bottom value columns, after the
    // name parameters that defineParameters adds first. Another parameter added before them would
    // shift these positions.
    const QList<Parameter *> all = parameters();
    if (upstream.isEmpty() || all.size() < 5)
        return false;
    return swapBoundInputs(upstream, all.at(2), all.at(3), all.at(4));
}

// With an input and its parameters present, the result is the top dataset plus one column, even
// when there is nothing to interpolate; the column's cells then stay unfilled.
Dataset TransformInterpolate::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.isEmpty())
        return Dataset();
    const Parameter *autoName = parameter(AutoNewNameParameterName);
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *topSample = parameter(TopSampleColumnName);
    const Parameter *bottomSample = parameter(BottomSampleColumnName);
    const Parameter *bottomValue = parameter(BottomValueColumnName);
    const Parameter *type = parameter(InterpolationTypeName);
    if (!autoName || !newName || !topSample || !bottomSample || !bottomValue || !type)
        return Dataset();

    const Dataset &top = upstream.first()->dataset();
    Dataset result = top;
    result.appendColumn();
    const ColumnIndex newColumn = result.lastColumn();
    // Used while no value column is known; replaced further down by a name that includes the value
    // column's.
    QString name = newColumnName(*this, displayName());

    if (upstream.size() != 2) {
        m_resultText = QStringLiteral("Connect a second dataset");
    } else {
        const Dataset &bottom = upstream.at(1)->dataset();
        const int topNumber = columnNumberIn(*topSample, top);
        const int bottomNumber = columnNumberIn(*bottomSample, bottom);
        const int valueNumber = columnNumberIn(*bottomValue, bottom);

        // Past this test the numbers are at least 1 and name existing columns, so subtracting 1
        // gives valid indexes.
        if (topNumber == 0 || bottomNumber == 0 || valueNumber == 0) {
            m_resultText = QStringLiteral("No changes");
        } else {
            const ColumnIndex topColumn(topNumber - 1);
            const ColumnIndex sampleColumn(bottomNumber - 1);
            const ColumnIndex valueColumn(valueNumber - 1);

            QVector<SamplePoint> points;
            CellReport bottomMisses;
            const int bottomRows = bottom.rowCount();
            // Reading the samples takes the first half of the progress, writing the new column the
            // second.
            const ProgressStep sampling(bottomRows, 0.0, 0.5);
            const NumberReader numberReader;
            for (int r = 0; r < bottomRows; ++r) {
                emitProgress(sampling, r);
                const QString &sampleCell = bottom.cell(RowIndex(r), sampleColumn);
                bool ok = false;
                const double x = numberReader.read(sampleCell, &ok);
                // A row gives a point only when both of its cells are numbers. The value cell is
                // not looked at after a bad sample cell, so a row is reported at most once.
                if (!ok) {
                    bottomMisses.add(sampleCell, r);
                    continue;
                }
                const QString &valueCell = bottom.cell(RowIndex(r), valueColumn);
                const double y = numberReader.read(valueCell, &ok);
                if (!ok) {
                    bottomMisses.add(valueCell, r);
                    continue;
                }
                points.append({x, y});
            }

            int interpolatedCount = 0;
            // interpolated needs at least one point. Without any, the column stays unfilled and
            // the result text reports 0 values.
            if (!points.isEmpty()) {
                // The search in interpolated needs this order, and so does the range test below,
                // which takes the first and last points as the smallest and largest x.
                std::sort(points.begin(), points.end());
                const bool piecewise = type->selectionIndex() == Piecewise;
                CellReport topMisses;
                CellReport outOfRange;
                // The cells that miss are listed in row order, so the rows are read on this thread.
                const NumberWriter numberWriter;
                // The callback also changes interpolatedCount and both reports without locking,
                // which works only while one thread visits the rows.
                ColumnWritePass pass(*this, top, false);
                pass.write(
                    result, newColumn,
                    [&](const Dataset::RowView &cells, int r) {
                        const QString cell = cells.text(topColumn.value());
                        bool ok = false;
                        const double x = numberReader.read(cell, &ok);
                        if (!ok) {
                            topMisses.add(cell, r);
                            return QString();
                        }
                        // Such a cell is noted but still gets a value, that of the nearest end:
                        // with samples from 1 to 3, a 5 takes the y of 3 and counts as
                        // interpolated.
                        if (x < points.first().x || x > points.last().x)
                            outOfRange.add(cell, r);
                        ++interpolatedCount;
                        return numberWriter.write(interpolated(points, x, piecewise));
                    },
                    -1, nullptr, 0.5, 1.0);
                if (topMisses.count > 0) {
                    m_warningMessages
                        += topMisses.block(QStringLiteral("%1 non-numeric %2 in %3:")
                                               .arg(QString::number(topMisses.count),
                                                    valueNoun(topMisses.count), topSample->label()));
                }
                if (bottomMisses.count > 0) {
                    m_warningMessages
                        += bottomMisses.block(QStringLiteral("%1 non-numeric %2 in %3:")
                                                  .arg(QString::number(bottomMisses.count),
                                                       valueNoun(bottomMisses.count), bottomSample->label()));
                }
                // Information rather than a warning, because these cells did receive a value,
                // unlike the non-numeric ones.
                if (outOfRange.count > 0) {
                    m_infoMessages += outOfRange.block(
                        QStringLiteral("%1 %2 in %3 outside value range in %4:")
                            .arg(QString::number(outOfRange.count), valueNoun(outOfRange.count),
                                 topSample->label(), bottomSample->label()));
                }
            }
            name = newColumnName(*this,
                                 QStringLiteral("%1 %2").arg(displayName(), bottom.columnName(valueColumn)));
            m_resultText
                = QStringLiteral("%1 values interpolated").arg(formatInteger(interpolatedCount, true));
        }
    }

    // Names the column by its position, so no other column may be appended after newColumn before
    // this point.
    setLastColumnName(result, name);
    return result;
}

QString TransformInterpolate::description() const
{
    return QStringLiteral(
        "Create a new column in the top dataset by interpolating numerical values in the bottom dataset.");
}

QList<QPair<QString, bool>> TransformInterpolate::parameterEnabledStates() const
{
    return newNameEnabledStates(*this);
}
