#include "transforms/row/sequencecompletion.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "services/memoryguard.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/transform.h"
#include "transforms/valuetests.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

namespace {

const QString NewRowMarker = QStringLiteral("NR");
const int ReportedCells = 5;

// Progress bands: scan, generation, fill (the sort reports none).
const double ScanShare = 0.3;
const double GenerationStart = 0.3;
const double GenerationShare = 0.3;
const double FillStart = 0.9;
const double FillShare = 0.1;

} // namespace

struct SequenceCompletion::Scan
{
    IntegerReader integers;
    std::vector<qint64> values;
    int invalid = 0;
    QStringList invalidLines;
    // Whether every integer read was plain digits.
    bool plain = true;
};

SequenceCompletion::SequenceCompletion(Transform &transform, const Dataset &input, const Options &options,
                                       QStringList &warnings)
    : m_transform(transform)
    , m_input(input)
    , m_options(options)
    , m_warnings(warnings)
    , m_c(options.column.value())
    , m_rowCount(input.rowCount())
    , m_result(input)
{
    // Bounds: integers as themselves, dates as day numbers.
    if (!options.dates) {
        m_minimum = options.minimumFromData ? std::numeric_limits<int>::max() : options.minimum;
        m_maximum = options.maximumFromData ? std::numeric_limits<int>::min() : options.maximum;
        m_hasMinimum = m_hasMaximum = true;
    } else {
        if (!options.minimumFromData) {
            m_minimum = options.minimum;
            m_hasMinimum = true;
        }
        if (!options.maximumFromData) {
            m_maximum = options.maximum;
            m_hasMaximum = true;
        }
    }
}

std::optional<Dataset> SequenceCompletion::complete(bool *error)
{
    scan();
    if (!establish())
        return m_result;
    // Generation. The walk and its span are 64-bit, so bounds at the ends of the int range neither
    // overflow nor loop forever.
    const qint64 span = m_maximum - m_minimum;
    // A new row holds two short texts: the value and the marker.
    const ResultSize size(m_rowCount + span + 1, qint64(m_input.columnCount()) + 1, 0,
                          double(span + 1) * 2 * ResultSize::textBytes(12));
    if (size.refuses(m_options.sizeCause, m_warnings, error))
        return std::nullopt;
    m_start = m_options.ascending ? m_minimum : m_maximum;
    m_step = m_options.ascending ? 1 : -1;
    m_total = span + 1;
    generate();
    order();
    fill();
    if (m_marker.isValid())
        m_result.removeColumn(m_marker);
    return m_result;
}

// The cells are read in ranges of rows on the task pool where the table is large; the ranges'
// values and invalid cells join in row order.
void SequenceCompletion::scan()
{
    RowRangePass pass(m_transform, m_input);
    const Dataset &table = pass.table();
    pass.run([](int, int) { return Scan(); },
             [&](Scan &part, int first, int end, const RowRangePass::RowProgress &progress) {
                 scanRange(part, table, first, end, progress);
             },
             [this](Scan &part) { return joinScan(part); }, 0.0, ScanShare);
    m_ordersHere = !m_options.dates && m_plain && m_invalid == 0 && m_present.size() == size_t(m_rowCount);
    if (m_ordersHere)
        m_rowValues = m_present;
    if (!std::is_sorted(m_present.cbegin(), m_present.cend()))
        std::sort(m_present.begin(), m_present.end());
}

void SequenceCompletion::scanRange(Scan &part, const Dataset &table, int first, int end,
                                   const RowRangePass::RowProgress &progress)
{
    const bool dates = m_options.dates;
    Dataset::RowWalk rows(table, RowIndex(first));
    for (int r = first; r < end; ++r) {
        if (!progress.atRow(r))
            return;
        const QStringView cell = rows.next().at(m_c);
        bool valid = false;
        qint64 value = 0;
        if (dates) {
            const QDate date = parseDate(cell.toString(), m_options.format);
            valid = date.isValid();
            value = date.toJulianDay();
        } else {
            bool plainCell = false;
            value = part.integers.read(cell, &valid, &plainCell);
            part.plain = part.plain && plainCell;
        }
        if (valid) {
            part.values.push_back(value);
        } else if (++part.invalid <= ReportedCells) {
            part.invalidLines.append(
                (dates ? QStringLiteral("'%1' at row %2 in the input dataset is not a valid date value.")
                       : QStringLiteral("'%1' at row %2 in the input dataset is not a valid integer value."))
                    .arg(cell, QString::number(r + 1)));
        }
    }
}

