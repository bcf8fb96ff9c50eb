/*
 * Checks which column indexes a criterion selects from a dataset, and in which order. The data
 * function lists small tables with a criterion number, a text, a case flag and the expected
 * indexes, and a single test function passes each row to the function under test. Criteria 0 to 3
 * look at column names, the higher ones at the values.
 */
#include "coremetatypes.h"
#include "fixturetable.h"
#include "testregistry.h"
#include "ui/parameters/columncriteria.h"

#include <QtTest>

using TransformFixture::table;

class TestColumnCriteria : public QObject
{
    Q_OBJECT

private slots:
    void columnsMeetingCriterion_data();
    void columnsMeetingCriterion();
};

void TestColumnCriteria::columnsMeetingCriterion_data()
{
    QTest::addColumn<Dataset>("dataset");
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("expected");

    // "id" is also inside "grid x", hence index 2. ID2 joins only when case is ignored.
    const Dataset names = table({"id", "Name", "grid x", "ID2"}, {{"1", "a", "", "x"}});
    QTest::newRow("name contains, case") << names << 0 << "id" << true << QList<int> {0, 2};
    QTest::newRow("name contains, any case") << names << 0 << "id" << false << QList<int> {0, 2, 3};
    QTest::newRow("name does not contain") << names << 1 << "id" << false << QList<int> {1};
    QTest::newRow("name regex") << names << 2 << "^[a-z]+$" << true << QList<int> {0};
    QTest::newRow("name not regex") << names << 3 << "\\d" << true << QList<int> {0, 1, 2};
    // This holds for a criterion that needs a text. The rows for criteria 10 to 14 also pass ""
    // and some of them still expect columns.
    QTest::newRow("empty text selects nothing") << names << 1 << "" << true << QList<int> {};
    // Criterion 3 is negated, so a broken pattern must not count as one that matches no name,
    // which would select all four columns.
    QTest::newRow("invalid regex selects nothing") << names << 3 << "(" << true << QList<int> {};

    const Dataset values = table({"a", "b", "c"}, {{"abc", "x", ""}, {"abc", "", " "}, {"ABC", "x", "abc"}});
    QTest::newRow("all equal, case") << values << 4 << "abc" << true << QList<int> {};
    QTest::newRow("all equal, any case") << values << 4 << "abc" << false << QList<int> {0};
    // Column b has x in two rows, so only a and c are left.
    QTest::newRow("no value equal") << values << 6 << "x" << true << QList<int> {0, 2};
    QTest::newRow("all match regex") << values << 7 << "b" << false << QList<int> {0};
    QTest::newRow("no value matches regex") << values << 9 << "^$" << true << QList<int> {0};
    QTest::newRow("all empty") << table({"a", "b"}, {{"", "1"}, {"", ""}}) << 10 << "" << true
                               << QList<int> {0};
    QTest::newRow("no value empty, spaces are values") << values << 12 << "" << true << QList<int> {0};
    QTest::newRow("all the same, any case") << values << 13 << "" << false << QList<int> {0};
    // One value has nothing to be the same as, so a single row selects no column.
    QTest::newRow("all the same, one row") << table({"a"}, {{"x"}}) << 13 << "" << true << QList<int> {};
    // In column a, x and X differ only by case, so it drops out when case is ignored. Column b
    // repeats 1 and fails either way.
    const Dataset letters = table({"a", "b"}, {{"x", "1"}, {"X", "2"}, {"y", "1"}});
    QTest::newRow("all different") << letters << 14 << "" << true << QList<int> {0};
    QTest::newRow("all different, any case") << letters << 14 << "" << false << QList<int> {};

    // Columns found in an earlier row come first.
    const Dataset found
        = table({"a", "b", "c"}, {{"", "", "k"}, {"k", "", ""}, {"", "", ""}, {"", "", ""}, {"", "k", ""}});
    // The k is in c in the first row, in a in the second and in b in the last, which gives 2, 0,
    // 1. The list comparison checks order as well as content.
    QTest::newRow("any equal, in order found") << found << 5 << "k" << true << QList<int> {2, 0, 1};
    QTest::newRow("any regex, in order found") << found << 8 << "K" << false << QList<int> {2, 0, 1};
    QTest::newRow("any empty, in order found") << found << 11 << "" << true << QList<int> {0, 1, 2};
}

void TestColumnCriteria::columnsMeetingCriterion()
{
    QFETCH(Dataset, dataset);
    QFETCH(int, criterion);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, expected);
    // The leading :: reaches the free function, which the slot of the same name hides. The cast
    // ties the numbers in the table to the enum's values, so renumbering the enum changes what the
    // rows test.
    QCOMPARE(::columnsMeetingCriterion(dataset, ColumnCriterion(criterion), text, caseSensitive), expected);
}

MORVANE_TEST(TestColumnCriteria)
#include "test_columncriteria.moc"
