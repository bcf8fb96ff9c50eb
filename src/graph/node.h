#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "formats/progresssink.h"
#include "graph/nodetexts.h"
#include "transforms/upstreamnode.h"

#include <QColor>
#include <QDateTime>
#include <QFlags>
#include <QGraphicsObject>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class Connection;
class ConnectFromNodeOverlayItem;
class ConnectToNodeOverlayItem;
class GraphScene;
class NoteNode;
class QGraphicsDropShadowEffect;
class TimingBar;

// The item types of the node kinds; the first three are data items.
constexpr int InputNodeType = QGraphicsItem::UserType + 1; // 65537
constexpr int TransformNodeType = QGraphicsItem::UserType + 2; // 65538
constexpr int OutputNodeType = QGraphicsItem::UserType + 3; // 65539
constexpr int NoteNodeType = QGraphicsItem::UserType + 4; // 65540

// The icon shown on an item and counted by the status bar. A note shows none.
enum class NodeStatusIcon : int {
    Empty = 0,
    Updating = 1,
    UpToDate = 2,
    Warning = 3,
    Error = 4,
    NeedsUpdate = 5,
    None = 6
};

// The next id a node created with id -1 takes. It starts at 0 and never goes down.
int nextNodeId();
// Makes sure that later nodes never take usedId: the counter becomes at least usedId + 1. Ids
// above maxNodeId are ignored.
void raiseNextNodeId(int usedId);
// The largest id a document's item keeps; the rest of the range is left for fresh ids.
constexpr int maxNodeId = 999999999;
// Whether an item read from a document keeps the id it was saved with.
inline bool isKeptNodeId(int id)
{
    return id >= 0 && id <= maxNodeId;
}

// The base of every item on the canvas: inputs, transforms, outputs and notes. It owns the
// dataset the item produced last, its status, timing and message lines, its identity and the
// list of connections that start or end at it. The graph is held only in these lists.
class Node : public QGraphicsObject, public ProgressSink, public UpstreamNode
{
    Q_OBJECT

public:
    // The steps of the processing frame that only some kinds take.
    enum FrameStep {
        ApplyOwnPendingParameters = 0x1, // before the work (transform, output)
        ApplyDownstreamPendingParameters = 0x2, // after it (input, transform)
        ReleaseUpstream = 0x4, // when the run asks for it (transform, output)
        ContinueUnlessError = 0x8 // downstream after anything but Error (input)
    };
    Q_DECLARE_FLAGS(FrameSteps, FrameStep)

    // Id -1 takes the next number of the program-wide counter. The alias is stored trimmed.
    explicit Node(int id = -1, const QString &comment = QString(), const QString &alias = QString());
    // Connections are not touched: the scene or deleteWithConnections removes them.
    ~Node() override;

    // A new node of the same kind and settings, without data or status.
    virtual Node *clone() const = 0;

    // -1 takes the next number of the program-wide counter; any other number is stored.
    virtual void setId(int id);
    // The first field of the identities of the columns the item creates.
    int id() const override { return m_id; }
    virtual QString comment() const { return m_comment; }
    virtual void setComment(const QString &comment);
    QString alias() const { return m_alias; }
    void setAlias(const QString &alias);

    // The centre of the item's bounding rectangle in scene coordinates.
    QPointF centre() const;
    void setCentre(const QPointF &centre);

    QString name() const override = 0;
    virtual QString longName() const { return name(); }
    // The name written to documents.
    virtual QString documentName() const { return name(); }
    virtual QString headerText() const { return name(); }
    // "name (id)".
    virtual QString nameWithId() const;
    virtual QString helpText() const = 0;
    virtual QString helpTopic() const = 0;
    // "Read", "Written" and the like: a word on the outcome of the last processing.
    virtual QString resultText() const = 0;
    virtual KeyValueList descriptionItems(bool compact, bool detailed) const = 0;
    virtual KeyValueList optionItems(bool compact) const = 0;

    virtual QColor outlineColor(bool enabled) const = 0;
    virtual QColor fillColor(bool enabled) const = 0;
    virtual QColor textColor(bool enabled) const = 0;
    // The scene's gradient effect level; 0 outside a scene.
    virtual int gradientEffect() const;
    // 0: corners rounded by a sixth of the width; 1: by a twenty-fourth.
    virtual int cornerStyle() const { return 0; }
    virtual double margin() const { return 6.0; }
    virtual double penWidth() const { return 2.0; }
    virtual double hoverPenWidth() const { return 4.0; }
    virtual double highlightPenWidth() const { return 3.0; }

