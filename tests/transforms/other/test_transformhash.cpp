/*
 * Checks the Hash transform and its hmacMd5 function against fixed digests and against Qt's own
 * HMAC. Cell digests go through runTransform with the Columns, Hashing and Secret parameters,
 * while the key rules are tested by calling hmacMd5 directly. The data functions feed texts,
 * secrets and expected values row by row to the test of the same name. Runs that have nothing to
 * hash must leave the rows as they were, and the secret a new transform proposes must differ from
 * one instance to the next.
 */
#include "core/columnanalysis.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/other/transformhash.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace {

const QString Hash = QStringLiteral("Hash");

using namespace TransformFixture;

QVariant firstColumn()
{
    return ColumnId::listToVariant({fixtureColumn(0)});
}

// Standard HMAC-MD5 over the key bytes, as the independent check.
QString referenceHmac(const QByteArray &key, const QString &message)
{
    // The message goes in as UTF-8, as the transform is expected to treat cell text, and the raw
    // 16-byte digest becomes 32 lowercase hex digits. Keys passed here are at most 64 bytes, so
    // the caller states outright when a secret must be hashed first.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message.toUtf8(), key, QCryptographicHash::Md5).toHex());
}

} // namespace

class TestTransformHash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void digests_data();
    void digests();
    void hmacVectors_data();
    void hmacVectors();
    void secrets_data();
    void secrets();
    void cellsAndCounts();
    void nothingToHash_data();
    void nothingToHash();
    void defaultSecretIsUnpredictable();
};

void TestTransformHash::initTestCase()
{
    registerTestTransforms();
}

void TestTransformHash::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformHash::digests_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");

    QTest::newRow("SHA1") << "SHA1"
                          << "abc"
                          << "a9993e364706816aba3e25717850c26c9cd0d89d";
    // These 56 bytes fill less than one 64-byte block, but the padding byte and the 8-byte length
    // no longer fit behind them, so a second block is needed.
    QTest::newRow("SHA1 two blocks") << "SHA1"
                                     << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
                                     << "84983e441c3bd26ebaae4aa1f95129e5e54670f1";
    QTest::newRow("SHA-256") << "SHA-256"
                             << "abc"
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // An empty cell is hashed like any other text and counts as changed, so it gets a digest
    // rather than staying empty.
    QTest::newRow("SHA-256 empty") << "SHA-256"
                                   << ""
                                   << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    QTest::newRow("SHA-512")
        << "SHA-512"
        << "abc"
        << "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c2"
           "3a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
    QTest::newRow("SHA3-256") << "SHA3-256"
                              << "abc"
                              << "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532";
    QTest::newRow("SHA3-512")
        << "SHA3-512"
        << "abc"
        << "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec"
           "57647e3934057340b4cf408d5a56592f8274eec53f0";
    QTest::newRow("Keccak-256") << "Keccak-256"
                                << "abc"
                                << "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45";
    QTest::newRow("Keccak-256 empty") << "Keccak-256"
                                      << ""
                                      << "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470";
    QTest::newRow("Keccak-512 empty") << "Keccak-512"
                                      << ""
                                      << "0eab42de4c3ceb9235fc91acffe746b29c29a8c366b7c60e4e67c466f36a4304c00"
                                         "fa9caf9d87976ba469bcbe06713b435f091ef27"
                                         "69fb160cdab33d3670680e";
    QTest::newRow("MD5") << "MD5"
                         << "abc"
                         << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("MD5 empty") << "MD5"
                               << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
    // 80 digits are more than one 64-byte block, so the state has to carry over into the second.
    QTest::newRow("MD5 long")
        << "MD5"
        << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
        << "57edf4a22be3c955ac49da2e2107b67a";
    // One character, U+00E9, that becomes two bytes; hashing its single Latin-1 byte or its UTF-16
    // unit would give another digest.
    QTest::newRow("UTF-8 bytes") << "MD5" << QString::fromUtf8("\xc3\xa9")
                                 << "66ddcd97cfdeabb2f6fb8a999b4bc76f";
}

void TestTransformHash::digests()
{
    QFETCH(QString, algorithm);
    QFETCH(QString, text);
    QFETCH(QString, digest);

    const TransformRun run
        = runTransform(Hash, {{"Columns", firstColumn()}, {"Hashing", algorithm}}, {table({"V"}, {{text}})});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), digest);
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 0 unchanged"));
}

void TestTransformHash::hmacVectors_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("digest");

    // These digests are fixed answers, so they also catch an error that hmacMd5 and the Qt
    // reference might share.
    QTest::newRow("key of 16 bytes 0x0b") << QString(16, QChar(0x0b)) << "Hi There"
                                          << "9294727a3638bb1c13f48ef8158bfc9d";
    QTest::newRow("Jefe") << "Jefe"
                          << "what do ya want for nothing?"
                          << "750c783e6ab0b503eaa86e310a5db738";
}

void TestTransformHash::hmacVectors()
{
    QFETCH(QString, secret);
    QFETCH(QString, message);
    QFETCH(QString, digest);
    QCOMPARE(hmacMd5(message, secret), digest);
}

