#pragma once

#include "core/columnid.h"
#include "core/enums.h"
#include "transforms/parameter_records.h"

#include <QHash>
#include <QList>

class Dataset;

// List operations on the column options of a UniqueColumns value.

// The option of each listed column; a later entry for the same column wins.
QHash<ColumnId, Aggregation> columnOptionsToHash(const QList<ColumnOption> &options);
// The columns whose entry has this option, in list order.
QList<ColumnId> columnsWithOption(const QList<ColumnOption> &options, Aggregation option);
int countColumnsWithOption(const QList<ColumnOption> &options, Aggregation option);
// The dataset's first column as the only key column; nothing for a dataset without columns.
QList<ColumnOption> defaultColumnOptions(const Dataset &dataset);
