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
    QTest::newRow("trimmed") << "  abc  "
                             << "abc";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("number stays plain") << "42"
                                        << "42";
    QTest::newRow("apostrophe") << "it's"
                                << "'it''s'";
    QTest::newRow("dash space") << "- x"
                                << "'- x'";
    QTest::newRow("dash alone") << "-"
                                << "'-'";
    QTest::newRow("dash number") << "-5"
                                 << "-5";
    QTest::newRow("question") << "? x"
                              << "'? x'";
    QTest::newRow("colon alone") << ":"
                                 << "':'";
    QTest::newRow("colon word") << ":x"
                                << ":x";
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
    QTest::newRow("quote inside") << "a\"b\\c"
                                  << "a\"b\\c";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\\nb\"";
    QTest::newRow("escapes") << "it's \"q\" \\\r\n\tx"
                             << "\"it's \\\"q\\\" \\\\\\r\\n\\tx\"";
    QTest::newRow("control") << QString("a\x01"
                                        "b\x7f")
                             << "\"a\\x01b\\x7f\"";
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << "\"a\\u2028b\"";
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
}

void TestYamlWriter::key()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(yamlKey(name), expected);
}

void TestYamlWriter::document()
{
    const Dataset dataset = makeDataset({}, {{"x", ""}, {"it's", "a:b"}});
    const QString text = writeText([&](QTextStream &stream) {
        return writeYaml(stream, dataset, false, "UTF-8", 2, "one\r\ntwo\rthree\n\nfive", LineEnding::Unix,
                         nullptr);
    });
    QCOMPARE(text,
             QStringLiteral("#one\n#two\n#three\n#\n#five\n---\n-\n  value1: x\n  value2: \n-\n"
                            "  value1: 'it''s'\n  value2: a:b\n"));
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writeYaml(stream, makeDataset({"a"}, {}), false, "UTF-8", 2, QString(),
                                  LineEnding::Unix, nullptr);
             }),
             QStringLiteral("---\n"));
}

MORVANE_TEST(TestYamlWriter)
#include "test_yamlwriter.moc"
