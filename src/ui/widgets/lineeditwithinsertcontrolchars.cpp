/*
 * Extends the standard context menu with a submenu whose four actions each run a slot that passes
 * its character to insertCharacter().
 */
#include "ui/widgets/lineeditwithinsertcontrolchars.h"

#include <QContextMenuEvent>
#include <QMenu>

LineEditWithInsertControlChars::LineEditWithInsertControlChars(QWidget *parent)
    : QLineEdit(parent)
{ }

void LineEditWithInsertControlChars::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->addSeparator();
    QMenu *insertMenu = menu->addMenu(tr("&Insert Character"));
    insertMenu->addAction(tr("&Carriage Return"), this, &LineEditWithInsertControlChars::onInsertCr);
    insertMenu->addAction(tr("&Line Feed"), this, &LineEditWithInsertControlChars::onInsertLf);
    insertMenu->addAction(tr("&Tab"), this, &LineEditWithInsertControlChars::onInsertTab);
    insertMenu->addAction(tr("&Null"), this, &LineEditWithInsertControlChars::onInsertNul);
    // popup() returns at once, so the menu cannot be deleted here; it deletes itself on closing,
    // as createStandardContextMenu() leaves ownership to the caller.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineEditWithInsertControlChars::onInsertLf()
{
    insertCharacter(QLatin1Char('\n'));
}

void LineEditWithInsertControlChars::onInsertCr()
{
    insertCharacter(QLatin1Char('\r'));
}

void LineEditWithInsertControlChars::onInsertTab()
{
    insertCharacter(QLatin1Char('\t'));
}

void LineEditWithInsertControlChars::onInsertNul()
{
    // A default QChar is U+0000, so the string built from it has length 1 and is not empty.
    insertCharacter(QChar());
}

// The character goes in at the cursor and replaces a selection.
void LineEditWithInsertControlChars::insertCharacter(QChar c)
{
    // insert() counts as a user edit: it emits textEdited itself.
    insert(QString(c));
}
