/*
 * Checks text helpers against tables of fixed cases: markup and percent escaping, list and colour
 * text, line splitting, wrapping, truncating, counting and UTF-8 validation. For a table-driven
 * test, Qt Test calls the slot with the _data suffix first and then runs the slot it is named
 * after once per row, where QFETCH reads the columns by name. Several tests run a helper and its
 * inverse on the same row, so a row added there must hold in both directions.
 */
#include "testregistry.h"

#include "core/textutil.h"

#include <QBuffer>
#include <QTextStream>
#include <QUrl>
#include <QtTest>

namespace {

// Separates the items of a list text; the rows below set it against the caret, which splits a text
// only when this character is absent.
const QChar us(0x1F);

// Builds the escaped text one UTF-16 unit at a time, so both halves of a surrogate pair are looked
// up separately and copied in order.
QString withReferences(const QString &text, EscapedQuotes quotes)
{
    QString escaped;
    for (const QChar c : text) {
        const QLatin1String reference = markupReference(c.unicode(), quotes);
        // A null data pointer, not an empty string, is how the lookup says that a character has no
        // reference and goes out as it is.
        if (reference.data())
            escaped += reference;
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

// Lets the enum travel through a test table column. It has to stand at global scope and before the
// first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(EscapedQuotes)

class TestTextUtil : public QObject
{
    Q_OBJECT

private slots:
    // The pairing is by name: a test slot renamed without its _data slot loses its rows.
    void xmlEscapes_data();
    void xmlEscapes();
    void markupReferences_data();
    void markupReferences();
    void percentEncoding_data();
    void percentEncoding();
    void listForm_data();
    void listForm();
    void colorText_data();
    void colorText();
    void splitLines_data();
    void splitLines();
    void readLines();
    void wrapText_data();
    void wrapText();
    void truncateText_data();
    void truncateText();
    void midCharacters_data();
    void midCharacters();
    void counts();
    void invalidUtf8_data();
    void invalidUtf8();
};

void TestTextUtil::xmlEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("all five") << "a<b & \"c\" 'd'>"
                              << "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;";
    // Unescaping must be a single pass: "&amp;lt;" gives back "&lt;", and reading that result
    // again would wrongly turn it into "<".
    QTest::newRow("escape in its own right") << "&lt;"
                                             << "&amp;lt;";
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextUtil::xmlEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);

    QCOMPARE(::xmlEscape(text), escaped);
    QCOMPARE(::xmlUnescape(escaped), text);
}

void TestTextUtil::markupReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<EscapedQuotes>("quotes");
    QTest::addColumn<QString>("escaped");

    // One text runs through three quoting modes, so the rows differ only in which quote characters
    // become references.
    const QString all = QStringLiteral("a<b & \"c\" 'd'>");
    QTest::newRow("no quotes") << all << EscapedQuotes::None << "a&lt;b &amp; \"c\" 'd'&gt;";
    QTest::newRow("double quote") << all << EscapedQuotes::Double << "a&lt;b &amp; &quot;c&quot; 'd'&gt;";
    QTest::newRow("both quotes") << all << EscapedQuotes::Both
                                 << "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;";
    QTest::newRow("white space and pairs stay")
        << "\r\n\t\U0001F600\u00e9" << EscapedQuotes::Both << "\r\n\t\U0001F600\u00e9";
    // An ampersand that already starts a reference is escaped like any other; "&#13;" becomes
    // "&amp;#13;".
    QTest::newRow("references in their own right")
        << "&amp;&#13;" << EscapedQuotes::None << "&amp;amp;&amp;#13;";
}

// The one table of references that the XML, HTML and .xlsx writers and xmlEscape write.
void TestTextUtil::markupReferences()
{
    QFETCH(QString, text);
    QFETCH(EscapedQuotes, quotes);
    QFETCH(QString, escaped);

    QCOMPARE(withReferences(text, quotes), escaped);
    // Two independent writers serve as a cross-check: xmlEscape has to agree when both quotes are
    // escaped, and Qt's toHtmlEscaped, which leaves the apostrophe alone, when only the double
    // quote is.
    if (quotes == EscapedQuotes::Both)
        QCOMPARE(::xmlEscape(text), escaped);
    if (quotes == EscapedQuotes::Double)
        QCOMPARE(text.toHtmlEscaped(), escaped);
}

void TestTextUtil::percentEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("reserved") << "a b*c"
                              << "a%20b%2Ac";
    QTest::newRow("unreserved") << "AZaz09-._~"
                                << "AZaz09-._~";
    // The caret and the unit separator are both encoded, so neither can be taken for a list
    // separator afterwards.
    QTest::newRow("separators") << QString("x^y") + us + "%"
                                << "x%5Ey%1F%25";
    // Encoding works on UTF-8 bytes: the first character gives two escapes and the euro sign
    // three, with upper-case hex digits.
    QTest::newRow("utf-8") << QString::fromUtf8("é€") << "%C3%A9%E2%82%AC";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextUtil::percentEncoding()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);

    QCOMPARE(::percentEncode(text), encoded);
    QCOMPARE(::percentEncode(text), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    QCOMPARE(::percentDecode(encoded), text);
    // The second item already contains percent signs, so it is encoded twice over and must lose
    // just one layer on the way back. In the row "empty" the list must return as two empty items.
    QCOMPARE(::percentDecodeList(::percentEncodeList({text, encoded})), (QStringList {text, encoded}));
}

