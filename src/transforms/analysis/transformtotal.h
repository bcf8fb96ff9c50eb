#pragma once

#include "transforms/transform.h"

// Appends a running total of a numeric column, kept separately per text of an optional "By"
// column.
class TransformTotal : public Transform
{
    Q_OBJECT

public:
    TransformTotal();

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
