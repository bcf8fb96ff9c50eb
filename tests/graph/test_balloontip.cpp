/*
 * Shows balloons at screen points and beside target widgets, and checks where they land and what
 * takes them away. The placement and pointer tests make a BalloonTip themselves; the later ones
 * mostly go through the balloon tip functions, which tie a tip to a target, and ask whether a
 * balloon is still up. They need a screen and a running event loop, since several closings are
 * awaited.
 */
#include "graph/balloontip.h"
#include "graph/balloontips.h"
#include "services/settings.h"

#include "testregistry.h"

#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class TestBalloonTip : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void placementKeepsInsideTheScreen_data();
    void placementKeepsInsideTheScreen();
    void pointerOnTheBalloonKeepsIt();
    void modalWindowElsewhereClosesIt();
    void balloonInsideTheModalWindowStays();
    void hiddenOrRemovedTargetTakesItAway();
    void lightBackgroundOutsideTheDarkTheme();
};

namespace {

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// The shown tip and the theme are shared by the whole program, so both are reset after each test
// and data row.
void TestBalloonTip::cleanup()
{
    hideBalloonTip();
    appSettings()->setUiTheme(0);
}

void TestBalloonTip::placementKeepsInsideTheScreen_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("arrowAtTop");
    QTest::addColumn<bool>("arrowAtLeft");
    QTest::newRow("top left") << "top left" << true << true;
    QTest::newRow("bottom edge") << "bottom" << false << true;
    QTest::newRow("right edge") << "right" << true << false;
    QTest::newRow("bottom right corner") << "bottom right" << false << false;
    QTest::newRow("left edge") << "left" << true << true;
}

void TestBalloonTip::placementKeepsInsideTheScreen()
{
    QFETCH(QString, where);
    QFETCH(bool, arrowAtTop);
    QFETCH(bool, arrowAtLeft);
    const QRect area = availableArea();
    // Starts inside the screen and moves to an edge by the words in the row. "bottom right"
    // matches both contains checks; "left" is compared whole, so "top left" stays at the start
    // point.
    QPoint pos(area.left() + 100, area.top() + 100);
    if (where.contains("bottom"))
        pos.setY(area.bottom() - 5);
    if (where.contains("right"))
        pos.setX(area.right() - 5);
    if (where == "left")
        pos.setX(area.left());

    auto *balloon = new BalloonTip(nullptr, "Title", "A message long enough to give the balloon some width.");
    balloon->showAt(pos, 0, true);
    QCOMPARE(balloon->isArrowAtTop(), arrowAtTop);
    QCOMPARE(balloon->isArrowAtLeft(), arrowAtLeft);
    // QRect::bottom() is top + height - 1, so the tip of a balloon that stands up is checked with
    // top + height instead.
    const QRect frame = balloon->geometry();
    QVERIFY(frame.left() >= area.left() + 2);
    QVERIFY(frame.right() <= area.right() - 2);
    // The arrow's tip is at the point: above it the balloon hangs down, below it it stands up.
    if (arrowAtTop)
        QCOMPARE(frame.top(), pos.y());
    else
        QCOMPARE(frame.top() + frame.height(), pos.y());
    QVERIFY(!balloon->mask().isEmpty());
    balloon->close();
}

void TestBalloonTip::pointerOnTheBalloonKeepsIt()
{
    const QRect area = availableArea();
    QPointer<BalloonTip> balloon = new BalloonTip(nullptr, "Title", "Message");
    balloon->showAt(area.topLeft() + QPoint(100, 100), 50, true);
    // The 300 ms wait is far longer than the 50 given to showAt, so the pointer is what keeps the
    // balloon.
    QCursor::setPos(balloon->geometry().center());
    QTest::qWait(300);
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    balloon->close();

    QCursor::setPos(area.bottomRight() - QPoint(1, 1));
    balloon = new BalloonTip(nullptr, "Title", "Message");
    balloon->showAt(area.topLeft() + QPoint(100, 100), 50, true);
    QTRY_VERIFY(!balloon);
}

void TestBalloonTip::modalWindowElsewhereClosesIt()
{
    QWidget window;
    auto *target = new QPushButton("target", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 20000 is far past the 1000 ms allowed below, so the balloon's own time can't be what closes
    // it.
    showBalloonTip(target, "Title", "Message", 20000);
    QVERIFY(isBalloonTipShown());

    QDialog modal;
    modal.setModal(true);
    modal.show();
    QTRY_VERIFY_WITH_TIMEOUT(!isBalloonTipShown(), 1000);
}

void TestBalloonTip::balloonInsideTheModalWindowStays()
{
    QDialog modal;
    auto *target = new QPushButton("target", &modal);
    (new QVBoxLayout(&modal))->addWidget(target);
    modal.setModal(true);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    showBalloonTip(target, "Title", "Message", 20000);
    // Staying up sends no signal to wait for, so the test lets events run for 600 ms and looks
    // again.
    QTest::qWait(600);
    QVERIFY(isBalloonTipShown());
}

void TestBalloonTip::hiddenOrRemovedTargetTakesItAway()
{
    QWidget window;
    auto *target = new QPushButton("target", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    showBalloonTip(target, "Title", "Message", 20000);
    target->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!isBalloonTipShown(), 1000);

    target->show();
    showBalloonTip(target, "Title", "Message", 20000);
    hideBalloonTip();
    QVERIFY(!isBalloonTipShown());

    showBalloonTip(target, "Title", "Message", 20000);
    // Deleting the button also takes it out of its parent window, so the window won't delete it
    // again. The tip has to be gone at once here; after hide() it had up to a second.
    delete target;
    QVERIFY(!isBalloonTipShown());

    // A target on no screen gets no balloon, and none is left to hold back the next tip.
    QWidget away;
    // Puts the widget 5000 pixels past the far corner of the primary screen's available area.
    away.setGeometry(availableArea().right() + 5000, availableArea().bottom() + 5000, 100, 100);
    away.show();
    showBalloonTip(&away, "Title", "Message", 20000);
    QVERIFY(!isBalloonTipShown());
}

void TestBalloonTip::lightBackgroundOutsideTheDarkTheme()
{
    // Themes 1 and 2 are each set before a balloon is constructed, and the palette is read without
    // showing it.
    appSettings()->setUiTheme(1);
    BalloonTip balloon(nullptr, "Title", "Message");
    QCOMPARE(balloon.palette().color(QPalette::Window), QColor(255, 255, 225));
    appSettings()->setUiTheme(2);
    BalloonTip dark(nullptr, "Title", "Message");
    QVERIFY(dark.palette().color(QPalette::Window) != QColor(255, 255, 225));
}

MORVANE_TEST(TestBalloonTip)
#include "test_balloontip.moc"
