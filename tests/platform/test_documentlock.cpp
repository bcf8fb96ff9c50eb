#include "testregistry.h"

#include "platform/documentlock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The lock between copies: one holder at a time, none on a missing file, and free again once
// released or replaced.
class TestDocumentLock : public QObject
{
    Q_OBJECT

private slots:
    void oneHolderAtATime()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("plan.transform"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        DocumentLock first;
        QVERIFY(!DocumentLock::isLockedElsewhere(path));
        QVERIFY(first.acquire(path));
        QVERIFY(first.isHeld());
        QCOMPARE(first.path(), path);

        DocumentLock second;
        QVERIFY(DocumentLock::isLockedElsewhere(path));
        QVERIFY(!second.acquire(path));
        QVERIFY(!second.isHeld());

        first.release();
        QVERIFY(!first.isHeld());
        QVERIFY(second.acquire(path));
    }

    void missingFileIsNeverCreated()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("missing.transform"));
        DocumentLock lock;
        QVERIFY(!lock.acquire(path));
        QVERIFY(!lock.isHeld());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!DocumentLock::isLockedElsewhere(path));
    }

    void replacedFileIsFree()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("plan.transform"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DocumentLock lock;
        QVERIFY(lock.acquire(path));
        // A save replaces the file: the lock stays with the old one until taken again.
        QVERIFY(QFile::remove(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!DocumentLock::isLockedElsewhere(path));
        QVERIFY(lock.acquire(path));
        QVERIFY(DocumentLock::isLockedElsewhere(path));
    }
};

MORVANE_TEST(TestDocumentLock)
#include "test_documentlock.moc"
