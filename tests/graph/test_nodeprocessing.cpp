/*
 * Checks how a run moves through a graph of fake items: which stale items start and in what order,
 * when data is released, which progress reports get through and what happens once memory passes
 * the ceiling. Most tests build a NodeGraph from a layout and an edge text, call process() on an
 * item and read back status, columns and signals. The clock and the memory reading are replaced by
 * functions that init() installs and cleanup() removes, so both change when a test says so. The
 * last test starts a separate driver program, since a memory stop ends the process it happens in.
 */
#include "fakeprompts.h"
#include "fakeshell.h"
#include "fixturetable.h"
#include "platform/processmemory.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "test_nodefixture.h"
#include "testdriver.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

// Running items: the processing frame, throttled progress and the memory ceiling.
class TestNodeProcessing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runReachesStaleItemsDepthFirst_data();
    void runReachesStaleItemsDepthFirst();
    void waitsForEveryUpstreamItem();
    void upToDateItemPassesRequestOn();
    void stopFlagChangesNothing();
    void releaseUpstreamKeepsDataUntilLastConsumer_data();
    void releaseUpstreamKeepsDataUntilLastConsumer();
    void kindSetsItsOwnFinalStatus();
    void pendingParametersResolvedAroundEachRun();

    void progressThrottle_data();
    void progressThrottle();
    void reportProgressEveryNth_data();
    void reportProgressEveryNth();

    void memoryCeiling_data();
    void memoryCeiling();
    void reportsKeepTheCeilingTheRunBeganWith();
    void memoryStopEndsProgramInOrder_data();
    void memoryStopEndsProgramInOrder();

private:
    // Milliseconds since clockStart. The function given to Node::setClock reads it at each call,
    // so assigning it moves the time that nodes see.
    qint64 m_clockMs = 0;
};

