#include "rowsort.h"

#include "columnanalysis.h"
#include "dataset.h"

#include "dates.h"
#include "enums.h"
#include "largearrayallocator.h"
#include "numbers.h"
#include "runcontext.h"
#include "taskpool.h"
#include "textnumbers.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum class LevelKind { Text, Date, Numeric };

// The rows of a table cut into consecutive ranges, read on the task pool where the table is
// large: the rows of each range in their order, the ranges' results then taken in row order,
// give what one pass over the rows gives.
class RowShares
{
public:
    explicit RowShares(int rowCount)
        : m_rowCount(rowCount)
    {
        const RunContext::ParallelRowPasses &chosen = RunContext::current().parallelRowPasses;
        m_threads = RunContext::current().threadsFor(ThreadWork::RowRanges);
        const bool shared = RunContext::current().sharesOut(ThreadWork::RowRanges, rowCount);
        m_rangeRows = shared ? std::max(chosen.rangeRows, 1) : std::max(rowCount, 1);
    }

    int count() const { return std::max(1, (m_rowCount + m_rangeRows - 1) / m_rangeRows); }
    int first(int range) const { return range * m_rangeRows; }
    int end(int range) const { return std::min(m_rowCount, (range + 1) * m_rangeRows); }

    // work(range, first, end) for every range, on the pool where there are several.
    template<typename Work>
    void run(const Work &work) const
    {
        const int ranges = count();
        if (ranges == 1) {
            work(0, 0, m_rowCount);
            return;
        }
        TaskPool pool(std::min(m_threads, ranges));
        std::vector<std::future<void>> done;
        done.reserve(size_t(ranges));
        for (int range = 0; range < ranges; ++range)
            done.push_back(pool.start([this, &work, range] { work(range, first(range), end(range)); }));
        for (std::future<void> &range : done)
            range.get();
    }

private:
    int m_rowCount = 0;
    int m_threads = 1;
    int m_rangeRows = 1;
};

// The distinct texts of a level, and each row's text as its number among them, numbered a range
// of rows at a time and joined in row order; it gives up once they are so many that sorting them
// would cost what sorting the rows does. Texts a collator compares never cost less as rows than
// as distinct texts: that count is unbounded.
class DistinctTexts
{
public:
    DistinctTexts(size_t rowCount, bool unbounded, int ranges)
        : m_giveUp {int(unbounded ? rowCount : std::max<size_t>(1000, rowCount / 4))}
        , m_ids(rowCount)
        , m_ranges(size_t(ranges), TextNumbers(m_giveUp))
        , m_joined(m_giveUp)
    { }

    bool gaveUp() const { return m_gaveUp; }

    // Row row's text, read by the range range alone.
    void add(int range, int row, QStringView text) { m_ids[size_t(row)] = m_ranges[size_t(range)].add(text); }

    // Joins the ranges' texts in row order, after every range is read.
    void join()
    {
        for (TextNumbers &range : m_ranges) {
            m_gaveUp = m_gaveUp || range.gaveUp();
            if (!m_gaveUp) {
                m_toJoined.push_back(m_joined.addAll(range));
                m_gaveUp = m_joined.gaveUp();
            }
            range.clear();
        }
        m_ranges = {};
        if (m_gaveUp) {
            m_joined.clear();
            m_toJoined = {};
            m_ids = {};
        }
    }

    // Each row's place among the distinct texts sorted by order, texts that compare equal
    // sharing one; the numbers of the rows are used up.
    template<typename Order>
    std::vector<int> takeRowRanks(const Order &order, const RowShares &shares)
    {
        const std::vector<QStringView> &distinct = m_joined.texts();
        std::vector<int> sorted(distinct.size());
        std::iota(sorted.begin(), sorted.end(), 0);
        std::sort(sorted.begin(), sorted.end(),
                  [&](int a, int b) { return order(distinct[size_t(a)], distinct[size_t(b)]) < 0; });
        std::vector<int> rankOfId(distinct.size());
        int rank = 0;
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0 && order(distinct[size_t(sorted[i - 1])], distinct[size_t(sorted[i])]) != 0)
                ++rank;
            rankOfId[size_t(sorted[i])] = rank;
        }
        shares.run([&](int range, int first, int end) {
            const std::vector<int> &toJoined = m_toJoined[size_t(range)];
            for (int r = first; r < end; ++r)
                m_ids[size_t(r)] = rankOfId[size_t(toJoined[size_t(m_ids[size_t(r)])])];
        });
        m_joined.clear();
        m_toJoined = {};
        return std::move(m_ids);
    }

