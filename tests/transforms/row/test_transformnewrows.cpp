/*
 * Exercises a transform that inserts blank, copied or user defined rows above or below chosen
 * rows, with the number to add taken from a constant or from a column. Table cases are data rows
 * of parameter values: they go through runTransform, and the rows, result text and warnings that
 * come back are compared with expected ones. Parameters, cloning, the number of inputs and
 * progress are checked on a transform object made in the test, with FakeNode objects as inputs.
 * The prototypes registered in initTestCase are shared by the whole run and removed in
 * cleanupTestCase.
 */
#include "transforms/row/transformnewrows.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/maxmemoryexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

namespace {

// The type name under which the prototype is looked up and runs are started; the text shown to
// users is "New Rows", without the underscore.
const QString NewRows = QStringLiteral("New_Rows");

using namespace TransformFixture;

// Each row has a part to play: "0" must add nothing, "3.00" must be read as the number 3, and the
// empty Name lets tests match an empty cell. The counts add up to 6, which the column case relies
// on. Changing a cell here changes the expected rows and texts in newRows_data.
const Rows counts {{"a", "2"}, {"b", "0"}, {"", "3.00"}, {"c", "1"}};

Dataset countsTable()
{
    return table({"Name", "Count"}, counts);
}

// Builds the values for one blank row above each matching row: the constant is 1, and the kind of
// row and its location stay at their defaults. AnyColumn is turned into a default ColumnId, which
// stands for no particular column; other numbers become the identity the fixture gives that
// column.
QVariantMap rowsWhere(int column, ValueOperator op, const QString &value)
{
    return {{"For_Name", "Rows where"},
            {"Match_Column_Name",
             column == AnyColumn ? ColumnId().toVariant() : fixtureColumn(column).toVariant()},
            {"Match_Type_Name", valueOperatorName(op)},
            {"Match_Value_Name", value},
            {"Number_Const_Name", 1}};
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name without the ending, which then runs once for each
// data row, so the two names must change together.
class TestTransformNewRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void newRows_data();
    void newRows();
    void awkwardCellsFromBlocksAndRows_data();
    void awkwardCellsFromBlocksAndRows();
    void badCountCellsAreReported();
    void inputWithoutRows();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void generationReportsProgress();
};

// Runs once before the other slots. Without the registration, identityAndParameters would find no
// prototype and stop at its first QVERIFY.
void TestTransformNewRows::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformNewRows::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Pins what users and saved values depend on: the type id, the parameter names and their order,
// the labels, the defaults and the limits. A change to one of these has to be made here too.
void TestTransformNewRows::identityAndParameters()
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), NewRows);
    QVERIFY(prototype);
    QCOMPARE(prototype->typeId(), 33);
    QCOMPARE(prototype->displayName(), QStringLiteral("New Rows"));
    QCOMPARE(prototype->category(), int(TransformCategory::Row));
    QVERIFY(prototype->isAdvanced());
    QVERIFY(!prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(prototype->hidesDisabledParameters());
    QVERIFY(!prototype->usesDates());
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QVERIFY(prototype->keywords().contains(QStringLiteral("separators")));

    // One input column is enough for the number column to have a default: it settles on the first
    // column, checked below.
    FakeNode input(QStringList {"only"}, 1);
    TransformNewRows transform;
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
             (QStringList {"Number_How_Name", "Number_Col_Name", "Number_Const_Name", "As_Name",
                           "User_Defined_Row_Value", "Location_Name", "For_Name", "Match_Column_Name",
                           "Match_Type_Name", "Match_Value_Name", "Match_Case_Sensitive"}));
    QCOMPARE(labels,
             (QStringList {"Number added", "Number column", "Number value", "As", "With value", "Location",
                           "For", "Column", "Matches", "Value", "case sensitive"}));
    // The expected list is all names less the two parameters that hold a column, since a column
    // identity chosen for one input says nothing about another. The order is kept, so the
    // comparison also checks the order of the remembered names.
    QStringList expectedRemembered = names;
    expectedRemembered.removeAll("Number_Col_Name");
    expectedRemembered.removeAll("Match_Column_Name");
    QCOMPARE(remembered, expectedRemembered);

    // columnIndexValue counts from 1, unlike ColumnIndex, which counts from 0. So 1 here is the
    // first and only column.
    QCOMPARE(transform.parameter("Number_Col_Name")->columnIndexValue(), 1);
    QCOMPARE(transform.parameter("Match_Column_Name")->noneText(), QStringLiteral("<Any>"));
    QCOMPARE(transform.parameter("Match_Type_Name")->selectionText(), QStringLiteral("=   Equal to"));
    QCOMPARE(transform.parameter("Match_Type_Name")->choices().toStringList().size(), 21);
    QCOMPARE(transform.parameter("User_Defined_Row_Value")->stringValue(), QStringLiteral("---"));
    QCOMPARE(transform.parameter("Number_Const_Name")->maximumInt(), 999999999);

    // The constant 0 is unset; a chosen number column is not needed for it.
    transform.checkRequiredParameters();
    QCOMPARE(transform.warningMessages(), QStringList {"1 option not set ('Number value')"});
}

