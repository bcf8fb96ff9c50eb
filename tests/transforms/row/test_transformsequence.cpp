/*
 * Checks the transform that fills gaps in a column of integers or dates by adding rows, on small
 * tables with known results. sequenceValues turns a map of options into the parameter list for
 * runTransform, and the returned rows, texts and warnings are compared with the expected ones.
 * Further cases hold the input as blocks of text, split the work into ranges on threads or order
 * the rows with sortRows, and ask for the same result. Date formats and prototypes are set up once
 * in initTestCase and shared by all tests.
 */
#include "transforms/row/transformsequence.h"

#include "core/datasetstorage.h"
#include "core/enums.h"
#include "core/rowsort.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {

const QString Sequence = QStringLiteral("Sequence");

using namespace TransformFixture;

// Values for the sequence in the first column, merged with the row's own.
ParameterValues sequenceValues(const QVariantMap &map)
{
    // ParameterValues is a list, so a Col_Name in the map does not replace this entry but follows
    // it and is applied later. The case with no column chosen depends on that order.
    ParameterValues values {{"Col_Name", fixtureColumn(0).toVariant()}};
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.append({it.key(), it.value()});
    return values;
}

// Sets the integer bounds; the date bounds have parameters of their own. The values are not
// checked here, so a minimum above the maximum can be passed to provoke the warning.
QVariantMap userBounds(int minimum, int maximum)
{
    return {{"Minimum_Missing_type", "User defined"},
            {"User_Define_Minimum_Missing_Int", minimum},
            {"Maximum_Missing_type", "User defined"},
            {"User_Define_Maximum_Missing_Int", maximum}};
}

// On a shared key the entry from more wins. map is taken by value, so the caller's map stays as it
// was.
QVariantMap joined(QVariantMap map, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

// A slot with a _data partner runs once per row added there. Beside the table of fixed cases in
// sequence(), two tests set threaded work against a single pass and one sets the row order against
// sortRows.
class TestTransformSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void sequence_data();
    void sequence();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void progressInThreeBands_data();
    void progressInThreeBands();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
    void ordersAsTheSortDoes_data();
    void ordersAsTheSortDoes();
    void copiedRowsStayInBlocks_data();
    void copiedRowsStayInBlocks();
};

void TestTransformSequence::initTestCase()
{
    // Forms without leading zeros come first and read padded dates too.
    appSettings()->setDateFormats(QStringLiteral("d/M/yyyy\ndd/MM/yyyy\nyyyy-M-d\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformSequence::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSequence::identityAndParameters()
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), Sequence);
    QVERIFY(prototype);
    QCOMPARE(prototype->typeId(), 53);
    QCOMPARE(prototype->displayName(), Sequence);
    QCOMPARE(prototype->category(), int(TransformCategory::Row));
    QVERIFY(prototype->isAdvanced());
    QVERIFY(!prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(prototype->hidesDisabledParameters());
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QVERIFY(prototype->keywords().contains(QStringLiteral("infill")));

    // One column is enough for Col_Name to get a default, whose index value is checked as 1 below.
    FakeNode input(QStringList {"only"}, 1);
    TransformSequence transform;
    transform.defineParameters({&input}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names,
             (QStringList {"How_Name", "Col_Name", "Minimum_Missing_type", "User_Define_Minimum_Missing_Int",
                           "User_Define_Minimum_Missing_Date", "Maximum_Missing_type",
                           "User_Define_Maximum_Missing_Int", "User_Define_Maximum_Missing_Date", "Order",
                           "As_Name", "User_Defined_Row_Value"}));
    // The integer and the date bounds share their labels, so only the names tell them apart.
    // How_Name decides which of the two can be enabled.
    QCOMPARE(
        labels,
        (QStringList {"Rows added", "From column", "Minimum", "Minimum value", "Minimum value", "Maximum",
                      "Maximum value", "Maximum value", "Order", "New values", "With value"}));
    // Col_Name is the one parameter that is not remembered. The expected list is derived from
    // names, so it follows the order checked above.
    QStringList expectedRemembered = names;
    expectedRemembered.removeAll("Col_Name");
    QCOMPARE(remembered, expectedRemembered);
    QCOMPARE(transform.parameter("Col_Name")->columnIndexValue(), 1);
    QCOMPARE(transform.parameter("User_Define_Maximum_Missing_Int")->intValue(), 100);
    QCOMPARE(transform.parameter("User_Define_Minimum_Missing_Date")->dateValue(), QDate::currentDate());
    // The case with a user defined value in sequence_data() relies on this default and expects 0
    // in the new rows.
    QCOMPARE(transform.parameter("User_Defined_Row_Value")->stringValue(), QStringLiteral("0"));

    // Dates are in use only for a date sequence.
    QVERIFY(!transform.usesDates());
    transform.parameter("How_Name")->setValue("Missing dates");
    QVERIFY(transform.usesDates());
}

void TestTransformSequence::enablement_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("enabled");

    // By default both bounds come from the data and new cells stay empty, so none of the value
    // parameters is enabled.
    QTest::newRow("defaults") << QVariantMap() << QStringList();
    QTest::newRow("integer bounds, user value")
        << joined(userBounds(1, 2), {{"As_Name", "User defined"}})
        << QStringList {"User_Define_Minimum_Missing_Int", "User_Define_Maximum_Missing_Int",
                        "User_Defined_Row_Value"};
    // How_Name selects the date parameter instead of the integer one. The minimum stays off
    // because its type is still the default.
    QTest::newRow("date maximum") << QVariantMap {{"How_Name", "Missing dates"},
                                                  {"Maximum_Missing_type", "User defined"}}
                                  << QStringList {"User_Define_Maximum_Missing_Date"};
}

