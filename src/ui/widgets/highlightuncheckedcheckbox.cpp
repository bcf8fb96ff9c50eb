#include "ui/widgets/highlightuncheckedcheckbox.h"

#include "ui/widgets/attentionmark.h"

HighlightUncheckedCheckBox::HighlightUncheckedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{ }

void HighlightUncheckedCheckBox::paintEvent(QPaintEvent *event)
{
    const QString wanted
        = isEnabled() && !isChecked() ? attentionTextStyle(QStringLiteral("QCheckBox")) : QString();
    // Setting a style sheet re-polishes and repaints, so only on a change.
    if (styleSheet() != wanted)
        setStyleSheet(wanted);
    QCheckBox::paintEvent(event);
}
