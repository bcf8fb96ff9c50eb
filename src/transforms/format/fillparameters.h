#pragma once

#include "core/enums.h"
#include "core/typedindex.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class CellRewriteFrame;
class FillKeyRule;
class UpstreamNode;
class Transform;

// The options that Fill, Unfill and Slide share: the direction of the move, and whether vertical
// moves stay between adjacent rows with the same value in a key column.

// Adds "Direction", "For" and "Key_Column" in that order. The first two tool tips take the choice
// they name as %1 ("Down", and "Rows with same key value").
void addFillDirectionParameters(Transform &transform, const QList<UpstreamNode *> &upstream, bool remember,
                                const QString &directionToolTip, const QString &forToolTip,
                                const QString &keyColumnToolTip);
// "For" only for Down and Up, "Key_Column" only while "For" is shown and asks for a key.
QList<QPair<QString, bool>> fillDirectionEnabledStates(const Transform &transform);

// Whether the transform holds all three options.
bool hasFillDirectionParameters(const Transform &transform);
// The selection index of "Direction" as a Direction value (Down for a text not among the choices).
int fillDirection(const Transform &transform);

// Calls visit for each selected cell and its neighbour on the side the direction comes from
// (above for Down, below for Up, left for Right, right for Left), column by column with progress
// before each. awayFromNeighbour walks each cell after its neighbour, so that a visit sees what
// earlier visits wrote (Fill); otherwise each cell comes before its neighbour, which therefore
// still holds its upstream text (Unfill). Vertical pairs whose keys differ are skipped; a cell
// without a neighbour in the dataset is not visited.
void visitNeighbourPairs(const CellRewriteFrame &frame, Direction direction, bool awayFromNeighbour,
                         const FillKeyRule &keyRule,
                         const std::function<void(RowIndex row, ColumnIndex column, RowIndex neighbourRow,
                                                  ColumnIndex neighbourColumn)> &visit);
