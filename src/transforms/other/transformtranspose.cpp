#include "transforms/other/transformtranspose.h"

#include "core/batchpipeline.h"
#include "services/memoryguard.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

const QString HeaderName = QStringLiteral("Header");

} // namespace

TransformTranspose::TransformTranspose()
    : Transform(TransformType::Transpose)
{ }

QSet<QString> TransformTranspose::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("transposes") << QStringLiteral("rotates") << QStringLiteral("into");
    return words;
}

void TransformTranspose::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *header = boolParameter(HeaderName, QStringLiteral("has header"), false,
                                      QStringLiteral("Check to make the new first row the header."));
    rememberParameter(remember, header);
    addParameter(header);
}

Transform *TransformTranspose::clone() const
{
    return cloneParametersInto(new TransformTranspose);
}

Dataset TransformTranspose::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();

    Dataset result;
    m_resultText = QStringLiteral("Transposed");
    const Parameter *header = parameter(HeaderName);
    const Dataset &input = upstream.first()->dataset();
    if (!header || (!input.hasHeader() && !input.hasRows()))
        return result;

    // Each column of the input, read in place a row at a time, is a row of the result's blocks,
    // the column's name first where the input has a header.
    const bool names = input.hasHeader() && input.hasColumns();
    const QStringList headers = names ? input.headers() : QStringList();
    const int rowCount = input.rowCount();
    const int columnCount = input.columnCount();
    const int width = rowCount + (names ? 1 : 0);
    if (width > 0)
        result.setColumnCount(width);
    // Column c of table as a row of blocks: progress follows the input's rows (the header counted)
    // as the first column is read; the memory check runs at every cell of the others, whose cells
    // are counted as they are written, or in grown where grown is given.
    const auto writeColumn = [&](const Dataset &table, int c, RowBlockWriter &rows, qint64 *grown) {
        if (names) {
            if (c == 0)
                emitRowProgress(0, width);
            rows.appendCell(headers.value(c));
        }
        Dataset::RowWalk walk(table, RowIndex(0));
        for (int r = 0; r < rowCount; ++r) {
            if (c == 0) {
                emitRowProgress(r + (names ? 1 : 0), width);
            } else {
                MemoryGuard::check();
                if (grown)
                    ++*grown;
                else
                    countGrowth(1);
            }
            rows.appendCell(walk.next().at(c));
        }
        rows.endRow();
    };
    // Where the rows are many the columns after the first are written on the task pool, each into
    // blocks of its own that join the result in order.
    RowRangePass pass(*this, input);
    if (pass.isShared() && columnCount > 1) {
        const Dataset &table = pass.table();
        struct Column
        {
            int index = 0;
            std::vector<TextBlock> blocks;
            qint64 grown = 0;
        };
        const BatchPipeline<Column>::Work work = [&writeColumn, &table](Column &column) {
            RowBlockWriter rows(column.blocks);
            writeColumn(table, column.index, rows, &column.grown);
            rows.finish();
        };
        BatchPipeline<Column> columns(
            std::min(RunContext::current().threadsFor(ThreadWork::Columns), columnCount - 1));
        int next = 1;
        const auto startColumns = [&] {
            for (; next < columnCount && !columns.isFull(); ++next) {
                std::unique_ptr<Column> column = columns.spare();
                column->index = next;
                column->grown = 0;
                columns.start(std::move(column), work);
            }
        };
        startColumns();
        {
            RowBlockWriter rows(result);
            writeColumn(table, 0, rows, nullptr);
        }
        while (!columns.isEmpty()) {
            std::unique_ptr<Column> column = columns.takeFirst();
            countGrowth(column->grown);
            for (TextBlock &block : column->blocks)
                result.appendTextRows(std::move(block));
            column->blocks.clear();
            columns.recycle(std::move(column));
            startColumns();
        }
    } else {
        RowBlockWriter rows(result);
        for (int c = 0; c < columnCount; ++c)
            writeColumn(input, c, rows, nullptr);
    }
    // Without columns there is no first row to take as the header: the result keeps no header.
    if (header->boolValue() && result.hasRows()) {
        result.setHeader(result.row(RowIndex(0)));
        std::vector<int> rest(size_t(result.rowCount() - 1));
        std::iota(rest.begin(), rest.end(), 1);
        result.selectRows(rest);
    } else {
        result.setHasHeader(false);
    }
    return result;
}

QString TransformTranspose::description() const
{
    return QStringLiteral("Swap rows and columns.");
}
