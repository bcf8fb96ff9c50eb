#pragma once

#include "transforms/transform.h"

// Rescales the numbers of the selected columns so that, per group of values, they sum to a
// target, their maximum becomes the target, or their minimum and maximum become two targets.
class TransformScale : public Transform
{
    Q_OBJECT

public:
    TransformScale();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
