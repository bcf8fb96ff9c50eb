/*
 * Reads a compound file into named byte streams and lays such streams out as a new one. Reading
 * goes from the header to the allocation table, then the directory, and follows each stream's
 * chain of sectors; streams below 4096 bytes come out of a shared mini stream, itself a chain
 * hanging off the root entry. Writing numbers all sectors in memory first, then sends header and
 * sectors to the device in that same order, without seeking. read() replaces what the object held
 * and sets a message when it fails; writing uses no object state.
 */
#include "compoundfile.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <vector>

namespace Spreadsheet {

namespace {

const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
// The markers sit at the top of the 32-bit range, far above any sector number a file held in a
// QByteArray can reach. freeSector and noStream share a value but belong to different places: the
// first to sector tables, the second to links between directory entries.
const quint32 freeSector = 0xFFFFFFFF;
const quint32 endOfChain = 0xFFFFFFFE;
const quint32 fatSector = 0xFFFFFFFD;
const quint32 difatSector = 0xFFFFFFFC;
const quint32 noStream = 0xFFFFFFFF;
const int miniSectorSize = 64;
const quint32 miniStreamCutoff = 4096;
const int sectorSize = 512;

// No bounds check is made: the caller must know that four bytes exist at offset.
quint32 u32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(data.constData()) + offset);
}

quint16 u16(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(data.constData()) + offset);
}

// Replaces four bytes by four, so the array keeps its size and later offsets stay right, provided
// offset + 4 lies within it.
void put32(QByteArray &data, int offset, quint32 value)
{
    uchar bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    data.replace(offset, 4, reinterpret_cast<const char *>(bytes), 4);
}

void put16(QByteArray &data, int offset, quint16 value)
{
    uchar bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    data.replace(offset, 2, reinterpret_cast<const char *>(bytes), 2);
}

// One 128-byte directory entry as read. The links left, right and child are indexes into the
// directory, while start is a sector number, counted in mini sectors for small streams.
struct Entry
{
    QString name;
    int type = 0;
    quint32 left = noStream, right = noStream, child = noStream;
    quint32 start = endOfChain;
    quint64 size = 0;
};

// Sibling order of directory entries: shorter names first, then by upper-case code units.
bool entryLess(const QString &a, const QString &b)
{
    // Length decides before any letter does, so "Zz" sorts ahead of "Abc".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

} // namespace

bool CompoundFile::hasSignature(const QByteArray &data)
{
    return data.startsWith(signature);
}

// Returns the first stream whose name matches regardless of case, or null. The pointer leads into
// m_streams, so the next read() invalidates it.
const CompoundFile::Stream *CompoundFile::stream(const QString &name) const
{
    for (const Stream &stream : m_streams) {
        if (stream.name.compare(name, Qt::CaseInsensitive) == 0)
            return &stream;
    }
    return nullptr;
}

