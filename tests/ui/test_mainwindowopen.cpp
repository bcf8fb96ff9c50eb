/*
 * Drives a main window with prompts answered by a fake, then checks which questions were asked and
 * what state was left behind. Tests that load a document first build a GraphScene, save it to a
 * temporary folder with writeDocument and open the resulting file. The prompts object is created
 * before the window and never passed to it, and its answers must be set before the load starts,
 * because the dialogs are answered inside that call. The application settings and the default
 * locale outlast a single test, so the tests that change them put them back.
 */
#include "ui/mainwindow/mainwindow.h"

#include "document/documentwriter.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "services/settings.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QAction>
#include <QFile>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// A document in folder whose inputs, one per alias, all read the missing "gone.csv", beside a
// "found.csv" to replace it with; empty when either cannot be written.
QString documentWithMissingInputs(const QTemporaryDir &folder, const QStringList &aliases)
{
    const QString document = folder.filePath(QStringLiteral("inputs.transform"));
    GraphScene scene;
    for (const QString &alias : aliases)
        scene.addItem(new InputNode(FileType::DelimitedText, folder.filePath("gone.csv"), QString(), alias));
    // "gone.csv" is never created, which is what makes the inputs missing at load. The scene owns
    // the nodes and dies on return, so only the two files on disk remain. If the document cannot
    // be written, the replacement is not attempted.
    if (!writeDocument(&scene, QString(), nullptr, document, false, nullptr)
        || !writeFile(folder.filePath(QStringLiteral("found.csv")), "a,b\n1,2\n")) {
        return QString();
    }
    return document;
}

// Counts from 1, so numberedPaths(7) ends with "/data/in7.csv".
QStringList numberedPaths(int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i)
        paths << QStringLiteral("/data/in%1.csv").arg(i);
    return paths;
}

// The open dialogs answer in turn, and each runs the event loop as a modal dialog does, so the
// window paints behind it. Once the last answer is handed out, onLastAnswer runs.
class ModalOpenPrompts : public FakePrompts
{
public:
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start,
                            const QString &filter) override
    {
        // The base's own answer is dropped; the reply comes from openAnswers below.
        FakePrompts::getOpenFileName(parent, caption, start, filter);
        // Events run before an answer is taken, so whatever the window paints here still shows the
        // state before the file was chosen.
        QCoreApplication::processEvents();
        const QString answer = openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
        // The check follows takeFirst, so with two answers the callback runs during the second
        // dialog, before the caller receives the path. A further call with the list already empty
        // returns a null string and runs the callback again.
        if (openAnswers.isEmpty() && onLastAnswer)
            onLastAnswer();
        return answer;
    }

    QStringList openAnswers;
    std::function<void()> onLastAnswer;
};

// The parts of a scene marked for repainting since last cleared. A view's own repaints (the
// window settling its panes around a newly opened document) do not count: only what the items
// asked for.
class SceneUpdateRecorder : public QObject
{
public:
    explicit SceneUpdateRecorder(QGraphicsScene *scene)
    {
        // The scene emits changed from the event loop, not at the moment an item asks for an
        // update, so rectangles arrive late and pile up until someone clears them. Passing this as
        // context ends the connection when the recorder is destroyed.
        connect(scene, &QGraphicsScene::changed, this, [this](const QList<QRectF> &rects) {
            for (const QRectF &rect : rects)
                updated += rect;
        });
    }

    // True when one recorded rectangle holds the point on its own; the rectangles are not merged.
    bool covers(const QPointF &point) const
    {
        return std::any_of(updated.begin(), updated.end(),
                           [&point](const QRectF &rect) { return rect.contains(point); });
    }

    QList<QRectF> updated;
};

} // namespace

