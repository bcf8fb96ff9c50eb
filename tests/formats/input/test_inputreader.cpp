/*
 * Checks the path of an input from its source to the finished table: opening and decoding, the
 * step that cleans each row, and the steps after reading such as header, schema and column
 * identities. A test builds InputOptions and an InputSource, calls FakeInputContext::read and
 * looks at the table, the status, the messages and the recorded order of calls. The failure tests
 * also steer settings shared through RunContext::current(), excelSheetReader() and appSettings():
 * an allocation that fails, a stub for the workbook reader, a memory ceiling of nothing. Since
 * these outlive a test method, cleanup() puts several of them back after each run.
 */
#include "core/dataset.h"
#include "core/runcontext.h"
#include "fakeinputcontext.h"
#include "formats/excelaccess.h"
#include "formats/input/delimitedreader.h"
#include "formats/input/excelreadhook.h"
#include "formats/input/inputreader.h"
#include "pipereading.h"
#include "services/settings.h"
#include "testdatadir.h"
#include "treereadhelpers.h"

#include "testregistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <sys/stat.h>

#include <exception>
#include <new>

namespace {

// The macro must expand to a string literal, because the compiler joins it to "/input/" before
// QStringLiteral sees it.
QString inputFixture(const QString &name)
{
    return QStringLiteral(MORVANE_TEST_DATA "/input/") + name;
}

InputSource fileSource(const QString &path, FileType type = FileType::DelimitedText)
{
    InputSource source;
    source.path = path;
    source.fileType = type;
    return source;
}

// The text skips decoding. The delimiter is left at its default, so a test that depends on commas
// sets it on the source it gets back.
InputSource clipboardSource(const QString &text, FileType type = FileType::DelimitedText)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.fileType = type;
    source.text = text;
    return source;
}

// The header, if there is one, comes first as an ordinary line, so a header taken for data or the
// reverse is not visible in this list alone. Tests where that matters check hasHeader() or the row
// count as well.
QStringList headerAndRowTexts(const Dataset &data)
{
    QStringList rows;
    if (data.hasHeader())
        rows.append(data.headerList().join(QLatin1Char('|')));
    for (int r = 0; r < data.rowCount(); ++r)
        rows.append(data.row(RowIndex(r)).join(QLatin1Char('|')));
    return rows;
}

// The stop at the memory ceiling, as the node throws it.
struct CeilingStop : std::exception
{
};

// The tests look for this as a whole entry of info(), so the wording and the line feed at the end
// have to match exactly.
const QString automaticEncodingNote
    = QStringLiteral("Encoding=Automatic guesses 'UTF-8'. Set 'Encoding' option to change.\n");

} // namespace

// Source choice, decoding, the row step and the steps after reading.
class TestInputReader : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void emptySourceIsUpToDate_data();
    void emptySourceIsUpToDate();
    void stopRequestedDoesNothing();
    void unreadableFiles_data();
    void unreadableFiles();
    void extensionOfAnotherType();

    void encodings_data();
    void encodings();
    void jsonIgnoresEncodingOption();
    void invalidUtf8IsAWarning();

    void rowStep_data();
    void rowStep();
    void widestRowSetsWidth();

    void headerOptionResolvedOnce_data();
    void headerOptionResolvedOnce();
    void stepsAfterReadingInOrder();
    void emptyColumnsRemovedAfterIdentities();
    void duplicateHeaderReported();

    void spreadsheetRoute_data();
    void spreadsheetRoute();
    void spreadsheetFailure();
    void spreadsheetReaderBelongsToItsRun();

    void allocationFailure_data();
    void allocationFailure();
    void ceilingStopPassesThrough();
    void longRowRefusedBeforeItIsHeld_data();
    void longRowRefusedBeforeItIsHeld();
    void recordsOfNewKeysRefused_data();
    void recordsOfNewKeysRefused();
    void wholeTextRefusedBeforeItIsHeld_data();
    void wholeTextRefusedBeforeItIsHeld();
    void notRegularFiles_data();
    void notRegularFiles();
    void pipeReadsAsTheFile_data();
    void pipeReadsAsTheFile();
    void progressOfLongReads_data();
    void progressOfLongReads();
    void estimateCountsUtf16Characters();
};

// Qt Test calls this after each test and each data row, also when a check failed and the test
// returned early. The probe and the stub readers of several tests hold references to local
// variables of the method that set them, so leaving one in place would let the next read call into
// a dead stack frame.
void TestInputReader::cleanup()
{
    RunContext::current().allocationProbe = nullptr;
    RunContext::current().parallelReading = {};
    excelSheetReader() = readExcelSheet;
    appSettings()->setInputFileExtensions(QMap<QString, int>());
}

// A source that names nothing to read is a finished, empty input and not an error.
void TestInputReader::emptySourceIsUpToDate_data()
{
    QTest::addColumn<int>("medium");
    QTest::newRow("file without path") << int(SourceKind::File);
    QTest::newRow("clipboard without text") << int(SourceKind::Clipboard);
}

void TestInputReader::emptySourceIsUpToDate()
{
    QFETCH(int, medium);
    InputOptions options;
    InputSource source;
    source.medium = SourceKind(medium);
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QVERIFY(node.dataset().hasNoColumns());
    QVERIFY(node.warnings().isEmpty());
    QVERIFY(node.info().isEmpty());
    // Nodes further down still have to learn that the input is now empty, so the notification is
    // expected even though nothing was read.
    QVERIFY(node.calls.contains(QStringLiteral("processDownstreamItems")));
}

