/*
 * Checks the transform that appends one calculated column to a table, from its parameter list to
 * the cells, header, warnings and result text it yields. The parameter tests build a
 * TransformCalculate directly, while the calculation tests hand runTransform a list of parameter
 * values and a fixture table. A slot ending in _data fills rows that the slot of the same name
 * fetches, so column names and types must agree between the two. initTestCase runs first and sets
 * the date forms that the date rows rely on.
 */
#include "transforms/column/transformcalculate.h"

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

// The same text names the transform for runTransform and is the expected default of New_Name in
// parameters(), so changing it affects both uses.
const QString Calculate = QStringLiteral("Calculate");

using namespace TransformFixture;

// A column value as the document writes it: the 1-based column number.
QVariant columnNumberText(int number)
{
    // columnIndexValue() in parameters() counts from 0 instead, so "1" here means index 0 there.
    return QString::number(number);
}

// Type2 is left out and keeps its default, a column, just as twoColumns relies on the default for
// both types.
ParameterValues constantAndColumn(const QString &operation, const QString &constant, int columnNumber)
{
    return {{"Operation", operation},
            {"Type1", "Constant"},
            {"Constant1", constant},
            {"Column2", columnNumberText(columnNumber)}};
}

ParameterValues twoColumns(const QString &operation, int first, int second)
{
    return {{"Operation", operation},
            {"Column1", columnNumberText(first)},
            {"Column2", columnNumberText(second)}};
}

QString valueWarning(const QString &value, const QString &columnName, int row)
{
    // The three-argument arg() replaces the markers in one pass, so a cell such as "a%1%2" stays
    // as it is. Chained arg() calls would fill the markers inside the cell text. That overload
    // takes strings, hence QString::number for the row, which counts from 1.
    return QStringLiteral("'%1' is not a valid value for this operation in column '%2' at row %3")
        .arg(value, columnName, QString::number(row));
}

} // namespace

// Qt Test finds the tests through the private slots, so a function moved out of that section is
// silently no longer run.
class TestTransformCalculate : public QObject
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
    void warningLinesAreCapped_data();
    void warningLinesAreCapped();
    void missingColumn_data();
    void missingColumn();
    void newColumnKeepsItsIdentity();
    void onlyOneInputRuns();
};

void TestTransformCalculate::initTestCase()
{
    // The date rows in run_data() use all three forms: dd/MM/yyyy for 'Due', dd.MM.yyyy for 'From'
    // and yyyy-MM-dd for 'To'. Dropping a form makes the rows written in it fail.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformCalculate::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformCalculate::parameters()
{
    // The column parameters refer to this node by address. Declared before the transform, it is
    // destroyed after it, so the pointer stays valid.
    FakeNode input(QStringList {"a"}, 1);
    TransformCalculate transform;
    transform.defineParameters({&input}, false);
    const QStringList names = parameterNames(transform);
    const QStringList labels = parameterLabels(transform);
    // These names are the keys that the value lists in the other tests use, so a rename has to be
    // carried through to them.
    QCOMPARE(names,
             (QStringList {"Auto_New_Name", "New_Name", "Operation", "Type1", "Column1", "Constant1", "Type2",
                           "Column2", "Constant2"}));
    // A column and its constant share one label, so "Value 1" stands for both Column1 and
    // Constant1. The warnings expected in missingColumn() quote the label, not the name.
    QCOMPARE(labels,
             (QStringList {"automatic new column name", "New column name", "Operation", "Value 1 type",
                           "Value 1", "Value 1", "Value 2 type", "Value 2", "Value 2"}));
    QCOMPARE(transform.parameter("New_Name")->stringValue(), Calculate);
    QCOMPARE(transform.parameter("Operation")->selectionText(), QStringLiteral("+ Add"));
    // Only the number of operations is pinned, so adding or removing one means changing this
    // count.
    QCOMPARE(transform.parameter("Operation")->choices().toStringList().size(), 45);
    QCOMPARE(transform.parameter("Operation")->toolTip(),
             QStringLiteral("The operation to perform.\nClick the ? button for details."));
    QCOMPARE(transform.parameter("Type2")->choices().toStringList(), (QStringList {"Column", "Constant"}));
    QCOMPARE(transform.parameter("Column1")->node(), &input);
    QCOMPARE(transform.parameter("Column2")->node(), &input);
    // Column1 has index 0 although no value was set.
    QCOMPARE(transform.parameter("Column1")->columnIndexValue(), 0);
}

void TestTransformCalculate::enablement_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("autoName");
    QTest::addColumn<QString>("type1");
    QTest::addColumn<QString>("type2");
    // Six flags, in the order of the names list in enablement(): New_Name, Column1, Constant1,
    // Type2, Column2, Constant2.
    QTest::addColumn<QList<bool>>("enabled");
    // The tips follow a different order from the flags: they start at Type1 and leave out
    // New_Name. A row may give fewer than six.
    QTest::addColumn<QStringList>("toolTips");

    const QStringList twoValueTips {"Select whether the first value is a column or a constant.",
                                    "Set the first value as a column.",
                                    "Set the first value as a constant.",
                                    "Select whether the second value is a column or a constant.",
                                    "Set the second value as a column.",
                                    "Set the second value as a constant."};
    // The automatic name turns New_Name off, and type "Column" turns each column on and its
    // constant off, which gives false, true, false, true, true, false.
    QTest::newRow("two columns") << "+ Add" << true << "Column"
                                 << "Column" << QList<bool> {false, true, false, true, true, false}
                                 << twoValueTips;
    QTest::newRow("two constants, manual name")
        << "Maximum" << false << "Constant"
        << "Constant" << QList<bool> {true, false, true, true, false, true} << twoValueTips;
    // Abs takes one value, so Type2, Column2 and Constant2 are off even though Type2 is set to
    // "Constant". Just three tips are given because those of value 2 are not compared for this
    // row.
    QTest::newRow("one value") << "Abs" << true << "Constant"
                               << "Constant" << QList<bool> {false, false, true, false, false, false}
                               << QStringList {"Select whether the value is a column or a constant.",
                                               "Set the value as a column.", "Set the value as a constant."};
}

