/*
 * Tests the functions that read, write, list and restyle sheets of .xlsx and .xls workbooks in a
 * temporary folder. Typically a test makes a workbook with Book or writeExcelSheet, runs the
 * function under test and reads the result back through readExcelSheet, Book or the Python readers
 * xlrd and openpyxl. The helpers table, read and rows turn lists of texts into a Dataset and back,
 * so whole sheets compare at once. Run settings, locale and stop flags are global: a failed check
 * returns at once, so they are put back before the checks or in cleanup.
 */
#include "testdatadir.h"
#include "testregistry.h"

#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/sysinfo.h"
#include "failingallocation.h"
#include "fakeprompts.h"
#include "formats/excelaccess.h"
#include "formats/progresssink.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/font.h"
#include "formats/spreadsheet/format.h"
#include "formats/spreadsheet/pythonoracle.h"
#include "formats/spreadsheet/xls/compoundfile.h"
#include "formats/spreadsheet/xlsx/knownsheetparts.h"
#include "formats/spreadsheet/xlsx/sheetdatascanner.h"
#include "formats/spreadsheet/xlsx/ziparchive.h"
#include "handmadepackage.h"
#include "services/busycursor.h"
#include "services/runcontrol.h"
#include "services/safesavescope.h"
#include "services/settings.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

using namespace Spreadsheet;

// Lets FileType be a column of test data, which QtTest stores by its meta type. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(FileType)

class TestExcelAccess : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void versionText();
    void importableSheets();
    void listSheetsMessages_data();
    void listSheetsMessages();
    void listSheetsChoices();
    void chooseSheet_data();
    void chooseSheet();
    void cellTexts_data();
    void cellTexts();
    void readOptions();
    void typedWriting_data();
    void typedWriting();
    void shortHeaderNamesTheRestByNumber();
    void writeModes_data();
    void writeModes();
    void rewritesKeepTheStyleTables_data();
    void rewritesKeepTheStyleTables();
    void updatesLeaveTheOldRowsUnread();
    void sheetWrittenOverKeepsTheRest_data();
    void sheetWrittenOverKeepsTheRest();
    void sheetNameRefusals_data();
    void sheetNameRefusals();
    void failedWritesKeepTheFile_data();
    void failedWritesKeepTheFile();
    void damagedSheetsWrittenOverKeepTheFile_data();
    void damagedSheetsWrittenOverKeepTheFile();
    void ownSheetsUpdatedFromTheirKeptMarkup();
    void xlsRulesAndLimits();
    void xlsLongValuesAndLinks();
    void workbooksThatCannotFitAreRefused();
    void sheetsThatOverflowFail_data();
    void sheetsThatOverflowFail();
    void xlsxLongValuesAreWrittenWhole();
    void writtenRowsAreUncovered_data();
    void writtenRowsAreUncovered();
    void longNumbersKeepTheirDigits_data();
    void longNumbersKeepTheirDigits();
    void onlyTheWantedSheetIsRead();
    void farApartCellsCostTheirCells();
    void styleTemplate_data();
    void styleTemplate();
    void styleTemplateRefusals();
    void progressAndShutdown();
    void streamedRowsReadAsStoredCells();
    void rangesOnThreadsMatchOnePass_data();
    void rangesOnThreadsMatchOnePass();
    void terminationRemovesTheUnfinishedCopy();
    void outOfMemory_data();
    void outOfMemory();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // One folder for the whole run of the class, not one per test. Data rows that use the same
    // file name therefore meet the file the row before left behind; tests that need a fresh one
    // remove it or make a folder of their own.
    QTemporaryDir m_dir;
};

namespace {

// The macro must expand to a string literal, since it is joined with the folder name at compile
// time.
const QString workbookFixtures = QStringLiteral(MORVANE_TEST_DATA "/spreadsheet/");

// Keeps the reported fractions in the order they came, so that a test can compare them with a list
// or with those of another run.
class Progress : public ProgressSink
{
public:
    void onProcessed(double fraction) override { fractions.append(fraction); }
    QList<double> fractions;
};

// Asks the run to stop at the report of a fraction.
class StoppingProgress : public Progress
{
public:
    explicit StoppingProgress(double stopAt)
        : m_stopAt(stopAt)
    { }
    void onProcessed(double fraction) override
    {
        // Recorded before the stop is asked for, so the fraction that triggers the stop is in the
        // list too.
        Progress::onProcessed(fraction);
        // An exact comparison of doubles: the value must be one that is reported to the last bit.
        // With 2500 rows the report at row 1000 is 1000 / 2500, the same double as the literal
        // 0.4. A stopAt of -1 matches no fraction and lets the run finish.
        if (fraction == m_stopAt)
            setStopRequested(true);
    }

private:
    double m_stopAt;
};

// Sends the process a termination signal at its first report after the first row.
class TerminatingProgress : public ProgressSink
{
public:
    void onProcessed(double fraction) override
    {
        // A fraction of 0 is reported before rows are written, too early to catch an unfinished
        // copy. The flag keeps the signal to a single one and later tells the child process which
        // exit code to use.
        if (fraction > 0 && !sent) {
            sent = true;
            std::raise(SIGTERM);
        }
    }
    bool sent = false;
};

// A workbook of the type with the sheets given as rows of values (numbers where they read as one).
void makeWorkbook(FileType type, const QString &file, const QList<QPair<QString, QList<QStringList>>> &sheets)
{
    Book book(type == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
    for (const auto &entry : sheets) {
        Sheet *sheet = book.addSheet(entry.first);
        for (int r = 0; r < entry.second.size(); ++r) {
            for (int c = 0; c < entry.second.at(r).size(); ++c) {
                const QString value = entry.second.at(r).at(c);
                bool isNumber = false;
                const double number = value.toDouble(&isNumber);
                // No cell is made for an empty text, so it does not count towards the used range:
                // the row {"", "", "x"} gives a sheet whose one cell is in the third column.
                if (value.isEmpty())
                    continue;
                if (isNumber)
                    sheet->writeNum(r, c, number);
                else
                    sheet->writeStr(r, c, value);
            }
        }
    }
    // QVERIFY2 returns from this helper alone, which is why it gives back nothing; the calling
    // test runs on, with the failure already recorded by QtTest.
    QVERIFY2(book.save(file), qPrintable(book.errorMessage()));
}

// Wraps readExcelSheet for the common case. On success error is emptied, on failure it gets the
// message, so one string can serve several reads in a row. The hidden flag drives both hidden
// columns and hidden rows, and counts receives the empty rows, hidden columns and hidden rows in
// that order.
Dataset read(FileType type, const QString &file, const QString &sheet, QString *error = nullptr,
             int ignoredRows = 0, bool hidden = false, bool empty = false, QList<int> *counts = nullptr)
{
    Dataset dataset;
    int emptyRows = 0, hiddenColumns = 0, hiddenRows = 0;
    QString text;
    const bool ok = readExcelSheet(type, file, sheet, false, false, empty, ignoredRows, hidden, hidden,
                                   dataset, emptyRows, hiddenColumns, hiddenRows, text, nullptr);
    if (error)
        *error = ok ? QString() : text;
    if (counts)
        *counts = {emptyRows, hiddenColumns, hiddenRows};
    return dataset;
}

// Gives the data rows alone. The helper read takes a sheet's header line as an ordinary row, which
// is why expected lists of written sheets begin with the header texts.
QList<QStringList> rows(const Dataset &dataset)
{
    QList<QStringList> result;
    for (int r = 0; r < dataset.rowCount(); ++r)
        result.append(dataset.row(RowIndex(r)));
    return result;
}

// Builds a dataset with a header. It is sized by the header before the rows go in, so pass rows
// with as many values as the header has names.
Dataset table(const QStringList &header, const QList<QStringList> &values)
{
    Dataset dataset;
    dataset.setHeader(header);
    dataset.setHasHeader(true);
    dataset.resize(values.size(), header.size());
    for (int r = 0; r < values.size(); ++r)
        dataset.setRow(RowIndex(r), values.at(r));
    return dataset;
}

} // namespace

// QtTest runs this after each test function and each data row, also when a check failed. It undoes
// the shutdown flag that progressAndShutdown sets and the German locale of cellTexts; the English
// locale matters because number cells are read and written with the default locale's decimal sign.
void TestExcelAccess::cleanup()
{
    setFatalShutdownRequested(false);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestExcelAccess::versionText()
{
    QCOMPARE(excelLibraryVersionText(), QStringLiteral("4.6.0.0"));
}

void TestExcelAccess::importableSheets()
{
    // Chart sheets and sheets without a used cell are never offered.
    QCOMPARE(excelSheetNames(FileType::ExcelXls, workbookFixtures + "chart.xls"), QStringList {"Data"});
    // The sheet without cells stands between the two others, so the list shows that it is skipped
    // and that the rest keep the workbook's order rather than that of the alphabet.
    const QString file = path("importable.xlsx");
    makeWorkbook(FileType::ExcelXlsx, file,
                 {{"Second", {{"a", "b"}, {"c", "d"}, {"e", "f"}}}, {"Empty", {}}, {"First", {{"x"}}}});
    QCOMPARE(excelSheetNames(FileType::ExcelXlsx, file), (QStringList {"Second", "First"}));
    // A Python script stands in for a file that is no workbook. Here, as for the missing file
    // below, the answer is an empty list and no message, so a caller who wants the reason has to
    // use another function.
    QCOMPARE(excelSheetNames(FileType::ExcelXlsx, workbookFixtures + "make_strings_xlsx.py"), QStringList());
    QCOMPARE(excelSheetNames(FileType::ExcelXlsx, path("missing.xlsx")), QStringList());
}

void TestExcelAccess::listSheetsMessages_data()
{
    // The file name selects in the test how the file is made; the message holds %1 where the full
    // path goes.
    QTest::addColumn<QString>("file");
    QTest::addColumn<FileType>("type");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << "missing.xlsx" << FileType::ExcelXlsx << "File '%1' not found.";
    QTest::newRow("empty file") << "zero.xlsx" << FileType::ExcelXlsx
                                << "Unable to open Excel document '%1' as size is 0.";
    QTest::newRow("encrypted") << "encrypted.xls" << FileType::ExcelXls
                               << "Unable to get sheets from '%1'.\nError: encrypted workbook";
    QTest::newRow("nothing to import") << "nothing.xlsx" << FileType::ExcelXlsx
                                       << "Can't import any sheets. The spreadsheet may be empty or the "
                                          "sheets might be too large to import - "
                                          "check you don't have thousands of empty rows or columns.";
}

void TestExcelAccess::listSheetsMessages()
{
    QFETCH(QString, file);
    QFETCH(FileType, type);
    QFETCH(QString, message);
    QString full = path(file);
    // The name "missing.xlsx" matches none of the branches, so nothing creates that file. Opening
    // zero.xlsx for writing is enough to make a file of size 0, and the encrypted workbook is
    // taken from the fixtures as it is.
    if (file == QLatin1String("zero.xlsx")) {
        QFile zero(full);
        QVERIFY(zero.open(QIODevice::WriteOnly));
    } else if (file == QLatin1String("encrypted.xls")) {
        full = workbookFixtures + file;
    } else if (file == QLatin1String("nothing.xlsx")) {
        makeWorkbook(type, full, {{"Empty", {}}});
    }
    // Records what would be shown to the user instead of opening a dialog, so the test can check
    // the kind and the text of the one warning.
    FakePrompts prompts;
    QCOMPARE(listExcelSheets(nullptr, type, full, true, QString(), QString()), QStringList());
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Warning);
    QCOMPARE(prompts.prompts.first().text, message.arg(full));
}

void TestExcelAccess::listSheetsChoices()
{
    const QString file = path("choices.xlsx");
    makeWorkbook(FileType::ExcelXlsx, file,
                 {{"One", {{"a"}}}, {"Two", {{"a", "b"}, {"c", "d"}}}, {"Three", {{"", "", "x"}}}});
    {
        FakePrompts prompts;
        // The answer is the label as shown, with the size behind the name, while the function
        // returns the bare name "Two".
        prompts.sheetAnswer = QStringLiteral("Two (2 cols x 2 rows)");
        QCOMPARE(listExcelSheets(nullptr, FileType::ExcelXlsx, file, true, "pick", "Three"),
                 QStringList {"Two"});
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::ExcelSheet);
        QCOMPARE(prompts.prompts.first().text, QStringLiteral("pick"));
        // The size counts from the first used cell, not from A1: the single cell of Three is in
        // the third column and still gives 1 cols x 1 rows.
        QCOMPARE(prompts.prompts.first().labels,
                 (QStringList {"One (1 cols x 1 rows)", "Two (2 cols x 2 rows)", "Three (1 cols x 1 rows)"}));
        // The position of "Three" in the list of labels, from 0; the sheet to preselect is passed
        // in by its bare name.
        QCOMPARE(prompts.prompts.first().preselected, 2);
    }
    {
        FakePrompts prompts;
        prompts.sheetsAnswer = QStringList {"Three (1 cols x 1 rows)", "One (1 cols x 1 rows)"};
        // With false for the flag the user may pick several sheets, which shows as another kind of
        // prompt. The result follows the order of the answer, Three before One, not the order in
        // the workbook.
        QCOMPARE(listExcelSheets(nullptr, FileType::ExcelXlsx, file, false, QString(), QString()),
                 (QStringList {"Three", "One"}));
        QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::ExcelSheets);
    }
    {
        // With no answer set the fake returns nothing, and the empty list is what a caller sees.
        // The name "Nope" matches no sheet, so nothing is preselected.
        FakePrompts prompts; // cancelled
        QCOMPARE(listExcelSheets(nullptr, FileType::ExcelXlsx, file, true, QString(), "Nope"), QStringList());
        QCOMPARE(prompts.prompts.first().preselected, -1);
    }
    const QString single = path("single.xls");
    // Blank has no cells and is not offered, which leaves one choice. Then the name is returned
    // without a prompt, as the empty list of prompts below shows.
    makeWorkbook(FileType::ExcelXls, single, {{"Only", {{"a"}}}, {"Blank", {}}});
    FakePrompts prompts;
    QCOMPARE(listExcelSheets(nullptr, FileType::ExcelXls, single, true, QString(), QString()),
             QStringList {"Only"});
    QVERIFY(prompts.prompts.isEmpty());
}

void TestExcelAccess::chooseSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("firstCell"); // or the error
    // The sheet is called Sales: names are matched without regard to case.
    QTest::newRow("name in other case") << "sales"
                                        << "sales data";
    // Positions count from 1, so 3 is the third of the three sheets and 5, further down, is past
    // the end.
    QTest::newRow("position") << "3"
                              << "third";
    QTest::newRow("empty name is the first sheet") << ""
                                                   << "first";
    QTest::newRow("unknown") << "Costs"
                             << "Sheet 'Costs' not found.";
    QTest::newRow("position past the end") << "5"
                                           << "Sheet '5' not found.";
}

