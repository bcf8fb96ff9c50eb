/*
 * Checks how rows with equal or similar keys are removed, kept or described, and how their keys
 * are formed. keyed builds a table that pairs each key with its input row number, find runs
 * findDuplicates on it and gathers the result and both counts in a Run, and the rows left are
 * compared with literal expectations. Columns to match are numbered from 1 while cells are read by
 * indexes from 0, so {1} is the key and ColumnIndex(1) the row number. Further cases follow
 * progress reports, the stop flag, drilldown marks and input held as blocks of text.
 */
#include "core/datasetstorage.h"
#include "transforms/row/duplicatematcher.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "transforms/row/dedupeprogress.h"

#include <QtTest>

#include <atomic>

namespace {

using TransformFixture::Rows;

// Every column gets an id of node 70 with serials from 1, so a table of two columns has the
// serials 1 and 2. The tests compare these ids with the result's to see that the columns keep
// their identity.
Dataset matcherTable(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    dataset.setColumnCount(header.size());
    dataset.setHeader(header);
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    QList<ColumnId> ids;
    for (int c = 0; c < header.size(); ++c)
        ids.append(ColumnId(70, uint(c + 1)));
    dataset.setColumnIds(ids);
    return dataset;
}

// One key column and a row number, so that every result row names its input row.
Dataset keyed(const QStringList &keys)
{
    // For the keys A and B the rows are A,0 and B,1. The number is an ordinary cell, so it travels
    // with its row when rows are dropped or moved.
    Rows rows;
    for (int r = 0; r < keys.size(); ++r)
        rows.append({keys.at(r), QString::number(r)});
    return matcherTable({"Key", "Index"}, rows);
}

// Turns the second column of a result back into numbers, in the order of the result, so a
// comparison checks the order of the rows as well as their choice. AbacB with its duplicates
// removed leaves A,0 then B,1 then C,3 and gives 0, 1, 3.
QList<int> inputRows(const Dataset &result)
{
    QList<int> rows;
    for (int r = 0; r < result.rowCount(); ++r)
        rows.append(result.cell(RowIndex(r), ColumnIndex(1)).toInt());
    return rows;
}

// What one call hands back: the table it returns and the two counts it writes through its output
// arguments.
struct Run
{
    Dataset result;
    // Both counts start at -1, which no test expects, so a call that left them unwritten would
    // fail the comparison.
    int nonDupes = -1;
    int dupes = -1;
};

// The defaults compare keys as they are written: case, spaces and punctuation all count. They also
// leave out drilldown, the progress object, the stop flag and the report function, so a test names
// just what it is about.
Run find(const Dataset &input, const QList<int> &columns, int threshold, DuplicateAction action,
         bool caseSensitive = true, bool ignoreSpaces = false, bool ignorePunctuation = false,
         bool drilldown = false, DedupeProgress *progress = nullptr, const std::atomic<bool> *stop = nullptr,
         const std::function<void(double)> &report = {})
{
    Run run;
    run.result = findDuplicates(progress, input, columns, caseSensitive, ignoreSpaces, ignorePunctuation,
                                threshold, action, drilldown, run.nonDupes, run.dupes, stop, report);
    return run;
}

// A comes back at row 2 and B at row 4, while C stands alone at row 3: three groups and two
// duplicates. The A and B rows are interleaved, so putting a group together means moving rows, not
// just marking neighbours.
const QStringList AbacB = {"A", "B", "A", "C", "B"};

} // namespace

// addColumn and QFETCH carry test data as metatypes, which a DuplicateAction isn't without this.
// The macro specialises a template of the global namespace, so it has to stand outside the
// anonymous one and ahead of the tests that use the type as a column.
Q_DECLARE_METATYPE(DuplicateAction)

class TestDuplicateMatcher : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs the slots by name: the one ending in _data fills a table, then its partner runs
    // once for each row of it. A slot without such a partner runs once. Renaming one of a pair
    // without the other breaks the link.
    void keepOrRemove_data();
    void keepOrRemove();
    void describe_data();
    void describe();
    void describeGivesAHeaderToAHeaderlessInput();
    void duplicateKey_data();
    void duplicateKey();
    void drilldownOnlyForExactRemoval_data();
    void drilldownOnlyForExactRemoval();
    void progress_data();
    void progress();
    void stopRequestEndsTheLoop_data();
    void stopRequestEndsTheLoop();
    void textBlocksGiveTheSameResult_data();
    void textBlocksGiveTheSameResult();
};

