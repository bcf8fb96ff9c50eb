#pragma once

#include "transforms/transform.h"

// Cross-tabulates one value column by the distinct value combinations of pivot-row and
// pivot-column columns, with optional totals.
class TransformPivot : public Transform
{
    Q_OBJECT

public:
    TransformPivot();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    void bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
