#include "highlightuncheckedcheckbox.h"

#include <QPainter>

HighlightUncheckedCheckBox::HighlightUncheckedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{ }

void HighlightUncheckedCheckBox::paintEvent(QPaintEvent *event)
{
    if (!isChecked()) {
        QPainter painter(this);
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(70);
        painter.fillRect(rect(), highlight);
    }
    QCheckBox::paintEvent(event);
}
