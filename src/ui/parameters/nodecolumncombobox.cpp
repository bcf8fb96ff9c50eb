/*
 * Rebuilds the entries from a node with signals blocked. The empty sample pairs with "<None
 * selected>", so the node's first column is at position 1 in both lists; a null node leaves that
 * one entry.
 */
#include "ui/parameters/nodecolumncombobox.h"

#include "graph/node.h"
#include "services/signalblocker.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"

NodeColumnComboBox::NodeColumnComboBox(QWidget *parent)
    : ColumnComboBox(parent)
{
    setNode(nullptr);
}

void NodeColumnComboBox::setNode(const Node *node)
{
    SignalBlocker blocker(this);
    const int position = currentIndex() >= 0 && currentIndex() < count() ? currentIndex() : 0;
    QStringList names {tr("<None selected>")};
    QStringList samples {QString()};
    if (node) {
        names += node->columnNames();
        samples += columnSamples(node);
    }
    setColumns(names, samples, position);
}
