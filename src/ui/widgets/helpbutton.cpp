#include "helpbutton.h"

#include "ui/help.h"

HelpButton::HelpButton(QWidget *parent, const QString &topic)
    : QToolButton(parent)
    , m_topic(topic)
{
    setText(QStringLiteral("?"));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { showHelpTopic(m_topic, window()); });
}
