/*
 * Runs transforms by identifier with parameter values that hold a bad pattern or a doubtful date
 * format, and compares the resulting status and warnings. Each data row builds the values one
 * transform expects and names the place its message must point to. The values go through
 * runTransformIntoFile where the output file matters and through runTransform where the messages
 * do. The prototypes are registered once for the whole class, because all runs look them up and
 * none changes them.
 */
#include "core/columnid.h"
#include "fixturetable.h"
#include "ifbranch.h"
#include "runtransform.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter_values.h"
#include "transforms/verifyrules.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace TransformFixture;

// A bracket left open while typing.
const QString OpenBracket = QStringLiteral("([ax");
// The choice as the operation options hold it. Both spaces after "rx" belong to the text.
const QString Regex = QStringLiteral("rx  Matches regex");

// The dates are day first, and 31 can't be a month, so dd/MM/yyyy is the fitting format. Fixture
// columns count from 0 and messages from 1: index 1 is reported as column 2, "Note".
Dataset people()
{
    return table({"Name", "Note", "Date"}, {{"Anna", "a,b", "31/12/2024"}, {"Bob", "c", "01/01/2025"}});
}

// Only the conditions are filled in; whatever else FilterTerms holds keeps its default.
QVariant keepAny(const QList<ColumnCondition> &conditions)
{
    FilterTerms terms;
    terms.conditions = conditions;
    return filterTermsToVariant(terms);
}

} // namespace

