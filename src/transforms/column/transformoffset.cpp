/*
 * Moves the cells of the chosen columns by a number of rows, leaving the other columns and the row
 * count as they are. defineParameters() registers the settings under the names below, and
 * execute() looks them up by the same names. Amount and direction become one signed shift, and
 * each target row pulls its value from the input row at that distance. Reading from the input
 * while writing to a copy keeps a moved value from being picked up a second time.
 */
#include "transforms/column/transformoffset.h"

#include "core/intern.h"
#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QSet>

#include <vector>

namespace {

const QString AmountName = QStringLiteral("Offset_Amount");
const QString DirectionName = QStringLiteral("Offset_Direction");
const QString WraparoundName = QStringLiteral("Wraparound");
const QString OffsetNewValueName = QStringLiteral("New_Value");

// By position: 0 "Up", 1 "Down".
QStringList directionChoices()
{
    // execute() tests for index 1 and defineParameters() takes the last entry as the default, so
    // reordering these would flip the shift and change the default.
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

    // The amount starts at 0, which execute() reports as no change, and unlike the settings after
    // it is not passed to rememberParameter().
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
    // The shift points from a target row to its source, hence the minus for "Down": with an amount
    // of 2, row 5 takes row 3 going down and row 7 going up. A negative amount reverses the
    // direction. Widening to 64 bits before negating keeps the smallest int from overflowing.
    const qint64 shift = direction->selectionIndex() == 1 ? -qint64(amount->intValue()) : amount->intValue();
    const qint64 rowCount = source.rowCount();
    // Leaving here on an empty table also keeps the remainder by rowCount below from dividing by
    // zero.
    if (chosen.isEmpty() || shift == 0 || rowCount == 0) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }

    const bool wrap = wraparound->boolValue();
    const QString fill = newValue->stringValue();
    qint64 changed = 0;
    // Each column is worked out from the input's cells, in ranges of rows on threads for a large
    // table, and written whole beside the blocks of a table still in them.
    ColumnWritePass pass(*this, source, true);
    const Dataset &reads = pass.table();
    QSet<int> done;
    for (int k = 0; k < chosen.size(); ++k) {
        // A column named twice finds its cells moved already: nothing more changes.
        if (done.contains(chosen.at(k)))
            continue;
        done.insert(chosen.at(k));
        const ColumnIndex column(chosen.at(k) - 1);
        changed += pass.write(
            result, column,
            [&](const Dataset::RowView &row, int r) {
                // A C++ remainder takes the sign of its dividend, so wrapping adds rowCount and
                // reduces again: in 5 rows going down by 2, row 0 gives -2, then 3, and takes row
                // 3. Without wraparound -2 stays outside and the cell gets the fill.
                qint64 from = r + shift;
                if (wrap)
                    from = ((from % rowCount) + rowCount) % rowCount;
                const bool inside = from >= 0 && from < rowCount;
                const QStringView value
                    = inside ? reads.cellView(RowIndex(int(from)), column) : QStringView(fill);
                // A null string means the cell stays as it is and is not counted, so a new value
                // that is itself null has to go back as sharedEmptyText() to blank the cell.
                if (value == row.at(column.value()))
                    return QString();
                const QString text = inside ? value.toString() : fill;
                return text.isNull() ? sharedEmptyText() : text;
            },
            column.value(), nullptr, double(k) / chosen.size(), double(k + 1) / chosen.size());
    }
    // Cells whose shifted value equals the old one count as unchanged: two columns of 10 rows with
    // 15 cells changed leave 5.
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
    // With wraparound on, every source row falls inside the table and the fill is never used, so
    // its field is enabled only while wraparound is off.
    return {{OffsetNewValueName, !wraparound->boolValue()}};
}
