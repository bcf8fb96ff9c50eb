#pragma once

#include "ui/widgets/filteredit.h"

#include <QTimer>

// A filter edit that reports its text 400 ms after the last change, whoever made it.
class DelayedFilterEdit : public FilterEdit
{
    Q_OBJECT

public:
    DelayedFilterEdit(QWidget *parent, const QString &placeholderText, bool clearButton);

    static constexpr int delayMs = 400;
    // The delay timer is the child named "delayTimer".

signals:
    void delayedEditTextChanged();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QTimer *m_timer = nullptr;
};
