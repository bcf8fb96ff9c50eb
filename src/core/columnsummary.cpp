/*
 * Computes the summary of one column in a single walk over the chosen rows, followed by steps that
 * work on the distinct values. During the walk each distinct text gets a number and is classified
 * once; each row then raises the count of its value and updates lengths, kinds and extremes.
 * FigureRows gathers the rows behind the figures meanwhile. The top values, the repeated and
 * unique rows, the date range and the statistics are derived afterwards, because they need the
 * final counts. The collected rows are moved into the summary last.
 */
#include "columnsummary.h"

#include "columnanalysis.h"
#include "dataset.h"
#include "dates.h"
#include "numbers.h"
#include "stats.h"
#include "textnumbers.h"
#include "textutil.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int MostFrequentTextLength = 16;
constexpr int MostFrequentTextValues = 3;
constexpr int MissingDateExamples = 3;

void recordRow(QList<RowIndex> &rows, RowIndex row, int rowLimit, bool clearFirst)
{
    // Clearing comes before the limit test, so a new extreme can drop a full list and start again.
    // A negative limit keeps every row; a limit of 0 leaves the list empty.
    if (clearFirst)
        rows.clear();
    if (rowLimit >= 0 && rows.size() >= rowLimit)
        return;
    rows.append(row);
}

// What one distinct non-empty value of a summarised column reads as.
enum class ValueKind : quint8 { Empty, Number, Boolean, Date, Text };

// Kept small, as a column may hold as many distinct values as rows; its text is the one that the
// value's number gives in the column's TextNumbers.
struct DistinctValue
{
    // The two members share storage, so kind must be checked before either is read: number holds
    // for Number, day for Date.
    union {
        double number = 0;
        qint64 day; // a date's Julian day
    };
    int count = 0;
    ValueKind kind = ValueKind::Empty;

    // Meaningful only when kind is Date.
    QDate date() const { return QDate::fromJulianDay(day); }
};

// The first reading that succeeds decides: a number, a boolean, a date (only with a format), else text.
void classify(DistinctValue &value, QStringView text, const NumberReader &numbers, const QString &dateFormat)
{
    bool isNumber = false;
    value.number = numbers.read(text, &isNumber);
    if (isNumber) {
        value.kind = ValueKind::Number;
        return;
    }
    bool isBool = false;
    // Only whether the text reads as a boolean matters, so the value itself is dropped.
    parseBool(text, true, false, &isBool);
    if (isBool) {
        value.kind = ValueKind::Boolean;
        return;
    }
    // An empty format means that the column is not read as dates, and such texts fall through to
    // Text.
    if (!dateFormat.isEmpty()) {
        const QDate date = parseDate(text.toString(), dateFormat);
        if (date.isValid()) {
            // Overwrites the storage that the failed number reading used.
            value.day = date.toJulianDay();
            value.kind = ValueKind::Date;
            return;
        }
    }
    value.kind = ValueKind::Text;
}

// The rows behind each figure, kept in a plain array while the rows are walked.
class FigureRows
{
public:
    explicit FigureRows(int rowLimit)
        : m_rowLimit(rowLimit)
    { }

    void record(SummaryStatistic key, RowIndex row, bool clearFirst = false)
    {
        // With a limit of 0 plain records do nothing, but a record that clears still marks its
        // entry as used. The extremes then reach the summary with empty lists, while the other
        // figures have no entry.
        if (m_rowLimit == 0 && !clearFirst)
            return;
        Entry &entry = m_entries[size_t(key)];
        entry.used = true;
        recordRow(entry.rows, row, m_rowLimit, clearFirst);
    }

    // Gives direct access to the list and does not apply the row limit, so the caller must cut the
    // rows itself.
    QList<RowIndex> &rows(SummaryStatistic key)
    {
        Entry &entry = m_entries[size_t(key)];
        entry.used = true;
        return entry.rows;
    }

