/*
 * Writes small documents, either from a scene or as literal XML, reads them back and checks the
 * scene, the batch record and the other values handed out. Each test starts with an empty scene
 * and batch record but shares one temporary folder. Literal XML goes through readText(), which
 * saves it and reads it into the member scene, while read() takes a scene and a path of the test's
 * choice. The tests cover round trips, refused files, defaults and upgrades, moved folders, and
 * the repair of aliases, ids and connections.
 */
#include "core/textutil.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "test_documentfixture.h"
#include "testregistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The document type has to match to the letter: the refusal rows show "morvane" being turned down
// like any other name. Test bodies are placed between this text and the footer.
const QString header = QStringLiteral("<!DOCTYPE Morvane>\n<root>\n");
const QString footer = QStringLiteral("</root>\n");

// Everything one read hands back.
struct ReadResult
{
    bool ok = false;
    // Starts filled, so that a refused read which cleared or replaced the notes would be noticed.
    QString notes = QStringLiteral("old notes");
    // A document without the setting reads as true, so a test that expects the default sees this
    // value change.
    bool autoRun = false;
    QString error;
    QString warnings;
    // Starts true because the tests expect false even after a refused read, so the value must have
    // been set and not merely left alone.
    bool laterVersion = true;
    QString locale = QStringLiteral("old locale");
};

} // namespace

class TestDocumentReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installDocumentTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    // Runs before every test function and every data row, so no node or batch cell carries over.
    // The folder is not renewed, and files written by earlier tests are still in it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_scene = new GraphScene;
        m_batch = BatchValues();
    }

    void cleanup()
    {
        delete m_scene;
        // With the pointer cleared, a use between two tests fails at once and does not reach a
        // deleted scene.
        m_scene = nullptr;
    }

    // write, read, write again: the same bytes apart from "last_saved_by".
    void roundTrip()
    {
        // The ids 2, 9, 5, 6, 7 and 3 follow no order, so the lookups by id after the read cannot
        // succeed through the position in the document.
        InputNode *input = fullInput(2, QStringLiteral("/data/in put.csv"), QStringLiteral("in"));
        place(m_scene, input, 12.5, -3);
        // The counterpart to the full input: the data sits in the node's text and not in a file,
        // and the alias is empty. The read has to leave it empty and must not invent one.
        auto *clipboard = new InputNode(
            SourceKind::Clipboard, 9, FileType::DelimitedText, QString(), QString(), QString(),
            QStringLiteral("a,b\n1,2\n"), true, Delimiter::Comma, QLatin1Char('*'), false, Quoting::Automatic,
            ColumnWidthsMode::Automatic, {}, QStringLiteral("Automatic"), false, false, true, 0, false, false,
            false, MetaInfoPosition::NotAdded, QString(), QStringLiteral("Meta Info"), Schema(), QString(),
            JsonArrayLayout::Long, false);
        place(m_scene, clipboard, 0, 300);
        TransformNode *transform = transformNode(5, QStringLiteral("Doc_Test"), QStringLiteral("first"));
        place(m_scene, transform, 239.4, 0);
        TransformNode *pass = transformNode(6, QStringLiteral("Pass_Through"));
        place(m_scene, pass, 239.4, 300);
        OutputNode *output = fullOutput(7, QStringLiteral("/data/out.csv"), QStringLiteral("out"));
        // Written with six significant digits this position would become 1.23457e+06 and come back
        // as another number. The 239.4 above tests fractions in the same way.
        place(m_scene, output, 1234567, 0);
        place(m_scene, new NoteNode(3, QStringLiteral("note"), int(ArrowDirection::Up), QColor(1, 2, 3)), 0,
              119.7);
        connectNodes(m_scene, input, transform);
        connectNodes(m_scene, clipboard, pass);
        connectNodes(m_scene, transform, output);
        // The parameters are defined again now that the connection exists, which gives Column its
        // upstream node. The values are set afterwards, on the parameters as they then stand.
        transform->transform()->defineParameters(asUpstreamNodes(transform->upstreamNodes(true)), false);
        Transform *t = transform->transform();
        // "%41" is the percent encoding of "A", so a text decoded once too often would come back
        // changed.
        t->parameter(QStringLiteral("Label"))->setValue(QStringLiteral("%41"));
        t->parameter(QStringLiteral("Count"))->setValue(-12);
        // 0.1 has no exact binary form, which makes it a good test for digits lost or added when
        // the number is turned into text and back.
        t->parameter(QStringLiteral("Ratio"))->setValue(0.1);
        t->parameter(QStringLiteral("Flag"))->setValue(true);
        m_batch.setValue({3, QStringLiteral("in")}, QStringLiteral("/data/x.csv"));
        // The two flags differ, so reading them in swapped order would be noticed.
        m_batch.setLogging(true, false, QStringLiteral("/logs/b.log"), true);

        const QString path = m_dir.filePath(QStringLiteral("round.transform"));
        QString error;
        // Auto run is saved as false. A document without the setting reads as true, so the false
        // found after the read must come from the file.
        QVERIFY(writeDocument(m_scene, QStringLiteral("the notes"), &m_batch, path, false, &error));
        // The second write goes to the same path, so the bytes have to be taken now.
        const QByteArray first = fileBytes(path);

        GraphScene scene;
        BatchValues batch;
        const ReadResult result = read(&scene, &batch, path);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.notes, QStringLiteral("the notes"));
        QCOMPARE(result.autoRun, false);
        QCOMPARE(result.locale, QStringLiteral("en_US"));
        QVERIFY(!result.laterVersion);
        QCOMPARE(result.warnings, QString());
        QCOMPARE(batch.value({3, QStringLiteral("in")}), QStringLiteral("/data/x.csv"));
        // The single cell lies in row 3, which makes four rows.
        QCOMPARE(batch.rowCount(), 4);
        QVERIFY(batch.verboseLogging() && !batch.loggingEnabled() && batch.logMode());
        // Two inputs, two transforms, one output and one note.
        QCOMPARE(scene.nodes().size(), 6);
        QCOMPARE(scene.connections().size(), 3);

        QVERIFY(writeDocument(&scene, QStringLiteral("the notes"), &batch, path, false, &error));
        QCOMPARE(documentLines(fileBytes(path)), documentLines(first));

        // The read items carry the written options.
        auto *readInput = static_cast<InputNode *>(scene.nodeById(2));
        // Equal lines would not reveal an option the writer leaves out both times, so the read
        // nodes are also compared with the original ones.
        QCOMPARE(readInput->comparisonValues(), input->comparisonValues());
        QCOMPARE(readInput->pos(), QPointF(12.5, -3));
        auto *readClipboard = static_cast<InputNode *>(scene.nodeById(9));
        QVERIFY(readClipboard->isClipboard());
        QCOMPARE(readClipboard->text(), clipboard->text());
        QCOMPARE(readClipboard->alias(), QString());
        auto *readNote = static_cast<NoteNode *>(scene.nodeById(3));
        QCOMPARE(readNote->color(), QColor(1, 2, 3));
        QCOMPARE(readNote->arrow(), int(ArrowDirection::Up));
    }

    // Free texts that look like encodings or hold the separators come back unchanged.
    void textParameterValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("looks encoded") << "%41";
        // 0x1F separates list entries, and the caret separates the two coordinates in the older
        // form of a position. In a plain text neither may split anything.
        QTest::newRow("separators") << QStringLiteral("a") + QChar(0x1F) + QStringLiteral("^b");
        // An XML parser turns raw line breaks and tabs inside an attribute into spaces, so these
        // characters survive only if they are written in an escaped form.
        QTest::newRow("markup and lines") << "<x a=\"1\">&amp;\r\n\tend";
        QTest::newRow("empty") << "";
    }

    void textParameterValues()
    {
        QFETCH(QString, value);
        TransformNode *transform = transformNode(1, QStringLiteral("Doc_Test"));
        place(m_scene, transform, 0, 0);
        transform->transform()->parameter(QStringLiteral("Label"))->setValue(value);
        const QString path = m_dir.filePath(QStringLiteral("text.transform"));
        QString error;
        QVERIFY(writeDocument(m_scene, QString(), nullptr, path, true, &error));
        const QStringList first = documentLines(fileBytes(path));

        GraphScene scene;
        QVERIFY(read(&scene, nullptr, path).ok);
        QVERIFY(writeDocument(&scene, QString(), nullptr, path, true, &error));
        // This comparison comes before the text is applied, so it shows that a document can be
        // saved again with its parameters still as they were read.
        QCOMPARE(documentLines(fileBytes(path)), first);
        Parameter *label = static_cast<TransformNode *>(scene.nodeById(1))->transform()->parameter("Label");
        // A read parameter keeps its text as pending until it is applied. Only then can the value
        // itself be compared with the one that was saved.
        label->applyPendingText();
        QCOMPARE(label->stringValue(), value);
    }

    // A document whose separators a strict writer spelled as character references.
    void separatorAsCharacterReference()
    {
        // The reference &#31; is the separator 0x1F, and %5E is an encoded caret. The list
        // "a%5Eb&#31;c" therefore has two entries, "a^b" and "c", and the caret inside the first
        // must not split it again.
        const QString doc = header
            + "<inputs><input id=\"1\" path=\"%2Fx.csv\" alias=\"x\" "
              "schema_col_name=\"a%5Eb&#31;c\"/></inputs>\n"
              "<transforms><transform id=\"2\" name=\"Doc_Test\"><parameters>"
              "<parameter name=\"Label\" value=\"p&#31;q\"/></parameters></transform></transforms>\n"
            + footer;
        const ReadResult result = readText(doc);
        QVERIFY(result.ok);
        QCOMPARE(static_cast<InputNode *>(m_scene->nodeById(1))->schema().columnNames,
                 QStringList({"a^b", "c"}));
        Parameter *label
            = static_cast<TransformNode *>(m_scene->nodeById(2))->transform()->parameter("Label");
        // Nothing has applied the parameter yet, so its text is still pending, with the separator
        // in place.
        QCOMPARE(label->pendingText(), QStringLiteral("p") + QChar(0x1F) + QStringLiteral("q"));
    }

    // A refused file changes nothing: not the scene, the batch table or any out value.
    void refusals_data()
    {
        // Positions in the expected messages can be counted out. In the nesting row the root is
        // level 1, so the 256th <a> opens level 257; six characters for <root> and three for each
        // <a> put the end of that tag at 6 + 256 * 3 = 774.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // A null array stands for no file at all, while the QByteArray("") of the next row is
        // empty but not null and gives a file of size 0. The test tells the two apart with
        // isNull().
        QTest::newRow("missing") << QByteArray() << "Can't open file '%1'.";
        QTest::newRow("empty") << QByteArray("") << "File '%1' is empty (size=0).";
        // The closing tag that does not match ends at 6 + 6 + 7 = 19 characters, which is the
        // column reported.
        QTest::newRow("not XML") << QByteArray("<!DOCTYPE Morvane>\n<root><meta></root>\n")
                                 << "Format error 'tag mismatch' detected at line 2 column 19.\n"
                                    "Contact support if you are sure this a Morvane file.";
        QTest::newRow("other document type")
            << QByteArray("<!DOCTYPE Other>\n<root/>\n") << "Incorrect document type.";
        QTest::newRow("type in other case")
            << QByteArray("<!DOCTYPE morvane>\n<root/>\n") << "Incorrect document type.";
        QTest::newRow("no document type") << QByteArray("<root/>\n") << "Incorrect document type.";
        QTest::newRow("other root") << QByteArray("<!DOCTYPE Morvane>\n<document/>\n")
                                    << "Document root not found.";
        // The parser would recurse once per level; the 257th level is refused where it starts.
        QTest::newRow("nested too deeply")
            << QByteArray("<!DOCTYPE Morvane>\n<root>" + QByteArray("<a>").repeated(30000))
            << "Format error 'elements nested more than 256 deep' detected at line 2 column 774.\n"
               "Contact support if you are sure this a Morvane file.";
        // Declared entities are refused where the declarations end, before any is expanded: ten
        // levels of ten references each, and one entity just small enough for the parser referenced
        // thousands of times.
        QByteArray laughs = "<!DOCTYPE Morvane [\n<!ENTITY l0 \"lol\">\n";
        // l0 has three characters and each further level multiplies that by ten, so l9 stands for
        // 3,000,000,000 characters in a file of less than a thousand bytes.
        for (int level = 1; level < 10; ++level)
            laughs += "<!ENTITY l" + QByteArray::number(level) + " \""
                + ("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">\n";
        laughs += "]>\n<root><meta><notes value=\"&l9;\"/></meta></root>\n";
        QTest::newRow("entities nested past the bound")
            << laughs
            << "Format error 'entities that expand to more than 10000000 characters' detected at line 12 "
               "column 2.\nContact support if you are sure this a Morvane file.";
        // One entity of 4000 characters referenced 3000 times makes 12,000,000, above the bound of
        // 10,000,000 although nothing is nested. The text before the entity's value has 31
        // characters and the end of the declarations four, so the column is 31 + 4000 + 4 = 4035.
        QTest::newRow("flat entity referenced past the bound")
            << "<!DOCTYPE Morvane [<!ENTITY e \"" + QByteArray(4000, 'x')
                + "\">]>\n<root><meta><notes value=\"" + QByteArray("&e;").repeated(3000)
                + "\"/></meta></root>\n"
            << "Format error 'entities that expand to more than 10000000 characters' detected at line 1 "
               "column 4035.\nContact support if you are sure this a Morvane file.";
    }

    void refusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(QStringLiteral("refused.transform"));
        // The rows share one path, so a file left by another row would stand in for the one that
        // has to be missing.
        QFile::remove(path);
        if (!content.isNull())
            QVERIFY(writeBytes(path, content));
        // The scene, the batch record and its logging options are filled before the read; on empty
        // ones a refusal that cleared them would go unnoticed.
        place(m_scene, new NoteNode(4, QStringLiteral("kept"), 0, Qt::white), 0, 0);
        m_batch.setValue({2, QStringLiteral("in")}, QStringLiteral("kept"));
        m_batch.setLogging(true, true, QStringLiteral("kept.log"), true);
        // Set by the callback handed to readDocument(), which a refused file must not reach.
        bool cleared = false;

        ReadResult result;
        result.ok
            = readDocument(m_scene, &result.notes, &m_batch, path, &result.autoRun, &result.error,
                           &result.warnings, &result.laterVersion, &result.locale, [&] { cleared = true; });
        QVERIFY(!result.ok);
        // Only the messages about the file itself have a place for the path. Calling arg() on a
        // text without a marker makes Qt print a warning.
        QCOMPARE(result.error, expected.contains(QLatin1String("%1")) ? expected.arg(path) : expected);
        QVERIFY(!cleared);
        QCOMPARE(m_scene->nodes().size(), 1);
        QCOMPARE(m_scene->nodes().first()->comment(), QStringLiteral("kept"));
        QCOMPARE(m_batch.value({2, QStringLiteral("in")}), QStringLiteral("kept"));
        QCOMPARE(m_batch.logPath(), QStringLiteral("kept.log"));
        QCOMPARE(result.notes, QStringLiteral("old notes"));
        QCOMPARE(result.locale, QStringLiteral("old locale"));
        QCOMPARE(result.warnings, QString());
        QCOMPARE(result.autoRun, false);
        QVERIFY(!result.laterVersion);
    }

    // Defaults of absent or malformed values and the upgrades of older documents. probe names
    // what is looked at after the read.
    void defaultsAndUpgrades_data()
    {
        // The body goes between the header and the footer, probe selects what is turned into text
        // after the read, and expected is that text. Probes for a single item look at id 1, so the
        // rows that use them give their item this id.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        const QString input = QStringLiteral("<inputs><input id=\"1\" %1/></inputs>");
        const QString random
            = QStringLiteral("<meta><version value=\"%1\"/></meta><transforms><transform id=\"1\" "
                             "name=\"Random\"><parameters><parameter name=\"Maximum_Int\" "
                             "value=\"%2\"/></parameters></transform></transforms>");
        const QString sequence = QStringLiteral("<meta><version value=\"78\"/></meta><transforms><transform "
                                                "id=\"1\" name=\"Sequence\"><parameters>"
                                                "<parameter name=\"User_Define_Minimum_Missing\" "
                                                "value=\"%1\"/></parameters></transform></transforms>");
        const QString hidden = QStringLiteral("<meta><version value=\"%1\"/></meta><inputs><input id=\"1\" "
                                              "ignore_excel_hidden=\"1\" ignore_excel_hidden_cols=\"0\" "
                                              "ignore_excel_hidden_rows=\"0\"/></inputs>");
        // The parts are joined with + because an encoded path such as "%2Fo.csv" contains "%2",
        // which a following arg() could take for a place marker. The path has its own argument, as
        // its ending can decide an option.
        const auto output = [](const QString &version, const QString &attributes,
                               const QString &path = QStringLiteral("%2Fo.csv")) {
            return QStringLiteral("<meta><version value=\"") + version
                + QStringLiteral("\"/></meta><outputs><output id=\"1\" path=\"") + path
                + QStringLiteral("\" ") + attributes + QStringLiteral("/></outputs>");
        };

        // Malformed and absent are different cases: a text that is no number gives 0, while a
        // missing element leaves auto run switched on.
        QTest::newRow("auto run not a number") << "<meta><auto_run_on value=\"yes\"/></meta>"
                                               << "autoRun"
                                               << "0";
        QTest::newRow("auto run absent") << "<meta/>"
                                         << "autoRun"
                                         << "1";
        QTest::newRow("no sections") << ""
                                     << "summary"
                                     << "items 0, auto run 1, later 0";
        // Here too the fallback depends on the fault: a text that is no number gives delimiter 1,
        // a number outside the range gives 0.
        QTest::newRow("delimiter not a number") << input.arg("delimiter=\"x\"") << "delimiter"
                                                << "1";
        QTest::newRow("delimiter out of range") << input.arg("delimiter=\"12\"") << "delimiter"
                                                << "0";
        // Without a medium attribute the presence of a text makes the input a clipboard, medium 1.
        // In the next row an attribute is given but out of range, and the text no longer counts:
        // the medium is 0.
        QTest::newRow("clipboard by its text") << input.arg("text=\"a%2Cb\"") << "medium"
                                               << "1";
        QTest::newRow("medium out of range") << input.arg("medium=\"7\" text=\"a\"") << "medium"
                                             << "0";
        // A document of version 77 has its maximum lowered by one, so 100 becomes 99, while at
        // version 78 the 100 stays. A text that is no number cannot be lowered and is kept as it
        // stands.
        QTest::newRow("random before 78 lowered") << random.arg("77", "100") << "param Maximum_Int"
                                                  << "99";
        QTest::newRow("random at 78 kept") << random.arg("78", "100") << "param Maximum_Int"
                                           << "100";
        QTest::newRow("random not a number kept") << random.arg("77", "ten") << "param Maximum_Int"
                                                  << "ten";
        // The form of the single older value decides where it goes. "2021-3-7" is a date and
        // arrives in the date parameter with its month and day padded, "12" goes to the number,
        // and "abc", which is neither, leaves the number at 0.
        QTest::newRow("sequence date") << sequence.arg("2021-3-7") << "param User_Define_Minimum_Missing_Date"
                                       << "2021-03-07";
        QTest::newRow("sequence number") << sequence.arg("12") << "param User_Define_Minimum_Missing_Int"
                                         << "12";
        QTest::newRow("sequence other") << sequence.arg("abc") << "param User_Define_Minimum_Missing_Int"
                                        << "0";
        // At version 71 the one older flag decides for rows and columns together, although the
        // separate attributes say 0. At version 72 the separate attributes count and the older
        // flag is ignored.
        QTest::newRow("hidden excel at 71") << hidden.arg("71") << "hidden"
                                            << "1 1";
        QTest::newRow("hidden excel at 72") << hidden.arg("72") << "hidden"
                                            << "0 0";
        // An output of version 60 that says nothing about a comment gets this fixed text, so that
        // the document goes on writing it. From version 61 the same silence means no comment.
        QTest::newRow("file comment at 60") << output("60", "") << "comment"
                                            << " File created by Morvane {version} at {date} {time} ";
        QTest::newRow("file comment at 61") << output("61", "") << "comment"
                                            << "";
        // 83 is already past the version this program knows; the document is still read and merely
        // reported as later.
        QTest::newRow("later version") << "<meta><version value=\"83\"/></meta>"
                                       << "summary"
                                       << "items 0, auto run 1, later 1";
        QTest::newRow("version not a number reads as 0, an old document")
            << output("x", "") << "comment"
            << " File created by Morvane {version} at {date} {time} ";
        QTest::newRow("files choice out of range") << output("82", "single_or_multi=\"5\"") << "files"
                                                   << "0";
        // No quoting is given, so the ending .tsv of the path decides.
        QTest::newRow("tab-separated output quotes never") << output("82", "", "%2Fo.tsv") << "quote"
                                                           << "2";
        // Both 9 and -1 lie outside the range and become 0, while 4 is a valid arrow and is kept.
        QTest::newRow("note arrow out of range") << "<notes><note id=\"1\" arrow=\"9\"/><note id=\"2\" "
                                                    "arrow=\"-1\"/><note id=\"3\" arrow=\"4\"/></notes>"
                                                 << "arrows"
                                                 << "0 0 4";
        QTest::newRow("note without colour is white") << "<notes><note id=\"1\"/></notes>"
                                                      << "color"
                                                      << "#ffffff";
        QTest::newRow("items without id are skipped")
            << "<inputs><input/></inputs><notes><note id=\"-1\"/><note id=\"x\"/></notes>"
            << "summary"
            << "items 0, auto run 1, later 0";
        // The note is found although a group element lies between it and its section. Its position
        // comes out as 0,0, while the same text gives 3,4 for the input in the next row.
        QTest::newRow("sections found at any depth")
            << "<notes><group><note id=\"1\" pos=\"3^4\"/></group></notes>"
            << "position"
            << "0,0";
        QTest::newRow("old position form") << "<inputs><input id=\"1\" pos=\"3^4\"/></inputs>"
                                           << "position"
                                           << "3,4";
    }

    void defaultsAndUpgrades()
    {
        QFETCH(QString, body);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        const ReadResult result = readText(header + body + footer);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Rows with the autoRun or summary probe may have no item with this id, and those probes
        // do not use the pointer.
        Node *first = m_scene->nodeById(1);
        QString actual;
        if (probe == QLatin1String("autoRun")) {
            actual = QString::number(result.autoRun);
        } else if (probe == QLatin1String("summary")) {
            actual = QStringLiteral("items %1, auto run %2, later %3")
                         .arg(m_scene->nodes().size())
                         .arg(result.autoRun)
                         .arg(result.laterVersion);
        } else if (probe == QLatin1String("delimiter")) {
            actual = QString::number(int(static_cast<IONode *>(first)->delimiter()));
        } else if (probe == QLatin1String("medium")) {
            actual = QString::number(int(static_cast<IONode *>(first)->medium()));
        } else if (probe.startsWith(QLatin1String("param "))) {
            // The name follows the six characters of "param ". The pending text is read and not
            // the value, which is how "ten" can be seen in a number parameter.
            Parameter *parameter = static_cast<TransformNode *>(first)->transform()->parameter(probe.mid(6));
            QVERIFY(parameter);
            actual = parameter->pendingText();
        } else if (probe == QLatin1String("hidden")) {
            auto *input = static_cast<InputNode *>(first);
            actual = QStringLiteral("%1 %2")
                         .arg(input->ignoreExcelHiddenRows())
                         .arg(input->ignoreExcelHiddenColumns());
        } else if (probe == QLatin1String("comment")) {
            actual = static_cast<OutputNode *>(first)->fileComment(false);
        } else if (probe == QLatin1String("files")) {
            actual = QString::number(int(static_cast<OutputNode *>(first)->singleOrMulti()));
        } else if (probe == QLatin1String("quote")) {
            actual = QString::number(int(static_cast<OutputNode *>(first)->quoting()));
        } else if (probe == QLatin1String("arrows")) {
            QStringList arrows;
            for (const int id : {1, 2, 3})
                arrows << QString::number(static_cast<NoteNode *>(m_scene->nodeById(id))->arrow());
            actual = arrows.join(QLatin1Char(' '));
        } else if (probe == QLatin1String("color")) {
            actual = static_cast<NoteNode *>(first)->color().name();
        } else if (probe == QLatin1String("position")) {
            actual = QStringLiteral("%1,%2").arg(first->pos().x()).arg(first->pos().y());
        }
        QCOMPARE(actual, expected);
    }

    void transformsThatCannotBeBuilt()
    {
        // "Trim" is an older name with a known successor, while "Nope" is unknown and appears
        // twice. The two kinds are reported apart, and a name that repeats is listed once with its
        // count.
        const QString doc = header
            + "<inputs><input id=\"1\" path=\"%2Fa.csv\"/></inputs><transforms>"
              "<transform id=\"2\" name=\"Trim\"/><transform id=\"3\" name=\"Nope\"/>"
              "<transform id=\"4\" name=\"Nope\"/><transform id=\"5\" name=\"Pass_Through\"/></transforms>"
              "<connections><connection start_id=\"1\" end_id=\"2\"/><connection start_id=\"1\" "
              "end_id=\"3\"/>"
              "<connection start_id=\"1\" end_id=\"5\"/></connections>"
            + footer;
        const ReadResult result = readText(doc);
        QVERIFY(result.ok);
        QCOMPARE(result.warnings,
                 QStringLiteral("The following deprecated transforms were not added:\n"
                                "'Trim' (1 occurrence) - use the newer 'Whitespace' transform.\n"
                                "\n"
                                "The following unknown transforms were not added:\n"
                                "'Nope' (2 occurrences)"));
        // The input and Pass_Through remain. The connections to 2 and 3 have lost their end and
        // are dropped with it, which leaves one of three.
        QCOMPARE(m_scene->nodes().size(), 2);
        QCOMPARE(m_scene->connections().size(), 1);
    }

    void movedDocument()
    {
        // doc_path names the place where the document was saved, while the file is read from
        // another folder. A path below the old folder is expected to move along if its counterpart
        // is found below the new one.
        const QString oldFolder = m_dir.filePath(QStringLiteral("old"));
        const QString newFolder = m_dir.filePath(QStringLiteral("new"));
        QVERIFY(QDir().mkpath(newFolder + QStringLiteral("/data")));
        // For the output just the folder is created. The file itself exists in neither place,
        // since a run would first have to write it, and its path has to move all the same.
        QVERIFY(QDir().mkpath(newFolder + QStringLiteral("/out")));
        QVERIFY(writeBytes(newFolder + QStringLiteral("/data/in.csv"), "a\n1\n"));
        // The five texts go into a single arg() call, which replaces all markers in one pass. With
        // chained calls the "%2F" of an encoded path would be taken for the marker %2.
        const QString doc = header
            + QStringLiteral("<meta><doc_path value=\"%1\"/></meta><inputs>"
                             "<input id=\"1\" path=\"%2\"/><input id=\"2\" path=\"%3\"/>"
                             "<input id=\"3\" path=\"%4\"/></inputs>"
                             "<outputs><output id=\"4\" path=\"%5\"/></outputs>")
                  .arg(percentEncode(oldFolder + QStringLiteral("/doc.transform")),
                       percentEncode(oldFolder + QStringLiteral("/data/in.csv")),
                       percentEncode(oldFolder + QStringLiteral("/data/gone.csv")),
                       percentEncode(QStringLiteral("//host/data/in.csv")),
                       percentEncode(oldFolder + QStringLiteral("/out/o.csv")))
            + footer;
        const QString path = newFolder + QStringLiteral("/doc.transform");
        QVERIFY(writeBytes(path, doc.toUtf8()));
        QVERIFY(read(m_scene, nullptr, path).ok);
        QCOMPARE(static_cast<IONode *>(m_scene->nodeById(1))->path(),
                 newFolder + QStringLiteral("/data/in.csv"));
        // There is no such file in the new folder, so the old path is kept and still tells the
        // user which file is meant.
        QCOMPARE(static_cast<IONode *>(m_scene->nodeById(2))->path(),
                 oldFolder + QStringLiteral("/data/gone.csv"));
        // This path is not below the old folder and stays as it is, although a file with the same
        // data/in.csv ending exists in the new one.
        QCOMPARE(static_cast<IONode *>(m_scene->nodeById(3))->path(), QStringLiteral("//host/data/in.csv"));
        QCOMPARE(static_cast<IONode *>(m_scene->nodeById(4))->path(),
                 newFolder + QStringLiteral("/out/o.csv"));
    }

    void aliasesForFilesWithoutOne()
    {
        const QString longName = QString(35, QLatin1Char('n'));
        // A single arg() replaces the lowest marker, here %1, and leaves the "%2" of the encoded
        // slashes alone.
        const QString doc = header
            + QStringLiteral(
                  "<inputs><input id=\"1\" path=\"%2Fa%2F%1.csv\"/><input id=\"2\" path=\"%2Fb%2F%1.txt\"/>"
                  "<input id=\"3\" path=\"%2Fc%2Fsales.csv\" alias=\"mine\"/>"
                  "<input id=\"4\" medium=\"1\" text=\"x\"/></inputs>"
                  "<outputs><output id=\"5\" path=\"%2Fo%2Fsales.csv\"/></outputs>")
                  .arg(longName)
            + footer;
        QVERIFY(readText(doc).ok);
        QStringList aliases;
        for (const int id : {1, 2, 3, 4, 5})
            aliases << m_scene->nodeById(id)->alias();
        // The 35 letters are cut to 30. The second file has the same name and gets a 1 after the
        // cut, so its alias has 31 characters. The given alias stays, the clipboard input gets
        // none, and the output can be "sales" because the input reading sales.csv is called
        // "mine".
        const QString cut = longName.left(30);
        QCOMPARE(aliases, QStringList({cut, cut + "1", "mine", "", "sales"}));
    }

    void idsRaiseTheCounter()
    {
        // The larger id comes first, so a counter that simply followed the last id read would go
        // on at 3.
        QVERIFY(readText(header + "<notes><note id=\"40\"/><note id=\"2\"/></notes>" + footer).ok);
        QVERIFY(nextNodeId() >= 41);
    }

    // Ids at the ends of the integer range: the items get ids that later items can never take,
    // keep their connections, and come back from a save.
    void idsOutsideTheKeptRangeAreReplaced()
    {
        // 2147483647 is the largest int, and counting on from it would overflow. The negative id
        // is -2 because -1 reads as no id at all, and such an item is skipped.
        const QString doc = header
            + QStringLiteral("<transforms><transform id=\"2147483647\" name=\"Pass_Through\"/>"
                             "<transform id=\"-2\" name=\"Pass_Through\"/>"
                             "<transform id=\"7\" name=\"Pass_Through\"/></transforms>"
                             "<connections><connection start_id=\"2147483647\" end_id=\"-2\"/>"
                             "<connection start_id=\"-2\" end_id=\"7\"/></connections>")
            + footer;
        QVERIFY(readText(doc).ok);
        // The counter may stand at most one past the largest id that is kept.
        QVERIFY(nextNodeId() <= maxNodeId + 1);
        QCOMPARE(connectionTexts(m_scene).size(), 2);
        QSet<int> ids;
        for (const Node *node : m_scene->nodes()) {
            QVERIFY2(isKeptNodeId(node->id()), qPrintable(QString::number(node->id())));
            ids.insert(node->id());
        }
        // A set holds an id once, so three entries mean that no two items share one. The 7 was
        // within the range and must not have been replaced.
        QCOMPARE(ids.size(), 3);
        QVERIFY(ids.contains(7));

        const QString saved = m_dir.filePath(QStringLiteral("saved.transform"));
        QVERIFY(writeDocument(m_scene, QString(), nullptr, saved, true, nullptr));
        GraphScene reread;
        QVERIFY(read(&reread, nullptr, saved).ok);
        QCOMPARE(reread.nodes().size(), 3);
        // The new ids are all within the range, so this second read has no reason to change them,
        // and the connections can be compared by their texts.
        QCOMPARE(connectionTexts(&reread), connectionTexts(m_scene));
    }

    // Damaged documents: connections no canvas could make are dropped and a repeated id is
    // given to the first holder only; the graph then runs to its end.
    void damagedDocumentRuns()
    {
        const QString csv = m_dir.filePath(QStringLiteral("in.csv"));
        QVERIFY(writeBytes(csv, "a,b\n1,2\n"));
        const QString out = m_dir.filePath(QStringLiteral("out.csv"));
        // Besides the three usable connections the list holds one that closes a loop (3 to 2), a
        // repeated one (1 to 2), one that starts at the output (5), two that touch the note (6),
        // one that ends at the input (2 to 1), one from an item to itself and one to an id that no
        // item has (99).
        const QString doc = header
            + QStringLiteral(
                  "<inputs><input id=\"1\" path=\"%1\" header=\"1\"/></inputs><transforms>"
                  "<transform id=\"2\" name=\"Pass_Through\"/><transform id=\"3\" name=\"Pass_Through\"/>"
                  "<transform id=\"3\" name=\"Pass_Through\"/></transforms>"
                  "<outputs><output id=\"5\" path=\"%2\" single_or_multi=\"9\"/></outputs>"
                  "<notes><note id=\"6\"/></notes><connections>"
                  "<connection start_id=\"1\" end_id=\"2\"/><connection start_id=\"2\" end_id=\"3\"/>"
                  "<connection start_id=\"3\" end_id=\"2\"/><connection start_id=\"1\" end_id=\"2\"/>"
                  "<connection start_id=\"3\" end_id=\"5\"/><connection start_id=\"5\" end_id=\"2\"/>"
                  "<connection start_id=\"6\" end_id=\"2\"/><connection start_id=\"2\" end_id=\"6\"/>"
                  "<connection start_id=\"2\" end_id=\"1\"/><connection start_id=\"2\" end_id=\"2\"/>"
                  "<connection start_id=\"2\" end_id=\"99\"/></connections>")
                  .arg(percentEncode(csv), percentEncode(out))
            + footer;
        QVERIFY(readText(doc).ok);

        QStringList connections;
        for (const Connection *connection : m_scene->connections())
            connections << QStringLiteral("%1>%2").arg(connection->startId()).arg(connection->endId());
        // The second item with id 3, read last, took the connections and then a fresh id.
        const int freshId = m_scene->transformNodes().size() == 3 ? maxTransformId() : -1;
        // The items in the document end at id 6, so a fresh id lies above it. The -1 for a lost
        // transform fails here too.
        QVERIFY(freshId > 6);
        connections.sort();
        // Three of the eleven connections are left and form one line from the input to the output.
        // Both lists are sorted as texts, since the order in which a scene holds its connections
        // is not part of the check.
        QStringList expected {"1>2", QStringLiteral("2>%1").arg(freshId),
                              QStringLiteral("%1>5").arg(freshId)};
        expected.sort();
        QCOMPARE(connections, expected);
        QSet<int> ids;
        for (const Node *node : m_scene->nodes())
            ids.insert(node->id());
        QCOMPARE(ids.size(), m_scene->nodes().size());
        // The 9 in single_or_multi is outside the range and falls back to 0.
        QCOMPARE(int(m_scene->outputNodeById(5)->singleOrMulti()), 0);

        // A loop left in the graph would keep its nodes waiting for each other. An output that is
        // up to date and holds the input's row shows that the run got through.
        m_scene->run(RunMode::All, true);
        QCOMPARE(m_scene->outputNodeById(5)->status(), NodeStatus::UpToDate);
        QVERIFY(fileBytes(out).contains("1,2"));
    }

