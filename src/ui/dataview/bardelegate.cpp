/*
 * Paints a cell in two passes: a bar scaled by the cell's fraction, then the standard item on top.
 */
#include "ui/dataview/bardelegate.h"

#include <QApplication>
#include <QPainter>

BarDelegate::BarDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_brush(QColor(61, 122, 255, 128), Qt::SolidPattern)
{ }

BarDelegate::~BarDelegate() = default;

void BarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    painter->save();
    QStyleOptionViewItem filled = option;
    initStyleOption(&filled, index);
    if (m_showBars) {
        QRect bar = filled.rect;
        painter->setClipRect(bar, Qt::ReplaceClip);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_brush);
        const double fraction = index.data(barFractionRole).toDouble();
        // A cell 200 pixels wide with a fraction of 0.25 gets a 50-pixel bar; a cell without the
        // role reads as 0 and gets none.
        bar.setWidth(int(bar.width() * fraction));
        if (bar.width() > 0)
            painter->drawRect(bar);
    }
    // Restoring first keeps the bar's clip, pen and brush out of the style's drawing.
    painter->restore();
    QStyle *style = filled.widget ? filled.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &filled, painter, filled.widget);
}
