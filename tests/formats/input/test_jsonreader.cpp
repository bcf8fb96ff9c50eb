#include "core/runcontext.h"
#include "core/textutil.h"
#include "formats/datatree.h"
#include "formats/input/jsonreader.h"
#include "formats/input/jsonrecordscanner.h"
#include "testdatadir.h"
#include "testregistry.h"
#include "treereadhelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

struct StopAtCeiling
{
};

QString jsonFixture(const QString &name)
{
    return QStringLiteral(MORVANE_TEST_DATA "/json/") + name;
}

// What a read left in its item: the table, its width and the warnings.
QString jsonReadResult(FakeInputContext &node)
{
    return QStringLiteral("%1 columns\n%2\n%3")
        .arg(node.dataset().columnCount())
        .arg(tableText(node.dataset()), node.warnings().join(QLatin1Char('\n')));
}

InputSource jsonClipboardSource(const QString &text)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.fileType = FileType::Json;
    source.text = text;
    return source;
}

// The text read through the tree of the whole document.
QString jsonTreeReadResult(const QString &text, InputOptions options)
{
    const InputSource source = jsonClipboardSource(text);
    FakeInputContext node;
    InputReader reader(options, source, node);
    JsonReader(reader).readTree(text);
    return jsonReadResult(node);
}

// The reading options that change the texts and rows of a read: all on, as a new item has them,
// and all off.
QList<InputOptions> jsonCleaningOptions()
{
    InputOptions off;
    off.trimWhitespace = false;
    off.simplifyWhitespace = false;
    off.ignoreEmptyRows = false;
    return {InputOptions(), off};
}

// Files read in batches of records on threads from any size on (batchCharacters > 0), or in one
// pass, for a test's life.
class JsonBatchReading
{
public:
    JsonBatchReading(int batchCharacters, int threads)
        : m_before(RunContext::current().parallelReading)
    {
        RunContext::ParallelReading &reading = RunContext::current().parallelReading;
        reading.minimumBytes = batchCharacters > 0 ? 0 : std::numeric_limits<qint64>::max();
        reading.threads = threads;
        reading.chunkBytes = batchCharacters;
    }
    ~JsonBatchReading() { RunContext::current().parallelReading = m_before; }

private:
    const RunContext::ParallelReading m_before;
};

// What reading a file left in its item, progress included.
QString jsonFileReadResult(const QString &path)
{
    FakeInputContext node;
    readFileOfType(node, FileType::Json, path);
    QStringList fractions;
    for (const double fraction : qAsConst(node.fractions))
        fractions.append(QString::number(fraction, 'g', 17));
    return QStringLiteral("%1\n%2\nprogress %3")
        .arg(int(node.status()))
        .arg(jsonReadResult(node), fractions.join(QLatin1Char(' ')));
}

// An array of flat records in which each of cutValues (JSON texts) has its third character end
// one of the pieces of 65,536 characters the decoded file is read in; tail and closing follow.
// Keys come in other orders now and then.
QByteArray recordsCutByPieces(const QStringList &cutValues, const QString &tail,
                              const QString &closing = QStringLiteral("]\r\n"))
{
    constexpr int pieceCharacters = 65536;
    QString text = QStringLiteral("[");
    const auto add = [&](const QString &record) {
        if (text.size() > 1)
            text += QStringLiteral(",\r\n");
        text += record;
    };
    for (int k = 0; k < cutValues.size(); ++k) {
        for (int i = 0; i < 300; ++i) {
            add(i % 7 == 0 ? QStringLiteral(R"({"b":"%1 \u00e9","a":%1})").arg(i)
                           : QStringLiteral(R"({"a":%1,"b":" %1  two ","c":true,"d":null})").arg(i * 0.25));
        }
        const QString head = QStringLiteral(R"({"a":%1,"v":)").arg(k);
        // The separators and the pad record's own characters around its x's.
        const int pad = (k + 1) * pieceCharacters - 3 - (int(text.size()) + 3 + 10 + 3 + int(head.size()));
        add(QStringLiteral(R"({"pad":")") + QString(pad, QLatin1Char('x')) + QStringLiteral(R"("})"));
        add(head + cutValues.at(k) + QLatin1Char('}'));
    }
    return (text + tail + closing).toUtf8();
}

} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void recordScanMatchesTreeRead_data();
    void recordScanMatchesTreeRead();
    void fileReadInPiecesMatchesTreeRead_data();
    void fileReadInPiecesMatchesTreeRead();
    void batchesReadAsOnePass_data();
    void batchesReadAsOnePass();
    void numbers_data();
    void numbers();
    void failures_data();
    void failures();
    void fileIsUtf8WhateverTheEncoding();
    void invalidUtf8CountedOnce_data();
    void invalidUtf8CountedOnce();
    void progressAndCleanUp_data();
    void progressAndCleanUp();
    void allocationFailure();
    void multipliedRowsMeetTheCeiling();
    void runLimitsAreCheckedWhileRowsMultiply();
};