    // Painting and geometry. Every measure derives from the fixed bounding rectangle (0, 0, 180,
    // 90), so the layout scales with the view.
    QRectF boundingRect() const override;
    // The rounded box in the kind's colours with the caption, the comment, the size label or a
    // progress bar, and the status icon.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The status icon at the left, centred vertically.
    virtual QRectF iconRect() const;
    // The box inset by the margin, between the icon column and its mirror on the right.
    virtual QRectF frameRect() const;
    // The top 0.6 of the frame: the caption.
    virtual QRectF titleRect() const;
    // The band from 0.6 to 0.8 of the frame height: the comment line.
    virtual QRectF commentRect() const;
    // Below the caption, or below the comment line when one is shown: the size label.
    virtual QRectF sizeRect(bool withComment) const;
    // The progress bar: a thin strip in the middle of the size rectangle.
    virtual QRectF subtitleRect(bool withComment) const;
    // "100 cols x 100k rows": the dataset's size with short counts; a sample shows 100 columns by
    // 100,000 rows.
    QString sizeLabel() const override;

    // Where connections attach, in item coordinates: side 0 (Outgoing) is the right edge, side 1
    // (Incoming) the left one; dy moves the point down from the middle, dx outwards.
    virtual QPointF connectionPoint(int side, double dy, double dx) const;
    // The small squares on the right edge for marks: 0 upper, 1 middle, 2 lower; any other
    // position gives the band that holds all three.
    QRectF badgeRect(int position) const;

    // Texts. Values of key/value items are display-safe unless stated otherwise.
    // "Input", "Transform", "Output" or "Note" by item type; empty for any other type.
    virtual QString typeName() const;
    // "1 col x 1,234 rows", with group separators.
    virtual QString sizeText() const;
    // The word on the outcome: the result text, or "No data" when there are no columns and no
    // error. Empty for a note.
    virtual QString statusText() const;
    // The line the log shows after the item processed.
    virtual QString processingLogLine() const;
    // The warning (or information) lines joined by line feeds; skipEmpty drops empty lines.
    virtual QString warningsText(bool skipEmpty) const;
    virtual QString infoText(bool skipEmpty) const;
    // "  Warning: " and the warning lines, written under the item's line in command-line and batch
    // reports; empty without warnings.
    QString warningsReportLine() const;
    // The values of optionItems, in order.
    virtual QStringList optionsText(bool compact) const;
    // Name, id, status and size.
    virtual KeyValueList summaryItems(bool compact) const;
    // Comment, warnings and information (compact), when last processed (not compact) and how long
    // it took.
    virtual KeyValueList historyItems(bool compact, bool detailed) const;
    virtual KeyValueList fileItems(const QString &path, bool readable, bool writable) const;
    // An HTML table of the summary, description and history items. Keys and values are wrapped
    // every wrapWidth characters and cut to maxLength; once the cells pass maxTotal characters
    // (unless it is negative) a row of ellipses ends the table. Empty without items.
    virtual QString summaryTable(bool compact, bool detailed, int wrapWidth, int maxLength,
                                 int maxTotal) const;
    // The canvas tool tip (HTML); empty for a sample.
    virtual QString toolTipText(bool detailed) const;

    // Connections
    virtual void addConnection(Connection *connection);
    virtual QList<Connection *> connections(ConnectionDirection direction) const;
    // Removes every occurrence of the connection from this node's list.
    virtual void removeConnection(Connection *connection);
    // Takes the matching connections off both their nodes, out of the scene, and deletes them.
    virtual void deleteConnections(ConnectionDirection direction);
    // Deletes this node and its connections; everything below it needs updating afterwards. The
    // caller must not use the node again.
    virtual void deleteWithConnections();