void TestExcelAccess::chooseSheet()
{
    QFETCH(QString, sheet);
    QFETCH(QString, firstCell);
    const QString file = path("choose.xlsx");
    makeWorkbook(FileType::ExcelXlsx, file,
                 {{"First", {{"first"}}}, {"Sales", {{"sales data"}}}, {"Third", {{"third"}}}});
    QString error;
    const Dataset dataset = read(FileType::ExcelXlsx, file, sheet, &error);
    // One column of expected texts serves both outcomes: the first cell when the read went well,
    // the message when it failed.
    QCOMPARE(error.isEmpty() ? dataset.cell(RowIndex(0), ColumnIndex(0)) : error, firstCell);

    // A sheet named like a position wins over the position.
    const QString numbered = path("numbered.xlsx");
    // The third sheet is named 1. Asking for "1" must find it by name, not the sheet A at position
    // 1; "2" is no sheet's name and so falls back to the position, which is B.
    makeWorkbook(FileType::ExcelXlsx, numbered, {{"A", {{"a"}}}, {"B", {{"b"}}}, {"1", {{"named one"}}}});
    QCOMPARE(read(FileType::ExcelXlsx, numbered, "1").cell(RowIndex(0), ColumnIndex(0)),
             QStringLiteral("named one"));
    QCOMPARE(read(FileType::ExcelXlsx, numbered, "2").cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("b"));
    // Not a workbook; an empty sheet reads as an empty dataset.
    read(FileType::ExcelXlsx, workbookFixtures + "make_strings_xlsx.py", "x", &error);
    QCOMPARE(error,
             QStringLiteral("Unable to load Excel workbook '%1' information.\nError: not a workbook")
                 .arg(workbookFixtures + "make_strings_xlsx.py"));
    const QString empty = path("empty.xlsx");
    makeWorkbook(FileType::ExcelXlsx, empty, {{"Empty", {}}});
    // An empty sheet is no failure: the message left by the read before has to be gone as well.
    QVERIFY(read(FileType::ExcelXlsx, empty, "Empty", &error).isEmpty());
    QVERIFY(error.isEmpty());
}

void TestExcelAccess::cellTexts_data()
{
    QTest::addColumn<FileType>("type");
    QTest::newRow("xlsx") << FileType::ExcelXlsx;
    QTest::newRow("xls") << FileType::ExcelXls;
}

void TestExcelAccess::cellTexts()
{
    QFETCH(FileType, type);
    const QString file = path(type == FileType::ExcelXls ? "texts.xls" : "texts.xlsx");
    {
        Book book(type == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
        Sheet *sheet = book.addSheet("Texts");
        Format *date = book.addFormat();
        // The date cells share this one number format, so the different texts expected below come
        // from the values in each column and not from their formats.
        date->setNumFormat(14);
        double serial = 0;
        // Three columns of dates that need different precision: whole days in column 0, hours and
        // minutes in column 1, and seconds in column 2. How much of the time is shown is settled
        // for a column as a whole.
        for (int r = 0; r < 3; ++r) {
            book.datePack(2024, 3, 5 + r, 0, 0, 0, 0, &serial);
            sheet->writeNum(r, 0, serial, date);
            book.datePack(2024, 3, 5, 14, 7 + r, 0, 0, &serial);
            sheet->writeNum(r, 1, serial, date);
            book.datePack(2024, 3, 5, 14, 7, 9, 0, &serial);
            // Only the last row keeps its 9 seconds; the two above have them taken off, 9 / 86400
            // of a day. They still show as 14:07:00 because one value in the column needs seconds.
            sheet->writeNum(r, 2, r == 2 ? serial : serial - 9.0 / 86400, date);
        }
        sheet->writeNum(0, 3, 1234.5);
        sheet->writeBool(1, 3, true);
        sheet->writeBool(2, 3, false);
        // An error cell; it reads as an empty text below, not as an error name or a number.
        sheet->writeError(3, 3, 0x07);
        // Serials 59, 60 and 61 lie around 29 February 1900, a day that Excel counts although the
        // calendar has none. Serial 60 must read as that day and 61 as 1 March, which a plain
        // conversion through calendar dates could not give for 60.
        for (int r = 0; r < 3; ++r)
            sheet->writeNum(r, 4, 59 + r, date);
        // Below the rows examined for dates, a date shows in full.
        sheet->writeStr(1001, 5, "late");
        // The same moment as in column 2, but far down and below a text. Since the column's
        // precision was settled from rows above it, this value shows its milliseconds even though
        // they are zero.
        book.datePack(2024, 3, 5, 14, 7, 9, 0, &serial);
        sheet->writeNum(1002, 5, serial, date);
        QVERIFY2(book.save(file), qPrintable(book.errorMessage()));
    }
    const Dataset dataset = read(type, file, "Texts");
    // Short form for the checks below; row and column count from 0 and include the first sheet
    // row, as the sheet is read without a header.
    auto cell = [&](int r, int c) { return dataset.cell(RowIndex(r), ColumnIndex(c)); };
    QCOMPARE(cell(0, 0), QStringLiteral("2024-03-05"));
    QCOMPARE(cell(1, 1), QStringLiteral("2024-03-05T14:08"));
    QCOMPARE(cell(2, 2), QStringLiteral("2024-03-05T14:07:09"));
    QCOMPARE(cell(0, 2), QStringLiteral("2024-03-05T14:07:00"));
    QCOMPARE(cell(0, 3), QStringLiteral("1234.5"));
    QCOMPARE(cell(1, 3), QStringLiteral("true"));
    QCOMPARE(cell(2, 3), QStringLiteral("false"));
    QCOMPARE(cell(3, 3), QString());
    QCOMPARE(cell(0, 4), QStringLiteral("1900-02-28"));
    QCOMPARE(cell(1, 4), QStringLiteral("1900-02-29"));
    QCOMPARE(cell(2, 4), QStringLiteral("1900-03-01"));
    QCOMPARE(cell(1002, 5), QStringLiteral("2024-03-05T14:07:09.000"));

    // The file is unchanged, so the decimal comma comes from the locale in force when the sheet is
    // read. The cleanup after the test brings the English locale back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(read(type, file, "Texts").cell(RowIndex(0), ColumnIndex(3)), QStringLiteral("1234,5"));
}

void TestExcelAccess::readOptions()
{
    // Cached formula results, rich text and 1904 dates from other producers.
    const Dataset strings = read(FileType::ExcelXlsx, workbookFixtures + "strings.xlsx", "Strings");
    QCOMPARE(strings.cell(RowIndex(1), ColumnIndex(0)), QStringLiteral("Bold and plain"));
    QCOMPARE(strings.cell(RowIndex(0), ColumnIndex(1)), QStringLiteral("2"));
    QCOMPARE(strings.cell(RowIndex(2), ColumnIndex(1)), QString());
    // The first value is day 0 of the 1904 date system. It shows a time of 00:00 because the other
    // value in the column falls at noon and the column shows one precision throughout.
    QCOMPARE(rows(read(FileType::ExcelXls, workbookFixtures + "date1904.xls", "Dates")),
             (QList<QStringList> {{"1904-01-01T00:00"}, {"2024-03-05T12:00"}}));

    const QString file = path("options.xlsx");
    {
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet("Data");
        // Two rows to be skipped, then the table, with an empty row at index 4 between the data.
        const QList<QStringList> values {{"skip"},        {"skip"}, {"a", "b", "c"},
                                         {"d", "e", "f"}, {},       {"g", "h", "i"}};
        for (int r = 0; r < values.size(); ++r)
            for (int c = 0; c < values.at(r).size(); ++c)
                sheet->writeStr(r, c, values.at(r).at(c));
        // The link covers the one cell at row 2, column 0, the cell with "a"; reading appends its
        // target to the text after a bar.
        sheet->addHyperlink("http://example.com", 2, 2, 0, 0);
        // Hides the row with d, e, f and, two lines on, the column with b, e, h, so that each kind
        // is counted once.
        sheet->setRow(3, -1, nullptr, true);
        sheet->setRow(6, -1, nullptr, true); // just below the used range
        sheet->setCol(1, 1, -1, nullptr, true);
        Format *format = book.addFormat();
        // Fifty formatted cells without values, reaching further down and right than the data.
        // They must not widen the used range: the plain read below ends after row 5 and column 2.
        for (int r = 0; r < 50; ++r)
            sheet->writeBlank(r, 8, format);
        QVERIFY(book.save(file));
    }
    QList<int> counts;
    // Two rows are ignored, so the result starts at a, b, c. With neither filter on, the hidden
    // row, the hidden column and the empty row are kept and the counts stay 0.
    const Dataset plain = read(FileType::ExcelXlsx, file, "Data", nullptr, 2, false, false, &counts);
    QCOMPARE(rows(plain),
             (QList<QStringList> {
                 {"a|http://example.com", "b", "c"}, {"d", "e", "f"}, {"", "", ""}, {"g", "h", "i"}}));
    QCOMPARE(counts, (QList<int> {0, 0, 0}));
    // With the filters on, rows 2 and 5 and columns 0 and 2 remain. The counts are 1 empty row, 1
    // hidden column and 1 hidden row: the second hidden row lies below the data and is not
    // counted.
    const Dataset filtered = read(FileType::ExcelXlsx, file, "Data", nullptr, 2, true, true, &counts);
    QCOMPARE(rows(filtered), (QList<QStringList> {{"a|http://example.com", "c"}, {"g", "i"}}));
    QCOMPARE(counts, (QList<int> {1, 1, 1}));
}

void TestExcelAccess::typedWriting_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<int>("cellType");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expectedType"); // CellType, or -1 for a formula
    QTest::addColumn<QString>("expected"); // text, number or formula
    QTest::addColumn<int>("numFormat");

    const int text = int(CellType::String), number = int(CellType::Number), boolean = int(CellType::Boolean);
    for (const FileType type : {FileType::ExcelXlsx, FileType::ExcelXls}) {
        const char *kind = type == FileType::ExcelXls ? "xls " : "xlsx ";
        // Starts a data row named after the file type and streams the type into it, so that a case
        // is written once and runs for both formats under distinct names.
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString::fromLatin1(kind) + name)) << type;
        };
        row("boolean") << int(ExcelCellType::Boolean) << "TRUE" << boolean << "1" << 0;
        row("boolean from number") << int(ExcelCellType::Boolean) << "0" << boolean << "0" << 0;
        // A value that does not fit its column's type is kept as text, here in number format 49,
        // which is the text format. The fallbacks for date, number and time below follow the same
        // pattern.
        row("boolean fallback") << int(ExcelCellType::Boolean) << "maybe" << text << "maybe" << 49;
        // Read as day/month/year, the pattern the test passes for column 0. The serial follows
        // from 45292 for 1 January 2024: 31 days of January, 29 of February and 4 more give 45356.
        row("date") << int(ExcelCellType::Date) << "05/03/2024" << number << "45356" << 14;
        // A valid date, but not in the pattern given, so it is not guessed at and stays text.
        row("date fallback") << int(ExcelCellType::Date) << "2024-03-05" << text << "2024-03-05" << 49;
        row("general") << int(ExcelCellType::General) << "12" << text << "12" << 0;
        row("number") << int(ExcelCellType::Number) << "12.5" << number << "12.5" << 0;
        // The decimal sign is a point in the locale that cleanup sets, so the comma makes this a
        // text.
        row("number in other locale") << int(ExcelCellType::Number) << "12,5" << text << "12,5" << 49;
        // A time is a share of the day: 14:07:09 is 50829 seconds, and 50829 / 86400 gives the
        // number expected.
        row("time") << int(ExcelCellType::Time) << "14:07:09" << number << "0.588298611111111" << 21;
        row("time fallback") << int(ExcelCellType::Time) << "late" << text << "late" << 49;
        row("text") << int(ExcelCellType::Text) << "00123" << text << "00123" << 49;
        row("automatic as text") << int(ExcelCellType::Automatic) << "7" << text << "7" << 49;
        // Without a leading equals sign the value is a text even in a formula column, and it gets
        // no text format: the number format is 0, unlike the fallbacks above.
        row("formula without =") << int(ExcelCellType::Formula) << "1+2" << text << "1+2" << 0;
        row("hyperlink") << int(ExcelCellType::Hyperlink) << "http://example.com" << text
                         << "http://example.com" << 49;
    }
    // The space before the equals sign does not matter, and the formula is stored without the
    // sign.
    QTest::newRow("xlsx formula") << FileType::ExcelXlsx << int(ExcelCellType::Formula) << " =1+2" << -1
                                  << "1+2" << 0;
    // The same kind of value in an .xls file stays a text with its equals sign.
    QTest::newRow("xls formula as text")
        << FileType::ExcelXls << int(ExcelCellType::Formula) << "=1+2" << text << "=1+2" << 0;
}

