#include "formats/datatree.h"
#include "formats/input/xmlreader.h"
#include "testdatadir.h"
#include "testregistry.h"
#include "treereadhelpers.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString xmlFixture(const QString &name)
{
    return QStringLiteral(MORVANE_TEST_DATA "/xml/") + name;
}

// One record with an identifier and groups of ten repeated elements.
QString recordWithGroups(int groups)
{
    QString record = QStringLiteral("<id>1</id>");
    for (int g = 0; g < groups; ++g) {
        for (int i = 0; i < 10; ++i)
            record += QStringLiteral("<%1>%2</%1>").arg(QChar('a' + g)).arg(i);
    }
    return QStringLiteral("<rows><row>%1</row></rows>").arg(record);
}

// Reads through the former document tree while it lives.
class DocumentTreeRead
{
public:
    explicit DocumentTreeRead(bool on)
        : m_earlier(xmlReadsDocumentTree(RunContext::current()))
    {
        xmlReadsDocumentTree(RunContext::current()) = on;
    }
    ~DocumentTreeRead() { xmlReadsDocumentTree(RunContext::current()) = m_earlier; }

    DocumentTreeRead(const DocumentTreeRead &) = delete;
    DocumentTreeRead &operator=(const DocumentTreeRead &) = delete;

private:
    bool m_earlier;
};

// What a read of text gave: status, warnings and table.
QString xmlReadOutcome(const QString &text, InputOptions options, bool documentTree, bool fromFile,
                       const QString &folder)
{
    const DocumentTreeRead read(documentTree);
    FakeInputContext node;
    if (fromFile) {
        const QString path = folder + QStringLiteral("/doc.xml");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("not written");
        file.write(text.toUtf8());
        file.close();
        readFileOfType(node, FileType::Xml, path, options);
    } else {
        readClipboardText(node, FileType::Xml, text, options);
    }
    QStringList warnings = node.warnings();
    // The two parsers word their errors differently.
    for (QString &warning : warnings) {
        if (warning.startsWith(QLatin1String("Error parsing XML:"))
            && !warning.contains(QLatin1String("declares")))
            warning = QStringLiteral("Error parsing XML");
    }
    return QStringLiteral("%1\n%2\n%3")
        .arg(int(node.status()))
        .arg(warnings.join(QLatin1Char('/')), tableText(node.dataset()));
}

// A small document of random shape, of the kinds of node the reader treats apart.
QString randomXmlDocument(QRandomGenerator &random)
{
    const QStringList names {"a", "b", "_c", "d.e", "ns:f", "a"};
    const QStringList attributes {"id", "_k", "x.y", "ns:z", "b"};
    const QStringList texts {"1", " two  words ", "\n  ", "x &amp; y", "&#65;b", "tab\there", "&lt;&gt;"};
    // The stream's parser turns line breaks and tabs in attribute values into spaces, as XML asks;
    // the document tree kept them.
    const QStringList attributeValues {"1", " two  words ", "x &amp; y", "&lt;&#65;&gt;"};
    std::function<QString(int)> content = [&](int depth) {
        QString out;
        const int count = random.bounded(depth >= 3 ? 2 : 4);
        for (int i = 0; i < count; ++i) {
            switch (random.bounded(9)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const QString name = names.at(random.bounded(names.size()));
                QString element = QLatin1Char('<') + name;
                QStringList used;
                for (int a = random.bounded(3); a > 0; --a) {
                    const QString attribute = attributes.at(random.bounded(attributes.size()));
                    if (used.contains(attribute))
                        continue;
                    used.append(attribute);
                    element
                        += QStringLiteral(" %1=\"%2\"").arg(attribute, attributeValues.at(random.bounded(4)));
                }
                if (random.bounded(5) == 0)
                    out += element + QStringLiteral("/>");
                else
                    out += element + QLatin1Char('>') + content(depth + 1) + QStringLiteral("</") + name
                        + QLatin1Char('>');
                break;
            }
            case 4:
            case 5:
                out += texts.at(random.bounded(texts.size()));
                break;
            case 6:
                out += QStringLiteral("<!-- note %1 -->").arg(random.bounded(3));
                break;
            case 7:
                out += QStringLiteral("<![CDATA[ %1 <x> ]]>").arg(random.bounded(3));
                break;
            default:
                out += QStringLiteral("<?pi.x some data?>");
                break;
            }
        }
        return out;
    };
    QString records;
    for (int r = random.bounded(4); r >= 0; --r) {
        const int name = random.bounded(2);
        records += QStringLiteral("<r%1>%2</r%1>\n  ").arg(name).arg(content(1));
    }
    return QStringLiteral("<?xml version=\"1.0\"?>\n<root xmlns:ns=\"urn:n\" top=\"1\">\n  ") + records
        + content(2) + QStringLiteral("</root>\n");
}

} // namespace