    void moveInto(QHash<SummaryStatistic, QList<RowIndex>> &target)
    {
        // Only entries marked as used are inserted, so a figure without rows is usually absent
        // from the target. The lists are moved out, which makes this the last call on the object.
        for (size_t key = 0; key < m_entries.size(); ++key) {
            if (m_entries[key].used)
                target.insert(SummaryStatistic(key), std::move(m_entries[key].rows));
        }
    }

private:
    struct Entry
    {
        bool used = false;
        QList<RowIndex> rows;
    };
    int m_rowLimit;
    // Indexed by the enum value and sized to end at Unique, so Duplicated, which comes after it,
    // must not be used as a key here.
    std::array<Entry, size_t(SummaryStatistic::Unique) + 1> m_entries;
};

// A shorter (longer) value replaces the extreme and its rows; an equal one adds its row.
template<typename T, typename Better>
void updateExtreme(T &extreme, const T &value, SummaryStatistic key, RowIndex row, FigureRows &figures,
                   Better better)
{
    // For a minimum over the lengths 5, 3, 3, 7 the first 3 clears the row kept for 5, the second
    // 3 is added beside it, and 7 changes nothing. The caller must start extreme at a value that
    // the first real one beats or equals.
    if (better(value, extreme)) {
        extreme = value;
        figures.record(key, row, true);
    } else if (value == extreme) {
        figures.record(key, row);
    }
}

void listTopValues(ValueFrequencies &summary, const std::vector<DistinctValue> &values,
                   const TextNumbers &texts, int examinedRows, int topCount, bool mostFrequentFirst)
{
    const int distinct = int(values.size());
    // When exactly one value would be left over it is listed too, instead of a closing line for
    // it. With topCount 10, 11 distinct values are all listed, while 12 give 10 values and "(2
    // other values)".
    const int wanted = distinct == topCount + 1 ? topCount + 1 : topCount;

    // Group the values by count, most (or least) frequent group first.
    std::vector<int> order(values.size());
    // The sort moves positions rather than values, because a value's position is also the number
    // that finds its text in texts.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return mostFrequentFirst ? values[size_t(a)].count > values[size_t(b)].count
                                 : values[size_t(a)].count < values[size_t(b)].count;
    });

    int listed = 0;
    qint64 listedRows = 0;
    auto group = order.begin();
    while (group != order.end() && listed < wanted) {
        const int count = values[size_t(*group)].count;
        // The sort put equal counts side by side, so the group ends at the first different count.
        const auto groupEnd
            = std::find_if(group, order.end(), [&](int i) { return values[size_t(i)].count != count; });
        // Inside a group values come in ascending text order; only the first few are needed.
        const auto take = std::min<std::ptrdiff_t>(groupEnd - group, wanted - listed);
        const auto byText = [&](int a, int b) { return texts.text(a) < texts.text(b); };
        // With counts 5, 5, 5, 2 and topCount 2, only the two smallest texts of the first group
        // are put in order; the third 5 and the 2 go to the closing line.
        std::partial_sort(group, group + take, groupEnd, byText);
        for (auto it = group; it != group + take; ++it) {
            const DistinctValue &value = values[size_t(*it)];
            const QString text = texts.text(*it).toString();
            // An empty text gets a visible label, while topValueTexts keeps the real, empty text.
            const QString shown = text.isEmpty() ? QStringLiteral("(empty)") : text;
            summary.topValues.append({shown, formatInteger(value.count, true)});
            summary.topValueTexts.append(text);
            listedRows += value.count;
        }
        listed += int(take);
        group = groupEnd;
    }

    const int others = distinct - listed;
    if (others > 0) {
        const QString text = QStringLiteral("(%1 other %2)")
                                 .arg(QString::number(others),
                                      others == 1 ? QStringLiteral("value") : QStringLiteral("values"));
        // The rows of the values left out are what remains of the examined rows: with counts 5, 5,
        // 5, 2 and two values listed, 17 - 10 = 7.
        summary.topValues.append({text, formatInteger(examinedRows - listedRows, true)});
    }
}

