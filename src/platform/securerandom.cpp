#include "securerandom.h"

#include <QRandomGenerator>

#include <cerrno>
#include <sys/random.h>

namespace Platform {

void fillSecureRandom(void *data, std::size_t size)
{
    auto *bytes = static_cast<unsigned char *>(data);
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // A kernel without the call: Qt's system generator draws from the same sources.
            QRandomGenerator::system()->generate(bytes, bytes + size);
            return;
        }
        bytes += got;
        size -= std::size_t(got);
    }
}

} // namespace Platform
