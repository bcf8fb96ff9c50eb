#include "node.h"

namespace {

int nextNodeId = 1;

} // namespace

Node::Node(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setId(-1);
}

Node::~Node() = default;

void Node::setId(int id)
{
    m_id = id == -1 ? nextNodeId++ : id;
}

QList<Node *> Node::upstreamNodes(bool sorted) const
{
    return {};
}
