#include "transforms/format/transformunfill.h"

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

void TransformUnfill::defineParameters(const QList<Node *> &upstream, bool remember)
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

Dataset TransformUnfill::execute(const QList<Node *> &upstream, bool *error)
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
    // The walk orders keep every compared neighbour at its upstream text: rows away from the
    // neighbour, and for Right the columns from right to left.
    QList<ColumnIndex> order = frame.columns();
    if (direction == Direction::Right)
        std::reverse(order.begin(), order.end());

    Dataset &result = frame.result();
    const int rowCount = result.rowCount();
    const ColumnIndex lastColumn = result.lastColumn();
    qint64 changed = 0;
    const auto emptyIfRepeated = [&](int r, ColumnIndex c, int neighbourRow, ColumnIndex neighbourColumn) {
        const QString &text = result.cell(RowIndex(r), c);
        if (text.isEmpty() || text != result.cell(RowIndex(neighbourRow), neighbourColumn))
            return;
        result.setCell(RowIndex(r), c, QString());
        ++changed;
    };
    for (int k = 0; k < order.size(); ++k) {
        emitProgress(double(k) / order.size());
        const ColumnIndex c = order.at(k);
        switch (direction) {
        case Direction::Up:
            for (int r = 0; r < rowCount - 1; ++r) {
                if (keyRule.allows(r, r + 1))
                    emptyIfRepeated(r, c, r + 1, c);
            }
            break;
        case Direction::Right:
            if (c.value() > 0) {
                for (int r = 0; r < rowCount; ++r)
                    emptyIfRepeated(r, c, r, c.previous());
            }
            break;
        case Direction::Left:
            if (c < lastColumn) {
                for (int r = 0; r < rowCount; ++r)
                    emptyIfRepeated(r, c, r, c.next());
            }
            break;
        default:
            for (int r = rowCount - 1; r >= 1; --r) {
                if (keyRule.allows(r - 1, r))
                    emptyIfRepeated(r, c, r - 1, c);
            }
            break;
        }
    }
    m_resultText = CellRewriteFrame::changedText(changed, frame.cellCount() - changed);
    return frame.result();
}