bool SequenceCompletion::joinScan(Scan &part)
{
    m_invalid += part.invalid;
    m_plain = m_plain && part.plain;
    for (const QString &line : qAsConst(part.invalidLines)) {
        if (m_invalidLines.size() < ReportedCells)
            m_invalidLines.append(line);
    }
    for (const qint64 value : part.values) {
        if (m_options.minimumFromData && (!m_hasMinimum || value < m_minimum)) {
            m_minimum = value;
            m_hasMinimum = true;
            ++m_updates;
        }
        if (m_options.maximumFromData && (!m_hasMaximum || value > m_maximum)) {
            m_maximum = value;
            m_hasMaximum = true;
            ++m_updates;
        }
    }
    m_present.insert(m_present.end(), part.values.cbegin(), part.values.cend());
    part.values = {};
    part.invalidLines = QStringList();
    return true;
}

bool SequenceCompletion::establish()
{
    bool established = true;
    if (m_updates == 0 && (m_options.minimumFromData || m_options.maximumFromData)) {
        established = false;
    } else if (m_maximum < m_minimum) {
        m_warnings.append(m_options.dates
                              ? QStringLiteral("Maximum value must not be before minimum value.")
                              : QStringLiteral("Maximum value must not be less than minimum value."));
        established = false;
    }
    if (m_invalid > 0) {
        m_warnings.append(QStringLiteral("%1 invalid row values").arg(m_invalid));
        m_warnings += m_invalidLines;
        if (m_invalid > m_invalidLines.size())
            m_warnings.append(QStringLiteral("+ %1 other").arg(m_invalid - m_invalidLines.size()));
    }
    if (!established)
        m_warnings.append(QStringLiteral("Can't establish minimum and/or maximum for sequence."));
    return established;
}

// The walk meets the present values in their order: a place in them moves along with it.
template<typename Report, typename NewValue>
void SequenceCompletion::walk(const Report &report, const NewValue &newValue) const
{
    const bool ascending = m_options.ascending;
    size_t next = ascending
        ? size_t(std::lower_bound(m_present.cbegin(), m_present.cend(), m_start) - m_present.cbegin())
        : size_t(std::upper_bound(m_present.cbegin(), m_present.cend(), m_start) - m_present.cbegin());
    const auto isPresent = [&](qint64 value) {
        if (ascending) {
            while (next < m_present.size() && m_present[next] < value)
                ++next;
            return next < m_present.size() && m_present[next] == value;
        }
        while (next > 0 && m_present[next - 1] > value)
            --next;
        return next > 0 && m_present[next - 1] == value;
    };
    for (qint64 k = 0; k < m_total; ++k) {
        report(k);
        const qint64 value = m_start + m_step * k;
        if (!isPresent(value))
            newValue(value);
    }
}

// The new rows go into blocks of text of their own, not a row of texts each. Made in runs on the
// task pool they cost more processor time for no less wall time: a new row is a few characters.
// A value of the user's own goes into the new rows' other cells as they are made: the order reads
// the sequence column alone.
void SequenceCompletion::generate()
{
    if (!m_ordersHere) {
        m_result.appendColumn();
        m_marker = m_result.lastColumn();
    }
    const ProgressStep generating(m_total, GenerationStart, GenerationStart + GenerationShare);
    const IntegerWriter integers;
    const QString &fillText = m_options.userValue;
    const bool filledAsMade = m_options.newValues == NewValues::UserDefined;
    const int inputColumns = m_input.columnCount();
    RowBlockWriter newRows(m_result);
    walk([&](qint64 k) { m_transform.emitProgress(generating, k); },
         [&](qint64 value) {
             const QString text = m_options.dates ? QDate::fromJulianDay(value).toString(m_options.format)
                                                  : integers.write(value);
             for (int i = 0; i < m_c; ++i)
                 newRows.appendCell(filledAsMade ? QStringView(fillText) : QStringView());
             newRows.appendCell(text);
             if (filledAsMade || m_marker.isValid()) {
                 for (int i = m_c + 1; i < inputColumns; ++i)
                     newRows.appendCell(filledAsMade ? QStringView(fillText) : QStringView());
             }
             if (m_marker.isValid())
                 newRows.appendCell(NewRowMarker);
             newRows.endRow();
         });
}

// The sort takes the column for numbers unless the first rows say otherwise; where it does, the
// rows' values order them as it would: by value, rows of one value in their order, each new row at
// its value, which no input row holds.
void SequenceCompletion::order()
{
    const ColumnIndex c(m_c);
    const int number = m_c + 1;
    const QStringList sortFormats {m_options.format};
    if (m_ordersHere && !isDateColumn(m_result, c, sortFormats, nullptr, 50)
        && isNumericColumn(m_result, c, true, 100)) {
        orderByValues();
        return;
    }
    if (!m_marker.isValid()) {
        m_result.appendColumn();
        m_marker = m_result.lastColumn();
        std::vector<int> markerOfRow(size_t(m_result.rowCount()), 0);
        std::fill(markerOfRow.begin(), markerOfRow.begin() + m_rowCount, -1);
        m_result.setColumnValues(m_marker, {NewRowMarker}, markerOfRow);
    }
    sortRows(m_result, {m_options.ascending ? number : -number}, sortFormats, false, RankMethod::Minimum, 0,
             false, true, true, nullptr);
}

