/*
 * Builds a line edit with a leading search action and sets its icons in updateIcons(), which the
 * constructor shares with later theme updates.
 */
#include "ui/widgets/filteredit.h"

#include "core/theming.h"

#include <QAction>
#include <QKeyEvent>

FilterEdit::FilterEdit(QWidget *parent, const QString &placeholderText, bool clearButton)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholderText);
    QPalette hintPalette = palette();
    hintPalette.setColor(QPalette::PlaceholderText, Qt::darkGray);
    setPalette(hintPalette);
    setClearButtonEnabled(clearButton);
    // The action starts with an empty icon, since updateIcons() below needs m_searchAction to
    // exist and sets the real one.
    m_searchAction = addAction(QIcon(), QLineEdit::LeadingPosition);
    updateIcons();
}

void FilterEdit::updateIcons()
{
    m_searchAction->setIcon(themedIcon(QStringLiteral("search.png")));
    // The clear button takes its icon from the style when it is switched on again.
    if (isClearButtonEnabled()) {
        setClearButtonEnabled(false);
        setClearButtonEnabled(true);
    }
}

void FilterEdit::keyPressEvent(QKeyEvent *event)
{
    // The base class handles the key first; Escape then empties the text, which emits textChanged
    // if there was any.
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        clear();
}
