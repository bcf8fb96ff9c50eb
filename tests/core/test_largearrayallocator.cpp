#include "testregistry.h"

#include "core/largearrayallocator.h"

#include <QtTest>

#include <numeric>

class TestLargeArrayAllocator : public QObject
{
    Q_OBJECT

private slots:
    // A vector grows from the heap onto large pages and back down: what it held moves with it,
    // and what resize is given a value for holds that value.
    void vectorKeepsItsElementsAcrossTheLargeSize()
    {
        LargeVector<int> numbers;
        const int count = 3 << 20; // 12 MiB of numbers, past the large size
        for (int i = 0; i < count; ++i)
            numbers.push_back(i);
        QCOMPARE(numbers[size_t(count - 1)], count - 1);
        QCOMPARE(std::accumulate(numbers.cbegin(), numbers.cend(), qint64(0)),
                 qint64(count) * (count - 1) / 2);
        numbers.resize(size_t(count) + 1000, 7);
        QCOMPARE(numbers.back(), 7);
        QCOMPARE(numbers[size_t(count)], 7);
        numbers.resize(10);
        numbers.shrink_to_fit();
        QCOMPARE(numbers.size(), size_t(10));
        QCOMPARE(numbers[9], 9);
        LargeVector<int> copy = numbers;
        QCOMPARE(copy[5], 5);
    }
};

MORVANE_TEST(TestLargeArrayAllocator)
#include "test_largearrayallocator.moc"
