/*
 * Works out one calculation on one or two cell texts and returns a result text with a list of
 * failures, empty on success. A catalogue says whether an operation takes two values, which splits
 * evaluation into two paths. Each path first serves the operations that work on the raw text, then
 * dates if the first value is marked as one, then numbers or, for the logic operations, booleans.
 * A failure carries a value number, 1 or 2, and a kind, from which the message for a row is made.
 * A prepared calculation goes straight to the arithmetic where it can.
 */
#include "transforms/column/calculateoperation.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/runningsum.h"
#include "core/similarity.h"
#include "core/textutil.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <limits>

namespace {

using Kind = CalculateFailureKind;
using Op = CalculateOperation;

// twoValues picks the path in evaluateCalculation, so it must agree with the evaluator that
// handles the operation. text is both what is shown and what calculateOperationFromText matches.
struct OperationEntry
{
    Op operation;
    const char *text;
    bool twoValues;
};

// The choices in display order.
const OperationEntry Catalogue[] = {
    {Op::Add, "+ Add", true},
    {Op::Subtract, "- Subtract", true},
    {Op::Multiply, "* Multiply", true},
    {Op::Divide, "/ Divide", true},
    {Op::Power, "^ Power", true},
    {Op::Modulus, "% Modulus", true},
    {Op::Abs, "Abs", false},
    {Op::And, "And", true},
    {Op::AndBitwise, "AndBitwise", true},
    {Op::Ceiling, "Ceiling", false},
    {Op::DateTimeToMSecs, "DateTimeToMSecs", false},
    {Op::DateToJulianDay, "DateToJulianDay", false},
    {Op::DaysInMonth, "DaysInMonth", false},
    {Op::DaysInYear, "DaysInYear", false},
    {Op::DayOfWeek, "DayOfWeek", false},
    {Op::DayOfMonth, "DayOfMonth", false},
    {Op::DayOfYear, "DayOfYear", false},
    {Op::Decrement, "Decrement", false},
    {Op::Floor, "Floor", false},
    {Op::Increment, "Increment", false},
    {Op::IndexOf, "IndexOf", true},
    {Op::JulianDayToDate, "JulianDayToDate", false},
    {Op::LastIndexOf, "LastIndexOf", true},
    {Op::Length, "Length", false},
    {Op::LevDistance, "LevDistance", true},
    {Op::Log10, "Log10", false},
    {Op::Log2, "Log2", false},
    {Op::Ln, "Ln", false},
    {Op::Maximum, "Maximum", true},
    {Op::Minimum, "Minimum", true},
    {Op::Month, "Month", false},
    {Op::MSecsToDateTime, "MSecsToDateTime", false},
    {Op::MSecsToTime, "MSecsToTime", false},
    {Op::Occurrences, "Occurrences", true},
    {Op::Or, "Or", true},
    {Op::OrBitwise, "OrBitwise", true},
    {Op::Quarter, "Quarter", false},
    {Op::Round, "Round", false},
    {Op::Sign, "Sign", false},
    {Op::TimeToMSecs, "TimeToMSecs", false},
    {Op::WeekOfYear, "WeekOfYear", false},
    {Op::WordCount, "WordCount", false},
    {Op::Xor, "Xor", true},
    {Op::XorBitwise, "XorBitwise", true},
    {Op::Year, "Year", false},
};

const OperationEntry *entryOf(Op operation)
{
    for (const OperationEntry &entry : Catalogue) {
        if (entry.operation == operation)
            return &entry;
    }
    return nullptr;
}

// The column form is filled with the value, if the kind quotes it, then the column name and the
// row; the constant form leaves out the column name.
struct MessagePair
{
    Kind kind;
    const char *columnForm; // null: the constant form serves every source
    const char *constantForm;
};

const MessagePair Messages[] = {
    {Kind::NotValidValue, "'%1' is not a valid value for this operation in column '%2' at row %3",
     "'%1' is not a valid value for this operation at row %2"},
    {Kind::NotNumber, "'%1' is not a number in column '%2' at row %3", "'%1' is not a number at row %3"},
    {Kind::NotInteger, "'%1' is not an integer in column '%2' at row %3", "'%1' is not an integer at row %2"},
    {Kind::DivideByZero, "Divide by 0 in column '%1' at row %2", "Divide by 0 at row %1"},
    {Kind::ModulusByZero, "Modulus by 0 in column '%1' at row %2", "Modulus by 0 at row %1"},
    {Kind::NotValidDate, "'%1' is not a valid date in column '%2' at row %3",
     "'%1' is not a valid date at row %2"},
    {Kind::TwoDates, nullptr, "Operation not valid on 2 dates at row %1"},
    {Kind::DateInTwoValueOperation, "Operation not valid on a date in column '%1' at row %2",
     "Operation not valid on a date at row %1"},
    {Kind::DateInOneValueOperation, "Operation not valid on date '%1' in column '%2' at row %3",
     "Operation not valid on date '%1' at row %2"},
    {Kind::NotAboveZero, "'%1' <= 0 in column '%2' at row %3", "'%1' <= 0 at row %2"},
    {Kind::MSecsNotInteger, "'%1' is not a valid integer value for msecs in column '%2' at row %3",
     "'%1' is not a valid integer value for msecs at row %2"},
    {Kind::MSecsNotDateTime, "'%1' is not valid msecs since epoch in column '%2' at row %3",
     "'%1' is not valid msecs since epoch at row %2"},
    {Kind::NotIsoDateTime, "'%1' is not a valid ISO datetime in column '%2' at row %3",
     "'%1' is not a valid ISO datetime at row %2"},
    {Kind::JulianDayNotInteger, "'%1' is not a valid integer value for Julian day in column '%2' at row %3",
     "'%1' is not a valid integer value for Julian day at row %2"},
    {Kind::NotJulianDay, "'%1' is not a valid Julian day in column '%2' at row %3",
     "'%1' is not a valid Julian day at row %2"},
    {Kind::JulianDayBeyondIsoDates,
     "'%1' is out of range to represent a Julian day as an ISO date in column '%2' at row %3",
     "'%1' is out of range to represent a Julian day as an ISO date at row %2"},
    {Kind::DurationNotInteger, "'%1' integer msecs expected in column '%2' at row %3",
     "'%1' integer msecs expected at row %2"},
    {Kind::DurationOutOfRange, "'%1' msecs out of range in column '%2' at row %3",
     "'%1' msecs out of range at row %2"},
    {Kind::NotTime, "'%1' is not a valid time in column '%2' at row %3",
     "'%1' is not a valid time at row %2"},
    {Kind::MSecsBeyondIsoDates,
     "'%1' is out of range to represent msecs since epoch as an ISO datetime in column '%2' at row %3",
     "'%1' is out of range to represent msecs since epoch as an ISO datetime at row %2"},
    {Kind::ResultOutOfRange, nullptr, "Result out of range at row %1"},
    {Kind::NoRealResult, nullptr, "No real result at row %1"},
};

// Has to agree with the texts in Messages. For the kinds excluded here the value is not passed on,
// so the first marker takes the column name or the row; a new kind whose text quotes no value must
// be excluded too, or the value would land in the wrong place.
bool quotesValue(Kind kind)
{
    return kind != Kind::DivideByZero && kind != Kind::ModulusByZero && kind != Kind::TwoDates
        && kind != Kind::DateInTwoValueOperation && kind != Kind::ResultOutOfRange
        && kind != Kind::NoRealResult;
}

// Result texts shared by several evaluators; the failures returned beside them tell which value
// was at fault and why.
const QString NumberExpected = QStringLiteral("Error: number expected");
const QString BooleanExpected = QStringLiteral("Error: boolean expected");
const QString IntegerExpected = QStringLiteral("Error: integer expected");
const QString InvalidOperation = QStringLiteral("Error: invalid operation");
const QString DateExpected = QStringLiteral("Error: date expected");

CalculateResult failed(const QString &text, std::initializer_list<CalculateFailure> failures)
{
    return {text, QList<CalculateFailure>(failures)};
}

CalculateResult succeeded(const QString &text)
{
    return {text, {}};
}

QString integerText(qint64 value)
{
    return formatInteger(value, false);
}

QString numberText(double value)
{
    return formatNumber(value, false, -1, true);
}

// A NaN or an infinity is no result: finite values whose result has no real value, or lies beyond the
// range of a double, fail.
template<typename Write>
CalculateResult numberResult(double value, const Write &write)
{
    // -8 to the power 0.5 is NaN and ends here; 10 to the power 400 is an infinity and ends in the
    // next test. write therefore sees finite values only.
    if (std::isnan(value))
        return failed(QStringLiteral("Error: no real result"), {{1, Kind::NoRealResult}});
    if (std::isinf(value))
        return failed(QStringLiteral("Error: result out of range"), {{1, Kind::ResultOutOfRange}});
    return succeeded(write(value));
}

CalculateResult numberResult(double value)
{
    return numberResult(value, numberText);
}

double readNumber(const QString &text, bool *ok)
{
    return parseDouble(text, false, true, ok);
}

// The 32-bit integers of "% Modulus", the bitwise operations, day counts and time parts.
int readInteger(const QString &text, bool *ok)
{
    return parseInt(text, false, false, ok);
}

// Result dates take the format of the first value, even when the second was read in another one.
QString dateText(const QDate &date, const CalculateDateMode &dates)
{
    return formatDateWithFormat(date, dates.format1);
}

// A double result of ceil, floor or round: integer text while it fits in 64 bits.
QString wholeNumberText(double value)
{
    // The largest qint64 is 2^63 - 1, so the upper bound is exclusive, while -2^63 itself fits and
    // is included. Casting a double outside this range to qint64 would be undefined behaviour.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= -limit && value < limit)
        return integerText(qint64(value));
    return numberText(value);
}

// Two values, neither read as a date: booleans for the logic operations, numbers otherwise.
CalculateResult evaluateBooleans(Op operation, const QString &value1, const QString &value2)
{
    // Both texts are parsed before either is judged, so a row with two bad values reports both of
    // them.
    bool ok1 = false;
    bool ok2 = false;
    const bool a = parseBool(value1, true, true, &ok1);
    const bool b = parseBool(value2, true, true, &ok2);
    if (!ok1 && !ok2)
        return failed(BooleanExpected, {{1, Kind::NotValidValue}, {2, Kind::NotValidValue}});
    if (!ok1)
        return failed(BooleanExpected, {{1, Kind::NotValidValue}});
    if (!ok2)
        return failed(BooleanExpected, {{2, Kind::NotValidValue}});
    if (operation == Op::Or)
        return succeeded(boolText(a || b));
    if (operation == Op::And)
        return succeeded(boolText(a && b));
    // Only Xor is left here, and on two booleans exclusive or is the same as being unequal.
    return succeeded(boolText(a != b));
}

// "% Modulus" and the bitwise operations: both values as 32-bit integers.
CalculateResult evaluateIntegers(Op operation, const QString &value1, const QString &value2)
{
    // The first bad value ends the evaluation, so at most one failure is reported. evaluateNumbers
    // has already read both texts as doubles, so what fails here is a number that readInteger does
    // not accept.
    bool ok = false;
    const int a = readInteger(value1, &ok);
    if (!ok)
        return failed(InvalidOperation, {{1, Kind::NotInteger}});
    const int b = readInteger(value2, &ok);
    if (!ok)
        return failed(InvalidOperation, {{2, Kind::NotInteger}});
    switch (operation) {
    case Op::Modulus:
        // Zero has to be caught before the remainder is taken, as integer division by 0 is
        // undefined. The remainder keeps the sign of the first value: -7 and 3 give -1, not 2.
        if (b == 0)
            return failed(InvalidOperation, {{2, Kind::ModulusByZero}});
        // The smallest int divided by -1 overflows (and traps); every remainder by -1 is 0.
        return succeeded(numberText(b == -1 ? 0 : a % b));
    case Op::AndBitwise:
        return succeeded(numberText(a & b));
    case Op::OrBitwise:
        return succeeded(numberText(a | b));
    // XorBitwise is the one operation left of those evaluateNumbers sends here. For 6 and 3 the
    // bitwise results are 2 for and, 7 for or, and 5 for this one.
    default:
        return succeeded(numberText(a ^ b));
    }
}

// Whether two values are read as numbers and the operation worked out on them alone.
bool isArithmetic(Op operation)
{
    // PreparedCalculation chooses its direct path by this answer too. An operation added here also
    // needs a case in evaluateArithmetic, whose default works out the minimum.
    switch (operation) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Power:
    case Op::Maximum:
    case Op::Minimum:
        return true;
    default:
        return false;
    }
}

