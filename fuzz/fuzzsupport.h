#pragma once

#include "core/filetypes.h"
#include "formats/input/inputreader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application on the offscreen platform with its settings,
// folders and locale away from the user's, and a scratch file that each input is written to.
void startFuzzApplication(int *argc, char ***argv);
QString fuzzFilePath(const QString &suffix);
QString writeFuzzFile(const uint8_t *data, size_t size, const QString &suffix);
// Gives the next read a budget of rows, as if memory ran out after them. Repeated XML elements
// and JSON arrays read as rows multiply, so a few hundred bytes can rightly ask for millions
// of rows; the program reads them until memory runs out, which would only stall fuzzing.
void startFuzzRead();
// Every option that changes a reading path, turned away from what a new input item has.
InputOptions otherWayInputOptions();
