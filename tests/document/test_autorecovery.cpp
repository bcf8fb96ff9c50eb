/*
 * Exercises the auto-recovery file from creation to removal: its private folder and permissions,
 * its age, the names that count as one, and how a file left behind by an ended copy is listed,
 * claimed and given up. The functions keep state between calls, as autoRecoveryFilePath() returns
 * the claimed file's path while a claim lasts, so the order of calls within a test matters. The
 * tests share one data folder on disk; cleanup() takes this copy's file away between them. Time
 * texts and the count of running copies are checked separately, the latter against a made-up
 * process folder.
 */
#include "document/autorecovery.h"
#include "platform/documentlock.h"
#include "platform/processlist.h"
#include "testregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestAutoRecovery : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row, also when one fails, so a file
    // left by a failed check cannot upset ageOfTheFile(), which starts by expecting none.
    void cleanup()
    {
        removeAutoRecoveryFile();
        // countsRunningCopies() points the process list at a temporary folder that is deleted as
        // the function returns; this drops that root before another test runs.
        Platform::setProcessListRoot(QString());
    }

    void timeSpanTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << "0 second(s)";
        QTest::newRow("59") << qint64(59) << "59 second(s)";
        QTest::newRow("60") << qint64(60) << "1 minute(s)";
        QTest::newRow("89") << qint64(89) << "1 minute(s)";
        // Half a unit rounds up: 90 / 60 = 1.5 gives 2 minutes, while 89 seconds still give 1.
        QTest::newRow("90") << qint64(90) << "2 minute(s)";
        // The unit is picked before rounding: 3599 seconds are below an hour, so they stay
        // minutes, and 59.98 rounds to 60. In the same way 86399 seconds become 24 hours, not 1
        // day.
        QTest::newRow("3599") << qint64(3599) << "60 minute(s)";
        QTest::newRow("3600") << qint64(3600) << "1 hour(s)";
        QTest::newRow("86399") << qint64(86399) << "24 hour(s)";
        QTest::newRow("86400") << qint64(86400) << "1 day(s)";
        QTest::newRow("a day and a half") << qint64(129600) << "2 day(s)";
        QTest::newRow("a file time in the future") << qint64(-5) << "-5 second(s)";
    }

    void timeSpanTexts()
    {
        QFETCH(qint64, seconds);
        QTEST(timeSpanText(seconds), "expected");
    }

    // The copy of a user's work lives in that user's own data folder, never in the shared
    // temporary folder.
    void fileLivesInThePrivateFolder()
    {
        const QString path = autoRecoveryFilePath();
        QVERIFY2(QRegularExpression("^MVNAutoRecovery-\\d+-\\d+\\.transform$")
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
                 qPrintable(path));
        QCOMPARE(QFileInfo(path).path(),
                 QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QVERIFY(path.startsWith(QFile::decodeName(qgetenv("XDG_DATA_HOME")) + '/'));

        // A folder that others could read is closed again before the copy is written.
        const QString folder = QFileInfo(path).path();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(prepareAutoRecoveryFolder());
        // Qt reports the owner's rights twice, as Owner and as User bits. The mask 0x0777 keeps
        // the User, Group and Other digits and drops the Owner digit, so the expected value is
        // 0x0700.
        QCOMPARE(QFileInfo(folder).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

        writeFile(path);
        // Group and others get read access first, so that protectAutoRecoveryFile() has something
        // to take away.
        QVERIFY(QFile::setPermissions(path,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(protectAutoRecoveryFile());
        QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void ageOfTheFile()
    {
        // -1 means that there is no file, which keeps it apart from a file written just now, whose
        // age is 0.
        QCOMPARE(autoRecoveryAgeSeconds(), qint64(-1));

        QVERIFY(prepareAutoRecoveryFolder());
        writeFile(autoRecoveryFilePath());
        QFile file(autoRecoveryFilePath());
        // The time can be set on an open file only, and ReadWrite opens it without emptying it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-90), QFileDevice::FileModificationTime));
        file.close();
        const qint64 age = autoRecoveryAgeSeconds();
        // Allows two seconds for the time that passes between setting the file time and reading
        // the age.
        QVERIFY2(age >= 90 && age <= 92, qPrintable(QString::number(age)));

        removeAutoRecoveryFile();
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));
        QCOMPARE(autoRecoveryAgeSeconds(), qint64(-1));
        removeAutoRecoveryFile(); // a missing file is no error
    }

    void recognisesTheFile_data()
    {
        const QString path = autoRecoveryFilePath();
        const QString folder = QFileInfo(path).path();
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("expected");
        QTest::newRow("the path") << path << true;
        // Cleaned, this is the folder plus MVNAutoRecovery.transform. No folder x is created here,
        // so the match cannot depend on one being on disk.
        QTest::newRow("through other folders") << folder + "/./x/../MVNAutoRecovery.transform" << true;
        QTest::newRow("another copy's") << folder + "/MVNAutoRecovery-12-34.transform" << true;
        QTest::newRow("an earlier version's") << folder + "/MVNAutoRecovery.transform" << true;
        QTest::newRow("another name") << folder + "/MVNAutoRecoveryX.transform" << false;
        QTest::newRow("other letter case") << folder + "/mvnautorecovery.transform" << false;
        QTest::newRow("other suffix case") << folder + "/MVNAutoRecovery.TRANSFORM" << false;
        QTest::newRow("same name elsewhere") << "/tmp/MVNAutoRecovery.transform" << false;
        QTest::newRow("empty") << QString() << false;
    }

    void recognisesTheFile()
    {
        QFETCH(QString, candidate);
        QTEST(isAutoRecoveryFile(candidate), "expected");
    }

    // Only the files of copies that no longer run are offered; one taken over becomes this copy's
    // own, and no other copy can take it meanwhile.
    void orphanedFilesAndClaims()
    {
        QVERIFY(prepareAutoRecoveryFolder());
        const QString folder = QFileInfo(autoRecoveryFilePath()).path();
        const QString running = folder + "/MVNAutoRecovery-1-1.transform";
        const QString ended = folder + "/MVNAutoRecovery-2-2.transform";
        const QString earlier = folder + "/MVNAutoRecovery.transform";
        // The lock's name is the recovery file's name with .lock in place of .transform.
        for (const QString &path : {running, ended, earlier, folder + "/MVNAutoRecovery-1-1.lock"})
            writeFile(path);
        writeFile(autoRecoveryFilePath());
        QFile old(earlier);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(
            old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        old.close();
        DocumentLock otherCopy;
        // A second lock object plays the other copy within this process. While it is held, the 1-1
        // file counts as in use.
        QVERIFY(otherCopy.acquire(folder + "/MVNAutoRecovery-1-1.lock"));

        // This copy's own file is on disk too, yet it is not listed; nor is the 1-1 file, whose
        // lock is held.
        QCOMPARE(orphanedAutoRecoveryFiles(), QStringList({ended, earlier}));
        // This copy keeps a file of its own: it takes no other.
        QVERIFY(!claimAutoRecoveryFile(ended));
        removeAutoRecoveryFile();

        QVERIFY(!claimAutoRecoveryFile(running));
        QVERIFY(claimAutoRecoveryFile(ended));
        QCOMPARE(autoRecoveryFilePath(), ended);
        QVERIFY(DocumentLock::isLockedElsewhere(folder + "/MVNAutoRecovery-2-2.lock"));
        // A claimed file leaves the list, as it is now this copy's own.
        QCOMPARE(orphanedAutoRecoveryFiles(), QStringList({earlier}));

        // Declined: the file and its lock go, and this copy writes a file of its own again.
        discardClaimedAutoRecoveryFile();
        QVERIFY(autoRecoveryFilePath() != ended);
        QVERIFY(!QFile::exists(ended));
        QVERIFY(!QFile::exists(folder + "/MVNAutoRecovery-2-2.lock"));
        QCOMPARE(orphanedAutoRecoveryFiles(), QStringList({earlier}));

        // Taken and then removed as its document is saved: the file and its lock go.
        QVERIFY(claimAutoRecoveryFile(earlier));
        removeAutoRecoveryFile();
        QVERIFY(!QFile::exists(earlier));
        QVERIFY(!QFile::exists(folder + "/MVNAutoRecovery.lock"));
        QVERIFY(orphanedAutoRecoveryFiles().isEmpty());
        // Nothing is claimed any more, so this must leave the 1-1 file alone; the list below still
        // finds it.
        discardClaimedAutoRecoveryFile();

        otherCopy.release();
        QCOMPARE(orphanedAutoRecoveryFiles(), QStringList({running}));
        // The folder outlasts this test and removeAutoRecoveryFile() spares files of other copies,
        // so the rest is deleted here.
        for (const QString &path : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + '/' + path);
    }

    void countsRunningCopies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }

    void countsRunningCopies()
    {
        QFETCH(int, copies);
        // The made-up process folder imitates /proc: one numbered folder per process, holding an
        // exe link to its program. Links to this test's own program count as running copies, so
        // folders 100 and 101 give 2 while 999 adds nothing.
        const QString self = QFile::symLinkTarget("/proc/self/exe");
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (int i = 0; i < copies; ++i) {
            const QString process = QString::number(100 + i);
            QVERIFY(QDir(root.path()).mkdir(process));
            QVERIFY(QFile::link(self, root.filePath(process + "/exe")));
        }
        // Another program of the same user does not count.
        QVERIFY(QDir(root.path()).mkdir("999"));
        QVERIFY(QFile::link("/usr/bin/env", root.filePath("999/exe")));
        Platform::setProcessListRoot(root.path());
        QCOMPARE(runningInstanceCount(), copies);
    }

private:
    static void writeFile(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("<!DOCTYPE MorvaneTransform>\n");
    }
};

MORVANE_TEST(TestAutoRecovery)
#include "test_autorecovery.moc"
