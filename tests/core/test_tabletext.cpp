/*
 * Checks the way from a Dataset to text and back: quoting of one row's values, whole tables as
 * CSV, TSV, plain text, HTML and MIME data, and the parsing of pasted text. The table-driven cases
 * spell out the exact characters expected, line ends included. Datasets are built by tableDataset,
 * text goes through pasted into a new one, and allRows turns the result into nested lists that
 * QCOMPARE can check. The last test joins both directions.
 */
#include "testregistry.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/quoting.h"
#include "core/tabletext.h"

#include <QMimeData>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

// The column count is the widest of the header and the rows, and is set before any row goes in. An
// empty header list sets no header at all, so a case can ask for a dataset without one.
Dataset tableDataset(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset dataset;
    int width = header.size();
    for (const QStringList &row : rows)
        width = qMax(width, row.size());
    dataset.setColumnCount(width);
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

QList<QStringList> allRows(const Dataset &dataset)
{
    QList<QStringList> rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.row(RowIndex(r)));
    return rows;
}

// The text is taken by value because QTextStream reads through a pointer to a QString that must
// stay alive and be modifiable. The defaults parse comma-separated text with no line skipped and
// empty rows dropped.
Dataset pasted(QString text, QChar delimiter = QLatin1Char(','), int skipLines = 0, bool trim = false,
               bool flatten = false, bool skipEmpty = true)
{
    QTextStream stream(&text, QIODevice::ReadOnly);
    Dataset dataset;
    setFromText(dataset, stream, delimiter, skipLines, trim, flatten, skipEmpty);
    return dataset;
}

} // namespace

using Rows = QList<QStringList>;

// Both enums travel through QVariant between addColumn and QFETCH, which needs them declared as
// metatypes, outside any namespace.
Q_DECLARE_METATYPE(OutputQuoting)
Q_DECLARE_METATYPE(ClipboardFormat)
class TestTableText : public QObject
{
    Q_OBJECT

private slots:
    void quoting_data();
    void quoting();
    void delimitedText_data();
    void delimitedText();
    void html();
    void mimeDataCarriesCsv();
    void paste_data();
    void paste();
    void pasteKeepsLineEndsWholeAcrossChunks();
    void pasteReplacesContents();
    void roundTrip();
};

void TestTableText::quoting_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<OutputQuoting>("quoting");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("changed");

    const QChar comma = QLatin1Char(',');
    const QChar tab = QLatin1Char('\t');
    const QChar space = QLatin1Char(' ');
    QTest::newRow("as needed plain") << QStringList {"a", "", "b c"} << comma << OutputQuoting::AsNeeded
                                     << "a,,b c" << 0;
    // The delimiter, a double quote, LF and a lone CR each force quotes around the value, and an
    // inner quote is doubled. A space does not, as the row above shows.
    QTest::newRow("as needed special")
        << QStringList {"a,b", "say \"hi\"", "x\ny", "x\ry"} << comma << OutputQuoting::AsNeeded
        << "\"a,b\",\"say \"\"hi\"\"\",\"x\ny\",\"x\ry\"" << 0;
    QTest::newRow("as needed other delimiter") << QStringList {"a,b", "c;d"} << QChar(QLatin1Char(';'))
                                               << OutputQuoting::AsNeeded << "a,b;\"c;d\"" << 0;
    QTest::newRow("always") << QStringList {"a", "", "\""} << comma << OutputQuoting::Always
                            << "\"a\",\"\",\"\"\"\"" << 0;
    // Without quotes, the delimiter and line breaks inside a value give way to spaces, one for
    // each character, so CR LF leaves two. Double quotes stay as they are. Two of the four values
    // change.
    QTest::newRow("never") << QStringList {"a\tb", "c\r\nd", "\"q\"", "e"} << tab << OutputQuoting::Never
                           << "a b\tc  d\t\"q\"\te" << 2;
    // A space cannot stand in for itself when it is the delimiter, so an underscore takes its
    // place.
    QTest::newRow("never with space")
        << QStringList {"a b", "c\nd", "e,f"} << space << OutputQuoting::Never << "a_b c_d e,f" << 2;
    QTest::newRow("no values") << QStringList() << comma << OutputQuoting::Always << "" << 0;
    // One empty value gives a pair of quotes, while no values give an empty text, so the two can
    // be told apart.
    QTest::newRow("always one empty value")
        << QStringList {""} << comma << OutputQuoting::Always << "\"\"" << 0;
    // Three characters are replaced here, the comma, CR and LF, yet the count rises by 1: it
    // counts values, not replacements.
    QTest::newRow("never counts a value once")
        << QStringList {"a,b\r\nc", "d"} << comma << OutputQuoting::Never << "a b  c,d" << 1;
}