class TestXmlReader : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void nodeKinds_data();
    void nodeKinds();
    void streamReadsAsTheDocumentTree_data();
    void streamReadsAsTheDocumentTree();
    void malformedIsAnError_data();
    void malformedIsAnError();
    void entitiesStayContained();
    void declaredEntitiesExpand();
    void entityMarkupReadsAsWrittenOut_data();
    void entityMarkupReadsAsWrittenOut();
    void declaredEncodingIsIgnored_data();
    void declaredEncodingIsIgnored();
    void progressAndCleanUp();
    void allocationFailure();
    void multipliedRowsMeetTheCeiling();
    void runLimitsAreCheckedWhileRowsMultiply();
};

void TestXmlReader::shapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arraysAsRows");
    QTest::addColumn<QString>("expected");

    QTest::newRow("attributes and elements")
        << R"(<rows><row id="1"><name>x</name></row><row id="2"><name>y</name></row></rows>)" << false
        << "_id|name\n1|x\n2|y";
    QTest::newRow("attributes sorted before elements")
        << R"(<rows><row><n>x</n><i b="2" a="1"/></row></rows>)" << false << "n|i|i._a|i._b\nx||1|2";
    QTest::newRow("containers get an empty column")
        << "<r><x><a><b>1</b><c>2</c></a></x></r>" << false << "a|a.b|a.c\n|1|2";
    QTest::newRow("repeats numbered")
        << "<r><x><t>1</t><t>2</t><t>3</t></x></r>" << false << "t|t.1|t.2\n1|2|3";
    QTest::newRow("an empty repeat leaves its number to the next")
        << "<r><x><t>1</t><t></t><t>3</t><t/><t>5</t></x></r>" << false << "t|t.1|t.2\n1|3|5";
    QTest::newRow("numbering starts afresh in each record")
        << "<r><x><t>1</t><t>2</t><t>3</t></x><x><t>4</t><t>5</t></x></r>" << false
        << "t|t.1|t.2\n1|2|3\n4|5|";
    QTest::newRow("repeated containers number their children")
        << "<r><x><b><n>1</n></b><b><n>2</n><m>3</m></b></x></r>" << false << "b|b.n|b.n.1|b.m\n|1|2|3";
    QTest::newRow("repeats as rows, last first")
        << "<r><x><t>1</t><t>2</t><t>3</t></x></r>" << true << "t\n3\n2\n1";
    QTest::newRow("cells before the repeats are copied")
        << "<r><x><id>7</id><t>1</t><t>2</t></x></r>" << true << "id|t\n7|2\n7|1";
    QTest::newRow("dot in a name") << "<r><x><a.b>1</a.b></x></r>" << false << "a-b\n1";
    QTest::newRow("leading underscores dropped from elements only")
        << R"(<r><x><__y>1</__y><z _k="2" m="3"/></x></r>)" << false << "y|z|z._k|z._m\n1||2|3";
    QTest::newRow("text pieces joined, comment a child")
        << "<r><x><a>one<!--note-->two</a></x></r>" << false << "a|a.#comment\nonetwo|note";
    QTest::newRow("text of a record has an empty name")
        << "<r><x>hello</x><x>bye</x></r>" << false << "\nhello\nbye";
    QTest::newRow("names and values trimmed and simplified")
        << "<r><x><a>  one\ttwo\n</a></x></r>" << false << "a\none two";
    QTest::newRow("empty document element") << "<r/>" << false << "";
}

