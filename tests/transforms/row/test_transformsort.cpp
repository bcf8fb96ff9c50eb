/*
 * Checks the row order produced by the sorting transform, the rank column it can add, and the
 * messages that go with them. The data functions describe an expected result as a list of input
 * row indexes, which inOrder() turns into rows to compare with the output of runTransform. Other
 * tests work on a TransformSort directly to check its parameters, cloning and refusal of a wrong
 * input count. The default locale is state shared by the whole process: one test changes it, and
 * cleanup() sets it back after each test.
 */
#include "transforms/row/transformsort.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString Sort = QStringLiteral("Sort");

using namespace TransformFixture;

// The "Columns" value of sort levels in order of precedence.
QVariant levels(const QList<SortColumnsItem> &items)
{
    return sortColumnsToVariant(items);
}

// The column counts from 0, and the flag in the item is true for ascending order.
SortColumnsItem ascending(int column)
{
    return {fixtureColumn(column), true};
}

SortColumnsItem descending(int column)
{
    return {fixtureColumn(column), false};
}

// Entry i of the order names the input row that ends up at position i, not the place row i moves
// to. For 10, 9, 100 the order {1, 0, 2} gives 9, 10, 100.
Rows inOrder(const Rows &rows, const QList<int> &order)
{
    Rows ordered;
    for (const int r : order)
        ordered.append(rows.at(r));
    return ordered;
}

} // namespace

// cleanup() runs after each test and each of its data rows, while the two TestCase hooks run once
// around them all.
class TestTransformSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();
    void rememberedParameters();

    void order_data();
    void order();
    void rank_data();
    void rank();
    void rankWithoutLevels();
    void mixedColumnKeepsEveryRow_data();
    void mixedColumnKeepsEveryRow();
    void localeAwareFollowsDefaultLocale_data();
    void localeAwareFollowsDefaultLocale();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
};

