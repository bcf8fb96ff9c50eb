/*
 * Checks the transform that appends copies of chosen columns after the existing ones. One
 * data-driven test predicts the whole result, cells and ids included, from a list naming the
 * source of each output column; the other covers choices that leave the table unchanged. Columns
 * are given by index from 0, and the transforms must be registered before a test runs one.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QString Copy = QStringLiteral("Copy");

} // namespace

class TestTransformCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
    void unchanged_data();
    void unchanged();
};

// The sources column holds, for each output column, the index of the input column its cells come
// from. It starts with the input columns themselves, followed by the copies.
void TestTransformCopy::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QList<int>>("sources");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("one column once") << QStringList {"Item", "Price"} << QList<int> {1} << 1
                                     << QStringList {"Item", "Price", "Price"} << QList<int> {0, 1, 1}
                                     << "1 col added";
    // Choosing B before A makes no difference: copies follow table order, and those of one column
    // stay together. Two columns copied three times give the 6 added.
    QTest::newRow("grouped by source in position order")
        << QStringList {"A", "B", "C"} << QList<int> {1, 0} << 3
        << QStringList {"A", "B", "C", "A", "A", "A", "B", "B", "B"} << QList<int> {0, 1, 2, 0, 0, 0, 1, 1, 1}
        << "6 cols added";
    // This row lists sources 0 to 2 for the input, so it depends on the width of 3 that run()
    // assumes when there is no header.
    QTest::newRow("no header stays without") << QStringList {} << QList<int> {2} << 2 << QStringList {}
                                             << QList<int> {0, 1, 2, 2, 2} << "2 cols added";
    QTest::newRow("empty header entry copied empty")
        << QStringList {"A", ""} << QList<int> {1} << 1 << QStringList {"A", "", ""} << QList<int> {0, 1, 1}
        << "1 col added";
}

void TestTransformCopy::run()
{
    QFETCH(QStringList, header);
    QFETCH(QList<int>, chosen);
    QFETCH(int, copies);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QList<int>, sources);
    QFETCH(QString, resultText);

    const int width = header.isEmpty() ? 3 : header.size();
    // Each cell names its row and column, such as "b2", so a copy taken from the wrong place shows
    // up in the comparison.
    Rows rows {{}, {}};
    for (int c = 0; c < width; ++c) {
        rows[0].append(QStringLiteral("a%1").arg(c));
        rows[1].append(QStringLiteral("b%1").arg(c));
    }
    const Dataset input = table(header, rows);
    const TransformRun run
        = runTransform(Copy, {{"Columns", fixtureColumns(chosen)}, {"Copies", copies}}, {input});

    Rows expected {{}, {}};
    QList<int> ids;
    int made = 0;
    for (const int source : sources) {
        expected[0].append(rows[0].at(source));
        expected[1].append(rows[1].at(source));
        // The first width entries keep the input's index; later ones are columns made by the
        // transform, numbered -1, -2 and so on. With width 2, sources {0, 1, 1} give ids {0, 1,
        // -1}. Counting from -1 keeps made columns apart from input index 0.
        ids.append(ids.size() < width ? source : -++made);
    }
    QCOMPARE(rowsOf(run.dataset), expected);
    // headerList() is empty for a table without a header, so together with hasHeader() this shows
    // that copying does not create one.
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.dataset.hasHeader(), !header.isEmpty());
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(ids, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
}

// A missing column and an empty choice give the same warning about Columns, while zero copies is
// reported against Copies.
void TestTransformCopy::unchanged_data()
{
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("no column") << fixtureColumns({}) << 1 << QStringList {"1 option not set ('Columns')"};
    QTest::newRow("vanished column") << fixtureColumns({7}) << 1
                                     << QStringList {"1 option not set ('Columns')"};
    QTest::newRow("no copies") << fixtureColumns({0}) << 0 << QStringList {"1 option not set ('Copies')"};
}

void TestTransformCopy::unchanged()
{
    QFETCH(QVariant, chosen);
    QFETCH(int, copies);
    QFETCH(QStringList, warnings);

    const Dataset input = table({"A", "B", "C"}, {{"a", "b", "c"}});
    const TransformRun run = runTransform(Copy, {{"Columns", chosen}, {"Copies", copies}}, {input});
    QCOMPARE(run.dataset, input);
    // The ids are compared separately, so columns replaced by equal ones with new ids would fail
    // here whatever Dataset equality covers.
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, warnings);
}

MORVANE_TEST(TestTransformCopy)
#include "test_transformcopy.moc"
