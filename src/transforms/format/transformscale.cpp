#include "transforms/format/transformscale.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/cellexamples.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QMap>

#include <cmath>

namespace {

const QString FromName = QStringLiteral("From");
const QString ToName = QStringLiteral("To");
const QString ByName = QStringLiteral("By");
const QString OfName = QStringLiteral("Of");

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
    const auto groupKey = [&](int row, ColumnIndex column) {
        return ofIndex == EachColumn ? column.value() : ofIndex == EachRow ? row : 0;
    };

    // Reading pass: every cell is parsed once, and the numbers are kept for the writing pass.
    QMap<int, Group> groups;
    QHash<QPair<int, int>, double> numbers;
    CellExamples nonNumeric;
    CellExamples negative;
    const ProgressStep reading(rowCount, 0.0, 0.5);
    for (int r = 0; r < rowCount; ++r) {
        emitProgress(reading, r);
        for (const ColumnIndex column : selected) {
            const QString &text = input.cell(RowIndex(r), column);
            bool ok = false;
            const double value = parseDouble(text, false, true, &ok);
            if (!ok) {
                nonNumeric.addCell(text, input.columnName(column), r);
                continue;
            }
            groups[groupKey(r, column)].numbers.append(value);
            numbers.insert({r, column.value()}, value);
            if (value < 0)
                negative.addCell(text, input.columnName(column), r);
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
    }
    const double span = byIndex == ByMinimumMaximum ? double(toValue) - fromValue : toValue;
    const double base = byIndex == ByMinimumMaximum ? fromValue : 0;

    CellExamples dividedByZero;
    CellExamples tooLarge;
    const ProgressStep scaling(rowCount, 0.5, 1.0);
    for (int r = 0; r < rowCount; ++r) {
        emitProgress(scaling, r);
        const RowIndex row(r);
        for (const ColumnIndex column : selected) {
            const auto number = numbers.constFind({r, column.value()});
            if (number == numbers.cend()) {
                frame.rewriteCell(row, column, NumberExpected);
                continue;
            }
            const Group &group = *groups.constFind(groupKey(r, column));
            if (group.range == 0) {
                dividedByZero.add(
                    QStringLiteral("'%1' divided by 0 at column '%2' row %3")
                        .arg(input.cell(row, column), input.columnName(column), QString::number(r + 1)));
                frame.rewriteCell(row, column, DivideByZero);
                continue;
            }
            const double scaled = std::ldexp(number.value(), -group.exponent);
            const double value = (scaled - group.offset) * span / group.range + base;
            if (!std::isfinite(value)) {
                tooLarge.addCell(input.cell(row, column), input.columnName(column), r);
                continue;
            }
            frame.rewriteCell(row, column, formatNumber(value, false, -1, true));
        }
    }

    const auto heading = [](const QString &kind, int count) {
        return QStringLiteral("%1 %2 %3:").arg(QString::number(count), kind, CellExamples::valueNoun(count));
    };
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

QList<QPair<QString, bool>> TransformScale::parameterEnabledStates() const
{
    const Parameter *by = parameter(ByName);
    if (!by)
        return {};
    return {{FromName, by->selectionIndex() == ByMinimumMaximum}};
}
