/*
 * Appends a column that holds, for each row, the running total of one column so far, either over
 * all rows or separately for each value of a second column. execute copies the input, writes the
 * new column in a single ordered pass, and then names it and reports what was added and what was
 * not numeric. The totals live outside the row function and carry over from row to row, so the
 * result depends on the rows being visited from first to last.
 */
#include "transforms/analysis/transformtotal.h"

#include "core/numbers.h"
#include "core/runningsum.h"
#include "transforms/cellexamples.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>

#include <cmath>

namespace {

// The key under which defineParameters adds the grouping column and execute finds it again.
const QString TotalByName = QStringLiteral("By");

} // namespace

TransformTotal::TransformTotal()
    : Transform(TransformType::Total)
{ }

QSet<QString> TransformTotal::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("sumif") << QStringLiteral("columns") << QStringLiteral("rows")
          << QStringLiteral("by") << QStringLiteral("cumulative") << QStringLiteral("running")
          << QStringLiteral("totals");
    return words;
}

// Adds the name parameters, the column to total and the optional grouping column. execute gives up
// if one of them is missing.
void TransformTotal::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("Create a running total for this column."));
    addParameter(column);

    auto *by = new Parameter(ParameterType::SingleColumn, TotalByName, QStringLiteral("By"), input);
    by->setColumnRequired(false);
    by->setToolTip(QStringLiteral("Maintain a separate running total for each value in this column.\n"
                                  "Leave as %1 if you only want a single running total.")
                       .arg(by->noneText()));
    addParameter(by);
}

Transform *TransformTotal::clone() const
{
    return cloneParametersInto(new TransformTotal);
}

// Returns an empty dataset if the input or a parameter is missing. With no column chosen it still
// returns the copy with an appended column named from "Total", and reports a count of 0.
Dataset TransformTotal::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *by = parameter(TotalByName);
    if (upstream.size() != 1 || !parameter(AutoNewNameParameterName) || !parameter(NewNameParameterName)
        || !column || !by)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    // The new column goes at the end of the copy, so the column numbers of the input stay right
    // for the result.
    Dataset result = input;
    result.appendColumn();
    const ColumnIndex target = result.lastColumn();
    const int columnNumber = column->columnIndexValue();
    int count = 0;
    CellExamples nonNumeric(4);
    int tooLarge = 0;
    if (columnNumber > 0) {
        const ColumnIndex source(columnNumber - 1);
        // Column numbers start at 1, so a value of 0 becomes -1, which is not a valid index and
        // selects the single total.
        const ColumnIndex byColumn(by->columnIndexValue() - 1);
        RunningSum total;
        QHash<QString, RunningSum> totals;
        // Each total adds the row to those before it, so the rows are read in order on this thread.
        const NumberReader numbers;
        const NumberWriter writer;
        ColumnWritePass pass(*this, input, false);
        pass.write(result, target, [&](const Dataset::RowView &cells, int r) {
            const QString text = cells.text(source.value());
            bool ok = false;
            const double value = numbers.read(text, &ok);
            // The hash makes a new total the first time a value is seen, and empty cells share a
            // group of their own. For the rows a 1, b 2, a 3 the cells are 1, 2, 4, or 1, 3, 6
            // without grouping. The pointer is used for this row alone, since a later insertion
            // may move the entries.
            RunningSum *current = byColumn.isValid() ? &totals[cells.text(byColumn.value())] : &total;
            if (ok) {
                current->add(value, text);
                ++count;
            } else {
                // A cell that is not a number leaves the total as it was, so the row repeats the
                // total so far. It is not counted as totalled, and the message numbers rows from
                // 1.
                nonNumeric.addMade([&] {
                    return QStringLiteral("'%1' is not a numerical value in row %2.")
                        .arg(text, QString::number(r + 1));
                });
            }
            // A total beyond the range of numbers leaves its cell empty; later rows may bring it back.
            const QString sum = writer.writeResult(current->value());
            if (sum.isNull())
                ++tooLarge;
            return sum;
        });
    }
    m_warningMessages.append(nonNumeric.lines(false));
    if (tooLarge > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(tooLarge));

    // The source header is still at its old position, as the new column was appended after it. A
    // column called Price gives "Total Price".
    const QString automaticName = columnNumber > 0
        ? QStringLiteral("Total %1").arg(result.headers().at(columnNumber - 1))
        : QStringLiteral("Total");
    setLastColumnName(result, newColumnName(*this, automaticName));
    m_resultText = QStringLiteral("%1 %2 totalled")
                       .arg(formatInteger(count, true),
                            countNoun(count, QStringLiteral("row"), QStringLiteral("rows")));
    return result;
}

QString TransformTotal::description() const
{
    return QStringLiteral("Add a new column with a running (cumulative) total of the selected column.");
}

// The answer comes entirely from the shared name parameter helper; the two column parameters get
// no rule of their own here.
QList<QPair<QString, bool>> TransformTotal::parameterEnabledStates() const
{
    return newNameEnabledStates(*this);
}
