/*
 * Implements the palette entries, which pair a labelled button with a help button and forward the
 * labelled button's click and hover signals as their own. The tool tip is composed in
 * toolTipText() and handed to both buttons by updateToolTip(), so a change in anything the text
 * depends on needs another call of that method. TransformButton replaces the text with one drawn
 * from its transform and from the state of the palette's advanced box.
 */
#include "actionbutton.h"

#include "core/theming.h"
#include "transforms/transform.h"
#include "ui/canvas/actionpane.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/hoverbutton.h"

#include <QHBoxLayout>
#include <QKeySequence>

ActionButton::ActionButton(QWidget *parent, const QString &label, const QString &toolTipTemplate,
                           const QString &helpTopic, const QString &shortcutText)
    : QWidget(parent)
    , m_toolTipTemplate(toolTipTemplate)
    , m_shortcutText(shortcutText)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    m_hoverButton = new HoverButton(label, this);
    connect(m_hoverButton, &HoverButton::hoverStatusChange, this, &ActionButton::hoverStatusChange);
    layout->addWidget(m_hoverButton);
    m_helpButton = new HelpButton(this, helpTopic);
    layout->addWidget(m_helpButton);
    // Both buttons have to exist by now, since toolTipText() sets the shortcut on the labelled
    // button.
    const QString tip = toolTipText();
    m_hoverButton->setToolTip(tip);
    m_helpButton->setToolTip(tip);
    m_helpButton->setIcon(themedIcon(QStringLiteral("question-mark-button@2x.png")));
    connect(m_hoverButton, &HoverButton::clicked, this, &ActionButton::clicked);
}

QString ActionButton::toolTipText()
{
    QString text = m_toolTipTemplate;
    if (!m_shortcutText.isEmpty()) {
        // Composing the text also assigns the shortcut, then reads it back so that the tip shows
        // the sequence the button really holds. With "Alt+I" a template containing "(%1)" yields
        // "(Alt+I)"; without a shortcut the template is used as it stands.
        m_hoverButton->setShortcut(QKeySequence(m_shortcutText, QKeySequence::PortableText));
        text = m_toolTipTemplate.arg(m_hoverButton->shortcut().toString(QKeySequence::PortableText));
    }
    return text + QStringLiteral("\nClick the ? button for more details.");
}

void ActionButton::updateToolTip()
{
    const QString tip = toolTipText();
    m_hoverButton->setToolTip(tip);
    m_helpButton->setToolTip(tip);
}

void ActionButton::updateUITheme()
{
    updateToolTip();
    m_helpButton->setIcon(themedIcon(QStringLiteral("question-mark-button@2x.png")));
}

void ActionButton::setButtonEnabled(bool enabled)
{
    m_hoverButton->setEnabled(enabled);
}

// The transform must not be null, because its name and identifier are read here; the identifier
// doubles as the help topic.
TransformButton::TransformButton(QWidget *parent, Transform *transform)
    : ActionButton(parent, transform->displayName(), QString(), transform->identifier(), QString())
    , m_transform(transform)
{ }

QString TransformButton::toolTipText()
{
    if (!m_transform)
        return ActionButton::toolTipText();
    // An icon is embedded as HTML, which turns the whole tip into rich text.
    const bool rich = !m_transform->iconFile().isEmpty();
    QString text = m_transform->description();
    if (rich)
        text += QStringLiteral("\n") + m_transform->iconHtml();
    text += QStringLiteral("\n") + m_transform->inputsText()
        + QStringLiteral("\nClick the ? button for more details.");
    // The hint is added when the button sits directly in the palette and the box is unchecked. The
    // box is read at this moment, so toggling it requires updateToolTip() on the buttons.
    if (auto *palette = qobject_cast<ActionPaneWidgets *>(parentWidget())) {
        const QCheckBox *box = palette->advancedBox();
        if (box && !box->isChecked())
            text += QStringLiteral("\nCheck '%1' (above) to see all transforms.").arg(box->text());
    }
    // Rich text collapses newlines, so they become breaks. This comes last in order to cover the
    // lines appended above as well.
    if (rich)
        text.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    return text;
}
