/*
 * Checks that a run's settings, caches and thread counts stay with that run and with the thread it
 * works on. Contexts become current through scope objects, so tests fill a cache by way of the
 * current context and then look at a particular context to see where the entry landed. The thread
 * policy is driven by a table: each row names a kind of work, the settings it reads and the
 * outcome expected. That test narrows the calling thread to one processor for a moment, and has to
 * restore the old mask before a comparison can leave the function.
 */
#include "core/runcontext.h"
#include "platform/processors.h"
#include "testregistry.h"

#include <QThread>
#include <QtTest>

#include <sched.h>

// Lets the enum travel in a QVariant, which the test table's column and QFETCH rely on. The macro
// has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(ThreadWork)

class TestRunContext : public QObject
{
    Q_OBJECT

private slots:
    void parseCacheKeepsDatesAndOnlyNumbers();
    void runsKeepTheirOwnCaches();
    void newRunTakesSettingsNotCaches();
    void eachThreadHasItsOwn();
    // Qt Test fills the table from the slot with the same name plus _data and runs the test once
    // per row, so the two names must stay matched.
    void threadsFollowOnePolicy_data();
    void threadsFollowOnePolicy();
};

void TestRunContext::parseCacheKeepsDatesAndOnlyNumbers()
{
    ParseCache cache;
    const QString format = QStringLiteral("d/M/yyyy");
    QCOMPARE(cache.date(QStringLiteral("2/1/2020"), format), QDate(2020, 1, 2));
    QVERIFY(!cache.date(QStringLiteral("31/2/2020"), format).isValid());
    // One good date and one failed date make two entries, so failures are remembered too. The size
    // is what proves it: the lookup below would give an invalid date for a missing key as well.
    QCOMPARE(cache.dates().size(), 2);
    QVERIFY(!cache.dates().value({QStringLiteral("31/2/2020"), format}).isValid());

    double number = 0;
    QVERIFY(cache.number(QStringLiteral("1.5"), number));
    QCOMPARE(number, 1.5);
    QVERIFY(!cache.number(QStringLiteral("x"), number));
    // The failed "x" left no entry, unlike the failed date above.
    QCOMPARE(cache.numbers().keys(), QStringList {QStringLiteral("1.5")});
    // Reset so that 1.5 can only come from the second call, not from what the first one left
    // behind.
    number = 0;
    QVERIFY(cache.number(QStringLiteral("1.5"), number));
    QCOMPARE(number, 1.5);

    cache.clear();
    QVERIFY(cache.dates().isEmpty());
    QVERIFY(cache.numbers().isEmpty());
}

// A run inside another (a preview while a batch waits for events) fills and empties its own
// caches; the outer run's are there again when it ends.
void TestRunContext::runsKeepTheirOwnCaches()
{
    RunContext outer;
    // Declared after the context it makes current, so it is destroyed first and the context
    // outlives its scope.
    const RunContext::Scope outerScope(outer);
    QCOMPARE(&RunContext::current(), &outer);
    double number = 0;
    RunContext::current().parseCache.number(QStringLiteral("7"), number);
    {
        // Derived from the outer run while that one holds "7", so the empty cache checked below
        // shows that entries are not carried over.
        RunContext inner = RunContext::current().forNewRun();
        const RunContext::Scope innerScope(inner);
        QCOMPARE(&RunContext::current(), &inner);
        QVERIFY(RunContext::current().parseCache.numbers().isEmpty());
        RunContext::current().parseCache.number(QStringLiteral("8"), number);
        // Clearing through the current context must reach the inner run only; were the caches
        // shared, "7" would be missing after the block.
        RunContext::current().parseCache.clear();
    }
    QCOMPARE(&RunContext::current(), &outer);
    QCOMPARE(outer.parseCache.numbers().keys(), QStringList {QStringLiteral("7")});
}