// Both values read as numbers by read(1, ok) and read(2, ok), or the failure of those that are not.
template<typename Read>
bool readNumbers(const Read &read, double &a, double &b, CalculateResult &failure)
{
    // failure is written only when a value cannot be read, so it means something to the caller
    // only after a false return. The reader gets the value number rather than the text, which lets
    // callers with different text types and parsers share this check.
    bool ok1 = false;
    bool ok2 = false;
    a = read(1, &ok1);
    b = read(2, &ok2);
    if (!ok1 && !ok2)
        failure = failed(NumberExpected, {{1, Kind::NotValidValue}, {2, Kind::NotValidValue}});
    else if (!ok1)
        failure = failed(NumberExpected, {{1, Kind::NotValidValue}});
    else if (!ok2)
        failure = failed(NumberExpected, {{2, Kind::NotValidValue}});
    return ok1 && ok2;
}

// The arithmetic operations on two numbers read from the texts a and b, results written by write.
template<typename Write>
CalculateResult evaluateArithmetic(Op operation, double a, double b, QStringView textA, QStringView textB,
                                   const Write &write)
{
    switch (operation) {
    case Op::Add:
    case Op::Subtract: {
        // The one sum: two plain decimals add up exactly, as typed.
        RunningSum sum;
        // The typed texts go along with the doubles because doubles alone make 0.30000000000000004
        // of 0.1 plus 0.2.
        sum.add(a, textA);
        if (operation == Op::Add)
            sum.add(b, textB);
        else
            sum.subtract(b, textB);
        return numberResult(sum.value(), write);
    }
    case Op::Multiply:
        return numberResult(a * b, write);
    case Op::Divide:
        // Tested before dividing, so that the failure names the second value instead of an
        // infinity being reported as out of range. A negative zero compares equal to 0 and is
        // caught as well.
        if (b == 0)
            return failed(QStringLiteral("Error: divide by 0"), {{2, Kind::DivideByZero}});
        return numberResult(a / b, write);
    case Op::Power:
        return numberResult(std::pow(a, b), write);
    // Maximum and Minimum pick one of the two inputs and compute nothing new, so they do without
    // the check in numberResult.
    case Op::Maximum:
        return succeeded(write(std::max(a, b)));
    default:
        return succeeded(write(std::min(a, b)));
    }
}

