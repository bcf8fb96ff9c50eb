/*
 * Checks how a GraphPane scales its view of a scene and what it does with wheel, key and drop
 * input. Canvas joins a scene and a pane; the tests send synthetic Qt events to the pane or its
 * viewport and read back the scale, a signal or the calls noted by a FakeShell. The lens and the
 * copy question are static functions, tested with numbers alone. The wheel setting and the held
 * modifiers outlive a single test, so the wheel tests set the first themselves and cleanup()
 * resets the second.
 */
#include "app/settings.h"
#include "fakenode.h"
#include "fakeshell.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "testregistry.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The scene is declared first, so the pane that shows it is destroyed before it; a QGraphicsView
// does not own its scene.
struct Canvas
{
    Canvas()
    {
        scene.setSceneRect(0, 0, 100, 50);
        pane.setScene(&scene);
        pane.resize(800, 600);
    }

    GraphScene scene;
    GraphPane pane;
};

double visibleWidth(const GraphPane &pane)
{
    return pane.mapToScene(pane.viewport()->rect()).boundingRect().width();
}

// The angle delta counts eighths of a degree, so 120 is one notch of a common mouse wheel. The
// pixel delta stays empty, which leaves the angle as the only measure. The viewport is the
// receiver because a scroll area gets its wheel input through it.
void sendWheel(GraphPane &pane, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF pos(100, 100);
    QWheelEvent wheel(pos, pane.viewport()->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &wheel);
}

} // namespace

class TestGraphPane : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fitShowsTheSmallestArea();
    void resizeRefitsOnlyWhileAutoZoom();
    void wheel_data();
    void wheel();
    void wheelZoomStopsAtTheLimit();
    void lens_data();
    void lens();
    void copyQuestion_data();
    void copyQuestion();
    void keysTypeIntoTheSelectedNote_data();
    void keysTypeIntoTheSelectedNote();
    void textDropReachesTheShell();
    void sceneFindsItsPane();
};

// QtTest runs this after each test function and each data row. The key release goes to a throwaway
// widget, so no pane can react to it.
void TestGraphPane::cleanup()
{
    // Synthetic events with modifiers leave them recorded as held for later classes.
    QWidget widget;
    QTest::keyRelease(&widget, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

// The scene is only 100 x 50, so fitting it tightly would enlarge it a lot; the fit has to stop at
// the minimum area. The 1 taken off allows for rounding to whole pixels.
void TestGraphPane::fitShowsTheSmallestArea()
{
    Canvas canvas;
    canvas.pane.onZoomToFit();
    const QRectF shown = canvas.pane.mapToScene(canvas.pane.viewport()->rect()).boundingRect();
    QVERIFY(shown.width() >= GraphPane::minFitWidth - 1);
    QVERIFY(shown.height() >= GraphPane::minFitHeight - 1);
    QVERIFY(canvas.pane.isAutoZoom());
}

// A new pane starts in auto zoom, so growing it from 400 x 300 to 800 x 600 has to raise the
// scale. onZoomIn() ends auto zoom, and from then on a resize leaves the chosen scale alone.
void TestGraphPane::resizeRefitsOnlyWhileAutoZoom()
{
    Canvas canvas;
    canvas.pane.show(); // a hidden widget gets its resize events only once shown
    QSignalSpy zooms(&canvas.pane, &GraphPane::zoomButtonClicked);
    canvas.pane.resize(400, 300);
    const double fitted = canvas.pane.scale();
    canvas.pane.resize(800, 600);
    QVERIFY(canvas.pane.scale() > fitted);
    QVERIFY(!zooms.isEmpty());

    canvas.pane.onZoomIn();
    QVERIFY(!canvas.pane.isAutoZoom());
    const double zoomed = canvas.pane.scale();
    canvas.pane.resize(400, 300);
    QCOMPARE(canvas.pane.scale(), zoomed);
}

// Behaviour 0 zooms with Ctrl held, 1 zooms without it, 2 turns the direction round and 3 ignores
// the wheel. A notch in multiplies the scale by 1.25 and a notch out by 0.8, its inverse, so one
// of each leads back to the start.
void TestGraphPane::wheel_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor"); // 1 when the scale stays

    QTest::newRow("0 free scrolls") << 0 << false << 120 << 1.0;
    QTest::newRow("0 ctrl forward zooms in") << 0 << true << 120 << 1.25;
    QTest::newRow("0 ctrl backward zooms out") << 0 << true << -120 << 0.8;
    QTest::newRow("1 free forward zooms in") << 1 << false << 120 << 1.25;
    QTest::newRow("1 ctrl scrolls") << 1 << true << 120 << 1.0;
    QTest::newRow("2 free forward zooms out") << 2 << false << 120 << 0.8;
    QTest::newRow("2 free backward zooms in") << 2 << false << -120 << 1.25;
    QTest::newRow("3 does nothing") << 3 << false << 120 << 1.0;
    QTest::newRow("zero delta") << 1 << false << 0 << 1.0;
}

void TestGraphPane::wheel()
{
    QFETCH(int, behaviour);
    QFETCH(bool, ctrl);
    QFETCH(int, delta);
    QFETCH(double, factor);
    appSettings()->setMouseWheelBehaviour(behaviour);
    Canvas canvas;
    // Starting from scale 1 makes the scale after the event equal to the factor. Setting the
    // transform directly does not end auto zoom.
    canvas.pane.setTransform(QTransform::fromScale(1.0, 1.0));
    sendWheel(canvas.pane, delta, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QVERIFY(qAbs(canvas.pane.scale() - factor) < 1e-9);
    // Auto zoom ends only if the wheel really zoomed. The factor comes unchanged from the table,
    // so the exact comparison with 1.0 works.
    QCOMPARE(canvas.pane.isAutoZoom(), factor == 1.0);
}

// The first notch gives 2.9 * 1.25 = 3.625. A second would give 4.53125 and is refused, while
// onZoomIn() does go there.
void TestGraphPane::wheelZoomStopsAtTheLimit()
{
    appSettings()->setMouseWheelBehaviour(1);
    Canvas canvas;
    canvas.pane.setTransform(QTransform::fromScale(2.9, 2.9));
    sendWheel(canvas.pane, 120, Qt::NoModifier);
    QVERIFY(qAbs(canvas.pane.scale() - 3.625) < 1e-9);
    sendWheel(canvas.pane, 120, Qt::NoModifier);
    QVERIFY(qAbs(canvas.pane.scale() - 3.625) < 1e-9);
    // The toolbar's zoom leaves the limit to the main window.
    canvas.pane.onZoomIn();
    QVERIFY(canvas.pane.scale() > 4.5);
    QVERIFY(!canvas.pane.canZoomIn());
}

// With enough room the lens is 450 x 225. A width of 300 shrinks it to 300 x 150, keeping the
// shape, but a height of 100 cuts the height alone.
void TestGraphPane::lens_data()
{
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QSize>("lens");
    QTest::newRow("large") << QSize(1000, 800) << QSize(450, 225);
    QTest::newRow("narrow") << QSize(300, 600) << QSize(300, 150);
    QTest::newRow("low") << QSize(1000, 100) << QSize(450, 100);
}

void TestGraphPane::lens()
{
    QFETCH(QSize, viewport);
    QFETCH(QSize, lens);
    const QRect rect = GraphPane::lensRect(viewport, QPoint(500, 400));
    QCOMPARE(rect.size(), lens);
    // Halves are whole numbers here: 450 x 225 puts the corner at (275, 288). The lens is not
    // pushed back inside the viewport, since (500, 400) lies outside the narrow and the low one
    // and the same formula holds.
    QCOMPARE(rect.topLeft(), QPoint(500 - lens.width() / 2, 400 - lens.height() / 2));
    // At scale 1 the lens enlarges at least threefold, and zooming out to 0.2 may not weaken it;
    // 1e-9 lets the two values be equal.
    QVERIFY(GraphPane::lensMagnification(rect.height(), 1.0) >= 3.0);
    QVERIFY(GraphPane::lensMagnification(rect.height(), 0.2)
            > GraphPane::lensMagnification(rect.height(), 1.0) - 1e-9);
}

// 1,000,000 cells ask and 999,000 do not, so the product counts and not either side alone.
void TestGraphPane::copyQuestion_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<bool>("asks");
    QTest::newRow("1000 x 1000") << qint64(1000) << qint64(1000) << true;
    QTest::newRow("999 x 1000") << qint64(999) << qint64(1000) << false;
    // The 32-bit product of these wraps to 0.
    QTest::newRow("65536 x 65536") << qint64(65536) << qint64(65536) << true;
}

void TestGraphPane::copyQuestion()
{
    QFETCH(qint64, rows);
    QFETCH(qint64, columns);
    QFETCH(bool, asks);
    QCOMPARE(GraphPane::copyNeedsQuestion(rows, columns), asks);
}

// An empty string means that no signal is expected: with Ctrl held the key is not typing.
void TestGraphPane::keysTypeIntoTheSelectedNote_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain") << int(Qt::NoModifier) << QStringLiteral("a");
    QTest::newRow("shift") << int(Qt::ShiftModifier) << QStringLiteral("A");
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << QString();
}