// Pairs each secret with the key bytes it must turn into, which secrets() then proves by comparing
// hmacMd5 with Qt's HMAC under those bytes.
void TestTransformHash::secrets_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QByteArray>("key");

    const QString sixtyFour(64, QLatin1Char('k'));
    // 64 bytes is the MD5 block size, the longest key HMAC takes without hashing it first; one
    // more character in the next row passes the limit.
    QTest::newRow("64 characters used directly") << sixtyFour << sixtyFour.toLatin1();
    QTest::newRow("65 characters through their MD5")
        << sixtyFour + "k" << QCryptographicHash::hash((sixtyFour + "k").toUtf8(), QCryptographicHash::Md5);
    // The accented letter must become the single byte e9, not the two UTF-8 bytes c3 a9.
    QTest::newRow("Latin-1 keeps one byte a character")
        << QString::fromUtf8("cl\xc3\xa9") << QByteArray("cl\xe9");
    QTest::newRow("beyond Latin-1 by UTF-8 bytes")
        << QString::fromUtf8("\xe5\xaf\x86") << QByteArray("\xe5\xaf\x86");
    // 30 characters of 3 UTF-8 bytes each make 90 bytes, so the limit of 64 applies to the encoded
    // bytes and not to the 30 characters.
    QTest::newRow("long UTF-8 through its MD5")
        << QString(30, QChar(0x5bc6))
        << QCryptographicHash::hash(QString(30, QChar(0x5bc6)).toUtf8(), QCryptographicHash::Md5);
}

void TestTransformHash::secrets()
{
    QFETCH(QString, secret);
    QFETCH(QByteArray, key);

    QCOMPARE(hmacMd5(QStringLiteral("value"), secret), referenceHmac(key, QStringLiteral("value")));
}

void TestTransformHash::cellsAndCounts()
{
    const TransformRun run = runTransform(
        Hash,
        {{"Columns", firstColumn()}, {"Hashing", "HMAC-MD5"}, {"Secret", QString::fromUtf8("\xe5\xaf\x86")}},
        {table({"V", "W"}, {{"", "1"}, {"a", "2"}, {" a", "3"}})});
    const QStringList digests = valuesOfColumn(run.dataset, ColumnIndex(0));
    QCOMPARE(digests.at(1), referenceHmac("\xe5\xaf\x86", "a"));
    // The leading space is part of the hashed text, so ' a' and 'a' must not share a digest.
    QVERIFY(digests.at(1) != digests.at(2));
    // The empty cell gets a full 32-digit HMAC as well, which is why the result counts 3 changed
    // cells.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(digests.at(0)).hasMatch());
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(1)), (QStringList {"1", "2", "3"}));
    QCOMPARE(run.resultText, QStringLiteral("3 changed, 0 unchanged"));
    QVERIFY(run.warnings.isEmpty() && run.info.isEmpty());

    // Keccak pads differently from SHA3.
    const TransformRun sha3
        = runTransform(Hash, {{"Columns", firstColumn()}, {"Hashing", "SHA3-256"}}, {table({"V"}, {{"x"}})});
    const TransformRun keccak = runTransform(Hash, {{"Columns", firstColumn()}, {"Hashing", "Keccak-256"}},
                                             {table({"V"}, {{"x"}})});
    QVERIFY(rowsOf(sha3.dataset) != rowsOf(keccak.dataset));
}

void TestTransformHash::nothingToHash_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<bool>("withRows");

    // Leaves out Hashing, so the algorithm stays at its default, which hashes nothing.
    QTest::newRow("<select>") << ParameterValues {{"Columns", firstColumn()}} << true;
    QTest::newRow("no column") << ParameterValues {{"Hashing", "MD5"}} << true;
    QTest::newRow("no rows") << ParameterValues {{"Columns", firstColumn()}, {"Hashing", "MD5"}} << false;
}

void TestTransformHash::nothingToHash()
{
    QFETCH(ParameterValues, values);
    QFETCH(bool, withRows);

    const Dataset input = table({"V", "W"}, withRows ? Rows {{"a", "b"}} : Rows());
    const TransformRun run = runTransform(Hash, values, {input});
    QCOMPARE(rowsOf(run.dataset), rowsOf(input));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformHash::defaultSecretIsUnpredictable()
{
    // Both transforms get the same input node, so a secret derived from the input would come out
    // equal. The node is declared first and so outlives the transforms that were given its
    // address.
    FakeNode input({"a"}, 1);
    TransformHash first;
    TransformHash second;
    first.defineParameters({&input}, false);
    second.defineParameters({&input}, false);
    const QString secret = first.parameter("Secret")->stringValue();
    // A secret has to look like 32 lowercase hex digits before the comparison with the second one
    // means anything.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(secret).hasMatch(),
             qPrintable(secret));
    QVERIFY(secret != second.parameter("Secret")->stringValue());
    QVERIFY(hmacMd5("cell", secret) != hmacMd5("cell", second.parameter("Secret")->stringValue()));
}

MORVANE_TEST(TestTransformHash)
#include "test_transformhash.moc"
