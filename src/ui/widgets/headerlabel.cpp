/*
 * Background and text colour reach the label through a style sheet built in refreshStyle(), while
 * the border is painted by hand in paintEvent() over what QLabel drew.
 */
#include "headerlabel.h"

#include <QPainter>

HeaderLabel::HeaderLabel(const QString &text, const QColor &background, const QColor &textColor,
                         const QColor &border, QWidget *parent)
    : QLabel(QStringLiteral(" %1").arg(text), parent)
    , m_background(background)
    , m_text(textColor)
    , m_border(border)
{
    QSizePolicy policy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    setContentsMargins(3, 3, 3, 3);
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    setAutoFillBackground(false);
    // Item and file names are shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
    refreshStyle();
}

void HeaderLabel::setColors(const QColor &background, const QColor &textColor, const QColor &border)
{
    m_background = background;
    m_text = textColor;
    m_border = border;
    refreshStyle();
}

void HeaderLabel::refreshStyle()
{
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 500; }")
                      .arg(m_background.name(), m_text.name()));
    // The border is not part of the style sheet, so a change of the border colour alone needs this
    // repaint.
    update();
}

QSize HeaderLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    // Long text may be squeezed: a label that needs 400 pixels asks for 250, one that needs 120
    // keeps 120.
    size.setWidth(qMin(size.width(), 250));
    return size;
}

void HeaderLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_border.isValid())
        return;
    QPainter painter(this);
    QPen pen = painter.pen();
    pen.setColor(m_border);
    // The pen is centred on the widget's edge, so about half its width is clipped: at a height of
    // 24 it is 6 wide and about 3 pixels show.
    pen.setWidth(height() / 4);
    painter.setPen(pen);
    painter.drawRect(rect());
}
