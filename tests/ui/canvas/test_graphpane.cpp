/*
 * Checks how a GraphPane zooms, scrolls, magnifies, previews, copies, pans, moves the selection
 * and takes drops, by sending it synthetic events or calling it directly. Two small canvas types
 * tie a scene to a pane; one leaves the pane hidden, the other shows it at scale 1. Results are
 * read back from the pane's scale, its auto-zoom flag and zoomButtonClicked signal, the clipboard,
 * and whatever FakeShell and FakePrompts recorded. Settings and the recorded keyboard modifiers
 * outlive a single test, so tests set the wheel behaviour they depend on and cleanup() resets the
 * modifiers.
 */
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "ui/canvas/graphpane.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A bare scene with a pane that stays hidden until a test shows it. The scene is declared before
// the pane, so the pane is destroyed first, while the scene it displays still exists.
struct Canvas
{
    explicit Canvas(const QRectF &sceneRect = QRectF(0, 0, 100, 50))
    {
        // Setting the rectangle explicitly keeps it independent of the items a test adds later.
        // The default of 100 x 50 is small on purpose for the fit test; the wheel test passes a
        // large one to get scrolling room.
        scene.setSceneRect(sceneRect);
        pane.setScene(&scene);
        pane.resize(800, 600);
    }

    GraphScene scene;
    GraphPane pane;
};

// A pane on a graph of the fixture, drawn at scale 1 in a window smaller than the graph.
struct GraphCanvas
{
    GraphCanvas(const QString &layout, const QString &edges)
        : graph(layout, edges)
    {
        // The scene rectangle has to cover the laid-out nodes before the pane relies on it for its
        // scroll range and for fitting.
        graph.scene->updateSceneRect();
        pane.setScene(graph.scene);
        pane.resize(400, 300);
        pane.show();
        // Auto-zoom goes off before the transform is reset. While it is on, a resize refits the
        // view, so a later resize event could replace the scale of 1 that the tests count on.
        pane.setAutoZoom(false);
        pane.setTransform(QTransform());
    }

    // The viewport's pixels mapped to scene coordinates. The mapping yields a polygon, hence the
    // bounding rectangle.
    QRectF visible() const { return pane.mapToScene(pane.viewport()->rect()).boundingRect(); }
    // True only when the node's whole rectangle is in view; a node cut by the edge of the window
    // counts as not shown.
    bool shows(const QString &name) const
    {
        return visible().contains(graph.node(name)->sceneBoundingRect());
    }

    SceneGraph graph;
    GraphPane pane;
};

// Names of the selected nodes, joined by spaces. Sorting makes the result independent of the order
// in which the scene lists them, and an empty selection gives an empty string, which the data rows
// use for "nothing selected".
QString selectedNames(GraphScene *scene)
{
    QStringList names = SceneGraph::names(scene->nodes(true));
    names.sort();
    return names.join(QLatin1Char(' '));
}

// Sends one wheel event straight to the viewport, so its effect is complete on return. The delta
// goes into the horizontal or the vertical angle; 120 is one notch of an ordinary wheel, and
// positive vertical values mean forward.
void sendWheel(GraphPane &pane, int delta, Qt::KeyboardModifiers modifiers, bool sideways = false)
{
    const QPointF pos(100, 100);
    const QPoint angle = sideways ? QPoint(delta, 0) : QPoint(0, delta);
    QWheelEvent wheel(pos, pane.viewport()->mapToGlobal(pos.toPoint()), QPoint(), angle, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &wheel);
}

// The modifiers are stated by the caller and not derived from the key: pressing Shift passes
// ShiftModifier along, while releasing it passes none.
void sendKey(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Drags the data onto the view point and drops it there; whether the drag was accepted on entry.
bool dragAndDrop(GraphPane &pane, const QMimeData &data, const QPoint &at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.viewport(), &enter);
    // A widget that refuses the drag on entry gets no drop from Qt, so the simulation stops here
    // as well.
    if (!enter.isAccepted())
        return false;
    // Whether the drop itself was accepted is not reported. A caller has to look at the effects,
    // as the panning test does when the entry is accepted but the drop has none.
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.viewport(), &drop);
    return true;
}

} // namespace

