/*
 * Queues work on a QThreadPool; work skipped after cancelling still completes its future normally.
 */
#include "taskpool.h"

#include <memory>

TaskPool::TaskPool(int threads)
{
    m_pool.setMaxThreadCount(threads);
}

TaskPool::~TaskPool()
{
    m_cancelled = true;
    m_pool.waitForDone();
}

std::future<void> TaskPool::start(std::function<void()> work)
{
    // A packaged_task cannot be copied, so the copyable lambda below shares it.
    auto task = std::make_shared<std::packaged_task<void()>>([this, work = std::move(work)] {
        if (!m_cancelled)
            work();
    });
    std::future<void> done = task->get_future();
    m_pool.start([task] { (*task)(); });
    return done;
}
