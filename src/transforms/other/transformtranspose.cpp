#include "transforms/other/transformtranspose.h"

#include "core/taskpool.h"
#include "services/memoryguard.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <future>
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
            std::vector<TextBlock> blocks;
            qint64 grown = 0;
            std::future<void> written;
        };
        std::vector<Column> columns(static_cast<size_t>(columnCount));
        TaskPool pool(std::min(RunContext::current().threadsFor(ThreadWork::Columns), columnCount - 1));
        for (int c = 1; c < columnCount; ++c) {
            Column &column = columns[size_t(c)];
            column.written = pool.start([&writeColumn, &table, &column, c] {
                RowBlockWriter rows(column.blocks);
                writeColumn(table, c, rows, &column.grown);
                rows.finish();
            });
        }
        {
            RowBlockWriter rows(result);
            writeColumn(table, 0, rows, nullptr);
        }
        for (int c = 1; c < columnCount; ++c) {
            Column &column = columns[size_t(c)];
            // Rethrows what the thread ran into, running out of memory above all.
            column.written.get();
            countGrowth(column.grown);
            for (TextBlock &block : column.blocks)
                result.appendTextRows(std::move(block));
            column.blocks = std::vector<TextBlock>();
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
