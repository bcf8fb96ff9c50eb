/*
 * Starts and stops runs of the scene and keeps the window in step with them. The run actions go
 * through runScene(), which does not start a second run while one is going on; Stop only raises a
 * request. While interaction is switched off, Stop is the one run action left enabled; when it is
 * switched on again, the run actions are laid out and enabled from the Auto Run state. Progress
 * goes to the window icon and the status bar, and completion refreshes the timing bars, the row
 * milestones and the compare actions.
 */
#include "ui/mainwindow/mainwindow.h"

#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/mainwindow/websites.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/updateblocker.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>

#include <array>

namespace {

constexpr int runStatusMessageMs = 2000;
constexpr int runTipMs = 4000;
constexpr int milestoneTipMs = 20000;
constexpr qulonglong firstMilestoneRows = 1000000;

// The second line of the milestone balloon for a power of ten of processed rows.
QString milestoneLine(int power)
{
    switch (power) {
    case 6:
        return QStringLiteral("Take that, Excel!");
    case 7:
        return QStringLiteral("Maybe have a lie down?");
    case 8:
        return QStringLiteral("We're glad to see you're getting value for money.");
    case 9:
        return QStringLiteral("Welcome to the billion rows club.");
    case 10:
        return QStringLiteral("We think your boss should give you a raise!");
    case 11:
        return QStringLiteral("To infinity, and beyond!");
    case 12:
        return QStringLiteral("Why not post a screenshot of this on the user forum at %1?").arg(forumHost());
    default:
        return QStringLiteral("Awesome!!");
    }
}

// Counted on the integer so that totals just below a power of ten stay below it.
int powerOfTen(qulonglong value, qulonglong *exactPower)
{
    int power = 0;
    qulonglong exact = 1;
    // Each division by ten drops a digit: 2500000 takes six steps, giving power 6 and an exact
    // power of 1000000, while 999999 gives only 5. Values below ten give power 0 and an exact
    // power of 1.
    for (; value >= 10; value /= 10) {
        ++power;
        exact *= 10;
    }
    *exactPower = exact;
    return power;
}

} // namespace

void MainWindow::runScene(RunMode mode)
{
    if (m_scene->isRunning())
        return;
    // A stop meant for an earlier run never carries over.
    setStopRequested(false);
    m_scene->run(mode, false);
    // Cleared again once run() returns, so a Stop clicked during this run leaves no request
    // behind.
    setStopRequested(false);
}

void MainWindow::onRunEverythingAction()
{
    runScene(RunMode::All);
}

void MainWindow::onRunChangesAction()
{
    runScene(RunMode::Changes);
}

void MainWindow::onRunSelectedAction()
{
    runScene(RunMode::Selection);
}

// Raises the stop request and leaves ending the run to the code that tests it. If Auto Run is on,
// it is switched off as well, and a one-time tip points at its button.
void MainWindow::onRunStopAction()
{
    if (m_statusBar)
        m_statusBar->showMessage(QStringLiteral("Run stopped by user"), runStatusMessageMs);
    setStopRequested(true);
    if (!m_runAutoAction->isChecked())
        return;
    m_runAutoAction->setChecked(false);
    // The button is disabled while the run lasts, which is exactly when Stop is clicked.
    if (QWidget *button = m_mainToolBar->widgetForAction(m_runAutoAction)) {
        showBalloonTipOnce(button, nullptr, SettingsKey::tipRestartAutoRun, QStringLiteral("Auto run"),
                           QStringLiteral("Click here to go back to auto running changes."), QString(),
                           runTipMs, false, false, true);
    }
}

// Shows the manual run actions only while Auto Run is off. It can be called repeatedly with the
// same value, because actions already present are not inserted again and the menu separators are
// rebuilt each time.
void MainWindow::updateRunActionsLayout(bool autoRun)
{
    const std::array<QAction *, 2> toolBarRuns {m_runChangedAction, m_runSelectedAction};
    {
        UpdateBlocker blocker(m_mainToolBar);
        const QList<QAction *> present = m_mainToolBar->actions();
        for (QAction *action : toolBarRuns) {
            if (autoRun)
                m_mainToolBar->removeAction(action);
            else if (!present.contains(action))
                m_mainToolBar->insertAction(m_runStopAction, action);
        }
    }
    UpdateBlocker blocker(m_menuRun);
    // insertSeparator() below makes a new separator on each call, so the old ones are deleted
    // first or they would pile up. The loop walks a copy of the action list, which deleting does
    // not disturb.
    for (QAction *action : m_menuRun->actions()) {
        if (action->isSeparator())
            delete action;
    }
    const std::array<QAction *, 3> menuRuns {m_runChangedAction, m_runSelectedAction, m_runEverythingAction};
    if (autoRun) {
        for (QAction *action : menuRuns)
            m_menuRun->removeAction(action);
    } else {
        const QList<QAction *> present = m_menuRun->actions();
        // Each insertion lands directly before Stop, so the array order becomes the menu order:
        // Changed, Selected, Everything, Stop.
        for (QAction *action : menuRuns) {
            if (!present.contains(action))
                m_menuRun->insertAction(m_runStopAction, action);
        }
        m_menuRun->insertSeparator(m_runChangedAction);
        copyToolTipsToStatusTips(m_menuRun);
    }
    m_menuRun->insertSeparator(m_runStopAction);
}

