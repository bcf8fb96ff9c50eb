/*
 * Hosts the editor for the single selected node and replaces it when the selection changes. Any
 * selection other than one node clears the pane, which then paints a hint instead. The editor's
 * signals start, restart, flush or stop one single-shot timer, and its timeout asks the editor to
 * process its changes, so edits that keep restarting it lead to one run. The current tab is
 * remembered here rather than in the editor, so it carries over to the next node.
 */
#include "itempane.h"

#include "graph/inputnode.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "ui/appaccess.h"
#include "ui/canvas/noteitemwidget.h"
#include "ui/itempanes/inputitemwidget.h"
#include "ui/itempanes/outputitemwidget.h"
#include "ui/itempanes/transformitemwidget.h"
#include "ui/widgets/updateblocker.h"

#include <QCloseEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The type value picks the editor and the cast confirms the class behind it. A mismatch or an
// unknown type gives null, which showNode treats as having no editor.
ItemWidget *buildEditor(ItemPane *pane, Node *node)
{
    switch (node->type()) {
    case InputNodeType:
        if (auto *input = dynamic_cast<InputNode *>(node))
            return new InputItemWidget(pane, input);
        break;
    case TransformNodeType:
        if (auto *transform = dynamic_cast<TransformNode *>(node))
            return new TransformItemWidget(pane, transform);
        break;
    case OutputNodeType:
        if (auto *output = dynamic_cast<OutputNode *>(node))
            return new OutputItemWidget(pane, output);
        break;
    case NoteNodeType:
        if (auto *note = dynamic_cast<NoteNode *>(node))
            return new NoteItemWidget(pane, note);
        break;
    default:
        break;
    }
    return nullptr;
}

} // namespace

ItemPane::ItemPane(QWidget *parent)
    : QWidget(parent)
{
    UpdateBlocker blocker(this);
    setObjectName(QStringLiteral("ItemPane"));
    setMinimumWidth(510);
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &ItemPane::onProcessChanges);
}

// Stops and disconnects the timer before deleting the editor, so no timeout can reach a
// half-destroyed pane. Pending changes are not processed here, unlike in clearItemWidget.
ItemPane::~ItemPane()
{
    // The editor may still signal the timer slots while it is torn down.
    m_delayTimer.stop();
    disconnect(&m_delayTimer, nullptr, this, nullptr);
    if (m_itemWidget) {
        m_itemWidget->disconnect(this);
        delete m_itemWidget;
        m_itemWidget = nullptr;
    }
}

// Turns the setting from seconds into whole milliseconds, dropping any fraction: 0.25 becomes 250.
// It is read at each restart, so a changed setting applies from the next one.
int ItemPane::processingDelayMs()
{
    return int(appSettings()->processingDelay() * 1000.0);
}

void ItemPane::setSelectedNodes(const QList<Node *> &nodes)
{
    if (nodes.size() == 1) {
        showNode(nodes.constFirst());
        return;
    }
    // None or several nodes selected: drop the editor and request a repaint so that the hint
    // appears.
    clearItemWidget();
    update();
}

void ItemPane::clearItemWidget()
{
    if (!m_itemWidget)
        return;
    if (m_delayTimer.isActive())
        m_itemWidget->onProcessChanges();
    ItemWidget *widget = m_itemWidget;
    // The member is cleared before the widget is hidden and deleted, so a slot that runs meanwhile
    // finds no editor instead of a dying one.
    m_itemWidget = nullptr;
    widget->hide();
    widget->disconnect(this);
    delete widget;
}

// Always builds a new editor, even for the node already on show; refreshForNode is the way to
// update one in place. A null node just leaves the pane empty.
void ItemPane::showNode(Node *node)
{
    clearItemWidget();
    if (!node)
        return;
    {
        // The inner scope limits the busy cursor to building the editor.
        BusyCursor busy;
        m_itemWidget = buildEditor(this, node);
    }
    if (!m_itemWidget)
        return;
    m_layout->addWidget(m_itemWidget);
    // The tab is restored before currentTabChanged is connected, so signals from this call cannot
    // overwrite the remembered index.
    m_itemWidget->setCurrentTab(m_currentTab);
    ItemWidget *w = m_itemWidget;
    connect(w, &ItemWidget::fullScreenReleased, this, &ItemPane::onFullScreenReleased);
    connect(w, &ItemWidget::nodeStatusChanged, this, &ItemPane::nodeStatusChanged);
    connect(w, &ItemWidget::nodeCommentChanged, this, &ItemPane::nodeCommentChanged);
    connect(w, &ItemWidget::warnOverwritingOutputMoreThanOnce, this,
            &ItemPane::onWarnOverwritingOutputMoreThanOnce);
    connect(w, &ItemWidget::flushTimer, this, &ItemPane::onFlushTimer);
    connect(w, &ItemWidget::restartTimer, this, &ItemPane::onRestartTimer);
    connect(w, &ItemWidget::stopTimer, this, &ItemPane::onStopTimer);
    connect(w, &ItemWidget::restartTimerIfActive, this, &ItemPane::onRestartTimerIfActive);
    connect(w, &ItemWidget::selectedDataCellsChanged, this, &ItemPane::selectedDataCellsChanged);
    connect(w, &ItemWidget::currentTabChanged, this, &ItemPane::onItemCurrentTabChanged);
    connect(w, &ItemWidget::changeNeedsSave, this, &ItemPane::changeNeedsSave);
}