private:
    // The lines of a written document without the clock of "last_saved_by".
    static QStringList documentLines(const QByteArray &bytes)
    {
        // Comparing lists of lines lets a failed comparison name the first line that differs,
        // where a single text would show just its beginning.
        return withoutLastSavedBy(QString::fromUtf8(bytes)).split(QLatin1Char('\n'));
    }

    // batch may be null for documents without batch values. The callback of readDocument() is not
    // passed on, which is why refusals() makes that call itself. Each call starts from a new
    // ReadResult, so nothing from an earlier read is left in it.
    ReadResult read(GraphScene *scene, BatchValues *batch, const QString &path)
    {
        ReadResult result;
        result.ok = readDocument(scene, &result.notes, batch, path, &result.autoRun, &result.error,
                                 &result.warnings, &result.laterVersion, &result.locale);
        return result;
    }

    ReadResult readText(const QString &text)
    {
        // The file is overwritten by each call, and the items are added to the member scene, where
        // the tests look them up by id.
        const QString path = m_dir.filePath(QStringLiteral("doc.transform"));
        writeBytes(path, text.toUtf8());
        return read(m_scene, &m_batch, path);
    }

    static QStringList connectionTexts(const GraphScene *scene)
    {
        QStringList texts;
        for (const Connection *connection : scene->connections())
            texts << QStringLiteral("%1>%2").arg(connection->startId()).arg(connection->endId());
        // Sorted so that two scenes compare as equal whatever order they hold their connections
        // in.
        texts.sort();
        return texts;
    }

    int maxTransformId() const
    {
        // Stays -1 without transforms. As ids are handed out upwards, the highest one is the id
        // given last, which is how the test finds the replacement for a repeated id.
        int id = -1;
        for (const Node *node : m_scene->transformNodes())
            id = qMax(id, node->id());
        return id;
    }

    // The folder is deleted with its contents when the test object goes, so paths into it are
    // valid just for the run of this class.
    QTemporaryDir m_dir;
    GraphScene *m_scene = nullptr;
    BatchValues m_batch;
};

MORVANE_TEST(TestDocumentReader)
#include "test_documentreader.moc"
