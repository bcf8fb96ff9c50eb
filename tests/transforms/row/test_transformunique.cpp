/*
 * Tests how the Unique transform merges rows with equal key cells into one row per group and
 * aggregates the remaining columns. Helpers build tables with fixed column identities, so the data
 * slots can name columns in their options before a table exists. Output tests go through
 * runTransform by registered name and depend on the registration in initTestCase; tests of
 * parameters, cloning, empty input and progress use a TransformUnique of their own, mostly bound
 * to a FakeNode. Grouping is also run on text blocks and in ranges on threads, where the groups
 * must come out the same.
 */
#include "transforms/row/transformunique.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/columnoptions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

#include <memory>

namespace {

const QString Unique = QStringLiteral("Unique");

using TransformFixture::Rows;
using TransformFixture::rowsOf;

// The second part of the identity counts from 1, so fixture column 0 is (92, 1). With a fixed
// scheme, options() can refer to a column without having the table at hand.
ColumnId uniqueColumn(int column)
{
    return ColumnId(92, uint(column + 1));
}

// The width comes from the first row, or from the header when there are no rows, so at least one
// of the two has to be given to get any columns. An empty header makes a headerless table, as
// countColumnOnHeaderlessInput checks.
Dataset uniqueTable(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    dataset.setColumnCount(rows.isEmpty() ? header.size() : rows.first().size());
    dataset.setHeader(header);
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    QList<ColumnId> ids;
    for (int c = 0; c < dataset.columnCount(); ++c)
        ids.append(uniqueColumn(c));
    dataset.setColumnIds(ids);
    return dataset;
}

// Column options by fixture column.
QVariant options(const QList<QPair<int, Aggregation>> &entries)
{
    QList<ColumnOption> list;
    for (const auto &entry : entries)
        list.append({uniqueColumn(entry.first), entry.second});
    return uniqueOptionsToVariant(list);
}

} // namespace

// Lets addColumn<Aggregation> and QFETCH carry the enum inside a QVariant. The macro specialises a
// template of Qt, so it has to stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(Aggregation)

class TestTransformUnique : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void columnOptionLists();
    void identity();
    void parameters();
    void enablementAndDates_data();
    void enablementAndDates();
    void cloneCarriesEveryParameter();

    void aggregations_data();
    void aggregations();
    void groupsInOrderOfFirstAppearance_data();
    void groupsInOrderOfFirstAppearance();
    void countColumnOnHeaderlessInput();
    void firstRowsPicked_data();
    void firstRowsPicked();
    void drilldownRowsPerGroup();
    void noKeyColumn_data();
    void noKeyColumn();
    void inputWithoutRows();
    void progressInTwoHalves();
};

