/*
 * Puts a transform on the graph as a node: it feeds the transform the datasets of the upstream
 * nodes, stores the result and paints how the result's size differs from the first input. Upstream
 * changes go through updateFromUpstream, which binds the parameters to the inputs, and process
 * hands runTransform to the base class's processing frame. Warnings and information come from two
 * places, the node's own lists and the transform's messages, and are merged whenever they are
 * read. The node owns its transform, which may be null; the methods then fall back to empty, zero
 * or false results.
 */
#include "transformnode.h"

#include "core/numbers.h"
#include "core/theming.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/nodetexts.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QPainter>
#include <QPen>
#include <QPointF>

#include <algorithm>
#include <limits>

namespace {

// Installs the run's checks as the transform's progress callback and run-limit check, and clears
// both however the run ends, so that the memory check of a finished run is never called again.
class ProgressCallbackScope
{
public:
    // The transform must outlive this object, because the destructor calls it again. The progress
    // value is ignored: a progress report serves only as another moment to run the check.
    ProgressCallbackScope(Transform *transform, const std::function<void()> &check)
        : m_transform(transform)
    {
        m_transform->setProgressCallback([check](double) { check(); });
        m_transform->setRunLimitCheck(check);
    }
    // Also runs when execute is left by an exception, which is how a failed check can end a run.
    ~ProgressCallbackScope()
    {
        m_transform->setProgressCallback(nullptr);
        m_transform->setRunLimitCheck(nullptr);
    }

    // A copy would clear the callbacks when destroyed, while the run of the first object is still
    // going on.
    ProgressCallbackScope(const ProgressCallbackScope &) = delete;
    ProgressCallbackScope &operator=(const ProgressCallbackScope &) = delete;

private:
    Transform *m_transform;
};

} // namespace

TransformNode::TransformNode(Transform *transform)
    : TransformNode(-1, QString(), transform)
{ }

TransformNode::TransformNode(int id, const QString &comment, Transform *transform)
    : Node(id, comment, QString())
    , m_transform(transform)
{
    // Display only: the memory check runs through the progress callback, which may throw and
    // therefore never sits behind a signal.
    if (m_transform)
        connect(m_transform, &Transform::processed, this, &Node::updateProgress);
}

TransformNode::~TransformNode()
{
    // Deleted by hand, so a transform given to the constructor must not be owned or deleted
    // elsewhere.
    delete m_transform;
    m_transform = nullptr;
}

Node *TransformNode::clone() const
{
    // The transform is cloned rather than shared because each node deletes its own. The copy keeps
    // the id, comment and position; connections and the result are not carried over here, and the
    // caller receives the new node.
    auto *copy = new TransformNode(id(), comment(), m_transform ? m_transform->clone() : nullptr);
    copy->setPos(pos());
    return copy;
}

QString TransformNode::name() const
{
    return m_transform ? m_transform->displayName() : QString();
}

QString TransformNode::documentName() const
{
    return m_transform ? m_transform->identifier() : QString();
}

QColor TransformNode::outlineColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::TransformBorder, enabled);
}

QColor TransformNode::fillColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::TransformBox, enabled);
}

QColor TransformNode::textColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::TransformText, enabled);
}

// Only an arrow that ends here can unbind parameters; removing an outgoing one leaves them as they
// are. The base class is called last, so the connection is still in the incoming list during the
// search and its start can still be read.
void TransformNode::removeConnection(Connection *connection)
{
    if (connection && m_transform && connection->end() == this) {
        // A second arrow from the same item (left by bridging a deleted transform) keeps the
        // options bound.
        const auto sameStart = [connection](const Connection *other) {
            // The connection being removed is itself still listed, so it must be left out, or it
            // would always count as the second arrow.
            return other != connection && other->start() == connection->start();
        };
        const QList<Connection *> incoming = connections(ConnectionDirection::Incoming);
        if (std::none_of(incoming.cbegin(), incoming.cend(), sameStart)) {
            for (Parameter *parameter : m_transform->parametersForNode(connection->start()))
                parameter->clearNode();
        }
    }
    Node::removeConnection(connection);
}

