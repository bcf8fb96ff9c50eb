/*
 * Checks how one value is judged against an operator and an operand, and how a regular expression
 * that the engine gives up on gets reported. Each data function fills a table, and the test of the
 * same name runs once per row of it. The plain function, a fresh tester and the cached twin
 * receive the same inputs and have to agree. A give-up is collected by a watch standing in scope
 * around the matching calls, and whole transforms are run to see it end in an error status. The
 * value caches are shared between tests and therefore cleared after each run.
 */
#include "transforms/valuetests.h"

#include "core/columnanalysis.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "coremetatypes.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter_values.h"
#include "transforms/replaceterms.h"
#include "transforms/transformprototypes.h"
#include "transforms/verifyrules.h"

#include <QtTest>

using TransformFixture::GivingUpCell;
using TransformFixture::GivingUpPattern;

class TestValueTests : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test; runTransform() is later given identifiers such as "Split",
    // so the prototypes have to be registered by then. cleanupTestCase() takes them out again
    // after the last test.
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }
    // QtTest calls this after each data row too, so a row finds no parsed dates or numbers left by
    // the row before it.
    void cleanup() { clearValueCaches(); }

    void walksAsTheToolkitDoes_data();
    void walksAsTheToolkitDoes();
    void givingUpIsNotNoMatch();
    void givingUpIsAnErrorOfTheTransform_data();
    void givingUpIsAnErrorOfTheTransform();

    void valueMatchesOperator_data();
    void valueMatchesOperator();
    void cachedTwinReadsThroughTheCaches();
    void operandReadingFollowsTheLocale();
    void operatorList();
    void columnCondition_data();
    void columnCondition();
    void conditionVariantItems();
};

// The third column is the replacement text for replaceRegex(); the split half of the test ignores
// it. The expected results are not listed, because QString's own functions supply them.
void TestValueTests::walksAsTheToolkitDoes_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("after");

    QTest::newRow("no match") << "x"
                              << "abc"
                              << "-";
    QTest::newRow("every character") << "."
                                     << "abc"
                                     << "<\\0>";
    // The pattern also matches where there is no x, with length zero. A walk that continued from
    // the end of such a match without stepping on would stay at the same place.
    QTest::newRow("empty matches between") << "x*"
                                           << "axxb"
                                           << "-";
    // The second group is optional: "12" becomes "[21]", while "3" leaves group 2 unset and
    // becomes "[3]", so the whole text turns into "a[21]b[3]".
    QTest::newRow("groups") << "(\\d)(\\d)?"
                            << "a12b3"
                            << "[\\2\\1]";
    // With one group in the pattern, \2 has nothing to refer to and stays as written, while \1 is
    // filled in: each "a" becomes "\2a".
    QTest::newRow("group beyond the count is text") << "(a)"
                                                    << "aa"
                                                    << "\\2\\1";
    // Two digits are read as one group number when the pattern has that many groups. \12 is
    // therefore group 12, not group 1 followed by a 2, and the result is "la".
    QTest::newRow("twelve groups") << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)"
                                   << "abcdefghijkl"
                                   << "\\12\\1";
    // The four UTF-8 bytes become one character held in two QChars. The empty pattern matches
    // between characters, and a step of a single QChar would put the bar inside the pair.
    QTest::newRow("surrogate pairs") << "" << QString::fromUtf8("\xf0\x9f\x98\x80x") << "|";
    // Keeping empty parts gives five pieces, three of them empty; skipping them leaves "a" and
    // "b".
    QTest::newRow("separators at the ends") << ","
                                            << ",a,,b,"
                                            << ";";
}

// Split and replace give what QString's own do, which read a give-up as the end.
void TestValueTests::walksAsTheToolkitDoes()
{
    QFETCH(QString, pattern);
    QFETCH(QString, subject);
    QFETCH(QString, after);

    const QRegularExpression regex(pattern);
    for (const Qt::SplitBehavior parts : {Qt::KeepEmptyParts, Qt::SkipEmptyParts})
        QCOMPARE(splitAtRegex(subject, regex, parts), subject.split(regex, parts));
    // replaceRegex() changes its argument in place, so it works on a copy and the subject stays
    // available for the comparison with QString::replace().
    QString replaced = subject;
    replaceRegex(replaced, regex, after);
    QCOMPARE(replaced, QString(subject).replace(regex, after));
}