// Qt Test runs the private slots as tests, feeding each one from the slot of the same name ending
// in _data where there is one. cleanup() is not a test: it runs after each test function, and
// after each data row of it.
class TestGraphPane : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fitShowsTheSmallestArea();
    void resizeRefitsOnlyWhileAutoZoom();
    void zoomLimits_data();
    void zoomLimits();
    void zoomToTheSelection_data();
    void zoomToTheSelection();
    void wheel_data();
    void wheel();
    void wheelZoomStopsAtTheLimit();
    void lens_data();
    void lens();
    void lensOnlyWhileMouseInside();
    void hintOnlyOnAnEmptyCanvas();
    void copyQuestion_data();
    void copyQuestion();
    void copyData_data();
    void copyData();
    void preview_data();
    void preview();
    void keysTypeIntoTheSelectedNote_data();
    void keysTypeIntoTheSelectedNote();
    void shiftPansWhileScrollable_data();
    void shiftPansWhileScrollable();
    void ctrlArrowsMoveTheSelection_data();
    void ctrlArrowsMoveTheSelection();
    void drops_data();
    void drops();
    void sceneFindsItsPane();
    // The sixth transform added by the user shows the keyboard shortcut tip on the canvas.
    void sixthTransformWithView();
};

void TestGraphPane::cleanup()
{
    // Synthetic events with modifiers leave them recorded as held for later classes.
    QWidget widget;
    // A release event that carries no modifiers overwrites the recorded state. The comparison
    // after it makes a modifier that is still held fail here, where it arose, and not in some
    // unrelated later test.
    QTest::keyRelease(&widget, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

// The scene of 100 x 50 is smaller than the least area a fit may show, so the fit must stop at
// minFitWidth x minFitHeight instead of blowing the scene up to fill the window. One unit of slack
// allows for rounding between whole pixels and scene coordinates.
void TestGraphPane::fitShowsTheSmallestArea()
{
    Canvas canvas;
    canvas.pane.onZoomToFit();
    const QRectF shown = canvas.pane.mapToScene(canvas.pane.viewport()->rect()).boundingRect();
    QVERIFY(shown.width() >= GraphPane::minFitWidth - 1);
    QVERIFY(shown.height() >= GraphPane::minFitHeight - 1);
    QVERIFY(canvas.pane.isAutoZoom());
}

void TestGraphPane::resizeRefitsOnlyWhileAutoZoom()
{
    Canvas canvas;
    canvas.pane.show(); // a hidden widget gets its resize events only once shown
    // Connected after show(), so only zooms caused by the resizes below are recorded.
    QSignalSpy zooms(&canvas.pane, &GraphPane::zoomButtonClicked);
    canvas.pane.resize(400, 300);
    const double fitted = canvas.pane.scale();
    canvas.pane.resize(800, 600);
    // The same scene fitted into twice the width and height must come out larger, which shows that
    // the resize refitted the view.
    QVERIFY(canvas.pane.scale() > fitted);
    // A refit emits the signal too, although no button was clicked.
    QVERIFY(!zooms.isEmpty());

    // Zooming by hand ends auto-zoom. From then on the scale belongs to the user, so shrinking the
    // window must leave it exactly as it was.
    canvas.pane.onZoomIn();
    QVERIFY(!canvas.pane.isAutoZoom());
    const double zoomed = canvas.pane.scale();
    canvas.pane.resize(400, 300);
    QCOMPARE(canvas.pane.scale(), zoomed);
}

// Both limits are inclusive: a scale of exactly 3.0 can no longer zoom in and exactly 0.1 can no
// longer zoom out, while 2.99 and 0.11 still can go either way.
void TestGraphPane::zoomLimits_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("canZoomIn");
    QTest::addColumn<bool>("canZoomOut");
    QTest::newRow("below the top") << 2.99 << true << true;
    QTest::newRow("at the top") << 3.0 << false << true;
    QTest::newRow("at the bottom") << 0.1 << true << false;
    QTest::newRow("above the bottom") << 0.11 << true << true;
}

void TestGraphPane::zoomLimits()
{
    QFETCH(double, scale);
    QFETCH(bool, canZoomIn);
    QFETCH(bool, canZoomOut);
    Canvas canvas;
    // Setting the transform directly bypasses the zoom slots, so the pane can be put at any scale,
    // the limits included.
    canvas.pane.setTransform(QTransform::fromScale(scale, scale));
    QCOMPARE(canvas.pane.canZoomIn(), canZoomIn);
    QCOMPARE(canvas.pane.canZoomOut(), canZoomOut);
}

// Rows name the nodes to select, separated by spaces. An empty selection is tried with both
// functions, since each must then leave the view alone.
void TestGraphPane::zoomToTheSelection_data()
{
    QTest::addColumn<bool>("wide"); // showSelectedNodes rather than zoomToNodes
    QTest::addColumn<QString>("selection");
    QTest::newRow("zoom to a corner item") << false << "A";
    QTest::newRow("zoom to two") << false << "A T";
    QTest::newRow("zoom to nothing") << false << "";
    QTest::newRow("show an inner item") << true << "T";
    QTest::newRow("show two") << true << "A B";
    QTest::newRow("show nothing") << true << "";
}

// Recomputes the expected scale from the selected nodes' rectangles and compares it with what the
// pane chose. zoomToNodes adds 90 x 45 around the selection and clips the result to the scene;
// showSelectedNodes adds twice that margin, 180 x 90, and does not clip.
void TestGraphPane::zoomToTheSelection()
{
    QFETCH(bool, wide);
    QFETCH(QString, selection);
    GraphCanvas canvas("A i 0 0; B i 0 600; T t 1200 300; O o 2400 600", "A>T T>O");
    // Steady scroll bars keep the viewport's size through the fit.
    canvas.pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // GraphCanvas starts with auto-zoom off. It is turned on here so that the test can tell
    // whether the call switches it off or, for an empty selection, leaves it on.
    canvas.pane.setAutoZoom(true);
    canvas.graph.select(selection);
    // The spy comes after the setup, so that a zoom caused by turning auto-zoom on is not counted.
    QSignalSpy zooms(&canvas.pane, &GraphPane::zoomButtonClicked);

    wide ? canvas.pane.showSelectedNodes() : canvas.pane.zoomToNodes();

    // With nothing selected the call must do nothing at all: no signal, and auto-zoom stays on.
    if (selection.isEmpty()) {
        QVERIFY(zooms.isEmpty());
        QVERIFY(canvas.pane.isAutoZoom());
        return;
    }
    // Starts as a null rectangle, which has no effect on the union, so the first node's rectangle
    // is taken as it is.
    QRectF selected;
    for (Node *node : canvas.graph.scene->nodes(true))
        selected |= node->sceneBoundingRect();
    const QRectF fitted = wide
        ? selected.adjusted(-180, -90, 180, 90)
        : selected.adjusted(-90, -45, 90, 45).intersected(canvas.graph.scene->sceneRect());
    // The view's own fit leaves 2 pixels on every side.
    const QSizeF room = QSizeF(canvas.pane.viewport()->size()) - QSizeF(4, 4);
    // The smaller ratio is the one at which both dimensions fit. With 396 x 296 pixels of room and
    // an area of 396 x 592, the ratios are 1 and 0.5, so the scale is 0.5.
    const double expected = std::min(room.width() / fitted.width(), room.height() / fitted.height());
    // The tolerance is relative to the expected scale, so it is equally strict for small and large
    // zooms.
    QVERIFY2(qAbs(canvas.pane.scale() - expected) < expected * 1e-6,
             qPrintable(QStringLiteral("%1 != %2").arg(canvas.pane.scale()).arg(expected)));
    QCOMPARE(zooms.count(), 1);
    QVERIFY(!canvas.pane.isAutoZoom());
}

// Behaviour 0 scrolls with the free wheel and zooms with Ctrl; 1 swaps the two; 2 is like 1 with
// the zoom direction reversed; 3 ignores the wheel. The factors 1.25 and 0.8 are reciprocal, so
// one step in and one step out cancel. A sideways turn scrolls in behaviour 0 but must not zoom in
// behaviour 1.
void TestGraphPane::wheel_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<double>("factor"); // 1 when the scale stays
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("0 free scrolls") << 0 << false << -120 << false << 1.0 << true;
    QTest::newRow("0 free sideways scrolls") << 0 << false << -120 << true << 1.0 << true;
    QTest::newRow("0 ctrl forward zooms in") << 0 << true << 120 << false << 1.25 << false;
    QTest::newRow("0 ctrl backward zooms out") << 0 << true << -120 << false << 0.8 << false;
    QTest::newRow("1 free forward zooms in") << 1 << false << 120 << false << 1.25 << false;
    QTest::newRow("1 free backward zooms out") << 1 << false << -120 << false << 0.8 << false;
    QTest::newRow("1 ctrl scrolls") << 1 << true << -120 << false << 1.0 << true;
    QTest::newRow("1 free sideways does nothing") << 1 << false << -120 << true << 1.0 << false;
    QTest::newRow("2 free forward zooms out") << 2 << false << 120 << false << 0.8 << false;
    QTest::newRow("2 free backward zooms in") << 2 << false << -120 << false << 1.25 << false;
    QTest::newRow("2 ctrl scrolls") << 2 << true << -120 << false << 1.0 << true;
    QTest::newRow("3 does nothing") << 3 << false << 120 << false << 1.0 << false;
    QTest::newRow("3 ctrl does nothing") << 3 << true << -120 << false << 1.0 << false;
    QTest::newRow("zero delta") << 1 << false << 0 << false << 1.0 << false;
}

