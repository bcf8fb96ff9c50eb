/*
 * Runs a real MainWindow through its commands that add items and checks what reaches the scene,
 * the undo list and the settings. A test puts a FakePrompts on the stack before it calls the
 * window; this hands out answers prepared beforehand and records each prompt, which texts() then
 * filters by kind. The answers must therefore be set before the command runs. init() builds a new
 * window for every data row and cleanup() drops it, while the temporary directory, the clipboard
 * and the application settings are shared by all rows.
 */
#include "ui/mainwindow/mainwindow.h"

#include "document/autorecovery.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "testdriver.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The window's commands that put new items on the canvas: files and folders, clipboard texts,
// outputs and notes.
class TestMainWindowCommandsAdd : public QObject
{
    Q_OBJECT

    QString writeFile(const QString &name, const QByteArray &content = "a,b\n1,2\n")
    {
        // The name may contain folders, as in "outputs/output.csv". QFile does not create missing
        // folders, so they are made first.
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // WriteOnly truncates, so a row that writes a name used by an earlier row gets only its
        // own content.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // Writes f0.csv up to f(count-1).csv into a folder below the temporary directory and returns
    // their URLs in that order. The folder replaces %1 before the number replaces %2, so a folder
    // name must not contain a place marker such as %2 itself.
    QList<QUrl> writeFiles(int count, const QString &folder)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i)
            urls << QUrl::fromLocalFile(writeFile(QStringLiteral("%1/f%2.csv").arg(folder).arg(i)));
        return urls;
    }

    // Keeps the order in which the prompts came and skips other kinds. Comparing the result with a
    // whole list therefore checks the number of prompts too, and an empty list means that none of
    // this kind appeared.
    static QStringList texts(const FakePrompts &prompts, FakePrompts::Kind kind)
    {
        QStringList result;
        for (const FakePrompts::Prompt &prompt : prompts.prompts) {
            if (prompt.kind == kind)
                result << prompt.text;
        }
        return result;
    }

