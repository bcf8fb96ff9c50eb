/*
 * Checks GraphScene without a view: what drawing, deleting and clearing do to arrows, statuses and
 * column options, and what its lists, lookups, folder scans and colours return. Most tests build a
 * SceneGraph from a layout text and an edge text, call the scene's methods directly and read the
 * outcome back; a few use a bare GraphScene. Tests that delete the selection or add an arrow make
 * a FakeShell before the graph, which sets auto-run and records undo hints and steps. A drawing
 * runs from startConnecting to addConnection or endConnecting, and several tests interrupt it.
 */
#include "fakeshell.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/overlays.h"
#include "graph/transformnode.h"
#include "services/colors.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QGraphicsSceneHoverEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A scheme with the given selection colour.
class SelectionColors : public Colors
{
public:
    explicit SelectionColors(const QColor &selection)
        : m_selection(selection)
    { }
    // An invalid colour is handed on as it is, which lets a test see what the scene falls back to.
    // The other roles come from the base scheme.
    QColor color(ColourRole role) const override
    {
        return role == ColourRole::Selection ? m_selection : Colors::color(role);
    }

private:
    QColor m_selection;
};

// Every role in one colour, far from the scheme's.
class PaintedColors : public Colors
{
public:
    QColor color(ColourRole) const override { return QColor(1, 2, 3); }
};

// Creates an empty file, or empties one that exists; it is closed on return. The result is false
// when the file cannot be opened, for instance because its folder does not exist, so callers
// verify it.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class TestGraphSceneModel : public QObject
{
    Q_OBJECT

private slots:
    void sceneRectFollowsItems();
    void dataItemColoursFollowTheirGraph_data();
    void dataItemColoursFollowTheirGraph();
    void connectingShowsGuideAndFixesStart();
    void addConnectionWithoutDrawingChangesNothing();
    void addConnectionIntoTransform_data();
    void addConnectionIntoTransform();
    void deleteSelection_data();
    void deleteSelection();
    void deleteBridgeRebindsColumnOptions();
    void deleteBridgeOntoExistingArrowKeepsOptionsBound();
    void deletingTheItemBeingConnectedFromEndsConnecting();
    void connectFromSelectedNeedsAnItemWithRoom_data();
    void connectFromSelectedNeedsAnItemWithRoom();
    void deletingAHoveredArrowClearsTheHighlight();
    void arrowsFollowAMovedItem();
    void deletingArrowsWithoutViewShowsNoTip();
    void clearEmitsNothing();
    void itemLists();
    void collisions();
    void upToDateSelections_data();
    void upToDateSelections();
    void lookups();
    void connectableTargets_data();
    void connectableTargets();
    void rootNeighbours();
    void findNodesById();
    void columnOptionsAtRisk();
    void filesInFolderStopsPastLimit();
    void filesInFolderOrder();
    void filesInFolderSurvivesLinkLoops();
    void highlightColorFallsBackToPalette();
};

void TestGraphSceneModel::sceneRectFollowsItems()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 300", "A>T T>B");
    graph.scene->updateSceneRect();
    // Items are 180 by 90 and the margin is 45 on each side. B at (480, 300) reaches to (660,
    // 390), which gives the width 660 + 90 and the height 390 + 90.
    QCOMPARE(graph.scene->sceneRect(), QRectF(-45, -45, 660 + 90, 390 + 90));

    graph.select("B");
    graph.scene->deleteSelection();
    // With B gone, T reaches furthest right, to 240 + 180 = 420, and one row of height 90 is left.
    // No call of updateSceneRect is made here, so the deletion has to shrink the rectangle itself.
    QCOMPARE(graph.scene->sceneRect(), QRectF(-45, -45, 420 + 90, 90 + 90));
}