QString mostFrequentText(const std::vector<DistinctValue> &values, const TextNumbers &texts, int examinedRows)
{
    const QString none = QStringLiteral("N/A");
    // As many distinct values as rows means that no value repeats. This also covers a walk that
    // examined no rows.
    if (int(values.size()) == examinedRows)
        return none;

    int highest = 0;
    for (size_t id = 0; id < values.size(); ++id) {
        // Empty texts are left out of the contest, so a mostly empty column still reports its most
        // frequent real text.
        if (!texts.text(int(id)).isEmpty())
            highest = std::max(highest, values[id].count);
    }
    // Stays zero when the only value is the empty text.
    if (highest == 0)
        return none;

    QStringList tied;
    for (size_t id = 0; id < values.size(); ++id) {
        if (values[id].count == highest && !texts.text(int(id)).isEmpty())
            tied.append(texts.text(int(id)).toString());
    }
    const int shownCount = std::min<int>(MostFrequentTextValues, tied.size());
    // Only the few texts shown need sorting. Four texts a, b, c, d that occur 3 times each give
    // "a,b,c + 1 more X 3".
    std::partial_sort(tied.begin(), tied.begin() + shownCount, tied.end());

    QStringList shown;
    for (int i = 0; i < shownCount; ++i)
        shown.append(truncateText(tied.at(i), MostFrequentTextLength));
    QString text = shown.join(QLatin1Char(','));
    if (tied.size() > shownCount)
        text += QStringLiteral(" + %1 more").arg(tied.size() - shownCount);
    text += QStringLiteral(" X %1").arg(highest);
    return text;
}

void fillStatistics(ValueFrequencies &summary, const NumberList &numbers)
{
    const NumberFigures figures = numberFiguresOf(numbers);
    summary.sum = figures.sum;
    summary.mean = figures.mean;
    summary.meanValid = figures.meanValid;
    summary.median = figures.median;
    summary.medianValid = figures.medianValid;
    const QVector<double> modes = modesOf(numbers.values(), &summary.modesValid);
    summary.modes = QList<double>(modes.begin(), modes.end());
    summary.stdDev = figures.standardDeviation;
    summary.stdDevValid = figures.spreadValid;
    // Without a valid spread the variance keeps its initial 0.
    if (summary.stdDevValid)
        summary.variance = figures.variance;
    summary.quartilesValid = figures.quartilesValid;
    summary.q1 = figures.quartiles.first;
    summary.q3 = figures.quartiles.second;
    // Computed whether or not the quartiles are valid; readers must check quartilesValid before
    // using q1, q3 or iqr.
    summary.iqr = summary.q3 - summary.q1;
    // The skewness is worked out from these three figures, so it is attempted only when all of
    // them are valid.
    if (summary.meanValid && summary.medianValid && summary.stdDevValid)
        summary.skew = skewnessOf(summary.mean, summary.median, summary.stdDev, &summary.skewValid);
    else
        summary.skewValid = false;
}

