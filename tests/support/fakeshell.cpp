/*
 * Takes the place of the shell services and logs what the code under test asks of them. Two
 * recorders feed calls and then onCall: record adds the stop and fatal-shutdown flags, while
 * recordCall stores the text alone. Undo steps go to their own list and counter instead. With
 * forwarding on and a replaced service present, the path, auto-run, data, undo, memory and
 * node-change methods also reach that service; the canvas commands, actions, modified state and
 * highlight colour are handled here regardless.
 */
#include "fakeshell.h"

#include "graph/node.h"
#include "services/runcontrol.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPalette>
#include <QSet>
#include <QUrl>

FakeShell::FakeShell(bool forward)
    : m_forward(forward)
{
    m_previous = setShellServices(this);
}

FakeShell::~FakeShell()
{
    // Another service may have been installed after this one. Restoring only while this object is
    // still current keeps that later one in place.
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
    // Recorded before forwarding, so the flags in the entry are those in force at the call,
    // whatever the replaced service then does. onCall also runs before the forwarded call.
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
    // Kept out of calls, so onCall does not hear of undo steps.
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
    // A null node is logged with id -1. The entry is built here rather than by record, so it
    // carries no flags: node 7 gives "onNodeCommentChange 7".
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
        // Moved items are cleared directly because one without a scene is not reached by the sweep
        // below. The list must not contain null.
        node->setMoving(false);
        if (node->scene())
            scenes.insert(node->scene());
    }
    // The set makes sure a scene is swept once however many moved items it holds. The sweep also
    // clears nodes that were not in the list, and the cast skips scene items that are not nodes.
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

void FakeShell::record(const char *name)
{
    // The flags are read at this moment and written as 1 or 0: with only a stop requested, the
    // entry is "updateMemoryUsage stop=1 fatal=0".
    const QString call = QStringLiteral("%1 stop=%2 fatal=%3")
                             .arg(QLatin1String(name))
                             .arg(int(stopRequested()))
                             .arg(int(fatalShutdownRequested()));
    calls.append(call);
    if (onCall)
        onCall(call);
}

namespace {

QString pointText(const QPointF &point)
{
    // Six significant digits at most: 10.0 and 20.5 give "10,20.5", while an x of 1234567 becomes
    // "1.23457e+06".
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

} // namespace

void FakeShell::recordCall(const QString &call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
}

void FakeShell::onShowNodeFullscreen()
{
    recordCall(QStringLiteral("onShowNodeFullscreen"));
}

void FakeShell::onHelp()
{
    recordCall(QStringLiteral("onHelp"));
}

void FakeShell::onInputDataFromFile(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onInputDataFromFile ") + pointText(scenePoint));
}

void FakeShell::onInputFromClipboard(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onInputFromClipboard ") + pointText(scenePoint));
}

void FakeShell::onAddNoteAuto(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onAddNoteAuto ") + pointText(scenePoint));
}

void FakeShell::onAddNoteAbove(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onAddNoteAbove ") + pointText(scenePoint));
}

void FakeShell::onAddNoteRight(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onAddNoteRight ") + pointText(scenePoint));
}

void FakeShell::onAddNoteBelow(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onAddNoteBelow ") + pointText(scenePoint));
}

void FakeShell::onAddNoteLeft(const QPointF &scenePoint)
{
    recordCall(QStringLiteral("onAddNoteLeft ") + pointText(scenePoint));
}

void FakeShell::onOutputDataToFile()
{
    recordCall(QStringLiteral("onOutputDataToFile"));
}

void FakeShell::onDisconnectSelected()
{
    recordCall(QStringLiteral("onDisconnectSelected"));
}

void FakeShell::onDisconnectToSelected()
{
    recordCall(QStringLiteral("onDisconnectToSelected"));
}

void FakeShell::onDisconnectFromSelected()
{
    recordCall(QStringLiteral("onDisconnectFromSelected"));
}

void FakeShell::checkOutputsWritingSameFile()
{
    recordCall(QStringLiteral("checkOutputsWritingSameFile"));
}

void FakeShell::onZoomButtonClicked()
{
    recordCall(QStringLiteral("onZoomButtonClicked"));
}

void FakeShell::raiseMainWindow()
{
    recordCall(QStringLiteral("raiseMainWindow"));
}

QColor FakeShell::highlightColor() const
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void FakeShell::createShellActions()
{
    const struct
    {
        ShellAction which;
        const char *text;
        const char *shortcut;
    } entries[] = {{ShellAction::RunChanged, "Run &Unprocessed", "Ctrl+R"},
                   {ShellAction::RunSelected, "Run &Selected", "Ctrl+Shift+R"},
                   {ShellAction::ViewZoomSelected, "&Zoom Selected", ""},
                   {ShellAction::ViewCompareHeaders, "Compare &Headers...", ""},
                   {ShellAction::ViewCompareData, "Compare &Data...", ""},
                   {ShellAction::EditDelete, "&Delete", ""}};
    for (const auto &entry : entries) {
        auto action = std::make_unique<QAction>(QString::fromLatin1(entry.text));
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        // actions holds plain pointers and m_ownedActions the ownership, so the pointer is taken
        // before the move empties action. A second call maps the keys to new actions, while the
        // earlier ones live on until this object goes.
        actions.insert(int(entry.which), action.get());
        m_ownedActions.push_back(std::move(action));
    }
}

QAction *FakeShell::shellAction(ShellAction which) const
{
    return actions.value(int(which));
}

void FakeShell::addDroppedFiles(const QList<QUrl> &urls, const QPointF &scenePoint)
{
    QString call = QStringLiteral("addDroppedFiles");
    for (const QUrl &url : urls)
        call += QLatin1Char(' ') + url.toString();
    recordCall(call + QLatin1Char(' ') + pointText(scenePoint));
}

void FakeShell::addDroppedText(const QString &text, const QPointF &scenePoint)
{
    // Both values go in through one arg call, which does not look for place markers inside
    // inserted text. With chained calls, a dropped "%2" would be replaced by the point.
    recordCall(QStringLiteral("addDroppedText %1 %2").arg(text, pointText(scenePoint)));
}

void FakeShell::onAppendToNote(QChar c)
{
    recordCall(QStringLiteral("onAppendToNote ") + c);
}

bool FakeShell::isDocumentModified() const
{
    return documentModified;
}