// Follows one drawing from start to end: what startConnecting sets up, endConnecting must take
// down again, without adding an arrow.
void TestGraphSceneModel::connectingShowsGuideAndFixesStart()
{
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0", "T>B");
    // Set explicitly, so that losing the flag during the drawing and getting it back afterwards
    // can both be seen.
    graph.node("A")->setFlag(QGraphicsItem::ItemIsMovable, true);
    // Gives startConnecting a selection to clear.
    graph.select("T");

    graph.scene->startConnecting(graph.node("A"));
    ConnectionGuide *guide = graph.scene->connectionGuide();
    QVERIFY(guide);
    QVERIFY(graph.scene->isConnecting());
    QCOMPARE(guide->scene(), graph.scene);
    // The guide starts at the middle of A's right edge: x is the width of 180 and y half the
    // height of 90.
    QCOMPARE(guide->line().p1(), QPointF(180, 45));
    QCOMPARE(guide->pen().color(), graph.scene->color(ColourRole::Arrow, true));
    // The guide is drawn 2 wider than a finished arrow.
    QCOMPARE(guide->pen().widthF(), graph.scene->connectionThickness() + 2.0);
    // A must not move while the guide starts from it, or the fixed start point would no longer lie
    // on its edge.
    QVERIFY(!(graph.node("A")->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(graph.scene->selectedItems().isEmpty());
    // Only the transform has room for the arrow; the output is full.
    QVERIFY(graph.node("T")->connectToOverlay());
    QVERIFY(!graph.node("B")->connectToOverlay());
    QVERIFY(!graph.node("A")->connectToOverlay());

    graph.scene->endConnecting();
    QVERIFY(!graph.node("T")->connectToOverlay());
    QVERIFY(!graph.scene->connectionGuide());
    QVERIFY(!graph.scene->isConnecting());
    QVERIFY(graph.node("A")->flags() & QGraphicsItem::ItemIsMovable);
}

// Covers the two ways in which addConnection has too little to go on: a target without a drawing,
// and a drawing without a target. Neither may add an arrow or leave an undo step behind.
void TestGraphSceneModel::addConnectionWithoutDrawingChangesNothing()
{
    FakeShell shell;
    SceneGraph graph("A i 0 0; T t 240 0");
    graph.scene->addConnection(graph.node("T"));
    graph.scene->startConnecting(graph.node("A"));
    graph.scene->addConnection(nullptr);
    QVERIFY(graph.scene->connections().isEmpty());
    QVERIFY(shell.undoHints.isEmpty());
    QCOMPARE(shell.finishedUndoSteps, 0);
}

// T and B start up to date and lose that through the new arrow. With auto-run on they are run
// again before the call returns, so no N is left to see.
void TestGraphSceneModel::addConnectionIntoTransform_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("statuses");
    QTest::newRow("auto-run off") << false << "A:U B:N T:N";
    QTest::newRow("auto-run on") << true << "A:U B:U T:U";
}

void TestGraphSceneModel::addConnectionIntoTransform()
{
    QFETCH(bool, autoRun);
    QFETCH(QString, statuses);
    FakeShell shell;
    shell.autoRun = autoRun;
    // t2 gives T two column options, which the loop over its parameters checks.
    SceneGraph graph("A i 0 0; T t2 240 0; B o 480 0", "T>B");
    // Set by hand, so the test needs no run and any change of status comes from the new arrow.
    graph.setStatuses("A:U T:U B:U");
    qRegisterMetaType<TransformNode *>();
    QSignalSpy parametersChanged(graph.scene, &GraphScene::nodeParametersChanged);

    graph.scene->startConnecting(graph.node("A"));
    graph.scene->addConnection(graph.node("T"));

    QCOMPARE(graph.edges(), QStringLiteral("A>T T>B"));
    QVERIFY(!graph.scene->isConnecting());
    // The transform that gained an input is reported once; B, which is only affected through it,
    // is not.
    QCOMPARE(parametersChanged.size(), 1);
    QCOMPARE(parametersChanged.first().first().value<TransformNode *>(), graph.transformNode("T"));
    // The options had no input to refer to until now, so the new arrow must bind each of them to
    // A.
    for (const Parameter *parameter : graph.transformNode("T")->transform()->parameters())
        QCOMPARE(parameter->node(), graph.node("A"));
    QCOMPARE(shell.undoHints, QStringList {"add connection"});
    // Exactly one undo step, so one undo takes back the arrow together with its effects.
    QCOMPARE(shell.finishedUndoSteps, 1);
    QCOMPARE(graph.statuses(), statuses);
}

// Deleting an item that has a single input joins that input to each item it fed. Nothing is
// bridged when the item had two inputs, or when its input or the item it fed is deleted too.
void TestGraphSceneModel::deleteSelection_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QString>("remainingEdges");

    const QString chain = "A i 0 0; T t 240 0; B o 480 0";
    // T goes, and its input A takes over its place in front of B.
    QTest::newRow("transform bridged") << chain << "A>T T>B"
                                       << "T"
                                       << "A B"
                                       << "A>B";
    QTest::newRow("downstream selected too") << chain << "A>T T>B"
                                             << "T B"
                                             << "A"
                                             << "";
    // A would be the start of the bridge but is deleted as well, so B is left with no input.
    QTest::newRow("upstream selected") << chain << "A>T T>B"
                                       << "A T"
                                       << "B"
                                       << "";
    // With A and C both feeding T, no single item could take its place, so B is left unconnected.
    QTest::newRow("two inputs, no bridge") << "A i 0 0; C i 0 120; T t* 240 0; B o 480 0"
                                           << "A>T C>T T>B"
                                           << "T"
                                           << "A B C"
                                           << "";
    QTest::newRow("bridge to every output") << "A i 0 0; T t 240 0; B o 480 0; D o 480 120"
                                            << "A>T T>B T>D"
                                            << "T"
                                            << "A B D"
                                            << "A>B A>D";
    // The bridge A>B would double an arrow that is already there, so the edges hold it only once.
    QTest::newRow("existing arrow kept once") << "A i 0 0; T t 240 0; B t* 480 0"
                                              << "A>T T>B A>B"
                                              << "T"
                                              << "A B"
                                              << "A>B";
    // Deleting an arrow deletes no item. T loses its input, and B goes stale below it though T>B
    // stays.
    QTest::newRow("arrow only") << chain << "A>T T>B"
                                << "A>T"
                                << "A B T"
                                << "T>B";
}

