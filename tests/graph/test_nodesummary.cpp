/*
 * Checks the texts that an item gives about itself: type name, size, status, log line, messages,
 * and the rows that become its summary table and tooltip. TextNode supplies known values, so no
 * item has to run; the tests set status, names and messages by hand and compare the results. The
 * rows come from summaryItems(), historyItems() and descriptionItems(), and summaryTable() turns
 * them into HTML within limits on cell and table length. Plain text is escaped when the rows are
 * made, and the table then leaves the markup in its values alone.
 */
#include "graph/nodetexts.h"

#include "coremetatypes.h"
#include "fakenode.h"
#include "testregistry.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// An item with a result word, its own description rows and message lines.
class TextNode : public FakeNode
{
public:
    using FakeNode::FakeNode;

    // This fixed word shows up wherever a text quotes the result, as in the brackets of the log
    // line.
    QString resultText() const override { return QStringLiteral("Read"); }
    // Both arguments are ignored, so a test gets back exactly the rows it put in.
    KeyValueList descriptionItems(bool, bool) const override { return description; }
    KeyValueList summaryItems(bool compact) const override
    {
        // With withSummary off the table holds the description rows alone, which lets the table
        // tests count rows and characters exactly.
        return withSummary ? FakeNode::summaryItems(compact) : KeyValueList();
    }
    KeyValueList historyItems(bool compact, bool detailed) const override
    {
        return withSummary ? FakeNode::historyItems(compact, detailed) : KeyValueList();
    }

    // Sets the time directly, since no run measures one here.
    void setProcessingTime(qint64 milliseconds) { m_processingTimeMs = milliseconds; }
    void addInfo(const QString &line) { m_info.append(line); }

    KeyValueList description;
    bool withSummary = true;
};

// Keeps the order of the keys and drops the values, so a test can compare which rows appear.
QStringList keys(const KeyValueList &items)
{
    QStringList keys;
    for (const QPair<QString, QString> &item : items)
        keys.append(item.first);
    return keys;
}

} // namespace

