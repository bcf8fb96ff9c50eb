/*
 * Runs the Remove transform on a small table and checks which columns survive, then checks how its
 * column choice reacts to connections. run_data() supplies the cases, and run() derives the
 * expected cells from the same 0-based positions it uses to check the column ids. The last test
 * drives TransformRemoveCols directly, since it has to decide when a connection counts as made by
 * the user. Registration happens once before the tests and is undone once after them.
 */
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/column/transformremovecols.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QString Remove = QStringLiteral("Remove");

} // namespace

class TestTransformRemoveCols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
    void noColumns();
    void newConnectionKeepsEveryColumn();
};

void TestTransformRemoveCols::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("resultText");

    const QStringList abcd {"A", "B", "C", "D"};
    QTest::newRow("two of four kept")
        << abcd << fixtureColumns({0, 2}) << QStringList {"A", "C"} << QList<int> {0, 2} << "2 cols removed";
    QTest::newRow("no header gets the column numbers")
        << QStringList {} << fixtureColumns({0, 2}) << QStringList {"1", "3"} << QList<int> {0, 2}
        << "2 cols removed";
    QTest::newRow("all kept") << abcd << fixtureColumns({0, 1, 2, 3}) << abcd << QList<int> {0, 1, 2, 3}
                              << "No changes";
    QTest::newRow("all kept, no header")
        << QStringList {} << fixtureColumns({0, 1, 2, 3}) << QStringList {"1", "2", "3", "4"}
        << QList<int> {0, 1, 2, 3} << "No changes";
    // The stored choice lists the columns to keep, so D, which it does not name, is dropped: 4
    // columns less 3 kept gives 1 removed.
    QTest::newRow("a column new upstream is removed")
        << abcd << fixtureColumns({0, 1, 2}) << QStringList {"A", "B", "C"} << QList<int> {0, 1, 2}
        << "1 col removed";
    // Column 9 matches nothing in the four-column input, so only B stays and the count is 4 - 1 =
    // 3.
    QTest::newRow("a vanished column is ignored")
        << abcd << fixtureColumns({1, 9}) << QStringList {"B"} << QList<int> {1} << "3 cols removed";
    QTest::newRow("nothing kept") << abcd << fixtureColumns({}) << QStringList {} << QList<int> {}
                                  << "4 cols removed";
}

void TestTransformRemoveCols::run()
{
    QFETCH(QStringList, header);
    QFETCH(QVariant, kept);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QList<int>, columns);
    QFETCH(QString, resultText);

    const Rows rows {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}};
    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(Remove, {{"Columns", kept}}, {input});
    Rows expected;
    // When no column is kept the result has no rows either, so expected stays an empty list
    // instead of holding two empty rows.
    if (!columns.isEmpty()) {
        for (const QStringList &row : rows) {
            QStringList cells;
            for (const int column : columns)
                cells.append(row.at(column));
            expected.append(cells);
        }
    }
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(columns, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());
}

void TestTransformRemoveCols::noColumns()
{
    const TransformRun run = runTransform(Remove, {}, {Dataset()});
    QVERIFY(run.dataset.hasNoColumns());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformRemoveCols::newConnectionKeepsEveryColumn()
{
    // Both nodes are declared before the transform, so they are destroyed after it and the node
    // its parameter points to outlives that parameter.
    FakeNode first({"a", "b", "c"}, 1);
    FakeNode second({"x", "y"}, 1);
    TransformRemoveCols transform;
    transform.defineParameters({&first}, false);
    Parameter *columns = transform.parameter(QStringLiteral("Columns"));
    // Column values read here count from 1. The parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(columns->columnsValue(false), (QList<int> {1, 2, 3}));

    // An item placed already attached keeps the stored choice.
    columns->setValue(columns->columnsVariant({2}));
    transform.bindParameters({&first}, false);
    QCOMPARE(columns->columnsValue(false), QList<int> {2});

    // A connection the user makes starts from every column again.
    transform.bindParameters({&second}, true);
    QCOMPARE(columns->node(), &second);
    QCOMPARE(columns->columnsValue(false), (QList<int> {1, 2}));
}

MORVANE_TEST(TestTransformRemoveCols)
#include "test_transformremovecols.moc"
