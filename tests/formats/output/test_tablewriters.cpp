/*
 * Checks the exact text that the Markdown and HTML table writers produce for small datasets. Each
 * test builds a dataset with makeDataset and runs a writer inside writeText, which hands it a
 * stream and returns the text to compare. Markdown results are compared whole, because column
 * widths depend on every escaped cell. HTML is compared whole once, for structure and indentation,
 * and after that by single lines or by its start and end.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/output/tablewriters.h"

#include <QTextStream>
#include <QtTest>

class TestTableWriters : public QObject
{
    Q_OBJECT

private slots:
    void markdown_data();
    void markdown();
    void htmlDocument();
    void htmlValues_data();
    void htmlValues();
    void htmlEmptyDataset();
};

// A column is as wide as its longest cell, with a minimum of three characters. The dashes cover
// that width plus the space on either side, so a width of 3 gives five dashes.
void TestTableWriters::markdown_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("writeHeader");
    QTest::addColumn<QString>("expected");

    QTest::newRow("minimum width") << QStringList {"a"} << QList<QStringList> {{"1"}} << QString() << true
                                   << "| a   |\n|-----|\n| 1   |\n";
    QTest::newRow("long value") << QStringList {"a", "bb"} << QList<QStringList> {{"12345", ""}} << QString()
                                << true << "| a     | bb  |\n|-------|-----|\n| 12345 |     |\n";
    QTest::newRow("long header") << QStringList {"header"} << QList<QStringList> {{"x"}} << QString() << true
                                 << "| header |\n|--------|\n| x      |\n";
    // A header that is not written must not widen its column: header has six characters, yet the
    // cell is padded to three.
    QTest::newRow("no header ignores names")
        << QStringList {"header"} << QList<QStringList> {{"x"}} << QString() << false << "| x   |\n";
    // Columns without names are called value1, value2 and so on, counted from one.
    QTest::newRow("headerless names") << QStringList() << QList<QStringList> {{"x", "y"}} << QString() << true
                                      << "| value1 | value2 |\n|--------|--------|\n| x      | y      |\n";
    QTest::newRow("comment") << QStringList {"a"} << QList<QStringList> {{"1"}} << "a<b & \"c\"" << false
                             << "<!--a&lt;b &amp; &quot;c&quot;-->\n\n| 1   |\n";
    // A 70-character value forces padding of 69 and 70 spaces and a run of 72 dashes, so filler
    // longer than 64 characters has to come out complete.
    const QString wide(70, QLatin1Char('x'));
    QTest::newRow("padding past 64") << QStringList {"a", "b"} << QList<QStringList> {{wide, "y"}, {"", "z"}}
                                     << QString() << true
                                     << "| a" + QString(69, ' ') + " | b   |\n|" + QString(72, '-')
            + "|-----|\n| " + wide + " | y   |\n| " + QString(70, ' ') + " | z   |\n";
    QTest::newRow("no columns") << QStringList() << QList<QStringList>() << QString() << true << "|\n|\n";
    // Widths are measured after escaping. The value p, line feed, q becomes p<br>q with six
    // characters, so x\|y with four is padded by two.
    QTest::newRow("bar and line feed") << QStringList {"a"} << QList<QStringList> {{"x|y"}, {"p\nq"}}
                                       << QString() << false << "| x\\|y   |\n| p<br>q |\n";
    // A carriage return with its line feed counts as one break, while a lone carriage return and
    // each single line feed count as one of their own. The result has 20 characters, hence 22
    // dashes.
    QTest::newRow("every line break")
        << QStringList {"a|b"} << QList<QStringList> {{"1\r\n2\r3\n\n4"}} << QString() << true
        << "| a\\|b                 |\n|----------------------|\n"
           "| 1<br>2<br>3<br><br>4 |\n";
    // Backslashes are doubled as well as bars escaped. If only the bar were escaped, a backslash
    // before it would pair with the new one and leave the bar free to end the cell.
    QTest::newRow("backslashes before a bar") << QStringList {"a"} << QList<QStringList> {{"\\|\\\\|x\\"}}
                                              << QString() << false << "| \\\\\\|\\\\\\\\\\|x\\\\ |\n";
    // Characters that can open markup get a backslash; the closing angle bracket, parentheses and
    // exclamation mark stay as they are. Header cells are escaped in the same way.
    QTest::newRow("markup escaped") << QStringList {"*h*"}
                                    << QList<QStringList> {{"<b>&amp; `c` _u_ [l](u) ~s~ !"}} << QString()
                                    << true
                                    << "| \\*h\\*                                   |\n"
                                       "|-----------------------------------------|\n"
                                       "| \\<b>\\&amp; \\`c\\` \\_u\\_ \\[l\\](u) \\~s\\~ ! |\n";
    // Markdown drops blanks at the ends of a cell, so the first and last become character
    // references while inner ones stay: a value of one space gives a single &#32;.
    QTest::newRow("spaces at the ends")
        << QStringList {"a"} << QList<QStringList> {{" x  "}, {" "}, {"\ty\t"}} << QString() << false
        << "| &#32;x &#32; |\n| &#32;        |\n| &#9;y&#9;    |\n";
}

void TestTableWriters::markdown()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, comment);
    QFETCH(bool, writeHeader);
    QFETCH(QString, expected);

    const Dataset dataset = makeDataset(header, rows);
    QCOMPARE(writeText([&](QTextStream &stream) {
                 return writeMarkdown(stream, dataset, false, "UTF-8", comment, LineEnding::Unix, writeHeader,
                                      nullptr);
             }),
             expected);
}

// The whole document, line by line, with its indentation levels.
void TestTableWriters::htmlDocument()
{
    const Dataset dataset = makeDataset({"h"}, {{"v"}});
    const QString text = writeText([&](QTextStream &stream) {
        return writeHtml(stream, dataset, false, "UTF-8", 2, "t", QString(), LineEnding::Unix, true, true,
                         nullptr);
    });
    // The adjacent style literals have no commas between them and join into one entry. Each level
    // adds two spaces, so th at level five has ten.
    const QStringList expected {
        "<!DOCTYPE html>",
        "<html>",
        "  <head>",
        "    <meta charset=\"UTF-8\"/>",
        "    <title>t</title>",
        "    <style>table,td,th{border:1px solid black;text-align:left;vertical-align:top;border-spacing:0px;"
        "border-color:gray;font-family:Verdana,sans-serif;}th{background-color:#E0E0E0;}td,th{padding:5px;}"
        "</style>",
        "  </head>",
        "  <body>",
        "    <table>",
        "      <tbody>",
        "        <tr>",
        "          <th>h</th>",
        "        </tr>",
        "        <tr>",
        "          <td>v</td>",
        "        </tr>",
        "      </tbody>",
        "    </table>",
        "  </body>",
        "</html>",
    };
    // Catches a missing or extra comma in the list above, which would merge or split lines
    // unnoticed.
    QCOMPARE(expected.size(), 20);
    QCOMPARE(text, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // Same dataset with three spaces per level, another charset, a comment and no header row.
    const QString other = writeText([&](QTextStream &stream) {
        return writeHtml(stream, dataset, false, "ISO-8859-1", 3, "t", "c", LineEnding::Unix, false, true,
                         nullptr);
    });
    QVERIFY(other.startsWith("<!--c-->\n<!DOCTYPE html>\n"));
    QVERIFY(other.contains("\n      <meta charset=\"ISO-8859-1\"/>\n"));
    // The leading line feed ties each match to the start of a line, so the spaces are checked
    // exactly: tbody at level three has nine. The first row holds td because the header is off.
    QVERIFY(other.contains("\n         <tbody>\n            <tr>\n               <td>v</td>\n"));
}

void TestTableWriters::htmlValues_data()
{
    QTest::addColumn<bool>("encode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("expectedLines");

    QTest::newRow("encoded") << true << "a&b"
                             << "<c>"
                             << QStringList {"<!--&lt;c&gt;-->", "<title>a&amp;b</title>", "<th>x&lt;y</th>",
                                             "<td>&lt;b&gt;&quot;q&quot; &amp;</td>", "<td></td>"};
    // With encoding off, header and cell text pass through as markup, but the title is still
    // escaped.
    QTest::newRow("markup kept") << false << "<t>"
                                 << "--"
                                 << QStringList {"<!------>", "<title>&lt;t&gt;</title>", "<th>x<y</th>",
                                                 "<td><b>\"q\" &</td>", "<td></td>"};
}

void TestTableWriters::htmlValues()
{
    QFETCH(bool, encode);
    QFETCH(QString, title);
    QFETCH(QString, comment);
    QFETCH(QStringList, expectedLines);

    const Dataset dataset = makeDataset({"x<y", "e"}, {{"<b>\"q\" &", ""}});
    const QString text = writeText([&](QTextStream &stream) {
        // An indent of zero leaves every tag at the start of its line, so the whole-line
        // comparison below works without leading spaces.
        return writeHtml(stream, dataset, false, "UTF-8", 0, title, comment, LineEnding::Unix, true, encode,
                         nullptr);
    });
    const QStringList lines = text.split(QLatin1Char('\n'));
    // QStringList::contains matches complete entries, not parts of them. The missing line is
    // passed on as the failure message.
    for (const QString &line : expectedLines)
        QVERIFY2(lines.contains(line), qPrintable(line));
}

// With no rows and the header off, tbody is still opened and closed, on two lines with nothing
// between them. An empty comment writes nothing, so the doctype comes first.
void TestTableWriters::htmlEmptyDataset()
{
    const QString text = writeText([&](QTextStream &stream) {
        return writeHtml(stream, makeDataset({"a"}, {}), false, "UTF-8", 2, "t", QString(), LineEnding::Unix,
                         false, true, nullptr);
    });
    QVERIFY(text.startsWith("<!DOCTYPE html>\n"));
    QVERIFY(text.endsWith("      <tbody>\n      </tbody>\n    </table>\n  </body>\n</html>\n"));
}

MORVANE_TEST(TestTableWriters)
#include "test_tablewriters.moc"