// removeRows and keepOnlyRows are the input rows left by the two actions on the same keys.
// Together they name each input row once: the first row of a group is in removeRows and its later
// members are in keepOnlyRows, so nonDupes is the number of groups.
void TestDuplicateMatcher::keepOrRemove_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("options"); // 1 case-insensitive, 2 ignore spaces, 4 ignore punctuation
    QTest::addColumn<QList<int>>("removeRows");
    QTest::addColumn<QList<int>>("keepOnlyRows");
    QTest::addColumn<int>("nonDupes");

    QTest::newRow("exact") << AbacB << 100 << 0 << QList<int> {0, 1, 3} << QList<int> {2, 4} << 3;
    QTest::newRow("case sensitive") << QStringList {"Smith", "SMITH"} << 100 << 0 << QList<int> {0, 1}
                                    << QList<int>() << 2;
    QTest::newRow("case insensitive")
        << QStringList {"Smith", "SMITH"} << 100 << 1 << QList<int> {0} << QList<int> {1} << 1;
    QTest::newRow("spaces count") << QStringList {"Mary Ann", "MaryAnn"} << 100 << 0 << QList<int> {0, 1}
                                  << QList<int>() << 2;
    // The tab and the trailing space count as spaces too. All three keys come down to MaryAnn, so
    // rows 1 and 2 join row 0.
    QTest::newRow("spaces ignored") << QStringList {"Mary Ann", "Mary\tAnn ", "MaryAnn"} << 100 << 2
                                    << QList<int> {0} << QList<int> {1, 2} << 1;
    // Option 2 ignores spaces and leaves the apostrophe alone, so the two keys still differ.
    QTest::newRow("punctuation counts")
        << QStringList {"O'Brien", "OBrien"} << 100 << 2 << QList<int> {0, 1} << QList<int>() << 2;
    QTest::newRow("punctuation ignored") << QStringList {"O'Brien", "OBrien", "O.Brien!"} << 100 << 4
                                         << QList<int> {0} << QList<int> {1, 2} << 1;
    // One letter of eight scores 87; one of three leaves only 66.
    QTest::newRow("fuzzy long words")
        << QStringList {"Anderson", "Andersen"} << 80 << 0 << QList<int> {0} << QList<int> {1} << 1;
    QTest::newRow("fuzzy short words")
        << QStringList {"Ann", "Anm"} << 80 << 0 << QList<int> {0, 1} << QList<int>() << 2;
    // A threshold below 100 must still give the exact answer for identical keys. Two different
    // single letters have nothing in common, so they stay well below 80 and the three groups are
    // those of the first case.
    QTest::newRow("fuzzy finds identical keys")
        << AbacB << 80 << 0 << QList<int> {0, 1, 3} << QList<int> {2, 4} << 3;
    // Case is folded before the keys are scored: anderson and andersen agree in seven letters of
    // eight, which is 87 against the 80 needed. As written, the two keys share no letter.
    QTest::newRow("fuzzy with case ignored")
        << QStringList {"ANDERSON", "andersen"} << 80 << 1 << QList<int> {0} << QList<int> {1} << 1;
    // The third matches the second (90) but not the first (80): it starts a group of its own.
    QTest::newRow("fuzzy is not transitive") << QStringList {"abcdefghij", "abcdefghiX", "abcdefghXX"} << 90
                                             << 0 << QList<int> {0, 2} << QList<int> {1} << 2;
    QTest::newRow("empty keys exact")
        << QStringList {"", "", ""} << 100 << 0 << QList<int> {0} << QList<int> {1, 2} << 1;
    // Keys without a single letter to compare still count as alike below 100, so rows 1 and 2 join
    // row 0 just as in the exact case.
    QTest::newRow("empty keys fuzzy")
        << QStringList {"", "", ""} << 50 << 0 << QList<int> {0} << QList<int> {1, 2} << 1;
    QTest::newRow("no rows") << QStringList() << 100 << 0 << QList<int>() << QList<int>() << 0;
}

