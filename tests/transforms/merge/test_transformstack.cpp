/*
 * Checks the Stack transform, which puts the rows of several inputs under one another and lines up
 * their columns by name or by number. The data-driven cases turn Input values into datasets with
 * owned(), run the transform and compare rows, header, messages and result text. Further tests
 * look at separators, column identities, the length of reports and the order of inputs, the last
 * on a TransformStack of its own. The final two run the same tables as plain rows, as blocks of
 * text and as rows picked from blocks, and expect the same stack from each form.
 */
#include "fakenode.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/merge/transformstack.h"

#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

const QString Stack = QStringLiteral("Stack");

using namespace MergeFixture;
using TransformFixture::rowsOf;

// Awkward cells: empty ones, a long one, texts beyond ASCII and outside the basic plane.
const QString LongCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
// Two characters outside the basic plane with a blank between them. Each takes two UTF-16 units,
// so the text has 3 characters but a QString size of 5, and code that mixes up characters, units
// and bytes cuts it wrongly.
const QString Astral = QStringLiteral("\U0001F600 \U0001D11E");

// One input of a stacking case. An empty header with rows stands for a table without header; with
// both parts empty it stands for an input without any columns.
struct Input
{
    QStringList header;
    Rows rows;
};

QList<Dataset> owned(const QList<Input> &inputs)
{
    QList<Dataset> datasets;
    // The inputs get the owners 71, 72, ... by position, so that their columns have different
    // identities. An input with neither header nor rows becomes a default Dataset instead of an
    // owned table, which is what the case of a first input without columns needs.
    for (int i = 0; i < inputs.size(); ++i)
        datasets.append(inputs.at(i).header.isEmpty() && inputs.at(i).rows.isEmpty()
                            ? Dataset()
                            : ownedTable(71 + i, inputs.at(i).header, inputs.at(i).rows));
    return datasets;
}

} // namespace

// Lets QTest::addColumn() and QFETCH carry a list of inputs through QVariant. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace and before the first
// use of the type in a test table.
Q_DECLARE_METATYPE(Input)

class TestTransformStack : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in this order, with the first two around the whole. Each slot
    // ending in _data fills the table of the test that follows it.
    void initTestCase();
    void cleanupTestCase();

    void stacks_data();
    void stacks();
    void separatorsFillEveryFinalColumn();
    void columnIdentities();
    void inputNamedInReports();
    void reportsAreCut();
    void reorderInputsFollowsTheIdOrder();
    void blocksAndRowsStackAlike_data();
    void blocksAndRowsStackAlike();
    void linedUpTablesStackAsCopied();
};

