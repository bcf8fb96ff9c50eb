/*
 * Carries out the window's edit commands and keeps panes, actions and status bar in step with the
 * scene. Commands pass their work to m_scene, several of them only when it is not running, and
 * some open an undo scope first. In the other direction, the change handlers read the scene's
 * selection or a changed node and push it to the panes. Edits are recorded through
 * markGraphChanged or, for the locale, markDocumentChanged.
 */
#include "ui/mainwindow/mainwindow.h"

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/undoscope.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/updateblocker.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>

namespace {

constexpr int statusMessageMs = 2000;

// "1 item + 2 connections selected"; empty when nothing is.
QString selectionText(int items, int connections)
{
    // Only counts above zero add a part, so 3 items and 0 connections give "3 items selected",
    // with no " + " in it.
    QStringList parts;
    if (items > 0)
        parts << QStringLiteral("%1 %2").arg(items).arg(items == 1 ? QStringLiteral("item")
                                                                   : QStringLiteral("items"));
    if (connections > 0) {
        parts << QStringLiteral("%1 %2")
                     .arg(connections)
                     .arg(connections == 1 ? QStringLiteral("conection") : QStringLiteral("connections"));
    }
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("%1 selected").arg(parts.join(QStringLiteral(" + ")));
}

} // namespace

void MainWindow::onEditDeleteAction()
{
    if (m_scene->isRunning())
        return;
    // The item pane is emptied before the deletion, while the nodes it may be showing still exist.
    m_itemPane->clearItemWidget();
    m_scene->deleteSelection();
}

void MainWindow::onEditSelectAllAction()
{
    // In a table that takes several cells, Select All means its cells.
    if (auto *table = qobject_cast<QAbstractItemView *>(QApplication::focusWidget()); table
        && table->selectionMode() != QAbstractItemView::NoSelection
        && table->selectionMode() != QAbstractItemView::SingleSelection) {
        // Handled before the running check, so selecting cells in a table still works during a
        // run.
        table->selectAll();
        return;
    }
    if (m_scene->isRunning())
        return;
    BusyCursor busy;
    // The blocker lasts until the function returns, so it covers the pane updates that the new
    // selection sets off.
    UpdateBlocker blocker(m_itemPane);
    m_scene->selectAll();
}

void MainWindow::onDisconnectSelected()
{
    disconnectSelected(ConnectionDirection::All);
}

void MainWindow::onDisconnectToSelected()
{
    disconnectSelected(ConnectionDirection::Incoming);
}

void MainWindow::onDisconnectFromSelected()
{
    disconnectSelected(ConnectionDirection::Outgoing);
}

// Shared by the three disconnect commands. The user is asked only when column options are at risk,
// and a Cancel leaves the connections as they are.
void MainWindow::disconnectSelected(ConnectionDirection direction)
{
    // The flag is true for All and Incoming and false for Outgoing, so it says whether connections
    // into the selection are among those to go.
    const int atRisk = m_scene->columnOptionsAtRisk(direction != ConnectionDirection::Outgoing);
    if (atRisk > 0) {
        const PromptButton answer = promptService()->showWarningMessage(
            this,
            QStringLiteral(
                "This disconnection may reset %1 column related option(s) downstream. Are you sure "
                "you want to do that?\n\nNote that you can insert a transform by selecting an "
                "exiting connection then adding a transform.")
                .arg(atRisk),
            PromptButton::Ok | PromptButton::Cancel);
        if (answer != PromptButton::Ok)
            return;
    }
    // The busy cursor and undo scope start after the question, so neither is active while the
    // prompt waits for an answer.
    BusyCursor busy;
    UndoScope undo(QStringLiteral("disconnect"));
    m_scene->disconnectSelected(direction);
}

void MainWindow::onDuplicateBranch()
{
    if (m_scene->isRunning())
        return;
    m_scene->onDuplicateBranch();
}

void MainWindow::onSnapToGridToggled(bool on)
{
    // A toggle that only repeats the scene's own state stops here, so it opens no undo scope and
    // does not mark the graph as changed.
    if (on == m_scene->snapToGrid())
        return;
    UndoScope undo(on ? QStringLiteral("snap on") : QStringLiteral("snap off"));
    m_scene->setSnapToGrid(on);
    markGraphChanged();
}

void MainWindow::onCompareDatasets()
{
    if (m_scene->isRunning())
        return;
    m_scene->onCompareDatasets();
}

void MainWindow::onCompareHeaders()
{
    if (m_scene->isRunning())
        return;
    m_scene->onCompareHeaders();
}

// Passes the scene's current selection to the item pane, action pane, menu actions and status bar.
// It reads everything afresh and changes no selection, so it can also be called just to refresh,
// as onEditPreferences does.
void MainWindow::onGraphSelectionChanged()
{
    // The pane on its own window is gone once that window closed with the main window.
    if (!m_itemPane || !m_statusBar)
        return;
    BusyCursor busy;
    const QList<Node *> nodes = m_scene->nodes(true);
    const QList<Connection *> connections = m_scene->connections(true);
    m_itemPane->setSelectedNodes(nodes);
    m_actionPane->updateSelection(nodes, connections);
    updateSelectionActions();
    m_statusBar->showMessage(selectionText(nodes.size(), connections.size()));
    onUpdateRunStatus();
}

