#include "ui/widgets/columncombodelegate.h"

#include <QApplication>
#include <QPainter>

ColumnComboDelegate::ColumnComboDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void ColumnComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem itemOption(option);
    initStyleOption(&itemOption, index);
    const QString sample = index.data(Qt::UserRole).toString();
    itemOption.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &itemOption, painter, widget);

    const QRect area = option.rect.adjusted(4, 0, -4, 0);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect nameRect = area;
    if (!sample.isEmpty())
        nameRect.setBottom(area.top() + area.height() / 2);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    nameRect.width()));
    if (!sample.isEmpty()) {
        QRect sampleRect = area;
        sampleRect.setTop(nameRect.bottom());
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Mid));
        painter->drawText(sampleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(sample, Qt::ElideRight, sampleRect.width()));
    }
    painter->restore();
}

QSize ColumnComboDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!index.data(Qt::UserRole).toString().isEmpty()) {
        size.setHeight(2 * option.fontMetrics.height() + 4);
        size.setWidth(std::max(
            size.width(), option.fontMetrics.horizontalAdvance(index.data(Qt::UserRole).toString()) + 8));
    }
    return size;
}