void TestInputReader::stopRequestedDoesNothing()
{
    InputOptions options;
    FakeInputContext node;
    node.stopRequested = true;
    node.read(options, clipboardSource(QStringLiteral("a,b\n")));
    // The stop is looked at before the first recorded call. The node therefore keeps the status it
    // had, and nothing is started that would have to be ended.
    QVERIFY(node.calls.isEmpty());
    QCOMPARE(node.status(), NodeStatus::NeedsUpdating);
}

// The second column tells whether the error status is passed on. It is for a blocked extension and
// for a folder, but not for a file that isn't there.
void TestInputReader::unreadableFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("propagated");
    QTest::addColumn<QString>("warning");
    const QString missing = inputFixture(QStringLiteral("missing.csv"));
    QTest::newRow("missing") << missing << false << QStringLiteral("File '%1' not found").arg(missing);
    const QString blocked = inputFixture(QStringLiteral("blocked.exe"));
    QTest::newRow("blocked extension")
        << blocked << true
        << QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1")
               .arg(blocked);
    const QString folder = QStringLiteral(MORVANE_TEST_DATA "/input");
    QTest::newRow("folder") << folder << true << QStringLiteral("Unable to read '%1'.").arg(folder);
}

void TestInputReader::unreadableFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, propagated);
    QFETCH(QString, warning);
    InputOptions options;
    FakeInputContext node;
    node.read(options, fileSource(path));
    QCOMPARE(node.status(), NodeStatus::Error);
    QCOMPARE(node.lastPropagate, propagated);
    QCOMPARE(node.warnings(), QStringList {warning});
    // After a failure the table is empty, downstream items are not processed and the watching of
    // the file is not stopped. The list of warnings was compared as a whole, so a second message
    // would fail the test too.
    QVERIFY(node.dataset().hasNoColumns());
    QVERIFY(!node.calls.contains(QStringLiteral("processDownstreamItems")));
    QVERIFY(!node.calls.contains(QStringLiteral("stopWatching")));
}

// The setting ties txt to fixed width while the source asks for delimited text. The type asked for
// wins and the two columns are read; the mismatch is reported as a warning and leaves the status
// alone.
void TestInputReader::extensionOfAnotherType()
{
    appSettings()->setInputFileExtensions({{QStringLiteral("txt"), int(FileType::FixedWidth)}});
    const QString path = inputFixture(QStringLiteral("extension.txt"));
    InputOptions options;
    FakeInputContext node;
    node.read(options, fileSource(path));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(headerAndRowTexts(node.dataset()),
             (QStringList {QStringLiteral("name|amount"), QStringLiteral("a|1")}));
    QCOMPARE(
        node.warnings(),
        QStringList {QStringLiteral("'%1' extension is 'txt' but file type is Delimited text.").arg(path)});
}

// The files hold the same two rows in different encodings, so one expected table serves for the
// whole list. The letters used have the same byte values in ISO-8859-1 and windows-1252, which is
// why one file can be read under both names.
void TestInputReader::encodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("UTF-8 with mark") << "utf8-bom.csv"
                                     << "Automatic" << QStringList();
    QTest::newRow("UTF-16LE with mark") << "utf16le-bom.csv"
                                        << "Automatic" << QStringList();
    QTest::newRow("UTF-16BE with mark") << "utf16be-bom.csv"
                                        << "Automatic" << QStringList();
    QTest::newRow("UTF-32LE with mark") << "utf32le-bom.csv"
                                        << "Automatic" << QStringList();
    QTest::newRow("ISO-8859-1") << "latin1.csv"
                                << "ISO-8859-1" << QStringList();
    QTest::newRow("windows-1252") << "latin1.csv"
                                  << "windows-1252" << QStringList();
    // An unknown name leads to a warning and a read as UTF-8, and the byte-order mark still has to
    // go: left in, it would stick to "name" in the header.
    QTest::newRow("unknown name reads UTF-8")
        << "utf8-bom.csv"
        << "no-such-codec"
        << QStringList {QStringLiteral("Unknown encoding 'no-such-codec'. Read as 'UTF-8'.")};
}

void TestInputReader::encodings()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFETCH(QStringList, warnings);
    InputOptions options;
    options.quoting = Quoting::Quoted;
    InputSource source = fileSource(inputFixture(file));
    source.encoding = encoding;
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(headerAndRowTexts(node.dataset()),
             (QStringList {QStringLiteral("name|city"), QString::fromUtf8("Zoë|Köln")}));
    QCOMPARE(node.warnings(), warnings);
    // The note belongs to a guess. It must be missing when an encoding was named, also when that
    // name was unknown and UTF-8 was used in its place.
    QCOMPARE(node.info().contains(automaticEncodingNote), encoding == QLatin1String("Automatic"));
}

void TestInputReader::invalidUtf8IsAWarning()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("latin1.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 0xEB opens a sequence of three bytes in UTF-8, but a comma follows. It becomes one
    // replacement character and the comma still separates the cells. 0xF6 can't start a sequence
    // and becomes the second, so the warning counts 2.
    file.write("name,city\nZo\xeb,K\xf6ln\n");
    file.close();
    InputOptions options;
    InputSource source = fileSource(path);
    source.encoding = QStringLiteral("Automatic");
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(headerAndRowTexts(node.dataset()),
             (QStringList {QStringLiteral("name|city"), QString::fromUtf8("Zo\uFFFD|K\uFFFDln")}));
    QCOMPARE(node.warnings(),
             QStringList {QStringLiteral("2 byte sequence(s) in '%1' are not valid UTF-8 and were read as "
                                         "'\uFFFD'. Set 'Encoding' option to the file's encoding.")
                              .arg(path)});
}

