#include "ui/mainwindow/mainwindow.h"

#include "ui/widgets/logpane.h"

// The commands whose work belongs to the window's command set: connected to their actions,
// shortcuts and panes, and empty until that work is in.

void MainWindow::onFileExitAction() { }
void MainWindow::onSnapToGridToggled(bool) { }
void MainWindow::onEditSelectAllAction() { }
void MainWindow::onEditDeleteAction() { }
void MainWindow::onEditLocale() { }
void MainWindow::onEditPreferences() { }
void MainWindow::onRunAutoToggled(bool) { }
void MainWindow::onRunEverythingAction() { }
void MainWindow::onRunChangesAction() { }
void MainWindow::onRunSelectedAction() { }
void MainWindow::onRunStopAction() { }
void MainWindow::onUpdateRunStatus() { }
void MainWindow::onCompletedTransforms() { }
void MainWindow::onShowProgress(int) { }
void MainWindow::onAllowUserInteraction(bool) { }
void MainWindow::onZoomToFitToggled(bool) { }
void MainWindow::onZoomIn() { }
void MainWindow::onZoomOut() { }
void MainWindow::onZoomSelected() { }
void MainWindow::onFind() { }
void MainWindow::onMagnifyUnderCursor(bool) { }
void MainWindow::onViewNodeSummary() { }
void MainWindow::onViewTimingProfileToggled(bool) { }
void MainWindow::onShowCommentsToggled(bool) { }
void MainWindow::onShowChangesToggled(bool) { }
void MainWindow::onShowWarningsToggled(bool) { }
void MainWindow::onShowCenterToolTipsDetailedToggled(bool) { }
void MainWindow::onShowCenterToolTipsBriefToggled(bool) { }
void MainWindow::onShowCenterToolTipsOffToggled(bool) { }
void MainWindow::onToolBarVisibilityToggled(bool) { }
void MainWindow::onToolBarVisibilityChanged() { }
void MainWindow::onActionPaneVisibilityToggled(bool) { }
void MainWindow::onItemPaneVisibilityToggled(bool) { }
void MainWindow::onTwoScreenModeToggled(bool) { }
void MainWindow::onEnableTwoScreenMode() { }
void MainWindow::onCompareHeaders() { }
void MainWindow::onCompareDatasets() { }
void MainWindow::onHSplitterMoved(int, int) { }
void MainWindow::onLogPaneSizeChanged() { }
void MainWindow::onLogPaneVisibilityToggled(bool on)
{
    m_logPane->setVisible(on);
}
void MainWindow::onAddedTransform(Transform *) { }
void MainWindow::onItemPaneClosed() { }
void MainWindow::onUpdateSelectedDataCellsSummary() { }
void MainWindow::onChangeNeedsSave() { }
void MainWindow::onNodesChanged()
{
    updateItemActions();
}
void MainWindow::onNodeDataChanged(Node *) { }
void MainWindow::onNodeParameterChanged(TransformNode *) { }
void MainWindow::onHelpAbout() { }
void MainWindow::onHelpIntroVideo() { }
void MainWindow::onHelpQuickStart() { }
void MainWindow::onHelpExpertTips() { }
void MainWindow::onHelpKeyboardShortcuts() { }
void MainWindow::onHelpFAQ() { }
void MainWindow::onHelpForum() { }
void MainWindow::onHelpSupport() { }
void MainWindow::onHelpCheckForUpdates() { }
void MainWindow::onHelpSubToNewsletter() { }
void MainWindow::onAutoCheckForUpdates() { }
void MainWindow::onDuplicateBranch() { }
void MainWindow::onCenterPaneFocus() { }
void MainWindow::onRightPaneFocus() { }
void MainWindow::onCtrlDigit(int) { }
void MainWindow::onShiftCtrlDigit(int) { }
void MainWindow::onCtrlKeyLeft() { }
void MainWindow::onCtrlKeyRight() { }
void MainWindow::onCtrlKeyUp() { }
void MainWindow::onCtrlKeyDown() { }
void MainWindow::onSetFocusToTransformFilter() { }
