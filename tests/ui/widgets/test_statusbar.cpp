/*
 * Checks how the parts of the status bar share its limited room: statistics of selected cells,
 * memory use, locale, run progress, messages, item status counts and buttons. Statistics and
 * memory with locale take turns, and a run or a message changes which of them shows. Memory use
 * comes from a replaceable process status reader and is measured against a maximum in the
 * settings; both are shared, so they are reset after each test. Most tests use a bar on its own,
 * while those about fitting and actions put it in a window.
 */
#include "core/theming.h"
#include "fakeprompts.h"
#include "platform/processmemory.h"
#include "services/settings.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/nodestatuswidget.h"
#include "ui/widgets/statusbar.h"

#include "testregistry.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {

// Memory use of the process as the platform layer reads it, in kB.
void setMemoryUseKb(qint64 kb)
{
    // The text has the form of a line in the Linux process status file. The number is captured by
    // value because the reader is called after this function has returned.
    Platform::setProcessStatusReader(
        [kb] { return QByteArray("RssAnon:\t") + QByteArray::number(kb) + " kB\n"; });
}

// Sizes are binary: 1 GB is 2^20, or 1,048,576 kB.
constexpr qint64 kbPerGb = qint64(1) << 20;

} // namespace

class TestStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void progressTakesTurnsWithStatistics();
    void memoryUseAgainstTheMaximum_data();
    void memoryUseAgainstTheMaximum();
    void heartBeatRefreshesMemoryEveryFourthBeat();
    void statusCounts_data();
    void statusCounts();
    void statusButtonsSelectTheirStatus();
    void noIntroVideoButtonForNewUsers();
    void messagesAndSelectionTakeTurnsWithMemory();
    void feedbackTextNeedsRoom();
    void statisticsAreCutToFit_data();
    void statisticsAreCutToFit();
    void toolButtonsShowTheMainWindowsActions();
};

void TestStatusBar::cleanup()
{
    // Null removes the test's reader, so that later tests do not see its made-up memory use.
    Platform::setProcessStatusReader(nullptr);
    appSettings()->setMaxMemoryUsage(4.0);
}

void TestStatusBar::progressTakesTurnsWithStatistics()
{
    StatusBar bar;
    bar.setSelectedCellsSummary(QStringLiteral("Sum: 3"));
    // The bar is not shown in this test, so isVisible() would be false for its children.
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(!bar.selectionStatsLabel()->isHidden());

    bar.setProgress(40);
    QVERIFY(bar.selectionStatsLabel()->isHidden());
    QVERIFY(!bar.progressBar()->isHidden());
    QCOMPARE(bar.progressBar()->value(), 40);
    QVERIFY(!bar.heartBeatLabel()->isHidden());

    // At 100 the heart goes at once, but the progress bar stays on and memory use must wait until
    // it has gone.
    bar.setProgress(100);
    QVERIFY(bar.heartBeatLabel()->isHidden());
    // The bar stays a moment so that the full bar is seen, then memory and locale come back.
    QVERIFY(!bar.progressBar()->isHidden());
    QVERIFY(bar.memoryLabel()->isHidden());
    // The bar is hidden later from the event loop, which this macro keeps running until the
    // condition holds or time runs out.
    QTRY_VERIFY(bar.progressBar()->isHidden());
    QTRY_VERIFY(!bar.memoryLabel()->isHidden());
    QVERIFY(!bar.localeLabel()->isHidden());

    // Statistics of cells selected during a run give way to them too, and the window is asked for
    // the statistics of the cells still selected.
    QSignalSpy wanted(&bar, &StatusBar::selectionStatsWanted);
    // A second run with the selection made halfway through. At its end the bar hides the
    // statistics and asks for them once instead of showing the old text again.
    bar.setProgress(40);
    bar.setSelectedCellsSummary(QStringLiteral("Sum: 3"));
    QVERIFY(!bar.selectionStatsLabel()->isHidden());
    bar.setProgress(100);
    QTRY_VERIFY(!bar.memoryLabel()->isHidden());
    QVERIFY(bar.selectionStatsLabel()->isHidden());
    QCOMPARE(wanted.count(), 1);
}

