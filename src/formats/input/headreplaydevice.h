#pragma once

#include <QByteArray>
#include <QIODevice>

// Reads a device that cannot seek (a named pipe, a terminal) and keeps the bytes it read of the
// input's head: a reader that looked at the start (the delimiter guess, a scan that gave way to
// another reading) goes back with seek(0) and reads those bytes first, then the rest from the
// device, losing nothing. Only a seek to the start is supported, and only while no more than
// headLimit bytes were read; after that it fails.
class HeadReplayDevice : public QIODevice
{
public:
    HeadReplayDevice(QIODevice &source, qint64 headLimit);

    bool seek(qint64 position) override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QIODevice &m_source;
    const qint64 m_headLimit;
    // The head as read so far, while it is within the limit.
    QByteArray m_head;
    // Where reading stands in m_head: below its size while a seek back replays it.
    qsizetype m_headPosition = 0;
    bool m_headPassed = false;
    bool m_sourceDone = false;
};
