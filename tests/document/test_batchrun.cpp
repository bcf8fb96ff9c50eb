/*
 * Runs a document's graph once per table row and checks what is read, written, logged and counted.
 * BatchFixture builds a small graph, hands rows of alias and location to BatchRun, and records
 * lines, progress and totals through its callbacks, which the tests then compare with the files on
 * disk. Other tests cover the steps around a run: the checks that refuse a graph, the items left
 * out, the expansion of a cell into files or sheets, and the combinations of several aliases.
 * Input files and test transforms are set up once in initTestCase() and shared, so tests write to
 * other file names.
 */
#include "document/batchrun.h"
#include "fakeprompts.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/sheet.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "itemgraph.h"
#include "services/runcontrol.h"
#include "test_documentfixture.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct LogLine
{
    QString text;
    // True for lines reported as errors. The log file puts such a line between asterisks; the text
    // recorded here has none.
    bool error = false;
};

// A batch over a graph of one input (alias "in") feeding, through the transforms named, one
// output per alias given, with every line it logs recorded.
class BatchFixture
{
public:
    // Nodes stand in columns 240 apart, with the outputs stacked in the column after the last
    // node. With one transform the input is at x = 0, the transform at 240 and the outputs at 480,
    // at y = 0, 120 and so on. Pass an output folder when the test also runs the scene itself;
    // otherwise the rows supply the locations.
    BatchFixture(const QString &inputPath, const QStringList &transforms = {},
                 const QStringList &outputAliases = {QStringLiteral("out")}, const QString &outputFolder = {})
    {
        input = new InputNode(FileType::DelimitedText, inputPath, QString(), QStringLiteral("in"));
        place(&scene, input, 0, 0);
        Node *last = input;
        double x = 240;
        for (const QString &identifier : transforms) {
            Node *node = transformItem(identifier);
            place(&scene, node, x, 0);
            connectNodes(&scene, last, node);
            last = node;
            x += 240;
        }
        double y = 0;
        for (const QString &alias : outputAliases) {
            auto *output = new OutputNode(FileType::DelimitedText,
                                          QDir(outputFolder).filePath(alias + QStringLiteral(".csv")),
                                          QString(), alias);
            // Without a byte order mark the files hold just the text that the tests compare.
            output->setBom(false);
            place(&scene, output, x, y);
            connectNodes(&scene, last, output);
            outputs.append(output);
            y += 120;
        }
    }

    // The input is placed but not connected. run() passes it straight to BatchRun, without
    // usableBatchItems(), which leaves out unconnected inputs, so its alias still takes part in
    // the batch.
    void addInput(const QString &path, const QString &alias)
    {
        auto *second = new InputNode(FileType::DelimitedText, path, QString(), alias);
        place(&scene, second, 0, 120);
        extraInputs.append(second);
    }

    // Makes a new BatchRun per call, so nothing that it remembers carries over to the next. The
    // recorded lines and progress do pile up over calls; a test that looks at the second batch
    // alone must clear them first.
    void run(const QList<BatchRun::Row> &rows, BatchRunOptions options = {})
    {
        QList<InputNode *> inputs {input};
        inputs += extraInputs;
        BatchRun batch(&scene, inputs, outputs);
        // The callbacks are set before run(), which calls them as it goes. They refer to the
        // fixture and to the local batch, so they must not outlive this call.
        batch.showLine = [this](const QString &text, bool error) { lines.append({text, error}); };
        batch.rowProgress = [this, &batch](int row, int percent) {
            progress.append(qMakePair(row, percent));
            // The run just finished is already in the totals when progress is reported, so
            // stopAfterRuns = 1 asks for a stop after the first run.
            if (stopAfterRuns > 0 && batch.totals().runs >= stopAfterRuns)
                stop = true;
        };
        batch.stopRequested = [this] { return stop; };
        batch.run(rows, options);
        totals = batch.totals();
    }

    QStringList texts() const
    {
        QStringList result;
        for (const LogLine &line : lines)
            result.append(line.text);
        return result;
    }
    QStringList errorTexts() const
    {
        QStringList result;
        for (const LogLine &line : lines) {
            if (line.error)
                result.append(line.text);
        }
        return result;
    }
    // The lines that begin with the text.
    QStringList linesStarting(const QString &start) const
    {
        // filter() finds a match anywhere in a line, hence the anchor at the start.
        return texts().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
    }