void TestJsonReader::shapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arraysAsRows");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<QString>("expected");

    const QString records = R"([{"id":1,"name":"x"},{"id":2,"name":"y"}])";
    QTest::newRow("array of records") << records << false << true << "id|name\n1|x\n2|y";
    QTest::newRow("array of records, empty rows kept") << records << false << false << "id|name\n1|x\n2|y";
    // Only an element that holds nothing gives an empty row.
    const QString emptyElements = R"([{"id":"1"},{},[],{"id":"2"},{"e":[]}])";
    QTest::newRow("empty elements, empty rows kept") << emptyElements << false << false << "id\n1\n\n\n2\n";
    QTest::newRow("empty elements, empty rows ignored") << emptyElements << false << true << "id\n1\n2";
    QTest::newRow("empty elements as rows, empty rows kept")
        << emptyElements << true << false << "id\n1\n\n\n2\n";
    QTest::newRow("array wide") << R"({"id":1,"tags":["a","b"]})" << false << true
                                << "id|tags.0|tags.1\n1|a|b";
    QTest::newRow("array as rows repeats scalars")
        << R"({"id":1,"tags":["a","b"]})" << true << true << "id|tags\n1|a\n1|b";
    QTest::newRow("two arrays as rows give every combination")
        << R"({"a":[1,2],"b":["x","y"]})" << true << true << "a|b\n1|x\n2|x\n1|y\n2|y";
    QTest::newRow("empty array as rows") << R"({"id":1,"e":[]})" << true << true << "id\n1";
    QTest::newRow("objects are named records")
        << R"({"x":{"a":1},"y":{"a":2}})" << false << true << "_ObjectName_|a\nx|1\ny|2";
    QTest::newRow("named records after the empty first row")
        << R"({"x":{"a":1},"y":{"a":2}})" << false << false << "_ObjectName_|a\n|\nx|1\ny|2";
    QTest::newRow("scalars fill the first row before records")
        << R"({"r":{"a":1},"s":"top"})" << false << true << "s|_ObjectName_|a\ntop||\n|r|1";
    QTest::newRow("deeper keys join with a dot")
        << R"({"a":{"b":{"c":1}}})" << false << true << "_ObjectName_|b.c\na|1";
    QTest::newRow("dot in a key") << R"({"a.b":1})" << false << true << "a-b\n1";
    QTest::newRow("keys in ascending order") << R"({"b":1,"a":2})" << false << true << "a|b\n2|1";
    QTest::newRow("scalar elements have an empty name") << "[1,2]" << false << true << "\n1\n2";
    QTest::newRow("values as text") << R"({"n":1.50,"t":true,"f":false,"z":null})" << false << true
                                    << "f|n|t|z\nfalse|1.5|true|null";
    QTest::newRow("json lines") << "{\"a\":1}\n\n{\"a\":2}\n" << false << true << "a\n1\n2";
    QTest::newRow("json lines with record separators")
        << "\x1e{\"a\":1}\r\n\x1e{\"b\":2}" << false << true << "a|b\n1|\n|2";
    QTest::newRow("names and values trimmed and simplified")
        << "{\" k \":\" v\\tw\\r\\n \"}" << false << true << "k\nv w";
}

void TestJsonReader::shapes()
{
    QFETCH(QString, text);
    QFETCH(bool, arraysAsRows);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(QString, expected);

    InputOptions options;
    options.jsonArraysAsRows = arraysAsRows ? JsonArrayLayout::Long : JsonArrayLayout::Wide;
    options.ignoreEmptyRows = ignoreEmptyRows;
    options.headerOption = 2;
    FakeInputContext node;
    readClipboardText(node, FileType::Json, text, options);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(node.warnings(), QStringList());
    QCOMPARE(tableText(node.dataset()), expected);
    // Reading produced names, so the header is decided as present.
    QCOMPARE(options.headerOption, 1);
}

