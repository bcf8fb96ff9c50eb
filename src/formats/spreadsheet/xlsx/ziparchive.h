#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <list>
#include <memory>

struct zip;
struct zip_file;
struct zip_source;
struct zip_stat;

namespace Spreadsheet {

// The state of an entry streamed into the archive.
struct ZipStreamedEntry;
// The inflating of an entry read in pieces whose checksum its caller takes.
struct ZipEntryInflation;

// A zip archive read from memory, or updated in a file: entries that are neither replaced
// nor removed keep their stored bytes.
class ZipArchive
{
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Reading from memory inflates at most a bounded number of bytes in all: ratio times the
    // archive's size, never less than floor nor more than cap. A read past that fails.
    static constexpr qint64 inflationRatio = 200;
    static constexpr qint64 inflationFloor = qint64(64) << 20;
    static constexpr qint64 inflationCap = (qint64(2) << 30) - 1;

    bool openData(const QByteArray &data);
    // Opens the archive at path for reading only, bounded as openData is by the file's size.
    bool openForReading(const QString &path);
    // The same from a file open for reading, which the archive reads through a handle of its own.
    bool openForReading(const QFile &file);
    // Opens the archive at path for changes, or a new empty one when create is set.
    bool openFile(const QString &path, bool create);
    QString errorString() const { return m_error; }

    QStringList entryNames() const;
    bool contains(const QString &name) const;
    // Null when the entry is missing or cannot be read; errorString() then tells why, unless
    // the entry is missing.
    QByteArray read(const QString &name, bool *ok = nullptr) const;

    // Reads one entry in pieces, under the same bound and checks as read(): openEntry, then
    // readEntry until it gives an empty piece, then entryFailed() tells whether the entry was
    // whole. One entry at a time.
    // With EntryCheck::ByCaller, readEntry leaves the checksum to the caller, who passes every
    // piece it gave, in order, to checkPiece, on any one thread at a time: the checksum then costs
    // the inflating thread nothing. A piece left out fails the entry.
    enum class EntryCheck { OnRead, ByCaller };
    bool openEntry(const QString &name, EntryCheck check = EntryCheck::OnRead);
    QByteArray readEntry(int maxSize, QByteArray spare = QByteArray());
    void checkPiece(const QByteArray &piece);
    bool entryFailed() const;
    // The bytes of the open entry not read yet.
    qint64 entryLeft() const { return m_entryLeft; }
    void closeEntry();

    // Adds or replaces an entry; the data is written when the archive is closed.
    bool write(const QString &name, const QByteArray &data);
    // Adds or replaces an entry whose bytes next gives piece by piece while the archive is closed,
    // until it gives an empty piece: the entry is never held whole. What next throws ends close()
    // in failure, the archive left as it was, and is thrown again from there.
    bool writeStreamed(const QString &name, std::function<QByteArray()> next);
    bool remove(const QString &name);
    bool close();

    // What tells an entry's bytes apart without inflating them: their checksum and both sizes.
    struct Fingerprint
    {
        quint32 crc = 0;
        qint64 size = -1;
        qint64 packedSize = -1;
        bool operator==(const Fingerprint &other) const
        {
            return crc == other.crc && size == other.size && packedSize == other.packedSize;
        }
    };
    // The fingerprint the archive's directory gives a stored entry; false where it gives none.
    bool fingerprint(const QString &name, Fingerprint *print) const;
    // Once close() has succeeded, the fingerprint of an entry that writeStreamed wrote; false
    // for any other.
    bool streamedFingerprint(const QString &name, Fingerprint *print) const;

private:
    void discard();
    // The new entry's index, or -1 with the error set; the source is freed on failure.
    qint64 addSource(const QString &name, zip_source *source, int level);
    bool openPath(const QString &path, int flags, qint64 inflationBound);
    // The entry's size from its header when it fits the bound; -1, with the error set, when not.
    qint64 boundedSize(const QString &name, struct zip_stat *stat = nullptr) const;
    // Up to size bytes of the open entry: fewer only at its end, -1 when it is damaged.
    qint64 readOpenEntry(char *into, qint64 size);

    zip *m_archive = nullptr;
    QByteArray m_data;
    std::list<QByteArray> m_pending;
    std::list<std::unique_ptr<ZipStreamedEntry>> m_streamed;
    QHash<QString, Fingerprint> m_streamedPrints;
    mutable QString m_error;
    // Bytes that reads may inflate in all, and still may; -1 without a bound.
    qint64 m_inflationBound = -1;
    mutable qint64 m_inflationLeft = -1;
    zip_file *m_entry = nullptr;
    QString m_entryName;
    qint64 m_entryLeft = 0;
    bool m_entryFailed = false;
    // Set where the caller checks the pieces of a deflated entry: it is then read as stored and
    // inflated here.
    std::unique_ptr<ZipEntryInflation> m_inflation;
};

} // namespace Spreadsheet
