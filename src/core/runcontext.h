#pragma once

#include "core/enums.h"
#include "core/parsecache.h"

#include <QtGlobal>

#include <any>
#include <functional>
#include <map>
#include <typeindex>

// The kinds of work a run shares out to threads, each with the most threads it usefully takes. A
// kind reads the thread count and the minimum of one group of the run's settings: reading,
// writing or row passes.
enum class ThreadWork {
    // Ranges of a table's rows read or written on threads, taken back in row order.
    RowRanges,
    // The hashes of every row, each thread taking those of its share.
    HashShares,
    // A table's columns, each gone through on a thread of its own.
    Columns,
    // Batches of what is read, parsed or made into rows on threads and placed in order on one.
    ReadBatches,
    // The blocks of a workbook's sheet made from its parsed rows.
    SheetBlocks,
    // Rows formatted for a text writer in batches, handed to the file on one thread.
    FormattedRows,
    // Delimited records formatted for the file, which cost little more than reading their cells.
    DelimitedRecords,
    // The rows of a workbook's streamed sheet written for the archive.
    SheetRows,
    // The pieces of a streamed archive entry packed.
    Packing,
    // The JSON types of a table's columns found from ranges of its rows.
    JsonColumnTypes,
};

// What one run keeps for itself: the processing mode the preferences chose, the caches its steps
// fill and the settings and hooks that tests change. A run of the graph or of a batch makes its
// own from the one under way, so a preview beside a batch neither shares nor empties the
// other's caches, nor sees a mode or hook the other was given. Outside a run each thread has one
// of its own, and the threads a run starts for its work take a copy of the run's.
class RunContext
{
public:
    // When and how delimited files are read in parallel chunks; threads 0 lets the machine decide.
    struct ParallelReading
    {
        qint64 minimumBytes = 4 * 1024 * 1024;
        int chunkBytes = 256 * 1024;
        int threads = 0;
        // The text of whole XML records each thread parses at a time.
        int xmlBatchCharacters = 256 * 1024;
        // The bytes a workbook's sheet is inflated in at a time; its rows go to the threads in
        // batches of about chunkBytes.
        int archivePieceBytes = 256 * 1024;
    };
    // When a writer formats its rows in parallel batches (ParallelRowWriter); threads 0 lets the
    // machine decide.
    struct ParallelWriting
    {
        int minimumRows = 20000;
        int batchRows = 4096;
        int threads = 0;
        qint64 batchBytes = 2 * 1024 * 1024;
    };

    // When a pass that only reads the rows of a table (Filter's tests, Stats' figures) is shared
    // out to threads in ranges of consecutive rows (RowRangePass); threads 0 lets the machine
    // decide.
    struct ParallelRowPasses
    {
        int minimumRows = 50000;
        int rangeRows = 16384;
        int threads = 0;
    };

    // The "optimize_for" setting: maximum speed switches the cell pools off.
    OptimizeFor optimizeFor = OptimizeFor::MinimumMemoryUse;
    ParallelReading parallelReading;
    ParallelWriting parallelWriting;
    ParallelRowPasses parallelRowPasses;
    // Tests make reading run out of memory through this: every reader calls it on entry and for
    // every row it reads. Empty in the program.
    std::function<void()> allocationProbe;

    ParseCache parseCache;

    // What a layer above keeps per run in a type core does not know (a hook whose signature names
    // that layer's types): one of each type, made on first use and copied into a new run.
    template<typename Part>
    Part &layerPart()
    {
        std::any &part = m_layerParts[std::type_index(typeid(Part))];
        if (!part.has_value())
            part = Part();
        return std::any_cast<Part &>(part);
    }

    // How many threads work of this kind takes: the count its settings chose, else as many as the
    // processors this process may keep busy, up to the kind's most.
    int threadsFor(ThreadWork work) const;
    // Whether work of this kind over size rows (bytes or characters for reading) is shared out to
    // threads: from its settings' minimum on, never for nothing. Work the calling thread waits for
    // is shared out only to more than one thread, or to the count the settings chose.
    bool sharesOut(ThreadWork work, qint64 size) const;
    static int mostThreads(ThreadWork work);

    // A context for a run started from this one: the same mode, settings and hooks, no caches.
    RunContext forNewRun() const;

    // The context of the run under way on this thread; outsideRuns() when there is none.
    static RunContext &current() { return s_current ? *s_current : outsideRuns(); }
    // This thread's context outside every run: where the preferences put the mode for the runs
    // started later, whatever run is under way.
    static RunContext &outsideRuns();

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

private:
    std::map<std::type_index, std::any> m_layerParts;

    static inline thread_local RunContext *s_current = nullptr;
};
