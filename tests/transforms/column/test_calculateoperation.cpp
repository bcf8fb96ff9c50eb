/*
 * Pins down the texts, numeric codes, results and failure messages of the calculate operations.
 * Most cases go through addRow into evaluate, which computes each one with evaluateCalculation and
 * again with a PreparedCalculation and expects the same text and failures from both. Further tests
 * compare these two routes under several default locales, check that date-time conversion ignores
 * the machine's time zone, and check the wording of messages for constants and columns. The
 * default locale is shared by the whole process, so cleanup resets it after each test.
 */
#include "transforms/column/calculateoperation.h"

#include "testregistry.h"
#include "timezonescope.h"

#include <QtTest>

namespace {

// Each failure as "<value>: <constant form of its warning at row 1>".
QStringList failureLines(const CalculateResult &result, const QString &value1, const QString &value2)
{
    // The failure's value number, 1 or 2, picks which input is quoted. Dividing "1" by "0" fails
    // on value 2 and gives "2: Divide by 0 at row 1". Both parts go into one arg call, so a
    // percent marker inside a message is not substituted again.
    QStringList lines;
    for (const CalculateFailure &failure : result.failures)
        lines.append(QStringLiteral("%1: %2").arg(
            QString::number(failure.value),
            calculateFailureMessage(failure.kind, false, failure.value == 1 ? value1 : value2, QString(),
                                    1)));
    return lines;
}

// The values are streamed in the order of the addColumn calls in evaluate_data; Qt Test matches
// them by position and type, so a new column has to be added in both places. By default a row
// expects no failures and uses the default date mode.
void addRow(const char *name, const QString &operation, const QString &value1, const QString &value2,
            const QString &expected, const QStringList &failures = {}, const CalculateDateMode &dates = {})
{
    QTest::newRow(name) << operation << value1 << value2 << dates.value1IsDate << dates.value2IsDate
                        << dates.format1 << dates.format2 << expected << failures;
}

// Marks only value 1 as a date. Value 2 keeps its default, which lets rows such as "date plus
// days" pass a plain number there.
CalculateDateMode firstDate(const QString &format)
{
    CalculateDateMode dates;
    dates.value1IsDate = true;
    dates.format1 = format;
    return dates;
}

// The two formats are independent, so a row can mix "31.12.2020" with "2021-01-05".
CalculateDateMode bothDates(const QString &format1, const QString &format2)
{
    CalculateDateMode dates = firstDate(format1);
    dates.value2IsDate = true;
    dates.format2 = format2;
    return dates;
}

const QString Iso = QStringLiteral("yyyy-MM-dd");

} // namespace

// Qt Test calls the slot ending in _data first and then runs the slot of the same name once for
// each row it added.
class TestCalculateOperation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void catalogue();
    void textsAndSymbols_data();
    void textsAndSymbols();

    void evaluate_data();
    void evaluate();
    void preparedAgreesInLocales_data();
    void preparedAgreesInLocales();
    void zoneFreeDateTimes_data();
    void zoneFreeDateTimes();

    void failureMessages_data();
    void failureMessages();
};

