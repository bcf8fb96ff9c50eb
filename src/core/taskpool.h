#pragma once

#include "core/runcontext.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// Threads for work whose results are taken in order through futures. When the pool goes out of
// scope, whether by an error or a stop, the work not started is skipped and the work under way
// is waited for: declare it after everything its work uses. Where the system refuses every
// thread, the work runs on the calling thread as it is started, so no future waits forever.
// Each thread runs the work in a copy of the run context the pool was made in (its mode, settings
// and hooks) with caches of its own, which are not shared between threads.
class TaskPool
{
public:
    explicit TaskPool(int threads);
    ~TaskPool();
    TaskPool(const TaskPool &) = delete;
    TaskPool &operator=(const TaskPool &) = delete;

    // How many threads work shared out at once may usefully take, at most most: as many as the
    // processors this process may keep busy (Platform::usableProcessors). Work asks
    // RunContext::threadsFor, which knows each kind's most and the count a run chose.
    static int usefulThreads(int most);

    // Runs work on a thread of the pool; the future rethrows what it threw.
    std::future<void> start(std::function<void()> work);
    // Runs work(k) for every k in [0, count) on the pool and waits for all of them. What the
    // first of them threw is thrown once all have ended: the others still use the work and what
    // it refers to.
    template<typename Work>
    void runEach(int count, const Work &work)
    {
        std::vector<std::future<void>> done;
        done.reserve(size_t(std::max(count, 0)));
        for (int k = 0; k < count; ++k)
            done.push_back(start([&work, k] { work(k); }));
        std::exception_ptr thrown;
        for (std::future<void> &one : done) {
            try {
                one.get();
            } catch (...) {
                if (!thrown)
                    thrown = std::current_exception();
            }
        }
        if (thrown)
            std::rethrow_exception(thrown);
    }

    // How the pools of a run make a thread; it throws std::system_error when the system refuses
    // one, as std::thread does. An empty function restores std::thread. Pools made later in the
    // run, and in runs started from it, use it.
    using ThreadMaker = std::function<std::thread(std::function<void()>)>;
    static void setThreadMaker(ThreadMaker maker, RunContext &context = RunContext::current());

private:
    void runTasks();

    const size_t m_threads;
    const RunContext m_context;
    const ThreadMaker m_makeThread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_queue;
    std::vector<std::thread> m_workers;
    size_t m_idle = 0;
    bool m_cancelled = false;
};
