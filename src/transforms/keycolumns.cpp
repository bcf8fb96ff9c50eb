/*
 * Guesses which pair of columns two tables can be joined on, and words the messages about keys
 * that are duplicated, unmatched or padded with white space. The guess scores each candidate pair
 * by the values its two samples share and by the column names, then sets both key parameters if
 * the best score exceeds a threshold. Each report scans one key column and hands its counts, with
 * the first few rows where rows are listed, to a function that makes the lines. Those lines end up
 * in the transform's warning or information messages.
 */
#include "transforms/keycolumns.h"

#include "transforms/transform.h"

#include "core/keypairs.h"
#include "services/settings.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/parameter.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int GuessMaxRows = 10000;
constexpr int GuessMaxPairs = 100;
constexpr int GuessSampleRows = 1000;
constexpr int GuessMaxValues = 200;
// Limits both the rows that listedRows keeps and the lines that are printed; the "+ n" remainders
// are worked out from it too, so all of them must use the same number.
constexpr int ReportedLines = 5;

// The reference points into cache, so a later insertion into the same cache may end its validity.
// guessKeyColumns holds two at once, but from separate caches.
const QSet<QString> &cachedSample(QHash<ColumnIndex, QSet<QString>> &cache, const Dataset &dataset,
                                  ColumnIndex column)
{
    auto found = cache.find(column);
    if (found == cache.end())
        found = cache.insert(column, keyGuessSample(dataset, column));
    return *found;
}

// 200 / rows, unbounded for no rows.
double rowsFactor(int rows)
{
    return rows > 0 ? 200.0 / rows : std::numeric_limits<double>::infinity();
}

// An index past the last column is refused too; the report methods then add no lines.
bool isValidColumn(const Dataset &dataset, ColumnIndex column)
{
    return column.isValid() && column.value() < dataset.columnCount();
}

// The header name as stored, lower-cased.
QString lowerCaseName(const Dataset &dataset, ColumnIndex column)
{
    const QStringList &header = dataset.headerList();
    return column.isValid() && column.value() < header.size() ? header.at(column.value()).toLower()
                                                              : QString();
}


// The rows a test picks out: how many, and the first few in row order.
struct ListedRows
{
    int count = 0;
    std::vector<int> rows;
};

// picks(table, row, scratch) tells whether a row counts. The rows are read in place, after the
// transform's own progress has ended: nothing is reported.
template<typename Picks>
ListedRows listedRows(const Dataset &dataset, const Picks &picks)
{
    ListedRows listed;
    QString scratch;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        // Every picked row is counted but only the first five are kept: eight picked rows give a
        // count of 8 and five row numbers.
        if (picks(dataset, r, scratch) && ++listed.count <= ReportedLines)
            listed.rows.push_back(r);
    }
    return listed;
}
} // namespace

QSet<QString> keyGuessSample(const Dataset &dataset, ColumnIndex column)
{
    // Sorted before the cut to 200, so that the values kept depend neither on row order nor on
    // hash order. Two columns with the same values in their sampled rows thus give the same
    // sample, and their overlap is not lost to the cut.
    std::set<QString> values;
    if (!isValidColumn(dataset, column))
        return {};
    const int rows = std::min(dataset.rowCount(), GuessSampleRows);
    for (int r = 0; r < rows; ++r)
        values.insert(dataset.cell(RowIndex(r), column));
    QSet<QString> kept;
    for (const QString &value : values) {
        if (kept.size() == GuessMaxValues)
            break;
        kept.insert(value);
    }
    return kept;
}

