/*
 * Runs the Join transform on small top and bottom tables, matched by key or by row number, and
 * compares rows, header, column identities, report texts and the storage form of the result. Keyed
 * results are expected as matched pairs first, then top rows without a partner, then bottom rows
 * without one. Several tests repeat a join with inputs in text blocks or with rows handled in
 * ranges, and expect the same outcome as from plain rows. Later tests cover column identities,
 * marks, large counts and a single input. The transforms must be registered before a run, which
 * the class does once at its start.
 */
#include "core/datasetstorage.h"
#include "core/runcontext.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Join = QStringLiteral("Join");

using namespace MergeFixture;
using TransformFixture::awkwardTable;
using TransformFixture::inTextBlocks;
using TransformFixture::reversedInTextBlocks;
using TransformFixture::rowsOf;

// Adds options to the shared key columns. The callers pass no key column of their own; a case
// keyed by other columns writes out its ParameterValues in full.
ParameterValues keyedBy(const ParameterValues &more)
{
    return FirstColumns + more;
}

} // namespace

// Four of the tests are fed by a _data slot of the same name. The others build their tables
// themselves, mostly because they look at identities, marks or counts that do not fit a common set
// of columns.
class TestTransformJoin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void byKey_data();
    void byKey();
    void byRowNumber_data();
    void byRowNumber();
    void byRowNumberReadsInPlace_data();
    void byRowNumberReadsInPlace();
    void columnIdentities();
    void onePartnerEachKeepsTheTopBlocks();
    void everyPartnerJoinsInBlocks_data();
    void everyPartnerJoinsInBlocks();
    void countsUseDigitGroups();
    void oneInputPassesThrough();
};

void TestTransformJoin::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformJoin::cleanupTestCase()
{
    removeTransformPrototypes();
}