void TestTransformStack::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformStack::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformStack::stacks_data()
{
    QTest::addColumn<QList<Input>>("inputs");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    // Without these options columns are lined up by name, and those that find no place are added
    // to the result. The cases join the two with + where both are wanted.
    const ParameterValues byNumber {{"Align_Cols", "Column number"}};
    const ParameterValues onlyFirst {{"Only_First_Cols", true}};

    // The second input has its columns the other way round, so its row c, 3 comes out as 3, c. In
    // an Aligned line the first number is the column in the input and the second the one in the
    // result. Each input's part of the report ends with an empty entry.
    QTest::newRow("by name, other order")
        << QList<Input> {{{"id", "name"}, {{"1", "a"}, {"2", "b"}}}, {{"name", "id"}, {{"c", "3"}}}}
        << ParameterValues() << QStringList {"id", "name"} << Rows {{"1", "a"}, {"2", "b"}, {"3", "c"}}
        << QStringList {"Input 1 (Fake, 2 cols x 2 rows):",
                        "Added 'id' (column 1)",
                        "Added 'name' (column 2)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned 'name' (column 1) under 'name' (column 2)",
                        "Aligned 'id' (column 2) under 'id' (column 1)",
                        ""}
        << QStringList() << "2 inputs stacked";
    // If the lower-cased names were tried column by column, name would already fit Name in column
    // 1 and the 3 would land there. The exact match in column 2 goes first; Name is left without a
    // partner, gets an empty cell and is reported as missing.
    QTest::newRow("by name: an exact match wins over an earlier lower-case one")
        << QList<Input> {{{"Name", "name"}, {{"1", "2"}}}, {{"name"}, {{"3"}}}} << ParameterValues()
        << QStringList {"Name", "name"} << Rows {{"1", "2"}, {"", "3"}}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row):",
                        "Added 'Name' (column 1)",
                        "Added 'name' (column 2)",
                        "",
                        "Input 2 (Fake, 1 col x 1 row):",
                        "Aligned 'name' (column 1) under 'name' (column 2)",
                        "No match for 'Name' (column 1)",
                        ""}
        << QStringList {"Input 2 (Fake, 1 col x 1 row) missing 1 column(s) in the final dataset:", "Name", ""}
        << "2 inputs stacked";
    // NAME fits once it is lower-cased. The other name still has its outer blanks after that and
    // fits id only when they are trimmed too. The messages show both names as the input has them.
    QTest::newRow("by name: lower-cased, then trimmed")
        << QList<Input> {{{"name", "id"}, {{"a", "1"}}}, {{" ID ", "NAME"}, {{"2", "b"}}}}
        << ParameterValues() << QStringList {"name", "id"} << Rows {{"a", "1"}, {"b", "2"}}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row):",
                        "Added 'name' (column 1)",
                        "Added 'id' (column 2)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned ' ID ' (column 1) under 'id' (column 2)",
                        "Aligned 'NAME' (column 2) under 'name' (column 1)",
                        ""}
        << QStringList() << "2 inputs stacked";
    // A result column takes at most one column of an input. The first id of the second input goes
    // under the existing one, and the second finds it taken and becomes a column of its own. The
    // first input has no cell for that new column, so it gets an empty one and a warning.
    QTest::newRow("by name: a repeated name becomes a new column")
        << QList<Input> {{{"id"}, {{"1"}}}, {{"id", "id"}, {{"2", "3"}}}} << ParameterValues()
        << QStringList {"id", "id"} << Rows {{"1", ""}, {"2", "3"}}
        << QStringList {"Input 1 (Fake, 1 col x 1 row):",
                        "Added 'id' (column 1)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned 'id' (column 1) under 'id' (column 1)",
                        "Added 'id' (column 2) from dataset 2",
                        ""}
        << QStringList {"2 column(s) named 'id' in input datatset 2\n",
                        "Input 1 (Fake, 1 col x 1 row) missing 1 column(s) in the final dataset:", "id", ""}
        << "2 inputs stacked";
    // The same tables as before with added columns switched off. The second id and its 3 are
    // dropped and the first input no longer lacks a column, but the repeated name is still warned
    // about.
    QTest::newRow("by name: only the top columns")
        << QList<Input> {{{"id"}, {{"1"}}}, {{"id", "id"}, {{"2", "3"}}}} << onlyFirst << QStringList {"id"}
        << Rows {{"1"}, {"2"}}
        << QStringList {"Input 1 (Fake, 1 col x 1 row):",
                        "Added 'id' (column 1)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned 'id' (column 1) under 'id' (column 1)",
                        "Ignored 'id' (column 2) from dataset 2",
                        ""}
        << QStringList {"2 column(s) named 'id' in input datatset 2\n"} << "2 inputs stacked";
    // Columns without a header go by their numbers, so 1 meets 1 and 2 meets 2, and the third
    // column is added as 3. The numbers show up in the messages only: the result has no header
    // either.
    QTest::newRow("by name without headers: by position")
        << QList<Input> {{{}, {{"1", "a"}}}, {{}, {{"2", "b", "x"}}}} << ParameterValues() << QStringList()
        << Rows {{"1", "a", ""}, {"2", "b", "x"}}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row):",
                        "Added '1' (column 1)",
                        "Added '2' (column 2)",
                        "",
                        "Input 2 (Fake, 3 cols x 1 row):",
                        "Aligned '1' (column 1) under '1' (column 1)",
                        "Aligned '2' (column 2) under '2' (column 2)",
                        "Added '3' (column 3) from dataset 2",
                        ""}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row) missing 1 column(s) in the final dataset:", "3", ""}
        << "2 inputs stacked";
    // Names that an older marker scheme used for taken columns are ordinary names.
    QTest::newRow("by name: a column named _deadbeef_")
        << QList<Input> {{{"a", "b"}, {{"1", "2"}}}, {{"a", "_deadbeef_"}, {{"3", "4"}}}} << ParameterValues()
        << QStringList {"a", "b", "_deadbeef_"} << Rows {{"1", "2", ""}, {"3", "", "4"}}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row):",
                        "Added 'a' (column 1)",
                        "Added 'b' (column 2)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned 'a' (column 1) under 'a' (column 1)",
                        "Added '_deadbeef_' (column 3) from dataset 2",
                        "No match for 'b' (column 2)",
                        ""}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row) missing 1 column(s) in the final dataset:",
                        "_deadbeef_",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row) missing 1 column(s) in the final dataset:",
                        "b",
                        ""}
        << "2 inputs stacked";
    // The same name on the other side: now it is the result that has it and the input that does
    // not. It must be reported as a column without match, like any other name.
    QTest::newRow("by name: a result column named _deadbeef_ without match")
        << QList<Input> {{{"_deadbeef_", "b"}, {{"1", "2"}}}, {{"b"}, {{"3"}}}} << ParameterValues()
        << QStringList {"_deadbeef_", "b"} << Rows {{"1", "2"}, {"", "3"}}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row):",
                        "Added '_deadbeef_' (column 1)",
                        "Added 'b' (column 2)",
                        "",
                        "Input 2 (Fake, 1 col x 1 row):",
                        "Aligned 'b' (column 1) under 'b' (column 2)",
                        "No match for '_deadbeef_' (column 1)",
                        ""}
        << QStringList {"Input 2 (Fake, 1 col x 1 row) missing 1 column(s) in the final dataset:",
                        "_deadbeef_", ""}
        << "2 inputs stacked";
    // The input without columns counts among the 2 stacked and has its line in the report, but it
    // brings no rows, so no separator is put before the first real row. The columns of the second
    // input then start the result and are reported as Added without naming a dataset.
    QTest::newRow("first input without columns")
        << QList<Input> {{{}, {}}, {{"a"}, {{"1"}}}} << ParameterValues {{"Add_Separators", true}}
        << QStringList {"a"} << Rows {{"1"}}
        << QStringList {"Input 1 (Fake, 0 cols x 0 rows):", "",
                        "Input 2 (Fake, 1 col x 1 row):", "Added 'a' (column 1)", ""}
        << QStringList() << "2 inputs stacked";
    // A single input passes through as it is. The result text has to use the singular.
    QTest::newRow("single input") << QList<Input> {{{"a"}, {{"1"}}}} << ParameterValues() << QStringList {"a"}
                                  << Rows {{"1"}}
                                  << QStringList {"Input 1 (Fake, 1 col x 1 row):", "Added 'a' (column 1)",
                                                  ""}
                                  << QStringList() << "1 input stacked";

    // Only the position counts here, so x goes under a although the names differ; that difference
    // is worth a warning. The row 3 is one cell short and is filled up with an empty one.
    QTest::newRow("by number: fewer columns padded, names differ")
        << QList<Input> {{{"a", "b"}, {{"1", "2"}}}, {{"x"}, {{"3"}}}} << byNumber << QStringList {"a", "b"}
        << Rows {{"1", "2"}, {"3", ""}}
        << QStringList {"Input 1 (Fake, 2 cols x 1 row):",
                        "Added 'a' (column 1)",
                        "Added 'b' (column 2)",
                        "",
                        "Input 2 (Fake, 1 col x 1 row):",
                        "Aligned 'x' under 'a' (column 1)",
                        "Not enough columns for 'b' (column 2)",
                        ""}
        << QStringList {"Input 2 (Fake, 1 col x 1 row) aligned 'x' under 'a' (column 1)\n",
                        "Input 2 (Fake, 1 col x 1 row) has 1 column(s) less than the final dataset\n"}
        << "2 inputs stacked";
    // The names in column 1 agree, so there is no warning about them. Column b arrives with the
    // second input, and it is the first one that is then a column short, which is found only once
    // the final width is known.
    QTest::newRow("by number: more columns added")
        << QList<Input> {{{"a"}, {{"1"}}}, {{"a", "b"}, {{"2", "3"}}}} << byNumber << QStringList {"a", "b"}
        << Rows {{"1", ""}, {"2", "3"}}
        << QStringList {"Input 1 (Fake, 1 col x 1 row):",
                        "Added 'a' (column 1)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned 'a' under 'a' (column 1)",
                        "Added 'b' (column 2) from dataset 2",
                        ""}
        << QStringList {"Input 1 (Fake, 1 col x 1 row) has 1 column(s) less than the final dataset\n"}
        << "2 inputs stacked";
    // Of three columns one has a place, and the report gives the other 3 - 1 = 2 as one line
    // instead of naming them. Nothing is short of the final width, so there are no warnings.
    QTest::newRow("by number: more columns ignored")
        << QList<Input> {{{"a"}, {{"1"}}}, {{"a", "b", "c"}, {{"2", "3", "4"}}}} << byNumber + onlyFirst
        << QStringList {"a"} << Rows {{"1"}, {"2"}}
        << QStringList {"Input 1 (Fake, 1 col x 1 row):",
                        "Added 'a' (column 1)",
                        "",
                        "Input 2 (Fake, 3 cols x 1 row):",
                        "Aligned 'a' under 'a' (column 1)",
                        "Ignore last 2 columns in dataset 2",
                        ""}
        << QStringList() << "2 inputs stacked";
    // The first input has no header, but the added column brings the name b. The result then has a
    // header, in which the older column is named by its number. That number also counts as a name
    // that differs from a.
    QTest::newRow("by number: a new header from a later input")
        << QList<Input> {{{}, {{"1"}}}, {{"a", "b"}, {{"2", "3"}}}} << byNumber << QStringList {"1", "b"}
        << Rows {{"1", ""}, {"2", "3"}}
        << QStringList {"Input 1 (Fake, 1 col x 1 row):",
                        "Added '1' (column 1)",
                        "",
                        "Input 2 (Fake, 2 cols x 1 row):",
                        "Aligned 'a' under '1' (column 1)",
                        "Added 'b' (column 2) from dataset 2",
                        ""}
        << QStringList {"Input 2 (Fake, 2 cols x 1 row) aligned 'a' under '1' (column 1)\n",
                        "Input 1 (Fake, 1 col x 1 row) has 1 column(s) less than the final dataset\n"}
        << "2 inputs stacked";
}

