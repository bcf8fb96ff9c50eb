#pragma once

#include "typedindex.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Dataset;

// What the values of one column are, read from the table's cells; a column outside the table
// is none of them.

// The answer of guessColumnType.
enum class ColumnValueKind : int { Text = 0, Number = 1, Boolean = 2, Date = 3, Time = 4 };

// How many non-empty values the column tests read to find a date format.
constexpr int DateTestValues = 50;

bool isNumericColumn(const Dataset &dataset, ColumnIndex column, bool removeCurrency, int maxRows);
bool isBooleanColumn(const Dataset &dataset, ColumnIndex column);
bool isTimeColumn(const Dataset &dataset, ColumnIndex column);
bool isDateColumn(const Dataset &dataset, ColumnIndex column, const QStringList &dateFormats,
                  QString *foundFormat, int maxValues);
bool isJsonNumberColumn(const Dataset &dataset, ColumnIndex column);
bool isKeyCandidateColumn(const Dataset &dataset, ColumnIndex column, const QStringList &dateFormats);
ColumnValueKind guessColumnType(const Dataset &dataset, ColumnIndex column, const QStringList &dateFormats,
                                QString *foundFormat, bool removeCurrency);
QList<ColumnIndex> numericColumns(const Dataset &dataset, int maxCount, bool removeCurrency);
bool columnContains(const Dataset &dataset, ColumnIndex column, const QString &text, Qt::CaseSensitivity cs);
QStringList valuesOfColumn(const Dataset &dataset, ColumnIndex column);
// Per column, the first maxValues values cut to maxChars, as one text.
QStringList valuesText(const Dataset &dataset, int maxValues, int maxChars);
// The column references of the table: trimmed display names, then 1-based numbers.
QHash<QString, ColumnIndex> headerIndexHash(const Dataset &dataset);

// Pair readers: whether two texts compare as dates (each read with its format), else as
// numbers. The cached form keeps what it read in the parse cache of the run under way
// (RunContext), which clearValueCaches empties.
void readAsDatesOrNumbers(const QString &a, const QString &b, const QString &formatA, const QString &formatB,
                          bool &bothDates, QDate &dateA, QDate &dateB, bool &bothNumbers, double &numberA,
                          double &numberB);
void readAsDatesOrNumbersCached(const QString &a, const QString &b, const QString &formatA,
                                const QString &formatB, bool &bothDates, QDate &dateA, QDate &dateB,
                                bool tryNumbers, bool &bothNumbers, double &numberA, double &numberB);
void clearValueCaches();
// The two caches, for inspection: (text, format) to the date read, valid or not; text to
// number, for texts that read as numbers only.
const QHash<QPair<QString, QString>, QDate> &dateParseCache();
const QHash<QString, double> &numberParseCache();
