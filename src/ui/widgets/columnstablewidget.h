#pragma once

#include "ui/parameters/tablewidget.h"

// A table with one row per column: editable, without row numbers, and marked with "No columns"
// and the attention frame while it has no rows.
class ColumnsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit ColumnsTableWidget(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
