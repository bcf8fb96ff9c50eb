#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class DataTreeNode;
class HeaderList;
class InputReader;
class QDomNode;
class RowBudget;

// An XML document: each child of the document element becomes rows through the nested-name tree.
class XmlReader
{
public:
    explicit XmlReader(InputReader &reader);

    // Fills the reader's dataset from the whole text; false, with a warning, when the text could
    // not be read.
    bool read(const QString &text);

private:
    InputReader &m_reader;
    // Equal names and values share one string during the read.
    QSet<QString> m_namePool;
};

// Adds the subtree of a DOM node below parent: attributes (named with a leading '_')
// first, sorted by name, then the child nodes in document order; the text pieces of
// a node are joined into its value. A child of the document element is unnamed. Equal names and
// values share one string through namePool.
void xmlNodeToTree(const QDomNode &node, DataTreeNode *parent, bool arraysAsRows, bool trim, bool simplify,
                   QSet<QString> &namePool);

// Flattens the subtree of node into rows, adding new column names to header. A name
// that repeats in a row is numbered (t, t.1, t.2) or, with arrays as rows, the repeats
// multiply the rows built so far, the last repeat first, within the budget.
void xmlTreeToRows(RowBudget &budget, const DataTreeNode *node, HeaderList &header, QList<QStringList> &rows,
                   bool arraysAsRows, double progressStart, double progressStep);
