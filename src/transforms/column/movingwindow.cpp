/*
 * Slides a window down a column and works out its sum, mean, extremes and median from the rows it
 * gained and lost, where that gives the right figure. moveTo only stores the two ends; the work is
 * done when a statistic is asked for, and each way of working keeps its own row cursors and
 * catches up with them. Sums try the decimal total first, then the plain running total, then the
 * compensated one. The cursors only move down the column, so the ends of the window must do so
 * too.
 */
#include "transforms/column/movingwindow.h"

#include "core/numbers.h"
#include "core/stats.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

MovingWindow::MovingWindow(const NumberList &numbers, const QVector<bool> &isNumber)
    : m_numbers(numbers)
    , m_isNumber(isNumber)
{
    const int rowCount = m_numbers.size();
    m_countBefore.resize(rowCount + 1);
    m_countBefore[0] = 0;
    // INT_MAX stands for no nonzero number met so far, and a column of zeros adds up exactly. For
    // 0.5 and 3 the unit exponent ends as -1 and the magnitudes as 3.5, far below the limit of
    // 2^52.
    int unit = INT_MAX;
    double magnitudes = 0.0;
    for (int r = 0; r < rowCount; ++r) {
        m_countBefore[r + 1] = m_countBefore.at(r) + (m_isNumber.at(r) ? 1 : 0);
        if (m_isNumber.at(r) && number(r) != 0.0) {
            unit = std::min(unit, lowestBitExponent(number(r)));
            magnitudes += std::fabs(number(r));
        }
    }
    // Adding magnitudes that are multiples of the unit rounds only once the total reaches 2^53
    // units, and never back below it.
    m_exactSums = unit == INT_MAX || magnitudes < std::ldexp(1.0, 53 + unit);
}

void MovingWindow::moveTo(int first, int last)
{
    m_first = first;
    m_last = last;
}

int MovingWindow::count() const
{
    if (m_last < m_first)
        return 0;
    // With flags true, false, true the counts before are 0, 1, 1, 2, so rows 1 to 2 hold 2 - 1 = 1
    // number.
    return m_countBefore.at(m_last + 1) - m_countBefore.at(m_first);
}

NumberList MovingWindow::values() const
{
    NumberList gathered;
    gathered.reserve(count());
    for (int r = m_first; r <= m_last; ++r) {
        if (m_isNumber.at(r))
            gathered.append(number(r), text(r));
    }
    return gathered;
}

// Rows are taken away only if they were added. With rows 0 to 2 added and the window now at 5 to
// 7, rows 0, 1 and 2 are removed, 3 and 4 are stepped over, and adding starts at 5.
void MovingWindow::slideDecimalSum()
{
    for (; m_decimalFirst < m_first; ++m_decimalFirst) {
        if (m_decimalFirst < m_decimalNext && m_isNumber.at(m_decimalFirst))
            m_decimal.remove(number(m_decimalFirst), text(m_decimalFirst));
    }
    for (m_decimalNext = std::max(m_decimalNext, m_first); m_decimalNext <= m_last; ++m_decimalNext) {
        if (m_isNumber.at(m_decimalNext))
            m_decimal.add(number(m_decimalNext), text(m_decimalNext));
    }
    // Places and magnitudes of rows gone may have pushed it out of range; this window alone may fit.
    if (m_decimal.isOutOfRange()) {
        m_decimal = DecimalSum();
        for (int r = m_first; r <= m_last; ++r) {
            if (m_isNumber.at(r))
                m_decimal.add(number(r), text(r));
        }
    }
}

double MovingWindow::sum()
{
    slideDecimalSum();
    if (m_decimal.isExact())
        return m_decimal.value();
    if (m_exactSums)
        return exactRunningSum();
    return chainSum().value();
}

double MovingWindow::mean()
{
    slideDecimalSum();
    if (m_decimal.isExact())
        return m_decimal.dividedBy(count());
    if (m_exactSums) {
        // Divided as the compensated sum divides: its total is this exact one.
        CompensatedSum total;
        total.add(exactRunningSum());
        return total.dividedBy(count());
    }
    return chainSum().dividedBy(count());
}

// Subtracting a row takes back exactly what adding it put in, because each partial total stays a
// whole multiple of the unit below the limit. Without m_exactSums, rounding from departed rows
// would stay in the total, so sum and mean check it first.
double MovingWindow::exactRunningSum()
{
    for (; m_sumFirst < m_first; ++m_sumFirst) {
        if (m_sumFirst < m_sumNext && m_isNumber.at(m_sumFirst))
            m_runningSum -= number(m_sumFirst);
    }
    for (m_sumNext = std::max(m_sumNext, m_first); m_sumNext <= m_last; ++m_sumNext) {
        if (m_isNumber.at(m_sumNext))
            m_runningSum += number(m_sumNext);
    }
    return m_runningSum;
}

