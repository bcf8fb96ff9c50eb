/*
 * Checks when a one-time tip is shown, where its balloon opens and how signal blocking is undone.
 * Each row of the first test sets up a condition, asks for the tip and compares the answer, the
 * stored flag and the balloon on screen. The placement test lays out fields around a target, moves
 * the focus and measures the balloon against both. Flags marked in the settings stay after a test,
 * which is why keys differ between tests and rows; cleanup takes down the balloon alone.
 */
#include "graph/balloontips.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "testregistry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestBalloonTips : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void tipIsTakenOnce_data();
    void tipIsTakenOnce();
    void markedTipIsNeverTaken();
    void tipScrollsItsTargetIntoView();
    void tipOpensBesideItsTargetOffTheFocus_data();
    void tipOpensBesideItsTargetOffTheFocus();
    void blockerLeavesOthersBlocks();
};

// The test picks the condition words apart: "disabled allowed" starts with disabled and ends with
// allowed, so the target is disabled and the argument that permits this is passed as true.
void TestBalloonTips::tipIsTakenOnce_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("taken");
    QTest::newRow("shown target") << "" << true;
    QTest::newRow("no target") << "none" << false;
    QTest::newRow("hidden target") << "hidden" << false;
    QTest::newRow("disabled target") << "disabled" << false;
    QTest::newRow("disabled target allowed") << "disabled allowed" << true;
    QTest::newRow("prerequisite not shown") << "prerequisite" << false;
    QTest::newRow("prerequisite shown") << "prerequisite shown" << true;
    QTest::newRow("outside a modal window") << "modal" << false;
    QTest::newRow("outside a modal window, ignored") << "modal ignored" << true;
    QTest::newRow("another balloon up") << "balloon up" << false;
    QTest::newRow("zero-sized target") << "zero size" << false;
}

void TestBalloonTips::cleanup()
{
    hideBalloonTip();
}

void TestBalloonTips::tipIsTakenOnce()
{
    QFETCH(QString, condition);
    QFETCH(bool, taken);
    // Each row gets its own key, or a flag set by one row would refuse the next: "no target" gives
    // tip_test_no_target.
    const QString key = QStringLiteral("tip_test_%1").arg(QTest::currentDataTag()).replace(' ', '_');
    QWidget window;
    auto *target = new QPushButton("target", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (condition == "hidden")
        target->hide();
    if (condition.startsWith("disabled"))
        target->setEnabled(false);
    if (condition == "prerequisite shown")
        markBalloonTipShown(key + "_first");
    if (condition == "zero size")
        target->setFixedHeight(0);
    if (condition == "balloon up")
        showBalloonTip(&window, "Other", "Another hint", -1);
    std::unique_ptr<QDialog> modal;
    if (condition.startsWith("modal")) {
        modal = std::make_unique<QDialog>();
        modal->setModal(true);
        modal->show();
        QTRY_VERIFY(QApplication::activeModalWidget());
    }
    const QString prerequisite = condition.startsWith("prerequisite") ? key + "_first" : QString();

    const bool first = showBalloonTipOnce(condition == "none" ? nullptr : target, nullptr, key, "Title",
                                          "Text", prerequisite, 1000, false, condition.endsWith("ignored"),
                                          condition.endsWith("allowed"));
    QCOMPARE(first, taken);
    // A refused tip must leave its flag unset, so that it can still be shown later.
    QCOMPARE(appSettings()->flag(key), taken);
    QCOMPARE(isBalloonTipShown(), taken || condition == "balloon up");
    // Once taken, never again.
    hideBalloonTip();
    // The balloon is hidden and both allowances are true, which leaves the stored flag to refuse
    // the second call.
    if (taken)
        QVERIFY(!showBalloonTipOnce(target, nullptr, key, "Title", "Text", prerequisite, 1000, false, true,
                                    true));
}

void TestBalloonTips::markedTipIsNeverTaken()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    markBalloonTipShown("tip_marked");
    QVERIFY(!showBalloonTipOnce(&window, nullptr, "tip_marked", "Title", "Text"));
}

