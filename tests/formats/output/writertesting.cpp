/*
 * Runs each text writer behind one call shape and supplies the data, golden files and Python
 * checks for its output. A table maps a writer's name to a lambda that fixes that writer's own
 * options, so a caller varies only dataset, encoding, line ending, byte-order mark and progress
 * sink. The same names select the golden dataset and the golden file, so a writer added to the
 * table needs an entry in goldenDataset() and goldenFileName() as well. Output is collected
 * through a stream over a memory buffer that is closed before the bytes are handed back.
 */
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/tablewriters.h"
#include "formats/output/vcardwriter.h"
#include "formats/output/xmlwriter.h"
#include "formats/output/yamlwriter.h"
#include "testdatadir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTextStream>

Dataset makeDataset(const QStringList &header, const QList<QStringList> &rows, int columnCount)
{
    Dataset dataset;
    // A count of zero or more wins over the data, so 0 is a real request and only a negative value
    // means "derive it". Without a header the first row decides: rows {{"a","b"},{"c"}} give 2
    // columns. With neither header nor rows the count is 0.
    dataset.setColumnCount(columnCount >= 0                          ? columnCount
                               : header.isEmpty() && !rows.isEmpty() ? rows.first().size()
                                                                     : header.size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    // An empty header is not set at all, because the dataset is then meant to have no header.
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

namespace {

// Built on the first call and kept for the whole run, which makes the returned reference valid for
// every caller. Each lambda reorders the common arguments into its writer's own parameter order.
const QMap<QString, WriterCall> &writers()
{
    static const QMap<QString, WriterCall> map {
        {QStringLiteral("delimited"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             return writeDelimited(s, d, b, e, Delimiter::Comma, QChar(), OutputQuoting::AsNeeded, l, true,
                                   nullptr, n);
         }},
        {QStringLiteral("plain"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             return writePlainText(s, d, b, e, l, true, n);
         }},
        {QStringLiteral("markdown"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             return writeMarkdown(s, d, b, e, QStringLiteral("Made by <Morvane> & co"), l, true, n);
         }},
        {QStringLiteral("html"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             // The name and title texts given here and to the Markdown writer hold "&" and angle
             // brackets, characters that have a meaning in markup.
             return writeHtml(s, d, b, e, 2, QStringLiteral("/tmp/out & <x>.html"),
                              QStringLiteral("a comment"), l, true, true, n);
         }},
        {QStringLiteral("yaml"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             return writeYaml(s, d, b, e, 2, QStringLiteral("first line\nsecond: line"), l, n);
         }},
        {QStringLiteral("json"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             // Keys are column indexes that fit the "json" golden dataset: 0 is id, 4 is active, 5
             // is raw. Moving columns there means changing these numbers too.
             const QMap<int, JsonType> types {
                 {0, JsonType::Number}, {4, JsonType::Boolean}, {5, JsonType::RawData}};
             // Failure count and messages live only for this call, so a caller of the common shape
             // sees the WriteResult and nothing of them.
             int failures = 0;
             QStringList messages;
             return writeJson(s, d, types, b, e, 2, true, l, &failures, &messages, n);
         }},
        {QStringLiteral("xml"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             // The text "made -- here-" has a double hyphen and a trailing hyphen, neither of
             // which XML allows inside a comment.
             return writeXml(s, d, b, e, QStringLiteral("<!-- above -->"), QStringLiteral("data.items"),
                             QStringLiteral("<!-- below -->"), QStringLiteral("record"), 2,
                             QStringLiteral("made -- here-"), false, l, nullptr, n);
         }},
        {QStringLiteral("vcard"),
         [](QTextStream &s, const Dataset &d, const QString &e, LineEnding l, bool b, ProgressSink *n) {
             return writeVCard(s, d, b, e, l, n);
         }},
    };
    return map;
}

} // namespace

QStringList writerNames()
{
    // QMap keeps its keys sorted, so the names come in alphabetical order and not in the order of
    // the table.
    return writers().keys();
}

WriterCall writerNamed(const QString &name)
{
    // An unknown name gives an empty std::function, and calling that throws
    // std::bad_function_call.
    return writers().value(name);
}

QByteArray writeBytes(const std::function<WriteResult(QTextStream &)> &write, WriteResult *result)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The stream lives in its own scope because its destructor flushes what it still holds
        // into the buffer. Reading the buffer while the stream was open could miss the end of the
        // output.
        QTextStream stream(&buffer);
        const WriteResult written = write(stream);
        if (result)
            *result = written;
    }
    return buffer.data();
}