void TestGraphSceneModel::deleteSelection()
{
    QFETCH(QString, layout);
    QFETCH(QString, edges);
    QFETCH(QString, selection);
    QFETCH(QString, remaining);
    QFETCH(QString, remainingEdges);
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph(layout, edges);
    // All start up to date, so NeedsUpdating found later comes from the deletion.
    for (Node *node : graph.scene->nodes())
        node->setStatus(NodeStatus::UpToDate, false);
    QSignalSpy deleted(graph.scene, &GraphScene::nodesDeleted);

    graph.select(selection);
    graph.scene->deleteSelection();

    QStringList names = SceneGraph::names(graph.scene->nodes());
    names.sort();
    QCOMPARE(names.join(' '), remaining);
    QCOMPARE(graph.edges(), remainingEdges);
    // Sent once per deletion, however many items went, and also in the row that removes an arrow
    // only.
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(shell.undoHints, QStringList {"delete"});
    QCOMPARE(shell.finishedUndoSteps, 1);
    // Whatever lost an input needs updating.
    for (const Node *node : graph.scene->nodes()) {
        // B loses or changes its input, directly or further up, in each row that keeps it. The row
        // that deletes B passes through this loop without a match.
        if (node->objectName() == QLatin1String("B"))
            QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
    }
}

// The arrow drawn from A to B in place of T must also take B's column options along, as they would
// otherwise refer to an item that no longer exists.
void TestGraphSceneModel::deleteBridgeRebindsColumnOptions()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t1 240 0; B t2 480 0", "A>T T>B");
    // The options belong to B, which stays, so these pointers remain valid across the deletion.
    const QList<Parameter *> options = graph.transformNode("B")->transform()->parameters();
    QCOMPARE(options.size(), 2);
    // The edge T>B has bound the options to T, which is what the deletion has to change.
    QCOMPARE(options.first()->node(), graph.node("T"));
    Node *a = graph.node("A");

    graph.select("T");
    graph.scene->deleteSelection();

    QCOMPARE(graph.edges(), QStringLiteral("A>B"));
    for (const Parameter *option : options)
        QCOMPARE(option->node(), a);
}

