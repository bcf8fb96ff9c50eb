/*
 * Tests the in-place sorting of a string list that may hold numbers, dates in a given format and
 * plain text. One test takes small lists with their exact expected order from a data table. The
 * other sorts long random mixtures and checks only that no item is lost or doubled. The function
 * under test is called with a leading :: because a test slot has the same name.
 */
#include "testregistry.h"

#include "core/naturalsort.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

class TestNaturalSort : public QObject
{
    Q_OBJECT

private slots:
    void sortNaturally_data();
    void sortNaturally();
    void mixedListsStayPermutations();
};

void TestNaturalSort::sortNaturally_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QStringList>("sorted");

    // Compared as text, 10 would come before 9.
    QTest::newRow("numbers") << QStringList {"10", "9", "1.5"} << "" << QStringList {"1.5", "9", "10"};
    QTest::newRow("leading space") << QStringList {"3", " 2", "10"} << "" << QStringList {" 2", "3", "10"};
    QTest::newRow("case") << QStringList {"b", "a", "B"} << "" << QStringList {"B", "a", "b"};
    // A NaN compares false with every number, so an item read as one would have no place in the
    // order.
    QTest::newRow("nan is text") << QStringList {"nan", "1"} << "" << QStringList {"1", "nan"};
    QTest::newRow("Inf is text") << QStringList {"Inf", "5"} << "" << QStringList {"5", "Inf"};
    // The input has these the other way round, so a sort that merely kept ties in place would
    // fail.
    QTest::newRow("equal numbers") << QStringList {"1.0", "1"} << "" << QStringList {"1", "1.0"};
    QTest::newRow("dates") << QStringList {"02/01/2020", "31/12/2019"} << "dd/MM/yyyy"
                           << QStringList {"31/12/2019", "02/01/2020"};
    QTest::newRow("dates as text") << QStringList {"31/12/2019", "02/01/2020"} << ""
                                   << QStringList {"02/01/2020", "31/12/2019"};
    QTest::newRow("one number among words")
        << QStringList {"b", "5", "a"} << "" << QStringList {"5", "a", "b"};
    QTest::newRow("negative and grouped")
        << QStringList {"1,000", "-3", "20"} << "" << QStringList {"-3", "20", "1,000"};
    QTest::newRow("empty") << QStringList {} << "" << QStringList {};
    QTest::newRow("one") << QStringList {"x"} << "dd/MM/yyyy" << QStringList {"x"};
}

void TestNaturalSort::sortNaturally()
{
    QFETCH(QStringList, list);
    QFETCH(QString, dateFormat);
    QFETCH(QStringList, sorted);

    ::sortNaturally(list, dateFormat);
    QCOMPARE(list, sorted);
}

// Mixed lists hold cycles (2 < 10 as numbers, 10 < 1x < 2 as texts); the sort
// must still finish and keep every item exactly once.
void TestNaturalSort::mixedListsStayPermutations()
{
    const QStringList pool {"2", "10",  "1x",  "1",  "-1",  "nan",        "",           " 3", "a",
                            "B", "1e3", "2.5", "x2", "10a", "01/02/2020", "31/12/2019", "inf"};
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        QStringList list;
        // The upper bound is exclusive, which gives 2 to 299 items, far more than the pool has, so
        // duplicates are common.
        const int size = random.bounded(2, 300);
        for (int i = 0; i < size; ++i)
            list.append(pool.at(random.bounded(pool.size())));
        QStringList expected = list;
        ::sortNaturally(list, round % 2 ? QStringLiteral("dd/MM/yyyy") : QString());
        QStringList actual = list;
        // Putting both copies in plain string order hides the order the sort chose and leaves only
        // the contents to compare.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        QCOMPARE(actual, expected);
    }
}

MORVANE_TEST(TestNaturalSort)
#include "test_naturalsort.moc"