void TestStatusBar::memoryUseAgainstTheMaximum_data()
{
    QTest::addColumn<double>("maximumGb");
    QTest::addColumn<qint64>("usedKb");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("attention");

    // The limit itself counts: 3 of 4 GB is 75% and is highlighted, while 74.9% in the next row is
    // not.
    QTest::newRow("exactly three quarters") << 4.0 << 3 * kbPerGb << " Memory usage: 75% of 4GB" << true;
    QTest::newRow("just under three quarters")
        << 4.0 << qint64(0.749 * 4 * kbPerGb) << " Memory usage: 74.9% of 4GB" << false;
    // The maximum keeps its decimal as 4.5GB, while 4.0 is written as 4GB.
    QTest::newRow("a decimal maximum")
        << 4.5 << qint64(0.375 * 4.5 * kbPerGb) << " Memory usage: 37.5% of 4.5GB" << false;
    // 1,000 of 4,194,304 kB is about 0.02%, which would round to zero and is shown as <0.1%
    // instead.
    QTest::newRow("almost nothing") << 4.0 << qint64(1000) << " Memory usage: <0.1% of 4GB" << false;
    // Use above the maximum is not capped: 5 of 4 GB gives 125%.
    QTest::newRow("above the maximum") << 4.0 << 5 * kbPerGb << " Memory usage: 125% of 4GB" << true;
}

void TestStatusBar::memoryUseAgainstTheMaximum()
{
    QFETCH(double, maximumGb);
    QFETCH(qint64, usedKb);
    QFETCH(QString, text);
    QFETCH(bool, attention);
    appSettings()->setMaxMemoryUsage(maximumGb);
    setMemoryUseKb(usedKb);

    StatusBar bar;
    bar.updateMemoryUsage();
    QCOMPARE(bar.memoryLabel()->text(), text);
    QCOMPARE(bar.memoryLabel()->styleSheet(),
             attention ? QStringLiteral("QLabel{ color: #fc3300; }") : QString());
    // The text starts with a space, so field 0 is empty, fields 1 and 2 are "Memory" and "usage:",
    // and field 3 is the percentage, such as "75%".
    const QString percent = text.section(QLatin1Char(' '), 3, 3);
    QCOMPARE(
        bar.memoryLabel()->toolTip(),
        QStringLiteral("%1 memory used of %2GB maximum. You can increase maximum memory in 'Preferences'.")
            .arg(percent, QString::number(maximumGb)));
    QVERIFY(!bar.memoryLabel()->isHidden());
}

void TestStatusBar::heartBeatRefreshesMemoryEveryFourthBeat()
{
    const QStringList names {"heart_24px_0.png", "heart_24px_1.png", "heart_24px_2.png"};
    StatusBar bar;
    QList<int> phases;
    QList<int> refreshes;
    QStringList hearts;
    // Finds which picture is shown by comparing images. The digit in the file name follows the
    // eleven characters of "heart_24px_", hence position 11; "?" means that no picture matched.
    const auto heartShown = [&] {
        const QImage shown = bar.heartBeatLabel()->pixmap(Qt::ReturnByValue).toImage();
        for (const QString &name : names) {
            if (!shown.isNull() && themedPixmap(name).toImage() == shown)
                return name.mid(11, 1);
        }
        return QStringLiteral("?");
    };
    QCOMPARE(heartShown(), QStringLiteral("0"));
    for (int beat = 1; beat <= 8; ++beat) {
        // A shown statistics text is hidden only when the memory use is refreshed.
        bar.setSelectedCellsSummary(QStringLiteral("Count: 2"));
        bar.onHeartBeat();
        phases.append(bar.heartBeatPhase());
        hearts.append(heartShown());
        if (bar.selectionStatsLabel()->isHidden())
            refreshes.append(beat);
    }
    // The phase counts modulo 4 but there are only three pictures: phases 1, 2, 3, 0 show pictures
    // 1, 2, 1, 0. Memory is refreshed on reaching phase 2, at beats 2 and 6.
    QCOMPARE(phases, (QList<int> {1, 2, 3, 0, 1, 2, 3, 0}));
    QCOMPARE(hearts.join(QString()), QStringLiteral("12101210"));
    QCOMPARE(refreshes, (QList<int> {2, 6}));
}

