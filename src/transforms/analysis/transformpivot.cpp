#include "transforms/analysis/transformpivot.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString PivotColumnsName = QStringLiteral("Rows");
const QString PivotRowsName = QStringLiteral("Columns");
const QString ValuesName = QStringLiteral("Sum");
const QString SummarizeAsName = QStringLiteral("Summarize_As");
const QString NonCalcName = QStringLiteral("Non_Calc");
const QString TotalsName = QStringLiteral("Totals");
const QString TotalTypeName = QStringLiteral("Total_Type");
const QString DelimiterName = QStringLiteral("Delimiter");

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

const QStringList &summaryNames()
{
    static const QStringList names {QStringLiteral("Sum"),
                                    QStringLiteral("Minimum"),
                                    QStringLiteral("Maximum"),
                                    QStringLiteral("Average"),
                                    QStringLiteral("Median"),
                                    QStringLiteral("Mode"),
                                    QStringLiteral("Standard deviation"),
                                    QStringLiteral("Count"),
                                    QStringLiteral("Count distinct")};
    return names;
}

using Key = QStringList;

// The positions of the listed columns that the dataset still has, in list order.
QList<ColumnIndex> levelColumns(const Dataset &input, const QList<SortColumnsItem> &items)
{
    QList<ColumnIndex> columns;
    for (const SortColumnsItem &item : items) {
        const ColumnIndex column = input.columnIndex(item.column);
        if (column.isValid() && column.value() < input.columnCount())
            columns.append(column);
    }
    return columns;
}

Key cellsOf(const Dataset &input, int row, const QList<ColumnIndex> &columns)
{
    Key key;
    for (const ColumnIndex column : columns)
        key.append(input.cell(RowIndex(row), column));
    return key;
}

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

// Values and source rows gathered under one key.
struct Gathered
{
    QStringList values;
    QList<RowIndex> rows;

    void add(const QString &value, int row, bool recordRows)
    {
        values.append(value);
        if (recordRows)
            rows.append(RowIndex(row));
    }
};

} // namespace

QString pivotSummary(int summary, const QStringList &values, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (summary == PivotCount)
        return formatInteger(values.size());
    if (summary == PivotCountDistinct)
        return formatInteger(QSet<QString>(values.begin(), values.end()).size());
    const QVector<double> numbers = parseDoubleList(values, false, true);
    bool ok = false;
    double result = 0.0;
    switch (summary) {
    case PivotMinimum:
        result = minOf(numbers, &ok);
        break;
    case PivotMaximum:
        result = maxOf(numbers, &ok);
        break;
    case PivotAverage:
        result = meanOf(numbers, &ok);
        break;
    case PivotMedian:
        result = medianOf(numbers, &ok);
        break;
    case PivotMode:
        return formatNumberList(modesOf(numbers, &ok));
    case PivotStandardDeviation:
        result = standardDeviationOf(0, numbers, &ok);
        break;
    default:
        result = sumOf(numbers);
        break;
    }
    // Finite values can add up beyond the largest double.
    if (!std::isfinite(result)) {
        if (tooLarge)
            *tooLarge = true;
        return QString();
    }
    return formatNumber(result);
}

TransformPivot::TransformPivot()
    : Transform(TransformType::Pivot)
{ }

QSet<QString> TransformPivot::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"pivots", "summarises", "tables", "totals", "minimum", "maximum", "averages", "mean", "median",
          "mode", "standard", "deviation", "crosstabs", "counts", "distinct", "sumif"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformPivot::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *pivotColumns = new Parameter(ParameterType::PivotColumns, PivotColumnsName,
                                       QStringLiteral("Pivot columns"), input);
    pivotColumns->setHasSortOrder(true);
    pivotColumns->setToolTip(QStringLiteral(
        "Column(s) in the input dataset that will be used to create columns in the pivot table."));
    addParameter(pivotColumns);
    auto *pivotRows
        = new Parameter(ParameterType::PivotColumns, PivotRowsName, QStringLiteral("Pivot rows"), input);
    pivotRows->setHasSortOrder(true);
    pivotRows->setToolTip(QStringLiteral(
        "Column(s) in the input dataset that will be used to create rows in the pivot table."));
    addParameter(pivotRows);
    auto *values = new Parameter(ParameterType::SingleColumn, ValuesName, QStringLiteral("Values"), input);
    values->setToolTip(
        QStringLiteral("The column in the input dataset that will be used for values in the pivot table."));
    addParameter(values);

    const auto remembered = [this, remember](Parameter *parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };
    remembered(new Parameter(ParameterType::Selection, SummarizeAsName, QStringLiteral("Summarize by"),
                             summaryNames().first(), summaryNames()),
               QStringLiteral("How to summarize values.\nClick the ? button for more details."));
    remembered(new Parameter(ParameterType::Selection, NonCalcName, QStringLiteral("Set non-calculated"),
                             QStringLiteral("Zero"),
                             QStringList {QStringLiteral("Zero"), QStringLiteral("Empty")}),
               QStringLiteral("How to set values not calculated by the pivot."));
    remembered(new Parameter(ParameterType::Bool, TotalsName, QStringLiteral("add totals"), true),
               QStringLiteral("Check to add row and/or column totals."));
    remembered(new Parameter(ParameterType::Selection, TotalTypeName, QStringLiteral("Total by"),
                             QStringLiteral("Rows and columns"),
                             QStringList {QStringLiteral("Rows and columns"), QStringLiteral("Rows"),
                                          QStringLiteral("Columns")}),
               QStringLiteral("Whether to total by rows, columns or both."));
    remembered(
        new Parameter(ParameterType::Text, DelimiterName, QStringLiteral("Delimiter"), QStringLiteral("/")),
        QStringLiteral("Delimiter to separate column names."));
    Parameter *drilldown = drilldownParameter();
    rememberParameter(remember, drilldown);
    addParameter(drilldown);
}

