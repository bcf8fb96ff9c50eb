#pragma once

#include <QString>
#include <QStringList>

// Edit distances and similarity percentages over whole characters (a surrogate pair is one), exact and
// case-sensitive.

int levenshteinDistance(const QString &a, const QString &b);

// min(edit distance, max), with work that grows with max times the shorter length.
int boundedLevenshtein(const QString &a, const QString &b, int max);

// 0 to 100, or -1 when the similarity is below threshold (in percent).
int similarityPercent(const QString &a, const QString &b, int threshold);

// The similarity of two equally long lists, measured element by element with one shared budget of edits:
// 0 to 100, -1 when below threshold, 0 when the lists differ in length.
int listSimilarityPercent(const QStringList &a, const QStringList &b, int threshold);
