/*
 * Runs whole graph scenes in the different run modes and checks which items are processed, in what
 * order, which status they end in and what is reported. A test builds its scene from a layout text
 * and an edge text, sets statuses if needed, attaches a recorder last and compares what was
 * recorded once the run has returned. Callbacks on fake items act in the middle of a run: they
 * start a second run, request a stop or report progress. Stop flags and hooks belong to the whole
 * process, so tests that set them hold a guard.
 */
#include "fakeshell.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Records what a run reports and who it asks to process, in order.
class RunRecorder
{
public:
    // Only the items present now are connected, so the graph has to be complete first. The lambdas
    // capture this without a context object, so the connections last as long as the scene: do not
    // run it once the recorder is gone.
    explicit RunRecorder(SceneGraph &graph)
    {
        QObject::connect(graph.scene, &GraphScene::showLogMessage,
                         [this](const QString &line) { log.append(line); });
        QObject::connect(graph.scene, &GraphScene::showTempMessage,
                         [this](const QString &line) { temp.append(line); });
        QObject::connect(graph.scene, &GraphScene::showNodeLogMessage,
                         [this](const QString &line) { nodeLog.append(line); });
        QObject::connect(graph.scene, &GraphScene::showProgress,
                         [this](int percent) { progress.append(percent); });
        // processingStart is a signal of the single item, not of the scene. An item that is
        // processed twice is listed twice, so comparing the list also catches repeated work.
        for (Node *node : graph.scene->nodes()) {
            QObject::connect(node, &Node::processingStart,
                             [this](Node *started) { processed.append(started->objectName()); });
        }
    }

    QStringList log;
    QStringList temp;
    QStringList nodeLog;
    QList<int> progress;
    QStringList processed;
};

// Each pattern must match its log line in full.
void compareLog(const QStringList &log, const QStringList &patterns)
{
    // The size check comes first because the loop indexes both lists. A failed check returns from
    // this helper only: the test counts as failed, but its caller carries on.
    QCOMPARE(log.size(), patterns.size());
    for (int i = 0; i < log.size(); ++i) {
        // Without the anchors "1 item\\(s\\) processed in .+" would also accept a line that starts
        // with "11 item(s)". The expected texts are patterns, so literal brackets in them need
        // escaping.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns.at(i)));
        QVERIFY2(pattern.match(log.at(i)).hasMatch(), qPrintable(log.at(i)));
    }
}

const QString startLine = QStringLiteral("Started run at: (.+)");
const QString endLine = QStringLiteral("Ended run at: (.+)");

// Clears the process-wide flags a test sets, however it ends.
struct FlagReset
{
    ~FlagReset()
    {
        setStopRequested(false);
        setFatalShutdownRequested(false);
        // The hooks set below count into variables on the test's own stack. One left installed
        // would be called by a later run when its counter no longer exists.
        GraphScene::setBeepHook(nullptr);
        GraphScene::setEventPumpHook(nullptr);
    }
};

} // namespace

class TestGraphSceneRun : public QObject
{
    Q_OBJECT

private slots:
    void modes_data();
    void modes();
    void goldenLog();
    void emptyScene();
    void progressCountsItems();
    void nestedRunDoesNothing();
    void stopDuringFirstRoot();
    void beep_data();
    void beep();
    void selectionEndsBelowMissingInput();
    void fatalStopAsksNoFurtherItem();
    void releasesUpstreamData();
    void progressPumpsSeldomYetStops();
    void sourceChanged();
};

