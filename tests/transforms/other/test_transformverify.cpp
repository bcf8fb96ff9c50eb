/*
 * Checks the Verify transform, which tests a dataset against rules for the dataset as a whole and
 * for single columns. Tests of its results pack a VerifyRules value into the Rules parameter, go
 * through runTransform and compare messages, result text, status, remaining rows and the severity
 * marks kept on the output dataset. Others drive a TransformVerify directly with FakeNode inputs,
 * to inspect parameters, follow progress, stop a run or pass an unusual number of inputs. In the
 * marks, 0 stands for Information, 1 for Warning, 2 for Error and 3 for no fail.
 */
#include "transforms/other/transformverify.h"

#include "coremetatypes.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/runstoppedexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transformmetatypes.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transformprototypes.h"
#include "transforms/verifyrules.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using namespace TransformFixture;

const QString Verify = QStringLiteral("Verify");

// A rules value from dataset rules (rule, value, severity) and column rules (column, rule,
// value, severity), all active.
struct ColumnRule
{
    // Zero-based position, turned into a column id by fixtureColumn. Dataset rules leave it
    // unread, and the tests put -1 there.
    int column;
    // Dataset rules and column rules are numbered separately: 2 is the maximum number of columns
    // as a dataset rule, but "Integer except listed" as a column rule.
    int rule;
    QVariant value;
    int severity;
};

// Column rules come first because most callers need only those. The final true passed to both
// setters makes a rule active; tests that need an inactive rule call setColumnRule themselves.
VerifyRules rulesOf(const QList<ColumnRule> &columnRules, const QList<ColumnRule> &datasetRules = {})
{
    VerifyRules rules;
    for (const ColumnRule &entry : datasetRules)
        rules.setDatasetRule(entry.rule, entry.value, entry.severity, true);
    for (const ColumnRule &entry : columnRules)
        rules.setColumnRule(fixtureColumn(entry.column), entry.rule, entry.value, entry.severity, true);
    return rules;
}

// Rules travel as a variant like the other parameter values, so a test can add its filter or case
// setting through others without repeating the conversion.
ParameterValues withRules(const VerifyRules &rules, const ParameterValues &others = {})
{
    return ParameterValues {{QStringLiteral("Rules"), verifyRulesToVariant(rules)}} + others;
}

// Rows with no fail, a Warning, an Error, both, and an Information fail.
Dataset severityRows()
{
    // An empty cell is what trips rule 7 in severityRules. Row 1 fails in w, row 2 in e, row 3 in
    // both and row 4 in i, which adds up to 2 Warning, 2 Error and 1 Information fails, while row
    // 0 has none.
    return table({"w", "e", "i"},
                 {{"x", "x", "x"}, {"", "x", "x"}, {"x", "", "x"}, {"", "", "x"}, {"x", "x", ""}});
}

VerifyRules severityRules()
{
    // The same rule, "No empty values", sits on each of the three columns with a different
    // severity, so the position of an empty cell alone decides how severe the fail is.
    return rulesOf({{0, 7, QVariant(), VerifySeverity::Warning},
                    {1, 7, QVariant(), VerifySeverity::Error},
                    {2, 7, QVariant(), VerifySeverity::Information}});
}

} // namespace

class TestTransformVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Each slot below with a _data partner is run once per row of that partner's table, so a
    // failure names the row, such as "5 empty rows".
    void identity();
    void parameters_data();
    void parameters();
    void familyChecks();
    void checkBoxesHideWhileAllRowsAreKept();
    void usesDatesWithAnyDateColumn();

    void datasetRules_data();
    void datasetRules();
    void messageLayout();
    void noActiveRule();
    void rowsKeptAndRemoved_data();
    void rowsKeptAndRemoved();
    void resultsMoveWithTheirRows();
    void inheritedResultsMoveWithTheirRows();
    void countsCarryGroupSeparators();
    void progressGrowsToOne();
    void stopInsideALongColumnLeavesNoLines();
    void onlyOneInputRuns();
};

