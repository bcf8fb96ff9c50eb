#pragma once

#include "core/enums.h"

#include <QColor>
#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class Colors;
class Connection;
class ConnectionGuide;
class InputNode;
class Node;
class NoteNode;
class OutputNode;
class QGraphicsView;
class Transform;
class TransformNode;

// How a run chooses what to bring up to date.
enum class RunMode : int {
    All = 0, // every item is reset first
    Changes = 1, // only items in error are reset
    Selection = 2, // the selected items and the out-of-date items they depend on
    AllReleasingUpstream = 3 // as All, freeing each dataset after its last consumer
};

// The canvas model of one document: it owns the items of the graph and the connections between
// them, connects and deletes items, runs the graph and answers the questions the panes ask.
class GraphScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // The canvas lattice and the margin of the scene rectangle.
    static constexpr double columnWidth = 239.4;
    static constexpr double rowHeight = 119.7;
    static constexpr double sceneMargin = 45.0;

    explicit GraphScene(QObject *parent = nullptr);
    ~GraphScene() override;

    // Model, connecting and deleting

    // Completes the connection being drawn at end; nothing without one or without an end.
    void addConnection(Node *end);
    // Begins drawing a connection from the node: a guide line, the node fixed in place, the
    // connect-to buttons on the items it may end at.
    void startConnecting(Node *from);
    void endConnecting();
    // Deletes the selected items and connections, joining the chain across a deleted transform
    // that has one input.
    void deleteSelection();
    // Deletes every item without emitting anything.
    void clear();
    // The items' bounding rectangle grown by the margin on every side.
    void updateSceneRect();
    QString undoHint() const { return m_undoHint; }
    void setUndoHint(const QString &hint) { m_undoHint = hint; }
    bool snapToGrid() const { return m_snapToGrid; }
    // Snaps every item when turned on; the grid dots follow the flag.
    void setSnapToGrid(bool snap);
    // The scheme of this scene; null for the application's.
    Colors *colors() const { return m_colors; }
    void setColors(Colors *colors);
    ConnectionGuide *connectionGuide() const { return m_connectionGuide; }
    Node *connectFrom() const { return m_connectFrom; }
    // The nodes whose shapes intersect the node's, in scene order.
    QList<Node *> collidingNodes(Node *node) const;
    bool hasCollisionOutside(Node *node, const QList<Node *> &exclude) const;
    bool twoUpToDateSelected() const;
    bool severalUpToDateSelected() const;

    // Queries. Item lists come in scene order: topmost first.

    QList<Node *> nodes(bool selectedOnly = false) const;
    QList<InputNode *> inputNodes(bool selectedOnly = false) const;
    QList<TransformNode *> transformNodes(bool selectedOnly = false) const;
    QList<OutputNode *> outputNodes(bool selectedOnly = false) const;
    QList<NoteNode *> noteNodes(bool selectedOnly = false) const;
    QList<Node *> nodesWithStatus(NodeStatus status, bool selectedOnly = false) const;
    QList<Connection *> connections(bool selectedOnly = false) const;
    Node *nodeById(int id) const;
    OutputNode *outputNodeById(int id) const;
    // Exact match, case included.
    QList<InputNode *> inputNodesWithAlias(const QString &alias) const;
    // Whether some input reads the file; a link to an input's file counts when both exist.
    bool hasInputFile(const QString &path) const;
    // The files of file inputs, then those of single-file outputs; empty paths left out.
    QStringList dataFilePaths() const;
    QList<Node *> rootNodes() const;
    // The union of the items' scene rectangles; an empty rectangle at the origin without items.
    QRectF nodesBoundingRect() const;
    // The items a new connection from from may end at: not from itself, not full, not already
    // fed by from, and not upstream of it (which would close a cycle).
    QList<Node *> connectableTargets(Node *from) const;
    // The Find Items search; the result in position order.
    QList<Node *> findNodes(const QStringList &terms, bool matchAll, bool names, bool comments,
                            bool optionValues, bool ids, bool columnNames, bool data, bool inputs,
                            bool transforms, bool outputs, bool notes,
                            Qt::CaseSensitivity caseSensitivity) const;
    // How many column options downstream a disconnection of the selection may reset.
    int columnOptionsAtRisk(bool includeSelected) const;
    // The files of the folder, then of its sub-folders, each by name. Stops once more than limit
    // paths are gathered and sets limitExceeded; returns nothing when it is already set.
    QStringList filesInFolder(const QString &folder, int limit, bool &limitExceeded) const;
    // The canvas view showing this scene; null without one.
    // The canvas view showing the scene, or null.
    QGraphicsView *graphPane() const;
    bool isConnecting() const { return m_connectionGuide != nullptr; }
    // Keyboard navigation: siblings below an item, roots top to bottom otherwise.
    virtual Node *previousNode(Node *node) const;
    virtual Node *nextNode(Node *node) const;

    // The scheme's colour of the role, lightened when not enabled.
    QColor color(ColourRole role, bool enabled) const;
    // The scheme's selection colour, else the main window's highlight.
    QColor highlightColor() const;
    double connectionThickness() const;
    int gradientEffect() const;
    // The application scheme's colour of the role, lightened when not enabled.
    static QColor schemeColor(ColourRole role, bool enabled);
    // The colour of the role for an item: its graph's colour, or the application scheme's when
    // the item (or its graph) is missing.
    static QColor itemColor(const QGraphicsItem *item, ColourRole role, bool enabled);

    // A copy of the graph's description, owned by the caller: same ids, positions and
    // connections, no data, no selection, no file watches.
    static GraphScene *clone(const GraphScene *source);

    // Grid and placement of new items (centres on a lattice of columnWidth x rowHeight)

    // Snaps the items to the lattice, pushing apart those that land on one spot; returns the
    // items that moved.
    QList<Node *> snapNodesToGrid(const QList<Node *> &nodes);
    bool snapNodeToGrid(Node *node);
    // Left-aligned with the leftmost item, below the lowest one; the origin without items.
    QPointF newInputPosition() const;
    // Right of the selected items (or the starts of the selected arrows), in their middle; with
    // Ctrl held, below the lowest item at the left edge.
    QPointF newNodePosition() const;
    // Moves the node to a free place near its centre; ignored items do not count as obstacles.
    void placeNewNode(Node *node, const QList<Node *> &ignored);
    // Moves a note off the item it covers, to a free side, with its arrow pointing at the item.
    void placeNoteBeside(NoteNode *note);
    // The path's base name, cut to 30 characters, made unique among the items' aliases.
    QString uniqueAlias(const QString &path) const;

    // Adding items

    // One input per file, or per chosen sheet of a workbook, stacked downwards from point (a
    // null point: below the graph).
    void addInputsFromFiles(const QStringList &paths, QPointF point);
    // Returns the offset for the next input.
    double addInputFromFile(const QString &path, const QString &sheet, QPointF point, double &yOffset);
    void addNode(Node *node, QPointF point);
    void addClipboardInput(const QString &text, QPointF point);
    // placement: a NoteArrowType value; the note goes on the side its arrow points from.
    void addNote(QPointF point, int placement);
    // An output below the single selected item.
    void addOutput(const QString &path, int fileType);
    // A transform fed by the selection, or inserted into the one selected arrow.
    void addTransform(Transform *prototype);

    // Duplicate branch and equality

    // The selected item (or arrow end) that every other selected one hangs below; null if none.
    Node *selectedBranchRoot() const;
    // Copies the nodes and everything below them into the scene, recording node -> copy.
    void duplicateNodes(const QList<Node *> &nodes, QHash<Node *, Node *> &copies);
    // The same items by id, in the same places, with the same comparison values.
    bool equals(const GraphScene *other) const;

    // Run

    // Brings the graph up to date; silent keeps the closing beep quiet.
    void run(RunMode mode, bool silent);
    // Runs the changes when automatic running is on.
    void autoRun();
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    int itemsToProcess() const { return m_itemsToProcess; }
    int itemsProcessed() const { return m_itemsProcessed; }
    // Replaces the system beep after a run; null restores it.
    static void setBeepHook(std::function<void()> hook);
    // Replaces the event pump of the progress reports; null restores it.
    static void setEventPumpHook(std::function<void()> hook);

    // Canvas commands

    // Removes the selected items' connections of the direction; what loses an input needs
    // updating, with everything below it.
    void disconnectSelected(ConnectionDirection direction);
    // Selects every item and no arrow.
    void selectAll();
    // Selects only the index-th input (outputs) in position order, for index 0 to 9.
    void selectInputByIndex(int index);
    void selectOutputByIndex(int index);
    // Watching inputs watch their files again; for the scene that becomes live.
    void rewatchInputFiles();

