/*
 * Orders table items by a typed key stored beside the text, so that 9 comes before 10 and not
 * after it. The item on the left picks both the role and the comparison; if the other item has
 * nothing under that role, it counts as 0, an empty list or an empty text.
 */
#include "ui/dialogs/sortablewidgetitem.h"

#include <QVariant>

SortableWidgetItem::SortableWidgetItem(int type)
    : QTableWidgetItem(type)
{ }

// The numeric kinds each have a role of their own: Integer gives UserRole + 1, IntegerList
// UserRole + 3.
int SortableWidgetItem::sortRole(int type)
{
    switch (type) {
    case Integer:
    case Real:
    case IntegerList:
        return Qt::UserRole + type;
    default:
        return Qt::UserRole;
    }
}

bool SortableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    const int role = sortRole(type());
    const QVariant mine = data(role);
    const QVariant theirs = other.data(role);
    switch (type()) {
    case Integer:
        return mine.toInt() < theirs.toInt();
    case Real:
        return mine.toDouble() < theirs.toDouble();
    case IntegerList: {
        // A list sorts before a list that is its prefix, so that ascending order reads 3,5 then 3.
        const QVariantList a = mine.toList();
        const QVariantList b = theirs.toList();
        const int n = qMax(a.size(), b.size());
        // With 3,5 against 3 the first numbers tie, then the right list runs out and the result is
        // true. Equal lists give false, as a strict ordering needs.
        for (int i = 0; i < n; ++i) {
            if (i >= a.size())
                return false;
            if (i >= b.size())
                return true;
            const int left = a.at(i).toInt();
            const int right = b.at(i).toInt();
            if (left != right)
                return left < right;
        }
        return false;
    }
    default:
        return mine.toString() < theirs.toString();
    }
}