void TestTextUtil::listForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    // An empty text is a list of one empty item, not an empty list.
    QTest::newRow("empty") << "" << QStringList {""};
    QTest::newRow("unit separator") << QString("a") + us + us + "b" << QStringList {"a", "", "b"};
    QTest::newRow("caret") << "a^^b" << QStringList {"a", "", "b"};
    // One unit separator is enough to make the carets ordinary characters: the result is "a^b" and
    // "c^", not four pieces.
    QTest::newRow("separator wins") << QString("a^b") + us + "c^" << QStringList {"a^b", "c^"};
    QTest::newRow("trailing empty") << QString("a") + us << QStringList {"a", ""};
}

void TestTextUtil::listForm()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);

    QCOMPARE(::splitList(text), items);
    // joinList writes unit separators, so a text split at carets cannot come back unchanged:
    // "a^^b" would return with its carets replaced. Texts with a caret are left out.
    if (!text.contains(QLatin1Char('^')))
        QCOMPARE(::joinList(items), text);
}

void TestTextUtil::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    QTest::newRow("red") << QString("255") + us + "0" + us + "0" << QColor(255, 0, 0);
    QTest::newRow("two parts") << QString("12") + us + "34" << QColor();
    // A part that is no number counts as 0 and does not make the colour invalid; too few parts do.
    QTest::newRow("unreadable part") << QString("12") + us + "x" + us + "56" << QColor(12, 0, 56);
    // Empty parts go before the channels are counted, so 1, 2 and 3 become red, green and blue,
    // and the fourth number is ignored.
    QTest::newRow("empty parts dropped")
        << QString("1") + us + us + "2" + us + "3" + us + "4" << QColor(1, 2, 3);
    QTest::newRow("empty") << "" << QColor();
}

void TestTextUtil::colorText()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);

    const QColor read = ::colorFromText(text);
    QCOMPARE(read.isValid(), color.isValid());
    if (color.isValid()) {
        QCOMPARE(read, color);
        // The text has no place for alpha, so a colour that was read is opaque, and writing one
        // with alpha 10 loses it.
        QCOMPARE(read.alpha(), 255);
    }
    QCOMPARE(::colorToText(QColor(255, 0, 0, 10)), QString("255") + us + "0" + us + "0");
    QCOMPARE(::colorToText(QColor()), QString());
}

void TestTextUtil::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("nonEmptyLines");

    // A line end closes a line and does not open another: the last "\n" here ends the empty third
    // line, and no fourth one follows.
    QTest::newRow("mixed ends") << "a\r\nb\n\n" << QStringList {"a", "b", ""} << QStringList {"a", "b"};
    QTest::newRow("lone CR") << "a\rb\r\rc" << QStringList {"a", "b", "", "c"} << QStringList {"a", "b", "c"};
    // Only CR followed by LF is a single end. In the reverse order each character ends a line,
    // which leaves an empty one between them.
    QTest::newRow("LF CR is two ends") << "a\n\rb" << QStringList {"a", "", "b"} << QStringList {"a", "b"};
    QTest::newRow("no end") << "a" << QStringList {"a"} << QStringList {"a"};
    QTest::newRow("only end") << "\n" << QStringList {""} << QStringList {};
    QTest::newRow("empty") << "" << QStringList {} << QStringList {};
}

void TestTextUtil::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, nonEmptyLines);

    // The leading :: is needed, since the slot of the same name hides the global function inside
    // the class.
    QCOMPARE(::splitLines(text, false), lines);
    QCOMPARE(::splitLines(text, true), nonEmptyLines);
}

void TestTextUtil::readLines()
{
    QString text = QStringLiteral("a\r\nb\rc\n\nd\r\re\n");
    QTextStream stream(&text);
    // Starts at 1 to show that the count is added to and not reset: the two empty lines skipped
    // make it 3.
    int skipped = 1;
    QCOMPARE(::readLines(stream, true, skipped), (QStringList {"a", "b", "c", "d", "e"}));
    QCOMPARE(skipped, 3);

    QTextStream again(&text);
    skipped = 0;
    QCOMPARE(::readLines(again, false, skipped), (QStringList {"a", "b", "c", "", "d", "", "e"}));
    QCOMPARE(skipped, 0);
}

void TestTextUtil::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("wrapped");

    // The break follows each full line at once, so a text that ends on a full line gets a line
    // feed at its end too.
    QTest::newRow("width 2") << "abcdef" << 2 << "ab\ncd\nef\n";
    QTest::newRow("line feed resets") << "ab\ncdef" << 3 << "ab\ncde\nf";
    // Zero behaves like a width of 1, while a negative width turns wrapping off.
    QTest::newRow("width 0") << "ab" << 0 << "a\nb\n";
    QTest::newRow("negative") << "abc" << -1 << "abc";
    QTest::newRow("empty") << "" << 2 << "";
}

