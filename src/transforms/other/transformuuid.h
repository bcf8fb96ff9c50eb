#pragma once

#include "transforms/transform.h"

// Adds a column with a new random (version 4) UUID in every row, in one of three text forms.
class TransformUUID : public Transform
{
    Q_OBJECT

public:
    TransformUUID();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