void TestTransformSequence::enablement()
{
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, enabled);

    TransformSequence transform;
    transform.defineParameters({}, false);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        transform.parameter(it.key())->setValue(it.value());
    const QList<QPair<QString, bool>> states = transform.parameterEnabledStates();
    QStringList enabledNames;
    for (const auto &state : states) {
        if (state.second)
            enabledNames.append(state.first);
    }
    // Only the five parameters that hold a bound or a fill value are reported; the other six have
    // no state here.
    QCOMPARE(states.size(), 5);
    QCOMPARE(enabledNames, enabled);
}

void TestTransformSequence::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformSequence transform;
    transform.defineParameters({&input}, false);
    // Four entries from userBounds and seven here cover all eleven parameters, which the size
    // check on the copy relies on. A parameter added to the transform needs an entry here too.
    const QVariantMap changed = joined(userBounds(3, 9),
                                       {{"How_Name", "Missing dates"},
                                        {"Col_Name", input.dataset().columnId(ColumnIndex(1)).toVariant()},
                                        {"User_Define_Minimum_Missing_Date", QDate(2020, 1, 2)},
                                        {"User_Define_Maximum_Missing_Date", QDate(2021, 3, 4)},
                                        {"Order", "Descending"},
                                        {"As_Name", "Copy from below"},
                                        {"User_Defined_Row_Value", "n/a"}});
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        transform.parameter(it.key())->setValue(it.value());

    const std::unique_ptr<Transform> copy(transform.clone());
    QVERIFY(qobject_cast<TransformSequence *>(copy.get()));
    QCOMPARE(copy->parameters().size(), changed.size());
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const Parameter *copied = copy->parameter(it.key());
        // The copy has to hold Parameter objects of its own, so that later changes to one
        // transform do not reach the other.
        QVERIFY(copied && copied != transform.parameter(it.key()));
        QCOMPARE(copied->value(), it.value());
    }
}