void TestCalculateOperation::cleanup()
{
    // Qt Test calls cleanup after each data row too, even a failed one, so a locale set by
    // preparedAgreesInLocales does not leak into later number parsing.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCalculateOperation::catalogue()
{
    const QList<CalculateOperation> order = calculateOperationOrder();
    QCOMPARE(order.size(), 45);
    QStringList texts;
    // A duplicate code would shrink this set. With 45 distinct codes and 44 as the largest, codes
    // from 0 up are used without a gap as long as none is negative.
    QSet<int> values;
    int twoValueCount = 0;
    for (const CalculateOperation operation : order) {
        texts.append(calculateOperationText(operation));
        values.insert(int(operation));
        // Text and operation must convert both ways, because an unknown text comes back as Add
        // instead of an error.
        QCOMPARE(calculateOperationFromText(texts.last()), operation);
        twoValueCount += isTwoValueOperation(operation) ? 1 : 0;
    }
    QCOMPARE(values.size(), 45);
    QCOMPARE(*std::max_element(values.begin(), values.end()), 44);
    QCOMPARE(twoValueCount, 18);
    // This is the listing order, with the symbol operations first; it is separate from the numeric
    // codes.
    QCOMPARE(texts,
             (QStringList {"+ Add",
                           "- Subtract",
                           "* Multiply",
                           "/ Divide",
                           "^ Power",
                           "% Modulus",
                           "Abs",
                           "And",
                           "AndBitwise",
                           "Ceiling",
                           "DateTimeToMSecs",
                           "DateToJulianDay",
                           "DaysInMonth",
                           "DaysInYear",
                           "DayOfWeek",
                           "DayOfMonth",
                           "DayOfYear",
                           "Decrement",
                           "Floor",
                           "Increment",
                           "IndexOf",
                           "JulianDayToDate",
                           "LastIndexOf",
                           "Length",
                           "LevDistance",
                           "Log10",
                           "Log2",
                           "Ln",
                           "Maximum",
                           "Minimum",
                           "Month",
                           "MSecsToDateTime",
                           "MSecsToTime",
                           "Occurrences",
                           "Or",
                           "OrBitwise",
                           "Quarter",
                           "Round",
                           "Sign",
                           "TimeToMSecs",
                           "WeekOfYear",
                           "WordCount",
                           "Xor",
                           "XorBitwise",
                           "Year"}));
    // Position and code differ: "% Modulus" is at position 5 with code 22, and "Year" is last with
    // code 16. An index into the list must therefore not be used as a code.
    QCOMPARE(int(order.at(5)), 22);
    QCOMPARE(int(order.last()), 16);
}

void TestCalculateOperation::textsAndSymbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("twoValues");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("add") << "+ Add" << 0 << true << "+";
    QTest::newRow("subtract") << "- Subtract" << 1 << true << "-";
    QTest::newRow("multiply") << "* Multiply" << 2 << true << "*";
    QTest::newRow("divide") << "/ Divide" << 3 << true << "/";
    QTest::newRow("power") << "^ Power" << 4 << true << "^";
    // For texts that begin with a sign the symbol is that sign alone; for the others it is the
    // whole text, as with "Maximum".
    QTest::newRow("modulus") << "% Modulus" << 22 << true << "%";
    QTest::newRow("maximum") << "Maximum" << 26 << true << "Maximum";
    QTest::newRow("bitwise") << "AndBitwise" << 42 << true << "AndBitwise";
    QTest::newRow("one value") << "Abs" << 5 << false << "Abs";
    // The full text has to match, so "add" is not "+ Add" and is found only through the fallback
    // to code 0.
    QTest::newRow("unknown text falls back to add") << "add" << 0 << true << "+";
    QTest::newRow("empty text falls back to add") << "" << 0 << true << "+";
}

void TestCalculateOperation::textsAndSymbols()
{
    QFETCH(QString, text);
    QFETCH(int, operation);
    QFETCH(bool, twoValues);
    QFETCH(QString, symbol);

    const CalculateOperation found = calculateOperationFromText(text);
    QCOMPARE(int(found), operation);
    QCOMPARE(isTwoValueOperation(found), twoValues);
    QCOMPARE(calculateOperationSymbol(found), symbol);
    // 45 is one past the last code and -1 is one before the first; both must give an empty text
    // instead of reading outside the known operations.
    QVERIFY(calculateOperationText(CalculateOperation(45)).isEmpty());
    QVERIFY(calculateOperationText(CalculateOperation(-1)).isEmpty());
}

