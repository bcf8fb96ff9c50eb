#pragma once

#include <QList>
#include <QPointer>

class QObject;

// Blocks the signals of the objects added for its lifetime. Objects that were already blocked
// are left alone, so the blocker never unblocks what someone else blocked.
class SignalBlocker
{
public:
    SignalBlocker() = default;
    explicit SignalBlocker(QObject *object);
    ~SignalBlocker();

    SignalBlocker(const SignalBlocker &) = delete;
    SignalBlocker &operator=(const SignalBlocker &) = delete;

    void add(QObject *object);

private:
    QList<QPointer<QObject>> m_blocked;
};
