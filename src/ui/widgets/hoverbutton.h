#pragma once

#include <QPushButton>

// A push button that tells when the mouse enters (true) and leaves (false) it.
class HoverButton : public QPushButton
{
    Q_OBJECT

public:
    HoverButton(const QString &text, QWidget *parent);

signals:
    void hoverStatusChange(bool on);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
