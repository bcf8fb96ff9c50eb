#pragma once

#include "core/filetypes.h"
#include "formats/input/inputreader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application on the offscreen platform with its settings,
// folders and locale away from the user's, and a scratch file that each input is written to.
// The memory ceiling is set low, a little above what the process holds once started: repeated
// XML elements and JSON arrays read as rows multiply, so a few hundred bytes can rightly ask for
// millions of rows, which the readers must refuse or stop at the ceiling.
void startFuzzApplication(int *argc, char ***argv);
QString fuzzFilePath(const QString &suffix);
// The tables a fuzzed document's file inputs read: three rows of awkward values, or a few
// thousand rows whose keys repeat, so that joins, groups and pivots have sizes to multiply.
enum class FuzzSampleTable { Small, Repeating };
QString fuzzSampleTablePath(FuzzSampleTable table);
QString writeFuzzFile(const uint8_t *data, size_t size, const QString &suffix);
// Reads the source as an input item does, checking the memory ceiling at every progress report;
// a stop there ends the read where an item would take its fatal path.
void readAsInputItem(InputOptions options, const InputSource &source);
// Every option that changes a reading path, turned away from what a new input item has.
InputOptions otherWayInputOptions();
