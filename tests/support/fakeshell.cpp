#include "fakeshell.h"

#include "app/runcontrol.h"

FakeShell::FakeShell(bool forward)
    : m_forward(forward)
{
    m_previous = setShellServices(this);
}

FakeShell::~FakeShell()
{
    if (shellServices() == this)
        setShellServices(m_previous);
}

QString FakeShell::documentPath() const
{
    return m_forward && m_previous ? m_previous->documentPath() : path;
}

bool FakeShell::autoRunChecked() const
{
    return m_forward && m_previous ? m_previous->autoRunChecked() : autoRun;
}

void FakeShell::clearAllNodeData()
{
    record("clearAllNodeData");
    if (m_forward && m_previous)
        m_previous->clearAllNodeData();
}

void FakeShell::saveAutoRecoveryBeforeExit()
{
    record("saveAutoRecoveryBeforeExit");
    if (m_forward && m_previous)
        m_previous->saveAutoRecoveryBeforeExit();
}

void FakeShell::onPrepareUndo(const QString &hint)
{
    undoHints.append(hint);
    if (m_forward && m_previous)
        m_previous->onPrepareUndo(hint);
}

void FakeShell::onFinishUndo()
{
    ++finishedUndoSteps;
    if (m_forward && m_previous)
        m_previous->onFinishUndo();
}

void FakeShell::updateMemoryUsage()
{
    record("updateMemoryUsage");
    if (m_forward && m_previous)
        m_previous->updateMemoryUsage();
}

void FakeShell::record(const char *name)
{
    const QString call = QStringLiteral("%1 stop=%2 fatal=%3")
                             .arg(QLatin1String(name))
                             .arg(int(stopRequested()))
                             .arg(int(fatalShutdownRequested()));
    calls.append(call);
    if (onCall)
        onCall(call);
}
