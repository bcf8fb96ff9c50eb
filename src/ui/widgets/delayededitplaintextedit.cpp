/*
 * Each textChanged restarts a one-shot timer, and both its timeout and a focus loss while it runs
 * end in onTimeOut(), which emits the report.
 */
#include "delayededitplaintextedit.h"

DelayedEditPlainTextEdit::DelayedEditPlainTextEdit(QWidget *parent, const QString &text)
    : QPlainTextEdit(parent)
    , m_timer(this)
{
    setPlainText(text);
    m_timer.setObjectName(QStringLiteral("delayTimer"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(this, &QPlainTextEdit::textChanged, this, &DelayedEditPlainTextEdit::onTextChanged);
    connect(&m_timer, &QTimer::timeout, this, &DelayedEditPlainTextEdit::onTimeOut);
}

void DelayedEditPlainTextEdit::onTextChanged()
{
    // start() on a running timer begins the full delay again: changes at 0 ms and 600 ms give one
    // report at 1600 ms.
    m_timer.start();
}

void DelayedEditPlainTextEdit::onTimeOut()
{
    emit delayedEditTextChanged();
}

void DelayedEditPlainTextEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_timer.isActive()) {
        m_timer.stop();
        onTimeOut();
    }
}
