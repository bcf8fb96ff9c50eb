#pragma once

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <future>

// Threads for work whose results are taken in order through futures. When the pool goes out of
// scope, whether by an error or a stop, the work not started is skipped and the work under way
// is waited for: declare it after everything its work uses.
class TaskPool
{
public:
    explicit TaskPool(int threads);
    ~TaskPool();
    TaskPool(const TaskPool &) = delete;
    TaskPool &operator=(const TaskPool &) = delete;

    // Runs work on a thread of the pool; the future rethrows what it threw.
    std::future<void> start(std::function<void()> work);

private:
    std::atomic<bool> m_cancelled {false};
    QThreadPool m_pool;
};
