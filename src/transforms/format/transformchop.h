#pragma once

#include "transforms/transform.h"

// Removes a number of characters from the start or the end of each selected value.
class TransformChop : public Transform
{
    Q_OBJECT

public:
    TransformChop();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
