#pragma once

#include <QStatusBar>

// The main window's status bar. Its counters, labels and progress bar come with the shared
// widgets; until then the named slots do nothing and messages show as in any status bar.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

public slots:
    void updateUITheme();
    void updateNodeStatus();
    void updateLocale();
    void updateMemoryUsage();
    void onHeartBeat();
};
