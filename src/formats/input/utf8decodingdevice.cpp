#include "formats/input/utf8decodingdevice.h"

#include "core/textutil.h"

#include <QString>
#include <QSysInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 utf8PieceBytes = 1 << 16;
const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The length of the part of data that ends where no sequence is left open: an incomplete sequence
// at the end (a lead byte and fewer continuation bytes than it asks for) is left out.
qsizetype completeUtf8Length(const char *data, qsizetype size)
{
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = uchar(data[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        if (byte < 0xC0 || byte >= 0xF8)
            return size;
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return back < needed ? size - back : size;
    }
    return size;
}

} // namespace

bool Utf8DecodingDevice::decodePlain(const char *bytes, qsizetype size, QString &text)
{
    text.resize(int(size));
    const qsizetype made = decodePlainInto(bytes, size, reinterpret_cast<char16_t *>(text.data()));
    if (made < 0)
        return false;
    text.resize(int(made));
    return true;
}

qsizetype Utf8DecodingDevice::decodePlainInto(const char *bytes, qsizetype size, char16_t *into)
{
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        return -1;
    char16_t *out = into;
    const auto *in = reinterpret_cast<const uchar *>(bytes);
    const uchar *end = in + size;
    const auto continuation = [](uchar byte) { return (byte & 0xC0) == 0x80; };
    while (in < end) {
        // Runs of ASCII, most of most files, a block at a time: the widening is vectorised.
        constexpr int block = 16;
        while (end - in >= block) {
            quint64 first, second;
            std::memcpy(&first, in, sizeof first);
            std::memcpy(&second, in + 8, sizeof second);
            if ((first | second) & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < block; ++k)
                out[k] = in[k];
            in += block;
            out += block;
        }
        if (in == end)
            break;
        const uchar lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
            continue;
        }
        char32_t code = 0;
        if (lead >= 0xC2 && lead < 0xE0 && end - in >= 2 && continuation(in[1])) {
            code = char32_t(lead & 0x1F) << 6 | (in[1] & 0x3F);
            in += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - in >= 3 && continuation(in[1])
                   && continuation(in[2])) {
            code = char32_t(lead & 0x0F) << 12 | char32_t(in[1] & 0x3F) << 6 | (in[2] & 0x3F);
            if (code < 0x800 || (code >= 0xD800 && code < 0xE000))
                return -1;
            in += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && end - in >= 4 && continuation(in[1]) && continuation(in[2])
                   && continuation(in[3])) {
            code = char32_t(lead & 0x07) << 18 | char32_t(in[1] & 0x3F) << 12 | char32_t(in[2] & 0x3F) << 6
                | (in[3] & 0x3F);
            if (code < 0x10000 || code > 0x10FFFF)
                return -1;
            in += 4;
        } else {
            return -1;
        }
        if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return -1;
        if (code >= 0x10000) {
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(code);
        }
    }
    return out - into;
}

Utf8DecodingDevice::Utf8DecodingDevice(QIODevice &source)
    : m_source(source)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

const char *Utf8DecodingDevice::textCodecName()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

bool Utf8DecodingDevice::seek(qint64 position)
{
    if (position != 0 || !m_source.seek(0))
        return false;
    m_held.clear();
    m_decoded.clear();
    m_decodedPosition = 0;
    m_first = true;
    m_textHanded = false;
    m_sourceDone = false;
    m_invalid = 0;
    return QIODevice::seek(0);
}

qint64 Utf8DecodingDevice::bytesAvailable() const
{
    const qint64 pending = decodedBytes() - m_decodedPosition;
    // Not known before decoding: one byte more stands for what the source still holds.
    const qint64 more = m_sourceDone ? 0 : 1;
    return pending + more + QIODevice::bytesAvailable();
}

qsizetype Utf8DecodingDevice::readPiece()
{
    // The buffers are kept from piece to piece: a long input is read in thousands of them.
    QByteArray &bytes = m_bytes;
    const qsizetype kept = m_held.size();
    bytes.resize(kept + utf8PieceBytes);
    std::memcpy(bytes.data(), m_held.constData(), size_t(kept));
    const qint64 got = m_source.read(bytes.data() + kept, utf8PieceBytes);
    bytes.resize(kept + qsizetype(std::max<qint64>(got, 0)));
    qsizetype end = bytes.size();
    if (got <= 0)
        m_sourceDone = true;
    else
        end = completeUtf8Length(bytes.constData(), bytes.size());
    m_held = bytes.mid(end);
    return end;
}

void Utf8DecodingDevice::decodePiece(qsizetype end)
{
    const QByteArray &bytes = m_bytes;
    // Into the storage of the last piece: new memory for each costs more than the decoding.
    QString &text = m_decoded;
    if (!decodePlain(bytes.constData(), end, text)) {
        // Pieces end where no sequence is open, so their counts add up to the input's.
        if (m_counting)
            m_invalid += invalidUtf8Count(bytes.constData(), int(end));
        text = QString::fromUtf8(bytes.constData(), end);
        // The decoder drops a byte-order mark at the start of each piece: only the input's own is no
        // text. The reading stream's decoder takes a mark at the very start for its own.
        if (!m_first ? bytes.startsWith(utf8ByteOrderMark) : text.startsWith(QChar(0xFEFF)))
            text.prepend(QChar(0xFEFF));
    }
    if (end > 0)
        m_first = false;
    m_decodedPosition = 0;
}

bool Utf8DecodingDevice::decodeMore()
{
    if (m_sourceDone)
        return false;
    decodePiece(readPiece());
    return true;
}

bool Utf8DecodingDevice::appendText(QString &text)
{
    for (;;) {
        if (m_decodedPosition < decodedBytes()) {
            const QChar *from = m_decoded.constData() + m_decodedPosition / qsizetype(sizeof(char16_t));
            qsizetype count = m_decoded.size() - m_decodedPosition / qsizetype(sizeof(char16_t));
            m_decodedPosition = decodedBytes();
            if (!m_textHanded && count > 0) {
                m_textHanded = true;
                if (*from == QChar(0xFEFF)) {
                    ++from;
                    --count;
                }
            }
            if (count > 0) {
                text.append(from, int(count));
                return true;
            }
            continue;
        }
        if (m_sourceDone)
            return false;
        const qsizetype end = readPiece();
        // Plain bytes go straight into text; a plain piece never starts with a mark.
        const int before = text.size();
        text.resize(before + int(end));
        const qsizetype made = decodePlainInto(m_bytes.constData(), end, reinterpret_cast<char16_t *>(text.data()) + before);
        text.resize(before + int(std::max<qsizetype>(made, 0)));
        if (made < 0) {
            decodePiece(end);
            continue;
        }
        if (end > 0)
            m_first = false;
        if (made > 0) {
            m_textHanded = true;
            return true;
        }
    }
}

qint64 Utf8DecodingDevice::readData(char *data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize) {
        if (m_decodedPosition == decodedBytes() && !decodeMore())
            break;
        const qint64 count = std::min<qint64>(maxSize - copied, decodedBytes() - m_decodedPosition);
        std::memcpy(data + copied, reinterpret_cast<const char *>(m_decoded.utf16()) + m_decodedPosition,
                    size_t(count));
        m_decodedPosition += count;
        copied += count;
    }
    return copied;
}

qint64 Utf8DecodingDevice::writeData(const char *, qint64)
{
    return -1;
}
