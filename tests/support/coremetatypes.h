#pragma once

// The core types that test tables of several files carry, declared once so that files compiled
// together in one batch do not declare them twice.

#include "core/dataset.h"
#include "core/enums.h"
#include "core/filetypes.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Dataset)
Q_DECLARE_METATYPE(Delimiter)
Q_DECLARE_METATYPE(FileType)
Q_DECLARE_METATYPE(LineEnding)
Q_DECLARE_METATYPE(NodeStatus)
Q_DECLARE_METATYPE(OutputQuoting)
