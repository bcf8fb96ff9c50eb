#pragma once

#include "compensatedsum.h"
#include "decimalsum.h"

// The one sum of the program, and the mean built on it. While every value added is a plain
// decimal the sum is DecimalSum's exact one; otherwise it is the compensated sum in the order the
// values were added. A sum beyond the range of a double is infinite, which is no result.
class RunningSum
{
public:
    void add(double value)
    {
        m_exact.add(value);
        m_rowOrder.add(value);
    }
    // Takes the values that a sum of the rows after these took. A total of parts in row order is
    // not the one of one pass, so from then on a sum that is not exact is not known.
    void addLater(const RunningSum &later);
    // Unknown only where it is neither exact nor one pass over the values: only all the values,
    // summed again in their order, give it.
    bool isKnown() const { return m_exact.isExact() || !m_parted; }
    bool isExact() const { return m_exact.isExact(); }
    double value() const { return m_exact.isExact() ? m_exact.value() : m_rowOrder.value(); }
    // The mean of the count values added (count above 0): the double nearest the exact mean where
    // the sum is exact, so equal values have themselves as their mean; always finite.
    double mean(qint64 count) const
    {
        return m_exact.isExact() ? m_exact.dividedBy(count) : m_rowOrder.dividedBy(count);
    }

private:
    DecimalSum m_exact;
    CompensatedSum m_rowOrder;
    bool m_parted = false;
};
