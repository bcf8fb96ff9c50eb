/*
 * Pins down the tables behind the verify rules and the behaviour of the object that holds them. A
 * local table states name, value kind and offering types for each column rule by its number, and
 * the library functions are compared with it. Further tests cover the order in which rules are
 * offered, which rules exclude each other, the default entries, and the conversion of values to
 * text and back. The last ones look at what happens to stored rules when they are added, counted
 * or moved to another column. Date formats are set once beforehand, because a default value
 * depends on them.
 */
#include "core/rulenames.h"
#include "services/settings.h"
#include "testregistry.h"
#include "transforms/verifyrules.h"

#include <QtTest>

#include <algorithm>

namespace {

namespace K = VerifyValueKind;

// The column rules: name, value kind and the value types that offer it (bit per type).
struct ColumnRuleRow
{
    const char *name;
    // Decides two things in the tests: which value kind the rule must report, and whether its name
    // gets a colon, which is added for kinds other than None.
    int kind;
    int offeredFor;
};
// Each bit is 1 shifted by the value type number: 0 text, 1 selection, 2 real, 3 integer, 4 date.
// T | R | I | D is 1 + 4 + 8 + 16 = 29, which is all but selection.
constexpr int T = 1, S = 2, R = 4, I = 8, D = 16;
// The position in the array is the rule number, so a row must not be moved or inserted in between.
// Names do not identify a rule: "Minimum value" stands at 9, 11 and 13 with a real, an integer and
// a date kind.
const ColumnRuleRow columnRuleRows[] = {
    {"Match column name", K::Text, T | S | R | I | D},
    {"Numeric except listed", K::List, R},
    {"Integer except listed", K::List, I},
    {"Valid date in format", K::Text, D},
    {"No duplicate values", K::None, T},
    {"No gaps in values", K::None, I},
    {"No gaps in values", K::None, D},
    {"No empty values", K::None, T | R | I | D},
    {"At least 1 non-empty", K::None, T | R | I | D},
    {"Minimum value", K::Real, R},
    {"Maximum value", K::Real, R},
    {"Minimum value", K::Integer, I},
    {"Maximum value", K::Integer, I},
    {"Minimum value", K::Date, D},
    {"Maximum value", K::Date, D},
    {"Minimum characters", K::Count, T | R | I | D},
    {"Maximum characters", K::Count, T | R | I | D},
    {"Only allow listed values", K::List, S},
    {"Don't allow listed values", K::List, T},
    {"Require listed values", K::List, T | S | I},
    {"Matches regex", K::Text, T},
    {"Starts with", K::Text, T | R | I},
    {"Ends with", K::Text, T | R | I},
    {"Contains", K::Text, T | R | I},
    {"Is lower case", K::None, T},
    {"Is upper case", K::None, T},
    {"Is title case", K::None, T},
    {"Is sentence case", K::None, T},
    {"Is local folder", K::None, T},
    {"Is local file", K::None, T},
    {"Is valid email", K::None, T},
    {"Is valid telephone num.", K::None, T | I},
    {"Is valid EAN13", K::None, T | I},
    {"Is valid UPC-A", K::None, T | I},
    {"No punctuation", K::None, T},
    {"No digits", K::None, T},
    {"No currency", K::None, T},
    {"No whitespace", K::None, T | R | I | D},
    {"No leading/trailing whitespace", K::None, T},
    {"No Tab characters", K::None, T},
    {"No Carriage Returns", K::None, T},
    {"No Line Feeds", K::None, T},
    {"No double Spaces", K::None, T},
    {"No blank values", K::None, T},
    {"No symbols", K::None, T},
    {"No non-ASCII", K::None, T},
    {"No non-printable", K::None, T},
    {"No duplicate values", K::None, I},
    {"No duplicate values", K::None, D},
    {"Is valid ISBN", K::None, T | I},
    {"Is valid IBAN", K::None, T},
    {"Is valid GTIN", K::None, T},
    {"Is valid ASIN", K::None, T},
    {"All empty values", K::None, T | R | I | D},
};

// Works on its own copy and lets the exclusion lists be compared as sets, since their order is not
// what those tests are about.
QList<int> sorted(QList<int> rules)
{
    std::sort(rules.begin(), rules.end());
    return rules;
}

} // namespace

class TestVerifyRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void datasetRuleTable_data();
    void datasetRuleTable();
    void columnRuleTable_data();
    void columnRuleTable();
    void offerOrder_data();
    void offerOrder();
    void exclusiveRules_data();
    void exclusiveRules();
    void exclusionIsMutual();
    void namesOfSeveritiesAndTypes();

    void defaults();
    void ruleLinesStoresTheDefaultList();
    void columnRulesAppend();
    void entryReadersNeedFourItems();
    void valueTexts_data();
    void valueTexts();
    void valueList();
    void summaryCountsEnabledRules();
    void remapMovesColumnKeys();
};

void TestVerifyRules::initTestCase()
{
    // The first of the three formats is expected again in ruleLinesStoresTheDefaultList(), as the
    // default value of the date format rule.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
}

// Rules that take a number get a colon after the name when one is asked for; the two without a
// value keep the bare name. The last two rows, 6 and -1, lie just outside the valid range and have
// empty names.
void TestVerifyRules::datasetRuleTable_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nameWithColon");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("defaultValue");

    QTest::newRow("0") << 0 << "No duplicate col names"
                       << "No duplicate col names" << K::None << QVariant();
    QTest::newRow("1") << 1 << "Minimum number of cols"
                       << "Minimum number of cols:" << K::Count << QVariant(1);
    QTest::newRow("2") << 2 << "Maximum number of cols"
                       << "Maximum number of cols:" << K::Count << QVariant(999);
    QTest::newRow("3") << 3 << "Minimum number of rows"
                       << "Minimum number of rows:" << K::Count << QVariant(1);
    QTest::newRow("4") << 4 << "Maximum number of rows"
                       << "Maximum number of rows:" << K::Count << QVariant(999999);
    QTest::newRow("5") << 5 << "No empty rows"
                       << "No empty rows" << K::None << QVariant();
    QTest::newRow("6") << 6 << ""
                       << "" << K::None << QVariant();
    QTest::newRow("-1") << -1 << ""
                        << "" << K::None << QVariant();
}

void TestVerifyRules::datasetRuleTable()
{
    QFETCH(int, rule);
    QFETCH(QString, name);
    QFETCH(QString, nameWithColon);
    QFETCH(int, kind);
    QFETCH(QVariant, defaultValue);

    QCOMPARE(datasetRuleName(rule, false), name);
    QCOMPARE(datasetRuleName(rule, true), nameWithColon);
    QCOMPARE(datasetRuleValueKind(rule), kind);
    // A tool tip has to be there exactly when the rule has a name, so numbers out of range must
    // give neither.
    QCOMPARE(datasetRuleToolTip(rule).isEmpty(), name.isEmpty());
    // The default list has six entries, and at() must not be called with 6 or -1, so these rows
    // skip the comparison.
    if (rule >= 0 && rule < 6)
        QCOMPARE(VerifyRules().datasetRules().at(rule).value, defaultValue);
}

void TestVerifyRules::columnRuleTable_data()
{
    QTest::addColumn<int>("rule");
    // Goes one past the table on purpose: rules 0 to 53 exist, and 54 stands for no rule.
    for (int rule = 0; rule < 55; ++rule)
        QTest::addRow("%d", rule) << rule;
}