namespace {

// A fixed start in UTC, so the tests depend neither on the current time nor on the local time
// zone.
const QDateTime clockStart(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

// Installs a reader whose text imitates the Linux process status, with RssAnon in kB. The value is
// captured by copy, so the reader stays usable after this function returns.
void setMemoryKb(qint64 kb)
{
    Platform::setProcessStatusReader(
        [kb] { return QStringLiteral("Name:\tmorvane\nRssAnon:\t%1 kB\n").arg(kb).toLatin1(); });
}

// Appends the name of each listed item when it starts, so one log holds the order of starts across
// items. The log is held by pointer and must stay alive while the items can still start. An item
// left out of names goes unnoticed.
void recordStarts(const NodeGraph &graph, const QStringList &names, QStringList *log)
{
    for (const QString &name : names)
        QObject::connect(graph[name], &Node::processingStart,
                         [log](Node *node) { log->append(node->name()); });
}

} // namespace

void TestNodeProcessing::init()
{
    m_clockMs = 0;
    Node::setClock([this] { return clockStart.addMSecs(m_clockMs); });
    // This is 1 GB, below the 4 GB that cleanup() puts back as the ceiling, so tests on other
    // subjects run under it.
    setMemoryKb(1024 * 1024);
}

void TestNodeProcessing::cleanup()
{
    // The clock function holds a pointer to this object, so it is taken out before the object can
    // go. The stop flag and the ceiling are shared too; left changed, they would alter the next
    // test.
    Node::setClock(nullptr);
    Platform::setProcessStatusReader(nullptr);
    setStopRequested(false);
    appSettings()->setMaxMemoryUsage(4.0);
}

void TestNodeProcessing::runReachesStaleItemsDepthFirst_data()
{
    // layout gives each item as name, kind, x and y, with i for input, t for transform and o for
    // output. edges gives the connections, upstream item first, and order is the expected sequence
    // of starts.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("chain") << "A i 0 0; B t 240 0; C o 480 0"
                           << "A>B B>C" << QStringList {"A", "B", "C"};
    // D hangs on both B and C. When B is done C is still stale, so D waits and starts once, after
    // C.
    QTest::newRow("diamond") << "A i 0 100; B t 240 0; C t 240 200; D t 480 100"
                             << "A>B A>C B>D C>D" << QStringList {"A", "B", "C", "D"};
    // B's output E comes before B's sibling C: one branch is finished before the next is taken up.
    QTest::newRow("depth first") << "A i 0 100; B t 240 0; C t 240 200; E o 480 0; D o 480 200"
                                 << "A>B A>C B>E C>D" << QStringList {"A", "B", "E", "C", "D"};
    // C is connected first, but B at y 100 lies above C at y 300, so B and its output D go before
    // C.
    QTest::newRow("top to bottom, not in connection order")
        << "A i 0 0; C t 240 300; B t 240 100; D o 480 100"
        << "A>C A>B B>D" << QStringList {"A", "B", "D", "C"};
}

void TestNodeProcessing::runReachesStaleItemsDepthFirst()
{
    QFETCH(QString, layout);
    QFETCH(QString, edges);
    QFETCH(QStringList, order);

    NodeGraph graph(layout, edges);
    QStringList started;
    recordStarts(graph, order, &started);
    // The first argument passes the run on to the items below; the second, off here, releases
    // upstream data that is no longer needed.
    graph["A"]->process(true, false);
    QCOMPARE(started, order);
    for (const QString &name : order)
        QCOMPARE(graph[name]->status(), NodeStatus::UpToDate);
    // The data flowed down: every item holds the input's column.
    QCOMPARE(graph[order.last()]->columnNames(), QStringList {"A1"});
}

void TestNodeProcessing::waitsForEveryUpstreamItem()
{
    // T has two inputs; X fails, so T stays stale and its output is never asked.
    NodeGraph graph("A i 0 0; X i 0 200; T t 240 100; O o 480 100", "A>T X>T T>O");
    graph["X"]->setFails(true);
    QStringList started;
    recordStarts(graph, {"A", "X", "T", "O"}, &started);

    // This run reaches T while X is still stale, so T can't start. X then fails, and an upstream
    // item in error doesn't count as ready either.
    graph["A"]->process(true, false);
    graph["X"]->process(true, false);

    QCOMPARE(started, (QStringList {"A", "X"}));
    QCOMPARE(graph["X"]->status(), NodeStatus::Error);
    QCOMPARE(graph["T"]->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(graph["O"]->status(), NodeStatus::NeedsUpdating);
}

void TestNodeProcessing::upToDateItemPassesRequestOn()
{
    NodeGraph graph("A i 0 0; B t 240 0; C o 480 0", "A>B B>C");
    // With false the run ends at A, which leaves an up to date item above stale ones for the
    // second request.
    graph["A"]->process(false, false);
    QCOMPARE(graph["A"]->status(), NodeStatus::UpToDate);
    QCOMPARE(graph["B"]->status(), NodeStatus::NeedsUpdating);

    QStringList started;
    recordStarts(graph, {"A", "B", "C"}, &started);
    graph["A"]->process(true, false);
    // A is missing from the log: it hands the request on without running again.
    QCOMPARE(started, (QStringList {"B", "C"}));
}

void TestNodeProcessing::stopFlagChangesNothing()
{
    NodeGraph graph("A i 0 0; B t 240 0", "A>B");
    // A is marked up to date by hand, so a request to it would normally go on to B. The second
    // call asks B directly, and the flag has to block both ways.
    graph["A"]->setStatus(NodeStatus::UpToDate);
    QSignalSpy starts(graph["B"], &Node::processingStart);
    setStopRequested(true);

    graph["A"]->process(true, false);
    graph["B"]->process(true, false);

    QCOMPARE(starts.count(), 0);
    QCOMPARE(graph["B"]->status(), NodeStatus::NeedsUpdating);
    // B1 is the column B held before the request; A1 here would mean that A's data had reached it.
    QCOMPARE(graph["B"]->columnNames(), QStringList {"B1"});
}

void TestNodeProcessing::releaseUpstreamKeepsDataUntilLastConsumer_data()
{
    QTest::addColumn<bool>("release");
    QTest::newRow("releasing") << true;
    QTest::newRow("keeping") << false;
}

void TestNodeProcessing::releaseUpstreamKeepsDataUntilLastConsumer()
{
    QFETCH(bool, release);

    NodeGraph graph("A i 0 100; T t 240 0; U t 240 200", "A>T A>U");
    // No column count is -1, so the value gives it away if U never starts.
    int inputColumnsWhenUStarts = -1;
    connect(graph["U"], &Node::processingStart, [&] { inputColumnsWhenUStarts = graph["A"]->columnCount(); });

    graph["A"]->process(true, release);

    // T at y 0 runs before U at y 200. A's column must still be there when U starts, although T
    // has already used it.
    QCOMPARE(inputColumnsWhenUStarts, 1);
    QCOMPARE(graph["U"]->columnNames(), QStringList {"A1"});
    QCOMPARE(graph["A"]->columnCount(), release ? 0 : 1);
    // T has nothing below it, so its column stays whether or not the run releases data.
    QCOMPARE(graph["T"]->columnCount(), 1);
}

void TestNodeProcessing::kindSetsItsOwnFinalStatus()
{
    // An output that writes nothing may still end up to date although its work reports failure.
    NodeGraph graph("A i 0 0; O o 240 0", "A>O");
    graph["O"]->setFails(true);
    // The status chosen inside the work stands against the failure that the work reports.
    graph["O"]->onWork = [](FakeNode *node) { node->setStatus(NodeStatus::UpToDate, false); };
    graph["A"]->process(true, false);
    QCOMPARE(graph["O"]->status(), NodeStatus::UpToDate);

    // The same failure without a chosen status gives Error. O is made stale first, since an up to
    // date item wouldn't run again; A is still up to date and just passes the request on.
    graph["O"]->onWork = nullptr;
    graph["O"]->setStatus(NodeStatus::NeedsUpdating, false);
    graph["A"]->process(true, false);
    QCOMPARE(graph["O"]->status(), NodeStatus::Error);
}

void TestNodeProcessing::pendingParametersResolvedAroundEachRun()
{
    // A transform and an output resolve their own before they run; an input and a transform
    // let the items below them resolve theirs against the new columns once they have run.
    NodeGraph graph("A i 0 0; B t 240 0; C o 480 0", "A>B B>C");
    graph["A"]->process(true, false);
    QCOMPARE(graph["A"]->pendingParameterCalls, 0);
    // B counts one call after A has run and one before its own run; C gets the same from B and
    // from itself. A has nothing above it and gets none.
    QCOMPARE(graph["B"]->pendingParameterCalls, 2);
    QCOMPARE(graph["C"]->pendingParameterCalls, 2);
}

void TestNodeProcessing::progressThrottle_data()
{
    QTest::addColumn<QString>("reports"); // "<ms>:<fraction>" ...
    QTest::addColumn<QString>("passedOn");

    // The second report comes 100 ms after the first, inside the window, and is dropped.
    QTest::newRow("twice within 250 ms") << "0:0.5 100:0.5"
                                         << "0.5";
    // A fraction of 1 gets through after 100 ms too, so the end of the work isn't lost to the
    // window.
    QTest::newRow("1.0 always") << "0:0.5 100:1"
                                << "0.5 1";
    // The change of 0.01 at 300 ms is too small to pass on, yet it restarts the window. The report
    // at 400 is then 100 ms into it and dropped; the one at 560 comes after 260 ms and passes.
    QTest::newRow("small change restarts the window") << "0:0.5 300:0.51 400:0.6 560:0.6"
                                                      << "0.5 0.6";
    QTest::newRow("0.0 after the window") << "0:0.5 300:0"
                                          << "0.5 0";
    // Exactly 250 ms is already outside the window, and a change of 0.02 is large enough.
    QTest::newRow("change of 0.02 after the window") << "0:0.5 250:0.52"
                                                     << "0.5 0.52";
}

void TestNodeProcessing::progressThrottle()
{
    QFETCH(QString, reports);
    QFETCH(QString, passedOn);

    FakeNode node;
    QStringList passed;
    connect(&node, &Node::processed,
            [&](Node *, double fraction) { passed.append(QString::number(fraction)); });
    // The clock is set before the node is called, so the node sees the interval written in the
    // row.
    for (const QString &report : reports.split(' ')) {
        m_clockMs = report.section(':', 0, 0).toLongLong();
        node.onProcessed(report.section(':', 1).toDouble());
    }
    QCOMPARE(passed.join(' '), passedOn);
    // The stored fraction agrees with the last one passed on. last() needs a filled list, which
    // the first report of each row provides.
    QCOMPARE(QString::number(node.fractionProcessed()), passed.last());
}

void TestNodeProcessing::reportProgressEveryNth_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<QString>("passedOn");

    // 50 is a multiple of 10, and halfway through the range is 0.2 + 0.5 * 0.4 = 0.4.
    QTest::newRow("n-th item, mapped onto 0.2 to 0.6") << qint64(50) << qint64(100) << qint64(10) << "0.4";
    // 55 is no multiple of 10, so nothing is passed on.
    QTest::newRow("between the n-th items") << qint64(55) << qint64(100) << qint64(10) << "";
    QTest::newRow("last item") << qint64(100) << qint64(100) << qint64(25) << "0.6";
    // A total of 0 gives no fraction, so the call must end without a report.
    QTest::newRow("no total") << qint64(0) << qint64(0) << qint64(1) << "";
}

void TestNodeProcessing::reportProgressEveryNth()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, every);
    QFETCH(QString, passedOn);

    FakeNode node;
    QStringList passed;
    connect(&node, &Node::processed,
            [&](Node *, double fraction) { passed.append(QString::number(fraction)); });
    node.reportProgress(done, total, every, 0.2, 0.6);
    QCOMPARE(passed.join(' '), passedOn);
}

