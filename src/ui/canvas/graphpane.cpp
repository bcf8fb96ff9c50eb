/*
 * Implements the graphics view that shows the node graph and turns mouse, wheel, keyboard, pinch
 * and drop input into zooming, selection, menus and imports. The auto zoom flag ties much of it
 * together: while it is on, resizing and changes to the nodes refit the scene, and a manual zoom
 * switches it off so that its result stays. The magnifier lens is painted over the finished view
 * from the last mouse position, so the handlers that move or change the picture also ask for a
 * repaint. Holding Shift makes the view non-interactive for hand scrolling, and several handlers
 * test that state first.
 */
#include "ui/canvas/graphpane.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/overlays.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "ui/appaccess.h"
#include "ui/dataview/datasetclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

// The view's own handling of a wheel turn is scrolling.
enum class WheelAction { Nothing, Scroll, ZoomIn, ZoomOut };

// Only a zoom needs a vertical turn: a sideways turn still scrolls.
WheelAction wheelAction(int behaviour, bool held, int delta)
{
    // The held flag swaps scrolling and zooming. With behaviour 0 a turn of 120 scrolls, or zooms
    // in while held. With behaviour 2 the same turn zooms out, and scrolls while held.
    const bool forward = delta > 0;
    WheelAction zoom = forward ? WheelAction::ZoomIn : WheelAction::ZoomOut;
    switch (behaviour) {
    case 0:
        if (!held)
            return WheelAction::Scroll;
        break;
    case 1:
        if (held)
            return WheelAction::Scroll;
        break;
    case 2:
        if (held)
            return WheelAction::Scroll;
        zoom = forward ? WheelAction::ZoomOut : WheelAction::ZoomIn;
        break;
    default:
        return WheelAction::Nothing;
    }
    // A purely sideways turn has a delta of 0, which would otherwise count as backward and zoom.
    return delta == 0 ? WheelAction::Nothing : zoom;
}

} // namespace

GraphPane::GraphPane(QWidget *parent)
    : QGraphicsView(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::RubberBandDrag);
    // Without tracking, moves arrive only while a button is down, and the lens could not follow
    // the pointer.
    setMouseTracking(true);
    m_toolTip = new GraphPaneToolTip(this);
    // The viewport must grab the gesture, or viewportEvent would get no pinch events.
    viewport()->grabGesture(Qt::PinchGesture);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

GraphPane::~GraphPane()
{
    delete m_toolTip;
}

GraphScene *GraphPane::graphScene() const
{
    // Gives null when no scene is set or the scene is of another class, so the callers test the
    // result.
    return qobject_cast<GraphScene *>(scene());
}

double GraphPane::scale() const
{
    // The zooms here scale both axes alike, so the horizontal factor stands for both. This method
    // hides QGraphicsView::scale(sx, sy), which is why the zooming code calls that one by its
    // qualified name.
    return transform().m11();
}

bool GraphPane::canZoomIn() const
{
    return scale() < maxZoomScale;
}

bool GraphPane::canZoomOut() const
{
    return scale() > minZoomScale;
}

void GraphPane::setAutoZoom(bool on)
{
    // Switching on refits at once. Switching off leaves the current scale, because onAutoZoom
    // returns early.
    m_autoZoom = on;
    onAutoZoom();
}

void GraphPane::fit(const QRectF &rect)
{
    // The signal goes out after the scale has changed, so a listener that reads scale() sees the
    // new value. It is sent for each fit, also one caused by a resize, not just for button clicks.
    fitInView(rect, Qt::KeepAspectRatio);
    emit zoomButtonClicked();
}

void GraphPane::onAutoZoom()
{
    if (!m_autoZoom)
        return;
    QRectF rect = sceneRect();
    const QPointF centre = rect.center();
    // A small scene is widened to a minimum so that a few nodes are not blown up to fill the pane.
    // setWidth keeps the left edge, hence the move back to the old centre: with a minimum of 400,
    // a span of 0 to 100 becomes -150 to 250.
    if (rect.width() < minFitWidth) {
        rect.setWidth(minFitWidth);
        rect.moveCenter(QPointF(centre.x(), rect.center().y()));
    }
    if (rect.height() < minFitHeight) {
        rect.setHeight(minFitHeight);
        rect.moveCenter(QPointF(rect.center().x(), centre.y()));
    }
    fit(rect);
}

void GraphPane::onZoomToFit()
{
    // Unlike the other zoom commands this turns auto zoom on, so the view keeps fitting on later
    // resizes.
    m_autoZoom = true;
    onAutoZoom();
}