void TestInputReader::jsonIgnoresEncodingOption()
{
    // A JSON file is decoded as UTF-8 with mark detection whatever the option names; the text
    // reaches the JSON reader intact.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first two bytes are the UTF-16LE mark. Decoding the file as plain UTF-8 without looking
    // at the mark would turn it into replacement characters.
    file.write(QByteArray("\xff\xfe")
               + QTextCodec::codecForName("UTF-16LE")->fromUnicode(QStringLiteral("[]")));
    file.close();
    InputOptions options;
    InputSource source = fileSource(path, FileType::Json);
    source.encoding = QStringLiteral("no-such-codec");
    FakeInputContext node;
    node.read(options, source);
    // Two messages must be missing: the note about a guessed encoding and the warning about an
    // unknown name. Both belong to an option that a JSON read doesn't use.
    QVERIFY(!node.info().contains(automaticEncodingNote));
    QVERIFY(!node.warnings().join(QString()).contains(QStringLiteral("Unknown encoding")));
}

void TestInputReader::rowStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<bool>("simplify");
    QTest::addColumn<bool>("ignoreEmpty");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("info");
    // A quoted cell keeps its tab, line feed and carriage return for the row step to see.
    const QString cell = QStringLiteral("\"  a\tb\r\nc  \"\n");
    // With both steps on, the blanks at the ends go, the tab becomes a space and CR LF together
    // becomes a single space, not two.
    QTest::newRow("trim and simplify")
        << cell << true << true << true << QStringList {"a b c"} << QStringList();
    // Simplifying replaces tabs and line breaks but does not shorten runs of spaces, so the two at
    // either end stay as long as trimming is off.
    QTest::newRow("simplify keeps runs of spaces")
        << cell << false << true << true << QStringList {"  a b c  "} << QStringList();
    QTest::newRow("trim only") << cell << true << false << true << QStringList {"a\tb\r\nc"} << QStringList();
    // Blanks outside ASCII: no-break space at the ends, line separator inside.
    const QString wide = QStringLiteral("\u00a0a\u2028b\u00a0,x\n");
    QTest::newRow("blanks outside ASCII")
        << wide << true << true << true << QStringList {"a b|x"} << QStringList();
    QTest::newRow("blanks outside ASCII, simplify only")
        << wide << false << true << true << QStringList {" a b |x"} << QStringList();
    // The blank row has two cells and the others one. Ignored, it must not widen the table, so the
    // rows stay "a" and "b". Kept, in the next case, it makes the table two columns wide and the
    // other rows get an empty second cell.
    QTest::newRow("row of blanks ignored")
        << QStringLiteral("a\n  ,\t\nb\n") << true << true << true << QStringList {"a", "b"}
        << QStringList {"1 empty row(s) ignored"};
    QTest::newRow("row of blanks kept") << QStringLiteral("a\n  ,\t\nb\n") << true << true << false
                                        << QStringList {"a|", "|", "b|"} << QStringList();
}

void TestInputReader::rowStep()
{
    QFETCH(QString, text);
    QFETCH(bool, trim);
    QFETCH(bool, simplify);
    QFETCH(bool, ignoreEmpty);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, info);
    InputOptions options;
    options.headerOption = 0;
    // Quoted is needed for the cells with line breaks: without it the CR LF inside the cell would
    // end the row.
    options.quoting = Quoting::Quoted;
    options.trimWhitespace = trim;
    options.simplifyWhitespace = simplify;
    options.ignoreEmptyRows = ignoreEmpty;
    InputSource source = clipboardSource(text);
    source.delimiter = Delimiter::Comma;
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(headerAndRowTexts(node.dataset()), rows);
    QCOMPARE(node.info(), info);
}

void TestInputReader::widestRowSetsWidth()
{
    InputOptions options;
    options.headerOption = 0;
    options.quoting = Quoting::Quoted;
    InputSource source = clipboardSource(QStringLiteral("a\nb,c,d\ne,f\n"));
    source.delimiter = Delimiter::Comma;
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.dataset().columnCount(), 3);
    // The second row sets the width of 3. The row before it, already read at that point, and the
    // shorter one after it are both filled up with empty cells.
    QCOMPARE(headerAndRowTexts(node.dataset()), (QStringList {"a||", "b|c|d", "e|f|"}));
}

// In headerOption 2 stands for undecided, 1 for a header and 0 for none. A read that succeeds
// replaces the 2 by its answer; a read that fails has seen no first row and must leave the 2 for
// the next attempt.
void TestInputReader::headerOptionResolvedOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("resolved");
    QTest::newRow("names first") << "name,city\nAnn,Oslo\n" << QString() << 1;
    QTest::newRow("number first") << "1,Oslo\n2,Rome\n" << QString() << 0;
    QTest::newRow("failed read keeps the question")
        << QString() << inputFixture(QStringLiteral("missing.csv")) << 2;
}

void TestInputReader::headerOptionResolvedOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(int, resolved);
    InputOptions options;
    options.headerOption = 2;
    const InputSource source = path.isEmpty() ? clipboardSource(text) : fileSource(path);
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(options.headerOption, resolved);
    QCOMPARE(node.dataset().hasHeader(), resolved == 1);

    // A later read keeps the decision without asking again.
    if (resolved != 2) {
        FakeInputContext again;
        // The first row here is numbers, which a new guess would take for data. After the names
        // case the option must still be 1, so this text shows that the stored answer is used and
        // not worked out again.
        again.read(options, clipboardSource(QStringLiteral("1,2\n3,4\n")));
        QVERIFY(!again.calls.contains(QStringLiteral("firstRowLooksLikeHeader")));
        QCOMPARE(options.headerOption, resolved);
    }
}