bool TransformNode::readyToProcess() const
{
    return allUpstreamUpToDate();
}

int TransformNode::maxInputs() const
{
    return m_transform ? m_transform->maxInputs() : 0;
}

int TransformNode::maxOutputs() const
{
    // There is no limit on how many items may use the result.
    return std::numeric_limits<int>::max();
}

int TransformNode::minInputs() const
{
    return m_transform ? m_transform->minInputs() : 0;
}

void TransformNode::process(bool processDownstream, bool releaseUpstream)
{
    // The base class receives the steps this kind of node wants as flags, along with the work
    // itself as a function whose false result means an error.
    processFrame(processDownstream, releaseUpstream,
                 ApplyOwnPendingParameters | ApplyDownstreamPendingParameters | ReleaseUpstream,
                 [this] { return runTransform(); });
}

bool TransformNode::runTransform()
{
    if (!m_transform)
        return false;
    const QList<Node *> inputs = upstreamNodes(true);
    // Drops the messages of the previous run. It has to come before execute and the checks further
    // down, or it would wipe what they report.
    m_transform->clearMessages();
    bool error = false;
    {
        // The inner block ends the scope right after execute, so the checks are no longer
        // installed while the result is finished below.
        ProgressCallbackScope limits(m_transform, [this] { checkRunLimits(); });
        // The result is stored even when error is set; the return value alone tells the caller
        // that the run failed.
        m_dataset = m_transform->execute(asUpstreamNodes(inputs), &error);
    }
    // The result keeps drilldown and verification marks only if the transform declares that it has
    // them. This must follow execute, which replaces the whole dataset.
    if (!m_transform->hasDrilldown())
        m_dataset.mutableMarks().clearDrilldown();
    if (!m_transform->hasVerifyResults())
        m_dataset.mutableMarks().clearVerification();
    m_transform->checkRequiredParameters();
    m_transform->checkMissingColumns();

    // The count is tested after the run, so a transform is executed with too few inputs as well
    // and has to cope with that. With a window this only adds a warning and the result stands.
    const int minimum = m_transform->minInputs();
    if (inputs.size() < minimum) {
        // Equal limits allow an exact wording: 2 and 2 give "2 upstream connections expected",
        // while a minimum of 2 with a higher maximum gives "At least 2 upstream connections
        // expected".
        if (m_transform->maxInputs() == minimum) {
            m_warnings.append(
                QStringLiteral("%1 upstream %2 expected")
                    .arg(QString::number(minimum),
                         minimum <= 1 ? QStringLiteral("connection") : QStringLiteral("connections")));
        } else {
            m_warnings.append(QStringLiteral("At least %1 upstream connections expected").arg(minimum));
        }
        // Without a window nobody connects the missing item: a result made without it must not
        // reach the outputs as if it were the document's.
        if (isCommandLineRun())
            error = true;
    }

    // Counts the rows of the result, not of the inputs, and does so for a failed run too.
    appSettings()->addTotalRowsProcessed(static_cast<qulonglong>(m_dataset.rowCount()));
    return !error;
}

bool TransformNode::hasWarnings() const
{
    // Must look at the same two sources as warningsText, or the node would show a warning state
    // without a text, or the reverse.
    return Node::hasWarnings() || (m_transform && m_transform->hasWarningMessages());
}

QString TransformNode::warningsText(bool skipEmpty) const
{
    // The node's own lines come before those of the transform.
    return joinedLines(m_warnings + (m_transform ? m_transform->warningMessages() : QStringList()),
                       skipEmpty);
}

bool TransformNode::hasInfo() const
{
    return Node::hasInfo() || (m_transform && m_transform->hasInfoMessages());
}

QString TransformNode::infoText(bool skipEmpty) const
{
    return joinedLines(m_info + (m_transform ? m_transform->infoMessages() : QStringList()), skipEmpty);
}

