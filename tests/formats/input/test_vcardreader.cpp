/*
 * Checks how vCard text becomes a table, with a row for a closed card and a column for a property
 * name together with its parameters. Small texts are read as clipboard text and compared with an
 * expected table and warning. A large generated set of cards is read from a file, in several
 * encodings and batch sizes, and must match the clipboard read of the same text. The remaining
 * tests cover blank input, progress reports and running out of memory; settings such as
 * ReadingBatches and AllocationFailure have to be made before the read they act on.
 */
#include "core/textutil.h"
#include "testdatadir.h"
#include "testregistry.h"
#include "treereadhelpers.h"

#include <QtTest>

namespace {

// MORVANE_TEST_DATA has to be a string literal, since it is joined to "/vcard/" at compile time.
QString vcardFixture(const QString &name)
{
    return QStringLiteral(MORVANE_TEST_DATA "/vcard/") + name;
}

// The first arg() fills the count of begins and the second the count of ends. arg() returns a new
// string, so this one stays a template for the other tests.
const QString countWarning = QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'");

} // namespace

class TestVCardReader : public QObject
{
    Q_OBJECT

private slots:
    void cards_data();
    void cards();
    void cardWithoutEndLeaksNothing();
    void fileReadsAsItsText_data();
    void fileReadsAsItsText();
    void emptyTextIsAnError_data();
    void emptyTextIsAnError();
    void progressEveryHundredLines();
    void allocationFailure();
};

// The expected text has the header on its first line and a row on each further line, with '|'
// between cells.
void TestVCardReader::cards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");

    // VERSION gives no column. The second card has no TEL, so its row ends in an empty cell, "B|".
    QTest::newRow("two cards, a missing property is empty")
        << "BEGIN:VCARD\nVERSION:4.0\nFN:A\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEND:VCARD\n"
        << true << "FN|TEL\nA|1\nB|" << QString();
    // Unfolding removes the line end and the one space or tab after it, so ab, cd and ef meet
    // without a gap.
    QTest::newRow("folded lines joined")
        << "BEGIN:VCARD\r\nNOTE:ab\r\n cd\n\tef\r\nEND:VCARD" << true << "NOTE\nabcdef" << QString();
    QTest::newRow("lines ended by CR, LF or both, blank lines among them")
        << "BEGIN:VCARD\rFN:A\r\n\r\n\nTEL:1\n\rEND:VCARD\r" << true << "FN|TEL\nA|1" << QString();
    // The '=' at a line's end is dropped and the next line joined to it: "one", "two: " and
    // "three=3D" make one value. The colon in a continued line starts no new property, and "=3D"
    // stays undecoded.
    QTest::newRow("quoted-printable soft line breaks continue the value")
        << "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:one=\r\ntwo: =\r\nthree=3D\r\n"
           "TEL:1\r\nEND:VCARD"
        << true << "NOTE;ENCODING=QUOTED-PRINTABLE|TEL\nonetwo: three=3D|1" << QString();
    // The END line is not swallowed as a continuation, so the card still gives its row and the
    // value keeps its '='.
    QTest::newRow("a soft line break stops at the end of the card")
        << "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:x=\nEND:VCARD" << true
        << "NOTE;QUOTED-PRINTABLE\nx=" << QString();
    // Without the quoted-printable parameter the '=' is plain text, and TEL must remain a property
    // of its own.
    QTest::newRow("an equals sign ends a plain value")
        << "BEGIN:VCARD\nNOTE:x=\nTEL:1\nEND:VCARD" << true << "NOTE|TEL\nx=|1" << QString();
    QTest::newRow("value after the first colon")
        << "BEGIN:VCARD\nURL:http://x.org:80\nEND:VCARD" << true << "URL\nhttp://x.org:80" << QString();
    QTest::newRow("parameters make distinct columns")
        << "BEGIN:VCARD\nTEL;TYPE=WORK:1\nTEL;TYPE=HOME:2\nEND:VCARD" << true
        << "TEL;TYPE=WORK|TEL;TYPE=HOME\n1|2" << QString();
    // FN:c replaces FN:a in the same cell, while fn has its own column, hence "c|b".
    QTest::newRow("names are case-sensitive, the last value wins")
        << "BEGIN:VCARD\nFN:a\nfn:b\nFN:c\nEND:VCARD" << true << "FN|fn\nc|b" << QString();
    QTest::newRow("lines without colon and outside cards skipped")
        << "FN:outside\nBEGIN:VCARD\nno colon\nFN:in\nEND:VCARD\nFN:after" << true << "FN\nin" << QString();
    QTest::newRow("values trimmed and simplified")
        << "BEGIN:VCARD\nFN :  x\ty  \nEND:VCARD" << true << "FN\nx y" << QString();
    // Text without a recognised card gives an empty table and no warning, unlike the blank text in
    // emptyTextIsAnError.
    QTest::newRow("lower case does not open a card")
        << "begin:vcard\nFN:A\nend:vcard" << true << "" << QString();
    // The empty row comes before any column is known, and it still counts once FN appears: it is
    // the blank line between "FN" and "A".
    QTest::newRow("a card of only a version is an empty row")
        << "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\nBEGIN:VCARD\nFN:A\nEND:VCARD" << false << "FN\n\nA"
        << QString();
    QTest::newRow("empty row ignored") << "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\nBEGIN:VCARD\nFN:A\nEND:VCARD"
                                       << true << "FN\nA" << QString();
    // The second BEGIN discards the open card, so FN:A is lost and just B becomes a row.
    QTest::newRow("two begins and one end")
        << "BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nFN:B\nEND:VCARD" << true << "FN\nB" << countWarning.arg(2).arg(1);
    // Empty rows are kept here, so a row wrongly made by the stray END would show in the table.
    QTest::newRow("an end without a card adds no row")
        << "END:VCARD\nBEGIN:VCARD\nFN:A\nEND:VCARD" << false << "FN\nA" << countWarning.arg(1).arg(2);
}

