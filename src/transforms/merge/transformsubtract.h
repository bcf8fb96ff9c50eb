#pragma once

#include "transforms/merge/keymergetransform.h"

// Removes the top rows whose key occurs in the bottom dataset's key column: every such row, or
// one top row per bottom occurrence, taken from the first or the last top row on.
class TransformSubtract : public KeyMergeTransform
{
    Q_OBJECT

public:
    TransformSubtract();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
};
