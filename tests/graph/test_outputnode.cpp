/*
 * Runs an output node inside a real scene, with a fake upstream node supplying the dataset and a
 * temporary directory taking the files. Most tests take the same path: newOutput() or
 * documentOutput() builds the node, addOutput() puts it into the scene and connects it, process()
 * writes, and the test then reads the status, the warnings and the bytes on disk. init() makes the
 * directory, the scene and the upstream node anew for each test and data row, so no file is
 * carried over from one to the next.
 */
#include "graph/outputnode.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/transformnode.h"
#include "test_outputnodefiles.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestOutputNode : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    GraphScene *m_scene = nullptr;
    FakeNode *m_upstream = nullptr;

    QString filePath(const QString &name) const { return m_dir->filePath(name); }

    // An output at the path, fed by m_upstream when connected.
    OutputNode *addOutput(OutputNode *output, bool connected = true)
    {
        output->setPos(300, 0);
        m_scene->addItem(output);
        if (connected)
            m_scene->addItem(new Connection(m_upstream, output));
        return output;
    }

    OutputNode *newOutput(const QString &name, FileType type = FileType::DelimitedText, bool connected = true)
    {
        auto *output = new OutputNode(type, filePath(name), QString(), QString());
        // Line endings and byte order mark are fixed so that the files can be compared byte for
        // byte on every platform.
        output->setLineEndings(LineEnding::Unix);
        output->setBom(false);
        return addOutput(output, connected);
    }

    // Builds the node through the long constructor, where the column choices arrive as texts with
    // column numbers. They can be turned into column ids only when the upstream columns are known,
    // so until then they stay pending.
    OutputNode *documentOutput(const QString &filesColumn, const QString &excelFormats)
    {
        OutputNodeOptions options;
        options.excelOutput = ExcelFormatsMode::Manual;
        options.singleOrMulti = OutputFiles::MultipleFiles;
        // Keeps process() from stopping to ask before it writes.
        options.multiFileConfirm = false;
        options.lineEndings = LineEnding::Unix;
        auto *output
            = new OutputNode(40, SourceKind::File, FileType::DelimitedText, "note", "out", filePath("x.csv"),
                             QString(), Delimiter::Comma, QLatin1Char('*'), "UTF-8", options, filesColumn,
                             excelFormats, QString(), QString(), QString());
        return addOutput(output);
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_scene = new GraphScene;
        // Two rows under the headers a and b; the cells are named by row and column, r1c1 to r2c2.
        m_upstream = new FakeNode({"a", "b"}, 2);
        m_scene->addItem(m_upstream);
    }

    void cleanup()
    {
        // The scene deletes the items in it, m_upstream and the outputs included, so they must not
        // be deleted here as well. The directory removes its files when it goes.
        delete m_scene;
        delete m_dir;
    }

    void writesTheUpstreamDataset()
    {
        OutputNode *output = newOutput("out.csv");
        output->process(true, false);
        QCOMPARE(output->status(), NodeStatus::UpToDate);
        QCOMPARE(fileBytes(filePath("out.csv")), QByteArray("a,b\nr1c1,r1c2\nr2c1,r2c2\n"));
        QCOMPARE(output->resultText(), QString("Written"));
        QCOMPARE(output->lastWrittenPaths(), QStringList {filePath("out.csv")});
        QCOMPARE(output->constDataset().rowCount(), 2);
        QCOMPARE(output->displayPath(false), filePath("out.csv"));
    }

    void withoutUpstreamNothingIsWritten()
    {
        OutputNode *output = newOutput("out.csv", FileType::DelimitedText, false);
        output->process(true, false);
        // With no connection at all the node counts as done and only warns; a connected node
        // without data stays NeedsUpdating, see withoutUpstreamDataTheFileStays().
        QCOMPARE(output->status(), NodeStatus::UpToDate);
        QCOMPARE(output->warnings(), QStringList {"No transforms or inputs connected"});
        QVERIFY(!QFile::exists(filePath("out.csv")));
    }

    // Nothing to write upstream (no columns, or an item above lacks its input): the item is not
    // processed and the file keeps what it holds. A header without rows is written.
    void withoutUpstreamDataTheFileStays_data()
    {
        // The word picks the set-up in the test; one other than 'none' and 'header' falls to the
        // last branch.
        QTest::addColumn<QString>("upstream");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no columns") << "none" << QByteArray("kept\n") << " has no columns.";
        QTest::newRow("an item above without input")
            << "lost input" << QByteArray("kept\n") << " lacks an input it needs.";
        QTest::newRow("header only") << "header" << QByteArray("a,b\n") << QString();
    }

    void withoutUpstreamDataTheFileStays()
    {
        QFETCH(QString, upstream);
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        // The old content tells a file left alone from one emptied or rewritten.
        QVERIFY(writeFileBytes(filePath("out.csv"), "kept\n"));
        if (upstream == QLatin1String("none")) {
            m_upstream->setDataset(Dataset());
        } else if (upstream == QLatin1String("header")) {
            m_upstream->setDataset(FakeNode::makeDataset({"a", "b"}, 0));
        } else {
            // The gap is two steps up: m_upstream is connected, but the transform above it has no
            // input.
            auto *above = new TransformNode(new PassThroughTransform);
            m_scene->addItem(above);
            m_scene->addItem(new Connection(above, m_upstream));
        }
        OutputNode *output = newOutput("out.csv");
        output->process(true, false);
        QCOMPARE(fileBytes(filePath("out.csv")), file);
        // The expected content also tells the cases apart: 'kept' means the node was not
        // processed.
        QCOMPARE(output->status(), file == "kept\n" ? NodeStatus::NeedsUpdating : NodeStatus::UpToDate);
        // A command-line run reports the item as not done: it says why.
        if (reason.isEmpty()) {
            QVERIFY(output->warnings().isEmpty());
        } else {
            QCOMPARE(output->warnings().size(), 1);
            QVERIFY2(output->warnings().first().startsWith(QStringLiteral("Nothing was written: '"))
                         && output->warnings().first().endsWith(reason),
                     qPrintable(output->warnings().join('\n')));
            // Asked again, the item says it once.
            output->process(true, false);
            QCOMPARE(output->warnings().size(), 1);
        }
    }

    void disabledTouchesNoFile()
    {
        OutputNode *output = newOutput("out.csv");
        output->setWriteMode(WriteMode::Disabled);
        output->process(true, false);
        QCOMPARE(output->status(), NodeStatus::UpToDate);
        QCOMPARE(output->warnings(), QStringList {"Write mode='Disabled'"});
        QCOMPARE(output->resultText(), QString("Disabled"));
        QVERIFY(!QFile::exists(filePath("out.csv")));
    }

    void aFailedWriteIsAnError()
    {
        OutputNode *output = newOutput("out.csv");
        // An unknown encoding makes the write fail also where file permissions would not stop it.
        output->setEncoding("no-such-encoding");
        output->process(true, false);
        QCOMPARE(output->status(), NodeStatus::Error);
        // value(0) gives an empty string when there is no warning, so the comparison fails with a
        // message where at(0) would be out of range.
        QCOMPARE(output->warnings().value(0), QString("Unable to write '%1'").arg(filePath("out.csv")));
        QCOMPARE(output->resultText(), QString("Error writing"));
    }

    void placeholdersTakeTheScenesInputs()
    {
        // The input is in the scene but not connected, and its file does not exist: the
        // placeholder needs only the alias. {in} becomes the file's base name and the sheet, a_S1.
        auto *input = new InputNode(FileType::ExcelXlsx, filePath("a.xlsx"), "S1", "in");
        m_scene->addItem(input);
        OutputNode *output = newOutput("out_{in}.csv");
        output->process(true, false);
        QCOMPARE(output->status(), NodeStatus::UpToDate);
        QCOMPARE(output->pathWithoutSheetVars(), filePath("out_a_S1.csv"));
        QVERIFY(QFile::exists(filePath("out_a_S1.csv")));
        QCOMPARE(output->displayPath(false), filePath("out_a_S1.csv"));
    }

    void duplicateHeadersAreReported()
    {
        m_upstream->setDataset(FakeNode::makeDataset({"a", "a"}, 1));
        OutputNode *output = newOutput("dup.csv");
        output->process(true, false);
        QCOMPARE(output->warnings(), QStringList {"Duplicate column header names:\n'a' occurs 2 times\n"});
    }

    void documentTextsResolveOnceUpstreamHasColumns()
    {
        m_upstream->setDataset(FakeNode::makeDataset({"a", "b", "c", "d"}, 1));
        m_upstream->clearData();
        // The formats are split at '^', one for each column: 0 and the unreadable x come out as
        // Automatic, 5 as Text and 4 as Number.
        OutputNode *output = documentOutput("3", "0^5^x^4");

        // An upstream item without columns (a failed read) leaves the texts pending.
        m_upstream->setStatus(NodeStatus::Error);
        output->applyPendingParameters();
        QVERIFY(output->hasPendingParameters());
        // While pending, the getters answer from the texts themselves.
        QCOMPARE(output->filesColumnNumber(), 3);
        QCOMPARE(output->excelColumnFormats(),
                 QList<ExcelCellType>({ExcelCellType::Automatic, ExcelCellType::Text,
                                       ExcelCellType::Automatic, ExcelCellType::Number}));

        // A copy taken now carries the texts.
        std::unique_ptr<OutputNode> copy(static_cast<OutputNode *>(output->clone()));
        QVERIFY(copy->hasPendingParameters());
        QCOMPARE(copy->pendingFilesColumn(), QString("3"));
        QCOMPARE(copy->pendingExcelColumnFormats(), QString("0^5^x^4"));
        QCOMPARE(copy->id(), 40);
        QCOMPARE(copy->alias(), QString("out"));
        QCOMPARE(copy->pos(), output->pos());
        QCOMPARE(copy->comparisonValues().mid(5), output->comparisonValues().mid(5));

        m_upstream->setDataset(FakeNode::makeDataset({"a", "b", "c", "d"}, 1));
        m_upstream->setStatus(NodeStatus::UpToDate);
        output->process(true, false);
        QVERIFY(!output->hasPendingParameters());
        const QList<ColumnId> ids = m_upstream->constDataset().columnIds();
        // The text counts columns from 1, so '3' is the id at index 2.
        QCOMPARE(output->filesColumnId(), ids.at(2));
        QCOMPARE(output->excelCellTypeForColumn(1), ExcelCellType::Text);

        // The choices follow their columns, and survive a later failed read.
        Dataset reordered = FakeNode::makeDataset({"c", "a", "d", "b"}, 1);
        // The columns keep their ids in the new order c, a, d, b; with other ids the choices could
        // not follow them. The files column c, third before, becomes number 1, and the formats
        // move along: d stays Number, b stays Text.
        reordered.setColumnIds({ids.at(2), ids.at(0), ids.at(3), ids.at(1)});
        m_upstream->setDataset(reordered);
        QCOMPARE(output->filesColumnNumber(), 1);
        QCOMPARE(output->excelColumnFormats(),
                 QList<ExcelCellType>({ExcelCellType::Automatic, ExcelCellType::Automatic,
                                       ExcelCellType::Number, ExcelCellType::Text}));
        // With no columns left, the last known numbers and formats must stay.
        m_upstream->clearData();
        QCOMPARE(output->filesColumnNumber(), 1);
        QCOMPARE(output->excelColumnFormats().size(), 4);
    }

    void aCopyHasNoDataOrStatus()
    {
        OutputNode *output = newOutput("out.csv");
        output->setAlias("o");
        output->setQuoting(OutputQuoting::Always);
        // Processed first, so that the node has rows and a status the copy must not take over.
        output->process(true, false);
        std::unique_ptr<OutputNode> copy(static_cast<OutputNode *>(output->clone()));
        QCOMPARE(copy->id(), output->id());
        QCOMPARE(copy->quoting(), OutputQuoting::Always);
        QCOMPARE(copy->comparisonValues().mid(5), output->comparisonValues().mid(5));
        QCOMPARE(copy->constDataset().rowCount(), 0);
        QCOMPARE(copy->status(), NodeStatus::NeedsUpdating);
        QVERIFY(!copy->hasPendingParameters());
    }

    void multipleFilesAskFirstAndRecordTheirPaths()
    {
        Dataset data = FakeNode::makeDataset({"v", "file"}, 2);
        data.setCell(RowIndex(0), ColumnIndex(1), filePath("one.csv"));
        data.setCell(RowIndex(1), ColumnIndex(1), filePath("two.csv"));
        m_upstream->setDataset(data);
        OutputNode *output = newOutput("unused.csv");
        output->setSingleOrMulti(OutputFiles::MultipleFiles);
        // The files column is chosen by id, so the id is read from the dataset the node holds now.
        output->setFilesColumnId(m_upstream->constDataset().columnId(ColumnIndex(1)));
        QCOMPARE(output->name(), QString("Multiple files"));

        FakePrompts prompts;
        // The first run is refused, which is an error with no file written; the second repeats it
        // with consent.
        prompts.acceptText = false;
        output->process(true, false);
        QCOMPARE(output->status(), NodeStatus::Error);
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts[0].text, QString("Multi file output"));
        QVERIFY(prompts.prompts[0].readOnly);
        QVERIFY(prompts.prompts[0].shownText.endsWith("2 file(s) will be written"));
        QCOMPARE(output->warnings(), QStringList({"Output cancelled by user", "0 files written"}));
        QVERIFY(output->lastWrittenPaths().isEmpty());

        prompts.acceptText = true;
        // The refusal left the status at Error, so it is reset before the node is run again.
        output->setStatus(NodeStatus::NeedsUpdating, false);
        output->process(true, false);
        QCOMPARE(output->status(), NodeStatus::UpToDate);
        QCOMPARE(output->lastWrittenPaths(), QStringList({filePath("one.csv"), filePath("two.csv")}));
        // The files column itself is left out, and each file gets the header and its own rows.
        QCOMPARE(fileBytes(filePath("two.csv")), QByteArray("v\nr2c1\n"));
    }

    void batchPathsNameTheInputs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("expected");
        // The alias goes before the last dot, so '.v1' stays part of the name.
        QTest::newRow("alias added") << "/d/out.v1.csv"
                                     << "in"
                                     << "/d/out.v1_{in}.csv";
        // A placeholder already in the path, even one that is not the input's alias, keeps the
        // alias from being added.
        QTest::newRow("placeholders already") << "/d/out_{date}.csv"
                                              << "in"
                                              << "/d/out_{date}.csv";
        QTest::newRow("no alias") << "/d/out.csv"
                                  << ""
                                  << "/d/out.csv";
        QTest::newRow("no extension") << "/d/out"
                                      << "in"
                                      << "/d/out";
    }

    void batchPathsNameTheInputs()
    {
        QFETCH(QString, path);
        QFETCH(QString, alias);
        QFETCH(QString, expected);
        auto *input = new InputNode(FileType::DelimitedText, filePath("a.csv"), QString(), alias);
        m_scene->addItem(input);
        // Built directly, because newOutput() would put the path into the temporary directory.
        // Nothing is processed, so /d need not exist.
        auto *output = new OutputNode(FileType::DelimitedText, path, QString(), QString());
        m_scene->addItem(output);
        m_scene->addItem(new Connection(input, output));
        QCOMPARE(output->pathWithAliasPlaceholders(false, true), expected);
        QCOMPARE(output->pathWithAliasPlaceholders(false, false), path);
    }

    void texts()
    {
        OutputNode *output = newOutput("out.json", FileType::Json);
        QCOMPARE(output->helpText(), QString("Output to file."));
        QCOMPARE(output->helpTopic(), QString("Output_data"));
        QCOMPARE(output->name(), QString("out.json"));
        // A fresh node is asked, because newOutput() has already switched the mark off.
        QVERIFY(!OutputNode(FileType::Json, "/d/x.json", QString(), QString()).bom());
        OutputNode workbook(FileType::ExcelXlsx, "/d/book.xlsx", "S", QString());
        QCOMPARE(workbook.name(), QString("book.xlsx[S]"));
        QCOMPARE(workbook.longName(), QString("/d/book.xlsx[S]"));
        QCOMPARE(OutputNode(FileType::DelimitedText, QString(), QString(), QString()).name(),
                 QString("<no file name>"));
        const KeyValueList compact = output->descriptionItems(true, false);
        QCOMPARE(compact.value(0).first, QString("Type"));
        QCOMPARE(compact.value(1).first, QString("File"));
    }
};

MORVANE_TEST(TestOutputNode)
#include "test_outputnode.moc"
