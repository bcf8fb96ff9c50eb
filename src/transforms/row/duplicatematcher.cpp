#include "transforms/row/duplicatematcher.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/similarity.h"
#include "transforms/row/dedupeprogress.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

// Builds the match keys of one run; the chosen columns are resolved once.
class KeyMaker
{
public:
    KeyMaker(const Dataset &input, const QList<int> &columns, bool caseSensitive, bool ignoreSpaces,
             bool ignorePunctuation)
        : m_input(input)
        , m_caseSensitive(caseSensitive)
        , m_ignoreSpaces(ignoreSpaces)
        , m_ignorePunctuation(ignorePunctuation)
    {
        const QSet<int> chosen(columns.cbegin(), columns.cend());
        for (int c = 0; c < input.columnCount(); ++c) {
            if (chosen.contains(c + 1))
                m_columns.append(c);
        }
    }

    QStringList key(int row) const
    {
        const QStringList &cells = m_input.row(RowIndex(row));
        QStringList key;
        key.reserve(m_columns.size());
        for (const int c : m_columns) {
            QString value = c < cells.size() ? cells.at(c) : QString();
            if (!m_caseSensitive)
                value = value.toLower();
            if (m_ignoreSpaces || m_ignorePunctuation)
                strip(value);
            key.append(value);
        }
        return key;
    }

private:
    bool isIgnored(QChar ch) const
    {
        return (m_ignoreSpaces && ch.isSpace()) || (m_ignorePunctuation && ch.isPunct());
    }

    void strip(QString &value) const
    {
        const auto ignored = [this](QChar ch) { return isIgnored(ch); };
        if (std::none_of(value.cbegin(), value.cend(), ignored))
            return;
        const auto end = std::remove_if(value.begin(), value.end(), ignored);
        value.truncate(int(end - value.begin()));
    }

    const Dataset &m_input;
    QVector<int> m_columns;
    bool m_caseSensitive;
    bool m_ignoreSpaces;
    bool m_ignorePunctuation;
};

class ProgressReport
{
public:
    ProgressReport(DedupeProgress *progress, const std::function<void(double)> &callback, bool withCounts)
        : m_progress(progress)
        , m_callback(callback)
        , m_withCounts(withCounts)
    { }

    void report(double fraction, int nonDupesFound, int dupesFound) const
    {
        if (m_progress && m_withCounts)
            emit m_progress->processed(fraction, nonDupesFound, dupesFound);
        if (m_callback)
            m_callback(fraction);
        if (m_progress)
            emit m_progress->processed(fraction);
    }

private:
    DedupeProgress *m_progress;
    const std::function<void(double)> &m_callback;
    bool m_withCounts;
};

bool isStopRequested(const std::atomic<bool> *stopRequested)
{
    return stopRequested && stopRequested->load();
}

// The group leaders seen so far. Identical keys are found by hash in fuzzy matching too: only
// identical keys score 100, and no two leaders share a key, so that lookup decides as the full
// scan would.
class Leaders
{
public:
    explicit Leaders(int threshold)
        : m_threshold(threshold)
    { }

    int size() const { return m_rows.size(); }
    int inputRow(int leader) const { return m_rows.at(leader); }

    // The leader whose key is similar enough, or -1. With best, the highest score wins, the earlier
    // leader on equal scores; otherwise any similar leader will do. *score receives its score.
    int find(const QStringList &key, bool best, int *score) const
    {
        const auto identical = m_byKey.constFind(key);
        if (identical != m_byKey.cend()) {
            *score = 100;
            return identical.value();
        }
        if (m_threshold >= 100)
            return -1;
        int found = -1;
        int foundScore = -1;
        for (int leader = 0; leader < m_keys.size(); ++leader) {
            const int similarity = listSimilarityPercent(key, m_keys.at(leader), m_threshold);
            if (similarity < m_threshold || similarity <= foundScore)
                continue;
            found = leader;
            foundScore = similarity;
            if (!best)
                break;
        }
        *score = foundScore;
        return found;
    }

    int add(const QStringList &key, int inputRow)
    {
        const int leader = m_rows.size();
        m_byKey.insert(key, leader);
        if (m_threshold < 100)
            m_keys.append(key);
        m_rows.append(inputRow);
        return leader;
    }

private:
    int m_threshold;
    QHash<QStringList, int> m_byKey;
    QVector<QStringList> m_keys;
    QVector<int> m_rows;
};

// The first rows of the groups (RemoveDuplicates) or the others (KeepOnlyDuplicates), in input order.
Dataset keepOrRemove(const Dataset &input, const KeyMaker &keys, int threshold, DuplicateAction action,
                     bool drilldown, const ProgressReport &progress, const std::atomic<bool> *stopRequested,
                     int &nonDupesFound, int &dupesFound, Dataset result)
{
    const bool exact = threshold >= 100;
    const bool withDrilldown = drilldown && exact && action == DuplicateAction::RemoveDuplicates;
    const int rowCount = input.rowCount();
    const ProgressStep rows(rowCount, 0.0, 1.0, exact ? 1000 : 25);
    Leaders leaders(threshold);
    // The result row of each leader, for drilldown.
    QVector<int> leaderResultRows;
    int handled = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (isStopRequested(stopRequested))
            break;
        if (rows.isDue(r))
            progress.report(rows.fraction(r), leaders.size(), r - leaders.size());
        handled = r + 1;
        const QStringList key = keys.key(r);
        int score = 0;
        const int leader = leaders.find(key, false, &score);
        if (leader >= 0) {
            if (action == DuplicateAction::KeepOnlyDuplicates)
                result.appendRow(input.row(RowIndex(r)), false);
            else if (withDrilldown)
                result.mutableMarks().addDrilldownRow(RowIndex(leaderResultRows.at(leader)),
                                                      ColumnIndex::invalid(), RowIndex(r));
            continue;
        }
        if (action == DuplicateAction::RemoveDuplicates) {
            result.appendRow(input.row(RowIndex(r)), false);
            if (withDrilldown) {
                result.mutableMarks().addDrilldownRow(result.lastRow(), ColumnIndex::invalid(), RowIndex(r));
                leaderResultRows.append(result.lastRow().value());
            }
        }
        leaders.add(key, r);
    }
    nonDupesFound = leaders.size();
    // Rows after a stop were never looked at, so they count as neither.
    dupesFound = handled - leaders.size();
    if (rowCount > 0)
        progress.report(1.0, nonDupesFound, dupesFound);
    return result;
}