void TestTransformUnique::initTestCase()
{
    // Maximum and minimum compare dates, so their expected cells depend on the formats accepted
    // here. Under the first one, 02/01/2020 is 2 January 2020.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformUnique::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformUnique::columnOptionLists()
{
    const ColumnId a(5, 1);
    const ColumnId b(5, 2);
    const QList<ColumnOption> list {{a, Aggregation::KeepUnique},
                                    {b, Aggregation::Sum},
                                    {a, Aggregation::Concat},
                                    {ColumnId(5, 3), Aggregation::Sum}};
    // Column a is listed twice, so four entries give a hash of three, and the later entry wins:
    // Concat replaces KeepUnique.
    const QHash<ColumnId, Aggregation> hash = columnOptionsToHash(list);
    QCOMPARE(hash.size(), 3);
    QCOMPARE(hash.value(a), Aggregation::Concat);
    // The list functions keep the list order and count entries, without going through the hash.
    QCOMPARE(columnsWithOption(list, Aggregation::Sum), (QList<ColumnId> {b, ColumnId(5, 3)}));
    QCOMPARE(countColumnsWithOption(list, Aggregation::Sum), 2);
    QCOMPARE(countColumnsWithOption(list, Aggregation::Maximum), 0);

    const Dataset dataset = uniqueTable({"x", "y"}, {});
    // By default the first column is the key and the others are left unlisted. A dataset without
    // columns gets an empty list, since there is no column to be the key.
    QCOMPARE(defaultColumnOptions(dataset),
             (QList<ColumnOption> {{uniqueColumn(0), Aggregation::KeepUnique}}));
    QVERIFY(defaultColumnOptions(Dataset()).isEmpty());
}

void TestTransformUnique::identity()
{
    const Transform *unique = findTransformPrototype(installedTransformPrototypes(), Unique);
    QVERIFY(unique);
    QCOMPARE(unique->typeId(), 71);
    QCOMPARE(unique->displayName(), Unique);
    QCOMPARE(unique->category(), int(TransformCategory::Row));
    QVERIFY(unique->isAdvanced());
    QVERIFY(!unique->canCompareChanges());
    QVERIFY(unique->hasDrilldown());
    QVERIFY(!unique->hidesDisabledParameters());
    QVERIFY(!unique->canExploreDuplicates());
    QCOMPARE(unique->minInputs(), 1);
    QCOMPARE(unique->maxInputs(), 1);
    QCOMPARE(unique->description(),
             QStringLiteral("Aggregate rows that have matching values in selected column(s)."));
    // QVERIFY2 prints the word, so a failure tells which keyword is gone.
    for (const char *word : {"sumif", "group_by", "deduplication", "rows"})
        QVERIFY2(unique->keywords().contains(QLatin1String(word)), word);
}

void TestTransformUnique::parameters()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformUnique unique;
    unique.defineParameters({&input}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    for (const Parameter *parameter : unique.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names,
             (QStringList {"Column_Options", "Delim", "Concat_Ignore_Empty", "Count", "Case_Sensitive",
                           "Drilldown"}));
    QCOMPARE(labels,
             (QStringList {"Column options", "Concat delimiter", "ignore empty values for concat",
                           "add count column", "case sensitive", "allow drilldown"}));
    // Everything after Column_Options is remembered. The column options are not, as they hold
    // identities of columns in one particular input.
    QCOMPARE(remembered, names.mid(1));

    const Parameter *columnOptions = unique.parameter("Column_Options");
    QCOMPARE(columnOptions->type(), ParameterType::UniqueColumns);
    QCOMPARE(columnOptions->node(), &input);
    // The default key uses the identity of the connected node's first column, so it depends on the
    // input given to defineParameters.
    QCOMPARE(columnOptions->uniqueOptionsValue(),
             (QList<ColumnOption> {{input.dataset().columnId(ColumnIndex(0)), Aggregation::KeepUnique}}));
    QCOMPARE(unique.parameter("Delim")->stringValue(), QStringLiteral(","));
    QCOMPARE(
        unique.parameter("Delim")->toolTip(),
        QStringLiteral("The delimiter to use between concatenated terms for 'Concat' or 'Concat distinct'."));
    QCOMPARE(unique.parameter("Case_Sensitive")->toolTip(),
             QStringLiteral("Check for case sensitive 'Keep unique' matching."));
    QVERIFY(unique.parameter("Case_Sensitive")->boolValue());
    QVERIFY(!unique.parameter("Count")->boolValue());

    // Without an input there is no column to offer.
    TransformUnique unbound;
    unbound.defineParameters({}, false);
    QVERIFY(unbound.parameter("Column_Options")->uniqueOptionsValue().isEmpty());
}

void TestTransformUnique::enablementAndDates_data()
{
    QTest::addColumn<Aggregation>("aggregation");
    QTest::addColumn<bool>("concatenates");
    QTest::addColumn<bool>("usesDates");

    // The delimiter and the ignore option matter just to the two concatenating aggregations. Dates
    // matter to maximum and minimum, which have to order cells; a sum reads numbers and makes no
    // use of dates.
    QTest::newRow("sum") << Aggregation::Sum << false << false;
    QTest::newRow("concat") << Aggregation::Concat << true << false;
    QTest::newRow("concat distinct") << Aggregation::ConcatDistinct << true << false;
    QTest::newRow("maximum") << Aggregation::Maximum << false << true;
    QTest::newRow("minimum") << Aggregation::Minimum << false << true;
}

void TestTransformUnique::enablementAndDates()
{
    QFETCH(Aggregation, aggregation);
    QFETCH(bool, concatenates);
    QFETCH(bool, usesDates);

    TransformUnique unique;
    unique.defineParameters({}, false);
    // Setting the value on the parameter is enough: the enabled states and usesDates() are then
    // read from the current options, with no run in between.
    unique.parameter("Column_Options")->setValue(options({{0, Aggregation::KeepUnique}, {1, aggregation}}));
    const QList<QPair<QString, bool>> expected {{"Delim", concatenates},
                                                {"Concat_Ignore_Empty", concatenates}};
    QCOMPARE(unique.parameterEnabledStates(), expected);
    QCOMPARE(unique.usesDates(), usesDates);
}

void TestTransformUnique::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformUnique unique;
    unique.defineParameters({&input}, false);
    unique.parameter("Column_Options")
        ->setValue(
            uniqueOptionsToVariant({{input.dataset().columnId(ColumnIndex(1)), Aggregation::Average}}));
    unique.parameter("Delim")->setValue(";");
    unique.parameter("Concat_Ignore_Empty")->setValue(true);
    unique.parameter("Count")->setValue(true);
    unique.parameter("Case_Sensitive")->setValue(false);
    unique.parameter("Drilldown")->setValue(true);

    const std::unique_ptr<Transform> copy(unique.clone());
    QVERIFY(qobject_cast<TransformUnique *>(copy.get()));
    QCOMPARE(copy->parameters().size(), unique.parameters().size());
    compareClonedParameters(unique, *copy);
}

