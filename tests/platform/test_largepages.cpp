#include "testregistry.h"

#include "platform/largepages.h"

#include <QtTest>

#include <cstdint>

class TestLargePages : public QObject
{
    Q_OBJECT

private slots:
    void sizesOnBothSidesOfTheLargeOnes_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::newRow("small") << qulonglong(100);
        QTest::newRow("just below large") << qulonglong((4 << 20) - 1);
        QTest::newRow("large, whole pages") << qulonglong(4 << 20);
        QTest::newRow("large, a page begun") << qulonglong((6 << 20) + 12345);
    }

    // Every byte given is there to write and read, and a large block starts where a large page
    // can back it.
    void sizesOnBothSidesOfTheLargeOnes()
    {
        QFETCH(qulonglong, bytes);
        auto *data = static_cast<unsigned char *>(Platform::allocateLarge(bytes));
        QVERIFY(data);
        if (bytes >= (4 << 20))
            QCOMPARE(reinterpret_cast<std::uintptr_t>(data) % (2 << 20), std::uintptr_t(0));
        for (qulonglong i = 0; i < bytes; i += 4096)
            data[i] = static_cast<unsigned char>(i >> 12);
        data[bytes - 1] = 0xAB;
        for (qulonglong i = 0; i < bytes; i += 4096)
            QCOMPARE(data[i], static_cast<unsigned char>(i >> 12));
        QCOMPARE(data[bytes - 1], static_cast<unsigned char>(0xAB));
        Platform::freeLarge(data, bytes);
    }
};

MORVANE_TEST(TestLargePages)
#include "test_largepages.moc"
