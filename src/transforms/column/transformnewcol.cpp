/*
 * Appends one column that has the same text in every row. execute copies the input dataset, adds
 * the column, and gives it a single text together with a list saying which text each row uses, so
 * the text is not stored once per row. The name and the value come from the parameters added by
 * defineParameters; either may be empty, and execute returns an empty dataset if one of the
 * parameters is missing.
 */
#include "transforms/column/transformnewcol.h"

#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString NewValueName = QStringLiteral("New_Value");

} // namespace

TransformNewCol::TransformNewCol()
    : Transform(TransformType::NewCol)
{ }

QSet<QString> TransformNewCol::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("new") << QStringLiteral("inserts") << QStringLiteral("creates")
          << QStringLiteral("mutate") << QStringLiteral("adds") << QStringLiteral("expand");
    return words;
}

void TransformNewCol::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);

    // An empty name or value is a plain choice: an unnamed or empty column.
    auto *name = new Parameter(ParameterType::Text, NewNameParameterName, QStringLiteral("New column name"),
                               QString());
    name->setHighlightIfEmpty(false);
    name->setToolTip(QStringLiteral("The name for the new column."));
    addParameter(name);

    auto *value
        = new Parameter(ParameterType::Text, NewValueName, QStringLiteral("New column value"), QString());
    value->setHighlightIfEmpty(false);
    value->setToolTip(QStringLiteral("Value to populate the new column."));
    rememberParameter(remember, value);
    addParameter(value);
}

Transform *TransformNewCol::clone() const
{
    return cloneParametersInto(new TransformNewCol);
}

Dataset TransformNewCol::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *name = parameter(NewNameParameterName);
    const Parameter *value = parameter(NewValueName);
    if (upstream.size() != 1 || !name || !value)
        return Dataset();

    Dataset result = upstream.first()->dataset();
    result.appendColumn();
    const ColumnIndex column = result.lastColumn();
    const QString text = value->stringValue();
    // Every row names the one text, kept once beside the blocks.
    const int rowCount = result.rowCount();
    // Each entry is an index into the list of texts passed to setColumnValues, with -1 for a row
    // that has none. For 3 rows, the value x gives 0, 0, 0 and an empty value gives -1, -1, -1.
    std::vector<int> textOfRow(static_cast<size_t>(rowCount), text.isEmpty() ? -1 : 0);
    // The index list is already complete at this point, so the loop serves only to report
    // progress.
    for (int r = 0; r < rowCount; ++r)
        emitRowProgress(r, rowCount);
    result.setColumnValues(column, {text}, textOfRow);
    // An empty name leaves the column with whatever name appendColumn gave it.
    const QString columnName = name->stringValue();
    if (!columnName.isEmpty())
        result.setColumnName(column, columnName);
    m_resultText = QStringLiteral("1 col added");
    return result;
}

QString TransformNewCol::description() const
{
    return QStringLiteral("Add a new column filled with a specified value.");
}