// The enabled map names eight of the eleven parameters. The three left out, Number_How_Name,
// As_Name and For_Name, are the ones whose choices switch the others on and off, and they must not
// appear among the states.
void TestTransformNewRows::enablement_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QVariantMap>("enabled");

    QTest::newRow("defaults") << QVariantMap()
                              << QVariantMap {
                                     {"Number_Const_Name", true},     {"Number_Col_Name", false},
                                     {"Match_Column_Name", false},    {"Match_Type_Name", false},
                                     {"Match_Case_Sensitive", false}, {"Match_Value_Name", false},
                                     {"Location_Name", true},         {"User_Defined_Row_Value", false}};
    // Turns each default the other way. The number comes from the column, so the constant is off;
    // all four match parameters are on. Location is off for copies, because a copy above its row
    // and a copy below it give the same table.
    QTest::newRow("from a column, rows where, copied")
        << QVariantMap {{"Number_How_Name", "Set from a column"},
                        {"For_Name", "Rows where"},
                        {"As_Name", "Copied row(s)"}}
        << QVariantMap {{"Number_Const_Name", false},   {"Number_Col_Name", true},
                        {"Match_Column_Name", true},    {"Match_Type_Name", true},
                        {"Match_Case_Sensitive", true}, {"Match_Value_Name", true},
                        {"Location_Name", false},       {"User_Defined_Row_Value", false}};
    // A test for emptiness has nothing to compare with, so only the match value is off; column,
    // operator and case stay on.
    QTest::newRow("empty test, user defined")
        << QVariantMap {{"For_Name", "Rows where"},
                        {"Match_Type_Name", valueOperatorName(ValueOperator::IsNotEmpty)},
                        {"As_Name", "User defined row(s)"}}
        << QVariantMap {{"Number_Const_Name", true},    {"Number_Col_Name", false},
                        {"Match_Column_Name", true},    {"Match_Type_Name", true},
                        {"Match_Case_Sensitive", true}, {"Match_Value_Name", false},
                        {"Location_Name", true},        {"User_Defined_Row_Value", true}};
}

void TestTransformNewRows::enablement()
{
    QFETCH(QVariantMap, values);
    QFETCH(QVariantMap, enabled);

    TransformNewRows transform;
    // No inputs are given, so the states follow from the choices alone and not from the columns
    // there are.
    transform.defineParameters({}, false);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        transform.parameter(it.key())->setValue(it.value());
    // The states are gathered into a map so that their order does not matter, while a state too
    // many or too few still fails the comparison. They are read after all values are set, so the
    // order of setting does not matter either.
    QVariantMap states;
    for (const auto &state : transform.parameterEnabledStates())
        states.insert(state.first, state.second);
    QCOMPARE(states, enabled);
}

// Sets every parameter, clones the transform and expects the values in the copy. The identity of
// the input's second column is used for the number column, so that its value differs from the
// default first column.
void TestTransformNewRows::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformNewRows transform;
    transform.defineParameters({&input}, false);
    const QVariantMap changed {{"Number_How_Name", "Set from a column"},
                               {"Number_Col_Name", input.dataset().columnId(ColumnIndex(1)).toVariant()},
                               {"Number_Const_Name", 7},
                               {"As_Name", "User defined row(s)"},
                               {"User_Defined_Row_Value", "x"},
                               {"Location_Name", "Below each row"},
                               {"For_Name", "Last row"},
                               {"Match_Column_Name", input.dataset().columnId(ColumnIndex(0)).toVariant()},
                               {"Match_Type_Name", valueOperatorName(ValueOperator::LessThan)},
                               {"Match_Value_Name", "5"},
                               {"Match_Case_Sensitive", false}};
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        transform.parameter(it.key())->setValue(it.value());

    const std::unique_ptr<Transform> copy(transform.clone());
    QVERIFY(qobject_cast<TransformNewRows *>(copy.get()));
    // Equal sizes show that the map above covers the full set. A parameter added to the transform
    // fails here until it gets an entry in the map, so it cannot be forgotten in the loop below.
    QCOMPARE(copy->parameters().size(), changed.size());
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const Parameter *copied = copy->parameter(it.key());
        // The pointers must differ: a copy that shared its parameter objects would hold the right
        // values too, but setting one transform would then change the other.
        QVERIFY(copied && copied != transform.parameter(it.key()));
        QCOMPARE(copied->value(), it.value());
    }
    // ColumnIndex(1) is the second column, so the value counted from 1 is 2.
    QCOMPARE(copy->parameter("Number_Col_Name")->columnIndexValue(), 2);
}