// A case holds the input rows, the options that differ from the defaults, the expected rows in
// output order, the result text and the warnings in the order they are raised. The first cell of a
// row belongs to the sequence column.
void TestTransformSequence::sequence_data()
{
    QTest::addColumn<Rows>("input");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    // Not in order, with 3, 5 and 6 missing between 1 and 7.
    const Rows gaps {{"1", "a"}, {"4", "d"}, {"2", "b"}, {"7", "g"}};
    const Rows ends {{"1", "a"}, {"4", "d"}};
    const QString cantEstablish = QStringLiteral("Can't establish minimum and/or maximum for sequence.");

    // The bounds come from the data, 1 and 7. The rows are sorted by value, 3, 5 and 6 are added,
    // and the second cell of the new rows stays empty.
    QTest::newRow("missing integers")
        << gaps << QVariantMap()
        << Rows {{"1", "a"}, {"2", "b"}, {"3", ""}, {"4", "d"}, {"5", ""}, {"6", ""}, {"7", "g"}}
        << "3 new rows added" << QStringList();
    QTest::newRow("descending") << gaps << QVariantMap {{"Order", "Descending"}}
                                << Rows {{"7", "g"}, {"6", ""},  {"5", ""}, {"4", "d"},
                                         {"3", ""},  {"2", "b"}, {"1", "a"}}
                                << "3 new rows added" << QStringList();
    // Only the other cells are copied: the new rows keep their own numbers 2 and 3 and take "a"
    // from the row with 1.
    QTest::newRow("copy from above") << ends << QVariantMap {{"As_Name", "Copy from above"}}
                                     << Rows {{"1", "a"}, {"2", "a"}, {"3", "a"}, {"4", "d"}}
                                     << "2 new rows added" << QStringList();
    QTest::newRow("copy from below") << ends << QVariantMap {{"As_Name", "Copy from below"}}
                                     << Rows {{"1", "a"}, {"2", "d"}, {"3", "d"}, {"4", "d"}}
                                     << "2 new rows added" << QStringList();
    // 5 and 6 lie after the last input row, so there is nothing below them to copy and their cells
    // stay empty.
    QTest::newRow("copy from below past the last input row")
        << ends
        << QVariantMap {{"As_Name", "Copy from below"},
                        {"Maximum_Missing_type", "User defined"},
                        {"User_Define_Maximum_Missing_Int", 6}}
        << Rows {{"1", "a"}, {"2", "d"}, {"3", "d"}, {"4", "d"}, {"5", ""}, {"6", ""}} << "4 new rows added"
        << QStringList();
    QTest::newRow("copy from above, new rows before the first input row stay empty")
        << ends
        << QVariantMap {{"As_Name", "Copy from above"},
                        {"Minimum_Missing_type", "User defined"},
                        {"User_Define_Minimum_Missing_Int", 0}}
        << Rows {{"0", ""}, {"1", "a"}, {"2", "a"}, {"3", "a"}, {"4", "d"}} << "3 new rows added"
        << QStringList();
    // A repeated value is not merged: both rows with 3 stay, "c" before "x" as in the input. The
    // row copied for 2 is the one above it in sorted order, which is 1, not the neighbour in the
    // input.
    QTest::newRow("unsorted with a repeat, copy from above")
        << Rows {{"3", "c"}, {"1", "a"}, {"3", "x"}} << QVariantMap {{"As_Name", "Copy from above"}}
        << Rows {{"1", "a"}, {"2", "a"}, {"3", "c"}, {"3", "x"}} << "1 new row added" << QStringList();
    QTest::newRow("user defined value")
        << ends << QVariantMap {{"As_Name", "User defined"}}
        << Rows {{"1", "a"}, {"2", "0"}, {"3", "0"}, {"4", "d"}} << "2 new rows added" << QStringList();
    // The text counts added rows only, so a table that was merely reordered still reads as no
    // changes.
    QTest::newRow("complete column is only sorted")
        << Rows {{"3", "c"}, {"1", "a"}, {"2", "b"}} << QVariantMap()
        << Rows {{"1", "a"}, {"2", "b"}, {"3", "c"}} << "No changes" << QStringList();
    // The bounds come from the valid cells 1 and 3, so 2 is the one value added. Rows with invalid
    // cells are kept and sorted in with the rest. The warnings name the first five with 1-based
    // input row numbers and sum up the remainder: 8 - 5 = 3 other.
    QTest::newRow("invalid cells") << Rows {{"x1", ""}, {"1", ""}, {"%2", ""}, {"x3", ""}, {"", ""},
                                            {"x5", ""}, {"3", ""}, {"x6", ""}, {"x7", ""}, {"1.5", ""}}
                                   << QVariantMap() << Rows {{"", ""},   {"%2", ""}, {"1", ""},  {"1.5", ""},
                                                             {"2", ""},  {"3", ""},  {"x1", ""}, {"x3", ""},
                                                             {"x5", ""}, {"x6", ""}, {"x7", ""}}
                                   << "1 new row added"
                                   << QStringList {
                                          "8 invalid row values",
                                          "'x1' at row 1 in the input dataset is not a valid integer value.",
                                          "'%2' at row 3 in the input dataset is not a valid integer value.",
                                          "'x3' at row 4 in the input dataset is not a valid integer value.",
                                          "'' at row 5 in the input dataset is not a valid integer value.",
                                          "'x5' at row 6 in the input dataset is not a valid integer value.",
                                          "+ 3 other"};
    // Bounds that contradict each other leave the table as it was, and the specific reason is
    // warned about before the general message.
    QTest::newRow("maximum below minimum")
        << ends << userBounds(10, 5) << ends << "No changes"
        << QStringList {"Maximum value must not be less than minimum value.", cantEstablish};
    // The minimum has to come from the data, but "x" is no integer, so the one bound that is set
    // is not enough.
    QTest::newRow("no value for a bound from the data")
        << Rows {{"x", "a"}} << QVariantMap {{"Maximum_Missing_type", "User defined"}} << Rows {{"x", "a"}}
        << "No changes"
        << QStringList {"1 invalid row values",
                        "'x' at row 1 in the input dataset is not a valid integer value.", cantEstablish};
    // With both bounds given no input row is needed: 0 to 3 makes four rows, as both ends are
    // included.
    QTest::newRow("no rows, user bounds")
        << Rows() << userBounds(0, 3) << Rows {{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}}
        << "4 new rows added" << QStringList();
    // The steps are calendar days, here across the end of a year.
    QTest::newRow("missing dates")
        << Rows {{"30/12/2023", "a"}, {"02/01/2024", "b"}} << QVariantMap {{"How_Name", "Missing dates"}}
        << Rows {{"30/12/2023", "a"}, {"31/12/2023", ""}, {"01/01/2024", ""}, {"02/01/2024", "b"}}
        << "2 new rows added" << QStringList();
    // The settings list yyyy-M-d before yyyy-MM-dd, and the former reads these cells too. The
    // added dates still have to be padded like the column: 2020-01-02, not 2020-1-2.
    QTest::newRow("added dates in the column's own form")
        << Rows {{"2020-01-01", "a"}, {"2020-01-05", "b"}} << QVariantMap {{"How_Name", "Missing dates"}}
        << Rows {{"2020-01-01", "a"},
                 {"2020-01-02", ""},
                 {"2020-01-03", ""},
                 {"2020-01-04", ""},
                 {"2020-01-05", "b"}}
        << "3 new rows added" << QStringList();
    // The single digits in 2020-1-9 do not fit the padded form, so the added date has to keep the
    // month as 1 and not 01.
    QTest::newRow("added dates without leading zeros")
        << Rows {{"2020-1-9", "a"}, {"2020-1-11", "b"}} << QVariantMap {{"How_Name", "Missing dates"}}
        << Rows {{"2020-1-9", "a"}, {"2020-1-10", ""}, {"2020-1-11", "b"}} << "1 new row added"
        << QStringList();
    // 2 March lies above the upper bound and is kept all the same: the bounds limit the added
    // rows, not the existing ones. 2024 is a leap year, so 29 February is among the three added.
    QTest::newRow("dates, descending, user bounds")
        << Rows {{"2024-03-02", "a"}}
        << QVariantMap {{"How_Name", "Missing dates"},
                        {"Order", "Descending"},
                        {"Minimum_Missing_type", "User defined"},
                        {"User_Define_Minimum_Missing_Date", QDate(2024, 2, 28)},
                        {"Maximum_Missing_type", "User defined"},
                        {"User_Define_Maximum_Missing_Date", QDate(2024, 3, 1)}}
        << Rows {{"2024-03-02", "a"}, {"2024-03-01", ""}, {"2024-02-29", ""}, {"2024-02-28", ""}}
        << "3 new rows added" << QStringList();
    // One bound is set and the other is read from the data, where 2 March comes before 5 March.
    // Dates have their own wording for this warning.
    QTest::newRow("date maximum before minimum")
        << Rows {{"2024-03-02", "a"}}
        << QVariantMap {{"How_Name", "Missing dates"},
                        {"Minimum_Missing_type", "User defined"},
                        {"User_Define_Minimum_Missing_Date", QDate(2024, 3, 5)}}
        << Rows {{"2024-03-02", "a"}} << "No changes"
        << QStringList {"Maximum value must not be before minimum value.", cantEstablish};
    // A default ColumnId means no column. It comes after the fixture's column in the list from
    // sequenceValues() and so takes its place.
    QTest::newRow("no column chosen")
        << ends << QVariantMap {{"Col_Name", ColumnId().toVariant()}} << ends << "No changes"
        << QStringList {"Set 'From column' to the column containing missing integer values.",
                        "1 option not set ('From column')"};
    // "1" and "4" match none of the date formats set in initTestCase, so nothing is added and the
    // input comes back.
    QTest::newRow("no date format") << ends << QVariantMap {{"How_Name", "Missing dates"}} << ends
                                    << "No changes"
                                    << QStringList {
                                           "Can't establish date format for values in the 'N' column."};
    // 2147483647 is the largest int, so the walk has to end on it: one more step would overflow.
    QTest::newRow("top of the int range")
        << Rows {{"2147483645", "a"}, {"2147483647", "b"}} << QVariantMap()
        << Rows {{"2147483645", "a"}, {"2147483646", ""}, {"2147483647", "b"}} << "1 new row added"
        << QStringList();
    // The same at the other end: -2147483648 is the smallest int and the last value of the
    // descending walk.
    QTest::newRow("bottom of the int range")
        << Rows {{"-2147483646", "a"}, {"-2147483648", "b"}} << QVariantMap {{"Order", "Descending"}}
        << Rows {{"-2147483646", "a"}, {"-2147483647", ""}, {"-2147483648", "b"}} << "1 new row added"
        << QStringList();
}