void TestVCardReader::cards()
{
    QFETCH(QString, text);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    InputOptions options;
    options.ignoreEmptyRows = ignoreEmptyRows;
    // Starts at 2 so that the 1 checked after the read can only have been set by the read.
    options.headerOption = 2;
    FakeInputContext node;
    readClipboardText(node, FileType::VCard, text, options);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    // Names read from the document decide the header as present.
    if (node.dataset().hasColumns())
        QCOMPARE(options.headerOption, 1);
    QCOMPARE(node.warnings(), warning.isEmpty() ? QStringList() : QStringList {warning});
    QCOMPARE(tableText(node.dataset()), expected);
}

// Uneven counts warn but do not fail the read. Comparing the whole table text, header included,
// would also reveal a column left behind by the unclosed card.
void TestVCardReader::cardWithoutEndLeaksNothing()
{
    FakeInputContext node;
    readFileOfType(node, FileType::VCard, vcardFixture("card-without-end.vcf"));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(node.warnings(), QStringList {countWarning.arg(2).arg(1)});
    const Dataset &dataset = node.dataset();
    QCOMPARE(tableText(dataset), "FN|TEL;TYPE=WORK\nCarl Dahl|555-0100");
}

// head is written to the file before the cards, and textHead is what the clipboard text gets in
// its place. They differ because a byte-order mark at the start of a file is not text. The
// encoding also decides how the cards are written and whether a warning about invalid bytes is
// expected.
void TestVCardReader::fileReadsAsItsText_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("textHead");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("batchBytes");
    QTest::addColumn<int>("threads");

    QTest::newRow("UTF-8") << QByteArray() << QString() << "Automatic" << 0 << 0;
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << QString() << "Automatic" << 0 << 0;
    // The first mark is the file's, the second is text.
    QTest::newRow("UTF-8 with two byte-order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << QString(QChar::ByteOrderMark) << "Automatic" << 0 << 0;
    QTest::newRow("UTF-8 named") << QByteArray() << QString() << "UTF-8" << 0 << 0;
    QTest::newRow("Latin-1") << QByteArray() << QString() << "ISO-8859-1" << 0 << 0;
    // Pieces cut inside a character of several bytes, between CR and LF, before a folded line's
    // space and inside an end that a fold joins to a value; every card a batch of its own.
    QTest::newRow("UTF-8 in batches of 1 byte, one thread") << QByteArray() << QString() << "UTF-8" << 1 << 1;
    QTest::newRow("UTF-8 in batches of 7 bytes, three threads")
        << QByteArray("\xEF\xBB\xBF") << QString() << "Automatic" << 7 << 3;
    QTest::newRow("Latin-1 in batches of 300 characters, three threads")
        << QByteArray() << QString() << "ISO-8859-1" << 300 << 3;
}

