/*
 * Rescales the numeric cells of the chosen columns against a sum, a maximum, or a minimum and
 * maximum, taken over the whole selection, each column or each row. The execute method reads the
 * input into memory, works out one offset and range per group, turns the stored numbers into
 * scaled values, and only then writes the cells. The steps can't be merged, since a group's range
 * is known only when its last number has been read. The tables numbers and isNumber carry the
 * state between steps, the second ending up as an outcome per cell.
 */
#include "transforms/format/transformscale.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/cellexamples.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QMap>

#include <cmath>
#include <vector>

namespace {

const QString FromName = QStringLiteral("From");
const QString ToName = QStringLiteral("To");
const QString ByName = QStringLiteral("By");
const QString OfName = QStringLiteral("Of");

// The values are positions in the choice list built in defineParameters, because execute compares
// them with selectionIndex(). Reordering one without the other would silently apply the wrong
// mode.
enum By { BySum = 0, ByMaximum = 1, ByMinimumMaximum = 2 };
enum Of { AllValues = 0, EachColumn = 1, EachRow = 2 };

const QString NumberExpected = QStringLiteral("Error: number expected");
const QString DivideByZero = QStringLiteral("Error: divide by 0");

// The offset and range are kept scaled by 2^-exponent, as the group's numbers are when they are
// scaled: sums and differences of large numbers then stay finite, and the scaling itself is exact.
struct Group
{
    QVector<double> numbers;
    int exponent = 0;
    double offset = 0;
    // The divisor: the sum, the maximum, or the maximum less the minimum. At 0 the group can't be
    // scaled.
    double range = 0;
};

} // namespace

TransformScale::TransformScale()
    : Transform(TransformType::Scale)
{ }

QSet<QString> TransformScale::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"normalisation", "normalization", "normalise", "normalize", "maximum", "minimum",
                             "scorings", "scores", "feature", "standardization", "rescaling", "rescale",
                             "range", "convert", "scoring", "percentages", "scaling", "scales"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformScale::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    auto *from = new Parameter(ParameterType::Int, FromName, QStringLiteral("Scale from "), 0);
    from->setMinimumInt(-2147483647);
    rememberParameter(remember, from);
    from->setToolTip(
        QStringLiteral("The value to scale from (e.g. if set to 0 the minimum value will be scaled to 0)."));
    addParameter(from);

    auto *to = new Parameter(ParameterType::Int, ToName, QStringLiteral("Scale to "), 100);
    // Starting at 1 keeps the target positive for Sum and Maximum. It may still lie below 'Scale
    // from': with from 100 and to 1 the span is -99, so the minimum becomes 100 and the maximum 1.
    to->setMinimumInt(1);
    rememberParameter(remember, to);
    to->setToolTip(QStringLiteral("The value to scale to (e.g. 100 for a percentage, 1 for 0 to 1)."));
    addParameter(to);

    const QStringList byChoices {"Sum", "Maximum", "Minimum & Maximum"};
    auto *by = new Parameter(ParameterType::Selection, ByName, QStringLiteral("Using"), byChoices.first(),
                             byChoices);
    rememberParameter(remember, by);
    by->setToolTip(
        QStringLiteral("Scale so that:\n%1: all values sum to the '%4' value.\n%2: the maximum value "
                       "scales to the '%4' value.\n%3: the minimum value scales to the '%5' value and "
                       "the maximum value scales to the '%4' value.")
            .arg(byChoices.at(0), byChoices.at(1), byChoices.at(2), to->label().trimmed(),
                 from->label().trimmed()));
    addParameter(by);

    const QStringList ofChoices {"All values", "Each column", "Each row"};
    auto *of = new Parameter(ParameterType::Selection, OfName, OfName, ofChoices.first(), ofChoices);
    rememberParameter(remember, of);
    of->setToolTip(QStringLiteral("Whether to scale for all values or separately by column or by row."));
    addParameter(of);
}

Transform *TransformScale::clone() const
{
    return cloneParametersInto(new TransformScale);
}

