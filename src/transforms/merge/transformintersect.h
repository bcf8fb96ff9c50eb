#pragma once

#include "transforms/merge/keymergetransform.h"

// Keeps the top rows whose key also occurs in the bottom dataset's key column, and reports how
// the keys of both sides overlap.
class TransformIntersect : public KeyMergeTransform
{
    Q_OBJECT

public:
    TransformIntersect();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
};