// Counts a non-empty value of the row by its kind.
void countKind(ValueFrequencies &summary, FigureRows &figures, NumberList &numbers,
               const DistinctValue &value, QStringView text, RowIndex row)
{
    // Each kind raises its own counter, except that numbers are counted once more by sign and by
    // integer or real. Their total is taken from the number list after the walk.
    switch (value.kind) {
    case ValueKind::Number: {
        const double number = value.number;
        figures.record(SummaryStatistic::Numeric, row);
        if (number > 0) {
            ++summary.positiveCount;
            figures.record(SummaryStatistic::Positive, row);
        } else if (number < 0) {
            ++summary.negativeCount;
            figures.record(SummaryStatistic::Negative, row);
        } else {
            ++summary.zeroCount;
            figures.record(SummaryStatistic::Zero, row);
        }
        updateExtreme(summary.minNumber, number, SummaryStatistic::MinNumeric, row, figures, std::less<>());
        updateExtreme(summary.maxNumber, number, SummaryStatistic::MaxNumeric, row, figures,
                      std::greater<>());
        numbers.append(number, text);
        // Tests the value and not the way it is written: 3.0 has floor and ceiling 3 and is an
        // integer, 2.5 has 2 and 3 and is real.
        if (std::floor(number) == std::ceil(number)) {
            ++summary.integerCount;
            figures.record(SummaryStatistic::Integer, row);
        } else {
            ++summary.realCount;
            figures.record(SummaryStatistic::Real, row);
        }
        break;
    }
    case ValueKind::Boolean:
        ++summary.booleanCount;
        figures.record(SummaryStatistic::Boolean, row);
        break;
    case ValueKind::Date: {
        const QDate date = value.date();
        figures.record(SummaryStatistic::Date, row);
        // The dates in the summary start out null and cannot serve as a first extreme, so the
        // first date sets both ends. This test needs dateCount as it was before this row, which is
        // why the counter is raised last.
        if (summary.dateCount == 0) {
            summary.minDate = date;
            summary.maxDate = date;
            figures.record(SummaryStatistic::MinDate, row, true);
            figures.record(SummaryStatistic::MaxDate, row, true);
        } else {
            updateExtreme(summary.minDate, date, SummaryStatistic::MinDate, row, figures, std::less<>());
            updateExtreme(summary.maxDate, date, SummaryStatistic::MaxDate, row, figures, std::greater<>());
        }
        ++summary.dateCount;
        break;
    }
    case ValueKind::Text:
        ++summary.textCount;
        figures.record(SummaryStatistic::Text, row);
        break;
    // Empty texts leave the walk before this function is called; the case completes the switch.
    case ValueKind::Empty:
        break;
    }
}

// Distinct values: the rows of each repeated value, and the rows of the unique ones; none where no
// rows are recorded (rowLimit 0). idOfRow numbers the value of each row of rows inside the table.
void recordDistinctRows(ValueFrequencies &summary, FigureRows &figures, const Dataset &dataset,
                        const QList<RowIndex> &rows, const std::vector<DistinctValue> &values,
                        const TextNumbers &idOfText, const std::vector<int> &idOfRow, int rowLimit)
{
    // One list per distinct value, addressed by its number. With rowLimit 0 nothing is collected,
    // so no lists are made.
    std::vector<QList<RowIndex>> repeatedRows(rowLimit != 0 ? values.size() : 0);
    QList<RowIndex> uniqueRows;
    int position = 0;
    for (const RowIndex row : rows) {
        if (rowLimit == 0)
            break;
        // Must skip exactly the rows that the walk skipped, as idOfRow has no entry for them. In a
        // table of 10 rows, rows 0, 99, 2 give two entries, and row 2 has to read the second one.
        if (row.value() < 0 || row.value() >= dataset.rowCount())
            continue;
        const int id = idOfRow[size_t(position++)];
        // Relies on final counts, so this runs only after the whole walk.
        if (values[size_t(id)].count > 1)
            repeatedRows[size_t(id)].append(row);
        else
            uniqueRows.append(row);
    }
    for (size_t id = 0; id < values.size(); ++id) {
        if (values[id].count == 1) {
            ++summary.uniqueCount;
        } else {
            ++summary.duplicatedCount;
            // The counter above is still wanted without rows; only the row lists are left out.
            if (rowLimit == 0)
                continue;
            QList<RowIndex> &valueRows = repeatedRows[id];
            // The rows may have been passed in any order; the lists are given in ascending order.
            std::sort(valueRows.begin(), valueRows.end());
            summary.duplicatedValueRows.insert(idOfText.text(int(id)).toString(), std::move(valueRows));
        }
    }
    // With a limit the lowest rows are the ones kept.
    std::sort(uniqueRows.begin(), uniqueRows.end());
    if (rowLimit > 0 && uniqueRows.size() > rowLimit)
        uniqueRows.erase(uniqueRows.begin() + rowLimit, uniqueRows.end());
    // Assigned only when there is something to store, since asking for the list marks the figure
    // as used.
    if (!uniqueRows.isEmpty())
        figures.rows(SummaryStatistic::Unique) = std::move(uniqueRows);
}

