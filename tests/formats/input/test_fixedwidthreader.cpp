/*
 * Checks how fixed-width and plain text becomes a Dataset, from the guess of the column widths to
 * the finished table. Some tests call the static helpers of FixedWidthReader with lists of lines;
 * the others hand InputOptions and an InputSource to FakeInputContext::read and look at the table,
 * status and messages left in the context. The options are output as well as input, since a read
 * writes the widths and the sample back into them, so two reads that are to be compared start from
 * separate objects. A slot ending in _data fills the table of cases that Qt Test feeds to the slot
 * it is named after.
 */
#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/textutil.h"
#include "fakeinputcontext.h"
#include "formats/input/fixedwidthreader.h"
#include "formats/input/inputreader.h"

#include "testregistry.h"
#include "treereadhelpers.h"

#include <QTextCodec>
#include <QtTest>

namespace {

// A row becomes one string, so a whole table compares as a list and a failure shows the cells.
// Empty cells stay visible: "ab" followed by an empty cell gives "ab|". The header is not
// included, so a test that cares about it has to ask headerList() itself.
QStringList fixedRowTexts(const Dataset &data)
{
    QStringList rows;
    for (int r = 0; r < data.rowCount(); ++r)
        rows.append(data.row(RowIndex(r)).join(QLatin1Char('|')));
    return rows;
}

// Text given this way reaches the reader already decoded, which keeps encodings and the file
// system out of the tests that use it. The path and the encoding keep their defaults.
InputSource textSource(const QString &text, FileType type)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.fileType = type;
    source.text = text;
    return source;
}

QStringList repeated(const QString &line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

// Two layouts of the same length with their column starts at 3 and at 4.
const QString startsAt3 = QStringLiteral("ab cdef");
// The blank is at index 2 in one layout and at index 3 in the other, so the two share no blank
// position. The expected widths show which layout won: 3 and 4 for startsAt3, where startsAt4
// would be cut at 4 and 3.
const QString startsAt4 = QStringLiteral("abc def");

} // namespace

// Column width guessing, cutting fixed-width lines, and plain text.
class TestFixedWidthReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the slots by name: the one ending in _data runs first, then its partner runs
    // once for each row added. Renaming one of a pair without the other leaves QFETCH without its
    // columns.
    void guessWidths_data();
    void guessWidths();
    void splitIntoGroups_data();
    void splitIntoGroups();

    void automaticWidthsStoredBack();
    void longLineOutsideSampleKeepsItsTail();
    void manualWidths_data();
    void manualWidths();
    void sampleLines();
    void fileDropsEmptyLines();
    void fileReadInPlaceMatchesLines_data();
    void fileReadInPlaceMatchesLines();

    void plainText_data();
    void plainText();
};

// A width reaches from the start of one column to the start of the next, so the blanks between
// belong to the column on their left. In "ab  cd" the columns start at 0 and 4 and the line has 6
// characters, which gives 4 and 2. Under the header "Qty  Name" the value 1 stands at index 2, and
// positions 3 and 4 are blank in both lines, so the second column starts at 5.
void TestFixedWidthReader::guessWidths_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("two lines, one group") << QStringList {"ab  cd", "ef  gh"} << QList<int> {4, 2};
    QTest::newRow("right-aligned values under a header")
        << QStringList {"Qty  Name", "  1  Ann"} << QList<int> {5, 4};
    // Blank lines and no lines are different answers: lines without text give one column of width
    // 0, while an empty list gives no column at all.
    QTest::newRow("all blank") << QStringList {"   ", "", " "} << QList<int> {0};
    QTest::newRow("no lines") << QStringList() << QList<int>();

    // 25 lines: the sample keeps lines 2 to 23; groups of 5 keep the four full ones, two of
    // each layout, and the tie goes to the layout met first. Lines 0, 1, 24 and the short last
    // group take the other layout, so keeping any of them changes the answer.
    QStringList lines = repeated(startsAt4, 2) + repeated(startsAt3, 10) + repeated(startsAt4, 13);
    QTest::newRow("25 lines") << lines << QList<int> {3, 4};

    // 100 lines, 30 of them not blank: the sample loses only its first line, leaving groups of 5
    // with three of the first layout against two.
    lines = QStringList {startsAt4} + repeated(startsAt3, 10) + repeated(startsAt4, 10)
        + repeated(startsAt3, 5) + repeated(startsAt4, 4) + repeated(QStringLiteral("  "), 70);
    QTest::newRow("100 lines, 30 not blank") << lines << QList<int> {3, 4};
}

