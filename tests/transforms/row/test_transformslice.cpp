/*
 * Runs the row slicing transform over a small table and compares the surviving rows, the result
 * text and the warnings with fixed expectations. Builders turn a condition into parameter maps,
 * allOf merges them, and slice_data() stores the merged maps for slice() to run through
 * runTransform. The parameter, enablement, clone and progress tests build a TransformSlice
 * directly and call defineParameters before they look up a parameter. Prototypes are shared by the
 * whole class: initTestCase registers them before the lookup by name, and cleanupTestCase removes
 * them at the end.
 */
#include "core/datasetstorage.h"
#include "transforms/row/transformslice.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

// Lets the operator travel inside a QVariant, which addColumn and QFETCH in the enablement test
// depend on.
Q_DECLARE_METATYPE(ValueOperator)

namespace {

using namespace TransformFixture;

// Serves as the lookup name of the prototype and as the expected display name, so both must stay
// equal.
const QString Slice = QStringLiteral("Slice");

// Counted from 0, "start" stands on rows 1 and 4 and "end" on rows 3 and 6, so a first, last or
// next search lands on a different row. N is the row index plus one. Its last value 10 lies below
// 9 as text but above it as a number, which separates the two ways of comparing.
Dataset marks()
{
    return table({"Key", "N"},
                 {{"a", "1"},
                  {"start", "2"},
                  {"b", "3"},
                  {"end", "4"},
                  {"start", "5"},
                  {"c", "6"},
                  {"end", "7"},
                  {"d", "8"},
                  {"e", "9"},
                  {"f", "10"}});
}

// AnyColumn becomes an empty ColumnId, the value behind the "<Any>" choice. Other arguments,
// VanishedColumn included, go through fixtureColumn.
QVariant columnValue(int column)
{
    return column == AnyColumn ? ColumnId().toVariant() : fixtureColumn(column).toVariant();
}

// The parameter values of one condition search: prefix "From_" or "To_".
QVariantMap searchCondition(const QString &prefix, const QString &mode, int column, ValueOperator op,
                            const QString &value)
{
    // The operator is stored by its display name because the parameter is a choice selected by
    // text, as is the mode.
    return {{prefix + "Mode", mode},
            {prefix + "Column", columnValue(column)},
            {prefix + "Operation", valueOperatorName(op)},
            {prefix + "Value", value}};
}

QVariantMap from(const QString &mode, int column, ValueOperator op, const QString &value)
{
    return searchCondition("From_", mode, column, op, value);
}

QVariantMap to(const QString &mode, int column, ValueOperator op, const QString &value)
{
    return searchCondition("To_", mode, column, op, value);
}

// Merges from left to right. insert() replaces an existing key, so a later map wins where two maps
// name the same parameter.
QVariantMap allOf(QList<QVariantMap> maps)
{
    QVariantMap all;
    for (const QVariantMap &map : maps) {
        // Iterators are needed here because a range loop over a QVariantMap yields the values
        // without their keys.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            all.insert(it.key(), it.value());
    }
    return all;
}

} // namespace

// QtTest runs the private slots as tests, apart from the two TestCase hooks and the slots ending
// in _data, which fill the table for the slot of the same name.
class TestTransformSlice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void slice_data();
    void slice();
    void inputWithoutRows();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void progressInThreeBands();
};