void TestCalculateOperation::evaluate_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<bool>("value1IsDate");
    QTest::addColumn<bool>("value2IsDate");
    QTest::addColumn<QString>("format1");
    QTest::addColumn<QString>("format2");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("failures");

    // One result text can stand for several causes. The invalid operation text covers fractions,
    // modulus by 0 and misused dates, so the failure lines are what tell them apart.
    const QString numberExpected = QStringLiteral("Error: number expected");
    const QString invalid = QStringLiteral("Error: invalid operation");

    // Arithmetic
    addRow("divide 1 by 3", "/ Divide", "1", "3", "0.333333333333333");
    // Results keep 15 significant digits: two before the point and thirteen after it here, fifteen
    // after it for 1 / 3.
    addRow("divide 100 by 3", "/ Divide", "100", "3", "33.3333333333333");
    addRow("divide by 0", "/ Divide", "1", "0", "Error: divide by 0", {"2: Divide by 0 at row 1"});
    // The divisor is tested as a number, so "0.0" counts as 0 just like "0".
    addRow("divide by 0.0", "/ Divide", "1", "0.0", "Error: divide by 0", {"2: Divide by 0 at row 1"});
    addRow("add fractions", "+ Add", "0.1", "0.2", "0.3");
    addRow("add removes currency", "+ Add", "€5", "2", "7");
    addRow("subtract", "- Subtract", "2", "5.5", "-3.5");
    addRow("multiply", "* Multiply", "-4", "2.5", "-10");
    // The square root of -8 is not a real number; the failure is reported on value 1, the base.
    addRow("power of a negative base has no real result", "^ Power", "-8", "0.5", "Error: no real result",
           {"1: No real result at row 1"});
    // 1e308 + 1e308 is above the largest double, about 1.8e308, and must become an error rather
    // than the text of infinity.
    addRow("sum beyond the largest number", "+ Add", "1e308", "1e308", "Error: result out of range",
           {"1: Result out of range at row 1"});
    addRow("product beyond the largest number", "* Multiply", "-1e200", "1e200", "Error: result out of range",
           {"1: Result out of range at row 1"});
    addRow("quotient beyond the largest number", "/ Divide", "1e300", "1e-10", "Error: result out of range",
           {"1: Result out of range at row 1"});
    addRow("power beyond the largest number", "^ Power", "10", "309", "Error: result out of range",
           {"1: Result out of range at row 1"});
    addRow("sum within range", "+ Add", "1e308", "-1e308", "0");
    addRow("power", "^ Power", "2", "10", "1024");
    addRow("maximum", "Maximum", "3", "-7", "3");
    addRow("minimum", "Minimum", "3", "-7", "-7");
    addRow("value 1 not a number", "+ Add", "x", "2", numberExpected,
           {"1: 'x' is not a valid value for this operation at row 1"});
    addRow("value 2 empty", "+ Add", "5", "", numberExpected,
           {"2: '' is not a valid value for this operation at row 1"});
    // Both values are checked before giving up, so there are two failures. Number parsers often
    // accept "nan" and "inf", but here they count as text.
    addRow("both values not numbers", "* Multiply", "nan", "inf", numberExpected,
           {"1: 'nan' is not a valid value for this operation at row 1",
            "2: 'inf' is not a valid value for this operation at row 1"});

    // Integers
    addRow("modulus", "% Modulus", "7", "-3", "1");
    // The remainder takes the sign of value 1: -7 = 3 * -2 - 1 gives -1, while 7 = -3 * -2 + 1
    // gives 1.
    addRow("modulus of a negative", "% Modulus", "-7", "3", "-1");
    addRow("modulus of a fraction", "% Modulus", "7.5", "2", invalid,
           {"1: '7.5' is not an integer at row 1"});
    // Integer operations do not strip currency signs, unlike "+ Add", where "€5" and "2" make 7.
    addRow("modulus keeps currency", "% Modulus", "€5", "2", invalid, {"1: '€5' is not an integer at row 1"});
    // Plain double subtraction leaves a stray tail after 0.001, which must not show in the result.
    addRow("decimals add up exactly", "+ Add", "53.825", "-53.824", "0.001");
    addRow("decimals subtract exactly", "- Subtract", "53.825", "53.824", "0.001");
    addRow("modulus by 0", "% Modulus", "7", "0", invalid, {"2: Modulus by 0 at row 1"});
    addRow("modulus by a non integer", "% Modulus", "7", "2.5", invalid,
           {"2: '2.5' is not an integer at row 1"});
    // The quotient 2147483648 does not fit in 32 bits, which makes this remainder undefined for a
    // C++ int and can stop the program. The expected answer is simply 0.
    addRow("modulus of the smallest int by -1", "% Modulus", "-2147483648", "-1", "0");
    // A fraction made of zeros still counts as an integer: 9 = 2 * 4 + 1.
    addRow("modulus accepts zero fraction", "% Modulus", "9.00", "4", "1");
    // In binary 12 is 1100 and 10 is 1010, so and gives 1000 (8), or gives 1110 (14) and xor gives
    // 0110 (6).
    addRow("and bitwise", "AndBitwise", "12", "10", "8");
    addRow("or bitwise", "OrBitwise", "12", "10", "14");
    addRow("xor bitwise", "XorBitwise", "12", "10", "6");
    addRow("bitwise of a non integer", "XorBitwise", "1", "2.5", invalid,
           {"2: '2.5' is not an integer at row 1"});

    // Booleans
    addRow("or", "Or", "TRUE", "0", "true");
    addRow("and", "And", "true", "0", "false");
    // A number other than 0 counts as true, so false xor 3 is true.
    addRow("xor", "Xor", "false", "3", "true");
    addRow("and of yes", "And", "1", "yes", "Error: boolean expected",
           {"2: 'yes' is not a valid value for this operation at row 1"});
    // An empty value is not taken as false; it is reported like any other text that is not a
    // boolean.
    addRow("or of two non booleans", "Or", "", "maybe", "Error: boolean expected",
           {"1: '' is not a valid value for this operation at row 1",
            "2: 'maybe' is not a valid value for this operation at row 1"});

    // Texts
    addRow("index of", "IndexOf", "b", "abcb", "2");
    // Value 1 is the text looked for and value 2 the text searched. Positions start at 1, so "b"
    // in "abcb" is first at 2 and last at 4.
    addRow("last index of", "LastIndexOf", "b", "abcb", "4");
    addRow("occurrences", "Occurrences", "b", "abcb", "2");
    // Matches may overlap: "aa" starts at positions 1 and 2 of "aaa".
    addRow("overlapping occurrences", "Occurrences", "aa", "aaa", "2");
    // A text that is not found gives an empty result and no failure, not 0 or -1.
    addRow("index of missing", "IndexOf", "z", "abc", "");
    addRow("index of is case sensitive", "IndexOf", "B", "abc", "");
    // An empty text matches after the last character as well, at 3 + 1 = 4, and its first match is
    // at 1.
    addRow("last index of empty", "LastIndexOf", "", "abc", "4");
    addRow("index of empty", "IndexOf", "", "abc", "1");
    addRow("occurrences of empty", "Occurrences", "", "abc", "");
    // Three edits: k becomes s, e becomes i, and g is added.
    addRow("edit distance", "LevDistance", "kitten", "sitting", "3");
    // The emoji takes two UTF-16 units, so counting units would give 2 where whole characters give
    // 1. The literal is split in two because "a" is a hex digit and would otherwise be read as
    // part of the \x80 escape.
    addRow("edit distance in whole characters", "LevDistance",
           QString::fromUtf8("\xF0\x9F\x98\x80"
                             "a"),
           "a", "1");
    // The date mode is set but must have no effect here: the inputs are compared as texts, which
    // differ in one digit.
    addRow("edit distance ignores dates", "LevDistance", "01/01/2020", "02/01/2020", "1", {},
           bothDates("dd/MM/yyyy", "dd/MM/yyyy"));
    addRow("length counts spaces", "Length", " ab ", "", "4");
    addRow("word count", "WordCount", "one, two  three", "", "3");

    // One-value numbers
    addRow("round half up", "Round", "2.5", "", "3");
    // Halves go towards the larger number, so -2.5 becomes -2, where rounding away from zero would
    // give -3.
    addRow("round negative half up", "Round", "-2.5", "", "-2");
    addRow("round whole", "Round", "7", "", "7");
    addRow("ceiling", "Ceiling", "2.1", "", "3");
    addRow("floor", "Floor", "-2.1", "", "-3");
    addRow("sign of a fraction", "Sign", "-0.5", "", "-1");
    addRow("sign of 0", "Sign", "0", "", "0");
    addRow("log10", "Log10", "100", "", "2");
    addRow("ln of a fraction", "Ln", "0.5", "", "-0.693147180559945");
    addRow("log2", "Log2", "8", "", "3");
    addRow("log of 0", "Log10", "0", "", "Error: >0 expected", {"1: '0' <= 0 at row 1"});
    addRow("log of a negative", "Log10", "-1", "", "Error: >0 expected", {"1: '-1' <= 0 at row 1"});
    addRow("log of a negative fraction", "Log2", "-0.5", "", "Error: >0 expected",
           {"1: '-0.5' <= 0 at row 1"});
    addRow("abs of a whole number", "Abs", "-5.00", "", "5");
    addRow("abs of a fraction", "Abs", "-5.5", "", "5.5");
    addRow("abs removes currency", "Abs", "-$3", "", "3");
    addRow("increment", "Increment", "41", "", "42");
    addRow("decrement of a fraction", "Decrement", "1.25", "", "0.25");
    addRow("abs of text", "Abs", "abc", "", numberExpected, {"1: 'abc' is not a number at row 1"});
    // Results beyond the integer widths
    addRow("ceiling beyond 32 bits", "Ceiling", "30000000000.5", "", "30000000001");
    addRow("floor beyond 32 bits", "Floor", "-30000000000.5", "", "-30000000001");
    // 1e19 is beyond the signed 64-bit limit of about 9.22e18, so the result cannot pass through
    // such an integer, and it is written out in full without an exponent.
    addRow("round beyond 64 bits", "Round", "1e19", "", "10000000000000000000");
    addRow("floor beyond 64 bits", "Floor", "-1e19", "", "-10000000000000000000");
    // The input is 2^63 - 1, so adding 1 in a signed 64-bit integer would overflow. The expected
    // result is 2^63.
    addRow("increment of the largest", "Increment", "9223372036854775807", "", "9223372036854775808");
    // -2^63 - 1 fits neither a signed 64-bit integer nor a double exactly; the nearest double is
    // -2^63, so the expected text equals the input.
    addRow("decrement of the smallest", "Decrement", "-9223372036854775808", "", "-9223372036854775808");
    addRow("abs of the smallest", "Abs", "-9223372036854775808", "", "9223372036854775808");
    // This result still fits in 64 bits and must be exact. As doubles, both the input and the
    // result would round to 9223372036854775808.
    addRow("increment below the largest", "Increment", "9223372036854775806", "", "9223372036854775807");

    // Dates
    addRow("date part of a non date", "DayOfWeek", "abc", "", "Error: date expected",
           {"1: 'abc' is not a valid date at row 1"});
    addRow("julian day to date", "JulianDayToDate", "2451545", "", "2000-01-01");
    addRow("date to julian day", "DateToJulianDay", "2000-01-01", "", "2451545", {}, firstDate(Iso));
    addRow("julian day not an integer", "JulianDayToDate", "1.5", "", "Error: integer expected",
           {"1: '1.5' is not a valid integer value for Julian day at row 1"});
    addRow("julian day beyond iso dates", "JulianDayToDate", "9999999", "", "Error: Date out of range",
           {"1: '9999999' is out of range to represent a Julian day as an ISO date at row 1"});
    // By ISO 8601 week rules, Friday 1 January 2021 belongs to week 53 of 2020, which is why the
    // year is given with the week. Monday 4 January starts week 01.
    addRow("week of year in the last year", "WeekOfYear", "2021-01-01", "", "2020,53", {}, firstDate(Iso));
    addRow("week of year", "WeekOfYear", "2021-01-04", "", "2021,01", {}, firstDate(Iso));
    addRow("quarter", "Quarter", "2021-05-31", "", "2", {}, firstDate(Iso));
    // Monday is 1 and Sunday is 7. Reading the text as month first would give 1 March 2021, a
    // Monday, so the row also checks the format.
    addRow("day of week", "DayOfWeek", "03/01/2021", "", "7", {}, firstDate("dd/MM/yyyy"));
    addRow("day of year", "DayOfYear", "2020-12-31", "", "366", {}, firstDate(Iso));
    addRow("days in month", "DaysInMonth", "2020-02-10", "", "29", {}, firstDate(Iso));
    addRow("days in year", "DaysInYear", "2021-02-10", "", "365", {}, firstDate(Iso));
    addRow("month and year", "Year", "2021-02-10", "", "2021", {}, firstDate(Iso));
    // The result is written in the format of the input, here with a carry into the next year.
    addRow("increment a date", "Increment", "31.12.2020", "", "01.01.2021", {}, firstDate("dd.MM.yyyy"));
    addRow("decrement a date", "Decrement", "01.03.2020", "", "29.02.2020", {}, firstDate("dd.MM.yyyy"));
    addRow("date in another form", "Month", "2020-12-31", "", "Error: date expected",
           {"1: '2020-12-31' is not a valid date at row 1"}, firstDate("dd/MM/yyyy"));
    addRow("abs of a date", "Abs", "2020-12-31", "", invalid,
           {"1: Operation not valid on date '2020-12-31' at row 1"}, firstDate(Iso));
    // Subtracting gives value 1 minus value 2 in days; 31 December is 5 days before 5 January,
    // hence -5.
    addRow("two dates subtract", "- Subtract", "31.12.2020", "2021-01-05", "-5", {},
           bothDates("dd.MM.yyyy", Iso));
    // The later date comes from value 2, but it is written in the format of value 1.
    addRow("two dates maximum", "Maximum", "31.12.2020", "2021-01-05", "05.01.2021", {},
           bothDates("dd.MM.yyyy", Iso));
    addRow("two dates minimum", "Minimum", "31.12.2020", "2021-01-05", "31.12.2020", {},
           bothDates("dd.MM.yyyy", Iso));
    addRow("two dates add", "+ Add", "31.12.2020", "2021-01-05", invalid,
           {"1: Operation not valid on 2 dates at row 1"}, bothDates("dd.MM.yyyy", Iso));
    addRow("two dates, value 2 not a date", "- Subtract", "31.12.2020", "x", "Error: date expected",
           {"2: 'x' is not a valid date at row 1"}, bothDates("dd.MM.yyyy", Iso));
    addRow("two dates, neither a date", "- Subtract", "x", "y", "Error: date expected",
           {"1: 'x' is not a valid date at row 1", "2: 'y' is not a valid date at row 1"},
           bothDates("dd.MM.yyyy", Iso));
    // 2020 is a leap year, so two days after 28 February is 1 March.
    addRow("date plus days", "+ Add", "28/02/2020", "2", "01/03/2020", {}, firstDate("dd/MM/yyyy"));
    addRow("date minus days", "- Subtract", "01/03/2020", "2.0", "28/02/2020", {}, firstDate("dd/MM/yyyy"));
    addRow("date times a number", "* Multiply", "2021-01-05", "3", invalid,
           {"1: Operation not valid on a date at row 1"}, firstDate(Iso));
    // With a date as value 1, value 2 has to be a whole number of days; "2.0" passes in the row
    // above, "x" does not.
    addRow("date plus text", "+ Add", "2021-01-05", "x", "Error: integer expected",
           {"2: 'x' is not an integer at row 1"}, firstDate(Iso));
    addRow("date plus days, value 1 not a date", "+ Add", "soon", "3", "Error: date expected",
           {"1: 'soon' is not a valid date at row 1"}, firstDate(Iso));

    // Times and durations
    addRow("msecs to time over a day", "MSecsToTime", "90061001", "", "25:01:01.001");
    // The fraction is left out when it is 0. Hours do not wrap at 24: 90061001 is 25 hours plus
    // 61001 ms, giving 25:01:01.001.
    addRow("msecs to time of an hour", "MSecsToTime", "3600000", "", "01:00:00");
    addRow("msecs to time of a negative", "MSecsToTime", "-1", "", "Error: integer out of expected range",
           {"1: '-1' msecs out of range at row 1"});
    addRow("msecs to time of a fraction", "MSecsToTime", "1.5", "", "Error: integer expected",
           {"1: '1.5' integer msecs expected at row 1"});
    // ".5" means half a second, not 5 ms: 3600000 + 120000 + 3000 + 500 = 3723500.
    addRow("time to msecs with fraction", "TimeToMSecs", "1:02:03.5", "", "3723500");
    addRow("time to msecs without seconds", "TimeToMSecs", "1:2", "", "3720000");
    // Hours have no upper limit of 24, as 25 * 3600000 = 90000000 shows, but minutes must stay
    // below 60.
    addRow("time to msecs past a day", "TimeToMSecs", "25:00", "", "90000000");
    addRow("time with 60 minutes", "TimeToMSecs", "1:60", "", "Error: h:m:s(.z) time expected",
           {"1: '1:60' is not a valid time at row 1"});
    addRow("time without minutes", "TimeToMSecs", "1", "", "Error: h:m:s(.z) time expected",
           {"1: '1' is not a valid time at row 1"});
    addRow("time with four parts", "TimeToMSecs", "1:2:3:4", "", "Error: h:m:s(.z) time expected",
           {"1: '1:2:3:4' is not a valid time at row 1"});
    addRow("msecs not an integer", "MSecsToDateTime", "soon", "", "Error: integer expected",
           {"1: 'soon' is not a valid integer value for msecs at row 1"});
    // 3 January 10000, past the last ISO year in every time zone.
    addRow(
        "msecs beyond iso dates", "MSecsToDateTime", "253402473600000", "", "Error: Date out of range",
        {"1: '253402473600000' is out of range to represent msecs since epoch as an ISO datetime at row 1"});
    addRow("not an iso date time", "DateTimeToMSecs", "yesterday", "", "Error: ISO datetime expected",
           {"1: 'yesterday' is not a valid ISO datetime at row 1"});
    // The Z suffix is honoured, so one second after the epoch is 1000 on a machine in any zone.
    addRow("iso date time in utc", "DateTimeToMSecs", "1970-01-01T00:00:01Z", "", "1000");
}

