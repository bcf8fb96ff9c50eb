#pragma once

#include "graph/node.h"

#include <QStringList>

#include <functional>

// A canvas item for tests: a dataset with stable column identities (this node's id and
// serials from 1), a status, a header flag and the upstream items it reports. It processes like
// a data item of its item type: its result is the first upstream item's dataset, or its own
// data when it has no upstream item.
class FakeNode : public Node
{
    Q_OBJECT

public:
    // The columns are named by columnNames; rows are filled with "r<row>c<column>". The item
    // starts up to date, as a transform item (item type 65538).
    explicit FakeNode(const QStringList &columnNames = {}, int rowCount = 0, int id = -1);
    ~FakeNode() override;

    // The dataset as given; its columns without identity get this node's.
    void setDataset(const Dataset &dataset);
    // Drops every column and row, as a missing input does.
    void clearData();
    using Node::setStatus;
    void setStatus(NodeStatus status) { m_status = status; }
    // Overrides the dataset's own header flag, as an input that has not read yet does.
    void setHasHeader(bool hasHeader);
    // Reported in place of the connected upstream items when not empty.
    void setUpstreamNodes(const QList<Node *> &nodes) { m_upstream = nodes; }
    void setItemType(int type) { m_type = type; }
    void setMaxInputs(int maxInputs) { m_maxInputs = maxInputs; }
    void addWarning(const QString &line) { m_warnings.append(line); }
    // Processing fails, leaving the item in Error.
    void setFails(bool fails) { m_fails = fails; }
    // Called inside the processing, before the result is taken.
    std::function<void(FakeNode *node)> onWork;
    int pendingParameterCalls = 0;

    int type() const override { return m_type; }
    bool hasHeader() const override;
    QList<Node *> upstreamNodes(bool sorted) const override;

    Node *clone() const override;
    QString name() const override;
    QString helpText() const override { return QString(); }
    QString helpTopic() const override { return QString(); }
    QString resultText() const override { return QString(); }
    KeyValueList descriptionItems(bool, bool) const override { return {}; }
    KeyValueList optionItems(bool) const override { return {}; }
    QColor outlineColor(bool) const override { return Qt::black; }
    QColor fillColor(bool) const override { return Qt::white; }
    QColor textColor(bool) const override { return Qt::black; }
    bool readyToProcess() const override;
    void process(bool processDownstream, bool releaseUpstream) override;
    void applyPendingParameters() override { ++pendingParameterCalls; }
    void remapColumns(const QHash<int, int> &) override { }
    int maxInputs() const override;
    int maxOutputs() const override;

    static Dataset makeDataset(const QStringList &columnNames, int rowCount);

private:
    bool work();

    Dataset m_source;
    QList<Node *> m_upstream;
    int m_hasHeader = -1; // -1: the dataset's own flag
    int m_type = TransformNodeType;
    int m_maxInputs = 2;
    bool m_fails = false;
};
