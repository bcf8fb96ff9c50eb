#pragma once

#include "sheet.h"

#include <utility>
#include <vector>

namespace Spreadsheet {

// The cells of one row by column, in increasing order.
using RowCells = std::vector<std::pair<int, Cell>>;

// Rows that a save takes one at a time, so that a sheet too large to hold as cells need not be
// held: rows come in increasing order, and where one holds cells the sheet stores, its own cells
// take their places column by column.
class SheetRows
{
public:
    virtual ~SheetRows() = default;
    // The next row's number and cells; false after the last. May throw to end the save.
    virtual bool next(int *row, RowCells *cells) = 0;
};

// The rows of a sheet in order, its stored rows and the rows it streams together, each with its
// record and its cells.
class SheetRowWalker
{
public:
    struct Entry
    {
        int column;
        const Cell *cell;
        bool streamed;
    };

    explicit SheetRowWalker(const Sheet &sheet);

    // Moves to the next row that holds cells or a record; false at the end. What the row held
    // before stays valid until this is called again.
    bool next();
    int row() const { return m_row; }
    const RowRecord *record() const { return m_record; }
    const std::vector<Entry> &cells() const { return m_cells; }

private:
    const std::map<int, std::map<int, Cell>> &m_stored;
    const std::map<int, RowRecord> &m_records;
    std::map<int, std::map<int, Cell>>::const_iterator m_storedIt;
    std::map<int, RowRecord>::const_iterator m_recordIt;
    SheetRows *m_streamed;
    RowCells m_pending;
    RowCells m_current;
    int m_pendingRow = 0;
    bool m_hasPending = false;
    int m_row = -1;
    const RowRecord *m_record = nullptr;
    std::vector<Entry> m_cells;
};

} // namespace Spreadsheet