void TestInputReader::stepsAfterReadingInOrder()
{
    // A schema that refuses the data sets Error between the meta information and the identities.
    InputOptions options;
    options.schema.inUse = true;
    // The data has columns named "a" and no "x", so the schema's column is missing, and the action
    // chosen below turns that into an error.
    options.schema.columnNames = QStringList {QStringLiteral("x")};
    options.schema.missingColumnsAction = Schema::MissingTreatAsError;
    FakeInputContext node;
    node.read(options, clipboardSource(QStringLiteral("a,a\n1,2\n")));
    const QStringList expected {QStringLiteral("setStatus Updating"),
                                QStringLiteral("processingStart"),
                                QStringLiteral("setFractionProcessed 0"),
                                QStringLiteral("setStatus Up to date"),
                                QStringLiteral("addMetaInfo"),
                                QStringLiteral("setStatus Error"),
                                QStringLiteral("identifyColumns"),
                                QStringLiteral("duplicateHeaderReport"),
                                QStringLiteral("identifyColumns"),
                                QStringLiteral("setProcessingTime"),
                                QStringLiteral("processingEnd"),
                                QStringLiteral("applyDownstreamPendingParameters"),
                                QStringLiteral("repaintItem")};
    // Compares the complete sequence, so a step added, dropped or moved fails here. The node is up
    // to date before the schema sets the error, the identities are given on both sides of the
    // duplicate report, and after the error the last steps still run, with the pending parameters
    // applied and no processing of downstream items.
    QCOMPARE(node.calls, expected);
    QVERIFY(node.processingTimeMs >= 0);
    QVERIFY(node.lastProcessed.isValid());
}

void TestInputReader::emptyColumnsRemovedAfterIdentities()
{
    InputOptions options;
    options.ignoreEmptyColumns = true;
    FakeInputContext node;
    // Four columns, of which the second and the fourth are empty in the header and in the row.
    node.read(options, clipboardSource(QStringLiteral("a,,c,\n1,,3,\n")));
    QCOMPARE(headerAndRowTexts(node.dataset()), (QStringList {"a|c", "1|3"}));
    // The identity of "c" keeps the 3 of its place in the file although it is now the second
    // column. If the empty columns went first it would be numbered 2, and its identity would
    // change whenever an empty column came or went.
    QCOMPARE(node.dataset().columnIds(), (QList<ColumnId> {ColumnId(1, 1), ColumnId(1, 3)}));
    QVERIFY(node.info().contains(QStringLiteral("2 empty column(s) ignored")));
}

void TestInputReader::duplicateHeaderReported()
{
    InputOptions options;
    FakeInputContext node;
    node.read(options, clipboardSource(QStringLiteral("a,b,a\n1,2,3\n")));
    QCOMPARE(node.warnings(),
             QStringList {QStringLiteral("Duplicate column header names:\n'a' occurs 2 times\n")});

    // The same text without a header: "a,b,a" is now a row of data, where equal values are normal,
    // so the check for duplicate names must not even be called.
    options.headerOption = 0;
    FakeInputContext withoutHeader;
    withoutHeader.read(options, clipboardSource(QStringLiteral("a,b,a\n1,2,3\n")));
    QVERIFY(withoutHeader.warnings().isEmpty());
    QVERIFY(!withoutHeader.calls.contains(QStringLiteral("duplicateHeaderReport")));
}

// The reader reports its counts through reference parameters. A message is expected for a count
// above zero, in a fixed order: hidden rows, hidden columns, empty rows.
void TestInputReader::spreadsheetRoute_data()
{
    QTest::addColumn<int>("emptyRows");
    QTest::addColumn<int>("hiddenColumns");
    QTest::addColumn<int>("hiddenRows");
    QTest::addColumn<QStringList>("info");
    QTest::newRow("all counts") << 1 << 2 << 3
                                << QStringList {"3 hidden row(s) ignored", "2 hidden column(s) ignored",
                                                "1 empty row(s) ignored"};
    QTest::newRow("none") << 0 << 0 << 0 << QStringList();
    QTest::newRow("hidden columns only") << 0 << 4 << 0 << QStringList {"4 hidden column(s) ignored"};
}

void TestInputReader::spreadsheetRoute()
{
    QFETCH(int, emptyRows);
    QFETCH(int, hiddenColumns);
    QFETCH(int, hiddenRows);
    QFETCH(QStringList, info);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The empty file is there so that the path exists. The stub below ignores the path and
    // supplies the rows itself, so no real workbook is needed.
    file.close();
    QString askedSheet;
    // The stub takes the place of the workbook reader in the current run. It uses the local
    // variables of this method by reference and so must not be called once the method has ended;
    // cleanup() puts readExcelSheet back.
    excelSheetReader()
        = [&](FileType, const QString &, const QString &sheet, bool, bool, bool, int, bool, bool,
              Dataset &dataset, int &empty, int &columns, int &rows, QString &, ProgressSink *) {
              askedSheet = sheet;
              dataset.setColumnCount(2);
              dataset.appendRow(QStringList {QStringLiteral("a"), QStringLiteral("b")}, true);
              dataset.appendRow(QStringList {QStringLiteral("1"), QStringLiteral("2")}, true);
              empty = emptyRows;
              columns = hiddenColumns;
              rows = hiddenRows;
              return true;
          };
    InputOptions options;
    options.watching = true;
    InputSource source = fileSource(path, FileType::ExcelXlsx);
    source.sheet = QStringLiteral("Sheet1");
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(askedSheet, QStringLiteral("Sheet1"));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(node.info(), info);
    QCOMPARE(headerAndRowTexts(node.dataset()), (QStringList {"a|b", "1|2"}));
    // Watching starts after a read that succeeded, because options.watching was set.
    // allocationFailure() checks the opposite for a read that failed.
    QVERIFY(node.calls.contains(QStringLiteral("watchFile %1").arg(path)));
}