// Names with and without colon, value kinds and the types that offer each rule.
void TestVerifyRules::columnRuleTable()
{
    QFETCH(int, rule);
    // Has to come before the table is read, since the array ends at index 53.
    if (rule == 54) {
        QCOMPARE(columnRuleName(rule, true), QString());
        QCOMPARE(columnRuleValueKind(rule), K::None);
        QCOMPARE(columnRuleToolTip(rule), QString());
        return;
    }
    const ColumnRuleRow &row = columnRuleRows[rule];
    const QString name = QString::fromUtf8(row.name);
    QCOMPARE(columnRuleName(rule, false), name);
    QCOMPARE(columnRuleName(rule, true), row.kind == K::None ? name : name + QLatin1Char(':'));
    QCOMPARE(columnRuleValueKind(rule), row.kind);
    QVERIFY(!columnRuleToolTip(rule).isEmpty());
    // Tests the bit of each type in turn. Rule 19 has T | S | I, that is 11, so types 0, 1 and 3
    // must offer it and types 2 and 4 must not. The bool() is needed because the masked value can
    // be 8 or 16, while contains() gives true or false.
    for (int type = 0; type < 5; ++type)
        QCOMPARE(columnRulesForValueType(type).contains(rule), bool(row.offeredFor & (1 << type)));
}

// columnRuleTable() checks which types offer a rule; here the exact sequence counts. It does not
// follow the rule numbers: 53 comes right after 8, and 47 and 48 take the early place that 4 has
// for text.
void TestVerifyRules::offerOrder_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QList<int>>("rules");

    const QList<int> text {0,  4,  7,  8,  53, 24, 25, 26, 27, 15, 16, 18, 19, 20, 21, 22, 23, 28, 29, 30,
                           31, 32, 33, 49, 50, 51, 52, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    QTest::newRow("text") << 0 << text;
    // A value type that does not exist is treated as text and gets the same list.
    QTest::newRow("unknown") << 7 << text;
    QTest::newRow("selection") << 1 << QList<int> {0, 17, 19};
    QTest::newRow("real") << 2 << QList<int> {0, 1, 7, 8, 53, 9, 10, 15, 16, 21, 22, 23, 37};
    QTest::newRow("integer") << 3 << QList<int> {0,  2,  47, 5,  7,  8,  53, 11, 12, 15,
                                                 16, 19, 21, 22, 23, 31, 32, 33, 49, 37};
    QTest::newRow("date") << 4 << QList<int> {0, 3, 48, 6, 7, 8, 53, 13, 14, 15, 16, 37};
}

void TestVerifyRules::offerOrder()
{
    QFETCH(int, valueType);
    QFETCH(QList<int>, rules);
    QCOMPARE(columnRulesForValueType(valueType), rules);
}

void TestVerifyRules::exclusiveRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QList<int>>("excluded");

    // Rule 53 demands that all values are empty, which contradicts the rules 1 to 52 but not rule
    // 0, the one about the column name.
    QList<int> oneTo52;
    for (int rule = 1; rule <= 52; ++rule)
        oneTo52.append(rule);
    QTest::newRow("7") << 7 << QList<int> {8, 15, 53};
    QTest::newRow("15") << 15 << QList<int> {7, 8, 53};
    // A pattern excludes the three simpler text tests 21 to 23, but those do not exclude each
    // other: rule 22 in the next row lists only 20 and 53.
    QTest::newRow("20") << 20 << QList<int> {21, 22, 23, 53};
    QTest::newRow("22") << 22 << QList<int> {20, 53};
    QTest::newRow("26") << 26 << QList<int> {24, 25, 27, 53};
    // Rules 28 to 33 and 49 to 52 each demand one particular format, so choosing one rules out the
    // other nine. The numbers fall into two ranges, and the case for 51 checks the group from the
    // second one.
    QTest::newRow("30") << 30 << QList<int> {28, 29, 31, 32, 33, 49, 50, 51, 52, 53};
    QTest::newRow("51") << 51 << QList<int> {28, 29, 30, 31, 32, 33, 49, 50, 52, 53};
    // The ban on all whitespace makes the narrower rules 38 to 43 pointless, yet these may be
    // combined: 43 excludes 37 and 53 but none of its neighbours.
    QTest::newRow("37") << 37 << QList<int> {38, 39, 40, 41, 42, 43, 53};
    QTest::newRow("43") << 43 << QList<int> {37, 53};
    QTest::newRow("53") << 53 << oneTo52;
    // This relation has one direction only: rule 0 lists 53, while 53 starts its own list at 1.
    // exclusionIsMutual() makes an exception for it.
    QTest::newRow("0") << 0 << QList<int> {53};
    QTest::newRow("47") << 47 << QList<int> {53};
    QTest::newRow("54") << 54 << QList<int> {};
}

