/*
 * Draws and measures two-line entries for views that share this look. paint() and sizeHint() only
 * forward to the static paintEntry() and entrySize(), which other delegates can call with their
 * own instance and spacing. The style draws background, selection and check box first, and the two
 * texts are then painted over that.
 */
#include "ui/widgets/columncombodelegate.h"

#include "ui/appaccess.h"

#include <QApplication>
#include <QPainter>

namespace {

const int textIndent = 10;

// Exposes the protected option filling of any styled delegate.
class OptionFiller : public QStyledItemDelegate
{
public:
    // The protected member may be named through a derived class, yet the pointer's type belongs to
    // QStyledItemDelegate, so it can be applied to any such delegate. The call stays virtual and
    // reaches an override of that delegate.
    static void fill(const QStyledItemDelegate *delegate, QStyleOptionViewItem *option,
                     const QModelIndex &index)
    {
        (delegate->*(&OptionFiller::initStyleOption))(option, index);
    }
};

} // namespace

ColumnComboDelegate::ColumnComboDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void ColumnComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    paintEntry(this, painter, option, index, false);
}

QSize ColumnComboDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return entrySize(option, index, textIndent);
}

void ColumnComboDelegate::paintEntry(const QStyledItemDelegate *delegate, QPainter *painter,
                                     const QStyleOptionViewItem &option, const QModelIndex &index,
                                     bool withCheckBox)
{
    if (!index.isValid() || !index.model())
        return;
    QStyleOptionViewItem itemOption(option);
    OptionFiller::fill(delegate, &itemOption, index);
    const QWidget *widget = itemOption.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    int left = textIndent;
    // An indicator whose right edge is at 16 moves the texts to 10 + 16 = 26.
    if (withCheckBox)
        left += style->subElementRect(QStyle::SE_CheckBoxIndicator, &itemOption, widget).right();
    const QString name = itemOption.text;
    // Emptied so that the style draws everything but the text; otherwise the name would appear a
    // second time, in the style's own position.
    itemOption.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &itemOption, painter, widget);

    // The painter is shared with the other rows, so clip, font and pen must be restored. The clip
    // cuts off texts wider than the row, which are not elided.
    painter->save();
    painter->setClipRect(itemOption.rect);
    painter->setFont(itemOption.font);
    // The bright pen needs both states; a selected row in a view without focus keeps the normal
    // colours.
    const bool selectedWithFocus
        = (itemOption.state & QStyle::State_Selected) && (itemOption.state & QStyle::State_HasFocus);
    const QRect rect = itemOption.rect;
    // In a row 40 high the name rests on the bottom of the upper 20 pixels and the sample hangs
    // from the top of the lower 20, so the lines meet in the middle.
    const int half = rect.height() / 2;
    painter->setPen(selectedWithFocus ? paletteBrightText(itemOption.palette)
                                      : paletteText(itemOption.palette));
    painter->drawText(rect.adjusted(left, 0, 0, -half), Qt::AlignBottom | Qt::TextSingleLine, name);
    painter->setPen(selectedWithFocus ? paletteBrightText(itemOption.palette)
                                      : paletteMid(itemOption.palette));
    painter->drawText(rect.adjusted(left, half, 0, 0), Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::UserRole).toString());
    painter->restore();
}

QSize ColumnComboDelegate::entrySize(const QStyleOptionViewItem &option, const QModelIndex &index,
                                     int extraWidth)
{
    const QFontMetrics metrics(option.font);
    // The wider of the two lines decides the width.
    const int width = std::max(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                               metrics.horizontalAdvance(index.data(Qt::UserRole).toString()));
    // Two lines plus a little air, rounded down: a font height of 16 gives 35.
    return QSize(width + extraWidth, int(metrics.height() * 2.2));
}
