/*
 * Checks how progress reports of a long loop are thinned out: from a count of items, a range of
 * fractions and a step, ProgressStep tells which items report and what fraction they give. The
 * tests ask as a loop would, item by item from 0, and hold isDuePastStart and dueAfter to what
 * isDue says.
 */
#include "testregistry.h"

#include "core/progressstep.h"

#include <QtTest>

class TestProgressStep : public QObject
{
    Q_OBJECT

private slots:
    void reportsAtItsItems_data();
    void reportsAtItsItems();
    void dueAfter_data();
    void dueAfter();
    void duePastStart_data();
    void duePastStart();
};

void TestProgressStep::reportsAtItsItems_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<QList<double>>("fractions");

    // Item 1000 of 2500 gives 0.4 and item 2000 gives 0.8. The end, 1.0, is not among them, as the
    // loop stops before item 2500.
    QTest::newRow("every 1000th of 2500 items")
        << qint64(2500) << 0.0 << 1.0 << ProgressStep::DefaultEvery << QList<double> {0.0, 0.4, 0.8};
    // Item 1000 is half of 2000, and half of the way from 0.5 to 1.0 is 0.75.
    QTest::newRow("the second half of a run")
        << qint64(2000) << 0.5 << 1.0 << qint64(1000) << QList<double> {0.5, 0.75};
    QTest::newRow("every 10th") << qint64(25) << 0.0 << 1.0 << qint64(10) << QList<double> {0.0, 0.4, 0.8};
    // Item 0 fits every step, so the empty count has to be ruled out on its own; a fraction of 0
    // items has no value.
    QTest::newRow("an empty count never reports") << qint64(0) << 0.0 << 1.0 << qint64(1) << QList<double> {};
    QTest::newRow("a step of 0 is a step of 1")
        << qint64(4) << 0.0 << 1.0 << qint64(0) << QList<double> {0.0, 0.25, 0.5, 0.75};
}

// A loop that asks at every item hears the fractions of its step's items only.
void TestProgressStep::reportsAtItsItems()
{
    QFETCH(qint64, total);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(qint64, every);
    QFETCH(QList<double>, fractions);

    const ProgressStep step(total, from, to, every);
    QList<double> reported;
    // Past the end as well: an empty count is asked about its item 0.
    for (qint64 done = 0; done < std::max<qint64>(total, 3); ++done) {
        if (step.isDue(done))
            reported.append(step.fraction(done));
    }
    QCOMPARE(reported, fractions);
}

void TestProgressStep::dueAfter_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<qint64>("next");

    QTest::newRow("from the start") << qint64(0) << qint64(1000) << qint64(1000);
    // The answer lies strictly after the item asked about: 999 leads to 1000, but 1000 itself
    // leads to 2000.
    QTest::newRow("just before an item that reports") << qint64(999) << qint64(1000) << qint64(1000);
    QTest::newRow("at an item that reports") << qint64(1000) << qint64(1000) << qint64(2000);
    QTest::newRow("past the 32-bit range") << qint64(5000000000) << qint64(50000) << qint64(5000050000);
}

void TestProgressStep::dueAfter()
{
    QFETCH(qint64, done);
    QFETCH(qint64, every);
    QFETCH(qint64, next);

    // The total lies beyond every item in the table, so the end of the count plays no part.
    const ProgressStep step(10000000000, 0.0, 1.0, every);
    QCOMPARE(step.dueAfter(done), next);
    // A loop that waits for the item dueAfter names misses its report unless isDue agrees on that
    // item.
    QVERIFY(step.isDue(next));
}

void TestProgressStep::duePastStart_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<QList<qint64>>("items");

    QTest::newRow("every 1000th of 2500 items") << qint64(2500) << qint64(1000) << QList<qint64> {1000, 2000};
    // Only item 0 would report here, and that is the one left out.
    QTest::newRow("fewer items than a step") << qint64(999) << qint64(1000) << QList<qint64> {};
    QTest::newRow("every item") << qint64(3) << qint64(1) << QList<qint64> {1, 2};
    QTest::newRow("an empty count") << qint64(0) << qint64(1) << QList<qint64> {};
}

// The items at which a loop that looked at its start looks again: those that report, but the first.
void TestProgressStep::duePastStart()
{
    QFETCH(qint64, total);
    QFETCH(qint64, every);
    QFETCH(QList<qint64>, items);

    const ProgressStep step(total, 0.0, 1.0, every);
    QList<qint64> due;
    for (qint64 done = 0; done < std::max<qint64>(total, 3); ++done) {
        QCOMPARE(step.isDuePastStart(done), done != 0 && step.isDue(done));
        if (step.isDuePastStart(done))
            due.append(done);
    }
    QCOMPARE(due, items);
}

MORVANE_TEST(TestProgressStep)
#include "test_progressstep.moc"