void TestTransformVerify::initTestCase()
{
    // The formats are separated by line breaks and go into the application settings, which the
    // whole process shares. They are set before any transform exists.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformVerify::cleanupTestCase()
{
    removeTransformPrototypes();
    // Drops whatever is stored under the transform defaults key, so that values saved during these
    // tests do not turn up as starting values in a later run.
    appSettings()->remove(QStringLiteral("defaults/transforms"));
}

void TestTransformVerify::identity()
{
    // The prototype is looked up as registered, without defineParameters being called on it. That
    // is why the end of this test expects no parameters, no enabled states and no use of dates.
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), Verify);
    QVERIFY(prototype);
    QCOMPARE(prototype->typeId(), 74);
    QCOMPARE(prototype->displayName(), QStringLiteral("Verify"));
    QCOMPARE(prototype->category(), int(TransformCategory::Other));
    QVERIFY(prototype->isAdvanced());
    QVERIFY(prototype->hasVerifyResults());
    QVERIFY(prototype->hidesDisabledParameters());
    QVERIFY(!prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QCOMPARE(prototype->description(), QStringLiteral("Verify that values in the dataset are as expected."));
    const QSet<QString> words = prototype->keywords();
    // The word doubles as the failure message, since the loop would otherwise not tell which
    // keyword is missing.
    for (const char *word : {"verify", "verifies", "validates", "asserts", "expects", "checks"})
        QVERIFY2(words.contains(QLatin1String(word)), word);
    // The qualified call skips the override and returns the base class words, which the override
    // has to add to rather than replace.
    QVERIFY(words.contains(prototype->Transform::keywords()));
    QVERIFY(prototype->parameters().isEmpty());
    QVERIFY(prototype->parameterEnabledStates().isEmpty());
    QVERIFY(!prototype->usesDates());
}

void TestTransformVerify::parameters_data()
{
    // The index in parameters(), so the rows below fix the order of the parameters as well as
    // their contents.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("toolTip");

    using T = ParameterType;
    // The expected default goes through the same conversion as a real value, so an empty rule set
    // is compared in the form in which the parameter holds it.
    QTest::newRow("Rules") << 0 << "Rules" << T::VerifyRules << "Verify rules"
                           << verifyRulesToVariant(VerifyRules()) << "The verification rules.";
    QTest::newRow("Case_Sensitive") << 1 << "Case_Sensitive" << T::Bool << "case sensitive" << QVariant(true)
                                    << "Check for case sensitive text matching.\nOnly applies to some rules. "
                                       "Hover over a rule or see the documentation for more details.";
    QTest::newRow("Keep_Remove_rows")
        << 2 << "Keep_Remove_rows" << T::Selection << "Filter" << QVariant("Keep all rows")
        << "Whether to keep or remove rows based on fail severity.";
    QTest::newRow("No_Fail") << 3 << "No_Fail" << T::Bool << "no fails" << QVariant(true)
                             << "Check to keep or remove rows with no verification fails.";
    QTest::newRow("No_Info") << 4 << "No_Info" << T::Bool << "Information fails" << QVariant(true)
                             << "Check to keep or remove rows with no 'Information' verification fails.";
    QTest::newRow("No_Warning") << 5 << "No_Warning" << T::Bool << "Warning fails" << QVariant(true)
                                << "Check to keep or remove rows with no 'Warning' verification fails.";
    QTest::newRow("No_Error") << 6 << "No_Error" << T::Bool << "Error fails" << QVariant(true)
                              << "Check to keep or remove rows with no 'Error' verification fails.";
}

void TestTransformVerify::parameters()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(ParameterType, type);
    QFETCH(QString, label);
    QFETCH(QVariant, value);
    QFETCH(QString, toolTip);

    FakeNode input({"a", "b"}, 1);
    TransformVerify transform;
    transform.defineParameters({&input}, false);
    // Matches the seven rows of the data table, positions 0 to 6. A parameter added to the
    // transform fails here until it gets a row of its own.
    QCOMPARE(transform.parameters().size(), 7);
    const Parameter *parameter = transform.parameters().at(position);
    QCOMPARE(parameter->name(), name);
    QCOMPARE(parameter->type(), type);
    QCOMPARE(parameter->label(), label);
    QCOMPARE(parameter->value(), value);
    QCOMPARE(parameter->toolTip(), toolTip);
    // Choices are compared with their order, because code such as the check box test treats index
    // 0 as "Keep all rows".
    if (type == ParameterType::Selection)
        QCOMPARE(parameter->choices(),
                 QVariant(QStringList {"Keep all rows", "Keep rows with:", "Remove rows with:"}));
    // The rules parameter refers to the input node, whose columns the rules are about. With no
    // inputs the parameter still exists, but its node is null.
    if (type == ParameterType::VerifyRules) {
        QCOMPARE(parameter->node(), &input);
        TransformVerify unbound;
        unbound.defineParameters({}, false);
        QCOMPARE(unbound.parameters().at(position)->node(), nullptr);
    }
}

