/*
 * Sets a transform's options by name for the tests, turning column numbers counted from 1 into the
 * variants that the option's own Parameter builds. The name must be one the transform defines, and
 * its input must have columns before a column option is set, because the numbers are resolved at
 * once.
 */
#include "transformsetup.h"

#include "transforms/parameter.h"
#include "transforms/parameter_records.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"

void setValue(Transform &transform, const char *name, const QVariant &value)
{
    transform.parameter(QString::fromLatin1(name))->setValue(value);
}

void setColumn(Transform &transform, const char *name, int number)
{
    Parameter *parameter = transform.parameter(QString::fromLatin1(name));
    parameter->setValue(parameter->columnVariant(number));
}

void setColumns(Transform &transform, const char *name, const QList<int> &numbers)
{
    Parameter *parameter = transform.parameter(QString::fromLatin1(name));
    if (parameter->type() == ParameterType::SingleColumn) {
        // A one-column option takes the front of the list, so the list must not be empty here.
        parameter->setValue(parameter->columnVariant(numbers.first()));
    } else if (parameter->type() == ParameterType::SortColumns
               || parameter->type() == ParameterType::PivotColumns) {
        QList<SortColumnsItem> items;
        // Each number becomes a level of its own, in the order given: {3, 1} puts column 3 first.
        for (const int number : numbers)
            items.append({parameter->columnIdForIndex(number), true});
        parameter->setValue(sortColumnsToVariant(items));
    } else {
        parameter->setValue(parameter->columnsVariant(numbers));
    }
}
