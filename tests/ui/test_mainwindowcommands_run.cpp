/*
 * Runs small graphs through the main window and checks item statuses, written files, menus, icon
 * and messages during and after a run. Each test gets a new window with no processing delay.
 * PassThroughTransform::onExecute is the way into a running graph: a test stores a function there
 * and it is called while the transform executes, when the window is in its running state. That
 * hook, the stop request and the settings are shared by the whole program and outlive the window,
 * so cleanup() resets the first two, and tests that change further settings put them back
 * themselves.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "core/filetypes.h"
#include "document/autorecovery.h"
#include "fakenode.h"
#include "examplefiles.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "testdatadir.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/mainwindow/commandline.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QtTest>

#include <memory>

// Running, stopping and what the window shows while and after the graph runs.
class TestMainWindowCommandsRun : public QObject
{
    Q_OBJECT

    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }

    // The texts of the actions, "-" for a separator.
    static QStringList layout(const QList<QAction *> &actions)
    {
        // An action with neither text nor separator flag, such as a widget placed in a tool bar,
        // is left out.
        QStringList texts;
        for (const QAction *action : actions) {
            if (action->isSeparator())
                texts << QStringLiteral("-");
            else if (!action->text().isEmpty())
                texts << action->text();
        }
        return texts;
    }

    QStringList runMenu() const
    {
        return layout(m_window->findChild<QMenu *>(QStringLiteral("m_menuRun"))->actions());
    }

    QStringList runToolBarButtons() const
    {
        // The tool bar holds other commands too, so texts are picked by their beginning. The "&"
        // marks the shortcut letter and is part of the text, hence "S&top".
        QStringList texts;
        for (const QString &text : layout(m_window->mainToolBar()->actions())) {
            if (text.startsWith(QLatin1String("Run")) || text.startsWith(QLatin1String("S&top")))
                texts << text;
        }
        return texts;
    }

    // An input with data and a pass-through transform below it.
    TransformNode *addInputAndTransform()
    {
        GraphScene *scene = m_window->scene();
        scene->addClipboardInput(QStringLiteral("a,b\n1,2\n"), QPointF(0, 0));
        // The prototype is a local and is gone on return, so the scene must not keep the pointer.
        // Nothing is connected by hand: the tests that expect rows in the transform depend on
        // addTransform() joining it to the input.
        PassThroughTransform prototype;
        scene->addTransform(&prototype);
        // value(0) gives null for an empty list where first() would not be allowed;
        // stopDuringARun() checks for it.
        return scene->transformNodes().value(0);
    }

    static QImage plainIcon()
    {
        // Both icon helpers deliver 128 pixels in the same format, because images of different
        // formats or sizes would differ for that reason alone.
        return QPixmap(QStringLiteral(":/icons/MVN_128.png"))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    static QImage windowIcon()
    {
        return QApplication::windowIcon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_ARGB32);
    }

private slots:
    // The example needs the program's Filter and Sort.
    void initTestCase() { registerTestTransforms(); }

    void init()
    {
        appSettings()->setProcessingDelay(0.0);
        m_window = std::make_unique<MainWindow>();
    }

    void cleanup()
    {
        removeAutoRecoveryFile();
        // A stored function may hold references to locals of the finished test, so it has to go
        // before anything can run the transform again.
        PassThroughTransform::onExecute = nullptr;
        m_window.reset();
        // Done after the window is gone, so nothing of it can raise the request again before the
        // next test.
        setStopRequested(false);
    }

    // An output whose upstream item has nothing to write is not processed: the files the example
    // wrote stay as they are when the Filter loses its input or the input reads nothing.
    void runWithoutDataKeepsTheOutputFiles_data()
    {
        QTest::addColumn<bool>("deleteConnection");
        QTest::newRow("input connection deleted") << true;
        QTest::newRow("input reads nothing") << false;
    }

    void runWithoutDataKeepsTheOutputFiles()
    {
        QFETCH(bool, deleteConnection);
        QTemporaryDir folder;
        QVERIFY(copyExample(folder.path()));
        // The setting is changed only for the loading and then put back. Auto-run has to stay on,
        // because it is what makes the outputs write their files without a command.
        const int openAutoRun = appSettings()->openAutoRun();
        appSettings()->setOpenAutoRun(int(AutoRunOnOpen::LeaveAutoRunEnabled));
        FakePrompts prompts;
        m_window->resize(1400, 900);
        // The window is really shown, since the Delete key further down goes to the pane that has
        // the focus.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->loadDocument(folder.filePath(QStringLiteral("orders.transform"))));
        appSettings()->setOpenAutoRun(openAutoRun);
        QVERIFY(m_window->runAutoAction()->isChecked());
        GraphScene *scene = m_window->scene();
        QCOMPARE(scene->outputNodes().size(), 2);
        // Goes on handling events until the run is over; the files and statuses are final only
        // then.
        QTRY_VERIFY(!scene->isRunning());
        QMap<QString, QByteArray> written;
        for (const OutputNode *output : scene->outputNodes()) {
            QCOMPARE(output->status(), NodeStatus::UpToDate);
            // The path is built from the temporary folder and the bare file name, so the copied
            // example is read, whatever folder the output's own path names.
            const QString path = folder.filePath(QFileInfo(output->path()).fileName());
            written.insert(path, fileBytes(path));
            // Makes sure there is real content to lose. Without it, two empty results would
            // compare as equal later and prove nothing.
            QVERIFY2(written.value(path).size() > 1000,
                     qPrintable(path + QStringLiteral(": ") + QString::number(written.value(path).size())));
        }

        InputNode *input = scene->inputNodes().first();
        // Delete acts on the selection, so only the connection picked below may be selected.
        scene->clearSelection();
        if (deleteConnection) {
            input->connections(ConnectionDirection::Outgoing).first()->setSelected(true);
            m_window->activateWindow();
            m_window->graphPane()->setFocus();
            QTest::keyClick(m_window->graphPane(), Qt::Key_Delete);
            // One of four connections is gone, which proves that the key reached the pane.
            QCOMPARE(scene->connections().size(), 3);
        } else {
            input->setSelected(true);
            // The box for the file type is recognised by its content, as the one that offers
            // vCard. The input has to be selected first so that the item pane shows its options.
            QComboBox *type = nullptr;
            for (QComboBox *combo : m_window->itemPane()->findChildren<QComboBox *>()) {
                if (combo->findText(fileTypeName(FileType::VCard)) >= 0)
                    type = combo;
            }
            QVERIFY(type);
            type->setCurrentIndex(type->findText(fileTypeName(FileType::VCard)));
        }
        // Waiting for isRunning() alone could succeed before the new run has begun. The statuses
        // show that the input and the first transform have been dealt with.
        QTRY_VERIFY(!scene->isRunning() && input->status() != NodeStatus::NeedsUpdating
                    && scene->transformNodes().first()->status() != NodeStatus::NeedsUpdating);
        for (const OutputNode *output : scene->outputNodes()) {
            const QString path = folder.filePath(QFileInfo(output->path()).fileName());
            QCOMPARE(fileBytes(path), written.value(path));
            // Unchanged bytes could also come from writing the same content again; this status
            // shows that the outputs were not processed at all.
            QCOMPARE(output->status(), NodeStatus::NeedsUpdating);
        }
    }

    void runCommandsFollowAutoRun()
    {
        const QStringList autoLayout {"&Auto Run", "-", "S&top Run"};
        const QStringList manualLayout {"&Auto Run", "-", "Run &Unprocessed", "Run &Selected",
                                        "Run &All",  "-", "S&top Run"};
        // Auto-run is expected to be on in a new window, so the first switch below is a real
        // change.
        QVERIFY(m_window->runAutoAction()->isChecked());
        m_window->runAutoAction()->setChecked(false);
        QCOMPARE(runMenu(), manualLayout);
        // The tool bar offers no "Run All", unlike the menu.
        QCOMPARE(runToolBarButtons(), (QStringList {"Run &Unprocessed", "Run &Selected", "S&top Run"}));
        QCOMPARE(action("m_runChangedAction")->statusTip(), action("m_runChangedAction")->toolTip());
        m_window->runAutoAction()->setChecked(true);
        QCOMPARE(runMenu(), autoLayout);
        QCOMPARE(runToolBarButtons(), QStringList {"S&top Run"});
        // Switching back a second time shows that the commands return in the same order and are
        // not added twice.
        m_window->runAutoAction()->setChecked(false);
        QCOMPARE(runMenu(), manualLayout);
    }

    void runUnprocessedWantsWorkOrErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("needs updating") << int(NodeStatus::NeedsUpdating) << true;
        QTest::newRow("error") << int(NodeStatus::Error) << true;
        QTest::newRow("up to date") << int(NodeStatus::UpToDate) << false;
    }

    void runUnprocessedWantsWorkOrErrors()
    {
        QFETCH(int, status);
        QFETCH(bool, enabled);
        m_window->runAutoAction()->setChecked(false);
        auto *node = new FakeNode({"a"}, 1);
        node->setItemType(InputNodeType);
        node->setStatus(NodeStatus(status));
        // The scene owns the node from here on, so the test does not delete it.
        m_window->scene()->addItem(node);
        // The commands are refreshed by hand, here for the status and below for the selection.
        m_window->onUpdateRunStatus();
        QCOMPARE(m_window->runChangedAction()->isEnabled(), enabled);
        // "Run All" does not depend on the status, and "Run Selected" depends on the selection
        // alone: it is off here even for the row that needs updating.
        QVERIFY(action("m_runEverythingAction")->isEnabled());
        QVERIFY(!m_window->runSelectedAction()->isEnabled());
        node->setSelected(true);
        m_window->onUpdateRunStatus();
        QVERIFY(m_window->runSelectedAction()->isEnabled());
    }

    void autoRunOnRunsOnlyWhatNeedsIt()
    {
        m_window->runAutoAction()->setChecked(false);
        QSignalSpy runs(m_window->scene(), &GraphScene::completedTransforms);
        m_window->runAutoAction()->setChecked(true);
        // An empty graph has nothing to run, so switching auto-run on reports no completed run.
        QCOMPARE(runs.count(), 0);

        m_window->runAutoAction()->setChecked(false);
        m_window->scene()->addClipboardInput(QStringLiteral("a\n1\n"), QPointF(0, 0));
        QCOMPARE(runs.count(), 0);
        // Adding the input marked the document as modified. The mark is cleared so that the last
        // check can only be met by what happens afterwards.
        m_window->setWindowModified(false);
        m_window->runAutoAction()->setChecked(true);
        QCOMPARE(runs.count(), 1);
        QCOMPARE(m_window->scene()->inputNodes().first()->status(), NodeStatus::UpToDate);
        QVERIFY(m_window->isWindowModified());
    }

    // While the transform runs, only Stop reacts; Stop ends the run, switches auto-run off and
    // leaves the window in manual mode; the next run starts without the stop.
    void stopDuringARun()
    {
        TransformNode *transform = addInputAndTransform();
        QVERIFY(transform);
        m_window->runAutoAction()->setChecked(false);
        QAction *stop = action("m_runStopAction");
        QMenu *runMenu = m_window->findChild<QMenu *>(QStringLiteral("m_menuRun"));
        QMenu *editMenu = m_window->findChild<QMenu *>(QStringLiteral("m_menuEdit"));
        // Auto-run is on again before the run, so that the check after it can show that Stop
        // switched it off.
        m_window->runAutoAction()->setChecked(true);

        // Limits the checks to the first call, since the transform may execute more than once, and
        // proves afterwards that it was reached at all.
        bool checked = false;
        PassThroughTransform::onExecute = [&] {
            if (checked)
                return;
            checked = true;
            // These checks run in the middle of the run. A failing QVERIFY leaves only this
            // function, not the test, but still marks the test as failed.
            QVERIFY(stop->isEnabled());
            QVERIFY(runMenu->menuAction()->isEnabled());
            QVERIFY(!editMenu->menuAction()->isEnabled());
            QVERIFY(!m_window->runAutoAction()->isEnabled());
            // Goes through separators too; each entry but Stop has to be disabled.
            for (QAction *toolBarAction : m_window->mainToolBar()->actions())
                QCOMPARE(toolBarAction->isEnabled(), toolBarAction == stop);
            QVERIFY(!m_window->graphPane()->isInteractive());
            QVERIFY(!m_window->graphPane()->isEnabled());
            QVERIFY(!stopRequested());
            // Stop only raises a request. The run is still going on at this point and ends after
            // this function has returned.
            stop->trigger();
            QVERIFY(stopRequested());
            QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Run stopped by user"));
        };
        action("m_runEverythingAction")->setEnabled(true);
        m_window->onRunEverythingAction();
        QVERIFY(checked);
        // The request has been cleared by the time the command returns, so it cannot stop a later
        // run.
        QVERIFY(!stopRequested());
        QVERIFY(!m_window->runAutoAction()->isChecked());
        QVERIFY(m_window->runAutoAction()->isEnabled());
        QVERIFY(!stop->isEnabled());
        QVERIFY(m_window->graphPane()->isInteractive());
        // Seven entries are the manual layout: Auto Run, three run commands, Stop and two
        // separators. With auto-run on there would be three.
        QCOMPARE(runMenu->actions().size(), 7);
        // A transform that was stopped must not pass as finished, or "Run Unprocessed" would skip
        // it.
        QVERIFY(transform->status() != NodeStatus::UpToDate);

        // Starts as true so that the check fails if the transform is never executed.
        bool stoppedAtStart = true;
        PassThroughTransform::onExecute = [&] { stoppedAtStart = stopRequested(); };
        // A request left over from earlier is put in place on purpose: starting a run has to clear
        // it before the first item executes.
        setStopRequested(true);
        action("m_runEverythingAction")->trigger();
        QVERIFY(!stoppedAtStart);
        QCOMPARE(transform->status(), NodeStatus::UpToDate);
    }

    void theWindowIconShowsProgressOnlyWhileRunning_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("plain");
        // Progress is drawn only for values between 0 and 100, both excluded. A value past the
        // end, such as 150, counts as finished and does not leave a drawn icon behind.
        QTest::newRow("0") << 0 << true;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("50") << 50 << false;
        QTest::newRow("100") << 100 << true;
        QTest::newRow("150") << 150 << true;
    }

    void theWindowIconShowsProgressOnlyWhileRunning()
    {
        QFETCH(int, percent);
        QFETCH(bool, plain);
        m_window->onShowProgress(percent);
        // Comparing the result with the flag tests both directions: a progress row fails if the
        // icon has stayed plain.
        QCOMPARE(windowIcon() == plainIcon(), plain);
    }

    void milestones_data()
    {
        QTest::addColumn<qulonglong>("total");
        // The smallest power of ten not yet congratulated, before the call; the last column holds
        // it after the call.
        QTest::addColumn<int>("nextPower");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("nextPowerAfter");
        // 999,999 is one short of 10 to the power 6, so there is no text and the power stays.
        QTest::newRow("below a million") << qulonglong(999999) << 6 << QString() << 6;
        QTest::newRow("a million") << qulonglong(1000000) << 6
                                   << QStringLiteral("1,000,000 rows of data in Morvane.\nTake that, Excel!")
                                   << 7;
        QTest::newRow("a million again") << qulonglong(9999999) << 7 << QString() << 7;
        // 25,000,000,000 lies between the powers 10 and 11. Only the highest power reached is
        // announced, 7 to 9 are passed over, and the next one is 11.
        QTest::newRow("skipped powers")
            << qulonglong(25000000000ULL) << 7
            << QStringLiteral("10,000,000,000 rows of data in Morvane.\nWe think your "
                              "boss should give you a raise!")
            << 11;
        QTest::newRow("power 11") << qulonglong(100000000000ULL) << 11
                                  << QStringLiteral("rows of data in Morvane.\nTo infinity, and beyond!")
                                  << 12;
        QTest::newRow("power 12") << qulonglong(1000000000000ULL) << 12
                                  << QStringLiteral("forum.palvenor.example") << 13;
        // Seventeen nines are just below the power 17, so 16 is announced. From 13 on the powers
        // share one closing line.
        QTest::newRow("beyond") << qulonglong(99999999999999999ULL) << 13
                                << QStringLiteral(
                                       "10,000,000,000,000,000 rows of data in Morvane.\nAwesome!!")
                                << 17;
    }

    void milestones()
    {
        QFETCH(qulonglong, total);
        QFETCH(int, nextPower);
        QFETCH(QString, line);
        QFETCH(int, nextPowerAfter);
        int power = 0;
        const QString text = MainWindow::milestoneText(total, nextPower, &power);
        // Without a milestone the power is not looked at, so nextPowerAfter is not compared in
        // these rows.
        if (line.isEmpty()) {
            QCOMPARE(text, QString());
            return;
        }
        QVERIFY2(text.startsWith(QLatin1String("You have now transformed more than ")), qPrintable(text));
        QVERIFY2(text.contains(line), qPrintable(text));
        // The caller gets the power announced and has to store the one after it, as the next test
        // shows with 6 and 7.
        QCOMPARE(power + 1, nextPowerAfter);
    }

    // The balloon shows once per power of ten, at the end of a run.
    void aMilestoneIsCongratulatedOnce()
    {
        Settings *settings = appSettings();
        const qulonglong totalBefore = settings->totalRowsProcessed();
        const int nextBefore = settings->totalNextExpRowsToNotify();
        // 1,500,000 has passed the power 6 but not 7, so exactly one balloon is due.
        settings->setTotalRowsProcessed(1500000);
        settings->setTotalNextExpRowsToNotify(6);
        QStringList shown;
        setBalloonTipListener([&](QWidget *, const QString &title, const QString &text) {
            shown << title + QLatin1Char('|') + text;
        });
        // The signal is sent by hand to stand for the end of two runs. The first moves the next
        // power to 7, which the second does not reach.
        emit m_window->scene()->completedTransforms();
        emit m_window->scene()->completedTransforms();
        // The listener refers to the local list, so it is removed before the list goes out of
        // scope.
        setBalloonTipListener(nullptr);
        QCOMPARE(shown,
                 QStringList {"Achievement|You have now transformed more than 1,000,000 rows of data in "
                              "Morvane.\nTake that, Excel!"});
        QCOMPARE(settings->totalNextExpRowsToNotify(), 7);
        settings->setTotalRowsProcessed(totalBefore);
        // The settings are shared by all tests, so the earlier counters are put back.
        settings->setTotalNextExpRowsToNotify(nextBefore);
    }

    // Two outputs writing their own sheets of one workbook do not collide; the same sheet does.
    void workbookOutputsCollideOnlyOnOneSheet_data()
    {
        QTest::addColumn<QString>("secondSheet");
        QTest::addColumn<bool>("warned");
        QTest::newRow("other sheet") << QStringLiteral("Two") << false;
        QTest::newRow("same sheet") << QStringLiteral("One") << true;
    }

    void workbookOutputsCollideOnlyOnOneSheet()
    {
        QFETCH(QString, secondSheet);
        QFETCH(bool, warned);
        // A scene of its own is enough here: nothing is run or written, so the workbook's path
        // need not exist.
        GraphScene scene;
        // Both outputs have the same path and type, so the sheet name alone decides whether they
        // collide.
        for (const QString &sheet : {QStringLiteral("One"), secondSheet}) {
            auto *output
                = new OutputNode(FileType::ExcelXlsx, QStringLiteral("/d/book.xlsx"), sheet, QString());
            output->setOverwriteSheet(1);
            scene.addItem(output);
        }
        QCOMPARE(outputsWritingSameFileText(&scene).isEmpty(), !warned);
    }

    void theTimingProfileMarksUpToDateItems()
    {
        TransformNode *transform = addInputAndTransform();
        // The transform takes some time, so that the profile has something to share out.
        PassThroughTransform::onExecute = [] { QThread::msleep(5); };
        m_window->onRunEverythingAction();
        // A bar shows a share of the time spent, so a run that took no measurable time would have
        // none to draw.
        QVERIFY(transform->processingTime() > 0);
        QAction *profile = action("m_viewTimingProfileAction");
        profile->setChecked(true);
        QVERIFY(transform->timingBar());
        // The item keeps its measured time and loses only its status, which is what has to remove
        // the bar.
        transform->setStatus(NodeStatus::NeedsUpdating, false);
        m_window->updateTimingProfile();
        QVERIFY(!transform->timingBar());
        profile->setChecked(false);
        // Switching the profile off has to clear the input's bar as well, not just the
        // transform's.
        for (const Node *node : m_window->scene()->nodes())
            QVERIFY(!node->timingBar());
    }

    void clearingAllDataLeavesEveryItemToRun()
    {
        TransformNode *transform = addInputAndTransform();
        m_window->onRunEverythingAction();
        QCOMPARE(transform->status(), NodeStatus::UpToDate);
        // Confirms that there are rows to clear, so that the zero below means something.
        QVERIFY(transform->rowCount() > 0);
        m_window->clearAllNodeData();
        // Covers the input as well as the transform: no item may keep rows or count as done.
        for (Node *node : m_window->scene()->nodes()) {
            QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
            QCOMPARE(node->rowCount(), 0);
        }
    }

private:
    std::unique_ptr<MainWindow> m_window;
};

// TestMainWindowCommandsRun has Q_OBJECT and is defined in this source file, so the moc file has
// to follow it.
MORVANE_TEST(TestMainWindowCommandsRun)
#include "test_mainwindowcommands_run.moc"