void TestTransformSequence::sequence()
{
    QFETCH(Rows, input);
    QFETCH(QVariantMap, values);
    QFETCH(Rows, rows);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset dataset = table({"N", "Other"}, input);
    const TransformRun run = runTransform(Sequence, sequenceValues(values), {dataset});
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.dataset.headerList(), dataset.headerList());
    QCOMPARE(run.dataset.columnIds(), dataset.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
    // Warnings do not change the status: it is up to date even in the cases where no sequence
    // could be made.
    QCOMPARE(run.status, NodeStatus::UpToDate);

    // The same from blocks of text, and from rows picked from blocks in another order.
    const TransformRun blocks = runTransform(Sequence, sequenceValues(values), {inTextBlocks(dataset)});
    QCOMPARE(rowsOf(blocks.dataset), rows);
    QCOMPARE(blocks.dataset.headerList(), dataset.headerList());
    QCOMPARE(blocks.warnings, warnings);
    QList<int> reversed;
    for (int r = dataset.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    // The comparison is with plain rows in the same reversed order, not with the expected rows,
    // because the input order shows in the result: rows with a repeated value swap places, and the
    // invalid cell reported at row 1 of ten moves to row 10.
    const TransformRun picked
        = runTransform(Sequence, sequenceValues(values), {reversedInTextBlocks(dataset)});
    const TransformRun fromRows
        = runTransform(Sequence, sequenceValues(values), {keptRows(dataset, reversed)});
    QCOMPARE(rowsOf(picked.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(picked.warnings, fromRows.warnings);
}

void TestTransformSequence::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformSequence::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // mid() cuts the pair down to none or both. The transform takes exactly one input, so
    // execute() then returns a table without columns and sets no error, text or warning.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformSequence transform;
    transform.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = transform.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(transform.resultText().isEmpty());
    QVERIFY(!transform.hasWarningMessages());
}

// The largest int as minimum keeps the 2500 rows in one pass, while 0 lets them be split. Both
// cases share one list of expected fractions.
void TestTransformSequence::progressInThreeBands_data()
{
    QTest::addColumn<int>("minimumRows");
    QTest::newRow("one pass") << std::numeric_limits<int>::max();
    QTest::newRow("runs of 700 on 3 threads") << 0;
}

// Generation reports as it goes, so that the memory check can end an oversized run; made in runs
// on threads, it reports the same steps.
void TestTransformSequence::progressInThreeBands()
{
    QFETCH(int, minimumRows);
    // A local object, so that it lasts until execute() is done. Runs of 700 split the 2500 values
    // into 700, 700, 700 and 400.
    const RowPassesScope passes({minimumRows, 700, 3});
    FakeNode input;
    // The table has a column but no rows, so both bounds have to be set by the user: 0 to 2499
    // makes the 2500 rows.
    input.setDataset(table({"N"}, {}));
    TransformSequence transform;
    transform.defineParameters({&input}, false);
    for (const auto &value : sequenceValues(userBounds(0, 2499)))
        transform.parameter(value.first)->setValue(value.second);
    QList<double> reported;
    // The list is filled without a lock, so the test counts on the callback not being called from
    // two threads at once.
    transform.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    QCOMPARE(transform.execute({&input}, &error).rowCount(), 2500);
    // Reports fall on 0, 1000 and 2000 of 2500 rows, which is 0, 0.4 and 0.8 of a band. One band
    // starts at 0.3 and is 0.3 wide, the other starts at 0.9 and is 0.1 wide, which gives 0.3,
    // 0.42, 0.54, 0.9, 0.94 and 0.98.
    const QList<double> expected {0.3, 0.3 + 0.3 * 0.4, 0.3 + 0.3 * 0.8,
                                  0.9, 0.9 + 0.1 * 0.4, 0.9 + 0.1 * 0.8};
    // A wrong number of reports ends the slot here, before the loop indexes both lists.
    QCOMPARE(reported.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(reported.at(i), expected.at(i));
}

// The ranges are far smaller than the 30 input rows, so the reading is split many times: ranges of
// 2 make 15, ranges of 7 make 5, with 2 rows in the last.
void TestTransformSequence::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");

    QTest::newRow("integers, copied from above, blocks, ranges of 2 on 3 threads")
        << false << QVariantMap {{"As_Name", "Copy from above"}} << HeldAs::Blocks << 2 << 3;
    QTest::newRow("integers descending within bounds, picks, ranges of 1 on 4 threads")
        << false << joined(userBounds(3, 30), {{"Order", "Descending"}}) << HeldAs::ReversedPicks << 1 << 4;
    // The dates flag chooses the cell texts and How_Name the way they are read, so the two have to
    // agree.
    QTest::newRow("dates, copied from below, picks, ranges of 3 on 2 threads")
        << true << QVariantMap {{"How_Name", "Missing dates"}, {"As_Name", "Copy from below"}}
        << HeldAs::ReversedPicks << 3 << 2;
    // -5 to 500 is 506 values for 30 input rows, so far more rows are added than read.
    QTest::newRow("a long walk descending, user defined values, blocks, ranges of 7 on 3 threads")
        << false << joined(userBounds(-5, 500), {{"Order", "Descending"}, {"As_Name", "User defined"}})
        << HeldAs::Blocks << 7 << 3;
}

// Values read in ranges on threads give the rows, the invalid cells' lines in row order and the
// counts of one pass.
void TestTransformSequence::rangesOnThreadsAsOnePass()
{
    QFETCH(bool, dates);
    QFETCH(QVariantMap, options);
    QFETCH(HeldAs, heldAs);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);

    Rows rows;
    for (int i = 0; i < 30; ++i) {
        // 7 and 40 have no common factor, so the 30 values are all different and out of order: 0,
        // 7, 14, 21, 28, 35, 2 and so on.
        const int value = (i * 7) % 40;
        const QString text = dates ? QDate(2024, 1, 1).addDays(value).toString(QStringLiteral("dd/MM/yyyy"))
                                   : QString::number(value);
        // An invalid date is an empty cell, which the search for the date format passes over.
        const QString invalid = dates ? QString() : QStringLiteral("x%1").arg(i);
        // Rows 1, 5, 9 up to 29 are invalid, eight in all, so five are named in the warnings and
        // "+ 3 other" follows. Without user bounds the valid values run from 0 to 37: of these 38
        // values 22 are present, so 16 rows are added.
        rows.append({i % 4 == 1 ? invalid : text, QStringLiteral("v%1").arg(i)});
    }
    const TransformRun run = runHeldAsInOnePassAndInRanges(
        Sequence, sequenceValues(options), table({"N", "V"}, rows), heldAs, rangeRows, threads);
    // A check that fails inside a helper leaves only the helper, so the failure is asked for here
    // before the run is used.
    if (QTest::currentTestFailed())
        return;
    // More rows than the input shows that new rows were made, so the comparison was not of the
    // sorted input alone.
    QVERIFY(run.dataset.rowCount() > 30);
    QVERIFY(run.warnings.contains(QStringLiteral("+ 3 other")));
}

void TestTransformSequence::ordersAsTheSortDoes_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVariantMap>("options");

    // 5 occurs three times and -2 twice. From -2 to 12 there are 15 values, six of them present,
    // so nine rows are added.
    const QStringList unsorted {"5", "-2", "9", "5", "0", "-2", "12", "5", "3"};
    QTest::newRow("in order") << QStringList {"1", "3", "3", "8"} << QVariantMap();
    QTest::newRow("in order, descending")
        << QStringList {"8", "3", "3", "1"} << QVariantMap {{"Order", "Descending"}};
    QTest::newRow("unsorted with repeats") << unsorted << QVariantMap();
    QTest::newRow("unsorted with repeats, descending") << unsorted << QVariantMap {{"Order", "Descending"}};
    // Bounds 1 to 6 add 1, 2, 4 and 6. The rows with -2, 0, 9 and 12 lie outside the bounds and
    // still have to be placed around them.
    QTest::newRow("bounds within the values") << unsorted << userBounds(1, 6);
    QTest::newRow("bounds within the values, descending")
        << unsorted << joined(userBounds(1, 6), {{"Order", "Descending"}});
    QTest::newRow("bounds beyond the values") << unsorted << userBounds(-5, 15);
    // The bounds keep the walk to four values and add 2147483644 and 2147483646. Bounds taken from
    // the data would span the whole int range.
    QTest::newRow("ends of the int range")
        << QStringList {"2147483647", "-2147483648", "2147483645", "-2147483646"}
        << userBounds(2147483644, 2147483647);
    // Texts read as integers other than plain digits leave the order to the sort.
    QTest::newRow("leading zeros and signs")
        << QStringList {"007", "3", "+5", " 1", "-0", "4"} << QVariantMap();
    // These read as 1004, 1000, 999 and 1001, so 1002 and 1003 are added.
    QTest::newRow("grouped and with a fraction of zeros")
        << QStringList {"1,004", "1000", "999.0", "$1001"} << QVariantMap {{"Order", "Descending"}};
}

