#pragma once

#include <QString>

// Letter case and white-space conversions. Case changes are per character, so
// the length never changes.

QString invertCase(const QString &text);
QString toSentenceCase(const QString &text, bool keepOtherCase);
QString toTitleCase(const QString &text, bool keepOtherCase);
QString toCamelCase(const QString &text);
QString toPascalCase(const QString &text);
// Every run of white space, leading and trailing ones included, becomes "-" or "_".
QString hyphenateWords(const QString &text);
QString underscoreWords(const QString &text);
// Unusual white space (no-break, en, em, line separator, ...) becomes a space;
// tab, LF, CR and space stay.
void normalizeSpaces(QString &text);
// Tabs, LF and other white space become a space, CR is removed, so CR LF gives
// one space.
void flattenLineBreaks(QString &text);
// The cleaning of a cell as read: trimmed first when asked, then flattenLineBreaks when asked.
void cleanCellText(QString &text, bool trim, bool flattenBreaks);
// Replaces NUL, tab, LF, CR, space, no-break space and other white space by
// visible symbols.
void showInvisibleCharacters(QString &text);
QString invisibleCharactersHelp();
