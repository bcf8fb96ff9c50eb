/*
 * Runs OutputNodeWriter on files in a temporary directory and compares the bytes, warnings, info
 * lines and recorded paths that result. Around each test run init() and cleanup() provide a new
 * directory, a two-row table and a fixed clock. writer() then makes a writer that points at the
 * fixture's table and message lists, so a test sets up m_data, adjusts the writer's options, calls
 * write() and looks at the lists. Some tests replace state shared by the whole process, namely
 * settings, the spreadsheet access and the parallel writing limits, and put it back for the tests
 * that follow.
 */
#include "graph/outputnodewriter.h"

#include "core/dataset.h"
#include "core/filetypes.h"
#include "core/runcontext.h"
#include "fixturetable.h"
#include "formats/excelaccess.h"
#include "formats/output/placeholders.h"
#include "formats/progresssink.h"
#include "services/settings.h"
#include "test_outputnodefiles.h"
#include "testregistry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// Builds a dataset as wide as its header. Ids are assigned at the end because per-column choices,
// such as those made with setJsonColumnTypes, are looked up by id.
Dataset table(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset data;
    data.setColumnCount(header.size());
    data.setHeader(header);
    for (const QStringList &row : rows)
        data.appendRow(row, true);
    data.assignNewColumnIds(1);
    return data;
}

// Keeps the fractions in the order they arrive, so that a test can check their number, their order
// and the last value.
struct ProgressLog : ProgressSink
{
    QList<double> fractions;
    void onProcessed(double fraction) override { fractions.append(fraction); }
};

// The UTF-8 byte order mark. The array takes its length from the terminating zero, which makes it
// 3 bytes long.
const QByteArray bomBytes("\xEF\xBB\xBF");

} // namespace

