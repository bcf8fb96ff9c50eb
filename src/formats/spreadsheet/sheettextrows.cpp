/*
 * Turns batches of parsed sheet rows into blocks of text and appends them to a dataset in sheet
 * order. A batch passes add(), which checks its order, widens the used range and gathers date
 * kinds, and it waits there until the kinds are final. write() then plans on the calling thread
 * which rows the table takes, makeBlock() copies their texts on the pool, and handOverFirst()
 * appends the finished block. finish() has to follow the last add(): it writes what still waits
 * and cuts the table to the used columns.
 */
#include "sheettextrows.h"

#include "xlsx/xlsxrowbatch.h"

#include "core/dataset.h"
#include "services/memoryguard.h"

#include <algorithm>
#include <climits>

namespace Spreadsheet {

SheetTextRows::SheetTextRows(const Options &options, const std::set<int> &hiddenColumns, Dataset &dataset)
    : m_options(options)
    , m_hiddenColumns(options.ignoreHiddenColumns ? hiddenColumns : std::set<int>())
    , m_dataset(dataset)
    , m_nextRow(std::max(options.firstRow, 0))
    , m_building(RunContext::current().threadsFor(ThreadWork::SheetBlocks), mostBuilding)
{ }

bool SheetTextRows::add(std::unique_ptr<XlsxRowBatch> batch, std::vector<std::unique_ptr<XlsxRowBatch>> *done)
{
    if (!batch->isUsual())
        return false;
    const int firstRow = std::max(m_options.firstRow, 0);
    const std::vector<XlsxRowBatch::Cell> &cells = batch->cells();
    bool writes = false;
    int cell = 0;
    for (const XlsxRowBatch::Row &row : batch->rows()) {
        // The last row is kept across batches, so a batch that starts at or before the end of the
        // previous one is refused too.
        if (row.row <= m_lastSeenRow)
            return false;
        m_lastSeenRow = row.row;
        // The window goes by row number, not by rows present: with firstRow 5, rows 5 to 1004
        // decide, however few of them exist.
        const bool decides = !m_kindsFinal && row.row >= firstRow && row.row < firstRow + dateRows;
        int lastColumn = -1;
        for (; cell < row.cellEnd; ++cell) {
            const XlsxRowBatch::Cell &c = cells[size_t(cell)];
            if (c.column <= lastColumn)
                return false;
            lastColumn = c.column;
            // The used range also takes in rows before firstRow and hidden columns; finish() takes
            // the hidden columns off again.
            if (c.used) {
                m_firstColumn = m_anyUsed ? std::min(m_firstColumn, c.column) : c.column;
                m_lastColumn = std::max(m_lastColumn, c.column + 1);
                m_lastRow = std::max(m_lastRow, row.row + 1);
                m_anyUsed = true;
            }
            if (decides && c.dateKind >= 0) {
                int &seen = m_datesSeen[c.column];
                // The finest kind among a column's first 20 dates wins: kinds 1, 1 and 2 give 2,
                // so its plain days show hours and minutes as well.
                if (seen < datesPerColumn) {
                    int &kind = m_dateKinds[c.column];
                    kind = std::max(kind, int(c.dateKind));
                    ++seen;
                }
            }
        }
        // Rows ascend, so no later one can fall in the window and the kinds stay fixed while pool
        // threads read them.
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
        // Batches are written in the order they came, this one last, because the row counters in
        // write() carry on from one to the next.
        for (std::unique_ptr<XlsxRowBatch> &waiting : m_waiting)
            write(std::move(waiting), done);
        m_waiting.clear();
    }
    return true;
}

bool SheetTextRows::isHiddenColumn(int column) const
{
    return m_hiddenColumns.count(column) != 0;
}

// Subtracts the hidden columns before this one: with 1 and 3 hidden, column 4 becomes 2. A hidden
// column gives the place of the next kept one, which finish() needs for its lead.
int SheetTextRows::keptColumn(int column) const
{
    if (m_hiddenColumns.empty())
        return column;
    return column - int(std::distance(m_hiddenColumns.begin(), m_hiddenColumns.lower_bound(column)));
}

// Settles the empty rows before a row of the used range: they are counted as left out, or kept for
// the plan. Pending rows that no such row follows are neither counted nor written.
void SheetTextRows::commitEmptyRows()
{
    if (m_options.ignoreEmptyRows)
        m_emptyRows += int(m_pendingEmpty);
    else
        m_committedEmpty += m_pendingEmpty;
    m_pendingEmpty = 0;
}

void SheetTextRows::write(std::unique_ptr<XlsxRowBatch> taken, std::vector<std::unique_ptr<XlsxRowBatch>> *done)
{
    // Handing over waits for the first block, which bounds the batches held at once and makes room
    // for this one.
    while (m_building.isFull())
        handOverFirst(done);
    std::unique_ptr<Building> building = m_building.spare();
    building->batch = std::move(taken);
    building->plan.clear();
    building->block = TextBlock();
    const XlsxRowBatch &batch = *building->batch;
    const int firstRow = std::max(m_options.firstRow, 0);
    const std::vector<XlsxRowBatch::Cell> &cells = batch.cells();
    int cell = 0;
    for (const XlsxRowBatch::Row &row : batch.rows()) {
        const int first = cell;
        cell = row.cellEnd;
        if (row.row < firstRow)
            continue;
        // A cell without text or in a hidden column can make the row used; filled needs text in a
        // column that the table keeps.
        bool used = false;
        bool filled = false;
        for (int i = first; i < row.cellEnd; ++i) {
            const XlsxRowBatch::Cell &c = cells[size_t(i)];
            used = used || c.used;
            filled = filled || (!batch.text(c).isEmpty() && !isHiddenColumn(c.column));
        }
        // Rows missing from the batch count as empty: with m_nextRow at 3 and row 7 next, rows 3
        // to 6 add 4.
        m_pendingEmpty += row.row - m_nextRow;
        m_nextRow = row.row + 1;
        if (row.hidden && m_options.ignoreHiddenRows) {
            m_hiddenRows.push_back(row.row);
            if (used)
                commitEmptyRows();
            continue;
        }
        // The row is itself empty in the table, so it joins the pending ones before they are
        // committed.
        if (!filled) {
            ++m_pendingEmpty;
            if (used)
                commitEmptyRows();
            continue;
        }
        commitEmptyRows();
        building->plan.push_back(PlannedRow {m_committedEmpty, first, row.cellEnd});
        m_committedEmpty = 0;
    }
    // Empty rows committed after the last filled row get an entry without cells, so they end up in
    // this batch's block.
    if (m_committedEmpty > 0) {
        building->plan.push_back(PlannedRow {m_committedEmpty, -1, -1});
        m_committedEmpty = 0;
    }
    // The copying of the texts, and the new memory they take, run beside the reading.
    m_building.start(std::move(building), [this](Building &made) { makeBlock(made); });
    while (m_building.isFirstDone())
        handOverFirst(done);
}

// Runs on a pool thread: it changes nothing but its own Building, and the date kinds and hidden
// columns it reads no longer change.
void SheetTextRows::makeBlock(Building &building) const
{
    const XlsxRowBatch &batch = *building.batch;
    const std::vector<XlsxRowBatch::Cell> &cells = batch.cells();
    // A date's text at the kind of its column: the beginning of its text at kind 4. The kinds are
    // final before any batch is made.
    const auto textOf = [&](const XlsxRowBatch::Cell &c) {
        const QStringView text = batch.text(c);
        if (c.dateKind < -1 || text.isEmpty())
            return text;
        // Counted from the T, since a year can be longer than four digits. In
        // 2024-03-05T14:30:00.000 the T is at 10, so kind 2 keeps 16 characters, up to 14:30.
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
    qint64 characters = 0;
    size_t cellCount = 0;
    size_t rowCount = 0;
    for (const PlannedRow &planned : building.plan) {
        rowCount += size_t(planned.emptyBefore) + (planned.firstCell >= 0 ? 1 : 0);
        for (int i = planned.firstCell; i < planned.endCell; ++i)
            characters += cells[size_t(i)].length;
        cellCount += size_t(std::max(planned.endCell - planned.firstCell, 0));
    }
    TextBlock &block = building.block;
    block.reserve(int(std::min<qint64>(characters, INT_MAX / 2)), cellCount, rowCount);
    for (const PlannedRow &planned : building.plan) {
        for (qint64 k = 0; k < planned.emptyBefore; ++k)
            block.endRow();
        if (planned.firstCell < 0)
            continue;
        int width = 0;
        for (int i = planned.firstCell; i < planned.endCell; ++i) {
            const XlsxRowBatch::Cell &c = cells[size_t(i)];
            const QStringView text = textOf(c);
            if (text.isEmpty() || isHiddenColumn(c.column))
                continue;
            // Empty cells fill the gaps: with texts in columns 0 and 3 and column 1 hidden, one
            // empty cell goes in at 1 and the second text at 2.
            for (const int column = keptColumn(c.column); width < column; ++width)
                block.appendCell(QStringView());
            block.appendCell(text);
            ++width;
        }
        block.endRow();
        MemoryGuard::check();
    }
}

void SheetTextRows::handOverFirst(std::vector<std::unique_ptr<XlsxRowBatch>> *done)
{
    std::unique_ptr<Building> made = m_building.takeFirst();
    if (made->block.rowCount() > 0)
        m_dataset.appendTextRows(std::move(made->block));
    if (done)
        done->push_back(std::move(made->batch));
    m_building.recycle(std::move(made));
}

void SheetTextRows::finish(int *emptyRows, int *hiddenColumns, int *hiddenRows)
{
    // A sheet that ends within the deciding rows still has its batches waiting; the dates seen so
    // far decide.
    m_kindsFinal = true;
    for (std::unique_ptr<XlsxRowBatch> &waiting : m_waiting)
        write(std::move(waiting), nullptr);
    m_waiting.clear();
    while (!m_building.isEmpty())
        handOverFirst(nullptr);
    *emptyRows = *hiddenColumns = *hiddenRows = 0;
    const int firstRow = std::max(m_options.firstRow, 0);
    if (!m_anyUsed || m_lastRow - firstRow <= 0 || m_lastColumn - m_firstColumn <= 0) {
        m_dataset.clear();
        return;
    }
    *emptyRows = m_emptyRows;
    // Hidden columns outside the used range do not count. The set is empty when hidden columns are
    // kept, which leaves the count at 0.
    for (auto it = m_hiddenColumns.lower_bound(m_firstColumn);
         it != m_hiddenColumns.end() && *it < m_lastColumn; ++it)
        ++*hiddenColumns;
    *hiddenRows
        = int(std::lower_bound(m_hiddenRows.begin(), m_hiddenRows.end(), m_lastRow) - m_hiddenRows.begin());
    const int keptColumns = m_lastColumn - m_firstColumn - *hiddenColumns;
    if (keptColumns <= 0) {
        m_dataset.clear();
        return;
    }
    // Rows were written from the sheet's first column on; the table starts at the range's.
    const int lead = keptColumn(m_firstColumn);
    // With used columns 2 to 6 and columns 0 and 3 hidden, 4 columns are kept and the lead is 1,
    // so columns 1 to 4 are selected. The count is raised first because the rows written may be
    // narrower.
    if (lead > 0) {
        m_dataset.setColumnCount(std::max(m_dataset.columnCount(), lead + keptColumns));
        QList<ColumnIndex> columns;
        for (int c = 0; c < keptColumns; ++c)
            columns.append(ColumnIndex(lead + c));
        m_dataset.selectColumns(columns);
    }
    // Also widens a table whose texts end before the used range does, as when its last column has
    // used cells without text.
    m_dataset.setColumnCount(keptColumns);
}

} // namespace Spreadsheet
