#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <cstring>

class QIODevice;
class QTextStream;

// A text written many times, such as a member's name with the markup around it, kept in UTF-8 as
// well: in UTF-8 mode a sink copies these bytes instead of encoding the text each time.
class RepeatedText
{
public:
    RepeatedText() = default;
    explicit RepeatedText(const QString &text);
    const QString &text() const { return m_text; }
    // Appends the UTF-8 of text to bytes as a repeated text keeps it; false, with bytes as they
    // were, where text ends in the first half of a pair.
    static bool appendUtf8(QByteArray &bytes, QStringView text);

private:
    friend class TextSink;
    QString m_text;
    // Empty when the text ends in the first half of a pair, which the text after it may complete.
    QByteArray m_utf8;
};

// Where a writer's text goes. By default through the stream and its codec. In UTF-8 mode the
// text is encoded straight into a byte buffer that goes to the stream's device in large pieces,
// the bytes being those the stream's UTF-8 codec writes (a lone surrogate as '?'), without the
// stream's copy and conversion of every character. UTF-32 goes the same way, because the codec
// writes stray bytes after every character outside the Basic Multilingual Plane; a lone
// surrogate there is U+FFFD, as the codec writes it.
class TextSink
{
public:
    explicit TextSink(QTextStream &stream);

    // Writes to the stream's device from here on; what the stream holds is flushed first. With
    // bom, the mark goes before the first character.
    void startUtf8(bool bom);
    // The same for UTF-32 in the given byte order.
    void startUtf32(bool bigEndian, bool bom);
    // UTF-8 into memory, capacity bytes to begin with, growing as needed; takeBytes hands them over.
    // The memory of buffer is used when it holds capacity: pages already touched cost nothing more.
    void startUtf8InMemory(qsizetype capacity, QByteArray buffer = QByteArray());
    QByteArray takeBytes();

    TextSink &operator<<(QStringView text)
    {
        if (m_direct)
            appendUtf16(text.data(), text.size());
        else
            writeToStream(text);
        return *this;
    }
    TextSink &operator<<(const QString &text) { return *this << QStringView(text); }
    TextSink &operator<<(QLatin1String text);
    TextSink &operator<<(QChar ch) { return *this << QStringView(&ch, 1); }
    TextSink &operator<<(const RepeatedText &text)
    {
        return writeEncoded(text.m_text, text.m_utf8.constData(), text.m_utf8.size());
    }
    // text, whose UTF-8 made beforehand is utf8 (size 0 where it could not be made on its own):
    // copied as it is where the sink writes UTF-8.
    TextSink &writeEncoded(QStringView text, const char *utf8, qsizetype size)
    {
        if (m_direct && !m_utf32 && !m_bomPending && !m_pendingHigh && size > 0 && m_end - m_pos >= size) {
            std::memcpy(m_pos, utf8, size_t(size));
            m_pos += size;
            return *this;
        }
        return *this << text;
    }
    TextSink &operator<<(QLatin1Char ch)
    {
        if (m_direct && !m_utf32 && ch.unicode() < 0x80 && !m_bomPending && !m_pendingHigh
            && m_pos != m_end) {
            *m_pos++ = ch.toLatin1();
            return *this;
        }
        const QChar wide(ch);
        return *this << QStringView(&wide, 1);
    }

    // text with each character for which replacementFor(unicode) gives a text other than a null
    // one written as that text: escaping in one pass, without a text of its own.
    template<typename ReplacementFor>
    void writeReplacing(QStringView text, ReplacementFor replacementFor)
    {
        const QChar *run = text.begin();
        for (const QChar *ch = run; ch != text.end(); ++ch) {
            const QLatin1String replacement = replacementFor(ch->unicode());
            if (replacement.data() == nullptr)
                continue;
            *this << QStringView(run, ch) << replacement;
            run = ch + 1;
        }
        *this << QStringView(run, text.end());
    }

    // Bytes that another sink in UTF-8 mode made, written as they are; only in UTF-8 mode.
    void appendUtf8(const char *bytes, qsizetype size);
    // Text known to be ASCII, which UTF-8 takes as it stands.
    void writeAscii(const char *bytes, qsizetype size)
    {
        if (m_direct && !m_utf32 && !m_pendingHigh)
            appendUtf8(bytes, size);
        else
            *this << QLatin1String(bytes, int(size));
    }
    bool writesUtf8() const { return m_direct && !m_utf32; }
    // The bytes made so far in UTF-8 or UTF-32 mode, those still buffered included.
    qint64 bytesMade() const { return m_bytesSent + (m_pos - m_buffer.constData()); }

    // count spaces, none for a count below 1.
    void spaces(int count);
    // U+FEFF on its own, for a writer that writes nothing else but was asked for the mark.
    void writeMark();

    // Hands what is buffered to the device (or flushes the stream); false once a device write
    // failed.
    bool flush();
    // What the system said when the first device write failed; 0 before that.
    int systemError() const { return m_systemError; }

private:
    void appendUtf16(const QChar *text, qsizetype size);
    void writeToStream(QStringView text);
    void reserve(qsizetype bytes);
    // Writes the buffer out, or in memory makes room for bytes more.
    void makeRoom(qsizetype bytes);
    bool writeBuffer();
    bool writeBytes(const char *bytes, qint64 size);

    QTextStream &m_stream;
    QIODevice *m_device = nullptr;
    // Encoding here, to m_device or into m_buffer alone.
    bool m_direct = false;
    bool m_inMemory = false;
    QByteArray m_buffer;
    char *m_pos = nullptr;
    char *m_end = nullptr;
    ushort m_pendingHigh = 0;
    bool m_utf32 = false;
    bool m_bigEndian = false;
    bool m_bomPending = false;
    bool m_failed = false;
    int m_systemError = 0;
    qint64 m_unsentToDisk = 0;
    qint64 m_bytesSent = 0;
};
