#pragma once

#include <QString>
#include <QStringList>

// Temporary files for handing data to other programs. Each file is created, empty, when its path
// is handed out, so no other caller or running copy can get the same path, and a file or link
// planted at a name is never written through. Only files this process created are removed.

// Creates "<temp folder>/morvane_<n>.<extension>" with the first free n from 1 and returns its path;
// an empty text when no file could be created.
QString tempFilePath(const QString &extension);

// The paths created by tempFilePath during this run, oldest first.
QStringList createdTempFiles();

// Deletes every file tempFilePath created and forgets them. Run when the program ends.
void removeCreatedTempFiles();

// Deletes each file of the list, ignoring files that are already gone.
void removeFiles(const QStringList &paths);
