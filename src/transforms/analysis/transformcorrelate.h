#pragma once

#include "transforms/transform.h"

// Builds the square table of the Pearson correlation coefficients of every two selected
// columns.
class TransformCorrelate : public Transform
{
    Q_OBJECT

public:
    TransformCorrelate();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
