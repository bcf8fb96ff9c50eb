#include "console.h"

namespace Platform {

void attachParentConsole() { }

} // namespace Platform
