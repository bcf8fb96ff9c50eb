/*
 * Runs the validators for article numbers, ISBN, IBAN and ASIN over tables of texts and expected
 * result codes. The code 0 means valid, so a result must not be read as a bool. In these tables 1
 * stands for a wrong length and, except for ASIN, 2 for a failed check digit, 3 for a character
 * that is not allowed, 4 for an unknown prefix or country and 5 for a letter refused by the
 * case-sensitive mode. Where a text has several faults, the rows also fix which one is reported.
 */
#include "core/validators.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// Writes the ASCII digits of text in another script's digits (Arabic-Indic from U+0660, Devanagari from
// U+0966, ...), leaving every other character alone.
QString inScript(QString text, char16_t zero)
{
    // The text was passed by value, so the caller's string stays as it was. Adding the digit's
    // value to the script's zero works because such digits are consecutive: 7 from U+0660 gives
    // U+0667.
    for (QChar &c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(zero + (c.unicode() - '0')));
    }
    return text;
}

const char16_t arabicIndicZero = 0x0660;
const char16_t devanagariZero = 0x0966;

} // namespace

class TestValidators : public QObject
{
    Q_OBJECT

private slots:
    void articleNumbers_data();
    void articleNumbers();
    void isbn_data();
    void isbn();
    void iban_data();
    void iban();
    void asin_data();
    void asin();
};

void TestValidators::articleNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ean13");
    QTest::addColumn<int>("upcA");
    QTest::addColumn<int>("gtin14");

    // The first twelve digits, weighted 1 and 3 in turn, add up to 20 + 3 * 23 = 89, so the check
    // digit is 1. The UPC-A column has 1 because thirteen digits are the wrong length there.
    QTest::newRow("EAN-13") << "4006381333931" << 0 << 1 << 0;
    QTest::newRow("EAN-13 wrong check digit") << "4006381333932" << 2 << 1 << 2;
    QTest::newRow("EAN-13 of a book") << "9780306406157" << 0 << 1 << 0;
    QTest::newRow("spaces anywhere") << " 400 6381 333931  " << 0 << 1 << 0;
    QTest::newRow("tab and no-break space") << "4006381\t333931\u00a0" << 0 << 1 << 0;
    // The UPC-A column has 3 although the length is wrong as well: characters are judged before
    // the length.
    QTest::newRow("letter among digits") << "40063813A3931" << 3 << 3 << 3;
    QTest::newRow("hyphen") << "400638-1333931" << 3 << 3 << 3;
    QTest::newRow("empty") << "" << 1 << 1 << 1;
    QTest::newRow("UPC-A") << "036000291452" << 1 << 0 << 0;
    QTest::newRow("UPC-A wrong check digit") << "036000291453" << 1 << 2 << 2;
    // The GTIN-14 check also takes the shorter forms of 8, 12 and 13 digits, and reports 2 for
    // them when the check digit is wrong.
    QTest::newRow("GTIN-8") << "96385074" << 1 << 1 << 0;
    QTest::newRow("GTIN-8 wrong check digit") << "96385075" << 1 << 1 << 2;
    QTest::newRow("GTIN-14") << "10614141000415" << 1 << 1 << 0;
    QTest::newRow("GTIN-14 wrong check digit") << "10614141000416" << 1 << 1 << 2;
    QTest::newRow("seven digits") << "1234565" << 1 << 1 << 1;
    QTest::newRow("fifteen digits") << "106141410004150" << 1 << 1 << 1;
    QTest::newRow("Arabic-Indic EAN-13") << inScript("4006381333931", arabicIndicZero) << 0 << 1 << 0;
    QTest::newRow("Arabic-Indic wrong check digit")
        << inScript("4006381333930", arabicIndicZero) << 2 << 1 << 2;
    QTest::newRow("Devanagari UPC-A") << inScript("036000291452", devanagariZero) << 1 << 0 << 0;
    // The superscript stands where the check digit 1 belongs, so a validator that went by numeric
    // value would accept this text.
    QTest::newRow("superscript digit is no decimal digit") << QString("400638133393\u00b9") << 3 << 3 << 3;
}

void TestValidators::articleNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, ean13);
    QFETCH(int, upcA);
    QFETCH(int, gtin14);

    QCOMPARE(isValidEan13(text), ean13);
    QCOMPARE(isValidUpcA(text), upcA);
    QCOMPARE(isValidGtin14(text), gtin14);
}

void TestValidators::isbn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Weighted from 10 down to 1, the digits add up to 132, which is 12 * 11. A final X in the
    // next rows counts as 10.
    QTest::newRow("ISBN-10 with hyphens") << "0-306-40615-2" << 0;
    QTest::newRow("ISBN-10 ending in X") << "0-8044-2957-X" << 0;
    QTest::newRow("ISBN-10 ending in lower-case x") << "0 8044 2957 x" << 0;
    QTest::newRow("ISBN-13 with hyphens") << "978-0-306-40615-7" << 0;
    QTest::newRow("ISBN-13 prefix 979") << "979-10-90636-07-1" << 0;
    QTest::newRow("ISBN-10 wrong check digit") << "0-306-40615-3" << 2;
    QTest::newRow("ISBN-13 wrong check digit") << "978-0-306-40615-8" << 2;
    // This number passes as an EAN-13 above, so only its prefix keeps it from being an ISBN.
    QTest::newRow("13 digits outside 978 and 979") << "4006381333931" << 4;
    QTest::newRow("11 digits") << "03064061521" << 1;
    QTest::newRow("empty") << "" << 1;
    // Nine characters are also too few, but the misplaced X is what gets reported.
    QTest::newRow("X after eight digits") << "12345678X" << 3;
    QTest::newRow("X in front") << "X123456789" << 3;
    QTest::newRow("other character") << "0-306-40615/2" << 3;
    // Only an ISBN-10 ends in X: this would pass the ISBN-13 sum with X counted as 10.
    QTest::newRow("X inside 13 values") << "978000000X002" << 3;
    QTest::newRow("Devanagari ISBN-13") << inScript("978-0-306-40615-7", devanagariZero) << 0;
}

