#include "transforms/analysis/pivottabulation.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/resultsize.h"
#include "transforms/transform.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

const QString EmptyKeyText = QStringLiteral("(Empty)");
const double GatherShare = 0.5;
// The summaries are short numbers.
const int SummaryLength = 12;

enum PivotSummary {
    PivotSum,
    PivotMinimum,
    PivotMaximum,
    PivotAverage,
    PivotMedian,
    PivotMode,
    PivotStandardDeviation,
    PivotCount,
    PivotCountDistinct
};
enum TotalType { RowsAndColumns, TotalRows, TotalColumns };

using Key = QStringList;
using PivotNeeds = PivotTabulation::Needs;

Key namesOf(const QStringList &headers, const QList<ColumnIndex> &columns)
{
    Key names;
    for (const ColumnIndex column : columns)
        names.append(headers.at(column.value()));
    return names;
}

QString joinedLevels(const Key &key, const QString &delimiter)
{
    QStringList levels;
    for (const QString &level : key)
        levels.append(level.isEmpty() ? EmptyKeyText : level);
    return levels.join(delimiter);
}

// The bytes of the labels that keys joined by the delimiter make: the first column's or the
// header's texts, each level shown as joinedLevels shows it.
double labelBytes(const QList<Key> &keys, int delimiterLength)
{
    double bytes = 0;
    for (const Key &key : keys) {
        qint64 length = qint64(std::max<int>(int(key.size()) - 1, 0)) * delimiterLength;
        for (const QString &level : key)
            length += level.isEmpty() ? EmptyKeyText.size() : level.size();
        bytes += ResultSize::textBytes(length);
    }
    return bytes;
}

quint64 pivotPairKey(int a, int b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

// The number in texts of each of later's texts, new ones numbered after these in later's order: the
// numbers of one pass, where later numbered the texts of the rows after these.
std::vector<int> takeTexts(TextNumbers &texts, const TextNumbers &later)
{
    std::vector<int> numbers;
    numbers.reserve(later.texts().size());
    for (const QStringView text : later.texts())
        numbers.push_back(texts.add(text));
    return numbers;
}

} // namespace

// The distinct combinations of the texts of one side's columns, numbered in the order first met:
// each level's combination is the one before it and the level's text.
class PivotAxis
{
public:
    PivotAxis(const QList<ColumnIndex> &columns, const Key &fixedKey)
        : m_columns(columns)
        , m_fixedKey(fixedKey)
        , m_texts(size_t(columns.size()))
        , m_combinations(size_t(std::max(int(columns.size()) - 1, 0)))
        , m_steps(m_combinations.size())
    { }

    int groupOf(const Dataset::RowView &row)
    {
        if (m_columns.isEmpty()) {
            m_count = 1;
            return 0;
        }
        int group = m_texts[0].add(row.at(m_columns.first().value()));
        for (int level = 1; level < m_columns.size(); ++level)
            group = combination(size_t(level), group,
                                m_texts[size_t(level)].add(row.at(m_columns.at(level).value())));
        m_count = std::max(m_count, group + 1);
        return group;
    }

    // The number here of each of later's groups, new ones numbered after these in later's order:
    // the numbers one pass gives where later gathered the rows after these.
    std::vector<int> takeGroups(const PivotAxis &later)
    {
        if (m_columns.isEmpty()) {
            m_count = std::max(m_count, later.m_count);
            return std::vector<int>(size_t(later.m_count), 0);
        }
        std::vector<int> groups = takeTexts(m_texts[0], later.m_texts[0]);
        for (size_t level = 1; level < m_texts.size(); ++level) {
            const std::vector<int> texts = takeTexts(m_texts[level], later.m_texts[level]);
            std::vector<int> combined;
            combined.reserve(later.m_steps[level - 1].size());
            for (const QPair<int, int> &step : later.m_steps[level - 1])
                combined.push_back(
                    combination(level, groups[size_t(step.first)], texts[size_t(step.second)]));
            groups = std::move(combined);
        }
        for (const int group : groups)
            m_count = std::max(m_count, group + 1);
        return groups;
    }

    int groupCount() const { return m_count; }