void TestTransformSort::initTestCase()
{
    // The date case in order_data() relies on this list: its cells match dd/MM/yyyy, and that
    // format is quoted in the expected message.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformSort::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSort::cleanup()
{
    // Resetting here rather than at the end of the locale test matters, because a failed QCOMPARE
    // returns early and would leave a Swedish or German default for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Traits come from the registered prototype, defaults from a fresh instance with one input column.
void TestTransformSort::identityAndParameters()
{
    const Transform *sort = findTransformPrototype(installedTransformPrototypes(), Sort);
    QVERIFY(sort);
    QCOMPARE(sort->typeId(), 56);
    QCOMPARE(sort->displayName(), Sort);
    QCOMPARE(sort->category(), int(TransformCategory::Row));
    QVERIFY(!sort->isAdvanced());
    QVERIFY(!sort->canCompareChanges());
    QVERIFY(!sort->hasDrilldown());
    QVERIFY(sort->hidesDisabledParameters());
    QVERIFY(sort->usesDates());
    QCOMPARE(sort->minInputs(), 1);
    QCOMPARE(sort->maxInputs(), 1);
    QVERIFY(sort->keywords().contains(QStringLiteral("cumulative")));

    FakeNode input(QStringList {"a"}, 1);
    TransformSort transform;
    transform.defineParameters({&input}, false);
    QStringList names;
    QStringList labels;
    QList<QVariant> values;
    // Values are collected along with names and labels, so the defaults can be checked by position
    // below.
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        values.append(parameter->value());
    }
    QCOMPARE(names,
             (QStringList {"Columns", "Rank_Add", "Rank_Types", "Rank_By", "Intelligent_Sort",
                           "Locale_Aware_Sort", "Case_Sensitive"}));
    QCOMPARE(labels,
             (QStringList {"Sorting", "add rank", "Rank type", "Rank by", "intelligent sort", "locale aware",
                           "case sensitive"}));
    // Skipping the first four entries leaves the three sorting switches: intelligent on, locale
    // aware off, case sensitive on.
    QCOMPARE(values.mid(4), (QList<QVariant> {true, false, true}));
    QVERIFY(!transform.parameter("Rank_Add")->boolValue());
    QVERIFY(transform.parameter("Columns")->sortColumnsValue().isEmpty());
    // Both parameters that refer to columns must point at the input node, the source of the
    // columns they offer.
    QCOMPARE(transform.parameter("Columns")->node(), &input);
    QCOMPARE(transform.parameter("Rank_By")->node(), &input);

    const Parameter *rankTypes = transform.parameter("Rank_Types");
    QCOMPARE(rankTypes->choices().toStringList(),
             (QStringList {"Minimum", "Average", "Maximum", "Dense", "Cumulative"}));
    // The ranking starts on the first choice. An unknown method falls back to the same one, as a
    // case in rank_data() shows.
    QCOMPARE(rankTypes->selectionText(), QStringLiteral("Minimum"));
    QCOMPARE(rankTypes->toolTip(),
             QStringLiteral("Rank type:\n"
                            "Minimum: Minimum rank of each group.\n"
                            "Average: Average rank of each group.\n"
                            "Maximum: Maximum rank of each group\n"
                            "Dense: No gaps between groups.\n"
                            "Cumulative: Proportion of rows with the same or lower "
                            "numbered rank.\n"
                            "Click the ? button for details."));
    QCOMPARE(transform.parameter("Rank_By")->toolTip(),
             QStringLiteral("Rank separately for each distinct value in this column.\n"
                            "Leave as <None selected> if you only want a single ranking."));

    // Only the empty level list is reported after a run; no rank-by column is no fault.
    transform.checkRequiredParameters();
    // The message uses the label 'Sorting', not the parameter name "Columns".
    QCOMPARE(transform.warningMessages(), QStringList {"1 option not set ('Sorting')"});
}

// The two switches act on different parameters, so turning on one at a time is enough to show what
// each controls.
void TestTransformSort::enablement_data()
{
    QTest::addColumn<bool>("rankAdd");
    QTest::addColumn<bool>("localeAware");

    QTest::newRow("plain") << false << false;
    QTest::newRow("rank") << true << false;
    QTest::newRow("locale aware") << false << true;
}

void TestTransformSort::enablement()
{
    QFETCH(bool, rankAdd);
    QFETCH(bool, localeAware);

    TransformSort transform;
    transform.defineParameters({}, false);
    transform.parameter("Rank_Add")->setValue(rankAdd);
    transform.parameter("Locale_Aware_Sort")->setValue(localeAware);
    // The rank options follow the rank switch. Case sensitivity works the other way round: locale
    // aware sorting disables it. The whole list is compared, so the remaining parameters must not
    // appear in it.
    const QList<QPair<QString, bool>> expected {
        {"Rank_Types", rankAdd}, {"Rank_By", rankAdd}, {"Case_Sensitive", !localeAware}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformSort::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformSort sort;
    sort.defineParameters({&input}, false);
    // Covers all seven parameters, which the size check on the copy confirms. Sorting uses the
    // second column and ranking the first, so a mix-up between the two would show.
    const QList<QPair<QString, QVariant>> changed {
        {"Columns", sortColumnsToVariant({{input.dataset().columnId(ColumnIndex(1)), false}})},
        {"Rank_Add", true},
        {"Rank_Types", "Dense"},
        {"Rank_By", input.dataset().columnId(ColumnIndex(0)).toVariant()},
        {"Intelligent_Sort", false},
        {"Locale_Aware_Sort", true},
        {"Case_Sensitive", false}};
    for (const auto &value : changed)
        sort.parameter(value.first)->setValue(value.second);

    const std::unique_ptr<Transform> copy(sort.clone());
    QVERIFY(qobject_cast<TransformSort *>(copy.get()));
    QCOMPARE(copy->parameters().size(), changed.size());
    for (const auto &value : changed) {
        const Parameter *copied = copy->parameter(value.first);
        // The pointer must differ as well: a parameter shared with the source would carry later
        // edits from one transform into the other.
        QVERIFY(copied && copied != sort.parameter(value.first));
        QCOMPARE(copied->value(), value.second);
        QCOMPARE(copied->toolTip(), sort.parameter(value.first)->toolTip());
    }
    // The column identity stored in the clone still resolves to a position. Positions count from 1
    // here, so the first column gives 1.
    QCOMPARE(copy->parameter("Rank_By")->columnIndexValue(), 1);
}

// "Columns" and "Rank_By" are missing from the expected list: they refer to columns of a
// particular input, while the other five are plain settings.
void TestTransformSort::rememberedParameters()
{
    TransformSort transform;
    transform.defineParameters({}, true);
    QStringList remembered;
    for (const Parameter *parameter : transform.parameters()) {
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(
        remembered,
        (QStringList {"Rank_Add", "Rank_Types", "Intelligent_Sort", "Locale_Aware_Sort", "Case_Sensitive"}));
}

// An empty header list stands for a table without a header. "order" holds input row indexes in
// output order, and "info" the messages expected from the run.
void TestTransformSort::order_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QVariant>("levels");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QString>("resultText");

    // As numbers these sort to 9, 10, 100, and as text to "10", "100", "9". The first two cases
    // differ only in the intelligent switch and so expect different orders.
    const Rows amounts {{"10"}, {"9"}, {"100"}};
    QTest::newRow("numbers as numbers")
        << QStringList {"Amount"} << amounts << levels({ascending(0)}) << true << true << QList<int> {1, 0, 2}
        << QStringList {"Column 'Amount' sorted ascending as Numeric"} << "Sorted";
    QTest::newRow("numbers as text") << QStringList {"Amount"} << amounts << levels({ascending(0)}) << false
                                     << true << QList<int> {0, 2, 1}
                                     << QStringList {"Column 'Amount' sorted ascending as Text"} << "Sorted";
    // With no header to quote, the message names the column by its number, counting from 1.
    QTest::newRow("without header the column number")
        << QStringList() << amounts << levels({descending(0)}) << true << true << QList<int> {2, 0, 1}
        << QStringList {"Column '1' sorted descending as Numeric"} << "Sorted";
    // Sorted as text the rows would stay put, since "03" comes before "15" and "28". Only a
    // comparison by date brings December 2023 to the front.
    QTest::newRow("dates as dates") << QStringList {"Date"}
                                    << Rows {{"03/01/2024"}, {"15/12/2023"}, {"28/02/2024"}}
                                    << levels({ascending(0)}) << true << true << QList<int> {1, 0, 2}
                                    << QStringList {"Column 'Date' sorted ascending as Date (dd/MM/yyyy)"}
                                    << "Sorted";
    // A pair with an empty cell is compared as text, which puts the empty cell first. The other
    // pair still compares as numbers: 5 comes before 40, while as text "40" would come before "5".
    QTest::newRow("empty cell compared as text")
        << QStringList {"Amount"} << Rows {{"5"}, {""}, {"40"}} << levels({ascending(0)}) << true << true
        << QList<int> {1, 0, 2} << QStringList {"Column 'Amount' sorted ascending as Numeric"} << "Sorted";
    // Bergen's rows 1 and 3 come first with amounts 5 and 2, then Oslo's rows 2 and 0 with 3 and
    // 1. The two levels are reported in a single message with a line break, not in two messages.
    QTest::newRow("second level breaks ties")
        << QStringList {"City", "Amount"}
        << Rows {{"Oslo", "1"}, {"Bergen", "5"}, {"Oslo", "3"}, {"Bergen", "2"}}
        << levels({ascending(0), descending(1)}) << true << true << QList<int> {1, 3, 2, 0}
        << QStringList {"Column 'City' sorted ascending as Text\nColumn 'Amount' sorted descending as "
                        "Numeric"}
        << "Sorted";

    const Rows fruit {{"Apple", "2"}, {"apple", "1"}, {"banana", "0"}};
    // "Apple" sorts before "apple", so the first level already settles the order and N is not
    // needed. The rows were in order beforehand, hence "No changes", although the sorted columns
    // are still reported.
    QTest::newRow("case counts") << QStringList {"Fruit", "N"} << fruit
                                 << levels({ascending(0), ascending(1)}) << true << true
                                 << QList<int> {0, 1, 2}
                                 << QStringList {"Column 'Fruit' sorted ascending as Text\n"
                                                 "Column 'N' sorted ascending as Numeric"}
                                 << "No changes";
    // With case ignored the first two rows tie, and N puts row 1 with its 1 before row 0 with its
    // 2.
    QTest::newRow("case ignored, next level decides")
        << QStringList {"Fruit", "N"} << fruit << levels({ascending(0), ascending(1)}) << true << false
        << QList<int> {1, 0, 2}
        << QStringList {"Column 'Fruit' sorted ascending as Text\nColumn 'N' sorted ascending as Numeric"}
        << "Sorted";

    const Rows keyed {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}, {"b", "5"}};
    QTest::newRow("equal rows keep input order, ascending")
        << QStringList {"Key", "Tag"} << keyed << levels({ascending(0)}) << true << true
        << QList<int> {1, 3, 0, 2, 4} << QStringList {"Column 'Key' sorted ascending as Text"} << "Sorted";
    // Descending order is not the ascending result reversed. The "b" rows still come as 0, 2, 4,
    // where a plain reversal would give 4, 2, 0.
    QTest::newRow("equal rows keep input order, descending")
        << QStringList {"Key", "Tag"} << keyed << levels({descending(0)}) << true << true
        << QList<int> {0, 2, 4, 1, 3} << QStringList {"Column 'Key' sorted descending as Text"} << "Sorted";
    // The missing column is skipped without a message, and the level after it takes over as if it
    // came first.
    QTest::newRow("vanished column left out")
        << QStringList {"Amount"} << amounts << levels({{fixtureColumn(VanishedColumn), true}, descending(0)})
        << true << true << QList<int> {2, 0, 1}
        << QStringList {"Column 'Amount' sorted descending as Numeric"} << "Sorted";
    // With no usable level the rows stay as they are. Since order() expects no warnings, a level
    // on a vanished column does not count as an option left unset.
    QTest::newRow("only vanished columns")
        << QStringList {"Amount"} << amounts << levels({{fixtureColumn(VanishedColumn), true}}) << true
        << true << QList<int> {0, 1, 2} << QStringList() << "No changes";
}

void TestTransformSort::order()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    // This local variable hides the helper function of the same name for the rest of the test, so
    // the helper cannot be called here.
    QFETCH(QVariant, levels);
    QFETCH(bool, intelligent);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, order);
    QFETCH(QStringList, info);
    QFETCH(QString, resultText);

    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(
        Sort, {{"Columns", levels}, {"Intelligent_Sort", intelligent}, {"Case_Sensitive", caseSensitive}},
        {input});
    // The expected table is built with the same header, so this compares more than the cells.
    // Column identities are checked on their own below.
    QCOMPARE(run.dataset, table(header, inOrder(rows, order)));
    QCOMPARE(run.dataset.hasHeader(), !header.isEmpty());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.info, info);
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.resultText, resultText);
}