QVariantList TransformNode::comparisonValues() const
{
    // The list is compared by position: five values of the node, then one per parameter in the
    // transform's order, so 3 parameters give 8 values. Connections enter only as a count, so
    // swapping one input for another doesn't show in that value.
    QVariantList values {id(), alias(), comment(), connections(ConnectionDirection::All).size(),
                         static_cast<int>(m_status)};
    if (m_transform) {
        for (const Parameter *parameter : m_transform->parameters())
            values.append(parameter->value());
    }
    return values;
}

QString TransformNode::helpText() const
{
    return m_transform ? m_transform->description() : QString();
}

QString TransformNode::helpTopic() const
{
    return m_transform ? m_transform->identifier() : QString();
}

void TransformNode::applyPendingParameters()
{
    if (!m_transform)
        return;
    // Goes through every parameter, so text still waiting in any of them takes effect.
    for (Parameter *parameter : m_transform->parameters())
        parameter->applyPendingText();
}

void TransformNode::remapColumns(const QHash<int, int> &nodeIdMap)
{
    if (!m_transform)
        return;
    for (Parameter *parameter : m_transform->parameters())
        parameter->remapColumns(nodeIdMap);
}

KeyValueList TransformNode::descriptionItems(bool brief, bool withOptions) const
{
    KeyValueList items;
    // The brief form leaves out the connection counts, type and description. Options and result
    // don't depend on it: the first follow withOptions, the second appears once the node has been
    // processed.
    if (!brief) {
        items.append(makeSummaryItem(QStringLiteral("Connections in"),
                                     formatInteger(connections(ConnectionDirection::Incoming).size(), true)));
        items.append(makeSummaryItem(QStringLiteral("Connections out"),
                                     formatInteger(connections(ConnectionDirection::Outgoing).size(), true)));
        if (m_transform) {
            items.append(makeSummaryItem(QStringLiteral("Transform type"),
                                         transformCategoryName(m_transform->category(), false)));
            items.append(makeSummaryItem(QStringLiteral("Description"), m_transform->description()));
        }
    }
    if (withOptions)
        items += optionItems(brief);
    if (isProcessed())
        items.append(makeSummaryItem(QStringLiteral("Result"), statusText()));
    return items;
}

KeyValueList TransformNode::optionItems(bool compact) const
{
    Q_UNUSED(compact)
    KeyValueList items;
    if (!m_transform)
        return items;
    // Stays empty unless the transform hides its disabled parameters; otherwise they are listed
    // like the rest. States are matched to parameters by name.
    QSet<QString> disabled;
    if (m_transform->hidesDisabledParameters()) {
        for (const auto &state : m_transform->parameterEnabledStates()) {
            if (!state.second)
                disabled.insert(state.first);
        }
    }
    for (const Parameter *parameter : m_transform->parameters()) {
        // Labels are skipped because they only show text and hold no option to report.
        if (parameter->type() == ParameterType::Label || disabled.contains(parameter->name()))
            continue;
        items.append(makeSummaryItem(parameter->label(), parameter->summaryText()));
    }
    return items;
}

QString TransformNode::resultText() const
{
    return m_transform ? m_transform->resultText() : QString();
}

void TransformNode::updateFromUpstream(bool connectionAdded)
{
    // The order of the upstream nodes matters, as the transform receives them as a plain list. The
    // flag passes on whether the change was a new connection.
    if (m_transform)
        m_transform->bindParameters(asUpstreamNodes(upstreamNodes(true)), connectionAdded);
}

bool TransformNode::reorderInputs()
{
    return m_transform && m_transform->reorderInputs(asUpstreamNodes(upstreamNodes(true)));
}

bool TransformNode::hasMultipleInputs() const
{
    // Counts arrows, not items: two arrows from the same item make this true.
    return connections(ConnectionDirection::Incoming).size() > 1;
}

bool TransformNode::canCompareChanges() const
{
    return m_transform && m_transform->canCompareChanges();
}