void MainWindow::updateSelectionActions()
{
    const bool itemsSelected = !m_scene->nodes(true).isEmpty();
    // Delete is enabled for connections alone, whereas zooming to the selection needs at least one
    // node.
    m_editDeleteAction->setEnabled(itemsSelected || !m_scene->connections(true).isEmpty());
    m_viewZoomSelectedAction->setEnabled(itemsSelected);
    m_viewCompareHeadersAction->setEnabled(m_scene->severalUpToDateSelected());
    m_viewCompareDataAction->setEnabled(m_scene->twoUpToDateSelected());
}

void MainWindow::onNodesChanged()
{
    updateItemActions();
    updateNodeStatusCounts();
    markGraphChanged();
}

// Refreshes the display after a node's data changed. Unlike onNodeParameterChanged it does not
// mark the graph as changed, because new data is not an edit by the user.
void MainWindow::onNodeDataChanged(Node *node)
{
    if (!node || !m_itemPane)
        return;
    if (auto *transformNode = qobject_cast<TransformNode *>(node))
        m_itemPane->transformNodeDataChanged(transformNode);
    m_itemPane->refreshForNode(node);
    // Only a node that has reached UpToDate is announced, and the message is given 2000 ms; other
    // states leave the status bar alone.
    if (node->status() == NodeStatus::UpToDate)
        m_statusBar->showMessage(QStringLiteral("%1 updated").arg(node->headerText()), statusMessageMs);
}

void MainWindow::onNodeParameterChanged(TransformNode *node)
{
    m_itemPane->transformNodeDataChanged(node);
    markGraphChanged();
}

void MainWindow::onNodeCommentChange(Node *node)
{
    if (node)
        node->update();
    m_graphPane->hideToolTip();
}

void MainWindow::onChangeNeedsSave()
{
    markGraphChanged();
}

void MainWindow::onUpdateSelectedDataCellsSummary()
{
    if (!m_itemPane || !m_statusBar)
        return;
    m_statusBar->setSelectedCellsSummary(m_itemPane->selectedCellsSummary());
}

void MainWindow::onEditLocale()
{
    if (m_scene->isRunning())
        return;
    const std::optional<QLocale> chosen = promptService()->chooseLocale(this, QLocale());
    // Both an empty answer and the locale already in force end here, which avoids recalculating
    // every transform for nothing.
    if (!chosen || *chosen == QLocale())
        return;
    // Has to come before the redraw and the recalculation below, so that both work with the new
    // locale.
    applyLocale(*chosen, false);
    for (Node *node : m_scene->nodes())
        node->update();
    const QList<TransformNode *> transforms = m_scene->transformNodes();
    // Dates and numbers read differently now: every transform reads its input again, and
    // what it feeds takes its new result.
    for (TransformNode *transform : transforms)
        transform->setStatus(NodeStatus::NeedsUpdating, true);
    onUpdateRunStatus();
    // Started only after the loop has marked every transform, so the run does not begin while some
    // still carry their old status.
    if (!transforms.isEmpty())
        m_scene->autoRun();
    // The locale is saved with the document.
    markDocumentChanged();
}

// Takes a copy of the settings that affect the display, lets the user edit them, then compares and
// refreshes only what differs. A further setting that needs a refresh must be copied before
// editPreferences and compared after it, since the old value cannot be read back later.
void MainWindow::onEditPreferences()
{
    if (m_scene->isRunning())
        return;
    Settings *settings = appSettings();
    const int uiTheme = settings->uiTheme();
    const int iconSize = settings->toolbarIconSize();
    const QFont uiFont = settings->uiFont();
    const QFont dataFont = settings->dataFont();
    const int dataFontPadding = settings->dataFontVerticalPadding();
    const int colorScheme = settings->colorScheme();
    const bool grayButtons = settings->grayLeftPaneButtons();
    const double maxMemory = settings->maxMemoryUsage();
    if (!promptService()->editPreferences(this))
        return;

    if (settings->toolbarIconSize() != iconSize)
        updateToolbarIconSize();
    // A new application font can reach the item pane's widgets, so the data font is set again
    // after it. The else branch covers a change to the data font or its padding alone, so the data
    // font is set once even when both fonts change.
    if (settings->uiFont() != uiFont) {
        QApplication::setFont(settings->uiFont());
        m_itemPane->setDataFont(settings->dataFont());
    } else if (settings->dataFont() != dataFont || settings->dataFontVerticalPadding() != dataFontPadding) {
        m_itemPane->setDataFont(settings->dataFont());
    }
    // The custom scheme may have changed its colours while keeping its number.
    if (settings->colorScheme() != colorScheme || settings->colorScheme() == 0) {
        // The scene's brush holds the old colour and must be replaced, while the items and the
        // viewport are asked to repaint.
        m_scene->setBackgroundBrush(QBrush(ApplicationServices::color(ColourRole::Background)));
        for (QGraphicsItem *item : m_scene->items())
            item->update();
        m_graphPane->viewport()->update();
        m_actionPane->updateColors();
        m_itemPane->updateColors();
    }
    // The selection is the same as before; sending it out again makes the panes rebuild what they
    // show for it.
    if (settings->grayLeftPaneButtons() != grayButtons)
        onGraphSelectionChanged();
    if (settings->maxMemoryUsage() != maxMemory)
        m_statusBar->updateMemoryUsage();
    if (settings->uiTheme() != uiTheme)
        onUpdateUITheme();
}

// Replaces the selection with the nodes that show the given icon, then has the graph pane show
// them. The old selection is cleared first, so if no node matches, nothing stays selected.
void MainWindow::onSelectIconsOfType(NodeStatusIcon icon)
{
    m_scene->clearSelection();
    for (Node *node : m_scene->nodes()) {
        if (node->statusIcon() == icon)
            node->setSelected(true);
    }
    m_graphPane->showSelectedNodes();
}
