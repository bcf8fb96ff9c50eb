/*
 * Inserts new rows beside existing ones by writing out the finished table as a list of row
 * positions. For each input row execute() decides whether it is selected and how many new rows it
 * gets, then adds the row's own position and those of its new rows in output order. Blank and user
 * defined rows all point at one extra row after the input's last, so that row must be appended
 * before the list is applied. A fixed number of new rows is checked for size up front, while
 * numbers read from a column are checked as the list grows.
 */
#include "transforms/row/transformnewrows.h"

#include "core/columnanalysis.h"
#include "core/numbers.h"
#include "core/progressstep.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/row/rowcondition.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <limits>
#include <optional>
#include <vector>

namespace {

// Used both to add the parameters and to find them again. If one of them is not found, execute()
// returns an empty table and reports no changes.
const QString NumberHowName = QStringLiteral("Number_How_Name");
const QString NumberColName = QStringLiteral("Number_Col_Name");
const QString NumberConstName = QStringLiteral("Number_Const_Name");
const QString AsName = QStringLiteral("As_Name");
const QString UserDefinedRowValueName = QStringLiteral("User_Defined_Row_Value");
const QString LocationName = QStringLiteral("Location_Name");
const QString ForName = QStringLiteral("For_Name");
const QString MatchColumnName = QStringLiteral("Match_Column_Name");
const QString NewRowsMatchTypeName = QStringLiteral("Match_Type_Name");
const QString MatchValueName = QStringLiteral("Match_Value_Name");
const QString MatchCaseSensitiveName = QStringLiteral("Match_Case_Sensitive");

// Selection indexes.
enum NumberHow { SameForEveryRow = 0, FromColumn = 1 };
// Each value is the position of a choice in the list that defineParameters() passes for that
// parameter, so the two must be reordered together. Blank rows need no test of their own: whatever
// is neither copied nor user defined gets empty cells.
enum NewRowKind { BlankRows = 0, CopiedRows = 1, UserDefinedRows = 2 };
enum Location { Above = 0, Below = 1 };
enum ForRows { EveryRow = 0, RowsWhere = 1, FirstRow = 2, LastRow = 3 };

} // namespace

TransformNewRows::TransformNewRows()
    : Transform(TransformType::NewRows)
{ }

QSet<QString> TransformNewRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("new") << QStringLiteral("inserts") << QStringLiteral("duplicate")
          << QStringLiteral("blank") << QStringLiteral("above") << QStringLiteral("below")
          << QStringLiteral("separators") << QStringLiteral("copy");
    return words;
}