void TestRunContext::newRunTakesSettingsNotCaches()
{
    RunContext context;
    context.optimizeFor = OptimizeFor::MaximumSpeed;
    // Every number in these three settings is different, so a field copied from the wrong place
    // cannot pass by chance.
    context.parallelReading = {10, 20, 3};
    context.parallelWriting = {40, 50, 6, 70};
    context.parallelRowPasses = {80, 90, 5};
    // Parts are looked up by type, and the returned reference can be assigned to. QString simply
    // serves as a type to store here.
    context.layerPart<QString>() = QStringLiteral("hook");
    int probes = 0;
    context.allocationProbe = [&probes] { ++probes; };
    double number = 0;
    context.parseCache.number(QStringLiteral("1"), number);

    RunContext run = context.forNewRun();
    QCOMPARE(run.optimizeFor, OptimizeFor::MaximumSpeed);
    QCOMPARE(run.parallelReading.minimumBytes, 10);
    QCOMPARE(run.parallelReading.chunkBytes, 20);
    QCOMPARE(run.parallelReading.threads, 3);
    QCOMPARE(run.parallelWriting.minimumRows, 40);
    QCOMPARE(run.parallelWriting.batchRows, 50);
    QCOMPARE(run.parallelWriting.threads, 6);
    QCOMPARE(run.parallelWriting.batchBytes, 70);
    QCOMPARE(run.parallelRowPasses.minimumRows, 80);
    QCOMPARE(run.parallelRowPasses.rangeRows, 90);
    QCOMPARE(run.parallelRowPasses.threads, 5);
    // A layer's part is the run's own copy: a hook put in the run leaves the other's alone.
    QCOMPARE(run.layerPart<QString>(), QStringLiteral("hook"));
    run.layerPart<QString>() = QStringLiteral("run's hook");
    QCOMPARE(context.layerPart<QString>(), QStringLiteral("hook"));
    // A part of a type that was not set in the first context reads as a default-constructed value.
    QVERIFY(run.layerPart<QStringList>().isEmpty());
    QVERIFY(run.allocationProbe);
    // The copied function still refers to the local counter, so one call through the new run
    // brings it to 1.
    run.allocationProbe();
    QCOMPARE(probes, 1);
    QVERIFY(run.parseCache.numbers().isEmpty());
}

void TestRunContext::eachThreadHasItsOwn()
{
    RunContext mine;
    const RunContext::Scope scope(mine);
    RunContext *seen = nullptr;
    // The new thread opens no scope, so it reports the context a thread has by default. Only the
    // address is brought back; it is compared and not dereferenced, since the thread has ended by
    // then.
    QThread *thread = QThread::create([&seen] { seen = &RunContext::current(); });
    thread->start();
    // Waiting for the thread to finish also makes its write to the pointer visible here.
    QVERIFY(thread->wait(10000));
    delete thread;
    QVERIFY(seen != nullptr);
    QVERIFY(seen != &mine);
    QCOMPARE(&RunContext::current(), &mine);
    QVERIFY(&RunContext::outsideRuns() != &mine);
}

void TestRunContext::threadsFollowOnePolicy_data()
{
    QTest::addColumn<ThreadWork>("work");
    // The settings the kind reads: r reading, w writing, p row passes.
    QTest::addColumn<char>("settings");
    // The cap for the kind when no count is chosen; a chosen count of 0 means that the run left
    // the choice open.
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sharedOnOneProcessor");

    QTest::newRow("row ranges") << ThreadWork::RowRanges << 'p' << 8 << 0 << 1000 << qint64(1000) << false;
    // Even a chosen count of one shares the work out, whereas the row above, with no choice made,
    // keeps it on the caller.
    QTest::newRow("row ranges on a chosen thread")
        << ThreadWork::RowRanges << 'p' << 8 << 1 << 1000 << qint64(1000) << true;
    // The cap does not bind a chosen count: 12 stays 12 although the most is 8.
    QTest::newRow("chosen past the most")
        << ThreadWork::RowRanges << 'p' << 8 << 12 << 1000 << qint64(5000) << true;
    // The minimum itself is enough, as the rows with 1000 of 1000 show; 999 is not, whatever count
    // was chosen.
    QTest::newRow("rows below the minimum")
        << ThreadWork::RowRanges << 'p' << 8 << 12 << 1000 << qint64(999) << false;
    // Zero rows do reach a minimum of zero, yet there is nothing to share, even with four threads
    // chosen.
    QTest::newRow("no rows") << ThreadWork::RowRanges << 'p' << 8 << 4 << 0 << qint64(0) << false;
    QTest::newRow("hash shares") << ThreadWork::HashShares << 'p' << 8 << 0 << 1000 << qint64(1000) << false;
    QTest::newRow("columns") << ThreadWork::Columns << 'p' << 8 << 0 << 1000 << qint64(1000) << false;
    QTest::newRow("read batches") << ThreadWork::ReadBatches << 'r' << 8 << 0 << 1000 << qint64(1000) << true;
    QTest::newRow("bytes below the minimum")
        << ThreadWork::ReadBatches << 'r' << 8 << 3 << 1000 << qint64(999) << false;
    QTest::newRow("no bytes") << ThreadWork::ReadBatches << 'r' << 8 << 0 << 0 << qint64(0) << false;
    QTest::newRow("sheet blocks") << ThreadWork::SheetBlocks << 'r' << 4 << 0 << 1000 << qint64(1000) << true;
    QTest::newRow("formatted rows") << ThreadWork::FormattedRows << 'w' << 4 << 0 << 1000 << qint64(1000)
                                    << true;
    QTest::newRow("delimited records")
        << ThreadWork::DelimitedRecords << 'w' << 8 << 2 << 1000 << qint64(1000) << true;
    QTest::newRow("sheet rows") << ThreadWork::SheetRows << 'w' << 6 << 0 << 1000 << qint64(1000) << true;
    QTest::newRow("packing") << ThreadWork::Packing << 'w' << 8 << 0 << 1000 << qint64(1000) << true;
    QTest::newRow("json column types")
        << ThreadWork::JsonColumnTypes << 'w' << 4 << 0 << 1000 << qint64(1000) << false;
}

