/*
 * Counts open brackets in one shared depth and tells the installed shell only about the outermost
 * pair.
 */
#include "services/undoscope.h"

#include "services/shellservices.h"

namespace {

int undoDepth = 0;

} // namespace

UndoScope::UndoScope(const QString &hint)
{
    prepareUndo(hint);
}

UndoScope::~UndoScope()
{
    finishUndo();
}

void prepareUndo(const QString &hint)
{
    // The depth rises even without a shell, so brackets stay paired. An inner bracket's hint is
    // dropped.
    if (undoDepth++ == 0) {
        if (ShellServices *shell = shellServices())
            shell->onPrepareUndo(hint);
    }
}

void finishUndo()
{
    if (undoDepth == 0)
        return;
    if (--undoDepth == 0) {
        if (ShellServices *shell = shellServices())
            shell->onFinishUndo();
    }
}

bool isUndoPrepared()
{
    return undoDepth > 0;
}
