#include "services/memoryguard.h"

#include "core/numbers.h"
#include "platform/processmemory.h"
#include "services/memoryceilingexception.h"
#include "services/settings.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<double> guardCeilingGb {4.0};

bool sampledPastCeiling()
{
    const double kbPerGb = 1024.0 * 1024.0;
    return double(Platform::sampleProcessMemoryKb()) > guardCeilingGb.load() * kbPerGb;
}

// The watcher thread, started with the first scope and idle while no scope is open.
class GuardWatcher
{
public:
    GuardWatcher()
    {
        // The memory cache is made before the watcher is complete, so it is destroyed after the
        // watcher's thread has ended.
        Platform::clearProcessMemoryCache();
    }
    ~GuardWatcher()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    GuardWatcher(const GuardWatcher &) = delete;
    GuardWatcher &operator=(const GuardWatcher &) = delete;

    void open(std::atomic<bool> &passed)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_scopes++ > 0)
                return;
            passed = false;
            if (!m_thread.joinable() && !m_startFailed) {
                try {
                    m_thread = std::thread([this, &passed] { watch(passed); });
                } catch (const std::system_error &) {
                    // Without a thread the progress reports still sample the memory.
                    m_startFailed = true;
                }
            }
        }
        m_wake.notify_all();
    }

    void close(std::atomic<bool> &passed)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_scopes == 0)
            passed = false;
    }

private:
    void watch(std::atomic<bool> &passed)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_finished) {
            if (m_scopes == 0) {
                m_wake.wait(lock, [this] { return m_finished || m_scopes > 0; });
                continue;
            }
            lock.unlock();
            const bool past = sampledPastCeiling();
            lock.lock();
            // A sample that a closing scope overtook says nothing about the next run.
            if (m_scopes > 0)
                passed = past;
            m_wake.wait_for(lock, std::chrono::milliseconds(MemoryGuard::SampleIntervalMs),
                            [this] { return m_finished; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_scopes = 0;
    bool m_finished = false;
    bool m_startFailed = false;
    std::thread m_thread;
};

GuardWatcher &guardWatcher()
{
    static GuardWatcher watcher;
    return watcher;
}

} // namespace

MemoryGuard::Scope::Scope()
{
    guardCeilingGb = appSettings()->maxMemoryUsage();
    guardWatcher().open(s_passed);
}

MemoryGuard::Scope::~Scope()
{
    guardWatcher().close(s_passed);
}

bool MemoryGuard::sampleNow()
{
    const bool past = sampledPastCeiling();
    s_passed = past;
    return past;
}

double MemoryGuard::ceilingGb()
{
    return guardCeilingGb.load();
}

void MemoryGuard::setCeilingGb(double gigabytes)
{
    guardCeilingGb = gigabytes;
}

QString MemoryGuard::ceilingPassedText()
{
    return QStringLiteral(
               "Morvane passed the memory ceiling of %1 GB set in 'Preferences' while this item ran; "
               "it stopped and released what it had made.")
        .arg(formatNumber(ceilingGb(), true));
}

void MemoryGuard::throwCeilingPassed()
{
    throw MemoryCeilingException();
}
