#pragma once

#include "core/dataset.h"
#include "core/textblock.h"
#include "formats/input/headerlist.h"
#include "formats/input/rowbudget.h"
#include "services/memoryguard.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

// The rows of a read of records whose values go straight into blocks of text: no list of texts
// per row and no text per cell. The reader numbers the values of a record as it keeps them and
// places each in its column; the row is then written from the texts of those numbers. A row holds
// the cells up to its last value; the dataset, given the header's width at the end, reads the
// rest as empty.
class RecordRows
{
public:
    // Rows go to the dataset in blocks of about blockCharacters.
    RecordRows(bool ignoreEmptyRows, int blockCharacters)
        : m_ignoreEmptyRows(ignoreEmptyRows)
        , m_blockCharacters(blockCharacters)
        , m_leftBytes(RowBudget::leftBytes())
    {
        m_block.reserve(blockCharacters + blockCharacters / 8, 0, 0);
    }
    // Rows made apart from the read, on a thread, for appendBlocksOf: the read checks their size.
    RecordRows(bool ignoreEmptyRows, int blockCharacters, double leftBytes)
        : m_ignoreEmptyRows(ignoreEmptyRows)
        , m_blockCharacters(blockCharacters)
        , m_leftBytes(leftBytes)
    { }
    // The room of rows made apart, which the read counts in its own.
    static constexpr double uncheckedBytes() { return std::numeric_limits<double>::infinity(); }

    HeaderList &header() { return m_header; }
    const HeaderList &header() const { return m_header; }

    // Starts a record with no column placed.
    void startRecord()
    {
        ++m_stamp;
        m_recordWidth = 0;
    }
    // Whether a value of the record is placed in column.
    bool isPlaced(int column) const
    {
        return size_t(column) < m_slotStamp.size() && m_slotStamp[size_t(column)] == m_stamp;
    }
    // The record's value number value goes into column, in place of any placed there before.
    void place(int column, int value)
    {
        if (size_t(column) >= m_slotStamp.size()) {
            m_slotStamp.resize(size_t(column) + 1, 0);
            m_slotValue.resize(size_t(column) + 1, -1);
        }
        m_slotStamp[size_t(column)] = m_stamp;
        m_slotValue[size_t(column)] = value;
        m_recordWidth = std::max(m_recordWidth, column + 1);
    }

    // Ends the record as a row: valueText(n) gives the text of value number n, a column with no
    // value is empty. A row of empty cells only is left out when empty rows are ignored.
    template<typename ValueText>
    void writeRow(const ValueText &valueText)
    {
        const int width = m_recordWidth;
        bool empty = true;
        for (int c = 0; c < width && empty; ++c) {
            if (isPlaced(c))
                empty = valueText(m_slotValue[size_t(c)]).isEmpty();
        }
        if (!empty || !m_ignoreEmptyRows) {
            qint64 counted = m_block.textSize();
            for (int c = 0; c < width; ++c) {
                m_block.appendCell(isPlaced(c) ? valueText(m_slotValue[size_t(c)]) : QStringView());
                // A row of a million cells adds much between two samples of the guard.
                if ((c & (cellsPerGrowthCount - 1)) == cellsPerGrowthCount - 1) {
                    MemoryGuard::addGrowth(2 * (m_block.textSize() - counted)
                                           + bytesPerCell * cellsPerGrowthCount);
                    counted = m_block.textSize();
                }
            }
            endRow(width);
        }
        handOverFullBlock();
    }
    // A row of no cells, kept even where empty rows are ignored.
    void appendEmptyRow() { endRow(0); }
    // A row made some other way, left out as writeRow leaves out empty ones.
    void appendRow(const QStringList &row)
    {
        if (m_ignoreEmptyRows && isAllEmpty(row))
            return;
        for (const QString &cell : row)
            m_block.appendCell(cell);
        endRow(int(row.size()));
        handOverFullBlock();
    }

    qint64 rowCount() const { return m_rowCount; }
    bool ignoresEmptyRows() const { return m_ignoreEmptyRows; }

    // Rows made elsewhere, a block at a time: countRow counts each, of cells cells, as writeRow
    // would once the header is headerWidth wide, then appendRows puts them after the rows written
    // so far.
    void countRow(int cells, int headerWidth)
    {
        m_cellCount += cells;
        RowBudget::checkTable(++m_rowCount, headerWidth, m_cellCount, m_leftBytes);
    }
    void appendRows(TextBlock &&block)
    {
        if (m_block.rowCount() > 0)
            m_blocks.push_back(m_block.takeAndRenew(m_blockCharacters));
        if (block.rowCount() > 0)
            m_blocks.push_back(std::move(block));
    }
    // Cells of a row past which writeRow counts what the row added to memory as it goes.
    static constexpr int widestUncountedRow() { return cellsPerGrowthCount - 1; }

    // The same for rows another RecordRows made on a thread: each is counted in its place among
    // the records, then the blocks of all of them are moved over with their cells.
    void countRowMadeApart() { countRow(0, m_header.size()); }
    void appendBlocksOf(RecordRows &other)
    {
        m_cellCount += std::exchange(other.m_cellCount, 0);
        RowBudget::checkTable(m_rowCount, m_header.size(), m_cellCount, m_leftBytes);
        for (TextBlock &block : other.m_blocks)
            appendRows(std::move(block));
        other.m_blocks.clear();
        // The other asks for the storage of its next rows on its own thread (reserveBlock).
        appendRows(std::exchange(other.m_block, TextBlock()));
        other.m_rowCount = 0;
    }
    // For rows made apart: room for about characters of the cells to come, and the spare storage
    // of the rows made given back, each on the thread that makes the rows.
    void reserveBlock(int characters) { m_block.reserve(characters, 0, 0); }
    void trimSpare()
    {
        for (TextBlock &block : m_blocks)
            block.trimSpare();
        m_block.trimSpare();
    }

    // Gives the dataset the header and moves the rows into it.
    void fillDataset(Dataset &dataset) { m_header.fillDataset(dataset, m_blocks, m_block); }

private:
    // Cells between two counts of what a wide row added, and what a cell holds besides its text.
    static constexpr int cellsPerGrowthCount = 4096;
    static constexpr qint64 bytesPerCell = 8;

    // A row holds its cells up to its last value, however wide the header grows.
    void endRow(int cells)
    {
        m_cellCount += cells;
        RowBudget::checkTable(++m_rowCount, m_header.size(), m_cellCount, m_leftBytes);
        m_block.endRow();
    }
    void handOverFullBlock()
    {
        if (m_block.textSize() >= m_blockCharacters)
            m_blocks.push_back(m_block.takeAndRenew(m_blockCharacters));
    }

    const bool m_ignoreEmptyRows;
    const int m_blockCharacters;
    const double m_leftBytes;
    qint64 m_rowCount = 0;
    qint64 m_cellCount = 0;
    int m_recordWidth = 0;
    HeaderList m_header;
    // Per column, the number of the value it takes, valid where the stamp is the record's.
    std::vector<int> m_slotValue;
    std::vector<qint64> m_slotStamp;
    qint64 m_stamp = 0;
    std::vector<TextBlock> m_blocks;
    TextBlock m_block;
};