// Arrays of flat records are scanned in one pass (scanned), anything else is declined untouched
// and read through the tree; either way the result is the tree read's.
void TestJsonReader::recordScanMatchesTreeRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scanned");

    QTest::newRow("escapes") << R"([{"a":"q\"b\\s\/n\nt\tr\rb\bf\f","\u0041\n":"\u00e9\u4E2D"}])" << true;
    QTest::newRow("surrogate pairs escaped and as written")
        << QString::fromUtf8(R"([{"e":"\ud83d\ude00 😀 \uD834\uDD1E"}])") << true;
    QTest::newRow("lone surrogates escaped")
        << R"([{"a":"x\ud800y","b":"\udc00","c":"\ud800\ud800"}])" << true;
    QTest::newRow("u0000") << R"([{"a":"x\u0000y","b":"\u0000"}])" << true;
    QTest::newRow("control characters as written")
        << QStringLiteral("[{\"a\":\"x\ty\r\nz\x7f\",\"b\":\" \x01 \"}]") << true;
    QTest::newRow("numbers as written")
        << R"([{"a":1.50,"b":-0,"c":1e-20,"d":12345678901234567890,"e":-2.5E+3,"f":0.1,"g":5e-324,)"
           R"("h":1.7976931348623157e308,"i":9007199254740993,"j":-0.0e5,"k":0.123456789012345678}])"
        << true;
    QTest::newRow("booleans and null") << R"([{"t":true,"f":false,"n":null}])" << true;
    QTest::newRow("duplicate keys, the last counts") << R"([{"a":1,"b":2,"a":3},{"a":"x","a":""}])" << true;
    QTest::newRow("keys cleaned into one column")
        << R"([{"a.b":1,"a-b":2," a ":3,"a":4,"a\r\nb":5}])" << true;
    QTest::newRow("keys missing, new and in another order")
        << R"([{"b":1},{"c":2,"a":3,"b":4},{"c":5},{},{"b":6,"a":7},{"d":8,"a":9}])" << true;
    QTest::newRow("empty values and records") << R"([{"a":""},{"a":" "},{},{"a":"x","b":""}])" << true;
    {
        // Thousands of keys, first met in several records and in other orders, some cleaned into
        // one column: the lookups of keys and of column names grow as they fill.
        QStringList records;
        const int steps[] = {1, 7, 11, 13};
        for (int record = 0; record < 4; ++record) {
            QStringList members;
            for (int k = 0; k < 3000; ++k) {
                const int key = (k * steps[record] + 977 * record) % 3000;
                // k.n cleans to k-n; no key comes twice in one record.
                const QString name
                    = key % 7 == 0 ? QStringLiteral("k.%1").arg(key % 1500) : QStringLiteral("k-%1").arg(key);
                if ((key + record) % 3 != 0)
                    members.append(QStringLiteral("\"%1\":%2").arg(name).arg(k));
            }
            records.append(QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}'));
        }
        QTest::newRow("thousands of keys")
            << QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']') << true;
    }
    QTest::newRow("keys beyond ASCII") << QString::fromUtf8(R"([{"é":1,"z":2,"Z":3,"中":4}])") << true;
    QTest::newRow("space everywhere, a byte-order mark first")
        << QStringLiteral("\uFEFF \r\n\t[ \n{ \"a\" : \"x\" , \"b\":1 } ,\n{\"a\":\"y\"} ] \n") << true;
    // Declined: other shapes.
    QTest::newRow("keys past U+D7FF, whose order depends on how they are written")
        << QString::fromUtf8(R"([{"😀":1,"Ａ":2}])") << false;
    QTest::newRow("nested object") << R"([{"a":1,"b":{"c":2}}])" << false;
    QTest::newRow("nested array") << R"([{"a":1},{"b":[1,2]}])" << false;
    QTest::newRow("deep nesting") << "[{\"a\":" + QString(1100, QLatin1Char('['))
            + QString(1100, QLatin1Char(']'))
            + "}]" << false;
    QTest::newRow("scalar element") << R"([{"a":1},2])" << false;
    QTest::newRow("empty array") << "[]" << false;
    QTest::newRow("records without members") << "[{},{}]" << false;
    QTest::newRow("single object") << R"({"a":1})" << false;
    QTest::newRow("json lines") << "[{\"a\":1}]\n[{\"a\":2}]" << false;
    QTest::newRow("numbers the strict grammar leaves out") << R"([{"a":1.,"b":.5}])" << false;
    QTest::newRow("number out of range") << R"([{"a":1e400}])" << false;
    QTest::newRow("number read as zero") << R"([{"a":1e-400}])" << false;
    QTest::newRow("unknown escape") << R"([{"a":"\x"}])" << false;
    // Declined: not JSON; the tree read's message counts.
    QTest::newRow("truncated in a string") << R"([{"a":1},{"a":"x)" << false;
    QTest::newRow("truncated after a key") << R"([{"a":1},{"a":)" << false;
    QTest::newRow("truncated in a literal") << R"([{"a":tru)" << false;
    QTest::newRow("truncated in an escape") << R"([{"a":"\u00)" << false;
    QTest::newRow("unclosed array") << R"([{"a":1})" << false;
    QTest::newRow("missing comma") << R"([{"a":1} {"a":2}])" << false;
    QTest::newRow("trailing comma") << R"([{"a":1},])" << false;
    QTest::newRow("leading zero") << R"([{"a":01}])" << false;
    QTest::newRow("garbage at the end") << R"([{"a":1}] x)" << false;
}

