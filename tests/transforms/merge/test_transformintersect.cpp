/*
 * Runs the Intersect transform on small top and bottom tables and compares rows, header, column
 * identities and report texts with written-out expectations. The result is expected to hold the
 * top rows whose key also stands in the bottom's key column, in top order and with the top's
 * columns only. One data-driven test repeats its cases with inputs held as rows, with inputs in
 * text blocks, and with the work split into ranges of rows. The other tests cover a missing
 * header, an unset key, a single input and large counts. The transforms are registered once,
 * before the first test runs them by name.
 */
#include "core/datasetstorage.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Intersect = QStringLiteral("Intersect");

using namespace MergeFixture;
using TransformFixture::rowsOf;

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared.
// initTestCase() and cleanupTestCase() frame the whole run, and a slot ending in _data supplies
// the rows for the slot of the same name, so the two must be renamed together.
class TestTransformIntersect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void keepsTopRowsWithBottomKeys_data();
    void keepsTopRowsWithBottomKeys();
    void resultHasTheTopColumns();
    void keyUnset();
    void oneInputGivesColumnsOnly();
    void countsUseDigitGroups();
};

void TestTransformIntersect::initTestCase()
{
    // Three formats in one string, parted by line feeds, in force for the whole class.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

// Runs once after the last test, also when a test has failed.
void TestTransformIntersect::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Values must be streamed in the order and with the types of the columns added here. Plain
// literals arrive as QString, so the lists are spelled out as QStringList. Only the keys are given
// per case; keyedRows() makes the rows from them.
void TestTransformIntersect::keepsTopRowsWithBottomKeys_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<bool>("caseSensitive");
    // Row numbers in the report texts start at 1, so index 1 here is the row reported as row 2.
    QTest::addColumn<QList<int>>("kept"); // top rows, 0-based
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QStringList>("warnings");

    // Each top 'b' is kept once although two bottom rows carry that key: 2 rows, not the 4 pairs a
    // join would give. 'a' and 'c' make the 2 top only, 'd' the 1 bottom only. Unique keys are
    // counted apart from rows, hence 1 beside 2. Duplicates go to the warnings, misses to the
    // info.
    QTest::newRow("duplicated keys on both sides")
        << QStringList {"a", "b", "b", "c"} << QStringList {"b", "b", "d"} << true << QList<int> {1, 2}
        << "2 rows with keys in both, 2 top only, 1 bottom only"
        << QStringList {"2 rows have keys in both datasets",
                        "1 unique keys appear in both datasets",
                        "",
                        "2 misses in the Top key column:",
                        "'a' at row 1",
                        "'c' at row 4",
                        "",
                        "1 miss in the Bottom key column:",
                        "'d' at row 3",
                        ""}
        << QStringList {"1 duplicated key in the Top key column:",    "'b' occurs 2 times", "",
                        "1 duplicated key in the Bottom key column:", "'b' occurs 2 times", ""};
    // With no match the single key is a miss on both sides, each listed in its own spelling, and
    // the result has no rows.
    QTest::newRow("case counts") << QStringList {"ABC"} << QStringList {"abc"} << true << QList<int>()
                                 << "0 rows with keys in both, 1 top only, 1 bottom only"
                                 << QStringList {"0 rows have keys in both datasets",
                                                 "0 unique keys appear in both datasets",
                                                 "",
                                                 "1 miss in the Top key column:",
                                                 "'ABC' at row 1",
                                                 "",
                                                 "1 miss in the Bottom key column:",
                                                 "'abc' at row 1",
                                                 ""}
                                 << QStringList();
    // Nothing is missed, so both miss sections drop out, but the closing empty line stays.
    QTest::newRow("case ignored") << QStringList {"ABC"} << QStringList {"abc"} << false << QList<int> {0}
                                  << "1 row with keys in both, 0 top only, 0 bottom only"
                                  << QStringList {"1 rows have keys in both datasets",
                                                  "1 unique keys appear in both datasets", ""}
                                  << QStringList();
    // 'k ' and 'k' are different keys, so both are misses and just 'm' at index 1 is kept. The
    // padded key is listed twice, as a miss and again under whitespace. The bottom has no padded
    // key and therefore no whitespace section.
    QTest::newRow("surrounding spaces count")
        << QStringList {"k ", "m"} << QStringList {"k", "m"} << true << QList<int> {1}
        << "1 row with keys in both, 1 top only, 1 bottom only"
        << QStringList {"1 rows have keys in both datasets",
                        "1 unique keys appear in both datasets",
                        "",
                        "1 miss in the Top key column:",
                        "'k ' at row 1",
                        "",
                        "1 miss in the Bottom key column:",
                        "'k' at row 1",
                        "",
                        "1 values with leading or trailing whitespace in the Top key column:",
                        "'k ' at row 1",
                        "(keys are whitespace and case sensitive)",
                        ""}
        << QStringList();
    // Lists stop after five entries and a last line counts the rest: 6 misses give 5 and '+ 1
    // other miss', 7 padded keys give 5 and '+ 2 others with whitespace'. ' a' has the same
    // padding on both sides, so it matches and is kept, yet still counts as padded in both tables.
    QTest::newRow("more padded keys than are listed")
        << QStringList {" a", "b ", "c ", " d", "e ", "f ", "g "} << QStringList {" a", "x "} << true
        << QList<int> {0} << "1 row with keys in both, 6 top only, 1 bottom only"
        << QStringList {"1 rows have keys in both datasets",
                        "1 unique keys appear in both datasets",
                        "",
                        "6 misses in the Top key column:",
                        "'b ' at row 2",
                        "'c ' at row 3",
                        "' d' at row 4",
                        "'e ' at row 5",
                        "'f ' at row 6",
                        "+ 1 other miss",
                        "",
                        "1 miss in the Bottom key column:",
                        "'x ' at row 2",
                        "",
                        "7 values with leading or trailing whitespace in the Top key column:",
                        "' a' at row 1",
                        "'b ' at row 2",
                        "'c ' at row 3",
                        "' d' at row 4",
                        "'e ' at row 5",
                        "+ 2 others with whitespace",
                        "(keys are whitespace and case sensitive)",
                        "",
                        "2 values with leading or trailing whitespace in the Bottom key column:",
                        "' a' at row 1",
                        "'x ' at row 2",
                        "(keys are whitespace and case sensitive)",
                        ""}
        << QStringList();
    // Misses are counted by row, not by key: five keys missing twice make 10, listed in row order
    // from 'f'. The duplicates start with 'a' although 'f' appears first in the table, and 'f' is
    // the one left to the '+ 1' line. The bottom holds 'a' once and gets no duplicate section.
    QTest::newRow("more keys than are listed")
        << QStringList {"f", "e", "d", "c", "b", "a", "a", "b", "c", "d", "e", "f"} << QStringList {"a"} << true
        << QList<int> {5, 6} << "2 rows with keys in both, 10 top only, 0 bottom only"
        << QStringList {"2 rows have keys in both datasets",
                        "1 unique keys appear in both datasets",
                        "",
                        "10 misses in the Top key column:",
                        "'f' at row 1",
                        "'e' at row 2",
                        "'d' at row 3",
                        "'c' at row 4",
                        "'b' at row 5",
                        "+ 5 other misses",
                        ""}
        << QStringList {"6 duplicated keys in the Top key column:",
                        "'a' occurs 2 times",
                        "'b' occurs 2 times",
                        "'c' occurs 2 times",
                        "'d' occurs 2 times",
                        "'e' occurs 2 times",
                        "+ 1 other duplicate",
                        ""};
    // The four spellings are one key once case is ignored, beyond ASCII too. Reports show it in
    // lower case, even for the bottom, where it is written 'Åse' and 'åsE'. The kept rows 0 and 2
    // are compared with the top's own spelling.
    QTest::newRow("case ignored past ASCII")
        << QStringList {"ÅSE", "x", "åse"} << QStringList {"Åse", "åsE"} << false << QList<int> {0, 2}
        << "2 rows with keys in both, 1 top only, 0 bottom only"
        << QStringList {"2 rows have keys in both datasets",
                        "1 unique keys appear in both datasets",
                        "",
                        "1 miss in the Top key column:",
                        "'x' at row 2",
                        ""}
        << QStringList {"1 duplicated key in the Top key column:", "'åse' occurs 2 times (case insensitive)", "",
                        "1 duplicated key in the Bottom key column:", "'åse' occurs 2 times (case insensitive)",
                        ""};
    // An empty text is a key like another: it matches an empty key in the bottom and is not
    // reported as missing.
    QTest::newRow("empty keys meet") << QStringList {"", "x"} << QStringList {""} << true << QList<int> {0}
                                     << "1 row with keys in both, 1 top only, 0 bottom only"
                                     << QStringList {"1 rows have keys in both datasets",
                                                     "1 unique keys appear in both datasets",
                                                     "",
                                                     "1 miss in the Top key column:",
                                                     "'x' at row 2",
                                                     ""}
                                     << QStringList();
}

