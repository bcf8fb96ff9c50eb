/*
 * Checks the text conversions of core/casing.h by table: each row names a form, the test function
 * picks the conversion for that name and compares the outcome. The case forms return a new text,
 * while the white space forms change the text they are given. The rows mostly pin down edge cases,
 * such as what begins a word and which characters count as spaces.
 */
#include "testregistry.h"

#include "core/casing.h"

#include <QtTest>

class TestCasing : public QObject
{
    Q_OBJECT

private slots:
    void caseForms_data();
    void caseForms();
    void whiteSpace_data();
    void whiteSpace();
    void invisibleCharactersHelp();
};

void TestCasing::caseForms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");

    QTest::newRow("invert") << "invert"
                            << "Hello World 1"
                            << "hELLO wORLD 1";
    // The usual capital of sharp s is two letters, so it stays as it is and the length is kept.
    QTest::newRow("invert sharp s") << "invert" << QString::fromUtf8("ßa") << QString::fromUtf8("ßA");
    // Only the first letter of the whole text is raised; a full stop does not begin a new sentence
    // here.
    QTest::newRow("sentence") << "sentence"
                              << "hELLO. wORLD"
                              << "Hello. world";
    // The kept form raises the first letter and leaves the rest alone, so "wORLD" survives.
    QTest::newRow("sentence kept") << "sentence kept"
                                   << "hELLO. wORLD"
                                   << "HELLO. wORLD";
    // Digits and spaces are passed over until the first letter is found.
    QTest::newRow("sentence after digits") << "sentence"
                                           << "1 aB"
                                           << "1 Ab";
    // A hyphen begins a new word, just as a space does.
    QTest::newRow("title") << "title"
                           << "the qUICK-brown fox"
                           << "The Quick-Brown Fox";
    QTest::newRow("title kept") << "title kept"
                                << "the qUICK-brown fox"
                                << "The QUICK-Brown Fox";
    // An apostrophe does not begin a new word, but a digit does, as the next row shows with "1St".
    QTest::newRow("title apostrophe") << "title"
                                      << "o'neil"
                                      << "O'neil";
    QTest::newRow("title digit") << "title"
                                 << "1st place"
                                 << "1St Place";
    QTest::newRow("title McDONALD") << "title"
                                    << "McDONALD"
                                    << "Mcdonald";
    QTest::newRow("title McDONALD kept") << "title kept"
                                         << "McDONALD"
                                         << "McDONALD";
    QTest::newRow("title accents") << "title" << QString::fromUtf8("élan ÉCOLE")
                                   << QString::fromUtf8("Élan École");
    QTest::newRow("camel") << "camel"
                           << "  Hello   big WORLD "
                           << "helloBigWorld";
    // The full lower case of U+0130 is two characters, so it must stay unchanged where a plain
    // lowering would lengthen the text.
    QTest::newRow("camel keeps one character for one")
        << "camel" << QString::fromUtf8("\u0130STANBUL road") << QString::fromUtf8("\u0130stanbulRoad");
    QTest::newRow("pascal") << "pascal"
                            << "  Hello   big WORLD "
                            << "HelloBigWorld";
    QTest::newRow("camel empty") << "camel"
                                 << "   "
                                 << "";
    // Each run of spaces becomes one hyphen, also at both ends, and the letters keep their case.
    QTest::newRow("hyphenate") << "hyphenate"
                               << "  Hello   big WORLD "
                               << "-Hello-big-WORLD-";
    QTest::newRow("underscore") << "underscore"
                                << "a\t\nb c"
                                << "a_b_c";
}

void TestCasing::caseForms()
{
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(QString, converted);

    // A form that matches no branch leaves this empty, so a new form in the table needs its own
    // branch below.
    QString result;
    if (form == QLatin1String("invert"))
        result = ::invertCase(text);
    else if (form == QLatin1String("sentence"))
        result = ::toSentenceCase(text, false);
    else if (form == QLatin1String("sentence kept"))
        result = ::toSentenceCase(text, true);
    else if (form == QLatin1String("title"))
        result = ::toTitleCase(text, false);
    else if (form == QLatin1String("title kept"))
        result = ::toTitleCase(text, true);
    else if (form == QLatin1String("camel"))
        result = ::toCamelCase(text);
    else if (form == QLatin1String("pascal"))
        result = ::toPascalCase(text);
    else if (form == QLatin1String("hyphenate"))
        result = ::hyphenateWords(text);
    else if (form == QLatin1String("underscore"))
        result = ::underscoreWords(text);
    QCOMPARE(result, converted);
}

void TestCasing::whiteSpace_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");

    const QString nbsp(QChar(0xA0));
    // A CR LF pair gives one space, not two.
    QTest::newRow("flatten") << "flatten"
                             << "a\r\nb\tc"
                             << "a b c";
    // A lone CR vanishes without leaving a space, while the line feed and the no-break space
    // become one space each.
    QTest::newRow("flatten lone CR") << "flatten" << QString("a\rb\n") + nbsp << "ab  ";
    // Tab, CR and LF are kept; the no-break space, U+2003, U+2028 and the form feed each become a
    // plain space, hence four at the end.
    QTest::newRow("normalize") << "normalize"
                               << QString("a\tb\r\n") + nbsp + QChar(0x2003) + QChar(0x2028) + "\f"
                               << "a\tb\r\n    ";
    QTest::newRow("invisible") << "invisible"
                               << "a b\tc" << QString::fromUtf8("a·b→c");
    // The null is added as a QChar because inside a literal it would end the text.
    QTest::newRow("invisible all") << "invisible" << QString(QChar(0)) + "\n\r" + nbsp + QChar(0x2003) + "x"
                                   << QString::fromUtf8("∅↵←⍽□x");
}

void TestCasing::whiteSpace()
{
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(QString, converted);

    // The conversions work in place on the fetched copy, so text itself is compared afterwards.
    if (form == QLatin1String("flatten"))
        ::flattenLineBreaks(text);
    else if (form == QLatin1String("normalize"))
        ::normalizeSpaces(text);
    else
        ::showInvisibleCharacters(text);
    QCOMPARE(text, converted);
}

void TestCasing::invisibleCharactersHelp()
{
    // The leading :: is needed: without it the name would mean this test function, which returns
    // nothing.
    QCOMPARE(
        ::invisibleCharactersHelp(),
        QString::fromUtf8(
            "<html>Show invisible characters in the dataset as symbols:<table><tbody><tr><td>Null: "
            "</td><td>∅</td></tr><tr><td>Space: </td><td>·</td></tr><tr><td>Tab: </td><td>→</td></tr><tr><td>"
            "Carriage return: </td><td>←</td></tr><tr><td>Line feed: "
            "</td><td>↵</td></tr><tr><td>Non-breaking "
            "space: </td><td>⍽</td></tr><tr><td>Other whitespace: </td><td>□</td></tr><tr><td>Other "
            "non-printable: </td><td>∃</td></tr></tbody></table></html>"));
}

MORVANE_TEST(TestCasing)
#include "test_casing.moc"
