#pragma once

#include "core/filetypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application on the offscreen platform with its settings,
// folders and locale away from the user's, and a scratch file that each input is written to.
void startFuzzApplication(int *argc, char ***argv);
QString writeFuzzFile(const uint8_t *data, size_t size, const QString &suffix);
