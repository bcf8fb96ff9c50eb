#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

// A speech balloon with a bold title, a close button and a message, whose arrow points at a
// point of the widget it belongs to. It closes on a click, on its time-out (unless the pointer
// rests on it), when its widget is hidden or destroyed, and when a modal window comes up that
// does not hold its widget.
class BalloonTip : public QWidget
{
    Q_OBJECT

public:
    BalloonTip(QWidget *parent, const QString &title, const QString &message);
    ~BalloonTip() override;

    // Places the balloon so that its arrow points at the global position, shapes and shows it; a
    // time-out of 0 or less keeps it until it is closed otherwise. The balloon hangs below the
    // position when the screen has room for it there, else above it.
    void showAt(const QPoint &pos, int timeoutMs, bool showArrow);
    // The same, below the position when arrowAtTop, else above it.
    void showAt(const QPoint &pos, bool arrowAtTop, int timeoutMs, bool showArrow);
    // Where the balloon would lie (global) with its arrow at pos, below pos when arrowAtTop, else
    // above it; an empty rectangle for a point on no screen.
    QRect frameAt(const QPoint &pos, bool arrowAtTop) const;

    bool isArrowAtTop() const { return m_arrowAtTop; }
    bool isArrowAtLeft() const { return m_arrowAtLeft; }

signals:
    // Closed by a modal window or its widget going, before anyone could read it.
    void cutShort();

public slots:
    void onCheckParentVis();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Closes on something the user did not choose: a balloon up for less than a moment is
    // reported as cut short.
    void closeUnread();

    QPixmap m_pixmap;
    int m_timerId = -1;
    QElapsedTimer m_shown;
    // Where the parent was when the balloon was last placed: a balloon follows its parent.
    QPoint m_lastParentPos;
    bool m_arrowAtTop = true;
    bool m_arrowAtLeft = true;
};
