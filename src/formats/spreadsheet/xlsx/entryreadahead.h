#pragma once

#include "core/taskpool.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Spreadsheet {

class ZipArchive;

// The open entry of an archive inflated a few pieces ahead on a thread of its own, so that
// inflating runs beside what is done with the pieces already read. Where the entry was opened
// with its checksum left to the caller, a second thread takes each piece's checksum between the
// two. Nothing else may touch the archive until this is gone. Where no thread can be had, each
// piece is read, or checked, when asked for.
class EntryReadAhead
{
public:
    EntryReadAhead(ZipArchive &zip, int pieceBytes, int piecesAhead);
    ~EntryReadAhead();
    EntryReadAhead(const EntryReadAhead &) = delete;
    EntryReadAhead &operator=(const EntryReadAhead &) = delete;

    // The next piece, as ZipArchive::readEntry gives it: empty once the entry ended or failed.
    // Rethrows what the reading threw.
    QByteArray next();
    // A piece next gave that the caller is done with: its memory is read into again.
    void giveBack(QByteArray piece);

private:
    void readAll();
    void checkAll();

    ZipArchive &m_zip;
    const int m_pieceBytes;
    const size_t m_piecesAhead;
    const std::thread::id m_caller;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Pieces as inflated, and then as checked.
    std::deque<QByteArray> m_inflated;
    std::deque<QByteArray> m_pieces;
    std::vector<QByteArray> m_spare;
    bool m_inflatedEnded = false;
    bool m_ended = false;
    bool m_stopping = false;
    // Set when the reading ran on the caller's thread: the pieces are then read in next().
    bool m_inPlace = false;
    // Set when the checking did: next() then checks the pieces as inflated.
    bool m_checkInPlace = false;
    std::exception_ptr m_failure;
    std::future<void> m_reading;
    std::future<void> m_checking;
    // Last, so that they go first. A pool each, so that neither waits for a thread the other
    // holds.
    TaskPool m_checkPool;
    TaskPool m_pool;
};

} // namespace Spreadsheet