void TestJsonReader::recordScanMatchesTreeRead()
{
    QFETCH(QString, text);
    QFETCH(bool, scanned);

    const InputSource source = jsonClipboardSource(text);
    for (InputOptions options : jsonCleaningOptions()) {
        FakeInputContext node;
        InputReader reader(options, source, node);
        QCOMPARE(JsonRecordScanner(reader).read(text), scanned);
        if (!scanned) {
            QVERIFY(node.dataset().hasNoColumns());
            QVERIFY(!node.dataset().hasRows());
            JsonReader(reader).read(text);
        }
        QCOMPARE(jsonReadResult(node), jsonTreeReadResult(text, options));
    }
}

// A file is scanned piece by piece as it is decoded: records, escapes, surrogate pairs and
// numbers cut at the pieces' ends read as the whole text does, and a file the scan declines late
// is read whole from its start.
void TestJsonReader::fileReadInPiecesMatchesTreeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QStringList records;
    for (int i = 0; i < 1200; ++i) {
        records.append(
            QString::fromUtf8(R"({"id":%1,"name":"na\u00efve \"q\" %1 Zoë","note":"😀 %1\nb\ud83d\ude00",)"
                              R"("x":%1.25e-1,"flag":true,"none":null%2})")
                .arg(i)
                .arg(i == 900 ? QStringLiteral(",\"late\":\"new key\"") : QString()));
    }
    const QByteArray array = "[" + records.join(QStringLiteral(",\n")).toUtf8() + "]\n";
    QTest::newRow("records") << array;
    QTest::newRow("records after a byte-order mark") << "\xEF\xBB\xBF" + array;
    QTest::newRow("a nested record at the end") << array.chopped(2) + R"(,{"a":{"b":1}}])";
    QTest::newRow("cut off at the end") << array.chopped(3);
    QTest::newRow("a record longer than several pieces")
        << R"([{"a":1},{"long":")" + QByteArray(150000, 'x') + R"(\n","b":2},{"a":3}])";
}

void TestJsonReader::fileReadInPiecesMatchesTreeRead()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("records.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    InputOptions options;
    const QString tree = jsonTreeReadResult(QString::fromUtf8(bytes), options);
    // In one pass, and in batches of records on threads.
    for (const int batchCharacters : {0, 3000}) {
        const JsonBatchReading reading(batchCharacters, 3);
        FakeInputContext node;
        readFileOfType(node, FileType::Json, path, options);
        QCOMPARE(jsonReadResult(node), tree);
        QVERIFY(!node.fractions.isEmpty());
        for (int i = 0; i < node.fractions.size(); ++i)
            QVERIFY(node.fractions.at(i) >= 0.0 && node.fractions.at(i) <= 1.0);
    }
}