// Each structure is located through the one before it, so the order of steps is fixed. The streams
// are complete only when this returns true; errorString() tells why it did not.
bool CompoundFile::read(const QByteArray &data, bool inPlace)
{
    m_streams.clear();
    m_storages.clear();
    m_error.clear();
    // The 512-byte minimum covers the fixed header offsets read below, the last of which is the
    // four bytes at 508.
    if (data.size() < 512 || !hasSignature(data)) {
        m_error = QStringLiteral("not a compound file");
        return false;
    }
    const int shift = u16(data, 30);
    const int miniShift = u16(data, 32);
    if ((shift != 9 && shift != 12) || miniShift != 6) {
        m_error = QStringLiteral("unsupported compound file");
        return false;
    }
    const qint64 size = qint64(1) << shift;
    // The header fills the first sector: 512 bytes in version 3, 4096 in version 4.
    const qint64 fileSize = data.size();
    // Counts the sectors after the header, rounding up so that a cut-off last one is included:
    // 1300 bytes with 512-byte sectors leave 788 after the header, hence 2 sectors.
    const qint64 sectorCount = fileSize > size ? (fileSize - size + size - 1) / size : 0;
    const auto damaged = [this](const char *what) {
        m_error = QStringLiteral("damaged compound file: %1").arg(QLatin1String(what));
        return false;
    };
    auto validSector = [&](quint32 sector) { return qint64(sector) < sectorCount; };
    // A sector as stored; the last one may be cut short and is padded.
    auto sectorData = [&](quint32 sector) {
        // Sector 0 starts right after the header, which takes one sector's space, hence the + 1:
        // sector 2 of a 512-byte layout begins at byte 1536.
        const qint64 offset = (qint64(sector) + 1) * size;
        QByteArray bytes = data.mid(int(offset), int(size));
        bytes.resize(int(size));
        return bytes;
    };
    // Every sector belongs to one structure at most: a sector met twice is a loop or two
    // structures sharing bytes, and the file is refused.
    QVector<bool> used(int(sectorCount), false);
    auto claim = [&](quint32 sector) {
        if (!validSector(sector) || used.at(int(sector)))
            return false;
        used[int(sector)] = true;
        return true;
    };

    // The sectors of the allocation table, from the header and the chain of extra lists.
    QVector<quint32> fatSectors;
    // The count comes from the file, so it is held against the sectors present before it sizes any
    // list.
    const quint32 fatCount = u32(data, 44);
    if (qint64(fatCount) > sectorCount)
        return damaged("allocation table larger than the file");
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(u32(data, 76 + i * 4));
    // The header has room for 109 table sectors; further ones are listed in blocks whose last four
    // bytes name the next block. With 512-byte sectors a block lists 127. Claiming each block ends
    // a chain that loops.
    for (quint32 difat = u32(data, 68);
         difat != endOfChain && difat != freeSector && quint32(fatSectors.size()) < fatCount;) {
        if (!claim(difat))
            return damaged("allocation list chain");
        const QByteArray block = sectorData(difat);
        for (int i = 0; i < int(size) / 4 - 1 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(block, i * 4));
        difat = u32(block, int(size) - 4);
    }
    // The table sectors are joined in list order, so fat[n] is the sector that follows sector n in
    // its chain.
    QVector<quint32> fat;
    fat.reserve(fatSectors.size() * int(size / 4));
    for (quint32 sector : qAsConst(fatSectors)) {
        if (!claim(sector))
            return damaged("allocation table sector");
        const QByteArray block = sectorData(sector);
        for (int i = 0; i < int(size) / 4; ++i)
            fat.append(u32(block, i * 4));
    }

    // A chain of sectors from start, each visited once; length is the number of bytes the
    // chain must hold, or -1 for a chain read to its end.
    bool ok = true;
    // Failure is reported through ok, since an empty result is also what a zero length gives. ok
    // is never set back to true, so callers have to test it before they use the bytes.
    auto chain = [&](quint32 start, qint64 length) {
        std::vector<quint32> sectors;
        bool consecutive = true;
        for (quint32 sector = start;
             sector != endOfChain && (length < 0 || qint64(sectors.size()) * size < length);) {
            // The first test keeps the table lookup below in range and also stops at a free marker
            // inside a chain; claim() then refuses sectors that are not in the file or were
            // already taken.
            if (sector >= quint32(fat.size()) || !claim(sector)) {
                ok = false;
                return QByteArray();
            }
            consecutive = consecutive && (sectors.empty() || sector == sectors.back() + 1);
            sectors.push_back(sector);
            sector = fat.at(int(sector));
        }
        const qint64 held = qint64(sectors.size()) * size;
        // The chain ended before it held the promised bytes.
        if (length >= 0 && held < length) {
            ok = false;
            return QByteArray();
        }
        const qint64 first = sectors.empty() ? 0 : (qint64(sectors.front()) + 1) * size;
        // The view shares the caller's memory and needs all its bytes present in the file. A chain
        // read to its end has length -1 and is therefore copied, as is one that relies on padding.
        if (inPlace && consecutive && length > 0 && first + length <= data.size())
            return QByteArray::fromRawData(data.constData() + first, int(length));
        QByteArray bytes;
        bytes.reserve(int(std::min<qint64>(held, data.size())));
        for (const quint32 sector : sectors) {
            // Taken from the file in place; the last sector, cut short, is padded.
            const qint64 offset = (qint64(sector) + 1) * size;
            // For example, a last sector with 200 of its 512 bytes stored contributes those 200
            // and then 312 zeros.
            const int stored = int(std::clamp<qint64>(data.size() - offset, 0, size));
            bytes.append(data.constData() + offset, stored);
            if (stored < int(size))
                bytes.append(QByteArray(int(size) - stored, '\0'));
        }
        if (length >= 0)
            bytes.truncate(int(length));
        return bytes;
    };

    // No length is taken for the directory, so its chain is followed to the end marker.
    const QByteArray directory = chain(u32(data, 48), -1);
    if (!ok)
        return damaged("directory chain");
    QVector<Entry> entries;
    entries.reserve(directory.size() / 128);
    for (int offset = 0; offset + 128 <= directory.size(); offset += 128) {
        Entry entry;
        // The stored length counts bytes including the terminating zero, so 10 means four
        // characters. The cap at 64 keeps the loop inside the name field, and a length of 0 gives
        // an empty name.
        const int nameBytes = std::min<int>(u16(directory, offset + 64), 64);
        for (int i = 0; i < nameBytes - 2; i += 2) {
            const ushort c = u16(directory, offset + i);
            if (c == 0)
                break;
            entry.name += QChar(c);
        }
        entry.type = uchar(directory.at(offset + 66));
        entry.left = u32(directory, offset + 68);
        entry.right = u32(directory, offset + 72);
        entry.child = u32(directory, offset + 76);
        entry.start = u32(directory, offset + 116);
        entry.size = u32(directory, offset + 120);
        // The upper half of the size is taken only with 4096-byte sectors; with 512-byte ones it
        // is ignored, whatever it holds.
        if (shift == 12)
            entry.size |= quint64(u32(directory, offset + 124)) << 32;
        entries.append(entry);
    }
    if (entries.isEmpty() || entries.first().type != 5)
        return damaged("no root entry");
    const Entry root = entries.first();
    // Bounding the size by the file's keeps the later conversions to int in range.
    if (root.size > quint64(fileSize))
        return damaged("stream larger than the file");
    // The root entry's own chain holds the mini stream, from which miniChain cuts the small
    // streams.
    const QByteArray miniStream = chain(root.start, qint64(root.size));
    const quint32 miniFatSectors = u32(data, 64);
    if (qint64(miniFatSectors) > sectorCount)
        return damaged("small-block table larger than the file");
    // A count of 0 asks for zero bytes, so the start field is not followed at all; otherwise the
    // chain is read to its end.
    const QByteArray miniFatData = chain(u32(data, 60), miniFatSectors == 0 ? 0 : -1);
    if (!ok)
        return damaged("small-block chain");
    QVector<quint32> miniFat;
    miniFat.reserve(miniFatData.size() / 4);
    for (int i = 0; i + 4 <= miniFatData.size(); i += 4)
        miniFat.append(u32(miniFatData, i));
    QVector<bool> miniUsed(miniFat.size(), false);
    // Works like chain, but on 64-byte sectors counted from the start of the mini stream, with no
    // header to step over, and with its own table and use marks. Each mini sector must lie wholly
    // inside the mini stream.
    auto miniChain = [&](quint32 start, qint64 length) {
        QByteArray bytes;
        for (quint32 sector = start; sector != endOfChain && bytes.size() < length;) {
            const qint64 offset = qint64(sector) * miniSectorSize;
            if (sector >= quint32(miniFat.size()) || miniUsed.at(int(sector))
                || offset + miniSectorSize > miniStream.size()) {
                ok = false;
                return QByteArray();
            }
            miniUsed[int(sector)] = true;
            bytes += miniStream.mid(int(offset), miniSectorSize);
            sector = miniFat.at(int(sector));
        }
        if (bytes.size() < length) {
            ok = false;
            return QByteArray();
        }
        bytes.truncate(int(length));
        return bytes;
    };

    // The siblings of the top level form a tree; it is walked with a stack of our own, each
    // entry once, so that no shape of it can exhaust the call stack.
    QVector<bool> visited(entries.size(), false);
    QVector<quint32> pending {root.child};
    while (!pending.isEmpty()) {
        const quint32 index = pending.takeLast();
        if (index == noStream)
            continue;
        if (index >= quint32(entries.size()) || visited.at(int(index)))
            return damaged("directory tree");
        visited[int(index)] = true;
        const Entry &entry = entries.at(int(index));
        if (entry.type == 2) {
            if (entry.size > quint64(fileSize))
                return damaged("stream larger than the file");
            // The size alone decides which table the start number refers to: 4095 bytes are looked
            // up in the mini stream, 4096 in ordinary sectors.
            const QByteArray bytes = entry.size < miniStreamCutoff
                ? miniChain(entry.start, qint64(entry.size))
                : chain(entry.start, qint64(entry.size));
            if (!ok)
                return damaged("stream chain");
            m_streams.append(Stream {entry.name, bytes, {}});
        } else if (entry.type == 1) {
            // Only the name is kept. The storage's child link is not pushed, so what lies inside
            // it stays out of m_streams.
            m_storages.append(entry.name);
        }
        // The stack gives back the last index pushed, so the left branch is walked before the
        // right one, and each entry comes before both.
        pending.append(entry.right);
        pending.append(entry.left);
    }
    return true;
}