void TestTransformStack::stacks()
{
    QFETCH(QList<Input>, inputs);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, info);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Stack, values, owned(inputs));
    // The rows come first: when this check fails, QCOMPARE leaves the test and the comparisons of
    // header and messages are not reached.
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.dataset.headerList(), header);
    QCOMPARE(run.info, info);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformStack::separatorsFillEveryFinalColumn()
{
    const TransformRun run
        = runTransform(Stack, {{"Add_Separators", true}, {"User_Defined_Row_Value", "--"}},
                       owned({{{"a"}, {{"1"}}}, {{"a"}, {{"2"}}}, {{"a", "b"}, {{"3", "4"}}}}));
    // Separators stand between inputs, not before the first or after the last: three inputs of one
    // row and two separators make five rows. Column b comes only with the third input, yet the
    // first separator already has two cells, so the final width must be known before rows are
    // written.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", ""}, {"--", "--"}, {"2", ""}, {"--", "--"}, {"3", "4"}}));
    QCOMPARE(run.resultText, QStringLiteral("3 inputs stacked"));
}

void TestTransformStack::columnIdentities()
{
    // The first input's columns keep theirs, added columns take those of the input that brought
    // them, and a repeated one is replaced by a fresh one of the item.
    const TransformRun run
        = runTransform(Stack, {},
                       {ownedTable(71, {"a", "b"}, {{"1", "2"}}), ownedTable(72, {"b", "c"}, {{"3", "4"}}),
                        ownedTable(71, {"d", "e", "f"}, {{"5", "6", "7"}})});
    QCOMPARE(run.dataset.headerList(), (QStringList {"a", "b", "c", "d", "e", "f"}));
    // Spelled out by column: a and b are columns 1 and 2 of owner 71, and c is column 2 of owner
    // 72. The third input is from owner 71 again, so the identities of d and e are already in use
    // and they get the item's own 1 and 2. Column f has the third identity of owner 71, which is
    // still free and is kept. No identity may stand twice in the result.
    QCOMPARE(run.dataset.columnIds(),
             ownedIds(71, {1, 2}) + ownedIds(72, {2}) + ownedIds(run.nodeId, {1, 2}) + ownedIds(71, {3}));
}