private:
    const TextNumbers::GiveUp m_giveUp;
    bool m_gaveUp = false;
    std::vector<int> m_ids;
    // Each range's own numbers of its texts, its rows' numbers written into the level's.
    std::vector<TextNumbers> m_ranges;
    TextNumbers m_joined;
    // For each range, the joined number of each of its own.
    std::vector<std::vector<int>> m_toJoined;
};

// A finite number as an unsigned one of the same order, above 0; 0 and -0 tie as they compare
// equal.
quint64 orderedBits(double value)
{
    if (value == 0)
        value = 0;
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    constexpr quint64 sign = quint64(1) << 63;
    return (bits & sign) ? ~bits : bits | sign;
}

// One sort level with every row's value read once before sorting: in a date or numeric column,
// the day number or the number where the value reads as one, as orderedBits.
struct SortLevel
{
    int column = -1;
    bool descending = false;
    LevelKind kind = LevelKind::Text;
    QString dateFormat;
    // 0 for a row that reads as neither.
    // Written row by row on the threads that read them: the pages are first touched there.
    std::unique_ptr<quint64[]> values;
    // The rows of a typed level that neither read as a date or number nor are empty.
    int unreadRows = 0;
    // Every row's text, reached without walking the row lists at each comparison; read only
    // where texts are compared.
    std::vector<QStringView> texts;
    // When not empty, each row's text as its place among the level's distinct texts, texts that
    // compare equal sharing one: comparing two numbers side by side costs far less than reading
    // two texts scattered over the table at every step of the sort.
    std::vector<int> textRanks;
    // While the rows are read: the distinct texts of a text level that is ranked.
    std::optional<DistinctTexts> distinctTexts;

    bool bothRead(int first, int second) const
    {
        return kind != LevelKind::Text && values[first] != 0 && values[second] != 0;
    }

    // Whether one number per row orders the level as the comparison of rows does: a text level
    // with ranks, or a typed level whose rows all read as dates or numbers but empty ones, which
    // come before every other text.
    bool hasKeys() const { return kind == LevelKind::Text ? !textRanks.empty() : unreadRows == 0; }

    // After hasKeys: whether rows tie for ranking exactly where their keys are equal. A typed
    // level's empty rows hold 0 and tie with one another only; a text level's ranks join texts
    // that differ unless texts compare as they are.
    bool tiesByKey(bool exactTexts) const { return hasKeys() && (kind != LevelKind::Text || exactTexts); }
    bool tiesByKeyOnly = false;

    // After hasKeys: the row's number, ascending in the level's direction.
    quint64 key(int row) const
    {
        const quint64 key = kind == LevelKind::Text ? quint64(textRanks[size_t(row)]) : values[size_t(row)];
        return descending ? ~key : key;
    }
};

int levelColumn(int level)
{
    return int(qAbs(qint64(level)) - 1);
}

