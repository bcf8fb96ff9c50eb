/*
 * Checks how tokens in braces are replaced in file names, output paths and sheet names, which
 * inputs supply alias tokens, and which help lines describe them. Tests run against a clock
 * stopped at one moment and a user name holding path separators, so expected results can be plain
 * literals. The table-driven tests take their rows from the function of the same name ending in
 * _data. The expand functions change the strings passed to them in place, so each test compares
 * those strings after the call. The USER variable and the clock outlive a single test, so they are
 * set through the Qt Test hooks and put back at the end.
 */
#include "formats/output/placeholders.h"
#include "testregistry.h"

#include <QHash>
#include <QtTest>

using AliasLocations = QHash<QString, QString>;
// QTest::addColumn and QFETCH need a declared metatype. The macro takes one argument, so the comma
// in QHash<QString, QString> would split it; the alias hides that comma.
Q_DECLARE_METATYPE(AliasLocations)
using ExcelAliases = QMap<QString, bool>;
// Maps an alias to whether its input is an Excel one. An alias missing from the map gets the same
// help lines as one mapped to false.
Q_DECLARE_METATYPE(ExcelAliases)

class TestPlaceholders : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The name holds both kinds of slash so that the {username}
    // row can show each of them turned into an underscore.
    void initTestCase()
    {
        m_savedUser = qgetenv("USER");
        qputenv("USER", "ann/b\\c");
    }

    void cleanupTestCase()
    {
        qputenv("USER", m_savedUser);
        // The installed clock captures this object and adds to its counter, so it must not stay in
        // place once the tests are over.
        setPlaceholderClock({});
    }

    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with a count of zero and the same clock.
    void init()
    {
        m_clockReadings = 0;
        setPlaceholderClock([this] {
            ++m_clockReadings;
            // Single-digit parts and 89 milliseconds make padding visible: the time must come out
            // as 05_06_07_089, with three digits for the milliseconds.
            return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        });
    }

    void generalTokens_data()
    {
        QTest::addColumn<QString>("documentPath");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and time") << ""
                                       << "{date}|{time}|{datetime}"
                                       << "2026_03_04|05_06_07_089|2026_03_04_05_06_07_089";
        QTest::newRow("date parts") << ""
                                    << "{year}-{month}-{day} {hour}:{minute}:{second}"
                                    << "2026-03-04 05:06:07";
        QTest::newRow("every occurrence") << ""
                                          << "{day}{day}"
                                          << "0404";
        // The expected text is a literal, so this row has to change whenever the value behind
        // {version} does.
        QTest::newRow("version") << ""
                                 << "{version}"
                                 << "v2_10_0";
        // The document name is cut at its first dot, so monthly.report.transform gives monthly.
        // Alias names are cut at the last dot instead; see the archive.tar.gz row of
        // outputPath_data.
        QTest::newRow("document name up to its first dot") << "/docs/monthly.report.transform"
                                                           << "{transformfname}.csv"
                                                           << "monthly.csv";
        QTest::newRow("unsaved document") << ""
                                          << "a{transformfname}b"
                                          << "ab";
        // Only slashes that come from the value are replaced: ann/b\c becomes ann_b_c, while the
        // slashes typed in the template still separate folders.
        QTest::newRow("user name cannot open a folder") << ""
                                                        << "/out/{username}.csv"
                                                        << "/out/ann_b_c.csv";
        QTest::newRow("document name cannot open a folder") << "/docs/a\\b.transform"
                                                            << "{transformfname}"
                                                            << "a_b";
        QTest::newRow("other letter case and unknown words") << ""
                                                             << "{Date}{DATE}{foo}{}{date"
                                                             << "{Date}{DATE}{foo}{}{date";
        // The inner {day} is the token. The brace before it and the two after it are ordinary
        // text, which leaves {04}}.
        QTest::newRow("stray braces") << ""
                                      << "{{day}}}"
                                      << "{04}}";
        // The document is itself named {username}. Replacing tokens one after another over the
        // whole text could expand that inserted name, so the result must still show it literally.
        QTest::newRow("value not searched again") << "/docs/{username}.transform"
                                                  << "{transformfname}"
                                                  << "{username}";
    }

    void generalTokens()
    {
        QFETCH(QString, documentPath);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        expandFileNamePlaceholders(documentPath, text);
        QCOMPARE(text, expected);
    }

    // Each row gives the alias locations, a path and a sheet name, then both results. A sheet name
    // in square brackets after the extension belongs to the location, as in /data/sales.xlsx[Q1].
    void outputPath_data()
    {
        QTest::addColumn<AliasLocations>("aliases");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<QString>("expectedSheet");
        const AliasLocations sales {{"in", "/data/sales.xlsx[Q1]"}};
        // The plain alias token joins stem and sheet with an underscore, giving sales_Q1, while
        // the other four give one part each. The sheet argument is expanded as well, with general
        // tokens too.
        QTest::newRow("five alias tokens")
            << sales
            << QStringList {aliasPlaceholder("in"), aliasFileNamePlaceholder("in"),
                            aliasFolderPlaceholder("in"), aliasExtensionPlaceholder("in"),
                            aliasSheetPlaceholder("in")}
                   .join('|')
            << "{in.sheet} {year}"
            << "sales_Q1|sales|/data|xlsx|Q1"
            << "Q1 2026";
        QTest::newRow("last suffix only")
            << AliasLocations {{"in", "/data/archive.tar.gz"}} << "{in}|{in.fname}|{in.ext}|{in.sheet}"
            << ""
            << "archive.tar|archive.tar|gz|"
            << "";
        // These brackets stand before the suffix, not at the end of the location, so they stay in
        // the stem and the sheet token becomes empty.
        QTest::newRow("brackets in a text file's name")
            << AliasLocations {{"in", "/data/data[2024].csv"}} << "{in}|{in.fname}|{in.ext}|{in.sheet}"
            << ""
            << "data[2024]|data[2024]|csv|"
            << "";
        QTest::newRow("no brace") << sales << "/out/plain.csv"
                                  << "S"
                                  << "/out/plain.csv"
                                  << "S";
        QTest::newRow("other letter case") << sales << "{IN}{In.fname}{in.Ext}"
                                           << ""
                                           << "{IN}{In.fname}{in.Ext}"
                                           << "";
        // The alias is not in the map, so its token stays as typed instead of becoming empty.
        QTest::newRow("alias of no file input") << sales << "/out/{clip}.csv"
                                                << ""
                                                << "/out/{clip}.csv"
                                                << "";
        QTest::newRow("general tokens too") << sales << "/out/{in}_{date}.csv"
                                            << ""
                                            << "/out/sales_Q1_2026_03_04.csv"
                                            << "";
        // An alias wins over a general token of the same name: {date} gives dated, the stem of the
        // file, while {time} still comes from the clock.
        QTest::newRow("alias named like a general token")
            << AliasLocations {{"date", "/data/dated.csv"}} << "/out/{date}_{time}.csv"
            << ""
            << "/out/dated_05_06_07_089.csv"
            << "";
        // Slashes inside the stem a\b and the sheet x/y become underscores, but {in.folder} is
        // meant to be a path and keeps /data as it is. The same replacement applies to the sheet
        // argument.
        QTest::newRow("names cannot open a folder, the folder keeps its own")
            << AliasLocations {{"in", "/data/a\\b.xlsx[x/y]"}} << "/out/{in}/{in.fname}/{in.sheet}{in.folder}"
            << "{in.sheet}"
            << "/out/a_b_x_y/a_b/x_y/data"
            << "x_y";
        // The NUL is added as a QChar because a plain literal would end at it.
        QTest::newRow("NUL in a name")
            << AliasLocations {{"in", QString("/data/a") + QChar(0) + "b.csv"}} << "/out/{in}.csv"
            << ""
            << "/out/a_b.csv"
            << "";
        // The file of alias in is named {date}, and date is also an alias. A second pass would
        // turn the inserted text into x, so {date} must survive in both path and sheet.
        QTest::newRow("value not searched again")
            << AliasLocations {{"in", "/data/{date}.csv"}, {"date", "/data/x.csv"}}
            << "/out/{in}_{in.fname}.csv"
            << "{in}"
            << "/out/{date}_{date}.csv"
            << "{date}";
        QTest::newRow("two aliases") << AliasLocations {{"a", "/one/a.csv"}, {"b", "/two/b.json"}}
                                     << "{b.folder}/{a}.{b.ext}"
                                     << ""
                                     << "/two/a.json"
                                     << "";
    }

    // The document path is the same for all rows, since none of them uses a document token. QTEST
    // compares with the named column of the current row.
    void outputPath()
    {
        QFETCH(AliasLocations, aliases);
        QFETCH(QString, path);
        QFETCH(QString, sheet);
        expandOutputPathPlaceholders("/docs/d.transform", aliases, path, sheet);
        QTEST(path, "expectedPath");
        QTEST(sheet, "expectedSheet");
    }

    // The tokens of one output must agree with each other, down to the millisecond.
    void oneClockReadingPerCall()
    {
        QString text = "{date}{time}{datetime}{second}";
        expandFileNamePlaceholders(QString(), text);
        QCOMPARE(m_clockReadings, 1);

        QString path = "{datetime}.xlsx";
        QString sheet = "{time}";
        // Path and sheet are expanded in one call and must share one reading. The count goes on
        // from the first call, so it is 2 here.
        expandOutputPathPlaceholders(QString(), {{"in", "/a/b.csv"}}, path, sheet);
        QCOMPARE(m_clockReadings, 2);
    }

    void aliasLocationsOfInputs()
    {
        // Five inputs leave two entries. The one without an alias and the clipboard one are
        // dropped, the first of the two named in wins, and the sheet S2 is ignored because its
        // input is delimited text.
        const QList<PlaceholderInput> inputs {
            {"", SourceKind::File, FileType::DelimitedText, "/a/unnamed.csv", ""},
            {"clip", SourceKind::Clipboard, FileType::DelimitedText, "", ""},
            {"in", SourceKind::File, FileType::ExcelXlsx, "/a/a.xlsx", "S1"},
            {"in", SourceKind::File, FileType::DelimitedText, "/a/later.csv", ""},
            {"t", SourceKind::File, FileType::DelimitedText, "/a/t.csv", "S2"},
        };
        const AliasLocations locations = placeholderAliasLocations(inputs);
        QCOMPARE(locations, (AliasLocations {{"in", "/a/a.xlsx[S1]"}, {"t", "/a/t.csv"}}));

        // Feeds the map straight into the expansion, which shows that both functions agree on the
        // bracket form: /a/a.xlsx[S1] gives a_S1.
        QString path = "/out/out_{in}.csv";
        QString sheet;
        expandOutputPathPlaceholders(QString(), locations, path, sheet);
        QCOMPARE(path, QString("/out/out_a_S1.csv"));
    }

    void helpText_data()
    {
        const QString dates
            = "  {date}, {time} and {datetime} are replaced by the processing date, time and datetime.";
        // One arg call fills both %1 places. No second call follows, so an alias such as %2 stays
        // as it is in the expected text.
        const auto aliasLines = [](const QString &a) {
            return QStringList {
                QString("  {%1} is replaced with the file stem (and Excel sheet, if Excel) of the input with "
                        "alias '%1'")
                    .arg(a),
                QString("  {%1.fname} is replaced with the file stem of the input with alias '%1'").arg(a),
                QString("  {%1.folder} is replaced with the folder of the input with alias '%1'").arg(a),
                QString("  {%1.ext} is replaced with the file extension of the input with alias '%1'")
                    .arg(a)};
        };
        const auto sheetLine = [](const QString &a) {
            return QString("  {%1.sheet} is replaced with the Excel sheet of the input with alias '%1'")
                .arg(a);
        };
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<ExcelAliases>("excel");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no input aliases") << QStringList {} << ExcelAliases {} << QStringList {dates};
        QTest::newRow("one text input")
            << QStringList {"in"} << ExcelAliases {{"in", false}} << aliasLines("in") + QStringList {dates};
        QTest::newRow("an Excel input has a sheet token")
            << QStringList {"book"} << ExcelAliases {{"book", true}}
            << aliasLines("book") + QStringList {sheetLine("book"), dates};
        // The sheet line comes right after the other lines of its own alias, before those of the
        // next one.
        QTest::newRow("two inputs are both described")
            << QStringList {"a", "b"} << ExcelAliases {{"a", true}, {"b", false}}
            << aliasLines("a") + QStringList {sheetLine("a")} + aliasLines("b") + QStringList {dates};
        // Only the first two aliases are described; the rest become a single etc line. That c is
        // an Excel input therefore adds no sheet line.
        QTest::newRow("a third input gives etc")
            << QStringList {"a", "b", "c", "d"} << ExcelAliases {{"c", true}}
            << aliasLines("a") + aliasLines("b") + QStringList {"  etc...", dates};
        // An alias that looks like a QString::arg marker would be overwritten if the help text
        // were built with a later arg call on the same string.
        QTest::newRow("alias text put in verbatim")
            << QStringList {"%2"} << ExcelAliases {} << aliasLines("%2") + QStringList {dates};
    }

    void helpText()
    {
        QFETCH(QStringList, aliases);
        QFETCH(ExcelAliases, excel);
        QFETCH(QStringList, lines);
        // The help text begins with a line feed and has none after its last line.
        QCOMPARE(placeholderHelpText(aliases, excel), "\n" + lines.join("\n"));
    }

private:
    QByteArray m_savedUser;
    // Raised by the clock set in init, once per reading; oneClockReadingPerCall relies on it.
    int m_clockReadings = 0;
};

MORVANE_TEST(TestPlaceholders)
#include "test_placeholders.moc"
