/*
 * Keeps one recovery file per running process, with a lock file beside it that shows other
 * processes the file is in use. The process-wide mark in OwnRecoveryFile decides the path, so
 * claiming another file means changing the mark and locking the path it then gives. A writer
 * prepares the folder first, which also takes the lock, then writes and finally restricts the
 * permissions. At start-up the orphans can be listed, described, and then claimed or discarded.
 */
#include "autorecovery.h"

#include "platform/documentlock.h"
#include "platform/processlist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString recoveryBaseName = QStringLiteral("MVNAutoRecovery");
const QString recoverySuffix = QStringLiteral(".transform");
const QString recoveryLockSuffix = QStringLiteral(".lock");
// The meta element that names the document a recovery file protects.
const QString recoveredFromElement = QStringLiteral("recovered_from");

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString autoRecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString cleanAbsolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The part of the file name that tells the copies apart: "-<process>-<start>", empty for the file
// of an earlier version.
QString freshCopyMark()
{
    return QStringLiteral("-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

// The mark and the lock belong together: the lock is meant for the file that the mark names, so
// code that changes the mark has to release or retake the lock as well.
struct OwnRecoveryFile
{
    QString copyMark = freshCopyMark();
    // Held from the first writing of the file until it is removed or handed back.
    DocumentLock lock;
};

// Created on first use, which fixes the process id and start time in the mark; later calls give
// the same path until a claim or a discard changes it.
OwnRecoveryFile &ownRecoveryFile()
{
    static OwnRecoveryFile own;
    return own;
}

// The path must end in the recovery suffix, which is cut off by length:
// "MVNAutoRecovery-7-9.transform" gives "MVNAutoRecovery-7-9.lock".
QString recoveryLockPath(const QString &recoveryPath)
{
    return recoveryPath.left(recoveryPath.size() - recoverySuffix.size()) + recoveryLockSuffix;
}

// Creates the lock file when it is missing, private to the user, and locks it.
bool lockRecoveryFile(const QString &recoveryPath)
{
    const QString lockPath = recoveryLockPath(recoveryPath);
    QFile file(lockPath);
    // Append mode creates a missing file without truncating one that another copy may hold.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    return QFile::setPermissions(lockPath, ownerReadWrite) && ownRecoveryFile().lock.acquire(lockPath);
}

void dropOwnLock()
{
    DocumentLock &lock = ownRecoveryFile().lock;
    // The path is read before the release, because it is needed afterwards to delete the lock
    // file.
    const QString lockPath = lock.path();
    lock.release();
    if (!lockPath.isEmpty())
        QFile::remove(lockPath);
}

} // namespace

QString autoRecoveryFilePath()
{
    return autoRecoveryFolder() + QLatin1Char('/') + recoveryBaseName + ownRecoveryFile().copyMark
        + recoverySuffix;
}

qint64 autoRecoveryAgeSeconds()
{
    return autoRecoveryAgeSeconds(autoRecoveryFilePath());
}

qint64 autoRecoveryAgeSeconds(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return -1;
    return file.lastModified().secsTo(QDateTime::currentDateTime());
}

bool isAutoRecoveryFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(cleanAbsolutePath(path));
    const QString name = file.fileName();
    if (file.path() != cleanAbsolutePath(autoRecoveryFolder()) || !name.startsWith(recoveryBaseName)
        || !name.endsWith(recoverySuffix))
        return false;
    // What lies between base name and suffix must be empty or start with a hyphen, so
    // "MVNAutoRecovery-7-9.transform" passes and "MVNAutoRecoveryOld.transform" does not.
    const QString mark
        = name.mid(recoveryBaseName.size(), name.size() - recoveryBaseName.size() - recoverySuffix.size());
    return mark.isEmpty() || mark.startsWith(QLatin1Char('-'));
}

void removeAutoRecoveryFile()
{
    // The file goes before its lock; in the other order another copy could find it unlocked and
    // offer it as an orphan.
    QFile::remove(autoRecoveryFilePath());
    dropOwnLock();
}

