/*
 * Feeds texts and files to the delimited reader through a fake item and checks the rows, status,
 * warnings and info lines left on it. Most tests are tables of cases, with a _data slot that lists
 * them and a test that reads each one. The parallel cases write no expected rows: they read the
 * file in one piece first and require the same result from chunked reads. Some tests change the
 * RunContext, which outlives them, and cleanup puts it back.
 */
#include "core/dataset.h"
#include "core/runcontext.h"
#include "fakeinputcontext.h"
#include "formats/input/delimitedreader.h"
#include "formats/input/inputreader.h"
#include "testdatadir.h"
#include "testfiles.h"

#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <new>

namespace {

// Joins the cells of a row with a pipe: \"a|b\" is two cells, and \"a|\" is two with the last one
// empty. A pipe inside a cell would look like a cell border, so the inputs compared this way hold
// none.
QStringList rowTexts(const Dataset &data)
{
    QStringList rows;
    for (int r = 0; r < data.rowCount(); ++r)
        rows.append(data.row(RowIndex(r)).join(QLatin1Char('|')));
    return rows;
}

// The text goes in as clipboard content, so a case needs no file. The comma default also means
// that no delimiter is guessed unless a test asks for Automatic.
InputSource textSource(const QString &text, Delimiter delimiter = Delimiter::Comma)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.text = text;
    source.delimiter = delimiter;
    return source;
}

// What a read left on its item, header included.
QStringList readResult(FakeInputContext &node)
{
    // Everything goes into one list, so a single comparison covers it all. The status line carries
    // the column count because joined rows alone would not show the width of a table without rows.
    const Dataset &data = node.dataset();
    QStringList result {
        QStringLiteral("status %1, %2 columns").arg(int(node.status())).arg(data.columnCount())};
    if (data.hasHeader())
        result.append(QStringLiteral("header ") + data.headerList().join(QLatin1Char('|')));
    result += rowTexts(data);
    result += node.warnings();
    result += node.info();
    return result;
}

// Options of the parallel reading cases, as flags.
enum ReadFlag {
    // The flags are single bits, so a case can combine them: Cleaned | SkipEmptyRows is 1 | 2 = 3,
    // and each test with & finds its own bit again.
    Raw = 0,
    Cleaned = 1, // trim and simplify
    SkipEmptyRows = 2,
    RepeatedDelimiters = 4,
    Header = 8,
    NamedUtf8 = 16, // the encoding named, not guessed
    SkipTwoRows = 32,
};

} // namespace

// The delimiter and quoting guesses, the two parsers and the ragged-row report.
class TestDelimitedReader : public QObject
{
    Q_OBJECT

private slots:
    void delimiterGuess_data();
    void delimiterGuess();
    void tabGuessesUnquoted();
    void halfACharacterIsNoDelimiter();

    void parsers_data();
    void parsers();
    void lineBreakAcrossChunks();
    void unclosedQuoteIsAWarning_data();
    void unclosedQuoteIsAWarning();
    void ignoredRowsCountRecords_data();
    void ignoredRowsCountRecords();

    void raggedRows_data();
    void raggedRows();

    void parallelChunksReadAsOnePiece_data();
    void parallelChunksReadAsOnePiece();
    void longReadKeepsRowsWhole_data();
    void longReadKeepsRowsWhole();
    void parallelReadEndsInOrder_data();
    void parallelReadEndsInOrder();

    void cleanup();
};

// Qt Test calls this after each data row, also when the row failed. Without it, the chunk settings
// of one case would carry over to the next. The probe must go too: the one set in
// parallelReadEndsInOrder refers to local variables that no longer exist once that function
// returns.
void TestDelimitedReader::cleanup()
{
    RunContext::current().parallelReading = RunContext::ParallelReading();
    RunContext::current().allocationProbe = nullptr;
}