void TestInputReader::spreadsheetFailure()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Returning false marks the failure, and the text in error becomes the node's one warning,
    // word for word.
    excelSheetReader() = [](FileType, const QString &, const QString &, bool, bool, bool, int, bool, bool,
                            Dataset &, int &, int &, int &, QString &error, ProgressSink *) {
        error = QStringLiteral("Sheet not found");
        return false;
    };
    InputOptions options;
    FakeInputContext node;
    node.read(options, fileSource(path, FileType::ExcelXls));
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(node.lastPropagate);
    QCOMPARE(node.warnings(), QStringList {QStringLiteral("Sheet not found")});
}

// A run started inside another (a preview while a batch runs) reads with its own reader, and the
// other run's reader is as it was once the inner run ends.
void TestInputReader::spreadsheetReaderBelongsToItsRun()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The inner lambda copies the cell, since the reader is stored and used long after readerOf
    // has returned. The cell it writes tells later which reader did the work.
    const auto readerOf = [](const QString &cell) -> ExcelSheetReader {
        return [cell](FileType, const QString &, const QString &, bool, bool, bool, int, bool, bool,
                      Dataset &dataset, int &, int &, int &, QString &, ProgressSink *) {
            dataset.setColumnCount(1);
            dataset.appendRow(QStringList {QStringLiteral("v")}, true);
            dataset.appendRow(QStringList {cell}, true);
            return true;
        };
    };
    const auto read = [&path] {
        InputOptions options;
        FakeInputContext node;
        node.read(options, fileSource(path, FileType::ExcelXlsx));
        return headerAndRowTexts(node.dataset());
    };
    // The context is declared before its scope, so the scope ends first and does not outlast the
    // context it points to.
    RunContext batch = RunContext::current().forNewRun();
    const RunContext::Scope batchScope(batch);
    excelSheetReader() = readerOf(QStringLiteral("batch"));
    {
        RunContext preview = RunContext::current().forNewRun();
        const RunContext::Scope previewScope(preview);
        // The preview has not set a reader yet and still reads "batch": a new run starts with the
        // reader of the run it is made from. The assignment on the next line then changes the
        // preview alone.
        QCOMPARE(read(), (QStringList {"v", "batch"}));
        excelSheetReader() = readerOf(QStringLiteral("preview"));
        QCOMPARE(read(), (QStringList {"v", "preview"}));
    }
    // Leaving the block ended the preview's scope, which makes the batch current again with the
    // reader it had before.
    QCOMPARE(read(), (QStringList {"v", "batch"}));
}

// The last column says which call of the probe throws. Six text types from two sources give 12
// cases that fail at the first call, three file types fail at the third, and the workbook adds one
// more.
void TestInputReader::allocationFailure_data()
{
    QTest::addColumn<int>("medium");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("failingCall");
    const QList<FileType> textTypes {FileType::DelimitedText, FileType::FixedWidth, FileType::PlainText,
                                     FileType::Json,          FileType::Xml,        FileType::VCard};
    for (const FileType type : textTypes) {
        for (const SourceKind medium : {SourceKind::File, SourceKind::Clipboard}) {
            QTest::addRow("%s %s on entry", qPrintable(sourceKindName(medium, false)),
                          qPrintable(fileTypeName(type)))
                << int(medium) << int(type) << 1;
        }
    }
    for (const FileType type : {FileType::DelimitedText, FileType::FixedWidth, FileType::PlainText}) {
        // By the third call some rows have been read, so these cases show that a table begun
        // before the failure is thrown away and not left half filled.
        QTest::addRow("file %s after rows", qPrintable(fileTypeName(type)))
            << int(SourceKind::File) << int(type) << 3;
    }
    QTest::newRow("spreadsheet") << int(SourceKind::File) << int(FileType::ExcelXlsx) << 1;
}

void TestInputReader::allocationFailure()
{
    QFETCH(int, medium);
    QFETCH(int, type);
    QFETCH(int, failingCall);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.dat"));
    const QString text = QStringLiteral("a,b\n1,2\n3,4\n5,6\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    excelSheetReader() = [](FileType, const QString &, const QString &, bool, bool, bool, int, bool, bool,
                            Dataset &, int &, int &, int &, QString &, ProgressSink *) { return true; };
    int calls = 0;
    // Stands in for memory running out: the probe is called from inside the read and throws the
    // exception that a failed new would throw. It counts in a local variable, so cleanup() has to
    // remove it before another read.
    RunContext::current().allocationProbe = [&] {
        if (++calls == failingCall)
            throw std::bad_alloc();
    };

    InputOptions options;
    options.watching = true;
    const InputSource source = SourceKind(medium) == SourceKind::File ? fileSource(path, FileType(type))
                                                                      : clipboardSource(text, FileType(type));
    FakeInputContext node;
    node.read(options, source);
    const QString name = SourceKind(medium) == SourceKind::File ? path : QStringLiteral("Clipboard");
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(node.lastPropagate);
    QVERIFY(node.dataset().hasNoColumns());
    // The exception must not leave read(): it ends as a message with the name of the file, or
    // "Clipboard" where there is no path. The closing steps still run, and watching is neither
    // started nor stopped.
    QVERIFY(node.warnings().contains(QStringLiteral("'%1' is too big for Morvane to read.").arg(name)));
    QVERIFY(node.calls.contains(QStringLiteral("identifyColumns")));
    QVERIFY(node.calls.contains(QStringLiteral("processingEnd")));
    QVERIFY(!node.calls.contains(QStringLiteral("watchFile %1").arg(path)));
    QVERIFY(!node.calls.contains(QStringLiteral("stopWatching")));
}

