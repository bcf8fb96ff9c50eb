#pragma once

#include <QTableWidgetItem>

// A table item that sorts by the integer value of its text, so that a column of counts sorts
// numerically; a text that is no integer counts as 0.
class NumericSortableTableWidgetItem : public QTableWidgetItem
{
public:
    explicit NumericSortableTableWidgetItem(const QString &text);
    ~NumericSortableTableWidgetItem() override;

    bool operator<(const QTableWidgetItem &other) const override;
};
