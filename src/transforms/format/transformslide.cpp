/*
 * Moves non-empty values past empty cells towards one side. Up and Down work a column at a time:
 * slidRows finds which row each cell takes its value from, and the column is written only if some
 * text differs. Left and Right work a row at a time: slidRow rebuilds the row, and differing cells
 * are held back until all rows are done. Both paths read the input and write to the frame's
 * result, so no move sees the outcome of another. The key rule divides rows into runs for Up and
 * Down only.
 */
#include "transforms/format/transformslide.h"

#include "core/columnanalysis.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/format/fillkeyrule.h"
#include "transforms/format/fillparameters.h"
#include "transforms/heldcellwrites.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <vector>

namespace {

// The non-empty values of each run of rows that the key rule joins gather at its bottom (Down)
// or its top (Up), in their order; the cells left over become empty. Gives the row whose value
// each row takes, -1 for an empty cell, with the column read in place.
std::vector<int> slidRows(const Dataset &table, ColumnIndex column, bool down, const FillKeyRule &keyRule)
{
    const int rowCount = table.rowCount();
    // -1 is the default, so rows that receive nothing need no step of their own.
    std::vector<int> source(size_t(rowCount), -1);
    std::vector<int> kept;
    kept.reserve(size_t(rowCount));
    // One walk serves all runs: they follow each other without gaps, and the inner loop calls
    // next() once per row.
    Dataset::RowWalk rows(table, RowIndex(0));
    int runStart = 0;
    while (runStart < rowCount) {
        // A run grows while the rule accepts each pair of neighbouring rows. A refused pair starts
        // a new run, and no value crosses that border.
        int runEnd = runStart + 1;
        while (runEnd < rowCount && keyRule.allows(runEnd - 1, runEnd))
            ++runEnd;
        kept.clear();
        for (int r = runStart; r < runEnd; ++r) {
            if (!rows.next().at(column.value()).isEmpty())
                kept.push_back(r);
        }
        // With rows 2 to 5 as the run and values in 2 and 4, Down gives 6 - 2 = 4: row 4 takes row
        // 2, row 5 takes row 4, and rows 2 and 3 stay -1. Up gives 2, so row 2 keeps its value and
        // row 3 takes row 4.
        const int firstKept = down ? runEnd - int(kept.size()) : runStart;
        for (int r = runStart; r < runEnd; ++r) {
            const int k = r - firstKept;
            if (k >= 0 && k < int(kept.size()))
                source[size_t(r)] = kept[size_t(k)];
        }
        runStart = runEnd;
    }
    return source;
}

// Within each run of adjacent selected cells the non-empty values move to the run's left end
// (Left) or right end (Right); unselected cells keep their place.
QStringList slidRow(const QStringList &cells, const QVector<bool> &selected, bool left, int columnCount)
{
    QStringList slid;
    const int size = cells.size();
    if (left) {
        for (int p = 0; p < size; ++p) {
            if (selected.value(p)) {
                if (!cells.at(p).isEmpty())
                    slid.append(cells.at(p));
                continue;
            }
            // The result is never longer than p here, because each earlier cell added at most one
            // entry or was padded to its own position. Filling up to p puts the unselected cell
            // back at its index and closes the run: with '', x, u, y and only u unselected, the
            // result is x, '', u, y.
            while (slid.size() < p)
                slid.append(QString());
            slid.append(cells.at(p));
        }
        while (slid.size() < columnCount)
            slid.append(QString());
    } else {
        // Mirror image of the branch above: entries are prepended from the right end, so an
        // unselected cell is back in place once size - p - 1 entries stand after it.
        for (int p = size - 1; p >= 0; --p) {
            if (selected.value(p)) {
                if (!cells.at(p).isEmpty())
                    slid.prepend(cells.at(p));
                continue;
            }
            while (slid.size() < size - p - 1)
                slid.prepend(QString());
            slid.prepend(cells.at(p));
        }
        while (slid.size() < columnCount)
            slid.prepend(QString());
    }
    return slid;
}

} // namespace

TransformSlide::TransformSlide()
    : Transform(TransformType::Slide)
{ }

