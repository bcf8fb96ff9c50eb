/*
 * Checks which sample sizes the combo offers for a row count, which one it selects and which row
 * numbers it returns. The choice is kept in the shared settings as an index, so it is reset around
 * each test and data row. setRowCount() comes first in the tests, since it fills the items from
 * which an index is chosen.
 */
#include "services/settings.h"
#include "testregistry.h"
#include "ui/widgets/samplingcombobox.h"

#include <QtTest>

// The sampling combo: its items for a row count, the stored choice, and the rows it hands out.
class TestSamplingComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void items_data();
    void items();
    void sampleRows_data();
    void sampleRows();
    void onlyTheUsersChoiceIsStored();
    void sampleChoiceIsHighlighted();
};

void TestSamplingComboBox::init()
{
    appSettings()->setSampleComboIndex(1);
}

void TestSamplingComboBox::cleanup()
{
    // Selecting an item writes its index to the settings, which later test classes share.
    appSettings()->setSampleComboIndex(1);
}

void TestSamplingComboBox::items_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("50,000 rows") << 50000 << 1 << QStringList {"1,000 rows", "10,000 rows", "All 50,000 rows"}
                                 << 1 << true;
    // With no more rows than the smallest sample, only the item for all rows is left. The stored
    // index 3 is cut down to 0, and the combo is disabled because there is nothing to choose.
    QTest::newRow("1,000 rows") << 1000 << 3 << QStringList {"All 1,000 rows"} << 0 << false;
    // A negative index is raised to 0, the first item.
    QTest::newRow("choice below the first")
        << 20000 << -4 << QStringList {"1,000 rows", "10,000 rows", "All 20,000 rows"} << 0 << true;
}

void TestSamplingComboBox::items()
{
    QFETCH(int, rowCount);
    QFETCH(int, stored);
    QFETCH(QStringList, texts);
    QFETCH(int, current);
    QFETCH(bool, enabled);
    appSettings()->setSampleComboIndex(stored);
    SamplingComboBox combo;
    combo.setRowCount(rowCount);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    QCOMPARE(shown, texts);
    QCOMPARE(combo.currentIndex(), current);
    QCOMPARE(combo.isEnabled(), enabled);
}

void TestSamplingComboBox::sampleRows_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("last");
    // The expected rows fit k * rowCount / (size + 1), rounded down, for k from 1 to size. With
    // 5,000 rows the step is 5000 / 1001, about 4.995, which gives 4, 9, 14 at the start and 4995
    // for k = 1000. With 1,500 rows it is about 1.4985, giving 1, 2, 4, 5, 7 and finally 1498.
    QTest::newRow("1,000 of 5,000") << 5000 << 0 << 1000 << QList<int> {4, 9, 14, 19}
                                    << QList<int> {4985, 4990, 4995};
    QTest::newRow("1,000 of 1,500") << 1500 << 0 << 1000 << QList<int> {1, 2, 4, 5, 7} << QList<int> {1498};
    // Here item 0 is the one for all rows, so the rows come back unsampled from 0.
    QTest::newRow("all of 3") << 3 << 0 << 3 << QList<int> {0, 1, 2} << QList<int> {2};
    QTest::newRow("no rows") << 0 << 0 << 0 << QList<int>() << QList<int>();
}

void TestSamplingComboBox::sampleRows()
{
    QFETCH(int, rowCount);
    QFETCH(int, item);
    QFETCH(int, size);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, last);
    SamplingComboBox combo;
    combo.setRowCount(rowCount);
    combo.setCurrentIndex(item);
    QList<int> rows;
    for (RowIndex row : combo.sampleRows())
        rows << row.value();
    QCOMPARE(rows.size(), size);
    QCOMPARE(rows.mid(0, first.size()), first);
    QCOMPARE(rows.mid(rows.size() - last.size()), last);
}

void TestSamplingComboBox::onlyTheUsersChoiceIsStored()
{
    SamplingComboBox combo;
    combo.setRowCount(50000);
    // Refilling the items must not be taken for a choice. The larger count is also needed for
    // index 3 below, as 50,000 rows give only three items.
    combo.setRowCount(500000);
    QCOMPARE(appSettings()->sampleComboIndex(), 1);
    combo.setCurrentIndex(3);
    QCOMPARE(appSettings()->sampleComboIndex(), 3);
}

void TestSamplingComboBox::sampleChoiceIsHighlighted()
{
    SamplingComboBox combo;
    combo.setRowCount(50000);
    combo.grab();
    QVERIFY(combo.styleSheet().contains(QStringLiteral("#fc3300")));
    combo.setCurrentIndex(2);
    combo.grab();
    QCOMPARE(combo.styleSheet(), QString());
}

MORVANE_TEST(TestSamplingComboBox)
#include "test_samplingcombobox.moc"
