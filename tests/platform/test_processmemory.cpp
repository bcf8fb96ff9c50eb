#include "testregistry.h"

#include "platform/processmemory.h"

#include <QtTest>

class TestProcessMemory : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Platform::setProcessStatusReader({});
        Platform::setProcessMemoryClock({});
    }

    void fromStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<qint64>("kb");
        QTest::newRow("resident and swap")
            << QByteArray("Name:\tmorvane\nVmRSS:\t  9000 kB\nRssAnon:\t    1000 kB\n"
                          "RssFile:\t  8000 kB\nVmSwap:\t      24 kB\n")
            << qint64(1024);
        QTest::newRow("first line, no swap line")
            << QByteArray("RssAnon:\t2048 kB\nRssFile:\t512 kB") << qint64(2048);
        QTest::newRow("neither") << QByteArray("Name:\tx\nVmRSS:\t500 kB\n") << qint64(0);
        QTest::newRow("unreadable number") << QByteArray("RssAnon:\tmany kB\nVmSwap:\t7 kB\n") << qint64(7);
        QTest::newRow("empty") << QByteArray() << qint64(0);
    }

    void fromStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(qint64, kb);
        QCOMPARE(Platform::processMemoryKbFromStatus(status), kb);
    }

    void ownProcessHoldsMemory() { QVERIFY(Platform::processMemoryKb() > 0); }

    void cachedForAboutATenthOfASecond()
    {
        QByteArray status = "RssAnon:\t100 kB\n";
        qint64 now = 5000;
        Platform::setProcessStatusReader([&] { return status; });
        Platform::setProcessMemoryClock([&] { return now; });

        QCOMPARE(Platform::processMemoryKb(), qint64(100));
        status = "RssAnon:\t300 kB\n";
        now += 99;
        QCOMPARE(Platform::processMemoryKb(), qint64(100));
        now += 1;
        QCOMPARE(Platform::processMemoryKb(), qint64(300));
        status = "RssAnon:\t400 kB\n";
        Platform::clearProcessMemoryCache();
        QCOMPARE(Platform::processMemoryKb(), qint64(400));
    }
};

MORVANE_TEST(TestProcessMemory)
#include "test_processmemory.moc"
