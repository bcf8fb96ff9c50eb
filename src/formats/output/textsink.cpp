#include "textsink.h"

#include "platform/filewriteback.h"
#include "services/memoryguard.h"

#include <QFileDevice>
#include <QTextStream>

#include <cerrno>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype bufferSize = 1 << 17;
// How much a file is written between two requests to the disk to take it.
constexpr qint64 writebackBytes = 8 * 1024 * 1024;
// The most one code unit can add: a low surrogate completing a pair held back from before.
constexpr qsizetype maxUnitBytes = 4;

char *putSupplementary(uint code, char *out)
{
    *out++ = char(0xf0 | (code >> 18));
    *out++ = char(0x80 | ((code >> 12) & 0x3f));
    *out++ = char(0x80 | ((code >> 6) & 0x3f));
    *out++ = char(0x80 | (code & 0x3f));
    return out;
}

// Encodes the code units as the codec does for one continuous text: a surrogate pair as one
// character, any other surrogate as '?'. A high surrogate at the end is held in pendingHigh,
// since the next piece may bring its low half.
char *encodeUtf8(const ushort *src, const ushort *end, char *out, ushort &pendingHigh)
{
    if (pendingHigh && src != end) {
        if (QChar::isLowSurrogate(*src))
            out = putSupplementary(QChar::surrogateToUcs4(pendingHigh, *src++), out);
        else
            *out++ = '?';
        pendingHigh = 0;
    }
    while (src != end) {
#ifdef __SSE2__
        // Sixteen ASCII units at a time.
        const __m128i nonAscii = _mm_set1_epi16(short(0xff80));
        const __m128i zero = _mm_setzero_si128();
        while (end - src >= 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 8));
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), nonAscii);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xffff)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, b));
            src += 16;
            out += 16;
        }
        // Eight, then four: most cells and the markup around them are short.
        if (end - src >= 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, nonAscii), zero)) == 0xffff) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, a));
                src += 8;
                out += 8;
            }
        }
#endif
        if (end - src >= 4) {
            quint64 units;
            std::memcpy(&units, src, sizeof(units));
            if ((units & Q_UINT64_C(0xff80ff80ff80ff80)) == 0) {
                for (int i = 0; i < 4; ++i)
                    *out++ = char(src[i]);
                src += 4;
                continue;
            }
        }
        if (src == end)
            break;
        const ushort u = *src++;
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u)) {
            if (src == end) {
                pendingHigh = u;
                break;
            }
            if (QChar::isLowSurrogate(*src))
                out = putSupplementary(QChar::surrogateToUcs4(u, *src++), out);
            else
                *out++ = '?';
        } else {
            *out++ = '?';
        }
    }
    return out;
}

char *putUtf32(uint code, char *out, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        *out++ = char(code >> (bigEndian ? 24 - 8 * i : 8 * i));
    return out;
}

// A pair as one character, any other surrogate as U+FFFD; a high surrogate at the end is held in
// pendingHigh, as for UTF-8.
char *encodeUtf32(const ushort *src, const ushort *end, char *out, ushort &pendingHigh, bool bigEndian)
{
    constexpr uint replacement = 0xfffd;
    if (pendingHigh && src != end) {
        if (QChar::isLowSurrogate(*src))
            out = putUtf32(QChar::surrogateToUcs4(pendingHigh, *src++), out, bigEndian);
        else
            out = putUtf32(replacement, out, bigEndian);
        pendingHigh = 0;
    }
    while (src != end) {
        const ushort u = *src++;
        if (!QChar::isSurrogate(u)) {
            out = putUtf32(u, out, bigEndian);
        } else if (QChar::isHighSurrogate(u)) {
            if (src == end) {
                pendingHigh = u;
                break;
            }
            if (QChar::isLowSurrogate(*src))
                out = putUtf32(QChar::surrogateToUcs4(u, *src++), out, bigEndian);
            else
                out = putUtf32(replacement, out, bigEndian);
        } else {
            out = putUtf32(replacement, out, bigEndian);
        }
    }
    return out;
}

} // namespace

RepeatedText::RepeatedText(const QString &text)
    : m_text(text)
{
    appendUtf8(m_utf8, text);
}

bool RepeatedText::appendUtf8(QByteArray &bytes, QStringView text)
{
    constexpr qsizetype mostBytesPerUnit = 3;
    const int had = bytes.size();
    bytes.resize(int(had + text.size() * mostBytesPerUnit));
    const auto *units = reinterpret_cast<const ushort *>(text.data());
    ushort pendingHigh = 0;
    const char *end = encodeUtf8(units, units + text.size(), bytes.data() + had, pendingHigh);
    bytes.resize(pendingHigh ? had : int(end - bytes.constData()));
    return pendingHigh == 0;
}

TextSink::TextSink(QTextStream &stream)
    : m_stream(stream)
{ }

void TextSink::startUtf8(bool bom)
{
    m_stream.flush();
    m_device = m_stream.device();
    if (!m_device)
        return;
    m_direct = true;
    m_buffer.resize(int(bufferSize));
    m_pos = m_buffer.data();
    m_end = m_pos + m_buffer.size();
    m_bomPending = bom;
}

void TextSink::startUtf32(bool bigEndian, bool bom)
{
    startUtf8(bom);
    m_utf32 = m_direct;
    m_bigEndian = bigEndian;
}

void TextSink::startUtf8InMemory(qsizetype capacity, QByteArray buffer)
{
    m_direct = true;
    m_inMemory = true;
    const qsizetype size = qMax<qsizetype>(capacity, 64);
    // A buffer too small would copy its old bytes as it grows.
    if (buffer.capacity() >= size)
        m_buffer.swap(buffer);
    m_buffer.resize(int(size));
    m_pos = m_buffer.data();
    m_end = m_pos + m_buffer.size();
}