CalculateResult evaluateNumbers(Op operation, const QString &value1, const QString &value2)
{
    double a = 0;
    double b = 0;
    CalculateResult failure;
    // The integer operations pass through this reading too, so text that is no number at all fails
    // with "number expected" before evaluateIntegers asks for integers.
    if (!readNumbers([&](int value, bool *ok) { return readNumber(value == 1 ? value1 : value2, ok); }, a, b,
                     failure))
        return failure;
    if (isArithmetic(operation))
        return evaluateArithmetic(operation, a, b, value1, value2, numberText);
    switch (operation) {
    case Op::Modulus:
    case Op::AndBitwise:
    case Op::OrBitwise:
    case Op::XorBitwise:
        return evaluateIntegers(operation, value1, value2);
    default:
        return succeeded(QString());
    }
}

CalculateResult evaluateTwoDates(Op operation, const QString &value1, const QString &value2,
                                 const CalculateDateMode &dates)
{
    // Each text is read in its own format, so the two dates may be written differently.
    const QDate a = parseDate(value1, dates.format1);
    const QDate b = parseDate(value2, dates.format2);
    if (!a.isValid() && !b.isValid())
        return failed(DateExpected, {{1, Kind::NotValidDate}, {2, Kind::NotValidDate}});
    if (!a.isValid())
        return failed(DateExpected, {{1, Kind::NotValidDate}});
    if (!b.isValid())
        return failed(DateExpected, {{2, Kind::NotValidDate}});
    switch (operation) {
    case Op::Subtract:
        // daysTo counts from the second date to the first: 2024-03-01 minus 2024-02-28 gives 2,
        // and the other way round -2.
        return succeeded(integerText(b.daysTo(a)));
    case Op::Maximum:
        return succeeded(dateText(std::max(a, b), dates));
    case Op::Minimum:
        return succeeded(dateText(std::min(a, b), dates));
    default:
        // Operations such as Add or Multiply have no meaning for two dates. The failure is filed
        // under value 1, but its message quotes neither value.
        return failed(InvalidOperation, {{1, Kind::TwoDates}});
    }
}

