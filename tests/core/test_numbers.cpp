/*
 * Tests the conversion between numbers and text: doubles, integers, booleans, lists and
 * percentages, and also the wrapping of angles. Some tests take exact results from data tables.
 * Others hold a reader or writer object, or a shorter way of converting, against the plain
 * function or QLocale itself. Many of the functions follow the default QLocale, which the whole
 * process shares, so tests set it before converting and cleanup puts English back afterwards.
 * Functions under test are called with a leading :: where a slot has the same name.
 */
#include "testregistry.h"

#include "core/numbers.h"
#include "core/typeddigits.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Language and territory are both fixed, so separators do not depend on the machine: 1,234.5 here
// and 1.234,5 in German.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

// A slot ending in _data fills the table for the slot named without that ending, which QtTest then
// runs once for each row.
class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row, also when a check failed and
    // returned early, so a changed default locale does not reach the next one.
    void cleanup() { QLocale::setDefault(english); }

    void parseDouble_data();
    void parseDouble();
    void parseDoubleFollowsDefaultLocale();
    void parseDoubleList();
    void numberReaderReadsAsParseDouble();
    void plainDecimalsReadAsTheLocaleDoes();
    void parseInt_data();
    void parseInt();
    void integerReaderReadsAsParseInt_data();
    void integerReaderReadsAsParseInt();
    void parseBool_data();
    void parseBool();
    void removeCurrencySymbols();
    void isJsonNumber_data();
    void isJsonNumber();
    void keepsTypedDigits_data();
    void keepsTypedDigits();
    void formatNumber_data();
    void formatNumber();
    void plainNumbersWrittenAsTheLocaleDoes();
    void numberWriterWritesAsFormatNumber_data();
    void numberWriterWritesAsFormatNumber();
    void resultNumberText_data();
    void resultNumberText();
    void formatInteger();
    void integerWriterWritesAsFormatInteger_data();
    void integerWriterWritesAsFormatInteger();
    void percentText();
    void normalizeAngle_data();
    void normalizeAngle();
    void normalizeAngleNonFinite();
};

void TestNumbers::parseDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyIsZero");
    QTest::addColumn<bool>("removeCurrency");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("spaced") << " 12.5 " << false << true << true << 12.5;
    QTest::newRow("grouped") << "1,234.5" << false << true << true << 1234.5;
    QTest::newRow("exponent") << "-1e3" << false << true << true << -1000.0;
    // The words for non-finite values are refused with 0, whatever their case, sign or surrounding
    // space.
    QTest::newRow("NaN") << "NaN" << false << true << false << 0.0;
    QTest::newRow("INF") << "INF" << false << true << false << 0.0;
    QTest::newRow("-Inf") << "-Inf" << false << true << false << 0.0;
    QTest::newRow("spaced nan") << "  nan " << false << true << false << 0.0;
    QTest::newRow("+inf") << "+inf" << false << true << false << 0.0;
    // Past the largest double, about 1.8e308, the text is refused instead of giving infinity.
    QTest::newRow("overflow") << "1e999" << false << true << false << 0.0;
    QTest::newRow("empty") << "" << false << true << false << 0.0;
    // Spaces alone count as empty, and the emptyIsZero flag decides whether that is a valid 0.
    QTest::newRow("empty as zero") << "  " << true << true << true << 0.0;
    QTest::newRow("currency removed") << "$12.50" << false << true << true << 12.5;
    QTest::newRow("currency kept") << "$12.50" << false << false << false << 0.0;
    // The symbol has to go before the test for emptiness: what is left of the text is empty and so
    // reads as 0.
    QTest::newRow("only currency, empty as zero") << "€" << true << true << true << 0.0;
    QTest::newRow("word") << "12a" << false << true << false << 0.0;
}

void TestNumbers::parseDouble()
{
    QFETCH(QString, text);
    QFETCH(bool, emptyIsZero);
    QFETCH(bool, removeCurrency);
    QFETCH(bool, ok);
    QFETCH(double, value);

    // Starting from the opposite of the expected flag makes the test fail if the function never
    // writes it.
    bool valid = !ok;
    QCOMPARE(::parseDouble(text, emptyIsZero, removeCurrency, &valid), value);
    QCOMPARE(valid, ok);
    // The flag is optional: with a null pointer the value must come back the same.
    QCOMPARE(::parseDouble(text, emptyIsZero, removeCurrency, nullptr), value);
}

