#include "core/runcontext.h"
#include "testregistry.h"

#include <QThread>
#include <QtTest>

class TestRunContext : public QObject
{
    Q_OBJECT

private slots:
    void parseCacheKeepsDatesAndOnlyNumbers();
    void runsKeepTheirOwnCaches();
    void newRunTakesSettingsNotCaches();
    void eachThreadHasItsOwn();
};

void TestRunContext::parseCacheKeepsDatesAndOnlyNumbers()
{
    ParseCache cache;
    const QString format = QStringLiteral("d/M/yyyy");
    QCOMPARE(cache.date(QStringLiteral("2/1/2020"), format), QDate(2020, 1, 2));
    QVERIFY(!cache.date(QStringLiteral("31/2/2020"), format).isValid());
    QCOMPARE(cache.dates().size(), 2);
    QVERIFY(!cache.dates().value({QStringLiteral("31/2/2020"), format}).isValid());

    double number = 0;
    QVERIFY(cache.number(QStringLiteral("1.5"), number));
    QCOMPARE(number, 1.5);
    QVERIFY(!cache.number(QStringLiteral("x"), number));
    QCOMPARE(cache.numbers().keys(), QStringList {QStringLiteral("1.5")});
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
    const RunContext::Scope outerScope(outer);
    QCOMPARE(&RunContext::current(), &outer);
    double number = 0;
    RunContext::current().parseCache.number(QStringLiteral("7"), number);
    {
        RunContext inner = RunContext::current().forNewRun();
        const RunContext::Scope innerScope(inner);
        QCOMPARE(&RunContext::current(), &inner);
        QVERIFY(RunContext::current().parseCache.numbers().isEmpty());
        RunContext::current().parseCache.number(QStringLiteral("8"), number);
        RunContext::current().parseCache.clear();
    }
    QCOMPARE(&RunContext::current(), &outer);
    QCOMPARE(outer.parseCache.numbers().keys(), QStringList {QStringLiteral("7")});
}

void TestRunContext::newRunTakesSettingsNotCaches()
{
    RunContext context;
    context.optimizeFor = OptimizeFor::MaximumSpeed;
    context.parallelReading = {10, 20, 3};
    context.parallelWriting = {40, 50, 6, 70};
    context.parallelRowPasses = {80, 90, 5};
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
    QVERIFY(run.layerPart<QStringList>().isEmpty());
    QVERIFY(run.allocationProbe);
    run.allocationProbe();
    QCOMPARE(probes, 1);
    QVERIFY(run.parseCache.numbers().isEmpty());
}

void TestRunContext::eachThreadHasItsOwn()
{
    RunContext mine;
    const RunContext::Scope scope(mine);
    RunContext *seen = nullptr;
    QThread *thread = QThread::create([&seen] { seen = &RunContext::current(); });
    thread->start();
    QVERIFY(thread->wait(10000));
    delete thread;
    QVERIFY(seen != nullptr);
    QVERIFY(seen != &mine);
    QCOMPARE(&RunContext::current(), &mine);
    QVERIFY(&RunContext::outsideRuns() != &mine);
}

MORVANE_TEST(TestRunContext)
#include "test_runcontext.moc"
