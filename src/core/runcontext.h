#pragma once

#include "core/enums.h"
#include "core/parsecache.h"

#include <QtGlobal>

#include <functional>

// What one run keeps for itself: the processing mode the preferences chose, the caches its steps
// fill and the settings and hooks that tests change. A run of the graph or of a batch makes its
// own from the one under way, so a preview beside a batch neither shares nor empties the
// other's caches. Outside a run each thread has one of its own.
class RunContext
{
public:
    // When and how delimited files are read in parallel chunks; threads 0 lets the machine decide.
    struct ParallelReading
    {
        qint64 minimumBytes = 4 * 1024 * 1024;
        int chunkBytes = 256 * 1024;
        int threads = 0;
    };

    // The "optimize_for" setting.
    OptimizeFor optimizeFor = OptimizeFor::MinimumMemoryUse;
    ParallelReading parallelReading;
    // Tests make reading run out of memory through this: every reader calls it on entry and for
    // every row it reads. Empty in the program.
    std::function<void()> allocationProbe;

    ParseCache parseCache;

    // A context for a run started from this one: the same mode, settings and hooks, no caches.
    RunContext forNewRun() const;

    // The context of the run under way on this thread.
    static RunContext &current();

    // Makes a context the current one of this thread for the scope's life.
    class Scope
    {
    public:
        explicit Scope(RunContext &context);
        ~Scope();

        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        RunContext *m_earlier;
    };
};
