#include "biff.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Spreadsheet {

namespace Biff {

bool readRecords(const QByteArray &stream, int offset, QVector<Record> *records)
{
    if (offset < 0 || offset >= stream.size())
        return false;
    int depth = 0;
    int position = offset;
    while (position + 4 <= stream.size()) {
        const uchar *header = reinterpret_cast<const uchar *>(stream.constData()) + position;
        const quint16 type = qFromLittleEndian<quint16>(header);
        const quint16 length = qFromLittleEndian<quint16>(header + 2);
        if (position + 4 + length > stream.size())
            return false;
        if (type == Continue && !records->isEmpty()) {
            Record &previous = records->last();
            previous.breaks.append(previous.data.size());
            previous.data += stream.mid(position + 4, length);
            previous.rawSize += 4 + length;
            position += 4 + length;
            continue;
        }
        Record record;
        record.type = type;
        record.offset = position;
        record.data = stream.mid(position + 4, length);
        record.rawSize = 4 + length;
        record.stream = &stream;
        records->append(std::move(record));
        position += 4 + length;
        if (type == Bof)
            ++depth;
        else if (type == Eof && --depth <= 0)
            return true;
    }
    return false;
}

int RecordReader::nextBreak() const
{
    // The breaks are in order: a record of many Continue records is searched, not walked.
    const auto next = std::upper_bound(m_record.breaks.cbegin(), m_record.breaks.cend(), m_position);
    return next != m_record.breaks.cend() ? *next : m_record.data.size();
}

void RecordReader::skip(int count)
{
    if (count < 0 || m_position + count > m_record.data.size()) {
        m_failed = true;
        m_position = m_record.data.size();
        return;
    }
    m_position += count;
}

quint8 RecordReader::u8()
{
    if (m_position + 1 > m_record.data.size()) {
        m_failed = true;
        return 0;
    }
    return quint8(m_record.data.at(m_position++));
}

quint16 RecordReader::u16()
{
    if (m_position + 2 > m_record.data.size()) {
        m_failed = true;
        m_position = m_record.data.size();
        return 0;
    }
    const quint16 value
        = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(m_record.data.constData()) + m_position);
    m_position += 2;
    return value;
}

quint32 RecordReader::u32()
{
    if (m_position + 4 > m_record.data.size()) {
        m_failed = true;
        m_position = m_record.data.size();
        return 0;
    }
    const quint32 value
        = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(m_record.data.constData()) + m_position);
    m_position += 4;
    return value;
}

double RecordReader::f64()
{
    if (m_position + 8 > m_record.data.size()) {
        m_failed = true;
        m_position = m_record.data.size();
        return 0;
    }
    const quint64 bits
        = qFromLittleEndian<quint64>(reinterpret_cast<const uchar *>(m_record.data.constData()) + m_position);
    m_position += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString RecordReader::characters(int count, bool wide)
{
    QString text;
    text.reserve(count);
    while (count > 0 && !m_failed) {
        if (std::binary_search(m_record.breaks.cbegin(), m_record.breaks.cend(), m_position)) {
            // A Continue record starts: its first byte tells the width of what follows.
            wide = (u8() & 0x01) != 0;
        }
        const int end = nextBreak();
        const int available = (end - m_position) / (wide ? 2 : 1);
        if (available == 0) {
            m_failed = true;
            break;
        }
        const int take = std::min(count, available);
        const uchar *bytes = reinterpret_cast<const uchar *>(m_record.data.constData()) + m_position;
        for (int i = 0; i < take; ++i)
            text += wide ? QChar(qFromLittleEndian<quint16>(bytes + i * 2)) : QChar(bytes[i]);
        m_position += take * (wide ? 2 : 1);
        count -= take;
    }
    return text;
}

QString RecordReader::unicodeString(bool shortLength)
{
    const int count = shortLength ? u8() : u16();
    const quint8 options = u8();
    const int runs = (options & 0x08) ? u16() : 0;
    const quint32 phonetic = (options & 0x04) ? u32() : 0;
    const QString text = characters(count, (options & 0x01) != 0);
    skip(runs * 4);
    if (phonetic > quint32(m_record.data.size()))
        m_failed = true;
    else
        skip(int(phonetic));
    return text;
}

void StreamWriter::record(quint16 type, const QByteArray &data)
{
    // Data beyond the limit goes on in Continue records, byte for byte.
    for (int offset = 0; offset == 0 || offset < data.size(); offset += maxRecordData) {
        const int length = std::min(maxRecordData, int(data.size()) - offset);
        DataWriter header;
        header.u16(offset == 0 ? type : quint16(Continue)).u16(quint16(length));
        m_data += header.data();
        m_data += data.mid(offset, length);
    }
}

DataWriter &DataWriter::u8(quint8 value)
{
    m_data.append(char(value));
    return *this;
}

DataWriter &DataWriter::u16(quint16 value)
{
    uchar bytes[2];
    qToLittleEndian(value, bytes);
    m_data.append(reinterpret_cast<const char *>(bytes), 2);
    return *this;
}

DataWriter &DataWriter::u32(quint32 value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    m_data.append(reinterpret_cast<const char *>(bytes), 4);
    return *this;
}

DataWriter &DataWriter::f64(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    uchar bytes[8];
    qToLittleEndian(bits, bytes);
    m_data.append(reinterpret_cast<const char *>(bytes), 8);
    return *this;
}

DataWriter &DataWriter::bytes(const QByteArray &value)
{
    m_data += value;
    return *this;
}

bool fitsCompressed(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

DataWriter &DataWriter::unicodeString(const QString &text, bool shortLength)
{
    if (shortLength)
        u8(quint8(text.size()));
    else
        u16(quint16(text.size()));
    const bool compressed = fitsCompressed(text);
    u8(compressed ? 0x00 : 0x01);
    for (const QChar c : text) {
        if (compressed)
            u8(quint8(c.unicode()));
        else
            u16(c.unicode());
    }
    return *this;
}

} // namespace Biff

} // namespace Spreadsheet
