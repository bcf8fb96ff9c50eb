/*
 * Checks whole outputs of the writers, against stored golden files and by reading them back with
 * independent parsers. A read-back test writes a Dataset to bytes, saves them in a temporary
 * directory and runs a Python script on the file, whose JSON answer is compared with the dataset's
 * own values. awkwardRows is the common stock of difficult values, to which several tests add rows
 * for their format. Where a tool or module isn't installed the test skips, except that JSON is
 * then read by Qt's parser alone.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "coremetatypes.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/textwriters.h"
#include "formats/output/xmlwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The file always has the same name, so a second save into the same directory replaces the first.
// The directory is deleted together with the caller's QTemporaryDir, which must therefore live
// until the reading process has ended. A failed open or a short write gives a null path.
QString saveTemporary(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("written"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    // QFile closes and flushes the file as it goes out of scope, so the process started next finds
    // all the bytes.
    return path;
}

// With the header as the first row, the result has the shape a table reader returns when it treats
// the header as one more record.
QList<QStringList> rowsOf(const Dataset &dataset, bool withHeader)
{
    QList<QStringList> rows;
    if (withHeader)
        rows.append(dataset.headers());
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.row(RowIndex(r)));
    return rows;
}

// Expects an array of arrays of strings. Text that isn't valid JSON gives no rows and an element
// that isn't a string gives an empty one, so such answers show up as a difference from the
// expected rows.
QList<QStringList> jsonRows(const QByteArray &json)
{
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(json).array()) {
        QStringList values;
        for (const QJsonValue &value : row.toArray())
            values.append(value.toString());
        rows.append(values);
    }
    return rows;
}

// Values a reader is most likely to take apart.
const QList<QStringList> awkwardRows {
    {"plain", " lead", "trail ", "a\"b", "\"", "x,y", "a\nb", "a\r\nb", "a\rb", "", "caf\u00e9 \u20ac"},
    {"- x", "#x", "[a]", "a: b", "*x", "it's", "'", "a\\b", "{x", "&a", "%p"},
};

} // namespace

class TestWriterOutputs : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void delimitedReadsBack_data();
    void delimitedReadsBack();
    void yamlReadsBack();
    void yamlSafeLoadReadsValuesAsWritten();
    void jsonReadsBack();
    void markdownReadsBack();
    void xmlIsWellFormed();
    void shortHeaderNamesTheRestByNumber_data();
    void shortHeaderNamesTheRestByNumber();
};

void TestWriterOutputs::golden_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<LineEnding>("lineEnding");
    QTest::addColumn<bool>("bom");
    for (const QString &writer : writerNames()) {
        for (const LineEnding lineEnding : {LineEnding::Unix, LineEnding::Windows}) {
            for (const bool bom : {false, true}) {
                // The tag is the name of the golden file, with " mark" added for the second of the
                // two rows that share it.
                QTest::addRow("%s", qPrintable(goldenFileName(writer, lineEnding) + (bom ? " mark" : "")))
                    << writer << lineEnding << bom;
            }
        }
    }
}

void TestWriterOutputs::golden()
{
    QFETCH(QString, writer);
    QFETCH(LineEnding, lineEnding);
    QFETCH(bool, bom);

    const QByteArray golden = readGolden(goldenFileName(writer, lineEnding));
    // An empty golden ends the test here, so that it can't match a writer that puts out nothing.
    QVERIFY(!golden.isEmpty());
    WriteResult result;
    const QByteArray bytes
        = writeBytes(writer, goldenDataset(writer), "UTF-8", lineEnding, bom, nullptr, &result);
    QVERIFY(result.written);
    // The golden files are kept without a mark. For the rows with one, its three bytes are put in
    // front, so a single file serves both.
    QCOMPARE(bytes, bom ? QByteArray("\xef\xbb\xbf") + golden : golden);
}

void TestWriterOutputs::delimitedReadsBack_data()
{
    QTest::addColumn<OutputQuoting>("quoting");
    QTest::addColumn<LineEnding>("lineEnding");
    QTest::newRow("as needed") << OutputQuoting::AsNeeded << LineEnding::Unix;
    QTest::newRow("always") << OutputQuoting::Always << LineEnding::Windows;
}

void TestWriterOutputs::delimitedReadsBack()
{
    QFETCH(OutputQuoting, quoting);
    QFETCH(LineEnding, lineEnding);
    if (!pythonHasModules(QStringLiteral("csv, json")))
        QSKIP("/usr/bin/python3 with csv and json is not available");

    // Eleven names for the eleven values of each awkward row. The first two need quotes
    // themselves, which tests the header by the same rules as the values.
    const Dataset dataset
        = makeDataset({"a,\"b\"", "x\ny", "", "d", "e", "f", "g", "h", "i", "j", "k"}, awkwardRows);
    const QByteArray bytes = writeBytes([&](QTextStream &stream) {
        return writeDelimited(stream, dataset, true, "UTF-8", Delimiter::Comma, QChar(), quoting, lineEnding,
                              true, nullptr, nullptr);
    });
    QTemporaryDir dir;
    const QString path = saveTemporary(dir, bytes);
    QString error;
    // newline='' keeps Python from translating line breaks, so "a\r\nb" and "a\rb" arrive as
    // written, and utf-8-sig drops the mark that the writer was asked for.
    const QByteArray json
        = runPython(QStringLiteral("import csv, json, sys\n"
                                   "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                   "    print(json.dumps(list(csv.reader(f))))\n"),
                    path, &error);
    // A null array tells a failed run apart from an answer, and error then holds the reason.
    QVERIFY2(!json.isNull(), qPrintable(error));
    QCOMPARE(jsonRows(json), rowsOf(dataset, true));
}

// The values come back as the same strings, spaces at the ends included.
void TestWriterOutputs::yamlReadsBack()
{
    if (!pythonHasModules(QStringLiteral("yaml, json")))
        QSKIP("/usr/bin/python3 with yaml (python3-yaml) is not available");

    QStringList header {"a:b", "it's", "- k", "#k", "k\"q", "name"};
    QList<QStringList> rows;
    for (const QStringList &row : awkwardRows) {
        // Takes pieces as wide as the header. With 11 values and 6 names only i = 0 fits, since 6
        // + 6 is 12, so each awkward row gives its first six values.
        for (int i = 0; i + header.size() <= row.size(); i += header.size())
            rows.append(row.mid(i, header.size()));
    }
    // Values that are hard for YAML in other ways: a tab, a control character, a backslash before
    // a quote, spaces alone, the word null and a reserved character.
    rows.append({"a\tb", QString("c\x01"), "x\\\"y", "  ", "null", "@"});
    const Dataset dataset = makeDataset(header, rows);
    const QByteArray bytes = writeBytes(QStringLiteral("yaml"), dataset, "UTF-8", LineEnding::Windows, true);
    QTemporaryDir dir;
    const QString path = saveTemporary(dir, bytes);
    QString error;
    // The base loader keeps every scalar a string, so a value is compared as text.
    const QByteArray json
        = runPython(QStringLiteral("import json, sys, yaml\n"
                                   "with open(sys.argv[1], encoding='utf-8-sig') as f:\n"
                                   "    rows = yaml.load(f, Loader=yaml.BaseLoader)\n"
                                   "print(json.dumps([list(row.items()) for row in rows]))\n"),
                    path, &error);
    QVERIFY2(!json.isNull(), qPrintable(error));
    const QJsonArray read = QJsonDocument::fromJson(json).array();
    QCOMPARE(read.size(), dataset.rowCount());
    for (int r = 0; r < read.size(); ++r) {
        // Each row comes as a list of [name, value] pairs and not as an object, because
        // QJsonObject sorts its keys and the column order would be lost.
        const QJsonArray pairs = read.at(r).toArray();
        QCOMPARE(pairs.size(), header.size());
        for (int c = 0; c < pairs.size(); ++c) {
            QCOMPARE(pairs.at(c).toArray().at(0).toString(), header.at(c));
            QCOMPARE(pairs.at(c).toArray().at(1).toString(), dataset.cell(RowIndex(r), ColumnIndex(c)));
        }
    }
}

// Values and keys that a loader would take for a tag, alias, anchor, merge key or value key, or
// resolve to a number, boolean, null or date other than their text, are read by the resolving
// loader as their text; a value that it resolves to a number or boolean written as the value
// reads as that number or boolean (shown here as "=" and its text), a key always as its text.
void TestWriterOutputs::yamlSafeLoadReadsValuesAsWritten()
{
    if (!pythonHasModules(QStringLiteral("yaml, json")))
        QSKIP("/usr/bin/python3 with yaml (python3-yaml) is not available");

    const QStringList header {"<<", "=", "*k", "&k", "!k", "name", "yes", "00123", "null", "12:30", "42"};
    // The texts look like something else to YAML: merge and value keys, aliases, tags, octal and
    // sexagesimal numbers, dates, infinities and the various spellings of booleans. The last row
    // holds numbers and booleans in their usual spelling.
    const QList<QStringList> rows {
        {"=", "<<", "*x", "&y", "!z", "plain", "TRUE", "yes", "on", "Off", "no"},
        {"<<", "=", "!!str", "&", "*", "a = b", "null", "~", "00123", "0x1F", "007"},
        {".inf", "-.Inf", ".NaN", "12:30", "190:20:30.15", "2024-03-05", "2001-12-14 21:59:43.10 -5", "42",
         "-1.50", "1_000", "1.10"},
        {"0b101", "1:2", "+1", "1.", "No", "y", " lead", "trail ", "  ", "1.5e+3", "1e5"},
        {"42", "-7", "3.14", "-0.5", "true", "false", "0", "10.0", "9007199254740993", "-0", "0.00001"},
    };
    // The values expected to come back as a number or boolean. The last three of the final row are
    // not among them: 9007199254740993 is 2^53 + 1, which a double can't hold, -0 would print as
    // 0, and 0.00001 as 1e-05. These have to come back as strings.
    const QStringList ownNumbers {"42", "-7", "3.14", "-0.5", "true", "false", "0", "10.0"};
    const Dataset dataset = makeDataset(header, rows);
    QTemporaryDir dir;
    const QString path = saveTemporary(dir, writeBytes(QStringLiteral("yaml"), dataset));
    QString error;
    // show leaves a string as it is and puts "=" before anything else. Booleans are lowered first,
    // as Python prints True where the file has true. A value read as null would appear as =None
    // and fail the comparison.
    const QByteArray json = runPython(
        QStringLiteral(
            "import json, sys, yaml\n"
            "def show(v):\n"
            "    if isinstance(v, str): return v\n"
            "    return '=' + (str(v).lower() if isinstance(v, bool) else repr(v))\n"
            "with open(sys.argv[1], encoding='utf-8') as f:\n"
            "    rows = yaml.safe_load(f)\n"
            "print(json.dumps([[show(k) + ' -> ' + show(v) for k, v in row.items()] for row in rows]))\n"),
        path, &error);
    QVERIFY2(!json.isNull(), qPrintable(error));
    QList<QStringList> expected;
    for (const QStringList &row : rows) {
        QStringList pairs;
        // The key never gets a "=", the value only if it is in ownNumbers: the last row starts
        // with "<< -> =42", while TRUE in the first row gives "yes -> TRUE".
        for (int c = 0; c < header.size(); ++c)
            pairs.append(header.at(c) + " -> " + (ownNumbers.contains(row.at(c)) ? "=" : "") + row.at(c));
        expected.append(pairs);
    }
    QCOMPARE(jsonRows(json), expected);
}

// Both the toolkit's parser and Python's json module read the values that were written.
void TestWriterOutputs::jsonReadsBack()
{
    // The names are as difficult as the values, since in JSON they are written as strings too and
    // need the same escapes.
    const QStringList header {"plain", " lead", "trail ",          "a\"b", "\"", "x,y", "a\nb", "a\r\nb",
                              "a\rb",  "/",     "caf\u00e9 \u20ac"};
    QList<QStringList> rows = awkwardRows;
    rows.append({QString("c\x01\x1f\b\f"), "</script>", "\\", "\t", "", "", "", "", "", "", ""});
    Dataset dataset = makeDataset(header, rows);
    // Adds two columns that meet in one key: n has a value of its own, and the dot in n.b puts b
    // below n. The test expects a single object n with its own value under "value" and the other
    // under "b".
    dataset.appendColumn();
    dataset.appendColumn();
    dataset.setColumnName(dataset.lastColumn(), QStringLiteral("n.b"));
    dataset.setColumnName(ColumnIndex(dataset.columnCount() - 2), QStringLiteral("n"));
    for (int r = 0; r < dataset.rowCount(); ++r) {
        dataset.setCell(RowIndex(r), ColumnIndex(dataset.columnCount() - 2), QStringLiteral("own %1").arg(r));
        dataset.setCell(RowIndex(r), dataset.lastColumn(), QStringLiteral("child"));
    }
    int failures = 0;
    QStringList messages;
    const QByteArray bytes = writeBytes([&](QTextStream &stream) {
        return writeJson(stream, dataset, {}, false, "UTF-8", 2, false, LineEnding::Windows, &failures,
                         &messages, nullptr);
    });

    // Holds the writer's bytes and, where Python is available, Python's dump of what it read from
    // them. One loop then checks both readers in the same way.
    QList<QByteArray> parsed {bytes};
    if (pythonHasModules(QStringLiteral("json"))) {
        QTemporaryDir dir;
        QString error;
        const QByteArray again = runPython(QStringLiteral("import json, sys\n"
                                                          "with open(sys.argv[1], encoding='utf-8') as f:\n"
                                                          "    print(json.dumps(json.load(f)))\n"),
                                           saveTemporary(dir, bytes), &error);
        QVERIFY2(!again.isNull(), qPrintable(error));
        parsed.append(again);
    }
    for (const QByteArray &json : parsed) {
        QJsonParseError error;
        const QJsonArray array = QJsonDocument::fromJson(json, &error).array();
        // Checked before the contents, as a failed parse would otherwise only show as an array of
        // the wrong size.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(array.size(), dataset.rowCount());
        for (int r = 0; r < array.size(); ++r) {
            const QJsonObject row = array.at(r).toObject();
            for (int c = 0; c < header.size(); ++c)
                QCOMPARE(row.value(header.at(c)).toString(), dataset.cell(RowIndex(r), ColumnIndex(c)));
            const QJsonObject nested = row.value("n").toObject();
            QCOMPARE(nested.value("value").toString(), QStringLiteral("own %1").arg(r));
            QCOMPARE(nested.value("b").toString(), QStringLiteral("child"));
        }
    }
}

// The Markdown parser from Debian that the toolkit reads Markdown with, driven from Python, with
// tables and strikethrough: the text of the cells of each table row, a line break as LF, a
// reference as its character; a span (emphasis, code, link, image) or other raw HTML shows as a
// mark, as a value never makes one.
const char *const markdownTableScript = R"(
import ctypes, html, json, sys
md4c = ctypes.CDLL('libmd4c.so.0')
BLOCK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
TEXT = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_char), ctypes.c_uint, ctypes.c_void_p)
class Parser(ctypes.Structure):
    _fields_ = [('abi', ctypes.c_uint), ('flags', ctypes.c_uint), ('enter_block', BLOCK), ('leave_block', BLOCK),
                ('enter_span', BLOCK), ('leave_span', BLOCK), ('text', TEXT), ('debug_log', ctypes.c_void_p),
                ('syntax', ctypes.c_void_p)]
TR, TH, TD, ENTITY, HTML, TABLES, STRIKETHROUGH = 13, 14, 15, 4, 6, 0x0100, 0x0200
rows, cell = [], []
def enter(kind, detail, data):
    if kind == TR: rows.append([])
    cell.clear()
    return 0
def leave(kind, detail, data):
    if kind in (TH, TD): rows[-1].append(''.join(cell))
    return 0
def span(kind, detail, data):
    cell.append('{span %d}' % kind)
    return 0
def text(kind, chars, size, data):
    s = ctypes.string_at(chars, size).decode('utf-8')
    if kind == HTML: s = '\n' if s == '<br>' else '{html %s}' % s
    cell.append(html.unescape(s) if kind == ENTITY else s)
    return 0
source = open(sys.argv[1], 'rb').read()
parser = Parser(0, TABLES | STRIKETHROUGH, BLOCK(enter), BLOCK(leave), BLOCK(span), BLOCK(span), TEXT(text),
                None, None)
md4c.md_parse(source, len(source), ctypes.byref(parser), None)
print(json.dumps(rows))
)";

// A Markdown reader finds the table as it was written: a row per record and a cell per column,
// each value as its text, markup and references as written, spaces at the ends kept, a bar as a
// bar and each line break (CR, LF, CR LF) as one.
void TestWriterOutputs::markdownReadsBack()
{
    // Version 0 makes this look for the same libmd4c.so.0 that the script loads. Without this
    // check a missing library would appear as a failed script and not as a skip.
    if (!pythonHasModules(QStringLiteral("ctypes, html, json"))
        || !QLibrary(QStringLiteral("md4c"), 0).load())
        QSKIP("/usr/bin/python3 or the Markdown parser (libmd4c0) is not available");

    // Bars and backslashes at the end of a name are the risky cases, since a backslash before the
    // closing bar of a cell could escape it and join two cells.
    const QStringList header {"a|b", "c\\", "\\|", "d", "e", "f", "g", "h", "i", "j", "k"};
    QList<QStringList> rows = awkwardRows;
    // These rows mix bars with backslashes and breaks. The next two look like Markdown markup,
    // HTML and character references, all of which must come back as plain text.
    rows.append({"x|y", "|", "a\\|b", "a\\\\|b", "\r\n", "1\r2\n3\r\n4", "end\\", "|\n|", "", "", ""});
    rows.append({"<tag>&amp;", "*bold* <br>", "`code|x`", "_u_", "[l](http://e)", "&copy;", "  ", " a ",
                 "~~s~~", "\\*", "a\\b"});
    rows.append({"![i](x)", "&#32;", "<http://e>", "**b** __c__", "\t", "x  ", "a\\", "\\\\`", "[x]: y", "&",
                 "<!-- c -->"});
    const Dataset dataset = makeDataset(header, rows);
    QTemporaryDir dir;
    const QString path = saveTemporary(dir, writeBytes(QStringLiteral("markdown"), dataset));
    QString error;
    const QByteArray json = runPython(QString::fromUtf8(markdownTableScript), path, &error);
    QVERIFY2(!json.isNull(), qPrintable(error));

    QList<QStringList> expected;
    // The header is the first expected row, because the script collects header cells and data
    // cells alike.
    for (const QStringList &row : rowsOf(dataset, true)) {
        QStringList cells;
        for (QString value : row) {
            // CR LF has to be replaced first. The other order would turn it into two LFs.
            // "1\r2\n3\r\n4" ends up as four digits with one LF between each.
            value.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            cells.append(value);
        }
        expected.append(cells);
    }
    QCOMPARE(jsonRows(json), expected);
}

// Whatever the names, values and comment, the file is well formed, and the values read back
// with each character XML cannot hold as a space, and with every other character, line breaks
// and tabs included, in element text and in attributes alike.
void TestWriterOutputs::xmlIsWellFormed()
{
    // The three names that begin with "_" are expected as attributes, the others as elements.
    // Several can't be XML names as they stand, so the writer has to turn them into valid ones.
    const QStringList header {"2nd", "a/b", "a&b", ":x", "x y", "", "!", "_a b", "_1", "_", "\u00e9t\u00e9"};
    QList<QStringList> rows = awkwardRows;
    // The eighth value falls under "_a b" and so becomes an attribute. An XML parser turns literal
    // breaks and tabs in attributes into spaces, so they survive only when written as character
    // references.
    rows.append({QString("c\x01\x1f\b\f"), "]]>", "--", "\t", "", "", "", "a\r\nb\tc\r", "", "", ""});
    const Dataset dataset = makeDataset(header, rows);
    QString note;
    const QByteArray bytes = writeBytes([&](QTextStream &stream) {
        return writeXml(stream, dataset, true, "UTF-8", QString(), "my root.2", QString(), "r:w", 2,
                        QString("a -- b\x01 -"), false, LineEnding::Windows, &note, nullptr);
    });
    // The first value has four characters that XML can't hold but counts once. Rows are counted
    // from 1, so the added row is row 3. The control character in the comment isn't counted.
    QCOMPARE(note,
             QStringLiteral("1 value(s) hold characters that XML cannot represent and were written with a "
                            "space in their place; the first is in row 3, column '2nd'."));

    QXmlStreamReader reader(bytes);
    QStringList texts;
    QStringList attributes;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                attributes.append(attribute.value().toString());
            // These are the elements around the values: the root name "my root.2" shows up as
            // my-root and _2, the row name "r:w" as r_w. readElementText fails on child elements,
            // so it must not be called on them.
            if (reader.name() != QLatin1String("r_w") && reader.name() != QLatin1String("my-root")
                && reader.name() != QLatin1String("_2"))
                texts.append(reader.readElementText());
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QStringList expectedTexts;
    QStringList expectedAttributes;
    for (const QStringList &row : rows) {
        for (int c = 0; c < header.size(); ++c) {
            QString value = row.at(c);
            // Applies the same replacement to the expected value: "c" with its four control
            // characters becomes "c" and four spaces, while tab, LF and CR stay.
            for (QChar &ch : value) {
                if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n')
                    && ch != QLatin1Char('\r'))
                    ch = QLatin1Char(' ');
            }
            // An empty value still gives an element with empty text, but no attribute, so it is
            // expected only among the texts.
            if (!header.at(c).startsWith(QLatin1Char('_')))
                expectedTexts.append(value);
            else if (!value.isEmpty())
                expectedAttributes.append(value);
        }
    }
    QCOMPARE(texts, expectedTexts);
    // Each element's attributes come in name order.
    std::sort(attributes.begin(), attributes.end());
    // Sorting both lists compares the values and how often they occur, not which attribute holds
    // them.
    std::sort(expectedAttributes.begin(), expectedAttributes.end());
    QCOMPARE(attributes, expectedAttributes);

    // Comes after the checks with Qt's reader, so these have run even when the test ends as
    // skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        QSKIP("xmllint (libxml2-utils) is not available");
    QTemporaryDir dir;
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), saveTemporary(dir, bytes)});
    // False if the tool can't be started or takes longer than 60 seconds, so the exit code is read
    // only after a finished run.
    QVERIFY(xmllint.waitForFinished(60000));
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
}

void TestWriterOutputs::shortHeaderNamesTheRestByNumber_data()
{
    QTest::addColumn<QString>("writer");
    for (const QString &writer : writerNames())
        QTest::newRow(qPrintable(writer)) << writer;
}

// A header shorter than the table writes as if the missing names were the column numbers.
void TestWriterOutputs::shortHeaderNamesTheRestByNumber()
{
    QFETCH(QString, writer);
    const QList<QStringList> rows {{"1", "2", "3"}, {"4", "5", "6"}};
    // One name for three columns. Each writer is compared with its own output for the names a, 2
    // and 3, so the test needs no expected text per format.
    const Dataset shortHeader = makeDataset({"a"}, rows, 3);
    const Dataset fullHeader = makeDataset({"a", "2", "3"}, rows, 3);
    QCOMPARE(writeBytes(writer, shortHeader), writeBytes(writer, fullHeader));
}

MORVANE_TEST(TestWriterOutputs)
#include "test_writeroutputs.moc"