void TestGraphPane::wheel()
{
    QFETCH(int, behaviour);
    QFETCH(bool, ctrl);
    QFETCH(int, delta);
    QFETCH(bool, sideways);
    QFETCH(double, factor);
    QFETCH(bool, scrolls);
    appSettings()->setMouseWheelBehaviour(behaviour);
    // At scale 1 a scene of 4000 x 3000 is far larger than the pane of 800 x 600, so both scroll
    // bars have a range to move in.
    Canvas canvas(QRectF(0, 0, 4000, 3000));
    canvas.pane.show();
    canvas.pane.setTransform(QTransform::fromScale(1.0, 1.0));
    // Starting from the middle leaves room on all sides. At an edge, a scroll in one direction
    // would change nothing and look like an ignored wheel.
    canvas.pane.centerOn(2000, 1500);
    const QPoint scrolled(canvas.pane.horizontalScrollBar()->value(),
                          canvas.pane.verticalScrollBar()->value());
    QSignalSpy zooms(&canvas.pane, &GraphPane::zoomButtonClicked);
    sendWheel(canvas.pane, delta, ctrl ? Qt::ControlModifier : Qt::NoModifier, sideways);
    // The scale was 1 before the event, so the scale after it is the factor itself.
    QVERIFY(qAbs(canvas.pane.scale() - factor) < 1e-9);
    QCOMPARE(zooms.count(), factor == 1.0 ? 0 : 1);
    // The exact comparison is sound because the rows contain the literal 1.0. An unchanged scale
    // must also leave auto-zoom on, and the scroll bars then tell a scroll from an ignored event.
    if (factor == 1.0) {
        QVERIFY(canvas.pane.isAutoZoom());
        const QPoint now(canvas.pane.horizontalScrollBar()->value(),
                         canvas.pane.verticalScrollBar()->value());
        QCOMPARE(now != scrolled, scrolls);
    } else {
        QVERIFY(!canvas.pane.isAutoZoom());
    }
}

