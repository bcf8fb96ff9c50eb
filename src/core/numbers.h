#pragma once

#include <QChar>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

// Reading and writing numbers in cells, options and parameters. Every function
// works in the default locale, taken afresh at each call, so a change of the
// default locale applies at once. Parse failures are values: 0 (false for
// parseBool) and *ok = false; ok may be null. "nan", "inf" and "-inf" in any
// case are never numbers, and no parsed number is NaN or infinite.

double parseDouble(const QString &text, bool emptyIsZero = false, bool removeCurrency = true,
                   bool *ok = nullptr);
double parseDoubleInLocale(const QLocale &locale, QStringView text, bool emptyIsZero = false,
                           bool removeCurrency = true, bool *ok = nullptr);
// The valid values in input order; invalid texts are left out.
QVector<double> parseDoubleList(const QStringList &texts, bool emptyIsZero = false,
                                bool removeCurrency = true);
// parseDouble(text, false, removeCurrency, ok) for the cells of a column read in place, in the
// default locale as it is when the reader is made.
class NumberReader
{
public:
    explicit NumberReader(bool removeCurrency = true);
    double read(QStringView text, bool *ok) const;

private:
    QLocale m_locale;
    bool m_plain;
    bool m_removeCurrency;
};
int parseInt(const QString &text, bool emptyIsZero = false, bool removeCurrency = true, bool *ok = nullptr);
qint64 parseLongLong(const QString &text, bool emptyIsZero = false, bool removeCurrency = true,
                     bool *ok = nullptr);
// parseInt(text, false, true, ok) for the cells of a column read in place: plain digits, an
// optional '-' and no leading zero, are read here where the default locale as it is when the
// reader is made writes numbers plainly, any other text as parseInt reads it. plain, where given,
// tells whether the text was read here.
class IntegerReader
{
public:
    IntegerReader();
    int read(QStringView text, bool *ok, bool *plain = nullptr) const;

private:
    bool m_plain;
};
// "true"/"false" in any case; with allowNumbers a number, true when not 0. An
// empty text is always invalid.
bool parseBool(QStringView text, bool emptyIsInvalid = true, bool allowNumbers = false, bool *ok = nullptr);
// Removes every character of the Unicode category Sc (currency symbol).
void removeCurrencySymbols(QString &text);
// The JSON number grammar, on the trimmed text.
bool isJsonNumber(QStringView text);
QChar decimalPoint();

// The exponent of the lowest set bit of a finite number that is not zero.
int lowestBitExponent(double value);
// The fewest decimal digits that read back as a finite number above 0, into digits (room for
// 17), and the power of ten of the first: value is d.ddd x 10^*exponent. Gives the digit count.
int shortestDigits(double value, char *digits, int *exponent);

// decimals -1 means automatic: 15 minus the number of integer digits.
QString formatNumber(double value, bool groupSeparators = false, int decimals = -1, bool trimZeros = true);
QString formatInteger(qint64 value, bool groupSeparators = false);
// formatInteger(value) for the rows of a run, in the default locale as it is when the writer is
// made; one writer may serve several threads at once.
class IntegerWriter
{
public:
    IntegerWriter();
    QString write(qint64 value) const;

private:
    QLocale m_locale;
    bool m_plain;
};
// A result as formatNumber(value) writes it, or the null text for a value beyond the range of a
// double: finite values can add up past the largest one, and such a sum is no result, its cell
// left empty.
QString resultNumberText(double value);
// formatNumber(value) with its defaults for the rows of a run, in the default locale as it is when
// the writer is made; one writer may serve several threads at once.
class NumberWriter
{
public:
    NumberWriter();
    QString write(double value) const;
    // resultNumberText(value) with this writer.
    QString writeResult(double value) const;

private:
    QLocale m_locale;
    bool m_plain;
};
// formatNumber with its defaults, joined by ",".
QString formatNumberList(const QVector<double> &values);
QString percentText(double fraction, double minimumPercent, int decimals, bool trimZeros);
QString boolText(bool value);
// Angle in [0, 6.2824); the connection layout uses the same period for a full
// turn. A non-finite angle gives NaN.
double normalizeAngle(double angle);

// The number rule for a text that is already trimmed: not "nan", "inf" or
// "-inf" in any case, and read by the locale's conversion to a finite double.
double readTrimmedNumber(const QLocale &locale, QStringView trimmed, bool *ok);
