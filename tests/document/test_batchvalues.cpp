#include "document/batchvalues.h"
#include "testregistry.h"

#include <QtTest>

class TestBatchValues : public QObject
{
    Q_OBJECT

private slots:
    void rowCountFollowsHighestRow()
    {
        BatchValues values;
        values.setValue({5, QStringLiteral("in")}, QStringLiteral("/a.csv"));
        QCOMPARE(values.rowCount(), 6);
        QCOMPARE(values.value({4, QStringLiteral("in")}), QString());
        values.setValue({2, QStringLiteral("in")}, QString());
        QCOMPARE(values.rowCount(), 6);
        QCOMPARE(values.keys().size(), 2);
    }

    void aliasesDifferByCase()
    {
        BatchValues values;
        values.setValue({0, QStringLiteral("in")}, QStringLiteral("lower"));
        values.setValue({0, QStringLiteral("IN")}, QStringLiteral("upper"));
        QCOMPARE(values.value({0, QStringLiteral("in")}), QStringLiteral("lower"));
        QCOMPARE(values.value({0, QStringLiteral("IN")}), QStringLiteral("upper"));
    }

    void loggingAloneIsEmptyAndClearResetsIt()
    {
        BatchValues values;
        values.setLogging(true, true, QStringLiteral("/l.log"), true);
        QVERIFY(values.isEmpty());
        values.setValue({1, QStringLiteral("in")}, QStringLiteral("x"));
        values.clear();
        QVERIFY(values.isEmpty());
        QVERIFY(values.keys().isEmpty());
        QVERIFY(!values.verboseLogging() && !values.loggingEnabled() && !values.logMode());
        QCOMPARE(values.logPath(), QString());
    }
};

MORVANE_TEST(TestBatchValues)
#include "test_batchvalues.moc"
