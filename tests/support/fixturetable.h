#pragma once

#include "core/columnid.h"
#include "core/dataset.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Small tables for transform tests: columns get the fixed identities (90, n), so
// parameter values can name columns before a run and results can be checked after it.
namespace TransformFixture {

using Rows = QList<QStringList>;

// Column numbers for conditions: any column, and one that no fixture table has.
constexpr int AnyColumn = -1;
constexpr int VanishedColumn = 99;

ColumnId fixtureColumn(int column);
// The value of a columns option naming these 0-based columns of a table.
QVariant fixtureColumns(const QList<int> &columns);
// Without a header the width comes from the first row.
Dataset table(const QStringList &header, const Rows &rows);
Rows rowsOf(const Dataset &dataset);
// The identities of a result's columns: a number from 0 is that column of a fixture table, -n the
// n-th column that the transform item with this id created.
QList<ColumnId> resultColumnIds(const QList<int> &columns, int nodeId);
// One row a value: the rows of a table with a single column.
Rows columnRows(const QStringList &values);
// The input's rows at the given positions, with its header and identities.
Dataset keptRows(const Dataset &input, const QList<int> &rows);
// The same table with its rows in two blocks of text, as a large delimited file is read.
Dataset inTextBlocks(const Dataset &dataset);
// The rows of dataset in reverse order, in two blocks of text that hold them in the first order,
// as a sort of a table read from a file leaves them.
Dataset reversedInTextBlocks(const Dataset &dataset);
// Rows whose cells cut awkwardly: empty cells, a pair of surrogates, accents, a cell longer than
// a block counts in 16 bits, words to split, and keys in runs that differ only in case.
Dataset awkwardTable(int rowCount);
// The cells of the last column, the one a transform added.
QStringList lastColumnValues(const Dataset &dataset);

// Nested repetition before an anchor: the regular expression engine gives up on the cell's 28 a's
// long before it would reach the '!' that the second branch matches.
inline const QString GivingUpPattern = QStringLiteral("(a+)+$|!");
inline const QString GivingUpCell = QString(28, QLatin1Char('a')) + QLatin1Char('!');

} // namespace TransformFixture
