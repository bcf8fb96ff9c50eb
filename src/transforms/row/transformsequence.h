#pragma once

#include "transforms/transform.h"

// Completes an integer or date sequence held in one column: adds a row for every value between a
// minimum and a maximum that the column lacks, sorts all rows by the column and fills the other
// cells of the new rows.
class TransformSequence : public Transform
{
    Q_OBJECT

public:
    TransformSequence();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override;
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