CalculateResult evaluateDateAndValue(Op operation, const QString &value1, const QString &value2,
                                     const CalculateDateMode &dates)
{
    // The date is checked before the operation and the operation before the day count, so an
    // unreadable date is reported as such whatever the operation is.
    const QDate date = parseDate(value1, dates.format1);
    if (!date.isValid())
        return failed(DateExpected, {{1, Kind::NotValidDate}});
    if (operation != Op::Add && operation != Op::Subtract)
        return failed(InvalidOperation, {{1, Kind::DateInTwoValueOperation}});
    bool ok = false;
    const int days = readInteger(value2, &ok);
    if (!ok)
        return failed(IntegerExpected, {{2, Kind::NotInteger}});
    // The day count is widened to 64 bits before it is negated, because -2147483648 has no
    // positive counterpart in 32 bits.
    return succeeded(dateText(date.addDays(operation == Op::Add ? days : -qint64(days)), dates));
}

CalculateResult evaluateTwoValues(Op operation, const QString &value1, const QString &value2,
                                  const CalculateDateMode &dates)
{
    // These operations come before the date checks, so a value marked as a date is still searched
    // or compared as the text it is.
    switch (operation) {
    case Op::LevDistance:
        return succeeded(integerText(levenshteinDistance(value1, value2)));
    case Op::IndexOf: {
        // value1 is the text looked for and value2 the text searched. Results count from 1: "b" in
        // "abcb" is found at index 1 and gives 2. No match gives an empty text and is not a
        // failure.
        const int at = value2.indexOf(value1, 0, Qt::CaseSensitive);
        return succeeded(at < 0 ? QString() : integerText(characterPosition(value2, at) + 1));
    }
    case Op::LastIndexOf: {
        // An empty search text is answered without a search, by the position just after the last
        // character: 4 for "abc".
        if (value1.isEmpty())
            return succeeded(integerText(characterCount(value2) + 1));
        const int at = value2.lastIndexOf(value1, -1, Qt::CaseSensitive);
        return succeeded(at < 0 ? QString() : integerText(characterPosition(value2, at) + 1));
    }
    case Op::Occurrences:
        // QString::count includes overlapping matches, so "aa" occurs twice in "aaa". An empty
        // value1 would match at every position and gives an empty text instead.
        return succeeded(value1.isEmpty() ? QString() : integerText(value2.count(value1, Qt::CaseSensitive)));
    default:
        break;
    }
    // Two dates must be tested for first: the next test looks at value1 alone and would have the
    // second date read as a number of days.
    if (dates.value1IsDate && dates.value2IsDate)
        return evaluateTwoDates(operation, value1, value2, dates);
    if (dates.value1IsDate)
        return evaluateDateAndValue(operation, value1, value2, dates);
    if (operation == Op::Or || operation == Op::And || operation == Op::Xor)
        return evaluateBooleans(operation, value1, value2);
    return evaluateNumbers(operation, value1, value2);
}

