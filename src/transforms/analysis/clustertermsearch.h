#pragma once

#include "core/dataset.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>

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
    void discoverTerms(const Dataset &result);
    // Runs one assignment of every row; false when the time limit cut it short.
    bool assign(Dataset &result, double &score, int &assigned, double fraction);
    void localSearch(Dataset &result, int &assigned);
    bool pastLimit(qint64 limit) const { return m_clock() >= limit; }

    Options m_options;
    Progress m_progress;
    Clock m_clock;
    QStringList m_rowTexts;
    QStringList m_terms;
    QRandomGenerator m_random {0u};
    qint64 m_limit = 0;
    bool m_timedOut = false;
    bool m_hasAssignment = false;
    QStringList m_warnings;
    QStringList m_info;
};
