/*
 * A one-shot timer, restarted by each user edit, stands between the typing and
 * delayedEditTextChanged(), and losing the focus ends the wait early.
 */
#include "ui/widgets/delayededitlineedit.h"

#include <QKeyEvent>
#include <QTimer>

DelayedEditLineEdit::DelayedEditLineEdit(QWidget *parent)
    : HighlightEmptyLineEdit(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("delayTimer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    // textEdited fires for user edits but not for setText(), so filling the field from code starts
    // no delay.
    connect(this, &QLineEdit::textEdited, m_timer, QOverload<>::of(&QTimer::start));
    connect(m_timer, &QTimer::timeout, this, [this] { emit delayedEditTextChanged(text()); });
}

void DelayedEditLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit escapePressed();
    HighlightEmptyLineEdit::keyPressEvent(event);
}

void DelayedEditLineEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving the field reports a pending edit at once; without one there is nothing to say.
    if (m_timer->isActive()) {
        m_timer->stop();
        emit delayedEditTextChanged(text());
    }
    HighlightEmptyLineEdit::focusOutEvent(event);
}