void TestCalculateOperation::evaluate()
{
    QFETCH(QString, operation);
    QFETCH(QString, value1);
    QFETCH(QString, value2);
    QFETCH(bool, value1IsDate);
    QFETCH(bool, value2IsDate);
    QFETCH(QString, format1);
    QFETCH(QString, format2);
    QFETCH(QString, expected);
    QFETCH(QStringList, failures);

    const CalculateOperation found = calculateOperationFromText(operation);
    // Guards against a misspelt operation in a data row, which would otherwise quietly be computed
    // as Add.
    QCOMPARE(calculateOperationText(found), operation);
    // The braces fill the members by position, so this order has to follow their declaration.
    const CalculateDateMode dates {value1IsDate, value2IsDate, format1, format2};
    const CalculateResult result = evaluateCalculation(found, value1, value2, dates);
    QCOMPARE(result.text, expected);
    QCOMPARE(failureLines(result, value1, value2), failures);
    // Prepared once for a run's rows, the same.
    const CalculateResult prepared = PreparedCalculation(found, dates).evaluate(value1, value2);
    QCOMPARE(prepared.text, expected);
    QCOMPARE(failureLines(prepared, value1, value2), failures);
}

void TestCalculateOperation::preparedAgreesInLocales_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German, decimal comma") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Arabic, own digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
}