    // The texts of a group, one for each column; the fixed key for a side without columns.
    Key keyOf(int group) const
    {
        if (m_columns.isEmpty())
            return m_fixedKey;
        Key key;
        for (int level = int(m_columns.size()) - 1; level > 0; --level) {
            const QPair<int, int> &step = m_steps[size_t(level - 1)][size_t(group)];
            key.prepend(m_texts[size_t(level)].text(step.second).toString());
            group = step.first;
        }
        key.prepend(m_texts[0].text(group).toString());
        return key;
    }

private:
    // The combination of level that follows group with text, numbered when first met.
    int combination(size_t level, int group, int text)
    {
        QHash<quint64, int> &combinations = m_combinations[level - 1];
        std::vector<QPair<int, int>> &steps = m_steps[level - 1];
        const quint64 key = pivotPairKey(group, text);
        const auto found = combinations.constFind(key);
        if (found != combinations.cend())
            return found.value();
        const int next = int(steps.size());
        combinations.insert(key, next);
        steps.push_back({group, text});
        return next;
    }

    QList<ColumnIndex> m_columns;
    Key m_fixedKey;
    std::vector<TextNumbers> m_texts;
    std::vector<QHash<quint64, int>> m_combinations;
    // For each combination of a level after the first: the combination before it and the text.
    std::vector<std::vector<QPair<int, int>>> m_steps;
    int m_count = 0;
};

// The values and source rows gathered under one key, kept only as far as the summary needs them.
struct PivotTally
{
    int texts = 0;
    int numbers = 0;
    RunningSum runningSum;
    double least = std::numeric_limits<double>::max();
    double greatest = -std::numeric_limits<double>::max();
    NumberList values;
    std::vector<int> textIds;
    QList<RowIndex> rows;

    // text: the cell's, whose digits the exact sum takes.
    void add(const PivotNeeds &needs, bool isNumber, double number, QStringView text, int textId)
    {
        ++texts;
        if (needs.textIds)
            textIds.push_back(textId);
        if (!isNumber)
            return;
        ++numbers;
        if (needs.values)
            values.append(number, text);
        if (needs.sum)
            runningSum.add(number, text);
        if (needs.range) {
            least = std::min(least, number);
            greatest = std::max(greatest, number);
        }
    }

    // Takes what later gathered from the rows after these; textIdsHere numbers its value texts.
    void addLater(PivotTally &later, const std::vector<int> &textIdsHere)
    {
        for (int &id : later.textIds)
            id = textIdsHere[size_t(id)];
        if (texts == 0) {
            // Nothing gathered here yet: later's sum stays one of rows in order.
            *this = std::move(later);
            return;
        }
        texts += later.texts;
        numbers += later.numbers;
        runningSum.addLater(later.runningSum);
        least = std::min(least, later.least);
        greatest = std::max(greatest, later.greatest);
        values.append(later.values);
        textIds.insert(textIds.end(), later.textIds.begin(), later.textIds.end());
        rows += later.rows;
    }
};

// Everything gathered in one pass over the input: the keys of both sides, the cells with values
// and the tallies of each cell, row, column and the whole table.
struct PivotGathering
{
    PivotGathering(const QList<ColumnIndex> &rowColumns, const Key &fixedRowKey,
                   const QList<ColumnIndex> &columnColumns, const Key &fixedColumnKey)
        : rows(rowColumns, fixedRowKey)
        , columns(columnColumns, fixedColumnKey)
    { }

    // Whether a tally's sum is neither exact nor one of its rows in order, which only all its
    // values give.
    bool needsAllValues() const
    {
        const auto unknown = [](const PivotTally &tally) { return !tally.runningSum.isKnown(); };
        return std::any_of(cells.begin(), cells.end(), unknown)
            || std::any_of(rowTallies.begin(), rowTallies.end(), unknown)
            || std::any_of(columnTallies.begin(), columnTallies.end(), unknown) || unknown(all);
    }

    // The tally of the cell of these groups, added when first met.
    PivotTally &cellOf(int rowGroup, int columnGroup)
    {
        const quint64 cellKey = pivotPairKey(rowGroup, columnGroup);
        auto cellId = cellIds.constFind(cellKey);
        if (cellId == cellIds.cend()) {
            cellId = cellIds.insert(cellKey, int(cells.size()));
            cells.emplace_back();
            cellGroups.push_back({rowGroup, columnGroup});
        }
        return cells[size_t(cellId.value())];
    }

