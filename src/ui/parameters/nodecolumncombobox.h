#pragma once

#include "ui/widgets/columncombobox.h"

class Node;

// A column combo box filled from a node's columns after "<None selected>".
class NodeColumnComboBox : public ColumnComboBox
{
    Q_OBJECT

public:
    explicit NodeColumnComboBox(QWidget *parent = nullptr);

    // Keeps the position, not the column; a position past the new entries becomes 0.
    void setNode(const Node *node);
};