void TestTransformCalculate::enablement()
{
    QFETCH(QString, operation);
    QFETCH(bool, autoName);
    QFETCH(QString, type1);
    QFETCH(QString, type2);
    QFETCH(QList<bool>, enabled);
    QFETCH(QStringList, toolTips);

    TransformCalculate transform;
    // The states may be asked for before the parameters are defined, and the list is then empty.
    QVERIFY(transform.parameterEnabledStates().isEmpty());
    // This creates the parameters that the next lines look up by name, so it has to come first. No
    // input node is needed to work out the enabled states.
    transform.defineParameters({}, false);
    transform.parameter("Operation")->setValue(operation);
    transform.parameter("Auto_New_Name")->setValue(autoName);
    transform.parameter("Type1")->setValue(type1);
    transform.parameter("Type2")->setValue(type2);
    const QStringList names {"New_Name", "Column1", "Constant1", "Type2", "Column2", "Constant2"};
    QList<QPair<QString, bool>> expected;
    // at() needs a valid index, so a data row must supply a flag for each of the six names.
    for (int i = 0; i < names.size(); ++i)
        expected.append({names.at(i), enabled.at(i)});
    // The whole list is compared, so order counts, and a state reported for a further parameter
    // such as Type1 would fail the test.
    QCOMPARE(transform.parameterEnabledStates(), expected);
    QStringList tips;
    for (const char *name : {"Type1", "Column1", "Constant1", "Type2", "Column2", "Constant2"})
        tips.append(transform.parameter(name)->toolTip());
    // mid() cuts the collected tips to the length of the expected list: six for two values, three
    // for one.
    QCOMPARE(tips.mid(0, toolTips.size()), toolTips);
}