private slots:
    // Qt Test calls this before every data row, not just once per test function, so counts of
    // inputs and undo steps start from a new window each time.
    void init()
    {
        appSettings()->setProcessingDelay(0.0);
        m_window = std::make_unique<MainWindow>();
        // Items added here need not run.
        m_window->runAutoAction()->setChecked(false);
    }

    // Runs after every row, failed ones included. The test's FakePrompts is a local and is already
    // gone when the window is destroyed here.
    void cleanup()
    {
        removeAutoRecoveryFile();
        m_window.reset();
        // The clipboard belongs to the whole application, so data left by one row would still be
        // there for the next.
        QApplication::clipboard()->clear();
    }

    // The answers travel as int and are turned back into PromptButton by the test.
    void droppedFilesAskFromFive_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("added");
        // Cancel is the telling answer here: had the window asked, no file would have been added,
        // so four inputs prove that it did not.
        QTest::newRow("four at once") << 4 << int(PromptButton::Cancel) << false << 4;
        QTest::newRow("five confirmed") << 5 << int(PromptButton::Ok) << true << 5;
        QTest::newRow("five cancelled") << 5 << int(PromptButton::Cancel) << true << 0;
    }

    // Checks both sides of the limit: four files are added without a question, five only after Ok.
    void droppedFilesAskFromFive()
    {
        QFETCH(int, files);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, added);
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        // The row's tag serves as the folder name, so rows don't mix their files: "five cancelled"
        // writes to "five cancelled/f0.csv" and so on.
        const QList<QUrl> urls = writeFiles(files, QString::fromLatin1(QTest::currentDataTag()));
        m_window->addDroppedFiles(urls, QPointF());
        QCOMPARE(texts(prompts, FakePrompts::Kind::Warning),
                 asked ? QStringList {QStringLiteral("Add %1 files?").arg(files)} : QStringList());
        QCOMPARE(m_window->scene()->inputNodes().size(), added);
        // The whole drop is one undo step, whatever the number of files: five confirmed files
        // leave one step, a cancelled drop leaves none.
        QCOMPARE(m_window->undoScenes().size(), added > 0 ? 1 : 0);
        if (added > 0)
            QCOMPARE(m_window->undoScenes().first()->undoHint(), QStringLiteral("add file(s)"));
    }

    // The two rows sit on either side of the limit. At 1000 files the usual question comes, at
    // 1001 an error takes its place and nothing is asked.
    void droppedFoldersHoldAtMostAThousandFiles_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QString>("question");
        QTest::newRow("1000") << 1000 << QString() << QStringLiteral("Add 1000 files?");
        QTest::newRow("1001") << 1001 << QStringLiteral("More than 1000 files found.") << QString();
    }

    // Drops a single folder and checks that the files inside are counted at every depth used here,
    // rather than the one URL that was dropped.
    void droppedFoldersHoldAtMostAThousandFiles()
    {
        QFETCH(int, files);
        QFETCH(QString, critical);
        QFETCH(QString, question);
        FakePrompts prompts;
        // Cancel keeps the 1000 row from building a thousand inputs, so both rows can expect an
        // empty scene at the end.
        prompts.messageAnswer = PromptButton::Cancel;
        const QString folder = QStringLiteral("many%1").arg(files);
        // All files but one go to "top", the last one a level deeper. For the 1000 row that is 999
        // + 1; a search that stopped at "top" would ask about 999 files, and in the 1001 row it
        // would find 1000 and report no error.
        writeFiles(files - 1, folder + QStringLiteral("/top"));
        writeFile(folder + QStringLiteral("/top/deeper/last.csv"));
        m_window->addDroppedFiles({QUrl::fromLocalFile(m_dir.filePath(folder))}, QPointF());
        QCOMPARE(texts(prompts, FakePrompts::Kind::Critical),
                 critical.isEmpty() ? QStringList() : QStringList {critical});
        QCOMPARE(texts(prompts, FakePrompts::Kind::Warning),
                 question.isEmpty() ? QStringList() : QStringList {question});
        QVERIFY(m_window->scene()->inputNodes().isEmpty());
    }

    // The remote URL comes first, so the local file is added only if the command goes on after the
    // error.
    void otherUrlsSurviveOneThatIsNotLocal()
    {
        FakePrompts prompts;
        const QString local = writeFile(QStringLiteral("local.csv"));
        m_window->addDroppedFiles(
            {QUrl(QStringLiteral("https://host.example/data%20file.csv")), QUrl::fromLocalFile(local)},
            QPointF());
        // The message shows just the decoded path of the URL: %20 has become a space, and scheme
        // and host are left out.
        QCOMPARE(texts(prompts, FakePrompts::Kind::Critical),
                 QStringList {QStringLiteral("'/data file.csv' is not a local file")});
        QCOMPARE(m_window->scene()->inputNodes().size(), 1);
        QCOMPARE(QDir::cleanPath(m_window->scene()->inputNodes().first()->path()), local);
    }

    // An input made from a link must store the path of the file behind it. Link and target have
    // different names, so an unresolved path would show up in the comparison.
    void aLinkIsTakenForItsTarget()
    {
        FakePrompts prompts;
        const QString target = writeFile(QStringLiteral("target.csv"));
        const QString link = m_dir.filePath(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(target, link));
        m_window->addDroppedFiles({QUrl::fromLocalFile(link)}, QPointF());
        QCOMPARE(m_window->scene()->inputNodes().size(), 1);
        QCOMPARE(QDir::cleanPath(m_window->scene()->inputNodes().first()->path()), target);
    }

    // A document among the dropped files takes over the whole drop: the first document is opened,
    // the second one and the data file are ignored.
    void aDroppedDocumentOpensAloneAfterAsking()
    {
        FakePrompts prompts;
        // Discard answers the question about unsaved changes and lets the opening go ahead without
        // a save.
        prompts.messageAnswer = PromptButton::Discard;
        const QString first = m_dir.filePath(QStringLiteral("first.transform"));
        const QString second = m_dir.filePath(QStringLiteral("second.transform"));
        QVERIFY(writeEmptyDocument(first));
        QVERIFY(writeEmptyDocument(second));
        const QString data = writeFile(QStringLiteral("beside.csv"));
        // Without this mark there would be no changes to lose and the expected question would not
        // come.
        m_window->setWindowModified(true);
        m_window->addDroppedFiles(
            {QUrl::fromLocalFile(data), QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}, QPointF());
        QCOMPARE(texts(prompts, FakePrompts::Kind::Warning), QStringList {QStringLiteral("Save changes?")});
        // The window keeps the document path with the platform's separators, whereas QTemporaryDir
        // returns forward slashes, hence the conversion.
        QCOMPARE(m_window->documentPath(), QDir::toNativeSeparators(first));
        // The opened document is empty, so an input found here could only have come from
        // beside.csv.
        QVERIFY(m_window->scene()->inputNodes().isEmpty());
    }

    // An empty "critical" means that the paste succeeds with one input. "inputText" stays empty in
    // the "files" row because the test compares the path there.
    void clipboardTextsAndFiles_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QString>("inputText");
        QTest::newRow("empty") << QString() << QString() << false
                               << QStringLiteral("Data type pasted not recognized.") << QString();
        QTest::newRow("plain text") << QString() << QStringLiteral("x,y\n3,4\n") << false << QString()
                                    << QStringLiteral("x,y\n3,4\n");
        // Both formats are on the clipboard at once and the CSV text must win over the plain text.
        QTest::newRow("csv before plain") << QStringLiteral("c,d\n5,6\n") << QStringLiteral("x y") << false
                                          << QString() << QStringLiteral("c,d\n5,6\n");
        QTest::newRow("files") << QString() << QString() << true << QString() << QString();
    }

    void clipboardTextsAndFiles()
    {
        QFETCH(QString, csv);
        QFETCH(QString, plain);
        QFETCH(bool, withFile);
        QFETCH(QString, critical);
        QFETCH(QString, inputText);
        FakePrompts prompts;
        // Formats are set only for non-empty columns, because even an empty setText() would
        // announce a text format. The "empty" row thus offers no format at all.
        auto *mimeData = new QMimeData;
        if (!csv.isEmpty())
            mimeData->setData(QStringLiteral("text/csv"), csv.toUtf8());
        if (!plain.isEmpty())
            mimeData->setText(plain);
        const QString file = withFile ? writeFile(QStringLiteral("copied.csv")) : QString();
        if (withFile)
            mimeData->setUrls({QUrl::fromLocalFile(file)});
        // The clipboard takes ownership of the object, so it must not be deleted here.
        QApplication::clipboard()->setMimeData(mimeData);

        m_window->onInputFromClipboard(QPointF(300, 200));
        QCOMPARE(texts(prompts, FakePrompts::Kind::Critical),
                 critical.isEmpty() ? QStringList() : QStringList {critical});
        const QList<InputNode *> inputs = m_window->scene()->inputNodes();
        QCOMPARE(inputs.size(), critical.isEmpty() ? 1 : 0);
        // Only the row that expects an error gets here without an input, since the count was
        // compared just before. It has no item or undo step to look at.
        if (inputs.isEmpty())
            return;
        // Copied files follow the same route as dropped ones, with a path in the input and the
        // same undo hint. Copied text is kept in the input itself and has a hint of its own.
        if (withFile) {
            QCOMPARE(QDir::cleanPath(inputs.first()->path()), file);
            QCOMPARE(m_window->undoScenes().first()->undoHint(), QStringLiteral("add file(s)"));
        } else {
            QCOMPARE(inputs.first()->text(), inputText);
            QCOMPARE(m_window->undoScenes().first()->undoHint(), QStringLiteral("add clipboard"));
        }
    }

    // Each letter of the selection makes one selected item: t a transform, n a note, i an input,
    // and anything else an output. A note beside the transform does no harm, but an output beside
    // it makes the selection ambiguous.
    void anOutputNeedsOneInputOrTransformSelected_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("added");
        QTest::newRow("transform and note") << QStringLiteral("tn") << true;
        QTest::newRow("input") << QStringLiteral("i") << true;
        QTest::newRow("two transforms") << QStringLiteral("tt") << false;
        QTest::newRow("transform and output") << QStringLiteral("to") << false;
        QTest::newRow("nothing") << QString() << false;
    }

    // Builds the selection item by item, runs the command and checks that it either adds one
    // output or explains what has to be selected.
    void anOutputNeedsOneInputOrTransformSelected()
    {
        QFETCH(QString, selection);
        QFETCH(bool, added);
        FakePrompts prompts;
        // Rows that pass the selection check go on to ask for a file, so the answer has to be
        // ready.
        prompts.fileAnswer = m_dir.filePath(QStringLiteral("result.csv"));
        GraphScene *scene = m_window->scene();
        double x = 0;
        for (const QChar kind : selection) {
            Node *node = nullptr;
            if (kind == QLatin1Char('t'))
                node = new TransformNode(new PassThroughTransform);
            else if (kind == QLatin1Char('n'))
                node = new NoteNode;
            else if (kind == QLatin1Char('i'))
                node = new InputNode(FileType::DelimitedText, writeFile(QStringLiteral("in.csv")), QString(),
                                     QStringLiteral("in"));
            else
                node = new OutputNode(FileType::DelimitedText, QStringLiteral("/o.csv"), QString(),
                                      QStringLiteral("o"));
            scene->addItem(node);
            node->setPos(x, 0);
            node->setSelected(true);
            // Spreads the items out so that they don't lie on top of each other: the second one is
            // at x = 300.
            x += 300;
        }
        // The "to" row brings an output of its own, so the total can't be compared with 0 or 1.
        // There it has to be 1 both before and after.
        const int outputsBefore = scene->outputNodes().size();
        m_window->onOutputDataToFile();
        QCOMPARE(texts(prompts, FakePrompts::Kind::Warning),
                 added ? QStringList()
                       : QStringList {QStringLiteral("To add an output you need to first select a single "
                                                     "transform or input item in the Center pane.")});
        QCOMPARE(scene->outputNodes().size(), outputsBefore + (added ? 1 : 0));
    }

    // output.csv already exists in the output folder, so the save prompt has to propose
    // output1.csv instead. The text recorded for a SaveFile prompt is that proposed path.
    void theProposedOutputNameIsFree()
    {
        FakePrompts prompts;
        const QString folder = m_dir.filePath(QStringLiteral("outputs"));
        QDir().mkpath(folder);
        writeFile(QStringLiteral("outputs/output.csv"));
        // The setter is given the path of a file, and the proposal is then expected in that file's
        // folder.
        ApplicationServices::setOutputFolder(folder + QStringLiteral("/output.csv"));
        appSettings()->setDefaultOutputExtension(QStringLiteral("csv"));
        auto *transform = new TransformNode(new PassThroughTransform);
        m_window->scene()->addItem(transform);
        transform->setSelected(true);
        m_window->onOutputDataToFile();
        QCOMPARE(texts(prompts, FakePrompts::Kind::SaveFile),
                 QStringList {folder + QStringLiteral("/output1.csv")});
    }

    // "extension" is the default output extension expected afterwards. It starts as json, so json
    // means that the choice was not remembered.
    void checksOnTheChosenOutputFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("alsoInput");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("extension");
        // The marker %1 is kept in the column and filled by the test, which alone knows the full
        // path.
        const QString rip = QStringLiteral(
            "Outputting to '%1' (which Morvane is also inputting from) could cause a rip in the "
            "space-time continuum. Are you sure you want to do that?");
        QTest::newRow("blocked")
            << QStringLiteral("run.exe") << false << int(PromptButton::Ok)
            << QStringLiteral(
                   "The extension for this file is blocked in 'Preferences>Output Extensions':\n%1")
            << false << QStringLiteral("json");
        // Although no output is added, tsv is expected as the new default: the chosen extension is
        // remembered even when the question that follows is cancelled.
        QTest::newRow("input file, cancelled")
            << QStringLiteral("in.tsv") << true << int(PromptButton::Cancel) << rip << false
            << QStringLiteral("tsv");
        QTest::newRow("input file, confirmed") << QStringLiteral("in.tsv") << true << int(PromptButton::Ok)
                                               << rip << true << QStringLiteral("tsv");
        // The extension is stored in lower case: new.TSV leaves tsv.
        QTest::newRow("new file") << QStringLiteral("new.TSV") << false << int(PromptButton::Ok) << QString()
                                  << true << QStringLiteral("tsv");
    }

    // Picks a file in the "chosen" folder as output and checks the warning, the number of outputs
    // and what is remembered of the choice.
    void checksOnTheChosenOutputFile()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, alsoInput);
        QFETCH(int, answer);
        QFETCH(QString, warning);
        QFETCH(bool, added);
        QFETCH(QString, extension);
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        const QString folder = m_dir.filePath(QStringLiteral("chosen"));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + fileName;
        prompts.fileAnswer = path;
        // No row chooses a json file, so this value can survive only if the command stores
        // nothing. The output folder is likewise set outside "chosen" to make a change visible.
        appSettings()->setDefaultOutputExtension(QStringLiteral("json"));
        ApplicationServices::setOutputFolder(m_dir.filePath(QStringLiteral("x.json")));
        // With "alsoInput" the input reads the very file that is chosen as output, otherwise a
        // file in another folder.
        auto *input = new InputNode(FileType::DelimitedText,
                                    alsoInput ? writeFile(QStringLiteral("chosen/in.tsv"))
                                              : writeFile(QStringLiteral("other.csv")),
                                    QString(), QStringLiteral("in"));
        m_window->scene()->addItem(input);
        input->setSelected(true);

        m_window->onOutputDataToFile();
        const QStringList warnings = texts(prompts, FakePrompts::Kind::Warning);
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList {warning.arg(path)});
        // The question is the last prompt because it comes after the choice of file. Cancel has to
        // be the default button, so that confirming without reading does not overwrite the input's
        // file.
        if (alsoInput) {
            QCOMPARE(prompts.prompts.last().buttons, PromptButton::Ok | PromptButton::Cancel);
            QCOMPARE(prompts.prompts.last().defaultButton, PromptButton::Cancel);
        }
        QCOMPARE(m_window->scene()->outputNodes().size(), added ? 1 : 0);
        QCOMPARE(appSettings()->defaultOutputExtension(), extension);
        // Folder and extension are remembered together or not at all: only the blocked row keeps
        // both the json extension and the earlier folder.
        QCOMPARE(ApplicationServices::outputFolder().startsWith(folder), extension != QLatin1String("json"));
        // The settings outlive the window, so the json or tsv left by this row is replaced.
        appSettings()->setDefaultOutputExtension(QStringLiteral("csv"));
    }

    // The earlier output already writes to the chosen path, and the command adds a second one for
    // the selected transform. The warning counts both, hence "2 times".
    void twoOutputsOnOneFileWarnAfterAdding()
    {
        FakePrompts prompts;
        const QString path = m_dir.filePath(QStringLiteral("same.csv"));
        prompts.fileAnswer = path;
        auto *first = new TransformNode(new PassThroughTransform);
        auto *earlier = new OutputNode(FileType::DelimitedText, path, QString(), QStringLiteral("o"));
        m_window->scene()->addItem(first);
        m_window->scene()->addItem(earlier);
        first->setSelected(true);
        m_window->onOutputDataToFile();
        QCOMPARE(texts(prompts, FakePrompts::Kind::Warning),
                 QStringList {QStringLiteral("The following files are written to by more than one output:\n\n"
                                             "'%1' (2 times)\n\nThis could cause unpredictable results.")
                                  .arg(QDir::toNativeSeparators(path))});
    }

    // The arrow points from the note back to the given point, so a note below it points up. In
    // scene coordinates y grows downwards, which makes "below" a positive offset.
    void notesGoToTheirSideOfThePoint_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("below") << 0 << int(NoteArrowType::Up) << QPointF(0, GraphScene::rowHeight);
        QTest::newRow("left") << 1 << int(NoteArrowType::Right) << QPointF(-GraphScene::columnWidth, 0);
        QTest::newRow("above") << 2 << int(NoteArrowType::Down) << QPointF(0, -GraphScene::rowHeight);
        QTest::newRow("right") << 3 << int(NoteArrowType::Left) << QPointF(GraphScene::columnWidth, 0);
    }

    void notesGoToTheirSideOfThePoint()
    {
        QFETCH(int, slot);
        QFETCH(int, arrow);
        QFETCH(QPointF, offset);
        // The centre is compared exactly, and snapping could move the note away from it.
        m_window->editSnapToGridAction()->setChecked(false);
        const QPointF point(1000, 1000);
        switch (slot) {
        case 0:
            m_window->onAddNoteBelow(point);
            break;
        case 1:
            m_window->onAddNoteLeft(point);
            break;
        case 2:
            m_window->onAddNoteAbove(point);
            break;
        default:
            m_window->onAddNoteRight(point);
            break;
        }
        const QList<NoteNode *> notes = m_window->scene()->noteNodes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first()->arrow(), arrow);
        // The distance is measured to the centre of the note, not to its corner: a note to the
        // left is centred at (1000 - columnWidth, 1000).
        QCOMPARE(notes.first()->centre(), point + offset);
        QCOMPARE(m_window->undoScenes().first()->undoHint(), QStringLiteral("add note"));
    }

private:
    // Lives as long as the test object, so files of earlier rows are still there. Names that must
    // not exist yet, such as output1.csv, have to stay unused by other tests.
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end.
MORVANE_TEST(TestMainWindowCommandsAdd)
#include "test_mainwindowcommands_add.moc"