    // Takes what later gathered from the rows after these, as though one pass had gathered both.
    void addLater(PivotGathering &later)
    {
        const std::vector<int> rowGroups = rows.takeGroups(later.rows);
        const std::vector<int> columnGroups = columns.takeGroups(later.columns);
        const std::vector<int> valueTexts = takeTexts(values, later.values);
        for (size_t cell = 0; cell < later.cells.size(); ++cell) {
            const QPair<int, int> &groups = later.cellGroups[cell];
            cellOf(rowGroups[size_t(groups.first)], columnGroups[size_t(groups.second)])
                .addLater(later.cells[cell], valueTexts);
        }
        const auto addTallies = [&](std::vector<PivotTally> &tallies, std::vector<PivotTally> &laterTallies,
                                    const std::vector<int> &groupsHere) {
            for (size_t group = 0; group < laterTallies.size(); ++group) {
                const size_t here = size_t(groupsHere[group]);
                if (here >= tallies.size())
                    tallies.resize(here + 1);
                tallies[here].addLater(laterTallies[group], valueTexts);
            }
        };
        addTallies(rowTallies, later.rowTallies, rowGroups);
        addTallies(columnTallies, later.columnTallies, columnGroups);
        all.addLater(later.all, valueTexts);
    }

    PivotAxis rows;
    PivotAxis columns;
    // The distinct value texts, for a count of them.
    TextNumbers values;
    QHash<quint64, int> cellIds;
    // The row and column group of each cell.
    std::vector<QPair<int, int>> cellGroups;
    std::vector<PivotTally> cells;
    std::vector<PivotTally> rowTallies;
    std::vector<PivotTally> columnTallies;
    PivotTally all;
};

namespace {

QString finiteSummaryText(double result, bool *tooLarge)
{
    QString text = resultNumberText(result);
    if (text.isNull() && tooLarge)
        *tooLarge = true;
    return text;
}

QString summaryOfNumbers(int summary, const NumberList &numbers, bool *tooLarge)
{
    bool ok = false;
    double result = 0.0;
    switch (summary) {
    case PivotMinimum:
        result = minOf(numbers.values(), &ok);
        break;
    case PivotMaximum:
        result = maxOf(numbers.values(), &ok);
        break;
    case PivotAverage:
        result = meanOf(numbers, &ok);
        break;
    case PivotMedian:
        result = medianOf(numbers, &ok);
        break;
    case PivotMode:
        return formatNumberList(modesOf(numbers.values(), &ok));
    case PivotStandardDeviation:
        result = standardDeviationOf(0, numbers, &ok);
        break;
    default:
        result = sumOf(numbers);
        break;
    }
    return finiteSummaryText(result, tooLarge);
}

QString tallySummary(int summary, const PivotNeeds &needs, const PivotTally &tally, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    switch (summary) {
    case PivotCount:
        return formatInteger(tally.texts);
    case PivotCountDistinct: {
        std::vector<int> ids = tally.textIds;
        std::sort(ids.begin(), ids.end());
        return formatInteger(std::unique(ids.begin(), ids.end()) - ids.begin());
    }
    default:
        break;
    }
    if (needs.values)
        return summaryOfNumbers(summary, tally.values, tooLarge);
    // As the functions over all the values give them: 0 where there is no number.
    double result = 0.0;
    if (tally.numbers > 0) {
        switch (summary) {
        case PivotMinimum:
            result = tally.least;
            break;
        case PivotMaximum:
            result = tally.greatest;
            break;
        case PivotAverage:
            result = tally.runningSum.mean(tally.numbers);
            break;
        default:
            result = tally.runningSum.value();
            break;
        }
    }
    return finiteSummaryText(result, tooLarge);
}

// Orders an axis's keys by their texts, level by level, by code units: keys in that order, the
// place of each group and, given back, the group at each place.
std::vector<int> sortedKeys(const PivotAxis &axis, QList<Key> &keys, std::vector<int> &rank)
{
    const int count = axis.groupCount();
    QList<Key> byGroup;
    std::vector<int> order(static_cast<size_t>(count));
    for (int group = 0; group < count; ++group) {
        byGroup.append(axis.keyOf(group));
        order[size_t(group)] = group;
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return byGroup.at(a) < byGroup.at(b); });
    rank.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        keys.append(byGroup.at(order[size_t(i)]));
        rank[size_t(order[size_t(i)])] = i;
    }
    return order;
}

} // namespace

