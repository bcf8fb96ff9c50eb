#pragma once

#include "transforms/transform.h"

// Moves the non-empty values of the selected columns into the empty cells towards one side,
// keeping their order.
class TransformSlide : public Transform
{
    Q_OBJECT

public:
    TransformSlide();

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