void TestDelimitedReader::delimiterGuess_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("note");
    // The note must match to the letter. Its length counts the line breaks too: two lines of five
    // characters, each with its line feed, make the 12 of the first case.
    auto note = [](const QString &name, int length, const QString &counts) {
        return QStringLiteral("Delimiter=Automatic guesses '%1'. Set 'Delimiter' option to change.\n"
                              "First %2 characters contain: %3\n")
            .arg(name)
            .arg(length)
            .arg(counts);
    };
    // The count covers the whole sample and not just the first line: two semi-colons in each of
    // two lines make 4.
    QTest::newRow("semi-colons")
        << "a;b;c\n1;2;3\n"
        << note("Semi-colon (;)", 12,
                "0 Comma (,), 4 Semi-colon (;), 0 Pipe (|), 0 Caret (^), 0 Tab (\\t), "
                "0 Unit separator (0x1F)");
    // One comma and one tab: a later candidate needs a higher count to win, so the comma stays.
    QTest::newRow("tie goes to the earlier candidate")
        << "a,b\tc\n"
        << note("Comma (,)", 6,
                "1 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), 1 Tab (\\t), "
                "0 Unit separator (0x1F)");
    QTest::newRow("carets over pipes")
        << "a|b^c^d\n"
        << note("Caret (^)", 8,
                "0 Comma (,), 0 Semi-colon (;), 1 Pipe (|), 2 Caret (^), 0 Tab (\\t), "
                "0 Unit separator (0x1F)");
    // The literal is split after \\x1f because a hex escape takes in every hex digit that follows,
    // and b is one.
    QTest::newRow("unit separators") << QStringLiteral("a\x1f"
                                                       "b\n")
                                     << note("Unit separator (0x1F)", 4,
                                             "0 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), 0 Tab "
                                             "(\\t), 1 Unit separator (0x1F)");
    // Colons are not among the counted candidates, so all counts are 0 and the guess falls back to
    // the comma.
    QTest::newRow("colons are never guessed")
        << "a:b:c\n"
        << note("Comma (,)", 6,
                "0 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), 0 Tab (\\t), "
                "0 Unit separator (0x1F)");
    // The letters fill the sample of 4096 characters, so the three semi-colons behind them are not
    // counted and the comma is guessed.
    QTest::newRow("only the first 4096 characters")
        << QString(4096, QLatin1Char('a')) + QStringLiteral(";;;\n")
        << note("Comma (,)", 4096,
                "0 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), 0 Tab (\\t), "
                "0 Unit separator (0x1F)");
}

void TestDelimitedReader::delimiterGuess()
{
    QFETCH(QString, text);
    QFETCH(QString, note);
    InputOptions options = rawInputOptions();
    // With the quoting named, the delimiter is the guess under test here; tabGuessesUnquoted looks
    // at both guesses together.
    options.quoting = Quoting::Quoted;
    FakeInputContext node;
    node.read(options, textSource(text, Delimiter::Automatic));
    // value(0) gives an empty string for an empty list, so a missing note fails the comparison
    // instead of reading out of range.
    QCOMPARE(node.info().value(0), note);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
}

// The quoting guess depends on the delimiter guess. A tab leads to unquoted, and the quotes stay
// in the cell; a comma leads to quoted, and they are taken off. The delimiter note comes first in
// the info, so the quoting note is at index 1.
void TestDelimitedReader::tabGuessesUnquoted()
{
    InputOptions options = rawInputOptions();
    FakeInputContext node;
    node.read(options, textSource(QStringLiteral("a\t\"b\"\n"), Delimiter::Automatic));
    QCOMPARE(node.info().value(1),
             QStringLiteral("Quoting=Automatic guesses 'Unquoted'. Set 'Quoting' option to change.\n"));
    QCOMPARE(rowTexts(node.dataset()), QStringList {QStringLiteral("a|\"b\"")});

    FakeInputContext comma;
    comma.read(options, textSource(QStringLiteral("a,\"b\"\n"), Delimiter::Automatic));
    QCOMPARE(comma.info().value(1),
             QStringLiteral("Quoting=Automatic guesses 'Quoted'. Set 'Quoting' option to change.\n"));
    QCOMPARE(rowTexts(comma.dataset()), QStringList {QStringLiteral("a|b")});
}

