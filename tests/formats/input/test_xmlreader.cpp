#include "core/runcontext.h"
#include "core/textutil.h"
#include "formats/datatree.h"
#include "formats/input/xmlreader.h"
#include "formats/input/xmlrecordbatch.h"
#include "pipereading.h"
#include "testdatadir.h"
#include "testregistry.h"
#include "treereadhelpers.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

#include <optional>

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

// The reading options that change the texts and rows of a read, in each combination.
QList<InputOptions> xmlReadingOptions()
{
    QList<InputOptions> all;
    for (int mask = 0; mask < 8; ++mask) {
        InputOptions options;
        options.jsonArraysAsRows = mask & 1 ? JsonArrayLayout::Long : JsonArrayLayout::Wide;
        options.trimWhitespace = mask & 2;
        options.simplifyWhitespace = mask & 2;
        options.ignoreEmptyRows = mask & 4;
        all.append(options);
    }
    return all;
}

// A file that counts the bytes read from it.
class CountedFile : public QFile
{
public:
    using QFile::QFile;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 read = QFile::readData(data, size);
        bytesRead += std::max<qint64>(read, 0);
        return read;
    }
};

// What a read of text left: its status, width, table and warnings; every record through its tree
// when asked. With a path, the text is that file's, read a piece at a time, and bytesRead what
// was read of it.
QString xmlReadResult(const QString &text, InputOptions options, bool everyRecordAsTree,
                      const QString &path = QString(), bool *inBatches = nullptr, qint64 *bytesRead = nullptr)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.fileType = FileType::Xml;
    source.text = text;
    FakeInputContext node;
    InputReader reader(options, source, node);
    XmlReader xml(reader);
    xml.setEveryRecordAsTree(everyRecordAsTree);
    bool read = false;
    if (path.isEmpty()) {
        read = xml.read(text);
    } else {
        CountedFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        read = xml.read(stream, file.size());
        if (inBatches)
            *inBatches = xml.readLastInBatches();
        if (bytesRead)
            *bytesRead = file.bytesRead;
    }
    return QStringLiteral("%1, %2 columns\n%3\n%4")
        .arg(read)
        .arg(node.dataset().columnCount())
        .arg(tableText(node.dataset()), node.warnings().join(QLatin1Char('\n')));
}

// The path of a file in folder holding text as UTF-8, or empty when it could not be written.
QString writtenXmlFile(const QTemporaryDir &folder, const QString &text)
{
    const QString path = folder.filePath(QStringLiteral("rows.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

// A document of records of every kind, some flat and some not, drawn from a fixed seed.
QString mixedRecords(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const QStringList names {"a", "b", "c", "a.b", "a-b", "_c", "p:d"};
    const QStringList values {"", "1", " two  words ", "x&amp;y", "line\nbreak", "tab\there", "\u00e9t\u00e9",
                              "\U0001F600", "&lt;tag&gt;"};
    // What a record holds, %1 a name, %2 a value and %3 the record's number: the last form alone
    // keeps a record flat.
    const QStringList memberForms {"<%1 k=\"%2\">%2</%1>", "<%1><n>%2</n>%2</%1>", "<%1>%2<![CDATA[ c ]]>%2</%1>",
                                   "<%1>%2<!-- c -->%2</%1>", "<%1/>", "text %2", "<?pi %3?>", "<%1>%2</%1>\n "};
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<rows>\n");
    for (int i = 0; i < count; ++i) {
        const int kind = random.bounded(14);
        QString record;
        const int members = random.bounded(5);
        for (int m = 0; m < members; ++m) {
            const QString name = names.at(random.bounded(names.size()));
            const QString value = values.at(random.bounded(values.size()));
            // Records of the first kinds stop being flat often, the others seldom.
            const int form = std::min(int(random.bounded(kind < 4 ? 12 : 40)), int(memberForms.size()) - 1);
            record += QString(memberForms.at(form))
                          .replace(QLatin1String("%1"), name)
                          .replace(QLatin1String("%2"), value)
                          .replace(QLatin1String("%3"), QString::number(i));
        }
        if (kind == 13)
            text += QStringLiteral("<row id=\"%1\">%2</row>\n").arg(i).arg(record);
        else
            text += QStringLiteral("<row>%1</row>\n").arg(record);
    }
    return text + QStringLiteral("</rows>\n");
}

// Files read in batches of records on threads from any size on, for a test's life.
class XmlBatchReading
{
public:
    XmlBatchReading(int batchCharacters, int threads)
        : m_before(RunContext::current().parallelReading)
    {
        RunContext::ParallelReading &reading = RunContext::current().parallelReading;
        reading.minimumBytes = 0;
        reading.threads = threads;
        reading.xmlBatchCharacters = batchCharacters;
    }
    ~XmlBatchReading() { RunContext::current().parallelReading = m_before; }

private:
    const RunContext::ParallelReading m_before;
};

// Flat records with texts of several words, some written through references, long enough that
// the pieces the file is read in end inside texts.
QString flatRecords(int count)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<rows>\n");
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("  <row><id>%1</id><name> first  %1 &amp; second\t%1 </name>"
                               "<note>\u00e9t\u00e9 \U0001F600 %2 w o r d s  o f  s o m e  l e n g t h</note><e/></row>\n")
                    .arg(i)
                    .arg(i * 7);
    }
    return text + QStringLiteral("</rows>\n");
}

// Records whose one value ends in a character outside the Basic Multilingual Plane with its high
// half on the last unit of one of the reader's pieces of 16,384 units: in the text of the record's
// member, or in an attribute of the record. values are the values as written.
QString pairsOnPieceEnds(bool inAttribute, QStringList &values)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<rows>\n");
    for (int piece = 1; piece <= 2; ++piece) {
        text += inAttribute ? QStringLiteral("<x k=\"") : QStringLiteral("<x><a>");
        const QString value
            = QString(piece * 16384 - 1 - text.size(), QLatin1Char('x')) + QStringLiteral("\U0001F600");
        values.append(value);
        text += value + (inAttribute ? QStringLiteral("\"/>\n") : QStringLiteral("</a></x>\n"));
    }
    return text + QStringLiteral("</rows>\n");
}