void TestExcelAccess::typedWriting()
{
    QFETCH(FileType, type);
    QFETCH(int, cellType);
    QFETCH(QString, value);
    QFETCH(int, expectedType);
    QFETCH(QString, expected);
    QFETCH(int, numFormat);

    const QString file = path(type == FileType::ExcelXls ? "typed.xls" : "typed.xlsx");
    QString error;
    // The second column has the type under test but an empty value, to show that a blank makes no
    // cell whatever the type.
    const Dataset dataset = table({"Value", "Empty"}, {{value, ""}});
    QVERIFY2(writeExcelSheet(type, file, "Typed", false, false, dataset,
                             {{0, ExcelCellType(cellType)}, {1, ExcelCellType(cellType)}},
                             {{0, "dd/MM/yyyy"}}, true, error, nullptr),
             qPrintable(error));
    Book book(type == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
    QVERIFY(book.load(file));
    const Sheet *sheet = book.getSheet(0);
    // The header row: bold, in the text format.
    QCOMPARE(sheet->readStr(0, 0), QStringLiteral("Value"));
    QVERIFY(sheet->cellFormat(0, 0)->font()->bold());
    QCOMPARE(sheet->cellFormat(0, 0)->numFormat(), 49);
    QCOMPARE(sheet->cellType(1, 1), CellType::Empty);
    // A formula cell is checked by its formula and the test ends there; the checks below compare
    // cell types, values and formats of plain cells.
    if (expectedType < 0) {
        QCOMPARE(sheet->readFormula(1, 0), expected);
        return;
    }
    QCOMPARE(int(sheet->cellType(1, 0)), expectedType);
    // Numbers are compared as texts of 15 significant digits, so the last bits of a time's
    // fraction do not decide the result.
    if (expectedType == int(CellType::String))
        QCOMPARE(sheet->readStr(1, 0), expected);
    else
        QCOMPARE(QString::number(sheet->readNum(1, 0), 'g', 15), expected);
    // A cell may have no format of its own, which then counts as number format 0.
    QCOMPARE(sheet->cellFormat(1, 0) ? sheet->cellFormat(1, 0)->numFormat() : 0, numFormat);
    if (cellType == int(ExcelCellType::Hyperlink)) {
        QCOMPARE(sheet->cellFormat(1, 0)->font()->color(), Color::indexed(12));
        // One link, not two, since the empty cell in the second column gets none although its
        // column is of the link type too.
        QCOMPARE(sheet->hyperlinkSize(), 1);
        QCOMPARE(sheet->hyperlinks().first().target, value);
    }
}

void TestExcelAccess::shortHeaderNamesTheRestByNumber()
{
    const QString file = path("short.xlsx");
    Dataset dataset;
    dataset.setColumnCount(3);
    dataset.appendRow({"1", "2", "3"}, true);
    // Names one column of three, after the row is in. The header row written must still cover the
    // other two, which get their column numbers, counted from 1.
    dataset.setHeader({"a"});
    QString error;
    QVERIFY2(
        writeExcelSheet(FileType::ExcelXlsx, file, "S", false, false, dataset, {}, {}, true, error, nullptr),
        qPrintable(error));
    Book book(Book::Xlsx);
    QVERIFY(book.load(file));
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE((QStringList {sheet->readStr(0, 0), sheet->readStr(0, 1), sheet->readStr(0, 2)}),
             (QStringList {"a", "2", "3"}));
}

void TestExcelAccess::writeModes_data()
{
    QTest::addColumn<FileType>("type");
    QTest::newRow("xlsx") << FileType::ExcelXlsx;
    QTest::newRow("xls") << FileType::ExcelXls;
}

void TestExcelAccess::writeModes()
{
    QFETCH(FileType, type);
    const QString file = path(type == FileType::ExcelXls ? "modes.xls" : "modes.xlsx");
    {
        Book book(type == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
        Sheet *keep = book.addSheet("Keep");
        keep->writeStr(0, 0, "kept");
        Sheet *data = book.addSheet("Data");
        Format *format = book.addFormat();
        for (int r = 0; r < 3; ++r)
            data->writeStr(r, 0, QStringLiteral("old %1").arg(r));
        // If the end of the sheet were taken from formatted cells, an append would start at row
        // 2000. The check after the append expects it in row 3, right below "old 2".
        for (int r = 0; r < 2000; ++r)
            data->writeBlank(r, 1, format); // formatted far below the values
        data->addHyperlink("http://old.example.com", 0, 0, 0, 0);
        QVERIFY(book.save(file));
    }
    // In the calls below, the first two flags ask for updating the existing file and for appending
    // to the sheet; the flag before the error text asks for the header row.
    const Dataset rowsToWrite = table({"h"}, {{"n1"}, {"n2"}});
    QString error;
    // Append goes below the last value, with the header again.
    QVERIFY2(writeExcelSheet(type, file, "Data", true, true, rowsToWrite, {}, {}, true, error, nullptr),
             qPrintable(error));
    QCOMPARE(
        rows(read(type, file, "Data")),
        (QList<QStringList> {{"old 0|http://old.example.com"}, {"old 1"}, {"old 2"}, {"h"}, {"n1"}, {"n2"}}));
    // Overwrite-sheet clears and rewrites only that sheet.
    QVERIFY2(writeExcelSheet(type, file, "Data", true, false, rowsToWrite, {}, {}, false, error, nullptr),
             qPrintable(error));
    // No header this time, as the flag is off. The link on the first cell is gone too, or its
    // address would follow "n1" after a bar.
    QCOMPARE(rows(read(type, file, "Data")), (QList<QStringList> {{"n1"}, {"n2"}}));
    QCOMPARE(rows(read(type, file, "Keep")), QList<QStringList> {{"kept"}});
    // A missing sheet is added.
    QVERIFY(writeExcelSheet(type, file, "New", true, false, rowsToWrite, {}, {}, false, error, nullptr));
    // The new sheet goes behind the existing ones, whose order stays.
    QCOMPARE(excelSheetNames(type, file), (QStringList {"Keep", "Data", "New"}));
    // Without updating, the workbook holds only the written sheet.
    QVERIFY(writeExcelSheet(type, file, "Only", false, false, rowsToWrite, {}, {}, false, error, nullptr));
    // The same path as before, but the sheets Keep, Data and New are gone: without the update flag
    // the old contents do not count.
    QCOMPARE(excelSheetNames(type, file), QStringList {"Only"});
}

void TestExcelAccess::rewritesKeepTheStyleTables_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("madeElsewhere");
    QTest::newRow("xlsx overwrite") << FileType::ExcelXlsx << false << false;
    QTest::newRow("xlsx append") << FileType::ExcelXlsx << true << false;
    QTest::newRow("xlsx append to another program's book") << FileType::ExcelXlsx << true << true;
    QTest::newRow("xls overwrite") << FileType::ExcelXls << false << false;
    QTest::newRow("xls append") << FileType::ExcelXls << true << false;
}

// Writing the same sheet again finds the fonts and formats the last write made: the style tables
// read by an independent reader are the same after the twentieth write as after the first.
void TestExcelAccess::rewritesKeepTheStyleTables()
{
    QFETCH(FileType, type);
    QFETCH(bool, append);
    QFETCH(bool, madeElsewhere);
    const bool xls = type == FileType::ExcelXls;
    // The data row's name is part of the file name, so no row finds the styles that another one
    // left.
    const QString file
        = path(QStringLiteral("styles %1.%2").arg(QTest::currentDataTag(), xls ? "xls" : "xlsx"));
    // Both scripts print a list of two counts, fonts and cell formats, each with the reader for
    // the file type. The numbers of the two readers are not compared with each other or with
    // Book's, just with those of the first write.
    const QString countScript = xls ? QStringLiteral(R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print(json.dumps([len(book.font_list), len(book.xf_list)]))
)")
                                    : QStringLiteral(R"(
import sys, json, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps([len(book._fonts), len(book._cell_styles)]))
)");
    const QString module = xls ? QStringLiteral("xlrd") : QStringLiteral("openpyxl");
    if (madeElsewhere) {
        REQUIRE_PYTHON_MODULES(module);
        QString error;
        PythonOracle::run(QStringLiteral(R"(
import sys, openpyxl
book = openpyxl.Workbook()
book.active.title = "Data"
book.active["A1"] = "made elsewhere"
book.save(sys.argv[1])
print(1)
)"),
                          {file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // One column per kind of value, so that each write needs the header format and the formats of
    // text, date, time, number and link.
    const Dataset data = table({"text", "date", "time", "number", "link"},
                               {{"a", "2024-03-05", "12:30", "1.5", "https://example.org"}});
    const QMap<int, ExcelCellType> types {{0, ExcelCellType::Text},
                                          {1, ExcelCellType::Date},
                                          {2, ExcelCellType::Time},
                                          {3, ExcelCellType::Number},
                                          {4, ExcelCellType::Hyperlink}};
    QList<int> first;
    QJsonValue firstSeen;
    // Unless the workbook was made elsewhere, the file does not exist before the first pass, so an
    // update also has to create it.
    for (int write = 1; write <= 20; ++write) {
        QString error;
        QVERIFY2(writeExcelSheet(type, file, "Data", true, append, data, types, {{1, "yyyy-MM-dd"}}, true,
                                 error, nullptr),
                 qPrintable(error));
        Book book(xls ? Book::Xls : Book::Xlsx);
        QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
        const QList<int> counts {book.fontCount(), book.formatCount()};
        // The baseline is taken after the first write, not before it, as that write may add the
        // fonts and formats it needs. From then on the numbers must stand still.
        if (write == 1)
            first = counts;
        QCOMPARE(counts, first);
        if (write == 1 || write == 20) {
            // Where the Python module is missing, the comparison of Book's own counts above still
            // runs for all twenty writes.
            if (!PythonOracle::unavailable({module}).isEmpty())
                continue;
            const QJsonValue seen = PythonOracle::run(countScript, {file}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            if (write == 1)
                firstSeen = seen;
            QCOMPARE(seen, firstSeen);
        }
    }
    // A write adds two rows, the header and one of data. Twenty appends give 40, and 41 with the
    // cell the other program put in; overwriting leaves the last two.
    QCOMPARE(read(type, file, "Data").rowCount(), append ? 40 + (madeElsewhere ? 1 : 0) : 2);
}

// An append copies the sheet's rows through as the file holds them and adds its own; an overwrite
// keeps the sheet's records but not its rows; the other sheets and entries keep their bytes.
void TestExcelAccess::updatesLeaveTheOldRowsUnread()
{
    const QString file = path("update.xlsx");
    {
        Book book(Book::Xlsx);
        book.addSheet("Keep")->writeStr(0, 0, "kept");
        Sheet *data = book.addSheet("Data");
        for (int r = 0; r < 3; ++r) {
            data->writeStr(r, 0, QStringLiteral("old %1").arg(r));
            data->writeNum(r, 1, r);
        }
        data->setRow(0, 30);
        data->setCol(0, 0, 20);
        // Rows 7 and 8 lie below what the append adds: the header and two rows go to rows 3 to 5.
        // So the merge has no reason to be removed and must still be there after both updates.
        data->setMerge(7, 8, 0, 1);
        QVERIFY(book.save(file));
    }
    // Collects the contents of the zip entries by name. A file that cannot be opened gives an
    // empty map, and the comparisons that need an entry's contents then fail.
    const auto entries = [](const QString &path) {
        ZipArchive zip;
        QMap<QString, QByteArray> bytes;
        if (!zip.openData(fileBytes(path)))
            return bytes;
        for (const QString &name : zip.entryNames())
            bytes.insert(name, zip.read(name));
        return bytes;
    };
    const QMap<QString, QByteArray> before = entries(file);
    const QByteArray oldRows = before.value("xl/worksheets/sheet2.xml");
    // Cuts out the bytes from the first row tag to the end of the last closing tag; the 6 is the
    // length of "</row>". These bytes must turn up unchanged inside the new part.
    const int rowsStart = oldRows.indexOf("<row ");
    const QByteArray oldRowBytes = oldRows.mid(rowsStart, oldRows.lastIndexOf("</row>") + 6 - rowsStart);
    // Makes sure that the cut really holds the third row, so that the check after the update has
    // something to prove.
    QVERIFY(oldRowBytes.contains("r=\"A3\""));

    QString error;
    QVERIFY2(writeExcelSheet(FileType::ExcelXlsx, file, "Data", true, true, table({"h"}, {{"n1"}, {"n2"}}),
                             {}, {}, true, error, nullptr),
             qPrintable(error));
    QMap<QString, QByteArray> after = entries(file);
    QVERIFY(after.value("xl/worksheets/sheet2.xml").contains(oldRowBytes));
    // The old rows point into the table of shared texts, which the update leaves as it was.
    QVERIFY(before.value("xl/sharedStrings.xml").contains("old 2"));
    QCOMPARE(after.value("xl/sharedStrings.xml"), before.value("xl/sharedStrings.xml"));
    // An extra check where openpyxl is at hand: the copied rows still resolve their shared texts
    // to the right words. The test goes on without it.
    if (PythonOracle::unavailable({QStringLiteral("openpyxl")}).isEmpty()) {
        const QJsonValue seen = PythonOracle::run(QStringLiteral(R"(
import sys, json, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
rows = book["Data"].iter_rows(min_row=1, max_row=3, max_col=2, values_only=True)
print(json.dumps([book["Keep"]["A1"].value] + ["%s|%s" % row for row in rows]))
)"),
                                                  {file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(seen.toVariant().toStringList(), (QStringList {"kept", "old 0|0", "old 1|1", "old 2|2"}));
    }
    // The other sheet is the same byte for byte, not merely equal in its values.
    QCOMPARE(after.value("xl/worksheets/sheet1.xml"), before.value("xl/worksheets/sheet1.xml"));
    QCOMPARE(rows(read(FileType::ExcelXlsx, file, "Data")),
             (QList<QStringList> {
                 {"old 0", "0"}, {"old 1", "1"}, {"old 2", "2"}, {"h", ""}, {"n1", ""}, {"n2", ""}}));
    Book book(Book::Xlsx);
    QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
    // Read with the whole book rather than through the sheet helper, because merges are not part
    // of a dataset.
    QCOMPARE(book.getSheet(1)->mergeSize(), 1);

    // Now an overwrite without a header, which leaves one row where six were.
    QVERIFY2(writeExcelSheet(FileType::ExcelXlsx, file, "Data", true, false, table({"h"}, {{"n1"}}), {}, {},
                             false, error, nullptr),
             qPrintable(error));
    after = entries(file);
    QCOMPARE(after.value("xl/worksheets/sheet1.xml"), before.value("xl/worksheets/sheet1.xml"));
    QCOMPARE(rows(read(FileType::ExcelXlsx, file, "Data")), QList<QStringList> {{"n1"}});
    QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
    // What belongs to the sheet and not to its rows' values survives the overwrite: the height of
    // row 0, the width of column 0 and the merge further down.
    const Sheet *data = book.getSheet(1);
    QCOMPARE(data->rowHeight(0), 30.0);
    QCOMPARE(data->colWidth(0), 20.0);
    QCOMPARE(data->mergeSize(), 1);
    // The last row is given as one past the end, so 1 means that row 0 alone is used.
    QCOMPARE(data->lastRow(), 1);
}

void TestExcelAccess::sheetWrittenOverKeepsTheRest_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<bool>("madeElsewhere");
    QTest::newRow("xlsx") << FileType::ExcelXlsx << false;
    QTest::newRow("xlsx made by another program") << FileType::ExcelXlsx << true;
    QTest::newRow("xls") << FileType::ExcelXls << false;
    QTest::newRow("xls made by another program") << FileType::ExcelXls << true;
}

// The workbook of the previous run written over, as a scheduled run does, with a formula of another
// sheet (and in an .xlsx a defined name) pointing into the sheet replaced: independent readers find
// the new rows alone in it, the other sheet, the formula and the name as they were, and the old
// values nowhere in an .xls.
void TestExcelAccess::sheetWrittenOverKeepsTheRest()
{
    QFETCH(FileType, type);
    QFETCH(bool, madeElsewhere);
    const bool xls = type == FileType::ExcelXls;
    REQUIRE_PYTHON_MODULES(xls ? QStringLiteral("xlrd") : QStringLiteral("openpyxl"));
    // A file of its own for each data row, since both makers would otherwise meet on the same
    // path.
    const QString file
        = path(QStringLiteral("over %1.%2").arg(QTest::currentDataTag(), xls ? "xls" : "xlsx"));
    QString error;
    if (madeElsewhere) {
        REQUIRE_PYTHON_MODULES(xls ? QStringLiteral("xlwt") : QStringLiteral("openpyxl"));
        PythonOracle::run(xls ? QStringLiteral(R"(
import sys, xlwt
book = xlwt.Workbook()
keep = book.add_sheet("Keep")
data = book.add_sheet("Data")
for r in range(200):
    data.write(r, 0, "old data %d" % r)
    data.write(r, 1, r)
keep.write(0, 0, "kept")
keep.write(0, 1, xlwt.Formula("Data!B3*2"))
book.save(sys.argv[1])
print(1)
)")
                              : QStringLiteral(R"(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
book = openpyxl.Workbook()
keep = book.active
keep.title = "Keep"
data = book.create_sheet("Data")
for r in range(200):
    data.cell(row=r + 1, column=1, value="old data %d" % r)
    data.cell(row=r + 1, column=2, value=r)
keep["A1"] = "kept"
keep["B1"] = "=Data!B3*2"
book.defined_names.append(DefinedName("DataFirst", attr_text="Data!$A$1:$B$3"))
book.save(sys.argv[1])
print(1)
)"),
                          {file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        Book book(xls ? Book::Xls : Book::Xlsx);
        Sheet *keep = book.addSheet(QStringLiteral("Keep"));
        Sheet *data = book.addSheet(QStringLiteral("Data"));
        // Two hundred old rows against three new ones: rows left over from the old sheet would
        // show up in the comparison of the whole sheet.
        for (int r = 0; r < 200; ++r) {
            data->writeStr(r, 0, QStringLiteral("old data %1").arg(r));
            data->writeNum(r, 1, r);
        }
        keep->writeStr(0, 0, QStringLiteral("kept"));
        // Points into the sheet that is about to be replaced, so it shows whether references from
        // elsewhere survive.
        keep->writeFormula(0, 1, QStringLiteral("Data!B3*2"));
        QVERIFY2(book.save(file), qPrintable(book.errorMessage()));
    }
    // Gives the bytes of the untouched sheet's part. A binary workbook has no such part and yields
    // an empty array both times, so the byte comparison speaks for .xlsx; the .xls rows rely on
    // the values read by xlrd.
    const auto keptEntry = [&]() {
        ZipArchive zip;
        return xls || !zip.openData(fileBytes(file)) ? QByteArray()
                                                     : zip.read(QStringLiteral("xl/worksheets/sheet1.xml"));
    };
    const QByteArray keptBefore = keptEntry();
    // Twice, as two runs would.
    for (int run = 0; run < 2; ++run)
        QVERIFY2(writeExcelSheet(type, file, QStringLiteral("Data"), true, false,
                                 table({"h", "n"}, {{"new 1", "1"}, {"new 2", "2"}}),
                                 {{1, ExcelCellType::Number}}, {}, true, error, nullptr),
                 qPrintable(error));
    QCOMPARE(keptEntry(), keptBefore);
    // One script for both formats, chosen by its second argument. It turns the cell values into
    // texts, and it returns the defined names for .xlsx alone.
    const QJsonObject seen = PythonOracle::run(QStringLiteral(R"(
import sys, json
if sys.argv[2] == "xls":
    import xlrd
    book = xlrd.open_workbook(sys.argv[1])
    data, keep = book.sheet_by_name("Data"), book.sheet_by_name("Keep")
    rows = [[str(data.cell_value(r, c)) for c in range(data.ncols)] for r in range(data.nrows)]
    kept = [str(keep.cell_value(0, c)) for c in range(keep.ncols)]
    names = []
else:
    import openpyxl
    book = openpyxl.load_workbook(sys.argv[1])
    data, keep = book["Data"], book["Keep"]
    rows = [[str(v) for v in row] for row in data.iter_rows(values_only=True)]
    kept = [str(keep["A1"].value), str(keep["B1"].value)]
    names = [[d.name, d.attr_text] for d in book.defined_names.definedName]
print(json.dumps({"sheets": book.sheet_names() if sys.argv[2] == "xls" else book.sheetnames,
                  "rows": rows, "kept": kept, "names": names}))
)"),
                                               {file, xls ? "xls" : "xlsx"}, &error)
                                 .toObject();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(seen.value("sheets").toVariant().toStringList(), (QStringList {"Keep", "Data"}));
    QList<QStringList> written;
    for (const QJsonValue &row : seen.value("rows").toArray())
        written.append(row.toVariant().toStringList());
    // xlrd gives numbers as floating point, so 1 prints as 1.0 there, while openpyxl gives a whole
    // number.
    QCOMPARE(written,
             (QList<QStringList> {{"h", "n"}, {"new 1", xls ? "1.0" : "1"}, {"new 2", xls ? "2.0" : "2"}}));
    const QStringList kept = seen.value("kept").toVariant().toStringList();
    QCOMPARE(kept.value(0), QStringLiteral("kept"));
    // xlrd gives a formula's last result, which the other program may not have worked out.
    if (!xls)
        QCOMPARE(kept.value(1), QStringLiteral("=Data!B3*2"));
    // The defined name exists just in the workbook made with openpyxl; the one made with Book has
    // none to keep.
    if (!xls && madeElsewhere)
        QCOMPARE(seen.value("names").toArray(), QJsonArray({QJsonArray({"DataFirst", "Data!$A$1:$B$3"})}));
    if (xls) {
        // Looks at the raw bytes of the file, so old texts left in a part that no reader shows
        // would be found as well.
        QVERIFY(!fileBytes(file).contains("old data"));
        if (!madeElsewhere) {
            Book book(Book::Xls);
            QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
            // Book stored the formula in the .xls as a text with its equals sign, so it can be
            // read as one. The workbook made by xlwt holds a real formula and is left out here.
            QCOMPARE(book.getSheet(0)->readStr(0, 1), QStringLiteral("=Data!B3*2"));
        }
    }
}

void TestExcelAccess::sheetNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("empty") << ""
                           << "\nSheet name cannot be empty.";
    // 36 letters and the 5 characters of "a/b:c" make 41. Both problems are listed, one per line,
    // but of the two forbidden characters just the first is named.
    QTest::newRow("long with colon and slash")
        << QString(36, QLatin1Char('x')) + "a/b:c"
        << "\nSheet name length is 41 characters. Excel maximum sheet name length is 31 characters."
           "\n'/' is not allowed in Excel sheet names.";
    QTest::newRow("apostrophe")
        << "'name"
        << "\nApostrophes (') are not allowed at the start or end of Excel sheet names.";
    QTest::newRow("history") << "history"
                             << "\n'History' is a reserved Excel sheet name.";
    // The existing sheet is called Keep. For writing, a name in another case does not select that
    // sheet, as it does for reading; it counts as a new sheet whose name is taken.
    QTest::newRow("existing in other case") << "keep"
                                            << "\nA sheet named 'Keep' already exists.";
}

void TestExcelAccess::sheetNameRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, explanation);
    const QString file = path("names.xlsx");
    makeWorkbook(FileType::ExcelXlsx, file, {{"Keep", {{"kept"}}}});
    // Compared after the refusal: the name has to be checked before the file is touched.
    const QByteArray before = fileBytes(file);
    QString error;
    QVERIFY(!writeExcelSheet(FileType::ExcelXlsx, file, name, true, false, table({"h"}, {{"v"}}), {}, {},
                             false, error, nullptr));
    // The explanations begin with a line break, so they follow the common first sentence directly.
    QCOMPARE(error, QStringLiteral("Unable to add sheet to '%1'.").arg(file) + explanation);
    QCOMPARE(fileBytes(file), before);
}

void TestExcelAccess::failedWritesKeepTheFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("message");
    // The system's reason, and no advice to close a file that nothing holds open.
    QTest::newRow("missing folder")
        << "missing/out.xlsx" << false
        << "Unable to save to '%1'. Can't create a file in '%2/missing': the folder does not exist.";
    // The folder in the path is in truth a file, which asks for a different reason than a missing
    // folder.
    QTest::newRow("below a file")
        << "plain.txt/out.xlsx" << false
        << "Unable to save to '%1'. Can't create a file in '%2/plain.txt': '%2/plain.txt' is not a "
           "folder.";
    QTest::newRow("unreadable workbook")
        << "plain.txt" << true << "Unable to open/create Excel workbook '%1'.\nError: not a workbook";
}

void TestExcelAccess::failedWritesKeepTheFile()
{
    QFETCH(QString, target);
    QFETCH(bool, update);
    QFETCH(QString, message);
    // A folder of its own, as its path is part of the messages and nothing but the plain file may
    // be in it.
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("not a workbook");
    // Closed before the write, so that its text is on disk when the update tries to read it as a
    // workbook.
    plain.close();
    QString error;
    const QString file = dir.filePath(target);
    QVERIFY(!writeExcelSheet(FileType::ExcelXlsx, file, "Data", update, false, table({"h"}, {{"v"}}), {}, {},
                             true, error, nullptr));
    // The folder is passed along only where the message has a place for it, as arg warns about
    // values without a marker.
    QCOMPARE(error, message.contains("%2") ? message.arg(file, dir.path()) : message.arg(file));
    QCOMPARE(fileBytes(plain.fileName()), QByteArray("not a workbook"));
}

void TestExcelAccess::damagedSheetsWrittenOverKeepTheFile_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("reason");
    // Drops the empty row section and the closing tag, so that the cases can add rows of their own
    // and end the part as they like.
    const QByteArray head = HandmadePackage::worksheet("").replace("<sheetData></sheetData></worksheet>", "");
    const QByteArray rows = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    QTest::newRow("ending inside its rows")
        << head + rows << "part 'xl/worksheets/sheet1.xml' is damaged: it ends inside its rows";
    // The rows themselves are well formed; the fault comes later, in a merge element that is not
    // closed. It can be found only after the old rows have been passed.
    QTest::newRow("damaged after its rows")
        << head + rows
            + "<row r=\"9\" hidden=\"1\"/></sheetData><mergeCells><mergeCell ref=\"A1:B1\"></worksheet>"
        << "part 'xl/worksheets/sheet1.xml' is damaged: Opening and ending tag mismatch at line 1";
}

// A sheet found damaged fails its update whether its old rows are scanned before the new ones are
// made or beside them: the same reason, and the file as it was.
void TestExcelAccess::damagedSheetsWrittenOverKeepTheFile()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, reason);
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts("");
    parts.insert("xl/worksheets/sheet1.xml", sheet);
    const QString file = path("damaged-over.xlsx");
    QVERIFY(HandmadePackage::writeXlsx(file, parts));
    const QByteArray before = fileBytes(file);
    QStringList rows;
    // A hundred rows, enough to fill several of the small ranges set below.
    for (int row = 0; row < 100; ++row)
        rows.append(QString::number(row));
    QList<QStringList> values;
    for (const QString &row : rows)
        values.append({row});
    const RunContext::ParallelReading reading = RunContext::current().parallelReading;
    const RunContext::ParallelWriting writing = RunContext::current().parallelWriting;
    for (const bool beside : {false, true}) {
        // The first pass keeps the normal settings, under which so small a sheet is not split. The
        // second lowers the limits to zero and asks for ranges of 8 rows on 2 threads, so the old
        // rows are scanned while the new ones are being made.
        if (beside) {
            RunContext::current().parallelReading.minimumBytes = 0;
            RunContext::current().parallelWriting = RunContext::ParallelWriting {0, 8, 2, writing.batchBytes};
        }
        QString error;
        const bool written = writeExcelSheet(FileType::ExcelXlsx, file, "Data", true, false,
                                             table({"h"}, values), {}, {}, true, error, nullptr);
        // Put back before the checks, since a failed one would leave the test and carry the
        // changed settings into the tests after it.
        RunContext::current().parallelReading = reading;
        RunContext::current().parallelWriting = writing;
        QVERIFY(!written);
        QCOMPARE(error,
                 QStringLiteral("Unable to open/create Excel workbook '%1'.\nError: damaged sheet 'Data': %2")
                     .arg(file, reason));
        QCOMPARE(fileBytes(file), before);
    }
}