// The wheel tests the limit before a step and does not clamp the result. From 2.9, still below
// 3.0, one notch gives 2.9 * 1.25 = 3.625, past the limit; the next notch then changes nothing and
// emits no signal.
void TestGraphPane::wheelZoomStopsAtTheLimit()
{
    appSettings()->setMouseWheelBehaviour(1);
    Canvas canvas;
    canvas.pane.setTransform(QTransform::fromScale(2.9, 2.9));
    QSignalSpy zooms(&canvas.pane, &GraphPane::zoomButtonClicked);
    sendWheel(canvas.pane, 120, Qt::NoModifier);
    QVERIFY(qAbs(canvas.pane.scale() - 3.625) < 1e-9);
    sendWheel(canvas.pane, 120, Qt::NoModifier);
    QVERIFY(qAbs(canvas.pane.scale() - 3.625) < 1e-9);
    QCOMPARE(zooms.count(), 1);
    // The toolbar's zoom leaves the limit to the main window.
    canvas.pane.onZoomIn();
    QVERIFY(qAbs(canvas.pane.scale() - 3.625 * 1.25) < 1e-9);
    QVERIFY(!canvas.pane.canZoomIn());
    canvas.pane.onZoomOut();
    QVERIFY(qAbs(canvas.pane.scale() - 3.625) < 1e-9);
    // One wheel step took effect, and the zoom in and zoom out calls add two more. The refused
    // notch is not among them.
    QCOMPARE(zooms.count(), 3);
    QVERIFY(!canvas.pane.isAutoZoom());
    // Fitting is the way back to auto-zoom after a manual zoom, and it emits the signal as well.
    canvas.pane.onZoomToFit();
    QVERIFY(canvas.pane.isAutoZoom());
    QCOMPARE(zooms.count(), 4);
}

