#pragma once

#include "transforms/transform.h"

// Passes its input on unchanged: a second item with the same data helps to lay out the canvas.
class TransformClone : public Transform
{
    Q_OBJECT

public:
    TransformClone();

    QSet<QString> keywords() const override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