CalculateResult msecsToDateTime(const QString &value)
{
    bool ok = false;
    // Three things can fail in turn, each with its own kind: the text is no integer, the integer
    // gives no valid QDateTime, or the date has no ISO text. A value of 0 gives midnight of
    // 1970-01-01 in UTC.
    const qint64 msecs = parseLongLong(value, false, false, &ok);
    if (!ok)
        return failed(IntegerExpected, {{1, Kind::MSecsNotInteger}});
    const QDateTime dateTime = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    if (!dateTime.isValid())
        return failed(QStringLiteral("Error: msecs since epoch expected"), {{1, Kind::MSecsNotDateTime}});
    // Years beyond 9999 have no ISO text.
    const QString text = isoDateTimeText(dateTime);
    if (text.isEmpty())
        return failed(QStringLiteral("Error: Date out of range"), {{1, Kind::MSecsBeyondIsoDates}});
    return succeeded(text);
}

CalculateResult dateTimeToMSecs(const QString &value)
{
    // White space around the text is dropped before parsing. The result counts from the start of
    // 1970 in UTC, so midnight UTC of 1970-01-02 gives 86400000.
    const QDateTime dateTime = parseIsoDateTime(value.trimmed());
    if (!dateTime.isValid())
        return failed(QStringLiteral("Error: ISO datetime expected"), {{1, Kind::NotIsoDateTime}});
    return succeeded(integerText(dateTime.toMSecsSinceEpoch()));
}

CalculateResult julianDayToDate(const QString &value)
{
    bool ok = false;
    const qint64 day = parseLongLong(value, false, false, &ok);
    if (!ok)
        return failed(IntegerExpected, {{1, Kind::JulianDayNotInteger}});
    // Day 2451545, for example, is 2000-01-01.
    const QDate date = QDate::fromJulianDay(day);
    if (!date.isValid())
        return failed(QStringLiteral("Error: Julian days expected"), {{1, Kind::NotJulianDay}});
    // Qt gives no ISO text for years outside 0 to 9999, so an empty text here means a valid date
    // that cannot be written, which gets a kind of its own.
    const QString text = date.toString(Qt::ISODate);
    if (text.isEmpty())
        return failed(QStringLiteral("Error: Date out of range"), {{1, Kind::JulianDayBeyondIsoDates}});
    return succeeded(text);
}

