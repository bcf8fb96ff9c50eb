/*
 * Fills empty cells of the selected columns with the text of a neighbouring cell.
 * visitNeighbourPairs walks the frame in the chosen direction under a FillKeyRule and names a
 * target and a source cell for each pair. The callback reads and writes through HeldCellWrites, so
 * fills made earlier in the walk are visible later, and the held cells go into the frame's result
 * once the walk is over.
 */
#include "transforms/format/transformfilldown.h"

#include "core/enums.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/format/fillkeyrule.h"
#include "transforms/format/fillparameters.h"
#include "transforms/heldcellwrites.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

TransformFillDown::TransformFillDown()
    : Transform(TransformType::FillDown)
{ }

QSet<QString> TransformFillDown::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"fills", "up", "down", "left", "right", "adjacent", "empty", "across",
                             "completes", "copy", "copies"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformFillDown::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);
    addFillDirectionParameters(
        *this, upstream, remember,
        QStringLiteral("Direction to fill to. E.g. '%1' means fill downward from non-empty cells."),
        QStringLiteral("Use '%1' to fill a cell only when it has the same value in the 'Key column' column "
                       "as adjacent cell."),
        QStringLiteral("Only fill if the 2 adjacent rows have the same value in this column."));
}

Transform *TransformFillDown::clone() const
{
    return cloneParametersInto(new TransformFillDown);
}

QString TransformFillDown::description() const
{
    return QStringLiteral("Fill empty cells in selected columns from adjacent cells.");
}

QList<QPair<QString, bool>> TransformFillDown::parameterEnabledStates() const
{
    return fillDirectionEnabledStates(*this);
}

Dataset TransformFillDown::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    // The direction options are created by a shared helper, so their presence is checked by its
    // counterpart before fillDirection reads them.
    if (!columns || !hasFillDirectionParameters(*this))
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    if (!frame.hasColumns()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    // Every step reads the cells already filled, so one value runs on through the empty cells
    // after it.
    HeldCellWrites cells(frame.input());
    qint64 changed = 0;
    visitNeighbourPairs(frame, Direction(fillDirection(*this)), true, FillKeyRule(*this, frame.input()),
                        [&](RowIndex row, ColumnIndex column, RowIndex fromRow, ColumnIndex fromColumn) {
                            // A cell that already has text is kept, whether that text came from
                            // the input or from an earlier step.
                            if (!cells.at(row, column).isEmpty())
                                return;
                            // Filling down "a", "", "", "b" copies "a" into the second cell, then
                            // from the second into the third, so two cells change.
                            const QString neighbour = cells.text(fromRow, fromColumn);
                            // An empty source gives nothing to copy, so blanks ahead of the first
                            // value stay blank and are not counted as changed.
                            if (neighbour.isEmpty())
                                return;
                            cells.write(row, column, neighbour);
                            ++changed;
                        });
    // Until this call the fills exist in the held cells alone, so it must follow the walk and
    // precede the return.
    cells.writeInto(frame.result());
    // Cells not filled make up the second number: of 4 cells with 2 filled, 2 remain.
    m_resultText = CellRewriteFrame::changedText(changed, frame.cellCount() - changed);
    return frame.result();
}
