/*
 * Watches the process's memory against a ceiling while at least one Scope is open. The first Scope
 * starts a background thread that samples at a fixed interval and records the result in the shared
 * flag s_passed; sampleNow() does the same on the caller's thread. The watcher only sets the flag:
 * stopping the work takes a separate call to throwCeilingPassed() on the working thread. The last
 * Scope to close clears the flag, so the next run starts fresh. The remaining methods word amounts
 * of memory for messages.
 */
#include "services/memoryguard.h"

#include "core/numbers.h"
#include "core/sysinfo.h"
#include "platform/processmemory.h"
#include "services/memoryceilingexception.h"
#include "services/settings.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Atomic because the watcher reads it while other threads may set it; 4 GB holds until a Scope or
// setCeilingGb() stores another value.
std::atomic<double> guardCeilingGb {4.0};

bool sampledPastCeiling()
{
    const double kbPerGb = 1024.0 * 1024.0;
    // Both sides are in kB: a ceiling of 4 GB is 4194304 kB, and exactly that much has not passed
    // it.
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
    // The flag is set under the mutex, so the watcher cannot miss it between its test and its
    // wait. The join is required: destroying a std::thread that is still joinable terminates the
    // program.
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

    // Nested scopes only raise the count; the step from 0 to 1 clears the flag and starts the
    // thread if needed. The thread keeps a reference to the flag of that first call, so each call
    // must pass the same flag, and it must outlive the thread.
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
            // The sample is taken without the lock, so that scopes can open and close meanwhile.
            lock.unlock();
            const bool past = sampledPastCeiling();
            lock.lock();
            // A sample that a closing scope overtook says nothing about the next run.
            if (m_scopes > 0)
                passed = past;
            // Only the end of the watcher cuts this wait short. The notification from a newly
            // opened scope leaves m_finished false, so the interval runs on.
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
    // Read by nested scopes too, and before the watcher is woken, so its first sample uses the
    // current preference. A value from setCeilingGb() lasts until the next Scope.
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
    // A sample under the ceiling clears the flag, which thus shows the latest sample and not
    // whether the ceiling was ever passed.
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

QString MemoryGuard::amountText(double bytes)
{
    const double kb = 1024.0;
    const double mb = kb * kb;
    const double gb = mb * kb;
    // Two significant digits at least, so that no amount reads as 0.
    const auto shown = [](double value, const char *unit) {
        // 12.3 is shown with no decimals, 3.14 with one and 0.42 with two.
        const int decimals = value >= 10 ? 0 : value >= 1 ? 1 : 2;
        return QStringLiteral("%1 %2").arg(formatNumber(value, true, decimals), QLatin1String(unit));
    };
    // From 0.095 on, two decimals round to at least 0.10. So 100 MB, which is 0.098 GB, is given
    // in GB, while 90 MB stays in MB.
    if (bytes >= 0.095 * gb)
        return shown(bytes / gb, "GB");
    if (bytes >= 0.095 * mb)
        return shown(bytes / mb, "MB");
    // Amounts under 0.01 kB, zero included, are raised to 0.01.
    return shown(std::max(bytes / kb, 0.01), "kB");
}

// Words the first amount so that it differs from the second: 4.24 GB against 4.21 GB would both
// read 4.2, so one more decimal gives "4.24 GB". Amounts still equal after six more decimals keep
// the short text.
QString MemoryGuard::amountText(double bytes, double other)
{
    const QString text = amountText(bytes);
    if (text != amountText(other))
        return text;
    // The same text is the same unit: the number before it takes more decimals.
    const int space = text.indexOf(QLatin1Char(' '));
    // The unit keeps its leading space, which the comparisons and the final joining rely on. It is
    // a view into text, so text must stay unchanged.
    const QStringRef unit = text.midRef(space);
    const double kb = 1024.0;
    const double unitBytes = unit == QLatin1String(" GB") ? kb * kb * kb
        : unit == QLatin1String(" MB")                    ? kb * kb
                                                          : kb;
    const int point = text.indexOf(QLatin1Char('.'));
    const int decimals = point >= 0 ? space - point - 1 : 0;
    for (int more = decimals + 1; more <= decimals + 6; ++more) {
        const QString shown = formatNumber(bytes / unitBytes, true, more);
        if (shown != formatNumber(other / unitBytes, true, more))
            return shown + unit;
    }
    return text;
}

QString MemoryGuard::ceilingInUseText(double ceilingGb)
{
    const double bytesPerGb = 1024.0 * 1024.0 * 1024.0;
    return QStringLiteral("the memory ceiling of %1 GB with %2 already in use")
        .arg(formatNumber(ceilingGb, true), amountText(processMemoryGb() * bytesPerGb));
}

qint64 MemoryGuard::growthSampleBytes()
{
    // A sample costs a read of the process's status: at most one per 1/64 of the ceiling.
    const double share = ceilingGb() * 1024.0 * 1024.0 * 1024.0 / 64.0;
    // A ceiling of 4 GB gives 64 MB; below a ceiling of 64 MB the minimum of 1 MB holds.
    return qint64(std::max(share, 1024.0 * 1024.0));
}

void MemoryGuard::throwCeilingPassed()
{
    throw MemoryCeilingException();
}