// A sheet this program streamed is kept as its markup without the rows, by its entry's fingerprint:
// the next update that replaces its rows takes that markup in place of reading the part, and a part
// changed since, or one whose rows hold records, is read as any other.
void TestExcelAccess::ownSheetsUpdatedFromTheirKeptMarkup()
{
    QVERIFY(!KnownSheetParts::folder().isEmpty());
    // Starts from an empty store, so that an entry found later was made by the writes of this
    // test.
    QVERIFY(QDir(KnownSheetParts::folder()).removeRecursively());
    const QString file = path("known.xlsx");
    const QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    QFile::remove(file);
    QList<QStringList> values;
    for (int row = 0; row < 300; ++row)
        values.append({QString::number(row), QStringLiteral("text %1").arg(row)});
    const Dataset data = table({"n", "t"}, values);
    // Reads the sheet's part and, through the pointer, the fingerprint of its entry from the same
    // opened archive. An empty result means that the file or the entry could not be read.
    const auto sheetOf = [&](ZipArchive::Fingerprint *print) {
        ZipArchive zip;
        if (!zip.openForReading(file) || !zip.fingerprint(sheetPath, print))
            return QByteArray();
        return zip.read(sheetPath);
    };
    // Gives an empty text for a write that went well without a message. On failure the prefix
    // makes the text differ from that even when no reason was given.
    const auto update = [&] {
        QString error;
        const bool written = writeExcelSheet(FileType::ExcelXlsx, file, "Data", true, false, data, {}, {}, true,
                                             error, nullptr);
        return written ? error : QStringLiteral("failed: ") + error;
    };
    QString error;
    QVERIFY2(writeExcelSheet(FileType::ExcelXlsx, file, "Data", false, false, data, {}, {}, true, error, nullptr),
             qPrintable(error));

    ZipArchive::Fingerprint print;
    const QByteArray whole = sheetOf(&print);
    const QByteArray kept = KnownSheetParts::find(print);
    QVERIFY(!kept.isNull());
    // The part has 301 rows, far more than fit in 2000 bytes, so the size shows that the rows were
    // left out.
    QVERIFY(kept.size() < 2000);
    // Scans the whole part and the kept markup the same way, without keeping rows. What stands
    // outside the rows and the tag that opens them must agree, which is what lets one take the
    // place of the other.
    SheetDataScanner scannedWhole(SheetDataScanner::Rows::Dropped), scannedKept(SheetDataScanner::Rows::Dropped);
    scannedWhole.add(whole);
    scannedKept.add(kept);
    QVERIFY(scannedWhole.finish() && scannedKept.finish());
    QCOMPARE(scannedKept.outside(), scannedWhole.outside());
    QCOMPARE(scannedKept.rowsStartTag(), scannedWhole.rowsStartTag());
    QVERIFY(scannedKept.rowsLeft().isEmpty() && scannedWhole.rowsLeft().isEmpty());

    // What was kept is what the update reads: a margin changed there shows in the new part.
    QVERIFY(kept.contains("left=\"0.7\""));
    // Stores an altered copy under the same fingerprint while the file stays as it was. A margin
    // of 0.25 in the next part can then come from the store alone, not from the file.
    KnownSheetParts::remember(print, QByteArray(kept).replace("left=\"0.7\"", "left=\"0.25\""));
    QCOMPARE(update(), QString());
    QVERIFY(sheetOf(&print).contains("left=\"0.25\""));

    // Changed by another program: a margin and a hidden row past the written ones.
    QByteArray changed = sheetOf(&print);
    // Two changes with different aims: the margin shows where the next update took its markup
    // from, and row 900, far below the 301 written, is a record that an overwrite has to keep.
    changed.replace("left=\"0.25\"", "left=\"0.6\"")
        .replace("</sheetData>", "<row r=\"900\" hidden=\"1\"/></sheetData>");
    {
        ZipArchive zip;
        QVERIFY(zip.openFile(file, false));
        QVERIFY(zip.write(sheetPath, changed));
        // Closing comes last: the archive has to be complete before the update opens it.
        QVERIFY(zip.close());
    }
    // The entry's fingerprint no longer matches the one in the store, so the part itself is read
    // and both changes come through.
    QCOMPARE(update(), QString());
    // Also refreshes the fingerprint, which the lookup at the end needs: it must belong to the
    // part just written.
    const QByteArray read = sheetOf(&print);
    QVERIFY(read.contains("left=\"0.6\""));
    QVERIFY(read.contains("<row r=\"900\" hidden=\"1\""));
    // Its rows hold a record now: nothing is kept for it.
    QVERIFY(KnownSheetParts::find(print).isNull());
}

