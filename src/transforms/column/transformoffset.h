#pragma once

#include "transforms/transform.h"

// Shifts the chosen columns up or down in place, wrapping around or filling with a value.
class TransformOffset : public Transform
{
    Q_OBJECT

public:
    TransformOffset();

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