// A layout entry gives name, kind and position; an edge reads from upper to lower item. In the
// status texts U, N and E are up to date, needs updating and error. The resulting statuses are
// sorted by name, so the chain A T B is reported as A B T, while the processed column keeps the
// order of the run.
void TestGraphSceneRun::modes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("processed");
    QTest::addColumn<QString>("after");

    const QString chain = "A i 0 0; T t 240 0; B o 480 0";
    const int all = int(RunMode::All);
    const int changes = int(RunMode::Changes);
    const int selection = int(RunMode::Selection);
    // Everything starts up to date and still runs, because this mode resets the items first. The
    // same start in the changes mode further down processes nothing.
    QTest::newRow("all resets everything") << chain << "A>T T>B"
                                           << "A:U T:U B:U"
                                           << "" << all << "A T B"
                                           << "A:U B:U T:U";
    QTest::newRow("all releasing upstream") << chain << "A>T T>B"
                                            << "A:U T:U B:U"
                                            << "" << int(RunMode::AllReleasingUpstream) << "A T B"
                                            << "A:U B:U T:U";
    QTest::newRow("changes, all up to date") << chain << "A>T T>B"
                                             << "A:U T:U B:U"
                                             << "" << changes << ""
                                             << "A:U B:U T:U";
    // Only T runs again. B lies below it but stays up to date, unlike in the selection rows, where
    // B ends as needing an update.
    QTest::newRow("changes resets errors only") << chain << "A>T T>B"
                                                << "A:U T:E B:U"
                                                << "" << changes << "T"
                                                << "A:U B:U T:U";
    QTest::newRow("changes, stale chain") << chain << "A>T T>B"
                                          << "A:U T:N B:N"
                                          << "" << changes << "T B"
                                          << "A:U B:U T:U";
    // The items are created in the order B, A, T, but run by x: 0, 300, 600. T has no input, so it
    // is asked and ends in error.
    QTest::newRow("roots left to right") << "B i 300 0; A i 0 0; T t 600 0"
                                         << ""
                                         << ""
                                         << "" << all << "A B T"
                                         << "A:U B:U T:E";
    // The x values 0.5, 0 and 0.9 are near enough to count as one column, so y decides: C at 0, B
    // at 100, A at 200. Sorting by x alone would give A B C.
    QTest::newRow("close roots top to bottom") << "B i 0.5 100; A i 0 200; C i 0.9 0"
                                               << ""
                                               << ""
                                               << "" << all << "C B A"
                                               << "A:U B:U C:U";
    QTest::newRow("unconnected output is a root") << "A i 0 0; B o 240 0"
                                                  << ""
                                                  << ""
                                                  << "" << all << "A B"
                                                  << "A:U B:U";
    // The note ends up to date but never appears among the processed items.
    QTest::newRow("note root does nothing") << "N n 0 0; A i 0 100"
                                            << ""
                                            << ""
                                            << "" << all << "A"
                                            << "A:U N:U";
    QTest::newRow("failed transform stops the chain") << "A i 0 0; E e 240 0; B o 480 0"
                                                      << "A>E E>B"
                                                      << ""
                                                      << "" << all << "A E"
                                                      << "A:U B:N E:E";
    // B is not selected and so does not run, but its input T has been processed anew, which leaves
    // B needing an update.
    QTest::newRow("selection: only the selected") << chain << "A>T T>B"
                                                  << "A:U T:U B:U"
                                                  << "T" << selection << "T"
                                                  << "A:U B:N T:U";
    // A is not selected either, but T cannot use an input in error, so A is processed first.
    QTest::newRow("selection: failed ancestor first") << chain << "A>T T>B"
                                                      << "A:E T:U B:U"
                                                      << "T" << selection << "A T"
                                                      << "A:U B:N T:U";
    QTest::newRow("selection: stale ancestors") << "A i 0 0; T t 240 0; U t 480 0; B o 720 0"
                                                << "A>T T>U U>B"
                                                << ""
                                                << "U" << selection << "A T U"
                                                << "A:U B:N T:U U:U";
}

void TestGraphSceneRun::modes()
{
    QFETCH(QString, layout);
    QFETCH(QString, edges);
    QFETCH(QString, before);
    QFETCH(QString, selection);
    QFETCH(int, mode);
    QFETCH(QString, processed);
    QFETCH(QString, after);
    SceneGraph graph(layout, edges);
    graph.setStatuses(before);
    graph.select(selection);
    RunRecorder recorder(graph);

    // The recorder was attached after the statuses were set, so it holds only what the run itself
    // causes. The run is finished when this call returns, which is why the checks can follow at
    // once.
    graph.scene->run(RunMode(mode), true);

    QCOMPARE(recorder.processed.join(' '), processed);
    QCOMPARE(graph.statuses(), after);
    QVERIFY(!graph.scene->isRunning());
}

void TestGraphSceneRun::goldenLog()
{
    SceneGraph graph("A i 0 0; B o 240 0", "A>B");
    RunRecorder recorder(graph);
    QSignalSpy interaction(graph.scene, &GraphScene::allowUserInteraction);
    QSignalSpy completed(graph.scene, &GraphScene::completedTransforms);

    graph.scene->run(RunMode::All, false);

    // A run that processed something adds three summary lines after the end line; the last one
    // carries the line break that closes the block.
    compareLog(recorder.log,
               {startLine, endLine, "2 item\\(s\\) processed in .+",
                "Up to date: 2, Needs updating: 0, Error: 0", "0 item\\(s\\) with warnings\n"});
    // The patterns accept any text as the time, so it is parsed here. Everything after the first
    // ": " is taken, which keeps the colons within the clock time.
    for (const QString &line : {recorder.log.at(0), recorder.log.at(1)}) {
        const QString time = line.section(QStringLiteral(": "), 1);
        QVERIFY2(QDateTime::fromString(time, Qt::TextDate).isValid(), qPrintable(time));
    }
    QCOMPARE(recorder.temp, QStringList {recorder.log.at(2)});
    QCOMPARE(recorder.nodeLog.size(), 2);
    QVERIFY(recorder.nodeLog.first().startsWith(QStringLiteral("  Processed ")));
    QCOMPARE(completed.size(), 1);
    // The user is locked out once at the start and let in again once at the end.
    QCOMPARE(interaction.size(), 2);
    QCOMPARE(interaction.at(0).at(0).toBool(), false);
    QCOMPARE(interaction.at(1).at(0).toBool(), true);
}

