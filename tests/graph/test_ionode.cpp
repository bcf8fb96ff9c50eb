/*
 * Checks how input nodes report duplicate headers, describe their source, compare their settings
 * and classify file types. Qt Test runs each function ending in _data first to fill a table, then
 * calls its partner once per row, and QFETCH reads the columns by name. The two helpers build the
 * usual subjects: a node for a path, and a small dataset whose header row holds given names. Nodes
 * touch no real file here; the paths are plain text.
 */
#include "graph/inputnode.h"

#include "core/dataset.h"
#include "coremetatypes.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// Returns a raw pointer that the caller owns. The tests put it in a QScopedPointer, because a
// failing QCOMPARE returns from the test function early and the node must still be freed.
InputNode *fileInput(FileType type, const QString &path, const QString &sheet = QString())
{
    return new InputNode(type, path, sheet, QString());
}

Dataset withHeader(const QStringList &names)
{
    Dataset data;
    data.setColumnCount(names.size());
    data.appendRow(names, true);
    QStringList values;
    // Each data value is the same "v", so a report that counted data cells as well as header names
    // would show up: the names A, a, b must give no warning although "v" stands three times below
    // them.
    for (int c = 0; c < names.size(); ++c)
        values.append(QStringLiteral("v"));
    data.appendRow(values, true);
    data.setHasHeader(true);
    return data;
}

} // namespace