    // Status and processing
    virtual void setStatus(NodeStatus status, bool propagate);
    // UpToDate for a sample node, else the stored status.
    NodeStatus status() const override;
    // The stored status is UpToDate or Error.
    virtual bool isProcessed() const;
    virtual bool allUpstreamUpToDate() const;
    virtual bool readyToProcess() const = 0;
    // Brings the item up to date and, with processDownstream, every stale item below it, depth
    // first and top to bottom. releaseUpstream frees upstream data no stale item still needs.
    virtual void process(bool processDownstream, bool releaseUpstream) = 0;
    // Resolves parameters kept as document text against the upstream columns.
    virtual void applyPendingParameters() = 0;
    // Rewrites the node part of the item's column references through the map of old to new ids.
    virtual void remapColumns(const QHash<int, int> &nodeIdMap) = 0;
    virtual NodeStatusIcon statusIcon() const;
    virtual void setFractionProcessed(double fraction) { m_fractionProcessed = fraction; }
    // The bar above the item with its share of the processing time, made on first use.
    virtual void setTimingBar(double fraction);
    virtual void removeTimingBar();
    TimingBar *timingBar() const { return m_timingBar; }
    double fractionProcessed() const { return m_fractionProcessed; }
    // Connects the item's signals to the scene's slots of the same names.
    virtual void connectToScene(QObject *scene);
    // Gives every column without an identity (id, n), n counting from 1 over those columns.
    void identifyColumns();
    // Empties the dataset of every upstream item that no stale downstream item still needs.
    void releaseUpstreamData();
    void clearDataset() { m_dataset.clear(); }
    virtual qint64 processingTime() const { return m_processingTimeMs; }
    virtual QDateTime lastProcessed() const { return m_lastProcessed; }

    // The memory ceiling: above "max_memory_usage" the user raises it or stops. Stopping throws
    // MaxMemoryException, so this is called only from ordinary frames, never from a slot.
    void checkMemoryCeiling();
    // At every progress report of a run: a stop request throws RunStoppedException, which
    // runWork catches; then the memory ceiling.
    void checkRunLimits();
    // Progress from inside the work (readers, writers): the memory ceiling, then updateProgress.
    // Never connected to a signal, since it may throw.
    void onProcessed(double fraction) override;

    // The clock of the progress throttle and the timing; null restores the real one.
    static void setClock(std::function<QDateTime()> clock);

    QPointF canvasPos() const override { return pos(); }
    QObject *nodeObject() override { return this; }

    // Data
    virtual Dataset &dataset() { return m_dataset; }
    virtual const Dataset &constDataset() const { return m_dataset; }
    const Dataset &dataset() const override { return constDataset(); }
    virtual bool hasDataset() const { return true; }
    virtual QStringList columnNames() const { return constDataset().headers(); }
    virtual QStringList columnValues(int maxRows, int maxLength) const;
    int columnCount() const override { return constDataset().columnCount(); }
    virtual int rowCount() const { return constDataset().rowCount(); }
    // The column numbers 1 to columnCount().
    virtual QList<int> columnIndexes() const;
    bool hasHeader() const override { return m_dataset.hasHeader(); }
    const QStringList &warnings() const { return m_warnings; }
    const QStringList &info() const { return m_info; }
    virtual bool hasWarnings() const { return !m_warnings.isEmpty(); }
    virtual bool hasInfo() const { return !m_info.isEmpty(); }
    // What two graphs are compared by: the id, the alias, the comment, the number of
    // connections and the stored status; the kinds append their own values.
    virtual QVariantList comparisonValues() const;

    // Graph queries
    virtual int maxInputs() const = 0;
    virtual int maxOutputs() const = 0;
    // The start nodes of the incoming connections; sorted top to bottom when asked.
    virtual QList<Node *> upstreamNodes(bool sorted) const;
    // The end nodes of the outgoing connections; sorted top to bottom when asked.
    virtual QList<Node *> downstreamNodes(bool sorted) const;
    // The other nodes fed by this node's upstream nodes, each once.
    virtual QList<Node *> siblingNodes(bool includeSelf) const;
    virtual Node *previousSibling() const;
    virtual Node *nextSibling() const;
    virtual QSet<Node *> upstreamNodeSet() const;
    virtual QSet<Node *> allUpstreamNodes(bool includeSelf) const;
    virtual QSet<Node *> allUpstreamNodesOfType(int type, bool includeSelf) const;
    virtual QSet<Node *> allDownstreamNodes(bool includeSelf) const;
    virtual QSet<Node *> allDownstreamNodesOfType(int type, bool includeSelf) const;
    // Whether node lies downstream of this one; a node is never upstream of itself.
    virtual bool isUpstreamOf(const Node *node) const;
    // Whether one of node's outgoing connections ends here.
    virtual bool isConnectedFrom(const Node *node) const;
    // 0 without upstream nodes, else one more than the deepest upstream node.
    virtual int depth() const;
    // Room for another outgoing connection and some node in the scene to take it.
    virtual bool canAddDownstreamConnection() const;
    // Inputs, transforms and outputs; not notes.
    bool isDataItem() const;

