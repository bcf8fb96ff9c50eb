#include "runcontext.h"

#include "core/taskpool.h"

#include <algorithm>

namespace {

enum class ThreadSettings { Reading, Writing, RowPasses };

struct ThreadRule
{
    ThreadSettings settings;
    int most;
    // The calling thread works beside the pool, handing on what the pool makes, so that one thread
    // of the pool is worth starting.
    bool besideCaller;
};

ThreadRule ruleOf(ThreadWork work)
{
    switch (work) {
    case ThreadWork::RowRanges:
        // More threads than this wait on the calling thread, which takes the ranges one by one.
        return {ThreadSettings::RowPasses, 8, false};
    case ThreadWork::HashShares:
        // More threads than this would each go through all the rows' hashes for few of them.
        return {ThreadSettings::RowPasses, 8, false};
    case ThreadWork::Columns:
        return {ThreadSettings::RowPasses, 8, false};
    case ThreadWork::ReadBatches:
        // More threads than this leave behind the one thread that cuts the text and places the rows.
        return {ThreadSettings::Reading, 8, true};
    case ThreadWork::SheetBlocks:
        // Copying texts costs less than parsing them.
        return {ThreadSettings::Reading, 4, true};
    case ThreadWork::FormattedRows:
        // More threads than this wait on the one that hands the batches to the file.
        return {ThreadSettings::Writing, 4, true};
    case ThreadWork::DelimitedRecords:
        // Rows that a transform put out of order cost most in reading their cells, which more
        // threads share.
        return {ThreadSettings::Writing, 8, true};
    case ThreadWork::SheetRows:
        // More threads than this wait on the archive packing the rows.
        return {ThreadSettings::Writing, 6, true};
    case ThreadWork::Packing:
        return {ThreadSettings::Writing, 8, true};
    case ThreadWork::JsonColumnTypes:
        return {ThreadSettings::Writing, 4, false};
    }
    return {ThreadSettings::RowPasses, 1, false};
}

int chosenThreads(const RunContext &run, ThreadSettings settings)
{
    switch (settings) {
    case ThreadSettings::Reading:
        return run.parallelReading.threads;
    case ThreadSettings::Writing:
        return run.parallelWriting.threads;
    case ThreadSettings::RowPasses:
        return run.parallelRowPasses.threads;
    }
    return 0;
}

qint64 minimumSize(const RunContext &run, ThreadSettings settings)
{
    switch (settings) {
    case ThreadSettings::Reading:
        return run.parallelReading.minimumBytes;
    case ThreadSettings::Writing:
        return run.parallelWriting.minimumRows;
    case ThreadSettings::RowPasses:
        return run.parallelRowPasses.minimumRows;
    }
    return 1;
}

} // namespace

int RunContext::threadsFor(ThreadWork work) const
{
    const ThreadRule rule = ruleOf(work);
    const int chosen = chosenThreads(*this, rule.settings);
    return chosen > 0 ? chosen : TaskPool::usefulThreads(rule.most);
}

bool RunContext::sharesOut(ThreadWork work, qint64 size) const
{
    const ThreadRule rule = ruleOf(work);
    if (size < std::max<qint64>(minimumSize(*this, rule.settings), 1))
        return false;
    return rule.besideCaller || chosenThreads(*this, rule.settings) > 0 || threadsFor(work) > 1;
}

int RunContext::mostThreads(ThreadWork work)
{
    return ruleOf(work).most;
}

RunContext RunContext::forNewRun() const
{
    RunContext context;
    context.optimizeFor = optimizeFor;
    context.parallelReading = parallelReading;
    context.parallelWriting = parallelWriting;
    context.parallelRowPasses = parallelRowPasses;
    context.allocationProbe = allocationProbe;
    context.m_layerParts = m_layerParts;
    return context;
}

RunContext &RunContext::outsideRuns()
{
    thread_local RunContext threadContext;
    return threadContext;
}

RunContext::Scope::Scope(RunContext &context)
    : m_earlier(s_current)
{
    s_current = &context;
}

RunContext::Scope::~Scope()
{
    s_current = m_earlier;
}
