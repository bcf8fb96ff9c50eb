#include "processors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Mount points in mountinfo write a space, tab, newline or backslash as three octal digits.
QString unescapedMountPath(const QByteArray &field)
{
    QByteArray path;
    for (int i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path += char(code);
                i += 3;
                continue;
            }
        }
        path += field.at(i);
    }
    return QString::fromUtf8(path);
}

// A hierarchy that can limit processor time: where it is mounted, and which group its mount shows.
struct CpuMount
{
    QString point;
    QString root;
};

// The cgroup v2 mount (v2) or the v1 mount that holds the "cpu" controller.
CpuMount cpuMount(const QByteArray &mountInfo, bool v2)
{
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int separator = fields.indexOf("-");
        // id, parent, device, root, mount point, options, optional fields, "-", type, source, options
        if (separator < 6 || separator + 3 >= fields.size())
            continue;
        const QByteArray &type = fields.at(separator + 1);
        const bool matches = v2 ? type == "cgroup2"
                                : type == "cgroup" && fields.at(separator + 3).split(',').contains("cpu");
        if (matches)
            return {unescapedMountPath(fields.at(4)), unescapedMountPath(fields.at(3))};
    }
    return {};
}

// This process's group in the v2 hierarchy (v2) or in the v1 hierarchy of the "cpu" controller.
QString ownGroup(const QByteArray &cgroup, bool v2)
{
    for (const QByteArray &line : cgroup.split('\n')) {
        const int first = line.indexOf(':');
        const int second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        if (v2 ? line.startsWith("0::") : controllers.split(',').contains("cpu"))
            return QString::fromUtf8(line.mid(second + 1));
    }
    return QString();
}

// The smallest quota from the process's own group up to the hierarchy's top: a parent's quota
// bounds every group below it.
int smallestQuotaOnTheWayUp(const QByteArray &cgroup, const QByteArray &mountInfo, bool v2,
                            const std::function<QByteArray(const QString &)> &readFile)
{
    const CpuMount mount = cpuMount(mountInfo, v2);
    const QString group = ownGroup(cgroup, v2);
    if (mount.point.isEmpty() || group.isNull())
        return 0;
    // A mount that shows a group below the hierarchy's root (a container's) names it from there.
    QString below;
    if (mount.root == QLatin1String("/"))
        below = group;
    else if (group == mount.root || group.startsWith(mount.root + QLatin1Char('/')))
        below = group.mid(mount.root.size());
    QString folder = QDir::cleanPath(mount.point + QLatin1Char('/') + below);
    if (!folder.startsWith(mount.point))
        folder = mount.point;
    int smallest = 0;
    while (true) {
        const int granted = v2
            ? Platform::processorsOfCpuMax(readFile(folder + QLatin1String("/cpu.max")))
            : Platform::processorsOfCfsQuota(readFile(folder + QLatin1String("/cpu.cfs_quota_us")),
                                             readFile(folder + QLatin1String("/cpu.cfs_period_us")));
        if (granted > 0 && (smallest == 0 || granted < smallest))
            smallest = granted;
        if (folder.size() <= mount.point.size())
            break;
        folder = QFileInfo(folder).path();
    }
    return smallest;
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

int processorsOfControlGroups(const QByteArray &cgroup, const QByteArray &mountInfo,
                              const std::function<QByteArray(const QString &)> &readFile)
{
    const int v2 = smallestQuotaOnTheWayUp(cgroup, mountInfo, true, readFile);
    const int v1 = smallestQuotaOnTheWayUp(cgroup, mountInfo, false, readFile);
    if (v2 > 0 && v1 > 0)
        return std::min(v1, v2);
    return std::max(v1, v2);
}

int usableProcessors()
{
    // Asked afresh each time: a pass asks once, and the mask may change while the program runs.
    int processors = affinityProcessors();
    if (processors <= 0)
        processors = QThread::idealThreadCount();
    const int granted = processorsOfControlGroups(fileText(QStringLiteral("/proc/self/cgroup")),
                                                  fileText(QStringLiteral("/proc/self/mountinfo")), fileText);
    if (granted > 0)
        processors = std::min(processors, granted);
    return std::max(processors, 1);
}

} // namespace Platform
