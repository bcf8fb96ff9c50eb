/*
 * Decides where items go: it snaps them to a lattice of columnWidth by rowHeight, draws that
 * lattice, and finds positions for new items and notes. Positions are item centres throughout. New
 * items are handled in two steps, a wanted position worked out from the selection or the whole
 * graph, and then a search from there for a spot without collisions. Snapping can bring items
 * together, so it ends by pushing apart those that share a spot.
 */
#include "graphscene.h"

#include "core/theming.h"
#include "graph/connection.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "services/busycursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A thousandth of a column: closer than this counts as on the lattice.
constexpr double snapTolerance = GraphScene::columnWidth / 1000.0;
// Items landing on one spot are pushed apart diagonally by a tenth of a row.
constexpr double nudgeStep = GraphScene::rowHeight / 10.0;
// Slightly under one step, so that an item pushed a full step away counts as clear in spite of
// rounding.
constexpr double nudgeTrigger = nudgeStep * 0.99;

// Gives the way from an item to a note whose arrow points back at it, so an Up arrow puts the note
// one row below.
QPointF sideOffset(int arrow)
{
    switch (NoteArrowType(arrow)) {
    case NoteArrowType::Up:
        return {0.0, GraphScene::rowHeight};
    case NoteArrowType::Right:
        return {-GraphScene::columnWidth, 0.0};
    case NoteArrowType::Down:
        return {0.0, -GraphScene::rowHeight};
    case NoteArrowType::Left:
        return {GraphScene::columnWidth, 0.0};
    default:
        return {};
    }
}

} // namespace

// Turning the grid on moves all items at once; turning it off leaves them where they are and only
// repaints.
void GraphScene::setSnapToGrid(bool snap)
{
    m_snapToGrid = snap;
    if (snap) {
        BusyCursor busy;
        snapNodesToGrid(nodes());
    }
    update();
}

void GraphScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (!m_snapToGrid || nodes().isEmpty())
        return;
    const QColor dots = isLightColor(backgroundBrush().color()) ? Qt::lightGray : Qt::darkGray;
    painter->save();
    painter->setPen(dots);
    painter->setBrush(dots);
    // Rounding can give a lattice line left of the area, so the loop steps on to the first one
    // inside: an edge at 2.3 columns rounds to 2 and moves to 3, while 2.7 gives 3 directly.
    double firstX = qRound(rect.left() / columnWidth) * columnWidth;
    while (firstX < rect.left())
        firstX += columnWidth;
    double firstY = qRound(rect.top() / rowHeight) * rowHeight;
    while (firstY < rect.top())
        firstY += rowHeight;
    for (double x = firstX; x < rect.right(); x += columnWidth) {
        for (double y = firstY; y < rect.bottom(); y += rowHeight)
            painter->drawRect(int(x - 1.5), int(y - 1.5), 3, 3);
    }
    painter->restore();
}

QList<Node *> GraphScene::snapNodesToGrid(const QList<Node *> &nodes)
{
    QList<Node *> moved;
    for (Node *node : nodes) {
        const QPointF centre = node->centre();
        const QPointF grid(qRound(centre.x() / columnWidth) * columnWidth,
                           qRound(centre.y() / rowHeight) * rowHeight);
        if (std::abs(centre.x() - grid.x()) > snapTolerance
            || std::abs(centre.y() - grid.y()) > snapTolerance) {
            node->setCentre(grid);
            moved.append(node);
        }
    }
    for (Node *node : nodes) {
        // Repeats until no colliding item has its centre within the trigger distance both across
        // and down. Of two items on one spot, the one handled first moves a step right and down,
        // and the other can then stay.
        for (;;) {
            const QPointF centre = node->centre();
            const QList<Node *> others = collidingNodes(node);
            const bool crowded = std::any_of(others.cbegin(), others.cend(), [&](const Node *other) {
                const QPointF distance = other->centre() - centre;
                return std::abs(distance.x()) < nudgeTrigger && std::abs(distance.y()) < nudgeTrigger;
            });
            if (!crowded)
                break;
            node->setCentre(centre + QPointF(nudgeStep, nudgeStep));
            if (!moved.contains(node))
                moved.append(node);
        }
        node->update();
    }
    for (Node *node : moved)
        node->captureAttachedNotes();
    return moved;
}

bool GraphScene::snapNodeToGrid(Node *node)
{
    return !snapNodesToGrid({node}).isEmpty();
}

// Puts a new input at the left edge of the graph, one columnWidth below the lowest centre: items
// at (100, 50) and (40, 200) give x 40 and y 200 + columnWidth. An empty scene gives the null
// point.
QPointF GraphScene::newInputPosition() const
{
    QPointF point;
    for (const Node *node : nodes()) {
        const QPointF centre = node->centre();
        if (point.isNull()) {
            point = QPointF(centre.x(), centre.y() + columnWidth);
        } else {
            point.setX(std::min(point.x(), centre.x()));
            point.setY(std::max(point.y(), centre.y() + columnWidth));
        }
    }
    return point;
}

