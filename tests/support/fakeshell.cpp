#include "fakeshell.h"

#include "app/runcontrol.h"
#include "graph/node.h"

#include <QGraphicsScene>
#include <QSet>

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

void FakeShell::onNodeCommentChange(Node *node)
{
    calls.append(QStringLiteral("onNodeCommentChange %1").arg(node ? node->id() : -1));
    if (onCall)
        onCall(calls.constLast());
    if (node)
        node->update();
    if (m_forward && m_previous)
        m_previous->onNodeCommentChange(node);
}

void FakeShell::onNodesPosChanged(const QList<Node *> &nodes)
{
    QSet<QGraphicsScene *> scenes;
    for (Node *node : nodes) {
        node->setMoving(false);
        if (node->scene())
            scenes.insert(node->scene());
    }
    for (QGraphicsScene *scene : qAsConst(scenes)) {
        const auto items = scene->items();
        for (QGraphicsItem *item : items) {
            if (auto *node = dynamic_cast<Node *>(item))
                node->setMoving(false);
        }
    }
    if (m_forward && m_previous)
        m_previous->onNodesPosChanged(nodes);
}

void FakeShell::checkOutputsWritingSameFile()
{
    record("checkOutputsWritingSameFile");
    if (m_forward && m_previous)
        m_previous->checkOutputsWritingSameFile();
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
