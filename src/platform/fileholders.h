#pragma once

#include <QString>

namespace Platform {

// Whether another program holds the file open: a process of this user with the file among its
// open files (read from /proc), or an office program's lock file beside it. False when the file
// is missing or nothing can be told.
bool isFileHeldByOtherProcess(const QString &path);

} // namespace Platform