void TestTransformStack::inputNamedInReports()
{
    FakeNode first({"a"}, 1);
    // The name holds a place marker of QString::arg(). It must come through unchanged; a message
    // filled in step by step could put a column or row count in its place.
    first.setObjectName(QStringLiteral("orders %1.csv"));
    FakeNode second({"b"}, 1);
    second.setObjectName(QStringLiteral("returns.csv"));
    TransformStack stack;
    stack.defineParameters({&first, &second}, false);
    bool error = false;
    stack.execute({&first, &second}, &error);
    QCOMPARE(stack.infoMessages().first(), QStringLiteral("Input 1 (orders %1.csv, 1 col x 1 row):"));
    // The inputs share no column name, so the result has a and b, and each input lacks the one
    // that the other brought. Each warning is three entries: the input, the missing name and an
    // empty one.
    QCOMPARE(stack.warningMessages(),
             (QStringList {
                 "Input 1 (orders %1.csv, 1 col x 1 row) missing 1 column(s) in the final dataset:", "b", "",
                 "Input 2 (returns.csv, 1 col x 1 row) missing 1 column(s) in the final dataset:", "a", ""}));
}

void TestTransformStack::reportsAreCut()
{
    QStringList names;
    // Dividing by 2 gives each name to two columns in a row, c0, c0, c1, c1 and so on, so 1200
    // columns have 600 different names and cause 600 warnings.
    for (int c = 0; c < 1200; ++c)
        names.append(QStringLiteral("c%1").arg(c / 2));
    const TransformRun run = runTransform(Stack, {}, {ownedTable(71, names, {names})});
    // The input line, then 999 of the 1200 column lines, then the closing line.
    QCOMPARE(run.info.size(), 1001);
    // Entry 0 is the line of the input, so entry 999 is about column 999. Counted from 0 that is
    // 998, and 998 / 2 = 499 gives its name.
    QCOMPARE(run.info.at(999), QStringLiteral("Added 'c499' (column 999)"));
    QCOMPARE(run.info.last(), QStringLiteral("\n...etc"));
    // The warnings are counted apart from the information lines: 600 stay below the limit and are
    // kept in full, although the other list was cut.
    QCOMPARE(run.warnings.size(), 600);
    QCOMPARE(run.warnings.first(), QStringLiteral("2 column(s) named 'c0' in input datatset 1\n"));
    QCOMPARE(run.resultText, QStringLiteral("1 input stacked"));

    names.clear();
    // Now 2400 columns make 1200 warnings, enough to be cut as well. The names are filled up to
    // four digits, so they sort the same as texts and as numbers, and the thousandth is c0999
    // either way.
    for (int c = 0; c < 2400; ++c)
        names.append(QStringLiteral("c%1").arg(c / 2, 4, 10, QLatin1Char('0')));
    const TransformRun many = runTransform(Stack, {}, {ownedTable(71, names, {names})});
    // As above, 1000 entries are kept and one closing line is added.
    QCOMPARE(many.warnings.size(), 1001);
    QCOMPARE(many.warnings.at(999), QStringLiteral("2 column(s) named 'c0999' in input datatset 1\n"));
    QCOMPARE(many.warnings.last(), QStringLiteral("\n...etc"));
}

