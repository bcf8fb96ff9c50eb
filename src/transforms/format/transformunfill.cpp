/*
 * Empties cells that repeat the text of the neighbour before them in the chosen direction, so that
 * a block of equal values keeps only its first, unless the key rule parts the block. The execute
 * method turns the direction into a step towards that neighbour and hands each selected column to
 * the write pass, whose callback decides cell by cell. Neighbours are looked up in the input table
 * and not in the result, so a value emptied in one cell still counts for the next.
 */
#include "transforms/format/transformunfill.h"

#include "core/enums.h"
#include "transforms/columnwritepass.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/format/fillkeyrule.h"
#include "transforms/format/fillparameters.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>

TransformUnfill::TransformUnfill()
    : Transform(TransformType::Unfill)
{ }

QSet<QString> TransformUnfill::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"unfills", "empty", "blank", "repeat", "up", "down", "left", "right", "adjacent", "across"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformUnfill::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);
    addFillDirectionParameters(
        *this, upstream, remember,
        QStringLiteral(
            "Direction to unfill to. E.g. '%1' means set identical values below each cell to empty."),
        QStringLiteral("Use '%1' to unfill a cell only when it has the same value in the 'Key column' column "
                       "as adjacent cell."),
        QStringLiteral("Only unfill if the 2 adjacent rows have the same value in this column."));
}

Transform *TransformUnfill::clone() const
{
    return cloneParametersInto(new TransformUnfill);
}

QString TransformUnfill::description() const
{
    return QStringLiteral("Set adjacent cells with identical values to empty in selected columns.");
}

QList<QPair<QString, bool>> TransformUnfill::parameterEnabledStates() const
{
    return fillDirectionEnabledStates(*this);
}

Dataset TransformUnfill::execute(const QList<UpstreamNode *> &upstream, bool *error)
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
    qint64 changed = 0;
    ColumnWritePass pass(*this, frame.input(), true);
    // One pass reports per column, as Fill does; ranges on threads report as each range is taken.
    if (!pass.isShared())
        pass.reportNoProgress();
    // A cell's new text depends on upstream texts alone: each column is worked out in ranges
    // of rows on the task pool, read where it lies.
    const Dataset &table = pass.table();
    const FillKeyRule keyRule(*this, table);
    const bool horizontal = direction == Direction::Right || direction == Direction::Left;
    // Points back against the direction: Down compares with the row above, so a, a, a, b becomes
    // a, '', '', b. Up compares with the row below and keeps the last a instead.
    const int step = direction == Direction::Down || direction == Direction::Right ? -1 : 1;
    const int rowCount = table.rowCount();
    const QList<ColumnIndex> &selected = frame.columns();
    Dataset &result = frame.result();
    for (int k = 0; k < selected.size(); ++k) {
        emitProgress(double(k) / selected.size());
        const int c = selected.at(k).value();
        // At the table's edge there is no neighbour to repeat: Right on column 0 would look at
        // column -1. The neighbour itself needn't be among the selected columns.
        if (horizontal && (c + step < 0 || c + step >= table.columnCount()))
            continue;
        changed += pass.write(
            result, selected.at(k),
            [&](const Dataset::RowView &cells, int r) {
                // The two empty views used below mean different things: a null QStringView()
                // leaves the cell alone, while one made from u"" isn't null and makes the cell
                // empty. A cell that is already empty gives the null one.
                const QStringView text = cells.at(c);
                if (text.isEmpty())
                    return QStringView();
                if (horizontal)
                    return text == cells.at(c + step) ? QStringView(u"", 0) : QStringView();
                const int neighbour = r + step;
                // The rule is asked with the upper row first, whichever way the step goes. It
                // plays no part for Left and Right, which have returned by now.
                if (neighbour < 0 || neighbour >= rowCount
                    || !keyRule.allows(std::min(r, neighbour), std::max(r, neighbour)))
                    return QStringView();
                return text == table.cellView(RowIndex(neighbour), ColumnIndex(c)) ? QStringView(u"", 0)
                                                                                   : QStringView();
            },
            c, nullptr, double(k) / selected.size(), double(k + 1) / selected.size());
    }
    // Columns passed over above add nothing to changed, so their cells count as unchanged.
    m_resultText = CellRewriteFrame::changedText(changed, frame.cellCount() - changed);
    return frame.result();
}