void TestCalculateOperation::preparedAgreesInLocales()
{
    QFETCH(QLocale, locale);
    // Set before any calculation object is built, so that both routes work under the same locale.
    QLocale::setDefault(locale);
    // Covers forms that locales read differently, such as "2,5", "1.234,5" and Arabic digits,
    // together with edge values like "-0" and 9007199254740993, which is 2^53 + 1 and has no exact
    // double.
    const QStringList values {
        "",           " 12 ",  "3",   "-0",  "0.1",  "2,5", "1,234.5",          "1.234,5",
        "$7",         "7 €",   "1e3", "nan", "-inf", "abc", "9007199254740993", "123456789012345.678",
        "-0.0000001", "1e308", "0.5", "-2",  "٣",    "٠٫٥"};
    const QList<CalculateOperation> operations {
        CalculateOperation::Add,     CalculateOperation::Subtract, CalculateOperation::Multiply,
        CalculateOperation::Divide,  CalculateOperation::Power,    CalculateOperation::Maximum,
        CalculateOperation::Minimum, CalculateOperation::Modulus,  CalculateOperation::Abs};
    for (const CalculateOperation operation : operations) {
        // One prepared object serves all 22 * 22 = 484 pairs of an operation, so anything it kept
        // from an earlier pair would show up as a difference.
        const PreparedCalculation prepared(operation, CalculateDateMode());
        for (const QString &value1 : values) {
            for (const QString &value2 : values) {
                // There is no fixed answer here. The test shows that both routes agree, not that
                // the value is right, which evaluate checks.
                const CalculateResult expected
                    = evaluateCalculation(operation, value1, value2, CalculateDateMode());
                const CalculateResult result = prepared.evaluate(value1, value2);
                // Names the failing pair, since thousands of combinations share one data row.
                const QString where = QStringLiteral("%1 of '%2' and '%3'")
                                          .arg(calculateOperationText(operation), value1, value2);
                QVERIFY2(result.text == expected.text,
                         qPrintable(where + QStringLiteral(": ") + result.text));
                QVERIFY2(result.failures == expected.failures, qPrintable(where));
            }
        }
    }
}