void TestTransformCalculate::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    // One cell for each input row, in order; run() appends them to the input rows to build the
    // expected table.
    QTest::addColumn<QStringList>("newCells");
    // When rows fail, the list ends with an empty string after the messages. The warning about an
    // unset option comes without one.
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    // The new column and its name appear even when there is nothing to calculate.
    QTest::newRow("header and no rows")
        << QStringList {"A", "B"} << Rows {} << twoColumns("+ Add", 1, 2) << QStringList {"A", "B", "A+B"}
        << QStringList {} << QStringList {} << "0 calculations succeeded, 0 failed";
    // 5 + 1 gives 6. An empty cell is not taken as 0 but fails like "x", with its own warning. Of
    // the operation "+ Add" only the sign goes into the name "5+A".
    QTest::newRow("constant plus column")
        << QStringList {"A"} << Rows {{"1"}, {"x"}, {""}} << constantAndColumn("+ Add", "5", 1)
        << QStringList {"A", "5+A"} << QStringList {"6", "Error: number expected", "Error: number expected"}
        << QStringList {valueWarning("x", "A", 2), valueWarning("", "A", 3), ""}
        << "1 calculations succeeded, 2 failed";
    // Both bad cells of row 1 get a warning, yet the result counts rows, so two messages go with
    // "1 failed". Row 2 still gives 2 * 3 = 6.
    QTest::newRow("a row failing on both values counts once")
        << QStringList {"A", "B"} << Rows {{"x", "y"}, {"2", "3"}} << twoColumns("* Multiply", 1, 2)
        << QStringList {"A", "B", "A*B"} << QStringList {"Error: number expected", "6"}
        << QStringList {valueWarning("x", "A", 1), valueWarning("y", "B", 1), ""}
        << "1 calculations succeeded, 1 failed";
    QTest::newRow("markers in a cell are quoted as they are")
        << QStringList {"A", "B"} << Rows {{"a%1%2", "1"}} << twoColumns("+ Add", 1, 2)
        << QStringList {"A", "B", "A+B"} << QStringList {"Error: number expected"}
        << QStringList {valueWarning("a%1%2", "A", 1), ""} << "0 calculations succeeded, 1 failed";
    QTest::newRow("divide by 0 names value 2's column")
        << QStringList {"A", "B"} << Rows {{"1", "0"}} << twoColumns("/ Divide", 1, 2)
        << QStringList {"A", "B", "A/B"} << QStringList {"Error: divide by 0"}
        << QStringList {"Divide by 0 in column 'B' at row 1", ""} << "0 calculations succeeded, 1 failed";
    // The constant is checked again for each row, so four rows give four messages that differ only
    // in the row number. With a constant there is no column to name, and four messages stay below
    // the limit tested in warningLinesAreCapped().
    QTest::newRow("constant failure form")
        << QStringList {"A"} << Rows {{"1"}, {"2"}, {"3"}, {"4"}}
        << ParameterValues {{"Operation", "Abs"}, {"Type1", "Constant"}, {"Constant1", "abc"}}
        << QStringList {"A", "Abs(abc)"}
        << QStringList {"Error: number expected", "Error: number expected", "Error: number expected",
                        "Error: number expected"}
        << QStringList {"'abc' is not a number at row 1", "'abc' is not a number at row 2",
                        "'abc' is not a number at row 3", "'abc' is not a number at row 4", ""}
        << "0 calculations succeeded, 4 failed";
    // Value 1 is column 2 and value 2 is column 1, so the cell is 3 - 2 = 1. The name "2-1" is
    // made of column numbers, not of cell values.
    QTest::newRow("without header the columns get numbers")
        << QStringList {} << Rows {{"2", "3"}} << twoColumns("- Subtract", 2, 1)
        << QStringList {"1", "2", "2-1"} << QStringList {"1"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    // The number replaces the empty entry in the output header as well, not just inside the new
    // name.
    QTest::newRow("empty header entry named by number")
        << QStringList {"", "B"} << Rows {{"2", "3"}} << twoColumns("Maximum", 1, 2)
        << QStringList {"1", "B", "Maximum(1,B)"} << QStringList {"3"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    // The spaces around " 3 " are dropped from the name, and the cell is 2 * 3 = 6.
    QTest::newRow("operator name with a trimmed constant")
        << QStringList {"Price"} << Rows {{"2"}}
        << ParameterValues {{"Operation", "* Multiply"},
                            {"Column1", columnNumberText(1)},
                            {"Type2", "Constant"},
                            {"Constant2", " 3 "}}
        << QStringList {"Price", "Price*3"} << QStringList {"6"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    QTest::newRow("function name of two columns")
        << QStringList {"Start", "End"} << Rows {{"2", "3"}} << twoColumns("Maximum", 1, 2)
        << QStringList {"Start", "End", "Maximum(Start,End)"} << QStringList {"3"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    // Unlike the operator form, the name keeps the constant as typed. Its value is still read as
    // -3, giving 3, and the cell "x" plays no part.
    QTest::newRow("one value keeps the constant's spaces")
        << QStringList {"A"} << Rows {{"x"}}
        << ParameterValues {{"Operation", "Abs"}, {"Type1", "Constant"}, {"Constant1", " -3 "}}
        << QStringList {"A", "Abs( -3 )"} << QStringList {"3"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    // An empty name is reported but does not stop the calculation: the column is added without a
    // name and holds 1 + 2 = 3.
    QTest::newRow("manual empty name")
        << QStringList {"A", "B"} << Rows {{"1", "2"}}
        << ParameterValues {{"Operation", "+ Add"},
                            {"Column1", columnNumberText(1)},
                            {"Column2", columnNumberText(2)},
                            {"Auto_New_Name", false},
                            {"New_Name", ""}}
        << QStringList {"A", "B", ""} << QStringList {"3"}
        << QStringList {"1 option not set ('New column name')"} << "1 calculations succeeded, 0 failed";
    QTest::newRow("manual name") << QStringList {"A", "B"} << Rows {{"1", "2"}}
                                 << ParameterValues {{"Operation", "+ Add"},
                                                     {"Column1", columnNumberText(1)},
                                                     {"Column2", columnNumberText(2)},
                                                     {"Auto_New_Name", false},
                                                     {"New_Name", " Total "}}
                                 << QStringList {"A", "B", " Total "} << QStringList {"3"} << QStringList {}
                                 << "1 calculations succeeded, 0 failed";
    // The first 50 values decide that the column holds dates; a later value in another form fails.
    Rows dueRows;
    // The dates run from 02/02/2020 to 22/03/2020, so the sums cross the leap day: 22/02/2020 plus
    // 7 days is 29/02/2020. Results are expected in the form of the column.
    QStringList dueCells;
    for (int day = 1; day <= 50; ++day) {
        const QDate date = QDate(2020, 2, 1).addDays(day);
        dueRows.append({date.toString("dd/MM/yyyy")});
        dueCells.append(date.addDays(7).toString("dd/MM/yyyy"));
    }
    // This is a date in one of the configured forms, yet it fails because the column has been
    // settled as dd/MM/yyyy. As row 51 it lies just past the 50 values that decide.
    dueRows.append({"2022-01-01"});
    dueCells.append("Error: date expected");
    QTest::newRow("date column plus days")
        << QStringList {"Due"} << dueRows
        << ParameterValues {{"Operation", "+ Add"},
                            {"Column1", columnNumberText(1)},
                            {"Type2", "Constant"},
                            {"Constant2", "7"}}
        << QStringList {"Due", "Due+7"} << dueCells
        << QStringList {"'2022-01-01' is not a valid date in column 'Due' at row 51", ""}
        << "50 calculations succeeded, 1 failed";
    // Each column has its own form, and subtracting two dates gives a plain number of days: 31
    // December to 5 January is 5, negative because the later date is subtracted.
    QTest::newRow("two date columns in their own forms")
        << QStringList {"From", "To"} << Rows {{"31.12.2020", "2021-01-05"}} << twoColumns("- Subtract", 1, 2)
        << QStringList {"From", "To", "From-To"} << QStringList {"-5"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    QTest::newRow("two dates on any other operation")
        << QStringList {"From", "To"} << Rows {{"31.12.2020", "2021-01-05"}} << twoColumns("+ Add", 1, 2)
        << QStringList {"From", "To", "From+To"} << QStringList {"Error: invalid operation"}
        << QStringList {"Operation not valid on 2 dates at row 1", ""}
        << "0 calculations succeeded, 1 failed";
    // A number taken from a date gives a date: 5 January less 1 day is 4 January, written in the
    // form of the constant.
    QTest::newRow("date constant in the first form found")
        << QStringList {"Days"} << Rows {{"1"}}
        << ParameterValues {{"Operation", "- Subtract"},
                            {"Type1", "Constant"},
                            {"Constant1", "2021-01-05"},
                            {"Column2", columnNumberText(1)}}
        << QStringList {"Days", "2021-01-05-Days"} << QStringList {"2021-01-04"} << QStringList {}
        << "1 calculations succeeded, 0 failed";
    // With 5 as value 1 the date in value 2 is read as a number and fails, whereas "Due+7" above
    // works because the date comes first.
    QTest::newRow("value 2 is no date when value 1 is none")
        << QStringList {"Due"} << Rows {{"28/02/2020"}} << constantAndColumn("+ Add", "5", 1)
        << QStringList {"Due", "5+Due"} << QStringList {"Error: number expected"}
        << QStringList {valueWarning("28/02/2020", "Due", 1), ""} << "0 calculations succeeded, 1 failed";
    // The "4" keeps the column from counting as dates, so the cells are read as numbers: row 1
    // fails and row 2 gives 4.
    QTest::newRow("a column with a non date is read as numbers")
        << QStringList {"A"} << Rows {{"28/02/2020"}, {"4"}}
        << ParameterValues {{"Operation", "Abs"}, {"Column1", columnNumberText(1)}}
        << QStringList {"A", "Abs(A)"} << QStringList {"Error: number expected", "4"}
        << QStringList {"'28/02/2020' is not a number in column 'A' at row 1", ""}
        << "1 calculations succeeded, 1 failed";
}

void TestTransformCalculate::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QStringList, newCells);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const Dataset input = header.isEmpty() ? table({}, rows) : table(header, rows);
    const TransformRun run = runTransform(Calculate, values, {input});
    // Starting from the input rows also checks that the original columns come through unchanged.
    Rows expectedRows = rows;
    for (int r = 0; r < expectedRows.size(); ++r)
        expectedRows[r].append(newCells.at(r));
    Dataset expected = table(expectedHeader, expectedRows);
    QCOMPARE(rowsOf(run.dataset), rowsOf(expected));
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.dataset.rowCount(), rows.size());
    // Failed rows are reported as warnings only, so the status is the same even when no
    // calculation succeeded.
    QCOMPARE(run.status, NodeStatus::UpToDate);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.resultText, resultText);
}

void TestTransformCalculate::warningLinesAreCapped_data()
{
    QTest::addColumn<int>("failingRows");
    QTest::addColumn<QString>("lastLine");

    // Five messages are shown and the rest are counted: six failures leave 1 "other", seven leave
    // 2 "others", which covers singular and plural.
    QTest::newRow("six") << 6 << "+ 1 other";
    QTest::newRow("seven") << 7 << "+ 2 others";
}

void TestTransformCalculate::warningLinesAreCapped()
{
    QFETCH(int, failingRows);
    QFETCH(QString, lastLine);

    Rows rows;
    // The cell texts count from 0 and the rows in the messages from 1, so 'x4' belongs to row 5.
    for (int r = 0; r < failingRows; ++r)
        rows.append({QStringLiteral("x%1").arg(r)});
    const TransformRun run = runTransform(Calculate, {{"Operation", "Ln"}, {"Column1", columnNumberText(1)}},
                                          {table({"A"}, rows)});
    // Five messages, the line with the count and the closing empty string make 7 for both data
    // rows.
    QCOMPARE(run.warnings.size(), 7);
    QCOMPARE(run.warnings.at(4), QStringLiteral("'x4' is not a number in column 'A' at row 5"));
    QCOMPARE(run.warnings.at(5), lastLine);
    QCOMPARE(run.warnings.at(6), QString());
    // The limit applies to the warning lines, not to the number of failures in the result text.
    QCOMPARE(run.resultText, QStringLiteral("0 calculations succeeded, %1 failed").arg(failingRows));
}

void TestTransformCalculate::missingColumn_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("unset");

    QTest::newRow("value 1 not chosen") << ParameterValues {{"Operation", "Abs"}} << "Value 1";
    // No operation is given, so the default "+ Add" applies, which needs value 2 as well. Abs in
    // the other rows needs value 1 only.
    QTest::newRow("value 2 not chosen") << ParameterValues {{"Column1", columnNumberText(1)}} << "Value 2";
    // Column 7 does not exist in the two-column input and is reported in the same way as a column
    // that was not chosen.
    QTest::newRow("value 1 gone") << ParameterValues {{"Operation", "Abs"}, {"Column1", columnNumberText(7)}}
                                  << "Value 1";
}