void TestExcelAccess::xlsRulesAndLimits()
{
    // Works on a copy, as a write that was not refused would change the fixture for other tests.
    const QString copy = path("chart-copy.xls");
    QVERIFY(QFile::copy(workbookFixtures + "chart.xls", copy));
    const QByteArray before = fileBytes(copy);
    QString error;
    QStringList warnings;
    QVERIFY(!writeExcelSheet(FileType::ExcelXls, copy, "Data", true, true, table({"h"}, {{"v"}}), {}, {},
                             false, error, nullptr));
    QCOMPARE(
        error,
        QStringLiteral("Unable to update Excel workbook '%1' as it holds charts, drawings or macros that "
                       "would be lost.")
            .arg(copy));
    // The refusal comes before the file is touched, in place of an update that drops the chart.
    QCOMPARE(fileBytes(copy), before);

    const QString file = path("limits.xls");
    {
        Book book(Book::Xls);
        // Index 65533 is the third row from the end of a sheet with 65536 rows, so two more rows
        // fit below it.
        book.addSheet("Tall")->writeStr(65533, 0, "near the end");
        QVERIFY(book.save(file));
    }
    QStringList header;
    for (int c = 0; c < 258; ++c)
        header.append(QStringLiteral("c%1").arg(c));
    QStringList formulas;
    for (int c = 0; c < 258; ++c)
        formulas.append(QStringLiteral("=1+1"));
    // Three rows of 258 formulas, appended without a header. Rows 65534 and 65535 take two of them
    // and the third does not fit; of the columns, 258 - 256 = 2 are left out. This gives the 1 row
    // and 2 columns of the message.
    const QList<QStringList> values {formulas, formulas, formulas};
    // What fits is written, and the write fails with what was left out.
    QVERIFY(!writeExcelSheet(FileType::ExcelXls, file, "Tall", true, true, table(header, values),
                             {{0, ExcelCellType::Formula}}, {}, false, error, nullptr, &warnings));
    // Counts 2, not 3 and not one per column: column 0 alone has the formula type, and just two
    // rows were written. This goes to the warnings, while the overflow is the error.
    QCOMPARE(warnings,
             QStringList {"2 formula value(s) written as text: formulas can't be written to .xls files."});
    QCOMPARE(error,
             QStringLiteral("1 row(s) and 2 column(s) beyond the maximum size of the sheet were not "
                            "written: a sheet of .xls holds 65536 rows x 256 columns.\nWrite to an "
                            ".xlsx or CSV file instead, or to one file per part (Output to: Multiple "
                            "files)."));
    Book book(Book::Xls);
    QVERIFY(book.load(file));
    QCOMPARE(book.getSheet(0)->lastRow(), 65536);
    QCOMPARE(book.getSheet(0)->lastCol(), 256);
    // The formula stands in the last possible row as a text, and the first cell of the sheet is
    // still empty: the append did not wrap round to the top.
    QCOMPARE(book.getSheet(0)->readStr(65535, 0), QStringLiteral("=1+1"));
    QCOMPARE(book.getSheet(0)->cellType(0, 0), CellType::Empty);
}

void TestExcelAccess::xlsLongValuesAndLinks()
{
    // Cells of binary workbooks hold 32,767 characters.
    const QString file = path("long.xls");
    // Five characters 8000 times and 3 more make 40003, above the 32767 a cell can hold. The
    // accented letters make sure that characters are counted and not bytes.
    const QString longText = QString::fromUtf8("žluť ").repeated(8000) + "end";
    QString error;
    QStringList warnings;
    // The write reports failure because values were cut, though the file is there and is read back
    // below. The cut is the error, so there is no warning besides.
    QVERIFY(!writeExcelSheet(FileType::ExcelXls, file, "Data", false, false,
                             table({"text"}, {{"short"}, {longText}, {longText}}), {}, {}, true, error,
                             nullptr, &warnings));
    QVERIFY(warnings.isEmpty());
    QCOMPARE(error,
             QStringLiteral("2 value(s) longer than 32767 characters were cut to 32767 characters, the "
                            "first in sheet row 3, column 1.\nWrite to a CSV or JSON file instead, "
                            "which hold values of any length, or split the long values into columns of "
                            "at most 32767 characters (Split Col by Lengths)."));
    Book book(Book::Xls);
    QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
    QCOMPARE(book.getSheet(0)->readStr(2, 0), longText.left(32767));

    // A link longer than a record goes on in a Continue record.
    const QString linked = path("link.xls");
    // With its 20 leading characters the address has 9020, more than the 8224 bytes of a single
    // record.
    const QString longLink = "https://example.org/" + QString(9000, QLatin1Char('a'));
    QVERIFY2(writeExcelSheet(FileType::ExcelXls, linked, "Data", false, false, table({"link"}, {{longLink}}),
                             {{0, ExcelCellType::Hyperlink}}, {}, false, error, nullptr),
             qPrintable(error));
    QVERIFY2(book.load(linked), qPrintable(book.errorMessage()));
    int firstRow, lastRow, firstColumn, lastColumn;
    QCOMPARE(book.getSheet(0)->hyperlink(0, &firstRow, &lastRow, &firstColumn, &lastColumn), longLink);
    CompoundFile compound;
    QVERIFY(compound.read(fileBytes(linked)));
    const QByteArray stream = compound.stream("Workbook")->data;
    QList<QPair<int, int>> records; // type, length
    // A record is a type and a length, two bytes each and little-endian, followed by that many
    // bytes of data. Stepping on by 4 plus the length reaches the next; the condition makes sure
    // that a full header is left to read.
    for (int offset = 0; offset + 4 <= stream.size();) {
        const auto *header = reinterpret_cast<const uchar *>(stream.constData()) + offset;
        records.append({qFromLittleEndian<quint16>(header), qFromLittleEndian<quint16>(header + 2)});
        offset += 4 + records.last().second;
    }
    const int link = int(std::find_if(records.cbegin(), records.cend(),
                                      [](const QPair<int, int> &record) { return record.first == 0x01B8; })
                         - records.cbegin());
    // Holds only if the link's record was found and is not the last one. Without this check the
    // two lines below could reach past the end of the list.
    QVERIFY(link < records.size() - 1);
    // The link's record is filled to the limit of 8224 bytes, and the rest follows in the record
    // of type 0x003C.
    QCOMPARE(records.at(link).second, 8224);
    QCOMPARE(records.at(link + 1).first, 0x003C);

    REQUIRE_PYTHON_MODULES(QStringLiteral("xlrd"));
    error.clear();
    const QJsonValue seen = PythonOracle::run(QStringLiteral(R"(
import sys, json, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([sheet.cell_value(2, 0), sheet.cell_value(3, 0)]))
)"),
                                              {file}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(seen.toVariant().toStringList(), (QStringList {longText.left(32767), longText.left(32767)}));
}

// A binary workbook holds all its values until it is written, an .xlsx sheet one row at a time:
// either is refused before it is built when what it would hold cannot fit under the memory
// ceiling, and the file is left alone; .xls cuts its cells first.
void TestExcelAccess::workbooksThatCannotFitAreRefused()
{
    const double ceiling = appSettings()->maxMemoryUsage();
    // Leaves about 0.05 GB, or 50 MB, above what the process uses at this moment, so the outcome
    // does not depend on how much the tests before it have taken.
    appSettings()->setMaxMemoryUsage(processMemoryGb() + 0.05);
    const QString big(1000000, QLatin1Char('x'));
    const QString huge(8000000, QLatin1Char('x'));
    // Many long rows: .xlsx writes them, holding one at a time.
    const Dataset longRows = table({"a", "b"}, {{big, big}, {big, big}, {big, big}, {big, big}});
    // Sixteen million characters in a single row, which has to be held at once. The refusal puts
    // this at 90 to 99 MB, more than what is left.
    const Dataset oneHugeRow = table({"a", "b"}, {{huge, huge}});
    const QString file = path("big.xlsx");
    const QString rowsFile = path("rows.xlsx");
    QString error, rowsError;
    const bool xlsxWritten = writeExcelSheet(FileType::ExcelXlsx, file, "Data", false, false, oneHugeRow, {},
                                             {}, true, error, nullptr);
    const bool rowsWritten = writeExcelSheet(FileType::ExcelXlsx, rowsFile, "Data", false, false, longRows,
                                             {}, {}, true, rowsError, nullptr);
    QStringList warnings;
    QString xlsError;
    const bool xlsWritten = writeExcelSheet(FileType::ExcelXls, path("big.xls"), "Data", false, false,
                                            longRows, {}, {}, true, xlsError, nullptr, &warnings);
    // Put back as soon as the three writes are done and before the checks, which may leave the
    // test early.
    appSettings()->setMaxMemoryUsage(ceiling);
    QVERIFY(!xlsxWritten);
    // Amounts in MB below a tenth of a GB, never read as 0.
    const QRegularExpression refusal(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Unable to write '%1': its values take about ").arg(file))
        + QStringLiteral("9[0-9] MB as a workbook, more than the [1-9][0-9.]* (MB|kB) left under the memory "
                         "ceiling\\.")));
    QVERIFY2(refusal.match(error).hasMatch(), qPrintable(error));
    // Refused before it is built, so there is not even an empty file.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY2(rowsWritten, qPrintable(rowsError));
    QCOMPARE(read(FileType::ExcelXlsx, rowsFile, "Data").rowCount(), 5);
    // .xls cuts the values to fit, writes them, and fails for what it cut.
    QVERIFY(!xlsWritten);
    // Four rows of two long values are cut to 32767 characters each. What remains is small, so the
    // same data that is large as text passes the memory check here.
    QVERIFY2(xlsError.startsWith("8 value(s) longer than 32767 characters were cut"), qPrintable(xlsError));
    QVERIFY(warnings.isEmpty());
    QCOMPARE(read(FileType::ExcelXls, path("big.xls"), "Data").rowCount(), 5);
}

void TestExcelAccess::sheetsThatOverflowFail_data()
{
    QTest::addColumn<int>("lastStoredRow");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("message");
    const QString advice
        = "\nWrite to a CSV file instead, or to one file per part (Output to: Multiple files).";
    const QString size = " beyond the maximum size of the sheet were not written: a sheet of .xlsx holds "
                         "1048576 rows x 16384 columns.";
    // Three rows are appended, the header and two of data. Behind index 1048573 there is room for
    // two, so one is left out; behind the last index, in the next case, for none.
    QTest::newRow("append below the second last row")
        << 1048573 << 1 << "1 row(s) and 0 column(s)" + size + advice;
    QTest::newRow("append to a full sheet") << 1048575 << 1 << "3 row(s) and 0 column(s)" + size + advice;
    // Here -1 means that the sheet starts empty. The three rows fit, and 16386 - 16384 = 2 columns
    // do not.
    QTest::newRow("too many columns") << -1 << 16386 << "0 row(s) and 2 column(s)" + size + advice;
}

// What fits is written, and the write fails with the count of what was left out.
void TestExcelAccess::sheetsThatOverflowFail()
{
    QFETCH(int, lastStoredRow);
    QFETCH(int, columns);
    QFETCH(QString, message);
    const QString file = path("full.xlsx");
    {
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet("Data");
        if (lastStoredRow >= 0)
            sheet->writeStr(lastStoredRow, 0, "old");
        QVERIFY(book.save(file));
    }
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header.append(QStringLiteral("c%1").arg(c));
    // The header's texts serve as both data rows as well, so whichever of the three ends up last,
    // its first cell reads "c0".
    const Dataset data = table(header, {header, header});
    QString error;
    QStringList warnings;
    QVERIFY(!writeExcelSheet(FileType::ExcelXlsx, file, "Data", true, true, data, {}, {}, true, error,
                             nullptr, &warnings));
    QCOMPARE(error, message);
    QVERIFY(warnings.isEmpty());
    Book book(Book::Xlsx);
    QVERIFY2(book.load(file), qPrintable(book.errorMessage()));
    const Sheet *sheet = book.getSheet(0);
    QCOMPARE(sheet->lastCol(), std::min(columns, 16384));
    // One past the last used row: 3 for the sheet that started empty, otherwise the full height.
    QCOMPARE(sheet->lastRow(), lastStoredRow < 0 ? 3 : 1048576);
    // A sheet that was already full keeps its old last row; in the other cases the last row is a
    // new one.
    QCOMPARE(sheet->readStr(sheet->lastRow() - 1, 0),
             lastStoredRow == 1048575 ? QString("old") : QString("c0"));
}

