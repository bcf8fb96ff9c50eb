/*
 * Answers questions about the graph without changing it. The scene's own item list is the only
 * record of what exists: nodes() and connections() filter it afresh on each call, and the lookups
 * by kind, status, id, alias and file build on them. Results therefore come in stacking order
 * unless a method sorts them by position, as the search and the steps between root nodes do. Two
 * further jobs are counting the column options an edit could upset and listing the files under a
 * folder.
 */
#include "graphscene.h"

#include "core/numbers.h"
#include "core/paths.h"
#include "graph/connection.h"
#include "graph/inputnode.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QSet>

namespace {

// Keeps the order of nodes(); the cast also accepts classes derived from the kind asked for.
template<typename Kind>
QList<Kind *> nodesOfKind(const GraphScene *scene, bool selectedOnly)
{
    QList<Kind *> found;
    for (Node *node : scene->nodes(selectedOnly)) {
        if (auto *kind = qobject_cast<Kind *>(node))
            found.append(kind);
    }
    return found;
}

// An empty term is contained in any text, yet an empty list still gives false. findNodes() tests
// for the empty term itself for that reason.
bool anyContains(const QStringList &texts, const QString &term, Qt::CaseSensitivity cs)
{
    for (const QString &text : texts) {
        if (text.contains(term, cs))
            return true;
    }
    return false;
}

// Goes row by row and stops at the first hit; a term that is absent costs a look at each cell.
bool dataContains(const Node *node, const QString &term, Qt::CaseSensitivity cs)
{
    const Dataset &dataset = node->constDataset();
    for (int row = 0; row < dataset.rowCount(); ++row) {
        for (int column = 0; column < dataset.columnCount(); ++column) {
            if (dataset.cell(RowIndex(row), ColumnIndex(column)).contains(term, cs))
                return true;
        }
    }
    return false;
}

// Gathers into paths; the canonical paths of the folders entered guard against linked folders
// that lead back up the tree.
void gatherFiles(const QString &folder, int limit, bool &limitExceeded, QSet<QString> &entered,
                 QStringList &paths)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has an empty canonical path and adds nothing.
    if (canonical.isEmpty() || entered.contains(canonical))
        return;
    entered.insert(canonical);
    // Files come before subfolders, each group by name, so a folder's own files are listed ahead
    // of those deeper down.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            gatherFiles(entry.absoluteFilePath(), limit, limitExceeded, entered, paths);
        else
            paths.append(entry.absoluteFilePath());
        // Tested after each entry, so the list can end one over the limit: with a limit of 2 and
        // files a, b and c, c makes the size 3, sets the flag and stays in the list. The size
        // stays above the limit, so each calling level returns as well.
        if (paths.size() > limit) {
            limitExceeded = true;
            return;
        }
        if (limitExceeded)
            return;
    }
}

} // namespace

// items() lists the topmost item first, and that order is kept. Items that are not graphics
// objects give null and drop out.
QList<Node *> GraphScene::nodes(bool selectedOnly) const
{
    QList<Node *> found;
    for (QGraphicsItem *item : items()) {
        auto *node = qobject_cast<Node *>(item->toGraphicsObject());
        if (node && (!selectedOnly || node->isSelected()))
            found.append(node);
    }
    return found;
}

QList<InputNode *> GraphScene::inputNodes(bool selectedOnly) const
{
    return nodesOfKind<InputNode>(this, selectedOnly);
}

QList<TransformNode *> GraphScene::transformNodes(bool selectedOnly) const
{
    return nodesOfKind<TransformNode>(this, selectedOnly);
}

QList<OutputNode *> GraphScene::outputNodes(bool selectedOnly) const
{
    return nodesOfKind<OutputNode>(this, selectedOnly);
}

QList<NoteNode *> GraphScene::noteNodes(bool selectedOnly) const
{
    return nodesOfKind<NoteNode>(this, selectedOnly);
}

QList<Node *> GraphScene::nodesWithStatus(NodeStatus status, bool selectedOnly) const
{
    QList<Node *> found;
    for (Node *node : nodes(selectedOnly)) {
        if (node->status() == status)
            found.append(node);
    }
    return found;
}

