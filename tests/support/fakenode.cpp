#include "fakenode.h"

#include <QRectF>

#include <algorithm>

FakeNode::FakeNode(const QStringList &columnNames, int rowCount, int id)
{
    if (id != -1)
        setId(id);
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
}

void FakeNode::clearData()
{
    m_dataset.clear();
}

void FakeNode::setHasHeader(bool hasHeader)
{
    m_hasHeader = hasHeader ? 1 : 0;
}

bool FakeNode::hasHeader() const
{
    return m_hasHeader == -1 ? Node::hasHeader() : m_hasHeader == 1;
}

QList<Node *> FakeNode::upstreamNodes(bool sorted) const
{
    if (!sorted)
        return m_upstream;
    QList<Node *> nodes = m_upstream;
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node *a, const Node *b) {
        return a->x() < b->x() || (a->x() == b->x() && a->y() < b->y());
    });
    return nodes;
}

QRectF FakeNode::boundingRect() const
{
    return QRectF(0, 0, 10, 10);
}

void FakeNode::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) { }
