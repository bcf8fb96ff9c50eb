#include "colorcombobox.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon swatchIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(Qt::darkGray));
    painter.setBrush(color);
    painter.drawRect(QRect(0, 0, 15, 15));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

ColorComboBox::ColorComboBox(QWidget *parent, const NamedColors &colors)
    : QComboBox(parent)
{
    for (const auto &entry : colors)
        addItem(swatchIcon(entry.first), entry.second, entry.first);
}

void ColorComboBox::setCurrentColor(const QColor &color)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).value<QColor>() == color) {
            setCurrentIndex(i);
            return;
        }
    }
}

QColor ColorComboBox::currentColor() const
{
    return currentData().value<QColor>();
}