// A compensated total depends on the order of its additions, so a new first row calls for a fresh
// start, while rows gained at the end are just added on.
const CompensatedSum &MovingWindow::chainSum()
{
    if (m_chainFirst != m_first)
        startChain();
    for (; m_chainNext <= m_last; ++m_chainNext) {
        if (m_isNumber.at(m_chainNext))
            m_chainSum.add(number(m_chainNext));
    }
    return m_chainSum;
}

void MovingWindow::startChain()
{
    m_chainFirst = m_first;
    // Both ends must match: a total worked out ahead covers a window of one fixed size and is no
    // use if the size has changed.
    for (int k = 0; k < m_aheadSize; ++k) {
        if (m_ahead[k].first == m_first && m_ahead[k].last == m_last) {
            m_chainNext = m_last + 1;
            m_chainSum = m_ahead[k].sum;
            return;
        }
    }
    if (m_addends.isEmpty()) {
        // Zeros past the last row: the windows after the last one read them and are not kept.
        m_addends.fill(0.0, m_numbers.size() + AheadCount);
        for (int r = 0; r < m_numbers.size(); ++r) {
            if (m_isNumber.at(r))
                m_addends[r] = number(r);
        }
    }
    // For rows 0 to 4, sums[0] covers that window and sums[1] to sums[3] cover rows 1 to 5, 2 to 6
    // and 3 to 7. The highest index read is m_last + AheadCount, which is why m_addends is that
    // much longer than the column.
    const double *from = m_addends.constData() + m_first;
    CompensatedSum sums[AheadCount + 1];
    for (int i = 0; i < m_last - m_first + 1; ++i) {
        for (int k = 0; k <= AheadCount; ++k)
            sums[k].add(from[i + k]);
    }
    m_chainNext = m_last + 1;
    m_chainSum = sums[0];
    // Windows that would end past the last row are dropped: with 7 rows and m_last 4, only two are
    // kept.
    m_aheadSize = std::clamp(int(m_numbers.size()) - 1 - m_last, 0, AheadCount);
    for (int k = 0; k < m_aheadSize; ++k)
        m_ahead[k] = {m_first + k + 1, m_last + k + 1, sums[k + 1]};
}

// The window must hold at least one number, here and in maximum, since the front is read without a
// check.
double MovingWindow::minimum()
{
    updateExtremes();
    return number(m_minima.at(m_minimaFront));
}

double MovingWindow::maximum()
{
    updateExtremes();
    return number(m_maxima.at(m_maximaFront));
}

// A row leaves the back of a list once a later number beats it, as it can never be the extreme
// again. For 3, 1, 2 the minima keep the rows of 1 and 2, and the maxima those of 3 and 2. Equal
// numbers stay, so the earliest remains in front.
void MovingWindow::updateExtremes()
{
    for (m_extremesNext = std::max(m_extremesNext, m_first); m_extremesNext <= m_last; ++m_extremesNext) {
        if (!m_isNumber.at(m_extremesNext))
            continue;
        const double value = number(m_extremesNext);
        while (m_minima.size() > m_minimaFront && number(m_minima.constLast()) > value)
            m_minima.removeLast();
        m_minima.append(m_extremesNext);
        while (m_maxima.size() > m_maximaFront && number(m_maxima.constLast()) < value)
            m_maxima.removeLast();
        m_maxima.append(m_extremesNext);
    }
    // This comes after the new rows are in, so that the front stops at the newest number at the
    // latest and does not run off the list.
    while (m_minima.at(m_minimaFront) < m_first)
        ++m_minimaFront;
    while (m_maxima.at(m_maximaFront) < m_first)
        ++m_maximaFront;
}

void MovingWindow::startMedian()
{
    const int rowCount = m_numbers.size();
    bool positiveZero = false;
    bool negativeZero = false;
    m_placeOfRow.assign(size_t(rowCount), -1);
    for (int r = 0; r < rowCount; ++r) {
        if (!m_isNumber.at(r))
            continue;
        m_rowOfPlace.push_back(r);
        if (number(r) == 0.0)
            (std::signbit(number(r)) ? negativeZero : positiveZero) = true;
    }
    m_signedZeros = positiveZero && negativeZero;
    // Numbers that tie keep their row order, as the window's stable sort keeps them; without
    // typed texts ties are the same double, in any order.
    if (m_numbers.hasTexts()) {
        std::stable_sort(m_rowOfPlace.begin(), m_rowOfPlace.end(), [this](int a, int b) {
            return typedLess(number(a), text(a), number(b), text(b));
        });
    } else {
        sortRowsByNumber();
    }
    // The inverse of m_rowOfPlace: for 5, no number, 2 the rows by place are 2, 0 and the places
    // by row are 1, -1, 0.
    for (size_t p = 0; p < m_rowOfPlace.size(); ++p)
        m_placeOfRow[size_t(m_rowOfPlace[p])] = int(p);
    m_highestStep = 1;
    while (m_highestStep * 2 <= int(m_rowOfPlace.size()))
        m_highestStep *= 2;
    m_medianStarted = true;
}

