#include "rowsort.h"

#include "columnanalysis.h"
#include "dataset.h"

#include "dates.h"
#include "enums.h"
#include "numbers.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

enum class LevelKind { Text, Date, Numeric };

// One sort level with every row's value read once before sorting: in a date or
// numeric column, the day number or the number where the value reads as one.
struct SortLevel
{
    int column = -1;
    bool descending = false;
    LevelKind kind = LevelKind::Text;
    QString dateFormat;
    std::vector<double> values;
    std::vector<char> valid;
    // Every row's text, reached without walking the row lists at each comparison.
    std::vector<QStringView> texts;
    // When not empty, each row's text as its place among the level's distinct texts, texts that
    // compare equal sharing one: comparing two numbers side by side costs far less than reading
    // two texts scattered over the table at every step of the sort.
    std::vector<int> textRanks;

    bool bothRead(int first, int second) const
    {
        return kind != LevelKind::Text && valid[first] && valid[second];
    }
};

int levelColumn(int level)
{
    return int(qAbs(qint64(level)) - 1);
}

// After collectLevelTexts.
void readLevelValues(SortLevel &level)
{
    const int rowCount = int(level.texts.size());
    level.values.assign(rowCount, 0.0);
    level.valid.assign(rowCount, 0);
    QHash<QStringView, qint64> days; // dates repeat; reading one is costly
    const QLocale locale;
    for (int r = 0; r < rowCount; ++r) {
        const QStringView text = level.texts[size_t(r)];
        if (level.kind == LevelKind::Date) {
            auto found = days.constFind(text);
            if (found == days.cend()) {
                const QDate date = parseDate(text.toString(), level.dateFormat);
                found = days.insert(text,
                                    date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min());
            }
            if (found.value() != std::numeric_limits<qint64>::min()) {
                level.values[r] = double(found.value());
                level.valid[r] = 1;
            }
        } else {
            bool ok = false;
            const double number = parseDoubleInLocale(locale, text, false, true, &ok);
            if (ok) {
                level.values[r] = number;
                level.valid[r] = 1;
            }
        }
    }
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

// Ranks the level's texts by order, unless they are so many distinct ones that sorting them
// would cost what sorting the rows does.
template<typename Order>
void rankLevelTexts(SortLevel &level, const Order &order)
{
    const size_t rowCount = level.texts.size();
    const size_t mostDistinct = std::max<size_t>(1000, rowCount / 4);
    QHash<QStringView, int> idOfText;
    std::vector<QStringView> distinct;
    std::vector<int> ids(rowCount);
    for (size_t r = 0; r < rowCount; ++r) {
        auto found = idOfText.constFind(level.texts[r]);
        if (found == idOfText.cend()) {
            if (distinct.size() == mostDistinct)
                return;
            found = idOfText.insert(level.texts[r], int(distinct.size()));
            distinct.push_back(level.texts[r]);
        }
        ids[r] = found.value();
    }
    std::vector<int> sorted(distinct.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = int(i);
    std::sort(sorted.begin(), sorted.end(),
              [&](int a, int b) { return order(distinct[size_t(a)], distinct[size_t(b)]) < 0; });
    std::vector<int> rankOfId(distinct.size());
    int rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && order(distinct[size_t(sorted[i - 1])], distinct[size_t(sorted[i])]) != 0)
            ++rank;
        rankOfId[size_t(sorted[i])] = rank;
    }
    level.textRanks.resize(rowCount);
    for (size_t r = 0; r < rowCount; ++r)
        level.textRanks[r] = rankOfId[size_t(ids[r])];
}

// Every row's text of the level's column, read in place.
void collectLevelTexts(SortLevel &level, const Dataset &dataset)
{
    level.texts.clear();
    level.texts.reserve(size_t(dataset.rowCount()));
    for (int r = 0; r < dataset.rowCount(); ++r)
        level.texts.push_back(dataset.rowTexts(RowIndex(r)).at(level.column));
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
                const double a = level.values[first];
                const double b = level.values[second];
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
            if (level.bothRead(first, second)) {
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

// Rank values of the rows in sorted order, indexed by their position before sorting.
std::vector<double> rankValues(const std::vector<int> &order, const Dataset &dataset, int rankColumn,
                               RankMethod method, const std::function<bool(int, int)> &equal)
{
    std::vector<std::vector<int>> groups;
    if (rankColumn < 0) {
        groups.push_back(order);
    } else {
        QHash<QStringView, int> groupByText;
        for (const int row : order) {
            const QStringView text = dataset.cellView(RowIndex(row), ColumnIndex(rankColumn));
            auto found = groupByText.constFind(text);
            if (found == groupByText.cend()) {
                found = groupByText.insert(text, int(groups.size()));
                groups.emplace_back();
            }
            groups[found.value()].push_back(row);
        }
    }

    std::vector<double> ranks(size_t(dataset.rowCount()), 0.0);
    for (const std::vector<int> &group : groups) {
        const int size = int(group.size());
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
                ranks[group[k]] = rank;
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
        for (SortLevel &level : sortLevels) {
            collectLevelTexts(level, dataset);
            if (level.kind != LevelKind::Text)
                readLevelValues(level);
        }
        const QCollator collator {QLocale()};
        const compareRows comparison(sortLevels, localeAware, caseSensitive, collator);
        // A collator is left to compare the rows' texts as it always has.
        if (!localeAware) {
            for (SortLevel &level : sortLevels) {
                if (level.kind == LevelKind::Text)
                    rankLevelTexts(level, [&comparison](QStringView a, QStringView b) {
                        return comparison.compareText(a, b);
                    });
            }
        }
        std::vector<int> order(static_cast<size_t>(dataset.rowCount()));
        for (int i = 0; i < int(order.size()); ++i)
            order[i] = i;
        // Mixed columns need not give a consistent order; a stable sort stays
        // within the rows whatever the comparison answers.
        std::stable_sort(order.begin(), order.end(), comparison);

        std::vector<double> ranks;
        const bool writeRanks = addRank && dataset.lastColumn().isValid();
        if (writeRanks) {
            const int rankColumn
                = rankByColumn > 0 && rankByColumn <= dataset.columnCount() ? rankByColumn - 1 : -1;
            ranks = rankValues(order, dataset, rankColumn, rankMethod,
                               [&comparison](int a, int b) { return comparison.equal(a, b); });
        }
        // The level texts point into the rows; they go before the rows move.
        sortLevels.clear();
        dataset.selectRows(order);

        if (writeRanks) {
            const ColumnIndex rankColumn = dataset.lastColumn();
            for (int i = 0; i < int(order.size()); ++i)
                dataset.setCell(RowIndex(i), rankColumn, formatNumber(ranks[order[i]], false, -1, true));
        }
        clearValueCaches();
    }

    if (log)
        *log = logLines.join(QLatin1Char('\n'));
}
