#pragma once

#include "core/numbers.h"

#include <QList>
#include <QString>
#include <QStringView>

// The operations of the Calculate transform. The numbers never change; the choice texts are what
// documents store.
enum class CalculateOperation : int {
    Add = 0,
    Subtract = 1,
    Multiply = 2,
    Divide = 3,
    Power = 4,
    Abs = 5,
    Ceiling = 6,
    Floor = 7,
    Round = 8,
    Sign = 9,
    Increment = 10,
    Decrement = 11,
    DayOfWeek = 12,
    DayOfMonth = 13,
    DayOfYear = 14,
    Month = 15,
    Year = 16,
    MSecsToDateTime = 17,
    DateTimeToMSecs = 18,
    Length = 19,
    Log10 = 20,
    Ln = 21,
    Modulus = 22,
    WeekOfYear = 23,
    DateToJulianDay = 24,
    LevDistance = 25,
    Maximum = 26,
    Minimum = 27,
    Or = 28,
    And = 29,
    Xor = 30,
    Log2 = 31,
    IndexOf = 32,
    LastIndexOf = 33,
    JulianDayToDate = 34,
    Quarter = 35,
    WordCount = 36,
    DaysInMonth = 37,
    DaysInYear = 38,
    Occurrences = 39,
    MSecsToTime = 40,
    TimeToMSecs = 41,
    AndBitwise = 42,
    OrBitwise = 43,
    XorBitwise = 44
};

// Empty for a value outside the catalogue.
QString calculateOperationText(CalculateOperation operation);
// The operation with exactly this choice text; Add when none has it.
CalculateOperation calculateOperationFromText(const QString &text);
// Every operation in the order of the choices.
QList<CalculateOperation> calculateOperationOrder();
bool isTwoValueOperation(CalculateOperation operation);
// "+" to "%" for the six operators, the whole choice text otherwise.
QString calculateOperationSymbol(CalculateOperation operation);

// Why a value did not suit the operation; each kind has a warning in a column form and a constant
// form (calculateFailureMessage).
enum class CalculateFailureKind : int {
    NotValidValue,
    NotNumber,
    NotInteger,
    DivideByZero,
    ModulusByZero,
    NotValidDate,
    TwoDates,
    DateInTwoValueOperation,
    DateInOneValueOperation,
    NotAboveZero,
    MSecsNotInteger,
    MSecsNotDateTime,
    NotIsoDateTime,
    JulianDayNotInteger,
    NotJulianDay,
    JulianDayBeyondIsoDates,
    DurationNotInteger,
    DurationOutOfRange,
    NotTime,
    MSecsBeyondIsoDates,
    ResultOutOfRange,
    NoRealResult
};

struct CalculateFailure
{
    // 1 or 2: the value the failure speaks of.
    int value = 1;
    CalculateFailureKind kind = CalculateFailureKind::NotValidValue;

    friend bool operator==(const CalculateFailure &a, const CalculateFailure &b)
    {
        return a.value == b.value && a.kind == b.kind;
    }
};

struct CalculateResult
{
    // The new cell: the result, an error text or nothing.
    QString text;
    // In order, value 1's before value 2's.
    QList<CalculateFailure> failures;
};

// The dates of a run: whether each value is read as a date and the format each is read with.
struct CalculateDateMode
{
    bool value1IsDate = false;
    bool value2IsDate = false;
    QString format1;
    QString format2;
};

// One row of a calculation. value2 is ignored by one-value operations; dates are written in
// format 1. Keeps no state.
CalculateResult evaluateCalculation(CalculateOperation operation, const QString &value1,
                                    const QString &value2, const CalculateDateMode &dates);

// evaluateCalculation for the rows of one run, made once for them: numbers are read and written in
// the default locale as it is when the calculation is made, and values are read in place. Keeps
// no state between rows, so that rows may be worked out on several threads at once.
class PreparedCalculation
{
public:
    PreparedCalculation(CalculateOperation operation, const CalculateDateMode &dates);
    CalculateResult evaluate(QStringView value1, QStringView value2) const;

private:
    CalculateOperation m_operation;
    CalculateDateMode m_dates;
    // Whether the operation is arithmetic on two numbers, worked out here.
    bool m_arithmetic;
    NumberReader m_reader;
    NumberWriter m_writer;
};

// The warning line of a failure: the column form when the value came from a column (columnName is
// its display name), else the constant form. value is the text as read, row is 1-based.
QString calculateFailureMessage(CalculateFailureKind kind, bool fromColumn, const QString &value,
                                const QString &columnName, int row);