void TestGraphSceneRun::emptyScene()
{
    for (const RunMode mode : {RunMode::All, RunMode::Changes, RunMode::Selection}) {
        SceneGraph graph;
        RunRecorder recorder(graph);
        graph.scene->run(mode, true);
        // No summary follows the end line when nothing was processed, and progress still goes from
        // 0 to 100.
        compareLog(recorder.log, {startLine, endLine});
        QCOMPARE(recorder.progress, (QList<int> {0, 100}));
    }
    // Nothing to do: the roots are asked, nothing is processed.
    SceneGraph graph("A i 0 0; B o 240 0", "A>B");
    graph.setStatuses("A:U B:U");
    RunRecorder recorder(graph);
    graph.scene->run(RunMode::Changes, true);
    compareLog(recorder.log, {startLine, endLine});
    QVERIFY(recorder.processed.isEmpty());
}

void TestGraphSceneRun::progressCountsItems()
{
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0; N n 0 200", "A>T T>B");
    RunRecorder recorder(graph);
    graph.scene->run(RunMode::All, true);
    QCOMPARE(graph.scene->itemsToProcess(), 3);
    // The note is not counted, which leaves three items: 100/3 gives 33, 200/3 gives 66, both
    // rounded down, and the third gives 100. The leading 0 and the second 100 mark the start and
    // end of the run.
    QCOMPARE(recorder.progress, (QList<int> {0, 33, 66, 100, 100}));
}

void TestGraphSceneRun::nestedRunDoesNothing()
{
    SceneGraph graph("A i 0 0; B o 240 0", "A>B");
    RunRecorder recorder(graph);
    QSignalSpy interaction(graph.scene, &GraphScene::allowUserInteraction);
    // Starts at -1 so that the test also fails if the callback is never called.
    int nestedLines = -1;
    graph.fake("A")->onWork = [&](FakeNode *) {
        // The three counts are added up, so a single log line, lock signal or progress value from
        // the inner run makes the difference nonzero.
        const int before = recorder.log.size() + interaction.size() + recorder.progress.size();
        graph.scene->run(RunMode::All, false);
        nestedLines = recorder.log.size() + interaction.size() + recorder.progress.size() - before;
    };
    graph.scene->run(RunMode::All, true);
    QCOMPARE(nestedLines, 0);
    QCOMPARE(recorder.processed, (QStringList {"A", "B"}));
}

void TestGraphSceneRun::stopDuringFirstRoot()
{
    FlagReset reset;
    SceneGraph graph("A i 0 0; B i 0 120; C i 0 240; D o 240 0", "A>D");
    RunRecorder recorder(graph);
    graph.fake("A")->onWork = [](FakeNode *) { setStopRequested(true); };

    graph.scene->run(RunMode::All, true);

    QCOMPARE(recorder.processed, QStringList {"A"});
    // A completes its own work although the stop was requested during it, so it counts as
    // processed and up to date. The three left over are the roots B and C and D below A.
    compareLog(recorder.log,
               {startLine, "  Stopped by user", endLine, "1 item\\(s\\) processed in .+",
                "Up to date: 1, Needs updating: 3, Error: 0", "0 item\\(s\\) with warnings\n"});
    QVERIFY(!graph.scene->isRunning());
}

void TestGraphSceneRun::beep_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("beeps");
    QTest::newRow("on") << true << false << 1;
    QTest::newRow("on, silent") << true << true << 0;
    QTest::newRow("off") << false << false << 0;
}

// A beep needs both the setting switched on and a run that is not silent; the hook counts the
// beeps.
void TestGraphSceneRun::beep()
{
    QFETCH(bool, setting);
    QFETCH(bool, silent);
    QFETCH(int, beeps);
    FlagReset reset;
    int count = 0;
    GraphScene::setBeepHook([&count] { ++count; });
    appSettings()->setBeepAfterProcessing(setting);
    SceneGraph graph("A i 0 0");
    graph.scene->run(RunMode::All, silent);
    QCOMPARE(count, beeps);
}

