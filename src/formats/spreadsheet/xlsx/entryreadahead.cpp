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
    , m_pool(1)
{
    m_reading = m_pool.start([this] { readAll(); });
}

EntryReadAhead::~EntryReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_reading.valid())
        m_reading.wait();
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
            m_changed.wait(lock, [this] { return m_stopping || m_pieces.size() < m_piecesAhead; });
            if (m_stopping)
                return;
            if (last)
                m_ended = true;
            else
                m_pieces.push_back(std::move(piece));
            lock.unlock();
            m_changed.notify_all();
            if (last)
                return;
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = std::current_exception();
        m_ended = true;
        m_changed.notify_all();
    }
}

void EntryReadAhead::giveBack(QByteArray piece)
{
    if (m_inPlace || !piece.isDetached() || piece.capacity() < m_pieceBytes)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // More than the pieces read ahead would only be held.
    if (m_spare.size() < m_piecesAhead)
        m_spare.push_back(std::move(piece));
}

QByteArray EntryReadAhead::next()
{
    if (m_inPlace)
        return m_zip.readEntry(m_pieceBytes);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended || !m_pieces.empty(); });
    if (m_pieces.empty()) {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return QByteArray();
    }
    QByteArray piece = std::move(m_pieces.front());
    m_pieces.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return piece;
}

} // namespace Spreadsheet
