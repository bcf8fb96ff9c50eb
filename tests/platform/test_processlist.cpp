#include "platform/processlist.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using Entries = QList<QPair<QString, QString>>; // folder name, "exe" link target ("" for none)
Q_DECLARE_METATYPE(Entries)

class TestProcessList : public QObject
{
    Q_OBJECT

private slots:
    void countsInAProcessFolder_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<int>("expected");
        QTest::newRow("one copy") << Entries {{"1", "/usr/bin/morvane"}, {"2", "/usr/bin/bash"}} << 1;
        QTest::newRow("two copies from different folders")
            << Entries {{"10", "/usr/bin/morvane"}, {"11", "/home/a/build/morvane"}} << 2;
        QTest::newRow("replaced on disk while running")
            << Entries {{"7", "/usr/bin/morvane (deleted)"}, {"8", "/usr/bin/morvane"}} << 2;
        QTest::newRow("name is matched whole, with its case")
            << Entries {{"1", "/usr/bin/morvane2"}, {"2", "/usr/bin/Morvane"}, {"3", "/usr/bin/morvan"}} << 0;
        QTest::newRow("folders that are no process")
            << Entries {{"self", "/usr/bin/morvane"}, {"12a", "/usr/bin/morvane"}, {"9", "/usr/bin/morvane"}}
            << 1;
        QTest::newRow("unreadable executable") << Entries {{"4", ""}, {"5", "/usr/bin/morvane"}} << 1;
        QTest::newRow("empty") << Entries {} << 0;
    }

    void countsInAProcessFolder()
    {
        QFETCH(Entries, entries);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const auto &[name, target] : qAsConst(entries)) {
            QVERIFY(QDir(root.path()).mkdir(name));
            if (!target.isEmpty())
                QVERIFY(QFile::link(target, root.filePath(name + "/exe")));
        }
        QTEST(Platform::countProcessesNamed(root.path(), "morvane"), "expected");
    }

    void unreadableRootCountsNothing()
    {
        QCOMPARE(Platform::countProcessesNamed("/nonexistent/proc", "morvane"), 0);
        QCOMPARE(Platform::countProcessesNamed("/proc", QString()), 0);
    }

    void countsRunningProcesses()
    {
        // A program with a name no other process has, started once and then twice.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = QStringLiteral("mvncopy%1").arg(QCoreApplication::applicationPid());
        const QString program = folder.filePath(name);
        const QString sleepProgram = QStandardPaths::findExecutable("sleep");
        if (sleepProgram.isEmpty())
            QSKIP("no sleep program to copy");
        QVERIFY(QFile::copy(sleepProgram, program));

        QCOMPARE(Platform::countProcessesNamed("/proc", name), 0);
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int expected = 1; expected <= 2; ++expected) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->start(program, {"600"});
            QVERIFY(copies.back()->waitForStarted());
            QCOMPARE(Platform::countProcessesNamed("/proc", name), expected);
        }
        for (const auto &copy : copies) {
            copy->kill();
            copy->waitForFinished();
        }
        QCOMPARE(Platform::countProcessesNamed("/proc", name), 0);
    }

    void thisProcessCountsItself()
    {
        QVERIFY(!Platform::executableNameOf("/proc/self").isEmpty());
        QVERIFY(Platform::runningCopyCount() >= 1);
    }
};

MORVANE_TEST(TestProcessList)
#include "test_processlist.moc"