void TestFixedWidthReader::guessWidths()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, widths);
    QCOMPARE(FixedWidthReader::guessFixedWidthColumns(lines), widths);
}

// A last group that is not full is dropped when full ones precede it: 22 lines in fives give four
// groups and lose two lines. With 3 lines there is no full group, so the short one stays;
// otherwise a short input would leave nothing to work with.
void TestFixedWidthReader::splitIntoGroups_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("groupSizes");
    QTest::newRow("short last group dropped") << 22 << 5 << QList<int> {5, 5, 5, 5};
    QTest::newRow("only group kept short") << 3 << 5 << QList<int> {3};
    QTest::newRow("even") << 4 << 2 << QList<int> {2, 2};
}

void TestFixedWidthReader::splitIntoGroups()
{
    QFETCH(int, lineCount);
    QFETCH(int, size);
    QFETCH(QList<int>, groupSizes);
    QList<int> sizes;
    for (const QStringList &group :
         FixedWidthReader::splitIntoGroups(repeated(QStringLiteral("x"), lineCount), size))
        sizes.append(group.size());
    QCOMPARE(sizes, groupSizes);
}

void TestFixedWidthReader::automaticWidthsStoredBack()
{
    InputOptions options;
    options.headerOption = 0;
    // A width that doesn't fit the text, so that the check below can tell a stored guess from a
    // value left untouched. The mode is not set here: the default is the automatic one, as the
    // message expected below confirms.
    options.fixedWidths = QList<int> {1};
    FakeInputContext node;
    node.read(options, textSource(QStringLiteral("ab  cd\nef  gh\n"), FileType::FixedWidth));
    QCOMPARE(options.fixedWidths, (QList<int> {4, 2}));
    QCOMPARE(node.info(),
             QStringList {QStringLiteral(
                 "Columns=Automatic guesses 2 columns. Set 'Columns' option to 'Manual' to change.\n")});
    // The first cut takes "ab  ", four characters, but the table holds "ab": the padding that
    // belongs to the width does not end up in the cell.
    QCOMPARE(fixedRowTexts(node.dataset()), (QStringList {"ab|cd", "ef|gh"}));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
}

void TestFixedWidthReader::longLineOutsideSampleKeepsItsTail()
{
    // The last line falls outside the sample, yet its tail is read.
    const QStringList lines
        = repeated(QStringLiteral("ab cd"), 24) + QStringList {QStringLiteral("ab cdefgh")};
    InputOptions options;
    options.headerOption = 0;
    FakeInputContext node;
    node.read(options, textSource(lines.join(QLatin1Char('\n')), FileType::FixedWidth));
    // The short lines alone would give 3 and 2. The last line has 9 characters, so the last column
    // is widened to 9 - 3 = 6; with a width of 2 its cell would stop at "cd" and lose "efgh".
    QCOMPARE(options.fixedWidths, (QList<int> {3, 6}));
    QCOMPARE(node.dataset().row(node.dataset().lastRow()),
             (QStringList {QStringLiteral("ab"), QStringLiteral("cdefgh")}));
}

