/*
 * Tests the Subtract transform, which drops rows of a top table whose key also occurs in a bottom
 * table. A data table feeds one test that runs each case on plain tables, on a top held in text
 * blocks, and with row passes split into ranges, expecting the same rows and report from each.
 * Three smaller tests cover a missing key option, a missing second input and large counts. All of
 * them go through runTransform after initTestCase has set the date formats and registered the
 * transforms.
 */
#include "core/datasetstorage.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Subtract = QStringLiteral("Subtract");

using namespace MergeFixture;
using TransformFixture::rowsOf;

} // namespace

// QtTest finds the tests through the private slots, so a function moved out of that section
// silently stops running.
class TestTransformSubtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // QtTest pairs this with the slot of the same name without the _data suffix and runs that slot
    // once per row; rename both together.
    void removesTopRowsWithBottomKeys_data();
    void removesTopRowsWithBottomKeys();
    void keyUnsetKeepsTheTop();
    void oneInputPassesThrough();
    void countsUseDigitGroups();
};

void TestTransformSubtract::initTestCase()
{
    // Changes application-wide settings, so it happens once, before any transform runs.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformSubtract::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSubtract::removesTopRowsWithBottomKeys_data()
{
    // Names and types here must match the QFETCH lines of the test, which look the columns up by
    // name at run time.
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<QString>("match");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("kept"); // top rows, 0-based
    QTest::addColumn<QString>("resultText");
    // Compared whole, so the order and number of the report lines matter too.
    QTest::addColumn<QStringList>("info");

    // Kept rows count from 0 while report lines count from 1: with all matches, indexes 1, 2 and 3
    // go and are reported as rows 2, 3 and 4.
    const QStringList top {"a", "b", "b", "b", "c"};
    const QStringList bottom {"b", "b"};
    QTest::newRow("all matches") << top << bottom << "All matches" << true << QList<int> {0, 4}
                                 << "3 row(s) removed"
                                 << QStringList {"Subtracted row 2 with key 'b'",
                                                 "Subtracted row 3 with key 'b'",
                                                 "Subtracted row 4 with key 'b'"};
    // Each bottom key uses up one top row, so two 'b' keys remove rows 2 and 3 and the third 'b'
    // stays.
    QTest::newRow("first match: one row per bottom key, from the top")
        << top << bottom << "First match" << true << QList<int> {0, 3, 4} << "2 row(s) removed"
        << QStringList {"Subtracted row 2 with key 'b'", "Subtracted row 3 with key 'b'"};
    // The report follows the order of removal, row 4 before row 3, while the rows left keep their
    // order in the top table.
    QTest::newRow("last match: from the bottom, top order kept")
        << top << bottom << "Last match" << true << QList<int> {0, 1, 4} << "2 row(s) removed"
        << QStringList {"Subtracted row 4 with key 'b'", "Subtracted row 3 with key 'b'"};
    QTest::newRow("unknown choice: all matches")
        << top << bottom << "Every match" << true << QList<int> {0, 4} << "3 row(s) removed"
        << QStringList {"Subtracted row 2 with key 'b'", "Subtracted row 3 with key 'b'",
                        "Subtracted row 4 with key 'b'"};
    // With nothing removed the result reads "No changes" rather than a count of zero, and the
    // report is empty.
    QTest::newRow("no match") << top << QStringList {"z"} << "All matches" << true
                              << QList<int> {0, 1, 2, 3, 4} << "No changes" << QStringList();

    // Seven 'k' and one 'j', so index 7 is the only row kept. The report lists five rows and sums
    // up the rest: 7 - 5 gives "+ 2 others".
    const QStringList sevenKeys {"k", "k", "k", "k", "k", "k", "k", "j"};
    QTest::newRow("seven removed") << sevenKeys << QStringList {"k"} << "All matches" << true
                                   << QList<int> {7} << "7 row(s) removed"
                                   << QStringList {
                                          "Subtracted row 1 with key 'k'", "Subtracted row 2 with key 'k'",
                                          "Subtracted row 3 with key 'k'", "Subtracted row 4 with key 'k'",
                                          "Subtracted row 5 with key 'k'", "+ 2 others"};
    // Dropping the first 'k' leaves six, one past the five listed, which checks the singular "+ 1
    // other"; 'j' moves to index 6.
    QTest::newRow("six removed") << QStringList(sevenKeys.mid(1)) << QStringList {"k"} << "All matches"
                                 << true << QList<int> {6} << "6 row(s) removed"
                                 << QStringList {
                                        "Subtracted row 1 with key 'k'", "Subtracted row 2 with key 'k'",
                                        "Subtracted row 3 with key 'k'", "Subtracted row 4 with key 'k'",
                                        "Subtracted row 5 with key 'k'", "+ 1 other"};

    QTest::newRow("case counts") << QStringList {"ABC"} << QStringList {"abc"} << "All matches" << true
                                 << QList<int> {0} << "No changes" << QStringList();
    // The report quotes the top table's spelling, 'ABC', not the bottom's 'abc'.
    QTest::newRow("case ignored, key as written")
        << QStringList {"ABC"} << QStringList {"abc"} << "All matches" << false << QList<int>()
        << "1 row(s) removed" << QStringList {"Subtracted row 1 with key 'ABC'"};
    // ' m' differs from 'm' and stays. The whitespace note follows the removal lines and ends with
    // an empty string, which the comparison includes.
    QTest::newRow("leading space counts")
        << QStringList {" m", "m"} << QStringList {"m"} << "All matches" << true << QList<int> {0}
        << "1 row(s) removed"
        << QStringList {"Subtracted row 2 with key 'm'",
                        "1 values with leading or trailing whitespace in the Top key column:",
                        "' m' at row 1", "(keys are whitespace and case sensitive)", ""};
    // An empty key is an ordinary value here: it matches other empty keys instead of being
    // skipped.
    QTest::newRow("empty keys meet") << QStringList {"", "x", ""} << QStringList {""} << "All matches" << true
                                     << QList<int> {1} << "2 row(s) removed"
                                     << QStringList {"Subtracted row 1 with key ''",
                                                     "Subtracted row 3 with key ''"};
    // All three spellings in the top match both bottom keys, so the two keys take rows 4 and 3 and
    // leave 'ÅSE' in row 1.
    QTest::newRow("case ignored past ASCII, last match")
        << QStringList {"ÅSE", "x", "åse", "Åse"} << QStringList {"åSE", "ÅsE"} << "Last match" << false
        << QList<int> {0, 1} << "2 row(s) removed"
        << QStringList {"Subtracted row 4 with key 'Åse'", "Subtracted row 3 with key 'åse'"};
    // Chained QString::arg calls would replace a %1 brought in by an earlier argument, so the key
    // must come out unchanged.
    QTest::newRow("marker in a key is not filled again")
        << QStringList {"a%1"} << QStringList {"a%1"} << "All matches" << true << QList<int>()
        << "1 row(s) removed" << QStringList {"Subtracted row 1 with key 'a%1'"};
}

void TestTransformSubtract::removesTopRowsWithBottomKeys()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(QString, match);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, kept);
    QFETCH(QString, resultText);
    QFETCH(QStringList, info);

    const Rows topRows = keyedRows(top);
    // Column options count from 1: the key is column 1 of the top but column 2 of the bottom, so
    // mixing up the two options would show.
    const TransformRun run = runTransform(
        Subtract, {{"Column_1", "1"}, {"Column_2", "2"}, {"Match", match}, {"Case_Sensitive", caseSensitive}},
        {ownedTable(Top, {"K", "V"}, topRows), ownedTable(Bottom, {"X", "K", "Y"}, [&bottom] {
             Rows rows;
             for (const QString &key : bottom)
                 rows.append({"x", key, "y"});
             return rows;
         }())});
    Rows expected;
    for (const int r : kept)
        expected.append(topRows.at(r));
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), (QStringList {"K", "V"}));
    // The result carries the top's own column ids; none come from the bottom.
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.info, info);
    // Holds for the leading space case as well, since that note goes to info.
    QCOMPARE(run.warnings, QStringList());
    // A top table read from a file stays in its blocks, its rows picked alike.
    const TransformRun blocks = runTransform(
        Subtract, {{"Column_1", "1"}, {"Column_2", "2"}, {"Match", match}, {"Case_Sensitive", caseSensitive}},
        {TransformFixture::inTextBlocks(ownedTable(Top, {"K", "V"}, topRows)), ownedTable(Bottom, {"X", "K", "Y"}, [&bottom] {
             Rows rows;
             for (const QString &key : bottom)
                 rows.append({"x", key, "y"});
             return rows;
         }())});
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(run.dataset));
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.resultText, run.resultText);
    // Cases that keep no rows, such as "case ignored, key as written", are let through by the
    // second condition.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset) || blocks.dataset.isEmpty());
    QCOMPARE(blocks.info, info);
    // The top keys looked up in ranges of two rows on threads, the rows removed as in one pass,
    // the bottom's keys read where they lie in either table's form.
    const Dataset bottomTable = ownedTable(Bottom, {"X", "K", "Y"}, [&bottom] {
        Rows rows;
        for (const QString &key : bottom)
            rows.append({"x", key, "y"});
        return rows;
    }());
    for (const Dataset &topTable :
         {ownedTable(Top, {"K", "V"}, topRows), TransformFixture::inTextBlocks(ownedTable(Top, {"K", "V"}, topRows))}) {
        for (const Dataset &bottomForm : {bottomTable, TransformFixture::inTextBlocks(bottomTable)}) {
            // A named local, so it lasts until the end of the loop body and covers the run below;
            // an unnamed temporary would be gone before it.
            const RowPassesScope passes({0, 2, 3});
            const TransformRun ranges = runTransform(
                Subtract,
                {{"Column_1", "1"}, {"Column_2", "2"}, {"Match", match}, {"Case_Sensitive", caseSensitive}},
                {topTable, bottomForm});
            QCOMPARE(rowsOf(ranges.dataset), expected);
            QCOMPARE(ranges.resultText, resultText);
            QCOMPARE(ranges.info, info);
        }
    }
}

