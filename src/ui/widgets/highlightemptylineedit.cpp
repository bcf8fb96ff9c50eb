/*
 * Paints a frame over an empty, enabled line edit and can select the whole text before each key.
 */
#include "ui/widgets/highlightemptylineedit.h"

#include "ui/widgets/attentionmark.h"

HighlightEmptyLineEdit::HighlightEmptyLineEdit(QWidget *parent)
    : QLineEdit(parent)
{ }

void HighlightEmptyLineEdit::setHighlightIfEmpty(bool on)
{
    m_highlightIfEmpty = on;
    update();
}

void HighlightEmptyLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Selecting before the base class handles the key makes a typed character replace the text:
    // "a" followed by "b" leaves "b".
    if (m_selectAllOnKeyPress)
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void HighlightEmptyLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (isEnabled() && m_highlightIfEmpty && text().isEmpty())
        paintAttentionFrame(this, 2);
}
