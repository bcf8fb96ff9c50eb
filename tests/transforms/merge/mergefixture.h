#pragma once

#include "fixturetable.h"

#include <QList>

// Inputs of merge transforms need identities of their own, to tell which input a result column
// came from.
namespace MergeFixture {

using TransformFixture::Rows;

// TransformFixture::table with the column identities (owner, 1), (owner, 2), ...
inline Dataset ownedTable(int owner, const QStringList &header, const Rows &rows)
{
    Dataset dataset = TransformFixture::table(header, rows);
    QList<ColumnId> ids;
    for (int c = 0; c < dataset.columnCount(); ++c)
        ids.append(ColumnId(owner, uint(c + 1)));
    dataset.setColumnIds(ids);
    return dataset;
}

inline QList<ColumnId> ownedIds(int owner, const QList<int> &serials)
{
    QList<ColumnId> ids;
    for (const int serial : serials)
        ids.append(ColumnId(owner, uint(serial)));
    return ids;
}

} // namespace MergeFixture