void TestTransformSubtract::keyUnsetKeepsTheTop()
{
    const Dataset top = ownedTable(Top, {"K", "V"}, keyedRows({"a", "b"}));
    // Column_1 is left out although 'a' occurs in both tables, so a run that fell back to some
    // column could lose a row.
    const TransformRun run
        = runTransform(Subtract, {{"Column_2", "1"}}, {top, ownedTable(Bottom, {"K"}, {{"a"}})});
    QCOMPARE(run.dataset, top);
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Top key column')"});
}

void TestTransformSubtract::oneInputPassesThrough()
{
    const Dataset top = ownedTable(Top, {"K", "V"}, keyedRows({"a", "b"}));
    const TransformRun run = runTransform(Subtract, {}, {top});
    QCOMPARE(run.dataset, top);
    QCOMPARE(run.resultText, QStringLiteral("Connect a second dataset"));
    // Only the first warning is checked, as the run also has no options set.
    QCOMPARE(run.warnings.first(), QStringLiteral("2 upstream connections expected"));
}

void TestTransformSubtract::countsUseDigitGroups()
{
    // Distinct keys present in both tables, so every row is removed; 1234 is large enough to need
    // a group separator.
    QStringList many;
    for (int r = 0; r < 1234; ++r)
        many.append(QString::number(r));
    const TransformRun run = runTransform(
        Subtract, {{"Column_1", "1"}, {"Column_2", "1"}},
        {ownedTable(Top, {"K", "V"}, keyedRows(many)), ownedTable(Bottom, {"K", "W"}, keyedRows(many))});
    // The result text groups digits, while the report's remainder, 1234 - 5 = 1229, does not.
    QCOMPARE(run.resultText, QStringLiteral("1,234 row(s) removed"));
    // Numbers inside report lines stay plain.
    QCOMPARE(run.info.last(), QStringLiteral("+ 1229 others"));
}

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file and
// must be visible to it.
MORVANE_TEST(TestTransformSubtract)
#include "test_transformsubtract.moc"
