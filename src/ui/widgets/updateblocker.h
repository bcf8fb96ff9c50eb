#pragma once

#include <QPointer>
#include <QWidget>

// Switches a widget's updates off for the scope; a widget that already had them off keeps them
// off afterwards.
class UpdateBlocker
{
public:
    explicit UpdateBlocker(QWidget *widget);
    ~UpdateBlocker();
    UpdateBlocker(const UpdateBlocker &) = delete;
    UpdateBlocker &operator=(const UpdateBlocker &) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_wasEnabled = false;
};