void TestTransformVerify::familyChecks()
{
    TransformFamilyChecks::checkPrototype(Verify, 74, Verify, TransformCategory::Other, true);
    TransformFamilyChecks::checkCloneCarriesEveryField(Verify);
    // Six of the seven parameters are listed as remembered; Rules is the one left out.
    TransformFamilyChecks::checkRememberedValues(
        Verify, {"Case_Sensitive", "Keep_Remove_rows", "No_Fail", "No_Info", "No_Warning", "No_Error"});
    TransformFamilyChecks::checkEveryValueComesBack(Verify);
    TransformFamilyChecks::checkEveryChoiceComesBack(Verify);
}

void TestTransformVerify::checkBoxesHideWhileAllRowsAreKept()
{
    TransformVerify transform;
    transform.defineParameters({}, false);
    Parameter *filter = transform.parameter(QStringLiteral("Keep_Remove_rows"));
    for (const char *choice : {"Keep all rows", "Keep rows with:", "Remove rows with:"}) {
        filter->setValue(QString::fromLatin1(choice));
        // Index 0 is "Keep all rows", where the four severity boxes have no effect. Both other
        // choices enable them.
        const bool shown = filter->selectionIndex() != 0;
        // The whole list is compared, so its order counts, and an entry for Rules or
        // Case_Sensitive would fail the test as well.
        QCOMPARE(transform.parameterEnabledStates(),
                 (QList<QPair<QString, bool>> {
                     {"No_Fail", shown}, {"No_Info", shown}, {"No_Warning", shown}, {"No_Error", shown}}));
    }
}

