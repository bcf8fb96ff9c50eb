/*
 * Adds items to the graph: inputs from files or the clipboard, notes, outputs and transforms. The
 * free functions judge from counts of the selected items whether an addition is allowed, and the
 * scene methods then create the item, place it and link it. The selection drives addOutput and
 * addTransform, which read it for the upstream items and the position before they clear it, and
 * leave the new item selected. Signals and automatic runs come last, once the items and their
 * connections are in the scene.
 */
#include "graphscene.h"

#include "core/filetypes.h"
#include "formats/excelaccess.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/inputnode.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "services/undoscope.h"
#include "transforms/transform.h"

#include <QCoreApplication>
#include <QGraphicsView>

#include <climits>

namespace {

// An empty result means that no input can be made from the path, so callers test it before they
// read the type.
std::optional<FileType> inputTypeOf(QWidget *parent, const QString &path)
{
    return appSettings()->inputFileType(parent, path, true);
}

// Types that can only be written.
bool isOutputOnly(FileType type)
{
    return type == FileType::Yaml || type == FileType::Html || type == FileType::Markdown;
}

// Marks the types that have sheets: reading such a file gives one input per sheet, and writing one
// needs a sheet name.
bool isExcel(FileType type)
{
    return type == FileType::ExcelXlsx || type == FileType::ExcelXls;
}

// Only a count of 1 takes the singular, so 1 gives "1 input" and 2 gives "2 inputs".
QString counted(int count, const QString &singular, const QString &plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

} // namespace

// Items of a type with no counter are skipped, so the four counts can add up to less than the size
// of the list.
NodeTypeCounts countNodeTypes(const QList<Node *> &nodes)
{
    NodeTypeCounts counts;
    for (const Node *node : nodes) {
        switch (node->type()) {
        case InputNodeType:
            ++counts.inputs;
            break;
        case TransformNodeType:
            ++counts.transforms;
            break;
        case OutputNodeType:
            ++counts.outputs;
            break;
        case NoteNodeType:
            ++counts.notes;
            break;
        default:
            break;
        }
    }
    return counts;
}

// A selected note or output rules a transform out. Otherwise the selected inputs and transforms
// together must lie within the prototype's limits: with a minimum and maximum of 2, one input and
// one transform pass but three inputs do not. With nothing selected, only a transform whose
// minimum is 0 passes.
bool canAddTransform(const Transform *prototype, int inputs, int transforms, int outputs, int notes,
                     int connections)
{
    if (!prototype || notes > 0 || outputs != 0)
        return false;
    // A lone connection means that the transform goes into the middle of it, where the
    // connection's start is its one input. Connections selected along with items fall through to
    // the count below and play no part in it.
    if (connections == 1 && inputs + transforms == 0)
        return prototype->maxInputs() >= 1;
    const int upstream = inputs + transforms;
    return prototype->minInputs() <= upstream && upstream <= prototype->maxInputs();
}

// An output has exactly one source, so one input alone passes, while an input with a transform, or
// nothing at all, does not.
bool canAddOutput(int inputs, int transforms, int outputs)
{
    return inputs + transforms == 1 && outputs == 0;
}

// The item joins the scene before it is snapped, because snapping looks for other items that it
// collides with. The selection is left as it was, so several calls in a row leave all their items
// selected; clearing it first, emitting nodesAdded and running are up to the caller.
void GraphScene::addNode(Node *node, QPointF point)
{
    addItem(node);
    node->setCentre(point);
    if (m_snapToGrid)
        snapNodeToGrid(node);
    node->setSelected(true);
    updateSceneRect();
    node->connectToScene(this);
    markBalloonTipShown(SettingsKey::tipInputButton);
}

void GraphScene::addInputsFromFiles(const QStringList &paths, QPointF point)
{
    if (paths.isEmpty())
        return;
    // A null point, with both coordinates zero, stands for no position given.
    if (point.isNull())
        point = newInputPosition();
    clearSelection();
    // The offset is shared by all files and sheets, so the new inputs form one column: the first
    // at the point, the next one columnWidth lower, the third two.
    double yOffset = 0.0;
    int added = 0;
    QStringList blocked;
    for (const QString &path : paths) {
        if (appSettings()->isInputFileBlocked(path)) {
            blocked.append(path);
            continue;
        }
        const std::optional<FileType> type = inputTypeOf(graphPane(), path);
        // Each sheet becomes an input of its own, and a workbook for which no sheets are returned
        // adds nothing.
        if (type && isExcel(*type)) {
            const QStringList sheets = listExcelSheets(graphPane(), *type, path, false, QString(), QString());
            BusyCursor busy;
            for (const QString &sheet : sheets) {
                addInputFromFile(path, sheet, point, yOffset);
                ApplicationServices::heartBeatAndProcessEvents();
                ++added;
            }
        } else if (type && !isOutputOnly(*type)) {
            BusyCursor busy;
            addInputFromFile(path, QString(), point, yOffset);
            ApplicationServices::heartBeatAndProcessEvents();
            ++added;
        }
    }
    // Blocked files are gathered and reported in one message, however many there are, and do not
    // stop the others from being added.
    if (!blocked.isEmpty()) {
        emit showWarningMessage(
            QStringLiteral(
                "The files extensions of the following are blocked in 'Preferences>Input Extensions':\n%1")
                .arg(blocked.join(QLatin1Char('\n'))));
    }
    // One signal and one run serve the whole batch, and neither happens when every path was
    // blocked or had no usable type.
    if (added > 0) {
        emit nodesAdded();
        autoRun();
    }
}

// yOffset is both read and advanced, and the new value is also returned. It grows by columnWidth
// although it is a vertical distance. Without a type nothing is added and the offset stays put, so
// no gap is left in the column.
double GraphScene::addInputFromFile(const QString &path, const QString &sheet, QPointF point, double &yOffset)
{
    const std::optional<FileType> type = inputTypeOf(graphPane(), path);
    if (!type)
        return yOffset;
    auto *input = new InputNode(*type, path, sheet, uniqueAlias(path));
    input->loadLastUsedOptions();
    addNode(input, QPointF(point.x(), point.y() + yOffset));
    yOffset += columnWidth;
    return yOffset;
}

// The input holds the text itself instead of a path, so its type is guessed from the content and
// it gets no alias from a file name.
void GraphScene::addClipboardInput(const QString &text, QPointF point)
{
    if (point.isNull())
        point = newInputPosition();
    clearSelection();
    auto *input = new InputNode(guessTextType(text), text);
    input->loadLastUsedOptions();
    addNode(input, point);
    emit nodesAdded();
    autoRun();
}

// The placement is a NoteArrowType held as an int. The point is where the arrow should point, so
// the note is moved away from it, against the arrow's direction.
void GraphScene::addNote(QPointF point, int placement)
{
    UndoScope undo(QStringLiteral("add note"));
    clearSelection();
    auto *note = new NoteNode;
    addItem(note);
    note->setArrow(placement);
    switch (NoteArrowType(placement)) {
    // Scene y grows downwards, so a note whose arrow points up belongs one row below the point.
    case NoteArrowType::Up:
        point.ry() += rowHeight;
        break;
    case NoteArrowType::Right:
        point.rx() -= columnWidth;
        break;
    case NoteArrowType::Down:
        point.ry() -= rowHeight;
        break;
    case NoteArrowType::Left:
        point.rx() += columnWidth;
        break;
    default:
        break;
    }
    note->setCentre(point);
    note->connectToScene(this);
    if (m_snapToGrid)
        snapNodeToGrid(note);
    // Without a given direction the note may lie on top of an item. This check follows the
    // snapping because snapping can itself move the note onto one.
    if (NoteArrowType(placement) == NoteArrowType::None)
        placeNoteBeside(note);
    note->setSelected(true);
    updateSceneRect();
    emit nodesAdded();
}

void GraphScene::addOutput(const QString &path, int fileType)
{
    const QList<Node *> selected = nodes(true);
    // The selected item becomes the output's source. Its type is not tested here, so callers must
    // only offer this for an input or a transform.
    if (selected.size() != 1)
        return;
    BusyCursor busy;
    QCoreApplication::processEvents();
    UndoScope undo(QStringLiteral("add output"));
    Node *upstream = selected.first();
    // Must be read before the selection is cleared, since newNodePosition works from the selected
    // items.
    const QPointF position = newNodePosition();
    clearSelection();
    const FileType type = FileType(fileType);
    const QString sheet = isExcel(type) ? QStringLiteral("Morvane") : QString();
    auto *output = new OutputNode(type, path, sheet, uniqueAlias(path));
    output->loadLastUsedOptions();
    addItem(output);
    output->setCentre(position);
    output->connectToScene(this);
    // Moves the output to a free spot before the connection is made, so that updateConnections
    // sees both ends where they will stay.
    placeNewNode(output, {});
    addItem(new Connection(upstream, output));
    updateConnections({upstream, output});
    output->setSelected(true);
    updateSceneRect();
    emit nodesAdded();
    autoRun();
    markBalloonTipShown(SettingsKey::tipOutputButton);

    const int rows = output->rowCount();
    const int columns = output->columnCount();
    // These are the sheet limits of the two formats, and a dataset exactly at a limit passes. One
    // of 70000 rows and 10 columns fits .xlsx but gets the warning for .xls. The output is added
    // either way.
    if (type == FileType::ExcelXlsx && (rows > 1048576 || columns > 16384)) {
        emit showWarningMessage(
            QStringLiteral("The output dataset exceeds the maximum size for an Excel .xlsx "
                           "file of %1 rows x %2 columns. It may be truncated by Excel.")
                .arg(1048576)
                .arg(16384));
    } else if (type == FileType::ExcelXls && (rows > 65536 || columns > 256)) {
        emit showWarningMessage(
            QStringLiteral("The output dataset exceeds the maximum size for an Excel .xls "
                           "file of %1 rows x %2 columns. It may be truncated by Excel. "
                           "The Excel .xlsx format supports larger files.")
                .arg(65536)
                .arg(256));
    }
}

// Builds the warning for a refused transform: first what is selected, then what the prototype
// needs. The prototype must not be null, as its limits are read at once.
QString GraphScene::addTransformRejection(const Transform *prototype, int inputs, int transforms, int outputs,
                                          int connections) const
{
    // Looks at the whole graph, not the selection: transforms are offered as a choice only if the
    // graph has one to select.
    const bool hasTransform = !transformNodes().isEmpty();
    const QString kinds = hasTransform ? QStringLiteral("input or transform") : QStringLiteral("input");
    const int minimum = prototype->minInputs();
    const int maximum = prototype->maxInputs();
    QString requirement;
    if (minimum == 1 && maximum == 1) {
        requirement = QStringLiteral("just %1 %2 %3")
                          .arg(QString::number(1),
                               hasTransform ? QStringLiteral("input, transform or connection")
                                            : QStringLiteral("input"),
                               QStringLiteral("item"));
    } else if (minimum == maximum) {
        requirement
            = QStringLiteral("just %1 %2 %3").arg(QString::number(minimum), kinds, QStringLiteral("items"));
    } else if (maximum == INT_MAX) {
        // INT_MAX as the maximum means no upper limit, so a minimum of 2 reads "at least 2 input
        // items". Limits of 2 and 3 take the last branch and read "2 to 3 input items".
        requirement = QStringLiteral("at least %1 %2 %3")
                          .arg(QString::number(minimum), kinds,
                               minimum == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    } else {
        requirement = QStringLiteral("%1 to %2 %3 items")
                          .arg(QString::number(minimum), QString::number(maximum), kinds);
    }

    QString text;
    if (outputs + connections + transforms + inputs == 0) {
        text = QStringLiteral("No items selected.");
    } else {
        QStringList parts;
        if (connections > 0)
            parts.append(counted(connections, QStringLiteral("connection"), QStringLiteral("connections")));
        if (inputs > 0)
            parts.append(counted(inputs, QStringLiteral("input"), QStringLiteral("inputs")));
        if (transforms > 0)
            parts.append(counted(transforms, QStringLiteral("transform"), QStringLiteral("transforms")));
        if (outputs > 0)
            parts.append(counted(outputs, QStringLiteral("output"), QStringLiteral("outputs")));
        text = QStringLiteral("Selected: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    return text
        + QStringLiteral("\nTo add a '%1' transform you need to first select %2 in the Center pane.")
              .arg(prototype->displayName(), requirement);
}

// Works in two ways. With items selected, the new transform takes them as its inputs. With just
// one connection selected, it is inserted there, so that start to end becomes start to transform
// to end, and the items after it may be shifted to make room.
void GraphScene::addTransform(Transform *prototype)
{
    if (!prototype)
        return;
    const QList<Node *> selected = nodes(true);
    const NodeTypeCounts counts = countNodeTypes(selected);
    const QList<Connection *> selectedConnections = connections(true);
    const int connectionCount = int(selectedConnections.size());
    if (!canAddTransform(prototype, counts.inputs, counts.transforms, counts.outputs, counts.notes,
                         connectionCount)) {
        emit showWarningMessage(addTransformRejection(prototype, counts.inputs, counts.transforms,
                                                      counts.outputs, connectionCount));
        return;
    }

    BusyCursor busy;
    UndoScope undo(QStringLiteral("add '%1'").arg(prototype->displayName()));
    // Taken before the connection is removed and the selection cleared, because newNodePosition
    // reads both.
    const QPointF position = newNodePosition();
    QList<Node *> upstream;
    for (Node *node : selected) {
        if (node->type() == InputNodeType || node->type() == TransformNodeType)
            upstream.append(node);
    }
    // The order set here is the order in which defineParameters gets the inputs and in which the
    // connections are made.
    sortNodesByYOnly(upstream);
    // Collects the items whose connections are refreshed at the end; those that get shifted and
    // the new one join it later.
    QList<Node *> changed = selected;

    // Notes that travel with a shifted item: owner and offset (owner position minus note position).
    QHash<NoteNode *, QPair<Node *, QPointF>> carriedNotes;
    QList<Node *> shifted;
    Node *downstream = nullptr;
    if (selected.isEmpty() && connectionCount == 1) {
        Connection *connection = selectedConnections.first();
        Node *start = connection->start();
        downstream = connection->end();
        upstream = {start};
        changed.append(start);
        downstream->setStatus(NodeStatus::NeedsUpdating, true);
        connection->remove();

        bool occupied = false;
        // Room is made only if something already covers the wanted spot. Notes do not count, and
        // neither do graphics items that are not nodes, for which the cast gives null.
        for (QGraphicsItem *item : items(position, Qt::IntersectsItemShape)) {
            auto *node = qobject_cast<Node *>(item->toGraphicsObject());
            if (node && node->type() != NoteNodeType)
                occupied = true;
        }
        if (occupied) {
            shifted.append(downstream);
            // The connection's end and everything after it move one column right together, which
            // keeps their layout.
            QList<Node *> below = downstream->allDownstreamNodes(false).values();
            sortNodesByPosition(below);
            shifted.append(below);
            for (Node *node : shifted) {
                const QHash<NoteNode *, QPointF> attached = node->findAttachedNotes(true);
                for (auto it = attached.cbegin(); it != attached.cend(); ++it) {
                    // A note attached to several shifted items follows the first one only. The
                    // offset is taken before that owner moves: with the owner at (300, 100) and
                    // the note at (300, 40) it is (0, 60), so an owner that ends at (500, 100)
                    // puts the note at (500, 40).
                    if (!carriedNotes.contains(it.key()))
                        carriedNotes.insert(it.key(), {node, node->pos() - it.key()->pos()});
                }
                node->moveBy(columnWidth, 0.0);
            }
            changed.append(shifted);
        }
    }

    clearSelection();
    // The node gets a clone, so defining its parameters leaves the prototype as it was for the
    // next use.
    Transform *transform = prototype->clone();
    transform->defineParameters(asUpstreamNodes(upstream), true);
    auto *transformNode = new TransformNode(transform);
    addItem(transformNode);
    transformNode->setCentre(position);
    // The new transform comes first in the list and so has first claim on the wanted spot; the
    // shifted items are then placed around it.
    QList<Node *> toPlace {transformNode};
    toPlace.append(shifted);
    changed.append(transformNode);

    // The carried notes are still at their old places, so they must not block the search. They
    // rejoin their owners once those have settled.
    QList<Node *> ignored;
    for (NoteNode *note : carriedNotes.keys())
        ignored.append(note);
    for (Node *node : toPlace)
        placeNewNode(node, ignored);
    for (auto it = carriedNotes.cbegin(); it != carriedNotes.cend(); ++it)
        it.key()->setPos(it.value().first->pos() - it.value().second);
    if (m_snapToGrid) {
        for (Node *node : snapNodesToGrid(toPlace)) {
            if (!toPlace.contains(node))
                toPlace.append(node);
        }
    }

    for (Node *node : upstream)
        addItem(new Connection(node, transformNode));
    if (downstream) {
        addItem(new Connection(transformNode, downstream));
        // Only a transform has inputs to work out again; an output at this end is just connected.
        if (auto *downstreamTransform = qobject_cast<TransformNode *>(downstream))
            downstreamTransform->updateFromUpstream(false);
    }
    // Runs after the last move and the last new connection, so that both calls see the final
    // layout.
    onPosChanged(toPlace);
    updateConnections(changed);

    transformNode->setSelected(true);
    updateSceneRect();
    transformNode->connectToScene(this);
    emit nodesAdded();
    emit transformNodeAddedByUser(transformNode->documentName());
    ApplicationServices::heartBeatAndProcessEvents();
    autoRun();

    // Counts every transform in the graph, including the new one. From the sixth on, the pane is
    // given the focus each time, whether or not the tip still appears.
    if (transformNodes().size() >= 6 && graphPane()) {
        showBalloonTipOnce(
            graphPane(), nullptr, SettingsKey::tipTransformShortcut, QStringLiteral("Keyboard shortcut"),
            QStringLiteral("Add a new transform quickly by typing a few letters of it's name."), QString(),
            20000);
        graphPane()->setFocus(Qt::OtherFocusReason);
    }
}