// The values of a case are streamed in the order of these columns. An empty header list means that
// the table has no header, for the inputs as well as for the expected result.
void TestTransformJoin::byKey_data()
{
    QTest::addColumn<QStringList>("topHeader");
    QTest::addColumn<Rows>("top");
    QTest::addColumn<QStringList>("bottomHeader");
    QTest::addColumn<Rows>("bottom");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QStringList>("warnings");

    const QStringList topHeader {"K", "T"};
    const QStringList bottomHeader {"K", "B"};
    // 'a' stands twice on both sides, 'b' only in the top and 'c' only in the bottom. The same two
    // tables therefore give 4 rows for an inner join, 5 for left or right and 6 for full outer.
    const Rows top {{"a", "t1"}, {"a", "t2"}, {"b", "t3"}};
    const Rows bottom {{"a", "b1"}, {"a", "b2"}, {"c", "b3"}};
    // Pairs run through the top rows first and, within a top row, through its bottom partners in
    // bottom order. The key appears once, in the top's column.
    const Rows pairs {{"a", "t1", "b1"}, {"a", "t1", "b2"}, {"a", "t2", "b1"}, {"a", "t2", "b2"}};
    const QStringList header {"K", "T", "B"};
    // This line counts the matched pairs alone, so it stays at 4 where unmatched rows raise the
    // result to 5 or 6.
    const QStringList fourBoth {"4 rows have keys in both datasets"};

    QTest::newRow("inner") << topHeader << top << bottomHeader << bottom << FirstColumns << header << pairs
                           << "4 rows joined" << fourBoth << QStringList();
    // The unmatched 'b' comes after the pairs, with an empty cell for the bottom's column.
    QTest::newRow("left") << topHeader << top << bottomHeader << bottom
                          << keyedBy({{"Include_Non_Matching_1", true}}) << header
                          << pairs + Rows {{"b", "t3", ""}} << "5 rows joined" << fourBoth << QStringList();
    QTest::newRow("right: the bottom key stands in the top key column")
        << topHeader << top << bottomHeader << bottom << keyedBy({{"Include_Non_Matching_2", true}}) << header
        << pairs + Rows {{"c", "", "b3"}} << "5 rows joined" << fourBoth << QStringList();
    // With both options on, the top's unmatched rows come before the bottom's.
    QTest::newRow("full outer") << topHeader << top << bottomHeader << bottom
                                << keyedBy(
                                       {{"Include_Non_Matching_1", true}, {"Include_Non_Matching_2", true}})
                                << header << pairs + Rows {{"b", "t3", ""}, {"c", "", "b3"}}
                                << "6 rows joined" << fourBoth << QStringList();
    // The result follows the top's order: 'x' finds b2 and 'y' finds b1, although the bottom lists
    // them the other way round. The bottom's key is dropped from between B and C, and those two
    // close up.
    QTest::newRow("key in the second columns")
        << QStringList {"T", "K"} << Rows {{"t1", "x"}, {"t2", "y"}} << QStringList {"B", "K", "C"}
        << Rows {{"b1", "y", "c1"}, {"b2", "x", "c2"}}
        << ParameterValues {{"Column_1", "2"}, {"Column_2", "2"}} << QStringList {"T", "K", "B", "C"}
        << Rows {{"t1", "x", "b2", "c2"}, {"t2", "y", "b1", "c1"}} << "2 rows joined"
        << QStringList {"2 rows have keys in both datasets"} << QStringList();

    // One key in two spellings: no row when case counts, one row when it is ignored, with the
    // top's 'ABC' in the key column.
    const Rows upper {{"ABC", "t"}};
    const Rows lower {{"abc", "b"}};
    QTest::newRow("case counts") << topHeader << upper << bottomHeader << lower << FirstColumns << header
                                 << Rows() << "0 rows joined"
                                 << QStringList {"0 rows have keys in both datasets"} << QStringList();
    QTest::newRow("case ignored, cells as written")
        << topHeader << upper << bottomHeader << lower << keyedBy({{"Case_Sensitive", false}}) << header
        << Rows {{"ABC", "t", "b"}} << "1 row joined" << QStringList {"1 rows have keys in both datasets"}
        << QStringList();
    // No key matches, so the one row comes from the bottom alone, its key placed in the top's key
    // column. The result text counts that row while the info line reports 0 matches.
    QTest::newRow("case ignored, bottom-only key as written")
        << topHeader << Rows {{"x", "t"}} << bottomHeader << lower
        << keyedBy({{"Case_Sensitive", false}, {"Include_Non_Matching_2", true}}) << header
        << Rows {{"abc", "", "b"}} << "1 row joined" << QStringList {"0 rows have keys in both datasets"}
        << QStringList();
    // 'x' is the second top row but moves behind 'b': the matched rows are gathered first, even
    // when no key has more than one partner.
    QTest::newRow("left, one partner each: the top rows without one come last")
        << topHeader << Rows {{"a", "t1"}, {"x", "t2"}, {"b", "t3"}} << bottomHeader
        << Rows {{"b", "b1"}, {"a", "b2"}} << keyedBy({{"Include_Non_Matching_1", true}}) << header
        << Rows {{"a", "t1", "b2"}, {"b", "t3", "b1"}, {"x", "t2", ""}} << "3 rows joined"
        << QStringList {"2 rows have keys in both datasets"} << QStringList();
    // The two 'c' rows stay separate and keep their places around 'd'; unmatched rows are neither
    // merged nor sorted by key.
    QTest::newRow("right: bottom-only rows in bottom order")
        << topHeader << Rows {{"a", "t1"}} << bottomHeader
        << Rows {{"c", "b1"}, {"a", "b2"}, {"d", "b3"}, {"c", "b4"}}
        << keyedBy({{"Include_Non_Matching_2", true}}) << header
        << Rows {{"a", "t1", "b2"}, {"c", "", "b1"}, {"d", "", "b3"}, {"c", "", "b4"}} << "4 rows joined"
        << QStringList {"1 rows have keys in both datasets"} << QStringList();
    // The escapes are a capital and a small a with diaeresis, which must meet like 'Ab' and 'aB'
    // do. The cells keep the top's spelling.
    QTest::newRow("case ignored, letters beyond ASCII")
        << topHeader << Rows {{"\u00C4B", "t1"}, {"Ab", "t2"}} << bottomHeader
        << Rows {{"\u00E4b", "b1"}, {"aB", "b2"}} << keyedBy({{"Case_Sensitive", false}}) << header
        << Rows {{"\u00C4B", "t1", "b1"}, {"Ab", "t2", "b2"}} << "2 rows joined"
        << QStringList {"2 rows have keys in both datasets"} << QStringList();
    // Empty keys match each other. 'x' has no partner and is left out, as unmatched rows were not
    // asked for.
    QTest::newRow("empty keys join") << topHeader << Rows {{"", "t1"}, {"x", "t2"}} << bottomHeader
                                     << Rows {{"", "b1"}} << FirstColumns << header << Rows {{"", "t1", "b1"}}
                                     << "1 row joined" << QStringList {"1 rows have keys in both datasets"}
                                     << QStringList();

    // The detailed report follows the line of matches in the same info list. ' x' and 'x' differ
    // by a space, so both are misses and only 'y' joins. The padded key is listed again in a
    // section of its own, which ends with an empty line.
    QTest::newRow("detailed report: spaces count")
        << topHeader << Rows {{" x", "t1"}, {"y", "t2"}} << bottomHeader << Rows {{"x", "b1"}, {"y", "b2"}}
        << keyedBy({{"Detailed_Report", true}}) << header << Rows {{"y", "t2", "b2"}} << "1 row joined"
        << QStringList {"1 rows have keys in both datasets",
                        "1 miss in the Top key column:",
                        "' x' at row 1",
                        "",
                        "1 miss in the Bottom key column:",
                        "'x' at row 1",
                        "",
                        "1 unique keys appear in both datasets",
                        "1 top only",
                        "1 bottom only",
                        "1 values with leading or trailing whitespace in the Top key column:",
                        "' x' at row 1",
                        "(keys are whitespace and case sensitive)",
                        ""}
        << QStringList();
    // Rows in the report count from 1, so 'b' at index 2 is at row 3. The 4 in the first line are
    // pairs, whereas the unique count is 1, since 'a' is the one shared key. Duplicates go to the
    // warnings; without the detailed report the same tables give none.
    QTest::newRow("detailed report: duplicates")
        << topHeader << top << bottomHeader << bottom << keyedBy({{"Detailed_Report", true}}) << header
        << pairs << "4 rows joined"
        << QStringList {"4 rows have keys in both datasets",
                        "1 miss in the Top key column:",
                        "'b' at row 3",
                        "",
                        "1 miss in the Bottom key column:",
                        "'c' at row 3",
                        "",
                        "1 unique keys appear in both datasets",
                        "1 top only",
                        "1 bottom only"}
        << QStringList {"1 duplicated key in the Top key column:",    "'a' occurs 2 times", "",
                        "1 duplicated key in the Bottom key column:", "'a' occurs 2 times", ""};

    // The number is the column's place in the bottom table, not in the result: the key was column
    // 1 and is dropped, so the remaining column is named '2' although it stands third.
    QTest::newRow("only the top has a header: bottom columns by number")
        << topHeader << top << QStringList() << bottom << FirstColumns << QStringList {"K", "T", "2"} << pairs
        << "4 rows joined" << fourBoth << QStringList();
    QTest::newRow("no header") << QStringList() << top << QStringList() << bottom << FirstColumns
                               << QStringList() << pairs << "4 rows joined" << fourBoth << QStringList();

    // With a key missing the top comes through whole, rows and header, where Intersect would
    // return its columns without rows.
    QTest::newRow("bottom key unset: top unchanged")
        << topHeader << top << bottomHeader << bottom << ParameterValues {{"Column_1", "1"}} << topHeader
        << top << "No changes" << QStringList() << QStringList {"1 option not set ('Bottom key column')"};
    // 'a' and 'z' differ but stand in the same row, so they join. Without a key no column is
    // dropped, which puts 'K' in the header twice, and the unset key columns bring no warning.
    QTest::newRow("row number mode ignores keys")
        << topHeader << Rows {{"a", "t1"}} << bottomHeader << Rows {{"z", "b1"}}
        << ParameterValues {{"By", "Row number"}} << QStringList {"K", "T", "K", "B"}
        << Rows {{"a", "t1", "z", "b1"}} << "1 row joined"
        << QStringList {"1 row used from 1 in top dataset", "1 row used from 1 in bottom dataset"}
        << QStringList();
}

