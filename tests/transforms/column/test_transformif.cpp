/*
 * Checks the transform that adds a column whose cell is chosen by conditions: the text of the
 * first branch that holds for the row, or else the ELSE text. Small helpers build the conditions
 * and pack them into the variant that the If parameter takes, which runTransform passes on with a
 * table. A data-driven test covers comparison, case, dates, column variables and stored
 * conditions; two others cover the parameters and untouched defaults. The date formats are set in
 * the shared application settings before the first test, and the date rows depend on them.
 */
#include "transforms/column/transformif.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "ifbranch.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transformvalues.h"

#include <QtTest>

namespace {

// The transform's name is also the default name of its new column, which is why so many expected
// headers end in "If".
const QString If = QStringLiteral("If");

using namespace TransformFixture;

// The column is an index from 0, unlike the $(1) form used inside texts, which counts from 1.
ColumnCondition on(int column, ValueOperator op, const QString &operand)
{
    return ColumnCondition(fixtureColumn(column), op, operand);
}

// A default-constructed ColumnId stands for no particular column, so the condition holds if the
// cell of any column in the row meets it.
ColumnCondition anyColumn(ValueOperator op, const QString &operand)
{
    return ColumnCondition(ColumnId(), op, operand);
}

// Branches are tried in the order of the list. The result goes into ParameterValues as the value
// of "If".
QVariant conditions(const QList<IfBranch> &branches, const QString &elseValue)
{
    IfConditions value;
    value.branches = branches;
    value.elseValue = elseValue;
    return ifConditionsToVariant(value);
}

} // namespace

class TestTransformIf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void run_data();
    void run();
    void defaultConditions();
};