// Makes six runs per case: one from rows, one with the top in text blocks, and four in ranges for
// the pairings of both input forms. A difference between them points to a storage form or to the
// merging of ranges rather than to the matching rule.
void TestTransformIntersect::keepsTopRowsWithBottomKeys()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, kept);
    QFETCH(QString, resultText);
    QFETCH(QStringList, info);
    QFETCH(QStringList, warnings);

    // Kept in a variable because the expected rows are picked from these very cells by index.
    const Rows topRows = keyedRows(top);
    const TransformRun run = runTransform(
        Intersect, FirstColumns + ParameterValues {{"Case_Sensitive", caseSensitive}},
        {ownedTable(Top, {"K", "V"}, topRows), ownedTable(Bottom, {"K", "W"}, keyedRows(bottom))});
    Rows expected;
    for (const int r : kept)
        expected.append(topRows.at(r));
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), (QStringList {"K", "V"}));
    // Columns 1 and 2 of the top keep their identities; the bottom adds neither its 'W' column nor
    // an identity.
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.info, info);
    QCOMPARE(run.warnings, warnings);
    // A top table read from a file stays in its blocks, its rows picked alike.
    const TransformRun blocks = runTransform(
        Intersect, FirstColumns + ParameterValues {{"Case_Sensitive", caseSensitive}},
        {TransformFixture::inTextBlocks(ownedTable(Top, {"K", "V"}, topRows)), ownedTable(Bottom, {"K", "W"}, keyedRows(bottom))});
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(run.dataset));
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.resultText, run.resultText);
    // A case that keeps no rows, such as 'case counts', has no text to hold in blocks, so an empty
    // result passes as well.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset) || blocks.dataset.isEmpty());
    QCOMPARE(blocks.info, info);
    // Keys looked up, counted and reported in ranges of two rows on threads, as in one pass, the
    // bottom's keys read where they lie in either table's form.
    const Dataset bottomTable = ownedTable(Bottom, {"K", "W"}, keyedRows(bottom));
    // The braced lists hold their tables until the loops end, so the references stay valid.
    for (const Dataset &topTable :
         {ownedTable(Top, {"K", "V"}, topRows), TransformFixture::inTextBlocks(ownedTable(Top, {"K", "V"}, topRows))}) {
        for (const Dataset &bottomForm : {bottomTable, TransformFixture::inTextBlocks(bottomTable)}) {
            // The scope object needs a name: an unnamed temporary would be gone before the run
            // starts. Cases with seven or twelve top keys take several ranges of two rows, so
            // counts, row numbers and the five-entry limit have to come out right across range
            // borders.
            const RowPassesScope passes({0, 2, 3});
            const TransformRun ranges
                = runTransform(Intersect, FirstColumns + ParameterValues {{"Case_Sensitive", caseSensitive}},
                               {topTable, bottomForm});
            // Compared with the expectations themselves, order included, so ranges finishing in a
            // different order must not show in the result.
            QCOMPARE(rowsOf(ranges.dataset), expected);
            QCOMPARE(ranges.resultText, resultText);
            QCOMPARE(ranges.info, info);
            QCOMPARE(ranges.warnings, warnings);
        }
    }
}

