/*
 * Checks the transform that joins the chosen columns of each row into one new last column. Two
 * tests build TransformConcat directly and look at its parameters; the others run it by name
 * through runTransform on small tables and compare cells, headers and messages. Qt Test calls a
 * _data function before the test it belongs to and runs that test once per row, so the values
 * streamed into a row must follow the order and types of the addColumn calls. The prototypes are
 * registered once before the first test and removed after the last.
 */
#include "transforms/column/transformconcat.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transformvalues.h"

#include <QtTest>

namespace {

const QString Concat = QStringLiteral("Concat");

using namespace TransformFixture;

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of that file; without it the
// meta-object code for the slots is not compiled in. Qt Test finds the tests through the private
// slots.
class TestTransformConcat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void enablement_data();
    void enablement();
    void run_data();
    void run();
    void noColumnChosen();
};

void TestTransformConcat::initTestCase()
{
    registerTestTransforms();
}

void TestTransformConcat::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Pins the names, order, labels and defaults of the parameters. Values elsewhere are set by these
// names, so a renamed parameter breaks the other tests too.
void TestTransformConcat::parameters()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformConcat transform;
    transform.defineParameters({&input}, false);
    const QStringList names = parameterNames(transform);
    const QStringList labels = parameterLabels(transform);
    // The parentheses round the braced list keep its commas from being read as further arguments
    // of the QCOMPARE macro.
    QCOMPARE(names, (QStringList {"Auto_New_Name", "New_Name", "Columns", "Delimiter", "Keep_Empty"}));
    QCOMPARE(labels,
             (QStringList {"automatic new column name", "New column name", "Columns", "Delimiter",
                           "keep empty values"}));
    QCOMPARE(transform.parameter("New_Name")->stringValue(), QStringLiteral("Concat Cols"));
    QCOMPARE(transform.parameter("Delimiter")->stringValue(), QStringLiteral(","));
    // An empty delimiter is a valid choice, joining cells with nothing between them, so it must
    // not be highlighted as unfilled.
    QVERIFY(!transform.parameter("Delimiter")->highlightIfEmpty());
    QCOMPARE(transform.parameter("Columns")->node(), &input);

    // On a one-column input the column is chosen from the start.
    FakeNode single(QStringList {"a"}, 1);
    transform.defineParameters({&single}, false);
    // Column numbers count from 1 here, so {1} is the sole column of the input.
    QCOMPARE(transform.parameter("Columns")->columnsValue(true), QList<int> {1});
}

// The new name can be edited only while automatic naming is off, and keeping empty cells matters
// only with a delimiter: without one, an empty cell adds nothing to the joined text either way.
void TestTransformConcat::enablement_data()
{
    QTest::addColumn<bool>("autoName");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("newNameEnabled");
    QTest::addColumn<bool>("keepEmptyEnabled");

    QTest::newRow("defaults") << true << "," << false << true;
    QTest::newRow("manual name, no delimiter") << false << "" << true << false;
    // The delimiter is not trimmed before the check, so one space leaves Keep_Empty enabled.
    QTest::newRow("a space is a delimiter") << true << " " << false << true;
}

void TestTransformConcat::enablement()
{
    QFETCH(bool, autoName);
    QFETCH(QString, delimiter);
    QFETCH(bool, newNameEnabled);
    QFETCH(bool, keepEmptyEnabled);

    TransformConcat transform;
    transform.defineParameters({}, false);
    transform.parameter("Auto_New_Name")->setValue(autoName);
    transform.parameter("Delimiter")->setValue(delimiter);
    // The states are compared as a list, so New_Name has to be reported before Keep_Empty.
    QCOMPARE(transform.parameterEnabledStates(),
             (QList<QPair<QString, bool>> {{"New_Name", newNameEnabled}, {"Keep_Empty", keepEmptyEnabled}}));
}

