/*
 * Checks how the YAML writer quotes values and keys, then compares two whole documents. Text stays
 * plain where a reader would get the same text back, takes single quotes where it would be
 * misread, and takes double quotes where it needs escapes. Values and keys go through separate
 * functions with different rules, so resolvedScalars runs the same strings through both. Each
 * _data slot supplies the rows for the test slot of the same name.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/output/yamlwriter.h"

#include <QTextStream>
#include <QtTest>

class TestYamlWriter : public QObject
{
    Q_OBJECT

private slots:
    void quote_data();
    void quote();
    void resolvedScalars_data();
    void resolvedScalars();
    void key_data();
    void key();
    void document();
};

void TestYamlWriter::quote_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "abc def"
                           << "abc def";
    // Readers strip spaces around a plain scalar, so only quotes keep them.
    QTest::newRow("spaces at the ends kept") << "  abc  "
                                             << "'  abc  '";
    QTest::newRow("space first") << " abc"
                                 << "' abc'";
    QTest::newRow("space last") << "abc "
                                << "'abc '";
    QTest::newRow("blank") << "   "
                           << "'   '";
    // An empty value is written as nothing at all, unlike an empty key, which gets a pair of
    // quotes.
    QTest::newRow("empty") << ""
                           << "";
    // Inside single quotes an apostrophe is written twice, and that is the only escape this style
    // has.
    QTest::newRow("apostrophe") << "it's"
                                << "'it''s'";
    // A dash marks a list item only before a space or at the end of the text, so "-5" and "-x"
    // below stay plain.
    QTest::newRow("dash space") << "- x"
                                << "'- x'";
    QTest::newRow("dash alone") << "-"
                                << "'-'";
    QTest::newRow("dash number") << "-5"
                                 << "-5";
    QTest::newRow("dash word") << "-x"
                               << "-x";
    QTest::newRow("question") << "? x"
                              << "'? x'";
    QTest::newRow("colon alone") << ":"
                                 << "':'";
    QTest::newRow("colon word") << ":x"
                                << ":x";
    // From here to the comma, a first character with a meaning of its own in YAML is enough to
    // require quotes.
    QTest::newRow("hash") << "#x"
                          << "'#x'";
    QTest::newRow("flow") << "[a]"
                          << "'[a]'";
    QTest::newRow("brace") << "{a"
                           << "'{a'";
    QTest::newRow("alias") << "*x"
                           << "'*x'";
    QTest::newRow("anchor") << "&x"
                            << "'&x'";
    QTest::newRow("tag") << "!x"
                         << "'!x'";
    QTest::newRow("block") << "|x"
                           << "'|x'";
    QTest::newRow("folded") << ">x"
                            << "'>x'";
    QTest::newRow("quote first") << "\"x\""
                                 << "'\"x\"'";
    QTest::newRow("percent") << "%x"
                             << "'%x'";
    QTest::newRow("at") << "@x"
                        << "'@x'";
    QTest::newRow("backquote") << "`x"
                               << "'`x'";
    QTest::newRow("comma") << ",x"
                           << "',x'";
    // A colon followed by a space would start a mapping, and a hash after a space a comment.
    // Without the space, as in "a:b" and "a#b", both are ordinary text.
    QTest::newRow("mapping inside") << "a: b"
                                    << "'a: b'";
    QTest::newRow("comment inside") << "a #b"
                                    << "'a #b'";
    QTest::newRow("colon end") << "a:"
                               << "'a:'";
    QTest::newRow("colon inside") << "a:b"
                                  << "a:b";
    QTest::newRow("hash inside") << "a#b"
                                 << "a#b";
    // Double quotes and backslashes mean nothing special inside a plain scalar, so they need no
    // quoting here.
    QTest::newRow("quote inside") << "a\"b\\c"
                                  << "a\"b\\c";
    // Single quotes would fold the line break into a space, so control characters call for double
    // quotes and escapes.
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\\nb\"";
    // In double quotes the apostrophe stays single, while the quote and the backslash each get a
    // backslash.
    QTest::newRow("escapes") << "it's \"q\" \\\r\n\tx"
                             << "\"it's \\\"q\\\" \\\\\\r\\n\\tx\"";
    QTest::newRow("control") << QString("a\x01"
                                        "b\x7f")
                             << "\"a\\x01b\\x7f\"";
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << "\"a\\u2028b\"";
}

// Plain scalars that a YAML 1.1 or 1.2 reader takes for something else than their text are
// quoted; look-alikes that every reader keeps as text stay plain, and so do the numbers and
// booleans that every reader writes back as the same text, except as keys.
void TestYamlWriter::resolvedScalars_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("keyQuoted");

    // As values these come back with the same spelling, so they stay plain. 9007199254740992 is 2
    // to the power of 53, up to which a double holds every integer exactly.
    const QStringList ownNumbers {"42",
                                  "-7",
                                  "0",
                                  "3.14",
                                  "-0.5",
                                  "1.5",
                                  "10.0",
                                  "true",
                                  "false",
                                  "0.0001",
                                  "9007199254740992",
                                  "-9007199254740992",
                                  "1234567890123456.0"};
    for (const QString &value : ownNumbers)
        QTest::addRow("plain value %s", qPrintable(value)) << value << false << true;
    // These would change type or spelling when read: 1.10 comes back as 1.1, and 9007199254740993
    // held as a double becomes 9007199254740992.
    const QStringList quoted {
        // numbers: decimal, octal, hexadecimal, binary, with separators, signs and exponents
        "-0", "+1", "00123", "0089", "007", "0o17", "0x1F", "0xff_ff", "0b101", "1_000", "-1.50", "1.10",
        "00.5", "-0.0", "+1.5", "1.", ".5", "1e3", "1e5", "1.5e3", "1.5e+3", "6.8523015e+5", "1.2.3", ".",
        // numbers that readers write otherwise or hold with other digits
        "0.00001", "12345678901234567.0", "0.1000000000000000055511", "9007199254740993",
        "123456789012345678",
        // infinity and not-a-number
        ".inf", "-.Inf", "+.INF", ".nan", ".NaN", ".NAN",
        // sexagesimal integers and floats
        "12:30", "1:2", "190:20:30", "190:20:30.15",
        // booleans
        "y", "Y", "n", "N", "yes", "Yes", "YES", "no", "No", "NO", "True", "TRUE", "False", "FALSE", "on",
        "On", "ON", "off", "Off", "OFF",
        // null
        "~", "null", "Null", "NULL",
        // dates and times
        "2024-03-05", "2001-12-14t21:59:43.10-05:00", "2001-12-14 21:59:43.10 -5", "2001-12-15T02:59:43.1Z",
        "2001-12-15 2:59:43.10"};
    for (const QString &value : quoted)
        QTest::addRow("quoted %s", qPrintable(value)) << value << true << true;
    // Near misses that match none of the forms above: "0o8" has no octal digit, "NaN" lacks the
    // leading dot and "2024-3-5" the two-digit month and day.
    const QStringList plain {"yes please", "Nope", "offset", "nULL", "tRUE",     "NaN",      "inf",
                             "0x",         "e1",   "1e",     "a.b",  "2024-3-5", "12:30 pm", "1-2",
                             "+",          "12ab", "0b",     "1,5",  "0o8"};
    for (const QString &value : plain)
        QTest::addRow("plain %s", qPrintable(value)) << value << false << false;
}

void TestYamlWriter::resolvedScalars()
{
    QFETCH(QString, value);
    QFETCH(bool, quoted);
    QFETCH(bool, keyQuoted);
    // None of the listed strings holds an apostrophe or a control character, so wrapping them in
    // single quotes gives the exact expected text.
    QCOMPARE(yamlQuote(value), quoted ? "'" + value + "'" : value);
    // A key with a colon is double-quoted whatever it holds.
    if (!value.contains(QLatin1Char(':')))
        QCOMPARE(yamlKey(value), keyQuoted ? "'" + value + "'" : value);
}

void TestYamlWriter::quote()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(yamlQuote(value), expected);
}

void TestYamlWriter::key_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "name"
                           << "name";
    // The same text stays plain as a value; as a key any colon brings double quotes, even without
    // a space after it.
    QTest::newRow("colon") << "a:b"
                           << "\"a:b\"";
    QTest::newRow("colon escapes") << "a:\"b\\"
                                   << "\"a:\\\"b\\\\\"";
    QTest::newRow("apostrophe") << "it's"
                                << "'it''s'";
    QTest::newRow("indicator") << "- x"
                               << "'- x'";
    QTest::newRow("spaces kept") << " k "
                                 << "' k '";
    QTest::newRow("tab first") << "\tk"
                               << "\"\\tk\"";
    // A key must be visible before its colon, so the empty one is written as two quotes.
    QTest::newRow("empty") << ""
                           << "''";
}

void TestYamlWriter::key()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(yamlKey(name), expected);
}

void TestYamlWriter::document()
{
    // With no header the keys become value1 and value2, numbered from 1.
    const Dataset dataset = makeDataset({}, {{"x", ""}, {"it's", "a:b"}});
    const QString text = writeText([&](QTextStream &stream) {
        return writeYaml(stream, dataset, false, "UTF-8", 2, "one\r\ntwo\rthree\n\nfive", LineEnding::Unix,
                         nullptr);
    });
    // CR LF, CR and LF each count as one break in the comment, and its empty line still gets a
    // hash. The empty cell leaves a space after "value2:".
    QCOMPARE(text,
             QStringLiteral("#one\n#two\n#three\n#\n#five\n---\n-\n  value1: x\n  value2: \n-\n"
                            "  value1: 'it''s'\n  value2: a:b\n"));
    // Without rows or a comment only the document marker remains.
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writeYaml(stream, makeDataset({"a"}, {}), false, "UTF-8", 2, QString(),
                                  LineEnding::Unix, nullptr);
             }),
             QStringLiteral("---\n"));
}

MORVANE_TEST(TestYamlWriter)
#include "test_yamlwriter.moc"
