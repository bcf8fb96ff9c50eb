/*
 * Measures the process's private memory from its /proc status text and caches the figure under a
 * mutex. The cached and the forced query share one routine that reads, parses and stores, so a
 * forced sample also serves later cached calls. Replacing the reader or the clock marks the cache
 * invalid.
 */
#include "processmemory.h"

#include <QFile>

#include <chrono>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __SANITIZE_ADDRESS__
// The address sanitizer's allocator keeps what was freed, quarantined or in its free lists, until
// asked; its header is not installed with every compiler.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace Platform {

namespace {

constexpr qint64 cacheMilliseconds = 100;

QByteArray readOwnStatus()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

qint64 memorySteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct MemoryCache
{
    std::mutex mutex;
    StatusReader reader;
    MillisecondClock clock;
    bool valid = false;
    qint64 readAt = 0;
    qint64 kb = 0;
};

MemoryCache &cache()
{
    static MemoryCache instance;
    return instance;
}

} // namespace

qint64 processMemoryKbFromStatus(const QByteArray &status)
{
    qint64 total = 0;
    for (const QByteArray &line : status.split('\n')) {
        const int colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        // Without a colon, left(-1) returns the whole line, so the colon test is what rejects it.
        if (colon < 0 || (name != "RssAnon" && name != "VmSwap"))
            continue;
        bool ok = false;
        // "RssAnon:   1234 kB" is cut to "1234 kB" after simplifying, and its first word gives
        // 1234.
        const qint64 kb = line.mid(colon + 1).simplified().split(' ').value(0).toLongLong(&ok);
        if (ok && kb > 0)
            total += kb;
    }
    return total;
}

namespace {

// The caller must hold the mutex. The reader runs under it too, so it must not call back into the
// functions that lock the cache. A status that cannot be read is stored as 0 like any other
// figure.
qint64 readIntoCache(MemoryCache &c, qint64 now)
{
    c.kb = processMemoryKbFromStatus(c.reader ? c.reader() : readOwnStatus());
    c.readAt = now;
    c.valid = true;
    return c.kb;
}

} // namespace

qint64 processMemoryKb()
{
    MemoryCache &c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const qint64 now = c.clock ? c.clock() : memorySteadyMilliseconds();
    // A figure read at 1000 serves calls up to 1099 and is read again at 1100; a clock that has
    // gone back to 900 also forces a read.
    if (c.valid && now >= c.readAt && now - c.readAt < cacheMilliseconds)
        return c.kb;
    return readIntoCache(c, now);
}

qint64 sampleProcessMemoryKb()
{
    MemoryCache &c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return readIntoCache(c, c.clock ? c.clock() : memorySteadyMilliseconds());
}

void returnFreedMemory()
{
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    // The argument 0 asks for no spare room to be kept at the top of the heap.
    malloc_trim(0);
#endif
}

void setProcessStatusReader(StatusReader reader)
{
    MemoryCache &c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.reader = std::move(reader);
    // Otherwise the previous reader's figure could still be served until it expired.
    c.valid = false;
}

void setProcessMemoryClock(MillisecondClock clock)
{
    MemoryCache &c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.clock = std::move(clock);
    c.valid = false;
}

void clearProcessMemoryCache()
{
    MemoryCache &c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.valid = false;
}

} // namespace Platform