// A count a run chose wins; else the processors this thread may use bound each kind's most. Work
// the calling thread only waits for is shared out on one processor only to a chosen count.
void TestRunContext::threadsFollowOnePolicy()
{
    QFETCH(ThreadWork, work);
    QFETCH(char, settings);
    QFETCH(int, most);
    QFETCH(int, chosen);
    QFETCH(int, minimum);
    QFETCH(qint64, size);
    QFETCH(bool, sharedOnOneProcessor);

    // The other settings' counts and minimums, which this kind must not read.
    RunContext run;
    run.parallelReading.threads = 99;
    run.parallelReading.minimumBytes = 0;
    run.parallelWriting.threads = 99;
    run.parallelWriting.minimumRows = 0;
    run.parallelRowPasses.threads = 99;
    run.parallelRowPasses.minimumRows = 0;
    // Overwrites one group and leaves 99 threads and a minimum of 0 in the others. Reading the
    // wrong group would then give 99, a count no row expects.
    if (settings == 'r') {
        run.parallelReading.threads = chosen;
        run.parallelReading.minimumBytes = minimum;
    } else if (settings == 'w') {
        run.parallelWriting.threads = chosen;
        run.parallelWriting.minimumRows = minimum;
    } else {
        run.parallelRowPasses.threads = chosen;
        run.parallelRowPasses.minimumRows = minimum;
    }

    QCOMPARE(RunContext::mostThreads(work), most);
    const int usable = Platform::usableProcessors();
    // With 16 usable processors and a most of 4 this expects 4, with 2 usable it expects 2, and a
    // chosen 12 stays 12.
    QCOMPARE(run.threadsFor(work), chosen > 0 ? chosen : std::clamp(usable, 1, most));

    cpu_set_t mask;
    CPU_ZERO(&mask);
    QCOMPARE(sched_getaffinity(0, sizeof(mask), &mask), 0);
    // Takes a processor from the thread's present mask, because processor 0 may not be among those
    // it is allowed to use.
    int first = 0;
    while (!CPU_ISSET(first, &mask))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
    // Both answers are kept in locals and compared only after the mask is restored. A failing
    // QCOMPARE leaves the function, which would otherwise tie later rows and tests to one
    // processor.
    const int threadsOnOne = run.threadsFor(work);
    const bool sharedOnOne = run.sharesOut(work, size);
    QCOMPARE(sched_setaffinity(0, sizeof(mask), &mask), 0);
    QCOMPARE(threadsOnOne, chosen > 0 ? chosen : 1);
    QCOMPARE(sharedOnOne, sharedOnOneProcessor);
}

MORVANE_TEST(TestRunContext)
#include "test_runcontext.moc"
