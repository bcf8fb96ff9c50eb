/*
 * Checks the transform that shifts the cells of chosen columns up or down by a number of rows.
 * Each row of run_data gives the texts of one column, the shift and the expected texts; run puts
 * the same texts into two columns, so that the second shows what happens to a column that was not
 * chosen. Besides the cells, it compares the count of changed cells and the warnings about options
 * left unset.
 */
#include "core/columnanalysis.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformOffset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
};

void TestTransformOffset::run_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("wraparound");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const QStringList abcd {"a", "b", "c", "d"};
    const QVariant first = fixtureColumns({0});
    // Down moves each text to a later row, so row r shows what row r - amount held; Up reads from
    // r + amount. Without wraparound, rows with no source get the fill x.
    QTest::newRow("down") << abcd << first << 1 << "Down" << false << QStringList {"x", "a", "b", "c"}
                          << "4 changed, 0 unchanged" << QStringList {};
    QTest::newRow("up") << abcd << first << 1 << "Up" << false << QStringList {"b", "c", "d", "x"}
                        << "4 changed, 0 unchanged" << QStringList {};
    QTest::newRow("down, wrapped") << abcd << first << 1 << "Down" << true << QStringList {"d", "a", "b", "c"}
                                   << "4 changed, 0 unchanged" << QStringList {};
    QTest::newRow("up, wrapped") << abcd << first << 1 << "Up" << true << QStringList {"b", "c", "d", "a"}
                                 << "4 changed, 0 unchanged" << QStringList {};
    // A shift by the full row count puts every cell back on itself, so nothing counts as changed.
    QTest::newRow("by the row count, wrapped")
        << abcd << first << 4 << "Down" << true << abcd << "No changes" << QStringList {};
    // 9 is two full turns of the 4 rows plus 1, so the result is that of Up by 1. In the next row
    // 999999999 leaves 3 when divided by 4, and Down by 3 is again Up by 1.
    QTest::newRow("wrapped more than once")
        << abcd << first << 9 << "Up" << true << QStringList {"b", "c", "d", "a"} << "4 changed, 0 unchanged"
        << QStringList {};
    // Taken modulo the row count: the largest amount takes no longer than a small one.
    QTest::newRow("largest amount, wrapped")
        << abcd << first << 999999999 << "Down" << true << QStringList {"b", "c", "d", "a"}
        << "4 changed, 0 unchanged" << QStringList {};
    QTest::newRow("beyond the rows") << abcd << first << 7 << "Up" << false
                                     << QStringList {"x", "x", "x", "x"} << "4 changed, 0 unchanged"
                                     << QStringList {};
    // Row 2 receives an a where an a already stood, so only the rows turning a into x and b into a
    // are counted.
    QTest::newRow("only differing cells count")
        << QStringList {"a", "a", "b"} << first << 1 << "Down" << false << QStringList {"x", "a", "a"}
        << "2 changed, 1 unchanged" << QStringList {};
    QTest::newRow("amount 0") << abcd << first << 0 << "Down" << false << abcd << "No changes"
                              << QStringList {"1 option not set ('Offset')"};
    QTest::newRow("no column") << abcd << fixtureColumns({}) << 1 << "Down" << false << abcd << "No changes"
                               << QStringList {"1 option not set ('Columns')"};
}

void TestTransformOffset::run()
{
    QFETCH(QStringList, values);
    QFETCH(QVariant, chosen);
    QFETCH(int, amount);
    QFETCH(QString, direction);
    QFETCH(bool, wraparound);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    Rows rows;
    // Both columns hold the same texts and the data rows choose at most column A, so a shift that
    // touched B would show.
    for (const QString &value : values)
        rows.append({value, value});
    const Dataset input = table({"A", "B"}, rows);
    const QString fill = QStringLiteral("x");
    const TransformRun run = runTransform(QStringLiteral("Offset"),
                                          {{"Columns", chosen},
                                           {"Offset_Amount", amount},
                                           {"Offset_Direction", direction},
                                           {"Wraparound", wraparound},
                                           {"New_Value", fill}},
                                          {input});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), expected);
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(1)), values);
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
}

MORVANE_TEST(TestTransformOffset)
#include "test_transformoffset.moc"