void TestValidators::isbn()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    QCOMPARE(isValidIsbn(text), expected);
}

void TestValidators::iban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caseInsensitive");
    QTest::addColumn<int>("caseSensitive");

    QTest::newRow("British in groups") << "GB82 WEST 1234 5698 7654 32" << 0 << 0;
    QTest::newRow("lower case") << "gb82 west 1234 5698 7654 32" << 0 << 5;
    QTest::newRow("one lower-case letter") << "GB82 WeST 1234 5698 7654 32" << 0 << 5;
    // Unlike in an ISBN, a hyphen is not skipped here; only white space is.
    QTest::newRow("hyphen after the bank part") << "GB82 WEST-1234 5698 7654 32" << 3 << 3;
    QTest::newRow("last digit removed") << "GB82 WEST 1234 5698 7654 3" << 1 << 1;
    // The country is looked up before the check digits are computed, while the single letter below
    // is too short to name a country and gives 1.
    QTest::newRow("unknown country") << "ZZ82 WEST 1234 5698 7654 32" << 4 << 4;
    QTest::newRow("check digits one higher") << "GB83 WEST 1234 5698 7654 32" << 2 << 2;
    QTest::newRow("empty") << "" << 1 << 1;
    QTest::newRow("one letter") << "G" << 1 << 1;
    QTest::newRow("German") << "DE89 3704 0044 0532 0130 00" << 0 << 0;
    QTest::newRow("French with a letter in the account") << "FR14 2004 1010 0505 0001 3M02 606" << 0 << 0;
    QTest::newRow("Dutch unspaced") << "NL91ABNA0417164300" << 0 << 0;
    QTest::newRow("Norwegian, the shortest") << "NO9386011117947" << 0 << 0;
    QTest::newRow("country in lower case") << "de89370400440532013000" << 0 << 5;
    QTest::newRow("too long") << "GB82 WEST 1234 5698 7654 321" << 1 << 1;
    QTest::newRow("Arabic-Indic digits")
        << inScript("GB82 WEST 1234 5698 7654 32", arabicIndicZero) << 0 << 0;
    // Letters outside A to Z have no number in the check computation.
    QTest::newRow("upper-case letter outside A-Z") << QString("GB82 W\u00c9ST 1234 5698 7654 32") << 3 << 3;
    // The case-sensitive mode refuses any letter that is not upper case before it asks whether the
    // letter lies in A to Z. That is why this row and the two after it give 5, while the
    // upper-case letter above gives 3 in both modes.
    QTest::newRow("lower-case letter outside a-z") << QString("GB82 W\u00e9ST 1234 5698 7654 32") << 3 << 5;
    QTest::newRow("sharp s has no upper case") << QString("GB82 W\u00dfST 1234 5698 7654 32") << 3 << 5;
    QTest::newRow("letter without case") << QString("GB82 W\u4e2dST 1234 5698 7654 32") << 3 << 5;
}

void TestValidators::iban()
{
    QFETCH(QString, text);
    QFETCH(int, caseInsensitive);
    QFETCH(int, caseSensitive);

    QCOMPARE(isValidIban(text, false), caseInsensitive);
    QCOMPARE(isValidIban(text, true), caseSensitive);
}

void TestValidators::asin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caseInsensitive");
    QTest::addColumn<int>("caseSensitive");

    QTest::newRow("upper case and digits") << "B00ABC1234" << 0 << 0;
    // For an ASIN a lower-case letter in the case-sensitive mode shares the code 2 with other
    // refused characters; there is no separate code for it.
    QTest::newRow("lower case") << "b00abc1234" << 0 << 2;
    QTest::newRow("spaced") << " B00 ABC 1234 " << 0 << 0;
    // Eleven characters with the hyphen, yet the result is 2 and not 1: the character is reported
    // before the length.
    QTest::newRow("hyphen inside") << "B00-ABC1234" << 2 << 2;
    QTest::newRow("nine characters") << "B00ABC123" << 1 << 1;
    QTest::newRow("eleven characters") << "B00ABC12345" << 1 << 1;
    QTest::newRow("empty") << "" << 1 << 1;
    QTest::newRow("letter outside A-Z") << QString("B00\u00c4BC1234") << 2 << 2;
    QTest::newRow("Devanagari digits") << inScript("B00ABC1234", devanagariZero) << 0 << 0;
}

void TestValidators::asin()
{
    QFETCH(QString, text);
    QFETCH(int, caseInsensitive);
    QFETCH(int, caseSensitive);

    QCOMPARE(isValidAsin(text, false), caseInsensitive);
    QCOMPARE(isValidAsin(text, true), caseSensitive);
}

MORVANE_TEST(TestValidators)
#include "test_validators.moc"