// With four shared values, equal names give (4 + 2) x 1.5 = 9, a name inside the other gives (4 +
// 1) x 1.25 = 6.25, and unrelated names leave 4. Values are compared with case, names without.
double keyGuessScore(const Dataset &top, ColumnIndex topColumn, const QSet<QString> &topSample,
                     const Dataset &bottom, ColumnIndex bottomColumn, const QSet<QString> &bottomSample)
{
    double score = 0;
    for (const QString &value : topSample) {
        if (!value.isEmpty() && bottomSample.contains(value))
            ++score;
    }
    if (!top.hasHeader() || !bottom.hasHeader())
        return score;
    const QString topName = lowerCaseName(top, topColumn);
    const QString bottomName = lowerCaseName(bottom, bottomColumn);
    if (topName == bottomName)
        return (score + 2) * 1.5;
    // The minimum length keeps a short name such as "id" from counting as part of "width", and an
    // empty name from matching every other.
    if ((topName.size() >= 3 && bottomName.contains(topName))
        || (bottomName.size() >= 3 && topName.contains(bottomName)))
        return (score + 1) * 1.25;
    return score;
}

double keyGuessScore(const Dataset &top, ColumnIndex topColumn, const Dataset &bottom,
                     ColumnIndex bottomColumn)
{
    // Both samples are read afresh on each call; guessKeyColumns passes cached ones to the other
    // overload instead.
    return keyGuessScore(top, topColumn, keyGuessSample(top, topColumn), bottom, bottomColumn,
                         keyGuessSample(bottom, bottomColumn));
}

double keyGuessThreshold(int topRows, int bottomRows, bool scale)
{
    if (!scale)
        return 5.0;
    // The larger table decides: 400 and 600 rows give 150 x 200 / 600 = 50, and from 3000 rows on
    // the floor of 10 applies. A table without rows drops out of the minimum; if both are empty
    // the threshold is infinite and no score exceeds it.
    return std::max(10.0, 150.0 * std::min(rowsFactor(topRows), rowsFactor(bottomRows)));
}

// Changes the parameters only when it returns true; each earlier return leaves both as they were.
bool Transform::guessKeyColumns(Parameter *key1, Parameter *key2, bool scaleThreshold)
{
    if (!key1 || !key2 || key1->type() != ParameterType::SingleColumn
        || key2->type() != ParameterType::SingleColumn || !key1->node() || !key2->node())
        return false;
    const Dataset &top = key1->node()->dataset();
    const Dataset &bottom = key2->node()->dataset();
    if (top.rowCount() > GuessMaxRows || bottom.rowCount() > GuessMaxRows)
        return false;

    // The candidates come as a set; visiting them in column order makes the first of equal
    // scores the leftmost pair.
    const QSet<KeyColumnPair> candidateSet
        = keyColumnPairCandidates(top, bottom, GuessMaxPairs, appSettings()->dateFormatList());
    QList<KeyColumnPair> candidates(candidateSet.cbegin(), candidateSet.cend());
    std::sort(candidates.begin(), candidates.end());

    // One column can stand in several candidate pairs, so its sample is read once and kept for the
    // whole search.
    QHash<ColumnIndex, QSet<QString>> topSamples;
    QHash<ColumnIndex, QSet<QString>> bottomSamples;
    double bestScore = 0;
    KeyColumnPair best;
    for (const KeyColumnPair &pair : qAsConst(candidates)) {
        const QSet<QString> &topValues = cachedSample(topSamples, top, pair.first);
        const QSet<QString> &bottomValues = cachedSample(bottomSamples, bottom, pair.second);
        const double score = keyGuessScore(top, pair.first, topValues, bottom, pair.second, bottomValues);
        // Strictly greater, so the earlier of two equal pairs stays, and a pair that scores 0 is
        // never taken.
        if (score > bestScore) {
            bestScore = score;
            best = pair;
        }
    }

    const double threshold = keyGuessThreshold(top.rowCount(), bottom.rowCount(), scaleThreshold);
    // A score equal to the threshold is not enough. As the threshold is at least 5, passing it
    // also means that best was set in the loop.
    if (!(bestScore > threshold))
        return false;
    // Column indexes count from 0, while columnVariant is given the number counted from 1.
    key1->setValue(key1->columnVariant(best.first.value() + 1));
    key2->setValue(key2->columnVariant(best.second.value() + 1));
    return true;
}