// All that a parse of a batch of records left, for comparing two parses.
QString batchResult(XmlRecordBatch &batch)
{
    QStringList lines {QStringLiteral("flat %1, in name order %2, blank record %3, widest %4")
                           .arg(batch.isFlat())
                           .arg(batch.inNameOrder())
                           .arg(batch.hasBlankRecord())
                           .arg(batch.widestRecord())};
    size_t first = 0;
    for (size_t record = 0; record < batch.recordEnds().size(); ++record) {
        QString line = QStringLiteral("ends at %1, %2 cells:").arg(batch.recordTextEnd(record)).arg(batch.rowWidth(record));
        for (size_t member = first; member < batch.recordEnds()[record]; ++member)
            line += QStringLiteral(" %1=[%2]")
                        .arg(batch.names().text(batch.members()[member].name).toString(),
                             batch.valueText(member).toString());
        first = batch.recordEnds()[record];
        lines.append(line);
    }
    const TextBlock rows = batch.takeRows();
    QStringList cells;
    for (int cell = 0; cell < rows.cellCount(); ++cell)
        cells.append(rows.cell(cell).toString());
    lines.append(cells.join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n'));
}

enum class PieceRoute { WholeText, File, FileInBatches, Utf16File, Utf16FileInBatches, Pipe };

} // namespace

class TestXmlReader : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void nodeKinds_data();
    void nodeKinds();
    void fileReadInPieces();
    void pairAcrossPieces_data();
    void pairAcrossPieces();
    void flatRecordsReadAsTheirTrees_data();
    void flatRecordsReadAsTheirTrees();
    void mixedRecordsReadAsTheirTrees();
    void batchesReadAsOnePiece_data();
    void batchesReadAsOnePiece();
    void invalidBytesCountedOnce_data();
    void invalidBytesCountedOnce();
    void plainParseReadsAsTheGeneralOne_data();
    void plainParseReadsAsTheGeneralOne();
    void batchesStopWhereTheRestIsRead_data();
    void batchesStopWhereTheRestIsRead();
    void batchedReadEndsInOrder_data();
    void batchedReadEndsInOrder();
    void malformedIsAnError_data();
    void malformedIsAnError();
    void entitiesStayContained();
    void declaredEntitiesExpand();
    void entityMarkupReadsAsWrittenOut_data();
    void entityMarkupReadsAsWrittenOut();
    void declaredEncodingIsIgnored_data();
    void declaredEncodingIsIgnored();
    void progressAndCleanUp_data();
    void progressAndCleanUp();
    void allocationFailure();
    void multipliedRowsMeetTheCeiling();
    void longTextMeetsTheCeiling_data();
    void longTextMeetsTheCeiling();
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

