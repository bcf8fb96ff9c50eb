/*
 * Appends one column to a copy of the input and fills it with numbers worked out from each row's
 * position alone, never from its cells. The numbers depend on three integer parameters that
 * defineParameters registers by name. execute finds them again under the same names, so they must
 * have been defined, or copied in by clone, before it runs. The input dataset is only read, and a
 * count of the numbered rows ends up in m_resultText.
 */
#include "transforms/row/transformrownum.h"

#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString StartAtName = QStringLiteral("Start_At");
const QString IncrementName = QStringLiteral("Increment");
const QString EveryName = QStringLiteral("Every");

// All three numbers start out as 1, so an untouched transform numbers the rows 1, 2, 3 and so on.
// The caller's range matters most for "Every": execute divides by it, so its minimum has to stay
// above zero.
Parameter *intParameter(const QString &name, const QString &label, int minimum, int maximum,
                        const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Int, name, label, 1);
    parameter->setMinimumInt(minimum);
    parameter->setMaximumInt(maximum);
    parameter->setToolTip(toolTip);
    return parameter;
}

} // namespace

TransformRowNum::TransformRowNum()
    : Transform(TransformType::RowNum)
{ }

QSet<QString> TransformRowNum::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("lines") << QStringLiteral("columns") << QStringLiteral("new")
          << QStringLiteral("starting") << QStringLiteral("every") << QStringLiteral("increments")
          << QStringLiteral("numbering") << QStringLiteral("numbers");
    return words;
}

void TransformRowNum::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);

    auto *newName = new Parameter(ParameterType::Text, NewNameParameterName,
                                  QStringLiteral("New column name"), displayName());
    newName->setToolTip(QStringLiteral("The name for the new column."));
    addParameter(newName);

    const QList<Parameter *> numbers {
        intParameter(StartAtName, QStringLiteral("Start at"), -999999999, 999999999,
                     QStringLiteral("Start numbering at.")),
        intParameter(IncrementName, QStringLiteral("Increment"), -999999, 999999,
                     QStringLiteral("How much to increment by.")),
        intParameter(
            EveryName, QStringLiteral("Every"), 1, 999999999,
            QStringLiteral("How often to increment (e.g. set to 5 to increment once every 5 rows."))};
    for (Parameter *number : numbers) {
        rememberParameter(remember, number);
        addParameter(number);
    }
}

Transform *TransformRowNum::clone() const
{
    return cloneParametersInto(new TransformRowNum);
}

Dataset TransformRowNum::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Dataset &input = upstream.first()->dataset();
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *startAt = parameter(StartAtName);
    const Parameter *increment = parameter(IncrementName);
    const Parameter *every = parameter(EveryName);
    // A missing parameter passes the input through without the new column, whereas a wrong number
    // of inputs gives an empty dataset.
    if (!newName || !startAt || !increment || !every)
        return input;

    Dataset result = input;
    result.appendColumn();
    const ColumnIndex column = result.lastColumn();
    if (!newName->stringValue().isEmpty())
        result.setColumnName(column, newName->stringValue());

    // In 64 bits: a large increment over millions of rows passes the 32-bit range.
    const qint64 start = startAt->intValue();
    const qint64 step = increment->intValue();
    const int rowsPerStep = every->intValue();
    const int rowCount = result.rowCount();
    ColumnWritePass pass(*this, input, true);
    // r counts from 0 and the integer division holds the number still within each group of rows.
    // With start 10, increment 5 and every 2, rows 0 to 4 get 10, 10, 15, 15 and 20. A negative
    // increment counts down in the same way.
    pass.write(result, column, [&](const Dataset::RowView &, int r) {
        return QString::number(qint64(r / rowsPerStep) * step + start);
    });
    m_resultText = QStringLiteral("%1 %2 numbered").arg(formatInteger(rowCount, true), rowNoun(rowCount));
    return result;
}

QString TransformRowNum::description() const
{
    return QStringLiteral("Add a new column with the row number.");
}
