#include "ziparchive.h"

#include <QFile>
#include <QFileInfo>

#include "core/batchpipeline.h"
#include "core/runcontext.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include <unistd.h>

namespace Spreadsheet {

namespace {

// The zip checksum of the bytes that follow those whose checksum is before: zlib's, taken by
// ISA-L several times as fast.
quint32 pieceChecksum(quint32 before, const QByteArray &bytes)
{
    return crc32_gzip_refl(before, reinterpret_cast<const unsigned char *>(bytes.constData()),
                           uint64_t(bytes.size()));
}

// A piece of a streamed entry, packed on a thread of the pool: raw deflate data that ends on a
// byte boundary with no final block, so that pieces packed apart follow one another as one stream.
// A piece is recycled: its packing state and its buffer serve the next piece, whose pages are then
// touched already. Packed by ISA-L at its quickest level, which is about four times as quick as
// zlib's and packs as small.
struct PackedPiece
{
    PackedPiece() = default;
    PackedPiece(const PackedPiece &) = delete;
    PackedPiece &operator=(const PackedPiece &) = delete;

    QByteArray bytes;
    QByteArray packed;
    uLong crc = 0;

    void pack()
    {
        m_levelBuffer.resize(ISAL_DEF_LVL1_DEFAULT);
        isal_zstream &stream = m_stream;
        isal_deflate_init(&stream);
        stream.level = 1;
        stream.level_buf = m_levelBuffer.data();
        stream.level_buf_size = uint32_t(m_levelBuffer.size());
        // Ends byte-aligned, with no history carried over, and not as the last block.
        stream.flush = FULL_FLUSH;
        stream.end_of_stream = 0;
        // Read only: the bytes may be shared with the buffer's maker, who makes into it again later.
        stream.next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uint32_t(bytes.size());
        packed.resize(bytes.size() + bytes.size() / 8 + 1024);
        do {
            if (stream.total_out == uint32_t(packed.size()))
                packed.resize(packed.size() + packed.size() / 2);
            stream.next_out = reinterpret_cast<uint8_t *>(packed.data()) + stream.total_out;
            stream.avail_out = uint32_t(packed.size()) - stream.total_out;
            if (isal_deflate(&stream) != COMP_OK)
                throw std::bad_alloc();
        } while (stream.avail_out == 0);
        packed.resize(int(stream.total_out));
        crc = pieceChecksum(0, bytes);
    }

private:
    isal_zstream m_stream {};
    std::vector<uint8_t> m_levelBuffer;
};

// What ends a stream of pieces: an empty final block of fixed codes.
const char finalBlock[] = {0x03, 0x00};

// Why an archive could not be opened, from the code the library gave.
QString openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

struct ZipStreamedEntry
{
    ZipStreamedEntry() { zip_error_init(&error); }
    ~ZipStreamedEntry() { zip_error_fini(&error); }
    ZipStreamedEntry(const ZipStreamedEntry &) = delete;
    ZipStreamedEntry &operator=(const ZipStreamedEntry &) = delete;