// The same function has to follow a change of the default locale between two calls, so it may not
// hold on to the locale of its first use.
void TestNumbers::parseDoubleFollowsDefaultLocale()
{
    bool ok = false;
    QLocale::setDefault(german);
    QCOMPARE(::parseDouble(QStringLiteral("1.234,5"), false, true, &ok), 1234.5);
    QVERIFY(ok);
    QCOMPARE(::decimalPoint(), QLatin1Char(','));
    QLocale::setDefault(english);
    QCOMPARE(::parseDouble(QStringLiteral("1.5"), false, true, &ok), 1.5);
    // The default is English at this point, so 1,5 can read as 1.5 only through the locale passed
    // in.
    QCOMPARE(::parseDoubleInLocale(german, QStringLiteral("1,5"), false, true, &ok), 1.5);
    QVERIFY(ok);
}

// Plain decimals take a shorter way than the locale's conversion; the doubles must be the same to
// the bit, the sign of zero included, in locales that write numbers as they are and in one that
// does not.
void TestNumbers::plainDecimalsReadAsTheLocaleDoes()
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    // Several texts sit where doubles run out of digits. 9007199254740993 is 2^53 + 1, midway
    // between two doubles, and 4503599627370497.5 lies midway between two whole numbers with no
    // double in between, so both test the rounding of ties. The malformed ones test that the
    // shorter way refuses what the locale refuses.
    QStringList texts {"0",
                       "-0",
                       "-0.0",
                       "007",
                       "000123.4500",
                       "0.1",
                       "-1.5",
                       "9007199254740993",
                       "9007199254740991",
                       "900719925474099.1",
                       "4503599627370497.5",
                       "0.0000000000000000000001",
                       "0.00000000000000000000001",
                       "-0.000",
                       "123456789012345678901234567890123456789",
                       "0.000000000000000000000000000000000001",
                       "1.",
                       ".5",
                       "1.2.3",
                       "-",
                       "1,5",
                       "+1",
                       "1e5",
                       "1.7976931348623157"};
    for (int i = 0; i < 3000; ++i) {
        QString text = random.bounded(4) == 0 ? QStringLiteral("-") : QString();
        // One to nineteen digits, the first of which may be 0, so leading zeros are covered as
        // well. A fraction adds up to nineteen more.
        const int digits = int(random.bounded(1, 20));
        for (int d = 0; d < digits; ++d)
            text.append(QChar('0' + int(random.bounded(10))));
        if (random.bounded(2) == 0) {
            text.append(QLatin1Char('.'));
            // The random length is drawn once, when the loop starts, and then counted down.
            for (int d = int(random.bounded(1, 20)); d > 0; --d)
                text.append(QChar('0' + int(random.bounded(10))));
        }
        texts.append(text);
    }
    // In German the point separates groups, so a text such as 1.5 must come out as that locale
    // takes it and not as a plain decimal.
    for (const QLocale &locale : {english, QLocale::c(), german}) {
        for (const QString &text : qAsConst(texts)) {
            bool expectedOk = false;
            // The locale's own conversion is the measure here, so no expected values need to be
            // written down.
            double expected = locale.toDouble(text, &expectedOk);
            // parseDouble refuses infinity and NaN with 0, so the locale's answer is brought to
            // the same form before the comparison.
            if (!std::isfinite(expected)) {
                expectedOk = false;
                expected = 0;
            }
            bool ok = !expectedOk;
            // Both flags are off, so neither blank texts nor currency symbols get treatment the
            // locale would not give them.
            const double value = ::parseDoubleInLocale(locale, text, false, false, &ok);
            QCOMPARE(ok, expectedOk);
            // Zero and negative zero compare equal, so the sign bit is checked separately; without
            // it -0.0 could lose its sign unnoticed.
            QVERIFY2(value == expected && std::signbit(value) == std::signbit(expected),
                     qPrintable(QStringLiteral("%1 in %2").arg(text, locale.name())));
        }
    }
}

void TestNumbers::parseDoubleList()
{
    const QStringList texts {"3", "x", "", "nan", "$2", "-1.5"};
    // Texts that do not parse are left out and not replaced by 0, so the result can be shorter
    // than the input: x, the empty text and nan drop out, while $2 gives 2.
    QCOMPARE(::parseDoubleList(texts, false, true), (QVector<double> {3, 2, -1.5}));
    // With the flags swapped the empty text gives 0 and $2 drops out.
    QCOMPARE(::parseDoubleList(texts, true, false), (QVector<double> {3, 0, -1.5}));
}