void TestTransformVerify::usesDatesWithAnyDateColumn()
{
    TransformVerify transform;
    transform.defineParameters({}, false);
    // With its parameters defined but no rules set, the transform reports no use of dates; the
    // rules assigned below are what changes the answer.
    QVERIFY(!transform.usesDates());
    VerifyRules rules;
    rules.setColumnRuleValueType(fixtureColumn(0), VerifyValueType::Date);
    // The rule is passed as inactive, yet usesDates has to turn true: a column with the Date value
    // type is enough, whether or not its rule runs.
    rules.setColumnRule(fixtureColumn(0), 13, QDate(2000, 1, 1), 1, false);
    transform.parameter(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    QVERIFY(transform.usesDates());
}

void TestTransformVerify::datasetRules_data()
{
    QTest::addColumn<Dataset>("input");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("warned");

    // Names that differ only in case, in a table of two columns and two rows. It serves the
    // duplicate name rule as well as both sides of the column and row limits.
    const Dataset twoColumns = table({"a", "A"}, {{"1", "2"}, {"3", "4"}});
    QTest::newRow("0 ignoring case") << twoColumns << 0 << QVariant() << false
                                     << "Dataset rule: No duplicate col names, 2 Warning fail(s) ('a'x2)"
                                     << true;
    QTest::newRow("0 case sensitive") << twoColumns << 0 << QVariant() << true
                                      << "Dataset rule: No duplicate col names, 0 Warning fail(s)" << false;
    // Without a header the two equal cells are plain data, so they do not count as duplicate
    // names.
    QTest::newRow("0 without header") << table({}, {{"a", "a"}}) << 0 << QVariant() << false
                                      << "Dataset rule: No duplicate col names, 0 Warning fail(s)" << false;
    // The empty second name is read as its position, "2", and so clashes with the first column,
    // which really is called "2". Together with b and B, compared without case, that makes 4 fails
    // in two groups.
    QTest::newRow("0 empty names are numbers")
        << table({"2", "", "b", "B"}, {{"1", "2", "3", "4"}}) << 0 << QVariant() << false
        << "Dataset rule: No duplicate col names, 4 Warning fail(s) ('2'x2,'b'x2)" << true;
    // Limits are inclusive: 2 columns satisfy a minimum of 2 and also a maximum of 2. A limit that
    // is broken counts as one fail, however far off the number is.
    QTest::newRow("1 equal") << twoColumns << 1 << QVariant(2) << true
                             << "Dataset rule: Minimum number of cols: '2', 0 Warning fail(s) (2 column(s))"
                             << false;
    QTest::newRow("1 below") << twoColumns << 1 << QVariant(3) << true
                             << "Dataset rule: Minimum number of cols: '3', 1 Warning fail(s) (2 column(s))"
                             << true;
    QTest::newRow("2 equal") << twoColumns << 2 << QVariant(2) << true
                             << "Dataset rule: Maximum number of cols: '2', 0 Warning fail(s) (2 column(s))"
                             << false;
    QTest::newRow("2 above") << twoColumns << 2 << QVariant(1) << true
                             << "Dataset rule: Maximum number of cols: '1', 1 Warning fail(s) (2 column(s))"
                             << true;
    QTest::newRow("3 no rows") << table({"a"}, {}) << 3 << QVariant(1) << true
                               << "Dataset rule: Minimum number of rows: '1', 1 Warning fail(s) (0 row(s))"
                               << true;
    QTest::newRow("3 equal") << twoColumns << 3 << QVariant(2) << true
                             << "Dataset rule: Minimum number of rows: '2', 0 Warning fail(s) (2 row(s))"
                             << false;
    QTest::newRow("4 equal") << twoColumns << 4 << QVariant(2) << true
                             << "Dataset rule: Maximum number of rows: '2', 0 Warning fail(s) (2 row(s))"
                             << false;
    QTest::newRow("4 above") << twoColumns << 4 << QVariant(1) << true
                             << "Dataset rule: Maximum number of rows: '1', 1 Warning fail(s) (2 row(s))"
                             << true;
    Rows rows;
    // Leaves x in rows 1, 3 and 7 only, so the other seven of the ten rows are empty. The message
    // numbers rows from 1, lists the first five (2,4,5,6,8) and sums up the rest as "+2 more".
    for (int r = 1; r <= 10; ++r)
        rows.append(QStringList {QList<int> {2, 4, 5, 6, 8, 9, 10}.contains(r) ? "" : "x", ""});
    // A null string in row 2, to show that it counts as empty just like the empty strings in the
    // other rows.
    rows[1][1] = QString();
    rows[0][1] = QStringLiteral(" ");
    QTest::newRow("5 empty rows") << table({"a", "b"}, rows) << 5 << QVariant() << true
                                  << QString("Dataset rule: No empty rows, 7 Warning fail(s) (input "
                                             "row(s)=2,4,5,6,8\u2026+2 more)")
                                  << true;
}

void TestTransformVerify::datasetRules()
{
    QFETCH(Dataset, input);
    QFETCH(int, rule);
    QFETCH(QVariant, value);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, line);
    QFETCH(bool, warned);

    // Every case runs at Warning severity, so a failing rule adds to the warnings while the status
    // checked at the end stays UpToDate.
    const TransformRun run = runTransform(Verify,
                                          withRules(rulesOf({}, {{-1, rule, value, VerifySeverity::Warning}}),
                                                    {{"Case_Sensitive", caseSensitive}}),
                                          {input});
    // value(3) gives an empty string when the list is too short, so a missing line is reported as
    // a mismatch. The next check covers its surroundings: after the summary and a blank line come
    // the dataset heading, this line and a closing blank.
    QCOMPARE(run.info.value(3), line);
    QCOMPARE(run.info.mid(2, 3), (QStringList {"Dataset [1 rule(s) active]", line, ""}));
    // A block of warnings ends with an empty line, and a dataset rule that passes leaves the list
    // empty although its line still appears in the info.
    QCOMPARE(run.warnings, (warned ? QStringList {line, QString()} : QStringList {}));
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

// Summary, dataset part, then each column with its fail counts and rule lines; warnings list
// Error lines before Warning lines and never Information lines.
void TestTransformVerify::messageLayout()
{
    // Gives one fail per active rule: the repeated 1 in id, the x that is no integer, the empty
    // name in row 2, and 3 rows where the dataset rule wants 5.
    const Dataset input = table({"id", "name"}, {{"1", "a"}, {"1", ""}, {"x", "b"}});
    VerifyRules rules = rulesOf({{0, 47, QVariant(), VerifySeverity::Error},
                                 {0, 2, QStringLiteral("NaN"), VerifySeverity::Warning},
                                 {1, 7, QVariant(), VerifySeverity::Warning}},
                                {{-1, 3, 5, VerifySeverity::Information}});
    rules.setColumnRuleValueType(fixtureColumn(0), VerifyValueType::NumericInteger);
    // An inactive Error rule on the name column. It must not show up anywhere, so the heading of
    // that column still says 1 rule active.
    rules.setColumnRule(fixtureColumn(1), 16, 5, VerifySeverity::Error, false);
    const TransformRun run = runTransform(Verify, withRules(rules), {input});

    // A group of equal values is one fail for each repeat but lists all its rows, hence 1 fail and
    // two row numbers.
    const QString duplicates = "Column rule: No duplicate values, 1 Error fail(s) (input row(s)=1,2)";
    const QString integers = "Column rule: Integer except listed: 'NaN', 1 Warning fail(s) (input row(s)=3)";
    const QString empty = "Column rule: No empty values, 1 Warning fail(s) (input row(s)=2)";
    // The summary lists column rules by rule number (2, 7, 47), whereas the section of a column
    // puts its Error line before its Warning line. The row count of 3 covers cells only, since the
    // dataset fail belongs to no row or column.
    QCOMPARE(run.info,
             (QStringList {"4 verification fail(s) (1 error, 2 warning, 1 information)\n"
                           "3 row(s) with fails\n"
                           "2 columns(s) with fails\n"
                           "Dataset rule: Minimum number of rows, 1 fail(s)\n"
                           "Column rule: Integer except listed, 1 fail(s)\n"
                           "Column rule: No empty values, 1 fail(s)\n"
                           "Column rule: No duplicate values, 1 fail(s)",
                           "", "Dataset [1 rule(s) active]",
                           "Dataset rule: Minimum number of rows: '5', 1 Information fail(s) (3 row(s))", "",
                           "Column 1: 'id' [2 rule(s) active]", "2 fails (1 Error, 1 Warning, 0 Information)",
                           duplicates, integers, "", "Column 2: 'name' [1 rule(s) active]",
                           "1 fails (0 Error, 1 Warning, 0 Information)", empty, ""}));
    // Compared with the info, the line with the fail counts of each column is left out, and so is
    // the dataset section, whose only fail is Information.
    QCOMPARE(run.warnings,
             (QStringList {"Column 1: 'id' [2 rule(s) active]", duplicates, integers, "",
                           "Column 2: 'name' [1 rule(s) active]", empty, ""}));
    QCOMPARE(run.resultText, QStringLiteral("4 fails (1 error,2 warning,1 information)"));
    // A single Error fail is enough to put the node into the Error status; runs with nothing worse
    // than warnings stay UpToDate.
    QCOMPARE(run.status, NodeStatus::Error);

    // What the data view shows, kept on the item's dataset.
    const Dataset &result = run.dataset;
    QCOMPARE(result.marks().verificationSeverity(RowIndex(0), ColumnIndex(0)), 2);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex(0)), 2);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(2), ColumnIndex(0)), 1);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex(1)), 1);
    // The first name is filled in, so this cell has no fail and reads 3. The number grows with
    // severity only from 0 to 2 and must not be compared as if 3 were the worst.
    QCOMPARE(result.marks().verificationSeverity(RowIndex(0), ColumnIndex(1)), 3);
    // An index without a position stands for the whole row or column and gives its worst fail. Row
    // 1 has an Error in id and a Warning in name, so it reads 2.
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex()), 2);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(), ColumnIndex(0)), 2);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(), ColumnIndex(1)), 1);
    QCOMPARE(result.marks().verificationText(RowIndex(0), ColumnIndex(0), 1000),
             QStringLiteral("Column rule fail: No duplicate values"));
    // The text of a whole row has one line per fail, here the duplicate id and the empty name.
    QCOMPARE(result.marks().verificationText(RowIndex(1), ColumnIndex(), 1000).split('\n').size(), 2);
}

