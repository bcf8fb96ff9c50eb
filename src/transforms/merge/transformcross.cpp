/*
 * Joins several datasets into their Cartesian product. execute first bounds the row count with
 * rowProduct and puts the total size to ResultSize. It then works out from a result row's number
 * alone which row of each input belongs there, so ranges of rows can be written independently of
 * one another. Cells, column ids and headers are laid side by side in the same input order. A run
 * ends by keeping the ids of its inputs, which reorderInputs compares with a later list.
 */
#include "transforms/merge/transformcross.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "services/memoryguard.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"

#include <QVector>

namespace {

// The largest 32-bit int, because execute holds row numbers and strides as int.
const qint64 MaxRows = 2147483647;

// The product of the row counts, or -1 once it passes MaxRows; multiplying stops there, so it
// cannot overflow however many inputs there are.
qint64 rowProduct(const QList<UpstreamNode *> &upstream)
{
    // Empty inputs are looked for first: 100000 x 100000 x 0 rows would otherwise pass MaxRows at
    // the second factor and give -1 instead of 0.
    for (const UpstreamNode *node : upstream) {
        if (!node->dataset().hasRows())
            return 0;
    }
    qint64 product = 1;
    for (const UpstreamNode *node : upstream) {
        product *= node->dataset().rowCount();
        if (product > MaxRows)
            return -1;
    }
    return product;
}

} // namespace

TransformCross::TransformCross()
    : Transform(TransformType::Cross)
{ }

QSet<QString> TransformCross::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("cross") << QStringLiteral("cartesian") << QStringLiteral("products");
    return words;
}

Transform *TransformCross::clone() const
{
    return cloneParametersInto(new TransformCross);
}

// A single input passes through unchanged. No input, or a product past MaxRows, gives an empty
// dataset, the latter with a warning.
Dataset TransformCross::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Dataset result;
    const int n = upstream.size();
    if (n == 1) {
        result = upstream.first()->dataset();
        m_resultText = QStringLiteral("No changes");
    } else if (n > 1) {
        const qint64 product = rowProduct(upstream);
        if (product < 0) {
            m_warningMessages.append(QStringLiteral("Too many rows"));
            m_resultText = QStringLiteral("Too many rows");
        } else {
            const int rows = int(product);
            int totalColumns = 0;
            bool anyHeader = false;
            for (const UpstreamNode *node : upstream) {
                totalColumns += node->dataset().columnCount();
                anyHeader = anyHeader || node->dataset().hasHeader();
            }
            // strides[k] is how many result rows in a row use the same row of input k: the product
            // of the row counts after it. Inputs of 2, 3 and 4 rows give 12, 4 and 1.
            QVector<int> strides(n, 1);
            for (int k = n - 2; k >= 0; --k)
                strides[k] = strides.at(k + 1) * upstream.at(k + 1)->dataset().rowCount();

            const bool fits
                = !ResultSize(rows, totalColumns)
                       .refuses(QStringLiteral("Crossing %1 inputs").arg(n), m_warningMessages, error);
            // After a refusal the result keeps no columns and no result text is set here.
            if (totalColumns > 0 && fits) {
                result.setColumnCount(totalColumns);
                // Each combination's cells are read in place into blocks of the result. The
                // combinations of a row of the first input follow one another: where its rows are
                // many, ranges of them are written on the task pool, the other inputs read from
                // copies that threads can read at once.
                RowRangePass pass(*this, upstream.first()->dataset());
                // Starts at the second input, so input k is found at others[k - 1].
                std::vector<Dataset> others;
                for (int k = 1; k < n; ++k)
                    others.push_back(pass.isShared() ? upstream.at(k)->dataset().forConcurrentReads()
                                                     : upstream.at(k)->dataset());
                const int firstColumns = upstream.first()->dataset().columnCount();
                // This is 0 when one of the other inputs has no rows; the loop below then does not
                // run, and the remainder by that row count is never taken.
                const int combinationsOfRow = strides.at(0);
                // One pass reports every thousand combinations, so that a few rows of the first
                // input are no long wait.
                pass.reportByItems();
                const ProgressStep combining(rows);
                RowBlockWriter::writeRanges(
                    *this, pass, result,
                    [&](RowBlockWriter &combinations, const Dataset::RowView &cells, int r,
                        const RowRangePass::RowProgress &progress) {
                        for (int j = 0; j < combinationsOfRow; ++j) {
                            MemoryGuard::check();
                            // Derived from r rather than counted along, since a range may start at
                            // any row of the first input.
                            const int i = r * combinationsOfRow + j;
                            progress.atItem(combining, i);
                            combinations.append(cells, firstColumns);
                            for (int k = 1; k < n; ++k) {
                                const Dataset &input = others[size_t(k - 1)];
                                // With 2, 3 and 4 rows, result row 17 takes row 17 / 12 = 1 of the
                                // first input, (17 / 4) % 3 = 1 of the second and 17 % 4 = 1 of
                                // the third, counted from 0.
                                combinations.append(
                                    input.rowTexts(RowIndex((i / strides.at(k)) % input.rowCount())),
                                    input.columnCount());
                            }
                            combinations.endRow();
                        }
                        return qint64(0);
                    });
                QList<ColumnId> ids;
                QStringList header;
                for (const UpstreamNode *node : upstream) {
                    ids += node->dataset().columnIds();
                    header += node->dataset().headers();
                }
                result.setColumnIds(ids);
                if (anyHeader)
                    result.setHeader(header);
            }
            if (fits)
                m_resultText = QStringLiteral("Crossed %1 inputs").arg(formatInteger(n, true));
        }
    }
    // Joining the id lists repeats an id when inputs share one.
    result.clearDuplicateColumnIds();
    // Kept on every path, also when nothing was crossed, so that reorderInputs compares with the
    // latest run.
    m_inputOrder = nodeIds(upstream);
    return result;
}

// True also when an item was added or replaced, and before the first run, when the kept list is
// still empty.
bool TransformCross::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    if (upstream.size() < 2)
        return false;
    return nodeIds(upstream) != m_inputOrder;
}

QString TransformCross::description() const
{
    return QStringLiteral("Create every combination of rows in each input dataset.");
}
