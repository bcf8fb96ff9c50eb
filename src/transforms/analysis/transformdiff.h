#pragma once

#include "transforms/transform.h"

// Lists the differences between a top and a bottom dataset: columns on one side only, renamed
// columns, changed cells and rows on one side only, pairing rows by number or by a key column.
class TransformDiff : public Transform
{
    Q_OBJECT

public:
    TransformDiff();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override;
    QString description() const override;
    int minInputs() const override { return 2; }
    int maxInputs() const override { return 2; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
