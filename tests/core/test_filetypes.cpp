/*
 * Pins down how file types are described, grouped, mapped to extensions and guessed from raw text,
 * and which delimiter and quoting a path gets by default. Apart from the maps and the lists, the
 * checks are table driven: a data method fills rows with inputs and expected results, and the slot
 * of the same name fetches and compares them. Types travel through the tables as integers, so the
 * rows fix the numeric values of the enum as well. The helpers build texts of exact length,
 * because the guess turns on length, delimiter counts and runs of spaces.
 */
#include "core/filetypes.h"
#include "core/paths.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// Plain words with no delimiter and no space runs, repeated to the length asked for.
QString prose(int length)
{
    // The trailing space keeps "dog" and the next "the" apart, so repeating these 44 characters
    // joins no words and doubles no space.
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    // One copy more than fits whole covers the remainder: for 100 characters, 100 / 44 + 1 = 3
    // copies give 132, cut back to 100.
    return words.repeated(length / words.size() + 1).left(length);
}

// A text of the length given with a comma at each of the positions.
QString withCommas(int length, const QList<int> &positions)
{
    QString text(length, QLatin1Char('a'));
    // Positions must lie between 0 and length - 1. A repeated position would yield fewer commas
    // than the list has entries.
    for (int position : positions)
        text[position] = QLatin1Char(',');
    return text;
}

// Includes last when a step lands on it: range(0, 360, 40) gives ten values, range(0, 320, 40)
// nine. The step must be positive, as a step of zero would never reach the end.
QList<int> range(int first, int last, int step = 1)
{
    QList<int> values;
    for (int value = first; value <= last; value += step)
        values.append(value);
    return values;
}

} // namespace

// Qt Test calls the slot with the suffix _data before its namesake to fill the table, so the two
// must be renamed together or QFETCH finds no data.
class TestFileTypes : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void groups_data();
    void groups();
    void extensionMaps();
    void typeLists();
    void fileSuffix_data();
    void fileSuffix();
    void defaultsForPath_data();
    void defaultsForPath();
    void guessTextType_data();
    void guessTextType();
};

void TestFileTypes::texts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("extension");

    // Fixed width takes txt and plain text takes log, which keeps the eleven extensions distinct.
    QTest::newRow("DelimitedText") << 0 << QStringLiteral("Delimited text")
                                   << QStringLiteral(
                                          "Comma Separated Value (CSV), Tab Separated Value (TSV) etc.")
                                   << QStringLiteral("csv");
    QTest::newRow("ExcelXlsx") << 1 << QStringLiteral("Excel XLSX")
                               << QStringLiteral("Excel spreadsheet (Excel 2007 and later)")
                               << QStringLiteral("xlsx");
    QTest::newRow("ExcelXls") << 2 << QStringLiteral("Excel XLS")
                              << QStringLiteral("Excel spreadsheet (Excel 2003 and earlier)")
                              << QStringLiteral("xls");
    QTest::newRow("FixedWidth") << 3 << QStringLiteral("Fixed width")
                                << QStringLiteral("Text file with columns of fixed width")
                                << QStringLiteral("txt");
    QTest::newRow("Json") << 4 << QStringLiteral("JSON") << QStringLiteral("JavaScript Object Notation")
                          << QStringLiteral("json");
    QTest::newRow("Xml") << 5 << QStringLiteral("XML") << QStringLiteral("Extensible Markup Language")
                         << QStringLiteral("xml");
    QTest::newRow("VCard") << 6 << QStringLiteral("vCard") << QStringLiteral("Virtual Contact File")
                           << QStringLiteral("vcf");
    QTest::newRow("Yaml") << 7 << QStringLiteral("YAML") << QStringLiteral("Yet Another Markup Language")
                          << QStringLiteral("yaml");
    QTest::newRow("Html") << 8 << QStringLiteral("HTML") << QStringLiteral("Hypertext Markup Language")
                          << QStringLiteral("html");
    QTest::newRow("Markdown") << 9 << QStringLiteral("Markdown") << QStringLiteral("Markdown")
                              << QStringLiteral("md");
    QTest::newRow("PlainText") << 10 << QStringLiteral("Plain text")
                               << QStringLiteral("Plain text, one value per row") << QStringLiteral("log");
    // Values on either side of 0 to 10 name no type and expect empty strings. A null and an empty
    // QString compare equal, so either passes.
    QTest::newRow("unknown 11") << 11 << QString() << QString() << QString();
    QTest::newRow("negative") << -1 << QString() << QString() << QString();
}

