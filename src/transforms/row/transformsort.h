#pragma once

#include "transforms/transform.h"

// Orders the rows of its input by one or more levels (a column and an order), recognising dates
// and numbers, and can add a rank column, all together or per distinct value of a chosen column.
class TransformSort : public Transform
{
    Q_OBJECT

public:
    TransformSort();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return true; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