// A custom delimiter beyond the basic plane reaches the reader as its first half, which would split
// characters apart.
void TestDelimitedReader::halfACharacterIsNoDelimiter()
{
    InputOptions options = rawInputOptions();
    InputSource source = textSource(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                      "b\n"),
                                    Delimiter::Custom);
    // The emoji in the text is U+1F600, which a QString holds as the two units D83D and DE00. D83D
    // does occur in the text, so a reader that accepted it would split there and leave DE00 at the
    // start of the next cell.
    source.customDelimiter = QChar(0xD83D);
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::Error);
    QCOMPARE(node.warnings(),
             QStringList {"The custom delimiter can't be a character beyond U+FFFF, such as an emoji. Set "
                          "'Delimiter' option to another character."});
    QCOMPARE(node.dataset().rowCount(), 0);
}

// Both parsers get the same kinds of input, because they differ on purpose in places: compare the
// leading delimiter and quote cases of the two. The enum values travel as int and are cast back in
// the test.
void TestDelimitedReader::parsers_data()
{
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("ignoreRepeated");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    const int quoted = int(Quoting::Quoted);
    const int unquoted = int(Quoting::Unquoted);
    QTest::newRow("doubled quote") << quoted << false << "\"He said \"\"hi\"\"\",x\n"
                                   << QStringList {"He said \"hi\"|x"};
    // The result is one cell and not two: text after the closing quote puts the field back into
    // its quoted state, so the comma becomes part of the value.
    QTest::newRow("text after closing quote continues the field")
        << quoted << false << "\"a\"b,c" << QStringList {"ab,c"};
    // A quote opens a quoted value only as the first character of a field; here it is plain text.
    QTest::newRow("quote inside unquoted field") << quoted << false << "a\"b,c\n" << QStringList {"a\"b|c"};
    QTest::newRow("CR LF inside quotes stays") << quoted << false << "\"x\r\ny\",z\r\n"
                                               << QStringList {"x\r\ny|z"};
    // CR LF counts as one row end, or an empty row would follow a. The last row needs no line
    // break to be kept.
    QTest::newRow("CR LF, LF and lone CR end rows")
        << quoted << false << "a\r\nb\nc\rd" << QStringList {"a", "b", "c", "d"};
    // The reader takes 2048 characters at a time: the doubled quote is split between two.
    const QString longField = QString(2046, QLatin1Char('a'));
    // The opening quote and 2046 letters take 2047 places, so the first quote of the pair is
    // character 2048 and the second starts the next chunk. A parser that forgot its state between
    // chunks would take the first one as the closing quote.
    QTest::newRow("doubled quote across chunks")
        << quoted << false << QStringLiteral("\"%1\"\"b\",c\n").arg(longField)
        << QStringList {longField + QStringLiteral("\"b|c")};
    QTest::newRow("final line break adds no row") << quoted << false << "a,b\n" << QStringList {"a|b"};
    QTest::newRow("empty last field kept") << quoted << false << "a,\n" << QStringList {"a|"};
    QTest::newRow("unterminated quote keeps the rest")
        << quoted << false << "a,\"b,c\nd\ne" << QStringList {"a|b,c\nd\ne"};
    QTest::newRow("quoted repeated delimiters") << quoted << true << "a,,b\n" << QStringList {"a|b"};
    // The quoted parser drops a leading delimiter when repeated ones are ignored, while the
    // unquoted parser keeps the empty first cell, as its own case below shows.
    QTest::newRow("quoted leading delimiter") << quoted << true << ",a\n" << QStringList {"a"};
    // An empty value written with quotes is dropped in the same way as one without them.
    QTest::newRow("quoted empty field skipped") << quoted << true << "\"\",b\n" << QStringList {"b"};
    QTest::newRow("quoted without ignoring") << quoted << false << "a,,b\n" << QStringList {"a||b"};
    QTest::newRow("unquoted repeated delimiters") << unquoted << true << "a,,b\n" << QStringList {"a|b"};
    QTest::newRow("unquoted leading delimiter") << unquoted << true << ",a\n" << QStringList {"|a"};
    // Without quoting the comma inside the quotes splits as well, which gives three cells.
    QTest::newRow("unquoted keeps quotes") << unquoted << false << "\"a,b\",c\n" << QStringList {"\"a|b\"|c"};
    QTest::newRow("unquoted line ends")
        << unquoted << false << "a\r\nb\nc\rd" << QStringList {"a", "b", "c", "d"};
}