// A give-up and a plain no match look alike in the return values; the watch is what tells them
// apart. Each block makes its own watch, so a give-up seen in one block cannot stem from an
// earlier one.
void TestValueTests::givingUpIsNotNoMatch()
{
    const QRegularExpression regex(GivingUpPattern);
    {
        RegexGiveUpWatch watch;
        // Rows are set counting from 0 but reported counting from 1, so row 4 has to appear as
        // "row 5" in the warning below.
        watch.setRow(4);
        // No a's stand in the way here: the second alternative finds the '!' at once. This shows
        // that an ordinary match leaves the watch unmarked.
        QVERIFY(matchRegex(regex, QStringLiteral("b!")).hasMatch());
        QVERIFY(!watch.gaveUp());
        // False is the same answer as for a cell without a match, which is why a caller has to ask
        // the watch before relying on it.
        QVERIFY(!regexFindsMatch(regex, GivingUpCell));
        QVERIFY(watch.gaveUp());
        QStringList warnings;
        bool error = false;
        // refuses() turns the recorded give-up into the outcome a transform needs: it returns
        // true, sets the error flag and adds one warning with the quoted pattern and the row.
        QVERIFY(watch.refuses(warnings, &error));
        QVERIFY(error);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("'(a+)+$|!'"))
                     && warnings.first().contains("row 5"),
                 qPrintable(warnings.first()));
    }
    // The second subject puts two characters that cannot match in front of the cell, so the engine
    // has to move on before it gives up. In both cases the text must come back unchanged, not
    // partly replaced.
    for (const QString &subject : {GivingUpCell, QStringLiteral("xx") + GivingUpCell}) {
        RegexGiveUpWatch watch;
        QString text = subject;
        replaceRegex(text, regex, QStringLiteral("-"));
        QCOMPARE(text, subject);
        QVERIFY(watch.gaveUp());
    }
    {
        // A give-up after the first match ends the walk as one.
        RegexGiveUpWatch watch;
        splitAtRegex(QStringLiteral("!") + GivingUpCell, regex, Qt::KeepEmptyParts);
        QVERIFY(watch.gaveUp());
    }
}

