/*
 * Checks the text the JSON writer makes, from single escapes up to whole documents with nested
 * names and typed columns. The table-driven tests pass each data row through json(), which fixes
 * the format settings and returns the text for an exact comparison. Values that do not fit their
 * column's type are followed through a failure counter and a message list that the caller may
 * supply. The last test instead lowers the process-wide memory ceiling, expects the JSON and the
 * delimited writer to throw, and puts the ceiling back.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/textwriters.h"
#include "services/memoryceilingexception.h"
#include "services/memoryguard.h"

#include <QTextStream>
#include <QtTest>

// QTest columns carry their values in QVariant, so addColumn and QFETCH of a JsonType do not
// compile without this declaration. It has to stand at global scope, ahead of its first use.
Q_DECLARE_METATYPE(JsonType)

namespace {

// Writes with no byte order mark, an indent of 2 and Unix line ends, which the expected texts
// below rely on. The keys of types are column indexes from 0, while the writer's messages count
// columns from 1.
QString json(const Dataset &dataset, bool removeEmpty = false, const QMap<int, JsonType> &types = {},
             int *failures = nullptr, QStringList *messages = nullptr)
{
    // Stand in for the counter and list a caller leaves out, so the writer gets valid pointers
    // either way.
    int count = 0;
    QStringList list;
    return writeText([&](QTextStream &stream) {
        return writeJson(stream, dataset, types, false, "UTF-8", 2, removeEmpty, LineEnding::Unix,
                         failures ? failures : &count, messages ? messages : &list, nullptr);
    });
}

} // namespace

class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    void escape_data();
    void escape();
    void layout_data();
    void layout();
    void types_data();
    void types();
    void failureMessages();
    void wideRowsMeetTheCeiling();
};

void TestJsonWriter::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "caf\u00e9"
                           << "caf\u00e9";
    // The slash is escaped too, although JSON would allow it bare, so a"b/c\d gains three
    // backslashes.
    QTest::newRow("quote slash backslash") << "a\"b/c\\d"
                                           << "a\\\"b\\/c\\\\d";
    QTest::newRow("named controls") << "\b\t\n\f\r"
                                    << "\\b\\t\\n\\f\\r";
    QTest::newRow("other controls") << QString("\x01x\x1f") << "\\u0001x\\u001f";
    // Built from a QChar because a C string literal would end at the NUL and give an empty text.
    QTest::newRow("nul") << QString(QChar(0)) << "\\u0000";
}

void TestJsonWriter::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(jsonEscape(text), expected);
}

void TestJsonWriter::layout_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("removeEmpty");
    QTest::addColumn<QString>("expected");

    // A dot in a name opens an object, and a.b and a.c share one. With removeEmpty off, the second
    // row keeps its empty cells as "".
    QTest::newRow("nested")
        << QStringList {"id", "a.b", "a.c"} << QList<QStringList> {{"1", "x", "y"}, {"2", "", ""}} << false
        << "[\n  {\n    \"id\": \"1\",\n    \"a\": {\n      \"b\": \"x\",\n      \"c\": \"y\"\n"
           "    }\n  },\n  {\n    \"id\": \"2\",\n    \"a\": {\n      \"b\": \"\",\n"
           "      \"c\": \"\"\n    }\n  }\n]\n";
    QTest::newRow("no rows") << QStringList {"a"} << QList<QStringList>() << false << "[\n]\n";
    // A row with no filled cell leaves neither braces nor a comma, and the first row gets no empty
    // object for b. Of four rows, two objects remain.
    QTest::newRow("remove empty") << QStringList {"a", "b.c"}
                                  << QList<QStringList> {{"1", ""}, {"", ""}, {"", "2"}, {"", ""}} << true
                                  << "[\n  {\n    \"a\": \"1\"\n  },\n  {\n    \"b\": {\n      \"c\": \"2\"\n"
                                     "    }\n  }\n]\n";
    // An object stands where its first member's column stands: a.y is the fourth column, yet it
    // joins a.x ahead of b.
    QTest::newRow("insertion order") << QStringList {"z", "a.x", "b", "a.y"}
                                     << QList<QStringList> {{"1", "2", "3", "4"}} << false
                                     << "[\n  {\n    \"z\": \"1\",\n    \"a\": {\n      \"x\": \"2\",\n"
                                        "      \"y\": \"4\"\n    },\n    \"b\": \"3\"\n  }\n]\n";
    // Column a has a value of its own and is also the parent of a.b, so its value moves inside the
    // object under "value". When that cell is empty, as in the second row, the member is left out
    // even though removeEmpty is off.
    QTest::newRow("container value") << QStringList {"a", "a.b"} << QList<QStringList> {{"x", "1"}, {"", "2"}}
                                     << false
                                     << "[\n  {\n    \"a\": {\n      \"value\": \"x\",\n      \"b\": \"1\"\n"
                                        "    }\n  },\n  {\n    \"a\": {\n      \"b\": \"2\"\n    }\n  }\n]\n";
    // The container's own value comes first in the object even if its column follows the branch.
    QTest::newRow("container value after its branch")
        << QStringList {"a.b", "a"} << QList<QStringList> {{"1", "x"}} << false
        << "[\n  {\n    \"a\": {\n      \"value\": \"x\",\n      \"b\": \"1\"\n    }\n  }\n]\n";
    // Underscores are put before "value" until no child has the name: "value" and "_value" are
    // taken here, which leaves "__value".
    QTest::newRow("container value beside a value child")
        << QStringList {"a", "a.value", "a._value"} << QList<QStringList> {{"x", "1", "2"}} << false
        << "[\n  {\n    \"a\": {\n      \"__value\": \"x\",\n      \"value\": \"1\",\n      \"_value\": "
           "\"2\"\n"
           "    }\n  }\n]\n";
    // Empty parts between or after dots are kept as members named "": a..b gives three levels and
    // c. gives two.
    QTest::newRow("empty names")
        << QStringList {"a..b", "c."} << QList<QStringList> {{"1", "2"}} << false
        << "[\n  {\n    \"a\": {\n      \"\": {\n        \"b\": \"1\"\n      }\n    },\n"
           "    \"c\": {\n      \"\": \"2\"\n    }\n  }\n]\n";
    // Two columns may share a name. They are not merged: each row writes whichever of the two is
    // filled, at its own column's place, so a follows b in the first object.
    QTest::newRow("flat, remove empty")
        << QStringList {"a", "b", "a"} << QList<QStringList> {{"", "1", "2"}, {"3", "", ""}, {"", "", ""}}
        << true << "[\n  {\n    \"b\": \"1\",\n    \"a\": \"2\"\n  },\n  {\n    \"a\": \"3\"\n  }\n]\n";
    // The comma must depend on whether an object was written before, not on the row number: rows
    // 1, 3 and 5 are dropped, and only one comma remains.
    QTest::newRow("flat, remove empty, empty rows first and last")
        << QStringList {"a", "b"} << QList<QStringList> {{"", ""}, {"1", ""}, {"", ""}, {"", "2"}, {"", ""}}
        << true << "[\n  {\n    \"a\": \"1\"\n  },\n  {\n    \"b\": \"2\"\n  }\n]\n";
    // Gives the same text as a table without rows.
    QTest::newRow("flat, remove empty, every row empty")
        << QStringList {"a", "b"} << QList<QStringList> {{"", ""}, {"", ""}} << true << "[\n]\n";
    // Nested names are held to the same rule for commas as flat ones.
    QTest::newRow("nested, remove empty, empty rows first and last")
        << QStringList {"a.b", "c"} << QList<QStringList> {{"", ""}, {"1", ""}, {"", "2"}, {"", ""}} << true
        << "[\n  {\n    \"a\": {\n      \"b\": \"1\"\n    }\n  },\n  {\n    \"c\": \"2\"\n  }\n]\n";
    QTest::newRow("flat, empty kept")
        << QStringList {"a", "b"} << QList<QStringList> {{"", "1"}, {"", ""}} << false
        << "[\n  {\n    \"a\": \"\",\n    \"b\": \"1\"\n  },\n"
           "  {\n    \"a\": \"\",\n    \"b\": \"\"\n  }\n]\n";
    // Names go through the same escaping as values.
    QTest::newRow("escaped names") << QStringList {"a/b\"c"} << QList<QStringList> {{"</x>"}} << false
                                   << "[\n  {\n    \"a\\/b\\\"c\": \"<\\/x>\"\n  }\n]\n";
    // Names of one to four bytes a character: each member's name starts where the one before it
    // ends, in the text and in its UTF-8.
    QTest::newRow("flat, names beyond ASCII")
        << QStringList {QString::fromUtf8("caf\u00e9"), QString::fromUtf8("\u4e2d"), "a",
                        QString::fromUtf8("\U0001F600x")}
        << QList<QStringList> {{"1", "", "3", "4"}, {"", "2", "", "5"}} << true
        << QString::fromUtf8("[\n  {\n    \"caf\u00e9\": \"1\",\n    \"a\": \"3\",\n    \"\U0001F600x\": \"4\"\n"
                             "  },\n  {\n    \"\u4e2d\": \"2\",\n    \"\U0001F600x\": \"5\"\n  }\n]\n");
}

void TestJsonWriter::layout()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, removeEmpty);
    QFETCH(QString, expected);
    QCOMPARE(json(makeDataset(header, rows), removeEmpty), expected);
}

void TestJsonWriter::types_data()
{
    QTest::addColumn<JsonType>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("fails");

    // Words are matched without regard to case and written in lower case, as JSON requires.
    QTest::newRow("boolean word") << JsonType::Boolean << "TRUE"
                                  << "true" << false;
    QTest::newRow("boolean spaced") << JsonType::Boolean << " false "
                                    << "false" << false;
    QTest::newRow("boolean zero") << JsonType::Boolean << "0"
                                  << "false" << false;
    // A number other than zero counts as true.
    QTest::newRow("boolean number") << JsonType::Boolean << "2.5"
                                    << "true" << false;
    // With removeEmpty off, an empty cell in a typed column is a failure and is written as null,
    // which keeps the document valid.
    QTest::newRow("boolean empty") << JsonType::Boolean << ""
                                   << "null" << true;
    QTest::newRow("boolean word other") << JsonType::Boolean << "yes"
                                        << "null" << true;
    // The number's own spelling is kept; it is not parsed and formatted again.
    QTest::newRow("number") << JsonType::Number << "-1.5e+3"
                            << "-1.5e+3" << false;
    // A plain space is legal white space in JSON, so the cell can go out untouched.
    QTest::newRow("number untrimmed") << JsonType::Number << " 12"
                                      << " 12" << false;
    // No-break and em spaces are not white space in JSON, so here the cell has to be trimmed to 12
    // for the document to stay valid.
    QTest::newRow("number between no-break and em spaces")
        << JsonType::Number << QStringLiteral("\u00a0 12\t\u2003") << "12" << false;
    // The JSON grammar decides, not what a number parser would accept: it allows no leading zeros,
    // and a point needs a digit after it.
    QTest::newRow("number leading zero") << JsonType::Number << "007"
                                         << "null" << true;
    QTest::newRow("number trailing point") << JsonType::Number << "1."
                                           << "null" << true;
    QTest::newRow("number empty") << JsonType::Number << ""
                                  << "null" << true;
    // Raw data goes out unquoted and unescaped.
    QTest::newRow("raw") << JsonType::RawData << "[1, {\"a\": 2}]"
                         << "[1, {\"a\": 2}]" << false;
    QTest::newRow("string") << JsonType::String << "12"
                            << "\"12\"" << false;
    // Automatic does not infer a type from the text: the word true remains a string.
    QTest::newRow("automatic") << JsonType::Automatic << "true"
                               << "\"true\"" << false;
}

void TestJsonWriter::types()
{
    QFETCH(JsonType, type);
    QFETCH(QString, value);
    QFETCH(QString, written);
    QFETCH(bool, fails);

    int failures = 0;
    QStringList messages;
    // Only column index 1 is typed. The untyped column before it shows that the message counts
    // from 1 and says column 2.
    const QString text
        = json(makeDataset({"k", "v"}, {{"", value}}), false, {{1, type}}, &failures, &messages);
    QCOMPARE(text, QStringLiteral("[\n  {\n    \"k\": \"\",\n    \"v\": %1\n  }\n]\n").arg(written));
    QCOMPARE(failures, fails ? 1 : 0);
    QCOMPARE(
        messages,
        fails
            ? QStringList {QStringLiteral("'%1' not of type %2 in column 2.").arg(value, jsonTypeName(type))}
            : QStringList());
}

// Every failure is counted, only the first five give a message, and the counter goes on
// from the caller's value.
void TestJsonWriter::failureMessages()
{
    QList<QStringList> rows;
    for (int r = 0; r < 7; ++r)
        rows.append({QStringLiteral("x%1").arg(r)});
    int failures = 0;
    QStringList messages;
    json(makeDataset({"n"}, rows), false, {{0, JsonType::Number}}, &failures, &messages);
    QCOMPARE(failures, 7);
    QCOMPARE(messages.size(), 5);
    QCOMPARE(messages.first(), QStringLiteral("'x0' not of type Number in column 1."));
    QCOMPARE(messages.last(), QStringLiteral("'x4' not of type Number in column 1."));

    // The limit of five goes by the counter, not by the length of the list: starting from 4, x0 is
    // the fifth failure and gets a message, while x1 and x2 are only counted, up to 7.
    failures = 4;
    messages.clear();
    json(makeDataset({"n"}, rows.mid(0, 3)), false, {{0, JsonType::Number}}, &failures, &messages);
    QCOMPARE(failures, 7);
    QCOMPARE(messages, QStringList {QStringLiteral("'x0' not of type Number in column 1.")});
}

// A wide row makes much between two rows: the writers look at the memory ceiling by what they make
// and hold, and stop at it within the first row.
void TestJsonWriter::wideRowsMeetTheCeiling()
{
    // One row of 20000 cells with 40 characters each holds 800,000 characters of values, so a
    // writer that looked at the ceiling only between rows would never stop here.
    const int columns = 20000;
    Dataset dataset;
    dataset.setColumnCount(columns);
    QStringList header, values;
    for (int c = 0; c < columns; ++c) {
        header.append(QStringLiteral("key%1").arg(c));
        values.append(QString(40, QLatin1Char('v')));
    }
    dataset.setHeader(header);
    dataset.appendRow(values, true);
    const double ceiling = MemoryGuard::ceilingGb();
    // About one megabyte, less than the running test process already holds, so the sample on the
    // next line reports the ceiling as exceeded.
    MemoryGuard::setCeilingGb(0.001);
    QVERIFY(MemoryGuard::sampleNow());
    bool jsonStopped = false, csvStopped = false;
    // The exception is caught and kept as a flag, so the second writer is still tried and the
    // ceiling still restored when the first one stops.
    try {
        json(dataset);
    } catch (const MemoryCeilingException &) {
        jsonStopped = true;
    }
    try {
        writeText([&](QTextStream &stream) {
            return writeDelimited(stream, dataset, false, "UTF-8", Delimiter::Comma, QChar(), OutputQuoting::AsNeeded,
                                  LineEnding::Unix, true, nullptr, nullptr);
        });
    } catch (const MemoryCeilingException &) {
        csvStopped = true;
    }
    // Restored before the flags are checked, because a failing QVERIFY returns at once and would
    // leave the tiny ceiling to the tests that follow.
    MemoryGuard::setCeilingGb(ceiling);
    QVERIFY(!MemoryGuard::sampleNow());
    QVERIFY(jsonStopped);
    QVERIFY(csvStopped);
}

// The .moc include below is needed because a class with Q_OBJECT is declared in a source file
// instead of a header.
MORVANE_TEST(TestJsonWriter)
#include "test_jsonwriter.moc"