void TestDelimitedReader::parsers()
{
    QFETCH(int, quoting);
    QFETCH(bool, ignoreRepeated);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    InputOptions options = rawInputOptions();
    options.quoting = Quoting(quoting);
    options.ignoreRepeatedDelimiters = ignoreRepeated;
    FakeInputContext node;
    node.read(options, textSource(text));
    QCOMPARE(rowTexts(node.dataset()), rows);
    // This also holds for the quote that is never closed: it gives a warning, not an error.
    QCOMPARE(node.status(), NodeStatus::UpToDate);
}

void TestDelimitedReader::lineBreakAcrossChunks()
{
    // The first 2048-character chunk ends in the CR of a CR LF.
    InputOptions options = rawInputOptions();
    options.quoting = Quoting::Quoted;
    InputSource source;
    source.path = QStringLiteral(MORVANE_TEST_DATA "/input/cr-at-2048.csv");
    source.delimiter = Delimiter::Comma;
    FakeInputContext node;
    node.read(options, source);
    // There must be two rows, not three: the LF that starts the second chunk belongs to the CR
    // before it and must not end another, empty row.
    QCOMPARE(node.dataset().rowCount(), 2);
    QCOMPARE(node.dataset().cell(RowIndex(0), ColumnIndex(1)), QString(2045, QLatin1Char('a')));
    QCOMPARE(node.dataset().row(RowIndex(1)), (QStringList {QStringLiteral("b"), QStringLiteral("c")}));
    QVERIFY(node.warnings().isEmpty());
}

void TestDelimitedReader::unclosedQuoteIsAWarning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("warnings");
    const QString unclosed = QStringLiteral("The quote opened in input row %1 is not closed: the rest of the "
                                            "input was read into one value.");
    // The warning names the row where the quote was opened, although the value runs on to the end
    // of the input.
    QTest::newRow("opened in the second row") << "a,b\nc,\"d,e\nf,g\nh,i\n" << QStringList {unclosed.arg(2)};
    // The quotes around c are a pair, but the d after them puts the field back into its quoted
    // state. With no later quote to end it, the value takes in the comma and the line break and
    // counts as unclosed.
    QTest::newRow("text after a closing quote") << "a\n\"c\"d,e\n" << QStringList {unclosed.arg(2)};
    // A line break inside quotes and a doubled quote right before the closing one are both
    // complete, so neither may give a warning.
    QTest::newRow("every quote closed") << "a,\"b\nc\"\n\"d\"\"\",e\n" << QStringList();
}

void TestDelimitedReader::unclosedQuoteIsAWarning()
{
    QFETCH(QString, text);
    QFETCH(QStringList, warnings);
    InputOptions options = rawInputOptions();
    options.quoting = Quoting::Quoted;
    FakeInputContext node;
    node.read(options, textSource(text));
    QCOMPARE(node.warnings(), warnings);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
}

void TestDelimitedReader::ignoredRowsCountRecords_data()
{
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // The ignored record covers two lines of text. Skipping a single line would leave b\",c as the
    // first row.
    QTest::newRow("quoted line break is one record") << int(Quoting::Quoted) << "\"a\nb\",c\nd,e\nf,g\n"
                                                     << QStringList {"d|e", "f|g"};
    // A lone CR ends the ignored record, so c,d must still be there. Skipping up to the first LF
    // would lose it.
    QTest::newRow("unquoted CR starts a record") << int(Quoting::Unquoted) << "a,b\rc,d\ne,f\n"
                                                 << QStringList {"c|d", "e|f"};
}

void TestDelimitedReader::ignoredRowsCountRecords()
{
    QFETCH(int, quoting);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    InputOptions options = rawInputOptions();
    options.quoting = Quoting(quoting);
    options.ignoredRows = 1;
    FakeInputContext node;
    node.read(options, textSource(text));
    QCOMPARE(rowTexts(node.dataset()), rows);
}