void TestNodeProcessing::memoryCeiling_data()
{
    // memoryKb is held when the item reports, releasedKb once its work has ended. questions counts
    // the prompts, and maximum is the ceiling setting afterwards.
    QTest::addColumn<qint64>("memoryKb");
    QTest::addColumn<qint64>("releasedKb");
    QTest::addColumn<int>("questions");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("upToDateFirst");

    const qint64 gb = 1024 * 1024;
    // Exactly 4 GB is not above the ceiling: the item goes on and nothing is asked.
    QTest::newRow("exactly at the ceiling") << 4 * gb << 4 * gb << 0 << 4.0 << false;
    // The item is stopped, but 3 GB remain once its data is gone, so there is no question and the
    // setting stays at 4.
    QTest::newRow("above it, below once the item let go") << qint64(4.01 * gb) << 3 * gb << 0 << 4.0 << false;
    // 4.01 GB remain even after the item has let go, so the question is asked and the answer 6
    // becomes the new ceiling.
    QTest::newRow("above it still: continue with 6")
        << qint64(4.01 * gb) << qint64(4.01 * gb) << 1 << 6.0 << false;
    // As a reader does, before the steps after reading.
    QTest::newRow("above it after the item called itself up to date")
        << qint64(4.01 * gb) << 3 * gb << 0 << 4.0 << true;
}

