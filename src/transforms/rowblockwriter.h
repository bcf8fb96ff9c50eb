#pragma once

#include "core/dataset.h"
#include "core/textblock.h"
#include "transforms/rowrangepass.h"
#include "transforms/transform.h"

#include <QStringView>

#include <type_traits>
#include <utility>
#include <vector>

// Builds a result's rows into blocks of text of their own (Dataset::appendTextRows), a few
// megabytes at a time, from cells read in place: rows made of other tables' cells cost no text
// per cell. A row narrower than the result reads as empty cells at its end. What is left is
// handed over when the writer goes.
class RowBlockWriter
{
public:
    explicit RowBlockWriter(Dataset &result)
        : m_result(&result)
    {
        m_block.reserve(BlockCharacters + BlockCharacters / 8, 0, 0);
    }
    // Keeps the full blocks in blocks instead, for rows built on a thread of their own that
    // join a result later, in order.
    explicit RowBlockWriter(std::vector<TextBlock> &blocks)
        : m_blocks(&blocks)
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
        if (m_block.rowCount() == 0)
            return;
        if (m_result) {
            m_result->appendTextRows(m_block.takeAndRenew(BlockCharacters));
            return;
        }
        m_blocks->push_back(m_block.takeAndRenew(BlockCharacters));
    }
    // Hands the last rows over with no spare room, which the thread that wrote them trims.
    void finish()
    {
        if (m_block.rowCount() == 0)
            return;
        TextBlock last = std::move(m_block);
        m_block = TextBlock();
        last.trimSpare();
        if (m_result)
            m_result->appendTextRows(std::move(last));
        else
            m_blocks->push_back(std::move(last));
    }

    // Builds result's rows from the rows of pass's table, in ranges on the task pool where the
    // pass shares them out, else in one pass: writeRow(writer, cells, r) writes what row r
    // (cells, read in place from pass.table()) makes of the result and returns the cells it
    // wrote; writeRow(writer, cells, r, progress) is also given the range's RowProgress, for a
    // row that writes many (RowRangePass::reportByItems). Each range's blocks join result in row
    // order, so that the rows are those one pass writes. Returns whether every range was taken.
    template<typename WriteRow>
    static bool writeRanges(Transform &transform, RowRangePass &pass, Dataset &result,
                            const WriteRow &writeRow, double from = 0.0, double to = 1.0);

private:
    static constexpr int BlockCharacters = 1 << 20;
    Dataset *m_result = nullptr;
    std::vector<TextBlock> *m_blocks = nullptr;
    TextBlock m_block;
};

template<typename WriteRow>
bool RowBlockWriter::writeRanges(Transform &transform, RowRangePass &pass, Dataset &result,
                                 const WriteRow &writeRow, double from, double to)
{
    struct Range
    {
        std::vector<TextBlock> blocks;
        qint64 grown = 0;
    };
    const Dataset &reads = pass.table();
    return pass.run([](int, int) { return Range(); },
                    [&](Range &range, int first, int end, const RowRangePass::RowProgress &progress) {
                        RowBlockWriter writer(range.blocks);
                        Dataset::RowWalk rows(reads, RowIndex(first));
                        for (int r = first; r < end; ++r) {
                            if (!progress.atRow(r))
                                return;
                            qint64 cells = 0;
                            if constexpr (std::is_invocable_v<const WriteRow &, RowBlockWriter &,
                                                              const Dataset::RowView &, int,
                                                              const RowRangePass::RowProgress &>)
                                cells = writeRow(writer, rows.next(), r, progress);
                            else
                                cells = writeRow(writer, rows.next(), r);
                            // The calling thread hears the growth of the range it makes alone at every row.
                            if (progress.isReported())
                                transform.countGrowth(cells);
                            else
                                range.grown += cells;
                        }
                        writer.finish();
                    },
                    [&](Range &range) {
                        transform.countGrowth(range.grown);
                        for (TextBlock &block : range.blocks)
                            result.appendTextRows(std::move(block));
                        range.blocks = std::vector<TextBlock>();
                        return true;
                    },
                    from, to);
}