    QString name;
    std::function<QByteArray()> next;
    int level = 1;
    int threads = 1;
    std::unique_ptr<BatchPipeline<PackedPiece>> packing;
    QByteArray piece;
    int offset = 0;
    bool nextDone = false;
    bool ended = false;
    bool done = false;
    uLong crc = 0;
    qint64 size = 0;
    qint64 packedSize = 0;
    time_t modified = 0;
    zip_error_t error;
    std::exception_ptr failure;
};

namespace {

// The next piece of packed bytes, in the order of the entry's bytes; empty at the end. The pool
// packs the pieces ahead while the archive writes the ones before them. spent is the piece the
// archive has taken.
QByteArray nextPackedPiece(ZipStreamedEntry &entry, QByteArray spent)
{
    BatchPipeline<PackedPiece> &packing = *entry.packing;
    while (!entry.nextDone && !packing.isFull()) {
        std::unique_ptr<PackedPiece> piece = packing.spare();
        piece->bytes = entry.next();
        if (piece->bytes.isEmpty()) {
            entry.nextDone = true;
            packing.recycle(std::move(piece));
            break;
        }
        packing.start(std::move(piece), [](PackedPiece &target) { target.pack(); });
    }
    if (packing.isEmpty()) {
        if (entry.ended)
            return QByteArray();
        entry.ended = true;
        return QByteArray(finalBlock, sizeof(finalBlock));
    }
    std::unique_ptr<PackedPiece> piece = packing.takeFirst();
    entry.crc = crc32_combine(entry.crc, piece->crc, z_off_t(piece->bytes.size()));
    entry.size += piece->bytes.size();
    QByteArray packed = std::move(piece->packed);
    // The buffer the archive has taken all of packs a later piece.
    piece->packed = std::move(spent);
    piece->bytes.clear();
    packing.recycle(std::move(piece));
    return packed;
}

zip_int64_t readStreamedEntry(ZipStreamedEntry &entry, char *out, zip_uint64_t length)
{
    zip_uint64_t given = 0;
    try {
        while (given < length && !entry.done) {
            if (entry.offset >= entry.piece.size()) {
                entry.piece = nextPackedPiece(entry, std::move(entry.piece));
                entry.offset = 0;
                entry.done = entry.piece.isEmpty();
                continue;
            }
            const zip_uint64_t take
                = std::min(length - given, zip_uint64_t(entry.piece.size() - entry.offset));
            std::memcpy(out + given, entry.piece.constData() + entry.offset, size_t(take));
            entry.offset += int(take);
            given += take;
        }
    } catch (...) {
        entry.failure = std::current_exception();
        entry.packing.reset();
        zip_error_set(&entry.error, ZIP_ER_CANCELLED, 0);
        return -1;
    }
    entry.packedSize += qint64(given);
    return zip_int64_t(given);
}

// Gives the archive the bytes of a streamed entry, already packed, as it asks for them; once they
// are all given, their size and checksum. Nothing may unwind through the archive's own frames:
// what the entry's source throws is kept, and the read fails.
zip_int64_t streamedEntrySource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto &entry = *static_cast<ZipStreamedEntry *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        entry.packing = std::make_unique<BatchPipeline<PackedPiece>>(entry.threads);
        entry.piece.clear();
        entry.offset = 0;
        entry.nextDone = entry.ended = entry.done = false;
        entry.crc = crc32_z(0, nullptr, 0);
        entry.size = entry.packedSize = 0;
        return 0;
    case ZIP_SOURCE_CLOSE:
        entry.packing.reset();
        return 0;
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_READ:
        return readStreamedEntry(entry, static_cast<char *>(data), length);
    case ZIP_SOURCE_STAT: {
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->mtime = entry.modified;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->valid |= ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
        if (entry.done) {
            stat->size = zip_uint64_t(entry.size);
            stat->comp_size = zip_uint64_t(entry.packedSize);
            stat->crc = zip_uint32_t(entry.crc);
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
        }
        return sizeof(*stat);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto *attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &entry.error);
        if (!attributes)
            return -1;
        // The entry's header tells the level its data was packed at, as the archive's own
        // packing would.
        attributes->general_purpose_bit_flags = entry.level <= 2 ? 0x0004 : entry.level >= 8 ? 0x0002 : 0;
        attributes->general_purpose_bit_mask = 0x0006;
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        return sizeof(*attributes);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&entry.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    discard();
}

void ZipArchive::discard()
{
    closeEntry();
    if (m_archive)
        zip_discard(m_archive);
    m_archive = nullptr;
    m_pending.clear();
    m_streamed.clear();
    m_streamedPrints.clear();
}

bool ZipArchive::openData(const QByteArray &data)
{
    discard();
    m_data = data;
    m_inflationBound = std::min(inflationCap, std::max(inflationFloor, inflationRatio * qint64(data.size())));
    m_inflationLeft = m_inflationBound;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    if (source) {
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_archive)
            zip_source_free(source);
    }
    if (!m_archive)
        m_error = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return m_archive != nullptr;
}

bool ZipArchive::openForReading(const QString &path)
{
    m_data.clear();
    const qint64 size = QFileInfo(path).size();
    return openPath(path, ZIP_RDONLY,
                    std::min(inflationCap, std::max(inflationFloor, inflationRatio * size)));
}

bool ZipArchive::openForReading(const QFile &file)
{
    discard();
    m_data.clear();
    m_inflationBound = m_inflationLeft
        = std::min(inflationCap, std::max(inflationFloor, inflationRatio * file.size()));
    const int handle = file.handle() >= 0 ? ::dup(file.handle()) : -1;
    int code = ZIP_ER_OPEN;
    m_archive = handle >= 0 ? zip_fdopen(handle, 0, &code) : nullptr;
    if (!m_archive) {
        if (handle >= 0)
            ::close(handle);
        m_error = openErrorText(code);
    }
    return m_archive != nullptr;
}

bool ZipArchive::openFile(const QString &path, bool create)
{
    return openPath(path, create ? ZIP_CREATE | ZIP_TRUNCATE : 0, -1);
}

bool ZipArchive::openPath(const QString &path, int flags, qint64 inflationBound)
{
    discard();
    m_inflationBound = m_inflationLeft = inflationBound;
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!m_archive)
        m_error = openErrorText(code);
    return m_archive != nullptr;
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    if (!m_archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char *name = zip_get_name(m_archive, zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

qint64 ZipArchive::boundedSize(const QString &name, struct zip_stat *found) const
{
    zip_stat_t own;
    zip_stat_t &stat = found ? *found : own;
    zip_stat_init(&stat);
    if (zip_stat(m_archive, name.toUtf8().constData(), 0, &stat) != 0)
        return -1;
    const qint64 limit = m_inflationLeft >= 0 ? m_inflationLeft : inflationCap;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limit)) {
        m_error = QStringLiteral("'%1' inflates to more than the %2 bytes allowed for this file")
                      .arg(name)
                      .arg(m_inflationBound >= 0 ? m_inflationBound : inflationCap);
        return -1;
    }
    return qint64(stat.size);
}

QByteArray ZipArchive::read(const QString &name, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!m_archive)
        return QByteArray();
    const QByteArray utf8 = name.toUtf8();
    const qint64 expected = boundedSize(name);
    if (expected < 0)
        return QByteArray();
    zip_file_t *file = zip_fopen(m_archive, utf8.constData(), 0);
    if (!file) {
        m_error
            = QStringLiteral("'%1' can't be read: %2").arg(name, QString::fromUtf8(zip_strerror(m_archive)));
        return QByteArray();
    }
    // Inflated in pieces and counted as it goes, so that the bound holds whatever the entry's
    // header claims.
    QByteArray data;
    data.reserve(int(std::min<qint64>(expected, 1 << 24)));
    const int piece = 1 << 20;
    bool failed = false;
    while (data.size() < expected) {
        const int take = int(std::min<qint64>(piece, expected - data.size()));
        const int before = data.size();
        data.resize(before + take);
        const zip_int64_t read = zip_fread(file, data.data() + before, zip_uint64_t(take));
        if (read <= 0) {
            failed = true;
            break;
        }
        data.resize(before + int(read));
    }
    if (!failed) {
        // Nothing may follow the size the header gave.
        char extra;
        failed = zip_fread(file, &extra, 1) != 0;
    }
    zip_fclose(file);
    if (failed) {
        m_error = QStringLiteral("'%1' is damaged").arg(name);
        return QByteArray();
    }
    if (m_inflationLeft >= 0)
        m_inflationLeft -= data.size();
    if (ok)
        *ok = true;
    return data;
}