void TransformNewRows::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    // Shared ending for parameters whose value may be remembered. The two column parameters are
    // added without it and so are never passed to rememberParameter().
    const auto remembered = [this, remember](Parameter *parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };

    remembered(new Parameter(ParameterType::Selection, NumberHowName, QStringLiteral("Number added"),
                             QStringLiteral("Same for every row"),
                             QStringList {"Same for every row", "Set from a column"}),
               QStringLiteral("How to set the number of new rows to add per original row."));

    auto *numberColumn
        = new Parameter(ParameterType::SingleColumn, NumberColName, QStringLiteral("Number column"), input);
    numberColumn->setDefaultColumns();
    numberColumn->setToolTip(
        QStringLiteral("Select the column to get the number of new rows to add per original row."));
    addParameter(numberColumn);

    // With the default of 0 the transform hands its input on unchanged. The maximum still fits an
    // int, also after the 1 that execute() adds for the original row.
    auto *numberConst = new Parameter(ParameterType::Int, NumberConstName, QStringLiteral("Number value"), 0);
    numberConst->setMinimumInt(0);
    numberConst->setMaximumInt(999999999);
    numberConst->setHighlightIfZero(true);
    remembered(numberConst, QStringLiteral("The number of new rows to add for each original row."));

    remembered(new Parameter(ParameterType::Selection, AsName, QStringLiteral("As"),
                             QStringLiteral("Blank row(s)"),
                             QStringList {"Blank row(s)", "Copied row(s)", "User defined row(s)"}),
               QStringLiteral("Whether to add as blank rows, copied or user defined rows."));
    remembered(new Parameter(ParameterType::Text, UserDefinedRowValueName, QStringLiteral("With value"),
                             QStringLiteral("---")),
               QStringLiteral("The user defined value for each column of the new row."));
    remembered(new Parameter(ParameterType::Selection, LocationName, QStringLiteral("Location"),
                             QStringLiteral("Above each row"),
                             QStringList {"Above each row", "Below each row"}),
               QStringLiteral("Whether to add new rows above or below existing rows."));
    remembered(new Parameter(ParameterType::Selection, ForName, QStringLiteral("For"),
                             QStringLiteral("Every row"),
                             QStringList {"Every row", "Rows where", "First row", "Last row"}),
               QStringLiteral("Which rows to create new rows from."));

    auto *matchColumn
        = new Parameter(ParameterType::SingleColumn, MatchColumnName, QStringLiteral("Column"), input);
    matchColumn->setNoneText(QStringLiteral("<Any>"));
    // Leaving the column unselected is a valid choice here, shown as "<Any>", whereas the number
    // column has no such setting.
    matchColumn->setColumnRequired(false);
    matchColumn->setDefaultColumns();
    matchColumn->setToolTip(QStringLiteral("Select the column to match."));
    addParameter(matchColumn);

    // The operator's enum value doubles as its position in this list, which is how the default
    // text is found.
    const QStringList operators = valueOperatorChoices(true);
    remembered(new Parameter(ParameterType::Selection, NewRowsMatchTypeName, QStringLiteral("Matches"),
                             operators.at(int(ValueOperator::EqualTo)), operators),
               QStringLiteral("The match type."));
    auto *matchValue = new Parameter(ParameterType::Text, MatchValueName, QStringLiteral("Value"), QString());
    matchValue->setHighlightIfEmpty(false);
    remembered(matchValue, QStringLiteral("The match value."));
    remembered(
        new Parameter(ParameterType::Bool, MatchCaseSensitiveName, QStringLiteral("case sensitive"), true),
        QStringLiteral("Check for case sensitive text matching."));
}

Transform *TransformNewRows::clone() const
{
    return cloneParametersInto(new TransformNewRows);
}