// No new arrow is made here because A>B exists already. The option bound to T must still move to
// A, so rebinding cannot depend on adding an arrow.
void TestGraphSceneModel::deleteBridgeOntoExistingArrowKeepsOptionsBound()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t1 240 0; B t2* 480 0", "A>T T>B A>B");
    const QList<Parameter *> options = graph.transformNode("B")->transform()->parameters();
    // One option for each of B's two inputs: the first has to be rebound, the last must stay as it
    // is.
    options.first()->setNode(graph.node("T"));
    options.last()->setNode(graph.node("A"));

    graph.select("T");
    graph.scene->deleteSelection();

    QCOMPARE(graph.edges(), QStringLiteral("A>B"));
    for (const Parameter *option : options)
        QCOMPARE(option->node(), graph.node("A"));
}

// An item may vanish while an arrow is being drawn from it. The scene then has to end the drawing,
// forget the item and take the target buttons away, or connectFrom would point to a deleted item.
void TestGraphSceneModel::deletingTheItemBeingConnectedFromEndsConnecting()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 0", "");
    graph.scene->startConnecting(graph.node("A"));
    // The selection comes after startConnecting, which would have cleared it.
    graph.select("A");
    graph.scene->deleteSelection();

    QVERIFY(!graph.scene->isConnecting());
    QVERIFY(!graph.scene->connectFrom());
    QVERIFY(!graph.node("T")->connectToOverlay());
}

// Inputs and transforms can feed others. An output and a note have no outgoing side, so the
// command does nothing for them even though exactly one item is selected.
void TestGraphSceneModel::connectFromSelectedNeedsAnItemWithRoom_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("connecting");
    QTest::newRow("input") << "A" << true;
    QTest::newRow("transform") << "T" << true;
    QTest::newRow("output") << "B" << false;
    QTest::newRow("note") << "N" << false;
}

void TestGraphSceneModel::connectFromSelectedNeedsAnItemWithRoom()
{
    QFETCH(QString, selected);
    QFETCH(bool, connecting);
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0; N n 0 240");
    graph.select(selected);
    graph.scene->onConnectFromSelected();
    QCOMPARE(graph.scene->isConnecting(), connecting);
}

void TestGraphSceneModel::deletingAHoveredArrowClearsTheHighlight()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 0", "A>T");
    Connection *arrow = graph.connectionBetween("A>T");
    // The event is made by hand and sent straight to the arrow, since no view is there to produce
    // it. Entering an arrow highlights the items at both ends.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    graph.scene->sendEvent(arrow, &enter);
    QVERIFY(graph.node("A")->isHighlighted());
    QVERIFY(graph.node("T")->isHighlighted());

    graph.select("A>T");
    graph.scene->deleteSelection();

    // A deleted arrow gets no leave event, so the deletion itself must take the highlight off both
    // items.
    QVERIFY(!graph.node("A")->isHighlighted());
    QVERIFY(!graph.node("T")->isHighlighted());
}

void TestGraphSceneModel::arrowsFollowAMovedItem()
{
    SceneGraph graph("A i 0 0; T t 240 0", "A>T");
    Connection *arrow = graph.connectionBetween("A>T");
    graph.node("T")->setPos(240, 200);
    // Taken right after the move. If the explicit update below leaves the head as it was, setPos
    // had already brought the arrow along.
    const QPolygonF head = arrow->arrowHead();
    updateNodeConnections(graph.node("T"));
    QCOMPARE(head, arrow->arrowHead());
}

void TestGraphSceneModel::deletingArrowsWithoutViewShowsNoTip()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 0", "A>T");
    graph.select("A>T");
    graph.scene->deleteSelection();
    QVERIFY(graph.scene->connections().isEmpty());
    // The tip is not noted as shown when there is no view to show it in, so it can still appear
    // later.
    QVERIFY(!appSettings()->flag("tip_delete_connection"));
}

