#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QString Gather = QStringLiteral("Gather");

} // namespace

class TestTransformGather : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
    void noRows();
};

void TestTransformGather::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const QStringList abc {"A", "B", "C"};
    QTest::newRow("two columns") << abc << fixtureColumns({1, 2}) << "k"
                                 << "v" << QStringList {"A", "k", "v"}
                                 << Rows {{"1", "B", "2"}, {"1", "C", "3"}, {"4", "B", "5"}, {"4", "C", "6"}}
                                 << QList<int> {0, -1, -2} << "2 rows added" << QStringList {};
    QTest::newRow("one column") << abc << fixtureColumns({1}) << "k"
                                << "v" << QStringList {"A", "C", "k", "v"}
                                << Rows {{"1", "3", "B", "2"}, {"4", "6", "B", "5"}}
                                << QList<int> {0, 2, -1, -2} << "1 col added" << QStringList {};
    QTest::newRow("no header keys by number")
        << QStringList {} << fixtureColumns({2, 1}) << "k"
        << "v" << QStringList {"1", "k", "v"}
        << Rows {{"1", "2", "2"}, {"1", "3", "3"}, {"4", "2", "5"}, {"4", "3", "6"}} << QList<int> {0, -1, -2}
        << "2 rows added" << QStringList {};
    QTest::newRow("all columns") << abc << fixtureColumns({0, 1, 2}) << "k"
                                 << "v" << QStringList {"k", "v"} << Rows {{"A", "1"}, {"B", "2"}, {"C", "3"},
                                                                           {"A", "4"}, {"B", "5"}, {"C", "6"}}
                                 << QList<int> {-1, -2} << "1 col removed, 4 rows added" << QStringList {};
    QTest::newRow("empty names") << abc << fixtureColumns({2}) << ""
                                 << "" << QStringList {"A", "B", "", ""}
                                 << Rows {{"1", "2", "C", "3"}, {"4", "5", "C", "6"}}
                                 << QList<int> {0, 1, -1, -2} << "1 col added"
                                 << QStringList {"2 options not set ('Key column name','Value column name')"};
    QTest::newRow("a key name in use")
        << abc << fixtureColumns({2}) << "A"
        << "v" << QStringList {"A", "B", "A", "v"} << Rows {{"1", "2", "C", "3"}, {"4", "5", "C", "6"}}
        << QList<int> {0, 1, -1, -2} << "1 col added" << QStringList {};
    QTest::newRow("no column") << abc << fixtureColumns({}) << "k"
                               << "v" << QStringList {"A", "B", "C", "k", "v"}
                               << Rows {{"1", "2", "3", "", ""}, {"4", "5", "6", "", ""}}
                               << QList<int> {0, 1, 2, -1, -2} << "2 cols added"
                               << QStringList {"1 option not set ('Columns')"};
}

void TestTransformGather::run()
{
    QFETCH(QStringList, header);
    QFETCH(QVariant, chosen);
    QFETCH(QString, keyName);
    QFETCH(QString, valueName);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expected);
    QFETCH(QList<int>, ids);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset input = table(header, {{"1", "2", "3"}, {"4", "5", "6"}});
    const TransformRun run = runTransform(
        Gather, {{"Columns", chosen}, {"Key_Column", keyName}, {"Value_Column", valueName}}, {input});
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(ids, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
}

void TestTransformGather::noRows()
{
    const Dataset input = table({"A", "B", "C"}, {});
    const TransformRun run = runTransform(
        Gather, {{"Columns", fixtureColumns({1})}, {"Key_Column", "k"}, {"Value_Column", "v"}}, {input});
    QVERIFY(run.dataset.hasNoColumns());
    QVERIFY(!run.dataset.hasHeader());
    QCOMPARE(run.resultText, QStringLiteral("3 cols removed"));
}

MORVANE_TEST(TestTransformGather)
#include "test_transformgather.moc"