void TestDuplicateMatcher::keepOrRemove()
{
    QFETCH(QStringList, keys);
    QFETCH(int, threshold);
    QFETCH(int, options);
    QFETCH(QList<int>, removeRows);
    QFETCH(QList<int>, keepOnlyRows);
    QFETCH(int, nonDupes);

    const Dataset input = keyed(keys);
    for (const DuplicateAction action :
         {DuplicateAction::RemoveDuplicates, DuplicateAction::KeepOnlyDuplicates}) {
        // Bit 1 switches case sensitivity off and is therefore negated. Bits 2 and 4 switch their
        // options on, and a result of 2 or 4 converts to true. Options of 7 thus pass false, true,
        // true.
        const Run run = find(input, {1}, threshold, action, !(options & 1), options & 2, options & 4);
        const bool remove = action == DuplicateAction::RemoveDuplicates;
        QCOMPARE(inputRows(run.result), remove ? removeRows : keepOnlyRows);
        QCOMPARE(run.result.headerList(), input.headerList());
        QCOMPARE(run.result.columnIds(), input.columnIds());
        QCOMPARE(run.nonDupes, nonDupes);
        // The counts don't depend on the action: an input row either leads its group or is a
        // duplicate. They add up to the number of keys, 3 and 2 for the five of AbacB.
        QCOMPARE(run.dupes, keys.size() - nonDupes);
    }
}

// An expected row is the input row followed by Group, Row, Closeness, Duplicate and Duplicates.
// Group and Row count from 1. The leader of a group has an empty closeness, false and the number
// of its duplicates; the others have a closeness, true and an empty last cell. So the B of input
// row 4 reads group 2, row 5, closeness 100, true.
void TestDuplicateMatcher::describe_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<int>("nonDupes");
    QTest::addColumn<int>("dupes");

    QTest::newRow("exact") << AbacB << 100
                           << Rows {{"A", "0", "1", "1", "", "false", "1"},
                                    {"A", "2", "1", "3", "100", "true", ""},
                                    {"B", "1", "2", "2", "", "false", "1"},
                                    {"B", "4", "2", "5", "100", "true", ""},
                                    {"C", "3", "3", "4", "", "false", "0"}}
                           << 3 << 2;
    // The third row scores 90 against both leaders and joins the first; within a group the closest
    // rows come first.
    QTest::newRow("fuzzy") << QStringList {"abcdefghij", "abcdefghYZ", "abcdefghiZ", "abcdefghij",
                                           "abcdefghYZ"}
                           << 90
                           << Rows {{"abcdefghij", "0", "1", "1", "", "false", "2"},
                                    {"abcdefghij", "3", "1", "4", "100", "true", ""},
                                    {"abcdefghiZ", "2", "1", "3", "90", "true", ""},
                                    {"abcdefghYZ", "1", "2", "2", "", "false", "1"},
                                    {"abcdefghYZ", "4", "2", "5", "100", "true", ""}}
                           << 2 << 3;
    // Equal closeness keeps input order; groups follow their leaders past 9 (numbers, not text).
    QStringList many;
    // These eleven different keys each lead a group, so the group numbers run to 11. Sorted as
    // text, 10 and 11 would come before 2.
    for (int i = 0; i < 11; ++i)
        many << QStringLiteral("k%1").arg(i);
    // Rows 11 and 12 repeat the key of the last group and then that of the first. The row at the
    // very end of the input must therefore move up to second place in the result.
    many << "k10"
         << "k0";
    Rows manyRows;
    for (int i = 0; i < 11; ++i) {
        const QString group = QString::number(i + 1);
        manyRows.append(
            {many.at(i), QString::number(i), group, group, "", "false", i == 0 || i == 10 ? "1" : "0"});
        // A duplicate follows its leader directly: input row 12 appears as Row 13 in group 1, and
        // below, input row 11 as Row 12 in group 11.
        if (i == 0)
            manyRows.append({"k0", "12", "1", "13", "100", "true", ""});
        if (i == 10)
            manyRows.append({"k10", "11", "11", "12", "100", "true", ""});
    }
    QTest::newRow("many groups") << many << 100 << manyRows << 11 << 2;
    QTest::newRow("no rows") << QStringList() << 100 << Rows() << 0 << 0;
}