void TestXmlReader::shapes()
{
    QFETCH(QString, text);
    QFETCH(bool, arraysAsRows);
    QFETCH(QString, expected);

    for (const bool documentTree : {true, false}) {
        const DocumentTreeRead read(documentTree);
        InputOptions options;
        options.jsonArraysAsRows = arraysAsRows ? JsonArrayLayout::Long : JsonArrayLayout::Wide;
        options.headerOption = 2;
        FakeInputContext node;
        readClipboardText(node, FileType::Xml, text, options);
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        // Names read from the document decide the header as present.
        if (node.dataset().hasColumns())
            QCOMPARE(options.headerOption, 1);
        QCOMPARE(node.warnings(), QStringList());
        QCOMPARE(tableText(node.dataset()), expected);
    }
}

// Every kind of node the parser reports, with the cell options off where they hide a difference.
void TestXmlReader::nodeKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("treeToo");

    QTest::newRow("CDATA, comments and instructions below a record")
        << "<r><x><a>t<![CDATA[ c ]]><!--n--><?p.q d?></a></x></r>" << true
        << "a|a.#cdata-section|a.#comment|a.p-q\nt|c|n|d" << true;
    QTest::newRow("nodes of the document element are records")
        << "<r><!--n--><?p d?>text<![CDATA[c]]></r>" << true << "\nn\nd\ntext\nc" << true;
    QTest::newRow("text of white space only is left out")
        << "<r>\n <x>\n  <a> v </a>\n </x>\n</r>" << false << "a\n v " << true;
    QTest::newRow("text pieces joined as they stand")
        << "<r><x><a> one <!--c--> two </a></x></r>" << false << "a|a.#comment\n one  two |c" << true;
    QTest::newRow("prefixes kept, namespaces not resolved")
        << "<r xmlns=\"urn:a\"><x xmlns:p=\"urn:p\" p:a=\"1\"><p:b>2</p:b></x></r>" << true
        << "_p:a|_xmlns:p|p:b\n1|urn:p|2" << true;
    QTest::newRow("declared entities expanded in place")
        << "<!DOCTYPE r [<!ENTITY co \"Pal venor\">]><r><x><a> a &co; b </a></x></r>" << false
        << "a\n a Pal venor b " << true;
    QTest::newRow("declared default attributes left out")
        << "<!DOCTYPE r [<!ATTLIST x d CDATA \"7\">]><r><x><a>1</a></x></r>" << true << "a\n1" << true;
    // Differences from the former read through a document tree.
    QTest::newRow("attribute values normalised")
        << "<r><x a=\" 1&#10;\n\t2 \"/></r>" << false << "_a\n 1\n  2 " << false;
    QTest::newRow("external entity leaves no column")
        << "<!DOCTYPE r [<!ENTITY s SYSTEM \"s.txt\">]><r><x><a>x&s;y</a></x></r>" << true << "a\nxy"
        << false;
}

void TestXmlReader::nodeKinds()
{
    QFETCH(QString, text);
    QFETCH(bool, clean);
    QFETCH(QString, expected);
    QFETCH(bool, treeToo);

    for (const bool documentTree : {false, true}) {
        if (documentTree && !treeToo)
            continue;
        const DocumentTreeRead read(documentTree);
        InputOptions options;
        options.trimWhitespace = clean;
        options.simplifyWhitespace = clean;
        FakeInputContext node;
        readClipboardText(node, FileType::Xml, text, options);
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        QCOMPARE(tableText(node.dataset()), expected);
    }
}

