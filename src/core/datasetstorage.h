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
};