void TestDuplicateMatcher::describe()
{
    QFETCH(QStringList, keys);
    QFETCH(int, threshold);
    QFETCH(Rows, expected);
    QFETCH(int, nonDupes);
    QFETCH(int, dupes);

    const Dataset input = keyed(keys);
    const Run run = find(input, {1}, threshold, DuplicateAction::AddDuplicateInformation);
    QCOMPARE(run.result.headerList(),
             QStringList({"Key", "Index", "Group", "Row", "Closeness", "Duplicate", "Duplicates"}));
    // The two input columns keep their ids, while the five added ones have default ids that name
    // no column of node 70.
    QCOMPARE(run.result.columnIds(), input.columnIds() + QList<ColumnId>({{}, {}, {}, {}, {}}));
    Rows rows;
    for (int r = 0; r < run.result.rowCount(); ++r)
        rows.append(run.result.row(RowIndex(r)));
    QCOMPARE(rows, expected);
    QCOMPARE(run.nonDupes, nonDupes);
    QCOMPARE(run.dupes, dupes);
}

// The added columns need names, so the result has a header even though the input has none, and the
// input's own columns are then named by their numbers from 1. The table is built by hand because
// matcherTable sets a header.
void TestDuplicateMatcher::describeGivesAHeaderToAHeaderlessInput()
{
    Dataset input;
    input.setColumnCount(2);
    input.appendRow({"a", "b"}, false);
    const Run run = find(input, {1, 2}, 100, DuplicateAction::AddDuplicateInformation);
    QVERIFY(run.result.hasHeader());
    QCOMPARE(run.result.headerList(),
             QStringList({"1", "2", "Group", "Row", "Closeness", "Duplicate", "Duplicates"}));
    QCOMPARE(run.result.row(RowIndex(0)), QStringList({"a", "b", "1", "1", "", "false", "0"}));
}

// A key is a list with one text for each column used. Choosing {3, 1} on the row with A b., x and
// C, d gives A b. first and C, d second: the texts follow the table, so the order of the choice
// has no effect on the key.
void TestDuplicateMatcher::duplicateKey_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("options"); // 1 case-insensitive, 2 ignore spaces, 4 ignore punctuation
    QTest::addColumn<QStringList>("key");

    QTest::newRow("column order, not choice order") << QList<int> {3, 1} << 0 << QStringList {"A b.", "C, d"};
    // The table has columns 1 to 3, so 9 and 0 name none of them. They drop out without leaving an
    // empty text in the key, and just column 2 remains.
    QTest::newRow("missing columns left out") << QList<int> {2, 9, 0} << 0 << QStringList {"x"};
    QTest::newRow("lower-cased") << QList<int> {1} << 1 << QStringList {"a b."};
    QTest::newRow("no spaces") << QList<int> {1, 3} << 2 << QStringList {"Ab.", "C,d"};
    QTest::newRow("no punctuation") << QList<int> {1, 3} << 4 << QStringList {"A b", "C d"};
    // The options add up: C, d loses its comma to option 4, its space to option 2 and its capital
    // to option 1, which leaves cd.
    QTest::newRow("all") << QList<int> {1, 3} << 7 << QStringList {"ab", "cd"};
    QTest::newRow("none chosen") << QList<int>() << 0 << QStringList();
}

void TestDuplicateMatcher::duplicateKey()
{
    QFETCH(QList<int>, columns);
    QFETCH(int, options);
    QFETCH(QStringList, key);

    const Dataset input = matcherTable({"1", "2", "3"}, {{"A b.", "x", "C, d"}});
    // The leading :: reaches the function under test. Inside this class the plain name would find
    // the slot of the same name, which hides it.
    QCOMPARE(::duplicateKey(input, RowIndex(0), columns, !(options & 1), options & 2, options & 4), key);
}

