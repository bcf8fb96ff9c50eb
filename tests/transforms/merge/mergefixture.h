#pragma once

#include "fixturetable.h"
#include "runtransform.h"

#include <QList>

// Inputs of merge transforms need identities of their own, to tell which input a result column
// came from.
namespace MergeFixture {

using TransformFixture::Rows;

// The owners of the top and the bottom input's columns.
constexpr int Top = 70;
constexpr int Bottom = 80;

// The first column of each input as the key.
inline const ParameterValues FirstColumns {{"Column_1", "1"}, {"Column_2", "1"}};

// One row a key: the key and the value v1, v2, ... in order.
inline Rows keyedRows(const QStringList &keys)
{
    Rows rows;
    for (int r = 0; r < keys.size(); ++r)
        rows.append({keys.at(r), QStringLiteral("v%1").arg(r + 1)});
    return rows;
}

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