void TestTransformSlice::initTestCase()
{
    // The formats are separated by newlines and live in the application settings, so they are set
    // before a transform runs.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformSlice::cleanupTestCase()
{
    removeTransformPrototypes();
}

// The first half reads fixed traits from the registered prototype. The second defines parameters
// on an instance of its own, which leaves the shared prototype as it was.
void TestTransformSlice::identityAndParameters()
{
    const Transform *slice = findTransformPrototype(installedTransformPrototypes(), Slice);
    QVERIFY(slice);
    QCOMPARE(slice->typeId(), 54);
    QCOMPARE(slice->displayName(), Slice);
    QCOMPARE(slice->category(), int(TransformCategory::Row));
    QVERIFY(slice->isAdvanced());
    QVERIFY(!slice->canCompareChanges());
    QVERIFY(!slice->hasDrilldown());
    QVERIFY(slice->hidesDisabledParameters());
    QVERIFY(!slice->usesDates());
    QCOMPARE(slice->minInputs(), 1);
    QCOMPARE(slice->maxInputs(), 1);
    QVERIFY(slice->keywords().contains(QStringLiteral("continuous")));

    // The single column matters: the preselection checked further down needs an input with exactly
    // one.
    FakeNode input(QStringList {"only"}, 1);
    TransformSlice transform;
    transform.defineParameters({&input}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    // One pass gathers three lists in definition order. Labels repeat between the From and To
    // groups, so only the names tell the parameters apart.
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names,
             (QStringList {"Keep_Remove", "From_Mode", "From_Column", "From_Operation", "From_Value",
                           "From_Include_First", "To_Mode", "To_Column", "To_Operation", "To_Value",
                           "To_Include_Last", "Case_Sensitive"}));
    QCOMPARE(labels,
             (QStringList {"Mode", "From", "Column", "Matches", "Value", "include 'From' row", "To", "Column",
                           "Matches", "Value", "include 'To' row", "case sensitive"}));
    // Derived from the names just verified: twelve parameters less the two column choices leave
    // ten that are remembered.
    QStringList expectedRemembered = names;
    expectedRemembered.removeAll("From_Column");
    expectedRemembered.removeAll("To_Column");
    QCOMPARE(remembered, expectedRemembered);

    const Parameter *operation = transform.parameter("From_Operation");
    // The count and the last entry together pin the operator list, so adding an operator or moving
    // IsNotEmpty from the end fails here.
    QCOMPARE(operation->choices().toStringList().size(), 21);
    QCOMPARE(operation->selectionText(), QStringLiteral("c   Contains"));
    QCOMPARE(operation->choices().toStringList().last(), valueOperatorName(ValueOperator::IsNotEmpty));
    QCOMPARE(transform.parameter("From_Mode")->selectionText(), QStringLiteral("First row where"));
    QCOMPARE(transform.parameter("To_Mode")->selectionText(), QStringLiteral("Last row where"));
    // A one-column input preselects its column; "<Any>" is a choice, never unset.
    const Parameter *column = transform.parameter("To_Column");
    // columnIndexValue counts from 1, so 1 means the first column.
    QCOMPARE(column->columnIndexValue(), 1);
    QCOMPARE(column->noneText(), QStringLiteral("<Any>"));
    transform.parameter("From_Column")->setValue(ColumnId().toVariant());
    QVERIFY(!transform.parameter("From_Column")->isUnset());
    QCOMPARE(
        transform.parameter("To_Value")->toolTip(),
        QStringLiteral("The 'To' value to match.\nYou can use column variables. e.g. $(1) to reference the "
                       "first column value.\nSee 'Column variables' in the help."));

    // The empty values are reported while their searches use them.
    transform.checkRequiredParameters();
    // Both default modes are searches, so both values are in use and count as missing. The message
    // lists labels rather than names, hence 'Value' twice. From_Column, just set to "<Any>", adds
    // no third entry.
    QCOMPARE(transform.warningMessages(), QStringList {"2 options not set ('Value','Value')"});
}

void TestTransformSlice::enablement_data()
{
    QTest::addColumn<QString>("fromMode");
    QTest::addColumn<ValueOperator>("fromOperation");
    QTest::addColumn<QString>("toMode");
    QTest::addColumn<QList<bool>>("enabled"); // column, operation, value for From then To

    QTest::newRow("searches") << "First row where" << ValueOperator::Contains << "Next row where"
                              << QList<bool> {true, true, true, true, true, true};
    QTest::newRow("start and end") << "Start" << ValueOperator::Contains << "End"
                                   << QList<bool> {false, false, false, false, false, false};
    // IsEmpty needs nothing to compare with, so the From value is disabled while its column and
    // operator stay enabled.
    QTest::newRow("empty test takes no value") << "Last row where" << ValueOperator::IsEmpty << "End"
                                               << QList<bool> {true, true, false, false, false, false};
}

void TestTransformSlice::enablement()
{
    QFETCH(QString, fromMode);
    QFETCH(ValueOperator, fromOperation);
    QFETCH(QString, toMode);
    QFETCH(QList<bool>, enabled);

    TransformSlice transform;
    // No input is needed, since the enabled states follow from the modes and the operator alone.
    transform.defineParameters({}, false);
    transform.parameter("From_Mode")->setValue(fromMode);
    transform.parameter("From_Operation")->setValue(valueOperatorName(fromOperation));
    transform.parameter("To_Mode")->setValue(toMode);
    // The whole list is compared, so order counts and the other six parameters must not appear.
    // The "include" switches therefore have no enabled state here, even with "Start" or "End".
    const QList<QPair<QString, bool>> expected {
        {"From_Column", enabled.at(0)}, {"From_Operation", enabled.at(1)}, {"From_Value", enabled.at(2)},
        {"To_Column", enabled.at(3)},   {"To_Operation", enabled.at(4)},   {"To_Value", enabled.at(5)}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformSlice::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformSlice slice;
    slice.defineParameters({&input}, false);
    // from() and to() supply four values each and the last map four more, which covers all twelve
    // parameters. A parameter that clone() forgot would otherwise go unnoticed by keeping its
    // default.
    const QVariantMap changed = allOf({from("Last row where", 1, ValueOperator::GreaterThan, "3"),
                                       to("Next row where", 0, ValueOperator::EqualTo, "x"),
                                       {{"Keep_Remove", "Remove"},
                                        {"From_Include_First", false},
                                        {"To_Include_Last", false},
                                        {"Case_Sensitive", false}}});
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        slice.parameter(it.key())->setValue(it.value());

    // clone() hands over a new object, which the unique_ptr deletes even when a failed check
    // returns early.
    const std::unique_ptr<Transform> copy(slice.clone());
    QVERIFY(qobject_cast<TransformSlice *>(copy.get()));
    QCOMPARE(copy->parameters().size(), 12);
    compareClonedParameters(slice, *copy);
}

// "kept" lists the 0-based input rows expected in the output, in output order. An empty list means
// that no row survives.
void TestTransformSlice::slice_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    using Op = ValueOperator;
    const QList<int> all {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // "Start" and "End" ignore their column, operator and value. No cell contains "x", so a
    // condition evaluated by mistake would show up as a changed result.
    const QVariantMap whole = allOf({from("Start", 0, Op::Contains, "x"), to("End", 0, Op::Contains, "x")});
    const QVariantMap firstStart = from("First row where", 0, Op::EqualTo, "start");
    const QVariantMap lastStart = from("Last row where", 0, Op::EqualTo, "start");
    // Depends on where the slice begins: after the first "start" on row 1 it finds row 3.
    const QVariantMap nextEnd = to("Next row where", 0, Op::EqualTo, "end");
    const QVariantMap lastEnd = to("Last row where", 0, Op::EqualTo, "end");
    const QVariantMap fromB = from("First row where", 0, Op::EqualTo, "b");
    const QVariantMap removing {{"Keep_Remove", "Remove"}};
    const QVariantMap noFirst {{"From_Include_First", false}};
    const QVariantMap noLast {{"To_Include_Last", false}};

    // The empty values switch both conditions off, so the slice spans the table and nothing is
    // removed, yet the missing values are still reported.
    QTest::newRow("defaults: both conditions inactive")
        << QVariantMap() << all << "No changes" << QStringList {"2 options not set ('Value','Value')"};
    // The slice runs from row 0 to row 9. Dropping both ends leaves rows 1 to 8, two rows fewer.
    QTest::newRow("start and end without their rows")
        << allOf({whole, noFirst, noLast}) << QList<int> {1, 2, 3, 4, 5, 6, 7, 8} << "2 rows removed"
        << QStringList();
    QTest::newRow("first from, next to")
        << allOf({firstStart, nextEnd}) << QList<int> {1, 2, 3} << "7 rows removed" << QStringList();
    QTest::newRow("last from, last to")
        << allOf({lastStart, lastEnd}) << QList<int> {4, 5, 6} << "7 rows removed" << QStringList();
    // From row 1 to row 6 without either end leaves rows 2 to 5, so six of the ten rows go.
    QTest::newRow("first from, last to, both rows left out")
        << allOf({firstStart, lastEnd, noFirst, noLast}) << QList<int> {2, 3, 4, 5} << "6 rows removed"
        << QStringList();
    // Removing inverts the choice: the slice of rows 1 to 3 goes and the other seven rows stay.
    QTest::newRow("remove the slice")
        << allOf({firstStart, nextEnd, removing}) << QList<int> {0, 4, 5, 6, 7, 8, 9} << "3 rows removed"
        << QStringList();
    // "b" stands on row 2 alone. A last-row search may return the row the slice began on, which
    // gives a slice of one row.
    QTest::newRow("last to may be the from row") << allOf({fromB, to("Last row where", 0, Op::EqualTo, "b")})
                                                 << QList<int> {2} << "9 rows removed" << QStringList();
    // The next-row search begins after row 2 and finds no further "b". Without an end there is no
    // slice, and keeping an absent slice keeps nothing.
    QTest::newRow("next to never is the from row")
        << allOf({fromB, to("Next row where", 0, Op::EqualTo, "b")}) << QList<int> {} << "10 rows removed"
        << QStringList();
    // Both ends are row 2. Leaving out the end row moves the end to row 1, before the start, so
    // the slice is empty.
    QTest::newRow("to row left out before the slice starts")
        << allOf({fromB, to("Last row where", 0, Op::EqualTo, "b"), noLast}) << QList<int> {}
        << "10 rows removed" << QStringList();
    // "f" is on row 9, so leaving out the from row moves the start to 10, past the last row.
    QTest::newRow("from row left out on the last row")
        << allOf({from("First row where", 0, Op::EqualTo, "f"), to("End", 0, Op::Contains, "x"), noFirst})
        << QList<int> {} << "10 rows removed" << QStringList();
    // The counterpart of keeping an absent slice: with nothing to remove, all ten rows stay.
    QTest::newRow("no slice removes nothing")
        << allOf({from("First row where", 0, Op::EqualTo, "zzz"), to("End", 0, Op::Contains, "x"), removing})
        << all << "No changes" << QStringList();
    // As numbers the last value below 9 is 8, on row 7. Compared as text, "10" on row 9 would
    // match and only that row would be kept.
    QTest::newRow("numbers compare as numbers")
        << allOf({from("Last row where", 1, Op::LessThan, "9"), to("End", 0, Op::Contains, "x")})
        << QList<int> {7, 8, 9} << "7 rows removed" << QStringList();
    // "6" occurs only in column N, on row 5, so the search must look beyond the first column.
    QTest::newRow("any column") << allOf(
        {from("First row where", AnyColumn, Op::EqualTo, "6"), to("End", 0, Op::Contains, "x")})
                                << QList<int> {5, 6, 7, 8, 9} << "5 rows removed" << QStringList();
    QTest::newRow("case insensitive")
        << allOf({from("First row where", 0, Op::EqualTo, "START"), nextEnd, {{"Case_Sensitive", false}}})
        << QList<int> {1, 2, 3} << "7 rows removed" << QStringList();
    // NotEqualTo is the telling operator: if a missing column were read as empty text, it would
    // differ from "x" on row 0 and the whole table would be kept.
    QTest::newRow("vanished column holds for no row") << allOf(
        {from("First row where", VanishedColumn, Op::NotEqualTo, "x"), to("End", 0, Op::Contains, "x")})
                                                      << QList<int> {} << "10 rows removed" << QStringList();
}

void TestTransformSlice::slice()
{
    QFETCH(QVariantMap, values);
    QFETCH(QList<int>, kept);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset input = marks();
    const TransformRun run = runTransform(Slice, parameterValues(values), {input});
    QCOMPARE(run.dataset, keptRows(input, kept));
    QCOMPARE(run.dataset.headerList(), input.headerList());
    // The columns keep their identities, so column choices made against the input still refer to
    // the same columns in the output.
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.status, NodeStatus::UpToDate);
    // Rows read from a file stay in their blocks, picked alike.
    const TransformRun blocks = runTransform(Slice, parameterValues(values), {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(run.dataset));
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.resultText, run.resultText);
    // A result without rows is exempt, since it need not hold any blocks.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset) || blocks.dataset.isEmpty());
}

// Neither search can match, yet the columns and header must come through. Zero rows in and zero
// out count as "No changes", unlike the searches above that empty a filled table.
void TestTransformSlice::inputWithoutRows()
{
    const Dataset input = table({"Key", "N"}, {});
    const TransformRun run
        = runTransform(Slice,
                       parameterValues(allOf({from("First row where", 0, ValueOperator::EqualTo, "a"),
                                              to("Last row where", 0, ValueOperator::EqualTo, "b")})),
                       {input});
    QCOMPARE(run.dataset.columnCount(), 2);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformSlice::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformSlice::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // mid(0, 0) gives an empty list and mid(0, 2) both nodes, the counts on either side of the one
    // input that is accepted.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformSlice slice;
    slice.defineParameters(upstream, false);
    bool error = false;
    // A wrong input count yields a dataset without columns and no message. The flag starts false
    // and must stay so, since this does not count as an error.
    const Dataset result = slice.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(slice.resultText().isEmpty());
    QVERIFY(!slice.hasWarningMessages());
}

void TestTransformSlice::progressInThreeBands()
{
    // 2500 rows are enough for reports at rows 0, 1000 and 2000 of a scan.
    FakeNode input(QStringList {"a"}, 2500);
    TransformSlice slice;
    slice.defineParameters({&input}, false);
    slice.parameter("From_Column")->setValue(ColumnId().toVariant());
    slice.parameter("From_Operation")->setValue(valueOperatorName(ValueOperator::EqualTo));
    // This is the cell text of the last row, so the From search has to pass through the whole
    // input before it matches.
    slice.parameter("From_Value")->setValue("r2500c1");
    // "End" needs no search, so the middle band from 0.33 to 0.67 produces no report.
    slice.parameter("To_Mode")->setValue("End");
    QList<double> reported;
    slice.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    QCOMPARE(slice.execute({&input}, &error).rowCount(), 1);
    // The first band divides by the last row index, 2499, so row 1000 reports about 0.132. The
    // third starts at 0.67 and divides by the row count: 1000 / 2500 is 0.4, which gives 0.802.
    const QList<double> expected {0.0,  0.33 * 1000 / 2499, 0.33 * 2000 / 2499,
                                  0.67, 0.67 + 0.33 * 0.4,  0.67 + 0.33 * 0.8};
    // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of a
    // shorter list.
    QCOMPARE(reported.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(reported.at(i), expected.at(i));
}

// Q_OBJECT is used inside a .cpp file, so the generated moc code must be included after the class
// definition.
MORVANE_TEST(TestTransformSlice)
#include "test_transformslice.moc"
