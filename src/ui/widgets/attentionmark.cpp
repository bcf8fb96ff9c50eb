/*
 * Supplies one attention colour to painted frames and style sheet text, so both marks match.
 */
#include "ui/widgets/attentionmark.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

QColor attentionColor()
{
    return QColor(0xfc, 0x33, 0x00);
}

void paintAttentionFrame(QWidget *surface, int inset)
{
    QPainter painter(surface);
    QPen pen(attentionColor(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect's outline reaches one pixel past the rectangle's size, so an inset of 0 would lose
    // the right and bottom edges.
    painter.drawRect(surface->rect().adjusted(inset, inset, -inset, -inset));
}

QString attentionTextStyle(const QString &selector)
{
    return QStringLiteral("%1{ color: %2; }").arg(selector, attentionColor().name());
}
