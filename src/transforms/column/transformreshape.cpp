#include "transforms/column/transformreshape.h"

#include "core/textblock.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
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
    // The cells of a table in blocks of text are read in place and laid out in blocks again: no
    // text of its own for each cell. A table of texts shares its texts with the result instead,
    // long ones above all, which a copy would hold twice.
    const bool inBlocks = input.holdsTextBlocks();
    Dataset result;
    if (inBlocks)
        result.setColumnCount(int(newColumns));
    else
        result.resize(int(newRows), int(newColumns));
    constexpr int BlockCharacters = 1 << 20;
    TextBlock block;
    const ProgressStep filling(newRows);
    Dataset::RowWalk rows(input, RowIndex(0));
    Dataset::RowView cells;
    for (qint64 r = 0; r < newRows; ++r) {
        emitProgress(filling, r);
        countGrowth(newColumns);
        QStringList *texts = inBlocks ? nullptr : &result.mutableRow(RowIndex(int(r)));
        for (qint64 k = 0; k < newColumns; ++k) {
            const qint64 i = r * newColumns + k;
            if (i >= cellCount) {
                if (inBlocks)
                    block.appendCell(QStringView());
                continue;
            }
            if (i % columnCount == 0)
                cells = rows.next();
            const int c = int(i % columnCount);
            if (inBlocks)
                block.appendCell(cells.at(c));
            else
                (*texts)[int(k)] = cells.text(c);
        }
        if (!inBlocks)
            continue;
        block.endRow();
        if (block.textSize() >= BlockCharacters)
            result.appendTextRows(block.takeAndRenew(BlockCharacters));
    }
    if (block.rowCount() > 0)
        result.appendTextRows(std::move(block));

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

QString TransformReshape::description() const
{
    return QStringLiteral("Change the number of columns and rows.");
}
