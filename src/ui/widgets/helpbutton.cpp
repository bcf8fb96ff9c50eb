#include "ui/widgets/helpbutton.h"

#include "ui/help.h"

HelpButton::HelpButton(QWidget *parent, const QString &topic)
    : QToolButton(parent)
    , m_topic(topic)
{
    setText(QStringLiteral("?"));
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &HelpButton::onClicked);
}

void HelpButton::onClicked()
{
    if (!m_topic.isEmpty())
        showHelpTopic(m_topic, this);
}
