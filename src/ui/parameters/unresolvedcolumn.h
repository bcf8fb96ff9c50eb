#pragma once

#include "core/columnid.h"

class SingleColumnFilteredWidget;

// A loaded condition whose column is not upstream keeps that column on its picker, marked as
// unset, until the user picks a column in its row; storing the row then does not turn it into a
// test on any column. A column the document knows only by its number (no upstream columns yet)
// gets a "Column N" entry of its own, which stands for it whenever it is current.
void keepUnresolvedColumn(SingleColumnFilteredWidget *picker, ColumnId column);
// The column kept on the picker while it still shows no column; else picked.
ColumnId resolvedPickerColumn(const SingleColumnFilteredWidget *picker, ColumnId picked);
