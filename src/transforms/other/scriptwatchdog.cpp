#include "transforms/other/scriptwatchdog.h"

#include "platform/processmemory.h"
#include "services/memoryguard.h"
#include "services/runcontrol.h"
#include "transforms/resultsize.h"

#include <QJSEngine>

#include <system_error>

namespace {

// How often a running call is checked against the limit, the stop request and the memory guard.
const std::chrono::milliseconds PollInterval(20);

} // namespace

ScriptWatchdog::ScriptWatchdog(QJSEngine &engine, std::chrono::milliseconds limit)
    : m_engine(engine)
    , m_limit(limit)
{
    try {
        m_thread = std::thread([this] { watch(); });
    } catch (const std::system_error &failure) {
        // Out of threads (a process limit): the caller runs nothing and says why.
        m_startError = QString::fromLocal8Bit(failure.what());
    }
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ScriptWatchdog::beginCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inCall = true;
    ++m_calls;
    m_callStart = std::chrono::steady_clock::now();
}

void ScriptWatchdog::endCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inCall = false;
}

void ScriptWatchdog::watch()
{
    const double kbPerGb = 1024.0 * 1024.0;
    const double longestText = double(ResultSize::maxTextLength());
    qint64 lastKb = Platform::sampleProcessMemoryKb();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_finished) {
        m_wake.wait_for(lock, PollInterval);
        if (m_finished || m_interrupted)
            continue;
        lock.unlock();
        const qint64 kb = Platform::sampleProcessMemoryKb();
        lock.lock();
        if (!m_inCall) {
            lastKb = kb;
            continue;
        }
        // The sample before this call was seen is the nearest to its start.
        if (m_watchedCall != m_calls) {
            m_watchedCall = m_calls;
            m_callBaseKb = lastKb;
        }
        lastKb = kb;
        const qint64 grownKb = kb - m_callBaseKb;
        const bool atCeiling = MemoryGuard::ceilingPassed();
        const bool pastCeiling
            = !atCeiling && grownKb > 0 && double(kb + grownKb) > MemoryGuard::ceilingGb() * kbPerGb;
        // All it grew may be one text, of two bytes a character; joined with itself it has as many
        // characters as the call grew in bytes.
        const bool pastLongestText = !atCeiling && double(grownKb) * 1024.0 > longestText;
        if (atCeiling || pastCeiling || pastLongestText
            || std::chrono::steady_clock::now() - m_callStart >= m_limit || stopRequested()) {
            m_atCeiling = atCeiling;
            if (pastCeiling || pastLongestText) {
                m_towardsLongestText = !pastCeiling;
                m_grownKb = grownKb;
            }
            m_interrupted = true;
            // Thread-safe: the running call returns an error value at its next check.
            m_engine.setInterrupted(true);
        }
    }
}
