#pragma once

#include "transforms/transform.h"

// Adds a column holding a text template with the row's values put in for its column references.
class TransformSubstitute : public Transform
{
    Q_OBJECT

public:
    TransformSubstitute();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
