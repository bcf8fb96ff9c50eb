/*
 * Chooses which column pairs of two datasets are worth comparing as keys. Both sides are first
 * reduced to their key candidate columns. If all pairs fit within maxPairs they are all returned;
 * otherwise stages of ever weaker name tests fill the set until it is full.
 */
#include "keypairs.h"

#include "columnanalysis.h"
#include "dataset.h"

#include <functional>

namespace {

QList<ColumnIndex> candidateColumns(const Dataset &dataset, const QStringList &dateFormats)
{
    QList<ColumnIndex> columns;
    for (const ColumnIndex column : dataset.allColumns()) {
        if (isKeyCandidateColumn(dataset, column, dateFormats))
            columns.append(column);
    }
    return columns;
}

// The names run parallel to columns, so both share one index. A column beyond the header gets a
// null name, which keeps the positions aligned.
QStringList lowerCaseNames(const Dataset &dataset, const QList<ColumnIndex> &columns)
{
    const QStringList &header = dataset.headerList();
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnIndex column : columns)
        names.append(column.value() < header.size() ? header.at(column.value()).toLower() : QString());
    return names;
}

// Names under three characters are refused because they turn up inside many unrelated ones: "no"
// would match "notes".
bool containsName(const QString &name, const QString &other)
{
    return name.size() >= 3 && other.contains(name);
}

} // namespace

QSet<KeyColumnPair> keyColumnPairCandidates(const Dataset &left, const Dataset &right, int maxPairs,
                                            const QStringList &dateFormats)
{
    const QList<ColumnIndex> leftColumns = candidateColumns(left, dateFormats);
    const QList<ColumnIndex> rightColumns = candidateColumns(right, dateFormats);
    QSet<KeyColumnPair> pairs;
    // Widened before multiplying, as 50,000 columns on each side give 2.5 billion pairs, more than
    // an int holds.
    const qint64 pairCount = qint64(leftColumns.size()) * rightColumns.size();
    if (maxPairs >= pairCount) {
        for (const ColumnIndex l : leftColumns) {
            for (const ColumnIndex r : rightColumns)
                pairs.insert(qMakePair(l, r));
        }
        return pairs;
    }

    // Adds the pairs that pass the test, in left-then-right order; false once
    // the set is full, which ends this stage and every later one.
    const auto addPairs = [&](const std::function<bool(int, int)> &test) {
        for (int l = 0; l < leftColumns.size(); ++l) {
            for (int r = 0; r < rightColumns.size(); ++r) {
                // Checked before each test, so a limit of 0 adds nothing. A pair kept by an
                // earlier stage does not grow the set when inserted again.
                if (pairs.size() >= maxPairs)
                    return false;
                if (test(l, r))
                    pairs.insert(qMakePair(leftColumns.at(l), rightColumns.at(r)));
            }
        }
        return pairs.size() < maxPairs;
    };

    if (left.hasHeader() && right.hasHeader()) {
        const QStringList leftNames = lowerCaseNames(left, leftColumns);
        const QStringList rightNames = lowerCaseNames(right, rightColumns);
        const QString identifier = QStringLiteral("id ");
        // The || stops at the first stage that fills the set, so weaker matches never take the
        // place of stronger ones.
        const bool full = !addPairs([&](int l, int r) { return leftNames.at(l) == rightNames.at(r); })
            || !addPairs([&](int l, int r) {
                   return containsName(leftNames.at(l), rightNames.at(r))
                       || containsName(rightNames.at(r), leftNames.at(l));
               })
            || !addPairs([&](int l, int r) {
                   return leftNames.at(l).contains(identifier) && rightNames.at(r).contains(identifier);
               });
        if (full)
            return pairs;
    }
    addPairs([](int, int) { return true; });
    return pairs;
}
