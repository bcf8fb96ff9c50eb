/*
 * Drops the columns left unchecked, treating the parameter as the list of columns to keep.
 * defineParameters() and a new connection in bindParameters() both fill that list through
 * setColumnsByType(), while other rebinds leave the user's choice alone. execute() turns the list
 * into positions and narrows a copy of the input in a single step.
 */
#include "transforms/column/transformremovecols.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

TransformRemoveCols::TransformRemoveCols()
    : Transform(TransformType::RemoveCols)
{ }

QSet<QString> TransformRemoveCols::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("cut") << QStringLiteral("drop") << QStringLiteral("choosecols")
          << QStringLiteral("deletes") << QStringLiteral("select") << QStringLiteral("pull")
          << QStringLiteral("remove");
    return words;
}

void TransformRemoveCols::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    // The columns to keep: every column starts checked.
    auto *columns
        = new Parameter(ParameterType::ColumnsAll, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setColumnsByType();
    addParameter(columns);
}

Transform *TransformRemoveCols::clone() const
{
    return cloneParametersInto(new TransformRemoveCols);
}

void TransformRemoveCols::bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection)
{
    Transform::bindParameters(upstream, newConnection);
    // Resetting on every bind would undo the user's unchecked columns. The reset comes after the
    // base class call, so it has the last word on a new connection.
    if (!newConnection)
        return;
    if (Parameter *columns = parameter(ColumnsParameterName))
        columns->setColumnsByType();
}

Dataset TransformRemoveCols::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsParameterName);
    if (upstream.size() != 1 || !columns)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    // Header names are fixed while all columns are still present, so they come from the full
    // layout and not from the positions left after removal.
    if (!result.hasHeader())
        result.setHeader(result.headers());

    const QList<int> keptNumbers = columns->columnsValue(true);
    const QSet<int> kept(keptNumbers.cbegin(), keptNumbers.cend());
    const int columnCount = input.columnCount();
    // One change of the column layout: a table in blocks stays in them.
    QList<ColumnIndex> keptColumns;
    // Walking the input's positions keeps its column order whatever order the parameter lists. The
    // parameter counts from 1 and ColumnIndex from 0: of 4 columns, a kept list of 3, 1 gives
    // indexes 0 and 2, and 2 columns are reported removed.
    for (int c = 0; c < columnCount; ++c) {
        if (kept.contains(c + 1))
            keptColumns.append(ColumnIndex(c));
    }
    if (keptColumns.size() != columnCount)
        result.selectColumns(keptColumns);

    const int removed = columnCount - kept.size();
    m_resultText = removed == 0
        ? QStringLiteral("No changes")
        : QStringLiteral("%1 %2 removed").arg(formatInteger(removed, true), colNoun(removed));
    return result;
}

QString TransformRemoveCols::description() const
{
    return QStringLiteral("Uncheck the column(s) you wish to remove.");
}