void TestFileTypes::texts()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, extension);
    QCOMPARE(fileTypeName(FileType(type)), name);
    QCOMPARE(fileTypeDescription(FileType(type)), description);
    QCOMPARE(fileTypeExtension(FileType(type)), extension);
}

void TestFileTypes::groups_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("markup");
    QTest::addColumn<bool>("tabular");
    QTest::addColumn<bool>("excel");

    // Groups can overlap: HTML and Markdown are both markup and tabular, the Excel types are
    // tabular too, and JSON and vCard belong to no group.
    QTest::newRow("DelimitedText") << 0 << false << true << false;
    QTest::newRow("ExcelXlsx") << 1 << false << true << true;
    QTest::newRow("ExcelXls") << 2 << false << true << true;
    QTest::newRow("FixedWidth") << 3 << false << true << false;
    QTest::newRow("Json") << 4 << false << false << false;
    QTest::newRow("Xml") << 5 << true << false << false;
    QTest::newRow("VCard") << 6 << false << false << false;
    QTest::newRow("Yaml") << 7 << true << false << false;
    QTest::newRow("Html") << 8 << true << true << false;
    QTest::newRow("Markdown") << 9 << true << true << false;
    QTest::newRow("PlainText") << 10 << false << true << false;
    // Values outside the enum expect true for markup and tabular but false for Excel. A check that
    // accepted just the listed markup or tabular types would fail these two rows.
    QTest::newRow("unknown 11") << 11 << true << true << false;
    QTest::newRow("negative") << -1 << true << true << false;
}

void TestFileTypes::groups()
{
    QFETCH(int, type);
    QFETCH(bool, markup);
    QFETCH(bool, tabular);
    QFETCH(bool, excel);
    QCOMPARE(isMarkupFileType(FileType(type)), markup);
    QCOMPARE(isTabularFileType(FileType(type)), tabular);
    QCOMPARE(isExcelFileType(FileType(type)), excel);
}

void TestFileTypes::extensionMaps()
{
    // Several extensions may lead to one type, as tsv and csv do. There are no entries for html,
    // md or yaml, which the output map has.
    const QMap<QString, FileType> input {
        {"csv", FileType::DelimitedText}, {"xlsx", FileType::ExcelXlsx}, {"xls", FileType::ExcelXls},
        {"txt", FileType::FixedWidth},    {"json", FileType::Json},      {"log", FileType::PlainText},
        {"xml", FileType::Xml},           {"vcf", FileType::VCard},      {"geojson", FileType::Json},
        {"tsv", FileType::DelimitedText}, {"opml", FileType::Xml}};
    // Here txt means plain text, while the input map reads it as fixed width, so one map cannot
    // stand in for the other.
    const QMap<QString, FileType> output {
        {"csv", FileType::DelimitedText}, {"xlsx", FileType::ExcelXlsx},    {"xls", FileType::ExcelXls},
        {"html", FileType::Html},         {"json", FileType::Json},         {"log", FileType::PlainText},
        {"md", FileType::Markdown},       {"xml", FileType::Xml},           {"vcf", FileType::VCard},
        {"yaml", FileType::Yaml},         {"tsv", FileType::DelimitedText}, {"txt", FileType::PlainText}};
    QCOMPARE(inputExtensionMap(), input);
    QCOMPARE(outputExtensionMap(), output);
}