// expected holds, for each result row, the input rows behind it with the leader included: A stands
// for 0 and 2, B for 1 and 4, C for 3 alone. The other two cases leave the same three rows but
// expect an empty list for each.
void TestDuplicateMatcher::drilldownOnlyForExactRemoval_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("drilldown");
    QTest::addColumn<QList<QList<int>>>("expected");

    QTest::newRow("exact") << 100 << true << QList<QList<int>> {{0, 2}, {1, 4}, {3}};
    QTest::newRow("off") << 100 << false << QList<QList<int>> {{}, {}, {}};
    QTest::newRow("fuzzy") << 80 << true << QList<QList<int>> {{}, {}, {}};
}

void TestDuplicateMatcher::drilldownOnlyForExactRemoval()
{
    QFETCH(int, threshold);
    QFETCH(bool, drilldown);
    QFETCH(QList<QList<int>>, expected);

    const Run run = find(keyed(AbacB), {1}, threshold, DuplicateAction::RemoveDuplicates, true, false, false,
                         drilldown);
    QCOMPARE(run.result.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QList<int> rows;
        for (const RowIndex row : run.result.marks().drilldownRows(RowIndex(r), ColumnIndex(1)))
            rows.append(row.value());
        QCOMPARE(rows, expected.at(r));
    }
}

// A text with one number stands for the one-argument signal, a text with three for the signal that
// also carries the counts. The fraction is the rows done over all rows: 60 rows reported every 25
// give 0, 25/60 and 50/60, then 1 at the end.
void TestDuplicateMatcher::progress_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<DuplicateAction>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("distinct");

    QTest::newRow("exact, every 1000 rows")
        << 2500 << 100 << DuplicateAction::RemoveDuplicates << QStringList {"0", "0.4", "0.8", "1"} << false;
    QTest::newRow("fuzzy, every 25 rows") << 60 << 80 << DuplicateAction::KeepOnlyDuplicates
                                          << QStringList {"0", "0.416667", "0.833333", "1"} << false;
    // The signal with the counts goes out just before the plain one. After 1000 of the 1001 rows,
    // the keys even and odd have given two leaders and 998 duplicates; the last row makes it 999.
    QTest::newRow("counts first") << 1001 << 100 << DuplicateAction::AddDuplicateInformation
                                  << QStringList {"0 0 0", "0", "0.999001 2 998", "0.999001", "1 2 999", "1"}
                                  << false;
    // An empty input sends nothing at all, not even the closing 1.
    QTest::newRow("no rows") << 0 << 100 << DuplicateAction::AddDuplicateInformation << QStringList()
                             << false;
    // 750 keys that all lead groups: row r compares r leaders, 280,875 comparisons in all. The
    // 262,145th, row 724's 419th, is preceded by a report in the middle of that row.
    QStringList withinRow;
    // The regular reports go from 0/750 to 725/750 in steps of 25 rows. The extra one belongs to
    // row 724, so it is put in just ahead of 725.
    for (int r = 0; r < 750; r += 25) {
        // Rows 0 to 723 make 723 * 724 / 2 = 261,726 comparisons, so 2^18 = 262,144 is reached
        // after 418 more in row 724. The fraction counts that part of the row too: 418 / 724 is
        // about 0.577, and 724.577 / 750 about 0.9661.
        if (r == 725)
            withinRow.append(QString::number((724 + 418.0 / 724) / 750));
        withinRow.append(QString::number(r / 750.0));
    }
    withinRow.append(QStringLiteral("1"));
    QTest::newRow("fuzzy, also every 2^18 comparisons")
        << 750 << 95 << DuplicateAction::KeepOnlyDuplicates << withinRow << true;
}