// Runs a case three times with the same expectations, so neither the storage form of the inputs
// nor the splitting into ranges may change rows, order or reports.
void TestTransformJoin::byKey()
{
    QFETCH(QStringList, topHeader);
    QFETCH(Rows, top);
    QFETCH(QStringList, bottomHeader);
    QFETCH(Rows, bottom);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, resultText);
    QFETCH(QStringList, info);
    QFETCH(QStringList, warnings);

    // The same join of inputs read as rows of texts, of inputs still in blocks of text, and of
    // those with the top's keys found in ranges of one row on threads.
    const Dataset topTable = ownedTable(Top, topHeader, top);
    const Dataset bottomTable = ownedTable(Bottom, bottomHeader, bottom);
    for (const int inputs : {0, 1, 2}) {
        const bool blocks = inputs > 0;
        // The type is spelled out because a bare braced list cannot be an operand of the
        // conditional operator. For the first two rounds the scope is given the setting already in
        // force, so one declaration serves all three and lives through the run.
        const RowPassesScope passes(inputs == 2 ? RunContext::ParallelRowPasses {0, 1, 3}
                                                : RunContext::current().parallelRowPasses);
        const TransformRun run = runTransform(
            Join, values,
            {blocks ? inTextBlocks(topTable) : topTable, blocks ? inTextBlocks(bottomTable) : bottomTable});
        QCOMPARE(run.status, NodeStatus::UpToDate);
        QCOMPARE(rowsOf(run.dataset), rows);
        // Checked besides the header list, because an empty expected list stands for a table
        // without a header.
        QCOMPARE(run.dataset.hasHeader(), !header.isEmpty());
        QCOMPARE(run.dataset.headerList(), header);
        QCOMPARE(run.resultText, resultText);
        QCOMPARE(run.info, info);
        QCOMPARE(run.warnings, warnings);
    }
}

