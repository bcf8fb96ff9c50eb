#include "transforms/column/transformgather.h"

#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString KeyColumnName = QStringLiteral("Key_Column");
const QString ValueColumnName = QStringLiteral("Value_Column");

} // namespace

TransformGather::TransformGather()
    : Transform(TransformType::Gather)
{ }

QSet<QString> TransformGather::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"pivot_longer", "melts", "molten", "normalise", "normalize", "values", "keys",
                             "groups", "pivots", "tall", "longer", "unpivots", "gathers"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformGather::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addParameter(
        new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input));

    auto *key
        = new Parameter(ParameterType::Text, KeyColumnName, QStringLiteral("Key column name"), QString());
    key->setToolTip(QStringLiteral("The name for the new key column."));
    addParameter(key);

    auto *value
        = new Parameter(ParameterType::Text, ValueColumnName, QStringLiteral("Value column name"), QString());
    value->setToolTip(QStringLiteral("The name for the new value column."));
    addParameter(value);
}

Transform *TransformGather::clone() const
{
    return cloneParametersInto(new TransformGather);
}

Dataset TransformGather::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *key = parameter(KeyColumnName);
    const Parameter *value = parameter(ValueColumnName);
    if (upstream.size() != 1 || !columns || !key || !value)
        return Dataset();

    // Whole rows are copied out: made rows of texts once, shared with the upstream item's copy.
    Dataset input = upstream.first()->dataset();
    input.flatten();
    Dataset result;
    if (input.hasRows()) {
        const QList<int> chosen = columns->columnsValue(true);
        if (chosen.isEmpty()) {
            result = input;
            result.appendColumn();
            result.appendColumn();
        } else {
            const int rowCount = input.rowCount();
            const int width = input.columnCount() + 2;
            QList<ColumnId> ids = input.columnIds();
            ids << ColumnId::null() << ColumnId::null();
            result.setColumnCount(width);
            result.setColumnIds(ids);
            QStringList names;
            for (const int number : chosen)
                names.append(input.columnName(ColumnIndex(number - 1)));
            for (int r = 0; r < rowCount; ++r) {
                emitRowProgress(r, rowCount);
                const QStringList &cells = input.row(RowIndex(r));
                for (int i = 0; i < chosen.size(); ++i) {
                    QStringList gathered = cells;
                    gathered << names.at(i) << cells.at(chosen.at(i) - 1);
                    result.appendRow(gathered, true);
                }
            }
        }
        QStringList header = input.headers();
        header << key->stringValue() << value->stringValue();
        result.setHeader(header);
        // From the right, so that the positions still to remove stay valid.
        for (int i = chosen.size() - 1; i >= 0; --i)
            result.removeColumn(ColumnIndex(chosen.at(i) - 1));
    }

    const QString change
        = sizeChangeText(input.columnCount(), result.columnCount(), input.rowCount(), result.rowCount());
    m_resultText = change.isEmpty() ? QStringLiteral("No changes") : change;
    return result;
}

QString TransformGather::description() const
{
    return QStringLiteral("Gather selected columns into key and value columns.");
}
