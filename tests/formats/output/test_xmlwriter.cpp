/*
 * Compares the XML writer's output with literal text, character for character. Document tests
 * build a small table and pass it through one helper that fixes the encoding, indentation and line
 * ending. Qt Test calls a slot ending in _data before its namesake, which then runs once per row
 * and fetches the columns by name, so the names must match on both sides. One test takes its
 * expected text from a tree of the same table instead of a literal, and another reads the note
 * that the writer leaves through a pointer.
 */
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/datatree.h"
#include "formats/output/xmlwriter.h"

#include <QRandomGenerator>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

// Takes the paths before the texts around them, whereas writeXml wants above, root, below, row.
// All four are strings, so a swapped pair still compiles and shows up only in the compared text.
QString xml(const Dataset &dataset, const QString &rootPath = "root", const QString &rowPath = "row",
            const QString &above = QString(), const QString &below = QString(),
            const QString &comment = QString(), bool removeEmpty = false)
{
    return writeText([&](QTextStream &stream) {
        // The 2 gives the two-space steps of the expected texts. The first null pointer is where
        // replacedCharactersNoted passes a string for the note, so none is collected here.
        return writeXml(stream, dataset, false, "UTF-8", above, rootPath, below, rowPath, 2, comment,
                        removeEmpty, LineEnding::Unix, nullptr, nullptr);
    });
}

// Comes first in the output, ahead of the comment and the text above the root, so the data rows
// leave it out and the tests prepend it.
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

} // namespace

class TestXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void escape_data();
    void escape();
    void document_data();
    void document();
    void removeEmpty_data();
    void removeEmpty();
    void comment_data();
    void comment();
    void flatRowsAsTheirTree_data();
    void flatRowsAsTheirTree();
    void replacedCharactersNoted_data();
    void replacedCharactersNoted();
};

void TestXmlWriter::escape_data()
{
    QTest::addColumn<QString>("text");
    // True escapes the text as content, false turns it into a usable element or attribute name.
    QTest::addColumn<bool>("isValue");
    QTest::addColumn<QString>("expected");

    QTest::newRow("value entities") << "a&b<c>\"d'" << true << "a&amp;b&lt;c&gt;&quot;d&apos;";
    // The literal is split because \x takes as many hexadecimal digits as follow, and would
    // swallow the b. Each forbidden control becomes one space, while tab, line feed and carriage
    // return stay.
    QTest::newRow("value controls") << QString("a\x01"
                                               "b\x0b\x0c\x1f\t\n\r")
                                    << true << "a b   \t\n\r";
    QTest::newRow("value nonchar") << QString::fromUtf16(u"a\uffffb") << true << "a b";
    QTest::newRow("name valid") << "caf\u00e9_1.x-y" << false << "caf\u00e9_1.x-y";
    // Leading bangs vanish, spaces become hyphens and a later bang becomes an underscore: "!!a b
    // !c" loses "!!" and gives "a-b-_c".
    QTest::newRow("name bangs and spaces") << "!!a b !c" << false << "a-b-_c";
    QTest::newRow("name bang inside") << "a!b" << false << "a_b";
    // An XML name can't start with a digit or a hyphen, so an underscore goes in front and the
    // original character is kept.
    QTest::newRow("name number") << "2nd" << false << "_2nd";
    QTest::newRow("name digits") << "12" << false << "_12";
    QTest::newRow("name hyphen first") << "-a" << false << "_-a";
    QTest::newRow("name slash") << "a/b" << false << "a_b";
    QTest::newRow("name ampersand") << "&x" << false << "_x";
    // A colon would be read as a namespace prefix, so it is replaced too.
    QTest::newRow("name colon") << "ns:a" << false << "ns_a";
    QTest::newRow("name empty") << "" << false << "_";
    QTest::newRow("name only bangs") << "!!" << false << "_";
    // U+10400 takes two UTF-16 units, which must be judged as a pair; half a pair, as in the next
    // row, becomes an underscore.
    QTest::newRow("name astral") << QString::fromUtf16(u"a\U00010400") << false
                                 << QString::fromUtf16(u"a\U00010400");
    QTest::newRow("name lone surrogate") << QString::fromUtf16(u"a") + QChar(0xd800) << false << "a_";
}

void TestXmlWriter::escape()
{
    QFETCH(QString, text);
    QFETCH(bool, isValue);
    QFETCH(QString, expected);
    QCOMPARE(escapeXmlForWriter(text, isValue), expected);
}

