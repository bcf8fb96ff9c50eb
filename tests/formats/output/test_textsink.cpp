#include "testregistry.h"

#include "formats/output/textsink.h"

#include <QBuffer>
#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

namespace {

// The text cut into pieces of the given size, the last one shorter.
QList<QStringView> piecesOf(const QString &text, int size)
{
    QList<QStringView> pieces;
    for (int i = 0; i < text.size(); i += size)
        pieces.append(QStringView(text).mid(i, size));
    return pieces;
}

QByteArray throughCodec(const QList<QStringView> &pieces, bool bom)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QTextStream stream(&buffer);
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
        stream.setGenerateByteOrderMark(bom);
        for (const QStringView piece : pieces)
            stream << piece;
    }
    return buffer.data();
}

// Into memory (without a mark), from a small capacity that must grow, or to a device.
QByteArray throughSink(const QList<QStringView> &pieces, bool bom, bool inMemory = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    TextSink sink(stream);
    if (inMemory)
        sink.startUtf8InMemory(5);
    else
        sink.startUtf8(bom);
    for (const QStringView piece : pieces) {
        const bool latin1
            = std::all_of(piece.begin(), piece.end(), [](QChar ch) { return ch.unicode() < 0x100; });
        if (latin1 && piece.size() % 2 == 1)
            sink << QLatin1String(piece.toLatin1());
        else
            sink << piece;
    }
    if (inMemory)
        return sink.takeBytes();
    sink.flush();
    return buffer.data();
}

enum class SinkRoute { Device, Memory, Stream };

// Every second piece kept as a RepeatedText.
QByteArray throughSinkRepeating(const QStringList &pieces, SinkRoute route)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    TextSink sink(stream);
    if (route == SinkRoute::Device)
        sink.startUtf8(false);
    else if (route == SinkRoute::Memory)
        sink.startUtf8InMemory(5);
    for (int i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 1)
            sink << RepeatedText(pieces.at(i));
        else
            sink << pieces.at(i);
    }
    if (route == SinkRoute::Memory)
        return sink.takeBytes();
    sink.flush();
    stream.flush();
    return buffer.data();
}

} // namespace

class TestTextSink : public QObject
{
    Q_OBJECT

private slots:
    void matchesCodec_data();
    void matchesCodec();
    void utf32MatchesCodecWithoutPairs_data();
    void utf32MatchesCodecWithoutPairs();
    void repeatedTextMatchesCodec();
    void memoryOfABufferReused();
};

void TestTextSink::matchesCodec_data()
{
    QTest::addColumn<QString>("text");
    QString everyUnit;
    for (int u = 1; u <= 0xffff; ++u)
        everyUnit += QChar(ushort(u));
    const ushort units[]
        = {'a', 0xd83d, 0xde00, 'b', 0xd83d, 'c', 0xde00, 'd', 0xd83d, 0xd83d, 0xde00, 0xde00, 0xd83d};
    const QString halves = QString::fromUtf16(units, int(sizeof(units) / sizeof(units[0])));
    QString longText;
    for (int i = 0; i < 40000; ++i)
        longText += QStringLiteral("row %1,caf\u00e9,\u65e5\u672c,\U0001F600;").arg(i);
    QTest::newRow("every code unit") << everyUnit;
    QTest::newRow("surrogate halves") << halves;
    QTest::newRow("longer than the buffer") << longText;
    QTest::newRow("latin-1") << QStringLiteral("caf\u00e9 \u00ff\u0080 plain");
}

// The UTF-8 route writes the bytes of the stream's own codec, however the text comes in pieces:
// a pair split between two pieces is one character, a lone half is '?'. So does the route into
// memory that parallel writers take.
void TestTextSink::matchesCodec()
{
    QFETCH(QString, text);
    for (const int size : {1, 2, 3, 17, 4096, int(text.size())}) {
        for (const bool bom : {false, true}) {
            const QList<QStringView> pieces = piecesOf(text, size);
            QCOMPARE(throughSink(pieces, bom), throughCodec(pieces, bom));
        }
        QCOMPARE(throughSink(piecesOf(text, size), false, true), throughCodec(piecesOf(text, size), false));
    }
}

void TestTextSink::utf32MatchesCodecWithoutPairs_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("text");
    QString plane;
    for (int u = 1; u <= 0xffff; ++u) {
        if (!QChar::isSurrogate(uint(u)))
            plane += QChar(ushort(u));
    }
    const ushort units[] = {'a', 0xd83d, 'b', 0xde00, 'c', 0xde00, 0xd83d, 'x'};
    const QString halves = QString::fromUtf16(units, int(sizeof(units) / sizeof(units[0])));
    for (const char *codec : {"UTF-32", "UTF-32BE", "UTF-32LE"}) {
        QTest::addRow("%s, the whole plane", codec) << QByteArray(codec) << plane;
        QTest::addRow("%s, lone halves", codec) << QByteArray(codec) << halves;
    }
}

// Where the UTF-32 codec is right, without surrogate pairs, the UTF-32 route writes its bytes.
void TestTextSink::utf32MatchesCodecWithoutPairs()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, text);
    for (const bool bom : {false, true}) {
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        {
            QTextStream stream(&expected);
            stream.setCodec(QTextCodec::codecForName(codec));
            stream.setGenerateByteOrderMark(bom);
            stream << text;
        }
        for (const int size : {1, 3, 4096}) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QTextStream stream(&buffer);
            TextSink sink(stream);
            sink.startUtf32(codec == "UTF-32BE", bom);
            for (const QStringView piece : piecesOf(text, size))
                sink << piece;
            sink.flush();
            QCOMPARE(buffer.data(), expected.data());
        }
    }
}

// A text kept in UTF-8 gives the bytes of its characters between any others, on every route: after
// a lone first half, completing a pair begun before it, and ending in a first half.
void TestTextSink::repeatedTextMatchesCodec()
{
    const QString high(QChar(0xd83d));
    const QString low(QChar(0xde00));
    const QStringList pool {QString(), QStringLiteral("ab"),      QStringLiteral("caf\u00e9 \U0001F600"),
                            high,      low + QStringLiteral("x"), QStringLiteral("y") + high};
    for (const QString &a : pool) {
        for (const QString &b : pool) {
            for (const QString &c : pool) {
                const QStringList pieces {a, b, c, a};
                const QByteArray expected = throughCodec(piecesOf(pieces.join(QString()), 1 << 20), false);
                for (const SinkRoute route : {SinkRoute::Device, SinkRoute::Memory, SinkRoute::Stream})
                    QCOMPARE(throughSinkRepeating(pieces, route), expected);
            }
        }
    }
}

// The bytes go into the memory of a buffer large enough, and only they: none of what it held.
void TestTextSink::memoryOfABufferReused()
{
    QTextStream stream;
    for (const int held : {1000, 10}) {
        QByteArray buffer(held, 'x');
        const char *memory = buffer.constData();
        TextSink sink(stream);
        sink.startUtf8InMemory(500, std::move(buffer));
        sink << QStringLiteral("caf\u00e9");
        const QByteArray bytes = sink.takeBytes();
        QCOMPARE(bytes, QByteArray("caf\xc3\xa9"));
        QCOMPARE(bytes.constData() == memory, held >= 500);
    }
}

MORVANE_TEST(TestTextSink)
#include "test_textsink.moc"
