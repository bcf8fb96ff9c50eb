#pragma once

#include "core/numbers.h"
#include "core/progressstep.h"

#include <QString>

#include <functional>
#include <limits>
#include <utility>

// Counts the comparisons of matching that compares values pairwise, every value of one side with
// every value of the other. Its progress is spaced by comparisons rather than by rows: one row can
// take millions of them, and a report is where the run hears Stop and the memory ceiling. Past
// WarnedCount comparisons the item's information says how many were made, which explains the
// time the run took.
class PairComparisons
{
public:
    // Comparisons between two progress reports.
    static constexpr qint64 PerReport = qint64(1) << 18;
    static constexpr qint64 WarnedCount = 10000000000LL;

    // report receives the share of the work done, which may unwind through the counting.
    explicit PairComparisons(std::function<void(double)> report)
        : m_report(std::move(report))
    { }

    // Counts the comparison about to be made; before the one after every PerReport of them,
    // reports fraction(), the share of the work done before it. The caller reports the start.
    template<typename Fraction>
    void add(const Fraction &fraction)
    {
        if (Spacing.isDuePastStart(m_count))
            m_report(fraction());
        ++m_count;
    }

    qint64 count() const { return m_count; }
    // The line for the item's information about the comparisons made; empty up to WarnedCount.
    QString warning() const { return countWarning(m_count); }
    static QString countWarning(qint64 count)
    {
        if (count <= WarnedCount)
            return QString();
        return QStringLiteral("%1 pairs of values compared: each value is matched against every other, so "
                              "the time taken grows with the square of the number of values")
            .arg(formatInteger(count, true));
    }

private:
    // The comparisons to come are not known ahead, nor is the share of the work they make.
    static constexpr ProgressStep Spacing {std::numeric_limits<qint64>::max(), 0.0, 1.0, PerReport};

    std::function<void(double)> m_report;
    qint64 m_count = 0;
};
