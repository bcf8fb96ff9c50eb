/*
 * Looks for other users of a file, first by the lock files office programs leave beside it, then
 * by comparing it with every descriptor listed under /proc that can be read.
 */
#include "fileholders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool isFileHeldByOtherProcess(const QString &path)
{
    const QFileInfo file(path);
    struct stat target;
    if (::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    // Office programs that do not keep the file open mark it with a lock file of their own.
    const QString folder = file.absolutePath() + QLatin1Char('/');
    // For "a.ods" these are ".~lock.a.ods#" and "~$a.ods".
    if (QFileInfo::exists(folder + QStringLiteral(".~lock.") + file.fileName() + QLatin1Char('#'))
        || QFileInfo::exists(folder + QStringLiteral("~$") + file.fileName()))
        return true;
    const QString self = QString::number(::getpid());
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        if (process == self || process.isEmpty() || !process.at(0).isDigit())
            continue;
        const QString fds = QStringLiteral("/proc/") + process + QStringLiteral("/fd");
        // QDir::System is needed to list links whose target is no real path, such as pipes; an
        // unreadable folder gives an empty list.
        for (const QString &fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open;
            // stat follows the link, and device plus inode identify the file even when it was
            // opened under another name.
            if (::stat(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), &open) == 0
                && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace Platform
