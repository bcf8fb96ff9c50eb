#include "ui/mainwindow/mainwindow.h"

#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/finditemsdialog.h"
#include "ui/dialogs/nodesummarydialog.h"
#include "ui/itempanes/itemwidget.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int minimumShownLogHeight = 200;

// A pane squeezed to nothing by the splitter reports no width: it comes back at its size hint.
int restoredWidth(const QWidget *pane)
{
    return pane->width() > 0 ? pane->width() : pane->sizeHint().width();
}

// The side pane at index takes its width back from the centre (index 1), or gives it to it.
void showSplitterPane(QSplitter *splitter, int index, const QWidget *pane, bool on)
{
    QList<int> sizes = splitter->sizes();
    if (index >= sizes.size() || sizes.size() < 2)
        return;
    if (on && sizes.at(index) == 0) {
        const int width = restoredWidth(pane);
        sizes[1] += sizes.at(index) - width;
        sizes[index] = width;
    } else if (!on && sizes.at(index) > 0) {
        sizes[1] += sizes.at(index);
        sizes[index] = 0;
    } else {
        return;
    }
    splitter->setSizes(sizes);
}

// Whether Tab may stop at widget: a widget with a focus proxy leaves that to its proxy, which is
// in the chain itself.
bool takesTabFocus(const QWidget *widget, const QWidget *window)
{
    return !widget->isWindow() && !widget->focusProxy() && widget->isEnabled()
        && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisibleTo(window);
}

} // namespace

void MainWindow::onFind()
{
    if (m_scene->isRunning())
        return;
    if (!m_viewFindAction->isChecked()) {
        if (m_findItemsDialog)
            m_findItemsDialog->hide();
        return;
    }
    if (!m_findItemsDialog) {
        m_findItemsDialog = new FindItemsDialog(this, m_scene);
        connect(m_findItemsDialog, &QObject::destroyed, this, &MainWindow::onFindItemsDialogDestroyed);
    }
    m_findItemsDialog->show();
    m_findItemsDialog->activateWindow();
}

void MainWindow::onFindItemsDialogDestroyed(QObject *)
{
    SignalBlocker blocker(m_viewFindAction);
    m_viewFindAction->setChecked(false);
    m_findItemsDialog = nullptr;
}

void MainWindow::onViewNodeSummary()
{
    if (m_scene->isRunning())
        return;
    NodeSummaryDialog dialog(this, m_scene);
    dialog.exec();
}

void MainWindow::onZoomIn()
{
    m_graphPane->onZoomIn();
}

void MainWindow::onZoomOut()
{
    m_graphPane->onZoomOut();
}

void MainWindow::onZoomSelected()
{
    m_graphPane->zoomToNodes();
}

void MainWindow::onZoomToFitToggled(bool on)
{
    m_graphPane->setAutoZoom(on);
    m_graphPane->onAutoZoom();
}

void MainWindow::onZoomButtonClicked()
{
    if (m_graphPane->scale() > 0)
        updateZoomActions();
}

void MainWindow::onMagnifyUnderCursor(bool on)
{
    m_graphPane->onMagnifyUnderCursor(on);
}

void MainWindow::onCtrlDigit(int digit)
{
    m_scene->selectInputByIndex(digit - 1);
}

void MainWindow::onShiftCtrlDigit(int digit)
{
    m_scene->selectOutputByIndex(digit - 1);
}

void MainWindow::onCtrlKeyLeft()
{
    m_graphPane->selectUpstream();
}

void MainWindow::onCtrlKeyRight()
{
    m_graphPane->selectDownstream();
}

void MainWindow::onCtrlKeyUp()
{
    m_graphPane->selectPrevious();
}

void MainWindow::onCtrlKeyDown()
{
    m_graphPane->selectNext();
}

void MainWindow::onCenterPaneFocus()
{
    m_graphPane->setFocus();
}

