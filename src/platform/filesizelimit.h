#pragma once

namespace Platform {

// A write past the limit on the size of the files this process may write fails with the system's
// reason ("File too large") instead of ending the process: the item that writes says so, and its
// unfinished copies are removed as after any failed write.
void failWritesPastFileSizeLimit();

} // namespace Platform