// Describes joins of the 3 top rows and 5 bottom rows that byRowNumber() builds.
void TestTransformJoin::byRowNumber_data()
{
    QTest::addColumn<bool>("includeTop");
    QTest::addColumn<bool>("includeBottom");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("topUsed");
    QTest::addColumn<QString>("bottomUsed");

    // The row count follows from the two options: the shorter side with neither, the longer with
    // both, otherwise the length of the side that is included. The bottom's used rows are then 3
    // or 5, while the top's 3 are used in all four cases.
    QTest::newRow("neither: the shorter") << false << false << 3 << "3 rows used from 3 in top dataset"
                                          << "3 rows used from 5 in bottom dataset";
    QTest::newRow("both: the longer") << true << true << 5 << "3 rows used from 3 in top dataset"
                                      << "5 rows used from 5 in bottom dataset";
    QTest::newRow("top only: the top's") << true << false << 3 << "3 rows used from 3 in top dataset"
                                         << "3 rows used from 5 in bottom dataset";
    QTest::newRow("bottom only: the bottom's") << false << true << 5 << "3 rows used from 3 in top dataset"
                                               << "5 rows used from 5 in bottom dataset";
}

void TestTransformJoin::byRowNumber()
{
    QFETCH(bool, includeTop);
    QFETCH(bool, includeBottom);
    QFETCH(int, rowCount);
    QFETCH(QString, topUsed);
    QFETCH(QString, bottomUsed);

    const Rows top {{"t1"}, {"t2"}, {"t3"}};
    const Rows bottom {{"b1", "c1"}, {"b2", "c2"}, {"b3", "c3"}, {"b4", "c4"}, {"b5", "c5"}};
    // No key columns are set, and the empty list of warnings below shows that this mode does not
    // ask for them.
    const TransformRun run = runTransform(Join,
                                          {{"By", "Row number"},
                                           {"Include_Non_Matching_1", includeTop},
                                           {"Include_Non_Matching_2", includeBottom}},
                                          {ownedTable(Top, {}, top), ownedTable(Bottom, {"B", "C"}, bottom)});

    Rows expected;
    for (int r = 0; r < rowCount; ++r) {
        // Past its third row the top gives one empty cell, for its one column. The bottom needs no
        // such filler, as rowCount is at most 5, its full length.
        const QStringList topCells = r < top.size() ? top.at(r) : QStringList {""};
        expected.append(topCells + bottom.at(r));
    }
    QCOMPARE(rowsOf(run.dataset), expected);
    // The side without a header is named by its column numbers.
    QCOMPARE(run.dataset.headerList(), (QStringList {"1", "B", "C"}));
    // Joined by row number, the bottom keeps its first column too; none is dropped as a key.
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1}) + ownedIds(Bottom, {1, 2}));
    // Counts of 3 and 5 need neither the singular form nor a digit group, so plain substitution is
    // enough.
    QCOMPARE(run.resultText, QStringLiteral("%1 rows joined").arg(rowCount));
    QCOMPARE(run.info, (QStringList {topUsed, bottomUsed}));
    QCOMPARE(run.warnings, QStringList());
}