QString pivotSummary(int summary, const QStringList &values, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (summary == PivotCount)
        return formatInteger(values.size());
    if (summary == PivotCountDistinct)
        return formatInteger(QSet<QString>(values.begin(), values.end()).size());
    NumberList numbers;
    for (const QString &text : values) {
        bool ok = false;
        const double number = parseDouble(text, false, true, &ok);
        if (ok)
            numbers.append(number, text);
    }
    return summaryOfNumbers(summary, numbers, tooLarge);
}

struct PivotTabulation::Part
{
    PivotGathering gathering;
    CellExamples nonNumeric;
};

PivotTabulation::PivotTabulation(Transform &transform, const Dataset &input, const Options &options,
                                 QStringList &warnings)
    : m_transform(transform)
    , m_input(input)
    , m_options(options)
    , m_warnings(warnings)
    , m_grandLabel(QStringLiteral("Grand %1").arg(options.summaryText))
    , m_fixedColumnKey(namesOf(input.headers(), options.pivotRows))
    , m_fixedRowKey(namesOf(input.headers(), options.pivotColumns))
    , m_numeric(options.summary != PivotCount && options.summary != PivotCountDistinct)
    , m_both(!options.pivotColumns.isEmpty() && !options.pivotRows.isEmpty())
{
    m_dropRow = !options.totals;
    m_dropColumn = !options.totals;
    if (options.totals && !m_both) {
        m_dropRow = options.pivotRows.isEmpty();
        m_dropColumn = options.pivotColumns.isEmpty();
    } else if (options.totals) {
        m_dropRow = options.totalType == TotalRows;
        m_dropColumn = options.totalType == TotalColumns;
    }
    m_rowTotals = !m_dropColumn || options.recordRows;
    m_columnTotals = !m_dropRow || options.recordRows;
    m_grandTotal = !m_dropRow && !m_dropColumn;

    const int summary = options.summary;
    m_needs.range = summary == PivotMinimum || summary == PivotMaximum;
    m_needs.values = summary == PivotMedian || summary == PivotMode || summary == PivotStandardDeviation;
    m_needs.textIds = summary == PivotCountDistinct;
    m_needs.sum = m_numeric && !m_needs.range && !m_needs.values;
}

PivotTabulation::~PivotTabulation() = default;

std::optional<Dataset> PivotTabulation::tabulate(bool *error)
{
    RowRangePass pass(m_transform, m_input);
    const NumberReader numbers;
    CellExamples nonNumeric(4);
    m_gathering = std::make_unique<PivotGathering>(gather(pass, numbers, m_needs, &nonNumeric));
    // A sum of parts that is not exact takes all the values, summed again in row order.
    if (m_needs.sum && m_gathering->needsAllValues()) {
        m_needs.values = true;
        *m_gathering = gather(pass, numbers, m_needs, nullptr);
    }
    m_warnings.append(nonNumeric.lines(false));
    const PivotGathering &g = *m_gathering;
    if (g.cells.empty())
        return Dataset();

    m_rowOrder = sortedKeys(g.rows, m_rowKeys, m_rowRank);
    m_columnOrder = sortedKeys(g.columns, m_columnKeys, m_columnRank);
    const int n = m_rowKeys.size();
    const int k = m_columnKeys.size();
    // Only the cells with values and the totals take a text of their own; the rest share one. The
    // labels of the first column and of the header are the keys joined by the delimiter, which a
    // long delimiter makes far larger than the cells.
    const int delimiterLength = int(m_options.delimiter.size());
    const double summaryBytes = (double(g.cells.size()) + n + k + 1) * ResultSize::textBytes(SummaryLength);
    const double labelsBytes = (m_options.pivotRows.isEmpty() ? 0.0 : labelBytes(m_rowKeys, delimiterLength))
        + labelBytes(m_columnKeys, delimiterLength);
    if (ResultSize(n + 1, k + 2, 0, summaryBytes + labelsBytes)
            .refuses(QStringLiteral("The pivot table"), m_warnings, error))
        return std::nullopt;
    m_result.resize(n + 1, k + 2);
    writeRows();
    writeTotalRow();
    m_result.setHeader(header());
    dropTotals();
    return m_result;
}

