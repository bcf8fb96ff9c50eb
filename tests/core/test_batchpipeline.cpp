/*
 * Runs numbered batches through BatchPipeline and checks what comes out: the order of taking, the
 * number under way, the threads used, and how a run ends on an error or a stop. Most tests give
 * each batch an uneven sleep, so that finishing order differs from starting order and only the
 * pipeline can restore it. The thread maker set on TaskPool is shared state that decides how many
 * threads a test gets.
 */
#include "refusedthreads.h"
#include "testregistry.h"

#include "core/batchpipeline.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// One batch as the callbacks see it: the filling step sets index, the work sets square and ranOn,
// and the taking step reads them. The square shows that the work ran before the batch was taken.
struct Numbered
{
    int index = -1;
    int square = 0;
    std::thread::id ranOn;
};

// Later batches cost less, so that they are done before the ones started earlier.
void unevenWork(Numbered &batch, int count)
{
    // The remainder makes the cost fall and then jump: with count 60, batch 0 sleeps 800
    // microseconds, batch 4 not at all and batch 5 1200. Every caller keeps index below count, so
    // the sleep is never negative.
    std::this_thread::sleep_for(std::chrono::microseconds(200 * ((count - batch.index) % 7)));
    batch.square = batch.index * batch.index;
    batch.ranOn = std::this_thread::get_id();
}

// Waits for flag to rise, for a few seconds at most; whether it rose.
bool waitFor(const std::atomic<bool> &flag)
{
    for (int k = 0; k < 5000 && !flag.load(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read once more, since the flag may have risen during the last sleep.
    return flag.load();
}

} // namespace

// Batches worked on threads come back in the order they were started, a bounded number at a time,
// whatever the system allows.
class TestBatchPipeline : public QObject
{
    Q_OBJECT

private slots:
    // The maker outlives the test that set it, and one of them holds a reference to a local
    // counter, so it must be replaced before another pool is made.
    void cleanup() { TaskPool::setThreadMaker({}); }

    void takenInOrderWithFewUnderWay_data();
    void takenInOrderWithFewUnderWay();
    void errorOrStopEndsTheRunOnce_data();
    void errorOrStopEndsTheRunOnce();
    void callingThreadWorksWhileItWaits();
    void batchesStartedAheadAreTakenFirst();
};

void TestBatchPipeline::takenInOrderWithFewUnderWay_data()
{
    QTest::addColumn<int>("threads");
    // 0 leaves the bound to the pipeline; the test then expects twice the threads, and at least 1.
    QTest::addColumn<int>("mostUnderWay");
    QTest::addColumn<int>("allowedThreads");
    QTest::addColumn<int>("count");

    QTest::newRow("four threads") << 4 << 0 << 100 << 60;
    QTest::newRow("a bound of its own") << 3 << 5 << 100 << 40;
    QTest::newRow("one thread") << 1 << 0 << 100 << 25;
    QTest::newRow("no batch") << 4 << 0 << 100 << 0;
    QTest::newRow("one batch") << 4 << 0 << 100 << 1;
    QTest::newRow("threads refused: the calling thread") << 4 << 0 << 0 << 30;
    QTest::newRow("one thread given, then refused") << 4 << 0 << 1 << 30;
    QTest::newRow("no threads asked: the calling thread") << 0 << 0 << 100 << 12;
}

void TestBatchPipeline::takenInOrderWithFewUnderWay()
{
    QFETCH(int, threads);
    QFETCH(int, mostUnderWay);
    QFETCH(int, allowedThreads);
    QFETCH(int, count);
    std::atomic<int> threadsMade {0};
    // The count goes up only after refusing has handed back a thread, so a refusal that throws is
    // not counted.
    TaskPool::setThreadMaker(
        [&threadsMade, refusing = refusingThreadsAfter(allowedThreads)](std::function<void()> run) mutable {
            std::thread made = refusing(std::move(run));
            ++threadsMade;
            return made;
        });
    // Gives 8 for four threads, 5 for the row with its own bound, and 1 when no threads are asked
    // for.
    const int bound = mostUnderWay > 0 ? mostUnderWay : std::max(threads * 2, 1);
    const std::thread::id caller = std::this_thread::get_id();

    std::vector<int> taken;
    std::vector<std::thread::id> ranOn;
    bool worked = true;
    int next = 0;
    int mostSeen = 0;
    {
        BatchPipeline<Numbered> pipeline(threads, mostUnderWay);
        const bool whole = pipeline.run(
            [&](Numbered &batch) {
                // Running out of input is a normal end, so run() must still return true below.
                if (next == count)
                    return false;
                batch.index = next++;
                // next already includes this batch, so the difference is what was started but not
                // yet taken: 9 started with 1 taken makes 8. These variables have no lock, so
                // filling and taking must not run at the same time.
                mostSeen = std::max(mostSeen, next - int(taken.size()));
                return true;
            },
            [count](Numbered &batch) { unevenWork(batch, count); },
            [&](Numbered &batch) {
                // QVERIFY returns without a value and cannot stand in a callback that returns
                // bool, so the outcome is gathered here and checked after the run.
                worked = worked && batch.square == batch.index * batch.index;
                taken.push_back(batch.index);
                ranOn.push_back(batch.ranOn);
                return true;
            });
        QVERIFY(whole);
        QVERIFY(pipeline.isEmpty());
    }
    std::vector<int> expected(size_t(count), 0);
    for (int k = 0; k < count; ++k)
        expected[size_t(k)] = k;
    QCOMPARE(taken, expected);
    QVERIFY(worked);
    QVERIFY2(mostSeen <= bound, qPrintable(QStringLiteral("%1 under way").arg(mostSeen)));
    // Threads must be made only on need: an empty run makes none, even with four asked for.
    if (count == 0 || threads == 0)
        QCOMPARE(threadsMade.load(), 0);
    else
        QVERIFY(threadsMade.load() <= std::min(allowedThreads, threads));
    if (threads == 0 || allowedThreads == 0) {
        for (const std::thread::id id : ranOn)
            QVERIFY(id == caller);
    }
}

void TestBatchPipeline::errorOrStopEndsTheRunOnce_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("allowedThreads");
    // False means that the taking step ends the run instead of the work throwing.
    QTest::addColumn<bool>("throws");

    QTest::newRow("a batch throws, on threads") << 3 << 100 << true;
    QTest::newRow("a batch throws, threads refused") << 3 << 0 << true;
    QTest::newRow("a batch throws, on the calling thread") << 0 << 100 << true;
    QTest::newRow("a take stops, on threads") << 3 << 100 << false;
    QTest::newRow("a take stops, on the calling thread") << 0 << 100 << false;
}