CalculateResult msecsToTime(const QString &value)
{
    bool ok = false;
    const qint64 msecs = parseLongLong(value, false, false, &ok);
    if (!ok)
        return failed(IntegerExpected, {{1, Kind::DurationNotInteger}});
    // Refusing negative values keeps the quotient and the remainder below from being negative, so
    // QTime is given a point within one day.
    if (msecs < 0 || msecs > 1000000000000000LL)
        return failed(QStringLiteral("Error: integer out of expected range"),
                      {{1, Kind::DurationOutOfRange}});
    constexpr qint64 day = 86400000;
    // QTime wraps at 24 hours, so whole days are split off and put back into the hours: 90061001
    // is 1 day and 3661001 msecs, written 25:01:01.001. The remainder is below 86400000 and so
    // fits the cast to int.
    const qint64 days = msecs / day;
    const QTime time = QTime(0, 0).addMSecs(int(msecs - days * day));
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(QString::number(time.hour() + 24 * days).rightJustified(2, QLatin1Char('0')),
                            QString::number(time.minute()).rightJustified(2, QLatin1Char('0')),
                            QString::number(time.second()).rightJustified(2, QLatin1Char('0')));
    // The fraction is written only when there is one: 1000 gives 00:00:01 and 1005 gives
    // 00:00:01.005.
    if (time.msec() > 0)
        text += QLatin1Char('.') + QString::number(time.msec()).rightJustified(3, QLatin1Char('0'));
    return succeeded(text);
}

CalculateResult timeToMSecs(const QString &value)
{
    // Whatever makes the text unreadable, the answer is this one result, so it is made once for
    // all the exits.
    const CalculateResult notTime
        = failed(QStringLiteral("Error: h:m:s(.z) time expected"), {{1, Kind::NotTime}});
    // Two parts are hours and minutes, not minutes and seconds: "1:30" gives 5400000. Empty parts
    // are kept, so "1::3" has three parts and its missing minutes are not skipped over.
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 2 && parts.size() != 3)
        return notTime;
    bool ok = false;
    const int hours = readInteger(parts.at(0), &ok);
    if (!ok)
        return notTime;
    const int minutes = readInteger(parts.at(1), &ok);
    if (!ok)
        return notTime;
    int seconds = 0;
    qint64 msecs = 0;
    if (parts.size() == 3) {
        const QStringList pieces = parts.at(2).split(QLatin1Char('.'), Qt::KeepEmptyParts);
        if (pieces.size() > 2)
            return notTime;
        seconds = readInteger(pieces.at(0), &ok);
        if (!ok)
            return notTime;
        if (pieces.size() == 2) {
            // The fraction is read as a number in the default locale, so with its decimal point.
            const double fraction
                = parseDouble(QLatin1Char('0') + decimalPoint() + pieces.at(1), true, false, &ok);
            if (!ok)
                return notTime;
            // Rounds to the nearest msec, so the fraction "5" gives 500 and "1234" gives 123.
            msecs = qint64(std::floor(fraction * 1000 + 0.5));
        }
    }
    // Hours have no upper limit, which lets the durations that msecsToTime writes be read back:
    // 25:01:01.001 gives 90061001.
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || msecs < 0 || msecs > 999)
        return notTime;
    // The parts are widened before multiplying, as 597 hours in msecs already exceed 32 bits.
    return succeeded(
        integerText(qint64(hours) * 3600000 + qint64(minutes) * 60000 + qint64(seconds) * 1000 + msecs));
}

// Used from both sides: evaluateDate accepts these operations, and evaluateNumber refuses them for
// a value not marked as a date. One missing from this list would run on in evaluateNumber to the
// logarithm default.
bool isDatePartOperation(Op operation)
{
    switch (operation) {
    case Op::DayOfWeek:
    case Op::DayOfMonth:
    case Op::DayOfYear:
    case Op::Month:
    case Op::Year:
    case Op::WeekOfYear:
    case Op::DateToJulianDay:
    case Op::Quarter:
    case Op::DaysInMonth:
    case Op::DaysInYear:
        return true;
    default:
        return false;
    }
}