PivotGathering PivotTabulation::newGathering() const
{
    return PivotGathering(m_options.pivotRows, m_fixedRowKey, m_options.pivotColumns, m_fixedColumnKey);
}

// The cells are read in place and only the ones used; each value is read as a number once.
// Ranges of rows are gathered on threads and taken in row order.
PivotGathering PivotTabulation::gather(RowRangePass &pass, const NumberReader &numbers, const Needs &kept,
                                       CellExamples *warnings)
{
    const Dataset &reads = pass.table();
    PivotGathering whole = newGathering();
    bool first = true;
    pass.run(
        [&](int, int) {
            return Part {newGathering(), CellExamples(4)};
        },
        [&](Part &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress) {
            gatherRange(reads, numbers, kept, warnings != nullptr, part, firstRow, endRow, progress);
        },
        [&](Part &part) {
            if (first)
                whole = std::move(part.gathering);
            else
                whole.addLater(part.gathering);
            first = false;
            if (warnings)
                warnings->addLater(part.nonNumeric);
            return true;
        },
        0.0, GatherShare);
    return whole;
}

void PivotTabulation::gatherRange(const Dataset &reads, const NumberReader &numbers, const Needs &kept,
                                  bool warns, Part &part, int firstRow, int endRow,
                                  const RowRangePass::RowProgress &progress) const
{
    const ColumnIndex valueColumn = m_options.valueColumn;
    const bool recordRows = m_options.recordRows;
    PivotGathering &g = part.gathering;
    for (int r = firstRow; r < endRow; ++r) {
        progress.atRow(r);
        const Dataset::RowView row = reads.rowTexts(RowIndex(r));
        const QStringView value = row.at(valueColumn.value());
        bool isNumber = false;
        double number = 0.0;
        if (m_numeric) {
            number = numbers.read(value, &isNumber);
            if (!isNumber && warns)
                part.nonNumeric.addMade([&] {
                    return QStringLiteral("'%1' is not a numerical value in column '%2' at row %3.")
                        .arg(value.toString(), reads.columnName(valueColumn), QString::number(r + 1));
                });
        }
        if (value.isEmpty())
            continue;
        const int textId = kept.textIds ? g.values.add(value) : 0;
        const int rowGroup = g.rows.groupOf(row);
        const int columnGroup = g.columns.groupOf(row);
        const auto add = [&](PivotTally &tally, bool withRows) {
            tally.add(kept, isNumber, number, value, textId);
            if (withRows)
                tally.rows.append(RowIndex(r));
        };
        add(g.cellOf(rowGroup, columnGroup), recordRows);
        if (m_rowTotals) {
            if (size_t(rowGroup) == g.rowTallies.size())
                g.rowTallies.emplace_back();
            add(g.rowTallies[size_t(rowGroup)], recordRows);
        }
        if (m_columnTotals) {
            if (size_t(columnGroup) == g.columnTallies.size())
                g.columnTallies.emplace_back();
            add(g.columnTallies[size_t(columnGroup)], recordRows);
        }
        if (m_grandTotal)
            add(g.all, false);
    }
}

QPair<int, int> PivotTabulation::placeOf(int cell) const
{
    const QPair<int, int> &groups = m_gathering->cellGroups[size_t(cell)];
    return qMakePair(m_rowRank[size_t(groups.first)], m_columnRank[size_t(groups.second)]);
}

QString PivotTabulation::summarize(const PivotTally &tally, RowIndex row, ColumnIndex column)
{
    bool tooLarge = false;
    QString text = tallySummary(m_options.summary, m_needs, tally, &tooLarge);
    if (tooLarge)
        m_tooLargeCells.append({row.value(), column.value()});
    return text;
}

void PivotTabulation::recordDrilldown(RowIndex row, ColumnIndex column, const QList<RowIndex> &rows)
{
    MemoryGuard::addGrowth(qint64(sizeof(int)) * rows.size());
    m_result.mutableMarks().addDrilldownRows(row, column, rows);
}

