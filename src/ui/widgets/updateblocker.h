#pragma once

#include <QPointer>
#include <QWidget>

// Switches a widget's updates off for the scope and afterwards restores what it found: a widget
// that had them switched off on its own keeps them off, one that only inherited the state from a
// blocked parent follows its parent again.
class UpdateBlocker
{
public:
    explicit UpdateBlocker(QWidget *widget);
    ~UpdateBlocker();
    UpdateBlocker(const UpdateBlocker &) = delete;
    UpdateBlocker &operator=(const UpdateBlocker &) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_wasSwitchedOff = false;
};