// The expected lengths are 23, 23, 23 and 9 rows. Odd lengths do not divide evenly into the ranges
// of two rows used below, and the shorter side runs out partway through the result in the cases
// that go on to 23.
void TestTransformJoin::byRowNumberReadsInPlace_data()
{
    QTest::addColumn<bool>("includeTop");
    QTest::addColumn<bool>("includeBottom");
    QTest::addColumn<int>("topRows");
    QTest::addColumn<int>("bottomRows");
    QTest::newRow("top longer, both") << true << true << 23 << 17;
    QTest::newRow("bottom longer, both") << true << true << 17 << 23;
    QTest::newRow("bottom longer, bottom only") << false << true << 9 << 23;
    QTest::newRow("top longer, neither") << false << false << 23 << 9;
}

// Inputs in blocks, read in place and joined in ranges of rows on threads, give the rows of inputs
// held as rows of texts, in blocks of their own.
void TestTransformJoin::byRowNumberReadsInPlace()
{
    QFETCH(bool, includeTop);
    QFETCH(bool, includeBottom);
    QFETCH(int, topRows);
    QFETCH(int, bottomRows);

    const Dataset top = awkwardTable(topRows);
    Rows bottomCells;
    // Every third row has a null string in its last cell, the others a letter beyond ASCII: row 0
    // gives 'b0' and nothing, row 1 gives 'b1' and 'é1'.
    for (int r = 0; r < bottomRows; ++r)
        bottomCells.append(
            {QStringLiteral("b%1").arg(r), r % 3 == 0 ? QString() : QStringLiteral("\u00e9%1").arg(r)});
    const Dataset bottom = ownedTable(Bottom, {"B", "C"}, bottomCells);
    const ParameterValues values {{"By", "Row number"},
                                  {"Include_Non_Matching_1", includeTop},
                                  {"Include_Non_Matching_2", includeBottom}};
    // The reference run takes the bottom in its written order, whereas the runs below take it
    // reversed. Only the top's cells, the counts and the texts can be compared with this run;
    // reversing changes no length.
    const TransformRun rows = runTransform(Join, values, {top, bottom});
    QCOMPARE(rows.status, NodeStatus::UpToDate);
    // A range of 1000 rows takes in the longest table here, 23 rows, whole; ranges of 2 split it.
    for (const int rangeRows : {1000, 2}) {
        const RowPassesScope passes({0, rangeRows, 3});
        const TransformRun blocks
            = runTransform(Join, values, {inTextBlocks(top), reversedInTextBlocks(bottom)});
        QCOMPARE(blocks.dataset.rowCount(), rows.dataset.rowCount());
        QCOMPARE(blocks.dataset.headerList(), rows.dataset.headerList());
        QCOMPARE(blocks.resultText, rows.resultText);
        QCOMPARE(blocks.info, rows.info);
        QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset));
        for (int r = 0; r < rows.dataset.rowCount(); ++r) {
            // The first five cells come from the top and are compared with the reference run; the
            // rest come from the bottom and are compared with its table.
            const QStringList cells = blocks.dataset.row(RowIndex(r));
            QCOMPARE(cells.mid(0, 5), rows.dataset.row(RowIndex(r)).mid(0, 5));
            // The bottom's rows, picked in reverse.
            const int b = bottomRows - 1 - r;
            // With 17 bottom rows, result row 0 shows bottom row 16 and result row 16 shows bottom
            // row 0. From result row 17 on the index would be negative, so the length is tested
            // first and two empty cells are expected.
            const QStringList bottomCells = r < bottomRows ? bottom.row(RowIndex(b)) : QStringList {"", ""};
            QCOMPARE(cells.mid(5), bottomCells);
        }
    }
}

