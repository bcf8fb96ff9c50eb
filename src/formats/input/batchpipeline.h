#pragma once

#include "core/taskpool.h"

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

// Batches of a read parsed on threads and taken back in the order they were started, whichever
// thread finished first: the one way the readers share their parsing out. At most twice as many
// batches as threads are under way, so the text read ahead stays bounded. A batch taken back can
// be handed in again for its storage.
template<typename Batch>
class BatchPipeline
{
public:
    explicit BatchPipeline(int threads)
        : m_threads(std::max(threads, 1))
        , m_pool(m_threads)
    { }

    // Whether no further batch should be started before the first one is taken back.
    bool isFull() const { return m_parsing.size() >= size_t(m_threads) * 2; }
    bool isEmpty() const { return m_parsing.empty(); }

    // An empty batch to fill, in the storage of one taken back where there is one.
    std::unique_ptr<Batch> spare()
    {
        if (m_spare.empty())
            return std::make_unique<Batch>();
        std::unique_ptr<Batch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    // Runs work on the batch on a thread of the pool; the work touches nothing but the batch and
    // what stays unchanged while batches are under way.
    void start(std::unique_ptr<Batch> batch, std::function<void(Batch &)> work)
    {
        Batch *target = batch.get();
        std::future<void> parsed = m_pool.start([target, work = std::move(work)] { work(*target); });
        m_parsing.push_back({std::move(batch), std::move(parsed)});
    }

    // The first batch under way once its work is done; rethrows what the work threw, running out
    // of memory above all.
    Batch &first()
    {
        Parsing &front = m_parsing.front();
        if (front.parsed.valid())
            front.parsed.get();
        return *front.batch;
    }
    // The first batch, taken out of the pipeline once its work is done.
    std::unique_ptr<Batch> takeFirst()
    {
        first();
        std::unique_ptr<Batch> batch = std::move(m_parsing.front().batch);
        m_parsing.pop_front();
        return batch;
    }
    // A batch taken out and done with, whose storage serves a later spare().
    void recycle(std::unique_ptr<Batch> batch) { m_spare.push_back(std::move(batch)); }
    // The first batch is done with; recycled, its storage serves a later spare().
    void dropFirst(bool recycled = false)
    {
        if (recycled)
            m_spare.push_back(std::move(m_parsing.front().batch));
        m_parsing.pop_front();
    }
    // Waits for every batch under way, leaving them in place.
    void waitAll()
    {
        for (Parsing &parsing : m_parsing) {
            if (parsing.parsed.valid())
                parsing.parsed.wait();
        }
    }

    // The batches under way, first first.
    template<typename Visit>
    void forEach(const Visit &visit) const
    {
        for (const Parsing &parsing : m_parsing)
            visit(*parsing.batch);
    }

private:
    struct Parsing
    {
        std::unique_ptr<Batch> batch;
        std::future<void> parsed;
    };

    const int m_threads;
    std::deque<Parsing> m_parsing;
    std::vector<std::unique_ptr<Batch>> m_spare;
    // Last, so that it goes first: work under way ends before the batches it touches go.
    TaskPool m_pool;
};
