/*
 * Checks that a table pasted as text gives the rows that the same text gives when read as a
 * comma-delimited input. A data row holds a text and the rows it stands for. The text goes through
 * FakeInputContext for the file side and through setFromText for the pasted side, and datasetRows
 * turns both results into plain lists for comparison.
 */
#include "core/dataset.h"
#include "core/tabletext.h"
#include "fakeinputcontext.h"
#include "formats/input/inputreader.h"

#include "testregistry.h"

#include <QTextStream>
#include <QtTest>

namespace {

using PastedRows = QList<QStringList>;

PastedRows datasetRows(const Dataset &dataset)
{
    PastedRows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.row(RowIndex(r)));
    return rows;
}

// The rows of text read as a delimited file, cells exactly as written.
PastedRows readAsFile(const QString &text)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.text = text;
    source.delimiter = Delimiter::Comma;
    // Quoting is switched on over the raw options because the expected rows have their outer
    // quotes removed and doubled quotes halved.
    InputOptions options = rawInputOptions();
    options.quoting = Quoting::Quoted;
    FakeInputContext node;
    node.read(options, source);
    return datasetRows(node.dataset());
}

// The text is taken by value because QTextStream wants a pointer to a non-const QString, which has
// to outlive the stream.
PastedRows readAsPasted(QString text)
{
    QTextStream stream(&text, QIODevice::ReadOnly);
    Dataset dataset;
    setFromText(dataset, stream, QLatin1Char(','), 0, false, false, false);
    return datasetRows(dataset);
}

} // namespace

// A table pasted into an option reads as the same text read from a file: one quoting grammar.
class TestPastedTable : public QObject
{
    Q_OBJECT

private slots:
    void readsAsAFile_data();
    void readsAsAFile();
};

void TestPastedTable::readsAsAFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PastedRows>("rows");

    QTest::newRow("line ends") << "a,b\r\nc,d\ne,f\rg,h"
                               << PastedRows {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}};
    // A delimiter before a line end, or before the end of the text, opens one more empty field, so
    // "a,b," has three cells.
    QTest::newRow("empty last field") << "a,b,\nc,d," << PastedRows {{"a", "b", ""}, {"c", "d", ""}};
    QTest::newRow("only a delimiter") << "," << PastedRows {{"", ""}};
    QTest::newRow("CR LF inside quotes") << "\"x\r\ny\",z" << PastedRows {{"x\r\ny", "z"}};
    QTest::newRow("lone CR inside quotes") << "\"x\ry\",z" << PastedRows {{"x\ry", "z"}};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << PastedRows {{"say \"hi\"", "x"}};
    // The quote before b is followed by neither a delimiter nor a line end, so it is dropped and
    // the field stays quoted. The next comma is therefore text, and the field ends at the quote
    // before ",d".
    QTest::newRow("text after a closing quote") << "\"a\"b,c\",d" << PastedRows {{"ab,c", "d"}};
    QTest::newRow("quote inside an unquoted field") << "a\"b,c" << PastedRows {{"a\"b", "c"}};
    QTest::newRow("empty quoted field last") << "a,\"\"" << PastedRows {{"a", ""}};
    // An open quote takes the rest of the text, delimiter and line end included.
    QTest::newRow("quotes left open") << "a,\"b,c\nd" << PastedRows {{"a", "b,c\nd"}};
    QTest::newRow("blank line between rows") << "a\n\nb" << PastedRows {{"a"}, {""}, {"b"}};
    // The short row is filled with an empty cell to the width of the widest row.
    QTest::newRow("ragged rows") << "a\nb,c" << PastedRows {{"a", ""}, {"b", "c"}};
}

// The clipboard's own line end after the last row, in either form, is no part of the table.
void TestPastedTable::readsAsAFile()
{
    QFETCH(QString, text);
    QFETCH(PastedRows, rows);

    QCOMPARE(readAsFile(text), rows);
    QCOMPARE(readAsPasted(text), rows);
    // This also holds for the row whose quotes are left open: the added line end must not show up
    // in its last cell.
    QCOMPARE(readAsPasted(text + QStringLiteral("\r\n")), rows);
    QCOMPARE(readAsPasted(text + QStringLiteral("\n")), rows);
}

MORVANE_TEST(TestPastedTable)
#include "test_pastedtable.moc"