// Runs the same join twice, first with inputs of different owners, then with both inputs owned by
// Top.
void TestTransformJoin::columnIdentities()
{
    const Rows top {{"a", "t"}};
    const Rows bottom {{"x", "a", "y"}};
    // The bottom's key is its middle column, so columns 1 and 3 are left and their identities keep
    // the gap.
    const ParameterValues keys {{"Column_1", "1"}, {"Column_2", "2"}};

    // Each column keeps the identity of its source; the bottom key column is left out.
    TransformRun run = runTransform(Join, keys, {ownedTable(Top, {}, top), ownedTable(Bottom, {}, bottom)});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"a", "t", "x", "y"}}));
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}) + ownedIds(Bottom, {1, 3}));

    // Inputs from one source: repeated identities are replaced by fresh ones of the item.
    run = runTransform(Join, keys, {ownedTable(Top, {}, top), ownedTable(Top, {}, bottom)});
    // The bottom's column 1 would repeat an identity the top has already brought, so it gets one
    // owned by the joining item. Its column 3 clashes with nothing and stays as it was. The key
    // column, number 2, is gone and needs no replacement.
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}) + ownedIds(run.nodeId, {1}) + ownedIds(Top, {3}));
}

void TestTransformJoin::onePartnerEachKeepsTheTopBlocks()
{
    // The top's rows are not copied into rows of texts, and its marks do not come along.
    Dataset top = inTextBlocks(ownedTable(Top, {"K", "T"}, {{"a", "t1"}, {"x", "t2"}, {"b", "t3"}}));
    // The marks sit on the first row, 'a', which is also the first row of the result. If they were
    // carried over they would show at the same place, which is what the checks on the result's
    // marks look for.
    top.mutableMarks().raiseSeverity(0, 1, 2);
    top.mutableMarks().addDrilldownRow(RowIndex(0), ColumnIndex(1), RowIndex(2));
    // The partners stand in the opposite order to the top's and the key is in the middle column,
    // so both rows and columns have to be picked, not just appended.
    const Dataset bottom
        = inTextBlocks(ownedTable(Bottom, {"B", "K", "C"}, {{"b1", "b", "c1"}, {"b2", "a", "c2"}}));
    const TransformRun run = runTransform(
        Join, {{"Column_1", "1"}, {"Column_2", "2"}, {"Include_Non_Matching_1", true}}, {top, bottom});
    // 'x' has no partner and moves to the end, with empty cells for both bottom columns.
    QCOMPARE(rowsOf(run.dataset),
             (Rows {{"a", "t1", "b2", "c2"}, {"b", "t3", "b1", "c1"}, {"x", "t2", "", ""}}));
    QVERIFY(DatasetStorage::holdsTextBlocks(run.dataset));
    QVERIFY(!run.dataset.marks().hasVerification());
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(1)), QList<RowIndex>());
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}) + ownedIds(Bottom, {1, 3}));
}

void TestTransformJoin::everyPartnerJoinsInBlocks_data()
{
    QTest::addColumn<bool>("inBlocks");
    QTest::newRow("inputs as rows of texts") << false;
    QTest::newRow("inputs in blocks of text") << true;
}