void TestXmlReader::streamReadsAsTheDocumentTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromFile");

    QRandomGenerator random(65);
    for (int i = 0; i < 400; ++i)
        QTest::addRow("random %d", i) << randomXmlDocument(random) << (i % 4 == 0);
    QTest::newRow("entities") << "<!DOCTYPE r [<!ENTITY co \"Pal venor\"><!ENTITY m \"<q>1</q>\">]>"
                                 "<r><x> a &co; b <c>&m;&m;</c></x><x>&co;</x>&co;</r>"
                              << true;
    QTest::newRow("default attributes")
        << "<!DOCTYPE r [<!ATTLIST x d CDATA \"7\">]><r><x><a>1</a></x></r>" << false;
    QTest::newRow("namespaces") << "<r xmlns=\"urn:a\"><x xmlns:p=\"urn:p\" p:a=\"1\"><p:b>2</p:b></x></r>"
                                << false;
    QTest::newRow("cut") << "<r><x><a>1</a></x>" << true;
    QTest::newRow("trailing text") << "<r><x><a>1</a></x></r>tail" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("only declarations") << "<?xml version=\"1.0\"?><!-- c -->" << false;
}

void TestXmlReader::streamReadsAsTheDocumentTree()
{
    QFETCH(QString, text);
    QFETCH(bool, fromFile);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (int variant = 0; variant < 8; ++variant) {
        InputOptions options;
        options.trimWhitespace = variant & 1;
        options.simplifyWhitespace = variant & 1;
        options.jsonArraysAsRows = variant & 2 ? JsonArrayLayout::Long : JsonArrayLayout::Wide;
        options.ignoreEmptyRows = variant & 4;
        const QString tree = xmlReadOutcome(text, options, true, fromFile, folder.path());
        const QString stream = xmlReadOutcome(text, options, false, fromFile, folder.path());
        QVERIFY2(stream == tree,
                 qPrintable(QStringLiteral("variant %1 of\n%2\nstream:\n%3\ntree:\n%4")
                                .arg(variant)
                                .arg(text, stream, tree)));
    }
}

void TestXmlReader::malformedIsAnError_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("mismatched tag") << xmlFixture("malformed.xml") << QString()
                                    << "Error parsing XML: tag mismatch at line 3 column 26";
    QTest::newRow("not XML at all")
        << QString() << "a,b\n1,2"
        << "Error parsing XML: error occurred while parsing element at line 1 column 1";
    // The parser itself would run out of stack on very deep documents.
    const int depth = 200000;
    QTest::newRow("nesting past 1024 levels")
        << QString()
        << "<r><x>" + QString("<a>").repeated(depth) + QString("</a>").repeated(depth) + "</x></r>"
        << "Error parsing XML: too deeply nested at line 1 column 3075";
    QTest::newRow("nested entities past the limit") << xmlFixture("laughs.xml") << QString()
                                                    << "Error parsing XML: '" + xmlFixture("laughs.xml")
            + "' declares entities that expand to more than 10000000 characters.";
    // Each expansion is small enough for the parser; together they make a 100-million-character
    // cell.
    QTest::newRow("flat entity referenced many times")
        << QString()
        << "<!DOCTYPE r [<!ENTITY e \"" + QString(10000, QLatin1Char('x')) + "\">]><r><a><b>"
            + QStringLiteral("&e;").repeated(10000) + "</b></a></r>"
        << "Error parsing XML: 'Clipboard' declares entities that expand to more than 10000000 characters.";
}

void TestXmlReader::malformedIsAnError()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, warning);

    for (const bool documentTree : {true, false}) {
        const DocumentTreeRead read(documentTree);
        FakeInputContext node;
        if (path.isEmpty())
            readClipboardText(node, FileType::Xml, text);
        else
            readFileOfType(node, FileType::Xml, path);
        QCOMPARE(node.status(), NodeStatus::Error);
        QVERIFY(!node.lastPropagate);
        // The stream's parser words its errors in its own way.
        if (documentTree || warning.contains(QLatin1String("declares"))
            || warning.contains(QLatin1String("deeply")))
            QCOMPARE(node.warnings().value(0), warning);
        else
            QVERIFY2(node.warnings().value(0).startsWith(QLatin1String("Error parsing XML: ")),
                     qPrintable(node.warnings().value(0)));
        QVERIFY(node.dataset().hasNoColumns());
        QVERIFY(!node.calls.contains("processDownstreamItems"));
    }
}

