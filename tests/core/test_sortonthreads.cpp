/*
 * Sorts the same random pairs with sortOnThreads and with std::sort and expects identical results,
 * over sizes from none to 100001 and from one to eight threads.
 */
#include "testregistry.h"

#include "core/sortonthreads.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <utility>
#include <vector>

class TestSortOnThreads : public QObject
{
    Q_OBJECT

private slots:
    void sortsAsOneSort_data();
    void sortsAsOneSort();
};

void TestSortOnThreads::sortsAsOneSort_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("threads");

    QTest::newRow("empty") << 0 << 4;
    QTest::newRow("too few to share") << 1000 << 8;
    QTest::newRow("one thread") << 100000 << 1;
    QTest::newRow("parts merged in pairs") << 100000 << 4;
    QTest::newRow("an odd part left over in a round") << 100001 << 3;
    QTest::newRow("more threads than parts") << 40000 << 8;
}

// Keys that repeat, told apart by where they stood: a total order with many near ties.
void TestSortOnThreads::sortsAsOneSort()
{
    QFETCH(int, size);
    QFETCH(int, threads);

    // Seeding from the row's own numbers makes its data the same on each run.
    QRandomGenerator random(quint32(size + threads));
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < size; ++i)
        items.emplace_back(int(random.bounded(500u)), i);
    std::vector<std::pair<int, int>> expected = items;
    std::sort(expected.begin(), expected.end());
    sortOnThreads(items, std::less<std::pair<int, int>>(), threads);
    // The second half of each pair is unique, so exactly one order is right, and a lost or doubled
    // item would show as well.
    QVERIFY(items == expected);
}

MORVANE_TEST(TestSortOnThreads)
#include "test_sortonthreads.moc"
