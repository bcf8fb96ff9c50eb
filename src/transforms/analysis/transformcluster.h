#pragma once

#include "transforms/analysis/clustertermsearch.h"
#include "transforms/transform.h"

#include <QMap>

// Assigns the text of each row to the most similar of a set of cluster names, listed by the user
// or found by the term search, in two columns added to a copy of the input.
class TransformCluster : public Transform
{
    Q_OBJECT

public:
    TransformCluster();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

    // The term search reads time from this clock (milliseconds since it started) instead of a
    // monotonic timer.
    void setClock(ClusterTermSearch::Clock clock) { m_clock = std::move(clock); }

private:
    // The rows of each cluster, and of each value clustered nowhere, by name.
    struct ClusterCounts
    {
        QMap<QString, int> clusters;
        QMap<QString, int> unclustered;
    };

    int clusterManually(Dataset &result, const Dataset &input, ColumnIndex column, const QString &termsText,
                        int fuzziness, bool caseSensitive, ClusterCounts &counts);
    static ClusterCounts countClusters(const Dataset &result, ColumnIndex column);
    void summarise(const ClusterCounts &counts);

    ClusterTermSearch::Clock m_clock;
};
