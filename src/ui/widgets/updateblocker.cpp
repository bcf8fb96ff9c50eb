#include "updateblocker.h"

UpdateBlocker::UpdateBlocker(QWidget *widget)
    : m_widget(widget)
{
    if (m_widget) {
        // updatesEnabled() is also false under a blocked parent; only the widget's own switch
        // is what must be restored.
        m_wasSwitchedOff = m_widget->testAttribute(Qt::WA_ForceUpdatesDisabled);
        m_widget->setUpdatesEnabled(false);
    }
}

UpdateBlocker::~UpdateBlocker()
{
    if (m_widget && !m_wasSwitchedOff)
        m_widget->setUpdatesEnabled(true);
}
