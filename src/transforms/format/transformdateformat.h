#pragma once

#include "transforms/transform.h"

// Reads the dates and times of the selected columns with one format and locale and writes them
// with another.
class TransformDateFormat : public Transform
{
    Q_OBJECT

public:
    TransformDateFormat();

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
