#pragma once

#include "graph/node.h"

#include <QStringList>

// A canvas item for tests: a dataset with stable column identities (this node's id and
// serials from 1), a status, a header flag and the upstream items it reports.
class FakeNode : public Node
{
    Q_OBJECT

public:
    // The columns are named by columnNames; rows are filled with "r<row>c<column>".
    explicit FakeNode(const QStringList &columnNames = {}, int rowCount = 0, int id = -1);
    ~FakeNode() override;

    // The dataset as given; its columns without identity get this node's.
    void setDataset(const Dataset &dataset);
    // Drops every column and row, as a missing input does.
    void clearData();
    void setStatus(NodeStatus status) { m_status = status; }
    // Overrides the dataset's own header flag, as an input that has not read yet does.
    void setHasHeader(bool hasHeader);
    void setUpstreamNodes(const QList<Node *> &nodes) { m_upstream = nodes; }

    bool hasHeader() const override;
    QList<Node *> upstreamNodes(bool sorted) const override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static Dataset makeDataset(const QStringList &columnNames, int rowCount);

private:
    QList<Node *> m_upstream;
    int m_hasHeader = -1; // -1: the dataset's own flag
};
