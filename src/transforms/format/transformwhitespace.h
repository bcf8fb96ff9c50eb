#pragma once

#include "transforms/transform.h"

// Tidies white space and invisible characters in the selected columns, one switch per step.
class TransformWhitespace : public Transform
{
    Q_OBJECT

public:
    TransformWhitespace();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
