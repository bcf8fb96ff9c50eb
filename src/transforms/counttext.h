#pragma once

#include <QString>
#include <QStringList>

// The nouns of result texts and report lines: singular for exactly one, plural otherwise.
QString countNoun(qint64 count, const QString &singular, const QString &plural);
// "row" or "rows".
QString rowNoun(qint64 count);
// "col" or "cols".
QString colNoun(qint64 count);

// "%1 %2 removed" with the count in the locale's digit groups and "row"/"rows", or "No changes"
// for 0.
QString rowsRemovedText(qint64 removed);

// The change of a table's size as "%1 %2 removed"/"%1 %2 added" for the columns, then the same for
// the rows, joined by ", "; empty when the size is unchanged.
QString sizeChangeText(qint64 columnsBefore, qint64 columnsAfter, qint64 rowsBefore, qint64 rowsAfter);

// "%1 value(s) too large to represent, left empty." for results that overflowed.
QString tooLargeLeftEmptyText(qint64 count);

// The block about cells that are no numbers: "%1 non-numeric value(s):", the example lines, then
// "+ %1 other(s)" for those not listed and an empty line; nothing for 0.
QStringList nonNumericReport(qint64 count, const QStringList &examples);
