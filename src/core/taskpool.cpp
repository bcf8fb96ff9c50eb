/*
 * Runs queued work on threads that are made one at a time as the queue outgrows the idle ones.
 * start wraps the work in a packaged task, whose future carries its end or its exception, and
 * runTasks, the loop of each worker, takes tasks oldest first. m_mutex guards the queue, the idle
 * count and the stop flag between them, and m_wake rouses waiting workers.
 */
#include "taskpool.h"

#include "platform/processors.h"

#include <algorithm>
#include <system_error>

namespace {

struct TaskPoolThreadMakerPart
{
    TaskPool::ThreadMaker make;
};

} // namespace

TaskPool::TaskPool(int threads)
    : m_threads(size_t(std::max(threads, 1)))
    , m_context(RunContext::current().forNewRun())
    , m_makeThread(RunContext::current().layerPart<TaskPoolThreadMakerPart>().make)
{ }

TaskPool::~TaskPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
        // Destroying a task that never ran breaks its promise, so a future still held for it
        // throws std::future_error from get().
        m_queue.clear();
    }
    // The lock is released by now: a worker needs it to see m_cancelled and return, and join would
    // otherwise never end.
    m_wake.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

int TaskPool::usefulThreads(int most)
{
    // std::clamp needs an upper bound no lower than the lower one, so a most of 0 or less gives 1.
    return std::clamp(Platform::usableProcessors(), 1, std::max(most, 1));
}

void TaskPool::setThreadMaker(ThreadMaker maker, RunContext &context)
{
    context.layerPart<TaskPoolThreadMakerPart>().make = std::move(maker);
}

std::future<void> TaskPool::start(std::function<void()> work)
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(task));
        // A woken worker still counts as idle until it holds the lock, so the queue's length is
        // compared: with one idle worker and two queued tasks, another thread is made.
        if (m_queue.size() > m_idle && m_workers.size() < m_threads) {
            // A thread that started must be kept: the list has its room before it starts.
            m_workers.reserve(m_threads);
            try {
                const auto run = [this] { runTasks(); };
                m_workers.push_back(m_makeThread ? m_makeThread(run) : std::thread(run));
            } catch (const std::system_error &) {
                // The threads made so far take the work; with none it runs below.
            }
        }
        if (!m_workers.empty()) {
            m_wake.notify_one();
            return done;
        }
    }
    // Without workers nobody else takes from the queue. The lock is released, so work that calls
    // start itself does not deadlock.
    while (!m_queue.empty()) {
        std::packaged_task<void()> next = std::move(m_queue.front());
        m_queue.pop_front();
        next();
    }
    return done;
}

void TaskPool::runTasks()
{
    RunContext context = m_context.forNewRun();
    const RunContext::Scope contextScope(context);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return m_cancelled || !m_queue.empty(); });
        --m_idle;
        // Tested before the queue is read, so stopping takes precedence over waiting tasks.
        if (m_cancelled)
            return;
        std::packaged_task<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}