// Returns an empty dataset unless there is exactly one input and the five parameters looked up
// here exist.
Dataset TransformScale::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *from = parameter(FromName);
    const Parameter *to = parameter(ToName);
    const Parameter *by = parameter(ByName);
    const Parameter *of = parameter(OfName);
    if (!columns || !from || !to || !by || !of)
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    if (!frame.hasColumns()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    const int fromValue = from->intValue();
    const int toValue = to->intValue();
    const int byIndex = by->selectionIndex();
    const int ofIndex = of->selectionIndex();

    const Dataset &input = frame.input();
    const int rowCount = input.rowCount();
    const QList<ColumnIndex> &selected = frame.columns();
    // Gives the group a cell belongs to. The grouping step and the scaling step must both use it,
    // as the second looks up what the first stored. Column keys are column indexes of the dataset,
    // not positions in the selection; with All values every cell shares key 0.
    const auto groupKey = [&](int row, ColumnIndex column) {
        return ofIndex == EachColumn ? column.value() : ofIndex == EachRow ? row : 0;
    };

    // Reading pass: every cell is read once in place, in ranges on threads, and the numbers are
    // kept for the writing pass.
    const int columnCount = selected.size();
    // Indexed by position in the selection, then by row. Both tables get their full size here, so
    // the threads below fill in elements without anything being moved.
    std::vector<std::vector<double>> numbers(size_t(columnCount), std::vector<double>(size_t(rowCount), 0.0));
    // One char per cell and not std::vector<bool>, which packs bits: two threads writing
    // neighbouring rows at the border of their ranges could then alter the same byte. It starts at
    // 0, the NotNumber outcome below, so a cell that fails to parse needs no write.
    std::vector<std::vector<char>> isNumber(size_t(columnCount), std::vector<char>(size_t(rowCount), 0));
    CellExamples nonNumeric;
    CellExamples negative;
    {
        struct Reading
        {
            CellExamples nonNumeric;
            CellExamples negative;
        };
        RowRangePass pass(*this, input);
        const Dataset &reads = pass.table();
        const NumberReader reader;
        const auto cellLine = [&](QStringView text, ColumnIndex column, int r) {
            return QStringLiteral("'%1' at column '%2' row %3")
                .arg(text.toString(), input.columnName(column), QString::number(r + 1));
        };
        pass.run([](int, int) { return Reading(); },
                 [&](Reading &part, int first, int end, const RowRangePass::RowProgress &progress) {
                     Dataset::RowWalk rows(reads, RowIndex(first));
                     for (int r = first; r < end; ++r) {
                         if (!progress.atRow(r))
                             return;
                         const Dataset::RowView cells = rows.next();
                         for (int k = 0; k < columnCount; ++k) {
                             const ColumnIndex column = selected.at(k);
                             const QStringView text = cells.at(column.value());
                             bool ok = false;
                             const double value = reader.read(text, &ok);
                             if (!ok) {
                                 part.nonNumeric.addMade([&] { return cellLine(text, column, r); });
                                 continue;
                             }
                             numbers[size_t(k)][size_t(r)] = value;
                             // The 1 is the same value as Scaled in the Outcome enum further down,
                             // where the cell may still be changed to DividedByZero or TooLarge.
                             isNumber[size_t(k)][size_t(r)] = 1;
                             if (value < 0)
                                 part.negative.addMade([&] { return cellLine(text, column, r); });
                         }
                     }
                 },
                 [&](Reading &part) {
                     nonNumeric.addLater(part.nonNumeric);
                     negative.addLater(part.negative);
                     return true;
                 },
                 0.0, 0.5);
    }

    // Groups by their keys, each with its numbers in walk order.
    QMap<int, Group> groups;
    for (int r = 0; r < rowCount; ++r) {
        for (int k = 0; k < columnCount; ++k) {
            // A group comes into being with its first number, so none is empty when its minimum or
            // maximum is taken. Under Each row, a row without numbers has no group, and the
            // scaling step skips its cells before looking for one.
            if (isNumber[size_t(k)][size_t(r)])
                groups[groupKey(r, selected.at(k))].numbers.append(numbers[size_t(k)][size_t(r)]);
        }
    }
    for (Group &group : groups) {
        group.exponent = scaleExponentOf(group.numbers);
        for (double &number : group.numbers)
            number = std::ldexp(number, -group.exponent);
        bool ok = false;
        if (byIndex == ByMinimumMaximum) {
            group.offset = minOf(group.numbers, &ok);
            group.range = maxOf(group.numbers, &ok) - group.offset;
        } else if (byIndex == ByMaximum) {
            group.range = maxOf(group.numbers, &ok);
        } else {
            group.range = sumOf(group.numbers);
        }
        // Releases the copy: the scaling step takes the unscaled values from the outer table and
        // needs only exponent, offset and range from the group.
        group.numbers = {};
    }
    // Subtracted as doubles, because the two settings can be too far apart for an int: 2147483647
    // - (-2147483647) is 4294967294.
    const double span = byIndex == ByMinimumMaximum ? double(toValue) - fromValue : toValue;
    // 'Scale from' has no effect for Sum and Maximum: a 0 stays 0 there.
    const double base = byIndex == ByMinimumMaximum ? fromValue : 0;

    // Each number becomes its scaled value; a cell divided by 0 is marked not to be a number.
    enum Outcome : char { NotNumber = 0, Scaled = 1, DividedByZero = 2, TooLarge = 3 };
    CellExamples dividedByZero;
    CellExamples tooLarge;
    for (int r = 0; r < rowCount; ++r) {
        const RowIndex row(r);
        for (int k = 0; k < columnCount; ++k) {
            if (!isNumber[size_t(k)][size_t(r)])
                continue;
            const ColumnIndex column = selected.at(k);
            // The key exists, because this cell's own number was added to the group under it.
            const Group &group = *groups.constFind(groupKey(r, column));
            // Happens when all numbers of a Minimum & Maximum group are equal, as in 5 and 5, when
            // a maximum is 0, or when a sum cancels out, as in 3 and -3.
            if (group.range == 0) {
                dividedByZero.addMade([&] {
                    return QStringLiteral("'%1' divided by 0 at column '%2' row %3")
                        .arg(input.cell(row, column), input.columnName(column), QString::number(r + 1));
                });
                isNumber[size_t(k)][size_t(r)] = DividedByZero;
                continue;
            }
            double &number = numbers[size_t(k)][size_t(r)];
            const double scaled = std::ldexp(number, -group.exponent);
            // Offset and range carry the factor 2^-exponent just as scaled does, so it cancels in
            // the division. Minimum & Maximum from 0 to 100 over 2, 4 and 10 turns 4 into (4 - 2)
            // * 100 / 8 + 0 = 25; Sum to 100 over 1 and 3 turns 3 into 3 * 100 / 4 = 75.
            number = (scaled - group.offset) * span / group.range + base;
            // A range tiny next to its numbers, as when a sum nearly cancels out, can push the
            // quotient past what a double holds.
            if (!std::isfinite(number)) {
                tooLarge.addCell(input.cell(row, column), input.columnName(column), r);
                isNumber[size_t(k)][size_t(r)] = TooLarge;
            }
        }
    }
    const NumberWriter writer;
    const auto newText = [&](int k, int r) {
        switch (isNumber[size_t(k)][size_t(r)]) {
        case NotNumber:
            return NumberExpected;
        case DividedByZero:
            return DivideByZero;
        default:
            return writer.write(numbers[size_t(k)][size_t(r)]);
        }
    };
    {
        // A cell whose result is too large is left as it was, counted neither as changed nor as
        // unchanged.
        const ProgressStep scaling(rowCount, 0.5, 1.0);
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(scaling, r);
            for (int k = 0; k < columnCount; ++k) {
                if (isNumber[size_t(k)][size_t(r)] != TooLarge)
                    frame.rewriteCell(RowIndex(r), selected.at(k), newText(k, r));
            }
        }
    }

    const auto heading = [](const QString &kind, int count) {
        return QStringLiteral("%1 %2 %3:").arg(QString::number(count), kind, CellExamples::valueNoun(count));
    };
    // The lists can overlap: a negative number whose group has range 0 is listed both as negative
    // and as divided by 0. Being negative is only reported and doesn't change how a number is
    // scaled.
    m_warningMessages += nonNumeric.block(heading(QStringLiteral("non-numeric"), nonNumeric.count()), true);
    m_warningMessages
        += dividedByZero.block(heading(QStringLiteral("divide by 0"), dividedByZero.count()), true);
    m_warningMessages += negative.block(heading(QStringLiteral("negative"), negative.count()), true);
    m_warningMessages += tooLarge.block(
        QStringLiteral("%1 %2 whose result is too large to represent, left as they were:")
            .arg(QString::number(tooLarge.count()), CellExamples::valueNoun(tooLarge.count())),
        true);
    m_resultText = frame.resultText(nonNumeric.count(), QStringLiteral("non-numeric"));
    return frame.result();
}

QString TransformScale::description() const
{
    return QStringLiteral("Scale numeric values, e.g. to a percentage or 0 to 1.");
}

// 'Scale from' is enabled only for the mode in which execute uses it.
QList<QPair<QString, bool>> TransformScale::parameterEnabledStates() const
{
    const Parameter *by = parameter(ByName);
    if (!by)
        return {};
    return {{FromName, by->selectionIndex() == ByMinimumMaximum}};
}
