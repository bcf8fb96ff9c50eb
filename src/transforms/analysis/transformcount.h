#pragma once

#include "transforms/transform.h"

// Counts how often each distinct text occurs in one column and returns the texts with their
// counts, sorted by count or by text.
class TransformCount : public Transform
{
    Q_OBJECT

public:
    TransformCount();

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