void TestTransformUnique::aggregations_data()
{
    QTest::addColumn<Aggregation>("aggregation");
    QTest::addColumn<QStringList>("values"); // one group
    QTest::addColumn<bool>("ignoreEmpty");
    QTest::addColumn<QString>("expected");

    using A = Aggregation;
    const QStringList mixed {"b", "", "a", "b", "", "12"};
    QTest::newRow("keep first") << A::KeepFirst << mixed << false << "b";
    QTest::newRow("keep last") << A::KeepLast << mixed << false << "12";
    // Empty cells are skipped here, whereas the plain keep first and keep last go by position. A
    // group with nothing but empties falls back to an empty cell.
    QTest::newRow("keep first non-empty")
        << A::KeepFirstNonEmpty << QStringList {"", "x", "y"} << false << "x";
    QTest::newRow("keep last non-empty") << A::KeepLastNonEmpty << QStringList {"x", "y", ""} << false << "y";
    QTest::newRow("non-empty of empties") << A::KeepFirstNonEmpty << QStringList {"", ""} << false << "";
    // "$3" counts as 3, while "x" and the empty cell are skipped: 1 + 2.5 + 3 = 6.5.
    QTest::newRow("sum") << A::Sum << QStringList {"1", "x", "2.5", "", "$3"} << false << "6.5";
    // Binary floating point cannot hold these decimals exactly, so adding them as doubles may
    // leave a tail of digits. The expected text is the decimal result: 53.825 + 10.367 - 57.527 =
    // 6.665.
    QTest::newRow("sum of decimals is exact")
        << A::Sum << QStringList {"53.825", "10.367", "-57.527"} << false << "6.665";
    // The text "nan" is not taken as a number, which would spoil the sum. A sum without numbers is
    // 0, while the average, maximum and minimum of no numbers are empty.
    QTest::newRow("sum of nothing") << A::Sum << QStringList {"x", "", "nan"} << false << "0";
    // The thousands separator is accepted on input but not written back.
    QTest::newRow("sum written plainly") << A::Sum << QStringList {"1,000", "234.25"} << false << "1234.25";
    // Cells that are not numbers are left out of the divisor as well: 3 / 2 = 1.5, not 3 / 3.
    QTest::newRow("average") << A::Average << QStringList {"1", "x", "2"} << false << "1.5";
    QTest::newRow("average of nothing") << A::Average << QStringList {"x", ""} << false << "";
    // Cells are compared by value, but the original text is returned, so the winner stays "$12"
    // and does not become "12".
    QTest::newRow("maximum keeps the cell")
        << A::Maximum << QStringList {"5", "$12", "x", "7"} << false << "$12";
    // "10" and "10.0" are equal in value. On a tie the earlier cell stays, so a later one has to
    // be strictly greater, or strictly smaller for the minimum, to replace it.
    QTest::newRow("maximum, first of equals")
        << A::Maximum << QStringList {"10", "10.0", "3"} << false << "10";
    QTest::newRow("minimum") << A::Minimum << QStringList {"5", "-1.5", "x", "7"} << false << "-1.5";
    QTest::newRow("minimum, first of equals") << A::Minimum << QStringList {"2", "x", "2.00"} << false << "2";
    QTest::newRow("maximum of nothing") << A::Maximum << QStringList {"x", ""} << false << "";
    // Compared as text, "31/12/2019" would be the maximum and "02/01/2020" the minimum. Read as
    // dates, 2 January 2020 is the latest and 15 June 2019 the earliest.
    QTest::newRow("maximum date") << A::Maximum << QStringList {"31/12/2019", "02/01/2020", "15/06/2019"}
                                  << false << "02/01/2020";
    QTest::newRow("minimum date") << A::Minimum << QStringList {"31/12/2019", "02/01/2020", "15/06/2019"}
                                  << false << "15/06/2019";
    QTest::newRow("iso dates") << A::Maximum << QStringList {"2020-01-02", "2019-12-31"} << false
                               << "2020-01-02";
    // An empty value still takes its place between delimiters, hence "a;;b"; with the ignore
    // option it disappears together with its delimiter.
    QTest::newRow("concat") << A::Concat << QStringList {"a", "", "b"} << false << "a;;b";
    QTest::newRow("concat without empties") << A::Concat << QStringList {"a", "", "b"} << true << "a;b";
    // Values are written in the order they first appear, and "A" differs from "a".
    QTest::newRow("concat distinct") << A::ConcatDistinct << QStringList {"a", "b", "a", "A"} << false
                                     << "a;b;A";
    // The empty value counts as one distinct value. It comes first here, so the result starts with
    // the delimiter.
    QTest::newRow("concat distinct, empty once")
        << A::ConcatDistinct << QStringList {"", "a", ""} << false << ";a";
    // Counts the values that occur exactly once, which here is "b" alone.
    QTest::newRow("count unique") << A::CountUnique << QStringList {"a", "b", "a"} << false << "1";
    // Counts values, not rows: "a" and "c" occur more than once, which gives 2, although five rows
    // hold them.
    QTest::newRow("count duplicate") << A::CountDuplicate << QStringList {"a", "b", "a", "c", "c", "c"}
                                     << false << "2";
    QTest::newRow("count distinct") << A::CountDistinct << QStringList {"a", "b", "a", "A"} << false << "3";
    // Empty counts as a value of its own, so "a" and the two empties make 2.
    QTest::newRow("count distinct with empty")
        << A::CountDistinct << QStringList {"a", "", ""} << false << "2";
    QTest::newRow("count empty") << A::CountEmpty << QStringList {"a", "", ""} << false << "2";
    // A single space is not empty, so it is counted along with "a".
    QTest::newRow("count non-empty") << A::CountNonEmpty << QStringList {"a", "", " "} << false << "2";
    QTest::newRow("set empty") << A::SetEmpty << QStringList {"a"} << false << "";
    // A number the transform does not know as an aggregation gives an empty cell; the group itself
    // is still written.
    QTest::newRow("unknown aggregation") << A(17) << QStringList {"a"} << false << "";
}