// Every kind of node the parser reports, with the cell options off where they would hide what is
// kept. The former read through a document tree kept line breaks in attribute values and gave an
// unloaded external entity an empty column.
void TestXmlReader::nodeKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CDATA, comments and instructions below a record")
        << "<r><x><a>t<![CDATA[ c ]]><!--n--><?p.q d?></a></x></r>" << true
        << "a|a.#cdata-section|a.#comment|a.p-q\nt|c|n|d";
    QTest::newRow("nodes of the document element are records")
        << "<r><!--n--><?p d?>text<![CDATA[c]]></r>" << true << "\nn\nd\ntext\nc";
    QTest::newRow("text of white space only is left out")
        << "<r>\n <x>\n  <a> v </a>\n </x>\n</r>" << false << "a\n v ";
    QTest::newRow("text pieces joined as they stand")
        << "<r><x><a> one <!--c--> two </a></x></r>" << false << "a|a.#comment\n one  two |c";
    QTest::newRow("prefixes kept, namespaces not resolved")
        << "<r xmlns=\"urn:a\"><x xmlns:p=\"urn:p\" p:a=\"1\"><p:b>2</p:b></x></r>" << true
        << "_p:a|_xmlns:p|p:b\n1|urn:p|2";
    QTest::newRow("declared entities expanded in place")
        << "<!DOCTYPE r [<!ENTITY co \"Pal venor\">]><r><x><a> a &co; b </a></x></r>" << false
        << "a\n a Pal venor b ";
    QTest::newRow("declared default attributes left out")
        << "<!DOCTYPE r [<!ATTLIST x d CDATA \"7\">]><r><x><a>1</a></x></r>" << true << "a\n1";
    QTest::newRow("attribute values normalised")
        << "<r><x a=\" 1&#10;\n\t2 \"/></r>" << false << "_a\n 1\n  2 ";
    QTest::newRow("external entity leaves no column")
        << "<!DOCTYPE r [<!ENTITY s SYSTEM \"s.txt\">]><r><x><a>x&s;y</a></x></r>" << true << "a\nxy";
}

void TestXmlReader::nodeKinds()
{
    QFETCH(QString, text);
    QFETCH(bool, clean);
    QFETCH(QString, expected);

    InputOptions options;
    options.trimWhitespace = clean;
    options.simplifyWhitespace = clean;
    FakeInputContext node;
    readClipboardText(node, FileType::Xml, text, options);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(tableText(node.dataset()), expected);
}

// A file is parsed a piece at a time: records cut at the ends of pieces read as the whole text does.
void TestXmlReader::fileReadInPieces()
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<rows>\n");
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("  <row n=\"%1\"><a>\u00e9t\u00e9 %1</a><!-- c --><b><c>%2</c></b></row>\n")
                    .arg(i)
                    .arg(i * 7);
    text += QStringLiteral("</rows>\n");
    QTemporaryDir folder;
    const QString path = writtenXmlFile(folder, text);
    QVERIFY(!path.isEmpty());

    FakeInputContext fromFile;
    readFileOfType(fromFile, FileType::Xml, path);
    QCOMPARE(fromFile.status(), NodeStatus::UpToDate);
    QCOMPARE(fromFile.dataset().rowCount(), 4000);
    FakeInputContext pasted;
    readClipboardText(pasted, FileType::Xml, text);
    QCOMPARE(tableText(fromFile.dataset()), tableText(pasted.dataset()));
    QCOMPARE(fromFile.dataset().row(RowIndex(3999)),
             (QStringList {"3999", QString::fromUtf8("\xc3\xa9t\xc3\xa9 3999"), "c", "", "27993"}));
}

void TestXmlReader::pairAcrossPieces_data()
{
    QTest::addColumn<bool>("inAttribute");
    QTest::addColumn<int>("route");

    const QList<QPair<const char *, PieceRoute>> routes {
        {"whole text", PieceRoute::WholeText},
        {"file", PieceRoute::File},
        {"file in batches", PieceRoute::FileInBatches},
        {"UTF-16 file", PieceRoute::Utf16File},
        {"UTF-16 file in batches", PieceRoute::Utf16FileInBatches},
        {"pipe", PieceRoute::Pipe}};
    for (const bool inAttribute : {false, true}) {
        for (const auto &route : routes)
            QTest::addRow("%s, %s", inAttribute ? "attribute" : "element text", route.first)
                << inAttribute << int(route.second);
    }
}