void TestVerifyRules::exclusiveRules()
{
    QFETCH(int, rule);
    QFETCH(QList<int>, excluded);
    QCOMPARE(sorted(exclusiveColumnRules(rule)), excluded);
}

// The editor switches the excluded rules off; it must not leave two rules on that exclude
// each other from one side only. Rule 0 alone may stand with rule 53.
void TestVerifyRules::exclusionIsMutual()
{
    for (int a = 0; a < 54; ++a) {
        for (const int b : exclusiveColumnRules(a)) {
            // Rule 0 lists 53 without being listed in return, so the check would fail for this one
            // pair.
            if (a == 0)
                continue;
            // The pairs come from a loop and not from data rows, so the message has to carry both
            // rule numbers to show which pair failed.
            QVERIFY2(exclusiveColumnRules(b).contains(a), qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
        }
    }
}

void TestVerifyRules::namesOfSeveritiesAndTypes()
{
    QCOMPARE(verifySeverityName(0), QStringLiteral("Information"));
    QCOMPARE(verifySeverityName(1), QStringLiteral("Warning"));
    QCOMPARE(verifySeverityName(2), QStringLiteral("Error"));
    // An unknown severity reads as the name of 0, just as an unknown value type further down reads
    // as Text.
    QCOMPARE(verifySeverityName(5), QStringLiteral("Information"));
    QCOMPARE(verifySeverityOrder(), (QList<int> {0, 1, 2}));
    QStringList typeNames;
    for (const int type : verifyValueTypeOrder())
        typeNames.append(verifyValueTypeName(type));
    QCOMPARE(typeNames, (QStringList {"Text", "Selection", "Numeric (real)", "Numeric (integer)", "Date"}));
    QCOMPARE(verifyValueTypeName(9), QStringLiteral("Text"));
    // Texts that users and saved hints match as they stand.
    QVERIFY(
        columnRuleToolTip(20).contains(QStringLiteral("\nE.g.'$x.*$' to match values that start with 'x'.")));
    QVERIFY(columnRuleToolTip(35).contains(QStringLiteral("digit characters\nE.g. '0' or '9'.")));
    QVERIFY(
        datasetRuleToolTip(5).startsWith(QStringLiteral("Verify that no rows in the dataset has an empty")));
    // The two currency signs are written as escapes, so the comparison does not hinge on the
    // encoding this source is read in.
    QVERIFY(columnRuleToolTip(36).contains(QStringLiteral("'$', '\u00a3' or '\u20ac'")));
}

// A new object holds the six dataset rules in number order, all switched off with severity 1, but
// nothing at all for columns. The severity lookup returns enabled rules only when given true, and
// all six when given false.
void TestVerifyRules::defaults()
{
    VerifyRules rules;
    const QList<VerifyRule> datasetRules = rules.datasetRules();
    QCOMPARE(datasetRules.size(), 6);
    for (int i = 0; i < datasetRules.size(); ++i) {
        QCOMPARE(datasetRules.at(i).rule, i);
        QCOMPARE(datasetRules.at(i).severity, 1);
        QVERIFY(!datasetRules.at(i).enabled);
    }
    QVERIFY(rules.activeDatasetRules().isEmpty());
    QVERIFY(rules.columnRuleKeys().isEmpty());
    QVERIFY(rules.datasetRuleSeverities(true).isEmpty());
    QCOMPARE(rules.datasetRuleSeverities(false).size(), 6);
}

// Asking for the rule lines of a column is not a pure read: it creates and stores the default list
// when the column has none. activeColumnRules() does not do this, which the checks before the call
// show.
void TestVerifyRules::ruleLinesStoresTheDefaultList()
{
    VerifyRules rules;
    const ColumnId column(1, 1);
    QVERIFY(rules.activeColumnRules(column).isEmpty());
    QVERIFY(rules.columnRuleKeys().isEmpty());

    const QList<VerifyRule> lines = rules.ruleLines(column);
    QList<int> order;
    for (const VerifyRule &entry : lines) {
        order.append(entry.rule);
        QVERIFY(!entry.enabled);
        QCOMPARE(entry.severity, 1);
    }
    // Each of the 54 rules appears once. This is the order of the stored list and differs from the
    // order in which columnRulesForValueType() offers rules.
    QCOMPARE(order, (QList<int> {0,  1,  2,  3,  4,  47, 48, 7,  8,  53, 43, 9,  10, 11, 12, 13, 14, 15,
                                 16, 17, 18, 19, 20, 21, 22, 23, 5,  6,  28, 29, 30, 31, 52, 32, 51, 50,
                                 49, 33, 24, 25, 26, 27, 37, 38, 39, 40, 41, 42, 34, 35, 36, 44, 45, 46}));
    // Dereferences the result without testing for the end. That holds because the comparison above
    // has already left the test if a rule were missing from the list.
    const auto valueOf = [&lines](int rule) {
        return std::find_if(lines.cbegin(), lines.cend(),
                            [rule](const VerifyRule &e) { return e.rule == rule; })
            ->value;
    };
    QCOMPARE(valueOf(1), QVariant("NaN"));
    QCOMPARE(valueOf(3), QVariant("dd/MM/yyyy"));
    // The same limit is a double for the real rule 10 and an int for the integer rule 12, in
    // keeping with their value kinds.
    QCOMPARE(valueOf(10), QVariant(999999.0));
    QCOMPARE(valueOf(12), QVariant(999999));
    QCOMPARE(valueOf(13), QVariant(QDate(2000, 1, 1)));
    // The latest date allowed by default is the current day, so the expected value is worked out
    // at run time instead of being written down.
    QCOMPARE(valueOf(14), QVariant(QDate::currentDate()));
    QCOMPARE(valueOf(16), QVariant(999));
    QCOMPARE(valueOf(30), QVariant());

    // The column now has a key although none of its rules is enabled, so the presence of a key
    // does not mean that anything will be checked.
    QCOMPARE(rules.columnRuleKeys(), QList<ColumnId> {column});
    QVERIFY(rules.activeColumnRules(column).isEmpty());
    // A second call gives back the stored list and adds nothing to it.
    QCOMPARE(rules.ruleLines(column), lines);
}

// setColumnRule() adds an entry each time, even when the column already has that rule, and keeps
// the order of the calls. A column filled this way does not receive the default list as well.
void TestVerifyRules::columnRulesAppend()
{
    VerifyRules rules;
    const ColumnId column(2, 5);
    rules.setColumnRule(column, 12, 3, 2, true);
    rules.setColumnRule(column, 7, QVariant(), 1, false);
    rules.setColumnRule(column, 12, 4, 0, true);
    // The braces name value, severity, enabled and rule, in that order, unlike the arguments of
    // setColumnRule(). The parentheses around the list keep its commas from splitting the macro's
    // arguments.
    QCOMPARE(rules.ruleLines(column),
             (QList<VerifyRule> {{3, 2, true, 12}, {QVariant(), 1, false, 7}, {4, 0, true, 12}}));
    QCOMPARE(rules.activeColumnRules(column), (QList<VerifyRule> {{3, 2, true, 12}, {4, 0, true, 12}}));
    // Severities are stored under column and rule, so two entries for rule 12 share one place and
    // the later one wins: 0, not 2. The disabled rule 7 is left out here and turns up in the next
    // check.
    QCOMPARE(rules.columnRuleSeverities(true), (QHash<QPair<ColumnId, int>, int> {{{column, 12}, 0}}));
    QCOMPARE(rules.columnRuleSeverities(false).value({column, 7}), 1);

    // A column without a value type reads as Text and keeps it.
    const ColumnId other(2, 6);
    // The copy proves that asking for the type of an unknown column leaves the object as it was,
    // in contrast to ruleLines().
    VerifyRules before = rules;
    QCOMPARE(rules.columnRuleValueType(other), 0);
    QCOMPARE(rules, before);
    rules.setColumnRuleValueType(column, 4);
    QCOMPARE(rules.columnRuleValueType(column), 4);

    // setRuleEntry changes nothing when the list lacks the rule.
    QList<VerifyRule> list = rules.datasetRules();
    // Dataset rules end at 5, so there is no entry for 6 to change, and none may be appended
    // either.
    setRuleEntry(list, 6, 1, 2, true);
    QCOMPARE(list, rules.datasetRules());
}

// The stored form puts the rule number first, then value, severity and enabled. A list that is too
// short, or a variant that is no list, gives the number one past the last rule: 54 for columns, 6
// for the dataset. That marks the entry as no rule.
void TestVerifyRules::entryReadersNeedFourItems()
{
    const QVariant full = VerifyRule {QStringLiteral("x"), 2, true, 3}.toVariant();
    QCOMPARE(full, QVariant(QVariantList {3, "x", 2, true}));
    QCOMPARE(VerifyRule::columnRuleFromVariant(full), (VerifyRule {QStringLiteral("x"), 2, true, 3}));
    const QVariant shortEntry = QVariantList {3, "x", 2};
    QCOMPARE(VerifyRule::columnRuleFromVariant(shortEntry).rule, 54);
    QCOMPARE(VerifyRule::datasetRuleFromVariant(shortEntry).rule, 6);
    QCOMPARE(VerifyRule::columnRuleFromVariant(QVariant("x")).rule, 54);
}

// The document text of rule values, by the kind of value each rule takes.
void TestVerifyRules::valueTexts_data()
{
    QTest::addColumn<bool>("datasetRule");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("readBack");

    QTest::newRow("text") << false << 0 << QVariant("a^b") << "a^b" << QVariant("a^b");
    QTest::newRow("text empty") << false << 20 << QVariant("") << "" << QVariant("");
    QTest::newRow("list") << false << 17 << QVariant("x, y") << "x, y" << QVariant("x, y");
    // All nine digits have to survive. QString::number() with its default of six significant
    // digits would write 1.23457e+06 and lose the rest.
    QTest::newRow("real keeps every digit")
        << false << 9 << QVariant(1234567.89) << "1234567.89" << QVariant(1234567.89);
    QTest::newRow("real whole") << false << 10 << QVariant(1234567.0) << "1234567" << QVariant(1234567.0);
    // Text that is no number is written as 0 instead of being passed through, so the value that is
    // read back is a valid double.
    QTest::newRow("real unreadable") << false << 10 << QVariant("x") << "0" << QVariant(0.0);
    QTest::newRow("integer") << false << 11 << QVariant(-12) << "-12" << QVariant(-12);
    QTest::newRow("count") << false << 15 << QVariant(3) << "3" << QVariant(3);
    // Dates are written in ISO form, whatever formats initTestCase() has set, so the text does not
    // depend on the settings.
    QTest::newRow("date") << false << 14 << QVariant(QDate(2000, 1, 1)) << "2000-01-01"
                          << QVariant(QDate(2000, 1, 1));
    // A rule without a value writes nothing, even if a value was set, and reads back as an invalid
    // variant.
    QTest::newRow("no value kind") << false << 30 << QVariant("x") << "" << QVariant();
    // Unset values are written as empty text but do not come back as unset: the kind of the rule
    // decides, giving 0 here and a null date in the next row.
    QTest::newRow("unset integer") << false << 11 << QVariant() << "" << QVariant(0);
    QTest::newRow("unset date") << false << 13 << QVariant() << "" << QVariant(QDate());
    QTest::newRow("dataset count") << true << 4 << QVariant(999999) << "999999" << QVariant(999999);
    QTest::newRow("dataset no value") << true << 0 << QVariant(1) << "" << QVariant();
}

void TestVerifyRules::valueTexts()
{
    QFETCH(bool, datasetRule);
    QFETCH(int, rule);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QVariant, readBack);

    const QString written
        = datasetRule ? datasetRuleValueText(rule, value) : columnRuleValueText(rule, value);
    QCOMPARE(written, text);
    // Reads the text that was just written, not the expected one, so the two directions are tested
    // as a pair.
    QCOMPARE(datasetRule ? datasetRuleValueFromText(rule, written) : columnRuleValueFromText(rule, written),
             readBack);
}