void TestTransformStack::reorderInputsFollowsTheIdOrder()
{
    // The last argument is the node's id, and inputOrder() lists these ids.
    FakeNode first({"a"}, 1, 11);
    FakeNode second({"a"}, 1, 12);
    TransformStack stack;
    stack.defineParameters({&first, &second}, false);
    QCOMPARE(stack.inputOrder(), (QList<int> {11, 12}));
    // The result tells whether the order changed. The order taken over by defineParameters() is
    // the one given here, so there is nothing to do; the swapped inputs change it, and giving them
    // again does not.
    QVERIFY(!stack.reorderInputs({&first, &second}));
    QVERIFY(stack.reorderInputs({&second, &first}));
    QCOMPARE(stack.inputOrder(), (QList<int> {12, 11}));
    QVERIFY(!stack.reorderInputs({&second, &first}));

    // The caller owns the clone, and the unique_ptr deletes it at the end of the test. The copy
    // starts with the changed order 12, 11 and not with that of a new transform.
    const std::unique_ptr<Transform> copy(stack.clone());
    QCOMPARE(qobject_cast<TransformStack *>(copy.get())->inputOrder(), (QList<int> {12, 11}));
    // An input that has gone counts as a change too: the order 12, 11 becomes one with only 11 in
    // it.
    QVERIFY(copy->reorderInputs({&first}));
}

