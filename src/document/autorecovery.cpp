#include "autorecovery.h"

#include "platform/processlist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString autoRecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString cleanAbsolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString autoRecoveryFilePath()
{
    return autoRecoveryFolder() + QLatin1Char('/') + QStringLiteral("MVNAutoRecovery") + QLatin1Char('.')
        + QStringLiteral("transform");
}

qint64 autoRecoveryAgeSeconds()
{
    const QFileInfo file(autoRecoveryFilePath());
    if (!file.exists())
        return -1;
    return file.lastModified().secsTo(QDateTime::currentDateTime());
}

bool isAutoRecoveryFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return cleanAbsolutePath(path) == cleanAbsolutePath(autoRecoveryFilePath());
}

void removeAutoRecoveryFile()
{
    QFile::remove(autoRecoveryFilePath());
}

QString autoRecoveryFileStamp()
{
    const QFileInfo file(autoRecoveryFilePath());
    if (!file.exists())
        return QString();
    return QStringLiteral("%1 %2").arg(file.size()).arg(
        file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

int runningInstanceCount()
{
    return Platform::runningCopyCount();
}

QString timeSpanText(qint64 seconds)
{
    double x = double(seconds);
    if (x < 60)
        return QStringLiteral("%1 second(s)").arg(qRound64(x));
    x /= 60;
    if (x < 60)
        return QStringLiteral("%1 minute(s)").arg(qRound64(x));
    if (x / 60 < 24)
        return QStringLiteral("%1 hour(s)").arg(qRound64(x / 60));
    return QStringLiteral("%1 day(s)").arg(qRound64(x / 60 / 24));
}

bool prepareAutoRecoveryFolder()
{
    const QString folder = autoRecoveryFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool protectAutoRecoveryFile()
{
    return QFile::setPermissions(autoRecoveryFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
