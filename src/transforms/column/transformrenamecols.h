#pragma once

#include "transforms/transform.h"

// Gives columns new header names, keyed by column identity, and points out shared names.
class TransformRenameCols : public Transform
{
    Q_OBJECT

public:
    TransformRenameCols();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