// The reader of cells in place takes a shorter way for plain decimals: every text reads to the same
// double (the sign of zero included) and validity as parseDouble gives it.
void TestNumbers::numberReaderReadsAsParseDouble()
{
    // Plain decimals are mixed with texts that need the full parser: spaces, separators, symbols,
    // exponents, native digits. 1,234.5 and 1.234,5 are both here because the two locales swap the
    // roles of point and comma.
    const QStringList texts {"0",
                             "-0",
                             "007",
                             "-1.5",
                             " 12.5 ",
                             "12.5 ",
                             "1,234.5",
                             "1.234,5",
                             "$12.50",
                             "12€",
                             "-1e3",
                             "1e999",
                             "NaN",
                             "-inf",
                             "",
                             "  ",
                             "1.",
                             ".5",
                             "1.2.3",
                             "-",
                             "+1",
                             "12a",
                             "\u0661\u0662",
                             "123456789012345678901234567890123456789",
                             "1234567890123456789012345678901234567890.5"};
    for (const QLocale &locale : {english, german}) {
        // Set before the reader is made, so that the reader and parseDouble work under the same
        // default.
        QLocale::setDefault(locale);
        for (const bool removeCurrency : {true, false}) {
            const NumberReader reader(removeCurrency);
            for (const QString &text : texts) {
                bool expectedOk = false;
                // emptyIsZero is false because the reader has no such choice: an empty text has to
                // be invalid for it.
                const double expected = ::parseDouble(text, false, removeCurrency, &expectedOk);
                bool ok = !expectedOk;
                const double value = reader.read(text, &ok);
                // These loops are not data rows, so the message has to name the text, locale and
                // currency setting that failed.
                const QString where = QStringLiteral("'%1' in %2%3")
                                          .arg(text, locale.name(), removeCurrency ? "" : ", currency kept");
                QVERIFY2(ok == expectedOk, qPrintable(where));
                QVERIFY2(value == expected && std::signbit(value) == std::signbit(expected),
                         qPrintable(where));
            }
        }
    }
}

void TestNumbers::parseInt_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyIsZero");
    QTest::addColumn<bool>("ok");
    // Holds the 64-bit result, while ok speaks of the 32-bit one. They part only in the row beyond
    // int, where ok is false and the value is not 0.
    QTest::addColumn<qint64>("value");

    // A fraction of zeros is still a whole number. The locale matters: in German the same text
    // would be twelve thousand.
    QTest::newRow("zero fraction") << "en_US"
                                   << "12.000" << false << true << qint64(12);
    QTest::newRow("bare point") << "en_US"
                                << " 12. " << false << true << qint64(12);
    // A real fraction is refused, not rounded or cut.
    QTest::newRow("fraction") << "en_US"
                              << "12.5" << false << false << qint64(0);
    QTest::newRow("nan") << "en_US"
                         << "NaN" << false << false << qint64(0);
    QTest::newRow("inf") << "en_US"
                         << "inf" << false << false << qint64(0);
    QTest::newRow("grouped") << "en_US"
                             << "$1,234" << false << true << qint64(1234);
    QTest::newRow("empty") << "en_US"
                           << "" << false << false << qint64(0);
    QTest::newRow("empty as zero") << "en_US"
                                   << " " << true << true << qint64(0);
    // The point groups and the comma starts a fraction of zeros, which leaves 1234.
    QTest::newRow("german") << "de_DE"
                            << "1.234,00" << false << true << qint64(1234);
    QTest::newRow("german fraction") << "de_DE"
                                     << "1,5" << false << false << qint64(0);
    // The largest int is 2147483647, so parseInt must fail here while parseLongLong gives the
    // value.
    QTest::newRow("beyond int") << "en_US"
                                << "3000000000" << false << false << qint64(3000000000LL);
}

void TestNumbers::parseInt()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, emptyIsZero);
    QFETCH(bool, ok);
    QFETCH(qint64, value);

    QLocale::setDefault(QLocale(locale));
    bool valid = !ok;
    const int small = ::parseInt(text, emptyIsZero, true, &valid);
    QCOMPARE(valid, ok);
    // QCOMPARE needs both sides to have the same type, hence the widening. A refused text must
    // give 0, not a truncated number.
    if (ok)
        QCOMPARE(qint64(small), value);
    else
        QCOMPARE(small, 0);

    // The 64-bit form differs only where the value needs it.
    const qint64 large = ::parseLongLong(text, emptyIsZero, true, &valid);
    // A nonzero value in a row that is not ok means that only int was too small: 3000000000 is
    // valid here, while 12.5 has value 0 and stays invalid.
    QCOMPARE(valid, ok || value != 0);
    QCOMPARE(large, value);
}

