/*
 * Remembers the objects it blocked itself through guarded pointers, so the destructor unblocks
 * those still alive and skips deleted ones.
 */
#include "services/signalblocker.h"

#include <QObject>

SignalBlocker::SignalBlocker(QObject *object)
{
    add(object);
}

SignalBlocker::~SignalBlocker()
{
    for (const QPointer<QObject> &object : qAsConst(m_blocked)) {
        if (object)
            object->blockSignals(false);
    }
}

void SignalBlocker::add(QObject *object)
{
    // An object added twice is already blocked the second time, so it is listed once.
    if (!object || object->signalsBlocked())
        return;
    object->blockSignals(true);
    m_blocked.append(object);
}
