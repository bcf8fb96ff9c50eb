#pragma once

#include "transforms/transform.h"

// Adds a column of reproducible pseudo-random reals, integers, dates or texts: the same seed and
// settings give the same column on every run and every machine.
class TransformRandom : public Transform
{
    Q_OBJECT

public:
    TransformRandom();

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
