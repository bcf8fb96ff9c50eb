#pragma once

#include <QVariant>

class Parameter;

// A value of the parameter's type that differs from the one it holds, with awkward texts
// (separators, percent signs, markers, non-ASCII, line breaks). Column values name columns 1 to 3
// of the bound node, which must have at least three. Invalid for a type no
// transform family with shared checks has.
QVariant changedParameterValue(const Parameter &parameter);

// Every field of a parameter that a copy must carry, in a fixed order.
QVariantList parameterFields(const Parameter &parameter);
