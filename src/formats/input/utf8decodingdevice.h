#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Reads UTF-8 bytes from a source device and hands them on as UTF-16 text in the machine's byte order,
// decoded piece by piece so that every byte sequence turns out as one decoding of the whole input would make
// it: a sequence cut at the end of a piece waits for the next. A text stream reading it with textCodecName()
// then replaces invalid bytes the same way whatever the size of its buffers. Only a seek to the start is
// supported.
class Utf8DecodingDevice : public QIODevice
{
public:
    explicit Utf8DecodingDevice(QIODevice &source);

    // The codec of the text handed on.
    static const char *textCodecName();
    // Decodes bytes into text, in its storage, where they hold nothing but well-formed sequences of
    // characters, no byte-order mark at the start and no noncharacter, as QString::fromUtf8 would;
    // false for it to take.
    static bool decodePlain(const char *bytes, qsizetype size, QString &text);
    // The same into room for size characters at into; the characters made, or -1.
    static qsizetype decodePlainInto(const char *bytes, qsizetype size, char16_t *into);

    // The device the bytes are read from.
    QIODevice &source() const { return m_source; }

    // Appends to text what reading on through a stream with textCodecName() would give, a piece at
    // a time and without the stream's copies, for a reader that takes the text only from here
    // from the start on: a byte-order mark at the very start is no text. False, with nothing
    // appended, at the end.
    bool appendText(QString &text);

    bool seek(qint64 position) override;
    qint64 bytesAvailable() const override;
    // Counts the invalid byte sequences among the bytes decoded from here on, for an input that
    // can't be read a second time to count them.
    void countInvalid() { m_counting = true; }
    // What was counted since the start.
    qint64 invalidCount() const { return m_invalid; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Reads the next piece of bytes into m_bytes; gives the length of it that ends where no
    // sequence is left open, the rest being held for the next.
    qsizetype readPiece();
    // Decodes that length of m_bytes into m_decoded.
    void decodePiece(qsizetype end);
    bool decodeMore();
    qsizetype decodedBytes() const { return m_decoded.size() * qsizetype(sizeof(char16_t)); }

    QIODevice &m_source;
    // Bytes of a sequence that the last piece read ended in.
    QByteArray m_held;
    QByteArray m_bytes;
    // The text of the last piece, handed on as its bytes.
    QString m_decoded;
    qsizetype m_decodedPosition = 0;
    bool m_first = true;
    // Whether appendText has handed on a character.
    bool m_textHanded = false;
    bool m_sourceDone = false;
    bool m_counting = false;
    qint64 m_invalid = 0;
};
