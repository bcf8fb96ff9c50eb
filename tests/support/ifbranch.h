#pragma once

#include "transforms/ifconditions.h"

// A branch of an If chain: where the conditions hold, the value.
inline IfBranch branch(const QList<ColumnCondition> &conditions, const QString &value)
{
    IfBranch result;
    result.conditions = conditions;
    result.value = value;
    return result;
}
