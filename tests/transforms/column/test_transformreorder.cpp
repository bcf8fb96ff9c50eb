/*
 * Runs the Reorder transform and checks that cells, names and ids all move together. Each case
 * gives the wanted order and the complete order that should result, and run() uses the latter both
 * to size the input and to work out the expected cells and header.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformReorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
};

void TestTransformReorder::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QVariant>("wanted");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("resultText");

    const QStringList abc {"A", "B", "C"};
    QTest::newRow("all moved") << abc << fixtureColumns({2, 0, 1}) << QList<int> {2, 0, 1}
                               << "3 cols reordered";
    QTest::newRow("the rest follow in their order")
        << abc << fixtureColumns({1, 0}) << QList<int> {1, 0, 2} << "2 cols reordered";
    // D is not in the stored order and so follows the named columns. The text counts columns whose
    // position changed: A and C swap while B stays second, hence 2.
    QTest::newRow("a column new upstream goes last")
        << QStringList {"A", "B", "C", "D"} << fixtureColumns({2, 1, 0}) << QList<int> {2, 1, 0, 3}
        << "2 cols reordered";
    // Column 7 does not exist and is skipped, which leaves 2, 0 and then the unnamed 1. All three
    // end up in a new place.
    QTest::newRow("a vanished column is left out")
        << abc << fixtureColumns({2, 7, 0}) << QList<int> {2, 0, 1} << "3 cols reordered";
    QTest::newRow("empty order") << abc << fixtureColumns({}) << QList<int> {0, 1, 2} << "No changes";
    QTest::newRow("same order") << abc << fixtureColumns({0, 1}) << QList<int> {0, 1, 2} << "No changes";
    // Naming one column is enough to move all: 2 comes first and pushes 0 and 1 one place along.
    QTest::newRow("no header") << QStringList {} << fixtureColumns({2}) << QList<int> {2, 0, 1}
                               << "3 cols reordered";
    // A stored order may name a column twice: it counts at its first place only.
    QTest::newRow("a repeated column counts once")
        << abc << fixtureColumns({1, 1, 0}) << QList<int> {1, 0, 2} << "2 cols reordered";
}

void TestTransformReorder::run()
{
    QFETCH(QStringList, header);
    QFETCH(QVariant, wanted);
    QFETCH(QList<int>, columns);
    QFETCH(QString, resultText);

    // The result holds every input column once, so the length of the expected order is also the
    // input's width.
    const int width = columns.size();
    Rows rows {{}, {}};
    for (int c = 0; c < width; ++c) {
        rows[0].append(QStringLiteral("a%1").arg(c));
        rows[1].append(QStringLiteral("b%1").arg(c));
    }
    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(QStringLiteral("Reorder"), {{"Columns", wanted}}, {input});

    Rows expected {{}, {}};
    QStringList expectedHeader;
    for (const int column : columns) {
        expected[0].append(rows[0].at(column));
        expected[1].append(rows[1].at(column));
        // Without an input header none is made up, so the expected header has to stay empty.
        if (!header.isEmpty())
            expectedHeader.append(header.at(column));
    }
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.dataset.hasHeader(), !header.isEmpty());
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(columns, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
}

MORVANE_TEST(TestTransformReorder)
#include "test_transformreorder.moc"