// A deflated entry inflated here rather than by the zip library: by a library that inflates about
// twice as fast as zlib, which for a large sheet is the one thread every other waits for.
struct ZipEntryInflation
{
    ZipEntryInflation() { isal_inflate_init(&state); }
    ZipEntryInflation(const ZipEntryInflation &) = delete;
    ZipEntryInflation &operator=(const ZipEntryInflation &) = delete;

    bool ended = false;
    inflate_state state {};
    QByteArray input;
    // The entry's checksum and size from its header, and what the pieces checked came to.
    quint32 expectedChecksum = 0;
    qint64 expectedSize = 0;
    quint32 checksum = 0;
    qint64 checked = 0;
};

bool ZipArchive::openEntry(const QString &name, EntryCheck check)
{
    closeEntry();
    m_entryFailed = true;
    if (!m_archive)
        return false;
    zip_stat_t stat;
    m_entryLeft = boundedSize(name, &stat);
    if (m_entryLeft < 0)
        return false;
    constexpr zip_uint64_t needed = ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // Other methods and encrypted entries are left to the library, which then checks them too.
    if (check == EntryCheck::ByCaller && (stat.valid & needed) == needed
        && stat.encryption_method == ZIP_EM_NONE && stat.comp_method == ZIP_CM_DEFLATE) {
        auto inflation = std::make_unique<ZipEntryInflation>();
        inflation->expectedChecksum = stat.crc;
        inflation->expectedSize = m_entryLeft;
        inflation->checksum = quint32(crc32_z(0, nullptr, 0));
        constexpr int inputBytes = 256 * 1024;
        inflation->input.resize(inputBytes);
        m_entry = zip_fopen(m_archive, name.toUtf8().constData(), ZIP_FL_COMPRESSED);
        if (m_entry)
            m_inflation = std::move(inflation);
    } else {
        m_entry = zip_fopen(m_archive, name.toUtf8().constData(), 0);
    }
    if (!m_entry) {
        m_error
            = QStringLiteral("'%1' can't be read: %2").arg(name, QString::fromUtf8(zip_strerror(m_archive)));
        return false;
    }
    m_entryName = name;
    m_entryFailed = false;
    // The whole entry is counted at once: it either gives that many bytes or fails.
    if (m_inflationLeft >= 0)
        m_inflationLeft -= m_entryLeft;
    return true;
}

