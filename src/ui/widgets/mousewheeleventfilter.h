#pragma once

#include <QObject>

// Keeps combo boxes and spin boxes from taking the mouse wheel unless they have the keyboard
// focus, so that the wheel scrolls the surrounding pane instead. Owned by the filtered widget.
class MouseWheelEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit MouseWheelEventFilter(QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
};