// The text is split at commas alone: blanks stay, as in " b", and an empty place between two
// commas is an entry of its own. An empty text gives a list with one empty string, not an empty
// list.
void TestVerifyRules::valueList()
{
    QCOMPARE((VerifyRule {QStringLiteral("a, b,,c"), 1, true, 17}).valueList(),
             (QStringList {"a", " b", "", "c"}));
    QCOMPARE((VerifyRule {QString(), 1, true, 19}).valueList(), QStringList {QString()});
}

// Only enabled rules count. Three column rules are set, one of them disabled, so the sum over both
// columns is 2.
void TestVerifyRules::summaryCountsEnabledRules()
{
    VerifyRules rules;
    QCOMPARE(rules.summaryText(), QStringLiteral("0 dataset rule(s) and 0 column rule(s)."));
    rules.setDatasetRule(5, QVariant(), 1, true);
    rules.setColumnRule(ColumnId(1, 1), 0, "x", 1, true);
    rules.setColumnRule(ColumnId(1, 1), 5, QVariant(), 1, false);
    rules.setColumnRule(ColumnId(1, 2), 7, QVariant(), 2, true);
    QCOMPARE(rules.summaryText(), QStringLiteral("1 dataset rule(s) and 2 column rule(s)."));
}

// The mapping replaces the first number of a ColumnId and leaves the second alone. Rules already
// stored under the target are dropped in favour of the moved ones, not merged with them.
void TestVerifyRules::remapMovesColumnKeys()
{
    VerifyRules rules;
    rules.setColumnRuleValueType(ColumnId(5, 3), 4);
    rules.setColumnRule(ColumnId(5, 3), 13, QDate(2001, 1, 1), 2, true);
    rules.setColumnRule(ColumnId(8, 3), 0, "kept", 1, true);
    rules.setColumnRule(ColumnId(12, 3), 0, "replaced", 1, true);

    // No column here has the number 6, so nothing moves and the answer is false. It is tried on a
    // copy, so the object itself reaches the real move as it was set up.
    QVERIFY(!VerifyRules(rules).remapColumns({{6, 12}}));
    QVERIFY(rules.remapColumns({{5, 12}}));
    QCOMPARE(rules.columnRuleKeys(), (QList<ColumnId> {ColumnId(8, 3), ColumnId(12, 3)}));
    // The value type moves with the rules: a Date column stays a Date column.
    QCOMPARE(rules.columnRuleValueType(ColumnId(12, 3)), 4);
    // Just the moved date rule remains; the entry "replaced" that stood under column 12 is gone,
    // while column 8, not named in the mapping, keeps its own.
    QCOMPARE(rules.ruleLines(ColumnId(12, 3)), (QList<VerifyRule> {{QDate(2001, 1, 1), 2, true, 13}}));
    QCOMPARE(rules.ruleLines(ColumnId(8, 3)).at(0).value, QVariant("kept"));
}

MORVANE_TEST(TestVerifyRules)
#include "test_verifyrules.moc"