// A character whose surrogate pair meets the end of a piece of the text handed to the parser
// reads as itself, however the text comes.
void TestXmlReader::pairAcrossPieces()
{
    QFETCH(bool, inAttribute);
    QFETCH(int, route);

    QStringList values;
    const QString text = pairsOnPieceEnds(inAttribute, values);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows.xml"));
    QFile file(path);
    const bool utf16
        = PieceRoute(route) == PieceRoute::Utf16File || PieceRoute(route) == PieceRoute::Utf16FileInBatches;
    const QByteArray bytes = utf16 ? QTextCodec::codecForName("UTF-16LE")->fromUnicode(text) : text.toUtf8();
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    FakeInputContext node;
    InputOptions options;
    switch (PieceRoute(route)) {
    case PieceRoute::WholeText:
        readClipboardText(node, FileType::Xml, text);
        break;
    case PieceRoute::File:
        readFileOfType(node, FileType::Xml, path);
        break;
    case PieceRoute::Utf16File:
        readFileOfType(node, FileType::Xml, path, QStringLiteral("UTF-16LE"));
        break;
    case PieceRoute::FileInBatches:
    case PieceRoute::Utf16FileInBatches: {
        const XmlBatchReading batches(100, 3);
        readFileOfType(node, FileType::Xml, path,
                       utf16 ? QStringLiteral("UTF-16LE") : QStringLiteral("Automatic"));
        // Records with attributes are read again in one piece.
        bool batched = inAttribute;
        if (!utf16) {
            xmlReadResult(text, options, false, path, &batched);
            QCOMPARE(batched, !inAttribute);
        }
        break;
    }
    case PieceRoute::Pipe:
        QVERIFY(
            readThroughPipe(node, options, folder.filePath(QStringLiteral("pipe")), FileType::Xml, bytes));
        break;
    }
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QCOMPARE(tableText(node.dataset()),
             (QStringList {inAttribute ? QStringLiteral("_k") : QStringLiteral("a")} + values)
                 .join(QLatin1Char('\n')));
}

// A flat record goes straight into its row, any other through its tree, which it becomes where
// it stops being flat: each gives the rows its tree gives, under every option that shapes them.
void TestXmlReader::flatRecordsReadAsTheirTrees_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("flat records") << "<r>\n <x><a>1</a><b> two </b></x>\n <x><b>3</b><a/><c>4</c></x>\n</r>";
    QTest::newRow("records without elements") << "<r><x/><x></x><x><a></a></x><x>\n</x><x><a>1</a></x></r>";
    QTest::newRow("attribute on a record") << "<r><x><a>1</a></x><x k=\"v\"><a>2</a></x></r>";
    QTest::newRow("attribute on a member") << "<r><x><a>1</a><b k=\"v\">2</b><c>3</c></x></r>";
    QTest::newRow("nested member") << "<r><x><a>1</a><b>2<c>3</c>4</b><d>5</d></x></r>";
    QTest::newRow("text of a record after its members") << "<r><x><a>1</a>text<b>2</b></x><x><a>3</a></x></r>";
    QTest::newRow("CDATA, comment and instruction in members")
        << "<r><x><a>1<![CDATA[c]]>2</a></x><x><a>1<!--c-->2</a></x><x><a>1</a><?p d?></x></r>";
    QTest::newRow("repeats") << "<r><x><t>1</t><u>2</u><t>3</t><t>4</t></x><x><t></t><t>5</t></x></r>";
    QTest::newRow("names meeting in one column") << "<r><x><a.b>1</a.b><a-b>2</a-b><_c>3</_c><c>4</c></x></r>";
    QTest::newRow("text in pieces") << "<r><x><a> one &amp; two\t\n three </a><b>&#x1F600;</b></x></r>";
    QTest::newRow("empty cells only") << "<r><x><a></a><b> </b></x><x><a>1</a></x></r>";
    QTest::newRow("mixed") << mixedRecords(300, 7);
}

void TestXmlReader::flatRecordsReadAsTheirTrees()
{
    QFETCH(QString, text);

    for (const InputOptions &options : xmlReadingOptions())
        QCOMPARE(xmlReadResult(text, options, false), xmlReadResult(text, options, true));
}

// Records of every kind in a file read a piece at a time, cut anywhere, read as the whole text
// read through trees.
void TestXmlReader::mixedRecordsReadAsTheirTrees()
{
    const QString text = mixedRecords(5000, 11);
    // Many pieces' worth.
    QVERIFY2(text.size() > 100000, qPrintable(QString::number(text.size())));
    QTemporaryDir folder;
    const QString path = writtenXmlFile(folder, text);
    QVERIFY(!path.isEmpty());
    for (const InputOptions &options : xmlReadingOptions())
        QCOMPARE(xmlReadResult(text, options, false, path), xmlReadResult(text, options, true));
}

