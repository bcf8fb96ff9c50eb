#pragma once

#include <QByteArray>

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

} // namespace Platform