// The lens is up to 450 wide and half as high as it is wide. A viewport 300 wide gives 300 x 150;
// one only 100 high cuts the height to 100 but leaves the width at 450.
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
    // The point need not lie inside the viewport: x = 500 is outside the narrow one of 300 x 600,
    // and the lens is still centred on it.
    const QRect rect = GraphPane::lensRect(viewport, QPoint(500, 400));
    QCOMPARE(rect.size(), lens);
    // Integer halves, so an odd height rounds down: 225 / 2 is 112, which puts the top of the
    // large lens at 400 - 112 = 288.
    QCOMPARE(rect.topLeft(), QPoint(500 - lens.width() / 2, 400 - lens.height() / 2));
    // A graph drawn at full size is magnified at least three times. Drawn smaller, at 0.2, it must
    // be magnified no less; the tiny tolerance lets the two values be equal.
    QVERIFY(GraphPane::lensMagnification(rect.height(), 1.0) >= 3.0);
    QVERIFY(GraphPane::lensMagnification(rect.height(), 0.2)
            > GraphPane::lensMagnification(rect.height(), 1.0) - 1e-9);
}

// Compares grabbed images of the viewport, since the lens is only visible in what is painted.
void TestGraphPane::lensOnlyWhileMouseInside()
{
    Canvas canvas;
    canvas.pane.show();
    // The move tells the pane where the mouse is before the lens is switched on. The plain image
    // is taken after it, so the lens is the one thing that differs between the grabs.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.pane.viewport(), &move);
    const QImage plain = canvas.pane.viewport()->grab().toImage();

    canvas.pane.onMagnifyUnderCursor(true);
    QVERIFY(canvas.pane.viewport()->grab().toImage() != plain);
    // Leave and enter go to the pane itself, whereas the move went to its viewport. Leaving must
    // hide the lens without switching it off, so entering again brings it back with no further
    // call.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&canvas.pane, &leave);
    QCOMPARE(canvas.pane.viewport()->grab().toImage(), plain);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&canvas.pane, &enter);
    QVERIFY(canvas.pane.viewport()->grab().toImage() != plain);
    canvas.pane.onMagnifyUnderCursor(false);
    QCOMPARE(canvas.pane.viewport()->grab().toImage(), plain);
}

// The hint follows the scene's content in both directions: adding an item clears it and removing
// the last one brings it back.
void TestGraphPane::hintOnlyOnAnEmptyCanvas()
{
    Canvas canvas;
    QCOMPARE(
        canvas.pane.emptyCanvasHint(),
        QStringLiteral("ADD YOUR DATA\ndrag files here; or\nclick [From File] or [From Clipboard] buttons"));
    auto *note = new NoteNode;
    canvas.scene.addItem(note);
    QCOMPARE(canvas.pane.emptyCanvasHint(), QString());
    // The scene owns the note, but deleting an item directly is allowed, because its destructor
    // takes it out of the scene.
    delete note;
    QVERIFY(!canvas.pane.emptyCanvasHint().isEmpty());
}

// The question starts at 1,000,000 cells: 1000 x 1000 asks, while 999 x 1000 = 999,000 does not.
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

// The row values are qint64 so that 65536 x 65536 = 4,294,967,296 reaches the function unharmed
// and has to be multiplied in 64 bits there as well.
void TestGraphPane::copyQuestion()
{
    QFETCH(qint64, rows);
    QFETCH(qint64, columns);
    QFETCH(bool, asks);
    QCOMPARE(GraphPane::copyNeedsQuestion(rows, columns), asks);
}

// The column "ok" is the answer held ready for a prompt. The small row sets it to Cancel and still
// expects a copy, which proves that no prompt was consulted; the last row sets it to OK and
// expects nothing, since no node is selected.
void TestGraphPane::copyData_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("copies");
    QTest::newRow("small") << true << 2 << 3 << false << false << true;
    QTest::newRow("999 x 1000") << true << 999 << 1000 << false << false << true;
    QTest::newRow("1000 x 1000, OK") << true << 1000 << 1000 << true << true << true;
    QTest::newRow("1000 x 1000, Cancel") << true << 1000 << 1000 << false << true << false;
    QTest::newRow("nothing selected") << false << 2 << 3 << true << false << false;
}

