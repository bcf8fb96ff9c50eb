/*
 * Looks up and counts column options by walking the list once per call, and builds the starting
 * list from a dataset's first column.
 */
#include "transforms/columnoptions.h"

#include "core/dataset.h"

#include <algorithm>

QHash<ColumnId, Aggregation> columnOptionsToHash(const QList<ColumnOption> &options)
{
    QHash<ColumnId, Aggregation> hash;
    // insert replaces an earlier value, so the walk must stay in list order.
    for (const ColumnOption &entry : options)
        hash.insert(entry.column, entry.option);
    return hash;
}

QList<ColumnId> columnsWithOption(const QList<ColumnOption> &options, Aggregation option)
{
    QList<ColumnId> columns;
    for (const ColumnOption &entry : options) {
        if (entry.option == option)
            columns.append(entry.column);
    }
    return columns;
}

// Counts entries, not distinct columns: a column listed twice with the option counts as 2.
int countColumnsWithOption(const QList<ColumnOption> &options, Aggregation option)
{
    return int(std::count_if(options.cbegin(), options.cend(),
                             [option](const ColumnOption &entry) { return entry.option == option; }));
}

QList<ColumnOption> defaultColumnOptions(const Dataset &dataset)
{
    // Column index 0 exists only past this check.
    if (dataset.hasNoColumns())
        return {};
    return {{dataset.columnId(ColumnIndex(0)), Aggregation::KeepUnique}};
}
