/*
 * Checks that PairComparisons calls its progress callback at fixed steps while counting, and that
 * countWarning() returns a text only for counts above ten billion.
 */
#include "transforms/paircomparisons.h"

#include "testregistry.h"

#include <QtTest>

class TestPairComparisons : public QObject
{
    Q_OBJECT

private slots:
    void reportsBeforeEveryStepOfComparisons();
    void warningPastTenBillion_data();
    void warningPastTenBillion();
};

void TestPairComparisons::reportsBeforeEveryStepOfComparisons()
{
    QList<double> reported;
    PairComparisons comparisons([&reported](double fraction) { reported.append(fraction); });
    // The extra one is needed because a report comes before the comparison is counted: the adds
    // with i = PerReport and i = 2 * PerReport report, and the add with i = 0 does not. Passing i
    // as the fraction reveals which adds reported.
    const qint64 made = 2 * PairComparisons::PerReport + 1;
    for (qint64 i = 0; i < made; ++i)
        comparisons.add([i] { return double(i); });
    QCOMPARE(reported,
             (QList<double> {double(PairComparisons::PerReport), 2.0 * PairComparisons::PerReport}));
    QCOMPARE(comparisons.count(), made);
}

void TestPairComparisons::warningPastTenBillion_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("warning");

    // The casts match the declared qint64 column, as QtTest checks cell types.
    QTest::newRow("none") << qint64(0) << QString();
    QTest::newRow("ten billion") << qint64(10000000000LL) << QString();
    QTest::newRow("one more")
        << qint64(10000000001LL)
        << "10,000,000,001 pairs of values compared: each value is matched against every other, so the time "
           "taken grows with the square of the number of values";
    // The cast comes first because 500000 * 499999 overflows a 32-bit int.
    QTest::newRow("500,000 values each against the others")
        << qint64(500000) * 499999 / 2
        << "124,999,750,000 pairs of values compared: each value is matched against every other, so the "
           "time taken grows with the square of the number of values";
}

void TestPairComparisons::warningPastTenBillion()
{
    QFETCH(qint64, count);
    QFETCH(QString, warning);

    QCOMPARE(PairComparisons::countWarning(count), warning);
}

MORVANE_TEST(TestPairComparisons)
#include "test_paircomparisons.moc"
