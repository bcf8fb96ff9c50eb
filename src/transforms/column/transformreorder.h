#pragma once

#include "transforms/transform.h"

// Puts the columns in a wanted order of identities; the others follow in their own order.
class TransformReorder : public Transform
{
    Q_OBJECT

public:
    TransformReorder();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
