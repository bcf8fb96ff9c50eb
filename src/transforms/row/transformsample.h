#pragma once

#include "transforms/transform.h"

#include <vector>

// Keeps a given number of the rows of its input, in input order: evenly spread, the first ones,
// the last ones, or a pseudo-random choice that a seed makes repeatable.
class TransformSample : public Transform
{
    Q_OBJECT

public:
    TransformSample();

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
    // Ascending input row indexes of k of the n rows.
    std::vector<int> evenlySpreadRows(int n, int k);
    std::vector<int> topRows(int k);
    std::vector<int> bottomRows(int n, int k);
    std::vector<int> randomRowsForQuality(int n, int k, quint32 seed);
    std::vector<int> randomRowsForSpeed(int n, int k, quint32 seed);
};
