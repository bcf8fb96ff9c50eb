#pragma once

#include "core/numberlist.h"
#include "transforms/transform.h"

#include <QVector>

// Appends one chosen statistic of the selected columns to a copy of the input: a row of column
// results, a column of row results, or both with the statistic of all values in the corner.
class TransformStats : public Transform
{
    Q_OBJECT

public:
    TransformStats();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

    // The text of the statistic with this choice index over the values; "N/A" when it has none.
    QString statisticText(int calculation, const NumberList &values) const;
};