void TestTransformUnique::aggregations()
{
    QFETCH(Aggregation, aggregation);
    QFETCH(QStringList, values);
    QFETCH(bool, ignoreEmpty);
    QFETCH(QString, expected);

    Rows rows;
    // The same key in each row puts the values into a single group, so one output row holds the
    // aggregate.
    for (const QString &value : values)
        rows.append({"k", value});
    // Case sensitivity governs the key only: values compare exactly either way.
    for (const bool caseSensitive : {true, false}) {
        const TransformRun run
            = runTransform(Unique,
                           {{"Column_Options", options({{0, Aggregation::KeepUnique}, {1, aggregation}})},
                            {"Delim", ";"},
                            {"Concat_Ignore_Empty", ignoreEmpty},
                            {"Case_Sensitive", caseSensitive}},
                           {uniqueTable({"Key", "Value"}, rows)});
        QCOMPARE(rowsOf(run.dataset), (Rows {{"k", expected}}));
    }
}

void TestTransformUnique::groupsInOrderOfFirstAppearance_data()
{
    QTest::addColumn<Rows>("input");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QString>("resultText");

    // The x rows give 1 + 3.5 = 4.5 and stay ahead of y, because x appears first. Note keeps "a"
    // from the first x row. Three rows become two, so one is removed.
    QTest::newRow("sum") << Rows {{"x", "1", "a"}, {"y", "2", "b"}, {"x", "3.5", "c"}} << true
                         << Rows {{"x", "4.5", "a"}, {"y", "2", "b"}} << "1 row(s) removed";
    QTest::newRow("case sensitive") << Rows {{"Apple", "1", "a"}, {"APPLE", "2", "b"}} << true
                                    << Rows {{"Apple", "1", "a"}, {"APPLE", "2", "b"}} << "No changes";
    // The three spellings form one group, shown with the key of its first row. The empty amount
    // adds nothing: 1 + 2 = 3.
    QTest::newRow("case insensitive") << Rows {{"Apple", "1", "a"}, {"APPLE", "2", "b"}, {"apple", "", "c"}}
                                      << false << Rows {{"Apple", "3", "a"}} << "2 row(s) removed";
    // Case folding covers Ä and ä, so the first three rows sum to 1 + 2 + 4 = 7. Accents still
    // count: "apfel" stays a group of its own.
    QTest::newRow("case insensitive past ASCII")
        << Rows {{"Äpfel", "1", "a"}, {"ÄPFEL", "2", "b"}, {"äpfel", "4", "c"}, {"apfel", "8", "d"}} << false
        << Rows {{"Äpfel", "7", "a"}, {"apfel", "8", "d"}} << "2 row(s) removed";
}

