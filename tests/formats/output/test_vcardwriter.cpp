/*
 * Checks the vCard writer's text against literals: values() sends one value at a time through a
 * card with the single property X, and cards() covers several records, Windows line endings and a
 * dataset without a header.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/output/vcardwriter.h"

#include <QTextStream>
#include <QtTest>

class TestVCardWriter : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void cards();
};

void TestVCardWriter::values_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "X:";
    QTest::newRow("trimmed") << "  Ann  "
                             << "X:Ann";
    // Only the colon gets a backslash. The semicolon, comma and backslash in the last row pass
    // unchanged.
    QTest::newRow("colon") << "10:30"
                           << "X:10\\:30";
    QTest::newRow("line feed") << "a\nb"
                               << "X:a b";
    QTest::newRow("crlf") << "a\r\nb"
                          << "X:a b";
    QTest::newRow("lone cr") << "a\rb"
                             << "X:a b";
    // The LF and the CR LF after it are two breaks, so two spaces stand between a and b. The CR at
    // the end leaves nothing, as the ends are trimmed.
    QTest::newRow("two breaks") << "a\n\r\nb\r"
                                << "X:a  b";
    QTest::newRow("kept as they are") << "a;b,c\\d"
                                      << "X:a;b,c\\d";
}

void TestVCardWriter::values()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const Dataset dataset = makeDataset({"X"}, {{value}});
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writeVCard(stream, dataset, false, "UTF-8", LineEnding::Unix, nullptr);
             }),
             QStringLiteral("BEGIN:VCARD\nVERSION:3.0\n%1\nEND:VCARD\n").arg(expected));
}

void TestVCardWriter::cards()
{
    // Ann's empty TEL still gets its line, so each card has all the columns.
    const Dataset dataset = makeDataset({"FN", "TEL"}, {{"Ann", ""}, {"Bob", "1"}});
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writeVCard(stream, dataset, false, "UTF-8", LineEnding::Windows, nullptr);
             }),
             QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL:\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nTEL:1\r\nEND:VCARD\r\n"));
    QCOMPARE(writeText([&](QTextStream &stream) {
                 // Without a header the properties are called value1 and value2, as writerKeyNames
                 // gives them.
                 return writeVCard(stream, makeDataset({}, {{"a", "b"}}), false, "UTF-8", LineEnding::Unix,
                                   nullptr);
             }),
             QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nvalue1:a\nvalue2:b\nEND:VCARD\n"));
}

MORVANE_TEST(TestVCardWriter)
#include "test_vcardwriter.moc"
