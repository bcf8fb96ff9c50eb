#pragma once

#include "transforms/transform.h"

// Converts the integers of the selected columns from one number base to another.
class TransformNumBase : public Transform
{
    Q_OBJECT

public:
    TransformNumBase();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }

    // The likeliest of bases 2, 8, 10 and 16 for the column's first 25 values; 10 when none reads.
    static int guessBase(const Dataset &dataset, ColumnIndex column);
};