// Spreadsheet programs hold 32,767 characters in a cell; .xlsx keeps a longer value whole, with a warning.
void TestExcelAccess::xlsxLongValuesAreWrittenWhole()
{
    const QString file = path("long.xlsx");
    const QString longText = QString::fromUtf8("žluť ").repeated(8000) + "end";
    QString error;
    QStringList warnings;
    // Unlike .xls, where a cut value makes the write fail, here nothing is lost, so the write
    // succeeds and the length is a matter for a warning.
    QVERIFY2(writeExcelSheet(FileType::ExcelXlsx, file, "Data", false, false,
                             table({"text"}, {{"short"}, {longText}, {longText}}), {}, {}, true, error,
                             nullptr, &warnings),
             qPrintable(error));
    QCOMPARE(
        warnings,
        QStringList {"2 value(s) longer than 32767 characters were written whole, the first in sheet row "
                     "3, column 1: spreadsheet programs may cut them to 32767 characters."});
    // Our own reader gives back the long texts complete; openpyxl is asked for one of them below,
    // at row 3, as the header is row 1.
    QCOMPARE(rows(read(FileType::ExcelXlsx, file, "Data")),
             (QList<QStringList> {{"text"}, {"short"}, {longText}, {longText}}));
    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
    const QJsonValue seen = PythonOracle::run(QStringLiteral(R"(
import sys, json, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps(sheet.cell(row=3, column=1).value))
)"),
                                              {file}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(seen.toString(), longText);
}

void TestExcelAccess::writtenRowsAreUncovered_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QList<int>>(
        "merge"); // first row, last row, first column, last column; from the first row written
    QTest::addColumn<int>("hiddenRow"); // from the first row written; -1 none
    QTest::addColumn<QString>("information");
    // Whether the old rows are scanned while the new ones are made: 0 not, 1 made on threads, 2 made
    // one after another.
    QTest::addColumn<int>("beside");
    // The two texts expected among the notes. The data rows fill in the place as a sheet shows it,
    // with rows counted from 1.
    const QString unmerged
        = "1 merged range(s) of the sheet over the rows written were unmerged, the first %1.";
    const QString shown
        = "1 hidden row(s) of the sheet among the rows written were shown, the first sheet row %1.";
    for (const FileType type : {FileType::ExcelXlsx, FileType::ExcelXls}) {
        for (const bool append : {false, true}) {
            // An append writes below the three old rows.
            const int first = append ? 3 : 0;
            const QString tag = QStringLiteral("%1 %2: ").arg(type == FileType::ExcelXls ? "xls" : "xlsx",
                                                              append ? "append" : "overwrite");
            // An overwrite of an .xlsx sheet scans the old rows beside the making of the new ones.
            for (const int beside : {0, 1, 2}) {
                // Just an overwrite of an .xlsx sheet has this choice; the other combinations run
                // once.
                if (beside > 0 && (append || type != FileType::ExcelXlsx))
                    continue;
                const QString how = beside == 0 ? QString()
                    : beside == 1               ? QStringLiteral(", scanned beside rows made on threads")
                                                : QStringLiteral(", scanned beside rows made in order");
                // The header is the first row written, so the merge over it reads A1:C1 when
                // overwriting and A4:C4 when appending.
                QTest::newRow(qPrintable(tag + "merge on the header row" + how))
                    << type << append << QList<int> {0, 0, 0, 2} << -1
                    << unmerged.arg(QStringLiteral("A%1:C%1").arg(first + 1)) << beside;
                QTest::newRow(qPrintable(tag + "merge inside the data" + how))
                    << type << append << QList<int> {2, 2, 0, 1} << -1
                    << unmerged.arg(QStringLiteral("A%1:B%1").arg(first + 3)) << beside;
                // Four rows are written, at offsets 0 to 3. The merge touches the last of them and
                // runs on over two rows below, yet it is removed whole, and the note names its
                // full range.
                QTest::newRow(qPrintable(tag + "merge over the last row written and below" + how))
                    << type << append << QList<int> {3, 5, 1, 2} << -1
                    << unmerged.arg(QStringLiteral("B%1:C%2").arg(first + 4).arg(first + 6)) << beside;
                // Two rows of distance below the data: the merge stays, and nothing is noted.
                QTest::newRow(qPrintable(tag + "merge outside the rows written" + how))
                    << type << append << QList<int> {6, 7, 0, 2} << -1 << QString() << beside;
                QTest::newRow(qPrintable(tag + "hidden row record" + how))
                    << type << append << QList<int>() << 1 << shown.arg(first + 2) << beside;
                // The row at offset 6 is below what is written. It must stay hidden, and no note
                // is expected.
                if (type == FileType::ExcelXlsx)
                    QTest::newRow(qPrintable(tag + "hidden row record below the rows written" + how))
                        << type << append << QList<int>() << 6 << QString() << beside;
            }
        }
    }
}

// An existing sheet's merges and hidden rows never cover what is written over or below them: in
// independent readers every written cell holds its value and is shown, merges elsewhere stay, and a
// shown row keeps its height.
void TestExcelAccess::writtenRowsAreUncovered()
{
    QFETCH(FileType, type);
    QFETCH(bool, append);
    QFETCH(QList<int>, merge);
    QFETCH(int, hiddenRow);
    QFETCH(QString, information);
    QFETCH(int, beside);
    const bool xls = type == FileType::ExcelXls;
    REQUIRE_PYTHON_MODULES(xls ? QStringLiteral("xlwt") : QStringLiteral("openpyxl"),
                           xls ? QStringLiteral("xlrd") : QStringLiteral("openpyxl"));
    const QString file = path(xls ? "covered.xls" : "covered.xlsx");
    // The data rows share the path, and each needs the sheet made afresh below.
    QFile::remove(file);
    const int first = append ? 3 : 0;
    QStringList range;
    // Shifts the two row numbers of the merge to where the write will begin and leaves the two
    // columns alone.
    for (int k = 0; k < merge.size(); ++k)
        range.append(QString::number(merge.at(k) + (k < 2 ? first : 0)));
    // The old sheet, made by another program: three rows of values, a merge or a hidden row 25
    // points high.
    QString error;
    // The second argument is the merge as four numbers, or empty for none, and the third the
    // hidden row or -1. xlwt counts heights in twentieths of a point, so its 500 is the same
    // height as the 25 in openpyxl.
    PythonOracle::run(xls ? QStringLiteral(R"(
import sys, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet("Target", cell_overwrite_ok=True)
for r in range(3):
    for c in range(3):
        sheet.write(r, c, "old %d %d" % (r, c))
if sys.argv[2]:
    sheet.merge(*[int(v) for v in sys.argv[2].split(",")])
hidden = int(sys.argv[3])
if hidden >= 0:
    row = sheet.row(hidden)
    row.height = 500
    row.height_mismatch = True
    row.hidden = True
book.save(sys.argv[1])
print(1)
)")
                          : QStringLiteral(R"(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Target"
for r in range(3):
    for c in range(3):
        sheet.cell(row=r + 1, column=c + 1, value="old %d %d" % (r, c))
if sys.argv[2]:
    r1, r2, c1, c2 = [int(v) for v in sys.argv[2].split(",")]
    sheet.merge_cells(start_row=r1 + 1, end_row=r2 + 1, start_column=c1 + 1, end_column=c2 + 1)
hidden = int(sys.argv[3])
if hidden >= 0:
    sheet.row_dimensions[hidden + 1].height = 25
    sheet.row_dimensions[hidden + 1].hidden = True
book.save(sys.argv[1])
print(1)
)"),
                      {file, range.join(','), QString::number(hiddenRow < 0 ? -1 : first + hiddenRow)},
                      &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const Dataset data = table({"x", "y", "z"}, {{"10", "20", "30"}, {"40", "50", "60"}, {"70", "80", "90"}});
    QStringList warnings, notes;
    const RunContext::ParallelReading reading = RunContext::current().parallelReading;
    const RunContext::ParallelWriting writing = RunContext::current().parallelWriting;
    if (beside > 0) {
        // Lets the scan of the old rows run beside the writing however small the sheet is.
        RunContext::current().parallelReading.minimumBytes = 0;
        // Case 1 makes ranges of one row on two threads with no lower limit on the rows. Case 2
        // sets that limit to the largest integer, so the rows are made one after another while the
        // scan still runs beside them.
        RunContext::current().parallelWriting = beside == 1
            ? RunContext::ParallelWriting {0, 1, 2, writing.batchBytes}
            : RunContext::ParallelWriting {std::numeric_limits<int>::max(), 1, 1, writing.batchBytes};
    }
    const bool written = writeExcelSheet(type, file, "Target", true, append, data, {}, {}, true, error,
                                         nullptr, &warnings, &notes);
    // Put back before the first check, for the sake of the tests that follow.
    RunContext::current().parallelReading = reading;
    RunContext::current().parallelWriting = writing;
    QVERIFY2(written, qPrintable(error));
    // The uncovering is reported in the notes, apart from the warnings; with nothing uncovered the
    // list is empty.
    QCOMPARE(notes, information.isEmpty() ? QStringList() : QStringList {information});

    // Both branches bring the result to one form, with rows and columns from 0 and both ends of a
    // merge included: xlrd gives ends one past the last, and openpyxl counts from 1. The number of
    // rows to read is the old rows kept plus the four written.
    const QJsonObject seen
        = PythonOracle::run(QStringLiteral(R"(
import sys, json
if sys.argv[2] == "xls":
    import xlrd
    sheet = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_name("Target")
    cells = [[str(sheet.cell_value(r, c)) if r < sheet.nrows and c < sheet.row_len(r) else ""
              for c in range(3)] for r in range(int(sys.argv[3]))]
    merges = [[a, b - 1, c, d - 1] for a, b, c, d in sheet.merged_cells]
    hidden = [r for r, info in sheet.rowinfo_map.items() if info.hidden]
    heights = {str(r): info.height / 20 for r, info in sheet.rowinfo_map.items() if info.height_mismatch}
else:
    import openpyxl
    sheet = openpyxl.load_workbook(sys.argv[1])["Target"]
    cells = [["" if sheet.cell(row=r + 1, column=c + 1).value is None
              else str(sheet.cell(row=r + 1, column=c + 1).value) for c in range(3)]
             for r in range(int(sys.argv[3]))]
    merges = [[m.min_row - 1, m.max_row - 1, m.min_col - 1, m.max_col - 1] for m in sheet.merged_cells.ranges]
    hidden = [r - 1 for r, d in sheet.row_dimensions.items() if d.hidden]
    heights = {str(r - 1): d.height for r, d in sheet.row_dimensions.items() if d.height}
print(json.dumps({"cells": cells, "merges": merges, "hidden": hidden, "heights": heights}))
)"),
                            {file, xls ? "xls" : "xlsx", QString::number(first + 4)}, &error)
              .toObject();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QList<QStringList> cells;
    for (const QJsonValue &row : seen.value("cells").toArray())
        cells.append(row.toVariant().toStringList());
    QList<QStringList> expected {{"x", "y", "z"}, {"10", "20", "30"}, {"40", "50", "60"}, {"70", "80", "90"}};
    // An append keeps the three rows of the other program above the new ones.
    if (append)
        expected = QList<QStringList> {{"old 0 0", "old 0 1", "old 0 2"},
                                       {"old 1 0", "old 1 1", "old 1 2"},
                                       {"old 2 0", "old 2 1", "old 2 2"}}
            + expected;
    QCOMPARE(cells, expected);
    const int lastWritten = first + 3;
    // Whatever merges are left must lie wholly below or wholly above the block from the first to
    // the last row written.
    for (const QJsonValue &value : seen.value("merges").toArray()) {
        const QJsonArray found = value.toArray();
        QVERIFY2(found.at(0).toInt() > lastWritten || found.at(1).toInt() < first,
                 qPrintable(QJsonDocument(found).toJson(QJsonDocument::Compact)));
    }
    // One merge remains exactly when the case has one and expects no note about it.
    QCOMPARE(seen.value("merges").toArray().size(), information.isEmpty() && !merge.isEmpty() ? 1 : 0);
    // A hidden row stays hidden only below the last row written. For cases without one, the -1
    // falls above that limit and gives the empty list.
    QCOMPARE(seen.value("hidden").toArray(),
             first + hiddenRow > lastWritten ? QJsonArray {first + hiddenRow} : QJsonArray());
    // The height of 25 points must remain in both cases, whether the row was shown or is still
    // hidden.
    if (hiddenRow >= 0)
        QCOMPARE(seen.value("heights").toObject().value(QString::number(first + hiddenRow)).toDouble(), 25.0);
}

void TestExcelAccess::longNumbersKeepTheirDigits_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("warnings");
    const QStringList ids {
        "4111111111111111",       "123456789012345678", "987654321098765432", "100000000000000001", "1.10",
        "12345678901234567890123"};
    // Five of the six numbers have more than 15 digits, but 4111111111111111 comes through a
    // double unchanged and is not counted. So there are 4, and the first of them is the second
    // value, in sheet row 3.
    const QString rounded = "4 number(s) of more than 15 significant digits were rounded, the first in sheet "
                            "row 3, column 1: a number cell keeps 15 digits. Format the column as Text to "
                            "keep every digit.";
    for (const FileType type : {FileType::ExcelXlsx, FileType::ExcelXls}) {
        const QString kind = type == FileType::ExcelXls ? "xls" : "xlsx";
        // As text, the numbers come back digit for digit, including the zero at the end of 1.10,
        // and there is nothing to warn about.
        QTest::newRow(qPrintable(kind + " text")) << type << int(ExcelCellType::Text) << ids << QStringList();
        // What a double makes of the values, in Python's shortest form. The last 1 of
        // 100000000000000001 is lost; 1.10 turns into 1.1, which is the same number and brings no
        // warning.
        QTest::newRow(qPrintable(kind + " number"))
            << type << int(ExcelCellType::Number) << QStringList {"4111111111111111.0",
                                                                  "1.2345678901234568e+17",
                                                                  "9.876543210987654e+17",
                                                                  "1e+17",
                                                                  "1.1",
                                                                  "1.2345678901234568e+22"}
            << QStringList {rounded};
    }
}

