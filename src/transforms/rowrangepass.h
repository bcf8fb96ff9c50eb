#pragma once

#include "core/batchpipeline.h"
#include "core/dataset.h"
#include "core/progressstep.h"
#include "transforms/valuetests.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

class Transform;

// A pass that reads the rows of a table and changes nothing, shared out to threads in ranges of
// consecutive rows once the table is large enough (RunContext::ParallelRowPasses), else made as
// one range on the calling thread. Each range fills a part of its own, made on the calling thread,
// which takes the parts in row order, so that they add up to what one pass gives, and makes the
// ranges that no thread has started while it waits. Progress, the memory check and the stop
// request are heard on the calling thread only: as it takes each range, or through RowProgress in
// the one range it makes alone. Where it relays regular expressions the engine gives up on
// (relayGiveUps), each range watches its own matches and the first give-up in row order ends the
// pass there, as one pass would end.
class RowRangePass
{
public:
    // Given to the pass of a range: on the calling thread it reports the progress and runs the
    // memory and stop checks at every row (Transform::emitRowProgress), elsewhere it only reads
    // the memory guard's flag.
    class RowProgress
    {
    public:
        // Returns false where a regular expression was given up on in the range's rows before,
        // which ends the range.
        bool atRow(int row) const;
        // Whether the calling thread makes this range alone and hears its progress.
        bool isReported() const { return m_pass != nullptr; }
        // Where the calling thread makes this range alone, reports item of a walk spaced as
        // step spaces it (RowRangePass::reportByItems).
        void atItem(const ProgressStep &step, qint64 item) const;

    private:
        friend class RowRangePass;
        RowProgress(RowRangePass *pass, RegexGiveUpWatch *giveUps)
            : m_pass(pass)
            , m_giveUps(giveUps)
        { }
        RowRangePass *m_pass;
        RegexGiveUpWatch *m_giveUps;
    };

    // mayShare: whether the pass's rule may run on several threads at once; else one range is
    // made on the calling thread.
    explicit RowRangePass(Transform &transform, const Dataset &table, bool mayShare = true);

    // Whether the rows are shared out to threads.
    bool isShared() const { return m_shared; }
    // The rows of each range where they are shared out; the last range may hold fewer.
    int rangeRows() const { return m_rangeRows; }
    // The threads the ranges are shared out to.
    int threads() const { return m_threads; }
    // The table to read in the passes: where the rows are shared out, a copy that threads can read
    // at once (Dataset::forConcurrentReads).
    const Dataset &table() const { return m_shared ? m_concurrentCopy : m_table; }

    // makePart(first, end) makes the part of a range on the calling thread; pass(part, first, end,
    // progress) fills it, on a thread of the pool where the rows are shared out; take(part) takes
    // the parts in row order on the calling thread and returns false to end the pass there. The
    // pass reports as the share from..to of the transform's progress. Returns whether every part
    // was taken.
    template<typename MakePart, typename Pass, typename Take>
    bool run(const MakePart &makePart, const Pass &pass, const Take &take, double from = 0.0,
             double to = 1.0);
    // The passes from now on note on giveUps, when given, the first regular expression in row
    // order that the engine gave up on, and end at its row: no part from there on is taken.
    void relayGiveUps(RegexGiveUpWatch *giveUps) { m_giveUps = giveUps; }
    // The passes from now on report no progress, for work after the share of it that the
    // transform has handed out; the memory guard's flag is still read at every row.
    void reportNoProgress() { m_reports = false; }
    // The passes from now on report no row of the one range the calling thread makes alone: the
    // pass reports the items the rows make instead (RowProgress::atItem). Ranges on threads
    // report as each is taken.
    void reportByItems() { m_byItems = true; }
    // The passes from now on report their rows as items before + row of total items, spaced as
    // ProgressStep spaces them, for a walk that goes through the same rows several times.
    void reportAsItemsOf(qint64 before, qint64 total)
    {
        m_itemsBefore = before;
        m_itemsTotal = total;
    }

private:
    // Where a range's own watch saw the engine give up.
    struct GiveUp
    {
        QString pattern;
        int row = -1;
    };
    // A range's part and where it lies, outside run so that the name of what the pool holds does
    // not carry every lambda of the pass: such names reach megabytes in the debug information.
    template<typename Part>
    struct RangeOfRows
    {
        std::optional<Part> part;
        int first = 0;
        int end = 0;
        GiveUp giveUp;
    };

    // pass(part, first, end, progress) under a watch of the range's own where give-ups are relayed.
    template<typename Part, typename Pass>
    void passRange(const Pass &pass, Part &part, int first, int end, RowRangePass *reported, GiveUp &giveUp)
    {
        if (!m_giveUps) {
            pass(part, first, end, RowProgress(reported, nullptr));
            return;
        }
        RegexGiveUpWatch watch;
        pass(part, first, end, RowProgress(reported, &watch));
        if (watch.gaveUp())
            giveUp = GiveUp {watch.pattern(), watch.row()};
    }
    // Notes a range's give-up on the pass's watch; returns whether there was one.
    bool relayed(const GiveUp &giveUp)
    {
        if (giveUp.row < 0)
            return false;
        m_giveUps->setRow(giveUp.row);
        m_giveUps->note(giveUp.pattern);
        return true;
    }

    // The memory check and the progress report before the calling thread waits for the range
    // that starts at row.
    void reportAt(int row);

    Transform &m_transform;
    int m_rowCount;
    bool m_shared = false;
    const Dataset &m_table;
    Dataset m_concurrentCopy;
    RegexGiveUpWatch *m_giveUps = nullptr;
    bool m_reports = true;
    bool m_byItems = false;
    qint64 m_itemsBefore = 0;
    qint64 m_itemsTotal = 0;
    double m_from = 0.0;
    double m_to = 1.0;
    int m_threads = 1;
    int m_rangeRows = 1;
};

template<typename MakePart, typename Pass, typename Take>
bool RowRangePass::run(const MakePart &makePart, const Pass &pass, const Take &take, double from, double to)
{
    using Part = std::invoke_result_t<MakePart, int, int>;
    m_from = from;
    m_to = to;
    if (!m_shared) {
        Part part = makePart(0, m_rowCount);
        GiveUp giveUp;
        passRange(pass, part, 0, m_rowCount, this, giveUp);
        return !relayed(giveUp) && take(part);
    }
    using Range = RangeOfRows<Part>;
    const int rangeCount = (m_rowCount + m_rangeRows - 1) / m_rangeRows;
    // The calling thread makes ranges itself while it waits, so that a busy machine slows the
    // pass down to one pass at most.
    BatchPipeline<Range> ranges(std::clamp(rangeCount - 1, 1, m_threads));
    int next = 0;
    return ranges.run(
        [&](Range &range) {
            if (next >= m_rowCount)
                return false;
            const int end = next + std::min(m_rangeRows, m_rowCount - next);
            range.part.emplace(makePart(next, end));
            range.first = next;
            range.end = end;
            range.giveUp = GiveUp();
            next = end;
            return true;
        },
        [this, &pass](Range &range) {
            passRange(pass, *range.part, range.first, range.end, nullptr, range.giveUp);
        },
        [&](Range &range) {
            if (range.first > 0)
                reportAt(range.first);
            const bool taken = !relayed(range.giveUp) && take(*range.part);
            range.part.reset();
            return taken;
        });
}