void TestXmlReader::entitiesStayContained()
{
    FakeInputContext node;
    readFileOfType(node, FileType::Xml, xmlFixture("external-entity.xml"));
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    const Dataset &dataset = node.dataset();
    QCOMPARE(dataset.headerList().last(), QString("c"));
    QCOMPARE(dataset.cell(RowIndex(0), dataset.lastColumn()), QString("kept"));
    QVERIFY(!dataset.containsText("TOP-SECRET", Qt::CaseInsensitive));
    QFile hostname("/etc/hostname");
    if (hostname.open(QIODevice::ReadOnly)) {
        const QString host = QString::fromUtf8(hostname.readAll()).trimmed();
        QVERIFY(host.isEmpty() || !dataset.containsText(host, Qt::CaseSensitive));
    }
}

void TestXmlReader::declaredEntitiesExpand()
{
    FakeInputContext node;
    readClipboardText(node, FileType::Xml,
                      "<!DOCTYPE r [<!ENTITY co \"Palvenor\"><!ENTITY both \"&co; and &co;\">]>"
                      "<r><row><a>&both;</a><b>&co;</b></row></r>");
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(node.dataset().row(RowIndex(0)), (QStringList {"Palvenor and Palvenor", "Palvenor"}));
}

// Entities that stand for markup, each just small enough for the parser and referenced many
// times, make a large table from a few bytes: it is the table of the document written out, with
// either layout of repeats.
void TestXmlReader::entityMarkupReadsAsWrittenOut_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("arraysAsRows");

    QTest::newRow("records") << "<x><a>1</a></x>"
                             << "<r>"
                             << "</r>" << false;
    QTest::newRow("repeats as columns") << "<a>1</a>"
                                        << "<r><x>"
                                        << "</x></r>" << false;
    QTest::newRow("repeats as rows") << "<a>1</a>"
                                     << "<r><x>"
                                     << "</x></r>" << true;
    QTest::newRow("containers") << "<a><b>2</b></a>"
                                << "<r><x>"
                                << "</x></r>" << true;
}

void TestXmlReader::entityMarkupReadsAsWrittenOut()
{
    QFETCH(QString, markup);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, arraysAsRows);

    const QString value = markup.repeated(4000 / markup.size());
    const int references = 50;
    const QString declared = "<!DOCTYPE r [<!ENTITY e \"" + value + "\">]>" + before
        + QStringLiteral("&e;").repeated(references) + after;
    const QString writtenOut = before + value.repeated(references) + after;
    const auto tableOf = [&](const QString &text) {
        InputOptions options;
        options.jsonArraysAsRows = arraysAsRows ? JsonArrayLayout::Long : JsonArrayLayout::Wide;
        options.ignoreEmptyColumns = true;
        FakeInputContext node;
        readClipboardText(node, FileType::Xml, text, options);
        return node.status() == NodeStatus::UpToDate ? tableText(node.dataset()) : QStringLiteral("not read");
    };
    const QString expected = tableOf(writtenOut);
    QVERIFY(expected.size() > references * value.size() / 10);
    QCOMPARE(tableOf(declared), expected);
}

void TestXmlReader::declaredEncodingIsIgnored_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("expected");

    QTest::newRow("encoding option names it") << "ISO-8859-1" << QString::fromUtf8("name\nJ\xc3\xbcrgen");
    QTest::newRow("automatic reads UTF-8") << "Automatic" << QString::fromUtf8("name\nJ\xef\xbf\xbdrgen");
}

void TestXmlReader::declaredEncodingIsIgnored()
{
    QFETCH(QString, encoding);
    QFETCH(QString, expected);

    FakeInputContext node;
    readFileOfType(node, FileType::Xml, xmlFixture("latin1.xml"), encoding);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(tableText(node.dataset()), expected);
}