// Batch 5 of 40 fails, or its take ends the run: the batches before it are taken, the failure is
// thrown once, and no batch after it is taken. The batches under way end before their storage
// goes, which the sanitizer watches.
void TestBatchPipeline::errorOrStopEndsTheRunOnce()
{
    QFETCH(int, threads);
    QFETCH(int, allowedThreads);
    QFETCH(bool, throws);
    TaskPool::setThreadMaker(refusingThreadsAfter(allowedThreads));
    constexpr int failing = 5;
    constexpr int count = 40;

    std::vector<int> taken;
    int thrown = 0;
    bool whole = false;
    int next = 0;
    try {
        BatchPipeline<Numbered> pipeline(threads);
        // If run() throws, the assignment never happens and whole stays false, so one check below
        // serves both endings.
        whole = pipeline.run(
            [&](Numbered &batch) {
                batch.index = next++;
                return batch.index < count;
            },
            [throws](Numbered &batch) {
                unevenWork(batch, count);
                if (throws && batch.index == failing)
                    throw std::runtime_error("batch failed");
            },
            [&](Numbered &batch) {
                taken.push_back(batch.index);
                // Batch 5 is recorded before the stop is returned, so it is among the expected
                // ones here, but not when its work throws.
                return batch.index != failing;
            });
    } catch (const std::runtime_error &) {
        ++thrown;
    }
    QCOMPARE(thrown, throws ? 1 : 0);
    QVERIFY(!whole);
    const std::vector<int> expected
        = throws ? std::vector<int> {0, 1, 2, 3, 4} : std::vector<int> {0, 1, 2, 3, 4, 5};
    QCOMPARE(taken, expected);
    // Filling must have ended early too: a run that used up its input would leave next at 41.
    QVERIFY(next < count);
}

// Where every thread of the pool works on a batch that waits for a later one, that later one is
// worked on by the calling thread while it waits for the first.
void TestBatchPipeline::callingThreadWorksWhileItWaits()
{
    // Both flags are declared before the pipeline, so they outlive it and any work that still
    // refers to them.
    std::atomic<bool> secondDone {false};
    std::atomic<bool> firstSawIt {false};
    BatchPipeline<Numbered> pipeline(1);
    for (int k = 0; k < 2; ++k) {
        std::unique_ptr<Numbered> batch = pipeline.spare();
        batch->index = k;
        pipeline.start(std::move(batch), [&](Numbered &started) {
            if (started.index == 0)
                firstSawIt = waitFor(secondDone);
            else
                secondDone = true;
        });
    }
    // The only pool thread may be held by batch 0, so this call has to work on batch 1 itself. If
    // it merely waited, waitFor would give up and firstSawIt would stay false.
    QCOMPARE(pipeline.takeFirst()->index, 0);
    QVERIFY(firstSawIt);
    QCOMPARE(pipeline.takeFirst()->index, 1);
}

// The rest of a batch that stopped short is started ahead of the batches under way: taken first,
// first first.
void TestBatchPipeline::batchesStartedAheadAreTakenFirst()
{
    BatchPipeline<Numbered> pipeline(2);
    const BatchPipeline<Numbered>::Work work = [](Numbered &batch) { unevenWork(batch, 10); };
    // The gap between 0 and 5 is filled later by the batches started ahead.
    for (const int index : {0, 5, 6}) {
        std::unique_ptr<Numbered> batch = pipeline.spare();
        batch->index = index;
        pipeline.start(std::move(batch), work);
    }
    // Batch 0 leaves first, so 5 and 6 are still in the pipeline when 1 to 4 are put before them.
    std::vector<int> taken {pipeline.takeFirst()->index};
    std::vector<std::unique_ptr<Numbered>> ahead;
    for (const int index : {1, 2, 3, 4}) {
        ahead.push_back(pipeline.spare());
        ahead.back()->index = index;
    }
    pipeline.startAhead(std::move(ahead), work);
    while (!pipeline.isEmpty()) {
        const std::unique_ptr<Numbered> batch = pipeline.takeFirst();
        QCOMPARE(batch->square, batch->index * batch->index);
        taken.push_back(batch->index);
    }
    QCOMPARE(taken, (std::vector<int> {0, 1, 2, 3, 4, 5, 6}));
}

MORVANE_TEST(TestBatchPipeline)
#include "test_batchpipeline.moc"
