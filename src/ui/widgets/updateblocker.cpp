#include "updateblocker.h"

UpdateBlocker::UpdateBlocker(QWidget *widget)
    : m_widget(widget)
{
    if (m_widget) {
        m_wasEnabled = m_widget->updatesEnabled();
        m_widget->setUpdatesEnabled(false);
    }
}

UpdateBlocker::~UpdateBlocker()
{
    if (m_widget && m_wasEnabled)
        m_widget->setUpdatesEnabled(true);
}
