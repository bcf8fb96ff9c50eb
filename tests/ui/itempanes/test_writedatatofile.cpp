/*
 * Checks what saving an item's dataset leaves on disk and what it shows the user. A test gives a
 * pane a fake node, writes into a temporary folder that goes away with it, then reads the file
 * back as raw bytes or through the workbook loader. The returned bool tells success from refusal,
 * and a recorder of prompts, where a test creates one, shows which question or warning came up.
 */
#include "fakenode.h"
#include "fakeprompts.h"
#include "fixturetable.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/format.h"
#include "formats/spreadsheet/sheet.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/itempanes/itemwidget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using TransformFixture::table;

namespace {

// A file that can't be opened gives an empty array, the same as an empty file. The expected
// contents compared here are not empty, so a missing file still fails the comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray bom("\xEF\xBB\xBF");

} // namespace

// An item's dataset written to a file of the type its extension names, as export and the
// external editor copy do.
class TestWriteDataToFile : public QObject
{
    Q_OBJECT

private slots:
    void textTypes_data();
    void textTypes();
    void workbookHasOneTextSheet();
    void unregisteredExtensionAsksForAType();
    void failedWriteKeepsTheOldFile();
    void nothingToWrite();
};

// Qt Test calls this before textTypes and then runs that once per row. An empty warning means that
// no prompt may appear.
void TestWriteDataToFile::textTypes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("warning");
    // The placeholders take the number of changed values, the replacement and the suggested
    // quoting setting. In the dataset of textTypes, "a\tb" and "line one\nline two" make the 2,
    // and "\"q\"" is the one value that begins with a quote.
    const QString note = QStringLiteral("Delimiter, Line Feed or Carriage Return characters were found "
                                        "within %1 unquoted data value(s). These "
                                        "have been replaced with '%2'. 1 unquoted data value(s) begin "
                                        "with a '\"' character, which other programs take for the start "
                                        "of a quoted value: they may read these values and the lines after "
                                        "them otherwise. You may want to use a 'Replace' "
                                        "transform to replace these characters or "
                                        "output the file with 'Quoting' set to '%3'.");
    QTest::newRow("tsv: never quoted, specials replaced")
        << "x.tsv" << QByteArray(bom + "name\tnote\r\na b\t\"q\"\r\nc\tline one line two\r\n")
        << note.arg(QStringLiteral("2"), QStringLiteral(" "), QStringLiteral("As needed"));
    // A tab is no delimiter here, so a\tb stays bare. The value "q" gets its quotes doubled inside
    // an outer pair, and the line feed survives within quotes while rows still end in CR LF.
    QTest::newRow("csv: quoted as needed")
        << "x.csv" << QByteArray(bom + "name,note\r\na\tb,\"\"\"q\"\"\"\r\nc,\"line one\nline two\"\r\n")
        << QString();
    QTest::newRow("json: strings, no byte order mark")
        << "x.json"
        << QByteArray(
               "[\r\n  {\r\n    \"name\": \"a\\tb\",\r\n    \"note\": \"\\\"q\\\"\"\r\n  },\r\n  {\r\n    "
               "\"name\": \"c\",\r\n    \"note\": \"line one\\nline two\"\r\n  }\r\n]\r\n")
        << QString();
}

void TestWriteDataToFile::textTypes()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expected);
    QFETCH(QString, warning);
    FakeNode node;
    node.setDataset(table({"name", "note"}, {{"a\tb", "\"q\""}, {"c", "line one\nline two"}}));
    ItemWidget pane(nullptr, &node);
    FakePrompts prompts;
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);

    QVERIFY(pane.writeDataToFile(path));
    QCOMPARE(readAll(path), expected);
    if (warning.isEmpty()) {
        // Without an expected warning, a prompt of any kind is a failure, not just a warning.
        QVERIFY(prompts.prompts.isEmpty());
    } else {
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::Warning);
        QCOMPARE(prompts.prompts.at(0).text, warning);
    }
}

// Row 0 of the sheet holds the column names, so the first data row is row 1.
void TestWriteDataToFile::workbookHasOneTextSheet()
{
    FakeNode node;
    node.setDataset(table({"id", "amount"}, {{"007", "1.50"}}));
    ItemWidget pane(nullptr, &node);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));

    QVERIFY(pane.writeDataToFile(path));
    Spreadsheet::Book book(Spreadsheet::Book::Xlsx);
    QVERIFY2(book.load(path), qPrintable(book.errorMessage()));
    QCOMPARE(book.sheetCount(), 1);
    QCOMPARE(book.getSheetName(0), QStringLiteral("Morvane"));
    const Spreadsheet::Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->cell(0, 0)->text, QStringLiteral("id"));
    // Kept as text, with its leading zeros and trailing zero.
    QCOMPARE(sheet->cell(1, 0)->text, QStringLiteral("007"));
    QCOMPARE(sheet->cell(1, 1)->text, QStringLiteral("1.50"));
    // The format is checked besides the text, so the right characters in a cell with another
    // number format fail too.
    QCOMPARE(sheet->cellFormat(1, 1)->numFormat(), 49);
}

void TestWriteDataToFile::unregisteredExtensionAsksForAType()
{
    FakeNode node({"a"}, 1);
    ItemWidget pane(nullptr, &node);
    FakePrompts prompts;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.unknownext"));

    // Declining the question must end the write with false and without creating the file.
    prompts.confirmFileType = false;
    QVERIFY(!pane.writeDataToFile(path));
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::FileType);
    QVERIFY(!QFile::exists(path));

    prompts.confirmFileType = true;
    // The chosen type decides the content while the path keeps its unknown extension: the same
    // file now starts a Markdown column with "| a".
    prompts.fileTypeAnswer = FileType::Markdown;
    QVERIFY(pane.writeDataToFile(path));
    QVERIFY2(readAll(path).contains("| a"), readAll(path).constData());
}

void TestWriteDataToFile::failedWriteKeepsTheOldFile()
{
    FakeNode node({"a"}, 3);
    ItemWidget pane(nullptr, &node);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the user's data\n");
    // Closing flushes the old content to disk, so the later comparison sees what was there before
    // the write.
    old.close();

    // A writer that stops part way, as on a full disk or a fatal stop.
    setFatalShutdownRequested(true);
    const bool written = pane.writeDataToFile(path);
    // The flag is global, so it is reset before the first check: a failing QVERIFY returns at once
    // and would leave it set for the tests that follow.
    setFatalShutdownRequested(false);
    QVERIFY(!written);
    QCOMPARE(readAll(path), QByteArray("the user's data\n"));
    // The old content alone is not enough: a partial file left beside x.csv would show up in this
    // listing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"x.csv"}));
}

// Two cases must return false: an empty path with a valid node, and a valid path with no node.
void TestWriteDataToFile::nothingToWrite()
{
    FakeNode node({"a"}, 1);
    ItemWidget pane(nullptr, &node);
    QVERIFY(!pane.writeDataToFile(QString()));
    ItemWidget withoutNode(nullptr, nullptr);
    QTemporaryDir dir;
    QVERIFY(!withoutNode.writeDataToFile(dir.filePath(QStringLiteral("x.csv"))));
}

MORVANE_TEST(TestWriteDataToFile)
#include "test_writedatatofile.moc"
