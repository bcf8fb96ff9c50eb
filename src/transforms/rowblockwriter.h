#pragma once

#include "core/dataset.h"
#include "core/textblock.h"

#include <QStringView>

// Builds a result's rows into blocks of text of their own (Dataset::appendTextRows), a few
// megabytes at a time, from cells read in place: rows made of other tables' cells cost no text
// per cell. A row narrower than the result reads as empty cells at its end. What is left is
// handed over when the writer goes.
class RowBlockWriter
{
public:
    explicit RowBlockWriter(Dataset &result)
        : m_result(result)
    {
        m_block.reserve(BlockCharacters + BlockCharacters / 8, 0, 0);
    }
    ~RowBlockWriter() { handOver(); }
    RowBlockWriter(const RowBlockWriter &) = delete;
    RowBlockWriter &operator=(const RowBlockWriter &) = delete;

    // Cells 0 to count - 1 of cells, but for skipped.
    void append(const Dataset::RowView &cells, int count, int skipped = -1)
    {
        for (int c = 0; c < count; ++c) {
            if (c != skipped)
                m_block.appendCell(cells.at(c));
        }
    }
    void appendCell(QStringView cell) { m_block.appendCell(cell); }
    void appendEmpty(int count)
    {
        for (int c = 0; c < count; ++c)
            m_block.appendCell(QStringView());
    }
    void endRow()
    {
        m_block.endRow();
        if (m_block.textSize() >= BlockCharacters)
            handOver();
    }
    void handOver()
    {
        if (m_block.rowCount() > 0)
            m_result.appendTextRows(m_block.takeAndRenew(BlockCharacters));
    }

private:
    static constexpr int BlockCharacters = 1 << 20;
    Dataset &m_result;
    TextBlock m_block;
};