// Rows that leave out Auto_New_Name, Delimiter or Keep_Empty rely on the defaults: an automatic
// name, a comma, and empty cells dropped. The automatic name is the chosen headers joined with " +
// ".
void TestTransformConcat::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QStringList>("newCells");
    QTest::addColumn<QString>("resultText");

    const QStringList abc {"A", "B", "C"};
    // One row has a gap in the middle and one is wholly empty. Dropping empty cells gives "a,c"
    // and ""; keeping them gives "a,,c" and ",,", as three cells always have two delimiters
    // between them.
    const Rows gap {{"a", "", "c"}, {"", "", ""}};
    QTest::newRow("empty cells left out")
        << abc << gap << ParameterValues {{"Columns", chosenColumns({"1", "2", "3"})}}
        << QStringList {"A", "B", "C", "A + B + C"} << QStringList {"a,c", ""} << "Concatenated 3 cols";
    QTest::newRow("empty cells kept")
        << abc << gap << ParameterValues {{"Columns", chosenColumns({"1", "2", "3"})}, {"Keep_Empty", true}}
        << QStringList {"A", "B", "C", "A + B + C"} << QStringList {"a,,c", ",,"} << "Concatenated 3 cols";
    // Only a cell of no length counts as empty. The space stays, giving "a, ,c", although
    // Keep_Empty is off.
    QTest::newRow("a space is not empty")
        << abc << Rows {{"a", " ", "c"}} << ParameterValues {{"Columns", chosenColumns({"1", "2", "3"})}}
        << QStringList {"A", "B", "C", "A + B + C"} << QStringList {"a, ,c"} << "Concatenated 3 cols";
    QTest::newRow("empty delimiter") << abc << Rows {{"a", "b", "c"}}
                                     << ParameterValues {{"Columns", chosenColumns({"1", "2"})},
                                                         {"Delimiter", ""}}
                                     << QStringList {"A", "B", "C", "A + B"} << QStringList {"ab"}
                                     << "Concatenated 2 cols";
    // The delimiter contains %1, which QString::arg would replace. It has to come out unchanged,
    // with its outer spaces: "a", " %1 - " and "c" make "a %1 - c".
    QTest::newRow("long delimiter verbatim")
        << abc << Rows {{"a", "b", "c"}}
        << ParameterValues {{"Columns", chosenColumns({"1", "3"})}, {"Delimiter", " %1 - "}}
        << QStringList {"A", "B", "C", "A + C"} << QStringList {"a %1 - c"} << "Concatenated 2 cols";
    // Columns 3 and 1 are chosen in that order, yet both the cell "a,c" and the name "A + C"
    // follow the table's order.
    QTest::newRow("position order whatever the choice order")
        << abc << Rows {{"a", "b", "c"}} << ParameterValues {{"Columns", chosenColumns({"3", "1"})}}
        << QStringList {"A", "B", "C", "A + C"} << QStringList {"a,c"} << "Concatenated 2 cols";
    // Without a header the column numbers take the place of names, so columns 1 and 3 give "1 +
    // 3".
    QTest::newRow("no header") << QStringList {} << Rows {{"a", "b", "c"}}
                               << ParameterValues {{"Columns", chosenColumns({"3", "1"})}}
                               << QStringList {"1", "2", "3", "1 + 3"} << QStringList {"a,c"}
                               << "Concatenated 2 cols";
    QTest::newRow("manual name") << abc << Rows {{"a", "b", "c"}}
                                 << ParameterValues {{"Columns", chosenColumns({"2"})},
                                                     {"Auto_New_Name", false},
                                                     {"New_Name", "Joined"}}
                                 << QStringList {"A", "B", "C", "Joined"} << QStringList {"b"}
                                 << "Concatenated 1 col";
    // headers() answers with the position where a name is empty, so the unnamed fourth column
    // reads "4".
    QTest::newRow("manual empty name")
        << abc << Rows {{"a", "", "c"}}
        << ParameterValues {{"Columns", chosenColumns({"2"})}, {"Auto_New_Name", false}, {"New_Name", ""}}
        << QStringList {"A", "B", "C", "4"} << QStringList {""} << "Concatenated 1 col";
    // Column 7 does not exist in a three-column table. It is dropped from the cells, the automatic
    // name and the count, and the run goes on with column 2.
    QTest::newRow("a vanished column is left out")
        << abc << Rows {{"a", "b", "c"}} << ParameterValues {{"Columns", chosenColumns({"2", "7"})}}
        << QStringList {"A", "B", "C", "B"} << QStringList {"b"} << "Concatenated 1 col";
}

void TestTransformConcat::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QStringList, newCells);
    QFETCH(QString, resultText);

    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(Concat, values, {input});
    Rows expectedRows = rows;
    // The input cells must come through untouched with one cell added at the end, so each data row
    // needs as many newCells as it has rows.
    for (int r = 0; r < expectedRows.size(); ++r)
        expectedRows[r].append(newCells.at(r));
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.dataset.headers(), expectedHeader);
    // The first three ids must be those of the input, which works because each data row uses a
    // three-column table. The new column's id is not checked here.
    QCOMPARE(run.dataset.columnIds().mid(0, 3), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.info, QStringList());
}

// When none of the chosen columns exists, here 9 in a table of two, no empty column is added: the
// input comes back as it was, with a warning that names the option.
void TestTransformConcat::noColumnChosen()
{
    const Dataset input = table({"A", "B"}, {{"a", "b"}});
    const TransformRun run = runTransform(Concat, {{"Columns", chosenColumns({"9"})}}, {input});
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Columns')"});
}

MORVANE_TEST(TestTransformConcat)
#include "test_transformconcat.moc"
