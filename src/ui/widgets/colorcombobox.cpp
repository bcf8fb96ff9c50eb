/*
 * Fills a combo box whose item data carry both the swatch and the colour, so no separate colour
 * list is kept: setCurrentColor() and currentColor() work on the same Qt::UserRole values.
 */
#include "ui/widgets/colorcombobox.h"

#include "ui/appaccess.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

ColorComboBox::ColorComboBox(QWidget *parent, const NamedColors &colors)
    : QComboBox(parent)
{
    // Each swatch is the colour inside a one-pixel black frame.
    QImage swatch(16, 16, QImage::Format_RGB32);
    swatch.fill(Qt::black);
    for (const auto &entry : colors) {
        addItem(entry.second);
        const int index = count() - 1;
        setItemData(index, entry.first, Qt::UserRole);
        // One image serves all items: each fill covers the previous colour within the inner 14 by
        // 14 pixels and leaves the frame, and the pixmap made next is a copy.
        QPainter(&swatch).fillRect(swatch.rect().adjusted(1, 1, -1, -1), entry.first);
        setItemData(index, QPixmap::fromImage(swatch), Qt::DecorationRole);
    }
    installMouseWheelFilter(this);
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
    // With no current item the data is empty and the result is an invalid colour.
    return currentData().value<QColor>();
}