// One row for each way a pattern reaches the engine: as a plain parameter, inside a packed list of
// terms, conditions or rules, or from a cell of the data. The expected row number counts from 1.
void TestValueTests::givingUpIsAnErrorOfTheTransform_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<int>("inputCount");
    QTest::addColumn<int>("row"); // the row named: the top row for a lookup

    using namespace TransformFixture;
    // Packs a single condition into the parameter form of Filter. The default ColumnId names no
    // particular column.
    const auto anyColumn = [](ValueOperator op) {
        FilterTerms terms;
        terms.conditions = {ColumnCondition(ColumnId(), op, GivingUpPattern)};
        return filterTermsToVariant(terms);
    };
    QTest::newRow("Extract") << "Extract"
                             << ParameterValues {{"Columns", "1"},
                                                 {"Using", "Regex"},
                                                 {"Matching", GivingUpPattern}}
                             << 1 << 2;
    // The term list travels as one variant, so the pattern has to survive replaceTermsToVariant()
    // before the transform can apply it.
    ReplaceTerm term;
    term.matchType = ReplaceTermType::Regex;
    term.replace = GivingUpPattern;
    term.with = QStringLiteral("-");
    QTest::newRow("Replace") << "Replace_Multi"
                             << ParameterValues {{"Columns", "1"}, {"Replace", replaceTermsToVariant({term})}}
                             << 1 << 2;
    QTest::newRow("Filter") << "Filter"
                            << ParameterValues {{"Columns", anyColumn(ValueOperator::MatchesRegex)}} << 1
                            << 2;
    // The negated operator needs its own row: a give-up taken for no match would make this
    // condition true and quietly keep the row, instead of dropping it as in the case above.
    QTest::newRow("Filter, not matching")
        << "Filter" << ParameterValues {{"Columns", anyColumn(ValueOperator::DoesNotMatchRegex)}} << 1 << 2;
    // Both directions of the split are run, since each has to report the give-up; the label of the
    // row is built from the direction.
    for (const char *into : {"Columns", "Rows"})
        QTest::newRow(qPrintable(QStringLiteral("Split into %1").arg(into)))
            << "Split"
            << ParameterValues {{"Columns", "1"},
                                {"Delimiter_Type", "Regex delimiter"},
                                {"Delimiter", GivingUpPattern},
                                {"Into", into}}
            << 1 << 2;
    // No pattern is given as a parameter here. It comes from column 2 of the same row, which holds
    // it in all three rows of the table.
    QTest::newRow("Compare") << "Compare_Cols"
                             << ParameterValues {{"Column1", "1"},
                                                 {"Column2", "2"},
                                                 {"Comparison", "rx  Matches regex"}}
                             << 1 << 2;
    // The search for the first row passes "b" in row 1 without a match and gives up in row 2. The
    // operation is passed by its display name, so valueOperatorName() supplies the text.
    QTest::newRow("Slice") << "Slice"
                           << ParameterValues {{"From_Mode", "First row where"},
                                               {"From_Column", "1"},
                                               {"From_Operation",
                                                valueOperatorName(ValueOperator::MatchesRegex)},
                                               {"From_Value", GivingUpPattern}}
                           << 1 << 2;
    IfConditions conditions;
    IfBranch branch;
    branch.conditions = {ColumnCondition(ColumnId(), ValueOperator::MatchesRegex, GivingUpPattern)};
    branch.value = QStringLiteral("yes");
    conditions.branches = {branch};
    QTest::newRow("If") << "If" << ParameterValues {{"If", ifConditionsToVariant(conditions)}} << 1 << 2;
    VerifyRules rules;
    // Rule 20 is the regex rule. Its severity is Warning while the test expects an error status,
    // so the status has to come from the give-up and not from the severity chosen for the rule.
    rules.setColumnRule(fixtureColumn(0), 20, GivingUpPattern, VerifySeverity::Warning, true);
    QTest::newRow("Verify") << "Verify" << ParameterValues {{"Rules", verifyRulesToVariant(rules)}} << 1 << 2;
    // The pattern stands in the bottom key for the first, in the top key for the second.
    const QList<QPair<const char *, QString>> lookups {{"Top matches bottom regex", QStringLiteral("2")},
                                                       {"Bottom matches top regex", QStringLiteral("1")}};
    // For the first lookup the top key is column 1, so the difficult cell sits in top row 2. For
    // the second the top key is the pattern column: top row 1 already brings the pattern that
    // gives up on the bottom cell, hence row 1.
    for (const auto &lookup : lookups)
        QTest::newRow(lookup.first) << "Lookup"
                                    << ParameterValues {{"Top_Lookup_Column",
                                                         lookup.second == "2" ? "1" : "2"},
                                                        {"Bottom_Lookup_Column", lookup.second},
                                                        {"Bottom_Value_Column", "1"},
                                                        {"Match_Type", QString::fromLatin1(lookup.first)}}
                                    << 2 << (lookup.second == "2" ? 2 : 1);
}

// The second row's cell holds the '!' that the pattern matches once the engine is through with
// the a's; the engine gives up first, which must not read as no match.
void TestValueTests::givingUpIsAnErrorOfTheTransform()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(int, inputCount);
    QFETCH(int, row);

    // The cells "b" and "c" around the difficult one match nothing and cost nothing, so the row in
    // the message can be pinned to a single cell.
    const Dataset input = TransformFixture::table(
        {"Cell", "Pattern"},
        {{"b", GivingUpPattern}, {GivingUpCell, GivingUpPattern}, {"c", GivingUpPattern}});
    // Lookup needs a top and a bottom table; both are copies of the same data, and the column
    // parameters decide which side supplies the pattern.
    QList<Dataset> inputs;
    for (int i = 0; i < inputCount; ++i)
        inputs.append(input);
    const TransformRun run = runTransform(identifier, values, inputs);
    QCOMPARE(run.status, NodeStatus::Error);
    const QString line = run.warnings.join(QLatin1Char('\n'));
    // The status alone would also be Error for a mistyped parameter, so the text has to name the
    // quoted pattern and the row as well.
    QVERIFY2(line.contains(QStringLiteral("'%1'").arg(GivingUpPattern))
                 && line.contains(QStringLiteral("row %1").arg(row)),
             qPrintable(line));
}

