/*
 * Checks the out-of-memory handler directly, and the end of the process from outside. The first
 * two tests call outOfMemoryHandler() here and watch the process-wide memory reserve, which
 * cleanup() releases even after a failed check. The others start a separate driver through
 * runTestDriver(), since an exception leaving a slot would end the test program too, and judge it
 * by exit status, exit code and the order of lines in its output.
 */
#include "services/fatal.h"
#include "testdriver.h"
#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

// The exception and out-of-memory policy, seen from outside the process where it ends it.
class TestFatal : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { releaseMemoryReserve(); }

    void newHandlerFreesReserveThenThrows()
    {
        // With a reserve in place the handler frees it and returns, which tells operator new to
        // try again. The second call finds nothing left to free and throws, which ends the
        // retries.
        reserveMemory();
        QVERIFY(hasMemoryReserve());
        outOfMemoryHandler();
        QVERIFY(!hasMemoryReserve());
        QVERIFY_EXCEPTION_THROWN(outOfMemoryHandler(), std::bad_alloc);
    }

    // Under the sanitizer a reserve freed twice ends the test program.
    void reserveFreedOnceWhenThreadsRunOutTogether()
    {
        constexpr int threadCount = 8;
        // Repeated with a fresh reserve because a race between threads need not show in a single
        // round.
        for (int round = 0; round < 20; ++round) {
            reserveMemory();
            std::atomic<int> waiting {threadCount};
            std::atomic<int> returned {0};
            std::atomic<int> thrown {0};
            std::vector<std::thread> threads;
            for (int t = 0; t < threadCount; ++t) {
                threads.emplace_back([&] {
                    --waiting;
                    // A spinning start gate: a thread counts itself in and waits for zero, so the
                    // eight reach the handler as close together as possible.
                    while (waiting.load() > 0) { }
                    // Caught inside the thread, because an exception leaving a std::thread
                    // function calls std::terminate.
                    try {
                        outOfMemoryHandler();
                        ++returned;
                    } catch (const std::bad_alloc &) {
                        ++thrown;
                    }
                });
            }
            // Joined before the counters are read, and before they go out of scope, since the
            // threads hold them by reference.
            for (std::thread &thread : threads)
                thread.join();
            // One thread gets to free the reserve and returns; the other seven find it gone and
            // throw.
            QCOMPARE(returned.load(), 1);
            QCOMPARE(thrown.load(), threadCount - 1);
            QVERIFY(!hasMemoryReserve());
        }
    }

    void exceptionFromSlotEndsProcess_data()
    {
        QTest::addColumn<QString>("driverCase");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("boxShown");

        const QString support = QStringLiteral("support@palvenor.example");
        const QString memory
            = "Morvane has exceeded the memory allocation set in 'Preferences' and will close.";
        const QString standard
            = "Morvane has to close due to an exception. Please contact support at " + support + ".";
        const QString other = "Morvane has to close. Please contact support at " + support + ".";
        // The exit code tells the kinds apart: 1 for the memory ceiling, 2 for a standard
        // exception, 3 for anything else.
        QTest::newRow("memory ceiling")
            << "throw-memory" << QStringList() << 1 << "Maximum memory exceeded" << memory << true;
        QTest::newRow("standard exception")
            << "throw-runtime" << QStringList() << 2 << "exception: x" << standard << true;
        QTest::newRow("anything else") << "throw-int" << QStringList() << 3 << "exception" << other << true;
        // Throws the same exception as the second row, so exit code, log line and message stay the
        // same and just the box is missing.
        QTest::newRow("command line: logged, no box")
            << "throw-runtime" << QStringList {"--cli", "DOC"} << 2 << "exception: x" << standard << false;
    }

    void exceptionFromSlotEndsProcess()
    {
        QFETCH(QString, driverCase);
        QFETCH(QStringList, arguments);
        // Lives until the test function returns, so files placed in it are still there while the
        // driver runs.
        QTemporaryDir folder;
        arguments = withEmptyDocument(arguments, folder.path());
        QFETCH(int, exitCode);
        QFETCH(QString, logLine);
        QFETCH(QString, message);
        QFETCH(bool, boxShown);

        const TestDriverRun run = runTestDriver(driverCase, arguments);
        QVERIFY2(run.finished, qPrintable(run.output));
        // The process has to leave with an exit code of its own; a death by signal would be
        // reported as CrashExit.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.output.contains(logLine), qPrintable(run.output));

        // The flags are set before any data is cleared; the save comes after the message.
        const int cleared = run.output.indexOf("shell: clearAllNodeData stop=1 fatal=1");
        const int saved = run.output.indexOf("shell: saveAutoRecoveryBeforeExit stop=1 fatal=1");
        const int box = run.output.indexOf("message box: Morvane | " + message);
        // indexOf() gives -1 for a missing line, so cleared >= 0 together with saved > cleared
        // also proves that both lines were written.
        QVERIFY2(cleared >= 0 && saved > cleared, qPrintable(run.output));
        if (boxShown) {
            // Expected order: clear the node data, show the box, save. As cleared is not negative
            // here, a missing box fails the first half.
            QVERIFY2(box > cleared && box < saved, qPrintable(run.output));
        } else {
            QVERIFY2(!run.output.contains("message box:"), qPrintable(run.output));
            // Without a box the message must still reach the output, after the data is cleared.
            QVERIFY2(run.output.indexOf(message) > cleared, qPrintable(run.output));
        }
    }

    void allocationFailureInEventLoopAborts()
    {
        // Unlike the rows above, std::bad_alloc from the event loop ends in a crash with no exit
        // code to compare, yet the auto-recovery save must still have run.
        const TestDriverRun run = runTestDriver(QStringLiteral("throw-bad-alloc"));
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY2(run.output.contains("Out of memory"), qPrintable(run.output));
        QVERIFY2(run.output.contains("shell: saveAutoRecoveryBeforeExit stop=1 fatal=1"),
                 qPrintable(run.output));
        QVERIFY2(!run.output.contains("message box:"), qPrintable(run.output));
    }
};

MORVANE_TEST(TestFatal)
#include "test_fatal.moc"
