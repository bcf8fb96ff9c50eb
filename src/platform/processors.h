#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace Platform {

// How many processors this process may keep busy at once: those its affinity mask allows, fewer
// where its control group's processor quota grants less time than that (rounded up), and 1 at the
// least. Threads past it only wait their turn.
int usableProcessors();

// The processors a quota grants: the cgroup v2 "cpu.max" text ("quota period" or "max period"),
// rounded up; 0 when it sets no limit or can't be read.
int processorsOfCpuMax(const QByteArray &cpuMax);
// The same of the cgroup v1 "cpu.cfs_quota_us" and "cpu.cfs_period_us" texts (a quota of -1 is none).
int processorsOfCfsQuota(const QByteArray &quota, const QByteArray &period);
// The processors this process's control groups grant: the smallest quota met from its own group up
// to its hierarchy's top, in the v2 hierarchy and the v1 "cpu" one alike; 0 when none is set.
// cgroup and mountInfo are the texts of /proc/self/cgroup and /proc/self/mountinfo; readFile reads
// one file of a hierarchy.
int processorsOfControlGroups(const QByteArray &cgroup, const QByteArray &mountInfo,
                              const std::function<QByteArray(const QString &)> &readFile);

} // namespace Platform