void PivotTabulation::writeRows()
{
    const PivotGathering &g = *m_gathering;
    const int n = m_rowKeys.size();
    const int k = m_columnKeys.size();
    const ColumnIndex totalColumn(k + 1);
    // The cells in the table's order, by row, then column: a wide, sparse table is filled by walking
    // only the cells that hold values.
    std::vector<int> cellOrder(g.cells.size());
    for (size_t i = 0; i < cellOrder.size(); ++i)
        cellOrder[i] = int(i);
    std::sort(cellOrder.begin(), cellOrder.end(), [&](int a, int b) { return placeOf(a) < placeOf(b); });
    auto cell = cellOrder.cbegin();
    const ProgressStep writing(n, GatherShare, 2 * GatherShare);
    for (int i = 0; i < n; ++i) {
        m_transform.emitProgress(writing, i);
        const Key &rowKey = m_rowKeys.at(i);
        const RowIndex row(i);
        QString label = m_grandLabel;
        if (!m_options.pivotRows.isEmpty()) {
            const bool allEmpty = std::all_of(rowKey.begin(), rowKey.end(),
                                              [](const QString &level) { return level.isEmpty(); });
            label = allEmpty ? EmptyKeyText : joinedLevels(rowKey, m_options.delimiter);
        }
        MemoryGuard::check();
        MemoryGuard::addGrowth(2 * label.size());
        m_result.setCell(row, ColumnIndex(0), label);
        m_transform.countGrowth(k);
        if (m_options.zeroWhenMissing) {
            for (int j = 0; j < k; ++j)
                m_result.setCell(row, ColumnIndex(j + 1), QStringLiteral("0"));
        }
        for (; cell != cellOrder.cend() && placeOf(*cell).first == i; ++cell) {
            const ColumnIndex column(placeOf(*cell).second + 1);
            const PivotTally &tally = g.cells[size_t(*cell)];
            m_result.setCell(row, column, summarize(tally, row, column));
            if (m_options.recordRows)
                recordDrilldown(row, column, tally.rows);
        }
        if (m_rowTotals) {
            const PivotTally &rowTally = g.rowTallies[size_t(m_rowOrder[size_t(i)])];
            if (!m_dropColumn)
                m_result.setCell(row, totalColumn, summarize(rowTally, row, totalColumn));
            if (m_options.recordRows)
                recordDrilldown(row, totalColumn, rowTally.rows);
        }
    }
}

void PivotTabulation::writeTotalRow()
{
    const PivotGathering &g = *m_gathering;
    const int n = m_rowKeys.size();
    const int k = m_columnKeys.size();
    const ColumnIndex totalColumn(k + 1);
    const RowIndex totalRow(n);
    m_result.setCell(totalRow, ColumnIndex(0), m_grandLabel);
    if (m_columnTotals) {
        for (int j = 0; j < k; ++j) {
            const PivotTally &columnTally = g.columnTallies[size_t(m_columnOrder[size_t(j)])];
            if (!m_dropRow)
                m_result.setCell(totalRow, ColumnIndex(j + 1),
                                 summarize(columnTally, totalRow, ColumnIndex(j + 1)));
            if (m_options.recordRows)
                recordDrilldown(totalRow, ColumnIndex(j + 1), columnTally.rows);
        }
    }
    if (m_grandTotal)
        m_result.setCell(totalRow, totalColumn, summarize(g.all, totalRow, totalColumn));
}

QStringList PivotTabulation::header() const
{
    QStringList header;
    for (const Key &columnKey : m_columnKeys) {
        const QString name = joinedLevels(columnKey, m_options.delimiter);
        MemoryGuard::addGrowth(2 * name.size());
        MemoryGuard::check();
        header.append(name.isEmpty() ? EmptyKeyText : name);
    }
    if (m_both)
        header.prepend(m_fixedColumnKey.join(m_options.delimiter));
    else if (!m_options.pivotColumns.isEmpty())
        header.prepend(m_fixedRowKey.join(m_options.delimiter));
    else
        header.append(m_grandLabel);
    header.append(m_grandLabel);
    return header;
}

void PivotTabulation::dropTotals()
{
    if (m_dropRow)
        m_result.setRowCount(m_result.rowCount() - 1);
    if (m_dropColumn)
        m_result.setColumnCount(m_result.columnCount() - 1);
    const auto shown
        = std::count_if(m_tooLargeCells.begin(), m_tooLargeCells.end(), [&](const QPair<int, int> &cell) {
              return cell.first < m_result.rowCount() && cell.second < m_result.columnCount();
          });
    if (shown > 0)
        m_warnings.append(tooLargeLeftEmptyText(shown));
}
