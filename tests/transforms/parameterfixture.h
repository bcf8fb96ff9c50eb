#pragma once

#include "core/columnid.h"

#include <QVariant>

// The parameter tests bind their parameters to a node with this id.
namespace ParameterFixture {

constexpr int nodeId = 7;

// The value of a column parameter naming the node's column with this serial.
inline QVariant col(int serial)
{
    return ColumnId(nodeId, uint(serial)).toVariant();
}

} // namespace ParameterFixture