void TestFixedWidthReader::manualWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("storedWidths");
    // The widths cover six characters, so "gh" is dropped from the first line. The second line
    // ends inside the first column and still gets a second cell, which is empty.
    QTest::newRow("cut at 3 and 3") << "abcdefgh\nab\n"
                                    << QList<int> {3, 3} << QStringList {"abc|def", "ab|"}
                                    << QList<int> {3, 3};
    // The emoji takes two UTF-16 units but counts as one character. Width 2 therefore takes "a"
    // and the whole emoji, width 1 takes "b", and "c" is left over. Counting units would cut the
    // emoji in half.
    QTest::newRow("widths count whole characters")
        << QStringLiteral("a\U0001F600bc\n\U0001F600\U0001F600x\n") << QList<int> {2, 1}
        << QStringList {QStringLiteral("a\U0001F600|b"), QStringLiteral("\U0001F600\U0001F600|x")}
        << QList<int> {2, 1};
    QTest::newRow("empty list takes the guess")
        << "ab  cd\nef  gh\n"
        << QList<int>() << QStringList {"ab|cd", "ef|gh"} << QList<int> {4, 2};
}

void TestFixedWidthReader::manualWidths()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, storedWidths);
    InputOptions options;
    options.headerOption = 0;
    options.autoFixedWidths = ColumnWidthsMode::Manual;
    options.fixedWidths = widths;
    FakeInputContext node;
    node.read(options, textSource(text, FileType::FixedWidth));
    QCOMPARE(fixedRowTexts(node.dataset()), rows);
    QCOMPARE(options.fixedWidths, storedWidths);
    // Manual mode gives no message about guessed columns, not even when the list was empty and the
    // guess was used and stored in its place.
    QVERIFY(node.info().isEmpty());
}

void TestFixedWidthReader::sampleLines()
{
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(QStringLiteral("row %1").arg(i, 3, 10, QLatin1Char('0')));
    InputOptions options;
    options.headerOption = 0;
    options.fixedWidthSample = QStringList {QStringLiteral("old")};
    FakeInputContext node;
    node.read(options, textSource(lines.join(QLatin1Char('\n')), FileType::FixedWidth));
    QCOMPARE(node.dataset().rowCount(), 120);
    // The sample holds the first 50 lines and then one line that counts the rest, 120 - 50 = 70.
    // It replaces the "old" entry instead of being appended to it, while the table above still has
    // its 120 rows.
    QCOMPARE(options.fixedWidthSample, lines.mid(0, 50) + QStringList {QStringLiteral("(+70 more rows)")});
}

void TestFixedWidthReader::fileDropsEmptyLines()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fixed.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The two empty lines come from different line ends: one between two LFs, one between two lone
    // CRs. Both have to be counted for the message to say 2, and a CR must end a line for "bob" to
    // get a row of its own.
    file.write("name  age\n\nann   31\r\rbob   42\n");
    file.close();
    InputOptions options;
    InputSource source;
    source.path = path;
    source.fileType = FileType::FixedWidth;
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(node.dataset().headerList(), (QStringList {QStringLiteral("name"), QStringLiteral("age")}));
    QCOMPARE(fixedRowTexts(node.dataset()), (QStringList {"ann|31", "bob|42"}));
    QVERIFY(node.info().contains(QStringLiteral("2 empty row(s) ignored")));
}

// The cases vary the size of the batches and the number of threads against the options that depend
// on line numbers, because ignored and empty rows have to be counted over the borders of batches.
// The result must not depend on where a border falls.
void TestFixedWidthReader::fileReadInPlaceMatchesLines_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("ignoreEmpty");
    QTest::addColumn<int>("batchBytes");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("encoding");
    const QString automatic = QStringLiteral("Automatic");
    const QString utf8 = QStringLiteral("UTF-8");
    QTest::newRow("guessed widths") << true << 0 << true << 0 << 0 << automatic;
    QTest::newRow("guessed widths, rows ignored, empty rows kept") << true << 3 << false << 0 << 0 << automatic;
    QTest::newRow("manual widths") << false << 1 << true << 0 << 0 << utf8;
    // Pieces cut inside a character of several bytes, between CR and LF and inside a line; the
    // rows ignored span several batches.
    QTest::newRow("batches of 1 byte, one thread") << true << 3 << true << 1 << 1 << utf8;
    QTest::newRow("batches of 7 bytes, three threads") << true << 45 << false << 7 << 3 << utf8;
    // The lines are surveyed in a range of the file for each thread: the long line crosses several.
    QTest::newRow("batches of 13 bytes, eight threads") << true << 2 << true << 13 << 8 << utf8;
    QTest::newRow("batches of 4096 bytes, two threads, empty rows kept") << true << 0 << false << 4096 << 2 << utf8;
    QTest::newRow("batches of 100 bytes, manual widths") << false << 2 << true << 100 << 3 << utf8;
    QTest::newRow("batches of 5 bytes, encoding found") << true << 0 << true << 5 << 3 << automatic;
    QTest::newRow("UTF-16 text in batches of 7 characters") << true << 3 << true << 7 << 3
                                                            << QStringLiteral("UTF-16LE");
}

