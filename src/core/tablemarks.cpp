/*
 * Remembers two kinds of marks on a table's cells: the source rows behind a cell, and the rule
 * failures found there with their severity. Recording a failure updates a severity map and count
 * tables keyed by row, column or cell, so the queries look results up instead of going through the
 * cells. When rows move, remapVerificationRows rewrites the row keys of the verification marks;
 * drill-down marks are kept and cleared apart from them.
 */
#include "tablemarks.h"

#include "rulenames.h"
#include "textutil.h"

#include <algorithm>

namespace {

// Whole rows are keyed with column -1 and whole columns with row -1.
int position(int index)
{
    return index < 0 ? -1 : index;
}

void countFailure(QHash<int, QHash<int, int>> &table, int key, int rule)
{
    ++table[key][rule];
}

void appendCountedLines(QStringList &lines, const QString &format, const QHash<int, int> &counts,
                        QString (*ruleName)(int, bool))
{
    // The lines follow the hash's own order, which is unspecified.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        lines.append(format.arg(ruleName(it.key(), false), QString::number(it.value())));
}

int newRow(const QVector<int> &newRows, int row)
{
    // newRows holds the new row at the old row's index. With {2, -1, 0}, row 0 moves to 2, row 1
    // is dropped and row 2 moves to 0; rows past the end are dropped too.
    return row >= 0 && row < newRows.size() ? newRows.at(row) : -1;
}

void remapRowKeys(QHash<int, QHash<int, int>> &table, const QVector<int> &newRows)
{
    // A second table is needed: with rows 0 and 1 swapped, moving in place would overwrite counts
    // not moved yet.
    QHash<int, QHash<int, int>> moved;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const int row = newRow(newRows, it.key());
        if (row >= 0)
            moved.insert(row, it.value());
    }
    table = moved;
}

// Entries of whole columns (row -1) stay where they are. Inserting in reverse order of
// iteration keeps the rules of one cell in the order they were recorded.
template<typename Hash>
void remapPositions(Hash &hash, const QVector<int> &newRows)
{
    QVector<QPair<QPair<int, int>, int>> entries;
    entries.reserve(hash.size());
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        const int row = it.key().first < 0 ? -1 : newRow(newRows, it.key().first);
        // The old row is tested first, because -1 in row can mean a whole column, which stays, or
        // a dropped row.
        if (it.key().first < 0 || row >= 0)
            entries.append({qMakePair(row, it.key().second), it.value()});
    }
    Hash moved;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        moved.insert(it->first, it->second);
    hash = moved;
}

} // namespace

void TableMarks::addDrilldownRow(RowIndex row, ColumnIndex column, RowIndex sourceRow)
{
    m_drilldown[Position(row.value(), position(column.value()))].append(sourceRow.value());
}

void TableMarks::addDrilldownRows(RowIndex row, ColumnIndex column, const QList<RowIndex> &sourceRows)
{
    // Returning here keeps the lookup below from creating an empty entry.
    if (sourceRows.isEmpty())
        return;
    QVector<int> &sources = m_drilldown[Position(row.value(), position(column.value()))];
    if (sources.isEmpty())
        sources.reserve(sourceRows.size());
    for (const RowIndex sourceRow : sourceRows)
        sources.append(sourceRow.value());
}

QList<RowIndex> TableMarks::drilldownRows(RowIndex row, ColumnIndex column) const
{
    // Sources recorded for the whole row also count for its single cells: {5} for the row and {2,
    // 5} for the cell give 2, 5, 5, as duplicates stay.
    QVector<int> sources = m_drilldown.value(Position(row.value(), -1));
    if (column.isValid())
        sources += m_drilldown.value(Position(row.value(), column.value()));
    std::sort(sources.begin(), sources.end());
    QList<RowIndex> rows;
    rows.reserve(sources.size());
    for (const int source : qAsConst(sources))
        rows.append(RowIndex(source));
    return rows;
}

void TableMarks::clearDrilldown()
{
    m_drilldown.clear();
}

