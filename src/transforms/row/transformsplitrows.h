#pragma once

#include "transforms/transform.h"

// Cuts every row of its input at the same column positions and stacks the pieces, so that a row
// holding repeated groups of columns becomes one row per group.
class TransformSplitRows : public Transform
{
    Q_OBJECT

public:
    TransformSplitRows();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return true; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
