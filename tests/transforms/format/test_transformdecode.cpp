/*
 * Checks the "Decode" transform, which converts cells to and from Base64, URL encoding, escaped
 * HTML and escaped XML. The decoded helper runs one conversion over a single column and hands back
 * the cells, with warnings and summary on request, so its result can be fed straight into another
 * conversion. Fixed examples pin each format's edge cases, and a round trip over generated text
 * checks that the two Base64 directions undo each other.
 */
#include "transforms/format/transformdecode.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

using namespace TransformFixture;

// Returns the converted cells in row order. The two pointers are optional outputs: pass null, the
// default, for whichever is not wanted.
QStringList decoded(const QString &choice, const QStringList &cells, QStringList *warnings = nullptr,
                    QString *resultText = nullptr)
{
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    const TransformRun run
        = runTransform(QStringLiteral("Decode"), {{"Columns", fixtureColumns({0})}, {"Decode", choice}},
                       {table({"V"}, rows)});
    if (warnings)
        *warnings = run.warnings;
    if (resultText)
        *resultText = run.resultText;
    QStringList result;
    for (const QStringList &row : rowsOf(run.dataset))
        result.append(row.first());
    return result;
}

} // namespace

class TestTransformDecode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void conversions_data();
    void conversions();
    void selectChangesNothing_data();
    void selectChangesNothing();
    void zeroBytesAreNotDecoded();
    void base64RoundTrip();
};

void TestTransformDecode::initTestCase()
{
    registerTestTransforms();
}

void TestTransformDecode::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformDecode::conversions_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("to Base64") << "To Base64 encoding"
                               << "abc"
                               << "YWJj";
    QTest::newRow("from Base64") << "From Base64 encoding"
                                 << "YWJj"
                                 << "abc";
    // The space inside the Base64 text is skipped, not treated as an error or as the end of the
    // data.
    QTest::newRow("from Base64 with a space") << "From Base64 encoding"
                                              << "YW Jj"
                                              << "abc";
    // Padding may be missing. Three Base64 digits carry 18 bits, which is two whole bytes and 2
    // spare bits; the spare bits are dropped.
    QTest::newRow("from Base64, spare bits dropped") << "From Base64 encoding"
                                                     << "YWJ"
                                                     << "ab";
    // Bytes that do not form valid UTF-8 become the replacement character U+FFFD; the cell is
    // still converted.
    QTest::newRow("from Base64, not UTF-8") << "From Base64 encoding"
                                            << "/w==" << QStringLiteral("\ufffd");
    QTest::newRow("to URL") << "To URL encoding"
                            << "a b&c"
                            << "a%20b%26c";
    // The accented letter is two bytes in UTF-8 and each gets its own percent code, while the
    // unreserved marks - . _ ~ stay as they are.
    QTest::newRow("to URL, UTF-8") << "To URL encoding" << QStringLiteral("é-._~") << "%C3%A9-._~";
    // A plus sign stays a plus sign; only percent codes are decoded, so %20 is what gives the
    // space.
    QTest::newRow("from URL") << "From URL encoding"
                              << "a+b%20c"
                              << "a+b c";
    // The trailing apostrophe is what tells the two escapes apart: HTML leaves it, XML writes
    // &apos;.
    const QString quoted = QStringLiteral("5 > 3 & \"x\" '");
    QTest::newRow("to HTML") << "To escaped HTML" << quoted << "5 &gt; 3 &amp; &quot;x&quot; '";
    QTest::newRow("to XML") << "To escaped XML" << quoted << "5 &gt; 3 &amp; &quot;x&quot; &apos;";
    // Only one level is undone per run. The & produced from &amp; must not be joined with the
    // following "lt;" and decoded again, or the result would be "<".
    QTest::newRow("from XML, one level") << "From escaped XML"
                                         << "&amp;lt;"
                                         << "&lt;";
    QTest::newRow("from XML, second level") << "From escaped XML"
                                            << "&lt;"
                                            << "<";
    // Decoding XML leaves numeric references such as &#65; as text, unlike decoding HTML below.
    QTest::newRow("from XML keeps numeric references") << "From escaped XML"
                                                       << "&#65;"
                                                       << "&#65;";
    // Decoding HTML drops the tags, folds the two spaces into one, and resolves both the named and
    // the numeric reference: &amp; gives & and &#66; gives B.
    QTest::newRow("from HTML") << "From escaped HTML"
                               << "<b>a</b>  &amp;&#66;"
                               << "a &B";
}