// Many pieces of decoded text, cut within a card, a CR LF and a surrogate pair somewhere, give
// the rows that the same text gives read from the clipboard, in one batch or many on threads.
void TestVCardReader::fileReadsAsItsText()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, textHead);
    QFETCH(QString, encoding);
    QFETCH(int, batchBytes);
    QFETCH(int, threads);

    const ReadingBatches batches(batchBytes, threads);
    // Latin-1 has no U+1F600, so its cards leave that character out; toLatin1() could not keep it.
    const bool latin1 = encoding == QLatin1String("ISO-8859-1");
    QString cards;
    // The switch below changes six of the 3000 cards in each of its ways, for example cards 7, 507
    // and so on up to 2507 in the first.
    for (int i = 0; i < 3000; ++i) {
        cards += latin1
            ? QStringLiteral("BEGIN:VCARD\r\nFN:N\u00e9 %1\r\nNOTE:ab\r\n cd\r\n").arg(i)
            : QStringLiteral("BEGIN:VCARD\r\nFN:N\u00e9\U0001F600 %1\r\nNOTE:ab\r\n cd\r\n").arg(i);
        // Ends that a fold joins to a value or to the text after them end no card; a name first
        // met late joins the header last; a soft line break goes on past a line; a card cut short
        // by another leaves nothing.
        switch (i % 500) {
        // The first fold makes the value "xEND:VCARD" and the second makes the line
        // "END:VCARDEND:VCARD". Neither is an end, so TEL still belongs to this card.
        case 7:
            cards += QStringLiteral("NOTE:x\r\n END:VCARD\r\nEND:VCARD\r\n END:VCARD\nTEL:1\n");
            break;
        // Card 8 brings X-LATE0 and card 2508 brings X-LATE5, so new columns turn up long after
        // the first rows.
        case 8:
            cards += QStringLiteral("X-LATE%1:y\n").arg(i / 500);
            break;
        // "END:VCARD=" is not exactly the end line, so the soft line break runs on through it to
        // b.
        case 9:
            cards += QStringLiteral("NOTE;QUOTED-PRINTABLE:a=\r\nEND:VCARD=\r\nb\r\n");
            break;
        // The new BEGIN takes the END added after the switch, so this card's FN and NOTE are
        // dropped and the row holds X-GONE.
        case 10:
            cards += QStringLiteral("BEGIN:VCARD\nX-GONE:z\n");
            break;
        }
        cards += QStringLiteral("END:VCARD\r\n");
    }
    // Bytes that are not UTF-8 read as the decoder reads them, and are counted once.
    QByteArray bytes = latin1 ? cards.toLatin1() : cards.toUtf8();
    if (!latin1) {
        // The bad bytes go inside the first card, where they become part of a cell. X-CUT follows
        // the last END and belongs to no card, but its cut sequence at the very end of the file
        // still has to be counted.
        bytes.insert(bytes.indexOf("FN:"), "X-BAD:\xFF\xE2\x82 \xED\xA0\x80\n");
        bytes.append("X-CUT:\xE2\x82");
        // The clipboard text is decoded from the damaged bytes, so both reads hold the same
        // replacement characters.
        cards = QString::fromUtf8(bytes);
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("contacts.vcf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(head + bytes);
    // Closing flushes the buffered bytes, so the read below finds the whole file.
    file.close();

    FakeInputContext fromFile;
    readFileOfType(fromFile, FileType::VCard, path, encoding);
    FakeInputContext fromText;
    readClipboardText(fromText, FileType::VCard, textHead + cards);
    QCOMPARE(fromFile.status(), NodeStatus::UpToDate);
    // Two reads that both lost most of their rows would still agree with each other, so the count
    // needs a floor of its own.
    QVERIFY(fromText.dataset().rowCount() >= 2999);
    QCOMPARE(fromFile.dataset().rowCount(), fromText.dataset().rowCount());
    QCOMPARE(tableText(fromFile.dataset()), tableText(fromText.dataset()));
    QStringList warnings = fromFile.warnings();
    // removeAll returns how many it removed, so a warning given twice fails as surely as a missing
    // one. A named encoding expects none, even over the same bad bytes. head is left out of the
    // count, which changes nothing since a byte-order mark is valid UTF-8.
    QCOMPARE(warnings.removeAll(invalidUtf8Warning(invalidUtf8Count(bytes.constData(), bytes.size()), path)),
             encoding == QLatin1String("Automatic") ? 1 : 0);
    QCOMPARE(warnings, fromText.warnings());
}

void TestVCardReader::emptyTextIsAnError_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("empty file") << QString();
    QTest::newRow("blank file") << " \r\n\t\n";
}