void TestNumbers::integerReaderReadsAsParseInt_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    // The long numbers lie on both sides of the limits: 2147483647 and -2147483648 fit an int and
    // their neighbours do not, and 9999999999 has ten digits where 10000000000 has eleven.
    const char *const texts[] = {"0",           "7",          "-7",          "-0",
                                 "007",         "-007",       "+7",          " 7",
                                 "7 ",          "1,234",      "1.234",       "1.234,00",
                                 "12.000",      "12.",        "12.5",        "$12",
                                 "12€",         "",           " ",           "-",
                                 "--1",         "1-",         "12a",         "nan",
                                 "1e3",         "2147483647", "2147483648",  "-2147483648",
                                 "-2147483649", "9999999999", "10000000000", "99999999999999999999",
                                 "\u0661\u0662"};
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "ar_EG", "C"}) {
        // The euro sign and the Arabic-Indic digits lie outside Latin-1, so the texts are decoded
        // as UTF-8.
        for (const char *text : texts)
            QTest::addRow("%s, '%s'", locale, text) << QString::fromLatin1(locale) << QString::fromUtf8(text);
    }
}

// Plain digits read here and every other text through parseInt, whatever the default locale.
void TestNumbers::integerReaderReadsAsParseInt()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);

    QLocale::setDefault(QLocale(locale));
    // Made after the default is set and given no locale, so it has to pick up that default itself.
    const IntegerReader reader;
    bool expectedOk = false;
    // An empty text is invalid and currency symbols are removed: these are the settings of
    // parseInt that the reader has to match.
    const int expected = ::parseInt(text, false, true, &expectedOk);
    bool ok = !expectedOk;
    bool plain = false;
    QCOMPARE(reader.read(text, &ok, &plain), expected);
    QCOMPARE(ok, expectedOk);
    // Plain digits in a locale that writes numbers plainly, and nothing else, are read in place.
    const bool digits = QRegularExpression(QStringLiteral("^-?([1-9][0-9]{0,9}|0)$")).match(text).hasMatch()
        && text != QLatin1String("-0");
    // German also writes 7 as 7, but its separators differ, and the reader is expected to report
    // plain as false there.
    const bool plainLocale = locale == QLatin1String("en_US") || locale == QLatin1String("C");
    // Ten digits can still be too large: 2147483648 fits the pattern but not an int, so expectedOk
    // is needed as well.
    QCOMPARE(plain, digits && plainLocale && expectedOk);
}

void TestNumbers::parseBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyIsInvalid");
    QTest::addColumn<bool>("allowNumbers");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("value");

    // Only the words true and false count, in any case and with spaces around them; yes is
    // refused.
    QTest::newRow("Yes") << "Yes" << true << true << false << false;
    QTest::newRow("TRUE") << " TRUE" << true << false << true << true;
    QTest::newRow("False") << "False " << true << false << true << false;
    // With numbers allowed, zero in any spelling is false and 2 is true. Without them the 2 below
    // is refused.
    QTest::newRow("0.0 number") << "0.0" << true << true << true << false;
    QTest::newRow("2 number") << "2" << true << true << true << true;
    QTest::newRow("2 no numbers") << "2" << true << false << false << false;
    QTest::newRow("nan") << "nan" << true << true << false << false;
    QTest::newRow("empty") << "" << true << true << false << false;
    QTest::newRow("empty allowed") << "" << false << true << false << false;
    // Currency symbols are not removed here, unlike in the parseInt rows, so $1 is not a number.
    QTest::newRow("currency") << "$1" << true << true << false << false;
}

void TestNumbers::parseBool()
{
    QFETCH(QString, text);
    QFETCH(bool, emptyIsInvalid);
    QFETCH(bool, allowNumbers);
    QFETCH(bool, ok);
    QFETCH(bool, value);

    bool valid = !ok;
    QCOMPARE(::parseBool(text, emptyIsInvalid, allowNumbers, &valid), value);
    QCOMPARE(valid, ok);
}

void TestNumbers::removeCurrencySymbols()
{
    // The text is changed in place and only the symbols go. The spaces on both sides of the euro
    // sign stay, which leaves two in a row, and separators, percent and plus are untouched.
    QString text = QStringLiteral("$1,234 | 1 234 € | £5 | ¥7 % + abc");
    ::removeCurrencySymbols(text);
    QCOMPARE(text, QStringLiteral("1,234 | 1 234  | 5 | 7 % + abc"));
}