void TestBalloonTips::tipScrollsItsTargetIntoView()
{
    QScrollArea area;
    area.resize(200, 150);
    auto *content = new QWidget;
    content->resize(180, 2000);
    auto *target = new QPushButton("target", content);
    target->setGeometry(10, 1500, 100, 30);
    area.setWidget(content);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QStringList heard;
    // The listener refers to the local list, so it is taken off right after the call.
    setBalloonTipListener([&](QWidget *, const QString &title, const QString &) { heard.append(title); });

    QVERIFY(showBalloonTipOnce(target, &area, "tip_scrolled", "Title", "Text", QString(), -1));
    setBalloonTipListener(nullptr);
    QVERIFY(appSettings()->flag("tip_scrolled"));
    QCOMPARE(heard, QStringList {"Title"});
    // The target's place in the viewport is its place in the content less the scroll: 1500 with
    // the bar at 1400 gives 100.
    const int top = target->y() - area.verticalScrollBar()->value();
    QVERIFY(top >= 0);
    QVERIFY(top + target->height() <= area.viewport()->height());
}

void TestBalloonTips::tipOpensBesideItsTargetOffTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no focus") << "" << "below";
    QTest::newRow("focus below the target") << "below" << "above";
    QTest::newRow("focus above the target") << "above" << "below";
    QTest::newRow("focus on the target") << "target" << "below";
    // A target at the screen's foot, the focus above it: no room beside it, the balloon hangs
    // inside it.
    QTest::newRow("focus above a target at the foot") << "above foot" << "inside";
}

void TestBalloonTips::tipOpensBesideItsTargetOffTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QString, expected);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(area.adjusted(20, 20, -20, -20));
    auto *above = new QLineEdit(&window);
    auto *target = new QPushButton("target", &window);
    auto *below = new QLineEdit(&window);
    // The target takes the middle third, with a field's height of room on both sides for the
    // balloon.
    const int third = window.height() / 3;
    above->setGeometry(0, 0, window.width(), third);
    target->setGeometry(0, third, window.width(), third);
    below->setGeometry(0, 2 * third, window.width(), third);
    window.show();
    // QApplication::focusWidget() is null while no window of the program is active, so activation
    // comes before the focus is set.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The window now fills the available area and the target runs down to its foot: below it the
    // area ends, above it is the focused field, so neither side is free.
    if (focus == "above foot") {
        window.setGeometry(area);
        const int quarter = window.height() / 4;
        above->setGeometry(0, 0, window.width(), quarter);
        target->setGeometry(0, quarter, window.width(), window.height() - quarter);
        below->hide();
    }
    // Stays null for the row with no focus; the window itself takes it then, so that neither a
    // field nor the button holds it.
    QWidget *focused = focus == "below" ? static_cast<QWidget *>(below)
        : focus.startsWith("above")     ? static_cast<QWidget *>(above)
        : focus == "target"             ? static_cast<QWidget *>(target)
                                        : nullptr;
    if (focused)
        focused->setFocus();
    else
        window.setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused ? focused : &window);

    showBalloonTip(target, "Title", "Text", -1);
    QWidget *balloon = target->findChild<QWidget *>(QStringLiteral("BalloonTip"));
    QVERIFY(balloon && balloon->isVisible());
    const QRect frame = balloon->geometry();
    const QRect rect(target->mapToGlobal(QPoint(0, 0)), target->size());
    QVERIFY(area.contains(frame));
    if (focused && focused != target)
        QVERIFY(!frame.intersects(QRect(focused->mapToGlobal(QPoint(0, 0)), focused->size())));
    // The balloon touches the target without overlap: a target with top 300 and height 200 has
    // bottom() 499, so a balloon below it starts at 500.
    if (expected == "below")
        QCOMPARE(frame.top(), rect.bottom() + 1);
    else if (expected == "above")
        QCOMPARE(frame.bottom() + 1, rect.top());
    else
        QVERIFY(rect.contains(frame));
}

void TestBalloonTips::blockerLeavesOthersBlocks()
{
    QObject free;
    QObject blocked;
    blocked.blockSignals(true);
    {
        SignalBlocker blocker(&free);
        blocker.add(&blocked);
        // free is already blocked by this blocker when it is added again. Taking that for someone
        // else's block would leave it blocked at the end.
        blocker.add(&free);
        QVERIFY(free.signalsBlocked());
    }
    QVERIFY(!free.signalsBlocked());
    QVERIFY(blocked.signalsBlocked());
    // An object that goes first is simply forgotten.
    auto *gone = new QObject;
    {
        // The blocker's destructor runs after the delete, so it must not reach for the object.
        SignalBlocker blocker(gone);
        delete gone;
    }
}

MORVANE_TEST(TestBalloonTips)
#include "test_balloontips.moc"
