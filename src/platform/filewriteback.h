#pragma once

namespace Platform {

// Asks the system to start writing the file's changed pages to the disk now, without waiting
// for them, so that a later flush to the disk finds most of the work done. Does nothing for an
// invalid descriptor or where the system has no such request.
void startFileWriteback(int fileDescriptor);

} // namespace Platform