void TestInputReader::ceilingStopPassesThrough()
{
    InputOptions options;
    options.quoting = Quoting::Quoted;
    FakeInputContext node;
    node.onFraction = [](double) { throw CeilingStop(); };
    // A quoted read reports each 50,000 characters, as progressOfLongReads_data() expects, so
    // 60,000 are enough for a report within the text.
    const InputSource source = clipboardSource(QString(60000, QLatin1Char('a')));
    bool stopped = false;
    try {
        node.read(options, source);
    } catch (const CeilingStop &) {
        stopped = true;
    }
    // Only a failed allocation is turned into a message. Another exception has to reach the
    // caller, and processingEnd must then be missing, because the read was left in the middle.
    QVERIFY(stopped);
    QVERIFY(!node.calls.contains(QStringLiteral("processingEnd")));
}

void TestInputReader::recordsOfNewKeysRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    QString json = QStringLiteral("[");
    QString flat = QStringLiteral("<rows>");
    QString trees = QStringLiteral("<rows>");
    // With 8,000 records and a new key in each, a full table would have 8,000 rows of 8,000
    // columns, 64 million cells, from a text of well under a megabyte. The size of the file
    // therefore says little about the memory needed.
    for (int key = 0; key < 8000; ++key) {
        json += QStringLiteral("%1{\"k%2\":\"v\"}").arg(key > 0 ? "," : "").arg(key);
        flat += QStringLiteral("<r><k%1>v</k%1></r>").arg(key);
        // The attribute on the record is what keeps it from counting as flat, so this text takes
        // the way through trees instead of the way for flat records.
        trees += QStringLiteral("<r a=\"1\"><k%1>v</k%1></r>").arg(key);
    }
    QTest::newRow("JSON records") << int(FileType::Json) << json + ']';
    QTest::newRow("flat XML records") << int(FileType::Xml) << flat + "</rows>";
    QTest::newRow("XML records read as trees") << int(FileType::Xml) << trees + "</rows>";
}

// Each record of a key of its own widens every row of the table the read makes: a row holds only
// the cells up to its value, and the rows as wide as the header are refused, with their size,
// before they pass what the ceiling leaves.
void TestInputReader::recordsOfNewKeysRefused()
{
    QFETCH(int, type);
    QFETCH(QString, text);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("records"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
    file.close();
    // Stays in force until the method ends, so the read below runs under the low ceiling.
    const LowMemoryCeiling ceiling(0.05);
    FakeInputContext node;
    readFileOfType(node, FileType(type), path);
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(!node.dataset().hasRows());
    // One amount with its unit. The lookahead refuses a plain "0 " at the start, so a message that
    // says 0 kB does not match. The numbers themselves depend on the machine and are left open.
    const QString amount = QStringLiteral("(?!0 )[0-9][0-9.,]* (GB|MB|kB)");
    // The path is filled in first and then escaped, so dots and slashes in it match literally. The
    // call of arg at the end belongs to the second literal alone and fills both of its %1 places
    // with the pattern for an amount.
    const QRegularExpression refusal(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(
            QStringLiteral("'%1' is too big for Morvane to read: its records make ").arg(path))
        + QStringLiteral(
              "[0-9,]+ rows of [0-9,]+ columns or more \\(about %1\\), more than the %1 left under "
              "the memory ceiling\\.")
              .arg(amount)));
    QCOMPARE(node.warnings().size(), 1);
    QVERIFY2(refusal.match(node.warnings().first()).hasMatch(), qPrintable(node.warnings().first()));
}

void TestInputReader::longRowRefusedBeforeItIsHeld_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("parallel");
    QTest::addColumn<int>("lineLength");

    // With nothing left under the ceiling a row may still have a million characters.
    const int tooLong = 3 << 20;
    const int fitting = 1 << 19;
    for (const int length : {tooLong, fitting}) {
        const QString size = length == tooLong ? QStringLiteral("3 M") : QStringLiteral("512 K");
        QTest::addRow("quoted, in parallel, %s", qPrintable(size))
            << int(FileType::DelimitedText) << int(Quoting::Quoted) << true << length;
        QTest::addRow("quoted, one pass, %s", qPrintable(size))
            << int(FileType::DelimitedText) << int(Quoting::Quoted) << false << length;
        QTest::addRow("unquoted, %s", qPrintable(size))
            << int(FileType::DelimitedText) << int(Quoting::Unquoted) << false << length;
        QTest::addRow("plain text, %s", qPrintable(size))
            << int(FileType::PlainText) << int(Quoting::Automatic) << false << length;
        QTest::addRow("fixed width, %s", qPrintable(size))
            << int(FileType::FixedWidth) << int(Quoting::Automatic) << false << length;
    }
}

void TestInputReader::longRowRefusedBeforeItIsHeld()
{
    QFETCH(int, type);
    QFETCH(int, quoting);
    QFETCH(bool, parallel);
    QFETCH(int, lineLength);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("line.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a,b\n");
    // No line break follows, so the reader can't know the length of the row before it reaches the
    // end of the file.
    file.write(QByteArray(lineLength, 'x'));
    file.close();
    // The setting is shared by the whole program and cleanup() does not restore it. It is put back
    // right after the read and before the first check, because a check that fails leaves the
    // method at once.
    const double ceiling = appSettings()->maxMemoryUsage();
    appSettings()->setMaxMemoryUsage(0.0);
    RunContext::current().parallelReading = {};
    if (parallel) {
        // A minimum of 0 lets even this small file be read in parallel. In chunks of 65,536 bytes
        // the long line covers about 48 of them and the shorter one about 8, so its length has to
        // be added up over chunks.
        RunContext::current().parallelReading.minimumBytes = 0;
        RunContext::current().parallelReading.chunkBytes = 1 << 16;
    }

    InputOptions options;
    options.quoting = Quoting(quoting);
    options.headerOption = 0;
    FakeInputContext node;
    node.read(options, fileSource(path, FileType(type)));
    appSettings()->setMaxMemoryUsage(ceiling);
    RunContext::current().parallelReading = {};

    if (lineLength < (1 << 20)) {
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        // The header is switched off, so "a,b" is a row too and the long line has index 1. Its
        // cell must have the full length: a row that is accepted must not be cut.
        QCOMPARE(node.dataset().rowCount(), 2);
        QCOMPARE(node.dataset().cell(RowIndex(1), ColumnIndex(0)).size(), lineLength);
        return;
    }
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(node.dataset().hasNoColumns());
    QVERIFY2(node.warnings().contains(QStringLiteral("'%1' is too big for Morvane to read.").arg(path)),
             qPrintable(node.warnings().join('\n')));
}

