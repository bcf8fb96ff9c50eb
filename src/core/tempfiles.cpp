/*
 * Creates numbered files in the temp folder and records their paths in one list for the whole
 * process, guarded by a mutex, from which they can be listed or deleted together.
 */
#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

// Far more than any run hands out; it only keeps an unusable folder from looping for ever.
constexpr int maximumNumber = 100000;

QMutex &recordMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList &recordedPaths()
{
    static QStringList paths;
    return paths;
}

} // namespace

QString tempFilePath(const QString &extension)
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    for (int number = 1; number <= maximumNumber; ++number) {
        const QString path
            = QStringLiteral("%1/morvane_%2.%3").arg(folder, QString::number(number), extension);
        QFile file(path);
        // NewOnly fails on a name already in use, so testing and taking the name are one step:
        // with 1 and 2 taken, the file gets 3.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.close();
            QMutexLocker lock(&recordMutex());
            // A number can be handed out again once its file was deleted, and its path is then
            // already listed.
            if (!recordedPaths().contains(path))
                recordedPaths().append(path);
            return path;
        }
        // exists() follows links and is false for a dangling one, so isSymLink is asked too; such
        // a name is merely taken.
        const QFileInfo existing(path);
        if (!existing.exists() && !existing.isSymLink())
            return QString(); // the folder itself refuses new files
    }
    return QString();
}

QStringList createdTempFiles()
{
    QMutexLocker lock(&recordMutex());
    return recordedPaths();
}

void removeCreatedTempFiles()
{
    QStringList paths;
    {
        QMutexLocker lock(&recordMutex());
        // Taking the list out first lets the deletions run without the lock.
        paths.swap(recordedPaths());
    }
    removeFiles(paths);
}

void removeFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        QFile::remove(path);
}
