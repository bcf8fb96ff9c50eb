#include "compoundfile.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

namespace Spreadsheet {

namespace {

const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
const quint32 freeSector = 0xFFFFFFFF;
const quint32 endOfChain = 0xFFFFFFFE;
const quint32 fatSector = 0xFFFFFFFD;
const quint32 difatSector = 0xFFFFFFFC;
const quint32 noStream = 0xFFFFFFFF;
const int miniSectorSize = 64;
const quint32 miniStreamCutoff = 4096;
const int sectorSize = 512;

quint32 u32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(data.constData()) + offset);
}

quint16 u16(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(data.constData()) + offset);
}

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
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

} // namespace

bool CompoundFile::hasSignature(const QByteArray &data)
{
    return data.startsWith(signature);
}

const CompoundFile::Stream *CompoundFile::stream(const QString &name) const
{
    for (const Stream &stream : m_streams) {
        if (stream.name.compare(name, Qt::CaseInsensitive) == 0)
            return &stream;
    }
    return nullptr;
}

bool CompoundFile::read(const QByteArray &data)
{
    m_streams.clear();
    m_storages.clear();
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
    const int size = 1 << shift;
    const qint64 sectorCount = (qint64(data.size()) - 512 + size - 1) / size;
    auto sectorOffset = [&](quint32 sector) { return qint64(512) + qint64(sector) * size; };
    auto validSector = [&](quint32 sector) { return qint64(sector) < sectorCount; };
    auto sectorData = [&](quint32 sector) {
        QByteArray bytes = data.mid(int(sectorOffset(sector)), size);
        bytes.resize(size);
        return bytes;
    };

    // The sectors of the allocation table, from the header and the chain of extra lists.
    QVector<quint32> fatSectors;
    const quint32 fatCount = u32(data, 44);
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(u32(data, 76 + i * 4));
    quint32 difat = u32(data, 68);
    for (qint64 guard = 0;
         difat != endOfChain && difat != freeSector && quint32(fatSectors.size()) < fatCount; ++guard) {
        if (!validSector(difat) || guard > sectorCount) {
            m_error = QStringLiteral("damaged compound file");
            return false;
        }
        const QByteArray block = sectorData(difat);
        for (int i = 0; i < size / 4 - 1 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(block, i * 4));
        difat = u32(block, size - 4);
    }
    QVector<quint32> fat;
    for (quint32 sector : qAsConst(fatSectors)) {
        if (!validSector(sector)) {
            m_error = QStringLiteral("damaged compound file");
            return false;
        }
        const QByteArray block = sectorData(sector);
        for (int i = 0; i < size / 4; ++i)
            fat.append(u32(block, i * 4));
    }
    bool damaged = false;
    auto chain = [&](quint32 start, const QVector<quint32> &table, int unit,
                     const std::function<QByteArray(quint32)> &unitData, quint64 length) {
        QByteArray bytes;
        quint32 sector = start;
        for (qint64 guard = 0; sector != endOfChain && quint64(bytes.size()) < length; ++guard) {
            if (sector >= quint32(table.size()) || guard > table.size()) {
                damaged = true;
                break;
            }
            bytes += unitData(sector);
            sector = table.at(int(sector));
        }
        if (quint64(bytes.size()) < length && length != quint64(-1))
            damaged = true;
        if (length != quint64(-1))
            bytes.truncate(int(length));
        Q_UNUSED(unit)
        return bytes;
    };
    auto regular
        = [&](quint32 sector) { return validSector(sector) ? sectorData(sector) : QByteArray(size, '\0'); };

    const QByteArray directory = chain(u32(data, 48), fat, size, regular, quint64(-1));
    QVector<Entry> entries;
    for (int offset = 0; offset + 128 <= directory.size(); offset += 128) {
        Entry entry;
        const int nameBytes = std::min<int>(u16(directory, offset + 64), 64);
        for (int i = 0; i < nameBytes - 2 && i < 62; i += 2) {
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
        if (shift == 12)
            entry.size |= quint64(u32(directory, offset + 124)) << 32;
        entries.append(entry);
    }
    if (damaged || entries.isEmpty() || entries.first().type != 5) {
        m_error = QStringLiteral("damaged compound file");
        return false;
    }
    const Entry &root = entries.first();
    const QByteArray miniStream = chain(root.start, fat, size, regular, root.size);
    QVector<quint32> miniFat;
    const QByteArray miniFatData = chain(u32(data, 60), fat, size, regular, quint64(u32(data, 64)) * size);
    for (int i = 0; i + 4 <= miniFatData.size(); i += 4)
        miniFat.append(u32(miniFatData, i));
    auto mini = [&](quint32 sector) {
        QByteArray bytes = miniStream.mid(int(sector) * miniSectorSize, miniSectorSize);
        bytes.resize(miniSectorSize);
        return bytes;
    };

    QVector<bool> visited(entries.size(), false);
    std::function<void(quint32)> visit = [&](quint32 index) {
        if (index == noStream || index >= quint32(entries.size()) || visited.at(int(index)))
            return;
        visited[int(index)] = true;
        const Entry &entry = entries.at(int(index));
        visit(entry.left);
        if (entry.type == 2) {
            const QByteArray bytes = entry.size < miniStreamCutoff
                ? chain(entry.start, miniFat, miniSectorSize, mini, entry.size)
                : chain(entry.start, fat, size, regular, entry.size);
            m_streams.append(Stream {entry.name, bytes});
        } else if (entry.type == 1) {
            m_storages.append(entry.name);
        }
        visit(entry.right);
    };
    visit(root.child);
    if (damaged) {
        m_error = QStringLiteral("damaged compound file");
        return false;
    }
    return true;
}

QByteArray CompoundFile::write(const QVector<Stream> &input)
{
    QVector<Stream> streams = input;
    std::sort(streams.begin(), streams.end(),
              [](const Stream &a, const Stream &b) { return entryLess(a.name, b.name); });

    // Small streams live in the mini stream, in 64-byte sectors.
    QByteArray miniData;
    QVector<quint32> miniFat;
    QVector<quint32> streamStart(streams.size(), endOfChain);
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray &data = streams.at(i).data;
        if (quint32(data.size()) >= miniStreamCutoff || data.isEmpty())
            continue;
        const int count = (data.size() + miniSectorSize - 1) / miniSectorSize;
        streamStart[i] = quint32(miniFat.size());
        for (int s = 0; s < count; ++s)
            miniFat.append(s + 1 < count ? quint32(miniFat.size() + 1) : endOfChain);
        QByteArray padded = data;
        padded.append(QByteArray(count * miniSectorSize - data.size(), '\0'));
        miniData += padded;
    }
    auto sectorsFor = [](qint64 bytes) { return int((bytes + sectorSize - 1) / sectorSize); };

    QVector<quint32> fat;
    auto allocate = [&](int count, quint32 marker) {
        const quint32 first = count > 0 ? quint32(fat.size()) : endOfChain;
        for (int s = 0; s < count; ++s)
            fat.append(marker != 0 ? marker : (s + 1 < count ? quint32(fat.size() + 1) : endOfChain));
        return first;
    };
    for (int i = 0; i < streams.size(); ++i) {
        if (quint32(streams.at(i).data.size()) >= miniStreamCutoff)
            streamStart[i] = allocate(sectorsFor(streams.at(i).data.size()), 0);
    }
    const quint32 miniStreamStart = allocate(sectorsFor(miniData.size()), 0);
    const int miniFatSectors = sectorsFor(qint64(miniFat.size()) * 4);
    const quint32 miniFatStart = allocate(miniFatSectors, 0);
    const int entryCount = streams.size() + 1;
    const int directorySectors = sectorsFor(qint64(entryCount) * 128);
    const quint32 directoryStart = allocate(directorySectors, 0);
    int fatCount = 0, difatCount = 0;
    for (;;) {
        const int total = fat.size() + fatCount + difatCount;
        const int neededFat = (total + sectorSize / 4 - 1) / (sectorSize / 4);
        const int neededDifat = neededFat > 109 ? (neededFat - 109 + 126) / 127 : 0;
        if (neededFat == fatCount && neededDifat == difatCount)
            break;
        fatCount = neededFat;
        difatCount = neededDifat;
    }
    const quint32 fatStart = allocate(fatCount, fatSector);
    const quint32 difatStart = allocate(difatCount, difatSector);
    const int totalSectors = fat.size();
    fat.resize(fatCount * sectorSize / 4);
    std::fill(fat.begin() + totalSectors, fat.end(), freeSector);

    QByteArray file(512 + totalSectors * sectorSize, '\0');
    auto sectorPointer = [&](quint32 sector) { return 512 + int(sector) * sectorSize; };
    auto writeChain = [&](quint32 start, const QByteArray &data) {
        for (int s = 0, offset = 0; offset < data.size(); ++s, offset += sectorSize) {
            const int length = std::min(sectorSize, data.size() - offset);
            std::copy_n(data.constData() + offset, length, file.data() + sectorPointer(start + quint32(s)));
        }
    };

    // Header.
    std::copy(signature.cbegin(), signature.cend(), file.begin());
    put16(file, 24, 0x003E);
    put16(file, 26, 0x0003);
    put16(file, 28, 0xFFFE);
    put16(file, 30, 9);
    put16(file, 32, 6);
    put32(file, 44, quint32(fatCount));
    put32(file, 48, directoryStart);
    put32(file, 56, miniStreamCutoff);
    put32(file, 60, miniFatSectors > 0 ? miniFatStart : endOfChain);
    put32(file, 64, quint32(miniFatSectors));
    put32(file, 68, difatCount > 0 ? difatStart : endOfChain);
    put32(file, 72, quint32(difatCount));
    for (int i = 0; i < 109; ++i)
        put32(file, 76 + i * 4, i < fatCount ? fatStart + quint32(i) : freeSector);
    for (int d = 0; d < difatCount; ++d) {
        const int base = sectorPointer(difatStart + quint32(d));
        for (int i = 0; i < 127; ++i) {
            const int index = 109 + d * 127 + i;
            put32(file, base + i * 4, index < fatCount ? fatStart + quint32(index) : freeSector);
        }
        put32(file, base + 508, d + 1 < difatCount ? difatStart + quint32(d + 1) : endOfChain);
    }

    for (int i = 0; i < streams.size(); ++i) {
        if (quint32(streams.at(i).data.size()) >= miniStreamCutoff)
            writeChain(streamStart[i], streams.at(i).data);
    }
    writeChain(miniStreamStart, miniData);
    QByteArray miniFatBytes(miniFatSectors * sectorSize, '\xFF');
    for (int i = 0; i < miniFat.size(); ++i)
        put32(miniFatBytes, i * 4, miniFat.at(i));
    writeChain(miniFatStart, miniFatBytes);
    QByteArray fatBytes(fatCount * sectorSize, '\0');
    for (int i = 0; i < fat.size(); ++i)
        put32(fatBytes, i * 4, fat.at(i));
    writeChain(fatStart, fatBytes);

    // Directory: the root, then the streams as a balanced tree of siblings.
    QByteArray directory(directorySectors * sectorSize, '\0');
    auto writeEntry = [&](int index, const QString &name, int type, quint32 left, quint32 right,
                          quint32 child, quint32 start, quint32 size) {
        const int base = index * 128;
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
    std::function<quint32(int, int)> build = [&](int first, int last) -> quint32 {
        if (first > last)
            return noStream;
        const int middle = (first + last) / 2;
        const quint32 left = build(first, middle - 1);
        const quint32 right = build(middle + 1, last);
        writeEntry(middle + 1, streams.at(middle).name, 2, left, right, noStream,
                   streams.at(middle).data.isEmpty() ? endOfChain : streamStart.at(middle),
                   quint32(streams.at(middle).data.size()));
        return quint32(middle + 1);
    };
    const quint32 top = build(0, streams.size() - 1);
    writeEntry(0, QStringLiteral("Root Entry"), 5, noStream, noStream, top,
               miniData.isEmpty() ? endOfChain : miniStreamStart, quint32(miniData.size()));
    for (int index = entryCount; index < directorySectors * 4; ++index) {
        put32(directory, index * 128 + 68, noStream);
        put32(directory, index * 128 + 72, noStream);
        put32(directory, index * 128 + 76, noStream);
    }
    writeChain(directoryStart, directory);
    return file;
}

} // namespace Spreadsheet
