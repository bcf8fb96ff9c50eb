#pragma once

#include "transforms/filterterms.h"

#include <QStringList>

class Parameter;

// The one-condition row test that Slice and New Rows build from a column, an operator and a
// value parameter.

// The operator texts of a selection parameter, in operator order; its index is the operator.
QStringList valueOperatorChoices(bool includeEmptyTests);

// Keep, match any and the single condition: the column's id (null for any column), the operator
// of the selection's index and the operand as written.
FilterTerms singleConditionTerms(const Parameter &column, const Parameter &op, const QString &operand);

// Whether the value parameter of a condition is in use: the condition is used and its operator
// takes a value.
bool conditionValueEnabled(bool conditionUsed, const Parameter &op);