// Blank input is an error and not an empty table: the count warning reports 0 and 0, and no
// columns are left.
void TestVCardReader::emptyTextIsAnError()
{
    QFETCH(QString, content);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("contacts.vcf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
    file.close();

    FakeInputContext node;
    readFileOfType(node, FileType::VCard, path);
    QCOMPARE(node.status(), NodeStatus::Error);
    QCOMPARE(node.warnings(), QStringList {countWarning.arg(0).arg(0)});
    QVERIFY(node.dataset().hasNoColumns());
}

// Fifty cards of five lines make 250 lines. The fractions are shares of lines, 100 / 250 = 0.4 and
// 200 / 250 = 0.8; shares of characters would be slightly off, as the card numbers grow from one
// digit to two.
void TestVCardReader::progressEveryHundredLines()
{
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("BEGIN:VCARD\nFN:%1\nTEL:%1\nNOTE:n\nEND:VCARD\n").arg(i);
    FakeInputContext node;
    readClipboardText(node, FileType::VCard, text);
    QCOMPARE(node.dataset().rowCount(), 50);
    // 250 lines report at lines 0, 100 and 200.
    QCOMPARE(node.fractions, (QList<double> {0.0, 0.4, 0.8}));
    // qAsConst keeps the loop from detaching the list.
    for (const FakeInputContext::Progress &report : qAsConst(node.progressReports))
        QCOMPARE(report.every, 100);
}

// Both cards are complete, so the check for no rows shows that a read that runs out of memory
// leaves no partial table. There is a single warning, which names the source as 'Clipboard'
// because the text has no path.
void TestVCardReader::allocationFailure()
{
    const AllocationFailure failure(3);
    FakeInputContext node;
    readClipboardText(node, FileType::VCard, "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEND:VCARD");
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(node.lastPropagate);
    QCOMPARE(node.warnings(), QStringList {"'Clipboard' is too big for Morvane to read."});
    QVERIFY(!node.dataset().hasRows());
}

MORVANE_TEST(TestVCardReader)
#include "test_vcardreader.moc"
