#pragma once

#include "transforms/transform.h"

// Counts the numbers of one column per equal-width range, with optional open-ended bins below
// and above two thresholds.
class TransformBin : public Transform
{
    Q_OBJECT

public:
    TransformBin();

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
