#include "ui/parameters/focusselectlineedit.h"

#include <QTimer>

FocusSelectLineEdit::FocusSelectLineEdit(QWidget *parent)
    : QLineEdit(parent)
{ }

void FocusSelectLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A mouse press that gave the focus would place the cursor after an immediate selection.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void FocusSelectLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    deselect();
}
