#pragma once

#include <QString>

namespace Platform {

// Copies of this program that this user runs, this one included: the processes of the same
// user whose executable has this process's executable file name. Read from /proc with no
// child process and no wait; 0 when /proc cannot be read.
int runningCopyCount();

// The processes of this user under procRoot (a folder laid out like /proc) whose executable's
// file name is executableName. 0 when procRoot cannot be read.
int countProcessesNamed(const QString &procRoot, const QString &executableName);

// The file name of a process's executable from its "exe" link; empty when the link cannot be
// read (a process of another user, or one that has ended).
QString executableNameOf(const QString &processFolder);

// Test seam: the folder that runningCopyCount reads instead of /proc; empty restores /proc.
// The own executable name is always taken from the real /proc/self.
void setProcessListRoot(const QString &procRoot);

} // namespace Platform