void TestNumbers::isJsonNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("json");

    // The JSON grammar decides here, not the locale: no leading zero, no point without digits on
    // both sides, no plus sign in front and no group separators.
    QTest::newRow("01") << "01" << false;
    QTest::newRow("1.") << "1." << false;
    QTest::newRow(".5") << ".5" << false;
    QTest::newRow("+1") << "+1" << false;
    QTest::newRow("-") << "-" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("1e") << "1e" << false;
    QTest::newRow("1,5") << "1,5" << false;
    QTest::newRow("-0.5e+3 spaced") << " -0.5e+3 " << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("120E-2") << "120E-2" << true;
    // Unicode counts this character as a digit, but JSON allows only 0 to 9, so a test such as
    // QChar::isDigit would be too wide.
    QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0661)) << false;
    // What QString::trimmed takes for space is trimmed, at either end or both; nothing else is.
    const auto around = [](const QString &before, const QString &after) { return before + "12.5" + after; };
    QTest::newRow("space before") << around(" ", "") << true;
    QTest::newRow("space after") << around("", " ") << true;
    QTest::newRow("tabs and line breaks") << around("\t\n", "\r\n\t") << true;
    QTest::newRow("vertical tab, form feed") << around("\v", "\f") << true;
    QTest::newRow("no-break spaces") << around(QChar(0x00A0), QChar(0x00A0)) << true;
    QTest::newRow("next line") << around(QChar(0x0085), "") << true;
    QTest::newRow("em and ideographic spaces") << around(QChar(0x2003), QChar(0x3000)) << true;
    QTest::newRow("line and paragraph separators") << around(QChar(0x2028), QChar(0x2029)) << true;
    // Despite its name this is a format character and not a space to Unicode, so it is not trimmed
    // and spoils the number.
    QTest::newRow("zero-width space") << around(QChar(0x200B), "") << false;
    QTest::newRow("byte order mark") << around("", QChar(0xFEFF)) << false;
    QTest::newRow("space inside") << "12 .5" << false;
    // Nothing is left after trimming, and an empty text is not a number.
    QTest::newRow("only spaces") << QString(" \t") + QChar(0x00A0) << false;
    QTest::newRow("one space") << " " << false;
    // This digit takes two UTF-16 units in a QString, so neither half may pass for part of a
    // number.
    QTest::newRow("a character outside the first plane") << QString::fromUcs4(U"12\U0001D7CE") << false;
}

void TestNumbers::isJsonNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, json);
    QCOMPARE(::isJsonNumber(text), json);
}

void TestNumbers::keepsTypedDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");

    // A double keeps any fifteen significant digits, so texts up to that length always come back.
    QTest::newRow("15 digits") << "999999999999999" << true;
    // Below 2^53, which is 9007199254740992, every whole number has its own double, so these
    // sixteen digits survive.
    QTest::newRow("16 digits a double holds") << "4111111111111111" << true;
    // Doubles are 16 apart at this size, so the text reads as 123456789012345680 and its last
    // digits are lost.
    QTest::newRow("18 digits") << "123456789012345678" << false;
    // The nearest double is 100000000000000000, so the final 1 disappears.
    QTest::newRow("a one at the end") << "100000000000000001" << false;
    QTest::newRow("19 digits of a card") << "4111111111111111111" << false;
    // Zeros at the end of a whole number or fraction, and at the start of a fraction, are not
    // significant, so a long text may still carry few digits.
    QTest::newRow("trailing zeros of an integer") << "100000000000000000000" << true;
    QTest::newRow("trailing zeros of a fraction") << "1.1000000000000000000" << true;
    QTest::newRow("leading zeros of a fraction") << "-0.00000000000000000012345" << true;
    // Near 0.12 doubles lie about 1.4e-17 apart, wider than the 1e-17 step of the last digit. Some
    // texts of this length therefore come back unchanged, as the next row does, and others do not.
    QTest::newRow("17 digits of a fraction") << "0.12345678901234567" << false;
    QTest::newRow("17 digits that come back") << "0.12345678901234566" << true;
    // This reads as the same double as 0.1, so writing it again would give fewer digits than were
    // typed.
    QTest::newRow("17 digits that read as fewer") << "0.10000000000000001" << false;
    QTest::newRow("group separators") << "123,456,789,012,345,678" << false;
    QTest::newRow("an exponent") << "1.23456789012345678e5" << false;
}

void TestNumbers::keepsTypedDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);
    bool ok = false;
    // keepsTypedDigits compares a text with the double read from it, so the text must parse first.
    const double value = ::parseDouble(text, false, true, &ok);
    QVERIFY(ok);
    QCOMPARE(::keepsTypedDigits(text, value), kept);
}

