#pragma once

#include "transforms/transform.h"

// Every combination of one row from each input, side by side in input order; the first input's
// rows vary slowest.
class TransformCross : public Transform
{
    Q_OBJECT

public:
    TransformCross();

    QSet<QString> keywords() const override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override;
    QString description() const override;
    QString iconFile() const override { return QStringLiteral("cross.png"); }
    int minInputs() const override { return 2; }
    int maxInputs() const override { return 2147483647; }
    bool usesDates() const override { return false; }

    // The ids of the upstream items of the last run, in the order they were given.
    QList<int> inputOrder() const { return m_inputOrder; }

private:
    QList<int> m_inputOrder;
};