QSet<QString> TransformSlide::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"fills", "aligns", "indents", "unindents", "justify", "up", "down", "left",
                             "right", "empty", "moves", "shuffles", "across"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformSlide::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);
    addFillDirectionParameters(
        *this, upstream, remember,
        QStringLiteral("Direction to move non-empty values. E.g. '%1' means move non-empty values downward "
                       "into empty cells."),
        QStringLiteral("Use '%1' to slide a cell only when it has the same value in the 'Key column' column "
                       "as an adjacent cell."),
        QStringLiteral("Only slide if the 2 adjacent rows have the same value in this column."));
}

Transform *TransformSlide::clone() const
{
    return cloneParametersInto(new TransformSlide);
}

QString TransformSlide::description() const
{
    return QStringLiteral("Move non-empty values in selected columns to adjacent empty cells.");
}

QList<QPair<QString, bool>> TransformSlide::parameterEnabledStates() const
{
    return fillDirectionEnabledStates(*this);
}

Dataset TransformSlide::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    if (!columns || !hasFillDirectionParameters(*this))
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    if (!frame.hasColumns()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    const Direction direction = Direction(fillDirection(*this));
    Dataset &result = frame.result();
    // Counts columns for Up and Down but rows for Left and Right; the unit in the result text has
    // to follow the same split.
    qint64 changed = 0;
    const bool vertical = direction == Direction::Down || direction == Direction::Up;
    if (vertical) {
        const FillKeyRule keyRule(*this, frame.input());
        const QList<ColumnIndex> &order = frame.columns();
        const Dataset &input = frame.input();
        // Read from ranges of rows on threads at once.
        const Dataset reads = input.forConcurrentReads();
        ColumnWritePass pass(*this, input, true);
        for (int k = 0; k < order.size(); ++k) {
            emitProgress(double(k) / order.size());
            const ColumnIndex column = order.at(k);
            const std::vector<int> source = slidRows(input, column, direction == Direction::Down, keyRule);
            // Each cell's new text lies in the input: the column is written from views of it.
            const auto cellAt = [&](int r) {
                const int from = source[size_t(r)];
                return from < 0 ? QStringView(u"", 0) : reads.cellView(RowIndex(from), column);
            };
            bool differs = false;
            // An empty cell that stays empty has source -1, which isn't r, so the texts are
            // compared too. The search ends at the first difference, and a column without one is
            // neither written nor counted.
            for (int r = 0; r < int(source.size()) && !differs; ++r)
                differs = source[size_t(r)] != r && cellAt(r) != input.cellView(RowIndex(r), column);
            if (differs) {
                pass.write(
                    result, column, [&](const Dataset::RowView &, int r) { return cellAt(r); }, column.value(),
                    nullptr, double(k) / order.size(), double(k + 1) / order.size());
                ++changed;
            }
        }
    } else {
        QVector<bool> selected(result.columnCount(), false);
        for (const ColumnIndex column : frame.columns())
            selected[column.value()] = true;
        // Only selected cells move: their columns are written whole once every row is slid.
        HeldCellWrites cells(frame.input());
        const int rowCount = result.rowCount();
        Dataset::RowWalk rows(frame.input(), RowIndex(0));
        // Unselected cells only mark where runs end and never move: they are left empty here.
        QStringList texts;
        // Sized to the full column count, because slidRow works by column index. The row loop
        // replaces every selected entry each time, so nothing is carried over from the row before.
        for (int c = 0; c < result.columnCount(); ++c)
            texts.append(QString());
        for (int r = 0; r < rowCount; ++r) {
            emitRowProgress(r, rowCount);
            // Taken before the continue below, so the walk moves on for unchanged rows too.
            const Dataset::RowView row = rows.next();
            for (const ColumnIndex column : frame.columns())
                texts[column.value()] = row.text(column.value());
            const QStringList slid
                = slidRow(texts, selected, direction == Direction::Left, result.columnCount());
            if (slid == texts)
                continue;
            ++changed;
            for (const ColumnIndex column : frame.columns()) {
                const QString &text = slid.at(column.value());
                if (text != texts.at(column.value()))
                    cells.write(RowIndex(r), column, text);
            }
        }
        cells.writeInto(result);
    }
    if (changed == 0) {
        m_resultText = CellRewriteFrame::noChangesText();
    } else {
        const QString unit = vertical
            ? countNoun(changed, QStringLiteral("column"), QStringLiteral("columns"))
            : rowNoun(changed);
        m_resultText = QStringLiteral("%1 %2 changed").arg(formatInteger(changed, true), unit);
    }
    return frame.result();
}
