#pragma once

#include <QtGlobal>

class Dataset;
class QWidget;

// Asks before a copy of a million cells or more; true when the copy may go ahead.
bool confirmLargeCopy(QWidget *parent, qint64 rows, qint64 columns);
// Puts the dataset on the clipboard in the form of the "copy_data_as" setting, under a wait cursor.
void putDatasetOnClipboard(const Dataset &dataset);
// Both: asks about a large dataset, then copies it.
void copyDatasetToClipboard(QWidget *parent, const Dataset &dataset);
