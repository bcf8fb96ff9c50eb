#pragma once

// The transform types that test tables of several files carry, declared once so that files
// compiled together in one batch do not declare them twice.

#include "transforms/parameter.h"

#include <QMetaType>

Q_DECLARE_METATYPE(ParameterType)