void MainWindow::onRunAutoToggled(bool on)
{
    // While a run lasts the layout is left alone; onAllowUserInteraction(true) brings it into line
    // with the button afterwards.
    if (m_scene->isRunning())
        return;
    updateRunActionsLayout(on);
    onUpdateRunStatus();
    if (on && !m_scene->nodesWithStatus(NodeStatus::NeedsUpdating).isEmpty())
        runScene(RunMode::Changes);
    // The auto-run state is saved with the document.
    markDocumentChanged();
}

// Locks the window for a run and unlocks it afterwards. Unlocking first enables the actions
// wholesale, then the update calls switch off again what does not apply, so they must come after
// the loops. Stop is set the opposite way to the rest.
void MainWindow::onAllowUserInteraction(bool allow)
{
    {
        UpdateBlocker toolBarBlocker(m_mainToolBar);
        UpdateBlocker menuBarBlocker(m_menuBar);
        for (QAction *action : m_mainToolBar->actions())
            action->setEnabled(action == m_runStopAction ? !allow : allow);
        for (QAction *menuAction : m_menuBar->actions()) {
            if (menuAction->menu() != m_menuRun) {
                menuAction->setEnabled(allow);
                continue;
            }
            // The Run menu stays enabled during a run because Stop is in it.
            menuAction->setEnabled(true);
            for (QAction *action : m_menuRun->actions())
                action->setEnabled(action == m_runStopAction ? !allow : allow);
        }
    }
    for (QWidget *pane :
         std::initializer_list<QWidget *> {m_actionPane, m_graphPane, m_itemPane, m_logPane, m_statusBar}) {
        if (pane)
            pane->setEnabled(allow);
    }
    m_runStopAction->setEnabled(!allow);
    if (!allow) {
        m_graphPane->setInteractive(false);
        return;
    }
    updateItemActions();
    updateSelectionActions();
    m_viewZoomInAction->setEnabled(m_graphPane->canZoomIn());
    m_viewZoomOutAction->setEnabled(m_graphPane->canZoomOut());
    m_viewZoomFitAction->setChecked(m_graphPane->isAutoZoom());
    updateUndoRedoActions();
    onUpdateRecentDocs();
    onEnableTwoScreenMode();
    m_graphPane->setInteractive(true);
    // A Stop during an automatic run switched auto-run off while the layout could not follow.
    updateRunActionsLayout(m_runAutoAction->isChecked());
    onUpdateRunStatus();
}

// The manual run actions are enabled only with Auto Run off and no run going on, which is read
// from the Stop action. onAllowUserInteraction() therefore sets Stop before it calls this.
void MainWindow::onUpdateRunStatus()
{
    // While a run lasts only Stop is enabled.
    const bool manual = !m_runAutoAction->isChecked() && !m_runStopAction->isEnabled();
    m_runEverythingAction->setEnabled(manual && !m_scene->nodes().isEmpty());
    // Failed nodes count as well as stale ones, so a run can be tried again after an error.
    m_runChangedAction->setEnabled(manual
                                   && (!m_scene->nodesWithStatus(NodeStatus::NeedsUpdating).isEmpty()
                                       || !m_scene->nodesWithStatus(NodeStatus::Error).isEmpty()));
    m_graphPane->hideToolTip();
    m_runSelectedAction->setEnabled(manual && !m_scene->nodes(true).isEmpty());
    m_itemPane->updateRunButton();
    // Items change status outside runs too: edits, opening a document that does not run.
    updateNodeStatusCounts();
    if (!m_runChangedAction->isEnabled())
        return;
    if (QWidget *button = m_mainToolBar->widgetForAction(m_runChangedAction)) {
        showBalloonTipOnce(button, nullptr, SettingsKey::tipRunUnprocessed, QStringLiteral("Run unprocessed"),
                           QStringLiteral("Click here to run unprocessed changes."), QString(), runTipMs);
    }
}

void MainWindow::onCompletedTransforms()
{
    m_statusBar->showMessage(QStringLiteral("Processing completed"), runStatusMessageMs);
    if (m_viewTimingProfileAction->isChecked())
        updateTimingProfile();
    showMilestone();
    m_viewCompareHeadersAction->setEnabled(m_scene->severalUpToDateSelected());
    m_viewCompareDataAction->setEnabled(m_scene->twoUpToDateSelected());
}

