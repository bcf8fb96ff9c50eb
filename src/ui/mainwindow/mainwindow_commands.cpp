#include "ui/mainwindow/mainwindow.h"

#include "ui/widgets/logpane.h"

// The commands whose work belongs to the window's command set: connected to their actions,
// shortcuts and panes, and empty until that work is in.

void MainWindow::onBatchProcessAction() { }
void MainWindow::onCommandLineAction() { }