void TestTransformStack::blocksAndRowsStackAlike_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<Rows>("rows");
    const ParameterValues separators {{"Add_Separators", true}, {"User_Defined_Row_Value", "é"}};
    // By name the second input adds nothing, since ID fits id, and the third shares no name, so
    // its four columns, the unnamed one included, are added: 3 + 4 = 7. The second input has city
    // before ID, so its cells 4 and 東京 change places. With two separators the 3 + 2 + 2 rows
    // become 9, and the separator text is itself beyond ASCII.
    QTest::newRow("by name, columns added, separators")
        << separators << Rows {{"1", "Zürich", "", "", "", "", ""}, {"2", "", LongCell, "", "", "", ""},
                               {"3", Astral, "x", "", "", "", ""},  {"é", "é", "é", "é", "é", "é", "é"},
                               {"東京", "4", "", "", "", "", ""},   {"", "5", "", "", "", "", ""},
                               {"é", "é", "é", "é", "é", "é", "é"}, {"", "", "", "p", LongCell, "", "q"},
                               {"", "", "", "", Astral, "", ""}};
    // By number the cells keep their places, so 4 stays in the first column this time. The width
    // is the three columns of the first input: the fourth cell of the third input, q, is dropped,
    // and the second input is filled up with one empty cell.
    QTest::newRow("by number, only the top columns")
        << ParameterValues {{"Align_Cols", "Column number"}, {"Only_First_Cols", true}}
        << Rows {{"1", "Zürich", ""}, {"2", "", LongCell}, {"3", Astral, "x"}, {"4", "東京", ""},
                 {"5", "", ""},       {"p", LongCell, ""}, {"", Astral, ""}};
    // The fourth column of the third input now widens the result, and the rows of the first two
    // inputs get an empty cell for it.
    QTest::newRow("by number, columns added")
        << ParameterValues {{"Align_Cols", "Column number"}}
        << Rows {{"1", "Zürich", "", ""}, {"2", "", LongCell, ""}, {"3", Astral, "x", ""},
                 {"4", "東京", "", ""},   {"5", "", "", ""},       {"p", LongCell, "", "q"},
                 {"", Astral, "", ""}};
}