void TestGraphPane::copyData()
{
    QFETCH(bool, selected);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, ok);
    QFETCH(bool, asks);
    QFETCH(bool, copies);
    // Must exist before the copy, because it supplies the answer and records the prompt that the
    // checks below inspect.
    FakePrompts prompts;
    prompts.messageAnswer = ok ? PromptButton::Ok : PromptButton::Cancel;
    Canvas canvas;
    auto *node = new FakeNode;
    Dataset dataset;
    dataset.resize(rows, columns);
    // The comma forces quoting in CSV, which makes the text and the HTML forms of this cell
    // distinguishable.
    dataset.setCell(RowIndex(0), ColumnIndex(0), QStringLiteral("a,b"));
    node->setDataset(dataset);
    canvas.scene.addItem(node);
    node->setSelected(selected);
    // A known text to recognise an untouched clipboard by.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    canvas.pane.onCopyDataSelected();

    QCOMPARE(prompts.prompts.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(prompts.prompts.constFirst().kind, FakePrompts::Kind::Warning);
        QCOMPARE(prompts.prompts.constFirst().text,
                 QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                     .arg(rows)
                     .arg(columns));
        QCOMPARE(prompts.prompts.constFirst().buttons, PromptButton::Ok | PromptButton::Cancel);
    }
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // A refused or empty copy must leave the clipboard as it was, not merely without table data.
    if (!copies) {
        QCOMPARE(copied->text(), QStringLiteral("before"));
        QVERIFY(!copied->hasFormat(QStringLiteral("text/csv")));
        return;
    }
    // The quoted cell is followed by empty ones. With 3 columns the first line is exactly "a,b",,
    // and wider tables continue with more commas, so only the start is compared.
    QVERIFY(copied->text().startsWith(QLatin1String("\"a,b\",,")));
    QVERIFY(copied->html().contains(QLatin1String("<table>")));
    // HTML needs no quotes around the comma.
    QVERIFY(copied->html().contains(QLatin1String("<td>a,b</td>")));
    QVERIFY(copied->data(QStringLiteral("text/csv")).startsWith("\"a,b\",,"));
}

// Inputs, transforms and outputs open a preview when they are up to date. A note, the empty
// canvas, a stale transform and one in error do not.
void TestGraphPane::preview_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<bool>("opens");
    QTest::newRow("input") << "A"
                           << "A:U T:U O:U" << true;
    QTest::newRow("transform") << "T"
                               << "A:U T:U O:U" << true;
    QTest::newRow("output") << "O"
                            << "A:U T:U O:U" << true;
    QTest::newRow("note") << "N"
                          << "A:U T:U O:U" << false;
    QTest::newRow("empty canvas") << ""
                                  << "A:U T:U O:U" << false;
    QTest::newRow("stale transform") << "T"
                                     << "A:U T:N O:N" << false;
    QTest::newRow("transform in error") << "T"
                                        << "A:U T:E O:N" << false;
}

// The function takes no position, so the real mouse cursor is moved over the chosen node first and
// the preview is expected at the cursor.
void TestGraphPane::preview()
{
    QFETCH(QString, under);
    QFETCH(QString, statuses);
    QFETCH(bool, opens);
    FakePrompts prompts;
    GraphCanvas canvas("A i 0 0; T t 240 0; O o 480 0; N n 0 200", "A>T T>O");
    canvas.graph.setStatuses(statuses);
    canvas.pane.centerOn(240, 100);
    const QPointF at = under.isEmpty() ? QPointF(300, 200) : canvas.graph.node(under)->centre();
    // The scene point goes through view coordinates to screen coordinates, so the view has to be
    // centred before this line.
    QCursor::setPos(canvas.pane.viewport()->mapToGlobal(canvas.pane.mapFromScene(at)));

    canvas.pane.previewNodeUnderCursor();

    QCOMPARE(prompts.prompts.size(), opens ? 1 : 0);
    if (!opens)
        return;
    const Node *node = canvas.graph.node(under);
    QCOMPARE(prompts.prompts.constFirst().kind, FakePrompts::Kind::DataPreview);
    QCOMPARE(prompts.prompts.constFirst().text,
             QStringLiteral("%1 (%2)").arg(node->name(), node->sizeText()));
    // Guards the comparison above, which would also hold for an empty size.
    QVERIFY(!node->sizeText().isEmpty());
    // Compares addresses: the preview is given the node's own dataset, not a copy.
    QCOMPARE(prompts.prompts.constFirst().dataset, &node->dataset());
    QCOMPARE(prompts.prompts.constFirst().position, QCursor::pos());
}

// The flags are stored as int and converted back in the test. An empty expected text means that
// the key must not be passed on, as with Ctrl, which belongs to shortcuts.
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
    // The event carries no text, so the character has to come from the key code and Shift: Key_A
    // gives "a" alone and "A" with Shift.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(&canvas.pane, &key);
    QCOMPARE(chars.size(), typed.isEmpty() ? 0 : 1);
    if (!typed.isEmpty())
        QCOMPARE(chars.first().first().value<QChar>(), typed.at(0));
}

void TestGraphPane::shiftPansWhileScrollable_data()
{
    QTest::addColumn<bool>("scrollable");
    QTest::newRow("scrollable") << true;
    QTest::newRow("fitted") << false;
}