// Rows are written with one name for each row of the counts table: a, b, e for the row with the
// empty name, and c. The streamed values must follow the order of the addColumn calls: values,
// rows, result text.
void TestTransformNewRows::newRows_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("resultText");

    using Op = ValueOperator;
    const QStringList blank {"", ""};
    const QStringList a = counts.at(0);
    const QStringList b = counts.at(1);
    const QStringList e = counts.at(2);
    const QStringList c = counts.at(3);

    // The constant is 0 by default, so nothing is added although every row is chosen.
    QTest::newRow("defaults change nothing") << QVariantMap() << counts << "No changes";
    QTest::newRow("one blank row above every row")
        << QVariantMap {{"Number_Const_Name", 1}} << Rows {blank, a, blank, b, blank, e, blank, c}
        << "4 new rows added";
    // The number is of added rows and does not include the original: 2 copies make each row appear
    // 3 times, and 4 rows times 2 copies give 8 new ones.
    QTest::newRow("two copies of every row")
        << QVariantMap {{"Number_Const_Name", 2}, {"As_Name", "Copied row(s)"}}
        << Rows {a, a, a, b, b, b, e, e, e, c, c, c} << "8 new rows added";
    // The value to fill in is not set, so its default "---" goes into every cell of the new row.
    // The text uses the singular for one row.
    QTest::newRow("user defined row below the first")
        << QVariantMap {{"Number_Const_Name", 1},
                        {"As_Name", "User defined row(s)"},
                        {"Location_Name", "Below each row"},
                        {"For_Name", "First row"}}
        << Rows {a, {"---", "---"}, b, e, c} << "1 new row added";
    QTest::newRow("three blank rows below the last")
        << QVariantMap {{"Number_Const_Name", 3},
                        {"Location_Name", "Below each row"},
                        {"For_Name", "Last row"}}
        << Rows {a, b, e, c, blank, blank, blank} << "3 new rows added";
    // The cells 2, 0, 3.00 and 1 give 2 + 0 + 3 + 1 = 6 blank rows, each group above the row that
    // asked for it. Row b follows a directly because its count is 0.
    QTest::newRow("counts from a column")
        << QVariantMap {{"Number_How_Name", "Set from a column"},
                        {"Number_Col_Name", fixtureColumn(1).toVariant()}}
        << Rows {blank, blank, a, b, blank, blank, blank, e, blank, c} << "6 new rows added";
    QTest::newRow("rows where a value is equal")
        << rowsWhere(0, Op::EqualTo, "b") << Rows {a, blank, b, e, c} << "1 new row added";
    // An empty value is a real operand here: it equals only the empty Name. The next case differs,
    // because every text contains the empty text.
    QTest::newRow("equal to an empty value selects empty cells")
        << rowsWhere(0, Op::EqualTo, "") << Rows {a, b, blank, e, c} << "1 new row added";
    QTest::newRow("contains an empty value selects every row")
        << rowsWhere(0, Op::Contains, "") << Rows {blank, a, blank, b, blank, e, blank, c}
        << "4 new rows added";
    // As numbers 2, 0, 3 and 1 are all below 10. Compared as texts, "2" and "3.00" would sort
    // after "10" and only two rows would be chosen.
    QTest::newRow("numbers compare as numbers")
        << rowsWhere(1, Op::LessThan, "10") << Rows {blank, a, blank, b, blank, e, blank, c}
        << "4 new rows added";
    QTest::newRow("any column") << rowsWhere(AnyColumn, Op::EqualTo, "c") << Rows {a, b, e, blank, c}
                                << "1 new row added";
    // No Count equals the Name beside it (2 and a, 0 and b, 3.00 and empty, 1 and c), so no row is
    // chosen and the table comes back as it was.
    QTest::newRow("operand names a column") << rowsWhere(1, Op::EqualTo, "$(Name)") << counts << "No changes";
}

