#pragma once

#include "transforms/transform.h"

// Fills the empty cells of chosen columns with the mean, median or mode of the column, over all
// rows or over the rows whose values in other chosen columns match.
class TransformImpute : public Transform
{
    Q_OBJECT

public:
    TransformImpute();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

private:
    struct Totals
    {
        int empty = 0;
        int filled = 0;
    };
    // The share of the run's progress that one column covers.
    struct ProgressRange
    {
        double from;
        double to;
    };

    // Adds the warning unless the run already gave too many.
    void addWarning(const QString &warning);
    void imputeFromAllRows(Dataset &result, ColumnIndex column, int statistic, const ProgressRange &range,
                           Totals &totals);
    void imputeFromMatchingRows(Dataset &result, ColumnIndex column, int statistic,
                                const ProgressRange &range, Totals &totals);

    bool m_tooManyWarnings = false;
};
