#pragma once

namespace Platform {

// Has the C library read the local time zone once for the whole run: where TZ is unset it looks
// at /etc/localtime again at every local-time conversion, and the toolkit's date parser makes
// several for each value it reads. A TZ the user set is left as it is.
void readLocalZoneOnce();

} // namespace Platform
