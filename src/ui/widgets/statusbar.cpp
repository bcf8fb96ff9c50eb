#include "ui/widgets/statusbar.h"

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{ }

void StatusBar::updateNodeStatus() { }

void StatusBar::updateLocale() { }

void StatusBar::updateMemoryUsage() { }

void StatusBar::onHeartBeat() { }

void StatusBar::updateUITheme() { }
