/*
 * Compares two table cells by the numbers their texts spell, so a cell reading 9 sorts before one
 * reading 10.
 */
#include "ui/dataview/numericsortabletablewidgetitem.h"

NumericSortableTableWidgetItem::NumericSortableTableWidgetItem(const QString &text)
    : QTableWidgetItem(text)
{ }

NumericSortableTableWidgetItem::~NumericSortableTableWidgetItem() = default;

bool NumericSortableTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    return text().toInt() < other.text().toInt();
}
