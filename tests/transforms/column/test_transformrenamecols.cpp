/*
 * Feeds one row of cells through the Rename_Cols transform and checks the header, the messages and
 * that nothing else changes. Each case gives a header plus the fixture column found at each
 * position, and run() turns the latter into column ids, so a rename is tied to a column's identity
 * and not to its place. The cells are numbered by position and must come out untouched.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter_values.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Renames keyed by fixture column (0-based).
QVariant renames(const QList<QPair<int, QString>> &entries)
{
    QList<RenameColumnsItem> items;
    for (const auto &entry : entries)
        items.append({fixtureColumn(entry.first), entry.second});
    return renameColumnsToVariant(items);
}

} // namespace

class TestTransformRenameCols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
};

void TestTransformRenameCols::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("info");

    const QStringList abc {"A", "B", "C"};
    const QList<int> inOrder {0, 1, 2};
    QTest::newRow("one renamed") << abc << inOrder << renames({{1, "X"}}) << QStringList {"A", "X", "C"}
                                 << "1 col renamed" << QStringList {};
    // A clash is allowed: the rename goes ahead and the duplicate is reported as information,
    // while the warnings stay empty.
    QTest::newRow("renamed to a name in use")
        << abc << inOrder << renames({{1, "A"}}) << QStringList {"A", "A", "C"} << "1 col renamed"
        << QStringList {"2 columns named 'A'"};
    QTest::newRow("same name is no change")
        << abc << inOrder << renames({{1, "B"}}) << abc << "No changes" << QStringList {};
    // The blank name is filled with its 1-based position, yet this does not count as a rename, so
    // the text stays "No changes".
    QTest::newRow("empty entry becomes its number")
        << QStringList {"A", "", "C"} << inOrder << renames({}) << QStringList {"A", "2", "C"} << "No changes"
        << QStringList {};
    QTest::newRow("no header gets the numbers")
        << QStringList {} << inOrder << renames({}) << QStringList {"1", "2", "3"} << "No changes"
        << QStringList {};
    // Fixture column 0 sits at the last position here, so the rename keyed to it turns the third
    // name, A, into First.
    QTest::newRow("follows its column when columns move")
        << QStringList {"C", "B", "A"} << QList<int> {2, 1, 0} << renames({{0, "First"}})
        << QStringList {"C", "B", "First"} << "1 col renamed" << QStringList {};
    QTest::newRow("a vanished column is ignored")
        << abc << inOrder << renames({{8, "X"}}) << abc << "No changes" << QStringList {};
    // The messages come sorted by name, 'a' before 'b', although b is met first. The single B is
    // not counted with the two b.
    QTest::newRow("names shared in the input, in code order")
        << QStringList {"b", "a", "b", "a", "B"} << QList<int> {0, 1, 2, 3, 4} << renames({})
        << QStringList {"b", "a", "b", "a", "B"} << "No changes"
        << QStringList {"2 columns named 'a'", "2 columns named 'b'"};
    QTest::newRow("names differing in case are different")
        << abc << inOrder << renames({{0, "Name"}, {1, "name"}}) << QStringList {"Name", "name", "C"}
        << "2 cols renamed" << QStringList {};
    // The name holds place markers itself. A further arg() call on text that already contains the
    // name would replace them, so the message must show it unchanged.
    QTest::newRow("a quoted name is filled once")
        << abc << inOrder << renames({{0, "%1 %2"}, {1, "%1 %2"}}) << QStringList {"%1 %2", "%1 %2", "C"}
        << "2 cols renamed" << QStringList {"2 columns named '%1 %2'"};
}

void TestTransformRenameCols::run()
{
    QFETCH(QStringList, header);
    QFETCH(QList<int>, order);
    QFETCH(QVariant, value);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QString, resultText);
    QFETCH(QStringList, info);

    QStringList cells;
    for (int c = 0; c < order.size(); ++c)
        cells.append(QStringLiteral("v%1").arg(c));
    Dataset input = table(header, {cells});
    input.setColumnIds(resultColumnIds(order, 0));
    const TransformRun run = runTransform(QStringLiteral("Rename_Cols"), {{"RenameColumns", value}}, {input});
    QCOMPARE(rowsOf(run.dataset), Rows {cells});
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    // Holds for the case without an input header too, because the transform then creates one from
    // the column numbers.
    QVERIFY(run.dataset.hasHeader());
    // Renaming keeps the input's ids, so choices stored further on by id still find their columns.
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.info, info);
    QCOMPARE(run.warnings, QStringList());
}

MORVANE_TEST(TestTransformRenameCols)
#include "test_transformrenamecols.moc"