// Clearing in the middle of a drawing must remove the items, the guide and the buttons and reset
// the drawing state, all without a word to listeners.
void TestGraphSceneModel::clearEmitsNothing()
{
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0; U t 240 200", "A>T T>B");
    graph.scene->startConnecting(graph.node("T"));
    // Confirms that a button is there for clear to remove.
    QVERIFY(graph.node("U")->connectToOverlay());
    // Both spies are made after startConnecting, so signals from the setup are not counted.
    QSignalSpy deleted(graph.scene, &GraphScene::nodesDeleted);
    QSignalSpy selection(graph.scene, &QGraphicsScene::selectionChanged);

    graph.scene->clear();

    QVERIFY(graph.scene->items().isEmpty());
    QVERIFY(!graph.scene->isConnecting());
    QVERIFY(!graph.scene->connectFrom());
    // Gives signals that were only queued a chance to arrive, or the counts could be zero too
    // early.
    QCoreApplication::processEvents();
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(selection.size(), 0);
}

void TestGraphSceneModel::itemLists()
{
    SceneGraph graph("A i 0 0; T t 240 0; B o 480 0; N n 0 200", "A>T T>B");
    QVERIFY(graph.scene->nodes(true).isEmpty());
    graph.select("A>T");
    // A selected arrow counts among the connections only, never among the nodes.
    QVERIFY(graph.scene->nodes(true).isEmpty());
    QCOMPARE(graph.scene->connections(true).size(), 1);
    graph.select("T N");
    QStringList selected = SceneGraph::names(graph.scene->nodes(true));
    selected.sort();
    QCOMPARE(selected, (QStringList {"N", "T"}));
    QCOMPARE(graph.scene->transformNodes().size(), 1);
    QCOMPARE(graph.scene->noteNodes(true).size(), 1);
    QStringList roots = SceneGraph::names(graph.scene->rootNodes());
    roots.sort();
    // A root is an item that no arrow leads into. That holds for the input A and for the
    // unconnected note, while T and B are fed.
    QCOMPARE(roots, (QStringList {"A", "N"}));
}

// A covers 0 to 180 by 0 to 90. B at (100, 50) overlaps its lower right corner and C at (-100,
// -40) its upper left, while D at x 500 is far off. The arrow A>D touches D but is no node, so D
// collides with nothing.
void TestGraphSceneModel::collisions()
{
    SceneGraph graph("A i 0 0; B o 100 50; C o -100 -40; D t 500 0", "A>D");
    QStringList colliding = SceneGraph::names(graph.scene->collidingNodes(graph.node("A")));
    colliding.sort();
    QCOMPARE(colliding, (QStringList {"B", "C"}));
    QVERIFY(graph.scene->collidingNodes(graph.node("D")).isEmpty());
    // The list names items to disregard. Without B there is still C, and without both nothing is
    // left.
    QVERIFY(graph.scene->hasCollisionOutside(graph.node("A"), {graph.node("B")}));
    QVERIFY(!graph.scene->hasCollisionOutside(graph.node("A"), {graph.node("B"), graph.node("C")}));
}

// The first result asks for exactly two, the second for two or more, so three selected items tell
// them apart. A single item that is not up to date makes both false.
void TestGraphSceneModel::upToDateSelections_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("two");
    QTest::addColumn<bool>("several");
    QTest::newRow("one") << "A" << false << false;
    QTest::newRow("two up to date") << "A B" << true << true;
    QTest::newRow("three up to date") << "A B C" << false << true;
    QTest::newRow("one stale") << "A T" << false << false;
}

