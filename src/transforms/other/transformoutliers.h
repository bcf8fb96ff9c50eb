#pragma once

#include "transforms/transform.h"

#include <vector>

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
    // The scores of the numbers in their order and the fences; no scores, and fences of 0, when the
    // spread is 0.
    struct Scoring
    {
        std::vector<double> scores;
        double lowerFence = 0.0;
        double upperFence = 0.0;
    };

    // The numbers of column in row order, each row's place among them (-1 for none), and the
    // non-numeric cells: their count and the first few as lines.
    void readNumbers(const Dataset &input, ColumnIndex column, QVector<double> &values,
                     std::vector<int> &numberOfRow, int &nonNumericCount, QStringList &examples);
    // Scores the numbers, adding the lines that describe the spread.
    Scoring score(const QVector<double> &values, int scoreBy, double threshold);
};
