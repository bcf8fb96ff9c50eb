#include "transforms/format/transformfilldown.h"

#include "core/enums.h"
#include "graph/node.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/format/fillkeyrule.h"
#include "transforms/format/fillparameters.h"
#include "transforms/parameter.h"

#include <algorithm>

namespace {

const QString ColumnsName = QStringLiteral("Columns");

} // namespace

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

void TransformFillDown::defineParameters(const QList<Node *> &upstream, bool remember)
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

Dataset TransformFillDown::execute(const QList<Node *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsName);
    if (!columns || !hasFillDirectionParameters(*this))
        return Dataset();

    CellRewriteFrame frame(upstream.first()->dataset(), *columns);
    if (!frame.hasColumns()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    const Direction direction = Direction(fillDirection(*this));
    const FillKeyRule keyRule(*this, frame.input());
    // Every step reads the cells already filled, so one value runs on through the empty cells
    // after it; for Left that needs the columns from right to left.
    QList<ColumnIndex> order = frame.columns();
    if (direction == Direction::Left)
        std::reverse(order.begin(), order.end());

    Dataset &result = frame.result();
    const int rowCount = result.rowCount();
    const ColumnIndex lastColumn = result.lastColumn();
    qint64 changed = 0;
    const auto fillFrom = [&](int r, ColumnIndex c, int fromRow, ColumnIndex fromColumn) {
        if (!result.cell(RowIndex(r), c).isEmpty())
            return;
        const QString &neighbour = result.cell(RowIndex(fromRow), fromColumn);
        if (neighbour.isEmpty())
            return;
        result.setCell(RowIndex(r), c, neighbour);
        ++changed;
    };
    for (int k = 0; k < order.size(); ++k) {
        emitProgress(double(k) / order.size());
        const ColumnIndex c = order.at(k);
        switch (direction) {
        case Direction::Up:
            for (int r = rowCount - 2; r >= 0; --r) {
                if (keyRule.allows(r, r + 1))
                    fillFrom(r, c, r + 1, c);
            }
            break;
        case Direction::Right:
            if (c.value() > 0) {
                for (int r = 0; r < rowCount; ++r)
                    fillFrom(r, c, r, c.previous());
            }
            break;
        case Direction::Left:
            if (c < lastColumn) {
                for (int r = 0; r < rowCount; ++r)
                    fillFrom(r, c, r, c.next());
            }
            break;
        default:
            for (int r = 1; r < rowCount; ++r) {
                if (keyRule.allows(r - 1, r))
                    fillFrom(r, c, r - 1, c);
            }
            break;
        }
    }
    m_resultText = CellRewriteFrame::changedText(changed, frame.cellCount() - changed);
    return frame.result();
}
