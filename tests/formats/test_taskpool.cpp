/*
 * Runs work through a task pool with its threads granted, partly refused or all refused, and
 * checks the results, the exceptions and the run context that the work sees. A thread maker set
 * before the pool is made decides how many threads it gets; with none, the tasks run on the
 * calling thread. The last test stops a parallel file write midway, then compares a whole one with
 * a write in one pass.
 */
#include "formats/output/writertesting.h"
#include "refusedthreads.h"
#include "testregistry.h"

#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "formats/output/parallelrowwriter.h"
#include "formats/output/textwriters.h"
#include "services/runstoppedexception.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <thread>

// Work on threads whose results come back in order, whatever the system allows.
class TestTaskPool : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well, so a refusing thread maker from one row
    // can't reach the next.
    void cleanup()
    {
        TaskPool::setThreadMaker({});
        RunContext::current().parallelWriting = RunContext::ParallelWriting();
    }

    void everyTaskRunsAndAThrowReachesItsFuture_data()
    {
        QTest::addColumn<int>("allowedThreads");
        QTest::newRow("threads as asked") << 100;
        QTest::newRow("one thread, then refused") << 1;
        QTest::newRow("every thread refused") << 0;
    }

    void everyTaskRunsAndAThrowReachesItsFuture()
    {
        QFETCH(int, allowedThreads);
        TaskPool::setThreadMaker(refusingThreadsAfter(allowedThreads));
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<int> values(40, 0);
        // Each task writes the elements at its own index and no others, so the vectors need no
        // lock; their size stays fixed while tasks run.
        std::vector<std::thread::id> ranOn(values.size());
        std::vector<std::future<void>> done;
        {
            TaskPool pool(4);
            for (size_t i = 0; i < values.size(); ++i) {
                done.push_back(pool.start([&, i] {
                    ranOn[i] = std::this_thread::get_id();
                    if (i == 7)
                        throw std::runtime_error("worker failed");
                    values[i] = int(i) * 2;
                }));
            }
            // get() waits for the task and rethrows what it threw. Task 7 throws before its value
            // is written, so the value check below leaves it out.
            for (size_t i = 0; i < done.size(); ++i) {
                if (i == 7)
                    QVERIFY_EXCEPTION_THROWN(done[i].get(), std::runtime_error);
                else
                    done[i].get();
            }
        }
        for (size_t i = 0; i < values.size(); ++i) {
            if (i != 7)
                QCOMPARE(values[i], int(i) * 2);
            // One allowed thread is enough to keep all 40 tasks off the caller. With none they all
            // run on it, task 7 included, as it notes its thread before it throws.
            QCOMPARE(ranOn[i] == caller, allowedThreads == 0);
        }
    }

    // runEach throws what a task threw only once every task has ended: the others still use the
    // work and what it refers to.
    void runEachThrowsOnceEveryTaskEnded()
    {
        std::atomic<int> ended {0};
        TaskPool pool(4);
        bool thrown = false;
        try {
            // Task 0 fails at once while the other seven sleep 30 ms, so a throw passed on early
            // would find ended below 7.
            pool.runEach(8, [&](int k) {
                if (k == 0)
                    throw std::runtime_error("first task failed");
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                ++ended;
            });
        } catch (const std::runtime_error &) {
            thrown = true;
            QCOMPARE(ended.load(), 7);
        }
        QVERIFY(thrown);
    }

    // Work runs with the mode, settings and hooks of the run that made the pool, and caches that
    // no other thread fills.
    void workSeesTheRunThatMadeThePool_data()
    {
        QTest::addColumn<int>("allowedThreads");
        QTest::newRow("threads") << 100;
        QTest::newRow("every thread refused") << 0;
    }

    void workSeesTheRunThatMadeThePool()
    {
        QFETCH(int, allowedThreads);
        TaskPool::setThreadMaker(refusingThreadsAfter(allowedThreads));
        RunContext run = RunContext::current().forNewRun();
        // Makes run the current context before the pool is built. The settings below are made on
        // run afterwards, and the pool still has to hand them to its work.
        const RunContext::Scope runScope(run);
        run.optimizeFor = OptimizeFor::MaximumSpeed;
        run.parallelWriting.batchRows = 7;
        run.layerPart<QString>() = QStringLiteral("hook");
        double number = 0;
        run.parseCache.number(QStringLiteral("1"), number);
        constexpr size_t taskCount = 8;
        std::vector<RunContext *> seen(taskCount, nullptr);
        // Not vector<bool>: the threads write their own elements at once.
        std::vector<char> same(taskCount, 0);
        {
            TaskPool pool(3);
            std::vector<std::future<void>> done;
            for (size_t i = 0; i < taskCount; ++i) {
                done.push_back(pool.start([&, i] {
                    RunContext &context = RunContext::current();
                    seen[i] = &context;
                    double parsed = 0;
                    // The tasks parse 2 to 9, none equal to the 1 cached above, so each adds an
                    // entry to whichever cache it uses.
                    same[i] = context.optimizeFor == OptimizeFor::MaximumSpeed
                        && context.parallelWriting.batchRows == 7
                        && context.layerPart<QString>() == QLatin1String("hook")
                        && context.parseCache.number(QString::number(i + 2), parsed);
                }));
            }
            for (std::future<void> &task : done)
                task.get();
        }
        for (size_t i = 0; i < taskCount; ++i) {
            QVERIFY(same[i]);
            QCOMPARE(seen[i] == &run, allowedThreads == 0);
        }
        // On the caller the eight tasks fill the run's own cache: 8 + 1 = 9. On threads it keeps
        // its single entry.
        QCOMPARE(run.parseCache.numbers().size(), allowedThreads == 0 ? int(taskCount) + 1 : 1);
    }

    // The writer's rows run out on the stop; the pool waits for the batches under way, each of
    // which the sanitizer watches.
    void stopDuringParallelWrite_data()
    {
        QTest::addColumn<int>("allowedThreads");
        QTest::newRow("threads") << 100;
        QTest::newRow("every thread refused") << 0;
    }

    void stopDuringParallelWrite()
    {
        QFETCH(int, allowedThreads);
        TaskPool::setThreadMaker(refusingThreadsAfter(allowedThreads));
        RunContext::current().parallelWriting = {1, 8, 3};
        QList<QStringList> rows;
        for (int r = 0; r < 400; ++r)
            rows.append({QString::number(r), QStringLiteral("cell %1").arg(r)});
        const Dataset dataset = makeDataset({"n", "text"}, rows);

        RecordingProgress progress;
        // Throws from inside the progress call once 100 or more of the 400 rows are reported, so
        // the exception leaves the writer in mid-write.
        progress.onCall = [](qint64 done) {
            if (done >= 100)
                throw RunStoppedException();
        };
        bool stopped = false;
        try {
            writeBytes("delimited", dataset, "UTF-8", LineEnding::Unix, false, &progress);
        } catch (const RunStoppedException &) {
            stopped = true;
        }
        QVERIFY(stopped);

        // The same write without the stop is whole, and the same as one pass.
        progress.onCall = nullptr;
        const QByteArray bytes
            = writeBytes("delimited", dataset, "UTF-8", LineEnding::Unix, false, &progress);
        // No dataset here has this many rows, so the second write goes in one pass and gives the
        // bytes to compare with.
        RunContext::current().parallelWriting.minimumRows = std::numeric_limits<int>::max();
        QCOMPARE(bytes, writeBytes("delimited", dataset, "UTF-8", LineEnding::Unix, false, &progress));
        // The last row must be there, or two writes cut short alike would pass as equal.
        QVERIFY(bytes.contains("399,cell 399"));
    }
};

MORVANE_TEST(TestTaskPool)
#include "test_taskpool.moc"
