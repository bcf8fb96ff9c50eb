#pragma once

#include "core/typedindex.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class Dataset;

// The parts of Transform::guessKeyColumns that decide which column pair wins.

// The distinct values of the column's first 1000 rows; of more than 200, the 200 smallest in code
// unit order.
QSet<QString> keyGuessSample(const Dataset &dataset, ColumnIndex column);
// The number of non-empty values both samples hold, raised when both datasets have a header and
// the column names are equal ((score + 2) x 1.5) or one of at least 3 characters holds the other
// ((score + 1) x 1.25), ignoring case.
double keyGuessScore(const Dataset &top, ColumnIndex topColumn, const QSet<QString> &topSample,
                     const Dataset &bottom, ColumnIndex bottomColumn, const QSet<QString> &bottomSample);
double keyGuessScore(const Dataset &top, ColumnIndex topColumn, const Dataset &bottom,
                     ColumnIndex bottomColumn);
// The score a pair must exceed: 5, or scaled by the row counts, 150 x min(200 / rows) and at least 10.
double keyGuessThreshold(int topRows, int bottomRows, bool scale);

// The warning lines about keys that occur in more than one row of the column label names, given
// how often each key occurs as compared (lower-cased where case does not count); none without such
// keys. The first few are listed in key order.
QStringList duplicateKeyLines(const QString &label, const QMap<QString, int> &counts, bool caseSensitive);
// The information lines about misses rows whose key is not matched, listing the first few of
// listedRows (their rows in order) with their key in column of dataset; none without misses.
QStringList unmatchedKeyLines(const QString &label, const Dataset &dataset, ColumnIndex column, int misses,
                              const std::vector<int> &listedRows);
// Whether a key starts with white space or ends with it after another character.
bool hasEdgeWhitespace(QStringView value);
// The information lines about count keys of column that hasEdgeWhitespace, listing the first few of
// listedRows (their rows in order); none where count is 0.
QStringList whitespaceKeyLines(const QString &label, const Dataset &dataset, ColumnIndex column, int count,
                               const std::vector<int> &listedRows);
