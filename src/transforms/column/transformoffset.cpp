#include "transforms/column/transformoffset.h"

#include "core/numbers.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString AmountName = QStringLiteral("Offset_Amount");
const QString DirectionName = QStringLiteral("Offset_Direction");
const QString WraparoundName = QStringLiteral("Wraparound");
const QString OffsetNewValueName = QStringLiteral("New_Value");

// By position: 0 "Up", 1 "Down".
QStringList directionChoices()
{
    return {QStringLiteral("Up"), QStringLiteral("Down")};
}

} // namespace

TransformOffset::TransformOffset()
    : Transform(TransformType::Offset)
{ }

QSet<QString> TransformOffset::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("shuffle") << QStringLiteral("stagger") << QStringLiteral("offset");
    return words;
}

void TransformOffset::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);

    auto *amount = new Parameter(ParameterType::Int, AmountName, QStringLiteral("Offset"), 0);
    amount->setHighlightIfZero(true);
    amount->setToolTip(QStringLiteral("How many rows up or down to offset the selected column(s)."));
    addParameter(amount);

    auto *direction = new Parameter(ParameterType::Selection, DirectionName, QStringLiteral("Direction"),
                                    directionChoices().last(), directionChoices());
    direction->setToolTip(QStringLiteral("The offset direction."));
    rememberParameter(remember, direction);
    addParameter(direction);

    Parameter *wraparound
        = boolParameter(WraparoundName, QStringLiteral("wraparound"), false,
                        QStringLiteral("Check to wraparound values pushed off the top or bottom."));
    rememberParameter(remember, wraparound);
    addParameter(wraparound);

    auto *newValue
        = new Parameter(ParameterType::Text, OffsetNewValueName, QStringLiteral("New value"), QString());
    newValue->setHighlightIfEmpty(false);
    newValue->setToolTip(QStringLiteral("The value to be set for any newly empty cells."));
    rememberParameter(remember, newValue);
    addParameter(newValue);
}

Transform *TransformOffset::clone() const
{
    return cloneParametersInto(new TransformOffset);
}

Dataset TransformOffset::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *amount = parameter(AmountName);
    const Parameter *direction = parameter(DirectionName);
    const Parameter *wraparound = parameter(WraparoundName);
    const Parameter *newValue = parameter(OffsetNewValueName);
    if (upstream.size() != 1 || !columns || !amount || !direction || !wraparound || !newValue)
        return Dataset();

    const Dataset &source = upstream.first()->dataset();
    Dataset result = source;
    const QList<int> chosen = columns->columnsValue(true);
    const qint64 shift = direction->selectionIndex() == 1 ? -qint64(amount->intValue()) : amount->intValue();
    const qint64 rowCount = source.rowCount();
    if (chosen.isEmpty() || shift == 0 || rowCount == 0) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }

    const bool wrap = wraparound->boolValue();
    const QString fill = newValue->stringValue();
    qint64 changed = 0;
    for (const int number : chosen) {
        const ColumnIndex column(number - 1);
        for (qint64 r = 0; r < rowCount; ++r) {
            qint64 from = r + shift;
            if (wrap)
                from = ((from % rowCount) + rowCount) % rowCount;
            const QString &value
                = from >= 0 && from < rowCount ? source.cell(RowIndex(int(from)), column) : fill;
            const RowIndex row(static_cast<int>(r));
            if (value != result.cell(row, column)) {
                result.setCell(row, column, value);
                ++changed;
            }
        }
    }

    const qint64 unchanged = qint64(chosen.size()) * rowCount - changed;
    m_resultText = changed == 0 ? QStringLiteral("No changes")
                                : QStringLiteral("%1 changed, %2 unchanged")
                                      .arg(formatInteger(changed, true), formatInteger(unchanged, true));
    return result;
}

QString TransformOffset::description() const
{
    return QStringLiteral("Offset values up or down in the selected column(s).");
}

QList<QPair<QString, bool>> TransformOffset::parameterEnabledStates() const
{
    const Parameter *wraparound = parameter(WraparoundName);
    if (!wraparound || !parameter(OffsetNewValueName))
        return {};
    return {{OffsetNewValueName, !wraparound->boolValue()}};
}