// The cheap exits and refusals come first, then everything that can be prepared once, then the
// loop that fills the list of positions, and last the table made from it. Each refusal returns an
// empty table.
Dataset TransformNewRows::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *numberHow = parameter(NumberHowName);
    const Parameter *numberColumn = parameter(NumberColName);
    const Parameter *numberConst = parameter(NumberConstName);
    const Parameter *as = parameter(AsName);
    const Parameter *userValue = parameter(UserDefinedRowValueName);
    const Parameter *location = parameter(LocationName);
    const Parameter *forRows = parameter(ForName);
    const Parameter *matchColumn = parameter(MatchColumnName);
    const Parameter *matchType = parameter(NewRowsMatchTypeName);
    const Parameter *matchValue = parameter(MatchValueName);
    const Parameter *matchCaseSensitive = parameter(MatchCaseSensitiveName);
    if (upstream.size() != 1)
        return Dataset();
    if (!numberHow || !numberColumn || !numberConst || !as || !userValue || !location || !forRows
        || !matchColumn || !matchType || !matchValue || !matchCaseSensitive) {
        m_resultText = QStringLiteral("No changes");
        return Dataset();
    }

    const Dataset input = upstream.first()->dataset();
    const bool fromColumn = numberHow->selectionIndex() == FromColumn;
    const int constant = numberConst->intValue();
    // Leaves before the match value is looked at, so an unusable pattern is not reported while no
    // rows would be added. The input is returned with its marks, which the normal end of the run
    // clears.
    if (!fromColumn && constant == 0) {
        m_resultText = QStringLiteral("No changes");
        return input;
    }
    // Counts every row as selected, which gives an upper limit for each choice of 'For': 1,000
    // rows with 4 new ones each make 5,000. The product is taken in 64 bits because 3,000,000 rows
    // with 1,000 new ones each already exceed an int. Numbers from a column are not known yet and
    // are checked in the loop.
    if (!fromColumn
        && ResultSize(qint64(input.rowCount()) * (qint64(constant) + 1), input.columnCount())
               .refuses(ResultSize::parameterCause(*numberConst), m_warningMessages, error))
        return Dataset();

    const int rowCount = input.rowCount();
    const int kind = as->selectionIndex();
    const bool above = location->selectionIndex() == Above;
    const int selection = forRows->selectionIndex();
    const int columnCount = input.columnCount();
    const QString userCell = kind == UserDefinedRows ? userValue->stringValue() : QString();
    const FilterTerms terms = singleConditionTerms(*matchColumn, *matchType, matchValue->stringValue());
    // The match value matters only for "Rows where", so a leftover pattern does not stop the other
    // choices. There is a single condition, hence the fixed label.
    if (selection == RowsWhere
        && refusesConditionPatterns(
            terms.conditions, input, [](int) { return QStringLiteral("'Value'"); }, m_warningMessages, error))
        return Dataset();
    const ColumnReferences references = headerIndexHash(input);
    // Dates are detected only when rows will be tested, which spares the other choices a look
    // through the column.
    const DateFormatMap dateFormats = selection == RowsWhere && rowCount > 0
        ? detectDateFormats(input, terms.columnIndexSet(input))
        : DateFormatMap();
    const bool caseSensitive = matchCaseSensitive->boolValue();
    // The parameter counts columns from 1, so column 3 becomes index 2. The isValid() checks keep
    // an index that names no column away from the header and the cells.
    const ColumnIndex countColumn(numberColumn->columnIndexValue() - 1);
    const QString countColumnName = countColumn.isValid() ? input.columnName(countColumn) : QString();

    // Prepared once for the run, not once per row.
    std::optional<PreparedFilterTerms> test;
    // Stays empty for the other choices; the loop dereferences it only in the RowsWhere case.
    if (selection == RowsWhere)
        test.emplace(terms, input, references, dateFormats, caseSensitive, false);

    // Number cells that add no rows.
    CellExamples nonNumeric;
    CellExamples negative;
    qint64 added = 0;
    RegexGiveUpWatch giveUps;
    // The result's rows are picks of the input's, a row repeated for each copy; a blank or user
    // defined row is one more row after the input's, picked for each new row.
    const int newRow = kind == CopiedRows ? -1 : rowCount;
    // Holds positions in output order. In a table of 3 rows, numbered 0 to 2, a blank row is
    // position 3; one blank row below each row gives 0, 3, 1, 3, 2, 3.
    std::vector<int> picks;
    picks.reserve(size_t(rowCount));
    Dataset::RowWalk walk(input, RowIndex(0));
    for (int r = 0; r < rowCount; ++r) {
        emitRowProgress(r, rowCount);
        const RowIndex row(r);
        // Taken for every row, before the selection is known, because the walk advances by one row
        // per call and would otherwise fall behind r.
        const Dataset::RowView cells = walk.next();
        // Set before the test, so that a regular expression given up on is tied to the row being
        // tested.
        giveUps.setRow(r);
        bool selected = false;
        switch (selection) {
        case EveryRow:
            selected = true;
            break;
        case RowsWhere:
            selected = test->rowPasses(row, cells);
            // Asked after each row, so the run ends at the first row whose test was given up
            // instead of treating it as a mismatch.
            if (giveUps.refuses(m_warningMessages, error))
                return Dataset();
            break;
        case FirstRow:
            selected = r == 0;
            break;
        case LastRow:
            selected = row == input.lastRow();
            break;
        }
        // A row that is not selected still belongs in the result, once and without new rows.
        if (!selected) {
            picks.push_back(r);
            continue;
        }

        int count = constant;
        if (fromColumn) {
            // Starts from 0, so a cell that gives no usable number adds nothing while its row is
            // kept. A cell "3" adds three rows; "x" and "-2" add none and are noted for the
            // warnings after the loop.
            count = 0;
            if (countColumn.isValid() && countColumn.value() < columnCount) {
                const QString &cell = input.cell(row, countColumn);
                bool ok = false;
                const int value = parseInt(cell, false, false, &ok);
                if (!ok)
                    nonNumeric.addCell(cell, countColumnName, r);
                else if (value < 0)
                    negative.addCell(cell, countColumnName, r);
                else
                    count = value;
            }
        }

        // The row's own position goes in before its new rows here, or after them further down. For
        // row 1 with two blank rows in a 4-row table that is 1, 4, 4 for below and 4, 4, 1 for
        // above.
        if (!above)
            picks.push_back(r);
        // One cell can ask for billions of rows, so the memory check must run while they grow.
        const double fraction = double(r) / rowCount;
        const int copy = kind == CopiedRows ? r : newRow;
        // A count of 0 skips this loop, and the row is then listed just once.
        for (int i = 0; i < count; ++i) {
            picks.push_back(copy);
            ++added;
            // Progress and size are looked at once per DefaultEvery new rows, which is why the
            // limit lies that far below the largest int. The size asked for includes what this row
            // still needs: placed above, with a count of 5 and i at 1, three copies and the row
            // itself remain, which is 5 - 1 = 4. Only the number column is named as the cause, as
            // a constant was checked before the loop.
            if (added % ProgressStep::DefaultEvery == 0) {
                emitProgress(fraction);
                // A table counts its rows in an int.
                if (picks.size() >= size_t(std::numeric_limits<int>::max() - ProgressStep::DefaultEvery)
                    && ResultSize(qint64(picks.size()) + count - i, columnCount)
                           .refuses(ResultSize::parameterCause(*numberColumn), m_warningMessages, error))
                    return Dataset();
            }
        }
        if (above)
            picks.push_back(r);
    }

    Dataset result = input;
    result.mutableMarks() = TableMarks();
    // Without new rows the list would name each input row once in order, so the copy of the input
    // serves as it is.
    if (added > 0) {
        // Copied rows have -1 here and need no extra row. For the other kinds one appended row is
        // enough, with the same text in each column, however many new rows refer to it.
        if (newRow >= 0) {
            QStringList cells;
            for (int c = 0; c < columnCount; ++c)
                cells.append(userCell);
            result.appendRow(cells, true);
        }
        // Only listed positions survive, so the appended row appears exactly as often as it was
        // picked and leaves no stray copy at the end.
        result.selectRows(picks);
    }

    // The parameter `kind` hides the row kind of the same name outside. All texts go into a single
    // arg() call, so a "%1" inside the label is not replaced in turn.
    const auto heading = [&](const QString &kind, int count) {
        return QStringLiteral("'%1' has %2 %3 %4:")
            .arg(numberColumn->label(), QString::number(count), kind, CellExamples::valueNoun(count));
    };
    m_warningMessages += nonNumeric.block(heading(QStringLiteral("non-numeric"), nonNumeric.count()), true);
    m_warningMessages += negative.block(heading(QStringLiteral("negative"), negative.count()), true);
    if (input.hasHeader())
        result.setHeader(input.headerList());
    // Counts the inserted rows alone, not the rows of the result.
    m_resultText = added > 0
        ? QStringLiteral("%1 new %2 added").arg(formatInteger(added, true), rowNoun(added))
        : QStringLiteral("No changes");
    return result;
}

