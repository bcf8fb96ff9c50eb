/*
 * A one-shot timer, restarted by each text change, holds back delayedEditTextChanged(), which
 * carries no text, so receivers read text() themselves.
 */
#include "delayedfilteredit.h"

DelayedFilterEdit::DelayedFilterEdit(QWidget *parent, const QString &placeholderText, bool clearButton)
    : FilterEdit(parent, placeholderText, clearButton)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("delayTimer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, &DelayedFilterEdit::delayedEditTextChanged);
    // textChanged also fires for setText() and for the clear() that Escape triggers in FilterEdit,
    // so these are reported too.
    connect(this, &QLineEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
}

void DelayedFilterEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving the field reports a pending change at once.
    if (m_timer->isActive()) {
        m_timer->stop();
        emit delayedEditTextChanged();
    }
    FilterEdit::focusOutEvent(event);
}