void MovingWindow::sortRowsByNumber()
{
    // A stable radix sort of the numbers as unsigned integers of the same order, one pass for each
    // byte in which they differ; 0 and -0 tie, which only a table holding both tells apart.
    const size_t count = m_rowOfPlace.size();
    std::vector<quint64> keys(count);
    for (size_t i = 0; i < count; ++i) {
        double value = number(m_rowOfPlace[i]);
        if (value == 0)
            value = 0;
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        constexpr quint64 sign = quint64(1) << 63;
        // Flipping all bits of a negative number reverses its order, and setting the sign bit puts
        // the others above: -2 gets a smaller key than -1, and -1 a smaller one than 1.
        keys[i] = (bits & sign) ? ~bits : bits | sign;
    }
    std::vector<quint64> movedKeys(count);
    std::vector<int> movedRows(count);
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 256> starts {};
        for (const quint64 key : keys)
            ++starts[(key >> shift) & 0xff];
        // One bucket holding everything means that this byte changes no order. With no numbers at
        // all, the zero counts match too and no pass runs.
        if (std::find(starts.cbegin(), starts.cend(), count) != starts.cend())
            continue;
        // Turns counts into first positions: 2, 0, 3 become 0, 2, 2.
        size_t start = 0;
        for (size_t &bucket : starts)
            start += std::exchange(bucket, start);
        for (size_t i = 0; i < count; ++i) {
            const size_t to = starts[(keys[i] >> shift) & 0xff]++;
            movedKeys[to] = keys[i];
            movedRows[to] = m_rowOfPlace[i];
        }
        keys.swap(movedKeys);
        m_rowOfPlace.swap(movedRows);
    }
}

// A window of a few numbers keeps their places in order, each step moving that few; a wide one
// counts them in the tree, each step a logarithm of the rows.
constexpr size_t MostPlacesInOrder = 512;

// The 513th place moves the window over to the tree for good. A filled m_placeCounts is what marks
// that state for the other place methods.
void MovingWindow::addPlace(int place)
{
    if (!m_placeCounts.empty()) {
        countPlace(place, 1);
        return;
    }
    m_windowPlaces.insert(std::lower_bound(m_windowPlaces.begin(), m_windowPlaces.end(), place), place);
    if (m_windowPlaces.size() <= MostPlacesInOrder)
        return;
    m_placeCounts.assign(m_rowOfPlace.size() + 1, 0);
    for (const int kept : m_windowPlaces)
        countPlace(kept, 1);
    m_windowPlaces = {};
}

// The place must be in the window. Places are unique, so the lower bound is the place itself.
void MovingWindow::removePlace(int place)
{
    if (!m_placeCounts.empty())
        countPlace(place, -1);
    else
        m_windowPlaces.erase(std::lower_bound(m_windowPlaces.begin(), m_windowPlaces.end(), place));
}

void MovingWindow::countPlace(int place, int change)
{
    // The tree counts from 1. With 8 places, place 4 changes entries 5, 6 and 8.
    for (int i = place + 1; i < int(m_placeCounts.size()); i += i & -i)
        m_placeCounts[size_t(i)] += change;
}

int MovingWindow::placeAt(int index) const
{
    if (m_placeCounts.empty())
        return m_windowPlaces[size_t(index)];
    // The largest prefix of places holding at most index numbers ends just before the place.
    int position = 0;
    int remaining = index;
    // With places 2 and 5 of 8 held and index 1, step 4 passes place 2 and leaves 0 remaining,
    // step 2 is refused, step 1 is taken, and the result is 5.
    for (int step = m_highestStep; step > 0; step /= 2) {
        const int next = position + step;
        if (next < int(m_placeCounts.size()) && m_placeCounts[size_t(next)] <= remaining) {
            position = next;
            remaining -= m_placeCounts[size_t(next)];
        }
    }
    return position;
}

double MovingWindow::median()
{
    if (!m_medianStarted)
        startMedian();
    for (; m_medianFirst < m_first; ++m_medianFirst) {
        if (m_medianFirst < m_medianNext && m_isNumber.at(m_medianFirst))
            removePlace(m_placeOfRow[size_t(m_medianFirst)]);
    }
    for (m_medianNext = std::max(m_medianNext, m_first); m_medianNext <= m_last; ++m_medianNext) {
        if (m_isNumber.at(m_medianNext))
            addPlace(m_placeOfRow[size_t(m_medianNext)]);
    }
    if (m_signedZeros)
        return medianOf(values(), nullptr);
    // Needs at least one number. Five numbers give index 2; four give the midpoint of indexes 1
    // and 2.
    const int n = count();
    const int upper = m_rowOfPlace[size_t(placeAt(n / 2))];
    if (n % 2 == 1)
        return number(upper);
    const int lower = m_rowOfPlace[size_t(placeAt(n / 2 - 1))];
    return midpointOf(number(lower), text(lower), number(upper), text(upper));
}
