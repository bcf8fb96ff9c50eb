/*
 * Reads and writes a stream of binary records, each a little-endian type and length followed by
 * data. RecordWalk steps through the stream and joins a record with the Continue records after it,
 * noting in breaks where each of those begins. RecordReader then takes values from the joined data
 * in order; a read past the end sets a failed flag and gives 0 or a shortened text, so the flag
 * has to be checked. StreamWriter and DataWriter build the same layout in the other direction.
 */
#include "biff.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Spreadsheet {

namespace Biff {

// Records read before a broken end stay in the list, even though the result is then false.
bool readRecords(const QByteArray &stream, int offset, QVector<Record> *records)
{
    RecordWalk walk(stream, offset);
    while (walk.next())
        records->append(walk.record());
    return walk.complete();
}

// An offset outside the stream ends the walk before it starts. The record keeps the stream's
// address and its data can point into the stream's bytes, so the stream has to outlive both.
RecordWalk::RecordWalk(const QByteArray &stream, int offset)
    : m_stream(stream)
    , m_position(offset)
    , m_ended(offset < 0 || offset >= stream.size())
{
    m_record.stream = &stream;
}

// Looks ahead without moving. 0 means that the walk has ended or that no whole header is left;
// whether the record's data fits is not checked here.
quint16 RecordWalk::nextType() const
{
    if (m_ended || m_position + 4 > m_stream.size())
        return 0;
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(m_stream.constData()) + m_position);
}

// Without data the walk goes by the headers alone: offset and rawSize still cover the whole
// record, while data and breaks stay empty.
bool RecordWalk::next(bool withData)
{
    if (m_ended)
        return false;
    const uchar *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
    // Also false when the data would run past the stream, so a truncated record ends the walk
    // without making it complete.
    const auto header = [&](int position, quint16 *type, quint16 *length) {
        if (position + 4 > m_stream.size())
            return false;
        *type = qFromLittleEndian<quint16>(bytes + position);
        *length = qFromLittleEndian<quint16>(bytes + position + 2);
        return position + 4 + *length <= m_stream.size();
    };
    quint16 type = 0, length = 0;
    // A Continue record with nothing before it stands as a record of its own.
    if (!header(m_position, &type, &length)) {
        m_ended = true;
        return false;
    }
    m_record.type = type;
    m_record.offset = m_position;
    m_record.rawSize = 4 + length;
    m_record.breaks.clear();
    const char *first = m_stream.constData() + m_position + 4;
    int end = m_position + 4 + length;
    quint16 nextType = 0, nextLength = 0;
    bool continued = false;
    // A record of 10 bytes followed by Continue records of 6 and 4 gives 20 bytes of data, breaks
    // at 10 and 16, and a rawSize of 32 with the three headers.
    while (header(end, &nextType, &nextLength) && nextType == Continue) {
        if (withData) {
            if (!continued)
                m_record.data = QByteArray(first, length);
            m_record.breaks.append(m_record.data.size());
            m_record.data.append(m_stream.constData() + end + 4, nextLength);
        }
        continued = true;
        m_record.rawSize += 4 + nextLength;
        end += 4 + nextLength;
    }
    if (!withData)
        m_record.data.clear();
    else if (!continued)
        m_record.data.setRawData(first, length); // the header is reused while no one shares it
    m_position = end;
    // Pairs of Bof and Eof can nest: after Bof, Bof, Eof the depth is still 1 and the walk goes
    // on; the next Eof completes it.
    if (type == Bof) {
        ++m_depth;
    } else if (type == Eof && --m_depth <= 0) {
        m_ended = true;
        m_complete = true;
    }
    return true;
}

// A break at the position itself does not count: with breaks at 10 and 16 in 20 bytes, position 10
// gives 16 and position 16 gives 20.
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
        // From the end, later reads fail as well instead of taking bytes from the wrong place.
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
        // One byte may be left here; moving past it keeps a following u8() from returning it as a
        // value.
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

// Reads piece by piece between breaks, as the width can change at each. Take 8 narrow characters
// from position 4 with a break at 10: six are read, then the width byte at 10. If that says wide,
// the other two take 4 bytes and the position ends at 15.
QString RecordReader::characters(int count, bool wide)
{
    QString text;
    // An empty text stays the shared null one: a table of many holds no block for each.
    if (count > 0)
        text.reserve(count);
    while (count > 0 && !m_failed) {
        if (std::binary_search(m_record.breaks.cbegin(), m_record.breaks.cend(), m_position)) {
            // A Continue record starts: its first byte tells the width of what follows.
            wide = (u8() & 0x01) != 0;
        }
        const int end = nextBreak();
        const int available = (end - m_position) / (wide ? 2 : 1);
        // Either the data is used up or half a wide character is left before the break. No
        // progress is possible, and without this the loop would not end.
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

// The sizes of the formatting runs and the phonetic data come before the characters, the parts
// themselves after. Both are skipped, so the position ends behind the whole string and the next
// one can be read.
QString RecordReader::unicodeString(bool shortLength)
{
    const int count = shortLength ? u8() : u16();
    const quint8 options = u8();
    const int runs = (options & 0x08) ? u16() : 0;
    const quint32 phonetic = (options & 0x04) ? u32() : 0;
    const QString text = characters(count, (options & 0x01) != 0);
    skip(runs * 4);
    // Compared while still unsigned, before the size is narrowed to int.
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
        // The first pass runs even for empty data, which gives a record of length 0. Data 5 bytes
        // over the limit gives a full record and a Continue record of 5.
        const int length = std::min(maxRecordData, int(data.size()) - offset);
        DataWriter header;
        header.u16(offset == 0 ? type : quint16(Continue)).u16(quint16(length));
        m_data += header.data();
        m_data += data.mid(offset, length);
    }
}

// Returns the place for the record's data, which the caller fills before the stream grows again,
// as growing can move it. Nothing is split here, so length has to fit one record.
uchar *StreamWriter::append(quint16 type, int length)
{
    const int at = m_data.size();
    m_data.resize(at + 4 + length);
    uchar *header = reinterpret_cast<uchar *>(m_data.data()) + at;
    qToLittleEndian<quint16>(type, header);
    qToLittleEndian<quint16>(quint16(length), header + 2);
    return header + 4;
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

// A single character above 0xFF makes the whole text wide; an empty text counts as compressed.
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
    // The size is cast to its field, so a text can have at most 255 characters with a short length
    // and 65535 otherwise.
    if (shortLength)
        u8(quint8(text.size()));
    else
        u16(quint16(text.size()));
    const bool compressed = fitsCompressed(text);
    // This byte gives the width of the characters: Ab with a short length is written as 02 00 41
    // 62 in hex, and the single character U+20AC as 01 01 AC 20.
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