// Holding Shift turns the pane into a hand-drag view only if there is something to scroll. At
// scale 1 the graph is far larger than the window of 400 x 300; after a fit all of it is visible
// and Shift must change nothing.
void TestGraphPane::shiftPansWhileScrollable()
{
    QFETCH(bool, scrollable);
    FakeShell shell;
    // With behaviour 1 the free wheel zooms, so a changed scale shows that the wheel was not
    // suppressed.
    appSettings()->setMouseWheelBehaviour(1);
    GraphCanvas canvas("A i 0 0; T t 1200 0; O o 2400 900", "A>T T>O");
    if (!scrollable)
        canvas.pane.onZoomToFit();
    const double scale = canvas.pane.scale();

    sendKey(&canvas.pane, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(canvas.pane.isInteractive(), !scrollable);
    QCOMPARE(canvas.pane.dragMode(),
             scrollable ? QGraphicsView::ScrollHandDrag : QGraphicsView::RubberBandDrag);
    // While panning, neither the wheel nor a drop acts.
    sendWheel(canvas.pane, 120, Qt::ShiftModifier);
    QCOMPARE(canvas.pane.scale() == scale, scrollable);
    QMimeData text;
    text.setText(QStringLiteral("a,b"));
    // The drag is accepted on entry in both cases. The difference is in the drop, which reaches
    // the shell only when the pane is not panning.
    QVERIFY(dragAndDrop(canvas.pane, text, QPoint(100, 100)));
    QCOMPARE(shell.calls.isEmpty(), scrollable);

    // Releasing Shift must restore both properties, whatever the press did.
    sendKey(&canvas.pane, QEvent::KeyRelease, Qt::Key_Shift);
    QVERIFY(canvas.pane.isInteractive());
    QCOMPARE(canvas.pane.dragMode(), QGraphicsView::RubberBandDrag);
}

// "First by position" settles a choice between several neighbours: J has A and B upstream, and A,
// the upper one, wins. Where there is nowhere to go, the selection stays as it was.
void TestGraphPane::ctrlArrowsMoveTheSelection_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selected"); // afterwards
    QTest::newRow("upstream, first by position") << "J" << int(Qt::Key_Left) << "A";
    QTest::newRow("upstream of an input") << "A" << int(Qt::Key_Left) << "A";
    QTest::newRow("downstream, first by position") << "J" << int(Qt::Key_Right) << "O";
    QTest::newRow("downstream of the lower input") << "B" << int(Qt::Key_Right) << "J";
    QTest::newRow("next input") << "A" << int(Qt::Key_Down) << "B";
    QTest::newRow("previous input") << "B" << int(Qt::Key_Up) << "A";
    QTest::newRow("none before the first") << "A" << int(Qt::Key_Up) << "A";
    QTest::newRow("next sibling") << "O" << int(Qt::Key_Down) << "P";
    QTest::newRow("nothing selected") << "" << int(Qt::Key_Right) << "";
}

// The main window maps Ctrl+Left, Right, Up and Down to these moves.
void TestGraphPane::ctrlArrowsMoveTheSelection()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, selected);
    // The nodes are 1200 apart across and 900 down, in a window of 400 x 300. A neighbour is thus
    // out of sight until the pane scrolls to it.
    GraphCanvas canvas("A i 0 0; B i 0 900; J t* 1200 0; O o 2400 0; P o 2400 900", "A>J B>J J>O J>P");
    canvas.graph.select(start);
    // The view is centred on the starting node, if there is one, so that the target begins outside
    // the visible area.
    const QString first = start.section(QLatin1Char(' '), 0, 0);
    if (!first.isEmpty())
        canvas.pane.centerOn(canvas.graph.node(first));

    switch (key) {
    case Qt::Key_Left:
        canvas.pane.selectUpstream();
        break;
    case Qt::Key_Right:
        canvas.pane.selectDownstream();
        break;
    case Qt::Key_Up:
        canvas.pane.selectPrevious();
        break;
    // The remaining key in the rows is Down.
    default:
        canvas.pane.selectNext();
    }

    QCOMPARE(selectedNames(canvas.graph.scene), selected);
    // When the selection moved, the new node must have been scrolled fully into view.
    if (selected != start)
        QVERIFY(canvas.shows(selected));
}

// An empty expected call means the drag is refused on entry and nothing reaches the shell.
void TestGraphPane::drops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("call"); // with %1 for the drop point in scene coordinates
    QTest::newRow("text") << "text"
                          << "addDroppedText a,b %1";
    QTest::newRow("files") << "urls"
                           << "addDroppedFiles file:///data/a.csv file:///data/b %1";
    QTest::newRow("csv before text") << "csv"
                                     << "addDroppedText c,d %1";
    QTest::newRow("neither") << "image"
                             << "";
}

