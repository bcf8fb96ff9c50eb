/*
 * Counts running copies of a program by walking the numbered folders of a /proc-like tree and
 * comparing the file name behind each "exe" link. The name to look for comes from this process's
 * own link.
 */
#include "processlist.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace Platform {

namespace {

QString &processListRoot()
{
    static QString root;
    return root;
}

bool isProcessId(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString executableNameOf(const QString &processFolder)
{
    QString target = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    // An executable replaced on disk while it runs still names the same program.
    const QString deleted = QStringLiteral(" (deleted)");
    // "/usr/bin/tool (deleted)" becomes "/usr/bin/tool", so the name compared is "tool".
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

int countProcessesNamed(const QString &procRoot, const QString &executableName)
{
    // An unreadable link also gives an empty name, so searching for an empty one would count every
    // such process.
    if (executableName.isEmpty())
        return 0;
    const QDir root(procRoot);
    if (!root.exists())
        return 0;
    const uint user = ::geteuid();
    int count = 0;
    const QFileInfoList entries = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // The owner is tested before the link is read, which spares a lookup for other users'
        // processes.
        if (!isProcessId(entry.fileName()) || entry.ownerId() != user)
            continue;
        if (executableNameOf(entry.filePath()) == executableName)
            ++count;
    }
    return count;
}

int runningCopyCount()
{
    const QString root = processListRoot().isEmpty() ? QStringLiteral("/proc") : processListRoot();
    return countProcessesNamed(root, executableNameOf(QStringLiteral("/proc/self")));
}

void setProcessListRoot(const QString &procRoot)
{
    processListRoot() = procRoot;
}

} // namespace Platform