void TestCalculateOperation::zoneFreeDateTimes_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("msecs");
    QTest::addColumn<QString>("local");

    // The text always has three digits for the milliseconds: 89 is written as .089 and 0 as .000.
    QTest::newRow("utc") << QByteArray("UTC") << "1614834367089"
                         << "2021-03-04T05:06:07.089";
    QTest::newRow("epoch") << QByteArray("UTC") << "0"
                           << "1970-01-01T00:00:00.000";
    QTest::newRow("before the epoch") << QByteArray("UTC") << "-1000"
                                      << "1969-12-31T23:59:59.000";
    // The machine's zone changes nothing, also where its clocks skip the time.
    QTest::newRow("an hour east") << QByteArray("Europe/Paris") << "1614834367089"
                                  << "2021-03-04T05:06:07.089";
    // Santiago's clocks went from 00:00 straight to 01:00 that night, so a conversion through
    // local time could not give this midnight.
    QTest::newRow("midnight skipped in Santiago") << QByteArray("America/Santiago") << "1725753600000"
                                                  << "2024-09-08T00:00:00.000";
    // Berlin's clocks jumped from 02:00 to 03:00 that night, so 02:30 did not exist there, yet it
    // must convert both ways unchanged.
    QTest::newRow("half past two skipped in Berlin") << QByteArray("Europe/Berlin") << "1711852200000"
                                                     << "2024-03-31T02:30:00.000";
}