void TestNumbers::formatNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("groupSeparators");
    // With -1 the number of decimals follows from the size of the value, so that about fifteen
    // significant digits are written.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("trimZeros");
    QTest::addColumn<QString>("text");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("2.0") << "en_US" << 2.0 << false << -1 << true << "2";
    QTest::newRow("2.5") << "en_US" << 2.5 << false << -1 << true << "2.5";
    QTest::newRow("third") << "en_US" << 1.0 / 3 << false << -1 << true << "0.333333333333333";
    QTest::newRow("123.4") << "en_US" << 123.4 << false << -1 << true << "123.4";
    // Large values are written out in full, without an exponent.
    QTest::newRow("1e20") << "en_US" << 1e20 << false << -1 << true << "100000000000000000000";
    QTest::newRow("plain") << "en_US" << 1234567.0 << false << -1 << true << "1234567";
    QTest::newRow("grouped") << "en_US" << 1234567.0 << true << -1 << true << "1,234,567";
    QTest::newRow("grouped fraction") << "en_US" << 1234.5 << true << 3 << true << "1,234.5";
    QTest::newRow("untrimmed") << "en_US" << 2.0 << false << 3 << false << "2.000";
    // Rounded to two places this is -0.00, and a zero must not keep its minus sign, whether its
    // zeros are trimmed or not.
    QTest::newRow("negative zero") << "en_US" << -0.0001 << false << 2 << true << "0";
    QTest::newRow("negative zero untrimmed") << "en_US" << -0.0001 << false << 2 << false << "0.00";
    // This rounds to a value other than zero, so the minus stays.
    QTest::newRow("negative") << "en_US" << -0.006 << false << 2 << true << "-0.01";
    QTest::newRow("negative whole") << "en_US" << -20.0 << false << 0 << true << "-20";
    // Only zeros after the decimal point may go: 100.00 becomes 100 and not 1.
    QTest::newRow("trailing zeros before point stay") << "en_US" << 100.0 << false << 2 << true << "100";
    // Both infinities and NaN are written as the same word.
    QTest::newRow("inf") << "en_US" << inf << false << -1 << true << "NaN";
    QTest::newRow("-inf") << "en_US" << -inf << false << 2 << true << "NaN";
    QTest::newRow("nan") << "en_US" << std::nan("") << false << -1 << true << "NaN";
    QTest::newRow("german") << "de_DE" << 1234.5 << true << -1 << true << "1.234,5";
    QTest::newRow("arabic digits") << "ar_EG" << 2.5 << false << -1 << true
                                   << QString::fromUtf8("\u0662\u066b\u0665");
    // The two decimals are native zeros, U+0660, and have to be trimmed as 0 would be, while the
    // zero that belongs to 20 stays.
    QTest::newRow("arabic digits, whole")
        << "ar_EG" << 20.0 << false << 2 << true << QString::fromUtf8("\u0662\u0660");
    QTest::newRow("german plain") << "de_DE" << -1234.25 << false << -1 << true << "-1234,25";
}

void TestNumbers::formatNumber()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(bool, groupSeparators);
    QFETCH(int, decimals);
    QFETCH(bool, trimZeros);
    QFETCH(QString, text);

    QLocale::setDefault(QLocale(locale));
    QCOMPARE(::formatNumber(value, groupSeparators, decimals, trimZeros), text);
}

void TestNumbers::numberWriterWritesAsFormatNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");

    const double inf = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    // Values whose sign or length changes in rounding: -1e-16 becomes a zero, 0.1 + 0.2 is really
    // 0.30000000000000004 and comes out as 0.3, and 999.9999999999999 rounds up to 1000 with one
    // more digit before the point. The largest double needs 309 digits, which tests the room for
    // the text.
    const struct
    {
        const char *name;
        double value;
    } values[] = {{"zero", 0.0},
                  {"negative zero", -0.0},
                  {"rounds to negative zero", -1e-16},
                  {"half", 0.5},
                  {"third", 1.0 / 3},
                  {"0.1 + 0.2", 0.1 + 0.2},
                  {"nines that round up", 999.9999999999999},
                  {"negative fraction", -98765.4321},
                  {"2^53", 9007199254740992.0},
                  {"1e15 - 1", 1e15 - 1},
                  {"1e16", 1e16},
                  {"1e20", 1e20},
                  {"-1e300", -1e300},
                  {"largest", largest},
                  {"smallest", smallest},
                  {"1e-20", 1e-20},
                  {"inf", inf},
                  {"-inf", -inf},
                  {"nan", std::nan("")}};
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "ar_EG", "C"}) {
        for (const auto &value : values)
            QTest::addRow("%s, %s", locale, value.name) << QString::fromLatin1(locale) << value.value;
    }
}