QByteArray TextSink::takeBytes()
{
    Q_ASSERT(m_inMemory);
    m_buffer.resize(int(m_pos - m_buffer.constData()));
    QByteArray bytes;
    bytes.swap(m_buffer);
    m_pos = m_end = m_buffer.data();
    return bytes;
}

TextSink &TextSink::operator<<(QLatin1String text)
{
    if (!m_direct) {
        m_stream << text;
        return *this;
    }
    const qsizetype size = text.size();
    if (m_utf32) {
        appendUtf16(QString(text).constData(), size);
        return *this;
    }
    const char *data = text.data();
    qsizetype ascii = 0;
    while (ascii < size && uchar(data[ascii]) < 0x80)
        ++ascii;
    if (ascii < size || (m_pendingHigh && size > 0)) {
        appendUtf16(QString(text).constData(), size);
        return *this;
    }
    // ASCII is UTF-8 as it stands.
    appendUtf8(data, size);
    return *this;
}

void TextSink::appendUtf8(const char *bytes, qsizetype size)
{
    if (size == 0)
        return;
    Q_ASSERT(m_direct && !m_utf32 && !m_pendingHigh);
    reserve(size);
    if (m_end - m_pos >= size) {
        std::memcpy(m_pos, bytes, size_t(size));
        m_pos += size;
    } else {
        // Larger than the buffer: straight to the device.
        if (writeBuffer())
            writeBytes(bytes, size);
    }
}

void TextSink::spaces(int count)
{
    static const char blanks[] = "                                                                ";
    constexpr int chunk = int(sizeof(blanks)) - 1;
    for (; count > 0; count -= chunk)
        *this << QLatin1String(blanks, qMin(count, chunk));
}

void TextSink::writeMark()
{
    // The stream writes a mark only together with a character.
    if (m_direct)
        m_bomPending = false;
    else
        m_stream.setGenerateByteOrderMark(false);
    *this << QChar(QChar::ByteOrderMark);
}

bool TextSink::flush()
{
    if (!m_direct) {
        m_stream.flush();
        return true;
    }
    return m_inMemory || writeBuffer();
}

void TextSink::appendUtf16(const QChar *text, qsizetype size)
{
    const auto *src = reinterpret_cast<const ushort *>(text);
    const ushort *const end = src + size;
    if (src == end)
        return;
    // Most texts are short and fit at once.
    if (!m_utf32 && !m_bomPending && (m_end - m_pos - maxUnitBytes) / 3 >= size) {
        m_pos = encodeUtf8(src, end, m_pos, m_pendingHigh);
        return;
    }
    reserve(0);
    // The most bytes a code unit makes, apart from a pair completed across pieces.
    const qsizetype unitBytes = m_utf32 ? 4 : 3;
    while (src != end) {
        qsizetype room = (m_end - m_pos - maxUnitBytes) / unitBytes;
        if (room < 1) {
            makeRoom(maxUnitBytes + unitBytes);
            room = (m_end - m_pos - maxUnitBytes) / unitBytes;
        }
        const ushort *stop = end - src > room ? src + room : end;
        m_pos = m_utf32 ? encodeUtf32(src, stop, m_pos, m_pendingHigh, m_bigEndian)
                        : encodeUtf8(src, stop, m_pos, m_pendingHigh);
        src = stop;
    }
}

void TextSink::writeToStream(QStringView text)
{
    m_stream << text;
}

// Makes room for bytes more (when they fit at all), writing the mark first when it is due.
void TextSink::reserve(qsizetype bytes)
{
    if (m_end - m_pos < bytes + 4)
        makeRoom(bytes + 4);
    if (m_bomPending) {
        m_bomPending = false;
        if (m_utf32) {
            m_pos = putUtf32(QChar::ByteOrderMark, m_pos, m_bigEndian);
        } else {
            *m_pos++ = char(0xef);
            *m_pos++ = char(0xbb);
            *m_pos++ = char(0xbf);
        }
    }
}

void TextSink::makeRoom(qsizetype bytes)
{
    // Checked by the bytes made, not by rows: one row may make a great many.
    MemoryGuard::check();
    if (!m_inMemory) {
        writeBuffer();
        return;
    }
    const qsizetype used = m_pos - m_buffer.constData();
    m_buffer.resize(int(qMax<qsizetype>(2 * m_buffer.size(), used + bytes)));
    m_pos = m_buffer.data() + used;
    m_end = m_buffer.data() + m_buffer.size();
}

bool TextSink::writeBuffer()
{
    Q_ASSERT(!m_inMemory);
    const qint64 size = m_pos - m_buffer.constData();
    m_pos = m_buffer.data();
    return writeBytes(m_buffer.constData(), size);
}

bool TextSink::writeBytes(const char *bytes, qint64 size)
{
    errno = 0;
    if (!m_failed && size > 0 && m_device->write(bytes, size) != size) {
        m_failed = true;
        m_systemError = errno;
    }
    m_bytesSent += size;
    // A file keeps small writes in a buffer of its own, where a failure would go unseen.
    auto *file = qobject_cast<QFileDevice *>(m_device);
    if (!m_failed && size > 0 && file && !file->flush()) {
        m_failed = true;
        m_systemError = errno;
    }
    // The disk writes what is done while the rest is made: a large file's flush at its commit
    // then waits for little.
    m_unsentToDisk += size;
    if (!m_failed && file && m_unsentToDisk >= writebackBytes) {
        Platform::startFileWriteback(file->handle());
        m_unsentToDisk = 0;
    }
    return !m_failed;
}
