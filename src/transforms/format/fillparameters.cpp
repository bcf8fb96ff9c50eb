/*
 * Builds the shared direction and key options, reads them back, and walks the selected cells in
 * pairs with their neighbours. Options are found by name and their choices by position, so the
 * names and the order of the choices tie these functions together. The walk takes a direction and
 * a FillKeyRule and hands each permitted pair to a callback; it writes no cell itself.
 */
#include "transforms/format/fillparameters.h"

#include "core/enums.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/format/fillkeyrule.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <algorithm>

namespace {

const QString DirectionName = QStringLiteral("Direction");
// FillKeyRule looks up this name and "Key_Column" through literals of its own, so a rename has to
// be made in both places.
const QString ForName = QStringLiteral("For");
const QString FillKeyColumnName = QStringLiteral("Key_Column");

// Positions in forChoices(). FillKeyRule tests for the value 1 directly, so the two texts must
// keep their order.
enum ForRows { AllRows = 0, SameKeyRows = 1 };

QStringList forChoices()
{
    return {QStringLiteral("All rows"), QStringLiteral("Rows with same key value")};
}

} // namespace

void addFillDirectionParameters(Transform &transform, const QList<UpstreamNode *> &upstream, bool remember,
                                const QString &directionToolTip, const QString &forToolTip,
                                const QString &keyColumnToolTip)
{
    QStringList directions;
    // The position in this list is later compared with int(Direction), so directionOrder() must
    // follow the values of the enum.
    for (const Direction direction : directionOrder())
        directions.append(directionName(direction));
    auto *direction = new Parameter(ParameterType::Selection, DirectionName, DirectionName,
                                    directions.first(), directions);
    transform.rememberParameter(remember, direction);
    direction->setToolTip(directionToolTip.arg(directions.first()));
    transform.addParameter(direction);

    const QStringList choices = forChoices();
    auto *forRows = new Parameter(ParameterType::Selection, ForName, ForName, choices.first(), choices);
    transform.rememberParameter(remember, forRows);
    forRows->setToolTip(forToolTip.arg(choices.at(SameKeyRows)));
    transform.addParameter(forRows);

    // value(0) gives a null pointer for an empty list, where first() would be undefined.
    UpstreamNode *input = upstream.value(0);
    auto *key
        = new Parameter(ParameterType::SingleColumn, FillKeyColumnName, QStringLiteral("Key column"), input);
    key->setToolTip(keyColumnToolTip);
    transform.addParameter(key);
}

QList<QPair<QString, bool>> fillDirectionEnabledStates(const Transform &transform)
{
    const Parameter *direction = transform.parameter(DirectionName);
    const Parameter *forRows = transform.parameter(ForName);
    if (!direction || !forRows)
        return {};
    const int index = direction->selectionIndex();
    const bool vertical = index == int(Direction::Down) || index == int(Direction::Up);
    return {{ForName, vertical}, {FillKeyColumnName, vertical && forRows->selectionIndex() == SameKeyRows}};
}

int fillDirection(const Transform &transform)
{
    const Parameter *direction = transform.parameter(DirectionName);
    return direction ? direction->selectionIndex() : int(Direction::Down);
}

bool hasFillDirectionParameters(const Transform &transform)
{
    return transform.parameter(DirectionName) && transform.parameter(ForName)
        && transform.parameter(FillKeyColumnName);
}

void visitNeighbourPairs(const CellRewriteFrame &frame, Direction direction, bool awayFromNeighbour,
                         const FillKeyRule &keyRule,
                         const std::function<void(RowIndex row, ColumnIndex column, RowIndex neighbourRow,
                                                  ColumnIndex neighbourColumn)> &visit)
{
    const bool horizontal = direction == Direction::Right || direction == Direction::Left;
    // The neighbour's offset from the cell.
    const int step = direction == Direction::Down || direction == Direction::Right ? -1 : 1;
    // A copy, since it may be reversed below. With columns 1, 2, 3 and Right, walking away from
    // the neighbours keeps 1, 2, 3 and walking towards them gives 3, 2, 1.
    QList<ColumnIndex> order = frame.columns();
    // Away from the neighbours means left to right for Right and right to left for Left; towards
    // them the other way round.
    if (horizontal && ((direction == Direction::Left) == awayFromNeighbour))
        std::reverse(order.begin(), order.end());

    const int rowCount = frame.input().rowCount();
    const int columnCount = frame.input().columnCount();
    for (int k = 0; k < order.size(); ++k) {
        frame.transform().emitProgress(double(k) / order.size());
        const ColumnIndex column = order.at(k);
        if (horizontal) {
            // The neighbour is the adjacent column of the dataset, whether selected or not. For
            // Right, column 0 would need column -1, so the whole column is passed over.
            const ColumnIndex neighbour(column.value() + step);
            if (neighbour.value() < 0 || neighbour.value() >= columnCount)
                continue;
            for (int r = 0; r < rowCount; ++r)
                visit(RowIndex(r), column, RowIndex(r), neighbour);
            continue;
        }
        // Rows run away from the neighbour (ascending for Down) or towards it.
        const bool ascending = (step < 0) == awayFromNeighbour;
        // With three rows, Down away from the neighbour visits the pairs (1, 0) and (2, 1), as row
        // 0 has nothing above it; towards the neighbour the order is (2, 1), (1, 0).
        for (int i = 0; i < rowCount; ++i) {
            const int r = ascending ? i : rowCount - 1 - i;
            const int neighbour = r + step;
            if (neighbour < 0 || neighbour >= rowCount
                || !keyRule.allows(qMin(r, neighbour), qMax(r, neighbour)))
                continue;
            visit(RowIndex(r), column, RowIndex(neighbour), column);
        }
    }
}
