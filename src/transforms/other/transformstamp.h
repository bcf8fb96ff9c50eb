#pragma once

#include "transforms/transform.h"

// Adds a processing stamp (date and time, document path, host and user name) as a first or last
// row, or as a column repeated on every row.
class TransformStamp : public Transform
{
    Q_OBJECT

public:
    TransformStamp();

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
