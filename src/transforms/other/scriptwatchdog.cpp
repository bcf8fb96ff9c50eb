#include "transforms/other/scriptwatchdog.h"

#include "services/memoryguard.h"
#include "services/runcontrol.h"

#include <QJSEngine>

namespace {

// How often a running call is checked against the limit, the stop request and the memory guard.
const std::chrono::milliseconds PollInterval(20);

} // namespace

ScriptWatchdog::ScriptWatchdog(QJSEngine &engine, std::chrono::milliseconds limit)
    : m_engine(engine)
    , m_limit(limit)
    , m_thread([this] { watch(); })
{ }

ScriptWatchdog::~ScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ScriptWatchdog::beginCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inCall = true;
    m_callStart = std::chrono::steady_clock::now();
}

void ScriptWatchdog::endCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inCall = false;
}

void ScriptWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_finished) {
        m_wake.wait_for(lock, PollInterval);
        if (m_finished || !m_inCall || m_interrupted)
            continue;
        const bool atCeiling = MemoryGuard::ceilingPassed();
        if (atCeiling || std::chrono::steady_clock::now() - m_callStart >= m_limit || stopRequested()) {
            m_atCeiling = atCeiling;
            m_interrupted = true;
            // Thread-safe: the running call returns an error value at its next check.
            m_engine.setInterrupted(true);
        }
    }
}