// Casts from the graphics item itself, unlike nodes(), which goes by way of the graphics object.
QList<Connection *> GraphScene::connections(bool selectedOnly) const
{
    QList<Connection *> found;
    for (QGraphicsItem *item : items()) {
        if (auto *connection = dynamic_cast<Connection *>(item)) {
            if (!selectedOnly || connection->isSelected())
                found.append(connection);
        }
    }
    return found;
}

// Should two nodes share an id, the topmost one is returned.
Node *GraphScene::nodeById(int id) const
{
    for (Node *node : nodes()) {
        if (node->id() == id)
            return node;
    }
    return nullptr;
}

OutputNode *GraphScene::outputNodeById(int id) const
{
    for (OutputNode *output : outputNodes()) {
        if (output->id() == id)
            return output;
    }
    return nullptr;
}

// Returns a list because nothing here makes an alias unique. An empty alias finds the inputs that
// have none.
QList<InputNode *> GraphScene::inputNodesWithAlias(const QString &alias) const
{
    QList<InputNode *> found;
    for (InputNode *input : inputNodes()) {
        if (input->alias() == alias)
            found.append(input);
    }
    return found;
}

// Compares the paths first and then what they lead to, so an input reached through a symbolic link
// is recognised too. A missing file has an empty canonical path; without the test for that, two
// different missing files would count as the same.
bool GraphScene::hasInputFile(const QString &path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (InputNode *input : inputNodes()) {
        const QString inputPath = input->pathText(false);
        if (inputPath.isEmpty())
            continue;
        if (isSameFile(inputPath, path))
            return true;
        if (!canonical.isEmpty() && QFileInfo(inputPath).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

// Inputs come first, then outputs. Clipboard nodes and unset paths are left out, and so are
// outputs that do not write a single file, as their path does not stand for one file.
QStringList GraphScene::dataFilePaths() const
{
    QStringList paths;
    for (InputNode *input : inputNodes()) {
        const QString path = input->pathText(false);
        if (input->isFile() && !path.isEmpty())
            paths.append(path);
    }
    for (OutputNode *output : outputNodes()) {
        const QString path = output->pathText(false);
        if (output->isFile() && output->singleOrMulti() == OutputFiles::SingleFile && !path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// A node with no connections at all is a root too, whatever its kind.
QList<Node *> GraphScene::rootNodes() const
{
    QList<Node *> roots;
    for (Node *node : nodes()) {
        if (node->upstreamNodes(false).isEmpty())
            roots.append(node);
    }
    return roots;
}

QRectF GraphScene::nodesBoundingRect() const
{
    // Starts as a null rectangle, which united() ignores, so the origin is not drawn into the
    // bounds. With no nodes the result stays null.
    QRectF bounds;
    for (Node *node : nodes())
        bounds = bounds.united(node->mapRectToScene(node->boundingRect()));
    return bounds;
}

// Leaves out whatever could not take a connection: the node itself, nodes above it, which would
// close a loop, nodes it already feeds and nodes whose inputs are full. With A to B to C, drawing
// from C offers neither A nor B, and drawing from A offers C only if it has an input free.
QList<Node *> GraphScene::connectableTargets(Node *from) const
{
    QList<Node *> targets;
    if (!from)
        return targets;
    const QSet<Node *> ancestors = from->allUpstreamNodes(false);
    for (Node *node : nodes()) {
        if (node == from || ancestors.contains(node) || node->isConnectedFrom(from))
            continue;
        if (node->connections(ConnectionDirection::Incoming).size() < node->maxInputs())
            targets.append(node);
    }
    return targets;
}

// Filters by node kind first, then tests the terms against the fields switched on. A term matches
// when any one of those fields contains it, so with matchAll two terms may be found in different
// fields of the same node. The cheap fields are tried before the data, which may be large.
QList<Node *> GraphScene::findNodes(const QStringList &terms, bool matchAll, bool names, bool comments,
                                    bool optionValues, bool ids, bool columnNames, bool data, bool inputs,
                                    bool transforms, bool outputs, bool notes, Qt::CaseSensitivity cs) const
{
    QList<Node *> found;
    for (Node *node : nodes()) {
        const int type = node->type();
        if (!((inputs && type == InputNodeType) || (transforms && type == TransformNodeType)
              || (outputs && type == OutputNodeType) || (notes && type == NoteNodeType)))
            continue;
        const auto matches = [&](const QString &term) {
            if (names && node->name().contains(term, cs))
                return true;
            // Looks for the term within the digits, so 1 finds node 1 and also node 21.
            if (ids && formatInteger(node->id()).contains(term, Qt::CaseSensitive))
                return true;
            if (comments && node->comment().contains(term, cs))
                return true;
            if (optionValues && anyContains(node->optionsText(false), term, cs))
                return true;
            // An empty term matches here even when the node has no columns; the data test below
            // does the same for a node with no cells.
            if (columnNames && (term.isEmpty() || anyContains(node->constDataset().headers(), term, cs)))
                return true;
            if (data && (term.isEmpty() || dataContains(node, term, cs)))
                return true;
            return false;
        };
        // The starting value is the answer when there are no terms: matchAll then takes each node
        // of the wanted kinds, and otherwise none is taken. The loop stops at the first term that
        // settles the matter, a miss with matchAll or a hit without it.
        bool joins = matchAll;
        for (const QString &term : terms) {
            const bool match = matches(term);
            if (matchAll && !match) {
                joins = false;
                break;
            }
            if (!matchAll && match) {
                joins = true;
                break;
            }
        }
        if (joins)
            found.append(node);
    }
    sortNodesByPosition(found);
    return found;
}

// Collects the transforms below the selected connections and nodes, then adds up their column
// parameters. The set matters: a transform reached by two routes, such as from a selected node and
// a selected connection, is counted once. The result is a number of parameters, not of nodes.
int GraphScene::columnOptionsAtRisk(bool includeSelected) const
{
    QSet<TransformNode *> atRisk;
    const auto consider = [&](Node *node) {
        auto *transformNode = qobject_cast<TransformNode *>(node);
        if (transformNode && (includeSelected || !transformNode->isSelected()))
            atRisk.insert(transformNode);
    };
    for (Connection *connection : connections(true)) {
        // A connection that ends in another kind of node is not followed.
        if (Node *end = connection->end(); end && end->type() == TransformNodeType) {
            for (Node *node : end->allDownstreamNodes(true))
                consider(node);
        }
    }
    for (Node *selected : nodes(true)) {
        for (Node *node : selected->allDownstreamNodes(includeSelected))
            consider(node);
    }
    int count = 0;
    for (const TransformNode *transformNode : qAsConst(atRisk))
        count += transformNode->columnParameterCount();
    return count;
}

// The flag goes both in and out. A caller can pass the same one for several folders: once it is
// set, further calls return an empty list at once. The limit itself applies to each call alone, as
// does the record of folders entered.
QStringList GraphScene::filesInFolder(const QString &folder, int limit, bool &limitExceeded) const
{
    QStringList paths;
    if (limitExceeded)
        return paths;
    QSet<QString> entered;
    gatherFiles(folder, limit, limitExceeded, entered, paths);
    return paths;
}

QGraphicsView *GraphScene::graphPane() const
{
    // The canvas view's class belongs to the user-interface layer above: it is known here by name.
    const QList<QGraphicsView *> shown = views();
    // Only the first view counts; the result is null when the scene has no view or that view is of
    // another class.
    return !shown.isEmpty() && shown.first()->inherits("GraphPane") ? shown.first() : nullptr;
}

// A node with something upstream steps among its siblings; a root steps among the roots in order
// of position. The steps do not wrap round, so the first root has no previous node.
Node *GraphScene::previousNode(Node *node) const
{
    if (!node)
        return nullptr;
    if (!node->upstreamNodes(false).isEmpty())
        return node->previousSibling();
    QList<Node *> roots = rootNodes();
    if (roots.size() < 2)
        return nullptr;
    sortNodesByPosition(roots);
    const int index = roots.indexOf(node);
    // indexOf() gives -1 for a node that is not in the scene, and this test rejects that along
    // with 0.
    return index > 0 ? roots.at(index - 1) : nullptr;
}

Node *GraphScene::nextNode(Node *node) const
{
    if (!node)
        return nullptr;
    if (!node->upstreamNodes(false).isEmpty())
        return node->nextSibling();
    QList<Node *> roots = rootNodes();
    if (roots.size() < 2)
        return nullptr;
    sortNodesByPosition(roots);
    const int index = roots.indexOf(node);
    // The lower bound matters here: -1 for an unknown node would otherwise become 0 and return the
    // first root.
    return index >= 0 && index + 1 < roots.size() ? roots.at(index + 1) : nullptr;
}
