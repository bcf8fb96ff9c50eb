#pragma once

#include "transforms/transform.h"

// Scores the numbers of one column by inter-quartile range or standard deviation, then clips,
// removes, keeps or overwrites the outliers, and can add the scores as a column.
class TransformOutliers : public Transform
{
    Q_OBJECT

public:
    TransformOutliers();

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
    // The scores by row and the fences; no scores, and fences of 0, when the spread is 0.
    struct Scoring
    {
        QHash<int, double> scores;
        double lowerFence = 0.0;
        double upperFence = 0.0;
    };

    // Scores the numbers (values, found in rows), adding the lines that describe the spread.
    Scoring score(const QVector<int> &rows, const QVector<double> &values, int scoreBy, double threshold);
};