void TestDelimitedReader::raggedRows_data()
{
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("info");
    // Rows are numbered from the start of the input, ignored ones included: with two ignored, the
    // first row read is input row 3. Each count names the first row that has it, and the lowest
    // count comes first.
    const QStringList fixtureWarnings {
        "Number of values per row vary:", "2 input rows have 2 values: E.g. input row 5",
        "3 input rows have 3 values: E.g. input row 3"};
    const QString fixture = QStringLiteral(MORVANE_TEST_DATA "/input/ragged.csv");
    QTest::newRow("quoted, two ignored rows")
        << int(Quoting::Quoted) << fixture << QString() << 2 << fixtureWarnings << QStringList();
    QTest::newRow("unquoted, two ignored rows")
        << int(Quoting::Unquoted) << fixture << QString() << 2 << fixtureWarnings << QStringList();
    // The blank line is counted as a row of 1 value in the report and is then left out of the
    // table, so it shows up in both the warnings and the info.
    const QStringList blankWarnings {
        "Number of values per row vary:", "1 input row has 1 value: E.g. input row 2",
        "2 input rows have 2 values: E.g. input row 1"};
    QTest::newRow("blank line is a row of 1 value")
        << int(Quoting::Quoted) << QString() << "a,b\n\nc,d\n"
        << 0 << blankWarnings << QStringList {"1 empty row(s) ignored"};
    QTest::newRow("unquoted blank line") << int(Quoting::Unquoted) << QString() << "a,b\n\nc,d\n"
                                         << 0 << blankWarnings << QStringList {"1 empty row(s) ignored"};
}

void TestDelimitedReader::raggedRows()
{
    QFETCH(int, quoting);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(int, ignoredRows);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, info);
    // These are the default options, which drop empty rows; the blank-line cases expect the note
    // about that.
    InputOptions options;
    options.headerOption = 0;
    options.quoting = Quoting(quoting);
    options.ignoredRows = ignoredRows;
    InputSource source = textSource(text);
    // A case has either a path or a text. For a path the clipboard source is turned into a file
    // source, and the named encoding leaves nothing to guess there, as these cases expect no info
    // lines.
    if (!path.isEmpty()) {
        source.medium = SourceKind::File;
        source.path = path;
        source.encoding = QStringLiteral("UTF-8");
    }
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.warnings(), warnings);
    QCOMPARE(node.info(), info);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    // The table is as wide as its longest row: 3 - 0 = 3 columns for the fixture file and 3 - 1 =
    // 2 for the texts.
    QCOMPARE(node.dataset().columnCount(), 3 - int(path.isEmpty()));
}

