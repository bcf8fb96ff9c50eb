#include "transforms/column/transformreshape.h"

#include "core/progressstep.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"

namespace {

const QString NewSizeName = QStringLiteral("New_Size");

} // namespace

TransformReshape::TransformReshape()
    : Transform(TransformType::Reshape)
{ }

QSet<QString> TransformReshape::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("rows") << QStringLiteral("columns") << QStringLiteral("size")
          << QStringLiteral("resize") << QStringLiteral("shape") << QStringLiteral("reshape");
    return words;
}

void TransformReshape::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);

    const int columns = upstream.size() == 1 ? upstream.first()->dataset().columnCount() : 2;
    auto *size = new Parameter(ParameterType::Int, NewSizeName, QStringLiteral("Number of columns"), columns);
    size->setMinimumInt(1);
    size->setToolTip(QStringLiteral("Change the data to have this many columns.\nThe new number of rows will "
                                    "be calculated automatically."));
    addParameter(size);
}

Transform *TransformReshape::clone() const
{
    return cloneParametersInto(new TransformReshape);
}

Dataset TransformReshape::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *size = parameter(NewSizeName);
    if (upstream.size() != 1 || !size)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    const qint64 rowCount = input.rowCount();
    const qint64 columnCount = input.columnCount();
    // The getter keeps the value within the limits, so a stored 0 or less reads as 1.
    const qint64 newColumns = size->intValue();
    if (columnCount == 0 || newColumns == columnCount) {
        m_resultText = QStringLiteral("No changes");
        return input;
    }

    const qint64 cellCount = rowCount * columnCount;
    const qint64 newRows = (cellCount + newColumns - 1) / newColumns;
    if (ResultSize(newRows, newColumns).refuses(ResultSize::parameterCause(*size), m_warningMessages, error))
        return Dataset();
    // The result's rows are runs of the input's cells read row by row; where the input's cells lie
    // in blocks of text, the result shares them.
    Dataset result;
    if (!input.cellRunsAsRows(newColumns, {0}, int(newColumns), result,
                              [&](int row) { emitProgress(double(row) / double(rowCount)); }))
        result = copiedRows(input, newColumns);

    if (input.hasHeader()) {
        QStringList header;
        for (qint64 k = 0; k < newColumns; ++k)
            header.append(k < columnCount ? input.columnName(ColumnIndex(int(k))) : QString::number(k + 1));
        result.setHeader(header);
    }
    for (qint64 k = 0; k < newColumns && k < columnCount; ++k)
        result.setColumnId(ColumnIndex(int(k)), input.columnId(ColumnIndex(int(k))));

    m_resultText = QStringLiteral("Changed to %1 cols x %2 rows").arg(newColumns).arg(newRows);
    return result;
}

Dataset TransformReshape::copiedRows(const Dataset &input, qint64 newColumns)
{
    const qint64 columnCount = input.columnCount();
    const qint64 cellCount = qint64(input.rowCount()) * columnCount;
    // The cells are read in place and laid out in blocks of text of the result: no text of its own
    // for each cell. A row of the input writes the rows of the result that start among its cells,
    // which lets ranges of its rows be written on the task pool; a result row that runs on into
    // the rows after reads them where they lie.
    Dataset result;
    result.setColumnCount(int(newColumns));
    RowRangePass pass(*this, input);
    const Dataset &table = pass.table();
    // One pass reports every thousand rows of the result, which a row of many cells makes many of.
    pass.reportByItems();
    const ProgressStep filling((cellCount + newColumns - 1) / newColumns);
    RowBlockWriter::writeRanges(*this, pass, result,
                                [&](RowBlockWriter &block, const Dataset::RowView &cells, int row,
                                    const RowRangePass::RowProgress &progress) {
                                    const qint64 firstRow
                                        = (qint64(row) * columnCount + newColumns - 1) / newColumns;
                                    const qint64 endRow
                                        = (qint64(row + 1) * columnCount + newColumns - 1) / newColumns;
                                    qint64 viewRow = row;
                                    Dataset::RowView view = cells;
                                    for (qint64 r = firstRow; r < endRow; ++r) {
                                        progress.atItem(filling, r);
                                        for (qint64 k = 0; k < newColumns; ++k) {
                                            const qint64 i = r * newColumns + k;
                                            if (i >= cellCount) {
                                                block.appendCell(QStringView());
                                                continue;
                                            }
                                            if (i / columnCount != viewRow) {
                                                viewRow = i / columnCount;
                                                view = table.rowTexts(RowIndex(int(viewRow)));
                                            }
                                            block.appendCell(view.at(int(i % columnCount)));
                                        }
                                        block.endRow();
                                    }
                                    return (endRow - firstRow) * newColumns;
                                });
    return result;
}

QString TransformReshape::description() const
{
    return QStringLiteral("Change the number of columns and rows.");
}