void TestTransformCalculate::missingColumn()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, unset);

    const Dataset input = table({"A", "B"}, {{"1", "2"}, {"3", "4"}});
    const TransformRun run = runTransform(Calculate, values, {input});
    // The new column is still added, with empty cells and no name. Each row counts as failed, but
    // there is one warning for the option and none for the rows.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", "2", ""}, {"3", "4", ""}}));
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "B", ""}));
    QCOMPARE(run.warnings, QStringList {QStringLiteral("1 option not set ('%1')").arg(unset)});
    QCOMPARE(run.resultText, QStringLiteral("0 calculations succeeded, 2 failed"));
}

void TestTransformCalculate::newColumnKeepsItsIdentity()
{
    const Dataset input = table({"A"}, {{"1"}});
    const ParameterValues values {{"Operation", "Abs"}, {"Column1", columnNumberText(1)}};
    const TransformRun first = runTransform(Calculate, values, {input});
    // Input columns keep their ids, while the added column gets an id built from the id of the
    // node that made it.
    QCOMPARE(first.dataset.columnId(ColumnIndex(0)), input.columnId(ColumnIndex(0)));
    QCOMPARE(first.dataset.columnId(ColumnIndex(1)), ColumnId(first.nodeId, 1));
}

void TestTransformCalculate::onlyOneInputRuns()
{
    FakeNode input(QStringList {"a"}, 2);
    TransformCalculate transform;
    transform.defineParameters({&input}, false);
    bool error = false;
    // An empty input list gives an empty dataset and no result text, and is not treated as an
    // error.
    const Dataset result = transform.execute({}, &error);
    QCOMPARE(result.columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
    QVERIFY(!error);
}

// The moc include below is needed because a class with Q_OBJECT is defined in this source file,
// and it has to come after the class.
MORVANE_TEST(TestTransformCalculate)
#include "test_transformcalculate.moc"
