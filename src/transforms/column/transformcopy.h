/*
 * Declares a transform with exactly one input. The parameters that execute reads are those added
 * by defineParameters, so that call comes first; clone passes a fresh instance to
 * cloneParametersInto to receive them.
 */
#pragma once

#include "transforms/transform.h"

// Appends copies of the chosen columns, grouped by source column.
class TransformCopy : public Transform
{
    Q_OBJECT

public:
    TransformCopy();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
