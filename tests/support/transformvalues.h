#pragma once

#include <QStringList>
#include <QVariant>

class Parameter;
class Transform;

// A value of the parameter's type that differs from the one it holds, with awkward texts
// (separators, percent signs, markers, non-ASCII, line breaks). Column values name columns 1 to 3
// of the bound node, which must have at least three. Invalid for a type that holds no value (Label) or that
// no tested transform has yet.
QVariant changedParameterValue(const Parameter &parameter);

// Every field of a parameter that a copy must carry, in a fixed order.
QVariantList parameterFields(const Parameter &parameter);

// The names and the labels of a transform's parameters, in order.
QStringList parameterNames(const Transform &transform);
QStringList parameterLabels(const Transform &transform);
