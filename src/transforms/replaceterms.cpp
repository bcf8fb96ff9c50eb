/*
 * Supplies the starting term list and tells whether a list leaves texts unchanged, stopping at the
 * first term that may alter one.
 */
#include "transforms/replaceterms.h"

QList<ReplaceTerm> defaultReplaceTerms()
{
    return {ReplaceTerm()};
}

bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms, bool caseSensitive)
{
    for (const ReplaceTerm &term : terms) {
        switch (term.matchType) {
        case ReplaceTermType::Text:
        case ReplaceTermType::ExactText:
            if (!term.replace.isEmpty() && (term.replace != term.with || !caseSensitive))
                return false;
            break;
        case ReplaceTermType::Regex:
            if (!term.replace.isEmpty())
                return false;
            break;
        // An unknown match type counts as having an effect.
        default:
            return false;
        }
    }
    return true;
}
