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

    bool bothRead(int first, int second) const
    {
        return kind != LevelKind::Text && valid[first] && valid[second];
    }
};

int levelColumn(int level)
{
    return int(qAbs(qint64(level)) - 1);
}

void readLevelValues(SortLevel &level, const QList<QStringList> &rows)
{
    const int rowCount = rows.size();
    level.values.assign(rowCount, 0.0);
    level.valid.assign(rowCount, 0);
    QHash<QString, qint64> days; // dates repeat; reading one is costly
    for (int r = 0; r < rowCount; ++r) {
        const QString &text = rows.at(r).at(level.column);
        if (level.kind == LevelKind::Date) {
            auto found = days.constFind(text);
            if (found == days.cend()) {
                const QDate date = parseDate(text, level.dateFormat);
                found = days.insert(text,
                                    date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min());
            }
            if (found.value() != std::numeric_limits<qint64>::min()) {
                level.values[r] = double(found.value());
                level.valid[r] = 1;
            }
        } else {
            bool ok = false;
            const double number = parseDouble(text, false, true, &ok);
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

void collectLevelTexts(SortLevel &level, const QList<QStringList> &rows)
{
    level.texts.clear();
    level.texts.reserve(size_t(rows.size()));
    for (const QStringList &row : rows)
        level.texts.emplace_back(row.at(level.column));
}

} // namespace

// Whether the first row (by position before sorting) comes before the second.
// Per level: two values that both read as dates (or numbers) of a typed column
// compare as such, anything else as text.
class Dataset::compareRows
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
            } else {
                const QStringView a = level.texts[size_t(first)];
                const QStringView b = level.texts[size_t(second)];
                // Pooled cells of one text share their characters: the commonest tie costs nothing.
                if (a.data() == b.data() && a.size() == b.size())
                    continue;
                order = m_localeAware ? m_collator.compare(a, b) : compareTexts(a, b, m_caseSensitivity);
            }
            if (order != 0)
                return level.descending ? order > 0 : order < 0;
        }
        return false;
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

namespace {

// Rank values of the rows in sorted order, indexed by their position before sorting.
std::vector<double> rankValues(const std::vector<int> &order, const QList<QStringList> &rows, int rankColumn,
                               RankMethod method, const std::function<bool(int, int)> &equal)
{
    std::vector<std::vector<int>> groups;
    if (rankColumn < 0) {
        groups.push_back(order);
    } else {
        QHash<QString, int> groupByText;
        for (const int row : order) {
            const QString &text = rows.at(row).at(rankColumn);
            auto found = groupByText.constFind(text);
            if (found == groupByText.cend()) {
                found = groupByText.insert(text, int(groups.size()));
                groups.emplace_back();
            }
            groups[found.value()].push_back(row);
        }
    }

    std::vector<double> ranks(rows.size(), 0.0);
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

void Dataset::sortRows(const QList<int> &levels, const QStringList &dateFormats, bool addRank,
                       RankMethod rankMethod, int rankByColumn, bool localeAware, bool caseSensitive,
                       bool intelligent, QString *log)
{
    ensureRows();
    // Levels naming no column of the table take no part in sorting or ranking.
    std::vector<SortLevel> sortLevels;
    QStringList logLines;
    for (const int level : levels) {
        SortLevel sortLevel;
        sortLevel.column = levelColumn(level);
        sortLevel.descending = level < 0;
        const bool inTable = sortLevel.column >= 0 && sortLevel.column < columnCount();
        if (intelligent && inTable) {
            const ColumnIndex column(sortLevel.column);
            QString format;
            if (isDateColumn(column, dateFormats, &format, 50)) {
                sortLevel.kind = LevelKind::Date;
                sortLevel.dateFormat = format;
            } else if (isNumericColumn(column, true, 100)) {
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
                                .arg(columnName(ColumnIndex(sortLevel.column)),
                                     level > 0 ? QStringLiteral("ascending") : QStringLiteral("descending"),
                                     kind));
        }
        if (inTable)
            sortLevels.push_back(std::move(sortLevel));
    }

    if (hasRows() && !levels.isEmpty()) {
        for (SortLevel &level : sortLevels) {
            if (level.kind != LevelKind::Text)
                readLevelValues(level, m_rows);
            collectLevelTexts(level, m_rows);
        }
        const QCollator collator {QLocale()};
        const compareRows comparison(sortLevels, localeAware, caseSensitive, collator);
        std::vector<int> order(m_rows.size());
        for (int i = 0; i < int(order.size()); ++i)
            order[i] = i;
        // Mixed columns need not give a consistent order; a stable sort stays
        // within the rows whatever the comparison answers.
        std::stable_sort(order.begin(), order.end(), comparison);

        std::vector<double> ranks;
        const bool writeRanks = addRank && lastColumn().isValid();
        if (writeRanks) {
            const int rankColumn = rankByColumn > 0 && rankByColumn <= columnCount() ? rankByColumn - 1 : -1;
            ranks = rankValues(order, m_rows, rankColumn, rankMethod,
                               [&comparison](int a, int b) { return comparison.equal(a, b); });
        }

        // Moved, not copied: a copy would touch every row's storage in the new, scattered order.
        QList<QStringList> sorted;
        sorted.reserve(m_rows.size());
        for (const int row : order) {
            sorted.append(QStringList());
            sorted.last().swap(m_rows[row]);
        }
        m_rows.swap(sorted);
        sorted.clear();

        if (writeRanks) {
            const ColumnIndex rankColumn = lastColumn();
            for (int i = 0; i < int(order.size()); ++i)
                setCell(RowIndex(i), rankColumn, formatNumber(ranks[order[i]], false, -1, true));
        }
        clearValueCaches();
    }

    if (log)
        *log = logLines.join(QLatin1Char('\n'));
}