void TestCalculateOperation::zoneFreeDateTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, msecs);
    QFETCH(QString, local);

    // Has to exist before both conversions and stays alive until the end of the function.
    const TimeZoneScope scope(zone);
    const CalculateResult toLocal
        = evaluateCalculation(CalculateOperation::MSecsToDateTime, msecs, QString(), CalculateDateMode());
    // Starts from the expected text and not from toLocal.text, so an error made in both directions
    // cannot cancel out.
    const CalculateResult back
        = evaluateCalculation(CalculateOperation::DateTimeToMSecs, local, QString(), CalculateDateMode());

    QCOMPARE(toLocal.text, local);
    QVERIFY(toLocal.failures.isEmpty());
    QCOMPARE(back.text, msecs);
    QVERIFY(back.failures.isEmpty());
}

void TestCalculateOperation::failureMessages_data()
{
    // The kind travels as an int and is cast back in failureMessages, so the enum needs no Qt
    // metatype.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fromColumn");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    using Kind = CalculateFailureKind;
    QTest::newRow("not a number, constant") << int(Kind::NotNumber) << false << "abc"
                                            << "'abc' is not a number at row 4";
    QTest::newRow("not a number, column") << int(Kind::NotNumber) << true << "abc"
                                          << "'abc' is not a number in column 'Price' at row 4";
    QTest::newRow("divide by 0, column") << int(Kind::DivideByZero) << true << "0"
                                         << "Divide by 0 in column 'Price' at row 4";
    // This failure concerns both values, so no column is named even though the value comes from
    // one.
    QTest::newRow("two dates from columns") << int(Kind::TwoDates) << true << "x"
                                            << "Operation not valid on 2 dates at row 4";
    QTest::newRow("date in two values, column") << int(Kind::DateInTwoValueOperation) << true << "x"
                                                << "Operation not valid on a date in column 'Price' at row 4";
    QTest::newRow("julian day not an integer, column")
        << int(Kind::JulianDayNotInteger) << true << "1.5"
        << "'1.5' is not a valid integer value for Julian day in column 'Price' at row 4";
    // Filling the template with chained arg calls would replace the %1 and %2 inside the value;
    // they have to appear as typed.
    QTest::newRow("markers in the value stay") << int(Kind::NotValidValue) << true << "a%1%2"
                                               << "'a%1%2' is not a valid value for this operation in column "
                                                  "'Price' at row 4";
    QTest::newRow("markers in a constant stay") << int(Kind::NotInteger) << false << "%2%1"
                                                << "'%2%1' is not an integer at row 4";
}

void TestCalculateOperation::failureMessages()
{
    QFETCH(int, kind);
    QFETCH(bool, fromColumn);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    // The column name is passed for constants too, so those rows also check that it is left out
    // when fromColumn is false.
    QCOMPARE(
        calculateFailureMessage(CalculateFailureKind(kind), fromColumn, value, QStringLiteral("Price"), 4),
        expected);
}

MORVANE_TEST(TestCalculateOperation)
#include "test_calculateoperation.moc"
