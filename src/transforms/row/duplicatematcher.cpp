#include "transforms/row/duplicatematcher.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/similarity.h"
#include "transforms/columnwritepass.h"
#include "transforms/paircomparisons.h"
#include "transforms/row/dedupeprogress.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/rowkeyindex.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The chosen columns (1-based numbers) that the input has, in its column order.
QVector<ColumnIndex> duplicateKeyColumns(const Dataset &input, const QList<int> &columns)
{
    const QSet<int> chosen(columns.cbegin(), columns.cend());
    QVector<ColumnIndex> keyColumns;
    for (int c = 0; c < input.columnCount(); ++c) {
        if (chosen.contains(c + 1))
            keyColumns.append(ColumnIndex(c));
    }
    return keyColumns;
}

// Builds the match keys of one run as lists of texts, which the similarity measure compares.
class KeyMaker
{
public:
    KeyMaker(const Dataset &input, const QVector<ColumnIndex> &columns, RowKeyIndex::Folding folding)
        : m_input(input)
        , m_columns(columns)
        , m_folding(folding)
    { }

    QStringList key(int row) const
    {
        const Dataset::RowView cells = m_input.rowTexts(RowIndex(row));
        QStringList key;
        key.reserve(m_columns.size());
        for (const ColumnIndex c : m_columns) {
            QString value = cells.text(c.value());
            if (!m_folding.caseSensitive)
                value = value.toLower();
            if (m_folding.ignoreSpaces || m_folding.ignorePunctuation)
                strip(value);
            key.append(value);
        }
        return key;
    }

private:
    bool isIgnored(QChar ch) const
    {
        return (m_folding.ignoreSpaces && ch.isSpace()) || (m_folding.ignorePunctuation && ch.isPunct());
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
    QVector<ColumnIndex> m_columns;
    RowKeyIndex::Folding m_folding;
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

    // A report in the middle of a row, between those that carry the counts.
    void reportWithinRow(double fraction) const
    {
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

// Exact matching: a row joins the group of the first earlier row with an equal key. The rows are
// grouped first, in ranges on threads where the table is large; they are then offered in order.
class ExactLeaders
{
public:
    ExactLeaders(const Dataset &input, const QVector<ColumnIndex> &columns, RowKeyIndex::Folding folding)
        : m_groups(RowKeyIndex::groupsOfRows(input, columns, folding))
    { }

    int size() const { return m_met; }

    // The leader of row's group, or -1 when row leads a new group; rows come in order from 0.
    int match(int row, bool /*best*/, int *score)
    {
        const int group = m_groups[size_t(row)];
        *score = 100;
        if (group < m_met)
            return group;
        ++m_met;
        return -1;
    }

private:
    std::vector<int> m_groups;
    // The groups met so far, numbered in the order of their first rows.
    int m_met = 0;
};

// Fuzzy matching against the group leaders seen so far. Identical keys are found by hash first:
// only identical keys score 100, and no two leaders share a key, so that lookup decides as the
// full scan would.
class FuzzyLeaders
{
public:
    // withinRow receives the progress, as a share of the rows, in the middle of a row's comparisons.
    FuzzyLeaders(const Dataset &input, const QVector<ColumnIndex> &columns, RowKeyIndex::Folding folding,
                 int threshold, std::function<void(double)> withinRow)
        : m_keys(input, columns, folding)
        , m_threshold(threshold)
        , m_rowCount(input.rowCount())
        , m_comparisons(std::move(withinRow))
    { }

    int size() const { return m_leaderKeys.size(); }
    qint64 comparisons() const { return m_comparisons.count(); }

    // The leader whose key is similar enough, or -1, when row leads a new group. With best, the
    // highest score wins, the earlier leader on equal scores; otherwise any similar leader will do.
    // *score receives its score.
    int match(int row, bool best, int *score)
    {
        const QStringList key = m_keys.key(row);
        const auto identical = m_byKey.constFind(key);
        if (identical != m_byKey.cend()) {
            *score = 100;
            return identical.value();
        }
        int found = -1;
        int foundScore = -1;
        for (int leader = 0; leader < m_leaderKeys.size(); ++leader) {
            m_comparisons.add([&] { return (row + double(leader) / m_leaderKeys.size()) / m_rowCount; });
            const int similarity = listSimilarityPercent(key, m_leaderKeys.at(leader), m_threshold);
            if (similarity < m_threshold || similarity <= foundScore)
                continue;
            found = leader;
            foundScore = similarity;
            if (!best)
                break;
        }
        *score = foundScore;
        if (found < 0) {
            m_byKey.insert(key, m_leaderKeys.size());
            m_leaderKeys.append(key);
        }
        return found;
    }

private:
    KeyMaker m_keys;
    int m_threshold;
    int m_rowCount;
    PairComparisons m_comparisons;
    QHash<QStringList, int> m_byKey;
    QVector<QStringList> m_leaderKeys;
};

// The input's cells and columns without its annotations: the result keeps the blocks of text the
// input's rows may lie in and lists the rows it keeps.
Dataset sameCellsWithoutAnnotations(const Dataset &input)
{
    Dataset result = input;
    result.mutableMarks() = TableMarks();
    return result;
}

// The first rows of the groups (RemoveDuplicates) or the others (KeepOnlyDuplicates), in input order.
template<class Leaders>
Dataset keepOrRemove(const Dataset &input, Leaders &leaders, bool exact, DuplicateAction action,
                     bool drilldown, const ProgressReport &progress, const std::atomic<bool> *stopRequested,
                     int &nonDupesFound, int &dupesFound)
{
    Dataset result = sameCellsWithoutAnnotations(input);
    const bool remove = action == DuplicateAction::RemoveDuplicates;
    // The kept rows are the leaders, so a leader's number is its result row.
    const bool withDrilldown = drilldown && exact && remove;
    const int rowCount = input.rowCount();
    const ProgressStep rows(rowCount, 0.0, 1.0, exact ? 1000 : 25);
    std::vector<int> kept;
    int handled = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (isStopRequested(stopRequested))
            break;
        if (rows.isDue(r))
            progress.report(rows.fraction(r), leaders.size(), r - leaders.size());
        handled = r + 1;
        int score = 0;
        const int leader = leaders.match(r, false, &score);
        if (leader >= 0) {
            if (!remove)
                kept.push_back(r);
            else if (withDrilldown)
                result.mutableMarks().addDrilldownRow(RowIndex(leader), ColumnIndex::invalid(), RowIndex(r));
            continue;
        }
        if (remove) {
            if (withDrilldown)
                result.mutableMarks().addDrilldownRow(RowIndex(int(kept.size())), ColumnIndex::invalid(),
                                                      RowIndex(r));
            kept.push_back(r);
        }
    }
    nonDupesFound = leaders.size();
    // Rows after a stop were never looked at, so they count as neither.
    dupesFound = handled - leaders.size();
    if (rowCount > 0)
        progress.report(1.0, nonDupesFound, dupesFound);
    if (int(kept.size()) != rowCount)
        result.selectRows(kept);
    return result;
}

// Every row, grouped: each group's first row, then the rows matched to it from the closest to the
// least close, ties in input order; the groups in the order of their first rows.
template<class Leaders>
Dataset describeDuplicates(Transform &transform, const Dataset &input, Leaders &leaders, bool exact,
                           const ProgressReport &progress, const std::atomic<bool> *stopRequested,
                           int &nonDupesFound, int &dupesFound)
{
    const int rowCount = input.rowCount();
    const ProgressStep rows(rowCount, 0.0, 1.0, exact ? 1000 : 25);
    // Each row's group and closeness, -1 for the row that leads its group.
    std::vector<int> groupOfMember;
    groupOfMember.reserve(size_t(rowCount));
    std::vector<int> closenessOfMember;
    closenessOfMember.reserve(size_t(rowCount));
    dupesFound = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (isStopRequested(stopRequested))
            break;
        if (rows.isDue(r))
            progress.report(rows.fraction(r), leaders.size(), dupesFound);
        int score = 0;
        const int leader = leaders.match(r, true, &score);
        if (leader >= 0) {
            groupOfMember.push_back(leader);
            closenessOfMember.push_back(score);
            ++dupesFound;
        } else {
            groupOfMember.push_back(leaders.size() - 1);
            closenessOfMember.push_back(-1);
        }
    }
    nonDupesFound = leaders.size();
    if (rowCount > 0)
        progress.report(1.0, nonDupesFound, dupesFound);

    // The rows in groups: a group's rows in row order, its leader first, then its duplicates
    // sorted from the closest to the least close, ties in input order.
    const int described = nonDupesFound + dupesFound;
    const int groupCount = nonDupesFound;
    std::vector<int> firstOfGroup(size_t(groupCount) + 1, 0);
    for (const int g : groupOfMember)
        ++firstOfGroup[size_t(g) + 1];
    for (int g = 0; g < groupCount; ++g)
        firstOfGroup[size_t(g) + 1] += firstOfGroup[size_t(g)];
    std::vector<int> order(static_cast<size_t>(described));
    {
        std::vector<int> next(firstOfGroup.begin(), firstOfGroup.end() - 1);
        for (int r = 0; r < described; ++r)
            order[size_t(next[size_t(groupOfMember[size_t(r)])]++)] = r;
    }
    // Exact matches all score 100: their order stays.
    if (!exact) {
        for (int g = 0; g < groupCount; ++g) {
            std::stable_sort(
                order.begin() + firstOfGroup[size_t(g)] + 1, order.begin() + firstOfGroup[size_t(g) + 1],
                [&](int a, int b) { return closenessOfMember[size_t(a)] > closenessOfMember[size_t(b)]; });
        }
    }
    // The texts of the information, shared by the rows that show them; the row numbers alone
    // differ from row to row.
    QStringList groupTexts;
    QStringList duplicatesTexts;
    for (int g = 0; g < groupCount; ++g) {
        groupTexts.append(formatInteger(g + 1, false));
        duplicatesTexts.append(
            formatInteger(firstOfGroup[size_t(g) + 1] - firstOfGroup[size_t(g)] - 1, false));
    }
    // Scores run from 0 to 100: one text each.
    QStringList closenessTexts;
    for (int score = 0; score <= 100; ++score)
        closenessTexts.append(QString::number(score));
    const QStringList duplicateTexts {boolText(false), boolText(true)};
    // Row numbers in ASCII digits where the locale writes them so.
    const bool asciiDigits = QLocale().zeroDigit() == QLatin1Char('0');
    const auto rowNumber = [asciiDigits](int row, char16_t *digits, QString &scratch) {
        if (!asciiDigits) {
            scratch = formatInteger(row + 1, false);
            return QStringView(scratch);
        }
        int length = 0;
        char16_t reversed[24];
        for (qint64 value = qint64(row) + 1; value > 0; value /= 10)
            reversed[length++] = char16_t(u'0' + value % 10);
        for (int i = 0; i < length; ++i)
            digits[i] = reversed[length - 1 - i];
        return QStringView(digits, length);
    };
    // The information is written in the input's row order, and the rows are then put in their
    // groups' order: a table in blocks keeps the columns beside its rows as they are picked, so
    // that no cell is copied in the new order. Rows past those described get no information.
    Dataset result = sameCellsWithoutAnnotations(input);
    const int width = result.columnCount();
    addDuplicateInfoColumns(result);
    std::vector<ColumnIndex> infoColumns;
    for (int c = width; c < result.columnCount(); ++c)
        infoColumns.push_back(ColumnIndex(c));
    // A row's information depends on the row alone, so that ranges of rows may be written at once.
    ColumnWritePass pass(transform, input, true);
    // The matching reported the whole of the progress.
    pass.reportNoProgress();
    struct Scratch
    {
        char16_t digits[24];
        QString text;
    };
    pass.writeColumnsWith(
        result, infoColumns, [] { return Scratch(); },
        [&](Scratch &scratch, const Dataset::RowView &, int r, int column) {
            if (r >= described)
                return QStringView();
            const int g = groupOfMember[size_t(r)];
            const int closeness = closenessOfMember[size_t(r)];
            const bool isLeader = closeness < 0;
            switch (column) {
            case 0:
                return QStringView(groupTexts.at(g));
            case 1:
                return rowNumber(r, scratch.digits, scratch.text);
            case 2:
                return isLeader ? QStringView(u"", 0) : QStringView(closenessTexts.at(closeness));
            case 3:
                return QStringView(duplicateTexts.at(isLeader ? 0 : 1));
            default:
                return isLeader ? QStringView(duplicatesTexts.at(g)) : QStringView(u"", 0);
            }
        });
    std::vector<int>().swap(groupOfMember);
    std::vector<int>().swap(closenessOfMember);
    result.selectRows(order);
    return result;
}

template<class Leaders>
Dataset matchRows(Transform *transform, const Dataset &input, Leaders &leaders, bool exact,
                  DuplicateAction action, bool drilldown, const ProgressReport &progress,
                  const std::atomic<bool> *stopRequested, int &nonDupesFound, int &dupesFound)
{
    if (action == DuplicateAction::AddDuplicateInformation) {
        // The pass that writes the information runs for a transform: where the caller runs none,
        // one of its own that hears no run limit.
        std::unique_ptr<TransformDedupe> own;
        if (!transform) {
            own = std::make_unique<TransformDedupe>();
            transform = own.get();
        }
        return describeDuplicates(*transform, input, leaders, exact, progress, stopRequested, nonDupesFound,
                                  dupesFound);
    }
    return keepOrRemove(input, leaders, exact, action, drilldown, progress, stopRequested, nonDupesFound,
                        dupesFound);
}

} // namespace

