/*
 * Sorts events by type alone: mouse buttons, keys and gained focus count, while wheel and mouse
 * moves do not.
 */
#include "ui/parameters/userinteraction.h"

#include <QEvent>

bool isUserInteractionEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        return true;
    default:
        return false;
    }
}
