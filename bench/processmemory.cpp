/*
 * Looks up single fields of /proc/self/status by name and writes to /proc/self/clear_refs, so that
 * the peak of one stretch of work can be measured by a reset before it and a reading after it.
 */
#include "processmemory.h"

#include <QFile>

namespace {

qint64 statusFieldKb(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The colon keeps a name from matching a longer field that begins with it.
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            // "VmHWM:	  123456 kB"
            const QByteArray value = line.mid(prefix.size()).trimmed();
            return value.left(value.indexOf(' ')).toLongLong();
        }
    }
    return 0;
}

} // namespace

namespace ProcessMemory {

qint64 residentKb()
{
    return statusFieldKb("VmRSS");
}

qint64 peakResidentKb()
{
    return statusFieldKb("VmHWM");
}

bool resetPeak()
{
    // "5" resets the peak resident set to the current one.
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

} // namespace ProcessMemory
