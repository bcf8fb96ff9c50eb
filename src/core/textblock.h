#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// Rows of text cells laid out one after another in one text, as a reader parses them: no
// allocation per cell, and a cell is read in place.
//
// Where each cell ends is kept in 16 bits, counted from the start of its group of cells; a block
// where some group's text is too long for that keeps plain ends instead. Rows that all have the
// same width keep no list of where each ends.
class TextBlock
{
public:
    int rowCount() const { return m_rowCount; }
    // Cells appended, those of a row not yet ended included.
    int cellCount() const { return int(m_wide ? m_wideEnds.size() : m_ends.size()); }
    int textSize() const { return m_text.size(); }

    // The cells of a row, as a range of cell indexes.
    int firstCell(int row) const
    {
        return m_ragged ? (row == 0 ? 0 : m_rowEnds[size_t(row - 1)]) : row * m_sharedWidth;
    }
    int endCell(int row) const { return m_ragged ? m_rowEnds[size_t(row)] : (row + 1) * m_sharedWidth; }
    int width(int row) const { return endCell(row) - firstCell(row); }
    int widestRow() const;

    QStringView cell(int index) const
    {
        if (m_wide) {
            const int start = index == 0 ? 0 : m_wideEnds[size_t(index - 1)];
            return QStringView(m_text.constData() + start, m_wideEnds[size_t(index)] - start);
        }
        const int base = m_groupStarts[size_t(index) >> groupShift];
        const int start = (index & groupMask) == 0 ? base : base + m_ends[size_t(index - 1)];
        return QStringView(m_text.constData() + start, base + m_ends[size_t(index)] - start);
    }

    void appendCell(QStringView value);
    void endRow();
    // Drops the cells after the last row ended.
    void dropOpenRow();
    // Empties the block and keeps its storage for the next rows.
    void clear();
    void reserve(int characters, size_t cells, size_t rows);
    // The block moved out, for a builder that hands full blocks over: this one is left empty,
    // with room for characters and as many cells and rows as the full one had.
    TextBlock takeAndRenew(int characters);
    // Gives back spare storage when there is much of it; a little is not worth a copy.
    void trimSpare();
    qint64 storedBytes() const;
    // The same cells, their text shared with this block rather than copied, cut into rows that end
    // at rowEnds (cell indexes, rising, none past cellCount()); cells past the last end are in no
    // row.
    TextBlock withRowEnds(std::vector<int> rowEnds) const;

    // For a reader that will soon read the given row: asks the memory for what it will need
    // first, where the row's cells end, then for their characters.
    void prefetchRowEnds(int row) const;
    void prefetchCellEnds(int row) const;
    void prefetchText(int row) const;
    // The same for one cell of a block read cell by cell.
    void prefetchCellEnd(int index) const;
    void prefetchCellText(int index) const;

private:
    static constexpr int groupShift = 5;
    static constexpr int groupMask = (1 << groupShift) - 1;

    // Where cell index ends in the text.
    int cellEnd(int index) const
    {
        return m_wide ? m_wideEnds[size_t(index)]
                      : m_groupStarts[size_t(index) >> groupShift] + m_ends[size_t(index)];
    }
    void widen();

    QString m_text;
    // Where each cell ends, from the start of its group's first cell (m_groupStarts).
    std::vector<std::uint16_t> m_ends;
    std::vector<int> m_groupStarts;
    // Where each cell ends in the text, once the block is wide.
    bool m_wide = false;
    std::vector<int> m_wideEnds;
    int m_rowCount = 0;
    // Cells of every row while m_ragged is false; else m_rowEnds holds where each row ends.
    int m_sharedWidth = 0;
    bool m_ragged = false;
    std::vector<int> m_rowEnds;
};
