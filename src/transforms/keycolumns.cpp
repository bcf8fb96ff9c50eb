#include "transforms/keycolumns.h"

#include "transforms/transform.h"

#include "core/keypairs.h"
#include "services/settings.h"
#include "transforms/parameter.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <limits>
#include <set>

namespace {

constexpr int GuessMaxRows = 10000;
constexpr int GuessMaxPairs = 100;
constexpr int GuessSampleRows = 1000;
constexpr int GuessMaxValues = 200;
constexpr int ReportedLines = 5;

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

} // namespace

QSet<QString> keyGuessSample(const Dataset &dataset, ColumnIndex column)
{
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
    if ((topName.size() >= 3 && bottomName.contains(topName))
        || (bottomName.size() >= 3 && topName.contains(bottomName)))
        return (score + 1) * 1.25;
    return score;
}

double keyGuessScore(const Dataset &top, ColumnIndex topColumn, const Dataset &bottom,
                     ColumnIndex bottomColumn)
{
    return keyGuessScore(top, topColumn, keyGuessSample(top, topColumn), bottom, bottomColumn,
                         keyGuessSample(bottom, bottomColumn));
}

double keyGuessThreshold(int topRows, int bottomRows, bool scale)
{
    if (!scale)
        return 5.0;
    return std::max(10.0, 150.0 * std::min(rowsFactor(topRows), rowsFactor(bottomRows)));
}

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

    QHash<ColumnIndex, QSet<QString>> topSamples;
    QHash<ColumnIndex, QSet<QString>> bottomSamples;
    double bestScore = 0;
    KeyColumnPair best;
    for (const KeyColumnPair &pair : qAsConst(candidates)) {
        const QSet<QString> &topValues = cachedSample(topSamples, top, pair.first);
        const QSet<QString> &bottomValues = cachedSample(bottomSamples, bottom, pair.second);
        const double score = keyGuessScore(top, pair.first, topValues, bottom, pair.second, bottomValues);
        if (score > bestScore) {
            bestScore = score;
            best = pair;
        }
    }

    const double threshold = keyGuessThreshold(top.rowCount(), bottom.rowCount(), scaleThreshold);
    if (!(bestScore > threshold))
        return false;
    key1->setValue(key1->columnVariant(best.first.value() + 1));
    key2->setValue(key2->columnVariant(best.second.value() + 1));
    return true;
}

void Transform::reportDuplicateKeys(const QString &label, const Dataset &dataset, ColumnIndex column,
                                    bool caseSensitive)
{
    if (!isValidColumn(dataset, column))
        return;
    QMap<QString, int> counts;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        const QString &value = dataset.cell(RowIndex(r), column);
        ++counts[caseSensitive ? value : value.toLower()];
    }

    const QString suffix = caseSensitive ? QString() : QStringLiteral(" (case insensitive)");
    QStringList lines;
    int duplicates = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 2)
            continue;
        if (++duplicates <= ReportedLines)
            lines.append(
                QStringLiteral("'%1' occurs %2 times%3").arg(it.key(), QString::number(it.value()), suffix));
    }
    if (duplicates == 0)
        return;
    const int others = duplicates - ReportedLines;
    if (others > 0) {
        lines.append(QStringLiteral("+ %1 other %2")
                         .arg(QString::number(others),
                              others == 1 ? QStringLiteral("duplicate") : QStringLiteral("duplicates")));
    }
    m_warningMessages.append(QStringLiteral("%1 duplicated %2 in the %3:")
                                 .arg(QString::number(duplicates),
                                      duplicates == 1 ? QStringLiteral("key") : QStringLiteral("keys"),
                                      label));
    m_warningMessages.append(lines);
    m_warningMessages.append(QString());
}

void Transform::reportKeysWithWhitespace(const QString &label, const Dataset &dataset, ColumnIndex column)
{
    if (!isValidColumn(dataset, column))
        return;
    QStringList lines;
    int count = 0;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        const QStringView value = dataset.cellView(RowIndex(r), column);
        const bool padded
            = (!value.isEmpty() && value.at(0).isSpace()) || (value.size() >= 2 && value.back().isSpace());
        if (!padded)
            continue;
        if (++count <= ReportedLines)
            lines.append(QStringLiteral("'%1' at row %2").arg(value.toString(), QString::number(r + 1)));
    }
    if (count == 0)
        return;
    const int others = count - ReportedLines;
    if (others > 0) {
        lines.append(QStringLiteral("+ %1 %2").arg(QString::number(others),
                                                   others == 1 ? QStringLiteral("other with whitespace")
                                                               : QStringLiteral("others with whitespace")));
    }
    m_infoMessages.append(QStringLiteral("%1 values with leading or trailing whitespace in the %2:")
                              .arg(QString::number(count), label));
    m_infoMessages.append(lines);
    m_infoMessages.append(QStringLiteral("(keys are whitespace and case sensitive)"));
    m_infoMessages.append(QString());
}

int Transform::reportUnmatchedKeys(const QString &label, const Dataset &dataset, ColumnIndex column,
                                   const QSet<QString> &matchedKeys, bool caseSensitive)
{
    if (!isValidColumn(dataset, column))
        return 0;
    QSet<QString> matched;
    if (caseSensitive) {
        matched = matchedKeys;
    } else {
        for (const QString &key : matchedKeys)
            matched.insert(key.toLower());
    }

    QStringList lines;
    int misses = 0;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        const QString &value = dataset.cell(RowIndex(r), column);
        if (matched.contains(caseSensitive ? value : value.toLower()))
            continue;
        if (++misses <= ReportedLines)
            lines.append(QStringLiteral("'%1' at row %2").arg(value, QString::number(r + 1)));
    }
    if (misses == 0)
        return 0;
    const auto missWord = [](int n) { return n == 1 ? QStringLiteral("miss") : QStringLiteral("misses"); };
    const int others = misses - ReportedLines;
    if (others > 0)
        lines.append(QStringLiteral("+ %1 other %2").arg(QString::number(others), missWord(others)));
    m_infoMessages.append(
        QStringLiteral("%1 %2 in the %3:").arg(QString::number(misses), missWord(misses), label));
    m_infoMessages.append(lines);
    m_infoMessages.append(QString());
    return misses;
}