void TestNodeProcessing::memoryCeiling()
{
    QFETCH(qint64, memoryKb);
    QFETCH(qint64, releasedKb);
    QFETCH(int, questions);
    QFETCH(double, maximum);
    QFETCH(bool, upToDateFirst);

    FakePrompts prompts;
    prompts.memoryAnswer = 6.0;
    FakeShell shell;
    // Read by the guard's thread too.
    std::atomic<qint64> heldKb {1024 * 1024};
    Platform::setProcessStatusReader(
        [&heldKb] { return QStringLiteral("RssAnon:\t%1 kB\n").arg(heldKb.load()).toLatin1(); });
    NodeGraph graph("A i 0 0; B o 240 0", "A>B");
    bool wentOn = false;
    graph["A"]->onWork = [&](FakeNode *node) {
        // What the item made so far goes as the check unwinds the work.
        struct Release
        {
            std::atomic<qint64> &held;
            qint64 released;
            ~Release() { held = released; }
        } release {heldKb, releasedKb};
        node->setDataset(TransformFixture::table({"x"}, {{"1"}}));
        if (upToDateFirst)
            node->setStatus(NodeStatus::UpToDate, false);
        heldKb = memoryKb;
        // Without this the check could go by an earlier reading in the cache instead of the value
        // just set.
        Platform::clearProcessMemoryCache();
        node->onProcessed(0.5);
        // Reached only if onProcessed() returns; a stop unwinds past it.
        wentOn = true;
    };

    graph["A"]->process(true, false);

    // True when the item passed the ceiling, not when it passed the test.
    const bool passed = memoryKb > 4 * 1024 * 1024;
    QCOMPARE(prompts.prompts.size(), questions);
    QCOMPARE(appSettings()->maxMemoryUsage(), maximum);
    QCOMPARE(shell.calls.size(), questions);
    // An item that passed the ceiling ends in error with nothing kept, and nothing below it runs.
    QCOMPARE(wentOn, !passed);
    QCOMPARE(graph["A"]->status(), passed ? NodeStatus::Error : NodeStatus::UpToDate);
    QCOMPARE(graph["A"]->warnings().size(), passed ? 1 : 0);
    // The warning names the 4 GB the run began with, even where the answer has raised the setting
    // to 6.
    QVERIFY(!passed || graph["A"]->warnings().first().contains("passed the memory ceiling of 4 GB"));
    QCOMPARE(graph["A"]->constDataset().rowCount(), passed ? 0 : 1);
    QCOMPARE(graph["B"]->status(), passed ? NodeStatus::NeedsUpdating : NodeStatus::UpToDate);
    if (questions > 0) {
        QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::MemoryCeiling);
        QCOMPARE(prompts.prompts.first().text, QStringLiteral("4.01 of 4"));
        // Going on with a higher ceiling sets neither flag: the item has failed, but the program
        // stays up.
        QCOMPARE(shell.calls.first(), QStringLiteral("updateMemoryUsage stop=0 fatal=0"));
    }
}