void TestTransformVerify::noActiveRule()
{
    VerifyRules rules;
    // Called for its effect on rules, as the returned lines are dropped. Afterwards column b has
    // an entry without an active rule, so the info gets a heading for column 2 but none for column
    // 1.
    rules.ruleLines(fixtureColumn(1));
    const TransformRun run = runTransform(Verify, withRules(rules), {table({"a", "b"}, {{"1", ""}})});
    QCOMPARE(run.info,
             (QStringList {"0 verification fail(s)", "", "Dataset [0 rule(s) active]", "",
                           "Column 2: 'b' [0 rule(s) active]", ""}));
    QVERIFY(run.warnings.isEmpty());
    QCOMPARE(run.resultText, QStringLiteral("No verifications fails"));
    QCOMPARE(run.dataset.rowCount(), 1);
    // The empty cell in b must leave no mark either, because no rule is there to judge it.
    QVERIFY(!run.dataset.marks().hasVerification());
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

void TestTransformVerify::rowsKeptAndRemoved_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<bool>>("checked"); // no fails, information, warning, error
    QTest::addColumn<QList<int>>("kept");

    const QString keep = QStringLiteral("Keep rows with:");
    const QString remove = QStringLiteral("Remove rows with:");
    using B = QList<bool>;
    using L = QList<int>;
    // With "Keep all rows" the boxes are ignored; under "Keep rows with:" the same four unchecked
    // boxes keep nothing.
    QTest::newRow("keep all") << "Keep all rows" << B {false, false, false, false} << L {0, 1, 2, 3, 4};
    QTest::newRow("keep no fails") << keep << B {true, false, false, false} << L {0};
    QTest::newRow("keep nothing") << keep << B {false, false, false, false} << L {};
    QTest::newRow("keep everything") << keep << B {true, true, true, true} << L {0, 1, 2, 3, 4};
    QTest::newRow("keep information") << keep << B {false, true, false, false} << L {4};
    // A row matches when any of its fails has a checked severity. Row 3 has a Warning and an
    // Error, so it is kept here and is also removed by the "remove warning and error" case.
    QTest::newRow("keep warning") << keep << B {false, false, true, false} << L {1, 3};
    QTest::newRow("remove warning and error") << remove << B {false, false, true, true} << L {0, 4};
    QTest::newRow("remove no fails") << remove << B {true, false, false, false} << L {1, 2, 3, 4};
    QTest::newRow("remove nothing") << remove << B {false, false, false, false} << L {0, 1, 2, 3, 4};
}