QString autoRecoveryFileStamp()
{
    const QFileInfo file(autoRecoveryFilePath());
    if (!file.exists())
        return QString();
    // Built from size and modification time in milliseconds, so the contents need not be read.
    return QStringLiteral("%1 %2")
        .arg(file.size())
        .arg(file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

QStringList orphanedAutoRecoveryFiles()
{
    const QString own = cleanAbsolutePath(autoRecoveryFilePath());
    QStringList orphans;
    const QFileInfoList files = QDir(autoRecoveryFolder())
                                    .entryInfoList({recoveryBaseName + QLatin1Char('*') + recoverySuffix},
                                                   QDir::Files | QDir::CaseSensitive, QDir::Time);
    for (const QFileInfo &file : files) {
        const QString path = cleanAbsolutePath(file.filePath());
        // A lock that nobody holds is left by a copy that has ended, however it ended.
        if (path != own && isAutoRecoveryFile(path)
            && !DocumentLock::isLockedElsewhere(recoveryLockPath(path)))
            orphans.append(path);
    }
    return orphans;
}

bool claimAutoRecoveryFile(const QString &path)
{
    // A file of this copy's own blocks the claim, since changing the mark would leave that file
    // behind without an owner.
    if (!isAutoRecoveryFile(path) || !QFile::exists(path) || QFile::exists(autoRecoveryFilePath()))
        return false;
    // One lock object serves both files, so the old lock is given up before the claimed file's
    // lock is tried.
    dropOwnLock();
    const QString name = QFileInfo(path).fileName();
    const QString previousMark = ownRecoveryFile().copyMark;
    ownRecoveryFile().copyMark
        = name.mid(recoveryBaseName.size(), name.size() - recoveryBaseName.size() - recoverySuffix.size());
    // With the mark changed, autoRecoveryFilePath() names the claimed file. If its lock cannot be
    // had, the old mark returns but not the old lock; prepareAutoRecoveryFolder() takes that again
    // before the next writing.
    if (lockRecoveryFile(autoRecoveryFilePath()))
        return true;
    ownRecoveryFile().copyMark = previousMark;
    return false;
}

void discardClaimedAutoRecoveryFile()
{
    // The removal must run while the mark still names the claimed file; a fresh mark set first
    // would point it at another path.
    removeAutoRecoveryFile();
    ownRecoveryFile().copyMark = freshCopyMark();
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
    if (!QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    // The lock is taken before the file exists, so other copies do not see a new recovery file
    // without an owner. A lock already held is kept.
    return ownRecoveryFile().lock.isHeld() || lockRecoveryFile(autoRecoveryFilePath());
}

bool protectAutoRecoveryFile()
{
    return QFile::setPermissions(autoRecoveryFilePath(), ownerReadWrite);
}

bool writeAutoRecoveryFile(const QString &documentText, const QString &documentPath, QString *errorText)
{
    const auto fail = [errorText](const QString &message) {
        if (errorText)
            *errorText = message;
        return false;
    };
    QString text = documentText;
    const QString metaStart = QStringLiteral("<meta>");
    // Only the first meta element gets the path. Text without one is written unchanged, and such a
    // file is later described as "a document".
    const int at = text.indexOf(metaStart);
    if (at >= 0) {
        text.insert(at + metaStart.size(),
                    QStringLiteral("\n        <%1 value=\"%2\"/>")
                        .arg(recoveredFromElement, documentPath.toHtmlEscaped()));
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure part
    // way leaves the previous recovery file in place.
    QSaveFile file(autoRecoveryFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString autoRecoveryDocumentText(const QString &recoveryPath)
{
    QFile file(recoveryPath);
    QDomDocument xml;
    // Read as the document reader reads it: item positions hold separators that a strict XML
    // reader refuses.
    if (!file.open(QIODevice::ReadOnly) || !xml.setContent(&file))
        return QStringLiteral("a document");
    const QDomElement root = xml.documentElement();
    int items = 0;
    for (const char *section : {"inputs", "transforms", "outputs", "notes"}) {
        const QDomElement part = root.firstChildElement(QLatin1String(section));
        for (QDomElement item = part.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
            ++items;
    }
    const QDomElement origin
        = root.firstChildElement(QStringLiteral("meta")).firstChildElement(recoveredFromElement);
    // A missing element and an empty value mean different things: the first says no document was
    // recorded, the second that the document had never been saved.
    const bool recorded = !origin.isNull();
    const QString documentPath = origin.attribute(QStringLiteral("value"));
    const QString document = !recorded ? QStringLiteral("a document")
        : documentPath.isEmpty()       ? QStringLiteral("an unsaved document")
                                       : QStringLiteral("'%1'").arg(QFileInfo(documentPath).fileName());
    return QStringLiteral("%1 (%2 %3)")
        .arg(document)
        .arg(items)
        .arg(items == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}