void GraphPane::onZoomIn()
{
    // Auto zoom must end here, or the next resize would refit the scene and undo the step.
    m_autoZoom = false;
    QGraphicsView::scale(zoomInStep, zoomInStep);
    emit zoomButtonClicked();
}

void GraphPane::onZoomOut()
{
    m_autoZoom = false;
    QGraphicsView::scale(zoomOutStep, zoomOutStep);
    emit zoomButtonClicked();
}

bool GraphPane::zoomStep(bool in)
{
    // The wheel and the pinch come through here. At the limit nothing changes, auto zoom included,
    // and the false result tells the caller so.
    if (in ? !canZoomIn() : !canZoomOut())
        return false;
    m_autoZoom = false;
    const double step = in ? zoomInStep : zoomOutStep;
    QGraphicsView::scale(step, step);
    emit zoomButtonClicked();
    return true;
}

void GraphPane::zoomToNodes()
{
    GraphScene *graph = graphScene();
    if (!graph)
        return;
    const QList<Node *> selected = graph->nodes(true);
    if (selected.isEmpty())
        return;
    m_autoZoom = false;
    QRectF rect;
    // Uniting with a null rectangle gives the other one, so the first node needs no special case.
    for (Node *node : selected)
        rect = rect.united(node->sceneBoundingRect());
    // The margin is in scene units and applies to each side: a node of 100 by 40 gives 280 by 130.
    // It is then cut to the scene so that no space outside it is shown.
    rect.adjust(-90, -45, 90, 45);
    fit(rect.intersected(sceneRect()));
}

void GraphPane::showSelectedNodes()
{
    GraphScene *graph = graphScene();
    if (!graph)
        return;
    QRectF rect;
    const QList<Node *> selected = graph->nodes(true);
    for (Node *node : selected)
        rect = rect.united(node->sceneBoundingRect());
    // With nothing selected the rectangle stays 0 by 0, and the view is left alone, auto zoom
    // included.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The margin is twice that of zoomToNodes and is not cut to the scene: 100 by 40 becomes 460
    // by 220.
    rect.adjust(-180, -90, 180, 90);
    m_autoZoom = false;
    fit(rect);
}

void GraphPane::onNodesAdded()
{
    // The refit comes first because it can move the view. The scroll to the first selected node
    // then works on the final position, and matters most when auto zoom is off.
    onAutoZoom();
    if (GraphScene *graph = graphScene()) {
        const QList<Node *> selected = graph->nodes(true);
        if (!selected.isEmpty())
            ensureVisible(selected.first(), 50, 50);
    }
    viewport()->update();
}

void GraphPane::onNodesDeleted()
{
    onAutoZoom();
    viewport()->update();
}

void GraphPane::onMagnifyUnderCursor(bool on)
{
    // The cached images are dropped even if the state does not change. paintLens builds them again
    // when it finds them null.
    m_lensMask = QBitmap();
    m_lensImage = QPixmap();
    if (on == m_magnify)
        return;
    m_magnify = on;
    viewport()->update();
}

bool GraphPane::copyNeedsQuestion(qint64 rows, qint64 columns)
{
    // 64 bits: a very large dataset must not wrap round to a small count.
    return rows * columns >= copyQuestionCells;
}

void GraphPane::onCopyDataSelected()
{
    GraphScene *graph = graphScene();
    if (!graph)
        return;
    const QList<Node *> selected = graph->nodes(true);
    // Copying needs exactly one node: with none or several selected there is no single dataset to
    // take.
    if (selected.size() != 1)
        return;
    copyDatasetToClipboard(this, selected.first()->dataset());
}

void GraphPane::previewNodeUnderCursor()
{
    const QPoint viewPos = viewport()->mapFromGlobal(QCursor::pos());
    // The cast gives null both for empty canvas and for items that are not nodes. Nodes without
    // up-to-date data are left out as well.
    auto *node = dynamic_cast<Node *>(itemAt(viewPos));
    if (!node || !node->isDataItem() || node->status() != NodeStatus::UpToDate)
        return;
    const QString title = QStringLiteral("%1 (%2)").arg(node->name(), node->sizeText());
    promptService()->showDataPreview(this, QCursor::pos(), title, &node->dataset());
}

void GraphPane::selectOnly(Node *node)
{
    // A null node leaves the selection as it is, so callers can pass on the result of a neighbour
    // lookup untested.
    if (!node || !scene())
        return;
    scene()->clearSelection();
    node->setSelected(true);
    ensureVisible(node, 50, 50);
    QToolTip::hideText();
}

