#pragma once

#include "transforms/transform.h"

// Replaces each selected value by a part of it: characters at an offset, or a regular expression's
// match.
class TransformExtract : public Transform
{
    Q_OBJECT

public:
    TransformExtract();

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