CalculateResult evaluateDate(Op operation, const QString &value, const CalculateDateMode &dates)
{
    // The operation is checked before the text is parsed, so Abs on a date reports the operation,
    // even when the date is unreadable as well.
    if (!isDatePartOperation(operation) && operation != Op::Increment && operation != Op::Decrement)
        return failed(InvalidOperation, {{1, Kind::DateInOneValueOperation}});
    const QDate date = parseDate(value, dates.format1);
    if (!date.isValid())
        return failed(DateExpected, {{1, Kind::NotValidDate}});
    switch (operation) {
    case Op::Increment:
        return succeeded(dateText(date.addDays(1), dates));
    case Op::Decrement:
        return succeeded(dateText(date.addDays(-1), dates));
    case Op::DayOfWeek:
        return succeeded(integerText(date.dayOfWeek()));
    case Op::DayOfMonth:
        return succeeded(integerText(date.day()));
    case Op::DayOfYear:
        return succeeded(integerText(date.dayOfYear()));
    case Op::Month:
        return succeeded(integerText(date.month()));
    case Op::Year:
        return succeeded(integerText(date.year()));
    case Op::DaysInMonth:
        return succeeded(integerText(date.daysInMonth()));
    case Op::DaysInYear:
        return succeeded(integerText(date.daysInYear()));
    case Op::DateToJulianDay:
        return succeeded(integerText(date.toJulianDay()));
    case Op::Quarter:
        // Integer division groups the months by three: month 3 gives 2 / 3 + 1 = 1 and month 4
        // gives 3 / 3 + 1 = 2.
        return succeeded(integerText((date.month() - 1) / 3 + 1));
    default: {
        int year = 0;
        // Only WeekOfYear gets here. The year is the one the ISO week belongs to, which can differ
        // from the date's own: 2021-01-01 gives "2020,53". Padding makes the texts of four-digit
        // years sort in order of time.
        const int week = date.weekNumber(&year);
        return succeeded(QStringLiteral("%1,%2").arg(integerText(year).rightJustified(4, QLatin1Char('0')),
                                                     integerText(week).rightJustified(2, QLatin1Char('0'))));
    }
    }
}

double logarithm(Op operation, double x)
{
    if (operation == Op::Log10)
        return std::log10(x);
    if (operation == Op::Log2)
        return std::log2(x);
    return std::log(x);
}

CalculateResult evaluateNumber(Op operation, const QString &value)
{
    // Fails before any parsing, even if the text looks like a date: only the mark in
    // CalculateDateMode counts.
    if (isDatePartOperation(operation))
        return failed(DateExpected, {{1, Kind::NotValidDate}});
    bool ok = false;
    // This reading decides whether the value is a number at all; the 64-bit reading below only
    // chooses how the result is worked out.
    const double x = readNumber(value, &ok);
    if (!ok)
        return failed(NumberExpected, {{1, Kind::NotNumber}});
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    bool whole = false;
    // Whole numbers get their own path because doubles hold them exactly only up to 2^53.
    // 9007199254740993 plus 1 gives 9007199254740994 here, while x has already been rounded to
    // 9007199254740992.
    const qint64 n = parseLongLong(value, false, true, &whole);
    // At the 64-bit ends the result would overflow: those values take the fraction path.
    if (whole
        && ((operation == Op::Abs && n == smallest) || (operation == Op::Increment && n == largest)
            || (operation == Op::Decrement && n == smallest)))
        whole = false;
    const CalculateResult notAboveZero
        = failed(QStringLiteral("Error: >0 expected"), {{1, Kind::NotAboveZero}});
    if (whole) {
        switch (operation) {
        case Op::Abs:
            return succeeded(integerText(n < 0 ? -n : n));
        case Op::Ceiling:
        case Op::Floor:
        case Op::Round:
            return succeeded(integerText(n));
        case Op::Sign:
            return succeeded(integerText(n > 0 ? 1 : (n < 0 ? -1 : 0)));
        case Op::Increment:
            return succeeded(integerText(n + 1));
        case Op::Decrement:
            return succeeded(integerText(n - 1));
        default:
            // Only the three logarithms reach this default. From 1 upwards their results are
            // finite, so numberResult is not needed.
            if (n < 1)
                return notAboveZero;
            return succeeded(numberText(logarithm(operation, double(n))));
        }
    }
    switch (operation) {
    case Op::Abs:
        return numberResult(std::fabs(x));
    case Op::Ceiling:
        return succeeded(wholeNumberText(std::ceil(x)));
    case Op::Floor:
        return succeeded(wholeNumberText(std::floor(x)));
    case Op::Round:
        // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
        return succeeded(wholeNumberText(std::floor(x + 0.5)));
    case Op::Sign:
        return succeeded(integerText(x > 0 ? 1 : (x < 0 ? -1 : 0)));
    case Op::Increment:
        return numberResult(x + 1);
    case Op::Decrement:
        return numberResult(x - 1);
    default:
        // Tested first, because the logarithm of 0 is an infinity and that of a negative number
        // NaN, which numberResult would report as failures of the result instead of the value.
        if (x <= 0)
            return notAboveZero;
        return numberResult(logarithm(operation, x));
    }
}

