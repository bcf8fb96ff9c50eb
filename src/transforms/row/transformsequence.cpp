#include "transforms/row/transformsequence.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "services/memoryguard.h"
#include "services/settings.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

namespace {

const QString HowName = QStringLiteral("How_Name");
const QString ColName = QStringLiteral("Col_Name");
const QString MinimumTypeName = QStringLiteral("Minimum_Missing_type");
const QString MinimumIntName = QStringLiteral("User_Define_Minimum_Missing_Int");
const QString MinimumDateName = QStringLiteral("User_Define_Minimum_Missing_Date");
const QString MaximumTypeName = QStringLiteral("Maximum_Missing_type");
const QString MaximumIntName = QStringLiteral("User_Define_Maximum_Missing_Int");
const QString MaximumDateName = QStringLiteral("User_Define_Maximum_Missing_Date");
const QString OrderName = QStringLiteral("Order");
const QString SequenceAsName = QStringLiteral("As_Name");
const QString SequenceUserDefinedRowValueName = QStringLiteral("User_Defined_Row_Value");

// Selection indexes.
enum How { MissingIntegers = 0, MissingDates = 1 };
enum Bound { FromData = 0, UserDefined = 1 };
enum NewValues { Blank = 0, CopyFromAbove = 1, CopyFromBelow = 2, UserDefinedValue = 3 };

const QString NewRowMarker = QStringLiteral("NR");
const int ReportedCells = 5;

// Progress bands: scan, generation, fill (the sort reports none).
const double ScanShare = 0.3;
const double GenerationStart = 0.3;
const double GenerationShare = 0.3;
const double FillStart = 0.9;
const double FillShare = 0.1;

Parameter *selection(const QString &name, const QString &label, const QStringList &choices,
                     const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Selection, name, label, choices.first(), choices);
    parameter->setToolTip(toolTip);
    return parameter;
}

} // namespace

TransformSequence::TransformSequence()
    : Transform(TransformType::Sequence)
{ }

QSet<QString> TransformSequence::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("fill") << QStringLiteral("infill") << QStringLiteral("range")
          << QStringLiteral("completion") << QStringLiteral("complete") << QStringLiteral("sequence")
          << QStringLiteral("missing");
    return words;
}

