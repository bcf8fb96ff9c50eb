#pragma once

#include "transforms/transform.h"

// Adds a column at the right-hand end that numbers the rows: a start value that grows by an
// increment once every so many rows.
class TransformRowNum : public Transform
{
    Q_OBJECT

public:
    TransformRowNum();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
