#pragma once

#include "dataset.h"

#include <vector>

// What a writer of whole columns, and a test that checks which storage form a table kept, may see
// of how a Dataset stores its cells. Everything else reads and writes through Dataset's own names,
// whatever the form.
class DatasetStorage
{
public:
    using ColumnCells = Dataset::ColumnCells;

    static bool holdsTextBlocks(const Dataset &dataset) { return dataset.holdsTextBlocks(); }
    static void setColumnParts(Dataset &dataset, ColumnIndex c, std::vector<ColumnCells> parts, int partRows)
    {
        dataset.setColumnParts(c, std::move(parts), partRows);
    }
    // The same in two steps, for columns written on threads: joinParts may run on any thread
    // while the table stays as it is, and setColumnParts takes what it made on the table's own.
    using JoinedParts = Dataset::JoinedParts;
    static JoinedParts joinParts(const Dataset &dataset, std::vector<ColumnCells> parts, int partRows)
    {
        return dataset.joinParts(std::move(parts), partRows);
    }
    static void setColumnParts(Dataset &dataset, ColumnIndex c, JoinedParts joined)
    {
        dataset.setColumnParts(c, std::move(joined));
    }
};
