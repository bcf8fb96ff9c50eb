/*
 * Builds and reads rows of cells kept in one text, with lists of where cells and rows end. A
 * builder calls appendCell for each cell and endRow after each row; until then the cells belong to
 * an open row that dropOpenRow can remove. Both lists start in a compact form and change to a
 * plain one when a cell or row does not fit it, and the block stays in that form until it is
 * cleared or renewed.
 */
#include "textblock.h"

#include <algorithm>
#include <limits>

int TextBlock::widestRow() const
{
    if (!m_ragged)
        return m_rowCount > 0 ? m_sharedWidth : 0;
    int widest = 0;
    for (int r = 0; r < m_rowCount; ++r)
        widest = std::max(widest, width(r));
    return widest;
}

void TextBlock::appendCell(QStringView value)
{
    const int start = m_text.size();
    m_text.append(value.data(), int(value.size()));
    const int end = m_text.size();
    if (m_wide) {
        m_wideEnds.push_back(end);
        return;
    }
    // A group is 32 cells, so cells 0, 32, 64 and so on each open one, based where their own text
    // starts.
    if ((m_ends.size() & size_t(groupMask)) == 0)
        m_groupStarts.push_back(start);
    // In a group that starts at 70000, a cell ending at 70012 is stored as 12; only a distance
    // over 65535 makes the block wide.
    const int relative = end - m_groupStarts.back();
    if (relative > std::numeric_limits<std::uint16_t>::max()) {
        widen();
        m_wideEnds.push_back(end);
        return;
    }
    m_ends.push_back(std::uint16_t(relative));
}

void TextBlock::widen()
{
    const int cells = int(m_ends.size());
    // Keeps the room reserved for the 16-bit ends, with at least one place more for the cell that
    // appendCell adds next.
    m_wideEnds.reserve(std::max(m_ends.capacity(), m_ends.size() + 1));
    for (int c = 0; c < cells; ++c)
        m_wideEnds.push_back(cellEnd(c));
    // Set only after the loop, because cellEnd must read the 16-bit lists while they are
    // converted.
    m_wide = true;
    // Assigning an empty vector gives the memory back, which clear() would not do.
    m_ends = std::vector<std::uint16_t>();
    m_groupStarts = std::vector<int>();
}

void TextBlock::endRow()
{
    const int end = cellCount();
    // The open row starts where the last ended row stops.
    const int first = m_rowCount == 0 ? 0 : endCell(m_rowCount - 1);
    if (m_rowCount == 0) {
        m_sharedWidth = end;
    } else if (!m_ragged && end - first != m_sharedWidth) {
        // The first row of another width makes the list necessary, so the earlier rows are written
        // out: after two rows of 3 cells, a row of 2 gives 3, 6 and then 8.
        m_ragged = true;
        m_rowEnds.reserve(size_t(m_rowCount) * 2);
        for (int r = 0; r < m_rowCount; ++r)
            m_rowEnds.push_back((r + 1) * m_sharedWidth);
    }
    if (m_ragged)
        m_rowEnds.push_back(end);
    ++m_rowCount;
}

void TextBlock::dropOpenRow()
{
    const int cells = m_rowCount == 0 ? 0 : endCell(m_rowCount - 1);
    m_text.truncate(cells == 0 ? 0 : cellEnd(cells - 1));
    if (m_wide) {
        m_wideEnds.resize(size_t(cells));
    } else {
        m_ends.resize(size_t(cells));
        // Rounded up to whole groups: 32 cells keep one start, 33 keep two.
        m_groupStarts.resize((size_t(cells) + size_t(groupMask)) >> groupShift);
    }
}

void TextBlock::clear()
{
    m_text.resize(0);
    m_ends.clear();
    m_groupStarts.clear();
    // The next rows begin in the 16-bit form again, even if this block had become wide.
    m_wide = false;
    m_wideEnds.clear();
    m_rowCount = 0;
    m_sharedWidth = 0;
    m_ragged = false;
    m_rowEnds.clear();
}

void TextBlock::reserve(int characters, size_t cells, size_t rows)
{
    m_text.reserve(characters);
    if (m_wide) {
        m_wideEnds.reserve(cells);
    } else {
        m_ends.reserve(cells);
        m_groupStarts.reserve((cells >> groupShift) + 1);
    }
    if (m_ragged)
        m_rowEnds.reserve(rows);
}