qint64 CompoundFile::Stream::size() const
{
    // Parts, where present, stand in place of data, so data is not counted then.
    if (parts.isEmpty())
        return data.size();
    qint64 size = 0;
    for (const QByteArray &part : parts)
        size += part.size();
    return size;
}

QByteArray CompoundFile::write(const QVector<Stream> &streams)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    write(buffer, streams);
    return file;
}

// The header and tables hold sector numbers, so the whole layout is settled before the first byte
// goes out.
bool CompoundFile::write(QIODevice &device, const QVector<Stream> &input)
{
    QVector<Stream> streams = input;
    // The directory tree built below relies on this order, and streams, sizes and streamStart
    // share its indexes from here on.
    std::sort(streams.begin(), streams.end(),
              [](const Stream &a, const Stream &b) { return entryLess(a.name, b.name); });
    QVector<qint64> sizes;
    for (const Stream &stream : qAsConst(streams))
        sizes.append(stream.size());

    // Small streams live in the mini stream, in 64-byte sectors.
    QByteArray miniData;
    QVector<quint32> miniFat;
    QVector<quint32> streamStart(streams.size(), endOfChain);
    for (int i = 0; i < streams.size(); ++i) {
        // An empty stream takes no sector and keeps endOfChain as its start.
        if (sizes.at(i) >= miniStreamCutoff || sizes.at(i) == 0)
            continue;
        QByteArray data = streams.at(i).data;
        for (const QByteArray &part : streams.at(i).parts)
            data += part;
        // 100 bytes need two mini sectors: the first one's table entry points to the second, the
        // second's holds endOfChain, and 28 zeros fill the rest.
        const int count = (data.size() + miniSectorSize - 1) / miniSectorSize;
        streamStart[i] = quint32(miniFat.size());
        for (int s = 0; s < count; ++s)
            miniFat.append(s + 1 < count ? quint32(miniFat.size() + 1) : endOfChain);
        QByteArray padded = data;
        padded.append(QByteArray(count * miniSectorSize - data.size(), '\0'));
        miniData += padded;
    }
    auto sectorsFor = [](qint64 bytes) { return int((bytes + sectorSize - 1) / sectorSize); };

    // Sectors are given out in the order they are written below.
    QVector<quint32> fat;
    // Reserves count sectors in a row and returns the first, or endOfChain for none. With marker 0
    // they are linked into a chain: three sectors on an empty table give 1, 2, endOfChain. Any
    // other marker is stored in each entry instead.
    auto allocate = [&](int count, quint32 marker) {
        const quint32 first = count > 0 ? quint32(fat.size()) : endOfChain;
        for (int s = 0; s < count; ++s)
            fat.append(marker != 0 ? marker : (s + 1 < count ? quint32(fat.size() + 1) : endOfChain));
        return first;
    };
    for (int i = 0; i < streams.size(); ++i) {
        if (sizes.at(i) >= miniStreamCutoff)
            streamStart[i] = allocate(sectorsFor(sizes.at(i)), 0);
    }
    const quint32 miniStreamStart = allocate(sectorsFor(miniData.size()), 0);
    const int miniFatSectors = sectorsFor(qint64(miniFat.size()) * 4);
    const quint32 miniFatStart = allocate(miniFatSectors, 0);
    const int entryCount = streams.size() + 1;
    const int directorySectors = sectorsFor(qint64(entryCount) * 128);
    const quint32 directoryStart = allocate(directorySectors, 0);
    int fatCount = 0, difatCount = 0;
    // The table has to cover its own sectors and those of the extra lists, so the counts are
    // raised until they no longer change. With 128 sectors in use, one table sector makes 129,
    // which needs two; 130 still fits in two, and the loop ends.
    for (;;) {
        const int total = fat.size() + fatCount + difatCount;
        const int neededFat = (total + sectorSize / 4 - 1) / (sectorSize / 4);
        // The header lists 109 table sectors and each extra block 127 more: 110 to 236 need one
        // block, 237 needs two.
        const int neededDifat = neededFat > 109 ? (neededFat - 109 + 126) / 127 : 0;
        if (neededFat == fatCount && neededDifat == difatCount)
            break;
        fatCount = neededFat;
        difatCount = neededDifat;
    }
    const quint32 fatStart = allocate(fatCount, fatSector);
    const quint32 difatStart = allocate(difatCount, difatSector);
    const int totalSectors = fat.size();
    // The table is filled up to whole sectors, and entries past the last sector of the file are
    // marked free.
    fat.resize(fatCount * sectorSize / 4);
    std::fill(fat.begin() + totalSectors, fat.end(), freeSector);

    QByteArray header(512, '\0');
    std::copy(signature.cbegin(), signature.cend(), header.begin());
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    // The shifts must agree with sectorSize and miniSectorSize: 1 << 9 is 512 and 1 << 6 is 64.
    // read() accepts no other mini shift.
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, quint32(fatCount));
    put32(header, 48, directoryStart);
    put32(header, 56, miniStreamCutoff);
    put32(header, 60, miniFatSectors > 0 ? miniFatStart : endOfChain);
    put32(header, 64, quint32(miniFatSectors));
    put32(header, 68, difatCount > 0 ? difatStart : endOfChain);
    put32(header, 72, quint32(difatCount));
    // The table sectors were allocated in one run, so number i is fatStart + i; unused places are
    // marked free.
    for (int i = 0; i < 109; ++i)
        put32(header, 76 + i * 4, i < fatCount ? fatStart + quint32(i) : freeSector);
    QByteArray difat(difatCount * sectorSize, '\0');
    for (int d = 0; d < difatCount; ++d) {
        const int base = d * sectorSize;
        for (int i = 0; i < 127; ++i) {
            const int index = 109 + d * 127 + i;
            put32(difat, base + i * 4, index < fatCount ? fatStart + quint32(index) : freeSector);
        }
        // The last four bytes of a block link to the next one, which is why a block lists 127
        // sectors and not 128.
        put32(difat, base + 508, d + 1 < difatCount ? difatStart + quint32(d + 1) : endOfChain);
    }
    // Filling with 0xFF makes every entry not set below read as freeSector.
    QByteArray miniFatBytes(miniFatSectors * sectorSize, '\xFF');
    for (int i = 0; i < miniFat.size(); ++i)
        put32(miniFatBytes, i * 4, miniFat.at(i));
    QByteArray fatBytes(fatCount * sectorSize, '\0');
    for (int i = 0; i < fat.size(); ++i)
        put32(fatBytes, i * 4, fat.at(i));

    // Directory: the root, then the streams as a balanced tree of siblings.
    QByteArray directory(directorySectors * sectorSize, '\0');
    auto writeEntry = [&](int index, const QString &name, int type, quint32 left, quint32 right,
                          quint32 child, quint32 start, quint32 size) {
        const int base = index * 128;
        // The name field holds 31 characters and a terminating zero, which the zero-filled
        // directory already supplies; the length stored below counts both, in bytes.
        const QString shortName = name.left(31);
        for (int c = 0; c < shortName.size(); ++c)
            put16(directory, base + c * 2, shortName.at(c).unicode());
        put16(directory, base + 64, quint16((shortName.size() + 1) * 2));
        directory[base + 66] = char(type);
        directory[base + 67] = 1; // black
        put32(directory, base + 68, left);
        put32(directory, base + 72, right);
        put32(directory, base + 76, child);
        put32(directory, base + 116, start);
        put32(directory, base + 120, size);
    };
    // The middle stream of the range becomes the parent of the two halves, and its entry index is
    // returned for the level above. Stream i gets entry i + 1, since the root takes 0. Five
    // streams give entry 3 on top, with 1 and 4 below it and 2 and 5 as their right links. An
    // empty range gives noStream.
    std::function<quint32(int, int)> build = [&](int first, int last) -> quint32 {
        if (first > last)
            return noStream;
        const int middle = (first + last) / 2;
        const quint32 left = build(first, middle - 1);
        const quint32 right = build(middle + 1, last);
        writeEntry(middle + 1, streams.at(middle).name, 2, left, right, noStream,
                   sizes.at(middle) == 0 ? endOfChain : streamStart.at(middle), quint32(sizes.at(middle)));
        return quint32(middle + 1);
    };
    const quint32 top = build(0, streams.size() - 1);
    writeEntry(0, QStringLiteral("Root Entry"), 5, noStream, noStream, top,
               miniData.isEmpty() ? endOfChain : miniStreamStart, quint32(miniData.size()));
    // Four entries fill a sector. The links of unused ones need noStream, because the zero already
    // there would point to the root.
    for (int index = entryCount; index < directorySectors * 4; ++index) {
        put32(directory, index * 128 + 68, noStream);
        put32(directory, index * 128 + 72, noStream);
        put32(directory, index * 128 + 76, noStream);
    }

    // The sectors in order, a large stream's parts as they are: no copy of the whole file is made.
    bool ok = true;
    // A device may take fewer bytes than offered, so the rest is offered again. A result of 0 or
    // less counts as failure, after which later calls write nothing.
    const auto put = [&](const char *bytes, qint64 size) {
        while (ok && size > 0) {
            const qint64 written = device.write(bytes, size);
            ok = written > 0;
            bytes += std::max<qint64>(written, 0);
            size -= std::max<qint64>(written, 0);
        }
    };
    // Zeros from the end of size bytes to the end of their last sector.
    const auto padSector = [&](qint64 size) {
        static const char zeros[sectorSize] = {};
        // The outer remainder covers full sectors: 700 bytes get 324 zeros, while 512 get none
        // rather than another 512.
        put(zeros, (sectorSize - size % sectorSize) % sectorSize);
    };
    const auto putSectors = [&](const QByteArray &bytes) {
        put(bytes.constData(), bytes.size());
        padSector(bytes.size());
    };
    // This order has to match that of the allocate calls above, as sector numbers are nothing but
    // positions in the output.
    put(header.constData(), header.size());
    for (int i = 0; i < streams.size(); ++i) {
        if (sizes.at(i) < miniStreamCutoff)
            continue;
        if (streams.at(i).parts.isEmpty())
            put(streams.at(i).data.constData(), streams.at(i).data.size());
        for (const QByteArray &part : streams.at(i).parts)
            put(part.constData(), part.size());
        // Padding comes once, after the last part, so that the parts join without gaps.
        padSector(sizes.at(i));
    }
    putSectors(miniData);
    putSectors(miniFatBytes);
    putSectors(directory);
    putSectors(fatBytes);
    putSectors(difat);
    return ok;
}

} // namespace Spreadsheet
