/*
 * Runs the table writers through Qt Test and compares what they put out, byte for byte or as text.
 * Tests that loop over writerNames() cover what the writers have in common: encoding and mark,
 * line endings, an unknown codec, a failing device, a fatal stop and progress calls. The others
 * call writeDelimited, writePlainText and their like directly for the rules of one format. Input
 * goes from a _data slot through QFETCH into a small Dataset, then through a writer, and the
 * result is held against a literal or against the same writer's plain UTF-8 output. The fatal stop
 * flag outlives a single test, so it has to be lowered between rows.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "core/quoting.h"
#include "coremetatypes.h"
#include "formats/output/tablewriters.h"
#include "formats/output/textwriters.h"
#include "formats/output/vcardwriter.h"
#include "services/runcontrol.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

namespace {

// A device that takes no byte, counting what it was offered.
class FailingDevice : public QIODevice
{
public:
    // Sum of the sizes passed to writeData, which tells how much a writer still tried to push out
    // after the first refusal.
    qint64 offered = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // The -1 reaches the text stream as a failed write, and the error string set here is the exact
    // reason that failedDeviceStopsAtStep expects in the WriteResult.
    qint64 writeData(const char *, qint64 size) override
    {
        offered += size;
        setErrorString(QStringLiteral("device full"));
        return -1;
    }
};

// Column n counts from 0 and column v is constant, so manyRows(3) has the rows 0, 1 and 2. Large
// counts give output that spans many steps of 1000 rows.
Dataset manyRows(int count)
{
    QList<QStringList> rows;
    for (int r = 0; r < count; ++r)
        rows.append({QString::number(r), QStringLiteral("value")});
    return makeDataset({"n", "v"}, rows);
}

// For tests whose only input is the writer. The writer's name is also the row's tag, so a failure
// names the writer it belongs to.
void addWriterRows()
{
    QTest::addColumn<QString>("writer");
    for (const QString &writer : writerNames())
        QTest::newRow(qPrintable(writer)) << writer;
}

} // namespace

// Qt Test finds the input of a test by its name with _data added, so the two have to be renamed
// together. A test without such a slot runs once.
class TestTextWriters : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, a failed one too, so a flag raised by fatalStop
    // can't reach the next row and stop its writer before it starts.
    void cleanup() { setFatalShutdownRequested(false); }

    void encodings_data();
    void encodings();
    void lineEndings_data();
    void lineEndings();
    void unknownEncoding_data() { addWriterRows(); }
    void unknownEncoding();
    void fullDevice_data() { addWriterRows(); }
    void fullDevice();
    void failedDeviceStopsAtStep_data() { addWriterRows(); }
    void failedDeviceStopsAtStep();
    void fatalStop_data() { addWriterRows(); }
    void fatalStop();
    void progress_data() { addWriterRows(); }
    void progress();
    void nothingToWrite_data();
    void nothingToWrite();
    void keyNames();
    void utfEncoding_data();
    void utfEncoding();
    void delimited_data();
    void delimited();
    void longRecordsAsShortOnes_data();
    void longRecordsAsShortOnes();
    void delimitedValueSameOnBothOutputs_data();
    void delimitedValueSameOnBothOutputs();
    void plainText();
    void halfACharacterIsNoDelimiter();
};

void TestTextWriters::encodings_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("value");
    // Both ISO-8859-1 and windows-1252 can hold this value, so the single-byte rows use it. The
    // characters of the astral value would be lost there.
    const QString plain = QStringLiteral("caf\u00e9");
    // Characters beyond the Basic Multilingual Plane, where the UTF-32 codec writes stray bytes.
    const QString astral = QStringLiteral("caf\u00e9 \U0001F600\U0001D11E");
    for (const QString &writer : writerNames()) {
        // Fills the writer column first, so each call below goes on with encoding, bom, mark and
        // value in that order.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(writer), name) << writer;
        };
        row("utf-8 mark") << "UTF-8" << true << QByteArray("\xef\xbb\xbf") << astral;
        row("utf-8") << "UTF-8" << false << QByteArray() << plain;
        row("utf-16 mark") << "UTF-16" << true << QByteArray("\xff\xfe") << astral;
        row("utf-16") << "UTF-16" << false << QByteArray() << plain;
        // The length is passed because this mark ends in two zero bytes. Built from the literal
        // alone, the array would stop after 0xff 0xfe and look like the UTF-16 mark.
        row("utf-32 mark") << "UTF-32" << true << QByteArray("\xff\xfe\0\0", 4) << astral;
        row("utf-32be") << "UTF-32BE" << false << QByteArray() << astral;
        row("utf-32le mark") << "UTF-32LE" << true << QByteArray("\xff\xfe\0\0", 4) << astral;
        // A mark is asked for and none is expected, as this encoding isn't a Unicode one.
        row("latin-1 mark asked") << "ISO-8859-1" << true << QByteArray() << plain;
        row("code page") << "windows-1252" << false << QByteArray() << plain;
    }
}

// The codec is chosen by name, and the mark is written only when asked and only for Unicode.
void TestTextWriters::encodings()
{
    QFETCH(QString, writer);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QByteArray, mark);
    QFETCH(QString, value);

    // The column name holds a non-ASCII character as well, so writers that put out names pass
    // those through the codec too.
    const Dataset dataset = makeDataset({"k\u00e9"}, {{value}});
    // The HTML and XML writers name the encoding in the file.
    const QString reference
        = QString::fromUtf8(writeBytes(writer, dataset))
              .replace(QLatin1String("\"UTF-8\""), QLatin1Char('"') + encoding + QLatin1Char('"'));
    WriteResult result;
    const QByteArray bytes = writeBytes(writer, dataset, encoding, LineEnding::Unix, bom, nullptr, &result);
    QVERIFY(result.written);
    QVERIFY2(bytes.startsWith(mark), bytes.left(4).toHex().constData());
    // With IgnoreHeader a UTF decoder keeps a leading mark as the character U+FEFF. A second mark
    // after the expected one would therefore show up as a difference and not be swallowed.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    // UTF-16 and UTF-32 without their byte order in the name are written little-endian here.
    if (encoding == QLatin1String("UTF-16"))
        codec = QTextCodec::codecForName("UTF-16LE");
    if (encoding == QLatin1String("UTF-32"))
        codec = QTextCodec::codecForName("UTF-32LE");
    // Cuts off just the expected mark: three bytes for UTF-8, four for UTF-32, none where the row
    // expects none.
    const QByteArray body = bytes.mid(mark.size());
    QCOMPARE(codec->toUnicode(body.constData(), body.size(), &state), reference);
    // An empty mark makes the startsWith check above true for whatever bytes come out, so the
    // absence of the UTF-16 mark needs a check of its own.
    if (mark.isEmpty() && encoding.startsWith(QLatin1String("UTF-16")))
        QVERIFY(!bytes.startsWith("\xff\xfe"));
}

void TestTextWriters::lineEndings_data()
{
    QTest::addColumn<QString>("writer");
    // An enum can be a test column only when it is declared as a Qt metatype.
    QTest::addColumn<LineEnding>("lineEnding");
    QTest::addColumn<QString>("ending");
    for (const QString &writer : writerNames()) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(writer), name) << writer;
        };
        // Automatic is expected to give CR LF on whatever platform the test runs, the same as
        // Windows.
        row("automatic") << LineEnding::Automatic << "\r\n";
        row("windows") << LineEnding::Windows << "\r\n";
        row("old mac") << LineEnding::OldMac << "\r";
        row("record separator") << LineEnding::RecordSeparator << "\x1e";
    }
}

// Every line ends with the chosen ending, the last one included, and no other ending appears.
void TestTextWriters::lineEndings()
{
    QFETCH(QString, writer);
    QFETCH(LineEnding, lineEnding);
    QFETCH(QString, ending);

    const Dataset dataset = makeDataset({"a", "b"}, {{"1", "x"}, {"2", "y"}});
    // The Unix output is the model for the others. It must end in LF and hold no CR, and since no
    // cell holds a line break, each LF in it is a line end written by the writer.
    QString unix = QString::fromUtf8(writeBytes(writer, dataset));
    QVERIFY(unix.endsWith(QLatin1Char('\n')));
    QVERIFY(!unix.contains(QLatin1Char('\r')));
    const QString text = QString::fromUtf8(writeBytes(writer, dataset, "UTF-8", lineEnding));
    // For the record separator each LF of the model becomes 0x1E. An LF or CR that the writer
    // still puts out anywhere then shows as a difference, as does a missing ending on the last
    // line.
    QCOMPARE(text, unix.replace(QLatin1Char('\n'), ending));
}

void TestTextWriters::unknownEncoding()
{
    QFETCH(QString, writer);
    WriteResult result;
    const QByteArray bytes
        = writeBytes(writer, manyRows(3), "no-such-codec", LineEnding::Unix, true, nullptr, &result);
    QVERIFY(!result.written);
    QCOMPARE(result.reason, QStringLiteral("Unknown encoding 'no-such-codec'."));
    // The mark was asked for too, so an empty result shows that the codec's name is checked before
    // the first byte goes out.
    QCOMPARE(bytes, QByteArray());
}

void TestTextWriters::fullDevice()
{
    QFETCH(QString, writer);
    // On Linux this device opens normally and fails each write for lack of space, so here the
    // error comes from the system and not from a test class.
    QFile file(QStringLiteral("/dev/full"));
    if (!file.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full");
    QTextStream stream(&file);
    const WriteResult result
        = writerNamed(writer)(stream, manyRows(3), QStringLiteral("UTF-8"), LineEnding::Unix, false, nullptr);
    // Three rows are so few that buffers could hold them all. The error can be reported only if
    // the writer pushes its text to the device before it returns.
    QVERIFY(!result.written);
    // The wording belongs to the system, so only its presence is checked.
    QVERIFY(!result.reason.isEmpty());
}

// A device that fails is noticed at the next step of 1000 rows at the latest.
void TestTextWriters::failedDeviceStopsAtStep()
{
    QFETCH(QString, writer);
    // 20000 rows are 20 steps of 1000. A writer that stops at the first step has offered about a
    // twentieth of the full size, well within the tenth allowed below, while one that runs on to
    // the end goes far over it.
    const Dataset dataset = manyRows(20000);
    const qint64 fullSize = writeBytes(writer, dataset).size();
    FailingDevice device;
    device.open(QIODevice::WriteOnly);
    WriteResult result;
    {
        // The inner block destroys the stream before offered is read, because QTextStream can
        // flush pending text on destruction and such an attempt has to be counted too.
        QTextStream stream(&device);
        result
            = writerNamed(writer)(stream, dataset, QStringLiteral("UTF-8"), LineEnding::Unix, false, nullptr);
    }
    QVERIFY(!result.written);
    QCOMPARE(result.reason, QStringLiteral("device full"));
    QVERIFY2(device.offered < fullSize / 10, qPrintable(QString::number(device.offered)));
}

// Nothing is written after a fatal stop: none at all when it came first, nothing after the
// next step of 1000 rows when it came while writing.
void TestTextWriters::fatalStop()
{
    QFETCH(QString, writer);
    const Dataset dataset = manyRows(20000);
    const qint64 fullSize = writeBytes(writer, dataset).size();

    // First case: the flag is up before the writer starts. The mark is asked for, and even that
    // must not appear.
    setFatalShutdownRequested(true);
    WriteResult result;
    QCOMPARE(writeBytes(writer, dataset, "UTF-8", LineEnding::Unix, true, nullptr, &result), QByteArray());
    QVERIFY(!result.written);

    // The second run has to start normally, so the flag is lowered first. Otherwise it would
    // repeat the first case.
    setFatalShutdownRequested(false);
    RecordingProgress progress;
    // Raises the flag from inside a progress call, so the stop arrives while the writer is at its
    // rows. It is expected to be noticed at the next step, near row 1000 of 20000.
    progress.onCall = [](qint64) { setFatalShutdownRequested(true); };
    const QByteArray bytes
        = writeBytes(writer, dataset, "UTF-8", LineEnding::Unix, false, &progress, &result);
    QVERIFY(!result.written);
    // As with the failing device, the tenth leaves room for the header and for rows written before
    // the step.
    QVERIFY2(bytes.size() < fullSize / 10, qPrintable(QString::number(bytes.size())));
}

void TestTextWriters::progress()
{
    QFETCH(QString, writer);
    const Dataset dataset = manyRows(2500);
    RecordingProgress progress;
    WriteResult result;
    writeBytes(writer, dataset, "UTF-8", LineEnding::Unix, false, &progress, &result);
    QVERIFY(result.written);
    // One call per row with the row's index as done: 2500 rows give 0 to 2499, and 2500 itself
    // isn't reported. The step of 1000 travels along as an argument and doesn't thin out the calls
    // here, and the range stays 0 to 1 throughout.
    QCOMPARE(progress.calls.size(), dataset.rowCount());
    for (int r = 0; r < progress.calls.size(); ++r) {
        const RecordingProgress::Call &call = progress.calls.at(r);
        QCOMPARE(call.done, qint64(r));
        QCOMPARE(call.total, qint64(dataset.rowCount()));
        QCOMPARE(call.every, qint64(1000));
        QCOMPARE(call.from, 0.0);
        QCOMPARE(call.to, 1.0);
    }
}

void TestTextWriters::nothingToWrite_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("expected");
    // These names only pick a branch in nothingToWrite. They aren't looked up through writerNamed.
    for (const char *writer : {"delimited", "plain", "markdown", "vcard"}) {
        QTest::addRow("%s", writer) << writer << "UTF-8" << false << QByteArray();
        QTest::addRow("%s utf-8 mark", writer) << writer << "UTF-8" << true << QByteArray("\xef\xbb\xbf");
        QTest::addRow("%s utf-16 mark", writer) << writer << "UTF-16" << true << QByteArray("\xff\xfe");
        QTest::addRow("%s latin-1 mark", writer) << writer << "ISO-8859-1" << true << QByteArray();
    }
}

// No rows and no header: nothing, or the mark alone when one is asked for.
void TestTextWriters::nothingToWrite()
{
    QFETCH(QString, writer);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QByteArray, expected);

    // There are names but no rows, so a name showing up in the output means that a header was
    // written although it was switched off.
    const Dataset dataset = makeDataset({"a", "b"}, {});
    const QByteArray bytes = writeBytes([&](QTextStream &stream) {
        // The null QChar stands where a custom delimiter would go, which Delimiter::Comma doesn't
        // need. With Always, even an empty value written by mistake would be visible as a pair of
        // quotes.
        if (writer == QLatin1String("delimited"))
            return writeDelimited(stream, dataset, bom, encoding, Delimiter::Comma, QChar(),
                                  OutputQuoting::Always, LineEnding::Unix, false, nullptr, nullptr);
        if (writer == QLatin1String("plain"))
            return writePlainText(stream, dataset, bom, encoding, LineEnding::Unix, false, nullptr);
        if (writer == QLatin1String("markdown"))
            return writeMarkdown(stream, dataset, bom, encoding, QString(), LineEnding::Unix, false, nullptr);
        // Taken for vcard and for whatever other name gets this far, so a new writer in the data
        // needs a branch of its own above.
        return writeVCard(stream, dataset, bom, encoding, LineEnding::Unix, nullptr);
    });
    // Compared as hex so that a failure shows the bytes of the mark legibly.
    QCOMPARE(bytes.toHex(), expected.toHex());
}

void TestTextWriters::keyNames()
{
    // An empty name is replaced by its column number, counted from 1, so the second column becomes
    // "2".
    QCOMPARE(writerKeyNames(makeDataset({"a", "", "c"}, {})), QStringList({"a", "2", "c"}));
    // Without a header at all, the names are numbered with the prefix "value". The delimited
    // writer differs here: its headerless row below expects 1, 2, 3.
    QCOMPARE(writerKeyNames(makeDataset({}, {{"x", "y", "z"}})), QStringList({"value1", "value2", "value3"}));
}

void TestTextWriters::utfEncoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("utf");
    QTest::newRow("upper") << "UTF-8" << true;
    // The case of the letters doesn't matter, and a byte order at the end of the name doesn't
    // either.
    QTest::newRow("mixed") << "uTf-16LE" << true;
    QTest::newRow("latin") << "ISO-8859-1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTextWriters::utfEncoding()
{
    QFETCH(QString, encoding);
    QFETCH(bool, utf);
    QCOMPARE(isUtfEncoding(encoding), utf);
}

void TestTextWriters::delimited_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<Delimiter>("delimiter");
    QTest::addColumn<OutputQuoting>("quoting");
    QTest::addColumn<bool>("writeHeader");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("note");

    // The caller's string starts with this text. A row that expects it back says that the writer
    // leaves the string alone when it has nothing to report.
    const QString untouched = QStringLiteral("untouched");
    // Builds the message expected with Never. count is the number of values in which characters
    // were replaced, quoteFirst the number that begin with a quote. A sentence is left out when
    // its number is 0, and the closing advice is there in either case.
    const auto note = [](int count, char replacement, int quoteFirst = 0) {
        QString text;
        if (count > 0)
            text = QStringLiteral("Delimiter, Line Feed or Carriage Return characters were found within %1 "
                                  "unquoted data value(s). These have been replaced with '%2'. ")
                       .arg(count)
                       .arg(QLatin1Char(replacement));
        if (quoteFirst > 0)
            text += QStringLiteral("%1 unquoted data value(s) begin with a '\"' character, which other "
                                   "programs take for the start of a quoted value: they may read these "
                                   "values and the lines after them otherwise. ")
                        .arg(quoteFirst);
        return text
            + "You may want to use a 'Replace' transform to replace these characters or output the file "
              "with 'Quoting' set to 'As needed'.";
    };
    QTest::newRow("as needed quote") << QStringList {"h"} << QList<QStringList> {{"a\"b"}} << Delimiter::Comma
                                     << OutputQuoting::AsNeeded << false << "\"a\"\"b\"\n"
                                     << untouched;
    // A leading space and an empty value need no quotes, while the delimiter, a CR or an LF inside
    // a value does.
    QTest::newRow("as needed") << QStringList {"h", "i"}
                               << QList<QStringList> {{" lead", "x,y"}, {"a\rb", "c\nd"}, {"", "plain"}}
                               << Delimiter::Comma << OutputQuoting::AsNeeded << true
                               << "h,i\n lead,\"x,y\"\n\"a\rb\",\"c\nd\"\n,plain\n"
                               << untouched;
    // With Always the names and the empty value are quoted as well.
    QTest::newRow("always") << QStringList {"h", "i"} << QList<QStringList> {{"", "x"}}
                            << Delimiter::SemiColon << OutputQuoting::Always << true
                            << "\"h\";\"i\"\n\"\";\"x\"\n"
                            << untouched;
    // A space can't stand in for a character when it is itself the delimiter, so "_" is used: "a
    // b\nc" becomes a_b_c. Two characters change, yet the note counts one value.
    QTest::newRow("never space") << QStringList {"h"} << QList<QStringList> {{"a b\nc"}, {"ok"}}
                                 << Delimiter::Space << OutputQuoting::Never << false << "a_b_c\nok\n"
                                 << note(1, '_');
    // The name "a,b" counts like a value, and in "x\r\ny" the CR and the LF each become a space,
    // giving two values changed. "\"q\"" is left as it is and makes the one value that begins with
    // a quote.
    QTest::newRow("never header counts")
        << QStringList {"a,b", "c"} << QList<QStringList> {{"x\r\ny", "\"q\""}} << Delimiter::Comma
        << OutputQuoting::Never << true << "a b,c\nx  y,\"q\"\n"
        << note(2, ' ', 1);
    // The three are the name "\"h", "\"Hello\" world" and the lone quote. A quote in the middle or
    // after a space doesn't count. Nothing was replaced, so the note has no first sentence.
    QTest::newRow("never quote first")
        << QStringList {"\"h", "i"} << QList<QStringList> {{"\"Hello\" world", "a\"b"}, {"\"", " \"x"}}
        << Delimiter::Tab << OutputQuoting::Never << true << "\"h\ti\n\"Hello\" world\ta\"b\n\"\t \"x\n"
        << note(0, ' ', 3);
    QTest::newRow("as needed quote first")
        << QStringList {"h"} << QList<QStringList> {{"\"Hello\" world"}} << Delimiter::Tab
        << OutputQuoting::AsNeeded << false << "\"\"\"Hello\"\" world\"\n"
        << untouched;
    QTest::newRow("never unchanged") << QStringList {"h"} << QList<QStringList> {{"x"}} << Delimiter::Tab
                                     << OutputQuoting::Never << true << "h\nx\n"
                                     << untouched;
    // With a header asked for and none in the dataset, the column numbers are written in its
    // place.
    QTest::newRow("headerless") << QStringList() << QList<QStringList> {{"x", "y", "z"}} << Delimiter::Tab
                                << OutputQuoting::AsNeeded << true << "1\t2\t3\nx\ty\tz\n"
                                << untouched;
    // A record made of one empty value is just a line end, so two such rows give two LFs and
    // nothing else.
    QTest::newRow("one empty value") << QStringList {"h"} << QList<QStringList> {{""}, {""}}
                                     << Delimiter::Comma << OutputQuoting::AsNeeded << false << "\n\n"
                                     << untouched;
}

void TestTextWriters::delimited()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(Delimiter, delimiter);
    QFETCH(OutputQuoting, quoting);
    QFETCH(bool, writeHeader);
    QFETCH(QString, expected);
    QFETCH(QString, note);

    const Dataset dataset = makeDataset(header, rows);
    QString written = QStringLiteral("untouched");
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writeDelimited(stream, dataset, false, "UTF-8", delimiter, QChar(), quoting,
                                       LineEnding::Unix, writeHeader, &written, nullptr);
             }),
             expected);
    QCOMPARE(written, note);
}

void TestTextWriters::longRecordsAsShortOnes_data()
{
    QTest::addColumn<Delimiter>("delimiter");
    QTest::addColumn<OutputQuoting>("quoting");
    QTest::addColumn<QString>("encoding");
    // The two delimiters cover both replacement characters, a space for the comma and "_" for the
    // space. With three quotings and two encodings that makes 12 rows.
    for (const auto quoting : {OutputQuoting::AsNeeded, OutputQuoting::Always, OutputQuoting::Never}) {
        for (const auto delimiter : {Delimiter::Comma, Delimiter::Space}) {
            for (const char *encoding : {"UTF-8", "UTF-16LE"})
                QTest::addRow("%s %s %s", qPrintable(outputQuotingName(quoting)),
                              qPrintable(delimiterName(delimiter)), encoding)
                    << delimiter << quoting << QString::fromLatin1(encoding);
        }
    }
}

// A record of more than a million characters is written a value at a time, without being made
// whole: the bytes and the count of changed values are those of the short records' way.
void TestTextWriters::longRecordsAsShortOnes()
{
    QFETCH(Delimiter, delimiter);
    QFETCH(OutputQuoting, quoting);
    QFETCH(QString, encoding);

    // Two fillers in a record make 1.2 million characters. The first and third records are that
    // long and the second is short, so both ways of writing alternate within one output. In the
    // first value the difficult characters come after the filler, at the far end of a long value.
    const QString filler(600000, QLatin1Char('x'));
    const QList<QStringList> rows {
        {filler + QStringLiteral("a,b \"q\"\r\n\u00e9\U0001F600"), QStringLiteral("plain"), QString(),
         filler + QStringLiteral("end")},
        {QStringLiteral("short, \"one\""), QStringLiteral("x\ny"), QString(), QStringLiteral("z")},
        {filler, filler + QLatin1Char(' '), QStringLiteral("\""), QStringLiteral("a b")},
    };
    const Dataset dataset = makeDataset({"h", "i", "j", "k"}, rows);
    const QChar d = delimiterChar(delimiter, QChar());
    // Goes into the call for the header and then into that for each row, adding up the changed
    // values. With Never the comma gives 3 and the space 5; with the other quotings it stays 0.
    int expectedCount = 0;
    // The expected text is put together from whole records by quoteDelimitedValue, which makes
    // that function the measure for the value at a time way.
    QString expected = quoteDelimitedValue(writerColumnNames(dataset), d, quoting, &expectedCount) + '\n';
    for (const QStringList &row : rows)
        expected += quoteDelimitedValue(row, d, quoting, &expectedCount) + '\n';
    QString note;
    const QByteArray written = writeBytes([&](QTextStream &stream) {
        return writeDelimited(stream, dataset, false, encoding, delimiter, QChar(), quoting, LineEnding::Unix,
                              true, &note, nullptr);
    });
    // Given a state without IgnoreHeader, a UTF codec would put a mark in front, while the writer
    // was asked for none.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QVERIFY(written
            == QTextCodec::codecForName(encoding.toLatin1())
                   ->fromUnicode(expected.constData(), expected.size(), &state));
    // The third record has a value that is just a quote, which alone would bring a note with
    // Never. The comparison holds because with Never some value is changed for either delimiter.
    QCOMPARE(note.isEmpty(), expectedCount == 0);
    if (expectedCount > 0)
        QVERIFY2(note.contains(QStringLiteral(" within %1 unquoted").arg(expectedCount)), qPrintable(note));
}

void TestTextWriters::delimitedValueSameOnBothOutputs_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<OutputQuoting>("quoting");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("replaced");

    const auto asNeeded = OutputQuoting::AsNeeded;
    const auto always = OutputQuoting::Always;
    const auto never = OutputQuoting::Never;
    const QChar comma(','), tab('\t'), pipe('|'), space(' ');
    QTest::newRow("plain") << "abc" << comma << asNeeded << "abc" << false;
    QTest::newRow("empty") << "" << comma << asNeeded << "" << false;
    QTest::newRow("empty, always") << "" << comma << always << "\"\"" << false;
    QTest::newRow("quotes doubled") << "a\"b\"" << comma << asNeeded << "\"a\"\"b\"\"\"" << false;
    // Four quotes: one to open, two for the doubled character and one to close.
    QTest::newRow("only a quote") << "\"" << comma << asNeeded << "\"\"\"\"" << false;
    QTest::newRow("delimiter") << "x,y" << comma << asNeeded << "\"x,y\"" << false;
    // Only the delimiter in use calls for quotes, so a comma is ordinary text between pipes.
    QTest::newRow("other delimiter's character") << "x,y" << pipe << asNeeded << "x,y" << false;
    // The pipe, 0x7C, lies above the quote, 0x22, so a scan that passes over characters beyond the
    // quote would miss it.
    QTest::newRow("delimiter above the quote") << "a|b" << pipe << asNeeded << "\"a|b\"" << false;
    QTest::newRow("tab delimiter") << "a\tb" << tab << asNeeded << "\"a\tb\"" << false;
    QTest::newRow("CR LF") << "a\r\nb" << comma << asNeeded << "\"a\r\nb\"" << false;
    QTest::newRow("lone CR") << "a\rb" << comma << asNeeded << "\"a\rb\"" << false;
    QTest::newRow("pair and quote") << "\U0001F600\"\u00e9" << comma << asNeeded << "\"\U0001F600\"\"\u00e9\""
                                    << false;
    QTest::newRow("pair alone") << "\U0001F600" << comma << asNeeded << "\U0001F600" << false;
    QTest::newRow("always") << "a b" << tab << always << "\"a b\"" << false;
    // CR and LF are replaced one by one, so two spaces stand before the z.
    QTest::newRow("never, delimiter and CR LF") << "x,y\r\nz" << comma << never << "x y  z" << true;
    QTest::newRow("never, space delimiter") << "a b\nc" << space << never << "a_b_c" << true;
    QTest::newRow("never, last character") << "ab," << comma << never << "ab " << true;
    // A value kept as it is counts as not replaced, even when it begins with a quote. The note's
    // count for that case is separate.
    QTest::newRow("never, quotes stay") << "\"q\"" << comma << never << "\"q\"" << false;
    // The emoji is two UTF-16 units, and both must come through while the pipe next to them
    // becomes a space.
    QTest::newRow("never, pair stays") << "\U0001F600|" << pipe << never << "\U0001F600 " << true;
}

// The rule of one value, into a record's text and straight into the writers' sink.
void TestTextWriters::delimitedValueSameOnBothOutputs()
{
    QFETCH(QString, value);
    QFETCH(QChar, delimiter);
    QFETCH(OutputQuoting, quoting);
    QFETCH(QString, expected);
    QFETCH(bool, replaced);

    int counted = 0;
    // A list of one value makes a record without delimiters, so its text can be compared with what
    // the sink gets for the value alone.
    QCOMPARE(quoteDelimitedValue({value}, delimiter, quoting, &counted), expected);
    QCOMPARE(counted, replaced ? 1 : 0);

    // The stream has no device or string behind it. The text is taken from the sink's memory with
    // takeBytes, as UTF-8.
    QTextStream stream;
    TextSink sink(stream);
    sink.startUtf8InMemory(4);
    // This way reports a change as a bool, where the record's way adds to a count. Both are
    // checked against the same column.
    QCOMPARE(writeDelimitedValue(sink, value, delimiter, quoting), replaced);
    QCOMPARE(QString::fromUtf8(sink.takeBytes()), expected);
}

void TestTextWriters::halfACharacterIsNoDelimiter()
{
    const Dataset dataset = makeDataset({"h", "i"}, {{"a", "b"}});
    QString buffer;
    QTextStream stream(&buffer);
    QString note;
    // 0xD83D is the first half of a surrogate pair, such as that of U+1F600, which is 0xD83D
    // 0xDE00. A QChar holds one unit, so this is all that would arrive of an emoji set as
    // delimiter.
    const WriteResult result
        = writeDelimited(stream, dataset, false, "UTF-8", Delimiter::Custom, QChar(0xD83D),
                         OutputQuoting::AsNeeded, LineEnding::Unix, true, &note, nullptr);
    QVERIFY(!result.written);
    QCOMPARE(result.reason,
             QStringLiteral("The custom delimiter can't be a character beyond U+FFFF, such as an "
                            "emoji. Set 'Delimiter' option to another character."));
    // A header was asked for, so an empty buffer shows that the delimiter is refused before it is
    // written.
    QVERIFY(buffer.isEmpty());
}

void TestTextWriters::plainText()
{
    // Plain text puts nothing between cells: "ab" and "cd" become abcd, and an empty cell adds
    // nothing. Quotes and commas, in names as in values, stay as they are.
    const Dataset dataset = makeDataset({"h\"", "i,"}, {{"ab", "cd"}, {"\"x\"", ""}});
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writePlainText(stream, dataset, false, "UTF-8", LineEnding::Unix, true, nullptr);
             }),
             QStringLiteral("h\"i,\nabcd\n\"x\"\n"));
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writePlainText(stream, dataset, false, "UTF-8", LineEnding::Unix, false, nullptr);
             }),
             QStringLiteral("abcd\n\"x\"\n"));
}

// The .moc file is included after the class because Qt's generated code for a Q_OBJECT class
// defined in a .cpp file has to see that class.
MORVANE_TEST(TestTextWriters)
#include "test_textwriters.moc"