// What opening a document asks and changes in a window: missing inputs, locale, automatic
// running and the outputs that would write at once.
class TestMainWindowOpen : public QObject
{
    Q_OBJECT

private slots:
    void missingInputFilesText_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QStringList {"/data/in.csv"}
                             << "The following input file cannot be found:\n\n/data/in.csv\n\nDo you wish to "
                                "choose a new input file?";
        // A blank path is listed as <unset> yet still counts, giving 2 and the plural wording.
        QTest::newRow("unset")
            << QStringList {" ", "/data/in.csv"}
            << "The following 2 input files cannot be found:\n\n<unset>\n/data/in.csv\n\nDo you "
               "wish to choose new input files?";
        // Five paths are listed at most here, and the rest are summed up: 7 - 5 gives "+ 2 more".
        QTest::newRow("seven")
            << numberedPaths(7)
            << "The following 7 input files cannot be found:\n\n/data/in1.csv\n/data/in2.csv\n"
               "/data/in3.csv\n/data/in4.csv\n/data/in5.csv\n+ 2 more\n\nDo you wish to choose "
               "new input files?";
    }

    void missingInputFilesText()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, text);
        QCOMPARE(MainWindow::missingInputFilesText(paths), text);
    }

    void sameMissingFileAskedOnce()
    {
        QTemporaryDir folder;
        const QString document = documentWithMissingInputs(folder, {"first", "second"});
        QVERIFY(!document.isEmpty());
        const QString replacement = folder.filePath(QStringLiteral("found.csv"));

        FakePrompts prompts;
        prompts.fileAnswer = replacement;
        MainWindow window;
        QVERIFY(window.loadDocument(document));

        // For an OpenFile prompt the recorded text is the path the dialog starts from. Comparing
        // the whole list therefore checks both that the dialog came up once for two inputs and
        // that it started at the missing file.
        QStringList asked;
        for (const FakePrompts::Prompt &prompt : prompts.prompts) {
            if (prompt.kind == FakePrompts::Kind::OpenFile)
                asked << prompt.text;
        }
        QCOMPARE(asked, QStringList {folder.filePath(QStringLiteral("gone.csv"))});
        // The singular wording matters: two inputs reading one path must be reported as one
        // missing file.
        const auto missingQuestion
            = std::find_if(prompts.prompts.begin(), prompts.prompts.end(), [](const auto &p) {
                  return p.text.startsWith(QLatin1String("The following input file cannot be found"));
              });
        QVERIFY(missingQuestion != prompts.prompts.end());
        // One answer has to reach both inputs, and the window then counts as modified because its
        // paths differ from the saved ones.
        for (const InputNode *input : window.scene()->inputNodes())
            QCOMPARE(input->path(), replacement);
        QVERIFY(window.isWindowModified());
    }

    void replacedInputShowsItsNewName()
    {
        QTemporaryDir folder;
        const QString document = documentWithMissingInputs(folder, {"in"});
        QVERIFY(!document.isEmpty());
        const QString replacement = folder.filePath(QStringLiteral("found.csv"));

        ModalOpenPrompts prompts;
        // Order matters: the first answer picks the document to open, the second replaces its
        // missing input.
        prompts.openAnswers = QStringList {document, replacement};
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Bound to the scene the window holds before opening, so the test relies on the document
        // being loaded into that same scene.
        SceneUpdateRecorder recorder(window.scene());
        // The canvas has painted the old name behind the file dialog; from the answer on, the item
        // must ask to be painted again.
        prompts.onLastAnswer = [&recorder] { recorder.updated.clear(); };
        // Both dialogs are answered inside trigger(), so the new input can be checked as soon as
        // it returns.
        window.findChild<QAction *>(QStringLiteral("m_fileOpenAction"))->trigger();
        QCOMPARE(window.scene()->inputNodes().size(), 1);
        const InputNode *input = window.scene()->inputNodes().first();
        QCOMPARE(input->name(), QStringLiteral("found.csv"));
        // Polls instead of checking once, since the scene reports its changes only when the event
        // loop runs.
        QTRY_VERIFY(recorder.covers(input->sceneBoundingRect().center()));
    }

    void outputSummaryLines()
    {
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("old.csv"));
        QFile file(existing);
        // Opening for writing creates the empty file, which is enough for the summary to say
        // "exists".
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FakePrompts prompts;
        MainWindow window;
        window.scene()->addItem(new OutputNode(FileType::DelimitedText, existing, QString(), "kept"));
        window.scene()->addItem(
            new OutputNode(FileType::DelimitedText, folder.filePath("new.csv"), QString(), "n"));
        auto *disabled
            = new OutputNode(FileType::DelimitedText, folder.filePath("off.csv"), QString(), "off");
        disabled->setWriteMode(WriteMode::Disabled);
        window.scene()->addItem(disabled);

        QStringList lines = window.outputSummary(20);
        // Sorting frees the comparison from the order in which the scene yields its nodes;
        // "new.csv" then comes before "old.csv". The disabled "off.csv" must not appear at all.
        lines.sort();
        const QString overwrite = writeModeName(WriteMode::Overwrite);
        QCOMPARE(lines,
                 (QStringList {QStringLiteral("%1 (Write mode=%2, doesn't exist)")
                                   .arg(folder.filePath("new.csv"), overwrite),
                               QStringLiteral("%1 (Write mode=%2, exists)").arg(existing, overwrite)}));
        // The limit counts outputs, not lines: with two enabled and a limit of 1, one is listed
        // and 2 - 1 gives "...+1 more" as an extra line.
        QCOMPARE(window.outputSummary(1).size(), 2);
        QCOMPARE(window.outputSummary(1).last(), QStringLiteral("...+1 more"));

        // The result tells whether anything was disabled: true while two outputs are enabled,
        // false on the second call, when none is left.
        QVERIFY(window.disableOutputs(false, QString()));
        QVERIFY(window.outputSummary(20).isEmpty());
        QVERIFY(!window.disableOutputs(false, QString()));
    }

    void openAutoRunPolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("withOutput");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("outputEnabled");
        QTest::addColumn<int>("questions");
        // The answer column matters only in rows that expect a question. Policies 3 and 4 act
        // without asking, so their answer of true goes unused.
        QTest::newRow("leave") << 0 << true << true << true << true << 0;
        QTest::newRow("ask to stop running, yes") << 1 << true << true << false << true << 1;
        QTest::newRow("ask to stop running, no") << 1 << true << false << true << true << 1;
        QTest::newRow("ask without outputs") << 1 << false << true << true << true << 0;
        QTest::newRow("ask to disable outputs") << 2 << true << true << true << false << 1;
        QTest::newRow("disable outputs") << 3 << true << true << true << false << 0;
        QTest::newRow("stop running") << 4 << true << true << false << true << 0;
    }

    void openAutoRunPolicy()
    {
        QFETCH(int, policy);
        QFETCH(bool, withOutput);
        QFETCH(bool, answer);
        QFETCH(bool, autoRun);
        QFETCH(bool, outputEnabled);
        QFETCH(int, questions);
        QTemporaryDir folder;
        const QString document = folder.filePath(QStringLiteral("outputs.transform"));
        {
            GraphScene scene;
            auto *output
                = new OutputNode(FileType::DelimitedText, folder.filePath("out.csv"), QString(), "out");
            // "Without outputs" means without enabled ones: the node is still saved, but disabled.
            if (!withOutput)
                output->setWriteMode(WriteMode::Disabled);
            scene.addItem(output);
            QVERIFY(writeDocument(&scene, QString(), nullptr, document, true, nullptr));
        }
        appSettings()->setOpenAutoRun(policy);
        FakePrompts prompts;
        prompts.outputsAnswer = answer;
        MainWindow window;
        QVERIFY(window.loadDocument(document));
        // Put back before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the row's policy in place for later tests.
        appSettings()->setOpenAutoRun(1);

        int asked = 0;
        for (const FakePrompts::Prompt &prompt : prompts.prompts) {
            if (prompt.kind == FakePrompts::Kind::DisableAutoRun
                || prompt.kind == FakePrompts::Kind::DisableOutputs)
                ++asked;
        }
        QCOMPARE(asked, questions);
        QCOMPARE(window.runAutoAction()->isChecked(), autoRun);
        // A node saved as disabled says nothing about the policy, so outputEnabled is checked only
        // when the output started enabled.
        if (withOutput) {
            const bool enabled = window.scene()->outputNodes().first()->writeMode() != WriteMode::Disabled;
            QCOMPARE(enabled, outputEnabled);
        }
        // The window is modified exactly when the policy changed something. "Leave" gives false ||
        // (true && false), so unmodified; "stop running" has autoRun false, so modified.
        QCOMPARE(window.isWindowModified(), !autoRun || (withOutput && !outputEnabled));
    }

    void localeMessageOnlyOnChange()
    {
        QTemporaryDir folder;
        const QString document = folder.filePath(QStringLiteral("locale.transform"));
        GraphScene empty;
        QVERIFY(writeDocument(&empty, QString(), nullptr, document, false, nullptr));
        FakePrompts prompts;
        MainWindow window;
        // Copies the current default locale, so it can be restored after the German one has been
        // set.
        const QLocale before;
        // The document carries the locale in effect; a different one brings the message.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(window.loadDocument(document));
        QCOMPARE(prompts.prompts.size(), 1);
        QVERIFY(prompts.prompts.first().text.startsWith(QLatin1String("The locale has changed to ")));
        QVERIFY(prompts.prompts.first().text.endsWith(
            QLatin1String(".\nYou can turn off this warning in 'Preferences'.")));
        // The second load happens under the same German locale and must add no message, so the
        // count stays at 1. The locale is restored before that last check, which could otherwise
        // return early and leave German set.
        QVERIFY(window.loadDocument(document));
        QLocale::setDefault(before);
        QCOMPARE(prompts.prompts.size(), 1);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// here, after the class definition.
MORVANE_TEST(TestMainWindowOpen)
#include "test_mainwindowopen.moc"
