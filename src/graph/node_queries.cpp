/*
 * Answers questions about a node's place in the graph by reading its connections afresh on each
 * call, with nothing cached. The neighbour lists come from nodesAtOtherEnd, and reachable repeats
 * them to build the full upstream and downstream sets. Siblings combine one step up with one step
 * down, then rely on position order to tell previous from next. Results hold pointers to the
 * graph's own nodes, not copies.
 */
#include "node.h"

#include "graph/connection.h"
#include "graph/graphscene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Coordinates are read once per node, so the sort compares fixed values instead of calling x() and
// y() each time.
struct PlacedNode
{
    Node *node;
    double x;
    double y;
};

// The band comparisons are not transitive, so only a stable sort stays within bounds.
template<typename Before>
void sortByPlace(QList<Node *> &nodes, Before before)
{
    if (nodes.size() < 2)
        return;
    std::vector<PlacedNode> placed;
    placed.reserve(size_t(nodes.size()));
    for (Node *node : nodes)
        placed.push_back({node, node->x(), node->y()});
    std::stable_sort(placed.begin(), placed.end(), before);
    for (int i = 0; i < nodes.size(); ++i)
        nodes[i] = placed[size_t(i)].node;
}

enum class Walk { Upstream, Downstream };

QList<Node *> neighbours(const Node *node, Walk walk)
{
    return walk == Walk::Upstream ? node->upstreamNodes(false) : node->downstreamNodes(false);
}

// Every node reached from start in the direction of the walk, start itself not included
// unless a path leads back to it.
QSet<Node *> reachable(const Node *start, Walk walk)
{
    QSet<Node *> found;
    QList<const Node *> work {start};
    while (!work.isEmpty()) {
        const Node *node = work.takeLast();
        for (Node *next : neighbours(node, walk)) {
            // The set doubles as the visited mark: a node is queued only when first found, so the
            // walk ends even on a cycle.
            if (!found.contains(next)) {
                found.insert(next);
                work.append(next);
            }
        }
    }
    return found;
}

QSet<Node *> ofType(const QSet<Node *> &nodes, int type)
{
    QSet<Node *> matching;
    for (Node *node : nodes) {
        if (node->type() == type)
            matching.insert(node);
    }
    return matching;
}

} // namespace

void sortNodesByPosition(QList<Node *> &nodes)
{
    sortByPlace(nodes, [](const PlacedNode &a, const PlacedNode &b) {
        // Less than 1.0 apart in y counts as one row, ordered by x. With y at 10.0, 10.6 and 11.2,
        // the first two share a row and so do the last two, but the first and third do not.
        return std::abs(a.y - b.y) < 1.0 ? a.x < b.x : a.y < b.y;
    });
}

void sortNodesByX(QList<Node *> &nodes)
{
    sortByPlace(nodes, [](const PlacedNode &a, const PlacedNode &b) {
        return std::abs(a.x - b.x) < 1.0 ? a.y < b.y : a.x < b.x;
    });
}

void sortNodesByYOnly(QList<Node *> &nodes)
{
    // Nodes with equal y keep the order they came in, because the sort is stable.
    sortByPlace(nodes, [](const PlacedNode &a, const PlacedNode &b) { return a.y < b.y; });
}

QList<Node *> Node::nodesAtOtherEnd(ConnectionDirection direction, bool sorted) const
{
    const bool incoming = direction == ConnectionDirection::Incoming;
    QList<Node *> nodes;
    for (const Connection *connection : m_connections) {
        Node *near = incoming ? connection->end() : connection->start();
        Node *far = incoming ? connection->start() : connection->end();
        // A connection without a far end is skipped. Two connections to the same node list it
        // twice.
        if (near == this && far)
            nodes.append(far);
    }
    if (sorted)
        sortNodesByPosition(nodes);
    return nodes;
}

QList<Node *> Node::upstreamNodes(bool sorted) const
{
    return nodesAtOtherEnd(ConnectionDirection::Incoming, sorted);
}

QList<Node *> Node::downstreamNodes(bool sorted) const
{
    return nodesAtOtherEnd(ConnectionDirection::Outgoing, sorted);
}

// Nodes that share at least one direct upstream node, each listed once. Without an upstream node
// the list is empty, even with includeSelf.
QList<Node *> Node::siblingNodes(bool includeSelf) const
{
    QList<Node *> siblings;
    for (const Node *upstream : upstreamNodes(false)) {
        for (Node *node : upstream->downstreamNodes(false)) {
            if ((node == this && !includeSelf) || siblings.contains(node))
                continue;
            siblings.append(node);
        }
    }
    return siblings;
}

Node *Node::previousSibling() const
{
    QList<Node *> siblings = siblingNodes(true);
    sortNodesByPosition(siblings);
    const int index = siblings.indexOf(const_cast<Node *>(this));
    return index > 0 ? siblings.at(index - 1) : nullptr;
}

Node *Node::nextSibling() const
{
    QList<Node *> siblings = siblingNodes(true);
    sortNodesByPosition(siblings);
    const int index = siblings.indexOf(const_cast<Node *>(this));
    // The index >= 0 test matters: a missing node has index -1, which would otherwise pass the
    // range check and return the first sibling.
    return index >= 0 && index + 1 < siblings.size() ? siblings.at(index + 1) : nullptr;
}

QSet<Node *> Node::upstreamNodeSet() const
{
    return allUpstreamNodes(false);
}

QSet<Node *> Node::allUpstreamNodes(bool includeSelf) const
{
    QSet<Node *> nodes = reachable(this, Walk::Upstream);
    if (includeSelf)
        nodes.insert(const_cast<Node *>(this));
    return nodes;
}

QSet<Node *> Node::allUpstreamNodesOfType(int type, bool includeSelf) const
{
    return ofType(allUpstreamNodes(includeSelf), type);
}

QSet<Node *> Node::allDownstreamNodes(bool includeSelf) const
{
    QSet<Node *> nodes = reachable(this, Walk::Downstream);
    if (includeSelf)
        nodes.insert(const_cast<Node *>(this));
    return nodes;
}

QSet<Node *> Node::allDownstreamNodesOfType(int type, bool includeSelf) const
{
    return ofType(allDownstreamNodes(includeSelf), type);
}

// Searches upwards from the given node, so a node counts as upstream of itself only when it lies
// on a cycle.
bool Node::isUpstreamOf(const Node *node) const
{
    return node && reachable(node, Walk::Upstream).contains(const_cast<Node *>(this));
}

bool Node::isConnectedFrom(const Node *node) const
{
    if (!node)
        return false;
    for (const Connection *connection : node->connections(ConnectionDirection::Outgoing)) {
        if (connection->end() == this)
            return true;
    }
    return false;
}

// Length of the longest path from a source: no upstream gives 0, upstream depths of 0 and 2 give
// 3. The recursion keeps no visited set, so it requires an acyclic graph.
int Node::depth() const
{
    int deepest = -1;
    for (const Node *upstream : upstreamNodes(false))
        deepest = std::max(deepest, upstream->depth());
    return deepest + 1;
}

bool Node::canAddDownstreamConnection() const
{
    // The output limit is tested first, so a full node never asks the scene for targets.
    if (connections(ConnectionDirection::Outgoing).size() >= maxOutputs())
        return false;
    const GraphScene *scene = graphScene();
    return scene && !scene->connectableTargets(const_cast<Node *>(this)).isEmpty();
}

bool Node::isDataItem() const
{
    const int itemType = type();
    return itemType == InputNodeType || itemType == TransformNodeType || itemType == OutputNodeType;
}