// A number cell holds 15 significant digits for sure: a long identifier keeps every digit as text,
// and one written as a number by choice is rounded with a warning that counts them.
void TestExcelAccess::longNumbersKeepTheirDigits()
{
    QFETCH(FileType, type);
    QFETCH(int, format);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, warnings);
    const bool xls = type == FileType::ExcelXls;
    const QString file = path(xls ? "ids.xls" : "ids.xlsx");
    // The same list as in the data function and in the same order, as the row and the count in the
    // warning depend on it.
    const QStringList ids {
        "4111111111111111",       "123456789012345678", "987654321098765432", "100000000000000001", "1.10",
        "12345678901234567890123"};
    QList<QStringList> values;
    for (const QString &id : ids)
        values.append({id});
    QString error;
    QStringList found;
    QVERIFY2(writeExcelSheet(type, file, "Ids", false, false, table({"id"}, values),
                             {{0, ExcelCellType(format)}}, {}, true, error, nullptr, &found),
             qPrintable(error));
    QCOMPARE(found, warnings);
    REQUIRE_PYTHON_MODULES(xls ? QStringLiteral("xlrd") : QStringLiteral("openpyxl"));
    // Texts are returned as they are and numbers as repr of a float, so the expected lists show
    // which kind of cell was stored.
    const QJsonValue read = PythonOracle::run(QStringLiteral(R"(
import sys, json
if sys.argv[2] == "xls":
    import xlrd
    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    values = [sheet.cell_value(r, 0) for r in range(1, sheet.nrows)]
else:
    import openpyxl
    sheet = openpyxl.load_workbook(sys.argv[1]).active
    values = [sheet.cell(row=r, column=1).value for r in range(2, sheet.max_row + 1)]
print(json.dumps([v if isinstance(v, str) else repr(float(v)) for v in values]))
)"),
                                              {file, xls ? "xls" : "xlsx"}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(read.toVariant().toStringList(), seen);
}

void TestExcelAccess::onlyTheWantedSheetIsRead()
{
    // The second sheet's part is damaged: reading the first works, reading the second names the
    // file and what is broken, and listing the sheets, which reads them all, fails.
    QMap<QString, QByteArray> parts
        = HandmadePackage::xlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    // The row and the cell are opened but not closed, so the part breaks when its end tag is
    // reached.
    HandmadePackage::addSecondSheet(&parts, HandmadePackage::worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v>"));
    const QString file = path("one-damaged.xlsx");
    QVERIFY(HandmadePackage::writeXlsx(file, parts));
    QString error;
    // The damage in the other sheet does not matter here, because that part is not read.
    QCOMPARE(rows(read(FileType::ExcelXlsx, file, "Data", &error)), (QList<QStringList> {{"first"}}));
    QCOMPARE(error, QString());
    QVERIFY(read(FileType::ExcelXlsx, file, "Other", &error).isEmpty());
    QCOMPARE(error,
             QStringLiteral("Unable to load Excel workbook '%1' information.\nError: damaged sheet "
                            "'Other': part 'xl/worksheets/sheet2.xml' is damaged: Opening and ending "
                            "tag mismatch at line 1")
                 .arg(file));
    // The names depend on whether the sheets have cells, so all parts are read, and the damage in
    // one leaves no list at all.
    QCOMPARE(excelSheetNames(FileType::ExcelXlsx, file), QStringList());

    // A book read for one sheet is never saved over the file.
    Book book(Book::Xlsx);
    // The function passed to load picks the sheet to read by its index; the other one is left
    // unread. Saving such a book would lose that sheet, so save refuses and gives the reason.
    QVERIFY(book.load(file, [](const QStringList &) { return 0; }));
    QVERIFY(!book.save(file));
    QCOMPARE(book.errorMessage(), QStringLiteral("the workbook was read in part"));
}

void TestExcelAccess::farApartCellsCostTheirCells()
{
    // Three cells span the whole sheet; reading walks the three, not the 17 billion positions.
    const QString file = path("corners.xlsx");
    {
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet("Corners");
        sheet->writeStr(0, 0, "top left");
        sheet->writeStr(0, 16383, "top right");
        sheet->writeNum(1048575, 0, 3);
        // Row 5 has no cells, so it could count as hidden or as empty; the last check settles
        // which.
        sheet->setRow(5, -1, nullptr, true);
        QVERIFY(book.save(file));
    }
    QList<int> counts;
    const Dataset all = read(FileType::ExcelXlsx, file, "Corners", nullptr, 0, false, false);
    QCOMPARE(all.rowCount(), 1048576);
    QCOMPARE(all.columnCount(), 16384);
    QCOMPARE(all.cell(RowIndex(0), ColumnIndex(16383)), QStringLiteral("top right"));
    QCOMPARE(all.cell(RowIndex(1048575), ColumnIndex(0)), QStringLiteral("3"));
    // A position between the cells gives an empty text, not an error, although nothing is stored
    // for it.
    QVERIFY(all.row(RowIndex(7)).at(9).isEmpty());

    const Dataset kept = read(FileType::ExcelXlsx, file, "Corners", nullptr, 0, true, true, &counts);
    // Just the first and the last row hold values; with empty and hidden rows left out, they
    // become rows 0 and 1.
    QCOMPARE(kept.rowCount(), 2);
    QCOMPARE(kept.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("top left"));
    QCOMPARE(kept.cell(RowIndex(1), ColumnIndex(0)), QStringLiteral("3"));
    // Of the 1048576 rows, two have values and one is hidden. The hidden row is counted as hidden
    // and not as empty as well, hence the 3 taken off.
    QCOMPARE(counts, (QList<int> {1048576 - 3, 0, 1}));
}

void TestExcelAccess::styleTemplate_data()
{
    QTest::addColumn<FileType>("templateType");
    QTest::addColumn<FileType>("outputType");
    // Each pairing of the two formats, since the style has to carry over between them too.
    for (const FileType from : {FileType::ExcelXlsx, FileType::ExcelXls})
        for (const FileType to : {FileType::ExcelXlsx, FileType::ExcelXls})
            QTest::newRow(qPrintable(QStringLiteral("%1 to %2").arg(fileTypeName(from), fileTypeName(to))))
                << from << to;
}

void TestExcelAccess::styleTemplate()
{
    QFETCH(FileType, templateType);
    QFETCH(FileType, outputType);
    const QString templateFile = path(templateType == FileType::ExcelXls ? "template.xls" : "template.xlsx");
    const QString outputFile = path(outputType == FileType::ExcelXls ? "styled.xls" : "styled.xlsx");
    {
        Book book(templateType == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
        Sheet *sheet = book.addSheet("Style");
        Font *font = book.addFont();
        font->setItalic(true);
        Format *format = book.addFormat();
        format->setFont(font);
        format->setNumFormat(book.addCustomNumFormat("0.000"));
        // The template has texts where the output has numbers, so a value copied along with the
        // format would be noticed.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                sheet->writeStr(r, c, "template", format);
        // A width, a hidden column, a height, a hidden row and a merge: each is looked for in the
        // output below.
        sheet->setCol(0, 0, 30);
        sheet->setCol(1, 1, -1, nullptr, true);
        sheet->setRow(1, 40);
        sheet->setRow(2, -1, nullptr, true);
        sheet->setMerge(0, 0, 0, 1);
        QVERIFY(book.save(templateFile));
    }
    makeWorkbook(outputType, outputFile, {{"Out", {{"1", "2"}, {"3", "4"}, {"5", "6"}}}});
    QString error;
    // The sheets are called Style and Out; both names are found in another case.
    QVERIFY2(
        applyExcelStyleTemplate(templateType, templateFile, "style", outputType, outputFile, "OUT", error),
        qPrintable(error));
    Book book(outputType == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
    QVERIFY(book.load(outputFile));
    const Sheet *sheet = book.getSheet(0);
    // The value in the last cell is still the number from the output file.
    QCOMPARE(sheet->readNum(2, 1), 6.0);
    QCOMPARE(sheet->colWidth(0), 30.0);
    QVERIFY(sheet->colHidden(1));
    QCOMPARE(sheet->rowHeight(1), 40.0);
    QVERIFY(sheet->rowHidden(2));
    QCOMPARE(sheet->mergeSize(), 1);
    const Format *format = sheet->cellFormat(1, 1);
    QVERIFY(format && format->font()->italic());
    // A custom number format may have another index in the other book, so its code is compared and
    // not the number.
    QCOMPARE(book.numFormatCode(format->numFormat()), QStringLiteral("0.000"));
    QCOMPARE(sheet->cellFormat(0, 0), format); // each template format is copied once
}

void TestExcelAccess::styleTemplateRefusals()
{
    const QString file = path("self.xlsx");
    makeWorkbook(FileType::ExcelXlsx, file, {{"Data", {{"x"}}}});
    QString error;
    // The two names differ in case but mean the same sheet of the same file, so comparing them as
    // plain texts would let this through.
    QVERIFY(!applyExcelStyleTemplate(FileType::ExcelXlsx, file, "data", FileType::ExcelXlsx, file, "DATA",
                                     error));
    QCOMPARE(error, QStringLiteral("Cannot use a sheet as it's own style template."));
    QVERIFY(
        !applyExcelStyleTemplate(FileType::ExcelXlsx, " ", "Data", FileType::ExcelXlsx, file, "Data", error));
    QCOMPARE(error, QStringLiteral("Unable to read ' '."));
    // Template and output may share a file; what fails here is the missing sheet.
    QVERIFY(!applyExcelStyleTemplate(FileType::ExcelXlsx, file, "Nope", FileType::ExcelXlsx, file, "Data",
                                     error));
    QCOMPARE(error, QStringLiteral("Unable to read sheet 'Nope' from '%1'.").arg(file));
    // The output has to exist already: a template is applied to a sheet and does not create one.
    QVERIFY(!applyExcelStyleTemplate(FileType::ExcelXlsx, file, "Data", FileType::ExcelXlsx,
                                     path("none.xlsx"), "Data", error));
    QCOMPARE(error,
             QStringLiteral("Unable to read '%1'.\nError: can't open the file").arg(path("none.xlsx")));
    QVERIFY(!applyExcelStyleTemplate(FileType::ExcelXlsx, file, "Data", FileType::ExcelXlsx,
                                     path("missing/x.xlsx"), "Data", error));
}

void TestExcelAccess::progressAndShutdown()
{
    const QString file = path("progress.xlsx");
    QList<QStringList> values;
    for (int r = 0; r < 2500; ++r)
        values.append({QString::number(r), "x", "y"});
    Progress writing;
    QString error;
    QVERIFY(writeExcelSheet(FileType::ExcelXlsx, file, "Data", false, false, table({"a", "b", "c"}, values),
                            {}, {}, false, error, &writing));
    // After two reports of 0 there is one per 1000 rows: 1000 / 2500 = 0.4 and 2000 / 2500 = 0.8.
    // The end itself is not reported, as 2500 is no multiple of 1000.
    QCOMPARE(writing.fractions, (QList<double> {0, 0, 0.4, 0.8}));
    Progress reading;
    Dataset dataset;
    // Receive the counts of empty rows, hidden columns and hidden rows, which do not matter here.
    int a, b, c;
    QVERIFY(readExcelSheet(FileType::ExcelXlsx, file, "Data", false, false, false, 0, false, false, dataset,
                           a, b, c, error, &reading));
    // As the share of the sheet's part inflated, a report every 64 KiB.
    QVERIFY(reading.fractions.size() > 2);
    QCOMPARE(reading.fractions.first(), 0.0);
    // The exact fractions depend on the size of the part, so the test asks that they start at 0,
    // do not go back and stay within 1.
    QVERIFY(std::is_sorted(reading.fractions.cbegin(), reading.fractions.cend()));
    QVERIFY(reading.fractions.last() <= 1.0);

    // Once a fatal shutdown is under way nothing more is written.
    setFatalShutdownRequested(true);
    // The flag is still set when the test ends, and cleanup clears it.
    const QString stopped = path("stopped.xlsx");
    QVERIFY(!writeExcelSheet(FileType::ExcelXlsx, stopped, "Data", false, false, table({"a"}, {{"1"}}), {},
                             {}, false, error, nullptr));
    QVERIFY(!QFile::exists(stopped));
}

// A sheet's rows are written as they come, their texts inline; they read back as the same texts as
// cells that a book holds and saves, in our reader and in an independent one.
void TestExcelAccess::streamedRowsReadAsStoredCells()
{
    // Each text is hard on XML in its own way: spaces at an end, line breaks and tabs, control
    // characters, something that already looks like an escape, markup, a character outside the
    // basic plane. The last ones look like a formula, nothing and a number, and have to stay
    // texts.
    const QStringList texts {" leading",
                             "trailing ",
                             "two\nlines",
                             "carriage\rreturn",
                             "tab\there",
                             QStringLiteral("control\x01") + QChar(0x1F),
                             "_x0041_ stays",
                             "a&b<c>d\"e'f",
                             QString::fromUtf8("žluť 😀"),
                             "=1+2",
                             "",
                             "12.5"};
    Dataset dataset = table({"text", "second"}, {});
    // The second column has the same text behind an x, so a space or an equals sign that came
    // first stands inside the text there.
    for (const QString &text : texts)
        dataset.appendRow({text, text.isEmpty() ? QString() : "x" + text}, true);
    const QString streamed = path("streamed.xlsx");
    QString error;
    QVERIFY2(writeExcelSheet(FileType::ExcelXlsx, streamed, "Data", false, false, dataset, {}, {}, true,
                             error, nullptr),
             qPrintable(error));
    const QString stored = path("stored.xlsx");
    {
        Book book(Book::Xlsx);
        Sheet *sheet = book.addSheet("Data");
        sheet->writeStr(0, 0, "text");
        sheet->writeStr(0, 1, "second");
        for (int r = 0; r < texts.size(); ++r) {
            // The book gets no cell for the empty text. The cell types compared below then show
            // that the streamed sheet has none there either.
            if (texts.at(r).isEmpty())
                continue;
            sheet->writeStr(r + 1, 0, texts.at(r));
            sheet->writeStr(r + 1, 1, "x" + texts.at(r));
        }
        QVERIFY(book.save(stored));
    }
    Book streamedBook(Book::Xlsx), storedBook(Book::Xlsx);
    QVERIFY2(streamedBook.load(streamed), qPrintable(streamedBook.errorMessage()));
    QVERIFY(storedBook.load(stored));
    const Sheet *a = streamedBook.getSheet(0);
    const Sheet *b = storedBook.getSheet(0);
    // The row of the empty text is not the last, so it lies inside the used range in both files.
    QCOMPARE(a->lastRow(), b->lastRow());
    QCOMPARE(a->lastCol(), b->lastCol());
    for (int r = 0; r < b->lastRow(); ++r) {
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(a->cellType(r, c), b->cellType(r, c));
            QCOMPARE(a->readStr(r, c), b->readStr(r, c));
            // The first column is also compared with the source, because two files could agree and
            // both be wrong. The header takes row 0, hence r - 1.
            if (r > 0 && c == 0)
                QCOMPARE(a->readStr(r, c), texts.at(r - 1));
        }
    }

    REQUIRE_PYTHON_MODULES(QStringLiteral("openpyxl"));
    const QJsonValue seen = PythonOracle::run(QStringLiteral(R"(
import sys, json, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[cell.value if cell.value is not None else "" for cell in row] for row in sheet.iter_rows()]))
)"),
                                              {streamed}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray seenRows = seen.toArray();
    // One row more than there are texts, for the header; the loop below therefore looks at row r +
    // 1.
    QCOMPARE(seenRows.size(), texts.size() + 1);
    // The expected text is made on a copy, as replace changes the string it is called on. The
    // escape already in a text is treated first: its underscore is written as _x005F_, and
    // openpyxl shows that as it stands.
    for (int r = 0; r < texts.size(); ++r) {
        // It leaves the escapes of characters that XML cannot hold as they stand.
        const QString expected = QString(texts.at(r))
                                     .replace("_x0041_", "_x005F_x0041_")
                                     .replace('\r', '\n')
                                     .replace(QChar(0x01), "_x0001_")
                                     .replace(QChar(0x1F), "_x001F_");
        // openpyxl gives back a carriage return as XML reads it, a line break.
        QCOMPARE(seenRows.at(r + 1).toArray().at(0).toString().replace('\r', '\n'), expected);
    }
}