// "ranks" is listed in output order, so its first entry belongs to the first sorted row, not to
// the first input row.
void TestTransformSort::rank_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QVariant>("levels");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("rankBy"); // 0-based column, -1 for none
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QStringList>("ranks");

    // Descending, the two 10s take places 1 and 2 and the 8 takes place 3. The tie is therefore
    // ranked 1 as minimum, 1.5 as average and 2 as maximum. The 8 is ranked 3 in these, but 2
    // under "Dense", which leaves no gap.
    const Rows tens {{"10"}, {"8"}, {"10"}};
    const QList<int> tensOrder {0, 2, 1};
    QTest::newRow("minimum") << QStringList {"V"} << tens << levels({descending(0)}) << "Minimum" << -1
                             << true << tensOrder << QStringList {"1", "1", "3"};
    QTest::newRow("average") << QStringList {"V"} << tens << levels({descending(0)}) << "Average" << -1
                             << true << tensOrder << QStringList {"1.5", "1.5", "3"};
    QTest::newRow("maximum") << QStringList {"V"} << tens << levels({descending(0)}) << "Maximum" << -1
                             << true << tensOrder << QStringList {"2", "2", "3"};
    QTest::newRow("dense") << QStringList {"V"} << tens << levels({descending(0)}) << "Dense" << -1 << true
                           << tensOrder << QStringList {"1", "1", "2"};
    // The highest place of the tie divided by the row count: 2 / 3 for the two 10s, written with
    // 15 significant digits, and 3 / 3 for the 8.
    QTest::newRow("cumulative") << QStringList {"V"} << tens << levels({descending(0)}) << "Cumulative" << -1
                                << true << tensOrder
                                << QStringList {"0.666666666666667", "0.666666666666667", "1"};
    // The two 2s end at place 3, so both get 3 / 5 = 0.6. The value 0.4 does not occur, because a
    // tie counts up to its last row.
    QTest::newRow("five rows, cumulative")
        << QStringList {"V"} << Rows {{"1"}, {"2"}, {"2"}, {"3"}, {"4"}} << levels({ascending(0)})
        << "Cumulative" << -1 << true << QList<int> {0, 1, 2, 3, 4}
        << QStringList {"0.2", "0.6", "0.6", "0.8", "1"};
    // "Median" is not among the choices, and the ranks equal those of the "Minimum" case.
    QTest::newRow("unknown method counts as minimum")
        << QStringList {"V"} << tens << levels({descending(0)}) << "Median" << -1 << true << tensOrder
        << QStringList {"1", "1", "3"};

    // Sorted descending by V, the three 3s on rows 0, 1 and 4 share rank 1, so the next row is
    // ranked 4 and the last 5.
    const Rows grouped {{"x", "3"}, {"y", "3"}, {"x", "1"}, {"y", "2"}, {"x", "3"}};
    QTest::newRow("one ranking") << QStringList {"G", "V"} << grouped << levels({descending(1)}) << "Minimum"
                                 << -1 << true << QList<int> {0, 1, 4, 3, 2}
                                 << QStringList {"1", "1", "1", "4", "5"};
    // The row order is the same as without groups; only the counting is separate. Group x has 3,
    // 3, 1 and gets 1, 1, 3, while y has 3, 2 and gets 1, 2. Interleaved in output order this
    // reads 1, 1, 1, 2, 3.
    QTest::newRow("ranked per group")
        << QStringList {"G", "V"} << grouped << levels({descending(1)}) << "Minimum" << 0 << true
        << QList<int> {0, 1, 4, 3, 2} << QStringList {"1", "1", "1", "2", "3"};
    // Sorting ignores case, so the three rows are equal and keep their input order. Ranking
    // compares the exact text with the row before: "a" differs from "A", and the last "A" differs
    // from "a". It therefore gets rank 3 instead of rejoining the first row.
    QTest::newRow("ties judged by exact text")
        << QStringList {"V"} << Rows {{"A"}, {"a"}, {"A"}} << levels({ascending(0)}) << "Dense" << -1 << false
        << QList<int> {0, 1, 2} << QStringList {"1", "2", "3"};
}