void Transform::reportDuplicateKeys(const QString &label, const Dataset &dataset, ColumnIndex column,
                                    bool caseSensitive)
{
    if (!isValidColumn(dataset, column))
        return;
    // Each row's key is hashed in place; only rows whose hashes meet are compared as texts, so a
    // column of distinct keys makes no text per row.
    const int rowCount = dataset.rowCount();
    std::vector<std::pair<quint64, int>> hashes(size_t(rowCount), {0, 0});
    QString scratch;
    for (int r = 0; r < rowCount; ++r) {
        const QStringView key = foldedKeyView(dataset.cellView(RowIndex(r), column), caseSensitive, scratch);
        hashes[size_t(r)] = {keyTextHash(key), r};
    }
    // Pairs sort by hash first, which brings rows with equal hashes together as one run; the row
    // number is kept so that the text can be read again.
    std::sort(hashes.begin(), hashes.end());

    QMap<QString, int> counts;
    for (size_t run = 0; run < hashes.size();) {
        size_t runEnd = run + 1;
        while (runEnd < hashes.size() && hashes[runEnd].first == hashes[run].first)
            ++runEnd;
        // Equal keys have equal hashes, so a row alone in its run cannot be a duplicate.
        if (runEnd - run > 1) {
            // Different keys may share a hash, so the texts decide: a run of "a", "a" and "b"
            // reports "a" twice and leaves "b" out. All rows of a key lie in one run, so the count
            // is complete and is never overwritten in counts.
            QHash<QString, int> texts;
            for (size_t i = run; i < runEnd; ++i) {
                const QStringView key
                    = foldedKeyView(dataset.cellView(RowIndex(hashes[i].second), column), caseSensitive, scratch);
                ++texts[key.toString()];
            }
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                if (it.value() > 1)
                    counts.insert(it.key(), it.value());
            }
        }
        run = runEnd;
    }
    hashes = {};

    m_warningMessages.append(duplicateKeyLines(label, counts, caseSensitive));
}

void Transform::reportKeysWithWhitespace(const QString &label, const Dataset &dataset, ColumnIndex column)
{
    if (!isValidColumn(dataset, column))
        return;
    const ListedRows padded = listedRows(dataset, [column](const Dataset &reads, int r, QString &) {
        return hasEdgeWhitespace(reads.cellView(RowIndex(r), column));
    });
    m_infoMessages.append(whitespaceKeyLines(label, dataset, column, padded.count, padded.rows));
}

bool hasEdgeWhitespace(QStringView value)
{
    // The empty check must come before at(0). A single character is settled by the first test, so
    // the second needs at least two.
    return (!value.isEmpty() && value.at(0).isSpace()) || (value.size() >= 2 && value.back().isSpace());
}

QStringList whitespaceKeyLines(const QString &label, const Dataset &dataset, ColumnIndex column, int count,
                               const std::vector<int> &listedRows)
{
    if (count == 0)
        return {};
    QStringList lines;
    lines.append(QStringLiteral("%1 values with leading or trailing whitespace in the %2:")
                     .arg(QString::number(count), label));
    for (const int r : listedRows) {
        // The heading is already in lines, so the limit is reached at six lines: the heading and
        // five keys.
        if (lines.size() > ReportedLines)
            break;
        lines.append(QStringLiteral("'%1' at row %2").arg(dataset.cell(RowIndex(r), column), QString::number(r + 1)));
    }
    // The remainder assumes that listedRows holds at least the first five rows: a count of 8
    // prints five keys and "+ 3 others with whitespace".
    const int others = count - ReportedLines;
    if (others > 0) {
        lines.append(QStringLiteral("+ %1 %2").arg(QString::number(others),
                                                   others == 1 ? QStringLiteral("other with whitespace")
                                                               : QStringLiteral("others with whitespace")));
    }
    lines.append(QStringLiteral("(keys are whitespace and case sensitive)"));
    lines.append(QString());
    return lines;
}