void TestTransformVerify::rowsKeptAndRemoved()
{
    QFETCH(QString, filter);
    QFETCH(QList<bool>, checked);
    QFETCH(QList<int>, kept);

    // One input for all cases, with the kept lists naming its rows by zero-based index.
    const Dataset input = severityRows();
    const ParameterValues values = withRules(severityRules(),
                                             {{"Keep_Remove_rows", filter},
                                              {"No_Fail", checked.at(0)},
                                              {"No_Info", checked.at(1)},
                                              {"No_Warning", checked.at(2)},
                                              {"No_Error", checked.at(3)}});
    const TransformRun run = runTransform(Verify, values, {input});
    Rows expected;
    for (const int r : kept)
        expected.append(input.row(RowIndex(r)));
    QCOMPARE(rowsOf(run.dataset), expected);
    // Fails are counted over the whole input before rows are filtered, so the counts are the same
    // in every case. Only the suffix varies: "keep warning" keeps 2 of 5 rows and ends in ", 3
    // row(s) removed".
    const QString counts = QStringLiteral("5 fails (2 error,2 warning,1 information)");
    QCOMPARE(run.resultText,
             kept.size() == 5 ? counts : counts + QStringLiteral(", %1 row(s) removed").arg(5 - kept.size()));

    // The rows of a table read from a file, kept in their blocks, give the same rows and marks.
    const TransformRun blocks = runTransform(Verify, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), expected);
    QCOMPARE(blocks.resultText, run.resultText);
    const TableMarks &marks = run.dataset.marks();
    const TableMarks &blockMarks = blocks.dataset.marks();
    // Starts at -1 to cover the summaries too: -1 becomes an index without a position, so the loop
    // compares whole rows, whole columns and the whole table besides the single cells.
    for (int r = -1; r < input.rowCount(); ++r) {
        for (int c = -1; c < input.columnCount(); ++c) {
            const RowIndex row = r < 0 ? RowIndex() : RowIndex(r);
            const ColumnIndex column = c < 0 ? ColumnIndex() : ColumnIndex(c);
            QCOMPARE(blockMarks.verificationSeverity(row, column), marks.verificationSeverity(row, column));
            QCOMPARE(blockMarks.verificationText(row, column, 1000), marks.verificationText(row, column, 1000));
        }
    }
}

