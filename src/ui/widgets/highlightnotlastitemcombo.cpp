#include "ui/widgets/highlightnotlastitemcombo.h"

#include "ui/widgets/attentionmark.h"

#include <QAbstractItemView>

HighlightNotLastItemCombo::HighlightNotLastItemCombo(QWidget *parent)
    : QComboBox(parent)
{ }

void HighlightNotLastItemCombo::paintEvent(QPaintEvent *event)
{
    const bool highlight = isEnabled() && count() != currentIndex() + 1 && view() && !view()->isVisible();
    const QString wanted = highlight ? attentionTextStyle(QStringLiteral("QComboBox")) : QString();
    // Setting a style sheet re-polishes and repaints, so only on a change.
    if (styleSheet() != wanted)
        setStyleSheet(wanted);
    QComboBox::paintEvent(event);
}
