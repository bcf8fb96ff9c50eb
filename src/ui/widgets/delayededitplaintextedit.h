#pragma once

#include <QPlainTextEdit>
#include <QTimer>

// A plain-text editor that reports an edit once the user has paused for a second, or at once
// when it loses the focus with an edit still pending, so that no typed text is lost.
class DelayedEditPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The initial text starts no timer; later changes, from code too, do.
    DelayedEditPlainTextEdit(QWidget *parent, const QString &text);

    static constexpr int delayMs = 1000;
    // The delay timer is the child named "delayTimer".

signals:
    void delayedEditTextChanged();

protected slots:
    void onTextChanged();
    void onTimeOut();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QTimer m_timer;
};
