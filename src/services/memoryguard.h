#pragma once

#include <QString>

#include <atomic>

// Watches the process's memory while a run, read or write is under way. A thread of its own
// samples it every few tens of milliseconds against the memory ceiling and raises a flag once it
// is passed, so that a loop that grows a result can stop at its next row or cell, long before its
// next progress report.
class MemoryGuard
{
public:
    // Brackets watched work on the thread that runs it; scopes nest. The ceiling is taken from
    // the settings when the outermost scope begins.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    // Whether the last sample passed the ceiling. Cheap enough for every row or cell.
    static bool ceilingPassed() { return s_passed.load(std::memory_order_relaxed); }
    // Throws MemoryCeilingException when the ceiling is passed.
    static void check()
    {
        if (ceilingPassed())
            throwCeilingPassed();
    }
    // Samples now on the calling thread and sets the flag from the answer: after a result was
    // released, or where the watcher could not start.
    static bool sampleNow();
    // The ceiling in GB that the flag compares with; a raised ceiling takes effect at once.
    static double ceilingGb();
    static void setCeilingGb(double gigabytes);
    // The error line of an item that met the ceiling.
    static QString ceilingPassedText();
    // The time between two samples of the watcher, in milliseconds.
    static constexpr int SampleIntervalMs = 20;

private:
    [[noreturn]] static void throwCeilingPassed();

    static inline std::atomic<bool> s_passed {false};
};
