/*
 * Runs the "Chop" transform on a small table and compares both the cells and the summary text with
 * what each data row expects. A row gives a length, a side and the cells of one column; the test
 * copies each cell into a second, unselected column, which must come out as it went in. The
 * transform is looked up by name, so the test transforms are registered before the first case and
 * removed after the last.
 */
#include "transforms/format/transformchop.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformChop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void chop_data();
    void chop();
};

void TestTransformChop::initTestCase()
{
    registerTestTransforms();
}

void TestTransformChop::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformChop::chop_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");

    // The empty cell has nothing to lose, so it counts as unchanged beside the one that is cut.
    QTest::newRow("start") << 3 << "Start" << QStringList {"abcdef", ""} << QStringList {"def", ""}
                           << "1 changed, 1 unchanged";
    QTest::newRow("end") << 3 << "End" << QStringList {"abcdef"} << QStringList {"abc"}
                         << "1 changed, 0 unchanged";
    // A length beyond the text empties the cell: 3 taken from "ab" gives "", and that counts as a
    // change.
    QTest::newRow("shorter than length")
        << 3 << "Start" << QStringList {"ab"} << QStringList {""} << "1 changed, 0 unchanged";
    QTest::newRow("length 0") << 0 << "Start" << QStringList {"abc"} << QStringList {"abc"} << "No changes";
    // A negative length behaves like 0 and leaves the cell alone, even though the side is valid.
    QTest::newRow("below 0 from a document")
        << -4 << "End" << QStringList {"abc"} << QStringList {"abc"} << "No changes";
    QTest::newRow("unknown side is start")
        << 1 << "Middle" << QStringList {"abc"} << QStringList {"bc"} << "1 changed, 0 unchanged";
    // Lengths count whole characters: a surrogate pair is one.
    const QString emoji = QStringLiteral("a\U0001F600b");
    // The text is three characters but four UTF-16 units. Chopping 2 from the start removes "a"
    // and the whole pair; counting units would leave half a pair in front of "b".
    QTest::newRow("pair, start") << 2 << "Start" << QStringList {emoji} << QStringList {"b"}
                                 << "1 changed, 0 unchanged";
    QTest::newRow("pair, end") << 2 << "End" << QStringList {emoji} << QStringList {"a"}
                               << "1 changed, 0 unchanged";
    QTest::newRow("whole pair kept") << 1 << "End" << QStringList {emoji}
                                     << QStringList {QStringLiteral("a\U0001F600")}
                                     << "1 changed, 0 unchanged";
}

void TestTransformChop::chop()
{
    QFETCH(int, length);
    QFETCH(QString, from);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);

    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell, cell});
    const TransformRun run = runTransform(
        QStringLiteral("Chop"), {{"Columns", fixtureColumns({0})}, {"Length", length}, {"From", from}},
        {table({"V", "Other"}, rows)});
    Rows expectedRows;
    // Column 0 takes the expected text and column 1 keeps the source cell, so a cut that reached
    // the unselected column would fail here.
    for (int r = 0; r < cells.size(); ++r)
        expectedRows.append({expected.at(r), cells.at(r)});
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.resultText, resultText);
}

MORVANE_TEST(TestTransformChop)
#include "test_transformchop.moc"