void SequenceCompletion::orderByValues()
{
    const bool ascending = m_options.ascending;
    std::vector<int> byValue;
    const bool inOrder = ascending
        ? std::is_sorted(m_rowValues.cbegin(), m_rowValues.cend())
        : std::is_sorted(m_rowValues.cbegin(), m_rowValues.cend(), std::greater<>());
    if (!inOrder) {
        byValue.resize(size_t(m_rowCount));
        std::iota(byValue.begin(), byValue.end(), 0);
        std::stable_sort(byValue.begin(), byValue.end(), [&](int a, int b) {
            return ascending ? m_rowValues[size_t(a)] < m_rowValues[size_t(b)]
                             : m_rowValues[size_t(a)] > m_rowValues[size_t(b)];
        });
    }
    const auto inputRow = [&](size_t i) { return inOrder ? int(i) : byValue[i]; };
    m_rowOrder.reserve(size_t(m_result.rowCount()));
    size_t next = 0;
    int newRow = m_rowCount;
    walk([](qint64) {},
         [&](qint64 value) {
             for (; next < size_t(m_rowCount); ++next) {
                 const qint64 before = m_rowValues[size_t(inputRow(next))];
                 if (ascending ? before > value : before < value)
                     break;
                 m_rowOrder.push_back(inputRow(next));
             }
             m_rowOrder.push_back(newRow++);
         });
    for (; next < size_t(m_rowCount); ++next)
        m_rowOrder.push_back(inputRow(next));
    m_result.selectRows(m_rowOrder);
    // As the sort leaves them.
    clearValueCaches();
}

bool SequenceCompletion::isNewRow(int row) const
{
    return m_marker.isValid() ? m_result.cellView(RowIndex(row), m_marker) == NewRowMarker
                              : m_rowOrder[size_t(row)] >= m_rowCount;
}

// A new row that copies takes every cell of the nearest input row in the copy direction (one
// above or below it when the new rows run on) but its sequence value: the filled rows are written
// into blocks of their own, which take the new rows' places among the picked rows.
void SequenceCompletion::fill()
{
    const NewValues kind = m_options.newValues;
    const bool copies = kind == NewValues::CopyFromAbove || kind == NewValues::CopyFromBelow;
    const int resultRows = m_result.rowCount();
    const bool upward = kind == NewValues::CopyFromBelow;
    const ProgressStep filling(resultRows, FillStart, FillStart + FillShare);
    // The row each new row copies, -1 for the others.
    std::vector<int> sourceOf;
    if (copies)
        sourceOf.assign(size_t(resultRows), -1);
    bool anyCopied = false;
    int nearest = -1;
    for (int k = 0; k < resultRows; ++k) {
        m_transform.emitProgress(filling, k);
        if (!copies)
            continue;
        const int r = upward ? resultRows - 1 - k : k;
        if (!isNewRow(r))
            nearest = r;
        else if (nearest >= 0)
            sourceOf[size_t(r)] = nearest;
        anyCopied = anyCopied || sourceOf.at(size_t(r)) >= 0;
    }
    if (!anyCopied)
        return;
    const ColumnIndex c(m_c);
    const int inputColumns = m_input.columnCount();
    std::vector<TextBlock> filled;
    std::vector<int> picks(static_cast<size_t>(resultRows));
    // The copies are made in ranges on threads, each range into blocks of its own, and placed
    // after the table's rows in row order.
    struct Copies
    {
        int first = 0;
        int end = 0;
        std::vector<TextBlock> blocks;
    };
    RowRangePass pass(m_transform, m_result);
    pass.reportNoProgress();
    const Dataset &reads = pass.table();
    int next = resultRows;
    pass.run(
        [](int first, int end) {
            return Copies {first, end, {}};
        },
        [&](Copies &copies, int first, int end, const RowRangePass::RowProgress &progress) {
            RowBlockWriter rows(copies.blocks);
            for (int r = first; r < end; ++r) {
                progress.atRow(r);
                const int source = sourceOf[size_t(r)];
                if (source < 0)
                    continue;
                const Dataset::RowView cells = reads.rowTexts(RowIndex(source));
                for (int i = 0; i < inputColumns; ++i)
                    rows.appendCell(i == m_c ? reads.cellView(RowIndex(r), c) : cells.at(i));
                rows.endRow();
            }
            rows.finish();
        },
        [&](Copies &copies) {
            for (int r = copies.first; r < copies.end; ++r)
                picks[size_t(r)] = sourceOf[size_t(r)] < 0 ? r : next++;
            for (TextBlock &block : copies.blocks)
                filled.push_back(std::move(block));
            return true;
        });
    for (TextBlock &block : filled)
        m_result.appendTextRows(std::move(block));
    m_result.selectRows(picks);
}