void TestTransformUnique::groupsInOrderOfFirstAppearance()
{
    QFETCH(Rows, input);
    QFETCH(bool, caseSensitive);
    QFETCH(Rows, expected);
    QFETCH(QString, resultText);

    // The third column is not listed, so it keeps the first value. Grouped in ranges of two
    // rows on threads, the same.
    const Dataset rows = uniqueTable({"Key", "Amount", "Note"}, input);
    const ParameterValues values {
        {"Column_Options", options({{0, Aggregation::KeepUnique}, {1, Aggregation::Sum}})},
        {"Case_Sensitive", caseSensitive}};
    // Ranges of two rows can part a group: in the "sum" case the x rows are 0 and 2, so their
    // partial sums must be merged and the first row's Note kept. The returned run is not needed;
    // the expected rows are checked in the loop below.
    runInOnePassAndInRanges(Unique, values, TransformFixture::inTextBlocks(rows), 2, 3);
    for (const Dataset &dataset : {rows, TransformFixture::inTextBlocks(rows)}) {
        const TransformRun run = runTransform(Unique, values, {dataset});
        QCOMPARE(rowsOf(run.dataset), expected);
        QCOMPARE(run.dataset.headerList(), dataset.headerList());
        QCOMPARE(run.dataset.columnIds(), dataset.columnIds());
        QCOMPARE(run.resultText, resultText);
        QCOMPARE(run.warnings, QStringList());
        QCOMPARE(run.info, QStringList());
    }
}

