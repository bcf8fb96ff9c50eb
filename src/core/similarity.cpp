/*
 * Measures edit distances between texts and turns them into whole percentages of the longer text's
 * length. The public functions reach one banded table calculation through characterDistanceWithin,
 * which compares UTF-16 units directly or, when either text holds a surrogate, code points. The
 * percentage functions first turn the threshold into a number of allowed edits and ask for a
 * distance capped one above it, so a result at the cap means too different.
 */
#include "similarity.h"

#include "textutil.h"

#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

template<typename Unit>
qint64 bandedDistanceWithin(const Unit *a, qint64 la, const Unit *b, qint64 lb, qint64 max)
{
    if (max <= 0)
        return max;
    const Unit *s = a;
    const Unit *t = b;
    qint64 m = la;
    qint64 n = lb;
    if (m > n) {
        std::swap(s, t);
        std::swap(m, n);
    }
    // Shared ends cost no edits. As m <= n, testing m alone keeps both indexes in range.
    while (m > 0 && s[m - 1] == t[n - 1]) {
        --m;
        --n;
    }
    while (m > 0 && *s == *t) {
        ++s;
        ++t;
        --m;
        --n;
    }
    // The distance is at least n - m and at most n, so both early cases already give the capped
    // result.
    const qint64 bound = std::min(n, max);
    if (m == 0 || n - m > bound)
        return bound;

    // Only cells within bound of the main diagonal can lie on a path that costs at most bound; every
    // other cell counts as bound + 1. The band holds the final cell because n - m <= bound.
    const qint64 cap = bound + 1;
    QVarLengthArray<qint64, 256> row(m + 1);
    for (qint64 j = 0; j <= m; ++j)
        row[j] = j <= bound ? j : cap;
    for (qint64 i = 1; i <= n; ++i) {
        const qint64 first = std::max<qint64>(1, i - bound);
        const qint64 last = std::min(m, i + bound);
        // One row serves for the whole table: diagonal saves the previous row's value before it is
        // overwritten.
        qint64 diagonal = row[first - 1];
        qint64 left = first == 1 ? std::min(i, cap) : cap;
        row[first - 1] = left;
        const Unit c = t[i - 1];
        for (qint64 j = first; j <= last; ++j) {
            // Where the band grows to the right, this still holds the cap set at the start.
            const qint64 above = row[j];
            qint64 cost = diagonal + (c == s[j - 1] ? 0 : 1);
            cost = std::min({cost, above + 1, left + 1, cap});
            diagonal = above;
            row[j] = cost;
            left = cost;
        }
    }
    return std::min(row[m], bound);
}

bool hasSurrogateUnit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

qint64 similarityLength(const QString &text)
{
    return hasSurrogateUnit(text) ? characterCount(text) : text.size();
}

// A surrogate pair becomes its code point; a lone half keeps its own value, which no whole character has.
QVector<uint> similarityCharacters(const QString &text)
{
    QVector<uint> characters;
    characters.reserve(text.size());
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            characters.append(QChar::surrogateToUcs4(c, text.at(at + 1)));
            ++at;
        } else {
            characters.append(c.unicode());
        }
    }
    return characters;
}

// The edit distance in whole characters, at most max.
qint64 characterDistanceWithin(const QString &a, const QString &b, qint64 max)
{
    if (!hasSurrogateUnit(a) && !hasSurrogateUnit(b))
        return bandedDistanceWithin(a.constData(), a.size(), b.constData(), b.size(), max);
    const QVector<uint> x = similarityCharacters(a);
    const QVector<uint> y = similarityCharacters(b);
    return bandedDistanceWithin(x.constData(), x.size(), y.constData(), y.size(), max);
}

qint64 allowedEdits(int threshold, qint64 length)
{
    return qint64((100.0 - threshold) * double(length) / 100.0);
}

int percentFromDistance(qint64 distance, qint64 length)
{
    // Rounding the edits' share up rounds the similarity down: 1 edit in 3 characters gives 66.
    // The length must not be 0.
    return 100 - int(std::ceil(double(distance) * 100.0 / double(length)));
}

} // namespace

int levenshteinDistance(const QString &a, const QString &b)
{
    // No distance exceeds the longer length, so this cap never cuts the result.
    return int(characterDistanceWithin(a, b, std::max(similarityLength(a), similarityLength(b))));
}

int boundedLevenshtein(const QString &a, const QString &b, int max)
{
    return int(characterDistanceWithin(a, b, max));
}

int similarityPercent(const QString &a, const QString &b, int threshold)
{
    const qint64 length = std::max(similarityLength(a), similarityLength(b));
    if (length == 0)
        return 100;
    const qint64 allowed = allowedEdits(threshold, length);
    // "kitten" and "sitting" differ by 3 edits in 7 characters: threshold 57 allows 3 and gives
    // 57, threshold 58 allows 2 and gives -1.
    const qint64 distance = characterDistanceWithin(a, b, allowed + 1);
    if (distance >= allowed + 1)
        return -1;
    return percentFromDistance(distance, length);
}

int listSimilarityPercent(const QStringList &a, const QStringList &b, int threshold)
{
    if (a.size() != b.size())
        return 0;
    qint64 total = 0;
    for (int i = 0; i < a.size(); ++i)
        total += std::max(similarityLength(a.at(i)), similarityLength(b.at(i)));
    if (total == 0)
        return 100;
    qint64 remaining = allowedEdits(threshold, total);
    qint64 sum = 0;
    for (int i = 0; i < a.size(); ++i) {
        // Each pair may spend only what the earlier ones left; at 0 left, the cap of 1 merely
        // tells equal from different.
        const qint64 distance = characterDistanceWithin(a.at(i), b.at(i), remaining + 1);
        if (distance >= remaining + 1)
            return -1;
        remaining -= distance;
        sum += distance;
    }
    return percentFromDistance(sum, total);
}