// A file of flat records is parsed in batches of whole records on threads, cut at any size; a
// document that is anything else is read again in one piece. Either way the rows and warnings
// are those of the reading in one piece.
void TestXmlReader::batchesReadAsOnePiece_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inBatches");

    const QString many = flatRecords(40).remove(QLatin1String("</rows>\n"));
    QTest::newRow("flat records across batches and pieces") << flatRecords(1500) << true;
    QTest::newRow("prologue, white space and empty records")
        << "<?xml version=\"1.0\"?>\n<!-- c - d -->\n<?pi x?>\n<r a=\"1>2\" b='/>'>\n <x><a>1</a></x>\n\n\t<x/>"
           "<x></x><x> </x>\n<x><a> </a><b/></x></r >\n \n"
        << true;
    QTest::newRow("empty rows among others") << "<r><x><a></a><b> </b></x><x><a>1</a></x><x/></r>" << true;
    QTest::newRow("CR LF across batches and pieces")
        << flatRecords(1500).replace(QLatin1String("\n"), QLatin1String("\r\n")).replace(QLatin1Char('\t'), "\r\n")
        << true;
    QTest::newRow("names in another order, fewer and more of them, in later records")
        << many + "<row><note>n</note><id>1</id></row><row><e/><id>2</id></row><row><z>3</z></row>"
                  "<row><id>4</id><name>m</name><note/><e>5</e><y>6</y></row>" + many.section(QLatin1String("<rows>\n"), 1)
                  + "</rows>\n"
        << true;
    QTest::newRow("members left out of some records")
        << many + "<row><id>1</id><note>x</note></row><row><name>y</name></row><row><e/></row>"
                + many.section(QLatin1String("<rows>\n"), 1) + "</rows>\n"
        << true;
    QTest::newRow("names meeting in one column across records")
        << "<r><x><a.b>1</a.b><c>2</c></x><x><a-b>3</a-b><_c>4</_c></x></r>" << true;
    QTest::newRow("attribute with '>' on a record") << "<r><x><a>1</a></x><x k=\"a>b\"><a>2</a></x></r>" << false;
    QTest::newRow("attribute on a member") << "<r><x><a k='>'>1</a></x></r>" << false;
    QTest::newRow("comment between records") << "<r><x><a>1</a></x><!-- c --><x><a>2</a></x></r>" << false;
    QTest::newRow("instruction between records") << "<r><x><a>1</a></x><?p d?><x><a>2</a></x></r>" << false;
    QTest::newRow("CDATA in a member") << "<r><x><a>1<![CDATA[ <c> ]]>2</a></x></r>" << false;
    QTest::newRow("text between records") << "<r><x><a>1</a></x>text<x><a>2</a></x></r>" << false;
    QTest::newRow("document type") << "<!DOCTYPE r [<!ATTLIST x k CDATA \"d\">]><r><x><a>1</a></x></r>" << false;
    QTest::newRow("undeclared entity") << "<r><x><a>&e;</a></x></r>" << false;
    QTest::newRow("nested record late") << many + "<row><a><b>1</b></a></row></rows>" << false;
    QTest::newRow("repeated member late") << many + "<row><t>1</t><t>2</t></row></rows>" << false;
    QTest::newRow("mismatched tag late") << many + "<row><a>1</b></row></rows>" << false;
    QTest::newRow("cut off late") << many + "<row><a>1</a></row>" << false;
    QTest::newRow("wrong end of the document") << many + "</rowz>" << false;
    QTest::newRow("content after the document") << many + "</rows><x/>" << false;
    QTest::newRow("comment after the document") << many + "</rows><!-- c -->" << false;
    QTest::newRow("empty document element") << "<r/>" << false;
    QTest::newRow("mixed") << mixedRecords(300, 7) << false;
}

void TestXmlReader::batchesReadAsOnePiece()
{
    QFETCH(QString, text);
    QFETCH(bool, inBatches);

    QTemporaryDir folder;
    const QString path = writtenXmlFile(folder, text);
    QVERIFY(!path.isEmpty());
    for (const InputOptions &options : xmlReadingOptions()) {
        const QString expected = xmlReadResult(text, options, false, path);
        for (const int batchCharacters : {1, 100, 5000}) {
            for (const int threads : {1, 3}) {
                const XmlBatchReading batches(batchCharacters, threads);
                bool batched = !inBatches;
                QCOMPARE(xmlReadResult(text, options, false, path, &batched), expected);
                QCOMPARE(batched, inBatches);
            }
        }
    }
}