void TestTransformUnique::countColumnOnHeaderlessInput()
{
    Dataset input = uniqueTable({}, {{"x", "1"}, {"y", "2"}, {"x", "3"}, {"x", "4"}});
    QVERIFY(!input.hasHeader());
    const TransformRun run = runTransform(
        Unique,
        {{"Column_Options", options({{1, Aggregation::KeepLast}, {0, Aggregation::KeepUnique}})},
         {"Count", true}},
        {input});
    // A headerless input gets column numbers as names, counted from 1, because the added column
    // brings a header with it.
    QCOMPARE(run.dataset.headerList(), (QStringList {"1", "2", "Count"}));
    // The x group has the values 1, 3 and 4, so the last is 4 and the count is 3; y stands alone
    // with a count of 1.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"x", "4", "3"}, {"y", "2", "1"}}));
    // Existing columns keep their identities, and the new one takes its identity from the
    // transform's own node.
    QCOMPARE(run.dataset.columnIds(), input.columnIds() << ColumnId(run.nodeId, 1));
    QCOMPARE(run.resultText, QStringLiteral("2 row(s) removed"));
}

void TestTransformUnique::firstRowsPicked_data()
{
    QTest::addColumn<bool>("withCount");
    QTest::addColumn<bool>("withHeader");

    QTest::newRow("count, header") << true << true;
    QTest::newRow("count, no header") << true << false;
    QTest::newRow("no count, header") << false << true;
    QTest::newRow("no count, no header") << false << false;
}

// Where every column keeps its first row's cell, the rows are those of the first row of each group,
// from rows or blocks of text alike, with the input's header and identities and no marks of its own.
void TestTransformUnique::firstRowsPicked()
{
    QFETCH(bool, withCount);
    QFETCH(bool, withHeader);

    // Key matching is case sensitive by default, so "X" is a group apart from "x". The groups hold
    // 3, 1 and 1 rows, and five rows become three. Line breaks, quotes and an astral symbol have
    // to come through picking from blocks unchanged.
    const Rows rows {
        {"x", "1", "\U0001F600"}, {"y", "2", "a\r\nb"}, {"x", "3", "q"}, {"X", "4", "\"q\""}, {"x", "5", ""}};
    Dataset input = uniqueTable(withHeader ? QStringList {"Key", "A", "B"} : QStringList(), rows);
    // This mark must not reach the result. Input row 1 is also output row 1, the y row, so a mark
    // that was copied along would be found by the check on that row below.
    input.mutableMarks().addDrilldownRows(RowIndex(1), ColumnIndex::invalid(), {RowIndex(7)});
    Rows expected {{"x", "1", "\U0001F600"}, {"y", "2", "a\r\nb"}, {"X", "4", "\"q\""}};
    if (withCount) {
        const QStringList counts {"3", "1", "1"};
        for (int r = 0; r < expected.size(); ++r)
            expected[r].append(counts.at(r));
    }
    const ParameterValues values {
        {"Column_Options", options({{0, Aggregation::KeepUnique}, {2, Aggregation::KeepFirst}})},
        {"Count", withCount}};
    // Grouped in ranges of one row on threads, the same.
    runInOnePassAndInRanges(Unique, values, TransformFixture::inTextBlocks(input), 1, 3);
    for (const Dataset &dataset : {input, TransformFixture::inTextBlocks(input)}) {
        const TransformRun run = runTransform(Unique, values, {dataset});
        QCOMPARE(rowsOf(run.dataset), expected);
        // A headerless input stays headerless unless the count column is added, which creates a
        // header.
        QCOMPARE(run.dataset.hasHeader(), withHeader || withCount);
        QStringList header = withHeader ? QStringList {"Key", "A", "B"} : QStringList();
        QList<ColumnId> ids = input.columnIds();
        if (withCount) {
            header = QStringList {"Key", "A", "B", "Count"};
            if (!withHeader)
                header = QStringList {"1", "2", "3", "Count"};
            ids << ColumnId(run.nodeId, 1);
        }
        QCOMPARE(run.dataset.headerList(), header);
        QCOMPARE(run.dataset.columnIds(), ids);
        QVERIFY(run.dataset.marks().drilldownRows(RowIndex(1), ColumnIndex(0)).isEmpty());
        QCOMPARE(run.resultText, QStringLiteral("2 row(s) removed"));
    }
}

