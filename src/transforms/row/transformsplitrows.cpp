/*
 * Cuts each input row at shared column positions and writes the pieces as rows below each other.
 * execute gets the cuts and the result width from the Split Rows parameter, completes them to a
 * list of piece boundaries, and first tries to build the result from the input's own storage. If
 * that is refused, it copies the cells piece by piece through a RowBlockWriter. Both ways produce
 * pieces of the same width, and column identities and header are set afterwards for either.
 */
#include "transforms/row/transformsplitrows.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>

namespace {

const QString SplitRowsName = QStringLiteral("Split_Rows");

} // namespace

TransformSplitRows::TransformSplitRows()
    : Transform(TransformType::SplitRows)
{ }

QSet<QString> TransformSplitRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("wraprows") << QStringLiteral("splitting") << QStringLiteral("splitter")
          << QStringLiteral("breaks") << QStringLiteral("splits");
    return words;
}

void TransformSplitRows::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    // The split setting is tied to this input and is not passed to rememberParameter, while the
    // case option below is.
    addParameter(new Parameter(ParameterType::SplitRows, SplitRowsName, QStringLiteral("Split Rows"), input));

    auto *caseSensitive = new Parameter(ParameterType::Bool, CaseSensitiveParameterName,
                                        QStringLiteral("case sensitive"), true);
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformSplitRows::clone() const
{
    return cloneParametersInto(new TransformSplitRows);
}

Dataset TransformSplitRows::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *splitRows = parameter(SplitRowsName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (upstream.size() != 1 || !splitRows || !caseSensitive)
        return Dataset();

    const Dataset input = upstream.first()->dataset();
    const int columnCount = input.columnCount();
    // Leaves early with an empty dataset: without columns there is nothing to cut.
    if (columnCount == 0) {
        m_resultText = QStringLiteral("No changes");
        return Dataset();
    }
    int width = 0;
    // splitPositions also sets width, the column count of the result. An empty list means no cut,
    // and the input is passed on as it is.
    QList<int> bounds = splitRows->splitRowsValue().splitPositions(input, width, caseSensitive->boolValue());
    Dataset result;
    if (bounds.isEmpty()) {
        result = input;
    } else {
        // A cut before the first column is the start of the row itself and adds no piece.
        if (bounds.first() != 0)
            bounds.prepend(0);
        // Closing the list makes each neighbouring pair a piece. With 8 columns and cuts at 3 and
        // 6, bounds becomes 0, 3, 6, 8: pieces of 3, 3 and 2 cells. The last bound is an end, so
        // starts leaves it out.
        if (bounds.last() != columnCount)
            bounds.append(columnCount);
        // Each piece of a row is a row of the result, padded to the result's width: one that
        // shares the input's blocks of text where it can.
        const std::vector<int> starts(bounds.cbegin(), bounds.cend() - 1);
        const int rowCount = input.rowCount();
        if (!input.cellRunsAsRows(columnCount, starts, width, result, [&](int row) {
                emitProgress(double(row) / double(rowCount));
            })) {
            // Else each piece, read in place, is written to the result's blocks; ranges of rows
            // are written on the task pool.
            result.setColumnCount(width);
            RowRangePass pass(*this, input);
            RowBlockWriter::writeRanges(*this, pass, result,
                                        [&](RowBlockWriter &rows, const Dataset::RowView &cells, int) {
                                            // Writes the pieces of one input row in order, left to
                                            // right, so they stay together in the result.
                                            for (int i = 0; i + 1 < bounds.size(); ++i) {
                                                const int first = bounds.at(i);
                                                // Limiting the count to width keeps the padding
                                                // below from going negative. With width 3, the piece
                                                // from 6 to 8 gives two cells and one empty cell.
                                                const int count = std::min(bounds.at(i + 1) - first, width);
                                                for (int c = 0; c < count; ++c)
                                                    rows.appendCell(cells.at(first + c));
                                                rows.appendEmpty(width - count);
                                                rows.endRow();
                                            }
                                            return qint64(0);
                                        });
        }
        // The pieces share one set of columns, which takes its identities and header from the
        // input's first width columns; the headers further right are dropped.
        for (int c = 0; c < width; ++c)
            result.setColumnId(ColumnIndex(c), input.columnId(ColumnIndex(c)));
        if (input.hasHeader())
            result.setHeader(input.headerList().mid(0, width));
    }
    const int inputRows = input.rowCount();
    const int resultRows = result.rowCount();
    // An unchanged row count is taken to mean that nothing was split, which also covers an input
    // without rows.
    m_resultText = resultRows == inputRows
        ? QStringLiteral("No changes")
        : QStringLiteral("%1 %2 split into %3")
              .arg(formatInteger(inputRows, true), rowNoun(inputRows), formatInteger(resultRows, true));
    return result;
}

QString TransformSplitRows::description() const
{
    return QStringLiteral("Split each row into multiple rows.");
}

QList<QPair<QString, bool>> TransformSplitRows::parameterEnabledStates() const
{
    const Parameter *splitRows = parameter(SplitRowsName);
    if (!splitRows)
        return {};
    // Cutting after a fixed number of columns compares no text, so the case option is enabled for
    // the other modes alone.
    const bool everyNColumns = splitRows->splitRowsValue().mode == int(SplitRowsMode::EveryNColumns);
    return {{CaseSensitiveParameterName, !everyNColumns}};
}
