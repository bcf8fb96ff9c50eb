#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Interrupts a script call on the engine that runs past a time limit, when the user asks the run
// to stop, when the memory guard sees the ceiling passed, or when the call has grown the process by
// more than the room left under the ceiling: the engine joins two texts into a new one in one
// native step that nothing can interrupt, so a call's next step may take as much again as it has
// taken so far. That step may also join the longest text the call holds with itself, so the call
// is interrupted too once it has grown enough to hold half the longest text there can be: a longer
// text is refused by a throw inside the engine's generated code, which nothing can catch. The
// engine is interrupted from a thread of the watchdog's own; it lives as long as the watchdog.
class ScriptWatchdog
{
public:
    ScriptWatchdog(QJSEngine &engine, std::chrono::milliseconds limit);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Whether its thread runs; without one no call may be made, since none could be interrupted.
    bool isWatching() const { return m_thread.joinable(); }
    // Why the thread could not start.
    QString startError() const { return m_startError; }

    // Brackets one call: the limit counts from beginCall.
    void beginCall();
    void endCall();
    // Whether the watchdog interrupted a call.
    bool hasInterrupted() const { return m_interrupted; }
    // Whether it did so because the memory ceiling was passed.
    bool interruptedAtCeiling() const { return m_atCeiling; }
    // Whether it did so because the call grew too close to the ceiling or to the longest text; how
    // much it grew, in kB.
    bool interruptedForGrowth() const { return m_grownKb > 0; }
    qint64 grownKb() const { return m_grownKb; }
    // Whether, of those two, it was the longest text.
    bool grewTowardsLongestText() const { return m_towardsLongestText; }

private:
    void watch();

    QJSEngine &m_engine;
    const std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_inCall = false;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_callStart;
    // Calls begun so far, and the process's memory at the watcher's last sample before the one
    // under way.
    quint64 m_calls = 0;
    quint64 m_watchedCall = 0;
    qint64 m_callBaseKb = 0;
    std::atomic<bool> m_interrupted {false};
    std::atomic<bool> m_atCeiling {false};
    std::atomic<qint64> m_grownKb {0};
    std::atomic<bool> m_towardsLongestText {false};
    QString m_startError;
    std::thread m_thread;
};