void TestTransformSort::rank()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QVariant, levels);
    QFETCH(QString, method);
    QFETCH(int, rankBy);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, order);
    QFETCH(QStringList, ranks);

    ParameterValues values {
        {"Columns", levels}, {"Rank_Add", true}, {"Rank_Types", method}, {"Case_Sensitive", caseSensitive}};
    // Without a group column the parameter is left out altogether, so the transform runs with its
    // own default.
    if (rankBy >= 0)
        values.append({"Rank_By", fixtureColumn(rankBy).toVariant()});
    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(Sort, values, {input});

    Rows expected = inOrder(rows, order);
    // The input rows are put in order first and the ranks appended afterwards, since the ranks are
    // indexed by output position.
    for (int r = 0; r < expected.size(); ++r)
        expected[r].append(ranks.at(r));
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), header + QStringList {"Rank"});
    // The added column comes last, so the leading identities must equal those of the input.
    QCOMPARE(run.dataset.columnIds().mid(0, header.size()), input.columnIds());
    // The item gives the added column the first identity of its own.
    QCOMPARE(run.dataset.columnId(run.dataset.lastColumn()), ColumnId(run.nodeId, 1));
    // Holds even for the cases whose rows do not move, because the added column is itself a
    // change.
    QCOMPARE(run.resultText, QStringLiteral("Sorted"));
}

