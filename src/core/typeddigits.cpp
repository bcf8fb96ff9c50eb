/*
 * Tells whether reading typed text into a double lost digits, by collecting the significant digits
 * of the text and comparing them with those that shortestDigits gives for the value.
 */
#include "typeddigits.h"

#include "numbers.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

bool keepsTypedDigits(QStringView text, double value)
{
    constexpr int digitsKept = 15;
    QVarLengthArray<char, 32> typed;
    int pendingZeros = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (!c.isDigit())
            continue;
        const int digit = c.digitValue();
        if (digit == 0) {
            // A zero counts once a later digit follows it.
            if (!typed.isEmpty())
                ++pendingZeros;
            continue;
        }
        // Zeros wait until a later nonzero digit proves them inner ones: 1020 is collected as 102,
        // and 1200 as 12.
        typed.insert(typed.end(), pendingZeros, '0');
        pendingZeros = 0;
        typed.append(char('0' + digit));
    }
    if (typed.size() <= digitsKept)
        return true;
    if (!std::isfinite(value) || value == 0)
        return false;
    char digits[32];
    int exponent = 0;
    int count = shortestDigits(std::fabs(value), digits, &exponent);
    while (count > 0 && digits[count - 1] == '0')
        --count;
    return count == typed.size() && std::equal(digits, digits + count, typed.cbegin());
}
