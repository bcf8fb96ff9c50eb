/*
 * Normalises texts for comparison and picks the closest term by a linear pass over the list.
 */
#include "transforms/analysis/clustermatch.h"

#include "core/similarity.h"

QString normalizeTerm(const QString &text, bool caseSensitive)
{
    const QString trimmed = text.trimmed();
    return caseSensitive ? trimmed : trimmed.toLower();
}

ClusterMatch bestMatchingTerm(const QString &value, const QStringList &terms, int fuzziness)
{
    ClusterMatch best;
    for (int t = 0; t < terms.size(); ++t) {
        const int similarity = similarityPercent(value, terms.at(t), fuzziness);
        // -1 counts as no match whatever the fuzziness.
        if (similarity == -1 || similarity < fuzziness)
            continue;
        // Strictly greater keeps the earlier term: at fuzziness 80, similarities 85, 90, 90 give
        // term 1.
        if (!best.isValid() || similarity > best.similarity) {
            best.term = t;
            best.similarity = similarity;
        }
    }
    return best;
}