// Bytes that are not UTF-8 read as the decoder reads them, cut anywhere, and are counted once,
// whether the records are parsed in batches or in one piece.
void TestXmlReader::invalidBytesCountedOnce_data()
{
    QTest::addColumn<int>("batchCharacters");
    QTest::addColumn<QString>("encoding");

    QTest::newRow("in one piece") << 0 << "Automatic";
    QTest::newRow("in batches") << 100 << "Automatic";
    QTest::newRow("in batches, encoding named") << 100 << "UTF-8";
}

void TestXmlReader::invalidBytesCountedOnce()
{
    QFETCH(int, batchCharacters);
    QFETCH(QString, encoding);

    QByteArray bytes = flatRecords(3000).toUtf8();
    // A mark at the start, bad bytes in a text early and late, and a sequence cut at the end of a
    // text.
    bytes.prepend("\xEF\xBB\xBF");
    bytes.insert(bytes.indexOf("<id>7</id>") + 4, "\xFF\xE2\x82 \xED\xA0\x80");
    bytes.insert(bytes.indexOf("<id>2900</id>") + 4, "a\xE2\x82");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    std::optional<XmlBatchReading> batches;
    if (batchCharacters > 0)
        batches.emplace(batchCharacters, 3);
    FakeInputContext fromFile;
    readFileOfType(fromFile, FileType::Xml, path, encoding);
    FakeInputContext fromText;
    readClipboardText(fromText, FileType::Xml, QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(fromFile.status(), NodeStatus::UpToDate);
    QCOMPARE(fromFile.dataset().rowCount(), 3000);
    QCOMPARE(tableText(fromFile.dataset()), tableText(fromText.dataset()));
    QStringList warnings = fromFile.warnings();
    QCOMPARE(warnings.removeAll(invalidUtf8Warning(invalidUtf8Count(bytes.constData(), bytes.size()), path)),
             encoding == QLatin1String("Automatic") ? 1 : 0);
    QCOMPARE(warnings, fromText.warnings());
}

// Records of bare names and texts of characters and references are parsed without the general
// parser; anything else is left to it. Either way a batch holds what the general parser makes of
// it, in pieces cut anywhere but inside a pair of surrogates.
void TestXmlReader::plainParseReadsAsTheGeneralOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");

    QTest::newRow("flat records") << "\n <x><a>1</a><b> two  words </b></x>\n<x><b>3</b><a/><c>4</c></x>\n" << true;
    QTest::newRow("references and line ends")
        << "<x><a> one &amp; two\r\n three\r</a><b>&#x1F600;&#65;&#0066;&#x5d;&lt;&gt;&quot;&apos;</b>"
           "<c>\U0001F600 \u00e9\t\n</c></x>\r\n"
        << true;
    QTest::newRow("white space alone and references to it")
        << "<x><a> \t\r\n </a><b>&#x20;</b><c> &#33; </c><d>&#13;</d></x>" << false;
    QTest::newRow("records without members") << "<x/><x></x><x> \r\n</x><x><a/></x>" << true;
    QTest::newRow("white space in tags") << "<x ><a\n>1</a ><b />\r\n</x\t>" << true;
    QTest::newRow("names in another order, fewer and more")
        << "<x><a>1</a><b>2</b></x><x><b>3</b></x><x><c>4</c><a>5</a></x><x><a.b>6</a.b><_c>7</_c></x>" << true;
    QTest::newRow("brackets and '>' in text") << "<x><a>a]b]]c > d]</a></x>" << true;
    QTest::newRow("']]>' in text") << "<x><a>a]]>b</a></x>" << false;
    QTest::newRow("undeclared entity") << "<x><a>&e;</a></x>" << false;
    QTest::newRow("reference not ended") << "<x><a>&amp</a></x>" << false;
    QTest::newRow("references past the characters")
        << "<x><a>&#;</a></x><x><a>&#x;</a></x><x><a>&#xD800;</a></x><x><a>&#x110000;</a></x>" << false;
    QTest::newRow("control character") << "<x><a>\x01</a></x>" << false;
    QTest::newRow("noncharacter") << QStringLiteral("<x><a>a\uFFFEb</a></x>") << false;
    QTest::newRow("half a pair") << QStringLiteral("<x><a>a") + QChar(0xD83D) + QStringLiteral("b</a></x>") << false;
    QTest::newRow("attribute") << "<x><a>1</a></x><x k='v'><a>2</a></x>" << false;
    QTest::newRow("nested member") << "<x><a><b>1</b></a></x>" << false;
    QTest::newRow("prefixed and other names") << "<x><p:a>1</p:a><\u00e9>2</\u00e9></x>" << false;
    QTest::newRow("mismatched tag") << "<x><a>1</b></x>" << false;
    QTest::newRow("text between records") << "<x/>t<x/>" << false;
    QTest::newRow("comment in a record") << "<x><!-- c --><a>1</a></x>" << false;
    QTest::newRow("end of the document element") << "<x><a>1</a></x></r>" << false;
    QTest::newRow("record cut off") << "<x><a>1</a>" << false;
}

