#include "localzone.h"

#include <QtGlobal>

#include <ctime>

namespace Platform {

void readLocalZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The same file the C library reads by default, named, so that it is read once and kept.
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace Platform
