/*
 * Repeats chosen columns at the right-hand end of the table by changing the column layout rather
 * than the cells. The result starts as the input, its layout is lengthened with the indexes of the
 * source columns, and the new positions then get their own ids and names. defineParameters adds
 * the two parameters that execute later finds by the same names, and execute gives an empty
 * dataset when either is missing.
 */
#include "transforms/column/transformcopy.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString CopiesName = QStringLiteral("Copies");

} // namespace

TransformCopy::TransformCopy()
    : Transform(TransformType::Copy)
{ }

QSet<QString> TransformCopy::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("clones") << QStringLiteral("duplicates") << QStringLiteral("copies")
          << QStringLiteral("copy");
    return words;
}

void TransformCopy::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);

    auto *copies = new Parameter(ParameterType::Int, CopiesName, QStringLiteral("Copies"), 1);
    copies->setHighlightIfZero(true);
    copies->setToolTip(QStringLiteral("The number of copies to make of each selected column."));
    addParameter(copies);
}

Transform *TransformCopy::clone() const
{
    return cloneParametersInto(new TransformCopy);
}

Dataset TransformCopy::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *copies = parameter(CopiesName);
    if (upstream.size() != 1 || !columns || !copies)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const QList<int> chosen = columns->columnsValue(true);
    const int copiesEach = copies->intValue();
    // A count of zero or less is not an error: the input passes through with its columns as they
    // were.
    if (chosen.isEmpty() || copiesEach <= 0) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }
    // Multiplied in 64 bits because the product can pass the range of int: 50,000 columns with
    // 50,000 copies each make 2.5 billion. The size is judged before the layout is built, so a
    // refused request never grows that list.
    const qint64 toMake = qint64(chosen.size()) * copiesEach;
    if (ResultSize(input.rowCount(), qint64(input.columnCount()) + toMake)
            .refuses(ResultSize::parameterCause(*copies), m_warningMessages, error))
        return Dataset();

    // The copies read the same cells: one change of the column layout, the table left in its
    // blocks.
    QList<ColumnIndex> layout = input.allColumns();
    // Chosen numbers count from 1 and layout indexes from 0. With 3 input columns, columns 1 and 3
    // chosen and 2 copies, the layout becomes 0 1 2 0 0 2 2.
    for (const int number : chosen) {
        for (int copy = 0; copy < copiesEach; ++copy) {
            // A table of rows gets the copied cells in every row.
            countGrowth(input.rowCount());
            layout.append(ColumnIndex(number - 1));
        }
    }
    const int columnCount = input.columnCount();
    result.selectColumns(layout);
    qint64 made = 0;
    // Starts past the input's own columns, so their ids and names are left alone. The layout still
    // tells which source each new position repeats, and the name is taken from there.
    for (int c = columnCount; c < result.columnCount(); ++c) {
        const ColumnIndex target(c);
        result.setColumnId(target, ColumnId::null());
        if (input.hasHeader())
            result.setColumnName(target, input.headerList().value(layout.at(c).value()));
        ++made;
    }
    m_resultText = QStringLiteral("%1 %2 added").arg(formatInteger(made, true), colNoun(made));
    return result;
}

QString TransformCopy::description() const
{
    return QStringLiteral("Copy selected columns.");
}