void TransformPivot::bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection)
{
    Q_UNUSED(newConnection)
    if (upstream.isEmpty())
        return;
    for (const QString &name : {PivotColumnsName, PivotRowsName, ValuesName}) {
        if (Parameter *bound = parameter(name))
            bound->setNode(upstream.first(), true);
    }
}

Transform *TransformPivot::clone() const
{
    return cloneParametersInto(new TransformPivot);
}

Dataset TransformPivot::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Dataset result;
    if (upstream.size() != 1)
        return result;
    for (const QString &name : {PivotColumnsName, PivotRowsName, ValuesName, SummarizeAsName, NonCalcName,
                                TotalsName, TotalTypeName, DelimiterName, DrilldownParameterName}) {
        if (!parameter(name))
            return result;
    }

    const Dataset &input = upstream.first()->dataset();
    const QList<ColumnIndex> pivotColumns
        = levelColumns(input, parameter(PivotColumnsName)->sortColumnsValue());
    const QList<ColumnIndex> pivotRows = levelColumns(input, parameter(PivotRowsName)->sortColumnsValue());
    const int valueNumber = parameter(ValuesName)->columnIndexValue();
    const int summary = parameter(SummarizeAsName)->selectionIndex();
    const QString grandLabel = QStringLiteral("Grand %1").arg(parameter(SummarizeAsName)->selectionText());
    const bool zeroWhenMissing = parameter(NonCalcName)->selectionIndex() == 0;
    const bool totals = parameter(TotalsName)->boolValue();
    const int totalType = parameter(TotalTypeName)->selectionIndex();
    const QString delimiter = parameter(DelimiterName)->stringValue();
    const bool recordRows = parameter(DrilldownParameterName)->boolValue();
    if (valueNumber == 0 || (pivotColumns.isEmpty() && pivotRows.isEmpty()))
        return result;

    const ColumnIndex valueColumn(valueNumber - 1);
    const QStringList headers = input.headers();
    const Key fixedColumnKey = namesOf(headers, pivotRows);
    const Key fixedRowKey = namesOf(headers, pivotColumns);
    const bool numeric = summary != PivotCount && summary != PivotCountDistinct;

    // Ordered maps keep the keys ascending by code units, level by level.
    QMap<Key, Gathered> byRow;
    QMap<Key, Gathered> byColumn;
    QMap<QPair<Key, Key>, Gathered> byCell;
    Gathered all;
    CellExamples nonNumeric(4);
    const int rowCount = input.rowCount();
    const ProgressStep gathering(rowCount, 0.0, GatherShare);
    for (int r = 0; r < rowCount; ++r) {
        emitProgress(gathering, r);
        const QString &value = input.cell(RowIndex(r), valueColumn);
        if (numeric) {
            bool ok = false;
            parseDouble(value, false, true, &ok);
            if (!ok)
                nonNumeric.addMade([&] {
                    return QStringLiteral("'%1' is not a numerical value in column '%2' at row %3.")
                        .arg(value, input.columnName(valueColumn), QString::number(r + 1));
                });
        }
        if (value.isEmpty())
            continue;
        const Key columnKey = pivotColumns.isEmpty() ? fixedColumnKey : cellsOf(input, r, pivotColumns);
        const Key rowKey = pivotRows.isEmpty() ? fixedRowKey : cellsOf(input, r, pivotRows);
        byRow[rowKey].add(value, r, recordRows);
        byColumn[columnKey].add(value, r, recordRows);
        byCell[qMakePair(rowKey, columnKey)].add(value, r, recordRows);
        all.add(value, r, false);
    }
    m_warningMessages.append(nonNumeric.lines(false));
    m_resultText = QStringLiteral("Pivot table created");
    if (byRow.isEmpty() || byColumn.isEmpty())
        return result;

    const QList<Key> rowKeys = byRow.keys();
    const QList<Key> columnKeys = byColumn.keys();
    const int n = rowKeys.size();
    const int k = columnKeys.size();
    // Only the cells with values and the totals take a text of their own; the rest share one.
    const double summaryBytes = (double(byCell.size()) + n + k + 1) * ResultSize::textBytes(SummaryLength);
    if (ResultSize(n + 1, k + 2, 0, summaryBytes)
            .refuses(QStringLiteral("The pivot table"), m_warningMessages, error)) {
        m_resultText.clear();
        return result;
    }
    result.resize(n + 1, k + 2);
    const ColumnIndex totalColumn(k + 1);
    // Cells left empty for an overflow, counted once the totals not shown are dropped.
    QVector<QPair<int, int>> tooLargeCells;
    const auto summarize = [&](const QStringList &values, RowIndex row, ColumnIndex column) {
        bool tooLarge = false;
        QString text = pivotSummary(summary, values, &tooLarge);
        if (tooLarge)
            tooLargeCells.append({row.value(), column.value()});
        return text;
    };
    auto cell = byCell.constBegin();
    const ProgressStep writing(n, GatherShare, 2 * GatherShare);
    for (int i = 0; i < n; ++i) {
        emitProgress(writing, i);
        const Key &rowKey = rowKeys.at(i);
        const RowIndex row(i);
        QString label = grandLabel;
        if (!pivotRows.isEmpty()) {
            const bool allEmpty = std::all_of(rowKey.begin(), rowKey.end(),
                                              [](const QString &level) { return level.isEmpty(); });
            label = allEmpty ? EmptyKeyText : joinedLevels(rowKey, delimiter);
        }
        result.setCell(row, ColumnIndex(0), label);
        countGrowth(k);
        if (zeroWhenMissing) {
            for (int j = 0; j < k; ++j)
                result.setCell(row, ColumnIndex(j + 1), QStringLiteral("0"));
        }
        // The cells are ordered by row key, then column key, as the rows and columns are: a wide,
        // sparse table is filled by walking only the cells that hold values.
        for (; cell != byCell.constEnd() && cell.key().first == rowKey; ++cell) {
            const ColumnIndex column(
                int(std::lower_bound(columnKeys.cbegin(), columnKeys.cend(), cell.key().second)
                    - columnKeys.cbegin())
                + 1);
            result.setCell(row, column, summarize(cell->values, row, column));
            if (recordRows)
                result.mutableMarks().addDrilldownRows(row, column, cell->rows);
        }
        const Gathered &rowValues = byRow.value(rowKey);
        result.setCell(row, totalColumn, summarize(rowValues.values, row, totalColumn));
        if (recordRows)
            result.mutableMarks().addDrilldownRows(row, totalColumn, rowValues.rows);
    }
    const RowIndex totalRow(n);
    result.setCell(totalRow, ColumnIndex(0), grandLabel);
    for (int j = 0; j < k; ++j) {
        const Gathered &columnValues = byColumn.value(columnKeys.at(j));
        result.setCell(totalRow, ColumnIndex(j + 1),
                       summarize(columnValues.values, totalRow, ColumnIndex(j + 1)));
        if (recordRows)
            result.mutableMarks().addDrilldownRows(totalRow, ColumnIndex(j + 1), columnValues.rows);
    }
    result.setCell(totalRow, totalColumn, summarize(all.values, totalRow, totalColumn));

    QStringList header;
    for (const Key &columnKey : columnKeys) {
        const QString name = joinedLevels(columnKey, delimiter);
        header.append(name.isEmpty() ? EmptyKeyText : name);
    }
    const bool both = !pivotColumns.isEmpty() && !pivotRows.isEmpty();
    if (both)
        header.prepend(fixedColumnKey.join(delimiter));
    else if (!pivotColumns.isEmpty())
        header.prepend(fixedRowKey.join(delimiter));
    else
        header.append(grandLabel);
    header.append(grandLabel);
    result.setHeader(header);

    bool dropRow = !totals;
    bool dropColumn = !totals;
    if (totals && !both) {
        dropRow = pivotRows.isEmpty();
        dropColumn = pivotColumns.isEmpty();
    } else if (totals) {
        dropRow = totalType == TotalRows;
        dropColumn = totalType == TotalColumns;
    }
    if (dropRow)
        result.setRowCount(result.rowCount() - 1);
    if (dropColumn)
        result.setColumnCount(result.columnCount() - 1);
    const auto shown
        = std::count_if(tooLargeCells.begin(), tooLargeCells.end(), [&](const QPair<int, int> &cell) {
              return cell.first < result.rowCount() && cell.second < result.columnCount();
          });
    if (shown > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(shown));
    return result;
}

QString TransformPivot::description() const
{
    return QStringLiteral("Create a pivot table to summarize the selected columns.");
}

QList<QPair<QString, bool>> TransformPivot::parameterEnabledStates() const
{
    const Parameter *pivotColumns = parameter(PivotColumnsName);
    const Parameter *pivotRows = parameter(PivotRowsName);
    const Parameter *totals = parameter(TotalsName);
    if (!pivotColumns || !pivotRows || !totals)
        return {};
    const int columnLevels = pivotColumns->value().toList().size();
    const int rowLevels = pivotRows->value().toList().size();
    return {{TotalTypeName, totals->boolValue() && columnLevels >= 1 && rowLevels >= 1},
            {DelimiterName, columnLevels > 1 || rowLevels > 1}};
}
