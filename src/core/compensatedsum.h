#pragma once

#include <QtGlobal>

#include <cmath>

// A total in the order the values come that carries the rounding error of each addition beside
// it, in a type with a wider range than a double: no total on the way leaves the range, and the
// result is the double nearest the exact sum but in the rarest of cases.
class CompensatedSum
{
public:
    void add(long double value)
    {
        const long double total = m_total + value;
        // Only an infinite value makes the total infinite, and it leaves no rounding error.
        if (std::isfinite(total)) {
            if (std::fabs(m_total) >= std::fabs(value))
                m_error += (m_total - total) + value;
            else
                m_error += (value - total) + m_total;
        }
        m_total = total;
    }
    // Infinite where the sum lies beyond the range of a double.
    double value() const
    {
        const long double sum = m_total + m_error;
        const double nearest = double(sum);
        // A sum rounded onto the midpoint of two doubles would be rounded a second time: what the
        // first rounding left out says to which of them it lies closer.
        const long double rest = (m_total - sum) + m_error;
        if (rest == 0 || !std::isfinite(nearest) || static_cast<long double>(nearest) == sum)
            return nearest;
        const double other = std::nextafter(nearest, rest > 0 ? HUGE_VAL : -HUGE_VAL);
        const bool midpoint
            = sum - static_cast<long double>(nearest) == static_cast<long double>(other) - sum;
        return midpoint && (rest > 0) == (other > nearest) ? other : nearest;
    }
    // Finite for finite values added, as a mean of them is.
    double dividedBy(qint64 divisor) const { return double((m_total + m_error) / divisor); }
    // The sum with the wider type's precision, for a figure worked out further before it is rounded.
    long double total() const { return m_total + m_error; }

private:
    long double m_total = 0.0L;
    long double m_error = 0.0L;
};