bool TransformNode::hasVerifyResults() const
{
    return m_transform && m_transform->hasVerifyResults();
}

int TransformNode::columnParameterCount() const
{
    int count = 0;
    if (m_transform) {
        for (const Parameter *parameter : m_transform->parameters()) {
            // Counts parameters, not the columns chosen in them: one parameter that refers to
            // several columns adds 1.
            if (parameter->refersToColumns())
                ++count;
        }
    }
    return count;
}

void TransformNode::drawChangeIndicator(QPainter *painter, const QRectF &rect, int kind) const
{
    // The arrow takes the middle 60 percent of the badge: a badge from 0 to 10 gives edges at 2
    // and 8.
    const double left = rect.x() + 0.2 * rect.width();
    const double top = rect.y() + 0.2 * rect.height();
    const double width = 0.6 * rect.width();
    const double height = 0.6 * rect.height();
    const double right = left + width;
    const double bottom = top + height;

    QPointF points[3];
    switch (kind) {
    // The middle point is the tip, and y grows downwards. More rows therefore points up, fewer
    // rows down, more columns right and fewer columns left.
    case MoreRows:
        points[0] = {right, bottom};
        points[1] = {left + width / 2, top};
        points[2] = {left, bottom};
        break;
    case FewerRows:
        points[0] = {left, top};
        points[1] = {left + width / 2, bottom};
        points[2] = {right, top};
        break;
    case FewerColumns:
        points[0] = {right, top};
        points[1] = {left, top + height / 2};
        points[2] = {right, bottom};
        break;
    case MoreColumns:
        points[0] = {left, top};
        points[1] = {right, top + height / 2};
        points[2] = {left, bottom};
        break;
    default:
        // An unknown kind leaves before painter->save, so the painter's state stays balanced.
        return;
    }

    const bool grows = kind == MoreRows || kind == MoreColumns;
    QColor color;
    // Growth is cyan and shrinkage magenta. On a dark fill brighter shades are used, so the arrow
    // stands out from the box.
    if (isLightColor(fillColor(isEnabled())))
        color = QColor(grows ? Qt::darkCyan : Qt::darkMagenta);
    else
        color = grows ? QColor(0, 170, 170) : QColor(170, 0, 170);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(color, 1.5);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    // The polyline isn't closed, which makes an open arrow head instead of a triangle.
    painter->drawPolyline(points, 3);
    painter->restore();
}

void TransformNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base class paints first, so the change arrows end up on top of the box.
    Node::paint(painter, option, widget);
    if (status() != NodeStatus::UpToDate || !appSettings()->showChanges())
        return;
    const QList<Node *> inputs = upstreamNodes(true);
    if (inputs.isEmpty() || !inputs.first())
        return;
    // Only the first input is compared; with several inputs the arrows say nothing about the
    // others.
    const Dataset &before = inputs.first()->constDataset();
    const Dataset &after = constDataset();

    // -1 means no change in that direction, so the tests below rely on the kinds not being
    // negative.
    int columnKind = -1;
    if (after.columnCount() > before.columnCount())
        columnKind = MoreColumns;
    else if (after.columnCount() < before.columnCount())
        columnKind = FewerColumns;
    int rowKind = -1;
    if (after.rowCount() > before.rowCount())
        rowKind = MoreRows;
    else if (after.rowCount() < before.rowCount())
        rowKind = FewerRows;

    // Two changes use the outer badge places and a single one the middle place. Going from 5
    // columns and 100 rows to 6 and 80 draws more columns in place 0 and fewer rows in place 2;
    // with the rows unchanged, the column arrow moves to place 1.
    if (columnKind >= 0 && rowKind >= 0) {
        drawChangeIndicator(painter, badgeRect(0), columnKind);
        drawChangeIndicator(painter, badgeRect(2), rowKind);
    } else if (columnKind >= 0 || rowKind >= 0) {
        drawChangeIndicator(painter, badgeRect(1), columnKind >= 0 ? columnKind : rowKind);
    }
}