void TestTransformUnique::drilldownRowsPerGroup()
{
    const Dataset input = uniqueTable({"Key"}, {{"a"}, {"b"}, {"a"}, {"c"}, {"b"}, {"a"}});
    for (const bool drilldown : {true, false}) {
        const TransformRun run = runTransform(
            Unique, {{"Column_Options", options({{0, Aggregation::KeepUnique}})}, {"Drilldown", drilldown}},
            {input});
        // Each group lists the zero-based input rows it was made from, in input order: "a" stands
        // in rows 0, 2 and 5. With the option off the groups are the same, but no rows are
        // recorded.
        const QList<QList<int>> expected
            = drilldown ? QList<QList<int>> {{0, 2, 5}, {1, 4}, {3}} : QList<QList<int>> {{}, {}, {}};
        QCOMPARE(run.dataset.rowCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            QList<int> rows;
            for (const RowIndex row : run.dataset.marks().drilldownRows(RowIndex(r), ColumnIndex(0)))
                rows.append(row.value());
            QCOMPARE(rows, expected.at(r));
        }
    }
}

void TestTransformUnique::noKeyColumn_data()
{
    QTest::addColumn<QVariant>("columnOptions");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("no key marked") << options({{0, Aggregation::Sum}})
                                   << QStringList {"1 option not set ('Column options')"};
    // The option is set, but its column, which would be fixture column 39, is not in the table.
    // The input passes through without a warning, unlike the two cases where no key has been
    // chosen.
    QTest::newRow("key column gone") << uniqueOptionsToVariant({{ColumnId(92, 40), Aggregation::KeepUnique}})
                                     << QStringList();
    QTest::newRow("empty list") << options({}) << QStringList {"1 option not set ('Column options')"};
}

void TestTransformUnique::noKeyColumn()
{
    QFETCH(QVariant, columnOptions);
    QFETCH(QStringList, warnings);

    const Dataset input = uniqueTable({"Key", "Amount"}, {{"x", "1"}, {"x", "2"}});
    const TransformRun run
        = runTransform(Unique, {{"Column_Options", columnOptions}, {"Count", true}}, {input});
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, warnings);
}

void TestTransformUnique::inputWithoutRows()
{
    const Dataset input = uniqueTable({"Key", "Amount"}, {});
    TransformUnique unique;
    FakeNode node;
    // The dataset has to be in place before defineParameters, because the default key is picked
    // from the columns the node has at that moment.
    node.setDataset(input);
    unique.defineParameters({&node}, false);
    unique.parameter("Count")->setValue(true);
    // The spy must exist before execute, or it would miss signals sent during the run.
    QSignalSpy progress(&unique, &Transform::processed);
    bool error = false;
    const Dataset result = unique.execute({&node}, &error);
    QCOMPARE(result.rowCount(), 0);
    // The count column is added to the header although there are no rows to count. The result text
    // goes by rows and still says "No changes", and no progress is signalled.
    QCOMPARE(result.headerList(), (QStringList {"Key", "Amount", "Count"}));
    QCOMPARE(unique.resultText(), QStringLiteral("No changes"));
    QCOMPARE(progress.count(), 0);
}

void TestTransformUnique::progressInTwoHalves()
{
    Rows rows;
    // Rows 1500 to 2499 repeat the keys 0 to 999, so 2500 rows make 1500 groups.
    for (int r = 0; r < 2500; ++r)
        rows.append({QString::number(r % 1500)});
    FakeNode node;
    node.setDataset(uniqueTable({"Key"}, rows));
    TransformUnique unique;
    unique.defineParameters({&node}, false);
    QList<double> checked;
    unique.setProgressCallback([&checked](double fraction) { checked.append(fraction); });
    bool error = false;
    QCOMPARE(unique.execute({&node}, &error).rowCount(), 1500);
    // The first half covers the input rows, reported every thousand: 0, 0.5 * 1000 / 2500 = 0.2
    // and 0.4. The second half covers the groups, at 0 and 1000 of 1500: 0.5 and about 0.833. That
    // last value is written as a formula because it has no short decimal form.
    QCOMPARE(checked, (QList<double> {0.0, 0.2, 0.4, 0.5, 0.5 + 1000 * 0.5 / 1500}));
}

MORVANE_TEST(TestTransformUnique)
#include "test_transformunique.moc"