// JSON that is no array of flat records, vCard, and XML that declares entities are read whole:
// a text longer than the ceiling leaves room for is refused as it is read, before it is held.
void TestInputReader::wholeTextRefusedBeforeItIsHeld_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("length");

    const int tooLong = 3 << 20;
    const int fitting = 1 << 19;
    // The heads open a value that is then filled with x and never closed, which keeps the readers
    // collecting text up to the end of the file. The entity in the XML case is what makes that
    // file one to be read whole.
    for (const int length : {tooLong, fitting}) {
        const QString size = length == tooLong ? QStringLiteral("3 M") : QStringLiteral("512 K");
        QTest::addRow("JSON, %s", qPrintable(size))
            << int(FileType::Json) << QByteArray("{\"a\":\"") << length;
        QTest::addRow("vCard, %s", qPrintable(size))
            << int(FileType::VCard) << QByteArray("BEGIN:VCARD\nN:") << length;
        QTest::addRow("XML with entities, %s", qPrintable(size))
            << int(FileType::Xml) << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r><x>&e;") << length;
    }
}

void TestInputReader::wholeTextRefusedBeforeItIsHeld()
{
    QFETCH(int, type);
    QFETCH(QByteArray, head);
    QFETCH(int, length);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("whole.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(head);
    file.write(QByteArray(length, 'x'));
    file.close();
    const double ceiling = appSettings()->maxMemoryUsage();
    appSettings()->setMaxMemoryUsage(0.0);
    InputOptions options;
    FakeInputContext node;
    node.read(options, fileSource(path, FileType(type)));
    appSettings()->setMaxMemoryUsage(ceiling);

    const QString tooBig = QStringLiteral("'%1' is too big for Morvane to read.").arg(path);
    // The shorter texts are not valid documents either, so their status is left unchecked. What
    // counts is that the message about the size is given above 1,048,576 characters and not below.
    QCOMPARE(node.warnings().contains(tooBig), length > (1 << 20));
    if (length > (1 << 20)) {
        QCOMPARE(node.status(), NodeStatus::Error);
        QVERIFY(node.dataset().hasNoColumns());
    }
}

// A named pipe without a writer would keep an open waiting for ever: it reads as empty, and a
// workbook, which must be sought in, is refused.
void TestInputReader::notRegularFiles_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("read");

    QTest::newRow("delimited") << int(FileType::DelimitedText) << true;
    QTest::newRow("fixed width") << int(FileType::FixedWidth) << true;
    // Empty text is a table without rows for the line-based types, but it is no XML document, so
    // this type ends in an error although the pipe itself did not block the read.
    QTest::newRow("XML") << int(FileType::Xml) << false;
    QTest::newRow("xlsx") << int(FileType::ExcelXlsx) << false;
}

void TestInputReader::notRegularFiles()
{
    QFETCH(int, type);
    QFETCH(bool, read);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pipe"));
    // No process opens the pipe for writing. If the reader opened it in the ordinary blocking way,
    // the test would hang here and not fail.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    InputOptions options;
    FakeInputContext node;
    node.read(options, fileSource(path, FileType(type)));
    QCOMPARE(node.status(), read ? NodeStatus::UpToDate : NodeStatus::Error);
    QVERIFY(!node.dataset().hasRows());
    if (FileType(type) == FileType::ExcelXlsx)
        QCOMPARE(node.warnings(),
                 QStringList {QStringLiteral("Unable to read '%1': it is not a regular file.").arg(path)});
}

// A named pipe with a writer is read once: a reader that looked at its start and went back
// (the delimiter guess, the JSON scan that gives way to the whole text) reads what it looked at
// again, so the pipe reads as the same bytes in a file do.
void TestInputReader::pipeReadsAsTheFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");

    // Far more than the pipe's own buffer and the pieces in which it is read.
    QByteArray delimited = "id;name;note\n";
    QByteArray records = "[";
    QByteArray nested = "[";
    QByteArray cards;
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rows>\n";
    for (int row = 1; row <= 4000; ++row) {
        const QByteArray number = QByteArray::number(row);
        delimited += number + ";name " + number + ";\"a \"\"quoted\"\"; note\"\n";
        records
            += (row > 1 ? "," : "") + QByteArray("{\"id\":\"") + number + "\",\"name\":\"n" + number + "\"}";
        nested += (row > 1 ? "," : "") + QByteArray("{\"id\":") + number + ",\"inner\":{\"name\":\"n" + number
            + "\"}}";
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Name " + number + "\r\nEND:VCARD\r\n";
        // The padding makes a record longer than 350 characters, so 4,000 of them pass 1.4 million
        // and the end of the text lies beyond the first megabyte of the pipe.
        xml += "  <row><id>" + number + "</id><name>n " + number + "</name><note>" + QByteArray(300, 'x')
            + "</note></row>\n";
    }
    QTest::newRow("delimiter guessed") << int(FileType::DelimitedText) << delimited;
    // The bad byte is put 9,000 bytes into the text. The count in the warning has to be the same
    // for both sources, so a part that is looked at and then read again must not be counted twice.
    QTest::newRow("invalid UTF-8 counted")
        << int(FileType::DelimitedText) << QByteArray(delimited).insert(9000, '\xff');
    QTest::newRow("plain text") << int(FileType::PlainText) << delimited;
    QTest::newRow("fixed width") << int(FileType::FixedWidth) << delimited;
    QTest::newRow("JSON records") << int(FileType::Json) << records + ']';
    // The scan reads the start, meets the inner object and leaves the text to the tree read.
    QTest::newRow("JSON tree") << int(FileType::Json) << nested + ']';
    QTest::newRow("vCard") << int(FileType::VCard) << cards;
    // The file is parsed in batches; the pipe, which can't be read again past its first megabyte
    // where a batch meets a record that is not flat, is read in one piece.
    QTest::newRow("XML records") << int(FileType::Xml) << xml + "</rows>\n";
    // The nested record is the last one, at a point where the pipe can no longer go back to its
    // start. The batches used for the file have by then taken 4,000 flat records, and both ways
    // must still give the same table.
    QTest::newRow("XML with a nested record at the end")
        << int(FileType::Xml) << xml + "<row><id><n>1</n></id></row></rows>\n";
}