QString writeText(const std::function<WriteResult(QTextStream &)> &write)
{
    // Decodes as UTF-8 whatever the callback wrote, so the callback has to choose that encoding.
    return QString::fromUtf8(writeBytes(write));
}

QByteArray writeBytes(const QString &writer, const Dataset &dataset, const QString &encoding,
                      LineEnding lineEnding, bool bom, ProgressSink *node, WriteResult *result)
{
    const WriterCall call = writerNamed(writer);
    return writeBytes(
        [&](QTextStream &stream) { return call(stream, dataset, encoding, lineEnding, bom, node); }, result);
}

Dataset goldenDataset(const QString &writer)
{
    // Each dataset gathers values that are awkward in its format. For delimited text these are
    // commas and quotes in a header, a leading space, bare LF and CR LF in one cell, and a row
    // that ends in empty cells.
    if (writer == QLatin1String("delimited"))
        return makeDataset({"id", "name", "note, \"quoted\""},
                           {{"1", "Ann \"Jr\"", "caf\u00e9 \u20ac"},
                            {"2", " leading space", "two\nlines\r\nand CR"},
                            {"3", "", ""}});
    if (writer == QLatin1String("plain"))
        return makeDataset({"a", "b"}, {{"ab", "cd"}, {"x", ""}, {"", "\u00e9"}});
    if (writer == QLatin1String("markdown"))
        return makeDataset({"a", "longer name"}, {{"1", "x"}, {"a value that is long", ""}});
    if (writer == QLatin1String("html"))
        return makeDataset({"id", "a<b>"}, {{"1", "<i>x</i> & y"}, {"2", ""}});
    // Holds texts that plain YAML would read as something else, such as "- x", "a: b", "#x" and
    // the number-like "42".
    if (writer == QLatin1String("yaml"))
        return makeDataset({"name", "a:b", "it's"},
                           {{"it's", "- x", "line one\nline two"},
                            {"  spaced  ", "a: b", "#x"},
                            {"", "42", "back\\slash \"q\""}});
    // Two headers share the prefix "address.", and the second row leaves both of those cells
    // empty.
    if (writer == QLatin1String("json"))
        return makeDataset({"id", "name", "address.city", "address.zip", "active", "raw", "note"},
                           {{"1", "Ann / \"A\"", "Oslo", "0150", "TRUE", "[1, 2]", "tab\there"},
                            {"2", "", "", "", "0", "null", "caf\u00e9"}});
    if (writer == QLatin1String("xml"))
        return makeDataset({"_id", "name", "a", "a.b", "_flag", "2nd col"},
                           {{"1", "Ann & <Bo>", "outer", "inner", "", "x"}, {"2", "", "", "", "yes", ""}});
    if (writer == QLatin1String("vcard"))
        return makeDataset({"FN", "TEL", "NOTE"},
                           {{"Ann", "", "meet at 10:30"}, {" Bob ", "+1 555", "two\r\nlines; a, b\\c"}});
    // An unknown writer name ends here with a default dataset and no error.
    return Dataset();
}

QString goldenFileName(const QString &writer, LineEnding lineEnding)
{
    static const QMap<QString, QString> extensions {
        {"delimited", "csv"}, {"plain", "txt"}, {"markdown", "md"}, {"html", "html"},
        {"json", "json"},     {"xml", "xml"},   {"yaml", "yaml"},   {"vcard", "vcf"}};
    // "markdown" with Unix endings gives "markdown-lf.md"; any other line ending gives
    // "markdown-crlf.md". A name without an entry in the table keeps the dot but gets no
    // extension.
    return QStringLiteral("%1-%2.%3")
        .arg(writer, lineEnding == LineEnding::Unix ? QStringLiteral("lf") : QStringLiteral("crlf"),
             extensions.value(writer));
}

QByteArray readGolden(const QString &fileName)
{
    // The macro is a string literal that joins with "/../golden/" at compile time, so the golden
    // directory is a sibling of the test data directory. cleanPath() then removes the ".." step.
    QFile file(QDir::cleanPath(QStringLiteral(MORVANE_TEST_DATA "/../golden/") + fileName));
    // A file that can't be opened yields a null array, which a comparison shows as differing from
    // any real output.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool pythonHasModules(const QString &modules)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return false;
    QProcess process;
    // The list is pasted after "import ", so "json, csv" runs as "import json, csv" and a single
    // missing module makes the exit code nonzero.
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QStringLiteral("import ") + modules});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QByteArray runPython(const QString &script, const QString &filePath, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, filePath});
    // Also taken when the interpreter can't be started or needs more than 60000 ms, one minute. On
    // success error is left as it was, so the caller should pass in an empty string.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("python did not finish");
        return QByteArray();
    }
    if (process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}