void TestTransformVerify::resultsMoveWithTheirRows()
{
    // Removes rows 1, 2 and 3, which hold the Warning and Error fails, and leaves input rows 0 and
    // 4.
    const TransformRun run = runTransform(Verify,
                                          withRules(severityRules(),
                                                    {{"Keep_Remove_rows", "Remove rows with:"},
                                                     {"No_Warning", true},
                                                     {"No_Error", true},
                                                     {"No_Fail", false},
                                                     {"No_Info", false}}),
                                          {severityRows()});
    const Dataset &result = run.dataset;
    QCOMPARE(result.rowCount(), 2);
    // Input row 4 is now row 1; the fails of the removed rows are gone.
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex(2)), 0);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex()), 0);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(0), ColumnIndex()), 3);
    // Goes on past the two remaining rows on purpose: a mark left at its old row number would
    // still be found there, whereas an absent one reads 3.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 2; ++c)
            QCOMPARE(result.marks().verificationSeverity(RowIndex(r), ColumnIndex(c)), 3);
    }
    QCOMPARE(result.marks().verificationSeverity(RowIndex(2), ColumnIndex(2)), 3);
    // A column whose failing rows are all gone shows no fail.
    QCOMPARE(result.marks().verificationSeverity(RowIndex(), ColumnIndex(1)), 3);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(), ColumnIndex(2)), 0);
}

void TestTransformVerify::inheritedResultsMoveWithTheirRows()
{
    const Dataset input = table({"a", "b"}, {{"a", "1"}, {"", "2"}, {"c", ""}});
    // The first run leaves a Warning on the empty cell in row 2 of b. Its output, marks included,
    // is the input of the second run.
    const TransformRun first
        = runTransform(Verify, withRules(rulesOf({{1, 7, QVariant(), VerifySeverity::Warning}})), {input});
    QCOMPARE(first.dataset.marks().verificationSeverity(RowIndex(2), ColumnIndex(1)), 1);

    // The second run has a rule for column a only and removes row 1, where a is empty. The earlier
    // Warning then has to move from row 2 to row 1 along with its cell.
    const TransformRun second = runTransform(Verify,
                                             withRules(rulesOf({{0, 7, QVariant(), VerifySeverity::Error}}),
                                                       {{"Keep_Remove_rows", "Remove rows with:"},
                                                        {"No_Fail", false},
                                                        {"No_Info", false},
                                                        {"No_Warning", false},
                                                        {"No_Error", true}}),
                                             {first.dataset});
    const Dataset &result = second.dataset;
    QCOMPARE(rowsOf(result), (Rows {{"a", "1"}, {"c", ""}}));
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex(1)), 1);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(1), ColumnIndex()), 1);
    QCOMPARE(result.marks().verificationSeverity(RowIndex(2), ColumnIndex(1)), 3);
    QCOMPARE(result.marks().verificationText(RowIndex(1), ColumnIndex(1), 1000),
             QStringLiteral("Column rule fail: No empty values"));
    // The Error fail went away with its row, so column a shows none. The status is still Error, as
    // it follows what the check found and not what is left in the result.
    QCOMPARE(result.marks().verificationSeverity(RowIndex(), ColumnIndex(0)), 3);
    QCOMPARE(second.status, NodeStatus::Error);
}

void TestTransformVerify::countsCarryGroupSeparators()
{
    // The integers missing between 1 and 2,000,000,000 are 2 to 1,999,999,999, which makes
    // 1,999,999,998 fails from just two rows.
    const TransformRun run
        = runTransform(Verify, withRules(rulesOf({{0, 5, QVariant(), VerifySeverity::Warning}})),
                       {table({"n"}, {{"1"}, {"2000000000"}})});
    // Severities without a fail are left out of the brackets.
    QCOMPARE(run.resultText, QStringLiteral("1,999,999,998 fails (1,999,999,998 warning)"));
    // There is no line for rows with fails, since a missing value belongs to no row. The column
    // count follows the total directly.
    QVERIFY(run.info.first().startsWith(QStringLiteral(
        "1,999,999,998 verification fail(s) (1,999,999,998 warning)\n1 columns(s) with fails\n")));
    // The line of a rule writes its count without separators, unlike the summary, and lists only
    // the first five missing values.
    QVERIFY(run.info.contains(QStringLiteral(
        "Column rule: No gaps in values, 1999999998 Warning fail(s) (missing value(s)=2,3,4,5,6\u2026)")));
    QCOMPARE(run.status, NodeStatus::UpToDate);
    QCOMPARE(run.dataset.marks().verificationSeverity(RowIndex(), ColumnIndex(0)), 1);
    // The gap marks the column but no row, so row 0 reads 3.
    QCOMPARE(run.dataset.marks().verificationSeverity(RowIndex(0), ColumnIndex()), 3);
}

