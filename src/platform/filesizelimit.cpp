/*
 * Ignores SIGXFSZ for the whole process, so such writes return EFBIG.
 */
#include "filesizelimit.h"

#include <csignal>

namespace Platform {

void failWritesPastFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace Platform