void TestStatusBar::statusCounts_data()
{
    // The counts stand for ok, needs update, warnings, errors and empty, in that order. Zero
    // counts are left out of the text, and the wording follows the number: "1 needs update" but "2
    // need update".
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("mixed") << QList<int> {3, 1, 0, 2, 0} << "Item status: 3 ok, 1 needs update, 2 errors.";
    QTest::newRow("one error") << QList<int> {0, 0, 0, 1, 0} << "Item status: 1 error.";
    QTest::newRow("plurals") << QList<int> {1, 2, 2, 0, 4}
                             << "Item status: 1 ok, 2 need update, 2 warnings, 4 empty.";
    QTest::newRow("one warning") << QList<int> {0, 0, 1, 0, 0} << "Item status: 1 warning.";
    QTest::newRow("nothing") << QList<int> {0, 0, 0, 0, 0} << QString();
}

void TestStatusBar::statusCounts()
{
    QFETCH(QList<int>, counts);
    QFETCH(QString, firstLine);

    StatusBar bar;
    bar.setNodeStatusCounts(counts[0], counts[1], counts[2], counts[3], counts[4]);
    NodeStatusWidget *widget = bar.nodeStatusWidget();
    QCOMPARE(widget->isHidden(), firstLine.isEmpty());
    if (!firstLine.isEmpty())
        QCOMPARE(widget->toolTip(),
                 firstLine + "\nClick an icon to select and zoom to items with that status.");
    // statusOrder() must list the statuses in the order of the arguments above, or counts and
    // buttons would be paired wrongly.
    for (int i = 0; i < 5; ++i) {
        const NodeStatusIcon status = NodeStatusWidget::statusOrder().at(i);
        QCOMPARE(widget->button(status)->isHidden(), counts[i] == 0);
        QCOMPARE(widget->countLabel(status)->isHidden(), counts[i] == 0);
        QCOMPARE(widget->countLabel(status)->text(), QString::number(counts[i]));
    }

    // This bar has no window around it. A fresh update must replace the counts set by hand and
    // leave the widget hidden.
    bar.updateNodeStatus();
    QVERIFY(widget->isHidden());
}

void TestStatusBar::statusButtonsSelectTheirStatus()
{
    StatusBar bar;
    bar.setNodeStatusCounts(1, 1, 1, 1, 1);
    QList<int> selected;
    connect(&bar, &StatusBar::selectIconsOfType, this,
            [&](NodeStatusIcon status) { selected.append(int(status)); });
    for (NodeStatusIcon status : NodeStatusWidget::statusOrder())
        bar.nodeStatusWidget()->button(status)->click();
    // Up to date, needs update, warning, error, empty.
    QCOMPARE(selected, (QList<int> {2, 5, 3, 4, 0}));
}

// There is no introduction video to watch: a new user is not sent to look for one.
void TestStatusBar::noIntroVideoButtonForNewUsers()
{
    Settings *settings = appSettings();
    // A session count of 1 stands for a first start. It is removed again below because the
    // settings are shared.
    settings->setValue(QStringLiteral("sessions"), 1);
    StatusBar bar;
    for (const QPushButton *button : bar.findChildren<QPushButton *>())
        QVERIFY2(!button->text().contains(QStringLiteral("video")), qPrintable(button->text()));
    settings->remove(QStringLiteral("sessions"));
}

