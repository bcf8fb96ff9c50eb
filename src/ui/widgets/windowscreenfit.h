#pragma once

#include <QMargins>
#include <QObject>

class QWidget;

// Keeps every window and dialog inside the screen it belongs to as it opens, its frame included.
// Installed once for the whole application.
class WindowScreenFit : public QObject
{
    Q_OBJECT

public:
    static void install();
    // Moves window so that its frame lies inside the available area of its screen: its parent
    // window's screen, else the one under its centre.
    static void fit(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void centreOverParent(QWidget *window);
    // The window's frame, or while the window system has not framed it yet, the frame of
    // another window on screen.
    static QMargins frameMargins(const QWidget *window);
};
