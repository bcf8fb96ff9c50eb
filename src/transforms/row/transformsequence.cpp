/*
 * Turns the user's settings into a SequenceCompletion::Options value and lets SequenceCompletion
 * work out the new rows. execute first checks the column and, for dates, finds the column's date
 * format; when either check fails it adds a warning and returns the input unchanged. Integers and
 * dates share one path because dates are passed on as day numbers. The selection indexes tie the
 * methods together: defineParameters sets the order of the choices, and execute, usesDates and
 * parameterEnabledStates interpret it.
 */
#include "transforms/row/transformsequence.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "services/settings.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/row/sequencecompletion.h"
#include "transforms/upstreamnode.h"

#include <optional>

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
// Has to match the order of boundChoices in defineParameters, which serves both the minimum and
// the maximum.
enum Bound { FromData = 0, UserDefined = 1 };

// The first choice becomes the default, so reordering a list changes the default as well as the
// meaning of the stored index.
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
    // May be null when nothing is connected; the column parameter below is then created without an
    // input node.
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();
    // Remembering comes before adding, for every parameter except the column, which is tied to one
    // particular input and goes through addParameter alone.
    const auto add = [this, remember](Parameter *parameter) {
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };
    const auto intBound = [](const QString &name, const QString &label, int value, const QString &toolTip) {
        auto *parameter = new Parameter(ParameterType::Int, name, label, value);
        parameter->setToolTip(toolTip);
        return parameter;
    };
    // The default is the day on which the parameters are defined, so it differs from one day to
    // the next.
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
    // Each bound exists twice under the same label, once as an integer and once as a date.
    // parameterEnabledStates enables at most one of the pair, depending on the kind of sequence.
    add(intBound(MinimumIntName, QStringLiteral("Minimum value"), 0, minimumToolTip));
    add(dateBound(MinimumDateName, QStringLiteral("Minimum value"), minimumToolTip));
    add(selection(MaximumTypeName, QStringLiteral("Maximum"), boundChoices,
                  QStringLiteral("How to set the maximum value for missing rows to add.")));
    add(intBound(MaximumIntName, QStringLiteral("Maximum value"), 100, maximumToolTip));
    add(dateBound(MaximumDateName, QStringLiteral("Maximum value"), maximumToolTip));
    add(selection(OrderName, QStringLiteral("Order"), {"Ascending", "Descending"},
                  QStringLiteral("The order to sort results using the selected column.")));
    // The order of these choices must follow SequenceCompletion::NewValues, because execute casts
    // the index to that type and parameterEnabledStates compares it with UserDefined.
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
    // Returns that hand back rows go through here so that the result text always fits the dataset.
    // The difference is taken in 64 bits, and a return of the unchanged input reads "No changes".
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
    // The parameter counts columns from 1 and ColumnIndex from 0, so the first column becomes 0.
    // The range check also catches a choice that points past the last column of the present input.
    const ColumnIndex c(column->columnIndexValue() - 1);
    if (!c.isValid() || c.value() >= input.columnCount()) {
        m_warningMessages.append(
            QStringLiteral("Set '%1' to the column containing missing %2 values.")
                .arg(column->label(), dates ? QStringLiteral("date") : QStringLiteral("integer")));
        return finish(result);
    }
    QString format;
    // The date test runs only for date sequences and fills in format, which is used again for the
    // completion and for the text of a date bound. Without a format the cells can't be read as
    // dates, so nothing is added.
    if (dates && !isDateColumn(input, c, appSettings()->dateFormatList(), &format, 50)) {
        m_warningMessages.append(QStringLiteral("Can't establish date format for values in the '%1' column.")
                                     .arg(input.columnName(c)));
        return finish(result);
    }
    // Only a warning: the completion still goes ahead with the format that was found.
    if (dates)
        warnOfDoubtfulDateFormat(format, QStringLiteral("the preferences' supported date formats"),
                                 m_warningMessages);

    SequenceCompletion::Options options;
    options.column = c;
    options.dates = dates;
    options.format = format;
    options.minimumFromData = minimumType->selectionIndex() == FromData;
    options.maximumFromData = maximumType->selectionIndex() == FromData;
    // Julian day numbers rise by one per day, so a missing day is a missing integer: a Friday and
    // the following Monday are 3 apart, with two values between them. Both numbers are filled in
    // even when a bound comes from the data; the two FromData flags carry that choice.
    options.minimum = dates ? minimumDate->dateValue().toJulianDay() : minimumInt->intValue();
    options.maximum = dates ? maximumDate->dateValue().toJulianDay() : maximumInt->intValue();
    options.ascending = order->selectionIndex() == 0;
    options.newValues = SequenceCompletion::NewValues(as->selectionIndex());
    options.userValue = userValue->stringValue();
    // Picks the setting to name as the cause of the result's size. A user-defined maximum comes
    // first, then a user-defined minimum, and with both bounds from the data the column itself is
    // named. If both bounds are user-defined, only the maximum is mentioned.
    const Parameter *bound = !options.maximumFromData ? (dates ? maximumDate : maximumInt)
        : !options.minimumFromData                    ? (dates ? minimumDate : minimumInt)
                                                      : nullptr;
    options.sizeCause = !bound ? QStringLiteral("The sequence of column '%1'").arg(input.columnName(c))
        : dates ? QStringLiteral("'%1' %2").arg(bound->label(), bound->dateValue().toString(format))
                : ResultSize::parameterCause(*bound);
    const std::optional<Dataset> completed
        = SequenceCompletion(*this, input, options, m_warningMessages).complete(error);
    // No dataset means the completion did not succeed. finish is skipped here, because comparing
    // an empty result with the input would report a negative number of added rows.
    if (!completed)
        return Dataset();
    return finish(*completed);
}

QString TransformSequence::description() const
{
    return QStringLiteral("Add missing rows from a sequence.");
}

bool TransformSequence::usesDates() const
{
    // The answer follows the current selection, so it can change while the transform exists.
    // Before the parameters are defined it is false.
    const Parameter *how = parameter(HowName);
    return how && how->selectionIndex() == MissingDates;
}

QList<QPair<QString, bool>> TransformSequence::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    const Parameter *how = parameter(HowName);
    const Parameter *minimumType = parameter(MinimumTypeName);
    const Parameter *maximumType = parameter(MaximumTypeName);
    // The four bound fields depend on two choices at once. With missing dates, a user-defined
    // minimum and a maximum from the data, only the minimum date is enabled. A bound taken from
    // the data disables both of its fields.
    if (how && minimumType && maximumType) {
        const bool dates = how->selectionIndex() == MissingDates;
        const bool userMinimum = minimumType->selectionIndex() == UserDefined;
        const bool userMaximum = maximumType->selectionIndex() == UserDefined;
        states.append({MinimumIntName, !dates && userMinimum});
        states.append({MaximumIntName, !dates && userMaximum});
        states.append({MinimumDateName, dates && userMinimum});
        states.append({MaximumDateName, dates && userMaximum});
    }
    // Tested apart from the bounds, as it depends on one parameter only: the text field is enabled
    // just for user-defined new values.
    if (const Parameter *as = parameter(SequenceAsName))
        states.append({SequenceUserDefinedRowValueName,
                       as->selectionIndex() == int(SequenceCompletion::NewValues::UserDefined)});
    return states;
}