class TestIONode : public QObject
{
    Q_OBJECT

private slots:
    void duplicateHeaders_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("hasHeader");
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QStringList>("expected");
        // The report is one string with a line per repeated name, sorted by name. For a, b, a, c,
        // b, a it lists a with 3 and b with 2, and leaves out c, which occurs once.
        const QString report = "Duplicate column header names:\n'a' occurs 3 times\n'b' occurs 2 times\n";
        QTest::newRow("counts in name order")
            << QStringList({"a", "b", "a", "c", "b", "a"}) << true << QStringList() << QStringList({report});
        // Warnings already present are kept, and an empty entry separates them from the report.
        // With no earlier warnings there is no such separator.
        QTest::newRow("after earlier warnings") << QStringList({"a", "b", "a", "c", "b", "a"}) << true
                                                << QStringList({"w"}) << QStringList({"w", "", report});
        QTest::newRow("case counts") << QStringList({"A", "a", "b"}) << true << QStringList()
                                     << QStringList();
        QTest::newRow("upper case first")
            << QStringList({"b", "B", "b", "B"}) << true << QStringList()
            << QStringList({"Duplicate column header names:\n'B' occurs 2 times\n'b' occurs 2 times\n"});
        // A name that looks like a QString::arg marker must come out unchanged. Filling the name
        // in first and the count with a second arg call would replace the %2 inside the name.
        QTest::newRow("markers in names stay")
            << QStringList({"%2", "%2"}) << true << QStringList()
            << QStringList({"Duplicate column header names:\n'%2' occurs 2 "
                            "times\n"});
        // Enough names that the table probes past collisions; every name repeats but one.
        QStringList many;
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            many << QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'));
        // The list now has 3000 + 2999 + 1 = 6000 names: n0000 once, n0001 three times and the
        // rest twice. Padding to four digits makes text order equal number order, so the loop
        // below can write the expected lines in sequence.
        many << many.mid(1) << QStringLiteral("n0001");
        for (int i = 1; i < 3000; ++i)
            lines << QStringLiteral("'n%1' occurs %2 times").arg(i, 4, 10, QLatin1Char('0')).arg(i == 1 ? 3 : 2);
        QTest::newRow("thousands of names")
            << many << true << QStringList()
            << QStringList({"Duplicate column header names:\n" + lines.join('\n') + "\n"});
        QTest::newRow("no header") << QStringList({"a", "a"}) << false << QStringList() << QStringList();
        QTest::newRow("no columns") << QStringList() << true << QStringList() << QStringList();
    }

    void duplicateHeaders()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, hasHeader);
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, expected);
        QScopedPointer<InputNode> node(fileInput(FileType::DelimitedText, "/d/a.csv"));
        node->dataset() = withHeader(names);
        if (!hasHeader)
            node->dataset().setHasHeader(false);
        node->warnings() = earlier;
        // The qualified calls here and below select the IONode and Node versions directly,
        // whatever InputNode may declare under the same names.
        node->IONode::duplicateHeaderReport();
        QCOMPARE(node->Node::warnings(), expected);
    }

    void pathText_data()
    {
        QTest::addColumn<FileType>("type");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("withSheet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("xlsx with its sheet") << FileType::ExcelXlsx << "S1" << true << "/d/a.b[S1]";
        QTest::newRow("xls with its sheet") << FileType::ExcelXls << "S1" << true << "/d/a.b[S1]";
        QTest::newRow("sheet not asked for") << FileType::ExcelXlsx << "S1" << false << "/d/a.b";
        QTest::newRow("no sheet") << FileType::ExcelXlsx << "" << true << "/d/a.b";
        // A sheet name is shown only for the Excel types, so a delimited node that still carries
        // "S1" gives the bare path even when the sheet is asked for.
        QTest::newRow("delimited keeps a stored sheet out")
            << FileType::DelimitedText << "S1" << true << "/d/a.b";
    }

    void pathText()
    {
        QFETCH(FileType, type);
        QFETCH(QString, sheet);
        QFETCH(bool, withSheet);
        QFETCH(QString, expected);
        QScopedPointer<InputNode> node(fileInput(type, "/d/a.b", sheet));
        QCOMPARE(node->pathText(withSheet), expected);
        // The long name has to match the path text with the sheet included, so only rows asking
        // for the sheet can be compared with it.
        if (withSheet)
            QCOMPARE(node->longName(), expected);
    }

    // A node built from text instead of a path has no file to name, so its long name is the fixed
    // word "Clipboard".
    void clipboardLongNameIsItsName()
    {
        InputNode node(FileType::DelimitedText, QStringLiteral("a,b"));
        QCOMPARE(node.longName(), QString("Clipboard"));
    }

    void customDelimiterCountsOnlyWhenCustom_data()
    {
        QTest::addColumn<Delimiter>("delimiter");
        QTest::addColumn<bool>("equal");
        QTest::newRow("custom") << Delimiter::Custom << false;
        QTest::newRow("comma") << Delimiter::Comma << true;
        QTest::newRow("automatic") << Delimiter::Automatic << true;
    }

    void customDelimiterCountsOnlyWhenCustom()
    {
        QFETCH(Delimiter, delimiter);
        QFETCH(bool, equal);
        QScopedPointer<InputNode> first(fileInput(FileType::DelimitedText, "/d/a.csv"));
        // Cloning before the setters run gives two nodes that start from the same settings,
        // leaving the custom characters '#' and '@' as the only values set differently. Those may
        // affect the comparison only when the delimiter is Custom; with Comma or Automatic the
        // nodes must still compare equal.
        QScopedPointer<InputNode> second(static_cast<InputNode *>(first->clone()));
        first->setDelimiter(delimiter);
        second->setDelimiter(delimiter);
        first->setCustomDelimiter('#');
        second->setCustomDelimiter('@');
        QCOMPARE(first->comparisonValues() == second->comparisonValues(), equal);
    }

    void fileTypePredicates_data()
    {
        QTest::addColumn<FileType>("type");
        // Each digit is the answer of one predicate, in the order listed beside the column. For
        // example, 1000101 for delimited text means first, tabular and ignored rows are true and
        // the other four are false.
        QTest::addColumn<QString>(
            "expected"); // first, excel, fixed, markup, tabular, hierarchical, ignored rows
        QTest::newRow("delimited") << FileType::DelimitedText << "1000101";
        QTest::newRow("xlsx") << FileType::ExcelXlsx << "0100101";
        QTest::newRow("fixed width") << FileType::FixedWidth << "0010101";
        QTest::newRow("json") << FileType::Json << "0000010";
        QTest::newRow("xml") << FileType::Xml << "0001010";
        QTest::newRow("vcard") << FileType::VCard << "0000001";
        QTest::newRow("html") << FileType::Html << "0001100";
        QTest::newRow("plain text") << FileType::PlainText << "0000101";
    }

    void fileTypePredicates()
    {
        QFETCH(FileType, type);
        QFETCH(QString, expected);
        QScopedPointer<InputNode> node(fileInput(type, "/d/a"));
        QString answers;
        // The order of these calls must match the digit order of the expected strings. Joining the
        // answers into one string lets a single failure message show all seven at once.
        for (bool answer :
             {node->fileTypeIsFirst(), node->isExcel(), node->isFixedWidth(), node->isMarkupType(),
              node->isTabularType(), node->isHierarchicalType(), node->hasIgnoredRowsOption()})
            answers.append(answer ? '1' : '0');
        QCOMPARE(answers, expected);
    }
};

// Because Q_OBJECT is used in a source file, the moc output has to be included after the class;
// without it the meta-object code would be missing at link time.
MORVANE_TEST(TestIONode)
#include "test_ionode.moc"
