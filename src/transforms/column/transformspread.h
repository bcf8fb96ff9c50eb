#pragma once

#include "transforms/transform.h"

// Turns a key and a value column into one column per distinct key (long to wide).
class TransformSpread : public Transform
{
    Q_OBJECT

public:
    TransformSpread();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    void bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection) override;
};
