/*
 * Walks a sheet's rows in increasing order by merging three sorted sources: stored cells, row
 * records and streamed rows. Each call of next keeps one streamed row ready through takeStreamed,
 * picks the lowest row number at hand, advances the sources that stand on it and merges their
 * cells by column. The walker holds iterators into the sheet's maps, so the sheet must outlive it
 * and keep its rows unchanged meanwhile.
 */
#include "sheetrows.h"

#include <algorithm>
#include <climits>

namespace Spreadsheet {

SheetRowWalker::SheetRowWalker(const Sheet &sheet)
    : m_stored(sheet.cells())
    , m_records(sheet.rowRecords())
    , m_storedIt(m_stored.cbegin())
    , m_storedEnd(m_stored.cend())
    , m_recordIt(m_records.cbegin())
    , m_recordEnd(m_records.cend())
    , m_streamed(sheet.streamedRows())
{ }

SheetRowWalker::SheetRowWalker(const Sheet &sheet, const SheetRowRange &range)
    : m_stored(sheet.cells())
    , m_records(sheet.rowRecords())
    , m_storedIt(m_stored.lower_bound(range.fromRow))
    , m_storedEnd(m_stored.lower_bound(range.toRow))
    , m_recordIt(m_records.lower_bound(range.fromRow))
    , m_recordEnd(m_records.lower_bound(range.toRow))
    , m_streamed(range.endPlace > range.firstPlace ? sheet.streamedRows() : nullptr)
    , m_place(range.firstPlace)
    , m_endPlace(range.endPlace)
{ }

bool SheetRowWalker::takeStreamed()
{
    if (m_endPlace < 0) {
        m_pending.clear();
        return m_streamed->next(&m_pendingRow, &m_pending);
    }
    // Places without cells are passed over. m_pending goes in uncleared, so that placeCells can
    // reuse the old cells.
    while (m_place < m_endPlace) {
        m_pendingPlace = m_place++;
        m_streamed->placeCells(m_pendingPlace, &m_pending);
        if (!m_pending.empty()) {
            m_pendingRow = m_streamed->placeRow(m_pendingPlace);
            return true;
        }
    }
    return false;
}

bool SheetRowWalker::next()
{
    if (m_streamed && !m_hasPending) {
        m_hasPending = takeStreamed();
        if (!m_hasPending)
            m_streamed = nullptr;
    }
    // INT_MAX stands for no row left in any source.
    int row = INT_MAX;
    if (m_storedIt != m_storedEnd)
        row = std::min(row, m_storedIt->first);
    if (m_recordIt != m_recordEnd)
        row = std::min(row, m_recordIt->first);
    if (m_hasPending)
        row = std::min(row, m_pendingRow);
    if (row == INT_MAX)
        return false;
    m_row = row;
    m_record = nullptr;
    if (m_recordIt != m_recordEnd && m_recordIt->first == row)
        m_record = &(m_recordIt++)->second;
    const std::map<int, Cell> *stored = nullptr;
    if (m_storedIt != m_storedEnd && m_storedIt->first == row)
        stored = &(m_storedIt++)->second;
    m_cells.clear();
    if (m_hasPending && m_pendingRow == row) {
        // The row before stays in m_pending for the next place to reuse.
        m_current.swap(m_pending);
        m_hasPending = false;
    } else {
        m_current.clear();
    }
    auto own = m_current.cbegin();
    if (stored) {
        for (const auto &entry : *stored) {
            for (; own != m_current.cend() && own->first < entry.first; ++own)
                m_cells.push_back(Entry {own->first, &own->second, true});
            // The streamed cell wins over the stored one in its column and is added by a later
            // loop: streamed columns 1 and 3 with stored 2, 3 and 5 give 1, 2, 3 (streamed), 5.
            if (own != m_current.cend() && own->first == entry.first)
                continue;
            m_cells.push_back(Entry {entry.first, &entry.second, false});
        }
    }
    for (; own != m_current.cend(); ++own)
        m_cells.push_back(Entry {own->first, &own->second, true});
    return true;
}

} // namespace Spreadsheet
