#pragma once

#include "typedindex.h"

#include <QList>
#include <QString>

// References to a column of the current row inside a text option: "$(" followed
// by the column's trimmed display name or its 1-based number, then ")".
// Dataset::substituteColumnReferences puts the row's values in.

QString columnNumberReference(ColumnIndex column);
QString columnNameReference(const QString &name);
// 1-based numbers to indexes, unchecked: 0 gives the invalid index.
QList<ColumnIndex> columnIndexesFromNumbers(const QList<int> &numbers);