void MainWindow::onRightPaneFocus()
{
    if (m_itemPane->itemWidget())
        m_itemPane->focusFirstOption();
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // The focus chain follows the order widgets were made in, which put the status bar and the
    // whole palette between the canvas and the item pane. Tab goes round the panes instead: canvas,
    // item pane, log, status bar, palette and the rest, each in its own chain order.
    QWidget *current = QApplication::focusWidget();
    if (!current || current->window() != this)
        return QMainWindow::focusNextPrevChild(next);
    const QWidget *const panes[] = {m_graphPane, m_itemPane, m_logPane, m_statusBar, m_actionPane};
    const auto rank = [&panes](const QWidget *widget) {
        int index = 0;
        for (const QWidget *pane : panes) {
            if (pane && (pane == widget || pane->isAncestorOf(widget)))
                return index;
            ++index;
        }
        return index;
    };
    QList<QPair<int, QWidget *>> chain;
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        chain.append({rank(widget), widget});
    std::stable_sort(chain.begin(), chain.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    int at = -1;
    for (int i = 0; i < chain.size() && at < 0; ++i) {
        if (chain.at(i).second == current)
            at = i;
    }
    if (at < 0)
        return QMainWindow::focusNextPrevChild(next);
    const int count = int(chain.size());
    for (int step = 1; step < count; ++step) {
        QWidget *candidate = chain.at((at + (next ? step : count - step)) % count).second;
        if (takesTabFocus(candidate, this)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void MainWindow::onSetFocusToTransformFilter()
{
    activateWindow();
    m_actionPane->focusKeywordFilter();
}

void MainWindow::onShowNodeFullscreen()
{
    m_itemPane->enterItemFullScreen();
}

void MainWindow::onShowCommentsToggled(bool on)
{
    appSettings()->setShowComments(on);
    for (Node *node : m_scene->nodes()) {
        if (!node->comment().isEmpty())
            node->update();
    }
    m_graphPane->viewport()->update();
}

void MainWindow::onShowChangesToggled(bool on)
{
    appSettings()->setShowChanges(on);
    for (Node *node : m_scene->transformNodes())
        node->update();
    m_graphPane->viewport()->update();
}

void MainWindow::onShowWarningsToggled(bool on)
{
    appSettings()->setShowWarnings(on);
    for (Node *node : m_scene->nodes()) {
        if (node->hasWarnings())
            node->update();
    }
    m_graphPane->viewport()->update();
    updateNodeStatusCounts();
}

void MainWindow::onShowCenterToolTipsOffToggled(bool on)
{
    if (!on)
        return;
    m_graphPane->hideToolTip();
    appSettings()->setShowCenterPaneTips(0);
}

void MainWindow::onShowCenterToolTipsBriefToggled(bool on)
{
    if (!on)
        return;
    m_graphPane->hideToolTip();
    appSettings()->setShowCenterPaneTips(1);
}

void MainWindow::onShowCenterToolTipsDetailedToggled(bool on)
{
    if (!on)
        return;
    m_graphPane->hideToolTip();
    appSettings()->setShowCenterPaneTips(2);
}

void MainWindow::onViewTimingProfileToggled(bool on)
{
    if (on)
        updateTimingProfile();
    else
        removeTimingBars();
    m_graphPane->viewport()->update();
}

void MainWindow::onToolBarVisibilityToggled(bool on)
{
    m_mainToolBar->setVisible(on);
}

void MainWindow::onToolBarVisibilityChanged()
{
    SignalBlocker blocker(m_viewToolBarAction);
    m_viewToolBarAction->setChecked(m_mainToolBar->isVisibleTo(this));
}

void MainWindow::onActionPaneVisibilityToggled(bool on)
{
    showSplitterPane(m_hSplitter, 0, m_actionPane, on);
}

void MainWindow::onItemPaneVisibilityToggled(bool on)
{
    showSplitterPane(m_hSplitter, 2, m_itemPane, on);
}

void MainWindow::onHSplitterMoved(int, int index)
{
    const QList<int> sizes = m_hSplitter->sizes();
    if (index == 1) {
        SignalBlocker blocker(m_viewActionPaneAction);
        m_viewActionPaneAction->setChecked(!sizes.isEmpty() && sizes.at(0) >= 1);
    } else if (index == 2) {
        SignalBlocker blocker(m_viewItemPaneAction);
        m_viewItemPaneAction->setChecked(sizes.size() == 3 && sizes.at(2) >= 1);
    }
}

void MainWindow::onLogPaneVisibilityToggled(bool on)
{
    m_logPane->setVisible(on);
    if (!on)
        return;
    const QList<int> sizes = m_vSplitter->sizes();
    if (sizes.size() == 2 && sizes.at(1) < minimumShownLogHeight)
        m_vSplitter->setSizes({sizes.at(0) + sizes.at(1) - minimumShownLogHeight, minimumShownLogHeight});
}

void MainWindow::onLogPaneSizeChanged()
{
    SignalBlocker blocker(m_viewLogAction);
    m_viewLogAction->setChecked(m_logPane && m_logPane->height() > 0);
}

void MainWindow::onTwoScreenModeToggled(bool on)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool docked = m_itemPane->parent() != nullptr;
    const ItemWidget *itemWidget = m_itemPane->itemWidget();
    const bool fullScreen = itemWidget && itemWidget->isFullScreenShown();
    if (on && docked && screens.size() > 1 && !fullScreen) {
        QScreen *target = screens.at(1);
        if (target == screen())
            target = screens.at(0);
        m_itemPane->setParent(nullptr);
        m_itemPane->show();
        if (QWindow *window = m_itemPane->windowHandle())
            window->setScreen(target);
        m_itemPane->move(target->geometry().topLeft());
        m_itemPane->resize(target->geometry().size());
        m_itemPane->showMaximized();
        m_itemPane->resizeDataColumns();
    } else if (!on && !docked) {
        m_itemPane->leaveItemFullScreen();
        m_hSplitter->addWidget(m_itemPane);
        m_itemPane->show();
        m_itemPane->resizeDataColumns();
    }
    const bool dockedNow = m_itemPane->parent() != nullptr;
    SignalBlocker blocker(m_viewItemPaneAction);
    m_viewItemPaneAction->setChecked(dockedNow);
    m_viewItemPaneAction->setEnabled(dockedNow);
}

void MainWindow::onEnableTwoScreenMode()
{
    const bool several = QGuiApplication::screens().size() > 1;
    if (!several && m_viewTwoScreensAction->isChecked())
        m_viewTwoScreensAction->setChecked(false);
    m_viewTwoScreensAction->setEnabled(several);
}

void MainWindow::onItemPaneClosed()
{
    m_viewTwoScreensAction->setChecked(false);
}
