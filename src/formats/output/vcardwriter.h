#pragma once

#include "textwriters.h"

// One card per row: each column becomes a property line named after the column. A line
// break inside a value becomes a space and ':' is written as "\:"; names, commas,
// semicolons and backslashes are written as they are.
WriteResult writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                       LineEnding lineEnding, ProgressSink *node);
