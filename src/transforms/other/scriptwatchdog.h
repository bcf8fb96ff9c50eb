#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Interrupts a script call on the engine that runs past a time limit, when the user asks the run
// to stop, or when the memory guard sees the ceiling passed. The engine is interrupted from a thread of the
// watchdog's own; it lives as long as the watchdog.
class ScriptWatchdog
{
public:
    ScriptWatchdog(QJSEngine &engine, std::chrono::milliseconds limit);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Brackets one call: the limit counts from beginCall.
    void beginCall();
    void endCall();
    // Whether the watchdog interrupted a call.
    bool hasInterrupted() const { return m_interrupted; }
    // Whether it did so because the memory ceiling was passed.
    bool interruptedAtCeiling() const { return m_atCeiling; }

private:
    void watch();

    QJSEngine &m_engine;
    const std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_inCall = false;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_callStart;
    std::atomic<bool> m_interrupted {false};
    std::atomic<bool> m_atCeiling {false};
    std::thread m_thread;
};