// The sign of QStringView::compare, with the ASCII start of the texts folded here: most
// texts are ASCII, and folding through the Unicode tables is the bulk of a sort's time.
int compareTexts(QStringView a, QStringView b, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseSensitive)
        return a.compare(b, cs);
    const qsizetype length = qMin(a.size(), b.size());
    const QChar *x = a.data();
    const QChar *y = b.data();
    qsizetype i = 0;
    for (; i < length; ++i) {
        ushort p = x[i].unicode();
        ushort q = y[i].unicode();
        if (p >= 0x80 || q >= 0x80)
            return a.mid(i).compare(b.mid(i), cs);
        if (uint(p - 'A') < 26u)
            p += 'a' - 'A';
        if (uint(q - 'A') < 26u)
            q += 'a' - 'A';
        if (p != q)
            return p < q ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Reads the levels' cells of every row in place, in one pass over the rows, since the cells of
// a row lie together: the dates and numbers of typed levels, and each text of a level that is
// ranked among its distinct texts.
void readLevelValues(std::vector<SortLevel> &levels, const Dataset &dataset, const RowShares &shares)
{
    const int rowCount = dataset.rowCount();
    for (SortLevel &level : levels) {
        if (level.kind != LevelKind::Text)
            level.values.reset(new quint64[size_t(rowCount)]);
    }
    std::vector<std::vector<int>> unread(size_t(shares.count()), std::vector<int>(levels.size(), 0));
    shares.run([&](int range, int first, int end) {
        const NumberReader numbers;
        // Dates repeat; reading one is costly.
        std::vector<QHash<QStringView, qint64>> days(levels.size());
        std::vector<int> &unreadRows = unread[size_t(range)];
        for (int r = first; r < end; ++r) {
            dataset.prefetchAhead(RowIndex(r));
            const Dataset::RowView cells = dataset.rowTexts(RowIndex(r));
            for (size_t l = 0; l < levels.size(); ++l) {
                SortLevel &level = levels[l];
                const QStringView text = cells.at(level.column);
                if (level.kind == LevelKind::Text) {
                    if (level.distinctTexts)
                        level.distinctTexts->add(range, r, text);
                    continue;
                }
                bool read = false;
                if (level.kind == LevelKind::Date) {
                    auto found = days[l].constFind(text);
                    if (found == days[l].cend()) {
                        const QDate date = parseDate(text.toString(), level.dateFormat);
                        found = days[l].insert(
                            text, date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min());
                    }
                    read = found.value() != std::numeric_limits<qint64>::min();
                    level.values[size_t(r)] = read ? orderedBits(double(found.value())) : 0;
                } else {
                    const double number = numbers.read(text, &read);
                    level.values[size_t(r)] = read ? orderedBits(number) : 0;
                }
                if (!read && !text.isEmpty())
                    ++unreadRows[l];
            }
        }
    });
    for (size_t l = 0; l < levels.size(); ++l) {
        for (const std::vector<int> &unreadRows : unread)
            levels[l].unreadRows += unreadRows[l];
        if (levels[l].distinctTexts)
            levels[l].distinctTexts->join();
    }
}

// Every row's text of each level, for comparing texts; levels that tie by key alone are left
// without.
void readLevelTexts(std::vector<SortLevel> &levels, const Dataset &dataset, bool ranking,
                    const RowShares &shares)
{
    std::vector<SortLevel *> reading;
    for (SortLevel &level : levels) {
        if (!(ranking && level.tiesByKeyOnly)) {
            level.texts.resize(size_t(dataset.rowCount()));
            reading.push_back(&level);
        }
    }
    if (reading.empty())
        return;
    shares.run([&](int, int first, int end) {
        for (int r = first; r < end; ++r) {
            dataset.prefetchAhead(RowIndex(r));
            const Dataset::RowView cells = dataset.rowTexts(RowIndex(r));
            for (SortLevel *level : reading)
                level->texts[size_t(r)] = cells.at(level->column);
        }
    });
}

// The rows in the order of the levels' keys, rows that tie keeping their order: a stable radix
// sort, from the last level to the first, one pass for each byte in which the keys differ. Each
// pass counts and moves the rows a range at a time, each range's rows placed after those of the
// ranges before it with the same byte, as one pass over all rows places them.
std::vector<int> orderByKeys(const std::vector<SortLevel> &levels, int rowCount, const RowShares &shares)
{
    using Counts = std::array<int, 256>;
    const size_t ranges = size_t(shares.count());
    // Arrays first written by the ranges that read them, not cleared beforehand on one thread.
    LargeVector<int> rows(static_cast<size_t>(rowCount));
    LargeVector<int> movedRows(static_cast<size_t>(rowCount));
    // The keys of the rows in their present order, moved with them: read one after another.
    LargeVector<quint64> keys(static_cast<size_t>(rowCount));
    LargeVector<quint64> movedKeys(static_cast<size_t>(rowCount));
    std::vector<std::array<Counts, sizeof(quint64)>> byteCounts(ranges);
    std::vector<Counts> starts(ranges);
    bool placed = false;
    for (auto level = levels.crbegin(); level != levels.crend(); ++level) {
        // How many keys hold each value of each byte, whatever the order of the rows.
        shares.run([&](int range, int first, int end) {
            std::array<Counts, sizeof(quint64)> &counts = byteCounts[size_t(range)];
            counts = {};
            for (int k = first; k < end; ++k) {
                if (!placed)
                    rows[size_t(k)] = k;
                const quint64 key = level->key(rows[size_t(k)]);
                keys[size_t(k)] = key;
                for (size_t b = 0; b < counts.size(); ++b)
                    ++counts[b][(key >> (8 * b)) & 0xff];
            }
        });
        placed = true;
        for (size_t b = 0; b < sizeof(quint64); ++b) {
            Counts total {};
            for (const std::array<Counts, sizeof(quint64)> &counts : byteCounts) {
                for (size_t v = 0; v < total.size(); ++v)
                    total[v] += counts[b][v];
            }
            if (std::find(total.cbegin(), total.cend(), rowCount) != total.cend())
                continue;
            // The rows' counts by range, in their present order, unless the pass is the level's first.
            if (b > 0) {
                shares.run([&](int range, int first, int end) {
                    Counts &counts = starts[size_t(range)];
                    counts = {};
                    for (int k = first; k < end; ++k)
                        ++counts[(keys[size_t(k)] >> (8 * b)) & 0xff];
                });
            } else {
                for (size_t range = 0; range < ranges; ++range)
                    starts[range] = byteCounts[range][0];
            }
            int start = 0;
            for (size_t v = 0; v < total.size(); ++v) {
                for (Counts &counts : starts)
                    start += std::exchange(counts[v], start);
            }
            shares.run([&](int range, int first, int end) {
                Counts &at = starts[size_t(range)];
                for (int k = first; k < end; ++k) {
                    const quint64 key = keys[size_t(k)];
                    const size_t to = size_t(at[(key >> (8 * b)) & 0xff]++);
                    movedRows[to] = rows[size_t(k)];
                    movedKeys[to] = key;
                }
            });
            rows.swap(movedRows);
            keys.swap(movedKeys);
        }
    }
    std::vector<int> order(static_cast<size_t>(rowCount));
    shares.run([&](int, int first, int end) {
        if (placed)
            std::copy(rows.cbegin() + first, rows.cbegin() + end, order.begin() + first);
        else
            std::iota(order.begin() + first, order.begin() + end, first);
    });
    return order;
}

// Whether the first row (by position before sorting) comes before the second.
// Per level: two values that both read as dates (or numbers) of a typed column
// compare as such, anything else as text.
class compareRows
{
public:
    compareRows(const std::vector<SortLevel> &levels, bool localeAware, bool caseSensitive,
                const QCollator &collator)
        : m_levels(levels)
        , m_localeAware(localeAware)
        , m_caseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
        , m_collator(collator)
    { }

    bool operator()(int first, int second) const
    {
        for (const SortLevel &level : m_levels) {
            int order = 0;
            if (level.bothRead(first, second)) {
                const quint64 a = level.values[first];
                const quint64 b = level.values[second];
                order = a < b ? -1 : (b < a ? 1 : 0);
            } else if (!level.textRanks.empty()) {
                const int a = level.textRanks[size_t(first)];
                const int b = level.textRanks[size_t(second)];
                order = a < b ? -1 : (b < a ? 1 : 0);
            } else {
                const QStringView a = level.texts[size_t(first)];
                const QStringView b = level.texts[size_t(second)];
                // Pooled cells of one text share their characters: the commonest tie costs nothing.
                if (a.data() == b.data() && a.size() == b.size())
                    continue;
                order = compareText(a, b);
            }
            if (order != 0)
                return level.descending ? order > 0 : order < 0;
        }
        return false;
    }

    int compareText(QStringView a, QStringView b) const
    {
        return m_localeAware ? m_collator.compare(a, b) : compareTexts(a, b, m_caseSensitivity);
    }

    // Ranking counts rows as tied only when every level holds equal dates,
    // equal numbers or exactly the same text, whatever the text options.
    bool equal(int first, int second) const
    {
        for (const SortLevel &level : m_levels) {
            if (level.tiesByKeyOnly) {
                if (level.key(first) != level.key(second))
                    return false;
            } else if (level.bothRead(first, second)) {
                if (level.values[first] != level.values[second])
                    return false;
            } else if (level.texts[size_t(first)] != level.texts[size_t(second)]) {
                return false;
            }
        }
        return true;
    }

private:
    const std::vector<SortLevel> &m_levels;
    bool m_localeAware;
    Qt::CaseSensitivity m_caseSensitivity;
    const QCollator &m_collator;
};

// Each row's number among the distinct texts of the column, read in place; count receives how
// many there are. The look-up is made for every row being distinct at once, as growing it would
// hold two tables at the end.
std::vector<int> groupsOfRows(const Dataset &dataset, int column, int &count)
{
    TextNumbers texts;
    texts.reserveLookUp(dataset.rowCount());
    std::vector<int> groupOfRow(size_t(dataset.rowCount()));
    Dataset::RowWalk rows(dataset, RowIndex(0));
    for (int &group : groupOfRow)
        group = texts.add(rows.next().at(column));
    count = texts.count();
    return groupOfRow;
}

// Rank values of the rows in sorted order, indexed by their position before sorting.
std::vector<double> rankValues(const std::vector<int> &order, const Dataset &dataset, int rankColumn,
                               RankMethod method, const std::function<bool(int, int)> &equal)
{
    // The rows in sorted order, those of each group together: a counting sort by group, the
    // groups numbered as the rows are read in place.
    std::vector<int> grouped;
    std::vector<int> groupEnds;
    if (rankColumn < 0) {
        grouped = order;
        groupEnds.push_back(int(order.size()));
    } else {
        int groupCount = 0;
        const std::vector<int> groupOfRow = groupsOfRows(dataset, rankColumn, groupCount);
        std::vector<int> starts(size_t(groupCount) + 1, 0);
        for (const int group : groupOfRow)
            ++starts[size_t(group) + 1];
        for (size_t g = 1; g < starts.size(); ++g)
            starts[g] += starts[g - 1];
        groupEnds.assign(starts.begin() + 1, starts.end());
        grouped.resize(order.size());
        for (const int row : order)
            grouped[size_t(starts[size_t(groupOfRow[size_t(row)])]++)] = row;
    }

    std::vector<double> ranks(size_t(dataset.rowCount()), 0.0);
    int groupStart = 0;
    for (const int groupEnd : groupEnds) {
        const int *group = grouped.data() + groupStart;
        const int size = groupEnd - groupStart;
        groupStart = groupEnd;
        int runStart = 0;
        int dense = 0;
        for (int i = 1; i <= size; ++i) {
            if (i < size && equal(group[i - 1], group[i]))
                continue;
            ++dense;
            const double first = runStart + 1;
            const double last = i;
            double rank = first;
            switch (method) {
            case RankMethod::Average:
                rank = (first + last) / 2;
                break;
            case RankMethod::Maximum:
                rank = last;
                break;
            case RankMethod::Dense:
                rank = dense;
                break;
            case RankMethod::Cumulative:
                rank = last / size;
                break;
            default:
                break;
            }
            for (int k = runStart; k < i; ++k)
                ranks[size_t(group[k])] = rank;
            runStart = i;
        }
    }
    return ranks;
}

} // namespace