void TestXmlReader::progressAndCleanUp()
{
    // 500 records of two elements: 1500 tree nodes in 500 trees, deleted one by one; the
    // serials count on over the records, so the walk passes nodes 0 and 1000 only, each reported
    // as the share of the text read by then.
    QString text = QStringLiteral("<rows>");
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("<row><a>%1</a></row>").arg(i);
    text += QStringLiteral("</rows>");

    const qint64 nodesBefore = DataTreeNode::nodeCount();
    FakeInputContext node;
    readClipboardText(node, FileType::Xml, text);
    QCOMPARE(node.dataset().rowCount(), 500);
    QCOMPARE(node.fractions.size(), 2);
    QVERIFY(node.fractions.first() >= 0.0 && node.fractions.first() < node.fractions.last());
    QVERIFY(node.fractions.last() <= 1.0);
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);
}

void TestXmlReader::allocationFailure()
{
    const qint64 nodesBefore = DataTreeNode::nodeCount();
    const AllocationFailure failure(3);
    FakeInputContext node;
    InputOptions options;
    readFileOfType(node, FileType::Xml, xmlFixture("external-entity.xml"), options);
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(node.lastPropagate);
    QCOMPARE(
        node.warnings(),
        QStringList {QString("'%1' is too big for Morvane to read.").arg(xmlFixture("external-entity.xml"))});
    QVERIFY(!node.dataset().hasRows());
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);
    QVERIFY(!node.calls.contains("watchFile " + xmlFixture("external-entity.xml")));
}

// The fixture's eight groups of ten repeated elements, read as rows, ask for 10^8 rows: the real
// ceiling, set a little above what the process holds, refuses them before they are made, while
// four groups (10,000 rows) fit under it.
void TestXmlReader::multipliedRowsMeetTheCeiling()
{
    const LowMemoryCeiling ceiling(0.05);
    const qint64 nodesBefore = DataTreeNode::nodeCount();
    InputOptions options;
    options.jsonArraysAsRows = JsonArrayLayout::Long;
    FakeInputContext refused;
    readFileOfType(refused, FileType::Xml, xmlFixture("multiplying-elements.xml"), options);
    QCOMPARE(refused.status(), NodeStatus::Error);
    QVERIFY(refused.lastPropagate);
    QCOMPARE(refused.warnings().size(), 1);
    QVERIFY2(
        refused.warnings().first().startsWith(multipliedRowsRefusal(xmlFixture("multiplying-elements.xml"))),
        qPrintable(refused.warnings().first()));
    QVERIFY(!refused.dataset().hasRows());
    QCOMPARE(DataTreeNode::nodeCount(), nodesBefore);

    FakeInputContext fits;
    readClipboardText(fits, FileType::Xml, recordWithGroups(4), options);
    QCOMPARE(fits.status(), NodeStatus::UpToDate);
    QCOMPARE(fits.dataset().rowCount(), 10000);
}

// Repeated elements multiply rows without adding tree nodes: the item's run-limit check must
// still be called while the rows grow, not only at every thousandth node.
void TestXmlReader::runLimitsAreCheckedWhileRowsMultiply()
{
    // The same nodes read as columns make one row: the reports beyond theirs come from the rows.
    FakeInputContext columns;
    readClipboardText(columns, FileType::Xml, recordWithGroups(4));
    QCOMPARE(columns.dataset().rowCount(), 1);
    FakeInputContext rows;
    InputOptions options;
    options.jsonArraysAsRows = JsonArrayLayout::Long;
    readClipboardText(rows, FileType::Xml, recordWithGroups(4), options);
    QCOMPARE(rows.dataset().rowCount(), 10000);
    QVERIFY2(
        rows.fractions.size() > columns.fractions.size(),
        qPrintable(QStringLiteral("%1 against %2").arg(rows.fractions.size()).arg(columns.fractions.size())));
}

MORVANE_TEST(TestXmlReader)
#include "test_xmlreader.moc"