void TestNumbers::numberWriterWritesAsFormatNumber()
{
    QFETCH(QString, locale);
    QFETCH(double, value);

    QLocale::setDefault(QLocale(locale));
    const NumberWriter writer;
    // Taken before the default changes below, because formatNumber follows whatever default is set
    // when it is called.
    const QString expected = ::formatNumber(value);
    // Taken when made: a later change of the default locale is not the writer's.
    QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
    QCOMPARE(writer.write(value), expected);
}

void TestNumbers::resultNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    const double inf = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("fraction") << -0.25 << "-0.25";
    QTest::newRow("zero") << 0.0 << "0";
    // The largest double is still a result. Twice that overflows to infinity, which the next row
    // expects to give no text.
    QTest::newRow("largest") << largest << ::formatNumber(largest);
    QTest::newRow("past the largest") << largest * 2 << QString();
    QTest::newRow("past the most negative") << -inf << QString();
    QTest::newRow("nan") << std::nan("") << QString();
}

void TestNumbers::resultNumberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    const QString result = ::resultNumberText(value);
    // QString compares a null and an empty text as equal, so this check alone cannot tell them
    // apart.
    QCOMPARE(result, text);
    // Callers count the results left empty by the null text.
    QCOMPARE(result.isNull(), text.isNull());
}

void TestNumbers::plainNumbersWrittenAsTheLocaleDoes()
{
    // The locale's own conversion, trimmed as formatNumber trims it.
    const auto localeText = [](double value, bool groupSeparators, int decimals, bool trimZeros) {
        QLocale locale = english;
        if (!groupSeparators)
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString text = locale.toString(value, 'f', decimals);
        // Without a point the zeros at the end belong to the whole part, as in 100, and must stay.
        if (text.contains(QLatin1Char('.'))) {
            while (trimZeros && text.endsWith(QLatin1Char('0')))
                text.chop(1);
            // When all decimals were zeros the point is left bare, so 2.000 goes through 2. to 2.
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        // The text is read back to see whether rounding left only zeros: -0.00 loses its minus,
        // -0.01 keeps it.
        if (value < 0 && text.startsWith(QLatin1Char('-')) && locale.toDouble(text) == 0)
            text.remove(0, 1);
        return text;
    };
    QRandomGenerator random(20261216);
    // Ties are the hard case. 1/65536 is exactly 0.0000152587890625, sixteen places, so fifteen
    // places cut it at a final 5; 0.125 does the same at two places and 2.5 at none.
    QVector<double> values {
        1.0 / 65536, -1.0 / 65536,        0.125,       2.5,  -0.5,  1e-20, -1e-20, 999.995, 1e15 - 1,
        0.1 + 0.2,   123456789.123456789, -98765.4321, 1e-5, 5e-324};
    double total = 0;
    for (int i = 0; i < 4000; ++i) {
        // Amounts run from 0.00 to 9999.99. Most are not exact in binary, so their running total
        // also gathers rounding errors.
        const double amount = double(random.bounded(1000000)) / 100;
        total += amount;
        // The scaled random values spread over many sizes, from below 2^-60 to nearly 2^49. The
        // last value is a whole number over a power of two, exact in binary, so it can fall right
        // between two decimals, as 1/8 does at two places.
        values << amount << total << -total / 7
               << std::ldexp(random.generateDouble(), int(random.bounded(-60, 50)))
               << double(random.bounded(1 << 20)) / double(1 << random.bounded(1, 30));
    }
    for (const double value : qAsConst(values)) {
        // -1 asks for the automatic number of places; 14 to 17 lie on both sides of the fifteen it
        // starts from.
        for (const int decimals : {-1, 0, 1, 2, 5, 14, 15, 16, 17}) {
            const bool groupSeparators = random.bounded(2) == 0;
            const bool trimZeros = random.bounded(4) != 0;
            // Works out the automatic places separately: 1234.5 has a logarithm of about 3.09,
            // rounded up to 4, which leaves 11. Values below 1 get the full 15 and very large ones
            // 0. Zero is set apart because its logarithm is minus infinity, which cannot be
            // converted to int.
            const int places = decimals != -1
                ? decimals
                : std::max(0,
                           15 - (value == 0 ? 0 : std::max(0, int(std::ceil(std::log10(std::fabs(value)))))));
            QCOMPARE(::formatNumber(value, groupSeparators, decimals, trimZeros),
                     localeText(value, groupSeparators, places, trimZeros));
        }
    }
}

void TestNumbers::formatInteger()
{
    QCOMPARE(::formatInteger(1234567, false), QStringLiteral("1234567"));
    QCOMPARE(::formatInteger(-1234567, true), QStringLiteral("-1,234,567"));
    // A double would round this to 9223372036854775808, so integers may not be written by way of
    // one.
    QCOMPARE(::formatInteger(std::numeric_limits<qint64>::max(), false),
             QStringLiteral("9223372036854775807"));
    QLocale::setDefault(german);
    QCOMPARE(::formatInteger(1234567, true), QStringLiteral("1.234.567"));
    // List items are joined by a comma in German too, where the comma is also the decimal point.
    QCOMPARE(::formatNumberList({1.5, 2, -0.25}), QStringLiteral("1,5,2,-0,25"));
}

void TestNumbers::integerWriterWritesAsFormatInteger_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("value");

    // The smallest qint64 has no positive counterpart, so a writer cannot simply negate it and
    // write the digits.
    const qint64 values[] = {0,
                             7,
                             -7,
                             999,
                             1000,
                             -1234567,
                             2147483647,
                             -2147483648LL,
                             std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min()};
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "ar_EG", "C"}) {
        for (const qint64 value : values)
            QTest::addRow("%s, %lld", locale, value) << QString::fromLatin1(locale) << value;
    }
}