void sortRows(Dataset &dataset, const QList<int> &levels, const QStringList &dateFormats, bool addRank,
              RankMethod rankMethod, int rankByColumn, bool localeAware, bool caseSensitive, bool intelligent,
              QString *log)
{
    // Levels naming no column of the table take no part in sorting or ranking.
    std::vector<SortLevel> sortLevels;
    QStringList logLines;
    for (const int level : levels) {
        SortLevel sortLevel;
        sortLevel.column = levelColumn(level);
        sortLevel.descending = level < 0;
        const bool inTable = sortLevel.column >= 0 && sortLevel.column < dataset.columnCount();
        if (intelligent && inTable) {
            const ColumnIndex column(sortLevel.column);
            QString format;
            if (isDateColumn(dataset, column, dateFormats, &format, 50)) {
                sortLevel.kind = LevelKind::Date;
                sortLevel.dateFormat = format;
            } else if (isNumericColumn(dataset, column, true, 100)) {
                sortLevel.kind = LevelKind::Numeric;
            }
        }
        if (log) {
            QString kind = QStringLiteral("Text");
            if (sortLevel.kind == LevelKind::Date)
                kind = QStringLiteral("Date (%1)").arg(sortLevel.dateFormat);
            else if (sortLevel.kind == LevelKind::Numeric)
                kind = QStringLiteral("Numeric");
            logLines.append(QStringLiteral("Column '%1' sorted %2 as %3")
                                .arg(dataset.columnName(ColumnIndex(sortLevel.column)),
                                     level > 0 ? QStringLiteral("ascending") : QStringLiteral("descending"),
                                     kind));
        }
        if (inTable)
            sortLevels.push_back(std::move(sortLevel));
    }

    if (dataset.hasRows() && !levels.isEmpty()) {
        const int rowCount = dataset.rowCount();
        const RowShares shares(rowCount);
        // Where the rows are read on threads, a copy they can read at once; the level texts
        // point into it.
        std::optional<Dataset> concurrentReads;
        if (shares.count() > 1)
            concurrentReads.emplace(dataset.forConcurrentReads());
        const Dataset &reads = concurrentReads ? *concurrentReads : dataset;
        for (SortLevel &level : sortLevels) {
            if (level.kind == LevelKind::Text)
                level.distinctTexts.emplace(size_t(rowCount), localeAware, shares.count());
        }
        readLevelValues(sortLevels, reads, shares);
        const QCollator collator {QLocale()};
        const compareRows comparison(sortLevels, localeAware, caseSensitive, collator);
        for (SortLevel &level : sortLevels) {
            if (level.distinctTexts && !level.distinctTexts->gaveUp())
                level.textRanks = level.distinctTexts->takeRowRanks(
                    [&comparison](QStringView a, QStringView b) { return comparison.compareText(a, b); },
                    shares);
            level.distinctTexts.reset();
        }
        const bool keyed = std::all_of(sortLevels.cbegin(), sortLevels.cend(),
                                       [](const SortLevel &level) { return level.hasKeys(); });
        const bool writeRanks = addRank && dataset.lastColumn().isValid();
        // Case-sensitive texts compared as they are tie only where they are the same.
        const bool exactTexts = caseSensitive && !localeAware;
        for (SortLevel &level : sortLevels)
            level.tiesByKeyOnly = level.tiesByKey(exactTexts);
        if (!keyed || writeRanks)
            readLevelTexts(sortLevels, reads, keyed && writeRanks, shares);
        std::vector<int> order;
        if (keyed) {
            order = orderByKeys(sortLevels, rowCount, shares);
        } else {
            order.resize(size_t(rowCount));
            std::iota(order.begin(), order.end(), 0);
            // Mixed columns need not give a consistent order; a stable sort stays
            // within the rows whatever the comparison answers.
            std::stable_sort(order.begin(), order.end(), comparison);
        }

        std::vector<double> ranks;
        if (writeRanks) {
            const int rankColumn
                = rankByColumn > 0 && rankByColumn <= dataset.columnCount() ? rankByColumn - 1 : -1;
            ranks = rankValues(order, dataset, rankColumn, rankMethod,
                               [&comparison](int a, int b) { return comparison.equal(a, b); });
        }
        // The level texts point into the rows; they go before the rows move.
        sortLevels.clear();
        concurrentReads.reset();
        dataset.selectRows(order);

        if (writeRanks) {
            // Written as one column; rows that follow a row of the same rank share its text.
            QStringList texts;
            std::vector<int> textOfRow(order.size());
            for (size_t i = 0; i < order.size(); ++i) {
                const double rank = ranks[size_t(order[i])];
                if (i == 0 || rank != ranks[size_t(order[i - 1])])
                    texts.append(formatNumber(rank, false, -1, true));
                textOfRow[i] = texts.size() - 1;
            }
            ranks = {};
            dataset.setColumnValues(dataset.lastColumn(), texts, textOfRow);
        }
        clearValueCaches();
    }

    if (log)
        *log = logLines.join(QLatin1Char('\n'));
}
