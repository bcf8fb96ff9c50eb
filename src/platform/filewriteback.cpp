/*
 * Wraps sync_file_range, whose offset 0 and length 0 cover the whole file.
 */
#include "filewriteback.h"

#include <fcntl.h>

namespace Platform {

void startFileWriteback(int fileDescriptor)
{
#ifdef SYNC_FILE_RANGE_WRITE
    if (fileDescriptor >= 0)
        sync_file_range(fileDescriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fileDescriptor;
#endif
}

} // namespace Platform
