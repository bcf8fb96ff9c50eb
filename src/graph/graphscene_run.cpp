/*
 * Runs the graph and reports on it. run() wraps either walk, from the roots or over the selection,
 * in the same frame: user interaction off, counters reset, progress and log messages, interaction
 * on again. Nodes report back through the processing slots, which count finished items and let
 * events through at intervals, so a run can be stopped or a second one requested while the first
 * is under way. The hooks and the pump timer are shared by all scenes.
 */
#include "graphscene.h"

#include "core/dates.h"
#include "core/runcontext.h"
#include "graph/node.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "services/shellservices.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

namespace {

// The least time between two event pumps for reports from the middle of an item.
constexpr qint64 pumpIntervalMs = 500;

// Held in a function so that it is built on first use, whatever the order in which other static
// objects start. It is empty until set.
std::function<void()> &beepHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &eventPumpHook()
{
    static std::function<void()> hook;
    return hook;
}

// Shared by every scene: the last time a progress report let events through.
QElapsedTimer &lastPump()
{
    static QElapsedTimer timer;
    return timer;
}

QString runTimeText()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

// A fatal path stops the run as a Stop does, but the user did not ask for it.
bool runMustEnd()
{
    return stopRequested() || fatalShutdownRequested();
}

} // namespace

// Passing an empty function brings back the application's own beep.
void GraphScene::setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

void GraphScene::setEventPumpHook(std::function<void()> hook)
{
    eventPumpHook() = std::move(hook);
}

void GraphScene::beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

// The hook is an addition: events are processed after it in any case, whereas the beep hook
// replaces the beep.
void GraphScene::pumpEvents()
{
    if (eventPumpHook())
        eventPumpHook()();
    ApplicationServices::heartBeatAndProcessEvents();
}

void GraphScene::autoRun()
{
    if (isAutoRunOn())
        run(RunMode::Changes, false);
}

void GraphScene::run(RunMode mode, bool silent)
{
    // Events are processed during a run, so a slot may well ask for another one; such a request is
    // dropped, not queued.
    if (m_running)
        return;
    m_running = true;
    // The run's own caches: a preview or a batch beside it neither sees nor empties them.
    RunContext context = RunContext::current().forNewRun();
    const RunContext::Scope contextScope(context);
    emit allowUserInteraction(false);
    BusyCursor busy;
    ApplicationServices::heartBeatAndProcessEvents();

    emit showLogMessage(QStringLiteral("Started run at: %1").arg(runTimeText()));
    QElapsedTimer elapsed;
    elapsed.start();
    m_itemsToProcess = 0;
    m_itemsProcessed = 0;
    emit showProgress(0);

    if (mode == RunMode::Selection)
        runSelection();
    else
        runFromRoots(mode);

    // Read before the closing messages, so that time spent by their receivers is not counted.
    const qint64 elapsedMs = elapsed.elapsed();
    appSettings()->storeTotalRowsProcessed();
    emit showLogMessage(QStringLiteral("Ended run at: %1").arg(runTimeText()));
    emit completedTransforms();
    emit showProgress(100);
    if (m_itemsProcessed > 0)
        logRunSummary(elapsedMs);
    update();
    if (!silent && !fatalShutdownRequested() && appSettings()->beepAfterProcessing())
        beep();
    emit allowUserInteraction(true);
    // Cleared last: a slot that answers one of the signals above by calling run() still finds the
    // run in progress and is turned away.
    m_running = false;
}

// In Changes mode only failed nodes are reset, to be tried again, and nodes that are up to date
// keep their status; the other modes reset each node. The count for the progress display is taken
// after that and before any processing alters a status.
void GraphScene::runFromRoots(RunMode mode)
{
    QList<Node *> all = nodes();
    for (Node *node : qAsConst(all)) {
        if (mode != RunMode::Changes || node->status() == NodeStatus::Error)
            node->setStatus(NodeStatus::NeedsUpdating, false);
    }
    for (const Node *node : qAsConst(all)) {
        if (node->status() != NodeStatus::UpToDate)
            ++m_itemsToProcess;
    }
    sortNodesByX(all);
    const bool releaseUpstream = mode == RunMode::AllReleasingUpstream;
    for (Node *node : qAsConst(all)) {
        // Only roots are started here, from left to right; the first argument makes each one carry
        // on to the nodes below it.
        if (!runMustEnd() && node->upstreamNodes(false).isEmpty())
            node->process(true, releaseUpstream);
        if (runMustEnd()) {
            if (!fatalShutdownRequested())
                emit showLogMessage(QStringLiteral("  Stopped by user"));
            break;
        }
    }
}