QByteArray ZipArchive::readEntry(int maxSize, QByteArray spare)
{
    if (!m_entry || m_entryFailed || m_entryLeft < 0)
        return QByteArray();
    // The memory of a piece handed back, whose pages are touched already, where nothing else
    // holds it.
    QByteArray piece = std::move(spare);
    if (m_entryLeft > 0) {
        piece.resize(int(std::min<qint64>(maxSize, m_entryLeft)));
        const qint64 read = readOpenEntry(piece.data(), piece.size());
        if (read <= 0) {
            m_entryFailed = true;
            piece.clear();
        } else {
            piece.resize(int(read));
            m_entryLeft -= read;
        }
    } else {
        piece.resize(0);
        // Nothing may follow the size the header gave.
        char extra;
        m_entryFailed = readOpenEntry(&extra, 1) != 0;
        m_entryLeft = -1;
    }
    if (m_entryFailed)
        m_error = QStringLiteral("'%1' is damaged").arg(m_entryName);
    return piece;
}

qint64 ZipArchive::readOpenEntry(char *into, qint64 size)
{
    if (!m_inflation)
        return zip_fread(m_entry, into, zip_uint64_t(size));
    ZipEntryInflation &inflation = *m_inflation;
    inflate_state &state = inflation.state;
    state.next_out = reinterpret_cast<uint8_t *>(into);
    state.avail_out = uint32_t(size);
    while (state.avail_out > 0 && !inflation.ended) {
        const uint32_t inputBefore = state.avail_in;
        const uint32_t outputBefore = state.avail_out;
        if (isal_inflate(&state) != ISAL_DECOMP_OK)
            return -1;
        if (state.block_state == ISAL_BLOCK_FINISH) {
            inflation.ended = true;
        } else if (state.avail_in == inputBefore && state.avail_out == outputBefore) {
            // It holds output of its own from input taken before, so more is read only once none
            // comes; input it would not take is damage.
            if (state.avail_in != 0)
                return -1;
            const zip_int64_t read
                = zip_fread(m_entry, inflation.input.data(), zip_uint64_t(inflation.input.size()));
            // An entry whose bytes end before its deflate stream does is damaged too.
            if (read <= 0)
                return -1;
            state.next_in = reinterpret_cast<uint8_t *>(inflation.input.data());
            state.avail_in = uint32_t(read);
        }
    }
    return size - qint64(state.avail_out);
}

