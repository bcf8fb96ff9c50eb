#pragma once

#include <QtGlobal>

// Figures of this process's resident memory, read from /proc/self/status (Linux only; 0 elsewhere).
namespace ProcessMemory {

// The resident set now (VmRSS), in kibibytes.
qint64 residentKb();
// The highest resident set since start or since the last resetPeak (VmHWM), in kibibytes.
qint64 peakResidentKb();
// Starts a new peak from the current resident set; false when the system does not allow it.
bool resetPeak();

} // namespace ProcessMemory
