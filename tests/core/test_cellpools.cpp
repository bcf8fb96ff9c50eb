#include "core/dataset.h"
#include "core/intern.h"
#include "core/runcontext.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// A text of its own storage, never one a literal or an earlier call handed out.
QString freshText(const QString &text)
{
    return QString(text.constData(), text.size());
}

// Enough distinct values to make a pool give up.
const int distinctRows = 100000;

// Ten years of days, each repeated many times but a few thousand of them before any repeat.
const int dayCount = 3653;

// rowCount rows: column 0 distinct codes (every seventh empty), column 1 five categories,
// column 2 the days in turn.
Dataset uniqueAndRepeated(int rowCount)
{
    Dataset dataset;
    dataset.setColumnCount(3);
    for (int i = 0; i < rowCount; ++i) {
        const QString code = i % 7 == 0 ? QString() : QStringLiteral("code %1").arg(i);
        dataset.appendRow(
            {code, QStringLiteral("category %1").arg(i % 5), QStringLiteral("day %1").arg(i % dayCount)},
            false);
    }
    return dataset;
}

} // namespace

class TestCellPools : public QObject
{
    Q_OBJECT

private slots:
    void init() { RunContext::current().optimizeFor = OptimizeFor::MinimumMemoryUse; }

    void mostlyDistinctColumnLeavesValuesAndOtherPoolsAlone()
    {
        const int rowCount = distinctRows;
        const Dataset dataset = uniqueAndRepeated(rowCount);
        QCOMPARE(dataset.rowCount(), rowCount);
        for (int i = 0; i < rowCount; ++i) {
            const QString &code = dataset.cell(RowIndex(i), ColumnIndex(0));
            if (i % 7 == 0) {
                QVERIFY(code.isEmpty() && !code.isNull());
            } else {
                QCOMPARE(code, QStringLiteral("code %1").arg(i));
            }
            const QString &category = dataset.cell(RowIndex(i), ColumnIndex(1));
            QCOMPARE(category, QStringLiteral("category %1").arg(i % 5));
            // Every repeat shares the first copy, however many distinct codes went before.
            QVERIFY(category.constData() == dataset.cell(RowIndex(i % 5), ColumnIndex(1)).constData());
            const QString &day = dataset.cell(RowIndex(i), ColumnIndex(2));
            QCOMPARE(day, QStringLiteral("day %1").arg(i % dayCount));
            QVERIFY(day.constData() == dataset.cell(RowIndex(i % dayCount), ColumnIndex(2)).constData());
        }
    }

    void poolsStayWithTheirColumns_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("column");
        QTest::newRow("pools dropped: the distinct column pools again") << "clear" << 0;
        QTest::newRow("column removed: the repeated column keeps its pool") << "remove" << 0;
        QTest::newRow("column prepended: the new column has a pool of its own") << "prepend" << 0;
    }

    void poolsStayWithTheirColumns()
    {
        QFETCH(QString, change);
        QFETCH(int, column);
        Dataset dataset = uniqueAndRepeated(distinctRows);
        if (change == QLatin1String("clear"))
            dataset.clearCellPools();
        else if (change == QLatin1String("remove"))
            dataset.removeColumn(ColumnIndex(0));
        else
            dataset.prependColumn();

        dataset.setCell(RowIndex(0), ColumnIndex(column), freshText(QStringLiteral("again")));
        dataset.setCell(RowIndex(1), ColumnIndex(column), freshText(QStringLiteral("again")));
        const QString &first = dataset.cell(RowIndex(0), ColumnIndex(column));
        const QString &second = dataset.cell(RowIndex(1), ColumnIndex(column));
        QCOMPARE(second, QStringLiteral("again"));
        QVERIFY(first.constData() == second.constData());
    }

    void pooledCellGivesWhatPoolingGives()
    {
        Dataset dataset = uniqueAndRepeated(distinctRows);
        // A pooled column shares with the cells already stored.
        const QString category = dataset.pooledCell(ColumnIndex(1), u"category 3");
        QVERIFY(category.constData() == dataset.cell(RowIndex(3), ColumnIndex(1)).constData());
        const QString added = dataset.pooledCell(ColumnIndex(1), u"category 9");
        QVERIFY(added.constData() == dataset.pooledCell(ColumnIndex(1), u"category 9").constData());
        QCOMPARE(added.capacity(), added.size());
        // The column of distinct codes has stopped pooling: equal texts are copies of their own.
        const QString code = dataset.pooledCell(ColumnIndex(0), u"code 8");
        QCOMPARE(code, QStringLiteral("code 8"));
        QVERIFY(code.constData() != dataset.cell(RowIndex(8), ColumnIndex(0)).constData());
        QCOMPARE(code.capacity(), code.size());
        QVERIFY(dataset.pooledCell(ColumnIndex(0), QStringView()).constData()
                == sharedEmptyText().constData());

        RunContext::current().optimizeFor = OptimizeFor::MaximumSpeed;
        const QString unpooled = dataset.pooledCell(ColumnIndex(1), u"category 3");
        QCOMPARE(unpooled, QStringLiteral("category 3"));
        QVERIFY(unpooled.constData() != category.constData());
    }
};

MORVANE_TEST(TestCellPools)
#include "test_cellpools.moc"