    GraphScene *graphScene() const;

    // Interaction
    // The button on the left edge that ends a connection being drawn; the scene shows it on the
    // possible targets.
    virtual void showConnectToOverlay();
    virtual void hideConnectFromOverlay();
    virtual void hideConnectToOverlay();
    ConnectFromNodeOverlayItem *connectFromOverlay() const { return m_connectFromOverlay; }
    ConnectToNodeOverlayItem *connectToOverlay() const { return m_connectToOverlay; }
    bool isHovered() const { return m_hovered; }
    // The notes near the item whose arrows point at it, each with its offset (item position minus
    // note position). Empty for a note.
    QHash<NoteNode *, QPointF> findAttachedNotes(bool includeSelected) const;
    // Takes the attached notes afresh, when notes are set to follow their items.
    void captureAttachedNotes();
    // The notes that follow the item while it moves, with their offsets.
    QHash<NoteNode *, QPointF> attachedNotes() const;

    // Canvas flags
    virtual void setMoving(bool moving) { m_moving = moving; }
    bool isMoving() const { return m_moving; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isHighlighted() const { return m_highlighted; }
    // A sample in the colour preview of the preferences: always up to date.
    void setSample(bool sample) { m_sample = sample; }
    bool isSample() const { return m_sample; }

public slots:
    // Passes progress on to the canvas and the scene, at most every 250 ms and only on a change
    // of 0.02 or more (0.0 and 1.0 always). Throws nothing, so a signal may call it.
    void updateProgress(double fraction);

signals:
    void nodePosChanged(const QList<Node *> &nodes);
    void processingStart(Node *node);
    void processingEnd(Node *node);
    void processed(Node *node, double fraction);

protected slots:
    // Shows the connect-from overlay once the mouse has rested on the item.
    virtual void onUpdateConnectionGuide();

protected:
    // Hover lights the item's arrows and, after a pause, offers the connect-from button.
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    // Ends a drag: closes its undo step and reports the selected items as moved.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // Selection brings the item to the front; a drag opens one undo step and carries the
    // attached notes along.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    // The frame every data kind's process follows. work is the kind's own step: it returns
    // whether it succeeded and may set the final status itself while it runs.
    void processFrame(bool processDownstream, bool releaseUpstream, FrameSteps steps,
                      const std::function<bool()> &work);
    // Asks each downstream node, top to bottom, to process.
    void processDownstreamNodes(bool processDownstream, bool releaseUpstream);
    void applyDownstreamPendingParameters();
    // Runs the kind's work; false when it failed or was stopped. A stopped item is left empty
    // and not up to date. When the user stops at the memory ceiling the program ends along its
    // fatal path: the stop flags are set before any data is cleared, nothing more is written.
    bool runWork(const std::function<bool()> &work);
    static QDateTime now();

    Dataset m_dataset;
    NodeStatus m_status = NodeStatus::NeedsUpdating;
    qint64 m_processingTimeMs = 0;
    QDateTime m_lastProcessed;
    QStringList m_warnings;
    QStringList m_info;

private:
    // The nodes at the far end of the connections of the direction, in list order or sorted.
    QList<Node *> nodesAtOtherEnd(ConnectionDirection direction, bool sorted) const;

    QGraphicsDropShadowEffect *m_shadow = nullptr;
    bool m_highlighted = false;
    QString m_alias;
    QList<Connection *> m_connections;
    int m_id = -1;
    bool m_moving = false;
    QString m_comment;
    double m_fractionProcessed = 0.0;
    bool m_sample = false;
    std::optional<qint64> m_lastProgressUpdateMs;
    QTimer m_connectionGuideTimer;
    bool m_hovered = false;
    ConnectFromNodeOverlayItem *m_connectFromOverlay = nullptr;
    ConnectToNodeOverlayItem *m_connectToOverlay = nullptr;
    // Guarded, since a note may be deleted while it is attached.
    QList<QPair<QPointer<Node>, QPointF>> m_attachedNotes;
    TimingBar *m_timingBar = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Node::FrameSteps)

// Position orders. Rows top to bottom: y, with x deciding where the y values differ by less
// than 1.0.
void sortNodesByPosition(QList<Node *> &nodes);
// Columns left to right: x, with y deciding where the x values differ by less than 1.0.
void sortNodesByX(QList<Node *> &nodes);
void sortNodesByYOnly(QList<Node *> &nodes);