// The cases put quotes, line breaks and multi-byte characters where a cut between chunks could be
// misread. A new case needs only bytes, flags and a delimiter, since the one-piece read supplies
// the expected result.
void TestDelimitedReader::parallelChunksReadAsOnePiece_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QChar>("delimiter");
    const QChar comma = QLatin1Char(',');
    QTest::newRow("quoted line breaks")
        << QByteArray("id,text\n1,\"one\ntwo\"\n2,\"a\r\nb\r\"\n3,\"\n\"\n") << int(Raw) << comma;
    QTest::newRow("doubled quotes") << QByteArray("\"He said \"\"hi\"\"\",x\n\"\"\"\",\"\"\n\"a\"\"\nb\",c\n")
                                    << int(Raw) << comma;
    QTest::newRow("text after a closing quote stays quoted")
        << QByteArray("\"a\"b\nc\",d\ne,f\n\"g\"\"\n\",h\n") << int(Raw) << comma;
    // The quotes in a\"b, d\" and g\"h are text, while those that start a field open a value.
    // Counting quotes without regard to their place would mistake line breaks in values for row
    // ends, and the other way round.
    QTest::newRow("quote inside an unquoted field")
        << QByteArray("a\"b,c\nd\"\ne,\"f\n\"\ng\"h\n\"\ni\",j\n") << int(Raw) << comma;
    QTest::newRow("CR LF, LF and lone CR")
        << QByteArray("a,b\r\nc\nd\re\r\r\n\n\r\"x\r\",y\r") << int(Raw) << comma;
    // The bytes c2 a0 and e3 80 80 are the no-break space and the ideographic space in UTF-8. Qt
    // counts both as white space, so trimming ASCII spaces alone would not be enough.
    QTest::newRow("empty rows, trimmed")
        << QByteArray("  a , b \n\n \t \n\"  c\n d \",e\n,\n\xc2\xa0x\xe3\x80\x80,y\n\n")
        << int(Cleaned | SkipEmptyRows) << comma;
    QTest::newRow("empty rows kept") << QByteArray("\n\na,b\n\n\n") << int(Raw) << comma;
    QTest::newRow("ragged rows") << QByteArray("a,b,c\nd\ne,f\n,,\ng,h,i,j\nk") << int(Cleaned) << comma;
    QTest::newRow("last row without a line break") << QByteArray("a,b\nc,\"d\"") << int(Raw) << comma;
    // The open value runs to the end of the file, so the line breaks in later chunks must not
    // start rows of their own.
    QTest::newRow("quote never closed") << QByteArray("a,b\nc,\"d,e\nf\n\ng,h\n") << int(Raw) << comma;
    QTest::newRow("repeated delimiters")
        << QByteArray(",,a,,b,,\n\"\",,c\n,\n") << int(RepeatedDelimiters | SkipEmptyRows) << comma;
    // The first ignored row covers two lines and skip is the second, so name,n becomes the header.
    // Counting lines instead would make skip the header.
    QTest::newRow("ignored rows hold a quoted line break")
        << QByteArray("\"x\ny\",z\nskip\nname,n\nkeep,1\n") << int(SkipTwoRows | Header | Cleaned) << comma;
    // The second mark starts a row but not the file. A chunk that happens to begin there must
    // treat it as the one-piece read does, and not as the start of a file.
    QTest::newRow("byte-order marks, guessed") << QByteArray("\xef\xbb\xbf"
                                                             "a,b\nc,d\n\xef\xbb\xbf"
                                                             "e,f\n")
                                               << int(Raw) << comma;
    QTest::newRow("byte-order marks, named") << QByteArray("\xef\xbb\xbf"
                                                           "a,b\n\xef\xbb\xbf"
                                                           "e,f\n")
                                             << int(NamedUtf8) << comma;
    // Several sequences are cut short: e2 is followed by a quote, and c3 and f0 9f 98 by a line
    // feed. A decoder that swallowed the next byte would lose a quote or a row end.
    QTest::newRow("letters beyond ASCII and bytes that are not UTF-8")
        << QByteArray("\xc3\xa9,\xe2\x22x\n\xc3\n\"\xf0\x9f\x98\n\",\xf0\x9f\x98\x80\n\xff\xfe,\"z\"\n")
        << int(Cleaned) << comma;
    // The one-piece reader's 16 KiB buffer ends inside the bad bytes of the first row.
    const QByteArray acrossBuffer
        = "x," + QByteArray(16379, 'z') + QByteArray("\xf0\x9f\x98\xe2\x82y\n\xf0\x9f\x98\xe2\x82,w\n");
    // The x, the comma and 16379 letters take 16381 bytes, so f0 9f 98 fill the buffer up to
    // 16384, and e2 82 start the next one.
    QTest::newRow("bytes that are not UTF-8 across the one-piece reader's buffer")
        << acrossBuffer << int(Raw) << comma;
    // The size of 14 is given because the constructor would otherwise stop at the first NUL byte.
    QTest::newRow("NUL bytes") << QByteArray("a\0b,c\n\0\n\"\0\",d\n", 14) << int(Cleaned) << comma;
    QTest::newRow("tab delimited, quoted")
        << QByteArray("a\t\"b\tc\nd\"\te\n\tf\n") << int(Raw) << QChar(QLatin1Char('\t'));
    // The delimiter is also the quote character here, and in the line-break cases below it is also
    // a row end. Whichever meaning wins must win in each chunk alike.
    QTest::newRow("quote as the delimiter")
        << QByteArray("a\"b\nc\"\"d\n\"\n") << int(Raw) << QChar(QLatin1Char('"'));
    QTest::newRow("line breaks right after a closing quote")
        << QByteArray("\"a\"\r\n\"b\"\"\"\r\"c\"\n\"\"\r\r\n\"d\"\r") << int(Raw) << comma;
    QTest::newRow("quotes and line breaks with a line break as the delimiter")
        << QByteArray("a\"b\rc\r\n\"d\re\"\n") << int(Raw) << QChar(QLatin1Char('\r'));
    QTest::newRow("plain rows with lone CRs before quoted ones")
        << QByteArray("a,b\r\nc\rd,e\nf\r\rg,\"h\ni\",j\r\nk\rl\n") << int(Raw) << comma;
    QTest::newRow("a line feed as the delimiter")
        << QByteArray("a\nb\rc\nd\r\ne\n\"f\r\"\n") << int(Raw) << QChar(QLatin1Char('\n'));
    QTest::newRow("only line breaks") << QByteArray("\n\r\n\r") << int(SkipEmptyRows) << comma;
    QTest::newRow("empty file") << QByteArray() << int(Raw) << comma;
}