// The range of the dates, the distinct ones and, over the whole column, the days missing.
void summarizeDates(ValueFrequencies &summary, const std::vector<DistinctValue> &values)
{
    // Collects days rather than texts, because two different texts can read as the same date.
    QSet<qint64> days;
    for (const DistinctValue &value : values) {
        if (value.kind == ValueKind::Date)
            days.insert(value.day);
    }
    // Both ends count, so 1 March to 3 March is 2 + 1 = 3 days. The caller makes sure that at
    // least one date was found, so both ends are set.
    summary.dateRangeDays = int(summary.minDate.daysTo(summary.maxDate) + 1);
    summary.distinctDateCount = days.size();
    // In a sample a date may be absent only because its row was not examined, so nothing is
    // reported as missing. This needs the final value of sampled.
    if (!summary.sampled) {
        // Dates on the 1st and the 3rd span 3 days with 2 distinct ones, which leaves 1 missing.
        summary.missingDateCount = summary.dateRangeDays - summary.distinctDateCount;
        // Stops after a few examples, so the walk is bounded by the distinct dates plus those.
        for (QDate day = summary.minDate; day <= summary.maxDate; day = day.addDays(1)) {
            if (summary.missingDateExamples.size() >= MissingDateExamples)
                break;
            if (!days.contains(day.toJulianDay()))
                summary.missingDateExamples.append(formatDateWithFormat(day, summary.dateFormat));
        }
    }
}

} // namespace