void TestNodeProcessing::reportsKeepTheCeilingTheRunBeganWith()
{
    FakePrompts prompts;
    prompts.memoryAnswer = 6.0;
    FakeShell shell;
    // Drops any reading left by an earlier test, so the 1 GB from init() is what counts.
    Platform::clearProcessMemoryCache();
    NodeGraph graph("A i 0 0");
    FakeNode *node = graph["A"];
    int reported = 0;
    node->onWork = [&](FakeNode *item) {
        // Below the 1 GB the process holds; the reports of the run under way go by its own ceiling.
        appSettings()->setMaxMemoryUsage(0.5);
        item->onProcessed(0.5);
        ++reported;
    };

    node->process(false, false);
    QCOMPARE(reported, 1);
    QCOMPARE(node->status(), NodeStatus::UpToDate);

    // The next run takes the lowered ceiling.
    node->setStatus(NodeStatus::NeedsUpdating, false);
    node->process(false, false);
    // Still 1: the second run was stopped inside onProcessed(), before the count.
    QCOMPARE(reported, 1);
    QCOMPARE(node->status(), NodeStatus::Error);
    QVERIFY(node->warnings().first().contains("passed the memory ceiling of 0.5 GB"));
}

void TestNodeProcessing::memoryStopEndsProgramInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("question");

    // The window run answers through a fake; the command-line run opens nothing and asks
    // nothing: it stops, and one line says that the ceiling was passed and by which item.
    QTest::newRow("window") << QStringList() << "Maximum memory exceeded";
    QTest::newRow("command line") << QStringList {"--cli", "DOC"}
                                  << "The run ended: Morvane passed the memory ceiling of ";
}

void TestNodeProcessing::memoryStopEndsProgramInOrder()
{
    QFETCH(QStringList, arguments);
    // The folder is deleted when this goes out of scope, so it has to live until the driver has
    // ended.
    QTemporaryDir folder;
    arguments = withEmptyDocument(arguments, folder.path());
    QFETCH(QString, question);

    const TestDriverRun run = runTestDriver(QStringLiteral("memory-stop"), arguments);
    QVERIFY2(run.finished, qPrintable(run.output));
    // A normal exit with code 1 means that the program ended itself and reported failure; a crash
    // would show in the exit status.
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(question), qPrintable(run.output));
    if (arguments.contains("--cli")) {
        QVERIFY2(run.output.contains(" while '"), qPrintable(run.output));
        QVERIFY2(!run.output.contains("You have exceed"), qPrintable(run.output));
    }
    // The stop unwinds out of the reading; the flags are set before the data is cleared, and
    // nothing below the input runs or writes.
    QVERIFY2(run.output.contains("reading"), qPrintable(run.output));
    // The line carries the flags as they stood at the call, so it proves that both were set when
    // clearing began.
    QVERIFY2(run.output.contains("shell: clearAllNodeData stop=1 fatal=1"), qPrintable(run.output));
    // Each of these texts would show that work went on after the stop or that the stop got out of
    // the item.
    for (const char *never : {"read on", "writing", "stop escaped the item", "run returned"})
        QVERIFY2(!run.output.contains(never), qPrintable(run.output));
}

// The class is declared in this source, so its moc output is included below; without it the
// Q_OBJECT members would have no definitions.
MORVANE_TEST(TestNodeProcessing)
#include "test_nodeprocessing.moc"