void TestXmlWriter::document_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QString>("rowPath");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("expected");

    // A leading underscore makes a column an attribute of the row, and a dot nests: "a.b" becomes
    // b inside a.
    QTest::newRow("attributes and nesting")
        << QStringList {"_id", "name", "a.b"} << QList<QStringList> {{"7", "x", "y"}} << "root"
        << "row"
        << ""
        << ""
        << "<root>\n  <row id=\"7\">\n    <name>x</name>\n    <a>\n      <b>y</b>\n    </a>\n  "
           "</row>\n</root>\n";
    // The root path is opened once around all rows, while the whole row path is repeated for each
    // row.
    QTest::newRow("paths") << QStringList {"v"} << QList<QStringList> {{"1"}, {"2"}} << "data.items"
                           << "record.fields"
                           << ""
                           << ""
                           << "<data>\n  <items>\n    <record>\n      <fields>\n        <v>1</v>\n      "
                              "</fields>\n    </record>\n"
                              "    <record>\n      <fields>\n        <v>2</v>\n      </fields>\n    "
                              "</record>\n  </items>\n</data>\n";
    // XML parsers turn raw breaks and tabs in attributes into spaces, so all three are written as
    // references there. In element text only the carriage return needs one, since parsers would
    // change it to a line feed.
    QTest::newRow("line breaks and tabs kept")
        << QStringList {"_a", "v"} << QList<QStringList> {{"1\r\n2\t3", "x\ry\r\nz\n\t"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w a=\"1&#13;&#10;2&#9;3\">\n    <v>x&#13;y&#13;\nz\n\t</v>\n  </w>\n</r>\n";
    // The dotted names send this table through the tree, which has to escape the same way.
    QTest::newRow("line breaks kept in the tree")
        << QStringList {"a", "a.b", "a._k"} << QList<QStringList> {{"p\rq", "r\r\n", "s\nt"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w>\n    <a k=\"s&#10;t\" value=\"p&#13;q\">\n      <b>r&#13;\n</b>\n    </a>\n  "
           "</w>\n</r>\n";
    // An element with child elements can't keep its own text beside them, so "x" moves to a value
    // attribute. The empty _value column adds nothing to the row.
    QTest::newRow("container value")
        << QStringList {"a", "a.b", "_value"} << QList<QStringList> {{"x", "y", ""}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w>\n    <a value=\"x\">\n      <b>y</b>\n    </a>\n  </w>\n</r>\n";
    QTest::newRow("value attribute taken")
        << QStringList {"_value", "v"} << QList<QStringList> {{"1", "2"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w value=\"1\">\n    <v>2</v>\n  </w>\n</r>\n";
    // The later of two equal names wins, so _a gives 5 and not 2; _e is empty and disappears, and
    // the rest is sorted by name.
    QTest::newRow("attributes sorted, empty dropped")
        << QStringList {"_z", "_a", "_e", "_b", "_a"} << QList<QStringList> {{"1", "2", "", "4", "5"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w a=\"5\" b=\"4\" z=\"1\"/>\n</r>\n";
    QTest::newRow("attribute names that convert to nothing")
        << QStringList {"_!", "v"} << QList<QStringList> {{"1", "2"}, {"", "3"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w _=\"1\">\n    <v>2</v>\n  </w>\n  <w>\n    <v>3</v>\n  </w>\n</r>\n";
    QTest::newRow("underscore alone") << QStringList {"_"} << QList<QStringList> {{"1"}} << "r"
                                      << "w"
                                      << ""
                                      << ""
                                      << "<r>\n  <w _=\"1\"/>\n</r>\n";
    // Attributes alone don't push the text out: without child elements "x" stays between the tags.
    QTest::newRow("only attributes with a value")
        << QStringList {"a", "a._k"} << QList<QStringList> {{"x", "1"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w>\n    <a k=\"1\">x</a>\n  </w>\n</r>\n";
    QTest::newRow("only empty attributes keep the value")
        << QStringList {"a", "a._k"} << QList<QStringList> {{"x", ""}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w>\n    <a>x</a>\n  </w>\n</r>\n";
    // An element stands where its last column does: a.y comes after b, so the whole of a follows
    // b.
    QTest::newRow("order of the last column")
        << QStringList {"a.x", "b", "a.y"} << QList<QStringList> {{"1", "2", "3"}} << "r"
        << "w"
        << ""
        << ""
        << "<r>\n  <w>\n    <b>2</b>\n    <a>\n      <x>1</x>\n      <y>3</y>\n    </a>\n  </w>\n</r>\n";
    // The lower text goes inside the root, before the rows, with each line indented one level, the
    // blank one included.
    QTest::newRow("above and below")
        << QStringList {"v"} << QList<QStringList> {{"1"}} << "r"
        << "w"
        << "<!DOCTYPE r>\n<!-- a -->"
        << "<meta/>\n\n<x/>"
        << "<!DOCTYPE r>\n<!-- a -->\n<r>\n  <meta/>\n  \n  <x/>\n  <w>\n    <v>1</v>\n  </w>\n</r>\n";
    QTest::newRow("empty root path") << QStringList {"v"} << QList<QStringList> {{"1"}} << ""
                                     << "w"
                                     << "<!-- a -->"
                                     << "<b/>"
                                     << "<!-- a -->\n<_>\n  <b/>\n  <w>\n    <v>1</v>\n  </w>\n</_>\n";
    // Without a header the columns are numbered from 1, and the underscore rule for leading digits
    // makes them _1 and _2.
    QTest::newRow("awkward names")
        << QStringList() << QList<QStringList> {{"a&b", "<x>"}} << "my root"
        << "2nd"
        << ""
        << ""
        << "<my-root>\n  <_2nd>\n    <_1>a&amp;b</_1>\n    <_2>&lt;x&gt;</_2>\n  </_2nd>\n</my-root>\n";
    QTest::newRow("no rows") << QStringList {"v"} << QList<QStringList>() << "r"
                             << "w"
                             << "<!-- a -->"
                             << "<b/>"
                             << "<!-- a -->\n<r>\n  <b/>\n</r>\n";
    // A nested root without rows closes on the same line, unlike the single-level root in the row
    // before.
    QTest::newRow("no rows, nested root") << QStringList {"v"} << QList<QStringList>() << "data.items"
                                          << "w"
                                          << ""
                                          << ""
                                          << "<data>\n  <items></items>\n</data>\n";
}

void TestXmlWriter::document()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, rootPath);
    QFETCH(QString, rowPath);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(QString, expected);
    QCOMPARE(xml(makeDataset(header, rows), rootPath, rowPath, above, below), declaration + expected);
}

void TestXmlWriter::removeEmpty_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QString>("expected");
    // The second row has no value left, so its element goes as well, and the third keeps only w.
    QTest::newRow("empty cells and rows left out")
        << QList<QStringList> {{"1", ""}, {"", ""}, {"", "2"}} << "r"
        << "<r>\n  <row>\n    <v>1</v>\n  </row>\n  <row>\n    <w>2</w>\n  </row>\n</r>\n";
    QTest::newRow("every row empty") << QList<QStringList> {{"", ""}, {"", ""}} << "r"
                                     << "<r>\n</r>\n";
    QTest::newRow("every row empty, nested root") << QList<QStringList> {{"", ""}} << "data.items"
                                                  << "<data>\n  <items></items>\n</data>\n";
}

// Rows written one at a time leave out what the whole document's tree would have dropped.
void TestXmlWriter::removeEmpty()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, rootPath);
    QFETCH(QString, expected);
    QCOMPARE(xml(makeDataset({"v", "w"}, rows), rootPath, "row", QString(), QString(), QString(), true),
             declaration + expected);
}

void TestXmlWriter::comment_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "made by me"
                           << "<!--made by me-->";
    QTest::newRow("escaped") << "a<b>&"
                             << "<!--a&lt;b&gt;&amp;-->";
    // XML forbids two hyphens in a row inside a comment, so a space parts each pair; three hyphens
    // need two spaces.
    QTest::newRow("double hyphen") << "a--b"
                                   << "<!--a- -b-->";
    QTest::newRow("triple hyphen") << "a---b"
                                   << "<!--a- - -b-->";
    // A last hyphen would join the closing mark as "--->", so a space follows it.
    QTest::newRow("ends in hyphen") << "a-"
                                    << "<!--a- -->";
    QTest::newRow("control") << QString("a\x02") << "<!--a -->";
}

void TestXmlWriter::comment()
{
    QFETCH(QString, comment);
    QFETCH(QString, line);
    QCOMPARE(xml(makeDataset({"v"}, {{"1"}}), "r", "w", QString(), QString(), comment),
             declaration + line + "\n<r>\n  <w>\n    <v>1</v>\n  </w>\n</r>\n");
    // The comment line must also appear when there are no rows.
    QCOMPARE(xml(makeDataset({"v"}, {}), "r", "w", QString(), QString(), comment),
             declaration + line + "\n<r>\n</r>\n");
}

void TestXmlWriter::flatRowsAsTheirTree_data()
{
    QTest::addColumn<bool>("removeEmpty");
    QTest::newRow("empty values kept") << false;
    QTest::newRow("empty values removed") << true;
}

// Column names without '.' are written row by row without building a tree: the bytes are still
// those of the whole table's tree, attributes named twice, converting to nothing or to "value",
// empty rows and cells, and values to escape included.
void TestXmlWriter::flatRowsAsTheirTree()
{
    QFETCH(bool, removeEmpty);
    // Repeats _id and name, and has both "_" and "_!", which end up as the same attribute name. No
    // name may hold a dot, or the row-by-row path would not be tested.
    const QStringList header {"_id", "name", "_id", "_", "_b c", "value", "_value", "n&m", "name", "_!"};
    // The empty string is listed twice to make empty cells twice as likely as any other value.
    const QStringList pool {"", "", "x", "a&b", "<t>", "'q\"", QString("c\x01"), "\u00e9", "\U0001F600", " "};
    // A fixed seed gives the same table on each run, so a failure can be repeated.
    QRandomGenerator random(58);
    QList<QStringList> rows;
    for (int r = 0; r < 200; ++r) {
        QStringList row;
        // Rows 3, 20, 37 and so on, counted from 0, are wholly empty, which random picks would
        // hardly produce.
        for (int c = 0; c < header.size(); ++c)
            row.append(r % 17 == 3 ? QString() : pool.at(random.bounded(pool.size())));
        rows.append(row);
    }
    const Dataset dataset = makeDataset(header, rows);

    const std::unique_ptr<DataTreeNode> root(toTree(dataset, removeEmpty));
    // The names must be set before writing, because writeXml gets "r" and "w" as paths while the
    // tree is written with the names its nodes carry.
    root->setName("r");
    for (DataTreeNode *row : root->childList())
        row->setName("w");
    const QString tree = writeText([&](QTextStream &stream) {
        writeXmlElement(stream, root.get(), 2, "\n", QString(), QString());
        return WriteResult();
    });
    // Makes sure the reference text holds attributes and converted names ("n&m" as n_m), so that
    // two nearly empty texts can't pass as equal.
    QVERIFY(tree.contains(" id=\"") && tree.contains("<n_m>"));
    QCOMPARE(xml(dataset, "r", "w", QString(), QString(), QString(), removeEmpty), declaration + tree);
}

void TestXmlWriter::replacedCharactersNoted_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("rowPath");
    QTest::addColumn<QString>("note");

    // The count and the row are fixed by the table in the test; only the column differs, and it is
    // given as the header spells it, not as the converted XML name.
    const QString note
        = QStringLiteral("2 value(s) hold characters that XML cannot represent and were written "
                         "with a space in their place; the first is in row 2, column '%1'.");
    QTest::newRow("flat") << QStringList {"a", "b"} << "row" << note.arg("b");
    QTest::newRow("nested names") << QStringList {"a", "b.c"} << "row" << note.arg("b.c");
    QTest::newRow("attributes, row path") << QStringList {"_a", "_b"} << "row.inner" << note.arg("_b");
}

// A value holding a character XML cannot hold is noted with the count of such values and the
// first one's place, whatever the shape of the document; a file without them gets no note.
void TestXmlWriter::replacedCharactersNoted()
{
    QFETCH(QStringList, header);
    QFETCH(QString, rowPath);
    QFETCH(QString, note);

    const auto write = [&](const Dataset &dataset) {
        // The starting text tells a writer that leaves the string alone from one that clears it.
        QString written = QStringLiteral("untouched");
        writeText([&](QTextStream &stream) {
            return writeXml(stream, dataset, false, "UTF-8", QString(), "root", QString(), rowPath, 2,
                            QString(), true, LineEnding::Unix, &written, nullptr);
        });
        return written;
    };
    const QString control = QString::fromUtf16(u"x\u0001y");
    // Row 1 holds only permitted whitespace. Row 2 has the control character in its second column
    // and row 3 has U+FFFF in its first, hence two values with the first in row 2.
    QCOMPARE(
        write(makeDataset(header, {{"a\tb\r\n", ""}, {"", control}, {QString::fromUtf16(u"\uffff"), "ok"}})),
        note);
    QCOMPARE(write(makeDataset(header, {{"a\tb\r\n", "\u00e9"}})), QStringLiteral("untouched"));
}

MORVANE_TEST(TestXmlWriter)
#include "test_xmlwriter.moc"
