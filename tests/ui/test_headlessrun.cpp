/*
 * Starts the program as a separate process and checks what a calling script can see: exit code,
 * printed text, log and written files. initTestCase fills one temporary folder with inputs and
 * documents that later tests share, so a test that depends on the state of out.csv sets it first.
 * Further documents come from writePlan, which builds a scene from a DocumentPlan and saves it;
 * some are then damaged by editing their text. The expected codes are 0 for a completed run, 4
 * when items fail, 255 when the run is aborted and 1 to 3 for escaped exceptions.
 */
#include "document/documentwriter.h"
#include "examplefiles.h"
#include "formats/spreadsheet/book.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "testdatadir.h"
#include "testdriver.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/transformprototypes.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Red on, the text between two blanks, colour reset and a line feed, as the program prints an
// error. A log file gets the bare text without the colour codes.
QString errorLine(const QString &text)
{
    return QStringLiteral("\033[31m %1 \033[0m\n").arg(text);
}

// The lines of a written CSV file without its byte order mark and line ends.
QStringList csvLines(const QString &path)
{
    // Empty lines are dropped, so the final line end adds no entry: a header and two rows give 3
    // lines. The split knows nothing of CSV quoting, so a quoted field with a line break would
    // come out as two lines.
    QString text = QString::fromUtf8(fileBytes(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The node goes into the scene before it is positioned and connected to it. Callers create it with
// new and don't delete it after handing it over.
void place(GraphScene *scene, Node *node, double x)
{
    scene->addItem(node);
    node->setPos(x, 0);
    node->connectToScene(scene);
}

// The items of a test document, left to right; connected in a chain.
struct DocumentPlan
{
    // The tests fill this struct by position, as in {path, alias, transforms, outputs}, so
    // changing the order of the fields changes what those lists mean.
    QString inputPath;
    QString inputAlias = QStringLiteral("in");
    // Identifiers of transforms between the input and the first output.
    QStringList transforms;
    // Each output reads from the last item before the outputs.
    QList<QPair<QString, QString>> outputs; // path, alias
};

// Returns false if a transform identifier is unknown or the document can't be written. Nodes stand
// 240 apart from left to right: with two transforms the input is at 0, the transforms at 240 and
// 480 and the outputs at 720. The transforms have to be registered beforehand.
bool writePlan(const DocumentPlan &plan, const QString &documentPath)
{
    GraphScene scene;
    auto *input = new InputNode(FileType::DelimitedText, plan.inputPath, QString(), plan.inputAlias);
    place(&scene, input, 0);
    Node *last = input;
    double x = 240;
    for (const QString &identifier : plan.transforms) {
        const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
        if (!prototype)
            return false;
        // The node gets a copy, so the prototype stays available for further documents.
        auto *node = new TransformNode(prototype->clone());
        place(&scene, node, x);
        scene.addItem(new Connection(last, node));
        last = node;
        x += 240;
    }
    double y = 0;
    for (const auto &output : plan.outputs) {
        auto *node = new OutputNode(FileType::DelimitedText, output.first, QString(), output.second);
        place(&scene, node, x);
        // place() has put the node at y = 0; outputs share one x and are spread 120 apart
        // downwards.
        node->setPos(x, y);
        y += 120;
        scene.addItem(new Connection(last, node));
    }
    return writeDocument(&scene, QString(), nullptr, documentPath, true, nullptr);
}

// The quoted amount holds the delimiter, so a run that reads or writes quotes wrongly shows up as
// a changed Bob line.
const QByteArray InputText = "name,amount\nAnna,10\nBob,\"1,5\"\n";

} // namespace

// Whole command-line runs of the program, as a script starts them.
class TestHeadlessRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerTestTransforms();
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(path("empty.transform"), QByteArray()));
        QVERIFY(writeFile(path("in.csv"), InputText));
        QVERIFY(writeFile(path("in2.csv"), "name,amount\nCarl,7\n"));
        QVERIFY(writePlan({path("in.csv"), "in", {}, {{path("out.csv"), "out"}}}, path("doc.transform")));
    }

    void cleanupTestCase() { removeTransformPrototypes(); }

    // Qt Test calls this after initTestCase, so the documents named here exist. The output is
    // compared as a whole, which means that each row has to list every line printed, the closing
    // "Aborted processing" included.
    void argumentErrorsAbort_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");

        const QString doc = path("doc.transform");
        const QString aborted = errorLine(QStringLiteral("Aborted processing"));
        QTest::newRow("no document") << QStringList {"-cli"}
                                     << errorLine(QStringLiteral("No .transform file specified.")) + aborted;
        // The version is printed and the check of the arguments goes on, so the missing document
        // is still an error. The row also covers two dashes and capitals in the name of an
        // argument.
        QTest::newRow("version first") << QStringList {"--CLI", "-version"}
                                       << QStringLiteral("Morvane v2.10.0\n")
                + errorLine(QStringLiteral("No .transform file specified.")) + aborted;
        // One or two dashes are accepted, three are not, although a document is given.
        QTest::newRow("three dashes") << QStringList {"---cli", doc}
                                      << errorLine(QStringLiteral("Unrecognized argument: ---cli")) + aborted;
        QTest::newRow("file without value")
            << QStringList {"-cli", doc, "-file"}
            << errorLine(QStringLiteral("No value following -file argument")) + aborted;
        QTest::newRow("file value without alias")
            << QStringList {"-cli", doc, "-file", "in"}
            << errorLine(QStringLiteral("Expected <alias>=<value> for in argument")) + aborted;
        QTest::newRow("unknown alias")
            << QStringList {"-cli", doc, "-file", "nosuch=/tmp/x.csv"}
            << errorLine(QStringLiteral("Alias 'nosuch' not recognized")) + aborted;
        QTest::newRow("input file missing")
            << QStringList {"-cli", doc, "-file", "in=/no/such.csv"}
            << errorLine(QStringLiteral("File '/no/such.csv' does not exist")) + aborted;
        QTest::newRow("document not found")
            << QStringList {"-cli", "/no/such.transform"}
            << errorLine(QStringLiteral("'/no/such.transform' not found")) + aborted;
        // arg() replaces both places of %1, so the path appears twice in the message.
        QTest::newRow("empty document")
            << QStringList {"-cli", path("empty.transform")}
            << errorLine(QStringLiteral("Unable to open '%1': File '%1' is empty (size=0).")
                             .arg(path("empty.transform")))
                + aborted;
    }

    void argumentErrorsAbort()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const TestDriverRun run = runTestDriver(QStringLiteral("close"), arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 255);
        QCOMPARE(run.output, output);
    }

    // The log file is named before the bad argument, so it is already known when the error occurs.
    // Two runs must leave both messages twice, which shows that the file is appended to and not
    // started anew.
    void logFileNamedBeforeErrorGetsIt()
    {
        const QString log = path("abort.log");
        for (int i = 0; i < 2; ++i) {
            const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", "-log", log, "-Nope"});
            QCOMPARE(run.exitCode, 255);
        }
        QCOMPARE(QString::fromUtf8(fileBytes(log)),
                 QStringLiteral("Unrecognized argument: -Nope\nAborted processing\n").repeated(2));
    }

    void cleanRunIsQuiet()
    {
        // Other tests write this file too; without it, the lines read below can only come from
        // this run.
        QFile::remove(path("out.csv"));
        const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", path("doc.transform")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QString());
        QCOMPARE(csvLines(path("out.csv")), QStringList({"name,amount", "Anna,10", "Bob,\"1,5\""}));
    }

    void verboseRunReportsAndAppendsToLog()
    {
        const QString log = path("run.log");
        const QString doc = path("doc.transform");
        // Only the start of each line is given, because what follows "on " in the first and last
        // line isn't known in advance.
        const QStringList expected {
            QStringLiteral("Start processing '%1' on ").arg(doc),
            QStringLiteral(" Input file: %1, OK").arg(path("in.csv")),
            QStringLiteral(" Output file: %1, Overwrite, OK").arg(path("out.csv")),
            QStringLiteral("Finished processing '%1' on ").arg(doc),
        };
        for (int i = 0; i < 2; ++i) {
            const TestDriverRun run
                = runTestDriver(QStringLiteral("close"), {"-cli", "-verbose", "-log", log, doc});
            QCOMPARE(run.exitCode, 0);
            const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The counts must agree before the loop, which uses the index of a printed line on the
            // expected list as well.
            QCOMPARE(lines.size(), expected.size());
            for (int k = 0; k < lines.size(); ++k)
                QVERIFY2(lines[k].startsWith(expected[k]), qPrintable(lines[k]));
        }
        const QStringList logged
            = QString::fromUtf8(fileBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two runs of four lines each give 8 lines in the log.
        QCOMPARE(logged.size(), 2 * expected.size());
        QVERIFY(logged.last().startsWith(expected.last()));
    }

    void fileValuesBindAliases()
    {
        // A marker in the document's own output file: it would be lost if the run ignored the
        // value for out and wrote to the stored path.
        const QByteArray before = "untouched\n";
        QVERIFY(writeFile(path("out.csv"), before));
        const TestDriverRun run
            = runTestDriver(QStringLiteral("close"),
                            {"-cli", path("doc.transform"), "-file", "in=" + path("in2.csv"), "-file",
                             "out=" + path("out2.csv")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(csvLines(path("out2.csv")), QStringList({"name,amount", "Carl,7"}));
        QCOMPARE(fileBytes(path("out.csv")), before);
    }

    // The placeholders refer to the input by its alias: for in.csv, {in.fname} is in and {in.ext}
    // is csv, so the name becomes in_csv_T.csv. The verbose report has to show the resolved name
    // as well.
    void outputNameTakesPlaceholders()
    {
        const TestDriverRun run = runTestDriver(
            QStringLiteral("close"),
            {"-cli", "-verbose", path("doc.transform"), "-file", "out=" + path("{in.fname}_{in.ext}_T.csv")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(path("in_csv_T.csv")));
        QVERIFY2(
            run.output.contains(QStringLiteral(" Output file: %1, Overwrite, OK").arg(path("in_csv_T.csv"))),
            qPrintable(run.output));
    }

    void failedItemsGiveExitCode4()
    {
        QVERIFY(writePlan({path("in.csv"), "in", {"Error"}, {{path("error_out.csv"), "out"}}},
                          path("error.transform")));
        TestDriverRun run
            = runTestDriver(QStringLiteral("close"), {"-cli", "-verbose", path("error.transform")});
        QCOMPARE(run.exitCode, 4);
        // The id is matched as any number, since the document assigns it. The colour ends before
        // the warning, which follows on an indented line of its own.
        const QRegularExpression transformLine(QStringLiteral(
            "\033\\[31m Transform: 'Error' \\(Id=\\d+\\), Error \033\\[0m\n  Warning: Failed on purpose\n"));
        QVERIFY2(run.output.contains(transformLine), qPrintable(run.output));
        QVERIFY2(run.output.contains(errorLine(
                     QStringLiteral("Output file: %1, Overwrite, Error").arg(path("error_out.csv")))),
                 qPrintable(run.output));

        // A missing input leaves the previous output alone.
        QVERIFY(writePlan({path("gone.csv"), "in", {}, {{path("kept.csv"), "out"}}}, path("gone.transform")));
        QVERIFY(writeFile(path("kept.csv"), "kept\n"));
        // Nothing creates gone.csv, so the input fails and the output must not be touched.
        run = runTestDriver(QStringLiteral("close"), {"-cli", "-verbose", path("gone.transform")});
        QVERIFY2(run.exitCode == 4, qPrintable(run.output));
        QCOMPARE(fileBytes(path("kept.csv")), QByteArray("kept\n"));
    }

    // Rows that a sheet can't hold are left out, and the run says so: exit 4.
    void sheetThatOverflowsGivesExitCode4()
    {
        const QString workbook = path("full.xls");
        {
            Spreadsheet::Book book(Spreadsheet::Book::Xls);
            // An xls sheet has 65536 rows and the index starts at 0, so this fills the last one.
            // Appending finds no free row, and both data rows of in.csv are reported as left out.
            book.addSheet("Data")->writeStr(65535, 0, "last");
            QVERIFY(book.save(workbook));
        }
        // Built by hand, because writePlan makes only delimited text outputs and doesn't set a
        // write mode.
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, path("in.csv"), QString(), "in");
        place(&scene, input, 0);
        auto *output = new OutputNode(FileType::ExcelXls, workbook, "Data", "out");
        output->setWriteMode(WriteMode::Append);
        place(&scene, output, 240);
        scene.addItem(new Connection(input, output));
        QVERIFY(writeDocument(&scene, QString(), nullptr, path("full.transform"), true, nullptr));
        const TestDriverRun run
            = runTestDriver(QStringLiteral("close"), {"-cli", "-verbose", path("full.transform")});
        QVERIFY2(run.exitCode == 4, qPrintable(run.output));
        QVERIFY2(run.output.contains("2 row(s) and 0 column(s) beyond the maximum size of the sheet were not "
                                     "written"),
                 qPrintable(run.output));
    }

    void unknownTransformsAreReportedAndTheRunGoesOn()
    {
        QVERIFY(writePlan({path("in.csv"), "in", {"Error"}, {{path("nope_out.csv"), "out"}}},
                          path("nope.transform")));
        QByteArray text = fileBytes(path("nope.transform"));
        // Ensures that the replacement has something to replace. The document is written with a
        // known transform and renamed afterwards, since writePlan refuses an identifier without a
        // prototype.
        QVERIFY(text.contains("name=\"Error\""));
        QVERIFY(writeFile(path("nope.transform"), text.replace("name=\"Error\"", "name=\"Nope\"")));
        const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", path("nope.transform")});
        QVERIFY(run.finished);
        // Either code is accepted: the point here is that the unknown name is reported and the run
        // isn't aborted with 255.
        QVERIFY(run.exitCode == 0 || run.exitCode == 4);
        QVERIFY2(run.output.startsWith(QStringLiteral("\033[31m ")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("'Nope' (1 occurrence)")), qPrintable(run.output));
        // A single red line means that no "Aborted processing" follows the report.
        QCOMPARE(run.output.count(QStringLiteral("\033[31m")), 1);
    }

    void twoOutputsOnOneFileAreLoggedNotAsked()
    {
        QVERIFY(writePlan({path("in.csv"), "in", {}, {{path("same.csv"), "a"}, {path("same.csv"), "b"}}},
                          path("same.transform")));
        const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", path("same.transform")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.startsWith(QStringLiteral("\033[31m ")), qPrintable(run.output));
        QVERIFY2(run.output.contains(path("same.csv")), qPrintable(run.output));
        // A headless run has nobody to answer a question, so the clash of the two outputs may only
        // appear as printed text.
        QVERIFY(!run.output.contains(QStringLiteral("message box")));
    }

    // The last argument is the working folder of the process. The verbose report must give the
    // full path although only the file name was passed.
    void relativeDocumentPathUsesCurrentFolder()
    {
        const TestDriverRun run
            = runTestDriver(QStringLiteral("close"), {"-cli", "-verbose", "doc.transform"}, {}, m_dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(
            run.output.startsWith(QStringLiteral("Start processing '%1' on ").arg(path("doc.transform"))),
            qPrintable(run.output));
    }

    void leavesRecoveryAndTemporaryFilesAlone()
    {
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        const QString recovery = data + QStringLiteral("/Palvenor/Morvane/MVNAutoRecovery.transform");
        const QString temp = home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Palvenor/Morvane")) && QDir().mkpath(temp));
        QVERIFY(writeFile(recovery, "recovery"));
        QProcessEnvironment extra;
        // Points the program's data folder at the prepared recovery file and its temporary folder
        // at an empty one, so that both can be inspected after the run.
        extra.insert(QStringLiteral("XDG_DATA_HOME"), data);
        extra.insert(QStringLiteral("TMPDIR"), temp);
        const TestDriverRun run
            = runTestDriver(QStringLiteral("close"), {"-cli", path("doc.transform")}, extra);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(recovery), QByteArray("recovery"));
        // An empty list means that no temporary file was left behind.
        QCOMPARE(QDir(temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The document is opened where the argument check found it: "L/.." through a link to a
    // folder elsewhere is that folder's parent, not the folder holding the link.
    void documentThroughLinkAndParentRuns()
    {
        QVERIFY(QDir().mkpath(path("s/b")) && QDir().mkpath(path("elsewhere")));
        // The link s/b/L leads to elsewhere, so s/b/L/../doc.transform is the doc.transform in the
        // shared folder. Shortening the path as text would give s/b/doc.transform, which doesn't
        // exist.
        QVERIFY(QFile::link(path("elsewhere"), path("s/b/L")));
        QFile::remove(path("out.csv"));
        const TestDriverRun run = runTestDriver(
            QStringLiteral("close"), {"-cli", "-verbose", "s/b/L/../doc.transform"}, {}, m_dir.path());
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitCode, 0);
        // Compared with the canonical path, because the report names the file with its links
        // resolved.
        QVERIFY2(run.output.startsWith(QStringLiteral("Start processing '%1' on ")
                                           .arg(QFileInfo(path("doc.transform")).canonicalFilePath())),
                 qPrintable(run.output));
        // The header and the two data rows of in.csv.
        QCOMPARE(csvLines(path("out.csv")).size(), 3);
    }

    // A document that is gone by the time the window opens it ends the run as an unreadable one.
    void documentVanishingBeforeTheLoadAborts()
    {
        const QString doc = path("vanishing.transform");
        // A copy is used because the run deletes its document, and doc.transform is needed by
        // other tests.
        QVERIFY(QFile::copy(path("doc.transform"), doc));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("MORVANE_DRIVER_PATH"), doc);
        const TestDriverRun run = runTestDriver(QStringLiteral("remove-document"), {"-cli", doc}, extra);
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitCode, 255);
        QCOMPARE(run.output,
                 errorLine(QStringLiteral("Unable to open '%1': Can't open file '%1'.").arg(doc))
                     + errorLine(QStringLiteral("Aborted processing")));
    }

    // Items that lost their upstream item to the reader (an unknown transform, an input without a
    // usable id) write nothing, and the run says so: exit 4, the old output kept.
    void itemsWithoutTheirUpstreamItemFail_data()
    {
        QTest::addColumn<QStringList>("transforms");
        // What the damage replaces in the written document, and with what.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("errorLine");

        const QString unknown = QStringLiteral("name=\"Error\"");
        // Sort, left without its input, makes an empty table without an error of its own.
        const QString transform = QStringLiteral("Transform: 'Sort' (Id=");
        // The Error transform is written so that writePlan succeeds, then renamed to one that
        // isn't known. The expected text keeps its %1 until the test knows the output path.
        QTest::newRow("unknown transform before the output")
            << QStringList {"Error"} << unknown << "name=\"Nope\""
            << QStringLiteral("Output file: %1, Overwrite, Error");
        QTest::newRow("unknown transform before another")
            << QStringList {"Error", "Sort"} << unknown << "name=\"Nope\"" << transform;
        // The group keeps the start of the input tag and \1 puts it back, so only the id changes,
        // from a number to x.
        QTest::newRow("input without a usable id") << QStringList {"Sort"} << "(<input [^>]*) id=\"\\d+\""
                                                   << "\\1 id=\"x\"" << transform;
    }

    void itemsWithoutTheirUpstreamItemFail()
    {
        QFETCH(QStringList, transforms);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        // In this method the name stands for the fetched column and hides the function errorLine,
        // so the colour code is written out in the check below.
        QFETCH(QString, errorLine);
        const QString doc = path("lost.transform");
        const QString out = path("lost_out.csv");
        QVERIFY(writePlan({path("in.csv"), "in", transforms, {{out, "out"}}}, doc));
        QString text = QString::fromUtf8(fileBytes(doc));
        const QString damaged = QString(text).replace(QRegularExpression(pattern), replacement);
        // A pattern that matched nothing would leave an intact document and test the wrong thing.
        QVERIFY(damaged != text);
        QVERIFY(writeFile(doc, damaged.toUtf8()));
        QVERIFY(writeFile(out, "kept\n"));

        const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", "-verbose", doc});
        QVERIFY2(run.exitCode == 4, qPrintable(run.output));
        // Only one row has a %1 to fill; calling arg() on a text without one makes Qt print a
        // warning.
        const QString line = errorLine.contains(QLatin1String("%1")) ? errorLine.arg(out) : errorLine;
        QVERIFY2(run.output.contains(QStringLiteral("\033[31m ") + line), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral(" Output file: %1, Overwrite, OK").arg(out)),
                 qPrintable(run.output));
        QCOMPARE(fileBytes(out), QByteArray("kept\n"));
    }

    void deeplyNestedDocumentIsRefused()
    {
        const QString doc = path("deep.transform");
        QVERIFY(writeFile(doc, "<!DOCTYPE Morvane>\n<root>" + QByteArray("<a>").repeated(30000)));
        const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", doc});
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitCode, 255);
        // Only the first 60 characters are compared. The colour code and the wording before the
        // path take 22 of them, which leaves 38 for the path and what comes after it.
        QVERIFY2(
            run.output.startsWith(
                errorLine(QStringLiteral("Unable to open '%1': Format error 'elements nested more than 256 "
                                         "deep' detected at line 2 column 774.")
                              .arg(doc))
                    .left(60)),
            qPrintable(run.output));
        QVERIFY2(run.output.endsWith(errorLine(QStringLiteral("Aborted processing"))),
                 qPrintable(run.output));
    }

    // An exception escaping the run itself, outside event delivery, takes the fatal path: the
    // message on standard error, no box, the temporary files gone, nothing written, its exit code.
    void exceptionEscapingTheRunEndsProcess_data()
    {
        QTest::addColumn<QString>("driverCase");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("message");

        const QString support = QStringLiteral("support@palvenor.example");
        const QString standard
            = "Morvane has to close due to an exception. Please contact support at " + support + ".";
        // One line says what happened; no question is written, since none is asked.
        QTest::newRow("memory ceiling")
            << "run-throw-memory" << 1 << "The run ended: Morvane passed the memory ceiling of " << QString();
        QTest::newRow("standard exception") << "run-throw-runtime" << 2 << "exception: x" << standard;
        QTest::newRow("allocation failure")
            << "run-throw-bad-alloc" << 2 << "exception: std::bad_alloc" << standard;
        QTest::newRow("anything else") << "run-throw-int" << 3 << "exception"
                                       << "Morvane has to close. Please contact support at " + support + ".";
    }

    void exceptionEscapingTheRunEndsProcess()
    {
        QFETCH(QString, driverCase);
        QFETCH(int, exitCode);
        QFETCH(QString, logLine);
        QFETCH(QString, message);
        const QString doc = path("throw.transform");
        const QString out = path("throw_out.csv");
        QVERIFY(writePlan({path("in.csv"), "in", {"Pass_Through"}, {{out, "out"}}}, doc));
        QVERIFY(writeFile(out, "kept\n"));
        QTemporaryDir temp;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("TMPDIR"), temp.path());

        const TestDriverRun run = runTestDriver(driverCase, {"-cli", doc}, extra);
        QVERIFY2(run.finished, qPrintable(run.output));
        // The process must end through an exit code; an exception that reached std::terminate
        // would abort it by a signal instead.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, exitCode);
        // Shows that the run did create a temporary file in this folder. Otherwise finding the
        // folder empty at the end would prove nothing.
        QVERIFY2(run.output.contains(QStringLiteral("temporary file: %1/").arg(temp.path())),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains(logLine), qPrintable(run.output));
        if (!message.isEmpty())
            QVERIFY2(run.output.contains(errorLine(message)), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("message box:")), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("Would you like to")), qPrintable(run.output));
        // The data must be cleared before the message is written, so the positions of both in the
        // output are compared. indexOf() gives -1 for a missing text, hence the test for >= 0, and
        // 0 for an empty one, hence the log line when there is no message.
        const int cleared = run.output.indexOf(QStringLiteral("shell: clearAllNodeData stop=1 fatal=1"));
        QVERIFY2(cleared >= 0 && cleared < run.output.indexOf(message.isEmpty() ? logLine : message),
                 qPrintable(run.output));
        QCOMPARE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(fileBytes(out), QByteArray("kept\n"));
    }

    // Shipped documents name their files relative to themselves: copied anywhere with their data,
    // they run without "file" values and write beside themselves.
    void bundledExampleRunsFromAnyFolder()
    {
        QVERIFY(QDir().mkpath(path("copy")));
        QVERIFY(copyExample(path("copy")));
        QVERIFY(QDir().mkpath(path("elsewhere")));
        // The process starts in another folder and gets no "-file" values, so the relative paths
        // in the document can only lead to the copied data if they are resolved against the
        // document.
        const TestDriverRun run = runProgram({"-cli", path("copy/orders.transform")}, {}, path("elsewhere"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The header and 179 orders, the same count that bundledExampleRuns expects.
        QCOMPARE(csvLines(path("copy/large_orders.csv")).size(), 180);
        QVERIFY(QFile::exists(path("copy/large_orders.json")));
    }

    // The example with a bracket left open in the Filter's term: exit 4, the reason in the log, and
    // both outputs keep what they held.
    void patternThatDoesNotCompileGivesExitCode4()
    {
        QVERIFY(QDir().mkpath(path("pattern")));
        QVERIFY(copyExample(path("pattern")));
        const QString document = path("pattern/orders.transform");
        QByteArray text = fileBytes(document);
        // The term's operator (6, ">=") and operand as stored, after U+001F each.
        const QByteArray separator(1, '\x1f');
        // The closing quote of the attribute belongs to the search text, so the operand has to end
        // there: an operand that merely starts with 1000 isn't matched.
        const QByteArray term = separator + "6" + separator + "1000\"";
        QVERIFY(text.contains(term));
        // Operator and operand change together, so that the operand is read as a pattern. "([ax"
        // is 4 characters long, and position 4 in the expected message is its end, where the
        // closing bracket is missed.
        text.replace(term, separator + "8" + separator + "([ax\"");
        QVERIFY(writeFile(document, text));
        // Both outputs exist before the run, so an unchanged content shows that neither was
        // rewritten or emptied.
        const QByteArray kept("kept\n");
        QVERIFY(writeFile(path("pattern/large_orders.csv"), kept));
        QVERIFY(writeFile(path("pattern/large_orders.json"), kept));

        const TestDriverRun run = runProgram({"-cli", "-verbose", document});
        QVERIFY2(run.exitCode == 4, qPrintable(run.output));
        QVERIFY2(run.output.contains("Invalid regular expression '([ax' in term 1: missing terminating ] for "
                                     "character class at position 4"),
                 qPrintable(run.output));
        QCOMPARE(fileBytes(path("pattern/large_orders.csv")), kept);
        QCOMPARE(fileBytes(path("pattern/large_orders.json")), kept);
    }

    void shippedDocumentsHoldNoAbsolutePaths_data()
    {
        QTest::addColumn<QString>("document");
        // The root of the source tree is taken as three levels above the test data folder.
        const QString root = QDir(QStringLiteral(MORVANE_TEST_DATA "/../../..")).absolutePath();
        QTest::newRow("example") << root + "/examples/orders.transform";
        const QDir bench(root + QStringLiteral("/bench/documents"));
        const QStringList documents
            = bench.entryList({QStringLiteral("*.transform")}, QDir::Files, QDir::Name);
        // Guards against a wrong folder: an empty list would add no rows, and the test would pass
        // on the example alone.
        QVERIFY(documents.size() >= 3);
        for (const QString &name : documents)
            QTest::newRow(qPrintable(name)) << bench.filePath(name);
    }

    void shippedDocumentsHoldNoAbsolutePaths()
    {
        QFETCH(QString, document);
        const QString text = QString::fromUtf8(fileBytes(document));
        QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE Morvane>")));
        // Only what names a file: a delimiter may well be "/".
        const QRegularExpression absolute(QStringLiteral("(\\bpath[a-z_]*=|<doc_path value=)\"(/|%2F)"),
                                          QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!text.contains(absolute), qPrintable(text.mid(text.indexOf(absolute), 80)));
    }

    void bundledExampleRuns()
    {
        const QString examples = QDir(QStringLiteral(MORVANE_TEST_DATA "/../../../examples")).absolutePath();
        // Both outputs are bound to the temporary folder, so the run writes nothing to the
        // examples folder itself.
        const TestDriverRun run = runProgram(
            {"-cli", examples + "/orders.transform", "-file", "orders=" + examples + "/orders.csv", "-file",
             "csv_out=" + path("large_orders.csv"), "-file", "json_out=" + path("large_orders.json")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // Orders of 1000 or more, by region, the largest first within a region.
        const QStringList lines = csvLines(path("large_orders.csv"));
        QCOMPARE(lines.size(), 180);
        // Index 0 is the header, so this is the first order: the largest one of the first region.
        QVERIFY(lines.at(1).startsWith(QStringLiteral("SO-10249,2026-07-11,Summit Outfitters,,")));
        QVERIFY(lines.last().startsWith(QStringLiteral("SO-10")));
        QVERIFY(fileBytes(path("large_orders.json")).contains("\"order_id\": \"SO-10249\""));
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString path(const char *name) const { return path(QString::fromLatin1(name)); }

    // One folder for the whole class, removed with its content when the object is destroyed. Files
    // stay from one test to the next, so a new test needs file names of its own or has to reset
    // the ones it shares.
    QTemporaryDir m_dir;
};

MORVANE_TEST(TestHeadlessRun)
#include "test_headlessrun.moc"
