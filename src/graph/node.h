#pragma once

#include "core/dataset.h"
#include "core/enums.h"

#include <QGraphicsObject>
#include <QList>

// The base of every item on the canvas: it carries the item's id, the dataset it
// produced last and its processing status. A QObject, so that parameters and other
// holders can guard a pointer to it.
class Node : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit Node(QGraphicsItem *parent = nullptr);
    ~Node() override;

    // The first field of the identities of the columns the item creates.
    virtual int id() const { return m_id; }
    // -1 takes the next number of the process-wide counter; any other number is stored.
    void setId(int id);

    virtual const Dataset &dataset() const { return m_dataset; }
    virtual NodeStatus status() const { return m_status; }
    virtual bool hasHeader() const { return m_dataset.hasHeader(); }
    virtual int columnCount() const { return dataset().columnCount(); }
    // The start items of the incoming connections; sorted by canvas position (x, then y).
    virtual QList<Node *> upstreamNodes(bool sorted) const;

protected:
    Dataset m_dataset;
    NodeStatus m_status = NodeStatus::NeedsUpdating;

private:
    int m_id = -1;
};