// The key stands in column 2 of the top and column 3 of the bottom. 'k' is found there, 'j' is
// not, and one row of two cells is left although the bottom is four columns wide.
void TestTransformIntersect::resultHasTheTopColumns()
{
    // Whatever the bottom's width, and without a header when the top has none.
    const TransformRun run = runTransform(Intersect, {{"Column_1", "2"}, {"Column_2", "3"}},
                                          {ownedTable(Top, {}, {{"1", "k"}, {"2", "j"}}),
                                           ownedTable(Bottom, {"A", "B", "C", "D"}, {{"", "", "k", ""}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", "k"}}));
    QVERIFY(!run.dataset.hasHeader());
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}));
}

// 'a' is in both tables, but without the bottom key nothing is looked up: the columns stay, the
// rows go, and the info is empty. The result text has its own wording for this case, and the
// warning names the option by its label, not as Column_2.
void TestTransformIntersect::keyUnset()
{
    const TransformRun run
        = runTransform(Intersect, {{"Column_1", "1"}},
                       {ownedTable(Top, {"K", "V"}, keyedRows({"a"})), ownedTable(Bottom, {"K"}, {{"a"}})});
    QCOMPARE(rowsOf(run.dataset), Rows());
    QCOMPARE(run.dataset.headerList(), (QStringList {"K", "V"}));
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}));
    QCOMPARE(run.resultText, QStringLiteral("0 intersecting rows"));
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Bottom key column')"});
}

// Neither the second input nor the key columns are given. The two top rows are dropped and the
// columns remain; just the first warning is compared.
void TestTransformIntersect::oneInputGivesColumnsOnly()
{
    const TransformRun run
        = runTransform(Intersect, {}, {ownedTable(Top, {"K", "V"}, keyedRows({"a", "b"}))});
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), (QStringList {"K", "V"}));
    QCOMPARE(run.resultText, QStringLiteral("Connect a second dataset"));
    QCOMPARE(run.warnings.first(), QStringLiteral("2 upstream connections expected"));
}

// The keys '0' to '1233' are distinct and the same on both sides, so rows and unique keys both
// count 1234, enough to need a group separator.
void TestTransformIntersect::countsUseDigitGroups()
{
    QStringList many;
    for (int r = 0; r < 1234; ++r)
        many.append(QString::number(r));
    const TransformRun run = runTransform(
        Intersect, FirstColumns,
        {ownedTable(Top, {"K", "V"}, keyedRows(many)), ownedTable(Bottom, {"K", "W"}, keyedRows(many))});
    QCOMPARE(run.resultText, QStringLiteral("1,234 rows with keys in both, 0 top only, 0 bottom only"));
    // Only the two lines that carry large counts are compared.
    QCOMPARE(
        run.info.mid(0, 2),
        (QStringList {"1,234 rows have keys in both datasets", "1,234 unique keys appear in both datasets"}));
}

// The moc output included below needs the full class definition before it, so it stays at the end.
MORVANE_TEST(TestTransformIntersect)
#include "test_transformintersect.moc"