// Every row, grouped: each group's first row, then the rows matched to it from the closest to the
// least close, ties in input order; the groups in the order of their first rows.
Dataset describeDuplicates(const Dataset &input, const KeyMaker &keys, int threshold,
                           const ProgressReport &progress, const std::atomic<bool> *stopRequested,
                           int &nonDupesFound, int &dupesFound, Dataset result)
{
    const bool exact = threshold >= 100;
    const int rowCount = input.rowCount();
    const ProgressStep rows(rowCount, 0.0, 1.0, exact ? 1000 : 25);
    Leaders leaders(threshold);
    struct Member
    {
        int row;
        int closeness;
    };
    // Per group, its leader first, then its duplicates as they were found.
    QVector<QVector<Member>> groups;
    dupesFound = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (isStopRequested(stopRequested))
            break;
        if (rows.isDue(r))
            progress.report(rows.fraction(r), leaders.size(), dupesFound);
        const QStringList key = keys.key(r);
        int score = 0;
        const int leader = leaders.find(key, true, &score);
        if (leader >= 0) {
            groups[leader].append({r, score});
            ++dupesFound;
        } else {
            leaders.add(key, r);
            groups.append({{r, -1}});
        }
    }
    nonDupesFound = leaders.size();
    if (rowCount > 0)
        progress.report(1.0, nonDupesFound, dupesFound);

    const QString leaderText = boolText(false);
    const QString duplicateText = boolText(true);
    const auto appendRow = [&](const QString &group, const Member &member, const QString &duplicates) {
        QStringList cells = input.row(RowIndex(member.row));
        const bool isLeader = member.closeness < 0;
        cells << group << formatInteger(member.row + 1, false)
              << (isLeader ? QString() : QString::number(member.closeness))
              << (isLeader ? leaderText : duplicateText) << duplicates;
        result.appendRow(std::move(cells), false);
    };
    for (int g = 0; g < groups.size(); ++g) {
        QVector<Member> &members = groups[g];
        std::stable_sort(members.begin() + 1, members.end(),
                         [](const Member &a, const Member &b) { return a.closeness > b.closeness; });
        const QString group = formatInteger(g + 1, false);
        appendRow(group, members.first(), formatInteger(members.size() - 1, false));
        for (int i = 1; i < members.size(); ++i)
            appendRow(group, members.at(i), QString());
    }
    return result;
}

} // namespace

Dataset findDuplicates(DedupeProgress *progress, const Dataset &table, const QList<int> &columns,
                       bool caseSensitive, bool ignoreSpaces, bool ignorePunctuation, int threshold,
                       DuplicateAction action, bool drilldown, int &nonDupesFound, int &dupesFound,
                       const std::atomic<bool> *stopRequested,
                       const std::function<void(double)> &reportProgress)
{
    // Keys and kept rows read whole rows: made rows of texts once, shared with the table's copies.
    Dataset input = table;
    input.flatten();
    Dataset result;
    result.setColumnCount(input.columnCount());
    result.setColumnIds(input.columnIds());
    if (input.hasHeader())
        result.setHeader(input.headerList());

    const KeyMaker keys(input, columns, caseSensitive, ignoreSpaces, ignorePunctuation);
    const bool describe = action == DuplicateAction::AddDuplicateInformation;
    const ProgressReport report(progress, reportProgress, describe);
    nonDupesFound = 0;
    dupesFound = 0;
    if (describe) {
        addDuplicateInfoColumns(result);
        return describeDuplicates(input, keys, threshold, report, stopRequested, nonDupesFound, dupesFound,
                                  std::move(result));
    }
    return keepOrRemove(input, keys, threshold, action, drilldown, report, stopRequested, nonDupesFound,
                        dupesFound, std::move(result));
}

QStringList duplicateKey(const Dataset &input, RowIndex row, const QList<int> &columns, bool caseSensitive,
                         bool ignoreSpaces, bool ignorePunctuation)
{
    return KeyMaker(input, columns, caseSensitive, ignoreSpaces, ignorePunctuation).key(row.value());
}

void addDuplicateInfoColumns(Dataset &dataset)
{
    static const QStringList names
        = {QStringLiteral("Group"), QStringLiteral("Row"), QStringLiteral("Closeness"),
           QStringLiteral("Duplicate"), QStringLiteral("Duplicates")};
    for (const QString &name : names) {
        dataset.appendColumn();
        dataset.setColumnName(dataset.lastColumn(), name);
    }
}