void TestTableText::quoting()
{
    QFETCH(QStringList, values);
    QFETCH(QChar, delimiter);
    QFETCH(OutputQuoting, quoting);
    QFETCH(QString, expected);
    QFETCH(int, changed);

    // Starting from 1 shows that the call adds to the counter instead of overwriting it.
    int counter = 1;
    QCOMPARE(quoteDelimitedValue(values, delimiter, quoting, &counter), expected);
    QCOMPARE(counter, 1 + changed);
    QCOMPARE(quoteDelimitedValue(values, delimiter, quoting), expected);
}

void TestTableText::delimitedText_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ClipboardFormat>("format");
    QTest::addColumn<QString>("expected");

    const QStringList header {"name", ""};
    const Rows rows {{"a,b", "say \"hi\""}, {"x\ty", "1\n2"}};
    // Rows are joined by CR LF with none after the last. The tab needs no quotes here, and the LF
    // inside a cell stays a bare LF.
    QTest::newRow("csv") << header << rows << ClipboardFormat::Csv
                         << "name,\r\n\"a,b\",\"say \"\"hi\"\"\"\r\nx\ty,\"1\n2\"";
    // TSV never quotes: the tab and the line break inside cells become spaces, and the double
    // quotes pass through undoubled.
    QTest::newRow("tsv") << header << rows << ClipboardFormat::Tsv << "name\t\r\na,b\tsay \"hi\"\r\nx y\t1 2";
    // Cells follow each other with nothing between them and keep their tabs and line breaks. The
    // empty second header name comes out as 2 here, but stays empty in CSV and TSV.
    QTest::newRow("plain text") << header << rows << ClipboardFormat::PlainText
                                << "name2\r\na,bsay \"hi\"\r\nx\ty1\n2";
    QTest::newRow("plain text without header")
        << QStringList() << Rows {{"a", "b"}} << ClipboardFormat::PlainText << "ab";
    QTest::newRow("unknown format is csv")
        << QStringList() << Rows {{"a", "b,c"}} << ClipboardFormat(7) << "a,\"b,c\"";
    QTest::newRow("header without rows") << QStringList {"a", "b"} << Rows() << ClipboardFormat::Csv << "a,b";
    QTest::newRow("empty") << QStringList() << Rows() << ClipboardFormat::Tsv << "";
}

void TestTableText::delimitedText()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ClipboardFormat, format);
    QFETCH(QString, expected);

    QCOMPARE(toDelimitedText(tableDataset(header, rows), format), expected);
}

void TestTableText::html()
{
    QCOMPARE(toHtml(Dataset()),
             QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><table><tbody></tbody></table>"
                            "</body></html>"));
    // The %1 must come out untouched; text filled in by chained QString::arg calls would have it
    // replaced by a later value. The header row sits in tbody too, told apart only by its th
    // cells.
    const Dataset dataset = tableDataset({"a<b", ""}, {{"x & y", "%1"}, {"\"q\"", "line\nbreak"}});
    QCOMPARE(toHtml(dataset),
             QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><table><tbody>"
                            "<tr><th>a&lt;b</th><th></th></tr>"
                            "<tr><td>x &amp; y</td><td>%1</td></tr>"
                            "<tr><td>&quot;q&quot;</td><td>line\nbreak</td></tr>"
                            "</tbody></table></body></html>"));
}

void TestTableText::mimeDataCarriesCsv()
{
    const Dataset dataset = tableDataset({"h"}, {{"a,b"}, {"%2"}});
    // The text/csv part is the same for all three formats; only the plain text follows the format
    // asked for.
    const QByteArray csv("h\r\n\"a,b\"\r\n%2");
    for (const ClipboardFormat format :
         {ClipboardFormat::Csv, ClipboardFormat::Tsv, ClipboardFormat::PlainText}) {
        const std::unique_ptr<QMimeData> mimeData(toMimeData(dataset, format));
        QCOMPARE(mimeData->data(QStringLiteral("text/csv")), csv);
        QCOMPARE(mimeData->text(), toDelimitedText(dataset, format));
        QCOMPARE(mimeData->html(), toHtml(dataset));
    }
}

