/*
 * A graph node whose table, type and failure a test can choose, run through the processing frame
 * of Node. process picks the frame's steps by type and hands over work, which calls the test's
 * hook and then takes the first upstream table, or the node's own source when nothing feeds it.
 */
#include "fakenode.h"

#include <limits>

FakeNode::FakeNode(const QStringList &columnNames, int rowCount, int id)
    : Node(id)
{
    setDataset(makeDataset(columnNames, rowCount));
    m_status = NodeStatus::UpToDate;
}

FakeNode::~FakeNode() = default;

Dataset FakeNode::makeDataset(const QStringList &columnNames, int rowCount)
{
    Dataset dataset;
    if (columnNames.isEmpty())
        return dataset;
    dataset.setColumnCount(columnNames.size());
    dataset.setHeader(columnNames);
    // Cells name their place, counted from 1: two columns and one row give r1c1 and r1c2.
    for (int r = 1; r <= rowCount; ++r) {
        QStringList row;
        for (int c = 1; c <= columnNames.size(); ++c)
            row.append(QStringLiteral("r%1c%2").arg(r).arg(c));
        dataset.appendRow(row, true);
    }
    return dataset;
}

void FakeNode::setDataset(const Dataset &dataset)
{
    m_dataset = dataset;
    m_dataset.assignNewColumnIds(id());
    // Copied after the ids are assigned, so that a run which refills the table from the source
    // brings the same column ids back.
    m_source = m_dataset;
}

void FakeNode::clearData()
{
    m_dataset.clear();
    m_source.clear();
}

void FakeNode::setHasHeader(bool hasHeader)
{
    m_hasHeader = hasHeader ? 1 : 0;
}

bool FakeNode::hasHeader() const
{
    // At -1 the answer is left to Node; setHasHeader replaces it with a fixed one.
    return m_hasHeader == -1 ? Node::hasHeader() : m_hasHeader == 1;
}

QList<Node *> FakeNode::upstreamNodes(bool sorted) const
{
    if (m_upstream.isEmpty())
        return Node::upstreamNodes(sorted);
    QList<Node *> nodes = m_upstream;
    if (sorted)
        sortNodesByPosition(nodes);
    return nodes;
}

Node *FakeNode::clone() const
{
    // The copy starts with an empty table and gets only the source, so its table stays empty until
    // it is processed. The onWork hook is not carried over.
    auto *copy = new FakeNode({}, 0, id());
    copy->m_source = m_source;
    copy->m_type = m_type;
    copy->m_maxInputs = m_maxInputs;
    copy->setObjectName(objectName());
    copy->setPos(pos());
    return copy;
}

QString FakeNode::name() const
{
    return objectName().isEmpty() ? QStringLiteral("Fake") : objectName();
}

bool FakeNode::readyToProcess() const
{
    return m_type == InputNodeType || allUpstreamUpToDate();
}

int FakeNode::maxInputs() const
{
    switch (m_type) {
    case InputNodeType:
        return 0;
    case OutputNodeType:
        return 1;
    default:
        return m_maxInputs;
    }
}

int FakeNode::maxOutputs() const
{
    return m_type == OutputNodeType ? 0 : std::numeric_limits<int>::max();
}

void FakeNode::process(bool processDownstream, bool releaseUpstream)
{
    FrameSteps steps;
    switch (m_type) {
    case InputNodeType:
        steps = ApplyDownstreamPendingParameters | ContinueUnlessError;
        break;
    case OutputNodeType:
        steps = ApplyOwnPendingParameters | ReleaseUpstream;
        break;
    default:
        steps = ApplyOwnPendingParameters | ApplyDownstreamPendingParameters | ReleaseUpstream;
        break;
    }
    processFrame(processDownstream, releaseUpstream, steps, [this] { return work(); });
}

bool FakeNode::work()
{
    // The hook runs before the table is replaced, so it still sees the previous content; the table
    // is then filled even when the run reports failure.
    if (onWork)
        onWork(this);
    const QList<Node *> upstream = upstreamNodes(true);
    m_dataset = upstream.isEmpty() ? m_source : upstream.first()->constDataset();
    return !m_fails;
}
