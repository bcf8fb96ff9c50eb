#pragma once

namespace Platform {

// A process started from a terminal already writes its standard output and error there,
// so there is no console to attach to.
void attachParentConsole();

} // namespace Platform