// Records parsed in batches on threads, cut from the text at their ends, make what the reading in
// one pass makes: rows, header, warnings and progress, whether the scan reads the file or leaves
// it to the tree read, and whatever the pieces the file is read in cut.
void TestJsonReader::batchesReadAsOnePass_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QStringList cutValues {QString::fromUtf8(R"("x😀y")"), QStringLiteral("\"a\r\nb\""),
                                 QStringLiteral(R"("q\"q")"), QStringLiteral(R"("\ud83d\ude00")")};
    QTest::newRow("pair, CR LF and escaped quote cut by pieces; keys new, doubled and cleaned late")
        << recordsCutByPieces(cutValues,
                              QStringLiteral(R"(,{"a":1,"late":"new key"},{"a.b":2,"a-b":3},)"
                                             R"({"a":4,"a":5},{},{"c":"x","b":"y"})"));
    QTest::newRow("a nested object cut by a piece")
        << recordsCutByPieces({cutValues.at(0), QStringLiteral(R"({"n":1})")}, QString());
    QTest::newRow("an error in a later batch")
        << recordsCutByPieces(cutValues, QStringLiteral(R"(,{"a":1,"v":})"));
    QTest::newRow("a key past U+D7FF met late")
        << recordsCutByPieces(cutValues.mid(0, 2), QString::fromUtf8(R"(,{"a":1,"😀":2})"));
    QTest::newRow("a scalar where a record goes")
        << recordsCutByPieces(cutValues.mid(0, 1), QStringLiteral(",\r\n 5"));
    QTest::newRow("cut off in a string")
        << recordsCutByPieces(cutValues.mid(0, 1), QString(), QStringLiteral(R"(,{"a":1,"v":"cut)"));
    QTest::newRow("cut off after a comma")
        << recordsCutByPieces(cutValues.mid(0, 1), QString(), QStringLiteral(",\r\n"));
    QTest::newRow("garbage after the array")
        << recordsCutByPieces(cutValues.mid(0, 1), QString(), QStringLiteral("] x"));
    QTest::newRow("records without members") << QByteArray("[{}, {}]");
    QTest::newRow("an empty array") << QByteArray(" [ ] ");
    QTest::newRow("no array") << QByteArray(R"({"a":1})");
}

void TestJsonReader::batchesReadAsOnePass()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("records.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QString onePass;
    {
        const JsonBatchReading reading(0, 1);
        onePass = jsonFileReadResult(path);
    }
    // Every record a batch of its own, and batches of many records.
    for (const int batchCharacters : {1, 20000}) {
        const JsonBatchReading reading(batchCharacters, 3);
        QCOMPARE(jsonFileReadResult(path), onePass);
    }
}

void TestJsonReader::numbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trailing zero") << "1.50"
                                   << "en_US"
                                   << "1.5";
    QTest::newRow("integer") << "42"
                             << "en_US"
                             << "42";
    QTest::newRow("tiny keeps its digits") << "1e-20"
                                           << "en_US"
                                           << "0.00000000000000000001";
    QTest::newRow("long fraction kept") << "0.123456789012345678"
                                        << "en_US"
                                        << "0.12345678901234568";
    QTest::newRow("large without groups") << "12345678901234.5"
                                          << "en_US"
                                          << "12345678901234.5";
    QTest::newRow("negative zero") << "-0.0"
                                   << "en_US"
                                   << "0";
    QTest::newRow("negative") << "-2.25"
                              << "en_US"
                              << "-2.25";
    QTest::newRow("decimal comma of the default locale") << "1.50"
                                                         << "de_DE"
                                                         << "1,5";
    QTest::newRow("no group separator") << "1234567.5"
                                        << "de_DE"
                                        << "1234567,5";
    // Numbers without an exponent and of up to 15 digits keep the text they are written in.
    QTest::newRow("zeros after the point") << "10.000"
                                           << "en_US"
                                           << "10";
    QTest::newRow("zeros of an integer kept") << "100"
                                              << "en_US"
                                              << "100";
    QTest::newRow("negative zero integer") << "-0"
                                           << "en_US"
                                           << "0";
    QTest::newRow("zero with a fraction") << "0.000"
                                          << "en_US"
                                          << "0";
    QTest::newRow("small fraction") << "-0.000678"
                                    << "en_US"
                                    << "-0.000678";
    QTest::newRow("15 digits") << "123456789.012345"
                               << "en_US"
                               << "123456789.012345";
    QTest::newRow("16 digits round") << "1234567890.123456789"
                                     << "en_US"
                                     << "1234567890.1234567";
    QTest::newRow("17 digits of an integer") << "12345678901234567"
                                             << "en_US"
                                             << "12345678901234568";
    QTest::newRow("zeros after the point, decimal comma") << "-10.2500"
                                                          << "de_DE"
                                                          << "-10,25";
}