void TestFileTypes::typeLists()
{
    using F = FileType;
    // List equality depends on order, so a reordered list fails too. The extra parentheses keep
    // the commas within the braces from splitting the macro's arguments.
    QCOMPARE(inputFileTypes(false),
             (QList<F> {F::DelimitedText, F::ExcelXlsx, F::ExcelXls, F::FixedWidth, F::Json, F::PlainText,
                        F::Xml, F::VCard}));
    // Passing true drops the two Excel types and keeps the rest in the same order.
    QCOMPARE(inputFileTypes(true),
             (QList<F> {F::DelimitedText, F::FixedWidth, F::Json, F::PlainText, F::Xml, F::VCard}));
    QCOMPARE(outputFileTypes(),
             (QList<F> {F::DelimitedText, F::ExcelXlsx, F::ExcelXls, F::Html, F::Json, F::PlainText,
                        F::Markdown, F::Xml, F::VCard, F::Yaml}));
}

void TestFileTypes::fileSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper case, trailing space") << QStringLiteral("Data.CSV ") << QStringLiteral("csv");
    QTest::newRow("last dot only") << QStringLiteral("x.tar.gz") << QStringLiteral("gz");
    QTest::newRow("no suffix") << QStringLiteral("data") << QString();
    // The dot in v1.5 belongs to a folder; cutting at the last dot of the whole path would give
    // "5/data".
    QTest::newRow("dot in a folder name") << QStringLiteral("/home/u/v1.5/data") << QString();
    QTest::newRow("in a folder") << QStringLiteral("/home/u/v1.5/data.Tsv") << QStringLiteral("tsv");
    QTest::newRow("ends in a dot") << QStringLiteral("data.") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestFileTypes::fileSuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading :: is needed because the slot has the same name and hides the free function
    // inside the class.
    QCOMPARE(::fileSuffix(path), expected);
}

void TestFileTypes::defaultsForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("quoting");

    QTest::newRow("TSV with a trailing space") << QStringLiteral("data.TSV ") << int(Delimiter::Tab) << 2;
    QTest::newRow("txt") << QStringLiteral("x.txt") << int(Delimiter::Tab) << 2;
    QTest::newRow("tab") << QStringLiteral("/tmp/x.tab") << int(Delimiter::Tab) << 2;
    QTest::newRow("csv") << QStringLiteral("x.csv") << int(Delimiter::Comma) << 0;
    QTest::newRow("no suffix") << QStringLiteral("data") << int(Delimiter::Comma) << 0;
    // A search for the suffix anywhere in the path would pick the tab here; the file name itself
    // has none, so the comma default applies.
    QTest::newRow("t in the folder only") << QStringLiteral("/tmp/d.tsv/data") << int(Delimiter::Comma) << 0;
}

void TestFileTypes::defaultsForPath()
{
    QFETCH(QString, path);
    QFETCH(int, delimiter);
    QFETCH(int, quoting);
    QCOMPARE(int(defaultDelimiterForPath(path)), delimiter);
    QCOMPARE(defaultQuotingForPath(path), quoting);
}

