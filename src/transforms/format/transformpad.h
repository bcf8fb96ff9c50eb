#pragma once

#include "transforms/transform.h"

// Lengthens selected values shorter than a minimum length with a padding character at one end.
class TransformPad : public Transform
{
    Q_OBJECT

public:
    TransformPad();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
