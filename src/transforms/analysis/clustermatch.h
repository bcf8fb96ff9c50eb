#pragma once

#include <QString>
#include <QStringList>

// The text compared when clustering: trimmed and, unless caseSensitive, lower-cased.
QString normalizeTerm(const QString &text, bool caseSensitive);

// The term a normalised, non-empty value belongs to, and how close it is.
struct ClusterMatch
{
    int term = -1; // -1: no term is close enough
    int similarity = 0;

    bool isValid() const { return term >= 0; }
};

// The most similar of the normalised terms whose similarity reaches the fuzziness; the earlier
// term wins a tie.
ClusterMatch bestMatchingTerm(const QString &value, const QStringList &terms, int fuzziness);