void TestNumbers::integerWriterWritesAsFormatInteger()
{
    QFETCH(QString, locale);
    QFETCH(qint64, value);

    QLocale::setDefault(QLocale(locale));
    const IntegerWriter writer;
    // Both the writer and the expected text have to be made while the row's locale is still the
    // default.
    const QString expected = ::formatInteger(value);
    // Taken when made: a later change of the default locale is not the writer's.
    QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
    QCOMPARE(writer.write(value), expected);
}

void TestNumbers::percentText()
{
    QCOMPARE(::percentText(0.5, 0.1, 1, true), QStringLiteral("50%"));
    // The value is a fraction but the limit is in percent: 0.0001 is 0.01%, below 0.1, so only the
    // limit is shown.
    QCOMPARE(::percentText(0.0001, 0.1, 1, true), QStringLiteral("<0.1%"));
    // 0.001 is exactly the limit of 0.1% and is still written as a number, with both decimals
    // because trimming is off.
    QCOMPARE(::percentText(0.001, 0.1, 2, false), QStringLiteral("0.10%"));
    QCOMPARE(::percentText(12.345, 0.1, 1, true), QStringLiteral("1234.5%"));
}

void TestNumbers::normalizeAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("normalized");

    QTest::newRow("-1") << -1.0 << 5.2824;
    // Angles are wrapped into the range from 0 up to but not including 6.2824, so this one leaves
    // 0.0006.
    QTest::newRow("6.2830") << 6.2830 << 0.0006;
    QTest::newRow("0") << 0.0 << 0.0;
    // The upper end is outside the range, so a full period becomes 0.
    QTest::newRow("period") << 6.2824 << 0.0;
    QTest::newRow("several turns down") << -1.0 - 3 * 6.2824 << 5.2824;
    QTest::newRow("several turns up") << 2.0 + 5 * 6.2824 << 2.0;
    // Adding the period to this gives exactly 6.2824 in doubles, since the tiny part is rounded
    // away. That is outside the range, so the result has to be 0.
    QTest::newRow("tiny negative") << -1e-20 << 0.0;
}

void TestNumbers::normalizeAngle()
{
    QFETCH(double, angle);
    QFETCH(double, normalized);

    const double result = ::normalizeAngle(angle);
    // The range is checked strictly, without tolerance. Seventeen digits in the message tell a
    // result just below the limit from the limit itself.
    QVERIFY2(result >= 0 && result < 6.2824, qPrintable(QString::number(result, 'g', 17)));
    // Removing several turns rounds a little, so the value itself is compared with a tolerance.
    QVERIFY2(std::fabs(result - normalized) < 1e-9, qPrintable(QString::number(result, 'g', 17)));
}

void TestNumbers::normalizeAngleNonFinite()
{
    const double inf = std::numeric_limits<double>::infinity();
    QVERIFY(std::isnan(::normalizeAngle(inf)));
    QVERIFY(std::isnan(::normalizeAngle(-inf)));
    QVERIFY(std::isnan(::normalizeAngle(std::nan(""))));
    // Doubles of this size lie much further apart than one turn, so no particular angle can be
    // expected, only one in range. Adding turns one by one would never change the value or finish.
    const double huge = ::normalizeAngle(-1e300);
    QVERIFY(huge >= 0 && huge < 6.2824);
}

MORVANE_TEST(TestNumbers)
#include "test_numbers.moc"