void TestXmlReader::plainParseReadsAsTheGeneralOne()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);

    for (const int pieceLength : {0, 1, 3}) {
        std::vector<qsizetype> pieceEnds;
        for (qsizetype end = pieceLength; pieceLength > 0 && end < text.size(); end += pieceLength) {
            if (text.at(end - 1).isHighSurrogate())
                ++end;
            pieceEnds.push_back(end);
        }
        for (const bool cleaned : {false, true}) {
            XmlRecordBatch general;
            general.text = text;
            general.pieceEnds = pieceEnds;
            general.parseGenerally(cleaned, cleaned);
            XmlRecordBatch batch;
            batch.text = text;
            batch.pieceEnds = pieceEnds;
            batch.parse(cleaned, cleaned);
            QCOMPARE(batch.parsedPlainly(), plain);
            QCOMPARE(batchResult(batch), batchResult(general));
        }
    }
}

void TestXmlReader::batchesStopWhereTheRestIsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOnce");

    const QString many = flatRecords(2000).remove(QLatin1String("</rows>\n"));
    QTest::newRow("nested record at the end") << many + "<row><a><b>1</b></a></row></rows>\n" << true;
    QTest::newRow("nested records from the middle on")
        << many + mixedRecords(300, 5).section(QLatin1String("<rows>\n"), 1) << true;
    QTest::newRow("repeated member at the end") << many + "<row><t>1</t><t>2</t></row></rows>\n" << true;
    QTest::newRow("attribute at the end") << many + "<row k=\"v\"><a>1</a></row></rows>\n" << true;
    QTest::newRow("text between records at the end") << many + "text<row><a>1</a></row></rows>\n" << true;
    // The error is told where the document is read from the start finds it.
    QTest::newRow("mismatched tag at the end") << many + "<row><a>1</b></row></rows>\n" << false;
    QTest::newRow("cut off") << many + "<row><a>1</a></row>" << false;
}

// Where the batches meet what is not a flat record, the reading in one piece goes on from there,
// after the rows they placed, with the rows and warnings of the reading in one piece from the
// start; only a malformed document is read again from the start.
void TestXmlReader::batchesStopWhereTheRestIsRead()
{
    QFETCH(QString, text);
    QFETCH(bool, readOnce);

    QTemporaryDir folder;
    const QString path = writtenXmlFile(folder, text);
    QVERIFY(!path.isEmpty());
    const qint64 size = QFileInfo(path).size();
    for (const InputOptions &options : xmlReadingOptions()) {
        const QString expected = xmlReadResult(text, options, false, path);
        for (const int batchCharacters : {100, 5000}) {
            for (const int threads : {1, 3}) {
                const XmlBatchReading batches(batchCharacters, threads);
                bool batched = true;
                qint64 bytesRead = 0;
                QCOMPARE(xmlReadResult(text, options, false, path, &batched, &bytesRead), expected);
                QVERIFY(!batched);
                QCOMPARE(bytesRead <= size, readOnce);
            }
        }
    }
}

void TestXmlReader::batchedReadEndsInOrder_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("out of memory while placing records") << true;
    QTest::newRow("stopped at a progress report") << false;
}

// Running out of memory or being stopped while batches are parsed ends the read as it ends the
// reading in one piece.
void TestXmlReader::batchedReadEndsInOrder()
{
    QFETCH(bool, outOfMemory);
    QTemporaryDir folder;
    const QString path = writtenXmlFile(folder, flatRecords(20000));
    QVERIFY(!path.isEmpty());
    const XmlBatchReading batches(1000, 3);
    int rows = 0;
    RunContext::current().allocationProbe = [&] {
        if (outOfMemory && ++rows == 5000)
            throw std::bad_alloc();
    };
    struct Stop
    {
    };
    FakeInputContext node;
    if (!outOfMemory)
        node.onFraction = [](double fraction) {
            if (fraction > 0.5)
                throw Stop();
        };
    bool stopped = false;
    try {
        readFileOfType(node, FileType::Xml, path);
    } catch (const Stop &) {
        stopped = true;
    }
    RunContext::current().allocationProbe = nullptr;
    QCOMPARE(stopped, !outOfMemory);
    if (outOfMemory) {
        QCOMPARE(node.status(), NodeStatus::Error);
        QVERIFY(!node.dataset().hasRows());
        QCOMPARE(node.warnings(), QStringList {QStringLiteral("'%1' is too big for Morvane to read.").arg(path)});
    } else {
        QVERIFY(!node.calls.contains(QStringLiteral("processingEnd")));
        QVERIFY(node.dataset().rowCount() < 20000);
    }
}