// Works in two steps: first it gathers the selected nodes and those ancestors that are out of date
// or failed, then it processes them so that each comes after its inputs. Ancestors that are up to
// date are not processed again.
void GraphScene::runSelection()
{
    const QList<Node *> selected = nodes(true);
    for (Node *node : selected)
        node->setStatus(NodeStatus::NeedsUpdating, true);
    QList<Node *> work;
    for (Node *node : selected) {
        if (!work.contains(node))
            work.append(node);
        for (Node *ancestor : node->allUpstreamNodes(false)) {
            if (ancestor->status() == NodeStatus::Error)
                ancestor->setStatus(NodeStatus::NeedsUpdating, false);
            if (ancestor->status() == NodeStatus::NeedsUpdating && !work.contains(ancestor))
                work.append(ancestor);
        }
    }
    m_itemsToProcess = work.size();
    sortNodesByX(work);

    while (!work.isEmpty()) {
        if (runMustEnd()) {
            if (!fatalShutdownRequested())
                emit showLogMessage(QStringLiteral("  Stopped by user"));
            return;
        }
        // An item whose upstream item stays out of date (its own input failed) would wait for
        // ever: a pass that takes nothing off the list ends the run, leaving it out of date.
        bool progressed = false;
        // Loops over a copy, as finished nodes are taken off the list on the way. Suppose A feeds
        // B but lies to its right: in the first pass B waits and A is processed, and in the second
        // B follows.
        for (Node *node : QList<Node *>(work)) {
            if (runMustEnd())
                break;
            bool waiting = false;
            for (const Node *upstream : node->upstreamNodes(false)) {
                // Only an input that is out of date holds a node back; one that ended in error
                // does not.
                if (upstream->status() == NodeStatus::NeedsUpdating) {
                    waiting = true;
                    break;
                }
            }
            if (waiting)
                continue;
            // Processes this node alone, since the list already holds what else is needed. It
            // leaves the list even if it fails, so each node is tried once.
            node->process(false, false);
            work.removeAll(node);
            progressed = true;
        }
        if (!progressed)
            return;
    }
}

void GraphScene::logRunSummary(qint64 elapsedMs)
{
    const QString processed
        = QStringLiteral("%1 item(s) processed in %2").arg(m_itemsProcessed).arg(durationText(elapsedMs));
    emit showTempMessage(processed);
    emit showLogMessage(processed);
    QStringList counts;
    for (NodeStatus status : {NodeStatus::UpToDate, NodeStatus::NeedsUpdating, NodeStatus::Error}) {
        counts.append(
            QStringLiteral("%1: %2").arg(nodeStatusName(status)).arg(nodesWithStatus(status).size()));
    }
    emit showLogMessage(QStringLiteral("%1").arg(counts.join(QStringLiteral(", "))));
    int withWarnings = 0;
    for (const Node *node : nodes()) {
        if (node->hasWarnings())
            ++withWarnings;
    }
    emit showLogMessage(QStringLiteral("%1 item(s) with warnings\n").arg(withWarnings));
}

void GraphScene::onProcessingStart(Node *node)
{
    if (!node)
        return;
    emit nodeDataChanged(node);
    emit showStatusBarMessage(QStringLiteral("Processing '%1'").arg(node->name()));
}

// Lets events through on the first report, at the start and end of an item, and otherwise once the
// interval has passed: a report at half way, 100 ms after the last pump, does nothing.
void GraphScene::onProcessed(Node *, qreal fraction)
{
    QElapsedTimer &last = lastPump();
    if (!last.isValid() || last.elapsed() >= pumpIntervalMs || fraction >= 1.0 || fraction == 0.0) {
        // Restarted before the pump, so a report made while events are handled finds a fresh
        // interval.
        last.start();
        pumpEvents();
    }
}

void GraphScene::onProcessingEnd(Node *node)
{
    if (!node)
        return;
    node->updateProgress(1.0);
    emit nodeDataChanged(node);
    ++m_itemsProcessed;
    // Whole-number division rounds down: 3 of 8 items give 37. With nothing planned, or more items
    // finished than planned, it shows 100, which also avoids dividing by zero.
    const int percent = m_itemsToProcess > 0 && m_itemsProcessed <= m_itemsToProcess
        ? m_itemsProcessed * 100 / m_itemsToProcess
        : 100;
    emit showProgress(percent);
    emit showNodeLogMessage(node->processingLogLine());
}

// Changes during a run are ignored here; an input node waits for the run to end before it sends
// the signal.
void GraphScene::onSourceChanged(Node *node)
{
    if (!node || m_running)
        return;
    node->setStatus(NodeStatus::NeedsUpdating, true);
    autoRun();
}
