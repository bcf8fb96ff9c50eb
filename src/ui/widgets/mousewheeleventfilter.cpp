/*
 * Uses the focus policy of a combo box or spin box as its state: gaining focus sets WheelFocus,
 * losing it sets StrongFocus, and a wheel event passes only under WheelFocus. The policy a widget
 * starts with counts until its first focus change.
 */
#include "ui/widgets/mousewheeleventfilter.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSpinBox>

MouseWheelEventFilter::MouseWheelEventFilter(QObject *parent)
    : QObject(parent)
{ }

bool MouseWheelEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Other objects may have the filter installed too; their events pass through untouched.
    if (!widget
        || !(qobject_cast<QComboBox *>(widget) || qobject_cast<QSpinBox *>(widget)
             || qobject_cast<QDoubleSpinBox *>(widget)))
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        widget->setFocusPolicy(Qt::WheelFocus);
        break;
    case QEvent::FocusOut:
        widget->setFocusPolicy(Qt::StrongFocus);
        break;
    case QEvent::Wheel:
        if (widget->focusPolicy() != Qt::WheelFocus) {
            // Withheld from the widget; ignored so that it goes on to the parent.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
