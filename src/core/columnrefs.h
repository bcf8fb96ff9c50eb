#pragma once

#include "typedindex.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Dataset;

// References to a column of the current row inside a text option: "$(" followed
// by the column's trimmed display name or its 1-based number, then ")".

QString columnNumberReference(ColumnIndex column);
QString columnNameReference(const QString &name);
// 1-based numbers to indexes, unchecked: 0 gives the invalid index.
QList<ColumnIndex> columnIndexesFromNumbers(const QList<int> &numbers);

// The one pass of substituteColumnReferences over text, with each reference that names
// one of the first columnCount columns replaced by replacement(column, key), key being the text
// between the parentheses. A text put in is never searched again.
QString replaceColumnReferences(const QHash<QString, ColumnIndex> &references, int columnCount,
                                const QString &text,
                                const std::function<QString(ColumnIndex, const QString &)> &replacement);

// Whether text holds something that may be a reference: substituteColumnReferences gives any
// other text back as it stands.
bool mayHoldColumnReferences(const QString &text);

// text with each reference to a column of dataset replaced by that column's value in row, in one
// pass; references come from headerIndexHash.
QString substituteColumnReferences(const Dataset &dataset, const QHash<QString, ColumnIndex> &references,
                                   RowIndex row, const QString &text);

// What the references of a text resolve to against a dataset's display headers.
struct ColumnReferenceUse
{
    // Each column once: those named by their trimmed header, in column order, then those named
    // by number.
    QList<ColumnIndex> columns;
    // The name references ("$(name)") that more than one column answers, in column order.
    QStringList ambiguous;
};
ColumnReferenceUse columnReferenceUse(const Dataset &dataset, const QString &text);