void TestTransformNewRows::newRows()
{
    QFETCH(QVariantMap, values);
    QFETCH(Rows, rows);
    QFETCH(QString, resultText);

    const Dataset input = countsTable();
    const TransformRun run = runTransform(NewRows, parameterValues(values), {input});
    QCOMPARE(rowsOf(run.dataset), rows);
    // Only rows may change: the header and the column identities must come through as they went
    // in.
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    // The constant is also left at 0 in the case that counts from a column, but there it is not in
    // use and must not be reported. Only the run with all defaults warns.
    if (values.isEmpty())
        QCOMPARE(run.warnings, QStringList {"1 option not set ('Number value')"});
    else
        QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

void TestTransformNewRows::awkwardCellsFromBlocksAndRows_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("resultText");

    // The long cell has 1100 + 4 = 1104 characters. The characters in astral lie outside the basic
    // plane, so each takes two QChar units: the text is 3 characters but 5 units long, and cutting
    // it by characters would give wrong cells.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    const QStringList first {astral, "2", longCell};
    const QStringList second {"", "x", ""};
    const QStringList third {"東京", "1", "é"};
    // The counts are "2", "x" and "1". The "x" is not a number and adds nothing, so 2 + 0 + 1 = 3
    // copies are made.
    QTest::newRow("copies from a column")
        << QVariantMap {{"Number_How_Name", "Set from a column"},
                        {"Number_Col_Name", fixtureColumn(1).toVariant()},
                        {"As_Name", "Copied row(s)"}}
        << Rows {first, first, first, second, third, third} << "3 new rows added";
    // The null QString counts as an empty value and matches the empty last cell of the second row
    // only. The 2 new rows go below it, with the long characters in all three columns.
    QTest::newRow("user defined rows below rows where")
        << QVariantMap {{"Number_Const_Name", 2},
                        {"As_Name", "User defined row(s)"},
                        {"User_Defined_Row_Value", astral},
                        {"Location_Name", "Below each row"},
                        {"For_Name", "Rows where"},
                        {"Match_Column_Name", fixtureColumn(2).toVariant()},
                        {"Match_Type_Name", valueOperatorName(ValueOperator::EqualTo)},
                        {"Match_Value_Name", QString()}}
        << Rows {first, second, {astral, astral, astral}, {astral, astral, astral}, third}
        << "2 new rows added";
    QTest::newRow("blank rows below the first row")
        << QVariantMap {{"Number_Const_Name", 2}, {"For_Name", "First row"}, {"Location_Name", "Below each row"}}
        << Rows {first, {"", "", ""}, {"", "", ""}, second, third} << "2 new rows added";
}