QString TransformNewRows::description() const
{
    return QStringLiteral("Add new rows.");
}

QList<QPair<QString, bool>> TransformNewRows::parameterEnabledStates() const
{
    // Each group is added only if the parameters it depends on exist, so a missing one shortens
    // the list instead of emptying it.
    QList<QPair<QString, bool>> states;
    if (const Parameter *numberHow = parameter(NumberHowName)) {
        // Exactly one of the two sources for the number of rows is enabled at a time.
        const bool fromColumn = numberHow->selectionIndex() == FromColumn;
        states.append({NumberConstName, !fromColumn});
        states.append({NumberColName, fromColumn});
    }
    const Parameter *forRows = parameter(ForName);
    const Parameter *matchType = parameter(NewRowsMatchTypeName);
    if (forRows && matchType) {
        const bool rowsWhere = forRows->selectionIndex() == RowsWhere;
        states.append({MatchColumnName, rowsWhere});
        states.append({NewRowsMatchTypeName, rowsWhere});
        states.append({MatchCaseSensitiveName, rowsWhere});
        // The value depends on the match type as well as on "Rows where", so it can be disabled
        // while the other match settings are enabled.
        states.append({MatchValueName, conditionValueEnabled(rowsWhere, *matchType)});
    }
    if (const Parameter *as = parameter(AsName)) {
        // Copies are identical to their original, so placing them above or below gives the same
        // table: row 1 with two copies is 1, 1, 1 either way.
        states.append({LocationName, as->selectionIndex() != CopiedRows});
        states.append({UserDefinedRowValueName, as->selectionIndex() == UserDefinedRows});
    }
    return states;
}