// The rows are the input's and the new values' rows as the sort orders them: each row keeps its
// own cells, rows of one value stay in input order.
void TestTransformSequence::ordersAsTheSortDoes()
{
    QFETCH(QStringList, values);
    QFETCH(QVariantMap, options);

    Rows rows;
    // The second cell is unique and not empty. It tells input rows from new ones and shows the
    // order among rows of one value.
    for (int r = 0; r < values.size(); ++r)
        rows.append({values.at(r), QStringLiteral("r%1").arg(r)});
    const Dataset input = table({"N", "Row"}, rows);
    const TransformRun run = runTransform(Sequence, sequenceValues(options), {input});
    QVERIFY(run.dataset.rowCount() > input.rowCount());

    // The new rows are those without a row text; the sort takes them after the input's.
    Dataset expected = input;
    // The new rows come from the run itself, so this test covers the order and the input's own
    // rows; which values get added is covered by sequence().
    for (const QStringList &row : rowsOf(run.dataset)) {
        if (row.at(1).isEmpty())
            expected.appendRow(row, true);
    }
    // Without an Order option value() gives an invalid variant, which does not equal the text, so
    // the sort is ascending.
    const bool descending = options.value(QStringLiteral("Order")) == QStringLiteral("Descending");
    // The key is the 1-based column with the direction as its sign: -1 sorts the first column
    // downwards.
    sortRows(expected, {descending ? -1 : 1}, QStringList {QString()}, false, RankMethod::Minimum, 0, false,
             true, true, nullptr);
    QCOMPARE(rowsOf(run.dataset), rowsOf(expected));
    QCOMPARE(rowsOf(runTransform(Sequence, sequenceValues(options), {inTextBlocks(input)}).dataset),
             rowsOf(expected));
}

void TestTransformSequence::copiedRowsStayInBlocks_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::newRow("from above, in order") << QVariantMap {{"As_Name", "Copy from above"}};
    // The input is in ascending order, so a descending result needs its rows moved as well as
    // copied.
    QTest::newRow("from below, sorted by the sort")
        << QVariantMap {{"As_Name", "Copy from below"}, {"Order", "Descending"}};
}

// New rows that copy a row share its texts: the table is not made rows of texts.
void TestTransformSequence::copiedRowsStayInBlocks()
{
    QFETCH(QVariantMap, values);
    // 2 and 3 are added between 1 and 4, and the row with the invalid "x" is kept, which makes the
    // five rows checked below.
    const Dataset input
        = inTextBlocks(table({"N", "Other", "More"}, {{"1", "a", "x"}, {"4", "d", "y"}, {"x", "e", ""}}));
    const TransformRun run = runTransform(Sequence, sequenceValues(values), {input});
    QCOMPARE(run.status, NodeStatus::UpToDate);
    QCOMPARE(run.dataset.rowCount(), 5);
    QVERIFY(DatasetStorage::holdsTextBlocks(run.dataset));
}

MORVANE_TEST(TestTransformSequence)
#include "test_transformsequence.moc"