// Empty, long and astral cells give the same rows from rows of texts, from blocks of text and from
// rows picked from blocks in another order.
void TestTransformNewRows::awkwardCellsFromBlocksAndRows()
{
    QFETCH(QVariantMap, values);
    QFETCH(Rows, rows);
    QFETCH(QString, resultText);

    // The first input row is taken from the expected rows, which saves building the long cell
    // again. This holds only while each data row expects the first input row unchanged at the top;
    // a case that puts a new row above it would feed that row in as input.
    const Dataset input = table({"a", "n", "b"}, {rows.first(), {"", "x", ""}, {"東京", "1", "é"}});
    const TransformRun plain = runTransform(NewRows, parameterValues(values), {input});
    QCOMPARE(rowsOf(plain.dataset), rows);
    QCOMPARE(plain.resultText, resultText);
    const TransformRun blocks = runTransform(NewRows, parameterValues(values), {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), rows);
    QCOMPARE(blocks.dataset.headerList(), input.headerList());
    QCOMPARE(blocks.dataset.columnIds(), input.columnIds());
    QCOMPARE(blocks.warnings, plain.warnings);
    // The rows are now in the order 3, 2, 1, so the expected rows of the data do not apply: "First
    // row" would mean the third one. The run on blocks is compared with a run on the same order
    // built from rows instead.
    const TransformRun picked = runTransform(NewRows, parameterValues(values), {reversedInTextBlocks(input)});
    const TransformRun fromRows
        = runTransform(NewRows, parameterValues(values), {keptRows(input, {2, 1, 0})});
    QCOMPARE(rowsOf(picked.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(picked.warnings, fromRows.warnings);
    QCOMPARE(picked.resultText, fromRows.resultText);

    // A column kept beside the blocks: new rows have no cell of the blocks there.
    Dataset beside = inTextBlocks(input);
    // The new cells also replace those the "rows where" case looks at, so it finds no empty cell
    // any more. The check is that both forms of the table agree, not that they match the expected
    // rows.
    beside.setColumnValues(ColumnIndex(2), {"p", "q", "r"});
    Dataset besideRows = input;
    besideRows.setColumnValues(ColumnIndex(2), {"p", "q", "r"});
    QCOMPARE(rowsOf(runTransform(NewRows, parameterValues(values), {beside}).dataset),
             rowsOf(runTransform(NewRows, parameterValues(values), {besideRows}).dataset));

    // Rows repeated from the same row take cells of their own when a column is written later.
    Dataset written = blocks.dataset;
    Dataset writtenRows = plain.dataset;
    // With the copies case this writes 0 to 5 into six rows. If the three copies of the first row
    // shared a cell, they would all end up with the same number.
    for (Dataset *result : {&written, &writtenRows}) {
        QStringList numbers;
        for (int r = 0; r < result->rowCount(); ++r)
            numbers.append(QString::number(r));
        result->setColumnValues(ColumnIndex(1), numbers);
    }
    QCOMPARE(rowsOf(written), rowsOf(writtenRows));
}

// Cells that cannot be used as a count add no rows and are gathered into warnings, and the run
// still ends up to date. Only the "1" adds a row.
void TestTransformNewRows::badCountCellsAreReported()
{
    // Seven cells are not numbers: five with their text listed, and the empty cell and " x7 "
    // summed up as "+ 2 others". The "-1" is a number and gets a heading of its own. "%2 x4" looks
    // like a place marker of QString::arg and must reach the message unchanged.
    const Rows rows {{"x1"}, {"-1"}, {"x2"}, {"x3"}, {"1"}, {"%2 x4"}, {"x5"}, {""}, {" x7 "}};
    const TransformRun run = runTransform(
        NewRows,
        {{"Number_How_Name", "Set from a column"}, {"Number_Col_Name", fixtureColumn(0).toVariant()}},
        {table({"Count"}, rows)});
    QCOMPARE(rowsOf(run.dataset),
             (Rows {{"x1"}, {"-1"}, {"x2"}, {"x3"}, {""}, {"1"}, {"%2 x4"}, {"x5"}, {""}, {" x7 "}}));
    QCOMPARE(run.resultText, QStringLiteral("1 new row added"));
    QCOMPARE(run.warnings,
             (QStringList {"'Number column' has 7 non-numeric values:", "'x1' at column 'Count' row 1",
                           "'x2' at column 'Count' row 3", "'x3' at column 'Count' row 4",
                           "'%2 x4' at column 'Count' row 6", "'x5' at column 'Count' row 7", "+ 2 others",
                           "", "'Number column' has 1 negative value:", "'-1' at column 'Count' row 2", ""}));
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

// Two rows are asked for at every row, but there is no row to add them to. The columns must
// survive all the same.
void TestTransformNewRows::inputWithoutRows()
{
    const Dataset input = table({"Name", "Count"}, {});
    const TransformRun run = runTransform(NewRows, {{"Number_Const_Name", 2}}, {input});
    QCOMPARE(run.dataset.columnCount(), 2);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformNewRows::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

// Calls execute directly with none or two inputs. The result has no columns and carries no error,
// text or warning. The constant is set to 1 so that a missing value cannot be what keeps the run
// from adding rows.
void TestTransformNewRows::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // mid(0, 0) gives an empty list and mid(0, 2) both nodes; the nodes live on the stack until
    // the test ends, so the pointers stay valid.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformNewRows transform;
    transform.defineParameters(upstream, false);
    transform.parameter("Number_Const_Name")->setValue(1);
    bool error = false;
    const Dataset result = transform.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(transform.resultText().isEmpty());
    QVERIFY(!transform.hasWarningMessages());
}

// One cell asking for two billion rows: the memory check must get to run while they are being
// made, and its stop must unwind out of the run.
void TestTransformNewRows::generationReportsProgress()
{
    FakeNode input;
    input.setDataset(table({"Count"}, {{"2000000000"}}));
    TransformNewRows transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Number_How_Name")->setValue("Set from a column");
    transform.parameter("Number_Col_Name")->setValue(fixtureColumn(0).toVariant());
    const int checksBeforeStop = 50;
    int checks = 0;
    transform.setProgressCallback([&checks](double fraction) {
        // The fraction stays at 0.0 because the table has one row and the work never gets past it.
        // Progress is counted in input rows, not in rows made.
        QCOMPARE(fraction, 0.0);
        if (++checks == checksBeforeStop)
            throw MaxMemoryException();
    });
    bool error = false;
    QVERIFY_EXCEPTION_THROWN(transform.execute({&input}, &error), MaxMemoryException);
    // Equal counts show that the callback was not called again once it had thrown.
    QCOMPARE(checks, checksBeforeStop);
}

// The test class is declared in a .cpp, so the code moc generates for it has to be included here,
// after the class.
MORVANE_TEST(TestTransformNewRows)
#include "test_transformnewrows.moc"
