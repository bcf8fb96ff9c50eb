#pragma once

#include "ui/widgets/highlightemptylineedit.h"

class QTimer;

// A line edit that reports the user's typing once it pauses for a second.
class DelayedEditLineEdit : public HighlightEmptyLineEdit
{
    Q_OBJECT

public:
    explicit DelayedEditLineEdit(QWidget *parent = nullptr);

    static constexpr int delayMs = 1000;
    // The delay timer is the child named "delayTimer".

signals:
    void delayedEditTextChanged(const QString &text);
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QTimer *m_timer = nullptr;
};