QPointF GraphScene::newNodePosition() const
{
    // With Ctrl held the selection is ignored, and the new item starts a row of its own below the
    // whole graph, at its left edge.
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        const QList<Node *> all = nodes();
        if (all.isEmpty())
            return {};
        double x = all.first()->centre().x();
        double y = all.first()->centre().y();
        for (const Node *node : all) {
            x = std::min(x, node->centre().x());
            y = std::max(y, node->centre().y());
        }
        return {x, y + rowHeight};
    }
    // The selected items are the reference or, if there are none, the starts of the selected
    // connections. The new item goes one column right of the rightmost, halfway between highest
    // and lowest: centres at (100, 50) and (200, 150) give y 100 and x 200 + columnWidth.
    QList<Node *> reference = nodes(true);
    if (reference.isEmpty()) {
        for (const Connection *connection : connections(true))
            reference.append(connection->start());
    }
    if (reference.isEmpty())
        return {};
    double maxX = reference.first()->centre().x();
    double minY = reference.first()->centre().y();
    double maxY = minY;
    for (const Node *node : reference) {
        const QPointF centre = node->centre();
        maxX = std::max(maxX, centre.x());
        minY = std::min(minY, centre.y());
        maxY = std::max(maxY, centre.y());
    }
    return {maxX + columnWidth, (minY + maxY) / 2.0};
}

// Tries the item's current centre first, then other rows of that column, then the columns to the
// right, and leaves it at the first spot where it collides with nothing but ignored items.
void GraphScene::placeNewNode(Node *node, const QList<Node *> &ignored)
{
    const QPointF start = node->centre();
    double minX = start.x() - columnWidth;
    double maxX = start.x() + columnWidth;
    double minY = start.y() - rowHeight;
    double maxY = start.y() + rowHeight;
    const QList<Node *> all = nodes();
    for (const Node *other : all) {
        if (other == node)
            continue;
        const QPointF centre = other->centre();
        minX = std::min(minX, centre.x());
        maxX = std::max(maxX, centre.x());
        minY = std::min(minY, centre.y());
        maxY = std::max(maxY, centre.y());
    }
    // A graph much wider than it is high gets a taller band to search, up to a ratio of 1.5. A
    // width of 900 and a height of 300 allow 600, so the band grows by 150 at the top and at the
    // bottom.
    if (all.size() > 1 && maxY - minY > 0) {
        const double width = maxX - minX;
        const double height = maxY - minY;
        if (width / height > 1.5 && width / 1.5 - height > 0) {
            const double grow = (width / 1.5 - height) / 2.0;
            minY -= grow;
            maxY += grow;
        }
    }
    // Past every item (and the item's own width) the column is free; stop there in any case.
    const double lastX = maxX + columnWidth + node->boundingRect().width();
    for (double x = start.x();; x += columnWidth) {
        bool bottomPassed = false;
        bool topPassed = false;
        // The rows alternate outwards from the start: steps 0 to 4 give the start row, one below,
        // one above, two below, two above. The column is given up once both edges of the band are
        // passed.
        for (int step = 0; !(bottomPassed && topPassed); ++step) {
            const int rows = (step + 1) / 2;
            const double y = step % 2 == 1 ? start.y() + rows * rowHeight : start.y() - rows * rowHeight;
            if (qRound(y) > qRound(maxY)) {
                bottomPassed = true;
                continue;
            }
            if (qRound(y) < qRound(minY)) {
                topPassed = true;
                continue;
            }
            node->setCentre(QPointF(x, y));
            // The start row is always inside the band, so beyond lastX the first try is accepted
            // and the search ends.
            if (!hasCollisionOutside(node, ignored) || x > lastX)
                return;
        }
    }
}

// Leaves a note that covers nothing alone. Otherwise it tries the four sides of the first covered
// item, and the note takes the first free side along with the arrow that points back at the item.
void GraphScene::placeNoteBeside(NoteNode *note)
{
    const QList<Node *> covered = collidingNodes(note);
    if (covered.isEmpty())
        return;
    const Node *anchor = covered.first();
    QList<NoteArrowType> sides;
    // The first choice for an input is to its left and for an output to its right, away from the
    // side where their connections run.
    if (anchor->type() == InputNodeType)
        sides = {NoteArrowType::Right, NoteArrowType::Down, NoteArrowType::Up, NoteArrowType::Left};
    else if (anchor->type() == OutputNodeType)
        sides = {NoteArrowType::Left, NoteArrowType::Down, NoteArrowType::Up, NoteArrowType::Right};
    else
        sides = {NoteArrowType::Down, NoteArrowType::Up, NoteArrowType::Right, NoteArrowType::Left};
    const QPointF first = note->centre();
    for (NoteArrowType side : sides) {
        note->setCentre(anchor->centre() + sideOffset(int(side)));
        if (collidingNodes(note).isEmpty()) {
            note->setArrow(int(side));
            return;
        }
    }
    // With no free side the note returns to where it was, its arrow unchanged.
    note->setCentre(first);
}

// The base name ends at the first dot, so "a.b.csv" gives "a". If "a" and "a1" are taken the
// result is "a2"; the number comes after the cut to 30 characters and can make the alias longer.
QString GraphScene::uniqueAlias(const QString &path) const
{
    const QString base = QFileInfo(path).baseName().left(30);
    QSet<QString> taken;
    for (const Node *node : nodes())
        taken.insert(node->alias());
    QString candidate = base;
    for (int n = 1; taken.contains(candidate); ++n)
        candidate = QStringLiteral("%1%2").arg(base).arg(n);
    return candidate;
}
