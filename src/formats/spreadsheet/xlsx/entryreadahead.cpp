/*
 * Passes an archive entry's pieces through two bounded queues: readAll inflates into m_inflated,
 * checkAll takes each piece's checksum and moves it to m_pieces, and next hands them out in order.
 * One mutex and one condition variable guard the queues and the end flags, while the slow work
 * runs with the mutex free. The end and a failure travel as flags behind the queued pieces, so the
 * caller first gets what was read before them. Where a pool runs a task on the calling thread, the
 * task only sets a flag and next does its work.
 */
#include "entryreadahead.h"

#include "ziparchive.h"

#include <algorithm>
#include <utility>

namespace Spreadsheet {

EntryReadAhead::EntryReadAhead(ZipArchive &zip, int pieceBytes, int piecesAhead)
    : m_zip(zip)
    , m_pieceBytes(pieceBytes)
    , m_piecesAhead(size_t(std::max(piecesAhead, 1)))
    , m_caller(std::this_thread::get_id())
    , m_checkPool(1)
    , m_pool(1)
{
    m_reading = m_pool.start([this] { readAll(); });
    if (!m_inPlace)
        m_checking = m_checkPool.start([this] { checkAll(); });
}

EntryReadAhead::~EntryReadAhead()
{
    {
        // Set under the mutex, so that a thread between testing its condition and going to sleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_reading.valid())
        m_reading.wait();
    if (m_checking.valid())
        m_checking.wait();
}

void EntryReadAhead::readAll()
{
    if (std::this_thread::get_id() == m_caller) {
        m_inPlace = true;
        return;
    }
    try {
        for (;;) {
            QByteArray spare;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_spare.empty()) {
                    spare = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            QByteArray piece = m_zip.readEntry(m_pieceBytes, std::move(spare));
            const bool last = piece.isEmpty();
            std::unique_lock<std::mutex> lock(m_mutex);
            // The piece is inflated before room is waited for, so one more than m_piecesAhead can
            // be held here.
            m_changed.wait(lock, [this] { return m_stopping || m_inflated.size() < m_piecesAhead; });
            if (m_stopping)
                return;
            if (last)
                m_inflatedEnded = true;
            else
                m_inflated.push_back(std::move(piece));
            lock.unlock();
            m_changed.notify_all();
            if (last)
                return;
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept for next, which rethrows it on the caller's thread; marking the end as well lets
        // checkAll finish and next wake.
        m_failure = std::current_exception();
        m_inflatedEnded = true;
        m_changed.notify_all();
    }
}

void EntryReadAhead::checkAll()
{
    if (std::this_thread::get_id() == m_caller) {
        m_checkInPlace = true;
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_inflatedEnded || !m_inflated.empty(); });
        if (m_stopping)
            return;
        // Tested only after the wait, so the pieces queued before the end are still checked before
        // m_ended is set.
        if (m_inflated.empty()) {
            m_ended = true;
            lock.unlock();
            m_changed.notify_all();
            return;
        }
        QByteArray piece = std::move(m_inflated.front());
        m_inflated.pop_front();
        lock.unlock();
        m_changed.notify_all();
        m_zip.checkPiece(piece);
        lock.lock();
        m_changed.wait(lock, [this] { return m_stopping || m_pieces.size() < m_piecesAhead; });
        if (m_stopping)
            return;
        m_pieces.push_back(std::move(piece));
        m_changed.notify_all();
    }
}

void EntryReadAhead::giveBack(QByteArray piece)
{
    // Shared bytes would be copied when written to, and a smaller buffer would have to grow.
    if (m_inPlace || !piece.isDetached() || piece.capacity() < m_pieceBytes)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // More than the pieces read ahead would only be held.
    if (m_spare.size() < m_piecesAhead)
        m_spare.push_back(std::move(piece));
}

QByteArray EntryReadAhead::next()
{
    if (m_inPlace) {
        QByteArray piece = m_zip.readEntry(m_pieceBytes);
        m_zip.checkPiece(piece);
        return piece;
    }
    std::deque<QByteArray> &ready = m_checkInPlace ? m_inflated : m_pieces;
    const bool &ended = m_checkInPlace ? m_inflatedEnded : m_ended;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return ended || !ready.empty(); });
    if (ready.empty()) {
        // Taken out as it is thrown: a later call returns an empty piece.
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return QByteArray();
    }
    QByteArray piece = std::move(ready.front());
    ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    if (m_checkInPlace)
        m_zip.checkPiece(piece);
    return piece;
}

} // namespace Spreadsheet
