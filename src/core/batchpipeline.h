#pragma once

#include "core/taskpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

// Batches worked on threads and taken back in the order they were started, whichever thread
// finished first: the one way work is shared out where its results must come back in order (the
// readers' parsing, the writers' formatting, the passes over ranges of rows). A bounded number of
// batches are under way, so that what they hold stays bounded. While it waits for the first one,
// the calling thread works on the batches no thread has started yet. What a batch's work threw is
// thrown once, as that batch is taken, after the batches before it: the batches after it are not
// taken, and those under way are left to end when the pipeline goes: declare it after everything
// its work uses. A batch taken back can be handed in again for its storage.
template<typename Batch>
class BatchPipeline
{
public:
    using Work = std::function<void(Batch &)>;

    // At most mostUnderWay batches under way, twice the threads where it is 0. With no threads,
    // each batch is worked on the calling thread as it is started, one under way at a time.
    explicit BatchPipeline(int threads, int mostUnderWay = 0)
        : m_mostUnderWay(size_t(mostUnderWay > 0 ? mostUnderWay : std::max(threads, 0) * 2))
    {
        if (threads > 0)
            m_pool = std::make_unique<TaskPool>(threads);
    }

    // Whether no further batch should be started before the first one is taken back.
    bool isFull() const { return m_underWay.size() >= std::max<size_t>(m_mostUnderWay, 1); }
    bool isEmpty() const { return m_underWay.empty(); }

    // An empty batch to fill, in the storage of one taken back where there is one.
    std::unique_ptr<Batch> spare()
    {
        if (m_spare.empty())
            return std::make_unique<Batch>();
        std::unique_ptr<Batch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    // Runs work on the batch on a thread of the pool, or on the calling thread while it waits;
    // the work touches nothing but the batch and what stays unchanged while batches are under way.
    void start(std::unique_ptr<Batch> batch, Work work)
    {
        startAt(m_underWay.emplace_back(), std::move(batch), std::move(work));
    }
    // Starts batches ahead of every batch under way, first first: they are taken before them.
    // They may take the batches under way past the bound.
    void startAhead(std::vector<std::unique_ptr<Batch>> batches, const Work &work)
    {
        for (size_t k = 0; k < batches.size(); ++k)
            m_underWay.emplace_front();
        for (size_t k = 0; k < batches.size(); ++k)
            startAt(m_underWay[k], std::move(batches[k]), work);
    }

    // Whether the first batch under way is done, without waiting.
    bool isFirstDone() const { return !m_underWay.empty() && isDone(m_underWay.front()); }
    // The first batch under way once its work is done; throws what the work threw, running out
    // of memory above all.
    Batch &first()
    {
        UnderWay &front = m_underWay.front();
        settle(front);
        if (front.failure)
            std::rethrow_exception(std::exchange(front.failure, nullptr));
        return *front.batch;
    }
    // The first batch, taken out of the pipeline once its work is done.
    std::unique_ptr<Batch> takeFirst()
    {
        first();
        std::unique_ptr<Batch> batch = std::move(m_underWay.front().batch);
        m_underWay.pop_front();
        return batch;
    }
    // A batch taken out and done with, whose storage serves a later spare().
    void recycle(std::unique_ptr<Batch> batch) { m_spare.push_back(std::move(batch)); }
    // The first batch is done with; recycled, its storage serves a later spare().
    void dropFirst(bool recycled = false)
    {
        if (recycled)
            m_spare.push_back(std::move(m_underWay.front().batch));
        m_underWay.pop_front();
    }
    // Waits for every batch under way, leaving them in place.
    void waitAll()
    {
        for (UnderWay &underWay : m_underWay)
            settle(underWay);
    }

    // The batches under way, first first.
    template<typename Visit>
    void forEach(const Visit &visit) const
    {
        for (const UnderWay &underWay : m_underWay)
            visit(*underWay.batch);
    }

    // Keeps batches under way until next has no more: next(batch) readies a spare batch on the
    // calling thread and returns false where there is none left, work(batch) runs on the pool,
    // and take(batch) takes the batches back in order on the calling thread, false ending the
    // run there. Returns whether every batch was taken.
    template<typename Next, typename Take>
    bool run(const Next &next, const Work &work, const Take &take)
    {
        for (bool more = true;;) {
            while (more && !isFull()) {
                std::unique_ptr<Batch> batch = spare();
                more = next(*batch);
                if (more)
                    start(std::move(batch), work);
                else
                    recycle(std::move(batch));
            }
            if (isEmpty())
                return true;
            std::unique_ptr<Batch> batch = takeFirst();
            const bool taken = take(*batch);
            recycle(std::move(batch));
            if (!taken)
                return false;
        }
    }

private:
    // A batch's work, run by whichever thread claims it first: a thread of the pool, or the
    // calling thread while it waits. Shared with the pool, whose work may run after the batch
    // was taken.
    struct Task
    {
        std::atomic<bool> claimed {false};
        Batch *batch = nullptr;
        Work work;
    };
    struct UnderWay
    {
        std::unique_ptr<Batch> batch;
        std::shared_ptr<Task> task;
        std::future<void> done;
        // Whether the work has ended and what it threw, if anything, is in failure.
        bool settled = false;
        std::exception_ptr failure;
    };

    void startAt(UnderWay &underWay, std::unique_ptr<Batch> batch, Work work)
    {
        underWay.task = std::make_shared<Task>();
        underWay.task->batch = batch.get();
        underWay.task->work = std::move(work);
        underWay.batch = std::move(batch);
        if (!m_pool) {
            workHere(underWay);
            return;
        }
        underWay.done = m_pool->start([task = underWay.task] {
            if (!task->claimed.exchange(true))
                task->work(*task->batch);
        });
    }
    // Works on the batch on the calling thread where no thread has claimed it; false where one has.
    bool workHere(UnderWay &underWay)
    {
        if (underWay.task->claimed.exchange(true))
            return false;
        try {
            underWay.task->work(*underWay.batch);
        } catch (...) {
            underWay.failure = std::current_exception();
        }
        underWay.settled = true;
        return true;
    }
    static bool isDone(const UnderWay &underWay)
    {
        return underWay.settled
            || underWay.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // Waits for the batch's work to end, working on the batches no thread has started meanwhile,
    // first first.
    void settle(UnderWay &underWay)
    {
        for (auto other = m_underWay.begin(); other != m_underWay.end() && !isDone(underWay); ++other) {
            if (!other->settled)
                workHere(*other);
        }
        if (underWay.settled)
            return;
        try {
            underWay.done.get();
        } catch (...) {
            underWay.failure = std::current_exception();
        }
        underWay.settled = true;
    }

    const size_t m_mostUnderWay;
    // References to a deque's elements outlive pushes and pops at either end.
    std::deque<UnderWay> m_underWay;
    std::vector<std::unique_ptr<Batch>> m_spare;
    // Last, so that it goes first: work under way ends before the batches it touches go.
    std::unique_ptr<TaskPool> m_pool;
};
