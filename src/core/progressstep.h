#pragma once

#include <QtGlobal>

#include <algorithm>

// Where a loop over total items reports its progress: at items 0, every, 2 × every… (never for
// an empty loop), as the share of the range from..to that the items before it make. A report
// also lets the running item stop or meet the memory ceiling, so the spacing sets how soon both
// are heard; checks due at every item stay in the loop.
class ProgressStep
{
public:
    static constexpr qint64 DefaultEvery = 1000;

    constexpr explicit ProgressStep(qint64 total, double from = 0.0, double to = 1.0,
                                    qint64 every = DefaultEvery)
        : m_total(total)
        , m_every(std::max<qint64>(every, 1))
        , m_from(from)
        , m_to(to)
    { }

    constexpr qint64 total() const { return m_total; }
    constexpr qint64 every() const { return m_every; }
    constexpr double from() const { return m_from; }
    constexpr double to() const { return m_to; }

    // Whether item done reports.
    constexpr bool isDue(qint64 done) const { return done % m_every == 0 && m_total != 0; }
    // The same but for item 0, for a loop that has looked at its start already.
    constexpr bool isDuePastStart(qint64 done) const { return done != 0 && isDue(done); }
    // The first item after done that would report, for counts that grow by more than one.
    constexpr qint64 dueAfter(qint64 done) const { return (done / m_every + 1) * m_every; }
    constexpr double fraction(qint64 done) const
    {
        return m_from + (m_to - m_from) * double(done) / double(m_total);
    }

private:
    qint64 m_total;
    qint64 m_every;
    double m_from;
    double m_to;
};
