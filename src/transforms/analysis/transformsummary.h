#pragma once

#include "transforms/transform.h"

// Describes the values of the selected columns: one row per figure, one column per selected
// column, headed by a column of figure labels.
class TransformSummary : public Transform
{
    Q_OBJECT

public:
    TransformSummary();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return true; }
};
