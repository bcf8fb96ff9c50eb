#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataTreeNode;
class HeaderList;
class RowBudget;
class QDomNode;

// Adds the subtree of a DOM node below parent: attributes (named with a leading '_')
// first, sorted by name, then the child nodes in document order; the text pieces of
// a node are joined into its value. A child of the document element is unnamed.
void xmlNodeToTree(const QDomNode &node, DataTreeNode *parent, bool arraysAsRows, bool trim, bool simplify);

// Flattens the subtree of node into rows, adding new column names to header. A name
// that repeats in a row is numbered (t, t.1, t.2) or, with arrays as rows, the repeats
// multiply the rows built so far, the last repeat first, within the budget.
void xmlTreeToRows(RowBudget &budget, const DataTreeNode *node, HeaderList &header, QList<QStringList> &rows,
                   bool arraysAsRows, double progressStart, double progressStep);

// Empties the pool through which the XML reader makes equal names and values share one
// string during a read.
void clearXmlNamePool();
