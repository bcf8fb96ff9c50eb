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
    // An amount of memory for a message, in GB, MB or kB as fits, never shown as 0: "0.25 GB".
    static QString amountText(double bytes);
    // The amount as amountText gives it, with the further decimals that tell it from other where
    // the two would read the same: "0.305 GB" beside "0.304 GB".
    static QString amountText(double bytes, double other);
    // "the memory ceiling of 0.3 GB with 0.25 GB already in use", for refusals that give a size.
    static QString ceilingInUseText(double ceilingGb);

    // Counts bytes that a loop added to a result. Each time they reach a share of the ceiling the
    // memory is sampled at once, without waiting for the watcher: a step that adds much between two
    // samples (a wide row, a long cell) still stops near the ceiling. Throws MemoryCeilingException
    // when it is passed.
    static void addGrowth(qint64 bytes)
    {
        thread_local qint64 grown = 0;
        grown += bytes;
        if (grown < growthSampleBytes())
            return;
        grown = 0;
        if (sampleNow())
            throwCeilingPassed();
    }
    // The time between two samples of the watcher, in milliseconds.
    static constexpr int SampleIntervalMs = 20;

private:
    [[noreturn]] static void throwCeilingPassed();
    static qint64 growthSampleBytes();

    static inline std::atomic<bool> s_passed {false};
};