// What the user typed that can't mean what it says: a regular expression that does not compile
// ends its item in error and nothing downstream is written; a date format with minutes where the
// month was likely meant is kept, with a warning.
class TestTypedMistakes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void patternThatDoesNotCompileFails_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<ParameterValues>("values");
        QTest::addColumn<QString>("where");

        using Op = ValueOperator;
        // A condition without fault, put before the bad one so that the message has to count: the
        // pattern is then term 2 of the filter, not term 1.
        const ColumnCondition named(fixtureColumn(0), Op::EqualTo, "Anna");
        QTest::newRow("Filter, term 2")
            << "Filter"
            << ParameterValues {{"Columns",
                                 keepAny(
                                     {named, ColumnCondition(ColumnId(), Op::MatchesRegex, OpenBracket)})}}
            << "term 2";
        // The negated operator must report the pattern as well, rather than take a pattern that
        // can't match for a row that does not match.
        QTest::newRow("Filter, does not match")
            << "Filter"
            << ParameterValues {{"Columns",
                                 keepAny({ColumnCondition(fixtureColumn(1), Op::DoesNotMatchRegex,
                                                          OpenBracket)})}}
            << "term 1";
        // The first branch is the IF, so the second is ELSE IF 1, and the bad pattern is its
        // second condition. Branch and condition are counted separately in the message.
        IfConditions chain;
        chain.branches
            = {branch({named}, "first"),
               branch({named, ColumnCondition(fixtureColumn(1), Op::MatchesRegex, OpenBracket)}, "x")};
        QTest::newRow("If, an ELSE IF condition")
            << "If" << ParameterValues {{"If", ifConditionsToVariant(chain)}} << "condition 2 of ELSE IF 1";
        // Rule 20 is reported under its title, "Matches regex", along with the number and name of
        // the column.
        VerifyRules rules;
        rules.setColumnRule(fixtureColumn(1), 20, OpenBracket, VerifySeverity::Error, true);
        QTest::newRow("Verify, a column rule")
            << "Verify" << ParameterValues {{"Rules", verifyRulesToVariant(rules)}}
            << "rule 'Matches regex' of column 2 'Note'";
        // The plain text term comes first and is in order; only the second is a pattern, hence
        // "term 2".
        QTest::newRow("Replace, term 2")
            << "Replace_Multi"
            << ParameterValues {{"Columns", fixtureColumns({1})},
                                {"Replace",
                                 replaceTermsToVariant({{ReplaceTermType::Text, "a", "b"},
                                                        {ReplaceTermType::Regex, OpenBracket, "x"}})}}
            << "term 2";
        QTest::newRow("Extract") << "Extract"
                                 << ParameterValues {{"Columns", fixtureColumns({1})},
                                                     {"Using", "Regex"},
                                                     {"Matching", OpenBracket}}
                                 << "'Matching'";
        // The delimiter is read as a pattern because of the type chosen beside it, so both options
        // are needed to bring about the error.
        QTest::newRow("Split") << "Split"
                               << ParameterValues {{"Columns", "2"},
                                                   {"Delimiter_Type", "Regex delimiter"},
                                                   {"Delimiter", OpenBracket}}
                               << "'Delimiter'";
        // Each end of the slice has its own mode, operation and value. One row per end shows that
        // the message names the right one.
        QTest::newRow("Slice, from") << "Slice"
                                     << ParameterValues {{"From_Mode", "First row where"},
                                                         {"From_Operation", Regex},
                                                         {"From_Value", OpenBracket}}
                                     << "the 'From' value";
        QTest::newRow("Slice, to") << "Slice"
                                   << ParameterValues {{"To_Mode", "Last row where"},
                                                       {"To_Operation", Regex},
                                                       {"To_Value", OpenBracket}}
                                   << "the 'To' value";
        // The message quotes "Value" although the option is called Match_Value_Name, so it goes by
        // what the user sees and not by the internal name.
        QTest::newRow("New Rows") << "New_Rows"
                                  << ParameterValues {{"Number_Const_Name", 1},
                                                      {"For_Name", "Rows where"},
                                                      {"Match_Type_Name", Regex},
                                                      {"Match_Value_Name", OpenBracket}}
                                  << "'Value'";
        QTest::newRow("Concat Rows") << "Concat_Rows"
                                     << ParameterValues {{"Mode", "Variable"},
                                                         {"Matches", Regex},
                                                         {"Value", OpenBracket}}
                                     << "'Value'";
    }

    void patternThatDoesNotCompileFails()
    {
        QFETCH(QString, identifier);
        QFETCH(ParameterValues, values);
        QFETCH(QString, where);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath(QStringLiteral("out.csv"));
        // Earlier output is put in place so that the last check can tell a file left alone from
        // one emptied or written anew.
        const QByteArray seeded("kept from the last run\n");
        QVERIFY(writeFile(output, seeded));
        const TransformRun run = runTransformIntoFile(identifier, values, {people()}, output);
        QCOMPARE(run.status, NodeStatus::Error);
        // The wording after the colon comes from the regular expression library. The pattern has
        // four characters and the class is still open at its end, so the position is 4. The place
        // takes the spot of %1, as in "in term 2: missing terminating ]".
        const QString expected
            = QStringLiteral("Invalid regular expression '([ax' in %1: missing terminating ] "
                             "for character class at position 4")
                  .arg(where);
        // One warning must equal the whole text; others may stand beside it. On failure all of
        // them are printed.
        QVERIFY2(run.warnings.contains(expected), qPrintable(run.warnings.join('\n')));
        QCOMPARE(fileBytes(output), seeded);
    }

    // The check, and the output written, on the way of a run that works.
    void patternThatCompilesWritesTheOutput()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath(QStringLiteral("out.csv"));
        QVERIFY(writeFile(output, "old\n"));
        // The condition names no column. Anna's note "a,b" starts with a, while no cell of Bob's
        // row starts with a or x in either case, so only her row is kept.
        const TransformRun run = runTransformIntoFile(
            "Filter",
            {{"Columns", keepAny({ColumnCondition(ColumnId(), ValueOperator::MatchesRegex, "^[ax]")})}},
            {people()}, output);
        QCOMPARE(run.status, NodeStatus::UpToDate);
        // A pattern that compiles leaves no message at all, not even a mild one.
        QCOMPARE(run.warnings, QStringList());
        QVERIFY2(fileBytes(output).contains("Anna"), fileBytes(output).constData());
        QVERIFY(!fileBytes(output).contains("Bob"));
    }

    void doubtfulDateFormatIsKeptAndWarned_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<ParameterValues>("values");
        QTest::addColumn<QString>("warning");

        // In Qt formats a small m is minutes and a capital M the month. Here only the input format
        // is doubtful and in the next row only the output format, so each message must name its
        // own option by label, "Format from" or "Format to".
        QTest::newRow("DateTime Format, from")
            << "Date_Format"
            << ParameterValues {{"Columns", fixtureColumns({2})},
                                {"Input", "dd/mm/yyyy"},
                                {"Output", "yyyy-MM-dd"}}
            << "The format 'dd/mm/yyyy' in 'Format from': 'mm' is minutes; the month is 'MM'";
        QTest::newRow("DateTime Format, to")
            << "Date_Format"
            << ParameterValues {{"Columns", fixtureColumns({2})},
                                {"Input", "dd/MM/yyyy"},
                                {"Output", "yyyy-mm-dd"}}
            << "The format 'yyyy-mm-dd' in 'Format to': 'mm' is minutes; the month is 'MM'";
        // With single letters the message follows suit and speaks of 'm' and 'M' instead of 'mm'
        // and 'MM'.
        QTest::newRow("Random dates")
            << "Random"
            << ParameterValues {{"Type", "Date"},
                                {"Minimum_Date", QDate(2024, 1, 1)},
                                {"Maximum_Date", QDate(2024, 2, 1)},
                                {"Date_Format", "d/m/yyyy"}}
            << "The format 'd/m/yyyy' in 'Format': 'm' is minutes; the month is 'M'";
        QTest::newRow("Stamp") << "Stamp" << ParameterValues {{"Format", "mm/dd/yyyy"}}
                               << "The format 'mm/dd/yyyy' in 'Format': 'mm' is minutes; the month is 'MM'";
        // The format is the value of rule 3 on a column checked as dates. The message gives the
        // rule's title and, for index 2, column 3.
        VerifyRules rules;
        rules.setColumnRuleValueType(fixtureColumn(2), VerifyValueType::Date);
        rules.setColumnRule(fixtureColumn(2), 3, "dd/mm/yyyy", VerifySeverity::Warning, true);
        QTest::newRow("Verify, valid date in format")
            << "Verify" << ParameterValues {{"Rules", verifyRulesToVariant(rules)}}
            << "The format 'dd/mm/yyyy' in 'Valid date in format' of column 3: 'mm' is minutes; the month is "
               "'MM'";
    }

    void doubtfulDateFormatIsKeptAndWarned()
    {
        QFETCH(QString, identifier);
        QFETCH(ParameterValues, values);
        QFETCH(QString, warning);

        const TransformRun run = runTransform(identifier, values, {people()});
        // Only an error is ruled out. The exact status is left open, since the point is that the
        // run goes on with the format as typed and the warning is there.
        QVERIFY(run.status != NodeStatus::Error);
        QVERIFY2(run.warnings.contains(warning), qPrintable(run.warnings.join('\n')));
    }
};

MORVANE_TEST(TestTypedMistakes)
#include "test_typedmistakes.moc"