CalculateResult evaluateOneValue(Op operation, const QString &value, const CalculateDateMode &dates)
{
    // These operations read the text in their own way, so a date mark on the value makes no
    // difference to them.
    switch (operation) {
    case Op::Length:
        return succeeded(integerText(characterCount(value)));
    case Op::WordCount:
        return succeeded(integerText(wordCount(value)));
    case Op::MSecsToDateTime:
        return msecsToDateTime(value);
    case Op::DateTimeToMSecs:
        return dateTimeToMSecs(value);
    case Op::JulianDayToDate:
        return julianDayToDate(value);
    case Op::MSecsToTime:
        return msecsToTime(value);
    case Op::TimeToMSecs:
        return timeToMSecs(value);
    default:
        break;
    }
    if (dates.value1IsDate)
        return evaluateDate(operation, value, dates);
    return evaluateNumber(operation, value);
}

} // namespace

QString calculateOperationText(CalculateOperation operation)
{
    const OperationEntry *entry = entryOf(operation);
    return entry ? QString::fromUtf8(entry->text) : QString();
}

CalculateOperation calculateOperationFromText(const QString &text)
{
    // The match is exact, including case and the leading sign. Text that matches no entry gives
    // Add, so the caller cannot tell it from "+ Add".
    for (const OperationEntry &entry : Catalogue) {
        if (text == QLatin1String(entry.text))
            return entry.operation;
    }
    return Op::Add;
}

QList<CalculateOperation> calculateOperationOrder()
{
    QList<CalculateOperation> order;
    for (const OperationEntry &entry : Catalogue)
        order.append(entry.operation);
    return order;
}

bool isTwoValueOperation(CalculateOperation operation)
{
    // An operation that is not in the catalogue counts as taking one value.
    const OperationEntry *entry = entryOf(operation);
    return entry && entry->twoValues;
}

QString calculateOperationSymbol(CalculateOperation operation)
{
    const QString text = calculateOperationText(operation);
    // Relies on the numeric order of the enumeration: operations up to Power, and Modulus, are cut
    // at the first space, so "+ Add" gives "+".
    if (int(operation) <= int(Op::Power) || operation == Op::Modulus)
        return text.section(QLatin1Char(' '), 0, 0);
    return text;
}

CalculateResult evaluateCalculation(CalculateOperation operation, const QString &value1,
                                    const QString &value2, const CalculateDateMode &dates)
{
    // For a one-value operation value2 is ignored, whatever it holds.
    if (isTwoValueOperation(operation))
        return evaluateTwoValues(operation, value1, value2, dates);
    return evaluateOneValue(operation, value1, dates);
}

// The date test has to match evaluateTwoValues, which turns to dates only when the first value is
// marked. A mark on the second value alone leaves the calculation arithmetic in both places.
PreparedCalculation::PreparedCalculation(CalculateOperation operation, const CalculateDateMode &dates)
    : m_operation(operation)
    , m_dates(dates)
    , m_arithmetic(isArithmetic(operation) && !dates.value1IsDate)
{ }

CalculateResult PreparedCalculation::evaluate(QStringView value1, QStringView value2) const
{
    // Operations outside the direct path need QString copies of both views; arithmetic works on
    // the views themselves, with m_reader and m_writer in place of readNumber and numberText.
    if (!m_arithmetic)
        return evaluateCalculation(m_operation, value1.toString(), value2.toString(), m_dates);
    double a = 0;
    double b = 0;
    CalculateResult failure;
    if (!readNumbers([&](int value, bool *ok) { return m_reader.read(value == 1 ? value1 : value2, ok); }, a,
                     b, failure))
        return failure;
    return evaluateArithmetic(m_operation, a, b, value1, value2,
                              [&](double value) { return m_writer.write(value); });
}

QString calculateFailureMessage(CalculateFailureKind kind, bool fromColumn, const QString &value,
                                const QString &columnName, int row)
{
    const MessagePair *pair = nullptr;
    for (const MessagePair &message : Messages) {
        if (message.kind == kind)
            pair = &message;
    }
    if (!pair)
        return QString();
    // Kinds without a column form, such as TwoDates, use the constant form even when the value
    // came from a column.
    const bool columnForm = fromColumn && pair->columnForm;
    const QString form = QString::fromUtf8(columnForm ? pair->columnForm : pair->constantForm);
    // The row is written as given, with nothing added, so the caller passes the number to be
    // shown.
    const QString rowText = QString::number(row);
    // One pass over the markers, so a quoted value that holds "%1" is never filled again.
    if (quotesValue(kind))
        return columnForm ? form.arg(value, columnName, rowText) : form.arg(value, rowText);
    return columnForm ? form.arg(columnName, rowText) : form.arg(rowText);
}