void TestGraphPane::drops()
{
    QFETCH(QString, kind);
    QFETCH(QString, call);
    FakeShell shell;
    Canvas canvas;
    // A plain scale and a fixed centre, so that the view point maps to a definite scene point.
    canvas.pane.setTransform(QTransform());
    canvas.pane.centerOn(0, 0);
    QMimeData data;
    if (kind == QLatin1String("text")) {
        data.setText(QStringLiteral("a,b"));
    } else if (kind == QLatin1String("urls")) {
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.csv")),
                      QUrl::fromLocalFile(QStringLiteral("/data/b"))});
    } else if (kind == QLatin1String("csv")) {
        // The two formats hold different contents, so the recorded call reveals which one was
        // used.
        data.setText(QStringLiteral("plain"));
        data.setData(QStringLiteral("text/csv"), QByteArray("c,d"));
    } else {
        data.setData(QStringLiteral("image/png"), QByteArray("x"));
    }
    const QPoint at(120, 90);
    QCOMPARE(dragAndDrop(canvas.pane, data, at), !call.isEmpty());
    // The shell must receive scene coordinates, not the view point, so the expected text is built
    // from the mapped position.
    const QPointF point = canvas.pane.mapToScene(at);
    const QStringList expected = call.isEmpty()
        ? QStringList()
        : QStringList {call.arg(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()))};
    QCOMPARE(shell.calls, expected);
}

// The scene picks its GraphPane out of the views showing it. An ordinary QGraphicsView does not
// count, and the result is then null.
void TestGraphPane::sceneFindsItsPane()
{
    Canvas canvas;
    QCOMPARE(canvas.scene.graphPane(), &canvas.pane);
    GraphScene other;
    QGraphicsView plain(&other);
    QVERIFY(!other.graphPane());
}

void TestGraphPane::sixthTransformWithView()
{
    // Starts from an empty store, otherwise a tip flag set earlier would suppress the tip under
    // test.
    appSettings()->clear();
    appSettings()->sync();
    closeAppSettings();
    FakeShell shell;
    shell.autoRun = false;
    // Four transforms are already there, so the first one added below is the fifth, one short of
    // the tip.
    SceneGraph graph("A i 0 0; T t 240 0; U t 240 200; V t 240 400; W t 240 600");
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *pane = new GraphPane(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(pane);
    pane->setScene(graph.scene);
    window.resize(600, 400);
    window.show();
    // The focus starts in the line edit, so a move to the pane can be noticed.
    edit->setFocus();
    // Ownership stays here: the same object is handed to the scene three times and freed by this
    // pointer at the end.
    std::unique_ptr<PassThroughTransform> tested(new PassThroughTransform);
    tested->setInputCounts(1, 1);

    graph.select("A");
    graph.scene->addTransform(tested.get());
    QCOMPARE(graph.scene->transformNodes().size(), 5);
    QVERIFY(!appSettings()->flag(QStringLiteral("tip_transform_shortcut")));
    QCOMPARE(window.focusWidget(), edit);

    QStringList tips;
    // The listener refers to a local list, so it must be removed before the list goes out of
    // scope.
    setBalloonTipListener([&tips](QWidget *target, const QString &title, const QString &text) {
        tips.append(QStringLiteral("%1|%2|%3").arg(target->metaObject()->className(), title, text));
    });
    // Adds the sixth and the seventh transform. Input A is selected afresh each time, because
    // adding a transform selects the new node.
    for (int seventh = 0; seventh < 2; ++seventh) {
        graph.scene->clearSelection();
        graph.select("A");
        graph.scene->addTransform(tested.get());
    }
    setBalloonTipListener(nullptr);
    QCOMPARE(graph.scene->transformNodes().size(), 7);
    QVERIFY(appSettings()->flag(QStringLiteral("tip_transform_shortcut")));
    // The sixth transform also moves the focus to the pane, where typed letters open the transform
    // menu.
    QCOMPARE(window.focusWidget(), pane);
    // Once per settings store.
    QCOMPARE(tips,
             QStringList({"GraphPane|Keyboard shortcut|Add a new transform quickly by typing a few "
                          "letters of it's name."}));
}

// The Q_OBJECT class is defined in this source and not in a header, so its moc output has to be
// included after it.
MORVANE_TEST(TestGraphPane)
#include "test_graphpane.moc"