void TableMarks::raiseSeverity(int row, int column, int severity)
{
    const Position key(position(row), position(column));
    // The highest number wins, whatever the order of the failures: 1, 2, 1 leaves 2.
    const auto it = m_cellSeverity.find(key);
    if (it == m_cellSeverity.end())
        m_cellSeverity.insert(key, severity);
    else if (it.value() < severity)
        it.value() = severity;
}

void TableMarks::addCellRuleFailure(RowIndex row, ColumnIndex column, int columnRule, int severity)
{
    // One failure also marks the row and the column as wholes, so their severity is at least that
    // of this cell.
    raiseSeverity(row.value(), column.value(), severity);
    raiseSeverity(row.value(), -1, severity);
    raiseSeverity(-1, column.value(), severity);
    countFailure(m_columnRuleFailsByRow, row.value(), columnRule);
    countFailure(m_columnRuleFailsByColumn, column.value(), columnRule);
    m_columnRuleFailsByCell.insert(Position(row.value(), column.value()), columnRule);
}

void TableMarks::addColumnRuleFailure(ColumnIndex column, int columnRule, int severity)
{
    raiseSeverity(-1, column.value(), severity);
    // Shares the count table with cell failures, so a rule reported both ways gives one line with
    // the sum.
    countFailure(m_columnRuleFailsByColumn, column.value(), columnRule);
}

void TableMarks::addDatasetRuleColumnFailure(ColumnIndex column, int datasetRule, int severity)
{
    raiseSeverity(-1, column.value(), severity);
    countFailure(m_datasetRuleFailsByColumn, column.value(), datasetRule);
}

void TableMarks::addDatasetRuleRowFailure(RowIndex row, int datasetRule, int severity)
{
    raiseSeverity(row.value(), -1, severity);
    countFailure(m_datasetRuleFailsByRow, row.value(), datasetRule);
}

int TableMarks::verificationSeverity(RowIndex row, ColumnIndex column) const
{
    return m_cellSeverity.value(Position(position(row.value()), position(column.value())), 3);
}

QString TableMarks::verificationText(RowIndex row, ColumnIndex column, int maxLength) const
{
    const QString datasetLine = QStringLiteral("Dataset rule fail: %1 (%2)");
    const QString columnLine = QStringLiteral("Column rule fail: %1 (%2)");
    QStringList lines;
    // An invalid column is tested first, so a call with neither index valid takes the whole-row
    // branch.
    if (!column.isValid()) {
        appendCountedLines(lines, datasetLine, m_datasetRuleFailsByRow.value(row.value()), datasetRuleName);
        appendCountedLines(lines, columnLine, m_columnRuleFailsByRow.value(row.value()), columnRuleName);
    } else if (row.isValid()) {
        // values() gives the most recently added rule first.
        const QList<int> rules = m_columnRuleFailsByCell.values(Position(row.value(), column.value()));
        for (const int rule : rules)
            lines.append(QStringLiteral("Column rule fail: %1").arg(columnRuleName(rule, false)));
    } else {
        appendCountedLines(lines, datasetLine, m_datasetRuleFailsByColumn.value(column.value()),
                           datasetRuleName);
        appendCountedLines(lines, columnLine, m_columnRuleFailsByColumn.value(column.value()),
                           columnRuleName);
    }
    return truncateText(lines.join(QLatin1Char('\n')), maxLength);
}

void TableMarks::remapVerificationRows(const QVector<int> &newRows)
{
    // Whole columns keep their severity, and the two count tables by column are not touched, so
    // failures of dropped rows still count there.
    remapPositions(m_cellSeverity, newRows);
    remapPositions(m_columnRuleFailsByCell, newRows);
    remapRowKeys(m_datasetRuleFailsByRow, newRows);
    remapRowKeys(m_columnRuleFailsByRow, newRows);
}

void TableMarks::clearVerification()
{
    m_cellSeverity.clear();
    m_datasetRuleFailsByRow.clear();
    m_datasetRuleFailsByColumn.clear();
    m_columnRuleFailsByRow.clear();
    m_columnRuleFailsByColumn.clear();
    m_columnRuleFailsByCell.clear();
}
