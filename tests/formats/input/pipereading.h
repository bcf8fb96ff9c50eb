#pragma once

#include "fakeinputcontext.h"
#include "formats/input/inputreader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

// Reads bytes into node as a file of type through a named pipe made at pipePath, which has no size
// and can't be read again; false when the pipe could not be made or took not all of the bytes.
inline bool readThroughPipe(FakeInputContext &node, InputOptions &options, const QString &pipePath,
                            FileType type, const QByteArray &bytes)
{
    if (::mkfifo(QFile::encodeName(pipePath).constData(), 0600) != 0)
        return false;
    // Both ends at once: the pipe has its writer before the reader opens it, and a writer that
    // the reader left waiting gives up instead of hanging the test.
    const int writeEnd = ::open(QFile::encodeName(pipePath).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (writeEnd < 0)
        return false;
    bool allWritten = false;
    std::thread writer([&] {
        qsizetype done = 0;
        while (done < bytes.size()) {
            pollfd ready {writeEnd, POLLOUT, 0};
            if (::poll(&ready, 1, 10000) <= 0)
                break;
            const ssize_t wrote = ::write(writeEnd, bytes.constData() + done, size_t(bytes.size() - done));
            if (wrote < 0 && errno != EAGAIN)
                break;
            done += std::max<ssize_t>(wrote, 0);
        }
        allWritten = done == bytes.size();
        // The pipe's last end to close takes what is unread with it: the reader, which may not
        // have opened it yet, reads it all first.
        int unread = 0;
        for (int waited = 0; waited < 10000 && ::ioctl(writeEnd, FIONREAD, &unread) == 0 && unread > 0;
             ++waited)
            ::usleep(1000);
        ::close(writeEnd);
    });
    InputSource source;
    source.path = pipePath;
    source.fileType = type;
    node.read(options, source);
    writer.join();
    return allWritten;
}
