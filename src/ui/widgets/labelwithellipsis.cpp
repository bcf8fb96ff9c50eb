/*
 * Cuts the text anew from m_fullText on each resize, since text() may hold just the shortened form
 * and could not grow back when the label widens.
 */
#include "ui/widgets/labelwithellipsis.h"

#include "ui/appaccess.h"

#include <QFontMetrics>
#include <QResizeEvent>

LabelWithEllipsis::LabelWithEllipsis(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_fullText(text)
{
    // Item and file names are never markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void LabelWithEllipsis::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - 2);
    setText(shown);
    // A text that fits clears the tool tip left from a narrower width.
    setToolTip(shown == m_fullText ? QString() : dataToolTip(m_fullText));
}
