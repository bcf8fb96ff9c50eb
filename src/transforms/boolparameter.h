#pragma once

#include <QString>

class Parameter;

// A check-box option with its starting value and tool tip, owned by the caller until added.
Parameter *boolParameter(const QString &name, const QString &label, bool value, const QString &toolTip);