void TransformSequence::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();
    const auto add = [this, remember](Parameter *parameter) {
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };
    const auto intBound = [](const QString &name, const QString &label, int value, const QString &toolTip) {
        auto *parameter = new Parameter(ParameterType::Int, name, label, value);
        parameter->setToolTip(toolTip);
        return parameter;
    };
    const auto dateBound = [](const QString &name, const QString &label, const QString &toolTip) {
        auto *parameter = new Parameter(ParameterType::Date, name, label, QVariant(QDate::currentDate()));
        parameter->setToolTip(toolTip);
        return parameter;
    };
    const QStringList boundChoices {"From data", "User defined"};
    const QString minimumToolTip = QStringLiteral("The user defined minimum value for missing rows to add.");
    const QString maximumToolTip = QStringLiteral("The user defined maximum value for missing rows to add.");

    add(selection(HowName, QStringLiteral("Rows added"), {"Missing integers", "Missing dates"},
                  QStringLiteral("Whether to add missing rows to an integer or date sequence.")));

    auto *column = new Parameter(ParameterType::SingleColumn, ColName, QStringLiteral("From column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("Select the column to create the sequence from."));
    addParameter(column);

    add(selection(MinimumTypeName, QStringLiteral("Minimum"), boundChoices,
                  QStringLiteral("How to set the minimum value for missing rows to add.")));
    add(intBound(MinimumIntName, QStringLiteral("Minimum value"), 0, minimumToolTip));
    add(dateBound(MinimumDateName, QStringLiteral("Minimum value"), minimumToolTip));
    add(selection(MaximumTypeName, QStringLiteral("Maximum"), boundChoices,
                  QStringLiteral("How to set the maximum value for missing rows to add.")));
    add(intBound(MaximumIntName, QStringLiteral("Maximum value"), 100, maximumToolTip));
    add(dateBound(MaximumDateName, QStringLiteral("Maximum value"), maximumToolTip));
    add(selection(OrderName, QStringLiteral("Order"), {"Ascending", "Descending"},
                  QStringLiteral("The order to sort results using the selected column.")));
    add(selection(
        SequenceAsName, QStringLiteral("New values"),
        {"Blank", "Copy from above", "Copy from below", "User defined"},
        QStringLiteral("Whether to add new values as blank, copied from the original row above, copied "
                       "from the original row below or user defined.")));

    auto *userValue = new Parameter(ParameterType::Text, SequenceUserDefinedRowValueName,
                                    QStringLiteral("With value"), QStringLiteral("0"));
    userValue->setToolTip(QStringLiteral("The user defined value for new values."));
    add(userValue);
}

Transform *TransformSequence::clone() const
{
    return cloneParametersInto(new TransformSequence);
}

Dataset TransformSequence::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *how = parameter(HowName);
    const Parameter *column = parameter(ColName);
    const Parameter *minimumType = parameter(MinimumTypeName);
    const Parameter *minimumInt = parameter(MinimumIntName);
    const Parameter *minimumDate = parameter(MinimumDateName);
    const Parameter *maximumType = parameter(MaximumTypeName);
    const Parameter *maximumInt = parameter(MaximumIntName);
    const Parameter *maximumDate = parameter(MaximumDateName);
    const Parameter *order = parameter(OrderName);
    const Parameter *as = parameter(SequenceAsName);
    const Parameter *userValue = parameter(SequenceUserDefinedRowValueName);

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const auto finish = [this, &input](const Dataset &dataset) {
        const qint64 added = qint64(dataset.rowCount()) - input.rowCount();
        m_resultText = added == 0
            ? QStringLiteral("No changes")
            : QStringLiteral("%1 new %2 added").arg(formatInteger(added, true), rowNoun(added));
        return dataset;
    };
    if (!how || !column || !minimumType || !minimumInt || !minimumDate || !maximumType || !maximumInt
        || !maximumDate || !order || !as || !userValue)
        return finish(result);

    const bool dates = how->selectionIndex() == MissingDates;
    const ColumnIndex c(column->columnIndexValue() - 1);
    if (!c.isValid() || c.value() >= input.columnCount()) {
        m_warningMessages.append(
            QStringLiteral("Set '%1' to the column containing missing %2 values.")
                .arg(column->label(), dates ? QStringLiteral("date") : QStringLiteral("integer")));
        return finish(result);
    }
    QString format;
    if (dates && !isDateColumn(input, c, appSettings()->dateFormatList(), &format, 50)) {
        m_warningMessages.append(QStringLiteral("Can't establish date format for values in the '%1' column.")
                                     .arg(input.columnName(c)));
        return finish(result);
    }
    if (dates)
        warnOfDoubtfulDateFormat(format, QStringLiteral("the preferences' supported date formats"),
                                 m_warningMessages);

    // Bounds and present values: integers as themselves, dates as day numbers.
    const bool minimumFromData = minimumType->selectionIndex() == FromData;
    const bool maximumFromData = maximumType->selectionIndex() == FromData;
    qint64 minimum = 0;
    qint64 maximum = 0;
    bool hasMinimum = false;
    bool hasMaximum = false;
    if (!dates) {
        minimum = minimumFromData ? std::numeric_limits<int>::max() : minimumInt->intValue();
        maximum = maximumFromData ? std::numeric_limits<int>::min() : maximumInt->intValue();
        hasMinimum = hasMaximum = true;
    } else {
        if (!minimumFromData) {
            minimum = minimumDate->dateValue().toJulianDay();
            hasMinimum = true;
        }
        if (!maximumFromData) {
            maximum = maximumDate->dateValue().toJulianDay();
            hasMaximum = true;
        }
    }

    // The cells are read in ranges of rows on the task pool where the table is large; the
    // ranges' values and invalid cells join in row order.
    struct Scan
    {
        IntegerReader integers;
        std::vector<qint64> values;
        int invalid = 0;
        QStringList invalidLines;
        // Whether every integer read was plain digits.
        bool plain = true;
    };
    // The valid values in row order: where no cell is invalid, each row's value.
    std::vector<qint64> present;
    int updates = 0;
    int invalid = 0;
    bool plain = true;
    QStringList invalidLines;
    const int rowCount = input.rowCount();
    RowRangePass scan(*this, input);
    const Dataset &table = scan.table();
    scan.run([](int, int) { return Scan(); },
             [&](Scan &part, int first, int end, const RowRangePass::RowProgress &progress) {
                 Dataset::RowWalk rows(table, RowIndex(first));
                 for (int r = first; r < end; ++r) {
                     if (!progress.atRow(r))
                         return;
                     const QStringView cell = rows.next().at(c.value());
                     bool valid = false;
                     qint64 value = 0;
                     if (dates) {
                         const QDate date = parseDate(cell.toString(), format);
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
                             (dates ? QStringLiteral(
                                  "'%1' at row %2 in the input dataset is not a valid date value.")
                                    : QStringLiteral(
                                        "'%1' at row %2 in the input dataset is not a valid integer value."))
                                 .arg(cell, QString::number(r + 1)));
                     }
                 }
             },
             [&](Scan &part) {
                 invalid += part.invalid;
                 plain = plain && part.plain;
                 for (const QString &line : qAsConst(part.invalidLines)) {
                     if (invalidLines.size() < ReportedCells)
                         invalidLines.append(line);
                 }
                 for (const qint64 value : part.values) {
                     if (minimumFromData && (!hasMinimum || value < minimum)) {
                         minimum = value;
                         hasMinimum = true;
                         ++updates;
                     }
                     if (maximumFromData && (!hasMaximum || value > maximum)) {
                         maximum = value;
                         hasMaximum = true;
                         ++updates;
                     }
                 }
                 present.insert(present.end(), part.values.cbegin(), part.values.cend());
                 part.values = {};
                 part.invalidLines = QStringList();
                 return true;
             },
             0.0, ScanShare);
    // Where every row holds plain digits, the rows' order is made here from their values: the
    // sort would read them as the same numbers.
    const bool ordersHere = !dates && plain && invalid == 0 && present.size() == size_t(rowCount);
    std::vector<qint64> rowValues;
    if (ordersHere)
        rowValues = present;
    if (!std::is_sorted(present.cbegin(), present.cend()))
        std::sort(present.begin(), present.end());

    bool established = true;
    if (updates == 0 && (minimumFromData || maximumFromData)) {
        established = false;
    } else if (maximum < minimum) {
        m_warningMessages.append(dates
                                     ? QStringLiteral("Maximum value must not be before minimum value.")
                                     : QStringLiteral("Maximum value must not be less than minimum value."));
        established = false;
    }
    if (invalid > 0) {
        m_warningMessages.append(QStringLiteral("%1 invalid row values").arg(invalid));
        m_warningMessages += invalidLines;
        if (invalid > invalidLines.size())
            m_warningMessages.append(QStringLiteral("+ %1 other").arg(invalid - invalidLines.size()));
    }
    if (!established) {
        m_warningMessages.append(QStringLiteral("Can't establish minimum and/or maximum for sequence."));
        return finish(result);
    }

    // Generation. The walk and its span are 64-bit, so bounds at the ends of the int range neither
    // overflow nor loop forever.
    const qint64 span = maximum - minimum;
    const Parameter *bound = !maximumFromData ? (dates ? maximumDate : maximumInt)
        : !minimumFromData                    ? (dates ? minimumDate : minimumInt)
                                              : nullptr;
    const QString cause = !bound ? QStringLiteral("The sequence of column '%1'").arg(input.columnName(c))
        : dates ? QStringLiteral("'%1' %2").arg(bound->label(), bound->dateValue().toString(format))
                : ResultSize::parameterCause(*bound);
    // A new row holds two short texts: the value and the marker.
    const ResultSize size(rowCount + span + 1, qint64(input.columnCount()) + 1, 0,
                          double(span + 1) * 2 * ResultSize::textBytes(12));
    if (size.refuses(cause, m_warningMessages, error))
        return Dataset();
    // Where the sort orders the rows, a column marks the new ones.
    ColumnIndex marker;
    if (!ordersHere) {
        result.appendColumn();
        marker = result.lastColumn();
    }
    const bool ascending = order->selectionIndex() == 0;
    const qint64 start = ascending ? minimum : maximum;
    const qint64 step = ascending ? 1 : -1;
    const qint64 total = span + 1;
    const ProgressStep generating(total, GenerationStart, GenerationStart + GenerationShare);
    const IntegerWriter integers;
    // newValue(value) for the values of the walk that are not present, in its order; at each step k
    // report(k). The walk meets the present values in their order: a place in them moves along
    // with it.
    const auto walk = [&](const auto &report, const auto &newValue) {
        size_t next = ascending
            ? size_t(std::lower_bound(present.cbegin(), present.cend(), start) - present.cbegin())
            : size_t(std::upper_bound(present.cbegin(), present.cend(), start) - present.cbegin());
        const auto isPresent = [&](qint64 value) {
            if (ascending) {
                while (next < present.size() && present[next] < value)
                    ++next;
                return next < present.size() && present[next] == value;
            }
            while (next > 0 && present[next - 1] > value)
                --next;
            return next > 0 && present[next - 1] == value;
        };
        for (qint64 k = 0; k < total; ++k) {
            report(k);
            const qint64 value = start + step * k;
            if (!isPresent(value))
                newValue(value);
        }
    };
    // The new rows go into blocks of text of their own, not a row of texts each. Made in runs on
    // the task pool they cost more processor time for no less wall time: a new row is a few
    // characters.
    // A value of the user's own goes into the new rows' other cells as they are made: the order
    // reads the sequence column alone.
    const int kind = as->selectionIndex();
    const QString fillText = userValue->stringValue();
    const bool filledAsMade = kind == UserDefinedValue;
    const int inputColumns = input.columnCount();
    {
        RowBlockWriter newRows(result);
        walk([&](qint64 k) { emitProgress(generating, k); },
             [&](qint64 value) {
                 const QString text
                     = dates ? QDate::fromJulianDay(value).toString(format) : integers.write(value);
                 for (int i = 0; i < c.value(); ++i)
                     newRows.appendCell(filledAsMade ? QStringView(fillText) : QStringView());
                 newRows.appendCell(text);
                 if (filledAsMade || marker.isValid()) {
                     for (int i = c.value() + 1; i < inputColumns; ++i)
                         newRows.appendCell(filledAsMade ? QStringView(fillText) : QStringView());
                 }
                 if (marker.isValid())
                     newRows.appendCell(NewRowMarker);
                 newRows.endRow();
             });
    }

    // The sort takes the column for numbers unless the first rows say otherwise; where it does,
    // the rows' values order them as it would: by value, rows of one value in their order, each
    // new row at its value, which no input row holds.
    const int number = c.value() + 1;
    const QStringList sortFormats {format};
    std::vector<int> rowOrder;
    if (ordersHere && !isDateColumn(result, c, sortFormats, nullptr, 50)
        && isNumericColumn(result, c, true, 100)) {
        std::vector<int> byValue;
        const bool inOrder = ascending
            ? std::is_sorted(rowValues.cbegin(), rowValues.cend())
            : std::is_sorted(rowValues.cbegin(), rowValues.cend(), std::greater<>());
        if (!inOrder) {
            byValue.resize(size_t(rowCount));
            std::iota(byValue.begin(), byValue.end(), 0);
            std::stable_sort(byValue.begin(), byValue.end(), [&](int a, int b) {
                return ascending ? rowValues[size_t(a)] < rowValues[size_t(b)]
                                 : rowValues[size_t(a)] > rowValues[size_t(b)];
            });
        }
        const auto inputRow = [&](size_t i) { return inOrder ? int(i) : byValue[i]; };
        rowOrder.reserve(size_t(result.rowCount()));
        size_t next = 0;
        int newRow = rowCount;
        walk([](qint64) {},
             [&](qint64 value) {
                 for (; next < size_t(rowCount); ++next) {
                     const qint64 before = rowValues[size_t(inputRow(next))];
                     if (ascending ? before > value : before < value)
                         break;
                     rowOrder.push_back(inputRow(next));
                 }
                 rowOrder.push_back(newRow++);
             });
        for (; next < size_t(rowCount); ++next)
            rowOrder.push_back(inputRow(next));
        result.selectRows(rowOrder);
        // As the sort leaves them.
        clearValueCaches();
    } else {
        if (!marker.isValid()) {
            result.appendColumn();
            marker = result.lastColumn();
            std::vector<int> markerOfRow(size_t(result.rowCount()), 0);
            std::fill(markerOfRow.begin(), markerOfRow.begin() + rowCount, -1);
            result.setColumnValues(marker, {NewRowMarker}, markerOfRow);
        }
        sortRows(result, {ascending ? number : -number}, sortFormats, false, RankMethod::Minimum, 0, false,
                 true, true, nullptr);
    }

    // Fill. A new row that copies takes every cell of the nearest input row in the copy direction
    // (one above or below it when the new rows run on) but its sequence value: the filled rows are
    // written into blocks of their own, which take the new rows' places among the picked rows.
    const bool copies = kind == CopyFromAbove || kind == CopyFromBelow;
    const int resultRows = result.rowCount();
    const bool upward = kind == CopyFromBelow;
    const ProgressStep filling(resultRows, FillStart, FillStart + FillShare);
    // The row each new row copies, -1 for the others.
    std::vector<int> sourceOf;
    if (copies)
        sourceOf.assign(size_t(resultRows), -1);
    bool anyCopied = false;
    int nearest = -1;
    for (int k = 0; k < resultRows; ++k) {
        emitProgress(filling, k);
        if (!copies)
            continue;
        const int r = upward ? resultRows - 1 - k : k;
        const bool isNew = marker.isValid() ? result.cellView(RowIndex(r), marker) == NewRowMarker
                                            : rowOrder[size_t(r)] >= rowCount;
        if (!isNew)
            nearest = r;
        else if (nearest >= 0)
            sourceOf[size_t(r)] = nearest;
        anyCopied = anyCopied || sourceOf.at(size_t(r)) >= 0;
    }
    if (anyCopied) {
        std::vector<TextBlock> filled;
        std::vector<int> picks(static_cast<size_t>(resultRows));
        {
            RowBlockWriter rows(filled);
            int next = resultRows;
            for (int r = 0; r < resultRows; ++r) {
                const int source = sourceOf[size_t(r)];
                if (source < 0) {
                    picks[size_t(r)] = r;
                    continue;
                }
                MemoryGuard::check();
                const Dataset::RowView cells = result.rowTexts(RowIndex(source));
                for (int i = 0; i < inputColumns; ++i)
                    rows.appendCell(i == c.value() ? result.cellView(RowIndex(r), c) : cells.at(i));
                rows.endRow();
                picks[size_t(r)] = next++;
            }
            rows.finish();
        }
        for (TextBlock &block : filled)
            result.appendTextRows(std::move(block));
        result.selectRows(picks);
    }
    if (marker.isValid())
        result.removeColumn(marker);
    return finish(result);
}

QString TransformSequence::description() const
{
    return QStringLiteral("Add missing rows from a sequence.");
}

bool TransformSequence::usesDates() const
{
    const Parameter *how = parameter(HowName);
    return how && how->selectionIndex() == MissingDates;
}

QList<QPair<QString, bool>> TransformSequence::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    const Parameter *how = parameter(HowName);
    const Parameter *minimumType = parameter(MinimumTypeName);
    const Parameter *maximumType = parameter(MaximumTypeName);
    if (how && minimumType && maximumType) {
        const bool dates = how->selectionIndex() == MissingDates;
        const bool userMinimum = minimumType->selectionIndex() == UserDefined;
        const bool userMaximum = maximumType->selectionIndex() == UserDefined;
        states.append({MinimumIntName, !dates && userMinimum});
        states.append({MaximumIntName, !dates && userMaximum});
        states.append({MinimumDateName, dates && userMinimum});
        states.append({MaximumDateName, dates && userMaximum});
    }
    if (const Parameter *as = parameter(SequenceAsName))
        states.append({SequenceUserDefinedRowValueName, as->selectionIndex() == UserDefinedValue});
    return states;
}
