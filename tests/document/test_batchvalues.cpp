/*
 * Checks a record of batch texts stored under a row and an alias: replacing cells, reading absent
 * ones, the logging options kept beside them, and clearing. The storing test is table driven: a
 * data row gives the cells in the order they are stored, the row count expected afterwards and the
 * expected keys. The count is the highest accepted row plus one, and the keys are listed by row
 * and then by alias. The other tests fill a record by hand.
 */
#include "document/batchvalues.h"
#include "testregistry.h"

#include <QtTest>

#include <limits>

struct StoredCell
{
    int row;
    QString alias;
    QString text;
};
using StoredCells = QList<StoredCell>;
// Test data columns travel through QVariant, so this list type has to be a declared metatype
// before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(StoredCells)
using Keys = QList<BatchValueKey>;
Q_DECLARE_METATYPE(Keys)

class TestBatchValues : public QObject
{
    Q_OBJECT

private slots:
    void storing_data()
    {
        QTest::addColumn<StoredCells>("cells");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<Keys>("keys");
        QTest::newRow("nothing") << StoredCells {} << 0 << Keys {};
        QTest::newRow("row 5 into an empty record")
            << StoredCells {{5, "in", "/a.csv"}} << 6 << Keys {{5, "in"}};
        // The order of storing does not matter: the count stays 5 + 1 = 6, and row 2 is listed
        // first although it came second.
        QTest::newRow("a lower row later keeps the count")
            << StoredCells {{5, "in", "/a.csv"}, {2, "in", "/b.csv"}} << 6 << Keys {{2, "in"}, {5, "in"}};
        QTest::newRow("an empty text is a stored cell")
            << StoredCells {{0, "out", ""}} << 1 << Keys {{0, "out"}};
        QTest::newRow("aliases differing in case are two cells")
            << StoredCells {{1, "In", "/x"}, {1, "in", "/y"}} << 2 << Keys {{1, "In"}, {1, "in"}};
        QTest::newRow("a replaced cell is listed once")
            << StoredCells {{3, "b", "/1"}, {0, "a", "/2"}, {3, "b", "/3"}, {3, "a", "/4"}} << 4
            << Keys {{0, "a"}, {3, "a"}, {3, "b"}};
        // The largest int is ignored like a negative row, as the count it calls for, the row plus
        // one, would overflow.
        QTest::newRow("rows no table can have are ignored")
            << StoredCells {{-1, "in", "/x"}, {std::numeric_limits<int>::max(), "in", "/y"}} << 0 << Keys {};
    }

    void storing()
    {
        QFETCH(StoredCells, cells);
        BatchValues values;
        for (const StoredCell &cell : qAsConst(cells))
            values.setValue({cell.row, cell.alias}, cell.text);
        QTEST(values.rowCount(), "rowCount");
        QTEST(values.keys(), "keys");
        QCOMPARE(values.isEmpty(), values.rowCount() == 0);

        // The last text stored under a key is the one read back.
        QHash<QPair<int, QString>, QString> last;
        // Ignored rows are missing from keys() and are left out of the expectation too. A repeated
        // key overwrites its earlier text, so row 3 with "b" ends as "/3".
        for (const StoredCell &cell : qAsConst(cells)) {
            if (values.keys().contains({cell.row, cell.alias}))
                last.insert({cell.row, cell.alias}, cell.text);
        }
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            QCOMPARE(values.value({it.key().first, it.key().second}), it.value());
    }

    void absentCellsReadEmpty()
    {
        BatchValues values;
        values.setValue({5, "in"}, "/a.csv");
        for (int row = 0; row < 5; ++row)
            QCOMPARE(values.value({row, "in"}), QString());
        QCOMPARE(values.value({5, "IN"}), QString());
    }

    void loggingOptionsAloneLeaveTheRecordEmpty()
    {
        BatchValues values;
        values.setLogging(true, true, "/logs/{date}.log", true);
        QVERIFY(values.isEmpty());
        QCOMPARE(values.rowCount(), 0);
        QVERIFY(values.verboseLogging());
        QVERIFY(values.loggingEnabled());
        QCOMPARE(values.logPath(), QString("/logs/{date}.log"));
        QVERIFY(values.logMode());
        // The comparison covers the logging options as well; by their cells alone the two records
        // would be equal.
        QVERIFY(values != BatchValues());
    }

    void clearResetsEverything()
    {
        BatchValues values;
        values.setValue({4, "in"}, "/a.csv");
        values.setLogging(true, true, "/logs/b.log", true);
        values.clear();
        QVERIFY(values == BatchValues());
        QVERIFY(values.isEmpty());
        QVERIFY(values.keys().isEmpty());
        QVERIFY(!values.verboseLogging());
        QVERIFY(!values.loggingEnabled());
        QCOMPARE(values.logPath(), QString());
        QVERIFY(!values.logMode());

        // The row count starts again from the cells stored after the clear.
        values.setValue({1, "in"}, "/b.csv");
        // Row 1 gives 2; a maximum left over from row 4 would give 5.
        QCOMPARE(values.rowCount(), 2);
    }
};

MORVANE_TEST(TestBatchValues)
#include "test_batchvalues.moc"