void GraphPane::selectUpstream()
{
    GraphScene *graph = graphScene();
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    if (selected.isEmpty())
        return;
    QList<Node *> upstream = selected.first()->upstreamNodes(false);
    // Sorting by position makes the choice among several inputs follow the layout instead of the
    // order in which they are listed.
    sortNodesByPosition(upstream);
    if (!upstream.isEmpty())
        selectOnly(upstream.first());
}

void GraphPane::selectDownstream()
{
    GraphScene *graph = graphScene();
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    if (selected.isEmpty())
        return;
    QList<Node *> downstream = selected.first()->downstreamNodes(false);
    sortNodesByPosition(downstream);
    if (!downstream.isEmpty())
        selectOnly(downstream.first());
}

void GraphPane::selectPrevious()
{
    GraphScene *graph = graphScene();
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    // A non-empty selection can only have come from a valid graph, so the pointer needs no second
    // test here.
    if (!selected.isEmpty())
        selectOnly(graph->previousNode(selected.first()));
}

void GraphPane::selectNext()
{
    GraphScene *graph = graphScene();
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    if (!selected.isEmpty())
        selectOnly(graph->nextNode(selected.first()));
}

void GraphPane::hideToolTip()
{
    m_toolTip->reset();
    QToolTip::hideText();
}

bool GraphPane::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && isInteractive()) {
        const int tips = appSettings()->showCenterPaneTips();
        if (tips != 0) {
            auto *help = static_cast<QHelpEvent *>(event);
            // The help position is relative to this pane, while items are looked up in viewport
            // coordinates, hence the mapping. A setting of 0 turns the tips off, and only 2 passes
            // true as the last argument.
            m_toolTip->showToolTip(viewport()->mapFrom(this, help->pos()), help->globalPos(), tips == 2);
        }
    }
    return QGraphicsView::event(event);
}

void GraphPane::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    // The base class goes first, since it changes the selection that the lens must then show.
    QGraphicsView::mousePressEvent(event);
    if (m_magnify)
        viewport()->update();
}

void GraphPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    QGraphicsView::mouseReleaseEvent(event);
    if (m_magnify)
        viewport()->update();
    // The menu opens after the base class has dealt with the release. The position is in viewport
    // coordinates, as in the keyboard route in keyReleaseEvent.
    if (event->button() == Qt::RightButton)
        showContextMenu(event->pos());
}

void GraphPane::repaintLens(const QPoint &pos)
{
    // Both corners belong to a QRect, so this covers 452 by 227 pixels. It has to enclose the
    // largest lens with its outline, so it must grow if lensWidth or lensHeight do, or traces
    // would stay behind a moving lens.
    viewport()->update(QRect(QPoint(pos.x() - 226, pos.y() - 113), QPoint(pos.x() + 225, pos.y() + 113)));
}

void GraphPane::mouseMoveEvent(QMouseEvent *event)
{
    if (m_magnify) {
        // The old place is repainted to erase the lens and the new one to draw it, so this must
        // run before m_mousePos is overwritten. The position is also stored while the lens is off,
        // so that it appears in the right place when switched on.
        repaintLens(m_mousePos);
        repaintLens(event->pos());
    }
    m_mousePos = event->pos();
    QGraphicsView::mouseMoveEvent(event);
}

void GraphPane::wheelEvent(QWheelEvent *event)
{
    if (!isInteractive())
        return;
    const bool held = (event->modifiers() & Qt::ControlModifier) || (event->buttons() & Qt::MiddleButton);
    const WheelAction action
        = wheelAction(appSettings()->mouseWheelBehaviour(), held, event->angleDelta().y());
    if (action == WheelAction::Scroll) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    if (action == WheelAction::Nothing)
        return;
    // The anchor is changed only for this step, so that the point under the pointer stays put. The
    // zoom buttons rely on the centre anchor being restored.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    zoomStep(action == WheelAction::ZoomIn);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    event->accept();
}