void TestDelimitedReader::parallelChunksReadAsOnePiece()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, flags);
    QFETCH(QChar, delimiter);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.csv"));
    QVERIFY(writeFile(path, bytes));
    InputSource source;
    source.path = path;
    source.delimiter = Delimiter::Custom;
    source.customDelimiter = delimiter;
    if (flags & NamedUtf8)
        source.encoding = QStringLiteral("UTF-8");
    InputOptions options = rawInputOptions();
    options.quoting = Quoting::Quoted;
    options.trimWhitespace = options.simplifyWhitespace = flags & Cleaned;
    options.ignoreEmptyRows = flags & SkipEmptyRows;
    options.ignoreRepeatedDelimiters = flags & RepeatedDelimiters;
    options.headerOption = flags & Header ? 1 : 0;
    options.ignoredRows = flags & SkipTwoRows ? 2 : 0;

    RunContext::ParallelReading &reading = RunContext::current().parallelReading;
    // No file reaches this minimum, so the file is read in one piece and the result can serve as
    // the reference.
    reading.minimumBytes = std::numeric_limits<qint64>::max();
    FakeInputContext onePiece;
    // Each read gets its own copy of the options, so whatever a read does to them can't reach the
    // next one.
    InputOptions onePieceOptions = options;
    onePiece.read(onePieceOptions, source);
    const QStringList expected = readResult(onePiece);

    // One-byte chunks cut at each position, also inside a CR LF, a doubled quote or a UTF-8
    // sequence. At 4096 bytes a chunk holds any of the cases whole, except the one built around
    // the 16 KiB buffer. That makes 7 x 3 = 21 reads for each case.
    for (const int chunkBytes : {1, 2, 3, 5, 8, 13, 4096}) {
        for (const int threads : {1, 2, 3}) {
            // A minimum of 0 lets even the smallest file be read in chunks. reading is a
            // reference, so this assignment changes the RunContext itself.
            reading = RunContext::ParallelReading {0, chunkBytes, threads};
            FakeInputContext node;
            InputOptions chunkOptions = options;
            node.read(chunkOptions, source);
            const QString round = QStringLiteral("%1-byte chunks, %2 threads").arg(chunkBytes).arg(threads);
            // The message names the chunk size and thread count and prints the whole result, which
            // a plain comparison of the lists in this loop would not tell.
            QVERIFY2(readResult(node) == expected,
                     qPrintable(round + QLatin1Char('\n') + readResult(node).join(QLatin1Char('\n'))));
        }
    }
}

void TestDelimitedReader::longReadKeepsRowsWhole_data()
{
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("quoted, a line break in quotes")
        << int(Quoting::Quoted) << QByteArray("abcdefgh,\"i\nj\",\"k,l\"\r\n")
        << QStringList {"abcdefgh", "i\nj", "k,l"};
    QTest::newRow("unquoted") << int(Quoting::Unquoted) << QByteArray("abcdefgh,\"i,j\n")
                              << QStringList {"abcdefgh", "\"i", "j"};
}

