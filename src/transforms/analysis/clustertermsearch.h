#pragma once

#include "core/dataset.h"
#include "transforms/analysis/clustermatch.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Finds cluster names for the Guided and Automatic clustering modes: the most frequent word
// sequences first, random values to top them up, then a local search that swaps one name at a time
// and keeps the best assignment, all within a time limit.
class ClusterTermSearch
{
public:
    // Milliseconds since the search started.
    using Clock = std::function<qint64()>;
    using Progress = std::function<void(double)>;

    struct Options
    {
        ColumnIndex column;
        bool guided = false;
        int fuzziness = 50;
        bool caseSensitive = false;
        QString terms;
        int maxClusters = 10;
        int maxSeconds = 60;
    };

    ClusterTermSearch(const Options &options, Progress progress, Clock clock);

    // Fills the two last columns of result (cluster, closeness) and returns the assigned rows.
    int run(Dataset &result);

    QStringList warnings() const { return m_warnings; }
    QStringList info() const { return m_info; }
    // Whether the rows hold the outcome of a complete assignment pass.
    bool hasAssignment() const { return m_hasAssignment; }

private:
    void discoverTerms();
    // Runs one assignment of every row into rows (each row's term and closeness); false when the
    // time limit cut it short.
    bool assign(std::vector<ClusterMatch> &rows, double &score, int &assigned, double fraction);
    // Leaves the best assignment in rows and its terms in m_terms.
    void localSearch(std::vector<ClusterMatch> &rows, int &assigned);
    bool pastLimit(qint64 limit) const { return m_clock() >= limit; }
    // Counts one step of a long loop; at every ProgressStep::DefaultEvery-th it reports fraction and tells
    // whether the clock passed limit.
    bool stepPastLimit(qint64 &steps, double fraction, qint64 limit);
    const QString &rowText(int r) const { return m_distinct.at(m_distinctOfRow[size_t(r)]); }

    Options m_options;
    Progress m_progress;
    Clock m_clock;
    // The column's texts as compared, each distinct one once (in the order they first come), how
    // many rows hold it, and which one each row holds.
    QStringList m_distinct;
    std::vector<int> m_distinctCounts;
    std::vector<int> m_distinctOfRow;
    QStringList m_terms;
    QRandomGenerator m_random {0u};
    qint64 m_limit = 0;
    bool m_timedOut = false;
    bool m_hasAssignment = false;
    QStringList m_warnings;
    QStringList m_info;
};