// Joins tables where 'a' stands twice on each side, 'x' only in the top and 'y' only in the
// bottom, and expects the same rows and a result in text blocks whichever form the inputs have.
void TestTransformJoin::everyPartnerJoinsInBlocks()
{
    QFETCH(bool, inBlocks);

    // The pairs of a key shared on both sides and the rows of either side without a partner go
    // into blocks of text of the result's own; a short row of the top reads as empty cells.
    Dataset top = ownedTable(Top, {"K", "T", "U"}, {{"a", "t1", "u1"}, {"x", "t2", ""}, {"a", "t3", "u3"}});
    // Built by hand because the row of 'x' must end after two cells. The table made above spells
    // its third cell out as an empty text; both forms lead to the same expected rows.
    if (inBlocks) {
        TextBlock rows;
        for (const QStringList &cells : Rows {{"a", "t1", "u1"}, {"x", "t2"}, {"a", "t3", "u3"}}) {
            for (const QString &cell : cells)
                rows.appendCell(cell);
            rows.endRow();
        }
        Dataset ragged;
        // The width is stated outright, as not every row has three cells.
        ragged.setColumnCount(3);
        // The block is handed over here and must not be used afterwards.
        ragged.appendTextRows(std::move(rows));
        // Header and identities are read from the first form of the table before it is replaced,
        // so the checks after the run hold for both forms.
        ragged.setHeader(top.headerList());
        ragged.setColumnIds(top.columnIds());
        top = ragged;
    }
    const Dataset bottomTable = ownedTable(Bottom, {"B", "K"}, {{"b1", "a"}, {"b2", "a"}, {"b3", "y"}});
    const TransformRun run = runTransform(Join,
                                          {{"Column_1", "1"},
                                           {"Column_2", "2"},
                                           {"Include_Non_Matching_1", true},
                                           {"Include_Non_Matching_2", true}},
                                          {top, inBlocks ? inTextBlocks(bottomTable) : bottomTable});
    // Two top rows times two bottom rows make four pairs; with 'x' and 'y' that is six. 'y' goes
    // into the top's key column and leaves T and U empty.
    QCOMPARE(rowsOf(run.dataset),
             (Rows {{"a", "t1", "u1", "b1"},
                    {"a", "t1", "u1", "b2"},
                    {"a", "t3", "u3", "b1"},
                    {"a", "t3", "u3", "b2"},
                    {"x", "t2", "", ""},
                    {"y", "", "", "b3"}}));
    QVERIFY(DatasetStorage::holdsTextBlocks(run.dataset));
    QCOMPARE(run.dataset.headerList(), (QStringList {"K", "T", "U", "B"}));
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2, 3}) + ownedIds(Bottom, {1}));
    QCOMPARE(run.resultText, QStringLiteral("6 rows joined"));
}

// Both modes word their counts separately, so each is run with 1234 rows, which need a group
// separator. Row number mode shows two counts in each info line, rows used and rows present, and
// both must be grouped.
void TestTransformJoin::countsUseDigitGroups()
{
    Rows rows;
    for (int r = 0; r < 1234; ++r)
        rows.append({QString::number(r)});
    const TransformRun run = runTransform(Join, {{"By", "Row number"}},
                                          {ownedTable(Top, {}, rows), ownedTable(Bottom, {}, rows)});
    QCOMPARE(run.resultText, QStringLiteral("1,234 rows joined"));
    QCOMPARE(run.info,
             (QStringList {"1,234 rows used from 1,234 in top dataset",
                           "1,234 rows used from 1,234 in bottom dataset"}));
    // The values '0' to '1233' are distinct, so each row finds one partner and the keyed join has
    // 1234 rows as well.
    const TransformRun keyed
        = runTransform(Join, FirstColumns, {ownedTable(Top, {}, rows), ownedTable(Bottom, {}, rows)});
    QCOMPARE(keyed.resultText, QStringLiteral("1,234 rows joined"));
    QCOMPARE(keyed.info, QStringList {"1,234 rows have keys in both datasets"});
}

// Without a second input the table passes through with its rows, unlike Intersect, which returns
// columns only.
void TestTransformJoin::oneInputPassesThrough()
{
    const Dataset input = ownedTable(Top, {"K", "T"}, {{"a", "t"}});
    const TransformRun run = runTransform(Join, {}, {input});
    QCOMPARE(run.dataset, input);
    // Identities get a check of their own besides the comparison of the tables.
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("Connect a second dataset"));
    // The missing input is reported before the unset options. Both key columns share one warning,
    // in the plural, with their labels in one list.
    QCOMPARE(run.warnings,
             (QStringList {"2 upstream connections expected",
                           "2 options not set ('Top key column','Bottom key column')"}));
}

MORVANE_TEST(TestTransformJoin)
#include "test_transformjoin.moc"