    GraphScene scene;
    InputNode *input = nullptr;
    QList<InputNode *> extraInputs;
    QList<OutputNode *> outputs;
    QList<LogLine> lines;
    // Pairs of row and percent; rows count from 0 here but from 1 in the log lines.
    QList<QPair<int, int>> progress;
    // Taken from the latest call of run(), not summed over calls.
    BatchRunTotals totals;
    // 0 lets the batch run to its end.
    int stopAfterRuns = 0;
    bool stop = false;
};

// The keys are the fixture's default aliases. A test with a further alias inserts that cell into
// the row itself.
BatchRun::Row row(const QString &in, const QString &out)
{
    return {{QStringLiteral("in"), in}, {QStringLiteral("out"), out}};
}

// A sheet with data gets a header and one row holding the sheet's own name. The empty sheets
// follow without any cell, which is what lets a [*] cell pass them over.
void makeWorkbook(const QString &path, const QStringList &sheetsWithData, const QStringList &emptySheets)
{
    Spreadsheet::Book book(Spreadsheet::Book::Xlsx);
    for (const QString &name : sheetsWithData) {
        Spreadsheet::Sheet *sheet = book.addSheet(name);
        sheet->writeStr(0, 0, QStringLiteral("name"));
        sheet->writeStr(1, 0, name);
    }
    for (const QString &name : emptySheets)
        book.addSheet(name);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
}

} // namespace