void TestTextUtil::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, wrapped);
    QCOMPARE(::wrapText(text, width), wrapped);
}

void TestTextUtil::truncateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("truncated");

    // The ellipsis counts towards the maximum: 4 leaves three letters plus the ellipsis. A maximum
    // of 1 keeps the letter and has no ellipsis.
    QTest::newRow("4") << "abcdef" << 4 << QString("abc") + QChar(0x2026);
    QTest::newRow("6") << "abcdef" << 6 << "abcdef";
    QTest::newRow("negative") << "abcdef" << -1 << "abcdef";
    QTest::newRow("1") << "abcdef" << 1 << "a";
    QTest::newRow("0") << "abcdef" << 0 << "";
}

void TestTextUtil::truncateText()
{
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QFETCH(QString, truncated);
    QCOMPARE(::truncateText(text, maximum), truncated);
}

void TestTextUtil::counts()
{
    // The hyphen splits "x-y" into two words, and the double space adds none: Hello, world, x, y.
    QCOMPARE(::wordCount(QStringLiteral("Hello, world!  x-y")), 4);
    QCOMPARE(::wordCount(QStringLiteral("$5")), 1);
    QCOMPARE(::wordCount(QStringLiteral(" ... ")), 0);
    const QStringList values {"a", "A", "", "a"};
    QCOMPARE(::countDistinct(values), 2);
    QCOMPARE(::countValues(values), 3);
    QCOMPARE(::toLowerList(values), (QStringList {"a", "a", "", "a"}));
    QVERIFY(::hasWildcards(QStringLiteral("a?")));
    QVERIFY(::hasWildcards(QStringLiteral("*")));
    QVERIFY(!::hasWildcards(QStringLiteral("a[b]")));
    // The content goes in as it is, so a caller with plain text has to escape it first.
    QCOMPARE(::xmlElement(QStringLiteral("t"), QStringLiteral("a<b")), QStringLiteral("<t>a<b</t>"));
}

void TestTextUtil::invalidUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("invalid");
    // Fills one byte less than 1 MiB, so the two bytes of the character appended below fall on
    // either side of that border. The row tests a split sequence only while the reader's chunk
    // size divides 1 MiB.
    const QByteArray filler((1 << 20) - 1, 'a');
    QTest::newRow("valid") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << qint64(0);
    QTest::newRow("latin-1 bytes") << QByteArray("caf\xe9 \xe9t\xe9") << qint64(3);
    QTest::newRow("sequence across a chunk's end") << filler + "\xc3\xa9" << qint64(0);
    // The two bytes left of a three-byte sequence count as one error, not two.
    QTest::newRow("cut short at the end") << QByteArray("ab\xe2\x82") << qint64(1);
}

void TestTextUtil::invalidUtf8()
{
    QFETCH(QByteArray, bytes);
    // The buffer works on this very array, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTEST(invalidUtf8Count(buffer), "invalid");
}

// Positions count whole characters: a pair is one character, a lone half another.
void TestTextUtil::midCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("characters");

    const QString pair = QStringLiteral("a\U0001F600b"); // a, high, low, b
    // The low half comes first and the high half last, so they form no pair and the text has three
    // characters.
    const QString lone = QString(QChar(0xDC00)) + QStringLiteral("x") + QChar(0xD800);
    QTest::newRow("plain") << QStringLiteral("abcdef") << 1 << 3 << QStringLiteral("bcd") << 6;
    QTest::newRow("pair is one character") << pair << 1 << 1 << QStringLiteral("\U0001F600") << 3;
    QTest::newRow("after the pair") << pair << 2 << 1 << QStringLiteral("b") << 3;
    QTest::newRow("up to the pair") << pair << 0 << 2 << QStringLiteral("a\U0001F600") << 3;
    QTest::newRow("to the end") << pair << 1 << -1 << QStringLiteral("\U0001F600b") << 3;
    QTest::newRow("count past the end") << pair << 2 << 9 << QStringLiteral("b") << 3;
    QTest::newRow("position past the end") << pair << 3 << 1 << QString() << 3;
    // A position below zero is moved to 0 with the count kept whole; were the count shortened by
    // the two missing places, nothing would be left.
    QTest::newRow("negative position from the start") << pair << -2 << 1 << QStringLiteral("a") << 3;
    QTest::newRow("lone halves count alone") << lone << 1 << 2 << QStringLiteral("x") + QChar(0xD800) << 3;
    QTest::newRow("empty") << QString() << 0 << 2 << QString() << 0;
}

void TestTextUtil::midCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QFETCH(int, characters);
    QCOMPARE(::midCharacters(text, position, count), expected);
    // In the text with the pair, character 2 starts at unit 3, since the pair takes units 1 and 2.
    // The loop below includes the end position, so the two mappings must also agree just behind
    // the last character.
    QCOMPARE(::characterCount(text), characters);
    // Each character position maps to its unit index and back.
    for (int c = 0; c <= characters; ++c)
        QCOMPARE(::characterPosition(text, ::advanceCharacters(text, 0, c)), c);
}

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file.
MORVANE_TEST(TestTextUtil)
#include "test_textutil.moc"
