#pragma once

#include "transforms/merge/keymergetransform.h"

#include <vector>

class MergeKeyIndex;

// Puts two datasets side by side: each top row with every bottom row of the same key (optionally
// with the rows of either side that found no partner), or row by row by position.
class TransformJoin : public KeyMergeTransform
{
    Q_OBJECT

public:
    TransformJoin();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    QString iconFile() const override { return QStringLiteral("join.png"); }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

private:
    Dataset joinByRowNumber(const Dataset &top, const Dataset &bottom, bool includeTop, bool includeBottom);
    Dataset joinByKey(const Dataset &top, const Dataset &bottom, const Parameter &topKey,
                      const Parameter &bottomKey, bool includeTop, bool includeBottom, bool caseSensitive,
                      bool detailedReport, bool *error);
    // The join of top rows that each found at most one bottom row: top's rows (kept in its blocks
    // of text, where it holds them) with the partner's columns beside them.
    Dataset joinOnePartnerEach(const Dataset &top, const Dataset &bottom, ColumnIndex bottomColumn,
                               const MergeKeyIndex &bottomKeys, const std::vector<int> &topKeys,
                               bool includeTop);
    // Any other join by key: every pair of rows of one key, then the rows without a partner that
    // are included, in blocks of text of the result's own. Marks each key matched and counts the
    // pairs.
    Dataset joinEachPartner(const Dataset &top, const Dataset &bottom, ColumnIndex topColumn,
                            ColumnIndex bottomColumn, const MergeKeyIndex &bottomKeys,
                            const std::vector<int> &topKeys, bool includeTop, bool includeBottom,
                            std::vector<bool> &keyMatched, int &joined);
};
