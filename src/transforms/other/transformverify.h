#pragma once

#include "transforms/transform.h"

// Checks its input against verification rules about the dataset as a whole and about the
// values of each column, reports the fails by severity, records them on the result for the
// data view and can keep or remove rows by their fails. An Error fail puts the item in error.
class TransformVerify : public Transform
{
    Q_OBJECT

public:
    TransformVerify();

    QSet<QString> keywords() const override;
    bool hasVerifyResults() const override { return true; }
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override;
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