// The operator travels as an int so that numbers outside the enum can be put in the table too.
void TestValueTests::valueMatchesOperator_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expected");

    using Op = ValueOperator;
    const auto row = [](const char *name, Op op, const QString &value, const QString &operand,
                        const QString &dateFormat, bool caseSensitive, bool expected) {
        QTest::newRow(name) << int(op) << value << operand << dateFormat << caseSensitive << expected;
    };
    // A null string serves as "no date format", and in some rows below also as a null value or
    // operand.
    const QString none;
    const QString iso = QStringLiteral("yyyy-MM-dd");
    const QString dmy = QStringLiteral("d/M/yyyy");

    // Ordered comparison: dates, then numbers, then text.
    row("10 > 9 as numbers", Op::GreaterThan, "10", "9", none, true, true);
    // "9a" is not a number, so both sides are compared as text, where '1' sorts before '9'.
    row("10 < 9a as text", Op::LessThan, "10", "9a", none, true, true);
    row("dates in the column format", Op::GreaterThan, "2020-01-02", "2019-12-31", iso, true, true);
    // The operand does not fit yyyy-MM-dd, so the pair falls back to text: '2' sorts before '3'
    // and the answer is false, although the first date is the later one.
    row("operand in another format is text", Op::GreaterThan, "2020-01-02", "31/12/2019", iso, true, false);
    // As text the strings differ at the second character, and '/' sorts before '2'. The next row
    // has the same values with a format: 1 February 2020 is after 12 January 2019, so it is true.
    row("d/M/yyyy without format is text", Op::GreaterThan, "1/2/2020", "12/1/2019", none, true, false);
    row("d/M/yyyy as dates", Op::GreaterThan, "1/2/2020", "12/1/2019", dmy, true, true);
    row("equal dates written differently", Op::EqualTo, "1/2/2020", "01/02/2020", dmy, true, true);
    row("1.0 equals 1", Op::EqualTo, "1.0", "1", none, true, true);
    row("1.0 not unequal to 1", Op::NotEqualTo, "1.0", "1", none, true, false);
    row("currency is ignored", Op::EqualTo, "$5", "5", none, true, true);
    row("2 >= 2.0", Op::GreaterThanEqual, "2", "2.0", none, true, true);
    row("3 <= 2", Op::LessThanEqual, "3", "2", none, true, false);
    row("ABC = abc ignoring case", Op::EqualTo, "ABC", "abc", none, false, true);
    row("ABC != abc with case", Op::EqualTo, "ABC", "abc", none, true, false);
    row("a < B ignoring case", Op::LessThan, "a", "B", none, false, true);
    // With case, letters compare by character code: 'a' is 97 and 'B' is 66, so "a" is not less
    // than "B".
    row("a > B with case", Op::LessThan, "a", "B", none, true, false);
    row("text is not trimmed", Op::EqualTo, " a", "a", none, true, false);

    // Parts of the value.
    row("empty operand is contained", Op::Contains, "abc", none, none, true, true);
    // Null and empty strings are mixed on purpose in these rows: the value is null, the operand is
    // empty but not null, and the answer must not depend on the difference.
    row("empty operand in empty value", Op::Contains, none, "", none, true, true);
    row("empty operand is never missing", Op::DoesNotContain, "abc", "", none, true, false);
    row("empty value starts with empty operand", Op::StartsWith, none, "", none, true, true);
    row("empty value ends with empty operand", Op::DoesNotEndWith, none, "", none, true, false);
    row("contains ignoring case", Op::Contains, "Hello", "ELL", none, false, true);
    row("contains with case", Op::Contains, "Hello", "ELL", none, true, false);
    row("starts with", Op::StartsWith, "Hello", "he", none, false, true);
    row("does not start with", Op::DoesNotStartWith, "Hello", "he", none, true, true);
    row("ends with ignoring case", Op::EndsWith, "a.CSV", ".csv", none, false, true);

    // Patterns.
    row("invalid pattern never matches", Op::MatchesRegex, "(", "(", none, true, false);
    // Negation is applied to the result, so a pattern that cannot be compiled, and hence matches
    // nothing, makes the negated operator true.
    row("invalid pattern never matches, negated", Op::DoesNotMatchRegex, "(", "(", none, true, true);
    row("^a matches Apple ignoring case", Op::MatchesRegex, "Apple", "^a", none, false, true);
    row("^a misses Apple with case", Op::MatchesRegex, "Apple", "^a", none, true, false);
    row("pattern matches anywhere", Op::MatchesRegex, "x12y", "\\d+", none, true, true);

    // Fuzzy tests.
    row("colour/color at 90", Op::Fuzzy90, "colour", "color", none, true, false);
    // The pair differs by one letter and lies between the two limits: it fails at 90 and passes at
    // 80.
    row("colour/color at 80", Op::Fuzzy80, "colour", "color", none, true, true);
    row("fuzzy ignoring case", Op::Fuzzy90, "COLOR", "color", none, false, true);
    // With case no letter is the same on both sides, so even the limit of 50 is missed.
    row("fuzzy with case", Op::Fuzzy50, "COLOR", "color", none, true, false);

    // Empty tests ignore the operand.
    row("a blank is not empty", Op::IsEmpty, " ", "", none, true, false);
    row("empty", Op::IsEmpty, "", "x", none, true, true);
    row("a blank is not empty, negated", Op::IsNotEmpty, " ", "", none, true, true);

    // The valid operators run from 0 to 20. The numbers just outside, 21 and -1, have to answer
    // false even though value and operand are equal.
    row("operator 21", Op(21), "a", "a", none, true, false);
    row("operator -1", Op(-1), "a", "a", none, true, false);
}