void TestInputReader::pipeReadsAsTheFile()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    const QString filePath = folder.filePath(QStringLiteral("input"));
    const QString pipePath = folder.filePath(QStringLiteral("pipe"));
    QFile file(filePath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    if (FileType(type) == FileType::Xml) {
        RunContext::ParallelReading &reading = RunContext::current().parallelReading;
        // Without a minimum and with batches of 1,000 characters, a batch holds just a few
        // records, so the XML is split into a great many pieces over three threads. cleanup()
        // resets these values.
        reading.minimumBytes = 0;
        reading.threads = 3;
        reading.xmlBatchCharacters = 1000;
    }
    InputOptions pipeOptions;
    FakeInputContext piped;
    QVERIFY(readThroughPipe(piped, pipeOptions, pipePath, FileType(type), bytes));

    // The second read gets options of its own, since the first may have stored its answers in the
    // object it was given.
    InputOptions fileOptions;
    FakeInputContext read;
    read.read(fileOptions, fileSource(filePath, FileType(type)));
    QCOMPARE(read.status(), NodeStatus::UpToDate);
    // Guards against two reads that agree because both lost their rows.
    QVERIFY(read.dataset().rowCount() >= 4000);
    QCOMPARE(piped.status(), read.status());
    QCOMPARE(headerAndRowTexts(piped.dataset()), headerAndRowTexts(read.dataset()));
    // The two sources differ in name, and warnings quote the path, so the pipe's path is replaced
    // by the file's before the comparison.
    QCOMPARE(piped.warnings().join('\n').replace(pipePath, filePath), read.warnings().join('\n'));
    QCOMPARE(piped.info(), read.info());
}

void TestInputReader::progressOfLongReads_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<int>("reports");
    const QString line = QStringLiteral("abcdefgh,ij\n"); // 12 characters
    // 10,000 lines of 12 characters are 120,000 characters. Reports come after each full step: a
    // step of 50,000 gives 2 and a step of 10,000 gives 12, and the rest after the last full step
    // gives none.
    const QString lines = line.repeated(10000);
    QTest::newRow("quoted") << int(FileType::DelimitedText) << int(Quoting::Quoted) << lines << qint64(50000)
                            << 2;
    QTest::newRow("unquoted") << int(FileType::DelimitedText) << int(Quoting::Unquoted) << lines
                              << qint64(10000) << 12;
    QTest::newRow("plain text") << int(FileType::PlainText) << 0 << lines << qint64(10000) << 12;
    // Fixed width counts lines and not characters: 10,000 lines with a report after each 1,000
    // make 10.
    QTest::newRow("fixed width") << int(FileType::FixedWidth) << 0 << lines << qint64(1000) << 10;
}

void TestInputReader::progressOfLongReads()
{
    QFETCH(int, type);
    QFETCH(int, quoting);
    QFETCH(QString, text);
    QFETCH(qint64, every);
    QFETCH(int, reports);
    InputOptions options;
    options.quoting = Quoting(quoting);
    FakeInputContext node;
    node.read(options, clipboardSource(text, FileType(type)));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(node.progressReports.size(), reports);
    for (const FakeInputContext::Progress &progress : node.progressReports) {
        QCOMPARE(progress.every, every);
        // A report has to fall exactly on a multiple of its step, whatever the size of the pieces
        // in which the text was read.
        QCOMPARE(progress.done % every, 0);
    }
    QVERIFY(!node.fractions.isEmpty());
    // A fraction above 1 would mean that the estimated total was smaller than what was read.
    for (const double fraction : node.fractions)
        QVERIFY(fraction >= 0.0 && fraction <= 1.0);
}

void TestInputReader::estimateCountsUtf16Characters()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 5,000 lines of 12 characters are 60,000 characters but about 120,000 bytes in UTF-16. An
    // estimate in bytes would let the progress stop at about half.
    const QString text = QStringLiteral("abcdefgh,ij\n").repeated(5000);
    file.write(QByteArray("\xff\xfe") + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text));
    file.close();
    InputOptions options;
    options.quoting = Quoting::Unquoted;
    FakeInputContext node;
    node.read(options, fileSource(path));
    // The first of the 5,000 lines becomes the header, which leaves 4,999 rows.
    QCOMPARE(node.dataset().rowCount(), 4999);
    QVERIFY(!node.progressReports.isEmpty());
    // UTF-16 uses two bytes for each of these characters, so the total is half the size of the
    // file. It is compared with the size on disk, which includes the byte-order mark.
    QCOMPARE(node.progressReports.first().total, file.size() / 2);
}

// As in other test sources that define their class themselves, the moc output has to follow the
// class definition.
MORVANE_TEST(TestInputReader)
#include "test_inputreader.moc"