// The same inputs as rows of texts, in blocks of text and picked from blocks in another order
// stack to the same rows, header, identities and messages.
void TestTransformStack::blocksAndRowsStackAlike()
{
    QFETCH(ParameterValues, values);
    QFETCH(Rows, rows);

    const Dataset first = ownedTable(71, {"id", "city", "note"},
                                     {{"1", "Zürich", ""}, {"2", "", LongCell}, {"3", Astral, "x"}});
    const Dataset second = ownedTable(72, {"city", "ID"}, {{"4", "東京"}, {"5", ""}});
    const Dataset third
        = ownedTable(73, {"extra", "more", "", "last"}, {{"p", LongCell, "", "q"}, {"", Astral, "", ""}});
    const QList<Dataset> inputs {first, second, third};
    // The run on plain rows is checked against the written-out result first and then serves as the
    // measure for the other forms, so header, identities and messages need not be written out for
    // each case.
    const TransformRun plain = runTransform(Stack, values, inputs);
    QCOMPARE(rowsOf(plain.dataset), rows);

    QList<Dataset> blocks;
    for (const Dataset &input : inputs)
        blocks.append(TransformFixture::inTextBlocks(input));
    const TransformRun inBlocks = runTransform(Stack, values, blocks);
    QCOMPARE(rowsOf(inBlocks.dataset), rows);
    QCOMPARE(inBlocks.dataset.headerList(), plain.dataset.headerList());
    QCOMPARE(inBlocks.dataset.columnIds(), plain.dataset.columnIds());
    QCOMPARE(inBlocks.info, plain.info);
    QCOMPARE(inBlocks.warnings, plain.warnings);
    QCOMPARE(inBlocks.resultText, plain.resultText);

    // Two ways to the same reversed inputs: rows picked from blocks of text, and rows of texts
    // kept in the order last to first, for three rows 2, 1, 0. Only the rows within an input turn
    // round; the inputs keep their order.
    QList<Dataset> picked;
    QList<Dataset> reversed;
    for (const Dataset &input : inputs) {
        picked.append(TransformFixture::reversedInTextBlocks(input));
        QList<int> order;
        for (int r = input.rowCount() - 1; r >= 0; --r)
            order.append(r);
        reversed.append(TransformFixture::keptRows(input, order));
    }
    const TransformRun fromPicks = runTransform(Stack, values, picked);
    const TransformRun fromRows = runTransform(Stack, values, reversed);
    // The reversed runs are compared with each other and not with the rows of the table, which are
    // in the original order.
    QCOMPARE(rowsOf(fromPicks.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(fromPicks.dataset.headerList(), fromRows.dataset.headerList());
    QCOMPARE(fromPicks.info, fromRows.info);
}

// Tables whose columns line up are stacked by sharing their blocks, between rows written for
// separators and for a table that does not line up: the same rows as from rows of texts, whatever
// the order each input's rows were picked in.
void TestTransformStack::linedUpTablesStackAsCopied()
{
    // With separators on, written rows stand between the inputs, so the stack cannot be one
    // unbroken run of shared blocks.
    const ParameterValues values {{"Add_Separators", true}, {"User_Defined_Row_Value", "-"}};
    const Dataset first = ownedTable(71, {"id", "city"}, {{"1", "Zürich"}, {"2", Astral}});
    const Dataset second = ownedTable(72, {"id", "city"}, {{"3", ""}, {"4", LongCell}, {"5", "\r\n"}});
    // This input has the same two names in the other order. Its cells must change places, so Oslo,
    // 6 comes out as 6, Oslo, and its rows cannot be shared as they are.
    const Dataset swapped = ownedTable(73, {"city", "id"}, {{"Oslo", "6"}});
    // The first table comes in twice, at both ends, so its blocks are used at two places of one
    // result. In all that makes 2 + 3 + 1 + 2 = 8 rows and 3 separators. The second table also has
    // an empty cell, a long one and one that is nothing but a line break, which must not be taken
    // for the end of a row.
    const QList<Dataset> inputs {first, second, swapped, first};
    const Rows expected {{"1", "Zürich"}, {"2", Astral}, {"-", "-"}, {"3", ""}, {"4", LongCell}, {"5", "\r\n"},
                         {"-", "-"},      {"6", "Oslo"}, {"-", "-"}, {"1", "Zürich"}, {"2", Astral}};
    const TransformRun plain = runTransform(Stack, values, inputs);
    QCOMPARE(rowsOf(plain.dataset), expected);
    QList<Dataset> blocks;
    for (const Dataset &input : inputs)
        blocks.append(TransformFixture::inTextBlocks(input));
    const TransformRun inBlocks = runTransform(Stack, values, blocks);
    QCOMPARE(rowsOf(inBlocks.dataset), expected);
    QCOMPARE(inBlocks.dataset.headerList(), plain.dataset.headerList());
    QCOMPARE(inBlocks.dataset.columnIds(), plain.dataset.columnIds());
    QCOMPARE(inBlocks.info, plain.info);

    // The second input's rows picked in reverse from its blocks.
    blocks[1] = TransformFixture::reversedInTextBlocks(second);
    const TransformRun picked = runTransform(Stack, values, blocks);
    Rows reversed = expected;
    // In the expected rows the first table has the places 0 and 1 and a separator 2, so the second
    // table is at 3, 4 and 5; the end of the range, 6, is not included. Its rows come out as 5, 4,
    // 3 while those around them stay.
    std::reverse(reversed.begin() + 3, reversed.begin() + 6);
    QCOMPARE(rowsOf(picked.dataset), reversed);
}

// As the class with Q_OBJECT is in a .cpp file, the code that moc writes for it is included here,
// after the class.
MORVANE_TEST(TestTransformStack)
#include "test_transformstack.moc"
