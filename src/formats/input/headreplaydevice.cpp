/*
 * Reads take the kept head from m_headPosition on, then the source, whose bytes join the head as
 * they pass. Going back to the start only resets that position, so the same bytes are served
 * again. Once the head is dropped, every seek fails.
 */
#include "formats/input/headreplaydevice.h"

#include <algorithm>
#include <cstring>
#include <limits>

HeadReplayDevice::HeadReplayDevice(QIODevice &source, qint64 headLimit)
    : m_source(source)
    , m_headLimit(std::min<qint64>(headLimit, std::numeric_limits<int>::max() / 2))
{
    // Unbuffered, so QIODevice does not read ahead of its caller and use up the head limit early.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool HeadReplayDevice::seek(qint64 position)
{
    if (position != 0 || m_headPassed)
        return false;
    m_headPosition = 0;
    return QIODevice::seek(0);
}

qint64 HeadReplayDevice::bytesAvailable() const
{
    // What the source still holds is not known before it is read: one byte more stands for it.
    const qint64 more = m_sourceDone ? 0 : 1;
    return qint64(m_head.size() - m_headPosition) + more + QIODevice::bytesAvailable();
}

qint64 HeadReplayDevice::readData(char *data, qint64 maxSize)
{
    qint64 copied = std::min<qint64>(maxSize, m_head.size() - m_headPosition);
    if (copied > 0) {
        std::memcpy(data, m_head.constData() + m_headPosition, size_t(copied));
        m_headPosition += qsizetype(copied);
    }
    if (copied == maxSize || m_sourceDone)
        return copied;
    const qint64 got = m_source.read(data + copied, maxSize - copied);
    // An error is returned only when the head gave nothing; otherwise the copied bytes are.
    if (got <= 0) {
        m_sourceDone = true;
        return copied > 0 || got == 0 ? copied : got;
    }
    if (!m_headPassed) {
        // With a limit of 10 and 8 bytes kept, a read of 3 drops the whole head.
        if (m_head.size() + got <= m_headLimit) {
            m_head.append(data + copied, int(got));
            m_headPosition = m_head.size();
        } else {
            m_headPassed = true;
            m_head = QByteArray();
            m_headPosition = 0;
        }
    }
    return copied + got;
}

qint64 HeadReplayDevice::writeData(const char *, qint64)
{
    return -1;
}