Dataset findDuplicates(DedupeProgress *progress, const Dataset &input, const QList<int> &columns,
                       bool caseSensitive, bool ignoreSpaces, bool ignorePunctuation, int threshold,
                       DuplicateAction action, bool drilldown, int &nonDupesFound, int &dupesFound,
                       const std::atomic<bool> *stopRequested,
                       const std::function<void(double)> &reportProgress, qint64 *comparisons,
                       Transform *transform)
{
    const QVector<ColumnIndex> keyColumns = duplicateKeyColumns(input, columns);
    const RowKeyIndex::Folding folding {caseSensitive, ignoreSpaces, ignorePunctuation};
    const ProgressReport report(progress, reportProgress, action == DuplicateAction::AddDuplicateInformation);
    nonDupesFound = 0;
    dupesFound = 0;
    if (threshold >= 100) {
        ExactLeaders leaders(input, keyColumns, folding);
        return matchRows(transform, input, leaders, true, action, drilldown, report, stopRequested,
                         nonDupesFound, dupesFound);
    }
    FuzzyLeaders leaders(input, keyColumns, folding, threshold,
                         [&report](double fraction) { report.reportWithinRow(fraction); });
    Dataset result = matchRows(transform, input, leaders, false, action, drilldown, report, stopRequested,
                               nonDupesFound, dupesFound);
    if (comparisons)
        *comparisons = leaders.comparisons();
    return result;
}

QStringList duplicateKey(const Dataset &input, RowIndex row, const QList<int> &columns, bool caseSensitive,
                         bool ignoreSpaces, bool ignorePunctuation)
{
    return KeyMaker(input, duplicateKeyColumns(input, columns),
                    {caseSensitive, ignoreSpaces, ignorePunctuation})
        .key(row.value());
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
