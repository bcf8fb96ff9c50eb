/*
 * Checks the column rules of VerifyColumnTests by running them over small in-memory tables and
 * comparing fail counts, reported rows, detail text and warnings. Most tests go through the
 * evaluate helper, which builds a one-column table, runs the rules into a fresh VerifyBookkeeping
 * and copies out the results of the last rule. Tests that need two columns, a fixed row range or a
 * progress callback build VerifyColumnTests themselves. The date tests depend on the format list
 * that initTestCase puts into the application settings before the other slots run.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "transforms/other/verifybookkeeping.h"
#include "transforms/other/verifycolumntests.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TransformFixture;

// Needed so that a QList<VerifyRule> can be a column of a Qt Test data table, which stores its
// cells as metatypes.
Q_DECLARE_METATYPE(VerifyRule)

namespace {

// One column named "name" holding values, tested against one active Warning rule.
struct Outcome
{
    // The unit depends on the rule: failing cells for most of the cell rules, duplicated keys for
    // rules 4 and 47, missing values for rule 5, and 1 for a column that fails as a whole.
    qint64 count = 0;
    // Zero-based rows, capped at five for duplicates and empty when a rule fails the column rather
    // than a cell.
    QList<int> rows;
    QString detail;
    QStringList warnings;
    // Starts empty for each evaluation, so its totals hold the fails of this one column alone.
    VerifyBookkeeping run;
};

// Only the last rule's results are returned, so earlier rules can prepare state for it, as rule 3
// does when it sets the date format for rule 6. The rule list must not be empty, because last()
// requires an element.
Outcome evaluate(const QList<VerifyRule> &rules, const QStringList &values, bool caseSensitive,
                 int valueType = VerifyValueType::Text)
{
    Rows rows;
    // Each value becomes a row with a single cell, so a reported row number is also the position
    // in values.
    for (const QString &value : values)
        rows.append({value});
    const Dataset dataset = table({QStringLiteral("name")}, rows);
    Outcome outcome;
    VerifyColumnTests tests(dataset, ColumnIndex(0), rules, valueType, caseSensitive);
    // Must come before the getters below, which read what this pass recorded.
    tests.evaluate(outcome.run, outcome.warnings);
    const int rule = rules.last().rule;
    outcome.count = tests.failCount(rule);
    outcome.rows = tests.failRows(rule);
    outcome.detail = tests.detail(rule);
    return outcome;
}

// Builds an enabled rule. The default Warning severity is what lets the tests look for the count
// at index 1 of severityTotals.
VerifyRule active(int rule, const QVariant &value, int severity = VerifySeverity::Warning)
{
    return VerifyRule {value, severity, true, rule};
}

} // namespace

// Qt Test calls the private slots itself, and runs a slot once for each row that its _data partner
// adds.
class TestVerifyColumnTests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void rules_data();
    void rules();
    void paths();
    void telephoneExamplesOfTheHoverTextPass();
    void dateFormatIsInferredForDateColumns_data();
    void dateFormatIsInferredForDateColumns();
    void failsAreRecordedForTheRun();
    void duplicateRowsAreMarkedWithoutCounting();
    void duplicatesInKeyOrder_data();
    void duplicatesInKeyOrder();
    void gapCounting_data();
    void gapCounting();
    void progressStaysWithinTheColumn();
};

void TestVerifyColumnTests::initTestCase()
{
    // Fixes the candidate formats, one per line, so that date inference does not depend on the
    // settings of the machine running the tests.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
}

// Each row name begins with the rule number. The expected rows are zero-based, and an empty list
// beside a nonzero count means that the column failed as a whole.
void TestVerifyColumnTests::rules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("detail");

    using L = QList<int>;
    const QVariant none;
    const QString noDetail;

    // Rule 0 tests the column's name, which evaluate sets to "name", and not the cell "a".
    QTest::newRow("0 matches the name")
        << 0 << QVariant("name") << true << QStringList {"a"} << 0ll << L {} << noDetail;
    QTest::newRow("0 case sensitive")
        << 0 << QVariant("Name") << true << QStringList {"a"} << 1ll << L {} << noDetail;
    QTest::newRow("0 ignoring case") << 0 << QVariant("Name") << false << QStringList {"a"} << 0ll << L {}
                                     << noDetail;
    // The value lists texts accepted besides numbers. With case respected "NaN" passes but "nan"
    // does not, so rows 2, 3 and 4 fail together with the empty cell and "$5".
    QTest::newRow("1 NaN listed") << 1 << QVariant("NaN") << true
                                  << QStringList {"1.5", "NaN", "nan", "", "$5"} << 3ll << L {2, 3, 4}
                                  << noDetail;
    QTest::newRow("1 NaN ignoring case")
        << 1 << QVariant("NaN") << false << QStringList {"1.5", "NaN", "nan", ""} << 1ll << L {3} << noDetail;
    // An empty value still acts as a list with one empty item, so the empty cell passes and only
    // "x" fails.
    QTest::newRow("1 empty list passes empty values")
        << 1 << QVariant("") << true << QStringList {"", "x"} << 1ll << L {1} << noDetail;
    // A whole number may be written with decimals: "3.0" passes and "3.5" fails.
    QTest::newRow("2 integers") << 2 << QVariant("NaN") << true << QStringList {"3", "3.0", "3.5", "NaN"}
                                << 1ll << L {2} << noDetail;
    // The ISO date fails although it is a real date, since only the given format counts, and an
    // empty cell is not a valid date either.
    QTest::newRow("3 date format") << 3 << QVariant("dd/MM/yyyy") << true
                                   << QStringList {"01/02/2020", "2020-01-02", ""} << 2ll << L {1, 2}
                                   << noDetail;
    // With a blank format nothing can be valid, so even the well-formed date in row 0 fails.
    QTest::newRow("3 no format fails all")
        << 3 << QVariant(" ") << true << QStringList {"01/02/2020", "x"} << 2ll << L {0, 1} << noDetail;
    // Only a cell without characters is empty; a single space counts as content.
    QTest::newRow("7 empty") << 7 << none << true << QStringList {"", " ", "a"} << 1ll << L {0} << noDetail;
    QTest::newRow("8 all empty") << 8 << none << true << QStringList {"", ""} << 1ll << L {} << noDetail;
    // A column without rows counts as all empty and fails once, like one whose cells are all
    // empty.
    QTest::newRow("8 no rows") << 8 << none << true << QStringList {} << 1ll << L {} << noDetail;
    QTest::newRow("8 one value") << 8 << none << true << QStringList {"", " "} << 0ll << L {} << noDetail;
    // The limit itself passes, and "x" is ignored because it is not a number.
    QTest::newRow("9 real minimum") << 9 << QVariant(1.5) << true << QStringList {"1", "1.5", "x"} << 1ll
                                    << L {0} << noDetail;
    QTest::newRow("10 real maximum") << 10 << QVariant(2.0) << true << QStringList {"2", "2.5"} << 1ll
                                     << L {1} << noDetail;
    // "0.5" is below 2 but is skipped, because this rule looks at integers only. That leaves "1"
    // as the single fail.
    QTest::newRow("11 integer minimum")
        << 11 << QVariant(2) << true << QStringList {"1", "2", "x", "0.5"} << 1ll << L {0} << noDetail;
    QTest::newRow("12 integer maximum")
        << 12 << QVariant(2) << true << QStringList {"3", "2"} << 1ll << L {0} << noDetail;
    // Length is measured without trimming, so the lone space satisfies a minimum of one character.
    QTest::newRow("15 minimum characters")
        << 15 << QVariant(1) << true << QStringList {"", " "} << 1ll << L {0} << noDetail;
    QTest::newRow("16 maximum characters")
        << 16 << QVariant(2) << true << QStringList {"abc", "ab"} << 1ll << L {0} << noDetail;
    // This character takes two UTF-16 units. Counting units would give 2 and pass the minimum;
    // counting characters gives 1, so row 0 fails.
    QTest::newRow("15 a character beyond the basic plane counts once")
        << 15 << QVariant(2) << true << QStringList {QString::fromUtf8("\xF0\x9F\x98\x80"), "ab"} << 1ll
        << L {0} << noDetail;
    QTest::newRow("16 a character beyond the basic plane counts once")
        << 16 << QVariant(1) << true << QStringList {QString::fromUtf8("\xF0\x9F\x98\x80"), "ab"} << 1ll
        << L {1} << noDetail;
    // Items are split at the comma and cells are not trimmed, so " x" fails even when case is
    // ignored, as the next row shows.
    QTest::newRow("17 case sensitive")
        << 17 << QVariant("x,y") << true << QStringList {"x", "X", " x", "y"} << 2ll << L {1, 2} << noDetail;
    QTest::newRow("17 ignoring case")
        << 17 << QVariant("x,y") << false << QStringList {"x", "X", " x", "y"} << 1ll << L {2} << noDetail;
    QTest::newRow("18 listed") << 18 << QVariant("x,y") << true << QStringList {"x", "z"} << 1ll << L {0}
                               << noDetail;
    // The case setting is off, yet "X" does not satisfy the required "x". The fail belongs to the
    // column, so the missing item appears in the detail and no row is listed.
    QTest::newRow("19 always case sensitive") << 19 << QVariant("x,y") << false << QStringList {"X", "y"}
                                              << 1ll << L {} << "required value(s) not found=x";
    QTest::newRow("19 empty item") << 19 << QVariant("") << true << QStringList {"a", ""} << 0ll << L {}
                                   << noDetail;
    // The pattern may match just part of a cell: "^a" accepts "ab" without covering the "b".
    QTest::newRow("20 part of the value")
        << 20 << QVariant("^a") << true << QStringList {"ab", "ba", "Ab"} << 2ll << L {1, 2} << noDetail;
    QTest::newRow("20 ignoring case")
        << 20 << QVariant("^a") << false << QStringList {"Ab"} << 0ll << L {} << noDetail;
    // A pattern that does not compile fails every cell, including one with the same text as the
    // pattern, and raises no warning.
    QTest::newRow("20 invalid pattern")
        << 20 << QVariant("(") << true << QStringList {"(", "b"} << 2ll << L {0, 1} << noDetail;
    QTest::newRow("21 starts") << 21 << QVariant("ab") << true << QStringList {"abc", "xab", "ABc"} << 2ll
                               << L {1, 2} << noDetail;
    QTest::newRow("21 ignoring case")
        << 21 << QVariant("ab") << false << QStringList {"ABc"} << 0ll << L {} << noDetail;
    QTest::newRow("22 ends") << 22 << QVariant("bc") << true << QStringList {"abc", "bcx"} << 1ll << L {1}
                             << noDetail;
    QTest::newRow("23 contains") << 23 << QVariant("b") << true << QStringList {"abc", "xyz"} << 1ll << L {1}
                                 << noDetail;
    // Every text contains the empty string, so an empty value can never fail a cell.
    QTest::newRow("23 empty value") << 23 << QVariant("") << true << QStringList {"xyz"} << 0ll << L {}
                                    << noDetail;
    // A cell without letters, such as "1", has nothing in upper case and passes.
    QTest::newRow("24 lower") << 24 << none << true << QStringList {"abc", "aBc", "1"} << 1ll << L {1}
                              << noDetail;
    QTest::newRow("25 upper") << 25 << none << true << QStringList {"ABC", "AbC"} << 1ll << L {1} << noDetail;
    QTest::newRow("26 title") << 26 << none << true << QStringList {"Title Case", "Title case"} << 1ll
                              << L {1} << noDetail;
    QTest::newRow("27 sentence") << 27 << none << true << QStringList {"Sentence case.", "Sentence Case."}
                                 << 1ll << L {1} << noDetail;
    // An address inside longer text is enough, so rows 1 and 4 pass. Rows 2 and 3 lack the domain
    // or the part before the sign.
    QTest::newRow("30 email") << 30 << none << true
                              << QStringList {"a@b.com", "Mail <A.B@C.org> now", "a@", "@b.com", "a b@c.com"}
                              << 2ll << L {2, 3} << noDetail;
    QTest::newRow("31 telephone") << 31 << none << true
                                  << QStringList {"123-456-7890", "12345", "1-123-456-78901"} << 2ll
                                  << L {1, 2} << noDetail;
    // The last digit is a check digit. The first twelve, weighted 1 and 3 in turn, add up to 20 +
    // 3 * 23 = 89, so only a final 1 reaches a multiple of ten and the 2 in row 1 fails.
    QTest::newRow("32 EAN13") << 32 << none << true << QStringList {"4006381333931", "4006381333932"} << 1ll
                              << L {1} << noDetail;
    // Here the odd positions carry the weight 3: 3 * 14 + 16 = 58, which needs a final 2, so the 3
    // fails.
    QTest::newRow("33 UPC-A") << 33 << none << true << QStringList {"036000291452", "036000291453"} << 1ll
                              << L {1} << noDetail;
    // The plus sign passes here, because it belongs to the symbols that rule 44 finds.
    QTest::newRow("34 punctuation") << 34 << none << true << QStringList {"a!", "ab", "a+b"} << 1ll << L {0}
                                    << noDetail;
    // Digits are recognised by Unicode category and not just as 0 to 9, so U+0663 fails as well.
    QTest::newRow("35 digits") << 35 << none << true << QStringList {"a1", "ab", QString(QChar(0x0663))}
                               << 2ll << L {0, 2} << noDetail;
    QTest::newRow("36 currency") << 36 << none << true << QStringList {"$1", QString(QChar(0x20ac)), "a"}
                                 << 2ll << L {0, 1} << noDetail;
    QTest::newRow("37 whitespace") << 37 << none << true << QStringList {"a b", "a\tb", "ab"} << 2ll
                                   << L {0, 1} << noDetail;
    QTest::newRow("38 leading trailing")
        << 38 << none << true << QStringList {" a", "a ", "a b"} << 2ll << L {0, 1} << noDetail;
    QTest::newRow("39 tab") << 39 << none << true << QStringList {"a\tb", "a b"} << 1ll << L {0} << noDetail;
    QTest::newRow("40 carriage return")
        << 40 << none << true << QStringList {"a\rb", "a\nb"} << 1ll << L {0} << noDetail;
    QTest::newRow("41 line feed") << 41 << none << true << QStringList {"a\rb", "a\nb"} << 1ll << L {1}
                                  << noDetail;
    QTest::newRow("42 double spaces")
        << 42 << none << true << QStringList {"a  b", "a b c"} << 1ll << L {0} << noDetail;
    // Blank means whitespace and nothing else, but at least one character of it: the empty cell
    // passes.
    QTest::newRow("43 blank") << 43 << none << true << QStringList {"  ", "", " a "} << 1ll << L {0}
                              << noDetail;
    QTest::newRow("44 symbols") << 44 << none << true << QStringList {"a+b", "a!"} << 1ll << L {0}
                                << noDetail;
    // U+00E9 is 233 and stays within the limit, while U+20AC is 8364 and fails.
    QTest::newRow("45 above 255 only")
        << 45 << none << true << QStringList {QString(QChar(0x00e9)), QString(QChar(0x20ac)), "a"} << 1ll
        << L {1} << noDetail;
    QTest::newRow("46 non-printable")
        << 46 << none << true << QStringList {"a\x01", "a b"} << 1ll << L {0} << noDetail;
    // Hyphens are accepted in the 13-digit form. In the 10-digit one the weights 10 down to 1 give
    // 133, which is not a multiple of 11, so row 1 fails.
    QTest::newRow("49 ISBN") << 49 << none << true << QStringList {"978-0-306-40615-7", "0306406153"} << 1ll
                             << L {1} << noDetail;
    QTest::newRow("50 IBAN") << 50 << none << true << QStringList {"GB82 WEST 1234 5698 7654 32", "GB82"}
                             << 1ll << L {1} << noDetail;
    // Lower case alone makes this number fail; the next row accepts it once case is ignored.
    QTest::newRow("50 IBAN case") << 50 << none << true << QStringList {"de89370400440532013000"} << 1ll
                                  << L {0} << noDetail;
    QTest::newRow("50 IBAN ignoring case")
        << 50 << none << false << QStringList {"de89370400440532013000"} << 0ll << L {} << noDetail;
    QTest::newRow("51 GTIN") << 51 << none << true << QStringList {"4006381333931", "12345"} << 1ll << L {1}
                             << noDetail;
    QTest::newRow("52 ASIN") << 52 << none << true << QStringList {"B00ABC1234", "b00abc1234"} << 1ll << L {1}
                             << noDetail;
    // The reverse of rule 8, but reported per cell: each cell with content fails, here row 1.
    QTest::newRow("53 all empty") << 53 << none << true << QStringList {"", "a"} << 1ll << L {1} << noDetail;
    // Rule 4 compares texts, so three spellings of the number one are three different keys.
    QTest::newRow("4 three texts") << 4 << none << true << QStringList {"01", "1", " 1"} << 0ll << L {}
                                   << noDetail;
    // "a" and "A" become one key. The count is 1 for that key, while both of its rows are listed.
    QTest::newRow("4 ignoring case") << 4 << none << false << QStringList {"a", "b", "A"} << 1ll << L {0, 2}
                                     << noDetail;
    QTest::newRow("4 empty values count")
        << 4 << none << true << QStringList {"", "a", ""} << 1ll << L {0, 2} << noDetail;
    // Rule 47 compares numeric values, so "01", "1" and " 1" are one duplicated key. The repeated
    // "x" is ignored because it is not a number.
    QTest::newRow("47 one number") << 47 << none << true << QStringList {"01", "1", " 1", "2", "x", "x"}
                                   << 1ll << L {0, 1, 2} << noDetail;
    // Neither order nor repeats matter: between the lowest value 1 and the highest 4 only 3 is
    // absent.
    QTest::newRow("5 one gap") << 5 << none << true << QStringList {"4", "1", "2", "4"} << 1ll << L {}
                               << "missing value(s)=3";
    QTest::newRow("5 single value") << 5 << none << true << QStringList {"7", "x"} << 0ll << L {} << noDetail;
    // Between 1 and 9 seven values are missing, but the detail names the first five and ends in an
    // ellipsis.
    QTest::newRow("5 more than five") << 5 << none << true << QStringList {"1", "9"} << 7ll << L {}
                                      << QString("missing value(s)=2,3,4,5,6\u2026");
    // The boundary of that limit: with exactly five missing values the list is complete and has no
    // ellipsis.
    QTest::newRow("5 exactly five") << 5 << none << true << QStringList {"1", "7"} << 5ll << L {}
                                    << "missing value(s)=2,3,4,5,6";
}

void TestVerifyColumnTests::rules()
{
    QFETCH(int, rule);
    QFETCH(QVariant, value);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, values);
    QFETCH(qint64, count);
    QFETCH(QList<int>, rows);
    QFETCH(QString, detail);

    const Outcome outcome = evaluate({active(rule, value)}, values, caseSensitive);
    QCOMPARE(outcome.count, count);
    QCOMPARE(outcome.rows, rows);
    QCOMPARE(outcome.detail, detail);
    // These columns are of the Text type, and even the blank date format of rule 3 raises no
    // warning for them.
    QVERIFY(outcome.warnings.isEmpty());
    // Index 1 is the Warning slot. It has to grow by the fail count, not by the number of listed
    // rows, so whole-column fails are included.
    QCOMPARE(outcome.run.severityTotals[1], count);
}

void TestVerifyColumnTests::paths()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Where only the slash separates folders, the backslash is an ordinary character of the file
    // name, and the path rules must not turn it into a separator.
    const QString file = folder.filePath(QStringLiteral("a\\b.txt"));
    QFile created(file);
    QVERIFY(created.open(QIODevice::WriteOnly));
    created.close();
    const QStringList values {folder.path(), file, "", "  ", folder.filePath("missing")};

    const Outcome folders = evaluate({active(28, QVariant())}, values, true);
    // Rule 28 accepts just the existing folder in row 0. The file, the empty and blank cells and
    // the missing path fail.
    QCOMPARE(folders.rows, (QList<int> {1, 2, 3, 4}));
    const Outcome files = evaluate({active(29, QVariant())}, values, true);
    QCOMPARE(files.rows, (QList<int> {0, 2, 3, 4}));

    // A relative path is taken from the current folder.
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    // Row 0 is found in the new current folder. Row 1 fails, as the text after the backslash does
    // not name the file by itself.
    const Outcome relative = evaluate({active(29, QVariant())}, {"a\\b.txt", "b.txt"}, true);
    // The current folder is state of the whole process. It is restored before the comparison,
    // because a failing QCOMPARE returns at once and would leave later tests in the temporary
    // folder.
    QDir::setCurrent(current);
    QCOMPARE(relative.rows, QList<int> {1});
}

// Takes its input from the tooltip shown for rule 31, so the examples given to the user and the
// rule cannot drift apart unnoticed.
void TestVerifyColumnTests::telephoneExamplesOfTheHoverTextPass()
{
    QStringList examples = columnRuleToolTip(31).split(QLatin1Char('\n'));
    examples.removeFirst();
    // Guards the next check, which would also succeed with an empty list of examples.
    QCOMPARE(examples.size(), 4);
    QCOMPARE(evaluate({active(31, QVariant())}, examples, true).count, 0ll);
}

void TestVerifyColumnTests::dateFormatIsInferredForDateColumns_data()
{
    QTest::addColumn<QList<VerifyRule>>("rules");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("detail");

    const QString noFormat = QStringLiteral("No date format set for 'Valid date in format:'");
    // Read as dd/MM/yyyy these are 1, 2 and 4 January 2000 and 1 January again, so one list offers
    // a gap, a duplicate and dates on both sides of 2 January.
    const QStringList dates {"01/01/2000", "02/01/2000", "04/01/2000", "01/01/2000"};
    // Both cells with 1 January lie before the minimum. The warnings number columns from 1,
    // although the column index is 0.
    QTest::newRow("13 with inferred format")
        << QList<VerifyRule> {active(13, QDate(2000, 1, 2))} << dates
        << QStringList {noFormat, "Inferred date format for column 1 as 'dd/MM/yyyy'"} << 2ll << QString();
    // Only 4 January lies after the maximum; 2 January equals it and passes.
    QTest::newRow("14 with inferred format")
        << QList<VerifyRule> {active(14, QDate(2000, 1, 2))} << dates
        << QStringList {noFormat, "Inferred date format for column 1 as 'dd/MM/yyyy'"} << 1ll << QString();
    QTest::newRow("6 with inferred format")
        << QList<VerifyRule> {active(6, QVariant())} << dates
        << QStringList {noFormat, "Inferred date format for column 1 as 'dd/MM/yyyy'"} << 1ll
        << "missing value(s)=03/01/2000";
    QTest::newRow("48 with inferred format")
        << QList<VerifyRule> {active(48, QVariant())} << dates
        << QStringList {noFormat, "Inferred date format for column 1 as 'dd/MM/yyyy'"} << 1ll << QString();
    // Rule 3 supplies the format, so nothing is inferred and no warning appears. The third cell
    // does not fit that format and is left out of the gap search, leaving only 2 January missing.
    // The count is that of rule 6, the last in the list.
    QTest::newRow("rule 3 sets the format")
        << QList<VerifyRule> {active(3, "yyyy-MM-dd", VerifySeverity::Information), active(6, QVariant())}
        << QStringList {"2000-01-01", "2000-01-03", "01/01/2000"} << QStringList {} << 1ll
        << "missing value(s)=2000-01-02";
    // "someday" fits none of the configured formats, which is enough to stop the inference for the
    // whole column.
    const QStringList undated {"01/01/2000", "someday", "01/01/1990"};
    const QStringList unable {noFormat, "Unable to infer date format for column 1"};
    QTest::newRow("13 without format")
        << QList<VerifyRule> {active(13, QDate(2000, 1, 2))} << undated << unable << 0ll << QString();
    // Both dates lie after 1980 and would fail if they could be read, so the count of 0 shows that
    // the rule is skipped without a format.
    QTest::newRow("14 without format")
        << QList<VerifyRule> {active(14, QDate(1980, 1, 2))} << undated << unable << 0ll << QString();
    QTest::newRow("6 without format")
        << QList<VerifyRule> {active(6, QVariant())} << undated << unable << 0ll << QString();
    // The list is doubled so that each date repeats, and still no duplicates are counted.
    QTest::newRow("48 without format")
        << QList<VerifyRule> {active(48, QVariant())} << undated + undated << unable << 0ll << QString();
    // Unlike the other date rules, rule 3 is not skipped without a format: all three cells fail.
    QTest::newRow("3 without format")
        << QList<VerifyRule> {active(3, "")} << undated << unable << 3ll << QString();
}

void TestVerifyColumnTests::dateFormatIsInferredForDateColumns()
{
    QFETCH(QList<VerifyRule>, rules);
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);
    QFETCH(qint64, count);
    QFETCH(QString, detail);

    // The Date type matters here, since the format warnings are expected for date columns.
    const Outcome outcome = evaluate(rules, values, true, VerifyValueType::Date);
    QCOMPARE(outcome.warnings, warnings);
    QCOMPARE(outcome.count, count);
    QCOMPARE(outcome.detail, detail);
}

// Two columns write into the same VerifyBookkeeping, which must add up their fails while each
// VerifyColumnTests keeps its own severity counts.
void TestVerifyColumnTests::failsAreRecordedForTheRun()
{
    const Dataset dataset = table({"a", "b"}, {{"", "x"}, {"1", ""}, {"", ""}});
    VerifyBookkeeping run;
    QStringList warnings;
    VerifyColumnTests first(dataset, ColumnIndex(0), {active(7, QVariant(), VerifySeverity::Error)}, 0, true);
    first.evaluate(run, warnings);
    // Rule 0 fails because "B" differs from the column name "b" in case, which adds a whole-column
    // fail to the two empty cells.
    VerifyColumnTests second(dataset, ColumnIndex(1),
                             {active(7, QVariant(), VerifySeverity::Information), active(0, "B")}, 0, true);
    second.evaluate(run, warnings);

    QCOMPARE(first.severityCount(VerifySeverity::Error), 2ll);
    QCOMPARE(second.severityCount(VerifySeverity::Information), 2ll);
    QCOMPARE(second.severityCount(VerifySeverity::Warning), 1ll);
    // The order is Information, Warning, Error: two empty cells in column b, one wrong name, two
    // empty cells in column a.
    QCOMPARE(run.severityTotals, (std::array<qint64, 3> {2, 1, 2}));
    // Row 2 fails in both columns but appears once, as rows are kept in a set.
    QCOMPARE(run.failRows, (QSet<int> {0, 1, 2}));
    QCOMPARE(run.failRowsBySeverity[2], (QSet<int> {0, 2}));
    QCOMPARE(run.failRowsBySeverity[0], (QSet<int> {1, 2}));
    // The only Warning is the name fail, which has no row to record.
    QVERIFY(run.failRowsBySeverity[1].isEmpty());
    QCOMPARE(run.failColumns, (QSet<int> {0, 1}));
    // Rule 7 sums both columns, 2 + 2 = 4, under one key.
    QCOMPARE(run.columnRuleFails, (QMap<int, qint64> {{7, 4}, {0, 1}}));
    QCOMPARE(run.cellFails.size(), 4);
    QCOMPARE(run.columnFails.size(), 1);
    QCOMPARE(run.columnFails.first().place, 1);
    QCOMPARE(run.columnFails.first().rule, 0);
}

void TestVerifyColumnTests::duplicateRowsAreMarkedWithoutCounting()
{
    const Outcome outcome = evaluate({active(4, QVariant())}, {"a", "b", "a", "b", "a", "c", "b", "b"}, true);
    // Two duplicated keys; every row of them is marked, the first five reported.
    QCOMPARE(outcome.count, 2ll);
    // Grouped by key and not by row: the three rows of "a", then the first two of "b", which
    // reaches the limit of five.
    QCOMPARE(outcome.rows, (QList<int> {0, 2, 4, 1, 3}));
    // Marking has no such limit: three rows of "a" and four of "b", leaving out only "c".
    QCOMPARE(outcome.run.cellFails.size(), 7);
    QCOMPARE(outcome.run.severityTotals[1], 2ll);
    QCOMPARE(outcome.run.failRows.size(), 7);
}

void TestVerifyColumnTests::duplicatesInKeyOrder_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<int>>("rows");
    // The number of rows belonging to a repeated key, which may exceed the five listed in rows.
    QTest::addColumn<int>("marked");

    const QStringList mixed {"b", "a", "B", "a", "b", "\u00e9", "A", "\U0001F600", "\U0001F600"};
    // The keys are "a" in rows 1, 3 and 6, "b" in rows 0, 2 and 4, and the emoji in rows 7 and 8.
    // That makes three keys and eight marked rows, and the first five listed stop within "b".
    QTest::newRow("ignoring case, ranges of 2")
        << mixed << false << 2 << 3ll << QList<int> {1, 3, 6, 0, 2} << 8;
    // With case respected "B" and "A" stand alone, so two marked rows drop out and the list
    // reaches the emoji's first row.
    QTest::newRow("case sensitive, ranges of 3")
        << mixed << true << 3 << 3ll << QList<int> {1, 3, 0, 4, 7} << 6;
    // The empty key sorts before "x", so its rows 1 and 3 lead although "x" occurs first in the
    // table.
    QTest::newRow("empty cells first, one range")
        << QStringList {"x", "", "y", "", "x"} << true << 100 << 2ll << QList<int> {1, 3, 0, 4} << 4;
    QTest::newRow("no repeats") << QStringList {"c", "b", "a"} << false << 1 << 0ll << QList<int> {} << 0;
}

// Keys numbered in ranges on threads report their rows as a map of the keys in order would: by
// key, each key's rows in order.
void TestVerifyColumnTests::duplicatesInKeyOrder()
{
    QFETCH(QStringList, values);
    QFETCH(bool, caseSensitive);
    QFETCH(int, rangeRows);
    QFETCH(qint64, count);
    QFETCH(QList<int>, rows);
    QFETCH(int, marked);

    Rows cells;
    for (const QString &value : values)
        cells.append({value, QStringLiteral("x")});
    // Must be alive while evaluate runs, as it sets the size of the row ranges for this scope.
    // Small ranges spread equal keys over several of them, so the results have to be merged.
    const RowPassesScope passes({0, rangeRows, 3});
    const Dataset dataset = inTextBlocks(table({"name", "other"}, cells));
    VerifyBookkeeping run;
    QStringList warnings;
    VerifyColumnTests tests(dataset, ColumnIndex(0), {active(4, QVariant())}, VerifyValueType::Text,
                            caseSensitive);
    tests.evaluate(run, warnings);
    QCOMPARE(tests.failCount(4), count);
    QCOMPARE(tests.failRows(4), rows);
    QCOMPARE(run.cellFails.size(), marked);
    QCOMPARE(run.failRows.size(), marked);
}

void TestVerifyColumnTests::gapCounting_data()
{
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<qint64>>("first");

    QTest::newRow("none") << QList<qint64> {} << 0ll << QList<qint64> {};
    QTest::newRow("repeated") << QList<qint64> {3, 3, 4} << 0ll << QList<qint64> {};
    // Sorted, the values are 1, 3, 7 and 10. Missing are 2, then 4 to 6, then 8 and 9: six in all,
    // of which the first five are returned.
    QTest::newRow("spread") << QList<qint64> {10, 1, 3, 7} << 6ll << QList<qint64> {2, 4, 5, 6, 8};
    QTest::newRow("wide") << QList<qint64> {1, 2000000000} << 1999999998ll << QList<qint64> {2, 3, 4, 5, 6};
    // The range holds 4294967296 values, less the two present. The result does not fit an int, so
    // both the count and the differences need 64 bits.
    QTest::newRow("whole int range") << QList<qint64> {2147483647, -2147483648ll} << 4294967294ll
                                     << QList<qint64> {-2147483647, -2147483646, -2147483645, -2147483644,
                                                       -2147483643};
}

void TestVerifyColumnTests::gapCounting()
{
    QFETCH(QList<qint64>, values);
    QFETCH(qint64, count);
    QFETCH(QList<qint64>, first);

    QList<qint64> missing;
    // countGaps returns the full count and fills missing with at most five values, so it has to
    // run before the comparison below.
    QCOMPARE(VerifyColumnTests::countGaps(values, &missing), count);
    QCOMPARE(missing, first);

    // Through the integer rule: the count goes into the run's totals unclipped.
    QStringList texts;
    for (const qint64 value : values)
        texts.append(QString::number(value));
    // The row without values ends here; only countGaps itself is checked for it.
    if (texts.isEmpty())
        return;
    const Outcome outcome = evaluate({active(5, QVariant())}, texts, true);
    QCOMPARE(outcome.count, count);
    QCOMPARE(outcome.run.severityTotals[1], count);
}

// With 2500 rows the reports come after 1000 and 2000 rows, giving 1000 / 2500 = 0.4 and 2000 /
// 2500 = 0.8. The values are shares of this one column, and completion is not reported as 1.
void TestVerifyColumnTests::progressStaysWithinTheColumn()
{
    Rows rows;
    for (int r = 0; r < 2500; ++r)
        rows.append({QString::number(r)});
    const Dataset dataset = table({"n"}, rows);
    VerifyBookkeeping run;
    QStringList warnings;
    QList<double> reports;
    VerifyColumnTests tests(dataset, ColumnIndex(0), {active(7, QVariant())}, 0, true);
    tests.evaluate(run, warnings, [&reports](double part) { reports.append(part); });
    QCOMPARE(reports, (QList<double> {0.4, 0.8}));
}

MORVANE_TEST(TestVerifyColumnTests)
#include "test_verifycolumntests.moc"
