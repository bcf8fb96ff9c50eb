#pragma once

#include "transforms/transform.h"

// Counts the sequences of N consecutive words in one text column, or sums a numeric column over
// the rows that hold each sequence.
class TransformNgram : public Transform
{
    Q_OBJECT

public:
    TransformNgram();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