// With nothing to sort by, the rank column is still added but its cells stay empty, and "b" stays
// before "a". The missing levels are reported as a warning, and no column is named as sorted.
void TestTransformSort::rankWithoutLevels()
{
    const Rows rows {{"b"}, {"a"}};
    const TransformRun run = runTransform(Sort, {{"Rank_Add", true}}, {table({"V"}, rows)});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"b", ""}, {"a", ""}}));
    QCOMPARE(run.dataset.headerList(), (QStringList {"V", "Rank"}));
    QCOMPARE(run.resultText, QStringLiteral("Sorted"));
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Sorting')"});
}

void TestTransformSort::mixedColumnKeepsEveryRow_data()
{
    QTest::addColumn<bool>("ascendingOrder");
    QTest::newRow("ascending") << true;
    QTest::newRow("descending") << false;
}

// Requires no particular order, only that the sort neither loses nor duplicates a row when its
// comparisons contradict each other. The unique row number in the second column makes this
// checkable.
void TestTransformSort::mixedColumnKeepsEveryRow()
{
    QFETCH(bool, ascendingOrder);

    // Numbers, words and empty cells decided pair by pair give no consistent order.
    const QStringList kinds {"12", "apple", "", "3.5", "Zebra", "-7", "nan", "1e3", "10"};
    Rows rows;
    // Steps of 7 visit all nine kinds, as 7 and 9 share no factor. The r / 13 term moves the
    // pattern on by one every 13 rows: row 13 gives (91 + 1) % 9 = 2, the empty cell, where 91 % 9
    // would give "apple".
    for (int r = 0; r < 3000; ++r)
        rows.append({kinds.at((r * 7 + r / 13) % kinds.size()), QString::number(r)});
    const TransformRun run
        = runTransform(Sort, {{"Columns", sortColumnsToVariant({{fixtureColumn(0), ascendingOrder}})}},
                       {table({"Mixed", "Row"}, rows)});

    Rows sorted = rowsOf(run.dataset);
    // Comparing the sizes first reports a lost or extra row more clearly than a mismatch somewhere
    // in 3000 rows.
    QCOMPARE(sorted.size(), rows.size());
    // Compares as integers, since as text row "10" would come before row "9". Sorting by this
    // number must bring back the input exactly.
    const auto byRowNumber
        = [](const QStringList &a, const QStringList &b) { return a.at(1).toInt() < b.at(1).toInt(); };
    std::sort(sorted.begin(), sorted.end(), byRowNumber);
    QCOMPARE(sorted, rows);
}