void TestValueTests::valueMatchesOperator()
{
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(QString, operand);
    QFETCH(QString, dateFormat);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expected);

    // The leading :: is needed because the test method of the same name hides the free function
    // inside this class. The one format from the table is passed for both format arguments.
    QCOMPARE(::valueMatchesOperator(ValueOperator(op), value, operand, dateFormat, dateFormat, caseSensitive),
             expected);
    QCOMPARE(ValueOperatorTester().matches(ValueOperator(op), value, operand, dateFormat, dateFormat,
                                           caseSensitive),
             expected);
    // Twice, so that the second answer comes from the caches.
    for (int pass = 0; pass < 2; ++pass)
        QCOMPARE(valueMatchesOperatorCached(ValueOperator(op), value, operand, dateFormat, dateFormat,
                                            caseSensitive),
                 expected);
}

void TestValueTests::cachedTwinReadsThroughTheCaches()
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    QVERIFY(
        valueMatchesOperatorCached(ValueOperator::GreaterThan, "2020-01-02", "2019-12-31", iso, iso, true));
    // Also shows that numbers are compared: as text, "7" would not be less than "12".
    QVERIFY(valueMatchesOperatorCached(ValueOperator::LessThan, "7", "12", QString(), QString(), true));
    // Dates are cached under text and format together, since the same text can be another date, or
    // none, in another format. Numbers are found by their text alone.
    QVERIFY(dateParseCache().contains(qMakePair(QStringLiteral("2020-01-02"), iso)));
    QVERIFY(numberParseCache().contains(QStringLiteral("7")));

    clearValueCaches();
    // The uncached function gets a number not used before, so finding "8" in the cache could only
    // mean that this call had put it there.
    QVERIFY(::valueMatchesOperator(ValueOperator::LessThan, "8", "12", QString(), QString(), true));
    QVERIFY(!numberParseCache().contains(QStringLiteral("8")));
}

// "9,5" is nine and a half in German, so 10 is greater. In US English the comma is no decimal
// sign, and neither 95 nor plain text makes "10" the greater one.
void TestValueTests::operandReadingFollowsTheLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Has to be made while German is the default locale, because it is used again after the switch
    // to English.
    const ValueOperatorTester germanTester;
    const bool german
        = ::valueMatchesOperator(ValueOperator::GreaterThan, "10", "9,5", QString(), QString(), true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool english
        = ::valueMatchesOperator(ValueOperator::GreaterThan, "10", "9,5", QString(), QString(), true);
    // A tester keeps the locale it was made in, and the operand it prepared there is not taken
    // for the same operand in another locale, nor the other way round.
    const bool germanLater
        = germanTester.matches(ValueOperator::GreaterThan, "10", "9,5", QString(), QString(), true);
    const bool englishAgain
        = ::valueMatchesOperator(ValueOperator::GreaterThan, "10", "9,5", QString(), QString(), true);
    // The locale is put back before the checks: a failing QVERIFY leaves the function at once, and
    // later tests would then run in the wrong locale. That is why the answers are kept in
    // variables first.
    QLocale::setDefault(saved);

    QVERIFY(german);
    QVERIFY(!english);
    QVERIFY(germanLater);
    QVERIFY(!englishAgain);
}