void TestFileTypes::guessTextType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    const int delimited = int(FileType::DelimitedText);
    const int plain = int(FileType::PlainText);
    const int fixed = int(FileType::FixedWidth);

    QTest::newRow("empty") << QString() << delimited;
    QTest::newRow("only spaces") << QStringLiteral("   ") << delimited;
    QTest::newRow("array with spaces around") << QStringLiteral("  [1,2]  ") << int(FileType::Json);
    QTest::newRow("object") << QStringLiteral("{\"a\": 1}") << int(FileType::Json);
    // The first and last characters must belong together. "[1,2" and "{x]" fail that and, being
    // short, fall back to delimited text.
    QTest::newRow("unclosed array") << QStringLiteral("[1,2") << delimited;
    QTest::newRow("mismatched brackets") << QStringLiteral("{x]") << delimited;
    QTest::newRow("one self-closing element") << QStringLiteral("<item/>") << int(FileType::Xml);
    QTest::newRow("vCard") << QStringLiteral("BEGIN:VCARD\nFN:Ann\nEND:VCARD") << int(FileType::VCard);
    // The vCard marker is case sensitive. This short text falls back to delimited, while the next
    // one, with 12 + 200 + 10 = 222 characters, is past the short limit and comes out plain.
    QTest::newRow("vCard in lower case") << QStringLiteral("begin:vcard\nFN:Ann\nend:vcard") << delimited;
    QTest::newRow("long vCard begin in lower case")
        << QStringLiteral("begin:vcard\n") + prose(200) + QStringLiteral("\nEND:VCARD") << plain;
    // The body is prose, so the outer brackets decide without the content being parsed. They have
    // to be looked for in the whole text, as a sample from the middle would not contain them.
    QTest::newRow("long array") << QStringLiteral("[") + prose(3000) + QStringLiteral("]")
                                << int(FileType::Json);
    // This row and the next fix the edge: 100 characters still count as short, 101 do not.
    QTest::newRow("100 characters of prose") << prose(100) << delimited;
    QTest::newRow("101 characters of prose") << prose(101) << plain;
    // 5 + 98 = 103 characters exceed the limit of 100; measured after trimming, at most 98 would
    // remain and the result would be delimited.
    QTest::newRow("length counted before trimming") << QString(5, QLatin1Char(' ')) + prose(98) << plain;

    // 400 * 0.025 = 10: ten delimiters are enough, nine are not.
    QTest::newRow("400 with 10 commas") << withCommas(400, range(0, 360, 40)) << delimited;
    QTest::newRow("400 with 9 commas") << withCommas(400, range(0, 320, 40)) << plain;
    QTest::newRow("400 with 10 tabs")
        << withCommas(400, range(0, 360, 40)).replace(QLatin1Char(','), QLatin1Char('\t')) << delimited;
    // The character 0x1f counts as a delimiter like comma and tab. The colon in the next row does
    // not, so ten of them leave the text plain.
    QTest::newRow("400 with 10 unit separators")
        << withCommas(400, range(0, 360, 40)).replace(QLatin1Char(','), QChar(0x1f)) << delimited;
    QTest::newRow("400 with 10 colons")
        << withCommas(400, range(0, 360, 40)).replace(QLatin1Char(','), QLatin1Char(':')) << plain;

    // The sample of a 5000-character text is characters 2000 to 2999: 25 commas at
    // 2000..2999 are just enough, and a sample shifted by one sees 24.
    QTest::newRow("middle sample") << withCommas(5000, range(2000, 2920, 40) << 2999) << delimited;
    // There are 1000 commas on either side, far above the threshold if the whole text were
    // counted, but none at 2000 to 2999.
    QTest::newRow("commas outside the middle")
        << withCommas(5000, range(0, 1999, 2) + range(3000, 4999, 2)) << plain;

    // Three characters replace three, so the length stays 150. The first write blanks "dog", which
    // already has a space on both sides, and so makes a run of five; the second makes a run of
    // exactly three.
    const QString twoRuns
        = prose(150).replace(40, 3, QStringLiteral("   ")).replace(90, 3, QStringLiteral("   "));
    QTest::newRow("two runs of three spaces") << twoRuns << fixed;
    // The run of five must count once. Counting each window of three spaces inside it would give
    // three and wrongly reach the two runs that fixed width needs.
    QTest::newRow("one run of three spaces") << prose(150).replace(40, 3, QStringLiteral("   ")) << plain;
    // The prose ends in a letter, so the added spaces form a run with nothing after it. The run
    // must count all the same, and trimming before counting would lose it.
    QTest::newRow("run at the end of the sample")
        << prose(150).replace(40, 3, QStringLiteral("   ")) + QStringLiteral("   ") << fixed;
    // Delimiters are weighed before runs: 60 semicolons in 210 characters far exceed 210 * 0.025 =
    // 5.25, so the two runs no longer matter.
    QTest::newRow("two runs but many delimiters") << twoRuns + QString(60, QLatin1Char(';')) << delimited;
}

void TestFileTypes::guessTextType()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(int(::guessTextType(text)), expected);
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file.
MORVANE_TEST(TestFileTypes)
#include "test_filetypes.moc"
