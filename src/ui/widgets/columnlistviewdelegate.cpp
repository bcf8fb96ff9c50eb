/*
 * Reuses the two-line drawing of ColumnComboDelegate for checkable rows, handing over itself so
 * that its own option filling applies.
 */
#include "ui/widgets/columnlistviewdelegate.h"

#include "ui/widgets/columncombodelegate.h"

ColumnListViewDelegate::ColumnListViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void ColumnListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The last argument shifts both texts clear of the check box, which the style draws from the
    // item's check state.
    ColumnComboDelegate::paintEntry(this, painter, option, index, true);
}

QSize ColumnListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return ColumnComboDelegate::entrySize(option, index, 0);
}