void TestTransformVerify::progressGrowsToOne()
{
    Rows rows;
    for (int r = 0; r < 2500; ++r)
        rows.append({"x", QString::number(r), ""});
    FakeNode input;
    input.setDataset(table({"a", "b", "c"}, rows));
    // Rules are keyed by column id, so the ids are taken from the dataset the node holds.
    const QList<ColumnId> ids = input.dataset().columnIds();
    VerifyRules rules;
    // Only b and c get a rule. Column a has none and takes no share of the progress.
    rules.setColumnRule(ids.at(1), 7, QVariant(), 1, true);
    rules.setColumnRule(ids.at(2), 7, QVariant(), 1, true);
    TransformVerify transform;
    transform.defineParameters({&input}, false);
    transform.parameter(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    // Has to be attached before execute, because a spy records only what is emitted after it was
    // created.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({&input}, &error);

    QList<double> fractions;
    for (const QList<QVariant> &signal : qAsConst(spy))
        fractions.append(signal.first().toDouble());
    // Two checked columns take half of the range each, with a report at rows 0, 1000 and 2000. Row
    // 1000 of 2500 in the first gives 0.5 * 0.4 = 0.2, and the same row in the second gives 0.5 +
    // 0.2 = 0.7.
    QCOMPARE(fractions, (QList<double> {0.0, 0.2, 0.4, 0.5, 0.7, 0.9}));
}

void TestTransformVerify::stopInsideALongColumnLeavesNoLines()
{
    Rows rows;
    // 3000 rows are enough for reports at rows 0, 1000 and 2000, so the third one falls in the
    // middle of the column.
    for (int r = 0; r < 3000; ++r)
        rows.append({QStringLiteral("someday")});
    FakeNode input;
    input.setDataset(table({"when"}, rows));
    const ColumnId column = input.dataset().columnIds().first();
    VerifyRules rules;
    rules.setColumnRuleValueType(column, VerifyValueType::Date);
    rules.setColumnRule(column, 7, QVariant(), 2, true);
    TransformVerify transform;
    transform.defineParameters({&input}, false);
    transform.parameter(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    int reports = 0;
    // Throwing from the callback is how a run is stopped here. The exception has to pass out of
    // execute to the caller and not be turned into an error flag.
    transform.setProgressCallback([&reports](double) {
        if (++reports == 3)
            throw RunStoppedException();
    });
    bool error = false;
    QVERIFY_EXCEPTION_THROWN(transform.execute({&input}, &error), RunStoppedException);
    // Stopped at the report after 2000 rows, inside the only column.
    QCOMPARE(reports, 3);
    // Messages and result text must stay empty after a stop, so that a half-checked column is
    // never presented as a result.
    QVERIFY(transform.warningMessages().isEmpty());
    QVERIFY(transform.infoMessages().isEmpty());
    QVERIFY(transform.resultText().isEmpty());
}

void TestTransformVerify::onlyOneInputRuns()
{
    FakeNode a({"a"}, 2);
    FakeNode b({"a"}, 2);
    TransformVerify transform;
    transform.defineParameters({&a}, false);
    // An active Error rule asking for at least 9 rows, so that a run which did evaluate its rules
    // would have something to report.
    transform.parameter(QStringLiteral("Rules"))
        ->setValue(verifyRulesToVariant(rulesOf({}, {{-1, 3, 9, 2}})));
    // No input and two inputs are both outside the range of exactly one. Each gives an empty
    // dataset without messages and without raising the error flag.
    for (const QList<UpstreamNode *> &upstream : {QList<UpstreamNode *> {}, QList<UpstreamNode *> {&a, &b}}) {
        bool error = false;
        const Dataset result = transform.execute(upstream, &error);
        QCOMPARE(result.columnCount(), 0);
        QVERIFY(!error);
        QVERIFY(transform.infoMessages().isEmpty());
        QVERIFY(transform.warningMessages().isEmpty());
        QVERIFY(transform.resultText().isEmpty());
    }
    // Without its parameters it gives its input back unchanged.
    TransformVerify undefined;
    bool error = false;
    const Dataset result = undefined.execute({&a}, &error);
    QCOMPARE(rowsOf(result), rowsOf(a.dataset()));
    QVERIFY(undefined.infoMessages().isEmpty());
    QVERIFY(!error);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it for the test to link.
MORVANE_TEST(TestTransformVerify)
#include "test_transformverify.moc"
