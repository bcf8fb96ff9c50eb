#pragma once

#include "typedindex.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QString>
#include <QVector>

// What a run records about a table's cells beside their values: the source rows behind a result
// row or cell (drilldown), and the outcome of verification rules. Entries are keyed by the row
// and column positions at the time they were recorded and do not move with later edits of the
// table. A value type, copied with the Dataset that holds it.
class TableMarks
{
public:
    // Drilldown: the source rows of a result row (column -1) or result cell.
    void addDrilldownRow(RowIndex row, ColumnIndex column, RowIndex sourceRow);
    void addDrilldownRows(RowIndex row, ColumnIndex column, const QList<RowIndex> &sourceRows);
    QList<RowIndex> drilldownRows(RowIndex row, ColumnIndex column) const;
    void clearDrilldown();

    // Verification results. Severity: 0 information, 1 warning, 2 error, 3 none.
    void raiseSeverity(int row, int column, int severity);
    void addCellRuleFailure(RowIndex row, ColumnIndex column, int columnRule, int severity);
    void addColumnRuleFailure(ColumnIndex column, int columnRule, int severity);
    void addDatasetRuleColumnFailure(ColumnIndex column, int datasetRule, int severity);
    void addDatasetRuleRowFailure(RowIndex row, int datasetRule, int severity);
    int verificationSeverity(RowIndex row, ColumnIndex column) const;
    bool hasVerification() const { return !m_cellSeverity.isEmpty(); }
    QString verificationText(RowIndex row, ColumnIndex column, int maxLength) const;
    void clearVerification();
    // Moves the row-keyed results to the rows' new positions: newRows[row] is the new index of
    // row, or -1 when it was removed, whose results are dropped. Column results stay.
    void remapVerificationRows(const QVector<int> &newRows);

private:
    using Position = QPair<int, int>; // (row or -1, column or -1)

    // A result of a million source rows records each of them two or three times: four bytes a
    // row in one list per position, not a hash entry each.
    QHash<Position, QVector<int>> m_drilldown;
    QHash<Position, int> m_cellSeverity;
    QHash<int, QHash<int, int>> m_datasetRuleFailsByRow;
    QHash<int, QHash<int, int>> m_datasetRuleFailsByColumn;
    QHash<int, QHash<int, int>> m_columnRuleFailsByRow;
    QHash<int, QHash<int, int>> m_columnRuleFailsByColumn;
    QMultiHash<Position, int> m_columnRuleFailsByCell;
};
