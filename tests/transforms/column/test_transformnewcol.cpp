/*
 * Checks the transform that appends one column filled with a constant text. Each row of run_data
 * gives a table, a name and a value, and run compares the cells, the header, the column IDs and
 * the messages of the result. The rows centre on what happens to the header when it or the name is
 * missing, and on texts that must not be interpreted.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformNewCol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
};

void TestTransformNewCol::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QStringList>("expectedHeader");

    const Rows three {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    QTest::newRow("named on three rows") << QStringList {"A", "B"} << three << "Status"
                                         << "open" << true << QStringList {"A", "B", "Status"};
    // Naming the new column needs a header, so the existing columns get their numbers as names;
    // with no name given either, as in the next row, the dataset stays without one.
    QTest::newRow("no header gets numbered names") << QStringList {} << Rows {{"a", "b", "c"}} << "Status"
                                                   << "x" << true << QStringList {"1", "2", "3", "Status"};
    QTest::newRow("no header and no name stays without") << QStringList {} << Rows {{"a", "b", "c"}} << ""
                                                         << "x" << false << QStringList {};
    QTest::newRow("empty name on a header") << QStringList {"A", "B"} << three << ""
                                            << "x" << true << QStringList {"A", "B", ""};
    QTest::newRow("spaces kept") << QStringList {"A", "B"} << three << " N "
                                 << " a b " << true << QStringList {"A", "B", " N "};
    // The name and the value look like a column reference and a marker, yet both have to arrive in
    // the result as typed.
    QTest::newRow("references stay text") << QStringList {"A", "B"} << three << "$(A)"
                                          << "$(A) %1" << true << QStringList {"A", "B", "$(A)"};
    QTest::newRow("no rows") << QStringList {"A", "B"} << Rows {} << "Status"
                             << "x" << true << QStringList {"A", "B", "Status"};
    QTest::newRow("a name that exists already") << QStringList {"A", "B"} << three << "A"
                                                << "x" << true << QStringList {"A", "B", "A"};
}

void TestTransformNewCol::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, hasHeader);
    QFETCH(QStringList, expectedHeader);

    const Dataset input = table(header, rows);
    const TransformRun run
        = runTransform(QStringLiteral("New_Col"), {{"New_Name", name}, {"New_Value", value}}, {input});
    // Every row must gain exactly the typed value at its end, with the cells before it unchanged.
    Rows expected = rows;
    for (QStringList &row : expected)
        row.append(value);
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.hasHeader(), hasHeader);
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    // The existing columns keep their IDs; the new one gets the node's ID and 1.
    QCOMPARE(run.dataset.columnIds(), input.columnIds() << ColumnId(run.nodeId, 1));
    QCOMPARE(run.resultText, QStringLiteral("1 col added"));
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());
}

MORVANE_TEST(TestTransformNewCol)
#include "test_transformnewcol.moc"