void ZipArchive::checkPiece(const QByteArray &piece)
{
    if (!m_inflation)
        return;
    m_inflation->checksum = pieceChecksum(m_inflation->checksum, piece);
    m_inflation->checked += piece.size();
}

bool ZipArchive::entryFailed() const
{
    if (m_entryFailed)
        return true;
    // Until the entry's end is read, nothing is known to be wrong.
    if (!m_inflation || m_entryLeft >= 0)
        return false;
    if (m_inflation->checked == m_inflation->expectedSize
        && m_inflation->checksum == m_inflation->expectedChecksum)
        return false;
    m_error = QStringLiteral("'%1' is damaged").arg(m_entryName);
    return true;
}

void ZipArchive::closeEntry()
{
    if (m_entry)
        zip_fclose(m_entry);
    m_entry = nullptr;
    m_inflation.reset();
}

qint64 ZipArchive::addSource(const QString &name, zip_source *source, int level)
{
    if (!source) {
        m_error = QString::fromUtf8(zip_strerror(m_archive));
        return -1;
    }
    const zip_int64_t index
        = zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        m_error = QString::fromUtf8(zip_strerror(m_archive));
        return -1;
    }
    zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
    return index;
}

bool ZipArchive::write(const QString &name, const QByteArray &data)
{
    if (!m_archive)
        return false;
    m_pending.push_back(data);
    const QByteArray &kept = m_pending.back();
    return addSource(name, zip_source_buffer(m_archive, kept.constData(), zip_uint64_t(kept.size()), 0), 6)
        >= 0;
}

bool ZipArchive::writeStreamed(const QString &name, std::function<QByteArray()> next)
{
    if (!m_archive)
        return false;
    m_streamed.push_back(std::make_unique<ZipStreamedEntry>());
    ZipStreamedEntry &entry = *m_streamed.back();
    entry.name = name;
    entry.next = std::move(next);
    entry.modified = std::time(nullptr);
    // A streamed entry is large: packed at the quickest level, which costs a few more bytes, in
    // pieces on threads.
    entry.level = 1;
    entry.threads = RunContext::current().threadsFor(ThreadWork::Packing);
    return addSource(name, zip_source_function(m_archive, streamedEntrySource, &entry), entry.level) >= 0;
}

bool ZipArchive::remove(const QString &name)
{
    if (!m_archive)
        return false;
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    return index >= 0 && zip_delete(m_archive, zip_uint64_t(index)) == 0;
}

bool ZipArchive::close()
{
    if (!m_archive)
        return false;
    if (zip_close(m_archive) != 0) {
        m_error = QString::fromUtf8(zip_strerror(m_archive));
        std::exception_ptr failure;
        for (const auto &entry : m_streamed) {
            if (entry->failure)
                failure = entry->failure;
        }
        discard();
        if (failure)
            std::rethrow_exception(failure);
        return false;
    }
    m_archive = nullptr;
    m_pending.clear();
    m_streamedPrints.clear();
    for (const auto &entry : m_streamed) {
        if (entry->done)
            m_streamedPrints.insert(entry->name, Fingerprint {quint32(entry->crc), entry->size, entry->packedSize});
    }
    m_streamed.clear();
    return true;
}

bool ZipArchive::streamedFingerprint(const QString &name, Fingerprint *print) const
{
    const auto found = m_streamedPrints.constFind(name);
    if (found == m_streamedPrints.cend())
        return false;
    *print = *found;
    return true;
}

bool ZipArchive::fingerprint(const QString &name, Fingerprint *print) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t wanted = ZIP_STAT_CRC | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if (!m_archive || zip_stat(m_archive, name.toUtf8().constData(), 0, &stat) != 0
        || (stat.valid & wanted) != wanted)
        return false;
    *print = Fingerprint {quint32(stat.crc), qint64(stat.size), qint64(stat.comp_size)};
    return true;
}

} // namespace Spreadsheet
