#pragma once

#include <QTableWidgetItem>

// A table item that sorts by a key kept under a user role: the item's type picks the kind of key.
class SortableWidgetItem : public QTableWidgetItem
{
public:
    enum Kind { Text = 0, Integer = 1, Real = 2, IntegerList = 3 };

    explicit SortableWidgetItem(int type);

    // The role that holds the sort key of an item of the type.
    static int sortRole(int type);

    bool operator<(const QTableWidgetItem &other) const override;
};