public slots:
    // Highlights exactly the transform items of that type while on.
    void onHighlightTransformNodes(bool on, int transformType);
    // Opens the comparison of several selected up-to-date items; nothing otherwise.
    void onCompareDatasets();
    void onCompareHeaders();
    void onConnectFromSelected();
    // The sending action's data holds the prototype of the transform to add.
    void onAddedTransformFromRightClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

signals:
    void nodesAdded();
    void nodesDeleted();
    void nodesPosChanged();
    void nodeDataChanged(Node *node);
    void nodeParametersChanged(TransformNode *node);
    void completedTransforms();
    void showStatusBarMessage(const QString &message);
    void showWarningMessage(const QString &message);
    void showTempMessage(const QString &message);
    void showLogMessage(const QString &message);
    void showNodeLogMessage(const QString &message);
    void showProgress(int percent);
    void allowUserInteraction(bool allow);
    void doubleClickNode();
    void transformNodeAddedByUser(const QString &identifier);
    void fileOpen(const QString &path);
    void showCriticalMessage(const QString &message);
    void showProgressBusyStart();
    void showProgressBusyEnd();

public slots:
    // Where the items report their processing.
    void onProcessingStart(Node *node);
    void onProcessed(Node *node, qreal fraction);
    void onProcessingEnd(Node *node);
    void onPosChanged(const QList<Node *> &nodes);
    // An input's watched file changed.
    void onSourceChanged(Node *node);
    void onDuplicateBranch();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void runFromRoots(RunMode mode);
    void runSelection();
    void logRunSummary(qint64 elapsedMs);
    // The selected transforms that have one input and outputs and are fed by an unselected item
    // get their outputs joined to that item.
    void bridgeDeletedTransforms();
    void removeDuplicateConnections();
    static void beep();
    static void pumpEvents();
    QString addTransformRejection(const Transform *prototype, int inputs, int transforms, int outputs,
                                  int connections) const;

    bool m_running = false;
    ConnectionGuide *m_connectionGuide = nullptr;
    Node *m_connectFrom = nullptr;
    int m_itemsToProcess = 0;
    int m_itemsProcessed = 0;
    bool m_snapToGrid = true;
    QString m_undoHint;
    Colors *m_colors = nullptr;
    bool m_doubleClickPending = false;
};

// How many items of each kind a list holds.
struct NodeTypeCounts
{
    int inputs = 0;
    int transforms = 0;
    int outputs = 0;
    int notes = 0;

    int nodes() const { return inputs + transforms + outputs + notes; }
};
NodeTypeCounts countNodeTypes(const QList<Node *> &nodes);

// Whether a transform fits the selection counts; a lone arrow takes any transform with an input.
bool canAddTransform(const Transform *prototype, int inputs, int transforms, int outputs, int notes,
                     int connections);
bool canAddOutput(int inputs, int transforms, int outputs);