void TestTransformIf::initTestCase()
{
    // The formats are separated by line breaks. With day before month, "01/02/2020" is 1 February,
    // which decides the outcome of the date rows below.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformIf::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformIf::parameters()
{
    FakeNode input(QStringList {"a"}, 1);
    TransformIf transform;
    transform.defineParameters({&input}, false);
    const QStringList names = parameterNames(transform);
    const QStringList labels = parameterLabels(transform);
    QCOMPARE(names, (QStringList {"New_Name", "If", "Case_Sensitive"}));
    QCOMPARE(labels, (QStringList {"New column name", "If", "case sensitive"}));
    QCOMPARE(transform.parameter("New_Name")->stringValue(), If);
    QVERIFY(transform.parameter("If")->ifConditionsValue().isDefault());
    QCOMPARE(transform.parameter("If")->node(), &input);
    QVERIFY(transform.parameter("Case_Sensitive")->boolValue());
    QCOMPARE(transform.parameter("Case_Sensitive")->toolTip(),
             QStringLiteral("Check for case sensitive text matching."));
    // No parameter here is switched on or off by the value of another.
    QVERIFY(transform.parameterEnabledStates().isEmpty());
}

// Each row gives the table, the parameter values, the full expected header and one new cell per
// table row. Case_Sensitive and New_Name keep their defaults where they are not listed. The
// message counts rows matched by any branch together, apart from rows that took ELSE.
void TestTransformIf::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QStringList>("newCells");
    QTest::addColumn<QString>("resultText");

    using Op = ValueOperator;
    // 5 and 12 are compared with 10 as numbers: as text, "5" would come after "10" and give "big".
    // "abc" is no number and counts as greater.
    QTest::newRow("greater than, text beyond numbers")
        << QStringList {"A"} << Rows {{"5"}, {"12"}, {"abc"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::GreaterThan, "10")}, "big")}, "small")}}
        << QStringList {"A", "If"} << QStringList {"small", "big", "big"}
        << "2 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // The conditions inside one branch must all hold. Rows two and three meet only one of the two
    // and take the empty ELSE text, yet are still counted under ELSE.
    QTest::newRow("all conditions of a branch")
        << QStringList {"A", "B"} << Rows {{"x", "y"}, {"x", "z"}, {"w", "y"}}
        << ParameterValues {{"If",
                             conditions({branch({on(0, Op::EqualTo, "x"), on(1, Op::EqualTo, "y")}, "both")},
                                        "")}}
        << QStringList {"A", "B", "If"} << QStringList {"both", "", ""}
        << "1 match(es) IF/ELSE IF, 2 match(es) ELSE";
    // 500 meets both branches, but the one for more than 100 comes first and gives "large". With
    // the branches swapped it would be "medium".
    QTest::newRow("first branch wins")
        << QStringList {"A"} << Rows {{"5"}, {"50"}, {"500"}}
        << ParameterValues {{"If",
                             conditions({branch({on(0, Op::GreaterThan, "100")}, "large"),
                                         branch({on(0, Op::GreaterThan, "10")}, "medium")},
                                        "small")}}
        << QStringList {"A", "If"} << QStringList {"small", "medium", "large"}
        << "2 match(es) IF/ELSE IF, 1 match(es) ELSE";
    QTest::newRow("any column")
        << QStringList {"A", "B"} << Rows {{"ax", "b"}, {"a", "bx"}, {"a", "b"}}
        << ParameterValues {{"If", conditions({branch({anyColumn(Op::Contains, "x")}, "found")}, "none")}}
        << QStringList {"A", "B", "If"} << QStringList {"found", "found", "none"}
        << "2 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // A variable names a column by position or by header. In the first row $(2)-$(1) becomes
    // "2-1"; the second row takes ELSE, where $(B)! becomes "4!".
    QTest::newRow("column variables in then and else")
        << QStringList {"A", "B"} << Rows {{"1", "2"}, {"3", "4"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::EqualTo, "1")}, "$(2)-$(1)")}, "$(B)!")}}
        << QStringList {"A", "B", "If"} << QStringList {"2-1", "4!"}
        << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // The cell in A is itself the text $(B). Each variable is replaced once, giving "$(B)"
    // followed by "b"; searching the result again would give "bb".
    QTest::newRow("a cell put in is not searched again")
        << QStringList {"A", "B"} << Rows {{"$(B)", "b"}}
        << ParameterValues {{"If", conditions({branch({on(1, Op::EqualTo, "b")}, "$(A)$(B)")}, "")}}
        << QStringList {"A", "B", "If"} << QStringList {"$(B)b"}
        << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
    QTest::newRow("case insensitive")
        << QStringList {"A"} << Rows {{"ABC"}, {"abd"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::EqualTo, "abc")}, "yes")}, "no")},
                            {"Case_Sensitive", false}}
        << QStringList {"A", "If"} << QStringList {"yes", "no"} << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // Case_Sensitive is left unset here, so this row also shows that matching heeds case by
    // default.
    QTest::newRow("case sensitive")
        << QStringList {"A"} << Rows {{"ABC"}, {"abc"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::EqualTo, "abc")}, "yes")}, "no")}}
        << QStringList {"A", "If"} << QStringList {"no", "yes"} << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // Variables work in the operand too and are filled in for each row: 1 is compared with 1, then
    // with 2.
    QTest::newRow("operand from another column")
        << QStringList {"A", "B"} << Rows {{"1", "1"}, {"1", "2"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::EqualTo, "$(B)")}, "same")}, "")}}
        << QStringList {"A", "B", "If"} << QStringList {"same", ""}
        << "1 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // Every cell in the column is a date, so the comparison goes by calendar: 15 January 2020 and
    // 31 December 2019 come before 1 February 2020, and 2 February does not.
    QTest::newRow("dates in a date column")
        << QStringList {"D"} << Rows {{"15/01/2020"}, {"02/02/2020"}, {"31/12/2019"}}
        << ParameterValues {{"If",
                             conditions({branch({on(0, Op::LessThan, "01/02/2020")}, "before")}, "after")}}
        << QStringList {"D", "If"} << QStringList {"before", "after", "before"}
        << "2 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // One cell that is no date makes the whole column compare as text. "15/01/2020" then sorts
    // after "01/02/2020" because "1" follows "0", so the first row changes from "before" to
    // "after".
    QTest::newRow("text in a column that is not all dates")
        << QStringList {"D"} << Rows {{"15/01/2020"}, {"02/02/2020"}, {"soon"}}
        << ParameterValues {{"If",
                             conditions({branch({on(0, Op::LessThan, "01/02/2020")}, "before")}, "after")}}
        << QStringList {"D", "If"} << QStringList {"after", "after", "after"}
        << "0 match(es) IF/ELSE IF, 3 match(es) ELSE";
    // Any text contains the empty string, so this condition would hold for a column that exists.
    // The "no" comes purely from index 5 being absent.
    QTest::newRow("condition on a vanished column never holds")
        << QStringList {"A"} << Rows {{"x"}}
        << ParameterValues {{"If", conditions({branch({on(5, Op::Contains, "")}, "yes")}, "no")}}
        << QStringList {"A", "If"} << QStringList {"no"} << "0 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // As a document stores it: a column number the input no longer has.
    QTest::newRow("stored column beyond the input never holds")
        << QStringList {"A"} << Rows {{"a"}}
        << ParameterValues {{"If",
                             QStringList {"*StartIf*", "7", "1", "a", "*EndIf*", "gone", "else"}.join(
                                 QChar(0x1F))}}
        << QStringList {"A", "If"} << QStringList {"else"} << "0 match(es) IF/ELSE IF, 1 match(es) ELSE";
    // In the stored form columns count from 1, which leaves 0 free to mean any column. The parts
    // are joined by the control character 0x1F, so ordinary punctuation in a text does not split
    // it.
    QTest::newRow("stored column 0 is any column")
        << QStringList {"A"} << Rows {{"a"}}
        << ParameterValues {{"If",
                             QStringList {"*StartIf*", "0", "1", "a", "*EndIf*", "any", "else"}.join(
                                 QChar(0x1F))}}
        << QStringList {"A", "If"} << QStringList {"any"} << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
    // With neither a header nor a name, headers() gives plain positions, so the new column reads
    // "2".
    QTest::newRow("empty name, no header")
        << QStringList {} << Rows {{"x"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::EqualTo, "x")}, "yes")}, "no")},
                            {"New_Name", ""}}
        << QStringList {"1", "2"} << QStringList {"yes"} << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
    // Naming the new column is enough to make the name appear in a table without a header; the
    // unnamed first column still reads "1".
    QTest::newRow("named, no header")
        << QStringList {} << Rows {{"x"}}
        << ParameterValues {{"If", conditions({branch({on(0, Op::EqualTo, "x")}, "yes")}, "no")},
                            {"New_Name", "Is x"}}
        << QStringList {"1", "Is x"} << QStringList {"yes"} << "1 match(es) IF/ELSE IF, 0 match(es) ELSE";
}

void TestTransformIf::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QStringList, newCells);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(If, values, {table(header, rows)});
    Rows expectedRows = rows;
    // Input cells must stay as they were, with the new cell last. newCells needs an entry for each
    // table row, as at() does not allow an index past the end.
    for (int r = 0; r < expectedRows.size(); ++r)
        expectedRows[r].append(newCells.at(r));
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.dataset.headers(), expectedHeader);
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

// With no values set there is no text to write. The column is still added under its default name,
// with empty cells, and the result text says so in place of match counts, without a warning.
void TestTransformIf::defaultConditions()
{
    const TransformRun run = runTransform(If, {}, {table({"A"}, {{"x"}, {"y"}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"x", ""}, {"y", ""}}));
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "If"}));
    QCOMPARE(run.resultText, QStringLiteral("THEN and ELSE empty"));
    QCOMPARE(run.warnings, QStringList());
}

MORVANE_TEST(TestTransformIf)
#include "test_transformif.moc"
