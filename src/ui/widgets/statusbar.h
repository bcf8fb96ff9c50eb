#pragma once

#include "graph/node.h"
#include "ui/widgets/elidedlabel.h"

#include <QStatusBar>

class NodeStatusWidget;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// The main window's status bar. Right of the message area: the heartbeat of long work, a
// progress bar, the item status counts, memory use against the maximum, the locale, statistics
// of the selected data cells, tool buttons for six of the main window's actions and the feedback
// and intro-video buttons. The selection statistics and the memory and locale labels take
// turns.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    // The main window's actions are found among the parent's children by their object names.
    explicit StatusBar(QWidget *parent = nullptr);

    void setProgress(int percent);
    void setSelectedCellsSummary(const QString &text);
    void setNodeStatusCounts(int upToDate, int needsUpdate, int warnings, int errors, int empty);

    NodeStatusWidget *nodeStatusWidget() const { return m_nodeStatusWidget; }
    QLabel *heartBeatLabel() const { return m_heartBeatLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *selectionStatsLabel() const { return m_selectionStatsLabel; }
    QLabel *localeLabel() const { return m_localeLabel; }
    QLabel *memoryLabel() const { return m_memoryLabel; }
    QPushButton *feedbackButton() const { return m_feedbackButton; }
    QList<QToolButton *> actionButtons() const { return m_actionButtons; }
    int heartBeatPhase() const { return m_heartBeatPhase; }
    // The message as it is drawn: cut with "…" to the room left of the widgets.
    QString shownMessage() const;

public slots:
    void onHeartBeat();
    void onStatusMessageChanged(const QString &message);
    void updateNodeStatus();
    void updateLocale();
    void updateMemoryUsage();
    void updateIcons();

signals:
    // The buttons that lead to the main window: its onFeedbackClicked and onSelectIconsOfType.
    void feedbackClicked();
    void selectIconsOfType(NodeStatusIcon nodeStatusIcon);
    // A run's progress has given the statistics' place back: the selection's statistics, if any,
    // are to be set again.
    void selectionStatsWanted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect messageArea() const;
    void showMemoryAndLocale(bool visible);
    void fitSelectionStats();

    int m_heartBeatPhase = 0;
    QString m_selectionStats;
    QLabel *m_heartBeatLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    ElidedLabel *m_selectionStatsLabel = nullptr;
    NodeStatusWidget *m_nodeStatusWidget = nullptr;
    ElidedLabel *m_localeLabel = nullptr;
    QWidget *m_localeSpacer = nullptr;
    ElidedLabel *m_memoryLabel = nullptr;
    QList<QToolButton *> m_actionButtons;
    QPushButton *m_feedbackButton = nullptr;
};
