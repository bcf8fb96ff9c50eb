#pragma once

#include <QString>

// One undo step around an edit. Brackets nest: the document is snapshotted when the first one
// opens and the step is finished when the last one closes, so an inner bracket never closes an
// outer one.
class UndoScope
{
public:
    explicit UndoScope(const QString &hint);
    ~UndoScope();

    UndoScope(const UndoScope &) = delete;
    UndoScope &operator=(const UndoScope &) = delete;
};

// Open and close a bracket that spans events, such as a drag. They raise and lower the same
// depth as UndoScope; a finish without an open bracket does nothing.
void prepareUndo(const QString &hint);
void finishUndo();
bool isUndoPrepared();