void TestStatusBar::messagesAndSelectionTakeTurnsWithMemory()
{
    StatusBar bar;
    // Wide enough for the statistics to be shown whole; in a narrow bar the text would be cut and
    // the comparisons below would fail.
    bar.resize(2000, 30);
    bar.updateLocale();
    QCOMPARE(bar.localeLabel()->text(), QStringLiteral("English/United States"));

    bar.setSelectedCellsSummary(QStringLiteral("Sum: 10"));
    QCOMPARE(bar.selectionStatsLabel()->text(), QStringLiteral("Sum: 10"));
    QVERIFY(bar.memoryLabel()->isHidden());
    QVERIFY(bar.localeLabel()->isHidden());

    bar.showMessage(QStringLiteral("Saved"), 2000);
    QVERIFY(bar.selectionStatsLabel()->isHidden());
    QVERIFY(!bar.memoryLabel()->isHidden());
    QVERIFY(!bar.localeLabel()->isHidden());

    // The cells are still selected when the message goes: their statistics come back.
    bar.clearMessage();
    QVERIFY(!bar.selectionStatsLabel()->isHidden());
    QCOMPARE(bar.selectionStatsLabel()->text(), QStringLiteral("Sum: 10"));
    QVERIFY(bar.memoryLabel()->isHidden());

    // Without a selection, memory and locale stay.
    bar.setSelectedCellsSummary(QString());
    // Without a timeout the message stays until clearMessage(), so the test does not depend on
    // timing.
    bar.showMessage(QStringLiteral("Saved"));
    bar.clearMessage();
    QVERIFY(bar.selectionStatsLabel()->isHidden());
    QVERIFY(!bar.memoryLabel()->isHidden());
}

void TestStatusBar::statisticsAreCutToFit_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("alone") << QString();
    QTest::newRow("beside a message") << QStringLiteral("1 item selected");
}

void TestStatusBar::statisticsAreCutToFit()
{
    QFETCH(QString, message);
    QMainWindow window;
    // The window owns the bar and deletes it.
    auto *bar = new StatusBar(&window);
    window.setStatusBar(bar);
    window.resize(1000, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A minute is long enough for the message to remain through the checks.
    if (!message.isEmpty())
        bar->showMessage(message, 60000);
    QStringList parts;
    // Forty parts make about 1,000 characters, far more than a window 1,000 pixels wide can show.
    for (int i = 1; i <= 40; ++i)
        parts << QStringLiteral("Statistic %1: 123456.789").arg(i);
    const QString statistics = parts.join(QStringLiteral("  "));
    bar->setSelectedCellsSummary(statistics);
    // Handling the first batch of events can queue more layout work, which the second call takes
    // in.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // A long label could force the window wider through its minimum size; the text has to give way
    // instead.
    QCOMPARE(window.width(), 1000);
    const QString shown = bar->selectionStatsLabel()->text();
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.size() < statistics.size());
    // Looks for the left edge of the leftmost visible child. The space before it must hold the
    // whole message; with no message the needed width is 0.
    int left = bar->width();
    for (const QWidget *child : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            left = std::min(left, child->x());
    }
    QVERIFY(left >= bar->fontMetrics().horizontalAdvance(message));
    QCOMPARE(bar->currentMessage(), message);
}

void TestStatusBar::feedbackTextNeedsRoom()
{
    StatusBar bar;
    bar.updateLocale();
    bar.updateMemoryUsage();
    // The bar goes from wide to narrow and back, to show that the text is dropped for lack of room
    // and also returns. The label changes after the resize, so each step waits for it.
    bar.resize(3000, 30);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_COMPARE(bar.feedbackButton()->text(), QStringLiteral("Email us questions/feedback"));
    bar.resize(100, 30);
    QTRY_VERIFY(bar.feedbackButton()->text().isEmpty());
    bar.resize(3000, 30);
    QTRY_COMPARE(bar.feedbackButton()->text(), QStringLiteral("Email us questions/feedback"));
}

void TestStatusBar::toolButtonsShowTheMainWindowsActions()
{
    // Created before the window, and so destroyed after it, so that the fake prompts are there for
    // the window's whole life.
    FakePrompts prompts;
    MainWindow window;
    auto *bar = qobject_cast<StatusBar *>(window.statusBar());
    QVERIFY(bar);
    QStringList actions;
    // A button without a default action adds an empty name, so the list comparison fails instead
    // of a null pointer being used. The order of the names is checked too.
    for (QToolButton *button : bar->actionButtons())
        actions.append(button->defaultAction() ? button->defaultAction()->objectName() : QString());
    QCOMPARE(actions,
             (QStringList {"m_editLocaleAction", "m_viewActionPaneAction", "m_viewLogAction",
                           "m_viewItemPaneAction", "m_viewTwoScreensAction", "m_viewToggleThemeAction"}));
}

MORVANE_TEST(TestStatusBar)
#include "test_statusbar.moc"
