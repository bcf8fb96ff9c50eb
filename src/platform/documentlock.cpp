/*
 * Holds an exclusive flock on a document for as long as its descriptor stays open. Acquiring and
 * probing share one helper, which opens the file and tries the lock without waiting.
 */
#include "platform/documentlock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A read-only descriptor on the file with an exclusive lock taken without waiting; -1 on failure.
int lockedDescriptor(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    // flock belongs to the open file description, so a second open conflicts even within this
    // process.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

DocumentLock::~DocumentLock()
{
    release();
}

bool DocumentLock::acquire(const QString &path)
{
    // Without this, locking the same path again would collide with the lock already held.
    release();
    m_descriptor = lockedDescriptor(path);
    if (m_descriptor >= 0)
        m_path = path;
    return m_descriptor >= 0;
}

void DocumentLock::release()
{
    if (m_descriptor >= 0) {
        ::flock(m_descriptor, LOCK_UN);
        ::close(m_descriptor);
    }
    m_descriptor = -1;
    m_path.clear();
}

bool DocumentLock::isLockedElsewhere(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    const int probe = lockedDescriptor(path);
    // An existing file that cannot be opened for reading also counts as locked.
    if (probe < 0)
        return true;
    ::flock(probe, LOCK_UN);
    ::close(probe);
    return false;
}