// Returns no text below a million rows or when the power reached is lower than nextPower. With
// 12345678 rows and nextPower 7, the power is 7 and the text names 10000000 rows; with nextPower 8
// the result is empty. Below a million rows, *power is not written.
QString MainWindow::milestoneText(qulonglong totalRows, int nextPower, int *power)
{
    if (totalRows < firstMilestoneRows)
        return QString();
    qulonglong rows = 0;
    *power = powerOfTen(totalRows, &rows);
    if (*power < nextPower)
        return QString();
    return QStringLiteral("You have now transformed more than %1 rows of data in Morvane.\n%2")
        .arg(QLocale().toString(qlonglong(rows)), milestoneLine(*power));
}

// A jump over several powers shows just the highest: going from 900000 to 20000000 rows gives
// power 7, and 8 is stored as the next one to announce.
void MainWindow::showMilestone()
{
    Settings *settings = appSettings();
    int power = 0;
    const QString text
        = milestoneText(settings->totalRowsProcessed(), settings->totalNextExpRowsToNotify(), &power);
    if (text.isEmpty())
        return;
    showBalloonTip(this, QStringLiteral("Achievement"), text, milestoneTipMs, false);
    // Each power of ten is congratulated once.
    settings->setTotalNextExpRowsToNotify(power + 1);
}

void MainWindow::onShowProgress(int percent)
{
    // The picture is loaded afresh on each call, so the tints do not build up. At 0 and 100
    // percent it stays plain.
    QPixmap picture(QStringLiteral(":/icons/MVN_128.png"));
    if (percent > 0 && percent < 100 && !picture.isNull()) {
        const int width = picture.width();
        const int height = picture.height();
        QPainter painter(&picture);
        QColor grey(Qt::lightGray);
        grey.setAlpha(128);
        painter.setPen(grey);
        painter.setBrush(grey);
        painter.drawRect(QRect(QPoint(0, 0), QPoint(width - 1, height - 1)));
        QColor green(Qt::green);
        green.setAlpha(128);
        painter.setPen(green);
        painter.setBrush(green);
        // Green is laid over the grey from the left in proportion: at 50 percent of a picture 128
        // pixels wide, the rectangle ends at column 63.
        painter.drawRect(QRect(QPoint(0, 0), QPoint(percent * width / 100 - 1, height - 1)));
    }
    QApplication::setWindowIcon(QIcon(picture));
    m_statusBar->setProgress(percent);
    updateNodeStatusCounts();
}

void MainWindow::updateNodeStatusCounts()
{
    int upToDate = 0;
    int needsUpdate = 0;
    int warning = 0;
    int error = 0;
    int empty = 0;
    for (const Node *node : m_scene->nodes()) {
        if (!node->isDataItem())
            continue;
        switch (node->statusIcon()) {
        case NodeStatusIcon::UpToDate:
            ++upToDate;
            break;
        case NodeStatusIcon::NeedsUpdate:
            ++needsUpdate;
            break;
        case NodeStatusIcon::Warning:
            ++warning;
            break;
        case NodeStatusIcon::Error:
            ++error;
            break;
        case NodeStatusIcon::Empty:
            ++empty;
            break;
        // Nodes in these states are in none of the five totals, so the totals can add up to less
        // than the number of data items.
        case NodeStatusIcon::Updating:
        case NodeStatusIcon::None:
            break;
        }
    }
    m_statusBar->setNodeStatusCounts(upToDate, needsUpdate, warning, error, empty);
}

// Gives each up-to-date node with a dataset its share of the total processing time: nodes taking
// 300 and 100 get bars of 0.75 and 0.25. The other nodes lose their bar.
void MainWindow::updateTimingProfile()
{
    QList<Node *> timed;
    qint64 total = 0;
    for (Node *node : m_scene->nodes()) {
        if (node->hasDataset() && node->status() == NodeStatus::UpToDate) {
            timed.append(node);
            total += node->processingTime();
        }
    }
    // A total of zero would make the shares below divide by zero.
    if (total < 1) {
        removeTimingBars();
    } else {
        for (Node *node : m_scene->nodes()) {
            if (timed.contains(node))
                node->setTimingBar(double(node->processingTime()) / double(total));
            else
                node->removeTimingBar();
        }
    }
    m_graphPane->viewport()->update();
}

// Keeps the nodes but drops their datasets, and leaves them in the status that makes Run Changes
// available.
void MainWindow::clearAllNodeData()
{
    for (Node *node : m_scene->nodes()) {
        node->clearDataset();
        node->setStatus(NodeStatus::NeedsUpdating, false);
    }
}