void TestDuplicateMatcher::progress()
{
    QFETCH(int, rows);
    QFETCH(int, threshold);
    QFETCH(DuplicateAction, action);
    QFETCH(QStringList, expected);
    QFETCH(bool, distinct);

    // Distinct keys have nine characters and differ in at least one digit, so two of them agree in
    // eight of nine at best, 88 against the 95 of that case, and each row leads a group. Otherwise
    // even and odd alternate, which makes two groups at most.
    QStringList keys;
    for (int r = 0; r < rows; ++r)
        keys.append(distinct    ? QStringLiteral("key%1").arg(r, 6, 10, QLatin1Char('0'))
                        : r % 2 ? QStringLiteral("odd")
                                : QStringLiteral("even"));
    DedupeProgress progress;
    QStringList emitted;
    QStringList reports;
    // processed is overloaded, so QOverload has to say which signal is meant. Both handlers append
    // to the same list, which records how the two kinds of signals follow each other.
    connect(&progress, QOverload<double>::of(&DedupeProgress::processed),
            [&](double fraction) { emitted.append(QString::number(fraction)); });
    connect(&progress, QOverload<double, int, int>::of(&DedupeProgress::processed),
            [&](double fraction, int nonDupes, int dupes) {
                emitted.append(QStringLiteral("%1 %2 %3").arg(fraction).arg(nonDupes).arg(dupes));
            });
    find(keyed(keys), {1}, threshold, action, true, false, false, false, &progress, nullptr,
         [&](double fraction) { reports.append(QString::number(fraction)); });
    QCOMPARE(emitted, expected);
    // The report function runs wherever the one-argument signal goes out.
    QStringList oneArgument;
    // Just the texts with counts contain spaces, so skipping those leaves the plain fractions in
    // the order they were sent.
    for (const QString &signal : qAsConst(emitted)) {
        if (!signal.contains(QLatin1Char(' ')))
            oneArgument.append(signal);
    }
    QCOMPARE(reports, oneArgument);
}

void TestDuplicateMatcher::stopRequestEndsTheLoop_data()
{
    QTest::addColumn<DuplicateAction>("action");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<int>("nonDupes");
    QTest::addColumn<int>("dupes");

    // The request arrives while the first row is reported: that row is still handled.
    QTest::newRow("remove") << DuplicateAction::RemoveDuplicates << Rows {{"A", "0"}} << 1 << 0;
    QTest::newRow("describe") << DuplicateAction::AddDuplicateInformation
                              << Rows {{"A", "0", "1", "1", "", "false", "0"}} << 1 << 0;
}

void TestDuplicateMatcher::stopRequestEndsTheLoop()
{
    QFETCH(DuplicateAction, action);
    QFETCH(Rows, expected);
    QFETCH(int, nonDupes);
    QFETCH(int, dupes);

    std::atomic<bool> stop {false};
    const Run run = find(keyed(AbacB), {1}, 100, action, true, false, false, false, nullptr, &stop,
                         [&stop](double) { stop = true; });
    Rows rows;
    for (int r = 0; r < run.result.rowCount(); ++r)
        rows.append(run.result.row(RowIndex(r)));
    QCOMPARE(rows, expected);
    QCOMPARE(run.nonDupes, nonDupes);
    QCOMPARE(run.dupes, dupes);
    // Described in ranges of one row on threads, in blocks of text: the rows after the stop get
    // no information and are left out as well.
    {
        const RowPassesScope passes({0, 1, 3});
        // This run needs a flag of its own, because the report function of the first run has left
        // stop set to true.
        std::atomic<bool> stopInRanges {false};
        const Run ranges = find(TransformFixture::inTextBlocks(keyed(AbacB)), {1}, 100, action, true, false, false,
                                false, nullptr, &stopInRanges, [&stopInRanges](double) { stopInRanges = true; });
        QCOMPARE(TransformFixture::rowsOf(ranges.result), expected);
        QCOMPARE(ranges.nonDupes, nonDupes);
    }

    // A request already set handles no row at all.
    const Run none = find(keyed(AbacB), {1}, 100, action, true, false, false, false, nullptr, &stop);
    // stop is still true from the first run and no report function is passed, so these zeros show
    // that the flag is looked at before the first row and that the counts are written even then.
    QCOMPARE(none.result.rowCount(), 0);
    QCOMPARE(none.nonDupes, 0);
    QCOMPARE(none.dupes, 0);
}