void TestGraphSceneModel::upToDateSelections()
{
    QFETCH(QString, selection);
    QFETCH(bool, two);
    QFETCH(bool, several);
    SceneGraph graph("A i 0 0; B i 0 200; C i 0 400; T t 300 0");
    // T is not listed and keeps its starting status, which serves as the stale one.
    graph.setStatuses("A:U B:U C:U");
    graph.select(selection);
    QCOMPARE(graph.scene->twoUpToDateSelected(), two);
    QCOMPARE(graph.scene->severalUpToDateSelected(), several);
}

void TestGraphSceneModel::lookups()
{
    SceneGraph graph("A i 0 0");
    // An id that no item has gives null.
    QVERIFY(!graph.scene->nodeById(-5));
    QCOMPARE(graph.scene->nodeById(graph.node("A")->id()), graph.node("A"));

    QTemporaryDir folder;
    const QString path = folder.filePath("sales.csv");
    QVERIFY(touch(path));
    // A second name for the same file, used below to show that paths are compared by the file they
    // lead to and not as text.
    QVERIFY(QFile::link(path, folder.filePath("link.csv")));
    auto *sales = new InputNode(FileType::DelimitedText, path, QString(), "Sales");
    graph.scene->addItem(sales);
    // Aliases are matched with regard to case: "sales" does not find "Sales".
    QVERIFY(graph.scene->inputNodesWithAlias("sales").isEmpty());
    QCOMPARE(graph.scene->inputNodesWithAlias("Sales"), QList<InputNode *> {sales});
    QVERIFY(graph.scene->hasInputFile(path));
    QVERIFY(graph.scene->hasInputFile(folder.filePath("link.csv")));
    QVERIFY(!graph.scene->hasInputFile(folder.filePath("other.csv")));
    // The input's own path is listed once; the link to it is not an input.
    QCOMPARE(graph.scene->dataFilePaths(), QStringList {path});
}

void TestGraphSceneModel::connectableTargets_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("targets");
    // A feeds T, T the full output B; C feeds U, which has room for one more and feeds V, which
    // has room too; O is a free output and N a note.
    QTest::newRow("from an input") << "A"
                                   << "O U V";
    QTest::newRow("from the middle") << "T"
                                     << "O U V";
    // V has room but already takes an arrow from U, so a second one is not offered.
    QTest::newRow("already fed") << "U"
                                 << "O";
    // U has room as well, but it feeds V, and an arrow back from V would close a loop.
    QTest::newRow("ancestor with room") << "V"
                                        << "O";
}

void TestGraphSceneModel::connectableTargets()
{
    QFETCH(QString, from);
    QFETCH(QString, targets);
    SceneGraph graph(
        "A i 0 0; C i 0 120; T t 240 0; B o 480 0; U t* 240 240; V t* 480 360; O o 480 240; N n 0 360",
        "A>T T>B C>U U>V");
    QStringList found = SceneGraph::names(graph.scene->connectableTargets(graph.node(from)));
    found.sort();
    QCOMPARE(found.join(' '), targets);
}

// The neighbours of a root are the roots above and below it. Fed items are skipped, so A has none
// in the first graph although T is there. In the second, the order by height is A, C, D, with null
// at both ends.
void TestGraphSceneModel::rootNeighbours()
{
    SceneGraph single("A i 0 0; T t 240 0", "A>T");
    QVERIFY(!single.scene->previousNode(single.node("A")));
    QVERIFY(!single.scene->nextNode(single.node("A")));

    SceneGraph graph("A i 0 0; C i 0 120; D i 0 240");
    QVERIFY(!graph.scene->previousNode(graph.node("A")));
    QCOMPARE(graph.scene->nextNode(graph.node("A")), graph.node("C"));
    QCOMPARE(graph.scene->previousNode(graph.node("D")), graph.node("C"));
    QVERIFY(!graph.scene->nextNode(graph.node("D")));
}