void TestGraphSceneRun::selectionEndsBelowMissingInput()
{
    // The input cannot be read, so the two transforms below it wait for ever.
    SceneGraph graph("A i 0 0; T t 240 0; U t 480 0", "A>T T>U");
    graph.fake("A")->setFails(true);
    graph.setStatuses("A:E");
    graph.select("U");
    RunRecorder recorder(graph);

    graph.scene->run(RunMode::Selection, true);

    // The run has to end by itself although T and U never become ready. A, the failed ancestor of
    // the selected U, is tried once more and fails again, which gives one error and two items
    // needing an update.
    QVERIFY(!graph.scene->isRunning());
    QCOMPARE(recorder.processed, QStringList {"A"});
    QCOMPARE(graph.statuses(), QStringLiteral("A:E T:N U:N"));
    compareLog(recorder.log,
               {startLine, endLine, "1 item\\(s\\) processed in .+",
                "Up to date: 0, Needs updating: 2, Error: 1", "0 item\\(s\\) with warnings\n"});
}

void TestGraphSceneRun::fatalStopAsksNoFurtherItem()
{
    FlagReset reset;
    int count = 0;
    GraphScene::setBeepHook([&count] { ++count; });
    appSettings()->setBeepAfterProcessing(true);
    SceneGraph graph("A i 0 0; B i 0 120; T t 240 0", "A>T");
    RunRecorder recorder(graph);
    QSignalSpy interaction(graph.scene, &GraphScene::allowUserInteraction);
    // What the fatal path sets before anything is cleared.
    graph.fake("A")->onWork = [](FakeNode *) {
        setStopRequested(true);
        setFatalShutdownRequested(true);
    };

    // Not silent and with the beep setting on, so a count of 0 can only come from the fatal stop.
    // Unlike a user stop it logs no "Stopped by user" line, but the lock on the user is still
    // lifted.
    graph.scene->run(RunMode::All, false);

    QCOMPARE(recorder.processed, QStringList {"A"});
    QVERIFY(!recorder.log.contains(QStringLiteral("  Stopped by user")));
    QVERIFY(!graph.scene->isRunning());
    QCOMPARE(interaction.size(), 2);
    QCOMPARE(count, 0);
}

void TestGraphSceneRun::releasesUpstreamData()
{
    for (const RunMode mode : {RunMode::All, RunMode::AllReleasingUpstream}) {
        SceneGraph graph("A i 0 0; T t 240 0; B o 480 0; C o 480 120", "A>T T>B T>C");
        graph.scene->run(mode, true);
        // Each item holds two rows after processing. T feeds both B and C, so its rows may go only
        // after the second of them has run; the two rows in C show that they lasted long enough.
        const int kept = mode == RunMode::All ? 2 : 0;
        QCOMPARE(graph.node("A")->rowCount(), kept);
        QCOMPARE(graph.node("T")->rowCount(), kept);
        QCOMPARE(graph.node("C")->rowCount(), 2);
    }
}

void TestGraphSceneRun::progressPumpsSeldomYetStops()
{
    FlagReset reset;
    int pumps = 0;
    GraphScene::setEventPumpHook([&pumps] { ++pumps; });
    SceneGraph graph("A i 0 0; B i 0 120");
    RunRecorder recorder(graph);
    graph.fake("A")->onWork = [](FakeNode *node) {
        // A zero timer fires only when events are handled. The stop is therefore set only if
        // reporting progress pumps events while A is still working.
        QTimer::singleShot(0, [] { setStopRequested(true); });
        for (int i = 0; i < 10000; ++i)
            node->updateProgress(i / 10000.0);
    };

    graph.scene->run(RunMode::All, true);

    QCOMPARE(recorder.processed, QStringList {"A"});
    QVERIFY(recorder.log.contains(QStringLiteral("  Stopped by user")));
    // At least one pump is needed for the stop to arrive, and at most 10 may come from the 10,000
    // reports.
    QVERIFY2(pumps >= 1 && pumps <= 10, qPrintable(QString::number(pumps)));
}

void TestGraphSceneRun::sourceChanged()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0", "A>T T>B");
    graph.setStatuses("A:U T:U B:U");

    graph.scene->setRunning(true);
    // During a run a changed source leaves all statuses as they are.
    graph.scene->onSourceChanged(graph.node("A"));
    QCOMPARE(graph.statuses(), QStringLiteral("A:U B:U T:U"));
    graph.scene->setRunning(false);

    // With auto-run off the changed item and everything below it become stale and stay so; A above
    // T is untouched.
    graph.scene->onSourceChanged(graph.node("T"));
    QCOMPARE(graph.statuses(), QStringLiteral("A:U B:N T:N"));

    shell.autoRun = true;
    // With auto-run on the same call also runs the graph, so T and B, stale from the step before,
    // are up to date when it returns.
    graph.scene->onSourceChanged(graph.node("A"));
    QCOMPARE(graph.statuses(), QStringLiteral("A:U B:U T:U"));
}

MORVANE_TEST(TestGraphSceneRun)
#include "test_graphscene_run.moc"
