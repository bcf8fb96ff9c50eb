#include "transforms/column/transformreorder.h"

#include "core/numbers.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

// The wanted ids the columns hold, each once at its first place, then the other columns in their
// own order. A stored order may name an id twice; placing it twice would give more positions
// than there are columns.
QList<ColumnId> newOrder(const QList<ColumnId> &columns, const QList<ColumnId> &wanted)
{
    QList<ColumnId> once;
    QSet<ColumnId> seen;
    for (const ColumnId &id : wanted) {
        if (!seen.contains(id)) {
            seen.insert(id);
            once.append(id);
        }
    }
    return ColumnId::reorder(columns, once);
}

} // namespace

TransformReorder::TransformReorder()
    : Transform(TransformType::Reorder)
{ }

QSet<QString> TransformReorder::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("relocate") << QStringLiteral("orders") << QStringLiteral("moves")
          << QStringLiteral("swaps") << QStringLiteral("rearranges") << QStringLiteral("reorders");
    return words;
}

void TransformReorder::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addParameter(new Parameter(ParameterType::ReorderColumns, ColumnsParameterName,
                               QStringLiteral("Drag columns to reorder"), input));
}

Transform *TransformReorder::clone() const
{
    return cloneParametersInto(new TransformReorder);
}

Dataset TransformReorder::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsParameterName);
    if (upstream.size() != 1 || !columns)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    const QList<ColumnId> current = input.columnIds();
    const QList<ColumnId> order = newOrder(current, columns->columnOrderValue());
    if (order == current) {
        m_resultText = QStringLiteral("No changes");
        return input;
    }

    int moved = 0;
    for (int j = 0; j < order.size(); ++j) {
        if (order.at(j) != current.at(j))
            ++moved;
    }

    // A new column layout over the same cells; the marks of the input's positions are dropped.
    QList<ColumnIndex> sources;
    QStringList header;
    for (const ColumnId &id : order) {
        const ColumnIndex source = input.columnIndex(id);
        sources.append(source);
        header.append(input.headerList().value(source.value()));
    }
    Dataset result = input;
    result.mutableMarks() = TableMarks();
    result.selectColumns(sources);
    for (int j = 0; j < order.size(); ++j)
        result.setColumnId(ColumnIndex(j), order.at(j));
    if (input.hasHeader())
        result.setHeader(header);
    m_resultText = QStringLiteral("%1 cols reordered").arg(formatInteger(moved, true));
    return result;
}

QString TransformReorder::description() const
{
    return QStringLiteral("Drag columns to reorder.");
}
