#pragma once

#include "sheet.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace Spreadsheet {

// The cells of one row by column, in increasing order.
using RowCells = std::vector<std::pair<int, Cell>>;

// Places [firstPlace, endPlace) of a sheet's streamed rows, with the rows it stores and the records
// of rows from fromRow up to, not including, toRow.
struct SheetRowRange
{
    int firstPlace = 0;
    int endPlace = 0;
    int fromRow = 0;
    int toRow = 0;
};

// Rows that a save takes one at a time, so that a sheet too large to hold as cells need not be
// held: rows come in increasing order, and where one holds cells the sheet stores, its own cells
// take their places column by column.
class SheetRows
{
public:
    virtual ~SheetRows() = default;
    // The next row's number and cells; false after the last. May throw to end the save.
    virtual bool next(int *row, RowCells *cells) = 0;

    // Rows that can also be made a range at a time on several threads: the places next goes
    // through, each one row or none, their rows increasing. 0 where only next makes them.
    virtual int placeCount() const { return 0; }
    // The row that place makes when it has cells.
    virtual int placeRow(int place) const { return place; }
    // The cells of place, none for a place that makes no row, in place of what cells holds: the
    // cells of a row made before, which may be reused so that no text is made anew. Runs on a
    // worker thread beside others: it only reads.
    virtual void placeCells(int /*place*/, RowCells *cells) const { cells->clear(); }
    // On the saving thread, for each place in order before its row is taken: what next does before
    // it makes a row. May throw to end the save.
    virtual void beforePlace(int /*place*/) { }

    // Up to places places from firstPlace, with the rows from fromRow up to where the next
    // place's row begins.
    SheetRowRange rangeFrom(int firstPlace, int fromRow, int places) const
    {
        const int end = firstPlace + std::min(places, placeCount() - firstPlace);
        return SheetRowRange {firstPlace, end, fromRow, end < placeCount() ? placeRow(end) : INT_MAX};
    }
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
    // Only the rows of range; the sheet's streamed rows are made by place.
    SheetRowWalker(const Sheet &sheet, const SheetRowRange &range);

    // Moves to the next row that holds cells or a record; false at the end. What the row held
    // before stays valid until this is called again.
    bool next();
    int row() const { return m_row; }
    const RowRecord *record() const { return m_record; }
    const std::vector<Entry> &cells() const { return m_cells; }
    // For a walker over a range: the first place whose row has not been walked.
    int nextPlace() const { return m_hasPending ? m_pendingPlace : m_place; }

private:
    bool takeStreamed();

    const std::map<int, std::map<int, Cell>> &m_stored;
    const std::map<int, RowRecord> &m_records;
    std::map<int, std::map<int, Cell>>::const_iterator m_storedIt;
    std::map<int, std::map<int, Cell>>::const_iterator m_storedEnd;
    std::map<int, RowRecord>::const_iterator m_recordIt;
    std::map<int, RowRecord>::const_iterator m_recordEnd;
    SheetRows *m_streamed;
    // Walking a range: the next place to make and the end; -1 for the end when next makes them.
    int m_place = 0;
    int m_endPlace = -1;
    int m_pendingPlace = 0;
    RowCells m_pending;
    RowCells m_current;
    int m_pendingRow = 0;
    bool m_hasPending = false;
    int m_row = -1;
    const RowRecord *m_record = nullptr;
    std::vector<Entry> m_cells;
};

} // namespace Spreadsheet
