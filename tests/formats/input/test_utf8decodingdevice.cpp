#include "core/textutil.h"
#include "formats/input/utf8decodingdevice.h"

#include "testregistry.h"

#include <QBuffer>
#include <QTextStream>
#include <QtTest>

namespace {

// The device reads its source in pieces of this many bytes.
constexpr int decodingPieceBytes = 1 << 16;

// ASCII filler of size bytes, a line end now and then.
QByteArray filler(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; bytes.size() < size; ++i)
        bytes.append(i % 61 == 60 ? '\n' : char('a' + i % 26));
    bytes.truncate(size);
    return bytes;
}

// What a stream reading the device with its codec gives, the way the readers read it.
QString readThroughStream(const QByteArray &bytes, qint64 *invalid)
{
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    Utf8DecodingDevice decoded(buffer);
    decoded.countInvalid();
    QTextStream stream(&decoded);
    stream.setCodec(Utf8DecodingDevice::textCodecName());
    stream.setAutoDetectUnicode(false);
    const QString text = stream.readAll();
    *invalid = decoded.invalidCount();
    return text;
}

} // namespace

class TestUtf8DecodingDevice : public QObject
{
    Q_OBJECT

private slots:
    void appendTextReadsAsTheStream_data();
    void appendTextReadsAsTheStream();
    void plainDecodingMatchesTheDecoder_data();
    void plainDecodingMatchesTheDecoder();
};

void TestUtf8DecodingDevice::appendTextReadsAsTheStream_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray plain = filler(3 * decodingPieceBytes + 100);
    QByteArray mixed = plain;
    for (int at = 500; at < mixed.size() - 8; at += 997)
        mixed.replace(at, 4, at % 2 ? "\xC3\xA9\xE2\x82" "\xAC" : "\xF0\x9F\x98\x80");
    QByteArray cutSequence = plain;
    cutSequence.replace(decodingPieceBytes - 1, 3, "\xE2\x82\xAC");
    QByteArray cutPair = plain;
    cutPair.replace(decodingPieceBytes - 2, 4, "\xF0\x9F\x98\x80");
    QByteArray invalid = plain;
    invalid.replace(10, 1, "\xFF");
    invalid.replace(decodingPieceBytes - 1, 2, "\xE2\x82");
    invalid.replace(2 * decodingPieceBytes + 7, 3, "\xED\xA0\x80");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ASCII over several pieces") << plain;
    QTest::newRow("two, three and four bytes, everywhere") << mixed;
    QTest::newRow("a sequence across a piece end") << cutSequence;
    QTest::newRow("a pair's sequence across a piece end") << cutPair;
    QTest::newRow("invalid bytes, one cut by a piece end") << invalid;
    QTest::newRow("a mark at the start") << "\xEF\xBB\xBF" + plain;
    QTest::newRow("two marks at the start") << "\xEF\xBB\xBF\xEF\xBB\xBF" + plain;
    QTest::newRow("a mark at a piece start") << plain.left(decodingPieceBytes) + "\xEF\xBB\xBF" + plain;
    QTest::newRow("a noncharacter") << plain.left(100) + "\xEF\xBF\xBE" + plain.left(100);
}

// The text handed on straight is the stream's, piece after piece, and invalid bytes are counted
// as often.
void TestUtf8DecodingDevice::appendTextReadsAsTheStream()
{
    QFETCH(QByteArray, bytes);
    qint64 streamInvalid = 0;
    const QString expected = readThroughStream(bytes, &streamInvalid);

    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    Utf8DecodingDevice decoded(buffer);
    decoded.countInvalid();
    QString text = QStringLiteral("before");
    int pieces = 0;
    while (decoded.appendText(text)) {
        ++pieces;
        QVERIFY(pieces < 100);
    }
    QCOMPARE(text, QStringLiteral("before") + expected);
    QCOMPARE(decoded.invalidCount(), streamInvalid);
    QCOMPARE(decoded.invalidCount(), qint64(invalidUtf8Count(bytes.constData(), bytes.size())));
    QVERIFY(!decoded.appendText(text));

    // Read again from the start, the mark at the start is again no text.
    QVERIFY(decoded.seek(0));
    QString again;
    while (decoded.appendText(again)) { }
    QCOMPARE(again, expected);
}

void TestUtf8DecodingDevice::plainDecodingMatchesTheDecoder_data()
{
    QTest::addColumn<QByteArray>("sequence");
    QTest::addColumn<bool>("plain");

    QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << true;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("DEL") << QByteArray("\x7F") << true;
    QTest::newRow("a stray continuation byte") << QByteArray("\x80") << false;
    QTest::newRow("an overlong form") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("a lead byte alone") << QByteArray("\xE2") << false;
    QTest::newRow("a noncharacter") << QByteArray("\xEF\xB7\x90") << false;
}

// Runs of ASCII are taken a block at a time: a sequence at any place of a block, near the end or
// not, decodes as the decoder decodes it, or is left to it.
void TestUtf8DecodingDevice::plainDecodingMatchesTheDecoder()
{
    QFETCH(QByteArray, sequence);
    QFETCH(bool, plain);
    const QByteArray ascii = filler(40);
    for (int at = 0; at <= ascii.size(); ++at) {
        const QByteArray bytes = ascii.left(at) + sequence + ascii.mid(at);
        QString text;
        QCOMPARE(Utf8DecodingDevice::decodePlain(bytes.constData(), bytes.size(), text), plain);
        if (plain)
            QCOMPARE(text, QString::fromUtf8(bytes));
    }
    QString text;
    QVERIFY(Utf8DecodingDevice::decodePlain(ascii.constData(), ascii.size(), text));
    QCOMPARE(text, QString::fromLatin1(ascii));
}

MORVANE_TEST(TestUtf8DecodingDevice)
#include "test_utf8decodingdevice.moc"