void TestTableText::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("skipLines");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<bool>("flatten");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<Rows>("expected");

    const Rows twoRows {{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF") << "a,b\r\nc,d" << 0 << false << false << true << twoRows;
    QTest::newRow("LF") << "a,b\nc,d" << 0 << false << false << true << twoRows;
    QTest::newRow("lone CR") << "a,b\rc,d" << 0 << false << false << true << twoRows;
    QTest::newRow("final line end") << "a,b\r\nc,d\r\n" << 0 << false << false << true << twoRows;
    // A delimiter at the very end opens one more empty cell, whereas a line end there, as in the
    // row above, opens no further row.
    QTest::newRow("final delimiter") << "a,b," << 0 << false << false << true << Rows {{"a", "b", ""}};
    // Short rows are filled up to the widest one, even the first, which was read before any wider
    // row.
    QTest::newRow("ragged") << "a\nb,c,d\ne,f" << 0 << false << false << true
                            << Rows {{"a", "", ""}, {"b", "c", "d"}, {"e", "f", ""}};
    QTest::newRow("quoted") << "\"a,b\",\"say \"\"hi\"\"\",\"1\r\n2\"\nx" << 0 << false << false << true
                            << Rows {{"a,b", "say \"hi\"", "1\r\n2"}, {"x", "", ""}};
    // A quote opens a quoted cell only as its first character; later it is plain text.
    QTest::newRow("quote inside a value") << "a\"b,c" << 0 << false << false << true << Rows {{"a\"b", "c"}};
    // The second quote is followed by neither a quote, a delimiter nor a line end. It is dropped
    // and the cell stays quoted, so the next comma belongs to it until the quote before the last
    // comma closes it.
    QTest::newRow("text after closing quote")
        << "\"a\"b,c\",d" << 0 << false << false << true << Rows {{"ab,c", "d"}};
    // A quote that is never closed takes in the rest of the text, delimiters and line ends
    // included.
    QTest::newRow("unbalanced quote")
        << "a,\"b,c\nd,e" << 0 << false << false << true << Rows {{"a", "b,c\nd,e"}};
    // A row holding nothing but a delimiter counts as empty too, and once dropped it does not
    // widen the table: one column remains.
    QTest::newRow("empty rows skipped") << "a\n\n,\nb" << 0 << false << false << true << Rows {{"a"}, {"b"}};
    QTest::newRow("empty rows kept") << "a\n,\nb" << 0 << false << false << false
                                     << Rows {{"a", ""}, {"", ""}, {"b", ""}};
    // Skipped lines are counted as they stand in the text, so the empty second line uses up one of
    // the two.
    QTest::newRow("skip lines") << "title\n\na,b" << 2 << false << false << true << Rows {{"a", "b"}};
    // Flattening turns CR LF into a single space, unlike unquoted output, which leaves two.
    QTest::newRow("trim and flatten") << " a ,\"b\r\nc\"" << 0 << true << true << true << Rows {{"a", "b c"}};
    QTest::newRow("empty text") << "" << 0 << false << false << true << Rows();
}

void TestTableText::paste()
{
    QFETCH(QString, text);
    QFETCH(int, skipLines);
    QFETCH(bool, trim);
    QFETCH(bool, flatten);
    QFETCH(bool, skipEmpty);
    QFETCH(Rows, expected);

    const Dataset dataset = pasted(text, QLatin1Char(','), skipLines, trim, flatten, skipEmpty);
    QCOMPARE(allRows(dataset), expected);
    QCOMPARE(dataset.columnCount(), expected.isEmpty() ? 0 : expected.first().size());
    QVERIFY(!dataset.hasHeader());
}

void TestTableText::pasteKeepsLineEndsWholeAcrossChunks()
{
    // A line end and a quoted line break, both CR LF, straddle 2048 characters; the CR of the
    // quoted one is part of the cell.
    const QString first(2047, QLatin1Char('x'));
    // Counted from 0, the first CR is character 2047 and its LF 2048. From the opening quote after
    // that LF, the quote, 2046 y and the second CR make 2048 characters again, with their LF next.
    const QString y(2046, QLatin1Char('y'));
    const QString z(20, QLatin1Char('z'));
    const Dataset dataset = pasted(first + QStringLiteral("\r\n\"") + y + QStringLiteral("\r\n") + z
                                   + QStringLiteral("\",end\r\nlast"));
    QCOMPARE(allRows(dataset), Rows({{first, ""}, {y + QStringLiteral("\r\n") + z, "end"}, {"last", ""}}));
}

void TestTableText::pasteReplacesContents()
{
    // The old contents have a header and a third column, so anything left over from them would
    // show.
    Dataset dataset = tableDataset({"h1", "h2", "h3"}, {{"1", "2", "3"}});
    QString text = QStringLiteral("a\tb");
    QTextStream stream(&text, QIODevice::ReadOnly);
    // This moves the stream past the "a", yet the cell is expected in the result: setFromText has
    // to read from the start of the text, not from the current position.
    stream.read(1);
    setFromText(dataset, stream, QLatin1Char('\t'), 0, false, false, true);
    QVERIFY(!dataset.hasHeader());
    QCOMPARE(dataset.columnCount(), 2);
    QCOMPARE(allRows(dataset), Rows({{"a", "b"}}));
}

void TestTableText::roundTrip()
{
    // There is no header because pasted text never sets one; a header line would come back as an
    // ordinary row. Each row has a cell with text, so none is dropped as empty.
    const Dataset original = tableDataset({}, {{"a,b", "say \"hi\""}, {"line\nbreak", ""}, {"", "x"}});
    const Dataset copy = pasted(toDelimitedText(original, ClipboardFormat::Csv));
    QCOMPARE(allRows(copy), allRows(original));
}

MORVANE_TEST(TestTableText)
#include "test_tabletext.moc"
