/*
 * Feeds a progress sink a count that jumps from one value to another and checks which steps it
 * reports on the way. The data rows give the count before and after the jump and the items
 * expected, and a recording sink collects what it is told.
 */
#include "testregistry.h"

#include "formats/progresssink.h"

#include <QtTest>

namespace {

struct PassedItems : ProgressSink
{
    QList<qint64> items;
    QList<double> fractions;
    void onProcessed(double fraction) override { fractions.append(fraction); }
    void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to) override
    {
        // The base call is still needed: the fractions list fills through onProcessed, not here.
        items.append(done);
        ProgressSink::reportProgress(done, total, every, from, to);
    }
};

} // namespace

class TestProgressSink : public QObject
{
    Q_OBJECT

private slots:
    void reportPassed_data();
    void reportPassed();
};

void TestProgressSink::reportPassed_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QList<qint64>>("items");

    QTest::newRow("one step passed") << qint64(900) << qint64(1100) << QList<qint64> {1000};
    QTest::newRow("several steps at once") << qint64(0) << qint64(3500) << QList<qint64> {1000, 2000, 3000};
    // 1000 lies at the start and counts as reported already; 2000 is not yet reached.
    QTest::newRow("up to a step, not past it") << qint64(1000) << qint64(1999) << QList<qint64> {};
    QTest::newRow("ending on a step") << qint64(1999) << qint64(2000) << QList<qint64> {2000};
    // The total of 4000 caps the jump, so 5000 to 9000 stay out.
    QTest::newRow("no further than the total") << qint64(3500) << qint64(9000) << QList<qint64> {4000};
}

// Counts that grow by chunks report each step they pass, once, with its own fraction.
void TestProgressSink::reportPassed()
{
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(QList<qint64>, items);

    PassedItems sink;
    sink.reportPassed(ProgressStep(4000, 0.5, 1.0, 1000), before, after);
    QCOMPARE(sink.items, items);
    QList<double> fractions;
    // Item 1000 of 4000 lies a quarter into the span 0.5 to 1.0, which gives 0.625.
    for (const qint64 item : items)
        fractions.append(0.5 + 0.5 * double(item) / 4000);
    QCOMPARE(sink.fractions, fractions);
}

MORVANE_TEST(TestProgressSink)
#include "test_progresssink.moc"