// The list position of an operator equals its number, and the two empty tests come last, as 19 and
// 20. Leaving them out therefore keeps the first 19 entries in their order.
void TestValueTests::operatorList()
{
    const QList<ValueOperator> all = valueOperatorList(true);
    QCOMPARE(all.size(), 21);
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(int(all.at(i)), i);

    const QList<ValueOperator> withoutEmptyTests = valueOperatorList(false);
    QCOMPARE(withoutEmptyTests, all.mid(0, 19));
}

void TestValueTests::columnCondition_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");

    const int greater = int(ValueOperator::GreaterThan);
    const int equal = int(ValueOperator::EqualTo);
    // Row 0 has the price 9, so the test is 10 > 9. In the next case row 1 has 12, and the same
    // condition is false.
    QTest::newRow("operand takes the row's Price") << 0 << greater << "$(Price)"
                                                   << "10" << true;
    QTest::newRow("another row, another Price") << 1 << greater << "$(Price)"
                                                << "10" << false;
    // Numbers in references count columns from 1, so $(1) is Price and gives 12 in row 1.
    QTest::newRow("number reference") << 1 << equal << "$(1)"
                                      << "12" << true;
    QTest::newRow("unknown reference stays") << 0 << equal << "$(Cost)"
                                             << "$(Cost)" << true;
    // The price cell of row 2 itself holds the text "$(Qty)". It is put in once and stays text; a
    // second pass would turn it into 3, which the case after this one rules out.
    QTest::newRow("put-in value is not searched again") << 2 << equal << "$(Price)"
                                                        << "$(Qty)" << true;
    QTest::newRow("put-in value is not the referenced value") << 2 << equal << "$(Price)"
                                                              << "3" << false;
    QTest::newRow("references inside text") << 0 << equal << "x$(Qty)y"
                                            << "x3y" << true;
    // References are filled in before the pattern is compiled: in row 1 it becomes "^47", which
    // matches the start of "4711".
    QTest::newRow("reference in a pattern") << 1 << int(ValueOperator::MatchesRegex) << "^$(Qty)"
                                            << "4711" << true;
}

void TestValueTests::columnCondition()
{
    QFETCH(int, row);
    QFETCH(int, op);
    QFETCH(QString, operand);
    QFETCH(QString, value);
    QFETCH(bool, expected);

    Dataset dataset;
    dataset.setColumnCount(2);
    dataset.appendRow({"9", "3"}, false);
    dataset.appendRow({"12", "47"}, false);
    dataset.appendRow({"$(Qty)", "3"}, false);
    dataset.setHeader({"Price", "Qty"});
    // Built after the header is set, since the names in it are what references such as $(Price)
    // are looked up by.
    const ColumnReferences references = headerIndexHash(dataset);

    const ColumnCondition condition(ColumnId(), ValueOperator(op), operand);
    QCOMPARE(condition.matches(dataset, references, RowIndex(row), value, QString(), true), expected);
    QCOMPARE(condition.matchesCached(dataset, references, RowIndex(row), value, QString(), true), expected);
}

void TestValueTests::conditionVariantItems()
{
    // The operand holds a caret and a control character, so the round trip shows that neither is
    // altered or taken for a separator.
    const ColumnCondition condition(ColumnId(4, 2), ValueOperator::Fuzzy70, "a^b\x1f");
    const QVariantList items = condition.toVariantList();
    QCOMPARE(items.size(), 3);
    // Pins the number stored for Fuzzy70; an operator inserted before it in the enum would shift
    // the number and fail here.
    QCOMPARE(items.at(1).toInt(), 16);
    QCOMPARE(ColumnCondition::fromVariants(items.at(0), items.at(1), items.at(2)), condition);

    const ColumnCondition anyColumn;
    const QVariantList anyItems = anyColumn.toVariantList();
    // A condition without a column is written as an invalid variant, not as some column number,
    // and has to read back as equal to the default condition.
    QVERIFY(!anyItems.at(0).isValid());
    QCOMPARE(ColumnCondition::fromVariants(anyItems.at(0), anyItems.at(1), anyItems.at(2)), anyColumn);
}

// The class with Q_OBJECT is declared in this .cpp file, so its moc output has to be included
// below; without it the meta-object code would be missing at link time.
MORVANE_TEST(TestValueTests)
#include "test_valuetests.moc"