TextBlock TextBlock::takeAndRenew(int characters)
{
    // Both counts are read before the move, which empties the lists they come from.
    const size_t cells = size_t(cellCount());
    const size_t rows = size_t(rowCount());
    TextBlock full = std::move(*this);
    *this = TextBlock();
    // An eighth is added as slack, so 800 cells give room for 900 and a slightly larger next block
    // need not grow.
    reserve(characters + characters / 8, cells + cells / 8, rows + rows / 8);
    return full;
}

namespace {

template<typename T>
void trimSpareOf(std::vector<T> &values)
{
    // With 800 values, a capacity of 900 is kept and one of 901 is shrunk.
    if (values.capacity() - values.size() > values.size() / 8)
        values.shrink_to_fit();
}

} // namespace

void TextBlock::trimSpare()
{
    if (m_text.capacity() - m_text.size() > m_text.size() / 8)
        m_text.squeeze();
    trimSpareOf(m_ends);
    trimSpareOf(m_groupStarts);
    trimSpareOf(m_wideEnds);
    trimSpareOf(m_rowEnds);
}

// Counts capacity rather than size. Text shared through withRowEnds is counted in full by each
// block that holds it.
qint64 TextBlock::storedBytes() const
{
    return qint64(m_text.capacity()) * qint64(sizeof(QChar))
        + qint64(m_ends.capacity()) * qint64(sizeof(std::uint16_t))
        + qint64(m_groupStarts.capacity() + m_wideEnds.capacity() + m_rowEnds.capacity())
        * qint64(sizeof(int));
}

TextBlock TextBlock::withRowEnds(std::vector<int> rowEnds) const
{
    TextBlock rows;
    rows.m_text = m_text;
    rows.m_ends = m_ends;
    rows.m_groupStarts = m_groupStarts;
    rows.m_wide = m_wide;
    rows.m_wideEnds = m_wideEnds;
    rows.m_rowCount = int(rowEnds.size());
    // Rows all as wide as the first keep no list, as endRow leaves them.
    const int first = rowEnds.empty() ? 0 : rowEnds.front();
    // Ends 3, 6, 9 are steps of 3 like the first row, so only the width is kept; 3, 6, 8 keeps the
    // list.
    bool even = true;
    for (size_t r = 1; r < rowEnds.size() && even; ++r)
        even = rowEnds[r] - rowEnds[r - 1] == first;
    rows.m_sharedWidth = first;
    if (!even) {
        rows.m_ragged = true;
        rows.m_rowEnds = std::move(rowEnds);
    }
    return rows;
}

// Rows of one width have their ends computed, so nothing needs fetching. The entry before row is
// asked for because firstCell reads it.
void TextBlock::prefetchRowEnds(int row) const
{
    if (m_ragged)
        __builtin_prefetch(m_rowEnds.data() + std::max(row - 1, 0));
}

// Reads the row ends itself, so prefetchRowEnds should have been called some rows earlier.
void TextBlock::prefetchCellEnds(int row) const
{
    const int first = firstCell(row);
    const int last = std::max(endCell(row) - 1, 0);
    if (m_wide) {
        // A cell starts where the one before it ends, hence first - 1.
        __builtin_prefetch(m_wideEnds.data() + std::max(first - 1, 0));
        __builtin_prefetch(m_wideEnds.data() + last);
        return;
    }
    __builtin_prefetch(m_ends.data() + std::max(first - 1, 0));
    __builtin_prefetch(m_ends.data() + last);
    __builtin_prefetch(m_groupStarts.data() + (std::max(first - 1, 0) >> groupShift));
}

void TextBlock::prefetchText(int row) const
{
    const int first = firstCell(row);
    const int end = endCell(row);
    // A row without cells has no last cell to look up.
    if (end <= first)
        return;
    const int start = first == 0 ? 0 : cellEnd(first - 1);
    const char *from = reinterpret_cast<const char *>(m_text.constData() + start);
    const char *to = reinterpret_cast<const char *>(m_text.constData() + cellEnd(end - 1));
    // One request per 64 bytes, which is 32 characters: a row of 100 characters makes four.
    for (const char *at = from; at < to; at += 64)
        __builtin_prefetch(at);
}

void TextBlock::prefetchCellEnd(int index) const
{
    if (m_wide) {
        __builtin_prefetch(m_wideEnds.data() + std::max(index - 1, 0));
        return;
    }
    __builtin_prefetch(m_ends.data() + std::max(index - 1, 0));
    __builtin_prefetch(m_groupStarts.data() + (index >> groupShift));
}

void TextBlock::prefetchCellText(int index) const
{
    // cell() reads where the cell ends, so this comes after prefetchCellEnd has had time to work.
    const QStringView text = cell(index);
    if (!text.isEmpty())
        __builtin_prefetch(text.data());
}
