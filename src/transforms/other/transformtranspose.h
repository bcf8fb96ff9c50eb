#pragma once

#include "transforms/transform.h"

// Swaps rows and columns; the input's header takes part as the first row, and the new first row
// can become the header.
class TransformTranspose : public Transform
{
    Q_OBJECT

public:
    TransformTranspose();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
