#include "processors.h"

#include <QFile>
#include <QList>
#include <QThread>

#include <algorithm>

#include <sched.h>

namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

int processorsOfTime(qint64 quota, qint64 period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    return int(std::min<qint64>((quota + period - 1) / period, 1 << 16));
}

// The processors the affinity mask allows; 0 where it can't be read.
int affinityProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

// The processors the control group's quota grants; 0 where none is set.
int quotaProcessors()
{
    // The group this process is in, from the v2 line "0::/path" of /proc/self/cgroup.
    QString group;
    for (const QByteArray &line : fileText(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (line.startsWith("0::"))
            group = QString::fromUtf8(line.mid(3));
    }
    if (!group.isNull()) {
        const int granted = Platform::processorsOfCpuMax(
            fileText(QStringLiteral("/sys/fs/cgroup%1/cpu.max").arg(group == QLatin1String("/") ? QString() : group)));
        if (granted > 0)
            return granted;
    }
    return Platform::processorsOfCfsQuota(fileText(QStringLiteral("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")),
                                          fileText(QStringLiteral("/sys/fs/cgroup/cpu/cpu.cfs_period_us")));
}

} // namespace

namespace Platform {

int processorsOfCpuMax(const QByteArray &cpuMax)
{
    const QList<QByteArray> fields = cpuMax.trimmed().split(' ');
    if (fields.size() != 2 || fields.first() == "max")
        return 0;
    bool quotaOk = false;
    bool periodOk = false;
    const qint64 quota = fields.at(0).toLongLong(&quotaOk);
    const qint64 period = fields.at(1).toLongLong(&periodOk);
    return quotaOk && periodOk ? processorsOfTime(quota, period) : 0;
}

int processorsOfCfsQuota(const QByteArray &quota, const QByteArray &period)
{
    bool quotaOk = false;
    bool periodOk = false;
    const qint64 time = quota.trimmed().toLongLong(&quotaOk);
    const qint64 length = period.trimmed().toLongLong(&periodOk);
    return quotaOk && periodOk ? processorsOfTime(time, length) : 0;
}

int usableProcessors()
{
    // Asked afresh each time: a pass asks once, and the mask may change while the program runs.
    int processors = affinityProcessors();
    if (processors <= 0)
        processors = QThread::idealThreadCount();
    const int granted = quotaProcessors();
    if (granted > 0)
        processors = std::min(processors, granted);
    return std::max(processors, 1);
}

} // namespace Platform