bool GraphPane::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Gesture && isInteractive()) {
        auto *gesture = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gesture->gesture(Qt::PinchGesture))) {
            // Only the direction of the pinch counts: a factor of 1.2 gives one step in and 0.9
            // one step out, each of the usual size.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomStep(pinch->property("scaleFactor").toDouble() > 1.0);
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void GraphPane::keyPressEvent(QKeyEvent *event)
{
    if (!isInteractive())
        return;
    // Combinations with these modifiers go straight to the base class, so that Ctrl+A, for
    // instance, neither types into a note nor opens the transform menu.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    GraphScene *graph = graphScene();
    const int key = event->key();
    if (graph && graph->noteNodes(true).size() == 1) {
        // Qt numbers keys such as Escape and the arrows above 0xffff. They become a null character
        // here and are not sent to the note.
        QChar c = (key > 0 && key <= 0xffff) ? QChar(key) : QChar();
        // Letter keys carry the capital's code whatever was typed, so the case comes from Shift:
        // Key_A gives "a" alone and "A" with Shift.
        c = (event->modifiers() & Qt::ShiftModifier) ? c.toUpper() : c.toLower();
        if (!c.isNull() && (c.isLetterOrNumber() || c.isSpace() || c.isPunct() || c.isSymbol()))
            emit typedCharInNote(c);
    } else if (graph && (key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z))) {
        const QList<Node *> nodes = graph->nodes(true);
        const QList<Connection *> connections = graph->connections(true);
        QPointF centre;
        // The menu opens at the first selected node, or else at the middle of the first selected
        // connection. With neither there is no place for it and the key goes on to the base class.
        bool found = true;
        if (!nodes.isEmpty())
            centre = nodes.first()->centre();
        else if (!connections.isEmpty())
            centre = connections.first()->sceneBoundingRect().center();
        else
            found = false;
        if (found) {
            // Space opens the menu with no text, while a letter is passed on in lower case, such
            // as "t" for Key_T.
            const QString typed = key == Qt::Key_Space ? QString() : QString(QChar(key)).toLower();
            showAddTransformMenu(typed, viewport()->mapToGlobal(mapFromScene(centre)));
        }
    } else if (key == Qt::Key_Shift) {
        const bool scrollable = horizontalScrollBar()->maximum() != horizontalScrollBar()->minimum()
            || verticalScrollBar()->maximum() != verticalScrollBar()->minimum();
        // Hand scrolling starts only if there is something to scroll, and not during a mouse drag,
        // which a change of drag mode would disturb.
        if (scrollable && QApplication::mouseButtons() == Qt::NoButton) {
            // While this is off, the check at the top of keyPressEvent drops further key presses,
            // including the repeats from holding Shift. keyReleaseEvent switches it back on.
            setInteractive(false);
            setDragMode(QGraphicsView::ScrollHandDrag);
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void GraphPane::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsView::keyReleaseEvent(event);
    // Both conditions together mark the hand scrolling begun by Shift, so a view made
    // non-interactive for another reason keeps its state. The release of any key ends the
    // scrolling.
    if (!isInteractive() && dragMode() == QGraphicsView::ScrollHandDrag) {
        setDragMode(QGraphicsView::RubberBandDrag);
        setInteractive(true);
        return;
    }
    GraphScene *graph = graphScene();
    if (isInteractive() && event->key() == Qt::Key_Menu && graph) {
        const QList<Node *> selected = graph->nodes(true);
        if (!selected.isEmpty())
            showContextMenu(mapFromScene(selected.first()->centre()));
    }
}

void GraphPane::enterEvent(QEvent *event)
{
    m_mouseInside = true;
    if (m_magnify)
        viewport()->update();
    QGraphicsView::enterEvent(event);
}

void GraphPane::leaveEvent(QEvent *event)
{
    // paintEvent draws the lens only while this flag is set, so the repaint after clearing it
    // wipes the lens away.
    m_mouseInside = false;
    if (m_magnify)
        viewport()->update();
    QGraphicsView::leaveEvent(event);
}

void GraphPane::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Scrolling may shift pixels already on screen, the lens among them. A full repaint puts it
    // back under the pointer.
    if (m_magnify)
        viewport()->update();
}

QRect GraphPane::lensRect(const QSize &viewport, const QPoint &centre)
{
    int width = lensWidth;
    int height = lensHeight;
    if (viewport.height() < height)
        height = viewport.height();
    // A viewport too narrow for the lens sets both sizes, keeping the lens twice as wide as high:
    // a width of 300 gives a height of 150.
    if (viewport.width() < width) {
        width = viewport.width();
        height = width / 2;
    }
    return QRect(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

double GraphPane::lensMagnification(int height, double viewScale)
{
    // Zooming out raises the factor, so that small nodes stay readable. At full lens height the
    // base is 1 / 1.1, about 0.91: a view scale of 0.2 gives about 4.5, while 0.5 gives about 1.8
    // and is lifted to the minimum of 3. The lower bound on the scale avoids dividing by almost
    // zero.
    double m = height / (lensHeight * 1.1);
    if (viewScale < 1.0 && viewScale > 0.001)
        m /= viewScale;
    return std::max(m, 3.0);
}

void GraphPane::paintLens()
{
    const QRect lens = lensRect(viewport()->size(), m_mousePos);
    const double m = lensMagnification(lens.height(), scale());
    const int sourceWidth = int(std::round(lens.width() / m));
    const int sourceHeight = int(std::round(lens.height() / m));
    // The source is the lens size divided by the factor, centred on the pointer: a lens of 300 by
    // 150 at factor 3 shows 100 by 50 pixels of the view.
    const QRect source(m_mousePos.x() - sourceWidth / 2, m_mousePos.y() - sourceHeight / 2, sourceWidth,
                       sourceHeight);
    const int radius = lens.height() / 20;
    // The mask depends only on the size, so it is kept between paints. Pixels set to color1 show
    // the image and those of color0 stay transparent, which rounds the corners.
    if (m_lensMask.isNull() || m_lensMask.size() != lens.size()) {
        m_lensMask = QBitmap(lens.size());
        m_lensMask.fill(Qt::color0);
        QPainter maskPainter(&m_lensMask);
        maskPainter.setPen(Qt::color1);
        maskPainter.setBrush(Qt::color1);
        maskPainter.drawRoundedRect(QRect(QPoint(0, 0), lens.size()), radius, radius);
    }
    if (m_lensImage.isNull() || m_lensImage.size() != lens.size())
        m_lensImage = QPixmap(lens.size());
    {
        // The inner scope ends this painter before setMask, which must not be called while the
        // pixmap is being painted on.
        QPainter imagePainter(&m_lensImage);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        // This draws the scene's items anew at the larger scale instead of stretching screen
        // pixels, so text and lines stay sharp.
        render(&imagePainter, QRectF(QPointF(0, 0), QSizeF(lens.size())), source, Qt::KeepAspectRatio);
    }
    m_lensImage.setMask(m_lensMask);
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.drawPixmap(lens.topLeft(), m_lensImage);
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(lens, radius, radius);
}

void GraphPane::paintEvent(QPaintEvent *event)
{
    // The base class paints the scene first, so that the lens and the hint lie on top of it.
    QGraphicsView::paintEvent(event);
    if (m_magnify && m_mouseInside)
        paintLens();
    const QString hint = emptyCanvasHint();
    if (!hint.isEmpty())
        paintWidgetMessage(viewport(), hint);
}

QString GraphPane::emptyCanvasHint() const
{
    GraphScene *graph = graphScene();
    // A missing scene counts as empty, so the hint also shows before a graph is set.
    if (graph && !graph->nodes().isEmpty())
        return QString();
    return QStringLiteral("ADD YOUR DATA\ndrag files here; or\nclick [%1] or [%2] buttons")
        .arg(QStringLiteral("From File"), QStringLiteral("From Clipboard"));
}

void GraphPane::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    onAutoZoom();
}

void GraphPane::dragEnterEvent(QDragEnterEvent *event)
{
    // The base class passes the event to the scene, which may refuse it, so the decision by data
    // type has to come afterwards to take effect.
    QGraphicsView::dragEnterEvent(event);
    const QMimeData *data = event->mimeData();
    if (data->hasUrls() || data->hasText() || data->hasFormat(QStringLiteral("text/csv")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GraphPane::dragMoveEvent(QDragMoveEvent *event)
{
    QGraphicsView::dragMoveEvent(event);
    // The type was already checked on entry, so each move is accepted, also over places where the
    // scene takes no drops.
    event->acceptProposedAction();
}

void GraphPane::dropEvent(QDropEvent *event)
{
    if (!isInteractive())
        return;
    QGraphicsView::dropEvent(event);
    const QMimeData *data = event->mimeData();
    const QPointF scenePoint = mapToScene(event->pos());
    ShellServices *shell = shellServices();
    // Files are tested first because a file drag often carries its paths as text too, and those
    // would otherwise be added as data.
    if (data->hasUrls()) {
        event->acceptProposedAction();
        if (shell)
            shell->addDroppedFiles(data->urls(), scenePoint);
        return;
    }
    // A table offered as CSV comes before its plain-text form, as when pasting.
    const QString csv = QString::fromUtf8(data->data(QStringLiteral("text/csv")));
    const QString text = data->hasFormat(QStringLiteral("text/csv")) ? csv : data->text();
    // An empty CSV table is still passed on, since the test is for the format being offered and
    // not for its content.
    if (data->hasFormat(QStringLiteral("text/csv")) || data->hasText()) {
        event->acceptProposedAction();
        if (shell)
            shell->addDroppedText(text, scenePoint);
    }
}
