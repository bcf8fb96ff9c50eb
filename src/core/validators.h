#pragma once

#include <QString>

// Checks of published identifier schemes. Each returns 0 for a valid text, otherwise the code of the
// first fault found. White space is ignored, and decimal digits of any script count as digits.

// 1 not exactly 13 digits, 2 wrong check digit, 3 bad character.
int isValidEan13(const QString &text);
// 1 not exactly 12 digits, 2 wrong check digit, 3 bad character.
int isValidUpcA(const QString &text);
// 1 not 8, 12, 13 or 14 digits, 2 wrong check digit, 3 bad character.
int isValidGtin14(const QString &text);
// ISBN-10 or ISBN-13, hyphens allowed: 1 not 10 or 13 digits, 2 wrong check digit, 3 bad character,
// 4 a 13-digit number that does not begin with 978 or 979.
int isValidIsbn(const QString &text);
// 1 wrong length, 2 check digits wrong, 3 bad character, 4 unknown country, 5 a letter that is not upper
// case (only when caseSensitive).
int isValidIban(const QString &text, bool caseSensitive);
// 1 not exactly 10 letters and digits, 2 bad character.
int isValidAsin(const QString &text, bool caseSensitive);