void TestGraphSceneModel::findNodesById()
{
    GraphScene scene;
    // Ids and positions in an order of their own, so the result cannot be the order in which the
    // items were added.
    const QList<QPair<int, QPointF>> items
        = {{71, {0, 300}}, {7, {500, 0}}, {8, {0, 100}}, {17, {0, 200}}, {70007, {0, 400}}};
    for (const auto &item : items) {
        auto *node = new FakeNode({}, 0, item.first);
        node->setObjectName(QStringLiteral("item"));
        node->setPos(item.second);
        scene.addItem(node);
    }
    QList<int> found;
    // The text "7" is looked for anywhere in an id, so 7, 17, 71 and 70007 match and 8 does not.
    // They come back in rising order, which is also their order from top to bottom.
    for (const Node *node : scene.findNodes({"7"}, false, true, false, false, true, false, false, true, true,
                                            true, true, Qt::CaseInsensitive))
        found.append(node->id());
    QCOMPARE(found, (QList<int> {7, 17, 71, 70007}));
    // The two calls without a search text differ in the first flag only: with false nothing is
    // found, with true all five items are.
    QVERIFY(scene
                .findNodes({}, false, true, true, true, true, true, true, true, true, true, true,
                           Qt::CaseSensitive)
                .isEmpty());
    QCOMPARE(scene
                 .findNodes({}, true, true, true, true, true, true, true, true, true, true, true,
                            Qt::CaseSensitive)
                 .size(),
             5);
}

// T has two column options and U one. Cutting A>T puts all below it at risk, 2 + 1 = 3. With T
// itself selected, only U's option counts, and passing true adds T's own two.
void TestGraphSceneModel::columnOptionsAtRisk()
{
    SceneGraph graph("A i 0 0; T t2 240 0; U t1 480 0; B o 720 0", "A>T T>U U>B");
    graph.select("A>T");
    QCOMPARE(graph.scene->columnOptionsAtRisk(false), 3);
    graph.scene->clearSelection();
    graph.select("T");
    QCOMPARE(graph.scene->columnOptionsAtRisk(false), 1);
    QCOMPARE(graph.scene->columnOptionsAtRisk(true), 3);
}

void TestGraphSceneModel::filesInFolderStopsPastLimit()
{
    QTemporaryDir root;
    // Names are padded to four digits, f0000.csv to f1499.csv, so sorting by name equals sorting
    // by number.
    for (int i = 0; i < 1500; ++i)
        QVERIFY(touch(root.filePath(QStringLiteral("f%1.csv").arg(i, 4, 10, QLatin1Char('0')))));
    GraphScene scene;
    bool exceeded = false;
    const QStringList paths = scene.filesInFolder(root.path(), 1000, exceeded);
    QVERIFY(exceeded);
    // The scan stops at the first file past the limit, so 1001 paths come back rather than 1500.
    QCOMPARE(paths.size(), 1001);
    // The flag is read as well as set: it is still true from the first call, so this scan returns
    // at once with nothing. A caller that wants a fresh scan must reset it.
    QVERIFY(scene.filesInFolder(root.path(), 1000, exceeded).isEmpty());
}

void TestGraphSceneModel::filesInFolderOrder()
{
    QTemporaryDir root;
    QDir dir(root.path());
    QVERIFY(dir.mkpath("a/inner"));
    // Created in mixed order, so the expected order has to come from the scan.
    for (const char *name : {"b.csv", "a/inner/z.csv", "a/c.csv", "a.csv"})
        QVERIFY(touch(root.filePath(name)));
    GraphScene scene;
    bool exceeded = false;
    QStringList paths = scene.filesInFolder(root.path(), 1000, exceeded);
    for (QString &path : paths)
        path = dir.relativeFilePath(path);
    // Files of a folder come first, sorted by name, and its subfolders after them, so b.csv
    // precedes a/c.csv.
    QCOMPARE(paths, (QStringList {"a.csv", "b.csv", "a/c.csv", "a/inner/z.csv"}));
    QVERIFY(!exceeded);
}