// Returns the number of all rows without a match, not just the listed ones, and 0 for an invalid
// column.
int Transform::reportUnmatchedKeys(const QString &label, const Dataset &dataset, ColumnIndex column,
                                   const QSet<QString> &matchedKeys, bool caseSensitive)
{
    if (!isValidColumn(dataset, column))
        return 0;
    // The matched keys as compared, looked up by views of the cells.
    std::vector<QString> lowered;
    if (!caseSensitive) {
        lowered.reserve(size_t(matchedKeys.size()));
        for (const QString &key : matchedKeys)
            lowered.push_back(key.toLower());
    }
    // The set holds views only, so the texts behind them must outlive the scan below: those of
    // matchedKeys itself, or the copies in lowered, which is filled completely before the first
    // view is taken.
    QSet<QStringView> matched;
    matched.reserve(matchedKeys.size());
    if (caseSensitive) {
        for (const QString &key : matchedKeys)
            matched.insert(key);
    } else {
        for (const QString &key : lowered)
            matched.insert(key);
    }

    const ListedRows misses
        = listedRows(dataset, [&](const Dataset &reads, int r, QString &scratch) {
              return !matched.contains(foldedKeyView(reads.cellView(RowIndex(r), column), caseSensitive, scratch));
          });
    m_infoMessages.append(unmatchedKeyLines(label, dataset, column, misses.count, misses.rows));
    return misses.count;
}

QStringList duplicateKeyLines(const QString &label, const QMap<QString, int> &counts, bool caseSensitive)
{
    const QString suffix = caseSensitive ? QString() : QStringLiteral(" (case insensitive)");
    QStringList lines;
    int duplicates = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Callers may pass keys that occur once; they are neither listed nor counted.
        if (it.value() < 2)
            continue;
        // The arguments are filled in by a single arg call, so a key that itself contains "%2" is
        // printed as it is.
        if (++duplicates <= ReportedLines)
            lines.append(
                QStringLiteral("'%1' occurs %2 times%3").arg(it.key(), QString::number(it.value()), suffix));
    }
    if (duplicates == 0)
        return {};
    const int others = duplicates - ReportedLines;
    if (others > 0) {
        lines.append(QStringLiteral("+ %1 other %2")
                         .arg(QString::number(others),
                              others == 1 ? QStringLiteral("duplicate") : QStringLiteral("duplicates")));
    }
    // The heading goes in last because the total is known only after the loop: seven duplicates
    // give this line, five keys and "+ 2 other duplicates".
    lines.prepend(QStringLiteral("%1 duplicated %2 in the %3:")
                      .arg(QString::number(duplicates),
                           duplicates == 1 ? QStringLiteral("key") : QStringLiteral("keys"), label));
    lines.append(QString());
    return lines;
}

QStringList unmatchedKeyLines(const QString &label, const Dataset &dataset, ColumnIndex column, int misses,
                              const std::vector<int> &listedRows)
{
    if (misses == 0)
        return {};
    QStringList lines;
    for (const int r : listedRows) {
        // Here the heading is added after the loop, so five lines mean five keys.
        if (lines.size() == ReportedLines)
            break;
        lines.append(QStringLiteral("'%1' at row %2").arg(dataset.cell(RowIndex(r), column), QString::number(r + 1)));
    }
    const auto missWord = [](int n) { return n == 1 ? QStringLiteral("miss") : QStringLiteral("misses"); };
    const int others = misses - ReportedLines;
    if (others > 0)
        lines.append(QStringLiteral("+ %1 other %2").arg(QString::number(others), missWord(others)));
    lines.prepend(QStringLiteral("%1 %2 in the %3:").arg(QString::number(misses), missWord(misses), label));
    // An empty line sets this block apart from the messages that follow.
    lines.append(QString());
    return lines;
}