class TestOutputNodeWriter : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture: made in init() and deleted in cleanup(), so every data row starts with
    // an empty directory and no file from the row before.
    QTemporaryDir *m_dir = nullptr;
    // Writers append to this list and to m_info through pointers, so both can be read after
    // write() returns.
    QStringList m_warnings;
    QStringList m_info;
    // Writers hold the address of this table and not a copy, so a later assignment to it is seen
    // by a writer that already exists.
    Dataset m_data;

    QString filePath(const QString &name) const { return m_dir->filePath(name); }

    // A delimited-text writer at a fresh path over m_data.
    OutputNodeWriter writer(FileType type, const QString &name)
    {
        // Cleared here because one test may ask for several writers in a row, and the messages of
        // one must not be counted for the next.
        m_warnings.clear();
        m_info.clear();
        OutputNodeWriter writer;
        writer.fileType = type;
        writer.path = filePath(name);
        // Starts from the defaults of a new item, which depend on type and suffix. This is why a
        // .csv gets a byte order mark and a .tsv is written without quotes unless a test changes
        // it.
        writer.options = OutputNodeOptions::forNewItem(type, writer.path);
        // Fixes the line ending so that the expected bytes can be written with a plain \n; left on
        // Automatic the output would have CRLF, as automaticLineEndingsAreExplained shows.
        writer.options.lineEndings = LineEnding::Unix;
        writer.upstream = &m_data;
        writer.warnings = &m_warnings;
        writer.info = &m_info;
        return writer;
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        // When a check in init() fails, Qt Test does not run the test function, so no test goes on
        // without a directory.
        QVERIFY(m_dir->isValid());
        m_data = table({"a", "b"}, {{"1", "x"}, {"2", "y"}});
        // A fixed clock turns the expansion of {date} and {time} into a constant that a test can
        // compare with.
        setPlaceholderClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    }

    void cleanup()
    {
        // Deleting the QTemporaryDir also removes the directory with the files in it.
        delete m_dir;
        // An empty function takes the fixed clock out again.
        setPlaceholderClock({});
    }

    void appendRulesForHeaderAndByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("existing"); // "<none>" for a missing file
        QTest::addColumn<bool>("firstAppendOnly");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("missing file") << QByteArray("<none>") << true << bomBytes + "a,b\n1,x\n2,y\n";
        QTest::newRow("empty file") << QByteArray() << true << bomBytes + "a,b\n1,x\n2,y\n";
        // Together with the next row this marks the limit: a file of 3 bytes still gets the
        // header, one of 4 bytes counts as having content and does not. Both end without a line
        // break, so one is added before the new text. Neither gets a byte order mark, which
        // belongs only at the start of a file.
        QTest::newRow("3 bytes") << QByteArray("abc") << true << QByteArray("abc\na,b\n1,x\n2,y\n");
        QTest::newRow("4 bytes") << QByteArray("abcd") << true << QByteArray("abcd\n1,x\n2,y\n");
        QTest::newRow("4 bytes, every append")
            << QByteArray("abcd") << false << QByteArray("abcd\na,b\n1,x\n2,y\n");
        // The mark alone is 3 bytes, so the header is still due. The mark must not be written
        // twice, and no line break may come between it and the header.
        QTest::newRow("only a byte order mark") << bomBytes << true << bomBytes + "a,b\n1,x\n2,y\n";
    }

    void appendRulesForHeaderAndByteOrderMark()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, firstAppendOnly);
        QFETCH(QByteArray, expected);
        OutputNodeWriter w = writer(FileType::DelimitedText, "out.csv");
        w.options.writeMode = WriteMode::Append;
        w.options.writeHeaderFirstAppendOnly = firstAppendOnly;
        if (existing != "<none>")
            QVERIFY(writeFileBytes(w.path, existing));
        QVERIFY(w.write(m_data));
        QCOMPARE(fileBytes(w.path), expected);
        QCOMPARE(w.writtenPaths, QStringList {w.path});
    }

    void appendStartsANewLineInTheFilesOwnLineEnding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("expected");
        // Only the break that joins old and new text follows the file; the new rows keep the Unix
        // ending set in writer(). So "head\r\nlast" gains "\r\n" and then "1,x\n2,y\n". No header
        // is expected, since every existing text has at least 4 bytes.
        QTest::newRow("ends in a line break") << "UTF-8"
                                              << "head\nlast\n"
                                              << "head\nlast\n1,x\n2,y\n";
        QTest::newRow("unix lines") << "UTF-8"
                                    << "head\nlast"
                                    << "head\nlast\n1,x\n2,y\n";
        QTest::newRow("windows lines") << "UTF-8"
                                       << "head\r\nlast"
                                       << "head\r\nlast\r\n1,x\n2,y\n";
        QTest::newRow("old mac lines") << "UTF-8"
                                       << "head\rlast"
                                       << "head\rlast\r1,x\n2,y\n";
        // With a single line there is no ending to copy from the file, so the joining break falls
        // back to the output's own.
        QTest::newRow("one line takes the output's ending") << "UTF-8"
                                                            << "last"
                                                            << "last\n1,x\n2,y\n";
        // In this encoding a line break is the bytes 0D 00 0A 00, so a search for the byte pair 0D
        // 0A would miss it.
        QTest::newRow("two-byte encoding") << "UTF-16LE"
                                           << "head\r\nlast"
                                           << "head\r\nlast\r\n1,x\n2,y\n";
    }

    void appendStartsANewLineInTheFilesOwnLineEnding()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, existing);
        QFETCH(QString, expected);
        QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
        OutputNodeWriter w = writer(FileType::DelimitedText, "out.csv");
        w.encoding = encoding;
        w.options.bom = false;
        w.options.writeMode = WriteMode::Append;
        QVERIFY(writeFileBytes(w.path, codec->fromUnicode(existing)));
        QVERIFY(w.write(m_data));
        // Decoding the result lets all encodings be compared as text with one expected string.
        QCOMPARE(codec->toUnicode(fileBytes(w.path)), expected);
    }

    void writingOverALinkWritesItsTarget_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("csv") << int(FileType::DelimitedText) << "csv";
        QTest::newRow("xlsx") << int(FileType::ExcelXlsx) << "xlsx";
        QTest::newRow("xls") << int(FileType::ExcelXls) << "xls";
    }

    void writingOverALinkWritesItsTarget()
    {
        QFETCH(int, fileType);
        QFETCH(QString, suffix);
        const QString target = filePath("real." + suffix);
        OutputNodeWriter w = writer(FileType(fileType), "link." + suffix);
        // With the default of 1 the writer would ask to update the existing workbook, but the
        // target holds only the text "old", which is not a workbook.
        w.options.overwriteSheet = 0;
        QVERIFY(writeFileBytes(target, "old"));
        QVERIFY(QFile::link(target, w.path));
        QVERIFY(w.write(m_data));
        // A writer that puts a new file at the link's path would leave a regular file there and
        // the target unchanged. These checks tell the two apart: the link remains, still points to
        // the same target, and the target has new contents.
        QVERIFY(QFileInfo(w.path).isSymLink());
        QCOMPARE(QFileInfo(w.path).symLinkTarget(), target);
        QVERIFY(fileBytes(target) != "old");
        // For text the changed bytes are enough; a workbook is also read back to show that the
        // target is a complete file.
        if (!isExcelFileType(FileType(fileType)))
            return;
        Dataset back;
        int emptyRows = 0;
        int hiddenColumns = 0;
        int hiddenRows = 0;
        QString error;
        // The 0 leaves the header among the rows, so the count of 3 below is the header and two
        // data rows. The test on leading zeros passes 1 in the same place and gets the data rows
        // only.
        QVERIFY(readExcelSheet(FileType(fileType), target, "Morvane", false, false, false, 0, false, false,
                               back, emptyRows, hiddenColumns, hiddenRows, error, nullptr));
        QCOMPARE(back.rowCount(), 3);
    }

    void valuesTheEncodingCannotHoldAreReported_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QByteArray>("firstLine");
        const QString changed = "%1 value(s) hold characters that encoding '%2' cannot represent and were "
                                "written changed; the first is in %3, column '%4'.";
        // The count is of values, not of characters. In column b the second row holds two
        // characters that ISO-8859-1 lacks and the third row one, which makes 2. The accented word
        // in the first row fits the encoding and is not counted.
        QTest::newRow("cells") << "ISO-8859-1" << QStringList {"a", "b"}
                               << changed.arg("2", "ISO-8859-1", "row 2", "b") << QByteArray("a,b\n");
        // The header name is counted too, which raises 2 to 3, and it is named as the first place
        // because it is written before the rows. In the file it becomes "?".
        QTest::newRow("header first")
            << "ISO-8859-1" << QStringList {"\u540d", "b"}
            << changed.arg("3", "ISO-8859-1", "the header", "\u540d") << QByteArray("?,b\n");
        QTest::newRow("held by the encoding")
            << "UTF-8" << QStringList {"a", "b"} << QString() << QByteArray("a,b\n");
    }

    void valuesTheEncodingCannotHoldAreReported()
    {
        QFETCH(QString, encoding);
        QFETCH(QStringList, header);
        QFETCH(QString, warning);
        QFETCH(QByteArray, firstLine);
        m_data = table(header, {{"caf\u00e9", "1"}, {"2", "\u65e5\u672c"}, {"x", "\u65e5"}});
        OutputNodeWriter w = writer(FileType::DelimitedText, "out.csv");
        w.encoding = encoding;
        // Without the mark the file begins with the header line itself, as the startsWith() check
        // below needs.
        w.options.bom = false;
        QVERIFY(w.write(m_data));
        // Compares the whole list, so the UTF-8 row, where everything fits, must give no warning
        // of any kind.
        QCOMPARE(m_warnings, warning.isEmpty() ? QStringList() : QStringList {warning});
        QVERIFY(fileBytes(w.path).startsWith(firstLine));
    }

    void writtenValuesThatReadOtherwiseAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        // Both rows write the same table. XML can hold the quote but not the control character,
        // while an unquoted .tsv stumbles over the leading quote, so each format expects exactly
        // one warning.
        QTest::newRow("xml control character")
            << "out.xml"
            << "1 value(s) hold characters that XML cannot represent and were written with a space in their "
               "place; the first is in row 2, column 'b'.";
        QTest::newRow("tsv quote first")
            << "out.tsv"
            << "1 unquoted data value(s) begin with a '\"' character, which other programs take for the "
               "start "
               "of a quoted value: they may read these values and the lines after them otherwise. You may "
               "want "
               "to use a 'Replace' transform to replace these characters or output the file with 'Quoting' "
               "set to 'As needed'.";
    }

    // A file written with values that other programs would read otherwise says so.
    void writtenValuesThatReadOtherwiseAreReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        // The cell begins with a quote and has the control character U+0001 further in, which sets
        // off one of the two warnings depending on the format.
        m_data = table({"a", "b"}, {{"1", "x"}, {"2", QString::fromUtf16(u"\"a\u0001b")}});
        // The file type follows from the suffix, so that a data row needs only the name.
        OutputNodeWriter w = writer(outputExtensionMap().value(QFileInfo(name).suffix()), name);
        QVERIFY(w.write(m_data));
        QCOMPARE(m_warnings, QStringList {warning});
    }

    void newModeLeavesAnExistingFile_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        // Both types leave the old file alone and warn, but they report it differently: for text
        // write() returns true, for a workbook false.
        QTest::newRow("csv") << int(FileType::DelimitedText) << "old.csv" << true;
        QTest::newRow("xlsx") << int(FileType::ExcelXlsx) << "old.xlsx" << false;
    }

    void newModeLeavesAnExistingFile()
    {
        QFETCH(int, fileType);
        QFETCH(QString, name);
        QFETCH(bool, result);
        OutputNodeWriter w = writer(FileType(fileType), name);
        w.options.writeMode = WriteMode::New;
        QVERIFY(writeFileBytes(w.path, "keep\r\n"));
        QCOMPARE(w.write(m_data), result);
        QCOMPARE(fileBytes(w.path), QByteArray("keep\r\n"));
        // Uses contains() because only this message matters here and others may stand next to it.
        QVERIFY(m_warnings.contains(QString("Write mode='New' and '%1' already exists").arg(w.path)));
        // A path is recorded only when something was written to it, so a skipped file must not
        // appear.
        QVERIFY(w.writtenPaths.isEmpty());
    }

    void failedWritesLoseNothing_data()
    {
        QTest::addColumn<int>("writeMode");
        // The two modes lose different things when a write fails: Overwrite must keep the old
        // contents, New must not leave a partial file behind.
        QTest::newRow("overwrite") << int(WriteMode::Overwrite);
        QTest::newRow("new") << int(WriteMode::New);
    }

    void failedWritesLoseNothing()
    {
        QFETCH(int, writeMode);
        OutputNodeWriter w = writer(FileType::DelimitedText, "kept.csv");
        w.options.writeMode = WriteMode(writeMode);
        // A writer that gives up after the file was opened.
        w.encoding = "no-such-encoding";
        if (w.options.writeMode == WriteMode::Overwrite)
            QVERIFY(writeFileBytes(w.path, "old contents"));
        QVERIFY(!w.write(m_data));
        // value(0) gives an empty string when the list is empty, so a missing warning fails the
        // comparison instead of reading past the end.
        QCOMPARE(m_warnings.value(0), QString("Unable to write '%1'").arg(w.path));
        if (w.options.writeMode == WriteMode::Overwrite)
            QCOMPARE(fileBytes(w.path), QByteArray("old contents"));
        else
            QVERIFY(!QFile::exists(w.path));
        QVERIFY(m_dir->isValid());
        // Hidden files are included so that a temporary file with a leading dot is counted as
        // well. Only the kept file may remain after Overwrite, and nothing after New.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(),
                 w.options.writeMode == WriteMode::Overwrite ? 1 : 0);
    }

    void devicesAreWrittenDirectly_data()
    {
        QTest::addColumn<int>("writeMode");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("result");
        // Only modes that cannot replace the device even when the device branch is broken.
        QTest::newRow("append to full") << int(WriteMode::Append) << "/dev/full" << false;
        QTest::newRow("append to null") << int(WriteMode::Append) << "/dev/null" << true;
    }

    void devicesAreWrittenDirectly()
    {
        QFETCH(int, writeMode);
        QFETCH(QString, device);
        QFETCH(bool, result);
        // These devices do not exist on every platform, and there the row is skipped, not failed.
        if (!QFile::exists(device))
            QSKIP("no such device");
        OutputNodeWriter w = writer(FileType::DelimitedText, "unused.csv");
        w.options.writeMode = WriteMode(writeMode);
        // Calls writeTextFile() itself with the device as its path, so the path given to writer()
        // is only a filler.
        QCOMPARE(w.writeTextFile(device, m_data, {}), result);
        QCOMPARE(m_warnings.value(0), result ? QString() : QString("Unable to write '%1'").arg(device));
        // A writer that moves a finished file over its destination would leave a regular file
        // where the device was.
        QVERIFY(!QFileInfo(device).isFile());
    }

    void placeholdersAreExpandedAndRecorded()
    {
        OutputNodeWriter w = writer(FileType::DelimitedText, "out_{in}.csv");
        // The alias "in" stands for sheet S1 of a.xlsx, so {in} becomes "a_S1" and the file name
        // "out_a_S1.csv". The input is only described, never opened: no a.xlsx is created.
        w.aliasLocations = placeholderAliasLocations(
            {PlaceholderInput {"in", SourceKind::File, FileType::ExcelXlsx, filePath("a.xlsx"), "S1"}});
        QVERIFY(w.write(m_data));
        QCOMPARE(w.pathWithoutSheetVars, filePath("out_a_S1.csv"));
        QVERIFY(QFile::exists(filePath("out_a_S1.csv")));
        QCOMPARE(w.writtenPaths, QStringList {filePath("out_a_S1.csv")});
    }

    void blockedExtensionIsCheckedOnTheExpandedPath()
    {
        OutputNodeWriter w = writer(FileType::DelimitedText, "x.{in.ext}");
        // The real extension appears only after expansion: {in.ext} takes "sh" from run.sh and
        // gives x.sh. A check on the unexpanded path would not find the blocked extension.
        w.aliasLocations = placeholderAliasLocations({PlaceholderInput {
            "in", SourceKind::File, FileType::DelimitedText, filePath("run.sh"), QString()}});
        appSettings()->setBlockedOutputExtensions("sh");
        QVERIFY(!w.write(m_data));
        // Settings outlive the test, so the default list is put back before the comparisons below,
        // which leave the function when they fail.
        appSettings()->setBlockedOutputExtensions(Settings::defaultBlockedOutputExtensions());
        QCOMPARE(m_warnings,
                 QStringList {"The extension for this file is blocked in 'Preferences>Output Extensions':\n"
                              + filePath("x.sh")});
        QVERIFY(!QFile::exists(filePath("x.sh")));
    }

    void otherTypesExtensionIsWarnedAbout()
    {
        OutputNodeWriter w = writer(FileType::DelimitedText, "table.xlsx");
        // The mismatch between suffix and type is worth a warning but does not stop the write,
        // which still returns true.
        QVERIFY(w.write(m_data));
        QCOMPARE(
            m_warnings,
            QStringList {QString("'%1' extension is 'xlsx' but file type is Delimited text.").arg(w.path)});
    }

    void automaticLineEndingsAreExplained()
    {
        OutputNodeWriter w = writer(FileType::DelimitedText, "crlf.csv");
        // Replaces the Unix ending that writer() sets, since the message is about the automatic
        // choice.
        w.options.lineEndings = LineEnding::Automatic;
        QVERIFY(w.write(m_data));
        QCOMPARE(m_info.value(0),
                 QString("Line endings=Automatic sets line endings as Windows (CRLF). Set 'Line "
                         "endings' option to change.\n"));
        // The bytes have to agree with the message: each line ends in \r\n, the last one included.
        QCOMPARE(fileBytes(w.path), bomBytes + "a,b\r\n1,x\r\n2,y\r\n");
    }

    void fileCommentIsExpandedInEveryMarkupFile_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("name");
        // The comment comes from the new-item defaults, which already contain the placeholders, so
        // the test sets no option for it.
        QTest::newRow("xml") << int(FileType::Xml) << "c.xml";
        QTest::newRow("yaml") << int(FileType::Yaml) << "c.yaml";
        QTest::newRow("html") << int(FileType::Html) << "c.html";
        QTest::newRow("markdown") << int(FileType::Markdown) << "c.md";
    }

    void fileCommentIsExpandedInEveryMarkupFile()
    {
        QFETCH(int, fileType);
        QFETCH(QString, name);
        OutputNodeWriter w = writer(FileType(fileType), name);
        QVERIFY(w.write(m_data));
        const QString text = QString::fromUtf8(fileBytes(w.path));
        // The version is expanded with the program's own function, which changes its second
        // argument in place. The test therefore holds for any version number.
        QString version = "{version}";
        expandFileNamePlaceholders(QString(), version);
        // On failure the whole file is printed, which shows what the comment looked like instead.
        QVERIFY2(text.contains("File created by Morvane " + version + " at 2026_03_04 05_06_07"),
                 qPrintable(text));
    }

    void xmlColumnNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        // The prefix check ignores case, since "Xml_id" is reported as starting with 'xml'.
        QTest::newRow("xml prefix") << "Xml_id"
                                    << "starts with 'xml'";
        QTest::newRow("digit first") << "2nd"
                                     << "doesn't start with a letter";
        QTest::newRow("slash") << "a/b"
                               << "invalid character '/'";
        QTest::newRow("underscore") << "_x"
                                    << "";
        // An empty problem means that no warning is expected. That goes for "!x" and "a b" too,
        // although neither is a legal tag name, so the parse at the end of the test matters most
        // for these rows.
        QTest::newRow("exclamation") << "!x"
                                     << "";
        QTest::newRow("space") << "a b"
                               << "";
        QTest::newRow("dotted") << "a.b-c_1"
                                << "";
    }

    void xmlColumnNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // The second column has a name without problems, so one bad name must lead to exactly one
        // warning.
        m_data = table({name, "plain"}, {{"1", "2"}});
        OutputNodeWriter w = writer(FileType::Xml, "names.xml");
        QVERIFY(w.write(m_data));
        QCOMPARE(
            m_warnings,
            problem.isEmpty()
                ? QStringList()
                : QStringList {QString("Column name '%1' invalid as an XML tag: %2.").arg(name, problem)});
        QXmlStreamReader reader(fileBytes(w.path));
        // atEnd() also turns true after an error, so the loop ends on malformed XML and the check
        // below reports it. This holds for every row: a bad column name may cause a warning but
        // never a broken file.
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    }

    void jsonAutomaticTypesLookAtEveryRow()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 150; ++i)
            rows.append(QStringList {QString::number(i), "true"});
        // The only value that is not a number comes in row 151, so a type guessed from the first
        // rows alone would be Number and "none" would not fit it.
        rows.append(QStringList {"none", "false"});
        m_data = table({"n", "flag"}, rows);
        OutputNodeWriter w = writer(FileType::Json, "types.json");
        QVERIFY(w.write(m_data));
        const QByteArray json = fileBytes(w.path);
        QVERIFY(json.contains("\"n\": \"none\""));
        // The type belongs to the whole column: one text value makes even the numbers come out in
        // quotes.
        QVERIFY(json.contains("\"149\""));
        QVERIFY(!json.contains("null"));
        QVERIFY(m_warnings.isEmpty());
        // The info lists a heading, one line per column in table order and a closing hint; only
        // these first four lines are compared.
        QCOMPARE(m_info.mid(0, 4),
                 QStringList({"Value types=Automatic sets JSON column types as:", "n: String",
                              "flag: Boolean", "Set 'Value types' option to change.\n"}));
    }

    void jsonSharedTypePassMatchesOnePass_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("type");
        // 40 rows do not divide evenly among the 3 threads used below, so the ranges cannot all
        // have the same size. Being constexpr, it can be read in the lambdas without a capture.
        constexpr int rowCount = 40;
        const auto column = [](const std::function<QString(int)> &cell) {
            QStringList cells;
            for (int r = 0; r < rowCount; ++r)
                cells.append(cell(r));
            return cells;
        };
        // Mixes negative, whole and fractional numbers: row 0 gives "-50", row 1 "-43.5" and row 3
        // "-29".
        const auto number = [](int r) { return QString::number(r * 7 - 50) + (r % 3 ? ".5" : ""); };
        // Even rows give " FALSE " with spaces and capitals, so a boolean has to be recognised
        // regardless of case and surrounding spaces.
        const auto boolean = [](int r) { return r % 2 ? QString("true") : QString(" FALSE "); };
        // Blanks the rows where r % every is 1. With 3 these are rows 1, 4, 7 and so on, empty in
        // odd rows and a space with a tab in even ones, so a number column meets both kinds of
        // blank.
        const auto blankEvery = [](int every, const std::function<QString(int)> &cell) {
            return [every, cell](int r) { return r % every == 1 ? QString(r % 2 ? "" : " \t") : cell(r); };
        };
        // Changes only row 39, which lies in the last range, so the odd value has to reach the
        // joint decision from there.
        const auto lastIs = [](const QString &last, const std::function<QString(int)> &cell) {
            return [last, cell](int r) { return r == rowCount - 1 ? last : cell(r); };
        };
        // Gives one row a value and leaves the others empty. With -1 no row matches and the whole
        // column is blank.
        const auto only = [](int at, const QString &value) {
            return [at, value](int r) { return r == at ? value : QString(); };
        };

        QTest::newRow("numbers") << column(number) << int(JsonType::Number);
        QTest::newRow("numbers and blanks") << column(blankEvery(3, number)) << int(JsonType::Number);
        QTest::newRow("booleans and empty cells")
            << column([&](int r) { return r % 4 == 3 ? QString() : boolean(r); }) << int(JsonType::Boolean);
        // Spaces count differently for the two types: among numbers a cell of spaces is passed
        // over as blank, among booleans it turns the column into String. Truly empty cells are
        // passed over in both.
        QTest::newRow("a space-only cell among booleans")
            << column(lastIs(" ", boolean)) << int(JsonType::String);
        QTest::newRow("a late non-number") << column(lastIs("n/a", number)) << int(JsonType::String);
        QTest::newRow("a late non-boolean") << column(lastIs("yes", boolean)) << int(JsonType::String);
        QTest::newRow("a late boolean among numbers")
            << column(lastIs("true", number)) << int(JsonType::String);
        // The ranges before the last see only blanks and must not settle on String for the column,
        // as a wholly blank column would.
        QTest::newRow("one number, in the last range")
            << column(only(rowCount - 1, "3")) << int(JsonType::Number);
        QTest::newRow("one boolean, in the first row") << column(only(0, "false")) << int(JsonType::Boolean);
        QTest::newRow("all blank") << column(only(-1, QString())) << int(JsonType::String);
        QTest::newRow("all spaces") << column([](int) { return QString(" "); }) << int(JsonType::String);
    }

    // The type pass shared out in ranges of rows over several threads decides as one pass does,
    // on a table of rows and on one in blocks of text, and the files written are the same.
    void jsonSharedTypePassMatchesOnePass()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, type);
        QList<QStringList> rows;
        for (int r = 0; r < cells.size(); ++r)
            rows.append({QString("t%1").arg(r), cells.at(r), QString::number(r)});
        const Dataset rowTable = table({"text", "subject", "n"}, rows);
        const QMap<int, JsonType> expected {
            {0, JsonType::String}, {1, JsonType(type)}, {2, JsonType::Number}};

        // A reference into the running context: what is assigned through it takes effect for the
        // writer at once, which is why a copy of the earlier values is kept.
        RunContext::ParallelWriting &chosen = RunContext::current().parallelWriting;
        const RunContext::ParallelWriting earlier = chosen;
        for (const bool blocks : {false, true}) {
            m_data = blocks ? TransformFixture::inTextBlocks(rowTable) : rowTable;
            QByteArray onePassBytes;
            for (const bool shared : {false, true}) {
                // The highest int keeps the 40 rows below the limit, so one pass decides; 0 lets
                // any table be shared out.
                chosen.minimumRows = shared ? 0 : std::numeric_limits<int>::max();
                chosen.threads = 3;
                OutputNodeWriter w = writer(FileType::Json, QString("types%1.json").arg(shared));
                const QMap<int, JsonType> types = w.resolvedJsonTypes();
                const bool written = w.write(m_data);
                // Put back before the comparisons, because a failing one leaves the function and
                // later tests would run with these limits.
                chosen = earlier;
                QCOMPARE(types, expected);
                QVERIFY(written);
                // The unshared run comes first and provides the bytes that the shared run must
                // match. This is done once for each of the two table forms.
                if (!shared)
                    onePassBytes = fileBytes(w.path);
                else
                    QCOMPARE(fileBytes(w.path), onePassBytes);
            }
        }
    }

    void jsonTypeFailuresAreListed()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 8; ++i)
            rows.append(QStringList {QString("v%1").arg(i)});
        m_data = table({"n"}, rows);
        OutputNodeWriter w = writer(FileType::Json, "fail.json");
        w.options.jsonTypes = JsonTypesMode::Manual;
        // The types are stored by column id, so m_data must already hold the final table when this
        // is called.
        w.options.setJsonColumnTypes({JsonType::Number}, &m_data);
        QVERIFY(w.write(m_data));
        // All 8 values fail as numbers. The first five are listed one by one, then come a line for
        // the other 3 and an empty line, which makes 7.
        QCOMPARE(m_warnings.size(), 5 + 2);
        QCOMPARE(m_warnings.at(5), QString("+ 3 other JSON type issues"));
        QCOMPARE(m_warnings.at(6), QString());
        // The explanation belongs to the automatic choice and must not appear when the types were
        // set by hand.
        QVERIFY(!m_info.contains("Value types=Automatic sets JSON column types as:"));
    }

    void excelOutputsGoThroughTheSpreadsheetLayer()
    {
        struct Call
        {
            QString sheet;
            bool update = false;
            bool append = false;
            QMap<int, ExcelCellType> formats;
        };
        // The fake access below keeps a reference to this list, so the list has to outlive every
        // write made through it.
        QList<Call> calls;
        OutputExcelAccess access;
        // Stands in for the real sheet writer and only notes what it is asked to do. Returning
        // true makes write() go on as after a success, though no workbook is created.
        access.writeSheet
            = [&calls](FileType, const QString &, const QString &sheet, bool update, bool append,
                       const Dataset &, const QMap<int, ExcelCellType> &formats, const QMap<int, QString> &,
                       bool, QString *, ProgressSink *, QStringList *) {
                  calls.append(Call {sheet, update, append, formats});
                  return true;
              };
        setOutputExcelAccess(access);
        OutputNodeWriter w = writer(FileType::ExcelXlsx, "book.xlsx");
        QVERIFY(w.write(m_data));
        // The same writer is used again with another mode and sheet, so the recorded paths of both
        // calls add up.
        w.options.writeMode = WriteMode::Append;
        w.sheet = "S";
        QVERIFY(w.write(m_data));
        // Takes the fake out again; the tests further down need the real spreadsheet layer to
        // write and read workbooks.
        setOutputExcelAccess({});

        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].sheet, QString("Morvane"));
        // The default overwrite replaces one sheet within the book, so it asks for an update
        // without append. Append mode asks for both.
        QVERIFY(calls[0].update && !calls[0].append);
        // Column a holds 1 and 2 and becomes Number, column b holds x and y and becomes Text.
        QCOMPARE(calls[0].formats,
                 (QMap<int, ExcelCellType> {{0, ExcelCellType::Number}, {1, ExcelCellType::Text}}));
        QVERIFY(calls[1].update && calls[1].append);
        // For workbooks the recorded path names the sheet in brackets, which keeps two sheets of
        // one file apart.
        QCOMPARE(w.writtenPaths, QStringList({filePath("book.xlsx[Morvane]"), filePath("book.xlsx[S]")}));
        QVERIFY(m_info.contains("Formatting=Automatic sets Excel column formats as:"));
        QVERIFY(m_info.contains("b: Text"));
    }

    void excelAutomaticFormatsKeepLeadingZeros_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("type");
        // 150 plain numbers followed by "0042": every row has to be looked at, as the one code
        // that would lose its zeros comes last.
        QStringList lateCode;
        for (int i = 1; i <= 150; ++i)
            lateCode.append(QString::number(i));
        lateCode.append("0042");
        QTest::newRow("postcodes") << QStringList {"00123", "01234", "07001"} << int(ExcelCellType::Text);
        QTest::newRow("a code after the rows the type is guessed from")
            << lateCode << int(ExcelCellType::Text);
        // A zero right after a minus sign counts as leading too, since "-012" would turn into -12
        // as a number.
        QTest::newRow("signed") << QStringList {"5", "-012"} << int(ExcelCellType::Text);
        // A lone zero or a zero before the decimal point loses nothing as a number, so these
        // values must not force the column to Text.
        QTest::newRow("zeros and fractions")
            << QStringList {"0", "0.5", "-0.25", "10"} << int(ExcelCellType::Number);
    }

    // A code such as a postcode reads back with its zeros, in every row.
    void excelAutomaticFormatsKeepLeadingZeros()
    {
        QFETCH(QStringList, values);
        QFETCH(int, type);
        QList<QStringList> rows;
        for (const QString &value : values)
            rows.append({value});
        m_data = table({"zip"}, rows);
        OutputNodeWriter w = writer(FileType::ExcelXlsx, "zip.xlsx");
        QMap<int, QString> dateFormats;
        QCOMPARE(w.resolvedExcelFormats(dateFormats), (QMap<int, ExcelCellType> {{0, ExcelCellType(type)}}));
        QVERIFY(w.write(m_data));
        // Reading back is checked only for Text, where each cell has to match its input character
        // for character.
        if (ExcelCellType(type) != ExcelCellType::Text)
            return;
        Dataset back;
        int emptyRows = 0, hiddenColumns = 0, hiddenRows = 0;
        QString error;
        // Passing 1 takes the header off, so the cells collected below are the values alone.
        QVERIFY(readExcelSheet(FileType::ExcelXlsx, w.path, "Morvane", false, false, false, 1, false, false,
                               back, emptyRows, hiddenColumns, hiddenRows, error, nullptr));
        QStringList cells;
        for (int r = 0; r < back.rowCount(); ++r)
            cells.append(back.cell(RowIndex(r), ColumnIndex(0)));
        QCOMPARE(cells, values);
    }

    void workbooksKeepTheirSheetsAndHeaders()
    {
        OutputNodeWriter w = writer(FileType::ExcelXlsx, "real.xlsx");
        QVERIFY(w.write(m_data));
        QCOMPARE(excelSheetNames(FileType::ExcelXlsx, w.path), QStringList {"Morvane"});

        // Appending to a sheet that is not there yet writes the header once.
        w.options.writeMode = WriteMode::Append;
        // The sheet does not exist at the first append, which creates it with a header; the second
        // append finds it there and adds only its rows.
        w.sheet = "S2";
        QVERIFY(w.write(m_data));
        QVERIFY(w.write(m_data));
        // Writing the new sheet must keep the one already in the book, and keep it in first place.
        QCOMPARE(excelSheetNames(FileType::ExcelXlsx, w.path), QStringList({"Morvane", "S2"}));
        Dataset back;
        int emptyRows = 0;
        int hiddenColumns = 0;
        int hiddenRows = 0;
        QString error;
        QVERIFY(readExcelSheet(FileType::ExcelXlsx, w.path, "S2", false, false, false, 0, false, false, back,
                               emptyRows, hiddenColumns, hiddenRows, error, nullptr));
        QStringList cells;
        for (int r = 0; r < back.rowCount(); ++r)
            cells.append(back.row(RowIndex(r)).join(','));
        // The header row is left in by the 0 above, so a second header from the second append
        // would show up between the two pairs of rows.
        QCOMPARE(cells, QStringList({"a,b", "1,x", "2,y", "1,x", "2,y"}));
    }

    void relativeStyleTemplateInAnUnsavedDocumentIsSkipped()
    {
        OutputExcelAccess access;
        access.writeSheet = [](FileType, const QString &, const QString &, bool, bool, const Dataset &,
                               const QMap<int, ExcelCellType> &, const QMap<int, QString> &, bool, QString *,
                               ProgressSink *, QStringList *) { return true; };
        bool templateAsked = false;
        // Only notes whether the template step was reached, so the test can tell a skipped
        // template from one that was applied.
        access.applyStyleTemplate = [&templateAsked](FileType, const QString &, const QString &, FileType,
                                                     const QString &, const QString &, QString *) {
            templateAsked = true;
            return true;
        };
        setOutputExcelAccess(access);
        OutputNodeWriter w = writer(FileType::ExcelXlsx, "styled.xlsx");
        w.options.useStyleTemplate = true;
        // A relative path can only be resolved against the folder of a saved document, and this
        // writer was given none.
        w.options.styleTemplatePath = "style.xlsx[S]";
        QVERIFY(w.write(m_data));
        setOutputExcelAccess({});
        QVERIFY(!templateAsked);
        // The skipped template costs only a warning: write() has already returned true, so the
        // data counts as written.
        QCOMPARE(m_warnings,
                 QStringList {"Relative file path for 'style.xlsx[S]', but .transform not saved for it "
                              "to be relative to."});
    }

    void longWritesReportProgress()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 100000; ++i)
            rows.append(QStringList {QString::number(i), "v"});
        m_data = table({"a", "b"}, rows);
        // Declared before the writer, which keeps its address, so the log is still there for as
        // long as the writer can report to it.
        ProgressLog log;
        OutputNodeWriter w = writer(FileType::DelimitedText, "long.csv");
        w.progress = &log;
        QVERIFY(w.write(m_data));
        // Only a lower bound is set, which leaves the writer free to choose its step. The
        // fractions may repeat but never go back, and the last must be exactly 1.0, so that a
        // progress display ends full.
        QVERIFY(log.fractions.size() >= 50);
        QCOMPARE(log.fractions.last(), 1.0);
        QVERIFY(std::is_sorted(log.fractions.cbegin(), log.fractions.cend()));
    }
};

MORVANE_TEST(TestOutputNodeWriter)
#include "test_outputnodewriter.moc"
