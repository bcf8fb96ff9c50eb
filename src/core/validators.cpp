/*
 * Checks article numbers, book numbers, bank account numbers and ASINs by reducing the text to its
 * digits and letters, then testing length and check digits where the scheme has them. A bad
 * character ends the scan at once, so it is reported ahead of a wrong length. The three article
 * number checks share one routine and differ in the digit counts they accept and the length they
 * pad to.
 */
#include "validators.h"

#include <QHash>
#include <QVarLengthArray>

#include <iterator>

namespace {

using Digits = QVarLengthArray<int, 32>;

// ASCII is tested first, so the Unicode category is looked up just for characters above 0x7f.
bool isDigit(QChar c)
{
    if (c.unicode() >= '0' && c.unicode() <= '9')
        return true;
    return c.unicode() > 0x7f && c.category() == QChar::Number_DecimalDigit;
}

bool isAsciiUpper(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}

bool isAsciiLower(QChar c)
{
    return c.unicode() >= 'a' && c.unicode() <= 'z';
}

// The GS1 check: weights alternate from the left, and the digit before the check digit always weighs 3.
int checkArticleNumber(const QString &text, bool (*countFits)(int), int paddedLength)
{
    Digits digits;
    for (QChar c : text) {
        if (isDigit(c))
            digits.append(c.digitValue());
        else if (!c.isSpace())
            return 3;
    }
    if (!countFits(digits.size()))
        return 1;
    // Shorter numbers get leading zeros, which add nothing to the sum; the weights below follow
    // the padded length.
    while (digits.size() < paddedLength)
        digits.prepend(0);
    const int count = digits.size();
    // With 14 digits the even positions weigh 3, with 13 they weigh 1; either way the digit at
    // count - 2 weighs 3.
    const int evenWeight = count % 2 == 0 ? 3 : 1;
    int sum = 0;
    for (int i = 0; i < count - 1; ++i)
        sum += digits.at(i) * (i % 2 == 0 ? evenWeight : 4 - evenWeight);
    // The outer remainder turns 10 into 0: a sum of 87 needs check digit 3, a sum of 90 needs 0.
    const int check = (10 - sum % 10) % 10;
    return check == digits.at(count - 1) ? 0 : 2;
}

const QHash<QString, int> &ibanLengths()
{
    static const QHash<QString, int> lengths = [] {
        static const struct
        {
            const char *country;
            int length;
        } table[] = {
            {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
            {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
            {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
            {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
            {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26},
            {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20},
            {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20},
            {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
            {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
            {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25},
            {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
            {"YE", 30},
        };
        QHash<QString, int> hash;
        hash.reserve(int(std::size(table)));
        for (const auto &entry : table)
            hash.insert(QString::fromLatin1(entry.country), entry.length);
        return hash;
    }();
    return lengths;
}

} // namespace

int isValidEan13(const QString &text)
{
    return checkArticleNumber(
        text, [](int count) { return count == 13; }, 13);
}

int isValidUpcA(const QString &text)
{
    return checkArticleNumber(
        text, [](int count) { return count == 12; }, 12);
}

int isValidGtin14(const QString &text)
{
    return checkArticleNumber(
        text, [](int count) { return count == 8 || count == 12 || count == 13 || count == 14; }, 14);
}

int isValidIsbn(const QString &text)
{
    // X stands for 10 and is taken only as the tenth character, when nine values precede it.
    const int checkX = 10;
    Digits values;
    for (QChar c : text) {
        if (isDigit(c))
            values.append(c.digitValue());
        else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && values.size() == 9)
            values.append(checkX);
        else if (c != QLatin1Char('-') && !c.isSpace())
            return 3;
    }
    if (values.size() == 10) {
        // The weights run from 10 down to 1, check digit included. 0-306-40615-2 sums to 132,
        // which is 12 × 11, so it is valid.
        int sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += values.at(i) * (10 - i);
        return sum % 11 == 0 ? 0 : 2;
    }
    if (values.size() == 13) {
        // The check character X belongs to ISBN-10 only.
        if (values.at(9) == checkX)
            return 3;
        if (values.at(0) != 9 || values.at(1) != 7 || (values.at(2) != 8 && values.at(2) != 9))
            return 4;
        int sum = 0;
        for (int i = 0; i < 13; ++i)
            sum += values.at(i) * (i % 2 == 0 ? 1 : 3);
        return sum % 10 == 0 ? 0 : 2;
    }
    return 1;
}

int isValidIban(const QString &text, bool caseSensitive)
{
    QString code;
    code.reserve(text.size());
    for (QChar c : text) {
        if (isDigit(c)) {
            code.append(c);
        } else if (c.isLetter()) {
            if (caseSensitive) {
                // A non-ASCII capital passes this test and is refused below as a bad character
                // (3), while a lower case letter is reported as a case fault (5).
                if (!isAsciiUpper(c) && !(c.unicode() > 0x7f && c.category() == QChar::Letter_Uppercase))
                    return 5;
            } else {
                c = c.toUpper();
            }
            // Only A to Z have a number in the check digit computation.
            if (!isAsciiUpper(c))
                return 3;
            code.append(c);
        } else if (!c.isSpace()) {
            return 3;
        }
    }
    if (code.size() < 2)
        return 1;
    const auto length = ibanLengths().constFind(code.left(2));
    if (length == ibanLengths().cend())
        return 4;
    if (code.size() != *length)
        return 1;

    // The country code and check digits go to the end before the remainder is taken. The length
    // check above guarantees at least 15 characters, so both parts exist.
    const QString moved = code.mid(4) + code.left(4);
    int remainder = 0;
    const auto addDigit = [&remainder](int digit) { remainder = (remainder * 10 + digit) % 97; };
    for (QChar c : moved) {
        if (isAsciiUpper(c)) {
            // Letters count as two-digit numbers, A as 10 up to Z as 35: G is 16 and goes in as 1,
            // then 6. Taking the remainder after each digit keeps the value below 97, so a long
            // code cannot overflow an int.
            const int number = c.unicode() - 'A' + 10;
            addDigit(number / 10);
            addDigit(number % 10);
        } else {
            addDigit(c.digitValue());
        }
    }
    return remainder == 1 ? 0 : 2;
}

// Digits of other scripts pass here, but letters must be ASCII. There is no check digit to
// compute, so ten accepted characters are enough.
int isValidAsin(const QString &text, bool caseSensitive)
{
    int count = 0;
    for (QChar c : text) {
        if (isDigit(c) || isAsciiUpper(c) || (!caseSensitive && isAsciiLower(c)))
            ++count;
        else if (!c.isSpace())
            return 2;
    }
    return count == 10 ? 0 : 1;
}