void TestJsonReader::numbers()
{
    QFETCH(QString, number);
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // Through the tree, and through the scan of an array of records.
    for (const QString &form : {QStringLiteral("{\"n\":%1}"), QStringLiteral("[{\"n\":%1}]")}) {
        FakeInputContext node;
        readClipboardText(node, FileType::Json, form.arg(number));
        QCOMPARE(tableText(node.dataset()), "n\n" + expected);
    }
    QLocale::setDefault(before);
}

void TestJsonReader::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("unterminated object") << R"({"a":1)"
                                         << "Error parsing JSON: invalid termination by number at offset 6.";
    QTest::newRow("missing value") << R"({"a":})"
                                   << "Error parsing JSON: object is missing after a comma at offset 6.";
    QTest::newRow("blank text") << " \n\t "
                                << "Error parsing JSON: illegal value at offset 4.";
    QTest::newRow("top-level scalar") << "1"
                                      << "Error parsing JSON lines: at line 1 offset 1: illegal value.";
    QTest::newRow("a line that is no object")
        << "{\"a\":1}\n[1]"
        << "Error parsing JSON lines: at line 2 offset 0: object expected.";
    QTest::newRow("a broken line drops every line")
        << "{\"a\":1}\n\n{\"a\":}\n{\"a\":3}"
        << "Error parsing JSON lines: at line 2 offset 6: object is missing after a comma.";
}

void TestJsonReader::failures()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);

    InputOptions options;
    options.headerOption = 2;
    FakeInputContext node;
    readClipboardText(node, FileType::Json, text, options);
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(!node.lastPropagate);
    QCOMPARE(node.warnings(), QStringList {warning});
    QVERIFY(node.dataset().hasNoColumns());
    QVERIFY(!node.dataset().hasRows());
    QVERIFY(!node.calls.contains("processDownstreamItems"));
    QCOMPARE(options.headerOption, 2);
}

void TestJsonReader::fileIsUtf8WhateverTheEncoding()
{
    FakeInputContext node;
    readFileOfType(node, FileType::Json, jsonFixture("utf8-bom.json"), QStringLiteral("windows-1252"));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(tableText(node.dataset()), QString::fromUtf8("city|name\nK\xc3\xb6ln|J\xc3\xbcrgen"));
}

// Invalid bytes are counted once whether the scan decodes the whole file (its count is taken as
// it decodes) or leaves it to the tree read; a sequence cut by the pieces counts once.
void TestJsonReader::invalidUtf8CountedOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("invalid");

    // A three-byte sequence without its last byte, across the end of the first piece decoded.
    QByteArray cut = R"([{"pad":")" + QByteArray(70000, 'x') + R"("},{"a":"b","c":2},{"a":"d"}])";
    cut.replace(65535, 2, "\xe2\x82");
    QTest::newRow("records scanned") << QByteArray("[{\"a\":\"Zo\xeb\"},{\"a\":\"K\xf6ln\",\"b\":1}]") << 2;
    QTest::newRow("a sequence cut by the end of a piece") << cut << 2;
    QTest::newRow("records left to the tree read")
        << QByteArray("[{\"a\":\"Zo\xeb\"},{\"a\":{\"b\":\"\xff\"}}]") << 2;
}

void TestJsonReader::invalidUtf8CountedOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, invalid);
    QCOMPARE(invalidUtf8Count(bytes.constData(), bytes.size()), qint64(invalid));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("records.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString warning = QStringLiteral("%1 byte sequence(s) in '%2' are not valid UTF-8 and were read as "
                                           "'\uFFFD'. Set 'Encoding' option to the file's encoding.")
                                .arg(invalid)
                                .arg(path);
    for (const int batchCharacters : {0, 3000}) {
        const JsonBatchReading reading(batchCharacters, 3);
        FakeInputContext node;
        readFileOfType(node, FileType::Json, path);
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        QCOMPARE(node.warnings(), QStringList {warning});
    }
}

void TestJsonReader::progressAndCleanUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("reports");

    QStringList records;
    for (int i = 0; i < 2001; ++i)
        records.append(QStringLiteral("{\"i\":%1,\"s\":\"x\"}").arg(i));
    // Flat records are scanned: a report at records 0, 1000 and 2000.
    QTest::newRow("array") << QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']') << 2001
                           << 3;
    // 400 lines of 4 nodes each, every line a tree of its own: the serials count on
    // over the lines, so the walk passes nodes 0 and 1000 only.
    QTest::newRow("lines") << records.mid(0, 400).join(QLatin1Char('\n')) << 400 << 2;
}