void TestGraphPane::keysTypeIntoTheSelectedNote()
{
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    Canvas canvas;
    auto *note = new NoteNode;
    canvas.scene.addItem(note);
    note->setSelected(true);
    QSignalSpy chars(&canvas.pane, &GraphPane::typedCharInNote);
    // The event carries no text, so the character has to come from the key code and the Shift
    // state.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(&canvas.pane, &key);
    QCOMPARE(chars.size(), typed.isEmpty() ? 0 : 1);
    if (!typed.isEmpty())
        QCOMPARE(chars.first().first().value<QChar>(), typed.at(0));
}

void TestGraphPane::textDropReachesTheShell()
{
    FakeShell shell;
    Canvas canvas;
    canvas.pane.setTransform(QTransform());
    canvas.pane.centerOn(0, 0);
    QMimeData data;
    data.setText(QStringLiteral("a,b"));
    const QPoint at(120, 90);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.pane.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.pane.viewport(), &drop);
    const QPointF point = canvas.pane.mapToScene(at);
    // The expected point goes through the pane's own mapping, so the test does not depend on where
    // centerOn() puts the origin. The text has to arrive whole, comma included, and in a single
    // call.
    QCOMPARE(shell.calls,
             QStringList {QStringLiteral("addDroppedText a,b %1,%2").arg(point.x()).arg(point.y())});

    // This data has an image and no text, so it has to be turned away on entering, before a drop
    // is possible.
    QMimeData image;
    image.setData(QStringLiteral("image/png"), QByteArray("x"));
    QDragEnterEvent refused(at, Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.pane.viewport(), &refused);
    QVERIFY(!refused.isAccepted());
}

// graphPane() looks for a GraphPane among the views of the scene, so a plain QGraphicsView gives
// null.
void TestGraphPane::sceneFindsItsPane()
{
    Canvas canvas;
    QCOMPARE(canvas.scene.graphPane(), &canvas.pane);
    GraphScene other;
    QGraphicsView plain(&other);
    QVERIFY(!other.graphPane());
}

MORVANE_TEST(TestGraphPane)
#include "test_graphpane.moc"