class TestNodeSummary : public QObject
{
    Q_OBJECT

private slots:
    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("menu");
        QTest::newRow("input") << InputNodeType << "Input"
                               << "&Input";
        QTest::newRow("transform") << TransformNodeType << "Transform"
                                   << "&Transform";
        QTest::newRow("output") << OutputNodeType << "Output"
                                << "&Output";
        QTest::newRow("note") << NoteNodeType << "Note"
                              << "&Note";
        // An unknown type has an empty name, and the menu form still puts its ampersand in front.
        QTest::newRow("unknown") << 12345 << ""
                                 << "&";
    }

    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, plain);
        QFETCH(QString, menu);
        QCOMPARE(nodeTypeMenuText(type, false), plain);
        QCOMPARE(nodeTypeMenuText(type, true), menu);
        TextNode node;
        node.setItemType(type);
        QCOMPARE(node.typeName(), plain);
    }

    void sizeAndStatusTexts_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<NodeStatus>("status");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("statusText");
        // One column takes the singular, and the row count gets a separator for thousands.
        QTest::newRow("group separators")
            << 1 << 1234 << NodeStatus::UpToDate << InputNodeType << "1 col x 1,234 rows"
            << "Read";
        // Columns without rows still count as data, so the result word is shown instead of "No
        // data".
        QTest::newRow("header only") << 2 << 0 << NodeStatus::UpToDate << InputNodeType << "2 cols x 0 rows"
                                     << "Read";
        QTest::newRow("no columns") << 0 << 0 << NodeStatus::UpToDate << InputNodeType << "0 cols x 0 rows"
                                    << "No data";
        // The status is looked at before the missing columns: "No data" would hide that the item
        // failed.
        QTest::newRow("an error says so without columns")
            << 0 << 0 << NodeStatus::Error << TransformNodeType << "0 cols x 0 rows"
            << "Read";
        // A note has no status text at all, though it has as few columns as the "No data" row.
        QTest::newRow("note") << 0 << 0 << NodeStatus::UpToDate << NoteNodeType << "0 cols x 0 rows"
                              << "";
    }

    void sizeAndStatusTexts()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(NodeStatus, status);
        QFETCH(int, type);
        QFETCH(QString, size);
        QFETCH(QString, statusText);
        QStringList names;
        for (int c = 1; c <= columns; ++c)
            names.append(QString("c%1").arg(c));
        TextNode node(names, rows);
        node.setStatus(status);
        node.setItemType(type);
        QCOMPARE(node.sizeText(), size);
        QCOMPARE(node.statusText(), statusText);
    }

    void processingLogLine_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("expected");
        // A time of 0 ms is shown as below 0.001 seconds, not as 0. Kind and status are the fake's
        // starting values, since the test sets neither.
        QTest::newRow("instant")
            << qint64(0) << false
            << "  Processed Transform 'Sales' Id=41 (1 col x 2 rows) in <0.001 second(s) [Read], Up to date";
        // 1500 ms become 1.5 seconds, and a single warning is enough for the ending.
        QTest::newRow("with warnings") << qint64(1500) << true
                                       << "  Processed Transform 'Sales' Id=41 (1 col x 2 rows) in 1.5 "
                                          "second(s) [Read], Up to date - has "
                                          "warnings";
    }

    void processingLogLine()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(bool, warning);
        QFETCH(QString, expected);
        TextNode node({"a"}, 2, 41);
        node.setObjectName("Sales");
        node.setProcessingTime(milliseconds);
        if (warning)
            node.addWarning("odd row");
        QCOMPARE(node.processingLogLine(), expected);
    }

    void messageTexts()
    {
        TextNode node;
        node.addWarning("first");
        // The empty warning stays as a blank line in the full text and is left out of the compact
        // one.
        node.addWarning(QString());
        node.addWarning("second");
        node.addInfo("note");
        QCOMPARE(node.warningsText(false), QString("first\n\nsecond"));
        QCOMPARE(node.warningsText(true), QString("first\nsecond"));
        QCOMPARE(node.infoText(true), QString("note"));
    }

    void summaryItems_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<NodeStatus>("status");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("compact, processed")
            << true << NodeStatus::UpToDate << QStringList {"Name", "Id", "Status", "Size"};
        // A stale item has no Size row, as its dataset doesn't belong to a finished run.
        QTest::newRow("compact, stale")
            << true << NodeStatus::NeedsUpdating << QStringList {"Name", "Id", "Status"};
        // An item in error counts as processed here, so the three dataset rows appear.
        QTest::newRow("full, processed")
            << false << NodeStatus::Error
            << QStringList {"Type",         "Name",          "Id", "Status", "Dataset columns",
                            "Dataset rows", "Dataset values"};
    }

    void summaryItems()
    {
        QFETCH(bool, compact);
        QFETCH(NodeStatus, status);
        QFETCH(QStringList, keys);
        TextNode node({"a", "b"}, 1234, 7);
        node.setObjectName("a<b>");
        node.setStatus(status);
        const KeyValueList items = node.summaryItems(compact);
        // The fetched list hides the helper of the same name, hence the leading colons.
        QCOMPARE(::keys(items), keys);
        // Name comes first in the compact form and second, after Type, in the full one. Its angle
        // brackets must be escaped, or they would be read as a tag.
        QCOMPARE(items.at(compact ? 0 : 1).second, QString("a&lt;b&gt;"));
        // 2 columns times 1234 rows give 2468 values.
        if (!compact)
            QCOMPARE(items.last().second, QString("2,468"));
    }

    void historyItems()
    {
        TextNode node({"a"}, 1);
        // Two spaces and 100 letters make 102 characters. The cut keeps 63 of them and adds the
        // ellipsis; trimming then takes the two spaces, so 61 letters remain.
        node.setComment("  " + QString(100, QLatin1Char('c')));
        node.addWarning("bad <row>");
        node.addWarning(QString());
        node.addWarning("short row");
        node.addInfo("comma");
        const KeyValueList brief = node.historyItems(true, false);
        QCOMPARE(keys(brief), QStringList({"Comment", "Warnings", "Info", "Processing time"}));
        // Cut to 64 with the ellipsis, then trimmed.
        QCOMPARE(brief.at(0).second, QString(61, QLatin1Char('c')) + QChar(0x2026));
        // The warnings are escaped, but the line break between them and the red span are real
        // markup. The empty warning leaves no blank line.
        QCOMPARE(brief.at(1).second,
                 QString("<span style=\"color: red;\">bad &lt;row&gt;<br>short row</span>"));
        QCOMPARE(brief.at(3).second, QString("&lt;0.001 second(s)"));
        // The detailed form keeps all 100 letters and only trims the spaces.
        QCOMPARE(node.historyItems(true, true).at(0).second, QString(100, QLatin1Char('c')));

        // For a stale item the warnings, info and time are left out although the node still holds
        // them. The full form leaves out the comment too.
        node.setStatus(NodeStatus::NeedsUpdating);
        QCOMPARE(keys(node.historyItems(true, false)), QStringList({"Comment"}));
        QCOMPARE(keys(node.historyItems(false, false)), QStringList());
    }

    void summaryTable()
    {
        TextNode node;
        node.withSummary = false;
        // Keys are trimmed and get a capital first letter; "1st" begins with a digit and stays as
        // it is. The values already hold HTML, so escaping them again would show the markup as
        // text.
        node.description = {{"  dataset rows ", "a&lt;b<br>c"}, {"1st", "x"}};
        QCOMPARE(node.summaryTable(true, false, 128, 512, 2048),
                 QString("<table><tr><td>Dataset rows: </td><td>a&lt;b<br>c</td></tr>"
                         "<tr><td>1st: </td><td>x</td></tr></table>"));

        // Without rows the result is an empty text, not a table with nothing in it.
        node.description.clear();
        QCOMPARE(node.summaryTable(true, false, 128, 512, 2048), QString());
    }

    // Each row's cells take 223 characters: nine fit into 2048, the tenth would pass.
    void summaryTableLimit()
    {
        TextNode node;
        node.withSummary = false;
        // The key cell takes 13 characters and the value cell 210, its line break included. Nine
        // rows make 2007; the tenth, with its longer key, takes 224 and would make 2231. The row
        // tags don't count: with them nine rows would take 2088 and no longer fit.
        for (int i = 1; i <= 12; ++i)
            node.description.append({QString("K%1").arg(i), QString(200, QLatin1Char('x'))});
        const QString table = node.summaryTable(true, false, 128, 512, 2048);
        QVERIFY(table.contains("<td>K9: </td>"));
        QVERIFY(!table.contains("K10"));
        // arg() fills both places with the ellipsis, so the closing row shows that rows were left
        // out.
        QVERIFY(table.endsWith(QString("<tr><td>%1</td><td>%1</td></tr></table>").arg(QChar(0x2026))));
        // Nine data rows and the ellipsis row.
        QCOMPARE(table.count("<tr>"), 10);
        // A limit of -1 means no limit, so all twelve rows appear and no ellipsis row is added.
        QCOMPARE(node.summaryTable(true, false, 128, 512, -1).count("<tr>"), 12);
        // Wrapped every 128 characters, then cut to 150 with an ellipsis.
        const QString cut = node.summaryTable(true, false, 128, 150, -1);
        // 128 letters, the line break, 20 letters and the ellipsis make 150, so the break and the
        // ellipsis count towards the cell limit.
        QVERIFY(cut.contains("<td>" + QString(128, QLatin1Char('x')) + "\n" + QString(20, QLatin1Char('x'))
                             + QChar(0x2026) + "</td>"));
    }

    void toolTip()
    {
        TextNode node({"a"}, 2);
        node.setObjectName("Sales");
        const QString tip = node.toolTipText(false);
        // The summary rows lead the tip, with Name first as in the compact form.
        QVERIFY(tip.startsWith("<table><tr><td>Name: </td><td>Sales</td></tr>"));
        QVERIFY(tip.contains("<td>Size: </td><td>1 col x 2 rows</td>"));
        // A sample asked with true gives an empty text, so no tip would be shown for it.
        node.setSample(true);
        QCOMPARE(node.toolTipText(true), QString());
    }

    void createdBy()
    {
        // Version and time change from run to run, so only their form is checked. The anchors
        // reject any text before or after the sentence.
        const QRegularExpression pattern(
            "^File created by Morvane v\\d+\\.\\d+\\.\\d+ at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.$");
        QVERIFY2(pattern.match(createdByText()).hasMatch(), qPrintable(createdByText()));
    }
};

MORVANE_TEST(TestNodeSummary)
#include "test_nodesummary.moc"
