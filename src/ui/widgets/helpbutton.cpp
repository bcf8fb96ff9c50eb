/*
 * A click opens the button's topic through showHelpTopic(), and newDialogHelpButton() dresses such
 * a button for a dialog and ties it to the help key.
 */
#include "ui/widgets/helpbutton.h"

#include "core/theming.h"
#include "ui/help.h"

HelpButton::HelpButton(QWidget *parent, const QString &topic)
    : QToolButton(parent)
    , m_topic(topic)
{
    setText(QStringLiteral("?"));
    setAutoRaise(true);
    // Tab reaches the button, but a click leaves the focus in the field the user was working in.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &HelpButton::onClicked);
}

void HelpButton::onClicked()
{
    if (!m_topic.isEmpty())
        showHelpTopic(m_topic, this);
}

HelpButton *newDialogHelpButton(QWidget *dialog, const QString &topic)
{
    auto *button = new HelpButton(dialog, topic);
    button->setObjectName(QStringLiteral("m_helpButton"));
    button->setToolTip(QStringLiteral("Click for more details."));
    button->setIcon(themedIcon(QStringLiteral("question-mark-button@2x.png")));
    addHelpKey(dialog, button);
    return button;
}