// Compares node pointers, so a notice about a node that is not on show is ignored.
void ItemPane::refreshForNode(Node *node)
{
    if (m_itemWidget && node && m_itemWidget->node() == node)
        m_itemWidget->refreshData();
}

void ItemPane::transformNodeDataChanged(TransformNode *node)
{
    if (m_itemWidget && node && m_itemWidget->node() == node)
        m_itemWidget->transformNodeDataChanged(node);
}

void ItemPane::updateRunButton()
{
    if (m_itemWidget)
        m_itemWidget->updateRunButton();
}

void ItemPane::updateUITheme()
{
    if (m_itemWidget)
        m_itemWidget->updateUITheme();
}

void ItemPane::updateColors()
{
    if (m_itemWidget)
        m_itemWidget->updateHeaderColors();
    repaint();
}

void ItemPane::focusFirstOption()
{
    if (m_itemWidget)
        m_itemWidget->focusFirstOption();
}

void ItemPane::setDataFont(const QFont &font)
{
    if (m_itemWidget)
        m_itemWidget->setDataFont(font);
}

void ItemPane::resizeDataColumns()
{
    // The table may be missing even when there is an editor, so both cases fall through to null.
    if (QTableView *table = m_itemWidget ? m_itemWidget->dataTable() : nullptr)
        table->resizeColumnsToContents();
}

void ItemPane::enterItemFullScreen()
{
    // Asking for the state first makes a repeated call harmless; leaveItemFullScreen mirrors this.
    if (m_itemWidget && !m_itemWidget->isFullScreenShown())
        m_itemWidget->onClickedFullscreen(true);
}

void ItemPane::leaveItemFullScreen()
{
    if (m_itemWidget && m_itemWidget->isFullScreenShown())
        m_itemWidget->onClickedFullscreen(false);
}

void ItemPane::appendToNote(QChar c)
{
    if (m_itemWidget)
        m_itemWidget->appendToNote(c);
}

// The result tells the caller whether an editor was there to show help, so it can fall back to
// something else.
bool ItemPane::showHelp()
{
    if (!m_itemWidget)
        return false;
    m_itemWidget->showHelp();
    return true;
}

QString ItemPane::selectedCellsSummary() const
{
    // A hidden editor reports an empty summary, the same as having none.
    if (m_itemWidget && m_itemWidget->isVisible())
        return m_itemWidget->selectedCellsSummary();
    return QString();
}

void ItemPane::onFullScreenReleased(ItemWidget *widget)
{
    // Adding the widget to the layout again also makes it a child of this pane once more.
    if (widget)
        m_layout->addWidget(widget);
}

void ItemPane::onWarnOverwritingOutputMoreThanOnce()
{
    if (ShellServices *shell = shellServices())
        shell->checkOutputsWritingSameFile();
}

void ItemPane::onProcessChanges()
{
    if (m_itemWidget)
        m_itemWidget->onProcessChanges();
}

// Processes now instead of waiting. If the timer is running, it is stopped first so that the same
// change is not processed again at timeout. If it is idle, processing happens only for a node that
// is ready and still marked as needing an update.
void ItemPane::onFlushTimer()
{
    if (m_delayTimer.isActive()) {
        m_delayTimer.stop();
        if (m_itemWidget)
            m_itemWidget->onProcessChanges();
        return;
    }
    if (!m_itemWidget)
        return;
    Node *node = m_itemWidget->node();
    if (node && node->readyToProcess() && node->status() == NodeStatus::NeedsUpdating)
        m_itemWidget->onProcessChanges();
}

// Each call starts the full delay afresh. With a delay of 500 ms, edits at 0 and 300 ms lead to
// one run at about 800 ms.
void ItemPane::onRestartTimer()
{
    m_delayTimer.stop();
    m_delayTimer.setSingleShot(true);
    m_delayTimer.start(processingDelayMs());
}

void ItemPane::onStopTimer()
{
    m_delayTimer.stop();
}

// Extends a wait already in progress but never starts one, so it cannot cause processing by
// itself.
void ItemPane::onRestartTimerIfActive()
{
    if (m_delayTimer.isActive())
        onRestartTimer();
}

void ItemPane::onItemCurrentTabChanged(int index)
{
    m_currentTab = index;
}

void ItemPane::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_itemWidget)
        paintWidgetMessage(this, QStringLiteral("Select 1 item in the Center pane to view"));
}

// Inside a parent, closing takes its normal course. As a separate window, the pane refuses the
// close and emits closed, leaving the listener to decide what happens to it.
void ItemPane::closeEvent(QCloseEvent *event)
{
    if (parentWidget()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    emit closed();
}

void ItemPane::changeEvent(QEvent *event)
{
    // Applies only while the pane is a window of its own: activating it raises the main window
    // too. Losing activation sends the same event, which isActiveWindow filters out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !parent()) {
        if (ShellServices *shell = shellServices())
            shell->raiseMainWindow();
    }
    QWidget::changeEvent(event);
}
