#include "ui/widgets/completercombobox.h"

#include "ui/widgets/columncombodelegate.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

CompleterComboBox::CompleterComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new QCompleter(model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->popup()->setItemDelegate(new ColumnComboDelegate(completer->popup()));
    setCompleter(completer);
    lineEdit()->setPlaceholderText(tr("Type column name"));
    setItemDelegate(new ColumnComboDelegate(this));
}

void CompleterComboBox::keyPressEvent(QKeyEvent *event)
{
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return)
        focusNextChild();
}

void CompleterComboBox::focusOutEvent(QFocusEvent *event)
{
    // The completer's own popup takes the focus for a moment; the user is still typing then.
    if (event->reason() == Qt::PopupFocusReason) {
        QComboBox::focusOutEvent(event);
        return;
    }
    const QString text = lineEdit()->text();
    const int before = currentIndex();
    // The base picks an entry whose name matches in any letter case; only an exact name counts.
    QComboBox::focusOutEvent(event);
    if (before < 0 || text != itemText(before)) {
        const int exact = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (exact >= 0)
            setCurrentIndex(exact);
        else if (!completer()->currentIndex().isValid() || before < 0)
            setCurrentIndex(-1);
        else
            setCurrentIndex(before);
    }
    emit finished();
}
