#include "ui/itempanes/writemodecombobox.h"

#include <QAbstractItemView>
#include <QColor>

WriteModeComboBox::WriteModeComboBox(QWidget *parent)
    : QComboBox(parent)
{ }

void WriteModeComboBox::paintEvent(QPaintEvent *event)
{
    const bool popupShown = view() && view()->isVisible();
    QString wanted;
    if (isEnabled() && currentIndex() == 0 && !popupShown)
        wanted = QStringLiteral("QComboBox{ color: %1; }").arg(QColor(0xfc3300).name());
    // Setting an unchanged style sheet would restyle the combo on every paint.
    if (styleSheet() != wanted)
        setStyleSheet(wanted);
    QComboBox::paintEvent(event);
}
