/*
 * Gathers the user's choices for a pivot table and hands them to PivotTabulation, which does the
 * tabulating. The parameters created in defineParameters are looked up again by name in
 * bindParameters, execute and parameterEnabledStates, so the name constants tie these methods
 * together. execute turns parameter values into an Options record, with column numbers made
 * zero-based and selections passed on as positions. The result is either the finished table or an
 * empty dataset.
 */
#include "transforms/analysis/transformpivot.h"

#include "transforms/analysis/pivottabulation.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <optional>

namespace {

// These strings are the keys for both creating and looking up the parameters. A lookup by a name
// that was not used in defineParameters finds nothing, and execute then returns an empty dataset.
const QString PivotColumnsName = QStringLiteral("Rows");
const QString PivotRowsName = QStringLiteral("Columns");
const QString ValuesName = QStringLiteral("Sum");
const QString SummarizeAsName = QStringLiteral("Summarize_As");
const QString NonCalcName = QStringLiteral("Non_Calc");
const QString TotalsName = QStringLiteral("Totals");
const QString TotalTypeName = QStringLiteral("Total_Type");
const QString DelimiterName = QStringLiteral("Delimiter");

// The order matters: execute passes on the position of the chosen name as well as its text, and
// the first entry is the default in defineParameters.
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

// The positions of the listed columns that the dataset still has, in list order.
QList<ColumnIndex> levelColumns(const Dataset &input, const QList<SortColumnsItem> &items)
{
    QList<ColumnIndex> columns;
    for (const SortColumnsItem &item : items) {
        const ColumnIndex column = input.columnIndex(item.column);
        // The upper bound drops a column number left over from a wider input. With three columns,
        // values 0 to 2 pass and 3 is skipped, so the tabulation never gets a level column outside
        // the table.
        if (column.isValid() && column.value() < input.columnCount())
            columns.append(column);
    }
    return columns;
}

} // namespace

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

// Works without an input too: the three column pickers are then created with a null node, and
// bindParameters can point them at one later.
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

    // Shared by the settings that do not name columns of the input. The three column pickers above
    // are added directly and are not passed to rememberParameter.
    const auto remembered = [this, remember](Parameter *parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };
    remembered(new Parameter(ParameterType::Selection, SummarizeAsName, QStringLiteral("Summarize by"),
                             summaryNames().first(), summaryNames()),
               QStringLiteral("How to summarize values.\nClick the ? button for more details."));
    // "Zero" has to stay first in the list, since execute tests for position 0 to decide whether
    // missing cells become zero.
    remembered(new Parameter(ParameterType::Selection, NonCalcName, QStringLiteral("Set non-calculated"),
                             QStringLiteral("Zero"),
                             QStringList {QStringLiteral("Zero"), QStringLiteral("Empty")}),
               QStringLiteral("How to set values not calculated by the pivot."));
    remembered(new Parameter(ParameterType::Bool, TotalsName, QStringLiteral("add totals"), true),
               QStringLiteral("Check to add row and/or column totals."));
    // The position in this list goes to the tabulation as totalType: 0 for rows and columns, 1 for
    // rows, 2 for columns. Reordering the entries changes what a choice means there.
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

// Points just the column pickers at the first upstream node, as the other parameters do not refer
// to the input. With no upstream node the existing bindings stay as they are.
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

// Leaves early with an empty dataset, and without touching the result text, when the input count,
// a parameter or the column choice does not allow a pivot. Past those checks the result text is
// set or cleared to match the outcome.
Dataset TransformPivot::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    // Checked up front because the code below dereferences each of these lookups without a test of
    // its own.
    for (const QString &name : {PivotColumnsName, PivotRowsName, ValuesName, SummarizeAsName, NonCalcName,
                                TotalsName, TotalTypeName, DelimiterName, DrilldownParameterName}) {
        if (!parameter(name))
            return Dataset();
    }

    const Dataset &input = upstream.first()->dataset();
    PivotTabulation::Options options;
    options.pivotColumns = levelColumns(input, parameter(PivotColumnsName)->sortColumnsValue());
    options.pivotRows = levelColumns(input, parameter(PivotRowsName)->sortColumnsValue());
    // The parameter counts columns from 1 and uses 0 for no choice, while ColumnIndex counts from
    // 0: a value of 3 becomes ColumnIndex(2).
    const int valueNumber = parameter(ValuesName)->columnIndexValue();
    // One axis is enough: pivot rows without pivot columns, or the reverse, still gives a table.
    // The test uses the filtered lists, so choosing nothing but columns that the input has lost
    // counts as choosing none.
    if (valueNumber == 0 || (options.pivotColumns.isEmpty() && options.pivotRows.isEmpty()))
        return Dataset();
    options.valueColumn = ColumnIndex(valueNumber - 1);
    options.summary = parameter(SummarizeAsName)->selectionIndex();
    options.summaryText = parameter(SummarizeAsName)->selectionText();
    options.zeroWhenMissing = parameter(NonCalcName)->selectionIndex() == 0;
    options.totals = parameter(TotalsName)->boolValue();
    options.totalType = parameter(TotalTypeName)->selectionIndex();
    options.delimiter = parameter(DelimiterName)->stringValue();
    options.recordRows = parameter(DrilldownParameterName)->boolValue();

    // The tabulation is given this transform's own warning list and the caller's error flag. An
    // empty optional means that there is no table, which is distinct from a table without rows.
    std::optional<Dataset> table = PivotTabulation(*this, input, options, m_warningMessages).tabulate(error);
    if (!table) {
        // Clears the text so that an earlier run's success message does not stay beside an empty
        // result.
        m_resultText.clear();
        return Dataset();
    }
    m_resultText = QStringLiteral("Pivot table created");
    return *table;
}

QString TransformPivot::description() const
{
    return QStringLiteral("Create a pivot table to summarize the selected columns.");
}

// Pairs parameter names with whether each can be edited at present. Parameters that are not listed
// get no state from here.
QList<QPair<QString, bool>> TransformPivot::parameterEnabledStates() const
{
    const Parameter *pivotColumns = parameter(PivotColumnsName);
    const Parameter *pivotRows = parameter(PivotRowsName);
    const Parameter *totals = parameter(TotalsName);
    if (!pivotColumns || !pivotRows || !totals)
        return {};
    const int columnLevels = pivotColumns->value().toList().size();
    const int rowLevels = pivotRows->value().toList().size();
    // The total type is a real choice just when both axes have a level, and a delimiter matters
    // once an axis has several. With one column level and two row levels, the delimiter is
    // enabled, and the total type follows the totals checkbox.
    return {{TotalTypeName, totals->boolValue() && columnLevels >= 1 && rowLevels >= 1},
            {DelimiterName, columnLevels > 1 || rowLevels > 1}};
}
