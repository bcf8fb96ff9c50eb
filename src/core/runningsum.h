#pragma once

#include "compensatedsum.h"
#include "decimalsum.h"

// The one sum of the program, and the mean built on it. While every value added is a plain
// decimal the sum is DecimalSum's exact one; otherwise it is the compensated sum in the order the
// values were added. A sum beyond the range of a double is infinite, which is no result.
class RunningSum
{
public:
    // text: the cell's text the value was read from, whose digits the exact sum takes (DecimalSum);
    // times: how often the value is added, 1 to 100.
    void add(double value, QStringView text = {}, int times = 1)
    {
        m_exact.add(value, text, times);
        // Exact in the wider type: 53 bits of the value and 7 of times.
        m_rowOrder.add(static_cast<long double>(value) * times);
    }
    // Adds the value's negative, as a difference of two values takes it.
    void subtract(double value, QStringView text = {})
    {
        m_exact.remove(value, text);
        m_rowOrder.add(-value);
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