void TestTransformDecode::conversions()
{
    QFETCH(QString, choice);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString resultText;
    QCOMPARE(decoded(choice, {text}, nullptr, &resultText), QStringList {expected});
    QCOMPARE(resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
}

// The placeholder "<select>" and a text that is no known choice are handled alike: the option
// counts as not set, and the warning calls it by its label 'Change', not by its name "Decode".
void TestTransformDecode::selectChangesNothing_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("select") << "<select>";
    QTest::newRow("not a choice") << "To Morse code";
}

void TestTransformDecode::selectChangesNothing()
{
    QFETCH(QString, choice);
    const TransformRun run
        = runTransform(QStringLiteral("Decode"), {{"Columns", fixtureColumns({0})}, {"Decode", choice}},
                       {table({"V"}, {{"abc"}})});
    QCOMPARE(rowsOf(run.dataset), Rows {{"abc"}});
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Change')"});
}

// Text cut at a zero byte would lose what follows; such cells stay and are listed.
void TestTransformDecode::zeroBytesAreNotDecoded()
{
    // One decodable cell sits among seven with a zero byte, so the test also shows that a refused
    // cell does not stop the others. Five refused cells are listed, with row 2 absent, and the
    // last two become "+ 2 others".
    QStringList cells {"AGE=", "YWJj"};
    for (int i = 0; i < 6; ++i)
        cells.append(QStringLiteral("YQBi"));
    QStringList warnings;
    QString resultText;
    QStringList expected = cells;
    expected[1] = QStringLiteral("abc");
    QCOMPARE(decoded("From Base64 encoding", cells, &warnings, &resultText), expected);
    QCOMPARE(warnings,
             (QStringList {"7 values not decoded from Base64 (zero byte):", "'AGE=' at column 'V' row 1",
                           "'YQBi' at column 'V' row 3", "'YQBi' at column 'V' row 4",
                           "'YQBi' at column 'V' row 5", "'YQBi' at column 'V' row 6", "+ 2 others", ""}));
    QCOMPARE(resultText, QStringLiteral("1 changed, 7 unchanged"));
}

void TestTransformDecode::base64RoundTrip()
{
    // The fixed seed gives the same 200 texts on every run, so a failure can be repeated.
    QRandomGenerator random(25);
    QStringList cells;
    for (int i = 0; i < 200; ++i) {
        QString text;
        // Gives 0 to 11, so empty texts can occur as well.
        const int length = random.bounded(12);
        for (int k = 0; k < length; ++k) {
            // Picks ASCII from 1 to 0x7F about half the time, otherwise 0x80 up to 0x10FFFF, the
            // last code point. Zero is left out because a decoded zero byte would make the
            // transform keep the cell encoded.
            const uint codePoint
                = random.bounded(2) ? 1 + random.bounded(0x7f) : 0x80 + random.bounded(0x10ff80);
            // Lone surrogates have no valid UTF-8 form and could not survive the round trip.
            // Skipping one makes the text shorter than the length drawn.
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
                continue;
            text += QString::fromUcs4(&codePoint, 1);
        }
        cells.append(text);
    }
    QCOMPARE(decoded("From Base64 encoding", decoded("To Base64 encoding", cells)), cells);
}

MORVANE_TEST(TestTransformDecode)
#include "test_transformdecode.moc"
