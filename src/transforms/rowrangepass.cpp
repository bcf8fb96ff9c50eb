/*
 * Decides at construction whether a pass over a table's rows is shared among threads, and gives
 * the row loops their progress reports, memory checks and signal to stop. A pass that shares also
 * keeps a copy of the table for concurrent reads.
 */
#include "transforms/rowrangepass.h"

#include "core/runcontext.h"
#include "core/taskpool.h"
#include "services/memoryguard.h"
#include "transforms/transform.h"

bool RowRangePass::RowProgress::atRow(int row) const
{
    MemoryGuard::check();
    if (m_pass && m_pass->m_reports && !m_pass->m_byItems) {
        // With an item total, rows count on from the items before: row 5 after 100 items reports
        // 105.
        if (m_pass->m_itemsTotal > 0)
            m_pass->m_transform.emitProgress(ProgressStep(m_pass->m_itemsTotal), m_pass->m_itemsBefore + row);
        else
            m_pass->m_transform.emitProgress(ProgressStep(m_pass->m_rowCount, m_pass->m_from, m_pass->m_to),
                                             row);
    }
    if (!m_giveUps)
        return true;
    // Checked before the row is recorded, so a range told to stop doesn't record it.
    if (m_giveUps->gaveUp())
        return false;
    m_giveUps->setRow(row);
    return true;
}

void RowRangePass::RowProgress::atItem(const ProgressStep &step, qint64 item) const
{
    if (m_pass && m_pass->m_reports)
        m_pass->m_transform.emitProgress(step, item);
}

RowRangePass::RowRangePass(Transform &transform, const Dataset &table, bool mayShare)
    : m_transform(transform)
    , m_rowCount(table.rowCount())
    , m_table(table)
{
    const RunContext::ParallelRowPasses &chosen = RunContext::current().parallelRowPasses;
    m_threads = RunContext::current().threadsFor(ThreadWork::RowRanges);
    m_rangeRows = std::max(chosen.rangeRows, 1);
    m_shared = mayShare && RunContext::current().sharesOut(ThreadWork::RowRanges, m_rowCount);
    if (m_shared)
        m_concurrentCopy = table.forConcurrentReads();
}

// Maps the row into the pass's share of progress: from 0.5 to 1, row 25 of 100 gives 0.625.
void RowRangePass::reportAt(int row)
{
    MemoryGuard::check();
    if (m_reports)
        m_transform.emitProgress(m_from + (m_to - m_from) * double(row) / double(m_rowCount));
}
