/*
 * Sets up a plain text view in which the oldest lines drop out once the block limit is reached.
 */
#include "ui/widgets/logtextedit.h"

LogTextEdit::LogTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    document()->setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(maximumLines);
}