// The letter "ö" tells the two languages apart: Swedish places it after "z", German next to "o".
// The same input must therefore come out in two different orders.
void TestTransformSort::localeAwareFollowsDefaultLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << QStringList {"a", "z", "ö"};
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringList {"a", "ö", "z"};
}

void TestTransformSort::localeAwareFollowsDefaultLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, sorted);

    // Set before the run, so that the transform picks it up when it compares. cleanup() undoes it.
    QLocale::setDefault(locale);
    // The input order ö, z, a matches neither expectation, so a sort that did nothing would fail
    // in both languages.
    const TransformRun run
        = runTransform(Sort, {{"Columns", sortColumnsToVariant({ascending(0)})}, {"Locale_Aware_Sort", true}},
                       {table({"Word"}, {{"ö"}, {"z"}, {"a"}})});
    QStringList words;
    for (const QStringList &row : rowsOf(run.dataset))
        words.append(row.first());
    QCOMPARE(words, sorted);
}

void TestTransformSort::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

// The transform accepts exactly one input. With none or two it returns a dataset without columns
// and leaves the result text empty, without raising the error flag.
void TestTransformSort::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformSort sort;
    sort.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = sort.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(sort.resultText().isEmpty());
    // No column may be reported as sorted when nothing was sorted.
    QVERIFY(!sort.hasInfoMessages());
}

// The moc code for a class declared in a .cpp file has to be included below the class it
// describes.
MORVANE_TEST(TestTransformSort)
#include "test_transformsort.moc"
