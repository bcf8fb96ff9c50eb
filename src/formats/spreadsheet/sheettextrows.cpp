#include "sheettextrows.h"

#include "xlsx/xlsxrowbatch.h"

#include "core/dataset.h"
#include "services/memoryguard.h"

#include <algorithm>

namespace Spreadsheet {

SheetTextRows::SheetTextRows(const Options &options, const std::set<int> &hiddenColumns, Dataset &dataset)
    : m_options(options)
    , m_hiddenColumns(options.ignoreHiddenColumns ? hiddenColumns : std::set<int>())
    , m_dataset(dataset)
    , m_nextRow(std::max(options.firstRow, 0))
{
    m_block.reserve(blockCharacters + blockCharacters / 8, 0, 0);
}

bool SheetTextRows::add(std::unique_ptr<XlsxRowBatch> batch, std::vector<std::unique_ptr<XlsxRowBatch>> *done)
{
    if (!batch->isUsual())
        return false;
    const int firstRow = std::max(m_options.firstRow, 0);
    const std::vector<XlsxRowBatch::Cell> &cells = batch->cells();
    bool writes = false;
    int cell = 0;
    for (const XlsxRowBatch::Row &row : batch->rows()) {
        if (row.row <= m_lastSeenRow)
            return false;
        m_lastSeenRow = row.row;
        const bool decides = !m_kindsFinal && row.row >= firstRow && row.row < firstRow + dateRows;
        int lastColumn = -1;
        for (; cell < row.cellEnd; ++cell) {
            const XlsxRowBatch::Cell &c = cells[size_t(cell)];
            if (c.column <= lastColumn)
                return false;
            lastColumn = c.column;
            if (c.used) {
                m_firstColumn = m_anyUsed ? std::min(m_firstColumn, c.column) : c.column;
                m_lastColumn = std::max(m_lastColumn, c.column + 1);
                m_lastRow = std::max(m_lastRow, row.row + 1);
                m_anyUsed = true;
            }
            if (decides && c.dateKind >= 0) {
                int &seen = m_datesSeen[c.column];
                if (seen < datesPerColumn) {
                    int &kind = m_dateKinds[c.column];
                    kind = std::max(kind, int(c.dateKind));
                    ++seen;
                }
            }
        }
        if (row.row >= firstRow + dateRows)
            m_kindsFinal = true;
        writes = writes || row.row >= firstRow;
    }
    if (!writes) {
        done->push_back(std::move(batch));
        return true;
    }
    m_waiting.push_back(std::move(batch));
    if (m_kindsFinal) {
        for (std::unique_ptr<XlsxRowBatch> &waiting : m_waiting) {
            write(*waiting);
            done->push_back(std::move(waiting));
        }
        m_waiting.clear();
    }
    return true;
}

int SheetTextRows::keptColumn(int column) const
{
    if (m_hiddenColumns.empty())
        return column;
    return column - int(std::distance(m_hiddenColumns.begin(), m_hiddenColumns.lower_bound(column)));
}

void SheetTextRows::commitEmptyRows()
{
    if (m_options.ignoreEmptyRows) {
        m_emptyRows += int(m_pendingEmpty);
    } else {
        for (; m_pendingEmpty > 0; --m_pendingEmpty) {
            m_block.endRow();
            handOverFullBlock();
        }
    }
    m_pendingEmpty = 0;
}

void SheetTextRows::handOverFullBlock()
{
    if (m_block.textSize() >= blockCharacters || m_block.rowCount() >= blockCharacters)
        m_dataset.appendTextRows(m_block.takeAndRenew(blockCharacters));
}

void SheetTextRows::write(const XlsxRowBatch &batch)
{
    const int firstRow = std::max(m_options.firstRow, 0);
    const std::vector<XlsxRowBatch::Cell> &cells = batch.cells();
    // A date's text at the kind of its column: the beginning of its text at kind 4.
    const auto textOf = [&](const XlsxRowBatch::Cell &c) {
        const QStringView text = batch.text(c);
        if (c.dateKind < -1 || text.isEmpty())
            return text;
        const qsizetype day = text.lastIndexOf(QLatin1Char('T'));
        switch (m_dateKinds.value(c.column, 0)) {
        case 1:
            return text.left(day);
        case 2:
            return text.left(day + 6);
        case 3:
            return text.left(day + 9);
        default:
            return text;
        }
    };
    const auto hidden = [&](int column) { return m_hiddenColumns.count(column) != 0; };
    int cell = 0;
    for (const XlsxRowBatch::Row &row : batch.rows()) {
        const int first = cell;
        cell = row.cellEnd;
        if (row.row < firstRow)
            continue;
        bool used = false;
        bool filled = false;
        for (int i = first; i < row.cellEnd; ++i) {
            const XlsxRowBatch::Cell &c = cells[size_t(i)];
            used = used || c.used;
            filled = filled || (!batch.text(c).isEmpty() && !hidden(c.column));
        }
        m_pendingEmpty += row.row - m_nextRow;
        m_nextRow = row.row + 1;
        if (row.hidden && m_options.ignoreHiddenRows) {
            m_hiddenRows.push_back(row.row);
            if (used)
                commitEmptyRows();
            continue;
        }
        if (!filled) {
            ++m_pendingEmpty;
            if (used)
                commitEmptyRows();
            continue;
        }
        commitEmptyRows();
        int width = 0;
        for (int i = first; i < row.cellEnd; ++i) {
            const XlsxRowBatch::Cell &c = cells[size_t(i)];
            const QStringView text = textOf(c);
            if (text.isEmpty() || hidden(c.column))
                continue;
            for (const int column = keptColumn(c.column); width < column; ++width)
                m_block.appendCell(QStringView());
            m_block.appendCell(text);
            ++width;
        }
        m_block.endRow();
        handOverFullBlock();
        MemoryGuard::check();
    }
}

void SheetTextRows::finish(int *emptyRows, int *hiddenColumns, int *hiddenRows)
{
    m_kindsFinal = true;
    for (const std::unique_ptr<XlsxRowBatch> &waiting : m_waiting)
        write(*waiting);
    m_waiting.clear();
    *emptyRows = *hiddenColumns = *hiddenRows = 0;
    const int firstRow = std::max(m_options.firstRow, 0);
    if (!m_anyUsed || m_lastRow - firstRow <= 0 || m_lastColumn - m_firstColumn <= 0) {
        m_dataset.clear();
        return;
    }
    *emptyRows = m_emptyRows;
    for (auto it = m_hiddenColumns.lower_bound(m_firstColumn);
         it != m_hiddenColumns.end() && *it < m_lastColumn; ++it)
        ++*hiddenColumns;
    *hiddenRows
        = int(std::lower_bound(m_hiddenRows.begin(), m_hiddenRows.end(), m_lastRow) - m_hiddenRows.begin());
    const int keptColumns = m_lastColumn - m_firstColumn - *hiddenColumns;
    if (m_block.rowCount() > 0)
        m_dataset.appendTextRows(std::move(m_block));
    if (keptColumns <= 0) {
        m_dataset.clear();
        return;
    }
    // Rows were written from the sheet's first column on; the table starts at the range's.
    const int lead = keptColumn(m_firstColumn);
    if (lead > 0) {
        m_dataset.setColumnCount(std::max(m_dataset.columnCount(), lead + keptColumns));
        QList<ColumnIndex> columns;
        for (int c = 0; c < keptColumns; ++c)
            columns.append(ColumnIndex(lead + c));
        m_dataset.selectColumns(columns);
    }
    m_dataset.setColumnCount(keptColumns);
}

} // namespace Spreadsheet