void columnSummary(const Dataset &dataset, ValueFrequencies &summary, ColumnIndex column,
                   const QList<RowIndex> &rows, int topCount, bool mostFrequentFirst,
                   bool withMostFrequentText, bool checkForDates, bool checkStats,
                   const QStringList &dateFormats, int rowLimit)
{
    // Starts from the initial values, as the extremes depend on them and the same object may be
    // filled again.
    summary = ValueFrequencies();
    // A first answer, which stands if the column is invalid; it is set again once the examined
    // rows are known.
    summary.sampled = rows.size() < dataset.rowCount();
    const int c = column.value();
    if (c < 0 || c >= dataset.columnCount())
        return;
    // Puts the format it finds into the summary, where the classification and the missing-date
    // examples read it.
    if (checkForDates)
        isDateColumn(dataset, column, dateFormats, &summary.dateFormat, DateTestValues);
    const bool readDates = checkForDates && !summary.dateFormat.isEmpty();

    // Each distinct text is read once, in place; the rows then only count.
    TextNumbers idOfText;
    const NumberReader numberReader;
    std::optional<Dataset::RowWalk> walk;
    // One past the last row taken. No valid row equals -1, so the first row creates the walk.
    int walkedTo = -1;
    std::vector<DistinctValue> values;
    // As many distinct texts as rows at most: room made at once is not moved as it grows.
    idOfText.reserve(rows.size());
    values.reserve(size_t(rows.size()));
    std::vector<int> idOfRow;
    if (rowLimit != 0)
        idOfRow.reserve(size_t(rows.size()));
    FigureRows figures(rowLimit);
    NumberList numbers;
    numbers.reserve(rows.size());
    qint64 totalLength = 0;
    int examined = 0;

    // The rows are taken a batch at a time, each text's slot asked for before any is looked in:
    // with many distinct texts, waiting for the table's memory is most of the time.
    constexpr int Batch = 32;
    std::array<RowIndex, Batch> batchRows;
    std::array<QStringView, Batch> batchTexts;
    std::array<uint, Batch> batchHashes;
    int batchSize = 0;
    int batchAt = 0;
    // Takes one row per turn and refills the batch when it is used up. The loop ends when a refill
    // brings no row, which also covers an empty list and a list with only rows outside the table.
    for (auto next = rows.cbegin();;) {
        if (batchAt == batchSize) {
            batchSize = 0;
            batchAt = 0;
            for (; next != rows.cend() && batchSize < Batch; ++next) {
                const RowIndex row = *next;
                if (row.value() < 0 || row.value() >= dataset.rowCount())
                    continue;
                // Rows that follow each other are walked rather than found one by one.
                if (row.value() != walkedTo)
                    walk.emplace(dataset, row);
                walkedTo = row.value() + 1;
                const QStringView cell = walk->next().at(c);
                batchRows[size_t(batchSize)] = row;
                batchTexts[size_t(batchSize)] = cell;
                batchHashes[size_t(batchSize)] = TextNumbers::shortHashOf(cell);
                idOfText.prefetch(batchHashes[size_t(batchSize)]);
                ++batchSize;
            }
            if (batchSize == 0)
                break;
        }
        const RowIndex row = batchRows[size_t(batchAt)];
        const QStringView text = batchTexts[size_t(batchAt)];
        const uint hash = batchHashes[size_t(batchAt)];
        ++batchAt;
        ++examined;

        // Numbers are given in order of first appearance and index values directly. The function
        // passed in returns the cell's view unchanged, so no text is copied at this point.
        const int id = idOfText.add(text, hash, [](QStringView kept) { return kept; });
        // A number equal to the size of values marks a text seen for the first time; it must be
        // pushed before values is indexed with it.
        if (id == int(values.size())) {
            DistinctValue value;
            // An empty text is not classified and keeps the kind Empty.
            if (!text.isEmpty())
                classify(value, text, numberReader, readDates ? summary.dateFormat : QString());
            values.push_back(value);
        }
        // One entry per examined row, in walking order, which recordDistinctRows later reads back
        // in step.
        if (rowLimit != 0)
            idOfRow.push_back(id);
        DistinctValue &value = values[size_t(id)];
        ++value.count;

        const int length = text.size();
        // Comes before the test for empty texts because this minimum includes them; the figures
        // after the test are for non-empty texts only.
        updateExtreme(summary.minLength, length, SummaryStatistic::MinLengthIncEmpty, row, figures,
                      std::less<>());
        if (text.isEmpty()) {
            ++summary.emptyCount;
            figures.record(SummaryStatistic::Empty, row);
            continue;
        }
        figures.record(SummaryStatistic::NonEmpty, row);
        updateExtreme(summary.minNonEmptyLength, length, SummaryStatistic::MinLengthExEmpty, row, figures,
                      std::less<>());
        updateExtreme(summary.maxLength, length, SummaryStatistic::MaxLength, row, figures, std::greater<>());
        // Empty texts would add 0, so this one total serves both averages.
        totalLength += length;
        ++summary.nonEmptyCount;

        countKind(summary, figures, numbers, value, text, row);
    }

    // Rows outside the table are skipped, so they do not count as examined.
    summary.sampled = examined < dataset.rowCount();

    if (topCount > 0)
        listTopValues(summary, values, idOfText, examined, topCount, mostFrequentFirst);
    if (withMostFrequentText)
        summary.mostFrequentText = mostFrequentText(values, idOfText, examined);

    summary.distinctCount = int(values.size());
    recordDistinctRows(summary, figures, dataset, rows, values, idOfText, idOfRow, rowLimit);

    summary.numericCount = numbers.size();
    // Without numbers the extremes keep their initial values, whose difference means nothing.
    if (!numbers.isEmpty())
        summary.numberRange = summary.maxNumber - summary.minNumber;

    if (checkForDates && summary.dateCount > 0)
        summarizeDates(summary, values);

    // The texts "ab", "" and "abcd" have a total length of 6: the average is 3 over the two
    // non-empty texts and 2 over all three rows. The tests avoid a division by zero.
    if (summary.nonEmptyCount >= 1)
        summary.averageNonEmptyLength = double(totalLength) / summary.nonEmptyCount;
    if (examined >= 1)
        summary.averageLength = double(totalLength) / examined;

    if (checkStats)
        fillStatistics(summary, numbers);

    // Comes last, once the unique rows are in too, because it empties the collected lists.
    figures.moveInto(summary.statisticRows);
}

void recordSummaryRow(ValueFrequencies &summary, SummaryStatistic key, RowIndex row, int rowLimit,
                      bool clearFirst)
{
    // Works on the finished summary instead of FigureRows. The key is created when absent, so with
    // a rowLimit of 0 it appears with an empty list.
    recordRow(summary.statisticRows[key], row, rowLimit, clearFirst);
}