// A file is read in place, its lines read again where the widths are guessed and never held all
// at once, in batches on threads; a text is cut from its list of lines. Both give the same table,
// widths, sample and warnings.
void TestFixedWidthReader::fileReadInPlaceMatchesLines()
{
    QFETCH(bool, automatic);
    QFETCH(int, ignoredRows);
    QFETCH(bool, ignoreEmpty);
    QFETCH(int, batchBytes);
    QFETCH(int, threads);
    QFETCH(QString, encoding);
    // Declared before the reads and alive until the method ends, so that both of them run under
    // the same batch size and thread count.
    const ReadingBatches batches(batchBytes, threads);
    QString text = QStringLiteral("name      city   \r\n\n");
    for (int i = 0; i < 300; ++i) {
        // Characters of two units count as one; blank and empty lines, lone CRs, a line longer
        // than a piece of the reading and a byte-order mark at the start of a line come between.
        text += QStringLiteral("%1 \U0001F600%2  %3\n").arg(i, 8).arg(i % 7).arg(i % 3 ? "Oslo" : "Tromsø");
        // True for 3, 43, 83 and so on up to 283. The text so far ends in LF, so this adds one
        // line of three blanks and one empty line ended by a lone CR.
        if (i % 40 == 3)
            text += QStringLiteral("   \n\r");
        if (i == 150)
            text += QString(70000, QLatin1Char('y')) + QLatin1Char('\n');
        if (i == 200)
            text += QChar(0xFEFF) + QStringLiteral("      x\r\n");
    }
    QByteArray bytes;
    if (encoding == QLatin1String("UTF-16LE")) {
        bytes = QTextCodec::codecForName("UTF-16LE")->fromUnicode(text);
    } else {
        // The file's own byte-order mark is no text; bytes that are not UTF-8 come in a line and
        // read as the decoder reads them.
        bytes = "\xEF\xBB\xBF" + text.toUtf8();
        // Puts the invalid bytes into the first row, before its city. The text is then decoded
        // again from the changed bytes, so the list of lines contains the same replacement
        // characters that the read of the file must produce.
        bytes.insert(bytes.indexOf("Troms"), "\xFF\xE2\x82 \xED\xA0\x80 ");
        text = QString::fromUtf8(bytes);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fixed.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Builds new options on each call, because a read stores widths and a sample in the object it
    // is given. With one shared object the second read would start from the results of the first.
    const auto options = [&] {
        InputOptions options;
        options.headerOption = 0;
        options.ignoredRows = ignoredRows;
        options.ignoreEmptyRows = ignoreEmpty;
        options.autoFixedWidths = automatic ? ColumnWidthsMode::Automatic : ColumnWidthsMode::Manual;
        // Used as they stand in the manual cases and overwritten by the guess in the automatic
        // ones. Width 9 covers the number of 8 characters and its blank, and width 4 the emoji,
        // its digit and two blanks. With 300 for the rest, the line of 70,000 characters is cut
        // after 313.
        options.fixedWidths = QList<int> {9, 4, 300};
        return options;
    };
    InputOptions fromFile = options();
    InputSource source;
    source.path = path;
    source.fileType = FileType::FixedWidth;
    source.encoding = encoding;
    FakeInputContext inPlace;
    inPlace.read(fromFile, source);
    InputOptions fromText = options();
    FakeInputContext lines;
    lines.read(fromText, textSource(text, FileType::FixedWidth));
    QCOMPARE(inPlace.status(), NodeStatus::UpToDate);
    QCOMPARE(fixedRowTexts(inPlace.dataset()), fixedRowTexts(lines.dataset()));
    QCOMPARE(inPlace.dataset().columnCount(), lines.dataset().columnCount());
    QCOMPARE(fromFile.fixedWidths, fromText.fixedWidths);
    QCOMPARE(fromFile.fixedWidthSample, fromText.fixedWidthSample);
    // Bytes that are not UTF-8 are counted once, where the encoding was found.
    QStringList warnings = inPlace.warnings();
    // Takes the warning about invalid bytes out of the list and checks how often it was there. The
    // text was decoded before its read and can't give that warning, so the two lists only compare
    // equal without it.
    QCOMPARE(warnings.removeAll(invalidUtf8Warning(invalidUtf8Count(bytes.constData(), bytes.size()), path)),
             encoding == QLatin1String("Automatic") ? 1 : 0);
    QCOMPARE(warnings, lines.warnings());
}

// Plain text is one column whatever the lines contain, so commas and semicolons stay in the cell.
// The line break at the end of a text closes the last row and starts no new one: "a\n\nb\n" gives
// three rows when empty ones are kept.
void TestFixedWidthReader::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("ignoreEmpty");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("info");
    QTest::newRow("one column, delimiters kept") << "a,b\nc;d\n"
                                                 << 0 << true << QStringList {"a,b", "c;d"} << QStringList();
    QTest::newRow("lone CR starts a row")
        << "a\rb\r\nc" << 0 << true << QStringList {"a", "b", "c"} << QStringList();
    QTest::newRow("first row ignored") << "title\na\nb\n"
                                       << 1 << true << QStringList {"a", "b"} << QStringList();
    QTest::newRow("empty lines counted")
        << "a\n\n  \nb\n"
        << 0 << true << QStringList {"a", "b"} << QStringList {"2 empty row(s) ignored"};
    QTest::newRow("empty lines kept") << "a\n\nb\n"
                                      << 0 << false << QStringList {"a", "", "b"} << QStringList();
    // The reader takes the text in pieces of 65,536 characters.
    const QString piece(65535, QLatin1Char('x'));
    // The 65,535 characters put the CR in the last place of the first piece and the LF at the
    // start of the second. If they were taken as two line ends, an empty row would be counted and
    // the list of messages would not be empty.
    QTest::newRow("CR LF split between pieces")
        << piece + "\r\nb" << 0 << true << QStringList {piece, "b"} << QStringList();
    // Two characters and twice 65,535 make 131,072, exactly two pieces, so "y" is the first
    // character of the third. The row has to be joined from three pieces, and the closing CR has
    // nothing after it to show whether an LF follows.
    QTest::newRow("line over several pieces, no break at the end")
        << "a\n" + piece + piece + "y\r" << 0 << true << QStringList {"a", piece + piece + "y"}
        << QStringList();
}

void TestFixedWidthReader::plainText()
{
    QFETCH(QString, text);
    QFETCH(int, ignoredRows);
    QFETCH(bool, ignoreEmpty);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, info);
    InputOptions options;
    options.headerOption = 0;
    options.ignoredRows = ignoredRows;
    options.ignoreEmptyRows = ignoreEmpty;
    FakeInputContext node;
    node.read(options, textSource(text, FileType::PlainText));
    QCOMPARE(node.dataset().columnCount(), 1);
    QCOMPARE(fixedRowTexts(node.dataset()), rows);
    QCOMPARE(node.info(), info);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included here, after the class, or its meta-object would be missing at link time.
MORVANE_TEST(TestFixedWidthReader)
#include "test_fixedwidthreader.moc"