// A scan that followed each link would never end here. It must visit each folder once, by
// whichever path it gets there, and so list each file once.
void TestGraphSceneModel::filesInFolderSurvivesLinkLoops()
{
    QTemporaryDir root;
    QDir dir(root.path());
    QVERIFY(dir.mkpath("a/b"));
    QVERIFY(touch(root.filePath("a/one.csv")));
    QVERIFY(touch(root.filePath("a/b/two.csv")));
    // Each folder links back to its parent and to the top.
    QVERIFY(QFile::link(root.filePath("a"), root.filePath("a/b/up")));
    QVERIFY(QFile::link(root.path(), root.filePath("a/top")));
    QVERIFY(QFile::link(root.path(), root.filePath("a/b/top")));
    GraphScene scene;
    bool exceeded = false;
    QStringList paths = scene.filesInFolder(root.path(), 1000, exceeded);
    for (QString &path : paths)
        path = QFileInfo(path).canonicalFilePath();
    paths.sort();
    QCOMPARE(paths,
             (QStringList {QFileInfo(root.filePath("a/b/two.csv")).canonicalFilePath(),
                           QFileInfo(root.filePath("a/one.csv")).canonicalFilePath()}));
}

void TestGraphSceneModel::highlightColorFallsBackToPalette()
{
    GraphScene scene;
    // A default QColor is invalid, so the scene must take the highlight colour of the
    // application's palette instead.
    SelectionColors invalid {QColor()};
    scene.setColors(&invalid);
    QCOMPARE(scene.highlightColor(), QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
    SelectionColors red {Qt::red};
    scene.setColors(&red);
    QCOMPARE(scene.highlightColor(), QColor(Qt::red));
}

// Roles travel as ints through the table and are cast back to ColourRole in the test.
void TestGraphSceneModel::dataItemColoursFollowTheirGraph_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("outline");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("text");
    QTest::newRow("input") << InputNodeType << int(ColourRole::InputBorder) << int(ColourRole::InputBox)
                           << int(ColourRole::InputText);
    QTest::newRow("transform") << TransformNodeType << int(ColourRole::TransformBorder)
                               << int(ColourRole::TransformBox) << int(ColourRole::TransformText);
    QTest::newRow("output") << OutputNodeType << int(ColourRole::OutputBorder) << int(ColourRole::OutputBox)
                            << int(ColourRole::OutputText);
}

// Outside a graph an item takes the application scheme's colours, as the item pane and the
// preview show them; inside one, the graph's.
void TestGraphSceneModel::dataItemColoursFollowTheirGraph()
{
    QFETCH(int, type);
    QFETCH(int, outline);
    QFETCH(int, fill);
    QFETCH(int, text);
    Node *node = nullptr;
    if (type == InputNodeType)
        node = new InputNode(FileType::DelimitedText, QStringLiteral("a,b"));
    else if (type == OutputNodeType)
        node = new OutputNode(FileType::DelimitedText, QStringLiteral("out.csv"), QString(), QString());
    else
        node = new TransformNode(nullptr);
    // Owns the item while it is in no scene, so a failed check before addItem does not leak it.
    const std::unique_ptr<Node> owned(node);
    // Each colour has an enabled and a disabled form, and both must match the scheme.
    for (const bool enabled : {true, false}) {
        QCOMPARE(node->outlineColor(enabled), GraphScene::schemeColor(ColourRole(outline), enabled));
        QCOMPARE(node->fillColor(enabled), GraphScene::schemeColor(ColourRole(fill), enabled));
        QCOMPARE(node->textColor(enabled), GraphScene::schemeColor(ColourRole(text), enabled));
    }
    GraphScene scene;
    PaintedColors painted;
    scene.setColors(&painted);
    scene.addItem(owned.get());
    // PaintedColors answers (1, 2, 3) for any role, so finding it shows that the item now asks its
    // scene and no longer the application's scheme.
    QCOMPARE(node->outlineColor(true), QColor(1, 2, 3));
    QCOMPARE(node->fillColor(true), QColor(1, 2, 3));
    QCOMPARE(node->textColor(true), QColor(1, 2, 3));
    // addItem made the scene the owner as well. Taking the item out again leaves it to the
    // unique_ptr alone; otherwise both would delete it.
    scene.removeItem(owned.get());
}

MORVANE_TEST(TestGraphSceneModel)
#include "test_graphscene_model.moc"
