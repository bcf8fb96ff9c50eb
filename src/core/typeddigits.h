#pragma once

#include <QStringView>

// Whether value, read from text, gives back the significant digits typed in text: those before an
// exponent, without leading and trailing zeros. A double keeps any 15 of them, not always more:
// 123456789012345678 comes back as 123456789012345680.
bool keepsTypedDigits(QStringView text, double value);
