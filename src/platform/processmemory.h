#pragma once

#include <QByteArray>

#include <functional>

namespace Platform {

// Memory this process holds privately: anonymous resident memory plus swap, in kB.
// The answer is cached for about 100 ms, since progress reports ask for it very often.
qint64 processMemoryKb();

// The same, read now rather than from the cache (which it refreshes): for a watcher that samples
// on a timer of its own.
qint64 sampleProcessMemoryKb();

// Hands memory freed inside the allocator's heap back to the system, so that a sample taken after
// a large result was released sees it gone.
void returnFreedMemory();

// Sum of the "RssAnon" and "VmSwap" lines of a /proc/<pid>/status text, in kB; 0 when neither is there.
qint64 processMemoryKbFromStatus(const QByteArray &status);

using StatusReader = std::function<QByteArray()>;
using MillisecondClock = std::function<qint64()>;

// Test seams. An empty function restores the real one; each call also empties the cache.
void setProcessStatusReader(StatusReader reader);
void setProcessMemoryClock(MillisecondClock clock);
void clearProcessMemoryCache();

} // namespace Platform
