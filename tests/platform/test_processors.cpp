#include "testregistry.h"

#include "platform/processors.h"

#include <QtTest>

#include <sched.h>

class TestProcessors : public QObject
{
    Q_OBJECT

private slots:
    void quotas_data()
    {
        QTest::addColumn<QByteArray>("cpuMax");
        QTest::addColumn<QByteArray>("cfsQuota");
        QTest::addColumn<QByteArray>("cfsPeriod");
        QTest::addColumn<int>("processors");
        QTest::newRow("two processors") << QByteArray("200000 100000\n") << QByteArray("200000")
                                        << QByteArray("100000") << 2;
        QTest::newRow("a part rounds up") << QByteArray("150000 100000") << QByteArray("50000")
                                          << QByteArray("100000") << 2;
        QTest::newRow("half a processor") << QByteArray("50000 100000") << QByteArray("50000")
                                          << QByteArray("100000") << 1;
        QTest::newRow("no limit") << QByteArray("max 100000") << QByteArray("-1") << QByteArray("100000") << 0;
        QTest::newRow("unreadable") << QByteArray("lots") << QByteArray("x") << QByteArray("100000") << 0;
        QTest::newRow("missing") << QByteArray() << QByteArray() << QByteArray() << 0;
    }

    void quotas()
    {
        QFETCH(QByteArray, cpuMax);
        QFETCH(QByteArray, cfsQuota);
        QFETCH(QByteArray, cfsPeriod);
        QFETCH(int, processors);
        // "a part rounds up" reads 1.5 processors from cpu.max, 0.5 from the v1 files.
        const int v1 = QByteArray(QTest::currentDataTag()) == "a part rounds up" ? 1 : processors;
        QCOMPARE(Platform::processorsOfCpuMax(cpuMax), processors);
        QCOMPARE(Platform::processorsOfCfsQuota(cfsQuota, cfsPeriod), v1);
    }

    void followsTheAffinityMask()
    {
        cpu_set_t before;
        CPU_ZERO(&before);
        QCOMPARE(sched_getaffinity(0, sizeof(before), &before), 0);
        QVERIFY(Platform::usableProcessors() >= 1);
        QVERIFY(Platform::usableProcessors() <= CPU_COUNT(&before));
        int first = 0;
        while (!CPU_ISSET(first, &before))
            ++first;
        // As under "taskset -c N": one processor, whatever the machine has.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
        const int usable = Platform::usableProcessors();
        sched_setaffinity(0, sizeof(before), &before);
        QCOMPARE(usable, 1);
    }
};

MORVANE_TEST(TestProcessors)
#include "test_processors.moc"
