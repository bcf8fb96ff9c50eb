#pragma once

#include "core/dataset.h"
#include "core/progressstep.h"
#include "services/memoryguard.h"
#include "transforms/rowrangepass.h"
#include "transforms/transform.h"
#include "transforms/valuetests.h"

#include <QString>

#include <vector>

// Works out the new cells of one column from the rows of a table read in place, and leaves them
// for Dataset::setColumnCells, which keeps them beside the blocks: a column written this way
// never makes rows of texts of the table. Where the rule may run on several threads at once, a
// large table's rows are shared out in ranges (RowRangePass); else one pass runs on the calling
// thread. Progress, the memory check and the stop request are heard as a row pass hears them.
class ColumnWritePass
{
public:
    // shared: whether the rule keeps nothing of its own from row to row, so that ranges of rows
    // may run at once.
    ColumnWritePass(Transform &transform, const Dataset &input, bool shared)
        : m_transform(transform)
        , m_input(input)
        , m_pass(transform, input)
    {
        m_shared = shared && m_pass.isShared();
    }

    // The table the rule reads.
    const Dataset &table() const { return m_shared ? m_pass.table() : m_input; }

    // cellText(cells, row) gives the row's new cell, or a null text to leave the cell as it is;
    // cells is the row as table() reads it. A regular expression the engine gives up on ends the
    // pass at the first such row, which is noted on giveUps (when given) as one pass notes it.
    template<typename CellText>
    std::vector<QString> cells(const CellText &cellText, RegexGiveUpWatch *giveUps = nullptr,
                               double from = 0.0, double to = 1.0);

private:
    Transform &m_transform;
    const Dataset &m_input;
    RowRangePass m_pass;
    bool m_shared = false;
};

template<typename CellText>
std::vector<QString> ColumnWritePass::cells(const CellText &cellText, RegexGiveUpWatch *giveUps, double from,
                                            double to)
{
    const int rowCount = m_input.rowCount();
    std::vector<QString> texts(static_cast<size_t>(rowCount));
    if (!m_shared) {
        const ProgressStep step(rowCount, from, to);
        Dataset::RowWalk rows(m_input, RowIndex(0));
        for (int r = 0; r < rowCount; ++r) {
            MemoryGuard::check();
            m_transform.emitProgress(step, r);
            if (giveUps) {
                giveUps->setRow(r);
                if (giveUps->gaveUp())
                    break;
            }
            texts[size_t(r)] = cellText(rows.next(), r);
            // One long cell can add much between two rows' checks.
            if (!texts[size_t(r)].isNull())
                m_transform.countGrowth(1 + texts[size_t(r)].size());
        }
        return texts;
    }
    struct GiveUp
    {
        QString pattern;
        int row = -1;
    };
    const Dataset &reads = m_pass.table();
    m_pass.run([](int, int) { return GiveUp(); },
               [&](GiveUp &part, int first, int end, const RowRangePass::RowProgress &progress) {
                   // Each range watches its own matches; the first give-up in row order counts.
                   RegexGiveUpWatch rangeGiveUps;
                   Dataset::RowWalk rows(reads, RowIndex(first));
                   for (int r = first; r < end; ++r) {
                       progress.atRow(r);
                       rangeGiveUps.setRow(r);
                       texts[size_t(r)] = cellText(rows.next(), r);
                       if (rangeGiveUps.gaveUp()) {
                           part.pattern = rangeGiveUps.pattern();
                           part.row = rangeGiveUps.row();
                           break;
                       }
                   }
               },
               [&](GiveUp &part) {
                   if (part.row < 0)
                       return true;
                   if (giveUps) {
                       giveUps->setRow(part.row);
                       giveUps->note(part.pattern);
                   }
                   return false;
               },
               from, to);
    return texts;
}