void TestXmlReader::malformedIsAnError_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("mismatched tag")
        << xmlFixture("malformed.xml") << QString()
        << "Error parsing XML: Opening and ending tag mismatch at line 3 column 26";
    QTest::newRow("not XML at all") << QString() << "a,b\n1,2"
                                    << "Error parsing XML: Start tag expected at line 1 column 1";
    QTest::newRow("cut off") << QString() << "<r><x><a>1</a></x>"
                             << "Error parsing XML: Premature end of document at line 1 column 18";
    QTest::newRow("text after the document element")
        << QString() << "<r><x><a>1</a></x></r>tail"
        << "Error parsing XML: Extra content at end of document at line 1 column 23";
    // The parser's own text leaves out the character it could not take.
    QTest::newRow("control character in a value")
        << QString() << QStringLiteral("<r><x><a>1\u0001</a></x></r>")
        << "Error parsing XML: Unexpected byte 0x01 at line 1 column 11";
    QTest::newRow("control character in a tag")
        << QString() << QStringLiteral("<r><x \u001fa='1'/></r>")
        << "Error parsing XML: Expected '>' or '/', but got byte 0x1F at line 1 column 7";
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

    FakeInputContext node;
    if (path.isEmpty())
        readClipboardText(node, FileType::Xml, text);
    else
        readFileOfType(node, FileType::Xml, path);
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(!node.lastPropagate);
    QCOMPARE(node.warnings().value(0), warning);
    QVERIFY(node.dataset().hasNoColumns());
    QVERIFY(!node.calls.contains("processDownstreamItems"));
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

void TestXmlReader::progressAndCleanUp_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("count");

    // Flat records report at every thousandth record; records read as trees at every thousandth
    // node, their serials counting on over the records: four nodes a record, so nodes 0 and
    // 1000 only. Each report is the share of the text read by then.
    QTest::newRow("flat records") << "<row><a>%1</a></row>" << 1500;
    QTest::newRow("records read as trees") << "<row n=\"%1\"><a>%1</a></row>" << 500;
}

void TestXmlReader::progressAndCleanUp()
{
    QFETCH(QString, record);
    QFETCH(int, count);

    QString text = QStringLiteral("<rows>");
    for (int i = 0; i < count; ++i)
        text += record.arg(i);
    text += QStringLiteral("</rows>");

    const qint64 nodesBefore = DataTreeNode::nodeCount();
    FakeInputContext node;
    readClipboardText(node, FileType::Xml, text);
    QCOMPARE(node.dataset().rowCount(), count);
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

void TestXmlReader::longTextMeetsTheCeiling_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("batches");
    QTest::addColumn<bool>("fits");
    for (const bool batches : {false, true}) {
        const char *way = batches ? "in batches" : "in one piece";
        QTest::addRow("2,000,000 characters %s", way) << 2000000 << batches << true;
        QTest::addRow("12,000,000 characters %s", way) << 12000000 << batches << false;
    }
}

// A record's text that the ceiling, set a little above what the process holds, leaves no room
// for is refused before the parser holds it whole; a shorter one is read.
void TestXmlReader::longTextMeetsTheCeiling()
{
    QFETCH(int, characters);
    QFETCH(bool, batches);
    QFETCH(bool, fits);
    QTemporaryDir folder;
    const QString path
        = writtenXmlFile(folder,
                         QStringLiteral("<root><r><a>1</a><b>") + QString(characters, QLatin1Char('t'))
                             + QStringLiteral("</b></r><r><a>2</a><b>x</b></r></root>"));
    QVERIFY(!path.isEmpty());
    std::optional<XmlBatchReading> reading;
    if (batches)
        reading.emplace(1 << 16, 2);
    const LowMemoryCeiling ceiling(0.05);
    FakeInputContext node;
    readFileOfType(node, FileType::Xml, path);
    if (fits) {
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        QCOMPARE(node.dataset().rowCount(), 2);
        QCOMPARE(node.dataset().rowTexts(RowIndex(0)).at(1).size(), characters);
    } else {
        QCOMPARE(node.status(), NodeStatus::Error);
        QVERIFY(!node.dataset().hasRows());
        QCOMPARE(node.warnings(),
                 QStringList {QStringLiteral("'%1' is too big for Morvane to read.").arg(path)});
    }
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
