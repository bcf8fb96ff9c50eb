/*
 * Checks the text made from a graph and the way it is saved to disk. Most tests build a scene by
 * hand, turn it into text with documentText, and compare that with a golden file or pick
 * attributes out of it with patterns. The others call writeDocument on a temporary directory and
 * look at the bytes, the error text and the files left behind. Texts compared as a whole first go
 * through withoutLastSavedBy, as that field holds the time of writing. Some tests change state of
 * the whole process, such as the hash seed or the file size limit, and put it back before they
 * end.
 */
#include "document/documentwriter.h"
#include "test_documentfixture.h"
#include "testdatadir.h"
#include "testregistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

class TestDocumentWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installDocumentTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    // The exact text of a small graph with one item of each kind, batch cells and logging.
    void golden()
    {
        GraphScene scene;
        // Positions such as 12.5 and 239.4 must reach the text as given, so snapping is off before
        // anything is placed.
        scene.setSnapToGrid(false);
        InputNode *input = fullInput(2, QStringLiteral("/data/in put.csv"), QStringLiteral("in"));
        place(&scene, input, 12.5, -3);
        TransformNode *transform = transformNode(5, QStringLiteral("Doc_Test"), QStringLiteral("100%"));
        place(&scene, transform, 239.4, 0);
        OutputNode *output = fullOutput(7, QStringLiteral("/data/out.csv"), QStringLiteral("out"));
        place(&scene, output, 1234567, 0);
        place(&scene, new NoteNode(3, QStringLiteral("look\nhere"), int(ArrowDirection::Left), Qt::white), 0,
              119.7);
        connectNodes(&scene, input, transform);
        connectNodes(&scene, transform, output);
        // The upstream nodes come from the connections, so both are made first, and the parameters
        // are defined before one of them is given a value.
        transform->transform()->defineParameters(asUpstreamNodes(transform->upstreamNodes(true)), false);
        // The value ends in U+001F, a control character that XML 1.0 can't hold, and also has a
        // caret, so the golden file fixes how both are written.
        transform->transform()
            ->parameter(QStringLiteral("Label"))
            ->setValue(QStringLiteral("a^b") + QChar(0x1F));

        // Row 1 is set before row 0 and one value is empty, so the golden file also covers sorting
        // and blank cells.
        BatchValues batch;
        batch.setValue({1, QStringLiteral("out")}, QStringLiteral("/data/b.csv"));
        batch.setValue({0, QStringLiteral("in")}, QStringLiteral("/data/a 1.csv"));
        batch.setValue({1, QStringLiteral("in")}, QStringLiteral("/data/a2.csv"));
        batch.setValue({0, QStringLiteral("out")}, QString());
        batch.setLogging(true, true, QStringLiteral("/logs/{date}.log"), true);

        const QString text = documentText(&scene, QStringLiteral("Notes: 50% done"), &batch,
                                          QStringLiteral("/docs/golden.transform"), false);
        compareWithGolden(withoutLastSavedBy(text), QStringLiteral("golden.transform"));
    }

    void emptyGraph()
    {
        GraphScene scene;
        const QString text
            = documentText(&scene, QString(), nullptr, QStringLiteral("/docs/empty.transform"), true);
        compareWithGolden(withoutLastSavedBy(text), QStringLiteral("empty.transform"));
    }

    // Items are listed by id whatever their order on the canvas; so are the connections.
    void itemsInIdOrder()
    {
        GraphScene scene;
        QList<Node *> inputs;
        // The ids are out of order on purpose: items are created and later connected as 7, 3, 5,
        // so a sorted result can't come from the order of insertion.
        for (const int id : {7, 3, 5}) {
            InputNode *input
                = fullInput(id, QStringLiteral("/data/%1.csv").arg(id), QStringLiteral("i%1").arg(id));
            place(&scene, input, id, 0);
            inputs.append(input);
        }
        TransformNode *transform = transformNode(4, QStringLiteral("Pass_Through"));
        place(&scene, transform, 300, 0);
        for (Node *input : inputs)
            connectNodes(&scene, input, transform);
        const QString text = documentText(&scene, QString(), nullptr, QStringLiteral("/d.transform"), true);
        // [^>]* keeps the match inside one tag. \b keeps out names that merely end in id, such as
        // start_id, because an underscore counts as a word character.
        QRegularExpression idPattern(QStringLiteral("<input [^>]*\\bid=\"(\\d+)\""));
        QStringList ids;
        for (auto it = idPattern.globalMatch(text); it.hasNext();)
            ids << it.next().captured(1);
        QCOMPARE(ids, QStringList({"3", "5", "7"}));
        // The three connections end at the same transform, so only their start ids can tell them
        // apart.
        QRegularExpression startPattern(QStringLiteral("start_id=\"(\\d+)\""));
        QStringList starts;
        for (auto it = startPattern.globalMatch(text); it.hasNext();)
            starts << it.next().captured(1);
        QCOMPARE(starts, QStringList({"3", "5", "7"}));
    }

    // A parameter with an empty text keeps its element and an empty value.
    void emptyParameterText()
    {
        GraphScene scene;
        TransformNode *transform = transformNode(1, QStringLiteral("Doc_Test"));
        place(&scene, transform, 0, 0);
        transform->transform()->parameter(QStringLiteral("Label"))->setValue(QString());
        const QString text = documentText(&scene, QString(), nullptr, QStringLiteral("/d.transform"), true);
        // Either order of the two attributes will do, but value="" has to be there: a parameter
        // written without its value fails both patterns.
        QVERIFY2(
            text.contains(QRegularExpression(QStringLiteral("<parameter [^>]*name=\"Label\"[^>]*value=\"\"")))
                || text.contains(
                    QRegularExpression(QStringLiteral("<parameter [^>]*value=\"\"[^>]*name=\"Label\""))),
            qPrintable(text));
    }

    // The batch cells come out by row, then alias, however the table was filled.
    void batchCellsInOneOrder()
    {
        BatchValues first;
        BatchValues second;
        // Each value is the alias followed by the row, so {10, "a"} holds "a10" and the captured
        // values name their own cells.
        const QList<BatchValueKey> keys {{2, "b"}, {0, "z"}, {2, "a"}, {0, "B"}, {10, "a"}, {1, "a"}};
        for (const BatchValueKey &key : keys)
            first.setValue(key, key.alias + QString::number(key.row));
        // The second table gets the same cells backwards, so any trace of the filling order would
        // make the two texts differ.
        for (auto it = keys.crbegin(); it != keys.crend(); ++it)
            second.setValue(*it, it->alias + QString::number(it->row));
        GraphScene scene;
        const QString text
            = withoutLastSavedBy(documentText(&scene, QString(), &first, "/d.transform", true));
        QCOMPARE(withoutLastSavedBy(documentText(&scene, QString(), &second, "/d.transform", true)), text);
        QRegularExpression cell(QStringLiteral("<batch_value [^>]*value=\"([^\"]*)\""));
        QStringList values;
        for (auto it = cell.globalMatch(text); it.hasNext();)
            values << it.next().captured(1);
        // Rows sort as numbers: a10 comes last, whereas sorting rows as text would put 10 before
        // 2.
        QCOMPARE(values, QStringList({"B0", "z0", "a1", "a2", "b2", "a10"}));
    }

    void writesThroughSaveFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.transform"));
        GraphScene scene;
        place(&scene, new NoteNode(1, QStringLiteral("x"), 0, Qt::yellow), 0, 0);
        // A marker rather than an empty string, so the check below can tell that a successful save
        // doesn't touch the error.
        QString error = QStringLiteral("untouched");
        QVERIFY(writeDocument(&scene, QString(), nullptr, path, true, &error));
        QCOMPARE(error, QStringLiteral("untouched"));
        const QByteArray bytes = fileBytes(path);
        // The raw bytes are checked, so the doctype on the first line, the four-space indent and
        // the bare newlines are all part of the format.
        QVERIFY(bytes.startsWith("<!DOCTYPE Morvane>\n<root>\n    <meta>\n"));
        QVERIFY(!bytes.contains('\r'));
        // Nothing but the document may remain, so a temporary file left by the save would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"doc.transform"}));
    }

    // Hashed containers iterate in one order for the whole process: writing a document, whether
    // the save succeeds or not, leaves the seed as the process set it.
    void writingLeavesTheHashSeedAlone_data()
    {
        QTest::addColumn<int>("seed");
        QTest::newRow("fixed") << 0;
        // In Qt, 0 switches hash randomisation off and -1 asks for a new random seed.
        QTest::newRow("random") << -1;
    }

    void writingLeavesTheHashSeedAlone()
    {
        QFETCH(int, seed);
        qSetGlobalQHashSeed(seed);
        // The seed is read back because -1 is a request and not the seed that results from it.
        const int before = qGlobalQHashSeed();
        QTemporaryDir dir;
        GraphScene scene;
        place(&scene, new NoteNode(1, QStringLiteral("x"), 0, Qt::yellow), 0, 0);
        // Making the text and saving the file are checked one after the other, so a failure tells
        // which of them changed the seed.
        documentText(&scene, QString(), nullptr, QStringLiteral("/d.transform"), true);
        QCOMPARE(qGlobalQHashSeed(), before);
        QVERIFY(writeDocument(&scene, QString(), nullptr, dir.filePath(QStringLiteral("d.transform")), true,
                              nullptr));
        QCOMPARE(qGlobalQHashSeed(), before);
        // Ends on the fixed seed, so the random one of the second row isn't carried into later
        // tests.
        qSetGlobalQHashSeed(0);
    }

    void failedOpen()
    {
        QTemporaryDir dir;
        // The directory "missing" is not created, so the file can't be opened.
        const QString path = dir.filePath(QStringLiteral("missing/doc.transform"));
        GraphScene scene;
        QString error;
        QVERIFY(!writeDocument(&scene, QString(), nullptr, path, true, &error));
        QCOMPARE(error, QStringLiteral("Can't open file '%1' to write.").arg(path));
    }

    // A write that fails half way (here the file size limit) leaves the old document as it was.
    void failedWriteKeepsOldDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.transform"));
        const QByteArray old("<!DOCTYPE Morvane>\n<root/>\n");
        QVERIFY(writeBytes(path, old));
        GraphScene scene;
        // Twenty notes of 500 characters give at least 10000 bytes, well over the limit of 4096
        // set below.
        for (int i = 0; i < 20; ++i)
            place(&scene, new NoteNode(i, QString(500, QLatin1Char('x')), 0, Qt::yellow), 0, i);

        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // fails with an error that the writer can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit goes down. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        // The result is kept and checked later: a failing QVERIFY returns at once and would leave
        // the small limit and the ignored signal in force for the tests that follow.
        const bool written = writeDocument(&scene, QString(), nullptr, path, true, &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        // Buffering decides whether the failure shows while writing or only at the commit, so
        // either message is accepted.
        QVERIFY2(error.startsWith(QLatin1String("Can't save to file. "))
                     || error.startsWith(QLatin1String("Can't commit to file. ")),
                 qPrintable(error));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"doc.transform"}));
    }

    void lastSavedBy()
    {
        const QString text = lastSavedByText();
        QVERIFY2(text.startsWith(QLatin1String("Morvane_v2_10_0_on_")), qPrintable(text));
        // Anchored at the end, so whatever stands between the prefix and the time doesn't matter.
        // The six groups run from year to second.
        QRegularExpression tail(QStringLiteral("_at_(\\d{4})_(\\d\\d)_(\\d\\d)_(\\d\\d)_(\\d\\d)_(\\d\\d)$"));
        const QRegularExpressionMatch match = tail.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const QDateTime stamp(
            QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
            QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()));
        // An hour either way leaves room for a slow run but still catches swapped fields such as
        // day and month on most dates.
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 3600);
        for (const QChar c : QStringLiteral(" :.-()"))
            QVERIFY2(!text.contains(c), qPrintable(text));
    }

private:
    // With MORVANE_WRITE_GOLDEN set, the golden file is first replaced by the new text, so such a
    // run renews the file and tests little. A failing QCOMPARE returns only from this helper,
    // which is why callers make it their last step.
    void compareWithGolden(const QString &text, const QString &name)
    {
        const QString path = QStringLiteral(MORVANE_TEST_DATA "/") + name;
        if (qEnvironmentVariableIsSet("MORVANE_WRITE_GOLDEN"))
            writeBytes(path, text.toUtf8());
        QCOMPARE(text, QString::fromUtf8(fileBytes(path)));
    }
};

MORVANE_TEST(TestDocumentWriter)
#include "test_documentwriter.moc"