// Exact and fuzzy matching, the three actions and folded keys all appear here, because rows held
// as blocks of text must give what rows held as lists of texts give. Options 7 ignores all three
// differences, 3 case and spaces, 1 case alone.
void TestDuplicateMatcher::textBlocksGiveTheSameResult_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("options"); // 1 case-insensitive, 2 ignore spaces, 4 ignore punctuation
    QTest::addColumn<DuplicateAction>("action");
    QTest::addColumn<bool>("drilldown");

    QTest::newRow("exact removal, drilldown") << 100 << 0 << DuplicateAction::RemoveDuplicates << true;
    QTest::newRow("exact removal, folded") << 100 << 7 << DuplicateAction::RemoveDuplicates << false;
    QTest::newRow("exact, keep only") << 100 << 1 << DuplicateAction::KeepOnlyDuplicates << true;
    QTest::newRow("exact, described") << 100 << 3 << DuplicateAction::AddDuplicateInformation << false;
    QTest::newRow("fuzzy removal") << 80 << 0 << DuplicateAction::RemoveDuplicates << true;
    QTest::newRow("fuzzy, described") << 75 << 1 << DuplicateAction::AddDuplicateInformation << false;
}

void TestDuplicateMatcher::textBlocksGiveTheSameResult()
{
    QFETCH(int, threshold);
    QFETCH(int, options);
    QFETCH(DuplicateAction, action);
    QFETCH(bool, drilldown);

    // Marks on the input's rows must not reach the result, which starts without any.
    const auto marked = [](Dataset dataset) {
        // The lambda works on its own copy and returns it. The drilldownRows and hasVerification
        // checks at the end look for marks taken over from here.
        dataset.mutableMarks().addDrilldownRow(RowIndex(0), ColumnIndex::invalid(), RowIndex(3));
        dataset.mutableMarks().raiseSeverity(1, 0, 2);
        return dataset;
    };
    // The keys differ by case, a space, a full stop and one letter, so the options and the
    // threshold change the groups. With options 7 at 100 there are four: rows 0, 1, 2 and 4, rows
    // 3, 5 and 8, rows 6 and 9, and row 7.
    const Dataset rows = marked(keyed(
        {"Anderson", "anderson", "Ander son", "Bo", "Anderson", "bo.", "Andersen", "", "BO", "Andersen"}));
    // Marked once more after the conversion, so the block input has marks whether or not the
    // conversion carries them over.
    const Dataset blocks = marked(TransformFixture::inTextBlocks(rows));
    const Run expected
        = find(rows, {1}, threshold, action, !(options & 1), options & 2, options & 4, drilldown);
    const Run run = find(blocks, {1}, threshold, action, !(options & 1), options & 2, options & 4, drilldown);

    QCOMPARE(TransformFixture::rowsOf(run.result), TransformFixture::rowsOf(expected.result));
    QCOMPARE(run.result.headerList(), expected.result.headerList());
    QCOMPARE(run.result.columnIds(), expected.result.columnIds());
    QCOMPARE(run.nonDupes, expected.nonDupes);
    QCOMPARE(run.dupes, expected.dupes);
    // Source rows are recorded for exact removal with drilldown switched on and in no other
    // combination. Then each result row has at least itself as a source, so sources is empty
    // exactly when recorded is false.
    const bool recorded = drilldown && threshold == 100 && action == DuplicateAction::RemoveDuplicates;
    for (int r = 0; r < run.result.rowCount(); ++r) {
        const QList<RowIndex> sources = run.result.marks().drilldownRows(RowIndex(r), ColumnIndex(0));
        QCOMPARE(sources, expected.result.marks().drilldownRows(RowIndex(r), ColumnIndex(0)));
        QCOMPARE(sources.isEmpty(), !recorded);
    }
    QVERIFY(!run.result.marks().hasVerification());
    QVERIFY(!expected.result.marks().hasVerification());
    // The rows are read and kept where they lie.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks));
    QVERIFY(DatasetStorage::holdsTextBlocks(run.result));
}

// The class has Q_OBJECT but is declared in a .cpp, so the moc output is included after it. It
// needs the complete class, and without it the meta-object would be missing at link time.
MORVANE_TEST(TestDuplicateMatcher)
#include "test_duplicatematcher.moc"