class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Must come before any test builds a graph with Pass_Through or Error, which are looked up
        // by identifier.
        registerTestTransforms();
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir("w"));
        // The names are picked for the wildcard tests: one in capitals, one hidden, one with
        // another suffix. broken.xlsx holds plain text, so it cannot be opened as a workbook.
        for (const char *name : {"w/a.csv", "w/B.CSV", "w/.h.csv", "w/notes.txt", "w/broken.xlsx"})
            QVERIFY(writeBytes(path(name), "name\nx\n"));
        // A link that matches *.csv and ?.csv by name, to show that wildcards leave links out.
        QVERIFY(QFile::link(path("w/a.csv"), path("w/l.csv")));
        makeWorkbook(path("w/book.xlsx"), {"North", "South"}, {"Blank"});
        QVERIFY(writeBytes(path("in1.csv"), "name\nAnna\n"));
        QVERIFY(writeBytes(path("in2.csv"), "name\nBob\n"));
    }

    void cleanupTestCase() { removeTransformPrototypes(); }

    // Items are written as kind:alias, with f for a file input, c for a clipboard input, o for an
    // output, d for a disabled output and t for a transform. Arrows connect items by their
    // position in that list, from 0: in "f:in t o:out d:off", "1>2" leads from the transform to
    // the output. An empty refusal means that the batch may start.
    void entryChecksRefuseInOrder_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("no output") << "f:in"
                                   << ""
                                   << "There must be at least 1 output item for batch processing.";
        QTest::newRow("file input without alias")
            << "f: o:out"
            << "0>1"
            << "All input items must have an alias for batch processing.";
        QTest::newRow("no file input") << "c:in o:out"
                                       << "0>1"
                                       << "There must be at least 1 file input for batch processing.";
        QTest::newRow("output without alias") << "f:in o:"
                                              << "0>1"
                                              << "All output items must have an alias for batch processing.";
        QTest::newRow("two outputs with one alias")
            << "f:in o:out o:out"
            << "0>1 0>2"
            << "Cannot have more than 1 output item with the same alias (out).";
        // With no arrows this graph would fail the connection check as well; the text expected
        // shows which check comes first.
        QTest::newRow("only a disabled output, before the connection check")
            << "f:in d:out"
            << ""
            << "There must be at least 1 output item that does not have 'Write mode'='Disabled'.";
        // The clipboard input is connected to nothing, and its alias still clashes.
        QTest::newRow("a clipboard input shares an output's alias")
            << "f:in c:out o:out"
            << "0>2"
            << "Input and Output items cannot have the same alias for batch processing ('out').";
        // Both outputs are fed, but the file input leads to the disabled one and the enabled one
        // gets the clipboard. Neither connection gives a batch something to vary.
        QTest::newRow("no file input reaches an enabled output")
            << "f:in o:out c:x d:off"
            << "0>3 2>1"
            << "At least 1 file input must be connected to a non-disabled file output.";
        // A path through a transform counts as a connection, and a disabled output does no harm
        // beside an enabled one.
        QTest::newRow("usable") << "f:in t o:out d:off"
                                << "0>1 1>2 1>3"
                                << "";
        // Aliases are demanded of file inputs, since rows name their files by alias; a clipboard
        // input may go without.
        QTest::newRow("clipboard input without alias") << "c: f:in o:out"
                                                       << "1>2"
                                                       << "";
    }

    void entryChecksRefuseInOrder()
    {
        QFETCH(QString, items);
        QFETCH(QString, arrows);
        QFETCH(QString, refusal);

        GraphScene scene;
        buildItemGraph(&scene, items, arrows);
        QCOMPARE(batchProcessRefusal(&scene), refusal);
    }

    void unusableItemsAreListedAsIgnored()
    {
        GraphScene scene;
        // Connects a to x and y, c to z, and the input without alias to the output without alias.
        // So b and w stay unconnected and y is disabled: these three get a line. The clipboard
        // input c is left out of the inputs without a line, though it makes z usable, and the pair
        // without aliases is dropped silently too.
        buildItemGraph(&scene, "f:a f:b c:c o:x d:y o:z o:w f: o:", "0>3 0>4 2>5 7>8");
        const BatchItems items = usableBatchItems(&scene);

        // Items come in scene order, which tells items in one place apart only by their stacking.
        QStringList inputs;
        for (const InputNode *input : items.inputs)
            inputs.append(input->alias());
        QStringList outputs;
        for (const OutputNode *output : items.outputs)
            outputs.append(output->alias());
        outputs.sort();
        QCOMPARE(inputs, QStringList {"a"});
        QCOMPARE(outputs, QStringList({"x", "z"}));
        QCOMPARE(items.ignoredLines.size(), 3);
        QCOMPARE(items.ignoredLines.first(),
                 QString("Input with alias 'b' is not connected to an output and will be ignored."));
        // The input's line comes first. The two output lines follow in scene order, which is not
        // fixed here, so they are sorted before comparing.
        QStringList outputLines = items.ignoredLines.mid(1);
        outputLines.sort();
        QCOMPARE(outputLines,
                 QStringList({"Output with alias 'w' is not connected to an input and will be ignored.",
                              "Output with alias 'y' has 'Write mode'='Disabled' and will be ignored."}));
    }

    void aCellStandsForTheFilesItNames_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QString>("error");

        const QString w = path("w");
        QTest::newRow("one file") << w + "/a.csv" << QStringList {w + "/a.csv"} << QString();
        // By code unit '.' (46) comes before 'B' (66) and 'a' (97). l.csv matches the pattern but
        // is a link.
        QTest::newRow("names sorted by code unit, matched ignoring case, hidden in, links out")
            << w + "/*.csv" << QStringList {w + "/.h.csv", w + "/B.CSV", w + "/a.csv"} << QString();
        // The question mark stands for exactly one character, so .h.csv, with two before the
        // suffix, is out.
        QTest::newRow("question mark")
            << w + "/?.csv" << QStringList {w + "/B.CSV", w + "/a.csv"} << QString();
        QTest::newRow("case matters without a wildcard")
            << w + "/A.csv" << QStringList() << QString("Input file '%1/A.csv' not found.").arg(w);
        QTest::newRow("empty cell") << QString() << QStringList() << QString("Input file '' not found.");
        QTest::newRow("wildcard without match")
            << w + "/*.json" << QStringList() << QString("No files match wildcard '%1/*.json'.").arg(w);
        QTest::newRow("every sheet with data")
            << w + "/book.xlsx[*]" << QStringList {w + "/book.xlsx[North]", w + "/book.xlsx[South]"}
            << QString();
        // The parts are taken in the order written. s* finds South whatever the case, Blank is
        // accepted by name although it is empty, and south stays as typed: it differs from South
        // in case, so it is not dropped as a repeat.
        QTest::newRow("sheets named and matched, each once")
            << w + "/book.xlsx[s*, Blank, south]"
            << QStringList {w + "/book.xlsx[South]", w + "/book.xlsx[Blank]", w + "/book.xlsx[south]"}
            << QString();
        QTest::newRow("no sheet matches")
            << w + "/book.xlsx[x*]" << QStringList() << QString("No sheets match '%1/book.xlsx[x*]'.").arg(w);
        // The failure to open the workbook gets no message of its own; it reads like a pattern
        // without a match.
        QTest::newRow("a workbook that cannot be read has no sheets")
            << w + "/broken.xlsx[*]" << QStringList()
            << QString("No sheets match '%1/broken.xlsx[*]'.").arg(w);
    }

    void aCellStandsForTheFilesItNames()
    {
        QFETCH(QString, cell);
        QFETCH(QStringList, locations);
        QFETCH(QString, error);

        // The type belongs to the input, not to the cell, so the test derives it; it decides
        // whether a part in brackets means sheets.
        const FileType type = cell.contains("xlsx") ? FileType::ExcelXlsx : FileType::DelimitedText;
        QString errorText;
        QCOMPARE(batchInputLocations(cell, type, &errorText), locations);
        QCOMPARE(errorText, error);
    }

    void combinationsVaryTheFirstAliasSlowest_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<QList<QStringList>>("combinations");

        QTest::newRow("two by three") << QStringList {"a1", "a2"} << QStringList {"b1", "b2", "b3"}
                                      << QList<QStringList> {{"a1", "b1"}, {"a1", "b2"}, {"a1", "b3"},
                                                             {"a2", "b1"}, {"a2", "b2"}, {"a2", "b3"}};
        QTest::newRow("one alias") << QStringList {"a1", "a2"} << QStringList()
                                   << QList<QStringList> {{"a1"}, {"a2"}};
        // No alias gives no combination at all, not a single empty one, so there is nothing to
        // run.
        QTest::newRow("no alias") << QStringList() << QStringList() << QList<QStringList>();
    }

    void combinationsVaryTheFirstAliasSlowest()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(QList<QStringList>, combinations);

        // The map sorts by alias, so a is the first and changes slowest: two files times three
        // give six combinations, with b running through its three for each a. An alias without
        // files is not inserted.
        QMap<QString, QStringList> locations;
        if (!a.isEmpty())
            locations.insert("a", a);
        if (!b.isEmpty())
            locations.insert("b", b);
        QCOMPARE(fileCombinations(locations), combinations);
    }

    void eachRowRunsOnAFreshCopyOfTheGraph()
    {
        BatchFixture batch(path("in1.csv"), {"Pass_Through"}, {"out"}, m_dir.path());
        // Running the live graph first gives it statuses, data and an output file, so that the
        // checks at the end can tell whether the batch touched any of them.
        batch.scene.run(RunMode::All, true);
        QCOMPARE(batch.outputs.first()->status(), NodeStatus::UpToDate);
        const QByteArray documentOutput = fileBytes(path("out.csv"));

        batch.run({row(path("in1.csv"), path("r1.csv")), row(path("in2.csv"), path("r2.csv"))});

        QCOMPARE(fileLines(fileBytes(path("r1.csv"))), QStringList({"name", "Anna"}));
        QCOMPARE(fileLines(fileBytes(path("r2.csv"))), QStringList({"name", "Bob"}));
        QCOMPARE(batch.totals.runs, 2);
        QCOMPARE(batch.totals.reads, 2);
        QCOMPARE(batch.totals.singleFileWrites, 2);
        QCOMPARE(batch.totals.errors, 0);
        QVERIFY(batch.errorTexts().isEmpty());
        // One combination per row, so each row goes to 100 percent in one step.
        QCOMPARE(batch.progress, (QList<QPair<int, int>> {{0, 100}, {1, 100}}));
        QCOMPARE(batch.linesStarting("  Input:"),
                 QStringList({QString("  Input: alias='in', location='%1'").arg(path("in1.csv")),
                              QString("  Input: alias='in', location='%1'").arg(path("in2.csv"))}));

        // The live graph keeps its files, statuses and data.
        QCOMPARE(batch.input->path(), path("in1.csv"));
        QCOMPARE(batch.outputs.first()->path(), path("out.csv"));
        for (Node *node : batch.scene.nodes())
            QCOMPARE(node->status(), NodeStatus::UpToDate);
        // The one row is Anna from the document's own run; the header is not counted.
        QCOMPARE(batch.outputs.first()->constDataset().rowCount(), 1);
        QCOMPARE(fileBytes(path("out.csv")), documentOutput);
    }

    void theSummaryCountsWithTheSingularForOne()
    {
        BatchFixture batch(path("in1.csv"));
        batch.run({row(path("in1.csv"), path("single.csv"))});

        const QStringList texts = batch.texts();
        // indexOf() takes a pattern only if it fits the whole line, hence the .+ for the time. The
        // lines around it are then checked by their distance from this one.
        const int finished = texts.indexOf(QRegularExpression("^Finished batch run at: .+"));
        QVERIFY(finished > 0);
        QCOMPARE(texts.at(finished - 1), QString());
        QCOMPARE(texts.at(finished + 1), QString());
        QVERIFY(texts.at(finished + 2).contains(QRegularExpression("^Finished in [0-9.e-]+ second\\(s\\)$")));
        // mid() runs to the end of the list, so this also shows that nothing follows the summary.
        // Zero takes the plural, as in 0 multi file outputs.
        QCOMPARE(texts.mid(finished + 3),
                 QStringList({"1 run of the .transform file", "1 file input read", "-Alias='in', 1 read",
                              "1 single file output written", "-Alias='out', 1 write",
                              "0 multi file outputs written", "0 input/transform/output errors"}));
        QVERIFY(texts.first().startsWith("Started batch run at: "));
        QVERIFY(texts.contains("Processing row=1"));
        QVERIFY(texts.contains("Processing..."));
        // The result line of the single run, separate from the batch's total in the summary.
        QVERIFY(texts.contains("0 errors"));
    }

    void aRowWithoutAnInputFileDoesNotRun_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing file")
            << path("gone.csv") << QString("Input file '%1' not found.").arg(path("gone.csv"));
        QTest::newRow("wildcard without match")
            << path("w/*.json") << QString("No files match wildcard '%1'.").arg(path("w/*.json"));
        QTest::newRow("empty cell") << QString() << QString("Input file '' not found.");
    }

    void aRowWithoutAnInputFileDoesNotRun()
    {
        QFETCH(QString, cell);
        QFETCH(QString, error);

        // The first row fails while its cell is being expanded, so no run starts and never.csv is
        // not created. The second row must still run, which shows that a bad cell ends its row and
        // not the batch.
        BatchFixture batch(path("in1.csv"));
        // A second input with the alias reads the same cell: one error for the alias.
        batch.addInput(path("in2.csv"), "in");
        batch.run({row(cell, path("never.csv")), row(path("in2.csv"), path("second.csv"))});

        QVERIFY(!QFile::exists(path("never.csv")));
        QVERIFY(QFile::exists(path("second.csv")));
        QCOMPARE(batch.errorTexts(), QStringList({error, "1 input/transform/output error"}));
        QCOMPARE(batch.totals.runs, 1);
        QCOMPARE(batch.totals.singleFileWrites, 1);
        QCOMPARE(batch.totals.errors, 1);
        // The skipped row's progress stays at 0.
        QCOMPARE(batch.progress, (QList<QPair<int, int>> {{1, 100}}));
    }

    void twoAliasesRunEveryCombination()
    {
        // b sorts before in, so it changes slowest: North with B.CSV and a.csv, then South with
        // both. Two sheets times two files make four runs, each worth 25 percent of the row.
        BatchFixture batch(path("in1.csv"), {}, {"out"}, m_dir.path());
        batch.addInput(path("in2.csv"), "b");
        BatchRun::Row cells = row(path("w/?.csv"), path("combined.csv"));
        cells.insert("b", path("w/book.xlsx[*]"));
        // Set on the live input, as the type decides how its cell is expanded; as delimited text
        // the [*] would not mean sheets.
        batch.extraInputs.first()->setFileType(FileType::ExcelXlsx);
        batch.run({cells});

        QCOMPARE(batch.totals.runs, 4);
        QCOMPARE(batch.linesStarting("  Input:"),
                 QStringList({QString("  Input: alias='b', location='%1'").arg(path("w/book.xlsx[North]")),
                              QString("  Input: alias='in', location='%1'").arg(path("w/B.CSV")),
                              QString("  Input: alias='b', location='%1'").arg(path("w/book.xlsx[North]")),
                              QString("  Input: alias='in', location='%1'").arg(path("w/a.csv")),
                              QString("  Input: alias='b', location='%1'").arg(path("w/book.xlsx[South]")),
                              QString("  Input: alias='in', location='%1'").arg(path("w/B.CSV")),
                              QString("  Input: alias='b', location='%1'").arg(path("w/book.xlsx[South]")),
                              QString("  Input: alias='in', location='%1'").arg(path("w/a.csv"))}));
        QCOMPARE(batch.progress, (QList<QPair<int, int>> {{0, 25}, {0, 50}, {0, 75}, {0, 100}}));
        // Reads are counted per run, not per location: two sheets, each read in two runs, make
        // four.
        QVERIFY(batch.texts().contains("-Alias='b', 4 reads"));
        QCOMPARE(batch.extraInputs.first()->path(), path("in2.csv"));
    }

    void failedItemsAreErrorsNeverWrites()
    {
        BatchFixture batch(path("in1.csv"), {"Error"});
        const QString out = path("failed.csv");
        batch.run({row(path("in1.csv"), out)});

        // The id comes from the live graph while the batch works on a copy, so the copy has to
        // keep the ids for the log to name the right item.
        const int id = batch.scene.transformNodes().first()->id();
        // The failed transform and the output that it leaves unwritten count as one error each,
        // which makes 2. The run's own line and the batch's summary both turn into error lines
        // once their count is above zero.
        QCOMPARE(batch.errorTexts(),
                 QStringList({QString("Transform 'Error' (Id=%1) returns an error.").arg(id),
                              QString("File '%1' not written.").arg(out), "2 errors",
                              "2 input/transform/output errors"}));
        // The reason follows the transform's line.
        const QStringList texts = batch.texts();
        const int line = texts.indexOf(QString("Transform 'Error' (Id=%1) returns an error.").arg(id));
        QCOMPARE(texts.value(line + 1), QStringLiteral("  Warning: Failed on purpose"));
        QCOMPARE(batch.totals.singleFileWrites, 0);
        QVERIFY(batch.texts().contains("0 single file outputs written"));
        QVERIFY(!QFile::exists(out));
    }

    void anUnreadableInputIsNotRead()
    {
        BatchFixture batch(path("in1.csv"));
        // The location is a folder: it exists, so it gets past the search for input files, and the
        // failure comes at reading. That is why the message says not read instead of not found.
        batch.run({row(path("w"), path("unread.csv"))});
        QVERIFY(batch.errorTexts().contains(QString("File '%1' not read.").arg(path("w"))));
        QCOMPARE(batch.totals.reads, 0);
    }

    void writeModesSayWhatTheyWillDo_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("clearBeforeAppend");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QStringList>("content");
        QTest::addColumn<int>("writes");

        const int overwrite = int(WriteMode::Overwrite);
        const int append = int(WriteMode::Append);
        const int newFile = int(WriteMode::New);
        QTest::newRow("overwrite an existing file")
            << overwrite << true << false << "already exists, overwrite" << false
            << QStringList {"name", "Anna"} << 1;
        QTest::newRow("overwrite a new file") << overwrite << false << false << "doesn't exist, create"
                                              << false << QStringList {"name", "Anna"} << 1;
        // Appending to a file with content adds the data row without a header. Once the file has
        // been cleared, as in the next row, the header is written again.
        QTest::newRow("append") << append << true << false << "already exists, append" << false
                                << QStringList {"old", "Anna"} << 1;
        QTest::newRow("append after clearing")
            << append << true << true << "already exists, cleared before first append" << false
            << QStringList {"name", "Anna"} << 1;
        QTest::newRow("new file") << newFile << false << false << "doesn't exist, create" << false
                                  << QStringList {"name", "Anna"} << 1;
        // The line with the action is itself the error line, and the file keeps its old content.
        QTest::newRow("new over an existing file")
            << newFile << true << false << "already exists, don't create" << true << QStringList {"old"} << 0;
    }

    void writeModesSayWhatTheyWillDo()
    {
        QFETCH(int, mode);
        QFETCH(bool, exists);
        QFETCH(bool, clearBeforeAppend);
        QFETCH(QString, action);
        QFETCH(bool, error);
        QFETCH(QStringList, content);
        QFETCH(int, writes);

        const QString out = path("mode.csv");
        // The data rows share one file name, so what an earlier row left must go before the
        // starting state is set up.
        QFile::remove(out);
        if (exists)
            QVERIFY(writeBytes(out, "old\n"));
        BatchFixture batch(path("in1.csv"));
        batch.outputs.first()->setWriteMode(WriteMode(mode));
        BatchRunOptions options;
        options.clearBeforeAppend = clearBeforeAppend;
        batch.run({row(path("in1.csv"), out)}, options);

        const QString line = QString("  Output: alias='out', location='%1', write mode=%2, action=%3")
                                 .arg(out, writeModeName(WriteMode(mode)), action);
        QCOMPARE(batch.linesStarting("  Output:"), QStringList {line});
        QCOMPARE(batch.errorTexts().contains(line), error);
        QCOMPARE(fileLines(fileBytes(out)), content);
        QCOMPARE(batch.totals.singleFileWrites, writes);
        // A refused New output is neither written nor failed.
        QCOMPARE(batch.totals.errors, 0);
    }

    void anAppendOutputIsClearedOncePerBatch()
    {
        const QString out = path("appended.csv");
        QFile::remove(out);
        BatchFixture batch(path("in1.csv"));
        batch.outputs.first()->setWriteMode(WriteMode::Append);
        // Without headers the files hold one line per run, which makes it easy to see what was
        // cleared and what was added.
        batch.outputs.first()->setWriteHeader(false, false);
        BatchRunOptions options;
        options.clearBeforeAppend = true;
        const QList<BatchRun::Row> rows {row(path("in1.csv"), out), row(path("in2.csv"), out)};

        // A file that the first append creates is kept by the second.
        batch.run(rows, options);
        QCOMPARE(fileLines(fileBytes(out)), QStringList({"Anna", "Bob"}));

        batch.lines.clear();
        // A new batch finds the two lines of the last one and clears them once, before Anna is
        // written. Without the clearing there would be four lines, with a clearing per run just
        // Bob.
        batch.run(rows, options);
        QCOMPARE(fileLines(fileBytes(out)), QStringList({"Anna", "Bob"}));
        QCOMPARE(
            batch.linesStarting("  Output:"),
            QStringList({QString("  Output: alias='out', location='%1', write mode=Append, action=already "
                                 "exists, cleared before first append")
                             .arg(out),
                         QString("  Output: alias='out', location='%1', write mode=Append, action=already "
                                 "exists, append")
                             .arg(out)}));
    }

    void overwritingOneFileTwiceIsReported()
    {
        BatchFixture batch(path("in1.csv"));
        const QString out = path("twice.csv");
        batch.run({row(path("in1.csv"), out), row(path("in2.csv"), out)});
        // The report is the single error line, so the summary's error count stays at zero: a count
        // above zero would show up here as well. It comes after the summary, as the batch's last
        // line.
        QCOMPARE(batch.errorTexts(), QStringList {QString("Overwrote '%1' 2 times.").arg(out)});
        QCOMPARE(batch.texts().last(), QString("Overwrote '%1' 2 times.").arg(out));
    }

    void aMultipleFilesOutputListsItsFiles()
    {
        const QString data = QString("name,file\nAnna,%1\nBob,%2\n").arg(path("m1.csv"), path("m2.csv"));
        QVERIFY(writeBytes(path("multi.csv"), data.toUtf8()));
        BatchFixture batch(path("multi.csv"), {}, {"out"}, m_dir.path());
        OutputNode *output = batch.outputs.first();
        output->setSingleOrMulti(OutputFiles::MultipleFiles);
        output->setMultiFileConfirm(false);
        // The column is named by an id taken from the input's dataset, so the graph has to run
        // before the id can be read.
        batch.scene.run(RunMode::All, true);
        output->setFilesColumnId(batch.input->constDataset().columnId(ColumnIndex(1)));

        // The out cell serves as a label in the log; the paths written come from the file column
        // of the data.
        batch.run({{{"in", path("multi.csv")}, {"out", "Multiple files"}}});

        QCOMPARE(batch.linesStarting("  Output:"),
                 QStringList {"  Output: alias='out', location='Multiple files', write mode=Overwrite"});
        QCOMPARE(batch.linesStarting("  File:"),
                 QStringList(
                     {QString("  File: %1").arg(path("m1.csv")), QString("  File: %1").arg(path("m2.csv"))}));
        // Two files are written, but the output counts as one write.
        QCOMPARE(batch.totals.multiFileWrites, 1);
        QVERIFY(batch.texts().contains("-Alias='out', 1 write"));
    }

    void theLogFileTakesTheLinesWithCrLf()
    {
        BatchFixture batch(path("in1.csv"), {"Error"});
        BatchRunOptions options;
        options.logToFile = true;
        // The placeholder takes the document's file name without its suffix: doc.transform gives
        // log_doc.txt.
        options.logPath = path("log_{transformfname}.txt");
        options.documentPath = path("doc.transform");
        options.verbose = true;
        // Without appendToLog a log already there is replaced, so this line must be gone
        // afterwards.
        QVERIFY(writeBytes(path("log_doc.txt"), "earlier\r\n"));
        batch.run({row(path("in1.csv"), path("logged.csv"))}, options);

        const QString log = QString::fromUtf8(fileBytes(path("log_doc.txt")));
        QVERIFY(!log.contains("earlier"));
        // This line names the log file for the reader on screen and is shown there alone.
        QVERIFY(!log.contains("Writing to log file"));
        QCOMPARE(batch.texts().first(), QString("Writing to log file '%1'").arg(path("log_doc.txt")));
        QVERIFY(log.startsWith("Started batch run at: "));
        QVERIFY(log.endsWith("** 2 input/transform/output errors **\r\n"));
        QVERIFY(log.contains("\r\nProcessing row=1\r\n"));
        QVERIFY(log.contains(QString("\r\n** File '%1' not written. **\r\n").arg(path("logged.csv"))));
        // Looks for a line feed that follows anything but a carriage return.
        QVERIFY(!log.contains(QRegularExpression("[^\r]\n")));
        // The verbose log holds each item's processing line.
        QVERIFY(log.contains("\r\nProcessing:\r\n"));
        QVERIFY(log.contains(
            QRegularExpression(QString("\r\n  Processed Input '[^']*' Id=%1 ").arg(batch.input->id()))));

        options.appendToLog = true;
        options.verbose = false;
        batch.run({row(path("in1.csv"), path("logged.csv"))}, options);
        const QString appended = QString::fromUtf8(fileBytes(path("log_doc.txt")));
        // The whole earlier log must still stand at the start, so what comes after its length
        // belongs to the second batch alone. That one is not verbose, so it has "Processing..." in
        // place of the item lines.
        QVERIFY(appended.startsWith(log));
        QVERIFY(appended.mid(log.size()).contains("\r\nProcessing...\r\n"));
    }

    void anUnwritableLogFileIsReportedAndTheBatchGoesOn()
    {
        BatchFixture batch(path("in1.csv"));
        BatchRunOptions options;
        options.logToFile = true;
        // The folder does not exist, so the log file cannot be created.
        options.logPath = path("no/such/folder/log.txt");
        batch.run({row(path("in1.csv"), path("despite.csv"))}, options);

        QCOMPARE(batch.lines.at(0).text, QString("Unable to write to log file '%1'").arg(options.logPath));
        QVERIFY(batch.lines.at(0).error);
        QCOMPARE(batch.lines.at(1).text, QString());
        QVERIFY(QFile::exists(path("despite.csv")));
        // The missing log is shown as an error but is not counted among those of inputs,
        // transforms and outputs.
        QCOMPARE(batch.totals.errors, 0);
    }

    void stopEndsTheBatchAfterTheRunInProgress_data()
    {
        QTest::addColumn<int>("stopAfterRuns");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("stoppedLine");

        // The first row runs w/?.csv: two files.
        QTest::newRow("another run of the row follows") << 1 << 1 << true;
        QTest::newRow("the row's last run") << 2 << 2 << false;
    }

    void stopEndsTheBatchAfterTheRunInProgress()
    {
        QFETCH(int, stopAfterRuns);
        QFETCH(int, runs);
        QFETCH(bool, stoppedLine);

        // A stop after the first run leaves the second file of the row undone, and the log says
        // so. After the second run the row is complete: the next row does not start, but there is
        // no line about stopping. The summary is written in both cases.
        BatchFixture batch(path("in1.csv"));
        batch.stopAfterRuns = stopAfterRuns;
        batch.run({row(path("w/?.csv"), path("stop.csv")), row(path("in2.csv"), path("stop.csv"))});

        QCOMPARE(batch.totals.runs, runs);
        QCOMPARE(batch.errorTexts().contains("Stopped by user"), stoppedLine);
        QVERIFY(!batch.texts().contains("Processing row=2"));
        QVERIFY(
            batch.texts().contains(QString("%1 of the .transform file").arg(runs == 1 ? "1 run" : "2 runs")));
    }

    void aFatalShutdownEndsTheBatchWithoutWriting()
    {
        BatchFixture batch(path("in1.csv"));
        BatchRunOptions options;
        options.logToFile = true;
        options.logPath = path("fatal_log.txt");
        // The fatal path starts during the first row.
        bool fatalSet = false;
        QList<BatchRun::Row> rows {row(path("in1.csv"), path("f1.csv")),
                                   row(path("in2.csv"), path("f2.csv"))};
        {
            // Builds its own BatchRun instead of calling the fixture's run(), because the progress
            // callback has to raise the shutdown flag.
            QList<InputNode *> inputs {batch.input};
            BatchRun run(&batch.scene, inputs, batch.outputs);
            run.showLine = [&batch](const QString &text, bool error) { batch.lines.append({text, error}); };
            run.rowProgress = [&fatalSet](int, int) {
                setFatalShutdownRequested(true);
                fatalSet = true;
            };
            run.run(rows, options);
        }
        // The flag is global and a failed QVERIFY leaves the function at once, so it is reset
        // before the checks; otherwise later tests would run under a shutdown.
        setFatalShutdownRequested(false);
        // Without this, the checks below could pass although the callback was never called.
        QVERIFY(fatalSet);
        QVERIFY(!QFile::exists(path("f2.csv")));
        QVERIFY(!batch.texts().contains("Processing row=2"));
        // Unlike a stop by the user, a shutdown ends the batch without a summary.
        QVERIFY(!fileBytes(path("fatal_log.txt")).contains("Finished batch run"));
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString path(const char *name) const { return path(QString::fromLatin1(name)); }

    // One folder for all the tests. A test that needs a file to be absent uses a name of its own
    // or removes the file first.
    QTemporaryDir m_dir;
};

MORVANE_TEST(TestBatchRun)
#include "test_batchrun.moc"