void TestJsonReader::progressAndCleanUp()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, reports);

    const qint64 nodesBefore = DataTreeNode::nodeCount();
    FakeInputContext node;
    readClipboardText(node, FileType::Json, text);
    QCOMPARE(node.dataset().rowCount(), rows);
    QCOMPARE(node.fractions.size(), reports);
    for (int i = 0; i < node.fractions.size(); ++i) {
        QVERIFY(node.fractions.at(i) >= 0.0 && node.fractions.at(i) <= 1.0);
        QVERIFY(i == 0 || node.fractions.at(i) > node.fractions.at(i - 1));
    }
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);

    // A stop at the memory ceiling leaves through the reader untouched, and frees the tree.
    FakeInputContext stopped;
    stopped.onFraction = [](double) { throw StopAtCeiling(); };
    QVERIFY_EXCEPTION_THROWN(readClipboardText(stopped, FileType::Json, text), StopAtCeiling);
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);
}

void TestJsonReader::allocationFailure()
{
    const qint64 nodesBefore = DataTreeNode::nodeCount();
    const AllocationFailure failure(3);
    FakeInputContext node;
    readClipboardText(node, FileType::Json, R"([{"a":1},{"a":2},{"a":3}])");
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(node.lastPropagate);
    QCOMPARE(node.warnings(), QStringList {"'Clipboard' is too big for Morvane to read."});
    QVERIFY(!node.dataset().hasRows());
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);
}

namespace {

// One record with a number and arrays of ten numbers.
QString recordWithArrays(int arrays)
{
    const QString array = QStringLiteral("[0,1,2,3,4,5,6,7,8,9]");
    QStringList members {QStringLiteral("\"id\":1")};
    for (int i = 0; i < arrays; ++i)
        members.append(QStringLiteral("\"%1\":%2").arg(QChar('a' + i)).arg(array));
    return QStringLiteral("[{%1}]").arg(members.join(QLatin1Char(',')));
}

} // namespace

// The fixture's eight arrays of ten, read as rows, ask for 10^8 rows: the real ceiling, set a
// little above what the process holds, refuses them before they are made, while four arrays
// (10,000 rows) fit under it.
void TestJsonReader::multipliedRowsMeetTheCeiling()
{
    const LowMemoryCeiling ceiling(0.05);
    const qint64 nodesBefore = DataTreeNode::nodeCount();
    InputOptions options;
    options.jsonArraysAsRows = JsonArrayLayout::Long;
    FakeInputContext refused;
    readFileOfType(refused, FileType::Json, jsonFixture("multiplying-arrays.json"), options);
    QCOMPARE(refused.status(), NodeStatus::Error);
    QVERIFY(refused.lastPropagate);
    QCOMPARE(refused.warnings().size(), 1);
    QVERIFY2(isMultipliedRowsRefusal(refused.warnings().first(), jsonFixture("multiplying-arrays.json")),
             qPrintable(refused.warnings().first()));
    QVERIFY(!refused.dataset().hasRows());
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);

    FakeInputContext fits;
    readClipboardText(fits, FileType::Json, recordWithArrays(4), options);
    QCOMPARE(fits.status(), NodeStatus::UpToDate);
    QCOMPARE(fits.dataset().rowCount(), 10000);
}

// Arrays multiply rows without adding tree nodes: the item's run-limit check must still be
// called while the rows grow, not only at every thousandth node.
void TestJsonReader::runLimitsAreCheckedWhileRowsMultiply()
{
    // The same nodes read as columns make one row: the reports beyond theirs come from the rows.
    FakeInputContext columns;
    readClipboardText(columns, FileType::Json, recordWithArrays(4));
    QCOMPARE(columns.dataset().rowCount(), 1);
    FakeInputContext rows;
    InputOptions options;
    options.jsonArraysAsRows = JsonArrayLayout::Long;
    readClipboardText(rows, FileType::Json, recordWithArrays(4), options);
    QCOMPARE(rows.dataset().rowCount(), 10000);
    QVERIFY2(
        rows.fractions.size() > columns.fractions.size(),
        qPrintable(QStringLiteral("%1 against %2").arg(rows.fractions.size()).arg(columns.fractions.size())));
}

MORVANE_TEST(TestJsonReader)
#include "test_jsonreader.moc"
