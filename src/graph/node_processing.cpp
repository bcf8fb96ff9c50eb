/*
 * Runs an item's work and carries its status, progress and data through the graph. processFrame
 * clears the old result, calls runWork and settles the final status, then passes control to the
 * downstream items, whose own process calls continue the walk. Progress reported from inside the
 * work goes through onProcessed, where a stop request or the memory ceiling becomes an exception
 * that unwinds to runWork. The stored status links these steps: it decides whether an item runs,
 * whether its upstream data may be freed and whether the walk goes on.
 */
#include "node.h"

#include "core/sysinfo.h"
#include "graph/connection.h"
#include "platform/processmemory.h"
#include "services/fatal.h"
#include "services/maxmemoryexception.h"
#include "services/memoryceilingexception.h"
#include "services/memoryguard.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/runstoppedexception.h"
#include "services/settings.h"
#include "services/shellservices.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cmath>
#include <optional>

namespace {

constexpr qint64 progressIntervalMs = 250;
constexpr double progressStep = 0.02;

// A static inside the function exists from the first call on, whatever the start-up order of other
// files. Returning a reference lets setClock replace it.
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

qint64 nodeProgressClockMs()
{
    // The throttle needs intervals only: a monotonic clock, without the wall clock's time zone
    // lookup at every report.
    const std::function<QDateTime()> &clock = clockFunction();
    if (clock)
        return clock().toMSecsSinceEpoch();
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

void Node::setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime Node::now()
{
    const std::function<QDateTime()> &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

// Propagation does not depend on a change here: an item that is already stale may still have
// up-to-date items below it. An item reached along two paths is visited twice, and the recursion
// ends only because the graph has no cycles.
void Node::setStatus(NodeStatus status, bool propagate)
{
    const bool changed = status != m_status;
    if (changed) {
        m_status = status;
        update();
    }
    if (propagate) {
        for (Node *node : downstreamNodes(true))
            node->setStatus(status, true);
    }
    if (changed) {
        for (Connection *connection : connections(ConnectionDirection::Outgoing))
            connection->update();
    }
}

NodeStatus Node::status() const
{
    return m_sample ? NodeStatus::UpToDate : m_status;
}

bool Node::isProcessed() const
{
    return m_status == NodeStatus::UpToDate || m_status == NodeStatus::Error;
}

// True without upstream nodes.
bool Node::allUpstreamUpToDate() const
{
    for (const Node *node : upstreamNodes(false)) {
        if (node->status() != NodeStatus::UpToDate)
            return false;
    }
    return true;
}

NodeStatusIcon Node::statusIcon() const
{
    switch (status()) {
    case NodeStatus::NeedsUpdating:
        return NodeStatusIcon::NeedsUpdate;
    case NodeStatus::Updating:
        return NodeStatusIcon::Updating;
    case NodeStatus::Error:
        return NodeStatusIcon::Error;
    case NodeStatus::UpToDate:
        break;
    }
    // A sample leaves before its warnings and rows are looked at, so an empty sample still shows
    // as up to date.
    if (m_sample)
        return NodeStatusIcon::UpToDate;
    // Warnings win over emptiness: a result with no rows but with a warning shows the warning
    // icon, as long as the setting allows it.
    if (appSettings()->showWarnings() && hasWarnings())
        return NodeStatusIcon::Warning;
    if (constDataset().rowCount() == 0)
        return NodeStatusIcon::Empty;
    return NodeStatusIcon::UpToDate;
}

void Node::connectToScene(QObject *scene)
{
    connect(this, SIGNAL(processingStart(Node *)), scene, SLOT(onProcessingStart(Node *)));
    connect(this, SIGNAL(processed(Node *, qreal)), scene, SLOT(onProcessed(Node *, qreal)));
    connect(this, SIGNAL(processingEnd(Node *)), scene, SLOT(onProcessingEnd(Node *)));
    connect(this, SIGNAL(nodePosChanged(QList<Node *>)), scene, SLOT(onPosChanged(const QList<Node *> &)));
}

void Node::identifyColumns()
{
    m_dataset.assignNewColumnIds(id());
}

// This node counts among the consumers of its upstream nodes. After a stop it is NeedsUpdating
// again, so their data stays for the next run; a consumer in Error does not hold the data back.
void Node::releaseUpstreamData()
{
    for (Node *upstream : upstreamNodes(false)) {
        if (upstream->columnCount() == 0)
            continue;
        bool needed = false;
        for (const Node *consumer : upstream->downstreamNodes(false)) {
            if (consumer->status() == NodeStatus::NeedsUpdating) {
                needed = true;
                break;
            }
        }
        if (!needed)
            upstream->clearDataset();
    }
}

void Node::checkMemoryCeiling()
{
    if (processMemoryGb() <= appSettings()->maxMemoryUsage())
        return;
    // The busy cursor of a run would hide that a question waits.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const double maximum = appSettings()->maxMemoryUsage();
    const double usage = processMemoryGb();
    const std::optional<double> newMaximum = promptService()->askMemoryCeiling(usage, maximum);
    // Restored before the throw below, so that each override is matched by one restore on both
    // paths.
    QGuiApplication::restoreOverrideCursor();
    if (!newMaximum)
        throw MaxMemoryException();
    appSettings()->setMaxMemoryUsage(*newMaximum);
    // checkRunLimits compares with the guard's ceiling and not with the settings, so the new value
    // has to reach both.
    MemoryGuard::setCeilingGb(*newMaximum);
    if (ShellServices *shell = shellServices())
        shell->updateMemoryUsage();
    QCoreApplication::processEvents();
}

void Node::updateProgress(double fraction)
{
    const qint64 time = nodeProgressClockMs();
    if (fraction < 1.0 && m_lastProgressUpdateMs && time - *m_lastProgressUpdateMs < progressIntervalMs)
        return;
    // The comparison is with the last fraction passed on, so small steps add up: after 0.05, a
    // report of 0.06 is held back and one of 0.08 goes out.
    if (fraction == 0.0 || fraction >= 1.0 || std::abs(fraction - m_fractionProcessed) >= progressStep) {
        setFractionProcessed(fraction);
        update();
        emit processed(this, fraction);
    }
    // Stored even when the change was too small to pass on, so the next report below 1.0 waits
    // another 250 ms. Reports dropped by the time test above do not move it.
    m_lastProgressUpdateMs = time;
}

void Node::checkRunLimits()
{
    if (stopRequested())
        throw RunStoppedException();
    // The guard's flag, and a sample of its own where the guard's watcher could not start, against
    // the ceiling the guard took from the settings for this run.
    if (MemoryGuard::ceilingPassed() || processMemoryGb() > MemoryGuard::ceilingGb())
        throw MemoryCeilingException();
}

void Node::onProcessed(double fraction)
{
    // Comes first because it may throw; an interrupted run then reports no further progress.
    checkRunLimits();
    updateProgress(fraction);
}

bool Node::runWork(const std::function<bool()> &work)
{
    // A named object, so the scope covers the work and the handlers below and ends on every way
    // out.
    const MemoryGuard::Scope guard;
    // Two levels are needed because a handler is not covered by its own try. checkMemoryCeiling,
    // called in the inner handler, can throw MaxMemoryException, and only the outer try catches
    // that. If the user raises the ceiling instead, the work is not repeated: the item stays in
    // Error and false is returned.
    try {
        try {
            return work();
        } catch (const MemoryCeilingException &) {
            // What the item made so far was dropped on the way here; only what is left after that
            // and after this dataset may end the program. A reader calls itself up to date before
            // the steps after reading, which can still meet the ceiling.
            m_dataset.clear();
            setStatus(NodeStatus::Error, false);
            m_warnings.append(MemoryGuard::ceilingPassedText());
            Platform::returnFreedMemory();
            if (MemoryGuard::sampleNow())
                checkMemoryCeiling();
            return false;
        }
    } catch (const RunStoppedException &) {
        // A stopped item keeps nothing of the part it did and is not up to date.
        m_dataset.clear();
        // Replaces Updating, so processFrame does not turn the false result into an error.
        setStatus(NodeStatus::NeedsUpdating, false);
        return false;
    } catch (const MaxMemoryException &) {
        fatalExit(FatalKind::MemoryCeiling, QStringLiteral("'%1' (Id=%2)").arg(name()).arg(id()));
    }
}

// An item that is already up to date skips the work but still passes the call on, so stale items
// further down are reached. An item in Error is tried again when it is ready.
void Node::processFrame(bool processDownstream, bool releaseUpstream, FrameSteps steps,
                        const std::function<bool()> &work)
{
    if (stopRequested())
        return;
    if (m_status != NodeStatus::UpToDate && readyToProcess()) {
        m_dataset.clear();
        m_warnings.clear();
        m_info.clear();
        setStatus(NodeStatus::Updating, false);
        emit processingStart(this);
        if (steps & ApplyOwnPendingParameters)
            applyPendingParameters();
        QElapsedTimer timer;
        timer.start();
        setFractionProcessed(0.0);

        const bool succeeded = runWork(work);

        // Has to precede the downstream parameters below, which are resolved against the columns
        // of this item.
        identifyColumns();
        m_processingTimeMs = timer.elapsed();
        m_lastProcessed = now();
        // Only a status still at Updating is settled here. If the work or runWork has chosen
        // another one, such as NeedsUpdating after a stop, it stands.
        if (m_status == NodeStatus::Updating)
            setStatus(succeeded ? NodeStatus::UpToDate : NodeStatus::Error, false);
        emit processingEnd(this);
        m_dataset.clearCellPools();
        // Done whatever the outcome, and before the downstream items are asked to process.
        if (steps & ApplyDownstreamPendingParameters)
            applyDownstreamPendingParameters();
        update();
        // Must follow the final status, since releaseUpstreamData reads it to see whether this
        // item still needs its inputs.
        if ((steps & ReleaseUpstream) && releaseUpstream)
            releaseUpstreamData();
    }
    // With ContinueUnlessError an item that was not ready and is still NeedsUpdating passes the
    // call on; without it, only an UpToDate item does.
    const bool passOn
        = (steps & ContinueUnlessError) ? m_status != NodeStatus::Error : m_status == NodeStatus::UpToDate;
    if (processDownstream && passOn)
        processDownstreamNodes(processDownstream, releaseUpstream);
}

// Each item finishes its own branch before the next one starts. One with two inputs can be asked
// once from each; processFrame does not repeat the work once it is up to date.
void Node::processDownstreamNodes(bool processDownstream, bool releaseUpstream)
{
    for (Node *node : downstreamNodes(true))
        node->process(processDownstream, releaseUpstream);
}

void Node::applyDownstreamPendingParameters()
{
    for (Node *node : downstreamNodes(true))
        node->applyPendingParameters();
}