// Rows read in one piece go to the table in parts; a row read across the end of a part stays whole.
void TestDelimitedReader::longReadKeepsRowsWhole()
{
    QFETCH(int, quoting);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    // The quoted row is 22 bytes long and the unquoted one 14, so the files come to 1,100,000 and
    // 700,000 bytes, enough to be handed over in several parts.
    constexpr int rowCount = 50000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.csv"));
    QVERIFY(writeFile(path, row.repeated(rowCount)));
    InputSource source;
    source.path = path;
    source.delimiter = Delimiter::Comma;
    InputOptions options = rawInputOptions();
    options.quoting = Quoting(quoting);
    RunContext::current().parallelReading.minimumBytes = std::numeric_limits<qint64>::max();
    FakeInputContext node;
    node.read(options, source);
    const Dataset &data = node.dataset();
    QCOMPARE(data.rowCount(), rowCount);
    QCOMPARE(data.columnCount(), cells.size());
    // The row and column counts are checked first, so each index used here is in range. The rows
    // are all alike, so a row cut or joined at the end of a part shows up as a cell that differs.
    for (const RowIndex r : data.allRows()) {
        const Dataset::RowView texts = data.rowTexts(r);
        for (int c = 0; c < cells.size(); ++c) {
            if (texts.at(c) != cells.at(c))
                QFAIL(qPrintable(
                    QStringLiteral("row %1, cell %2: %3").arg(r.value()).arg(c).arg(texts.at(c).toString())));
        }
    }
}

void TestDelimitedReader::parallelReadEndsInOrder_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("out of memory while joining") << true;
    QTest::newRow("stopped at a progress report") << false;
}

void TestDelimitedReader::parallelReadEndsInOrder()
{
    QFETCH(bool, outOfMemory);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.csv"));
    // A row is 15 bytes long, so the file has 300,000 bytes, or about 300 chunks of 1000. As 1000
    // is not a multiple of 15, chunk ends also fall inside rows.
    QVERIFY(writeFile(path, QByteArray("abcdefgh,\"i\nj\"\n").repeated(20000)));
    InputSource source;
    source.path = path;
    source.delimiter = Delimiter::Comma;
    RunContext::current().parallelReading = RunContext::ParallelReading {0, 1000, 3};
    int rows = 0;
    // It throws on the 5000th call and on no other, so calls made after the failure go through. In
    // the other case the && stops before the counter is raised, and the probe does nothing.
    RunContext::current().allocationProbe = [&] {
        if (outOfMemory && ++rows == 5000)
            throw std::bad_alloc();
    };
    // The type derives from nothing, so a handler for std::exception would not take it.
    struct Stop
    {
    };
    FakeInputContext node;
    if (!outOfMemory)
        node.onFraction = [](double fraction) {
            if (fraction > 0.5)
                throw Stop();
        };
    InputOptions options;
    bool stopped = false;
    // Only Stop is caught here: the reader has to let it through to its caller, but must turn
    // bad_alloc into an error on the item by itself.
    try {
        node.read(options, source);
    } catch (const Stop &) {
        stopped = true;
    }
    QCOMPARE(stopped, !outOfMemory);
    if (outOfMemory) {
        QCOMPARE(node.status(), NodeStatus::Error);
        // The rows joined before the failure must not stay behind as if they were the whole table.
        QVERIFY(node.dataset().hasNoColumns());
        QCOMPARE(node.warnings(),
                 QStringList {QStringLiteral("'%1' is too big for Morvane to read.").arg(path)});
    } else {
        // A stopped read must not report a normal end, and it must not have gone on to join all
        // 20000 rows.
        QVERIFY(!node.calls.contains(QStringLiteral("processingEnd")));
        QVERIFY(node.dataset().rowCount() < 20000);
    }
}

MORVANE_TEST(TestDelimitedReader)
#include "test_delimitedreader.moc"
