/*
 * Allocates a Bool parameter, sets its tool tip and hands over the raw pointer.
 */
#include "transforms/boolparameter.h"

#include "transforms/parameter.h"

Parameter *boolParameter(const QString &name, const QString &label, bool value, const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Bool, name, label, value);
    parameter->setToolTip(toolTip);
    return parameter;
}