void TestExcelAccess::rangesOnThreadsMatchOnePass_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<int>("rangeRows");
    // Ranges end at a number of rows or at a number of bytes, whichever comes first. The first
    // three rows below allow a mebibyte, so the rows decide; with 1 or 900 bytes and 64 rows, the
    // bytes do.
    QTest::addColumn<qint64>("rangeBytes");
    QTest::addColumn<int>("threads");
    QTest::addColumn<double>("stopAt");

    QTest::newRow("a row a range, one thread") << FileType::ExcelXlsx << 1 << qint64(1 << 20) << 1 << -1.0;
    QTest::newRow("two rows a range, three threads")
        << FileType::ExcelXlsx << 2 << qint64(1 << 20) << 3 << -1.0;
    QTest::newRow("seven rows a range, three threads")
        << FileType::ExcelXlsx << 7 << qint64(1 << 20) << 3 << -1.0;
    QTest::newRow("cut by bytes, one thread") << FileType::ExcelXlsx << 64 << qint64(1) << 1 << -1.0;
    QTest::newRow("cut by bytes, three threads") << FileType::ExcelXlsx << 64 << qint64(900) << 3 << -1.0;
    // Stops at the report of 0.4, which is row 1000 of 2500. A stop of -1, as in the other rows,
    // does not occur.
    QTest::newRow("stopped, three threads") << FileType::ExcelXlsx << 5 << qint64(1 << 20) << 3 << 0.4;
    // Binary workbooks group rows in blocks of 32, which ranges of other sizes cut.
    QTest::newRow(".xls, a row a range, one thread")
        << FileType::ExcelXls << 1 << qint64(1 << 20) << 1 << -1.0;
    QTest::newRow(".xls, seven rows a range, three threads")
        << FileType::ExcelXls << 7 << qint64(1 << 20) << 3 << -1.0;
    QTest::newRow(".xls, 45 rows a range, two threads")
        << FileType::ExcelXls << 45 << qint64(1 << 20) << 2 << -1.0;
    QTest::newRow(".xls, stopped, three threads") << FileType::ExcelXls << 5 << qint64(1 << 20) << 3 << 0.4;
}

// A dataset's rows made in ranges on threads write the workbook that one pass writes, entry for
// entry, with the same reports; a stop ends both at the same row, with no file. The survey before
// the save runs in ranges of the same rows: the same used range, counts and warnings.
void TestExcelAccess::rangesOnThreadsMatchOnePass()
{
    QFETCH(FileType, type);
    QFETCH(int, rangeRows);
    QFETCH(qint64, rangeBytes);
    QFETCH(int, threads);
    QFETCH(double, stopAt);
    // Texts of several units, a pair, CR LF, markup, escapes and spaces to keep, at every range end;
    // a text now and then where numbers are, so that a row's cells take other kinds than the last's.
    const QStringList texts {QString::fromUtf8("žluť 😀"),
                             "line\r\nnext",
                             "a&b<c>d\"e'f",
                             "_x0041_ stays",
                             QStringLiteral("control\x01"),
                             " leading",
                             "trailing ",
                             "plain words",
                             "12.5",
                             "=1+2"};
    QList<QStringList> values;
    // Values too long for a cell, the first in the second range of most rows, and empty rows last.
    const QString tooLong(40000, QLatin1Char('x'));
    for (int r = 0; r < 2500; ++r) {
        // Empty rows are strewn among the data, and the last ten are empty as well. The used range
        // therefore ends with r = 2489, which is sheet row 2491.
        if (r % 11 == 5 || r >= 2490) {
            values.append({"", "", "", "", ""});
            continue;
        }
        // There are 10 texts, so they take turns with a period that the range sizes 7, 45 and 64
        // do not share; over the rows, different texts come to stand at the ends of ranges.
        const QString text = texts.at(r % texts.size());
        values.append({text, r % 13 == 7 ? QString("n/a") : QString::number(r * 0.25),
                       r % 3 ? "05/06/2024" : text, r % 4 ? "=A1+" + QString::number(r) : text,
                       "https://example.com/" + QString::number(r)});
        // A binary workbook cuts them, and says so as a failure.
        if ((r == 9 || r == 2001) && type == FileType::ExcelXlsx)
            values.last()[r % 5] = tooLong;
    }
    const Dataset dataset = table({"text", "number", "date", "formula", "link"}, values);
    const QMap<int, ExcelCellType> types {{1, ExcelCellType::Number},
                                          {2, ExcelCellType::Date},
                                          {3, ExcelCellType::Formula},
                                          {4, ExcelCellType::Hyperlink}};
    // Writes the dataset once with the given settings, then puts both settings back and hands out
    // the reports and warnings. The row passes before the save and the writing itself are set
    // separately.
    const auto write
        = [&](const RunContext::ParallelWriting &chosen, const RunContext::ParallelRowPasses &survey,
              const QString &file, QList<double> *fractions, QStringList *warnings) {
              const RunContext::ParallelWriting writing = RunContext::current().parallelWriting;
              const RunContext::ParallelRowPasses passes = RunContext::current().parallelRowPasses;
              RunContext::current().parallelWriting = chosen;
              RunContext::current().parallelRowPasses = survey;
              StoppingProgress progress(stopAt);
              QString error;
              const bool written = writeExcelSheet(type, file, "Data", false, false, dataset, types,
                                                   {{2, "dd/MM/yyyy"}}, true, error, &progress, warnings);
              RunContext::current().parallelWriting = writing;
              RunContext::current().parallelRowPasses = passes;
              // The stop flag is global and still set after a stopped write; left standing, it
              // would end the second write before its time.
              setStopRequested(false);
              *fractions = progress.fractions;
              return written;
          };
    RunContext::ParallelWriting onePass;
    // No dataset reaches this number of rows, so this write and its survey go through in a single
    // pass and serve as the reference.
    onePass.minimumRows = std::numeric_limits<int>::max();
    RunContext::ParallelRowPasses oneSurvey;
    oneSurvey.minimumRows = std::numeric_limits<int>::max();
    QList<double> onePassFractions, rangeFractions;
    QStringList onePassWarnings, rangeWarnings;
    const QString extension = type == FileType::ExcelXls ? ".xls" : ".xlsx";
    const QString once = path("once" + extension);
    const QString ranged = path("ranged" + extension);
    // Earlier data rows wrote to the same paths. A stopped write must leave no file, which could
    // not be seen with an old one in place.
    QFile::remove(once);
    QFile::remove(ranged);
    const bool writtenOnce = write(onePass, oneSurvey, once, &onePassFractions, &onePassWarnings);
    QCOMPARE(write(RunContext::ParallelWriting {0, rangeRows, threads, rangeBytes},
                   RunContext::ParallelRowPasses {0, rangeRows, threads}, ranged, &rangeFractions,
                   &rangeWarnings),
             writtenOnce);
    QCOMPARE(rangeFractions, onePassFractions);
    QCOMPARE(rangeWarnings, onePassWarnings);
    // The write succeeds exactly when no stop was asked for, which also shows that the report of
    // 0.4 really came.
    QCOMPARE(writtenOnce, stopAt < 0);
    if (!writtenOnce) {
        QVERIFY(!QFile::exists(once));
        QVERIFY(!QFile::exists(ranged));
        return;
    }
    if (type == FileType::ExcelXls) {
        // Binary workbooks must agree as whole files; for .xlsx the entries are compared one by
        // one below.
        QCOMPARE(fileBytes(ranged), fileBytes(once));
        QCOMPARE(read(type, ranged, "Data").rowCount(), 2491);
        return;
    }
    ZipArchive expected, actual;
    QVERIFY(expected.openForReading(once));
    QVERIFY(actual.openForReading(ranged));
    // Names and their order first, so that the loop looks at the same entries in both archives.
    QCOMPARE(actual.entryNames(), expected.entryNames());
    for (const QString &name : expected.entryNames()) {
        bool ok = false;
        const QByteArray bytes = expected.read(name, &ok);
        QVERIFY2(ok, qPrintable(name));
        // Compared by hand and not with QCOMPARE, so that a failure names the entry.
        QVERIFY2(actual.read(name) == bytes, qPrintable(name));
    }
    // A carriage return has to be written as a character reference, since an XML reader turns a
    // plain CR LF into a single line break.
    QVERIFY(expected.read("xl/worksheets/sheet1.xml").contains("&#13;\n"));
    QVERIFY(expected.read("xl/worksheets/sheet1.xml").contains("<dimension ref=\"A1:E2491\"/>"));
    // One warning for both long values, with the place of the first: r = 9 is sheet row 11 behind
    // the header, and 9 % 5 = 4 is the fifth column. The ranges must report the same place,
    // whichever thread met a long value first.
    QCOMPARE(onePassWarnings.size(), 1);
    QVERIFY2(
        onePassWarnings.first().startsWith("2 value(s) longer than 32767 characters were written whole, the "
                                           "first in sheet row 11, column 5"),
        qPrintable(onePassWarnings.first()));
}

// A termination signal during a save stops it as Stop does: the copy made beside the target is
// removed, and the process then ends by that signal.
void TestExcelAccess::terminationRemovesTheUnfinishedCopy()
{
    // Its own folder, so that the listing at the end can demand that nothing at all is in it.
    QTemporaryDir dir;
    QList<QStringList> values;
    for (int r = 0; r < 5000; ++r)
        values.append({QString::number(r), "text"});
    const Dataset dataset = table({"a", "b"}, values);
    const QString target = dir.filePath("out.xlsx");
    // The save runs in a child process, since the signal is meant to end the process that receives
    // it. The parent only waits and looks at what is left.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The test framework's own handler would take the signal for a crash.
        std::signal(SIGTERM, SIG_DFL);
        TerminatingProgress progress;
        QString error;
        // The result does not matter: if all goes well, this call does not return. Exit code 3
        // means that the signal was sent and the save went on, 4 that no report came to send it
        // from.
        writeExcelSheet(FileType::ExcelXlsx, target, "Data", false, false, dataset, {}, {}, true, error,
                        &progress);
        // Only a save that ignored the signal gets here.
        _exit(progress.sent ? 3 : 4);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // If the child ended in the ordinary way, the message shows its exit code, 3 or 4.
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), SIGTERM);
    // Hidden and system files are listed too, because an unfinished copy may have a name that a
    // plain listing leaves out.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void TestExcelAccess::outOfMemory_data()
{
    QTest::addColumn<int>("route");
    QTest::newRow("read a sheet") << 0;
    QTest::newRow("sheet names") << 1;
    QTest::newRow("choose sheets") << 2;
}

// Memory may run out at any allocation of a reading route: each one fails in turn, and the
// route reports the workbook as too big every time.
void TestExcelAccess::outOfMemory()
{
    QFETCH(int, route);
    const QString file = path("memory.xlsx");
    makeWorkbook(FileType::ExcelXlsx, file, {{"A", {{"a"}}}, {"B", {{"b"}}}});
    const QString tooBig = QStringLiteral("'%1' is too big for Morvane to read.").arg(file);
    Dataset dataset;
    QString error;
    // These results are filled by the lambda and cleared before each round, so that nothing from
    // an earlier round can pass for a result.
    bool read = false;
    QStringList names;
    const auto readRoute = [&] {
        int emptyRows = 0, hiddenColumns = 0, hiddenRows = 0;
        if (route == 0)
            read = readExcelSheet(FileType::ExcelXlsx, file, "A", false, false, false, 0, false, false,
                                  dataset, emptyRows, hiddenColumns, hiddenRows, error, nullptr);
        else if (route == 1)
            names = excelSheetNames(FileType::ExcelXlsx, file);
        else
            names = listExcelSheets(nullptr, FileType::ExcelXlsx, file, true, QString(), QString());
    };
    {
        // Once through with memory to spare, so that what is made once per process (the busy
        // cursor's shapes and the like) is in place before memory runs out.
        FakePrompts prompts;
        readRoute();
        // Two sheets can be chosen, so the third route asks; the fake gives no answer and the
        // names stay empty. The prompt, not the names, therefore shows that this route ran.
        if (route == 2)
            QCOMPARE(prompts.prompts.size(), 1);
        else
            QVERIFY(route == 0 ? read : !names.isEmpty());
    }
    // The busy cursor is up already, as during a run, so that the routes' own stay out of the
    // toolkit's cursor code, which is not built to survive an exception.
    BusyCursor busy;
    qint64 failures = 0;
    // The first round lets allocation 1 fail, the next allocation 2, and so on. The loop has no
    // upper limit: it ends with the round in which the route finishes before the chosen allocation
    // is reached.
    for (qint64 failAt = 1;; ++failAt) {
        FakePrompts prompts;
        dataset.clear();
        error.clear();
        read = false;
        names.clear();
        bool failed = false;
        {
            // Lives just for this block, so the route alone runs short of memory. Whether it
            // failed is copied out, and the checks and their texts are made when allocations work
            // again.
            FailingAllocation memory(failAt);
            readRoute();
            failed = memory.failed();
        }
        // Past the last allocation of the route nothing fails any more.
        if (!failed)
            break;
        ++failures;
        const QByteArray where = QByteArray("allocation ") + QByteArray::number(failAt);
        if (route == 0) {
            QVERIFY2(!read, where);
            // No rows read before the failure may be left in the dataset.
            QVERIFY2(dataset.isEmpty(), where);
            QCOMPARE(error, tooBig);
        } else {
            QVERIFY2(names.isEmpty(), where);
        }
        // Each route has its own way of telling: reading a sheet fills the error text, choosing
        // sheets shows one prompt, and listing the names gives an empty list without a message.
        if (route == 2) {
            QCOMPARE(prompts.prompts.size(), 1);
            QCOMPARE(prompts.prompts.first().text, tooBig);
        } else {
            QVERIFY2(prompts.prompts.isEmpty(), where);
        }
    }
    // Guards against a loop that ended in its first round, in which case none of the checks above
    // would have run.
    QVERIFY(failures > 0);
}

MORVANE_TEST(TestExcelAccess)
#include "test_excelaccess.moc"
