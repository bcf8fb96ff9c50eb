#pragma once

#include "transforms/transform.h"

// Adds one column to the top dataset whose values are read off the curve of sample points that
// the bottom dataset gives, linearly or from the nearer point.
class TransformInterpolate : public Transform
{
    Q_OBJECT

public:
    TransformInterpolate();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override;
    QString description() const override;
    int minInputs() const override { return 2; }
    int maxInputs() const override { return 2; }
    void bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection) override;
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
