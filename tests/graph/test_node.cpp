/*
 * Checks the ids, connection lists, status and signals of graph items, on a single FakeNode or on
 * a small graph that NodeGraph builds from text. A function ending in _data fills a table, and the
 * test of the same name runs once per row and fetches its columns; enum values travel through
 * these tables as int and are cast back. The id counter and the application settings outlive a
 * single test, so ids are compared relative to one another and the warnings setting is switched
 * back on after use.
 */
#include "services/settings.h"
#include "test_nodefixture.h"
#include "testregistry.h"

#include <QtTest>

// Test receiver with the scene's slot signatures.
class SceneSlots : public QObject
{
    Q_OBJECT

public:
    // One line per slot call, in order of arrival, so comparing the whole list checks count, order
    // and arguments together.
    QStringList received;

public slots:
    void onProcessingStart(Node *node) { received.append("start " + node->name()); }
    void onProcessed(Node *node, qreal fraction)
    {
        // A qreal goes through arg() in its shortest form, so 0.25 gives "N 0.25" for an item
        // named N.
        received.append(QString("%1 %2").arg(node->name()).arg(fraction));
    }
    void onProcessingEnd(Node *node) { received.append("end " + node->name()); }
    void onPosChanged(const QList<Node *> &nodes) { received.append(QString("moved %1").arg(nodes.size())); }
};

// Identity, connection lists and status of an item.
class TestNode : public QObject
{
    Q_OBJECT

private slots:
    void newNodesTakeConsecutiveIds();
    void raisedCounterSkipsExplicitIds();
    void nullConnectionsChangeNothing();
    void connectionsByDirection_data();
    void connectionsByDirection();
    void deleteConnectionsByDirection_data();
    void deleteConnectionsByDirection();
    void deleteWithConnectionsLeavesBelowStale();
    void statusPropagatesEvenWhenUnchanged();
    void sampleIsAlwaysUpToDate();
    void statusIcon_data();
    void statusIcon();
    void identifyColumnsFillsOnlyMissing();
    void connectionPoints_data();
    void connectionPoints();
    void connectsToSceneSlotsByName();
};

void TestNode::newNodesTakeConsecutiveIds()
{
    FakeNode first;
    FakeNode second;
    // Differences are compared, not fixed numbers, because items made by earlier tests have
    // already advanced the counter.
    QCOMPARE(second.id(), first.id() + 1);
    QCOMPARE(nextNodeId(), second.id() + 1);
}

void TestNode::raisedCounterSkipsExplicitIds()
{
    // As a document reader does: explicit ids leave the counter alone until it is raised.
    const int before = nextNodeId();
    // Stands for eight items read from a document, with ids from before + 100 to before + 107.
    QList<FakeNode *> read;
    for (int id = 0; id <= 7; ++id) {
        // The third argument is the explicit id; the first two are the column names and the row
        // count.
        read.append(new FakeNode({}, 0, before + 100 + id));
        raiseNextNodeId(before + 100 + id);
    }
    QCOMPARE(read.last()->id(), before + 107);
    FakeNode added;
    // The counter was last raised with before + 107, so an automatic id must lie beyond it, or two
    // items would share one.
    QVERIFY(added.id() >= before + 108);
    // Raising to a number below the counter must not lower it: the item made next still follows
    // directly on the one before.
    raiseNextNodeId(0);
    FakeNode later;
    QCOMPARE(later.id(), added.id() + 1);
    // These items were not added to a scene, so nothing else frees them.
    qDeleteAll(read);
}

void TestNode::nullConnectionsChangeNothing()
{
    NodeGraph graph("A i 0 0; B t 240 0", "A>B");
    FakeNode *a = graph["A"];
    // The list holds pointers, so the later comparison covers both which connections there are and
    // their order.
    const QList<Connection *> before = a->connections(ConnectionDirection::All);
    a->addConnection(nullptr);
    a->removeConnection(nullptr);
    QCOMPARE(a->connections(ConnectionDirection::All), before);
    // Rules out that the comparison above passed on two empty lists.
    QCOMPARE(before.size(), 1);
}

void TestNode::connectionsByDirection_data()
{
    QTest::addColumn<QString>("nodeName");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("otherEnds");

    // The edge text names B>D before B>C, so D comes first: the order is that of adding, not of
    // names.
    QTest::newRow("outgoing") << "B" << int(ConnectionDirection::Outgoing) << QStringList {"D", "C"};
    QTest::newRow("incoming") << "B" << int(ConnectionDirection::Incoming) << QStringList {"A"};
    QTest::newRow("all, in the order added")
        << "B" << int(ConnectionDirection::All) << QStringList {"A", "D", "C"};
    // A has an outgoing connection to B, which must not turn up when incoming ones are asked for.
    QTest::newRow("input: never incoming") << "A" << int(ConnectionDirection::Incoming) << QStringList();
    QTest::newRow("unconnected") << "E" << int(ConnectionDirection::All) << QStringList();
}

void TestNode::connectionsByDirection()
{
    QFETCH(QString, nodeName);
    QFETCH(int, direction);
    QFETCH(QStringList, otherEnds);

    NodeGraph graph("A i 0 0; B t 240 0; C o 480 0; D o 480 200; E o 0 400", "A>B B>D B>C");
    FakeNode *node = graph[nodeName];
    QStringList ends;
    // A connection knows its start and end; the name taken is that of the end that is not the item
    // asked. For B the connection A>B gives "A" and B>D gives "D".
    for (const Connection *connection : node->connections(ConnectionDirection(direction)))
        ends.append((connection->start() == node ? connection->end() : connection->start())->name());
    QCOMPARE(ends, otherEnds);
}

void TestNode::deleteConnectionsByDirection_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("leftOnA");
    QTest::addColumn<int>("leftOnC");
    // Used twice: as the number of connections B keeps and as the number of connection items left
    // in the scene.
    QTest::addColumn<int>("connectionItems");

    // B loses B>C and keeps A>B, so A still has 1, C has 0 and one connection item remains.
    QTest::newRow("outgoing") << int(ConnectionDirection::Outgoing) << 1 << 0 << 1;
    QTest::newRow("incoming") << int(ConnectionDirection::Incoming) << 0 << 1 << 1;
    QTest::newRow("all") << int(ConnectionDirection::All) << 0 << 0 << 0;
}

void TestNode::deleteConnectionsByDirection()
{
    QFETCH(int, direction);
    QFETCH(int, leftOnA);
    QFETCH(int, leftOnC);
    QFETCH(int, connectionItems);

    NodeGraph graph("A i 0 0; B t 240 0; C o 480 0", "A>B B>C");
    graph["B"]->deleteConnections(ConnectionDirection(direction));
    // The far ends are checked too: a deleted connection must also leave the list of the item at
    // its other end.
    QCOMPARE(graph["A"]->connections(ConnectionDirection::All).size(), leftOnA);
    QCOMPARE(graph["C"]->connections(ConnectionDirection::All).size(), leftOnC);
    QCOMPARE(graph["B"]->connections(ConnectionDirection::All).size(), connectionItems);
    // The three items stay and deleted connections leave the scene: 3 + 1 after one direction, 3 +
    // 0 after both.
    QCOMPARE(graph.scene.items().size(), 3 + connectionItems);
}

void TestNode::deleteWithConnectionsLeavesBelowStale()
{
    NodeGraph graph("A i 0 0; B t 240 0; C t 480 0; D o 720 0", "A>B B>C C>D");
    // The fixture starts items as NeedsUpdating, so without this the stale status checked below
    // would prove nothing.
    for (const char *name : {"A", "B", "C", "D"})
        graph[name]->setStatus(NodeStatus::UpToDate);

    // NodeGraph keeps its entry for B, so graph["B"] must not be used after this call.
    graph["B"]->deleteWithConnections();

    // A lies above the deleted item and its data does not depend on it, so it stays up to date
    // while C and D below go stale.
    QCOMPARE(graph["A"]->status(), NodeStatus::UpToDate);
    QCOMPARE(graph["C"]->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(graph["D"]->status(), NodeStatus::NeedsUpdating);
    QVERIFY(graph["A"]->connections(ConnectionDirection::All).isEmpty());
    QVERIFY(graph["C"]->connections(ConnectionDirection::Incoming).isEmpty());
    // The connection from C to D has survived, although the one above it is gone.
    QCOMPARE(graph["C"]->downstreamNodes(false), QList<Node *> {graph["D"]});
    // A, C, D and the connection from C to D: nothing else is left in the scene.
    QCOMPARE(graph.scene.items().size(), 4);
}

void TestNode::statusPropagatesEvenWhenUnchanged()
{
    NodeGraph graph("A i 0 0; B t 240 0; C o 480 0; D o 480 200", "A>B B>C B>D");
    // Below A the statuses are mixed, an error among them, so the final check shows that each was
    // overwritten.
    graph["B"]->setStatus(NodeStatus::UpToDate);
    graph["C"]->setStatus(NodeStatus::Error);
    graph["D"]->setStatus(NodeStatus::UpToDate);

    // A already has this status from the fixture. An early return for an unchanged status would
    // leave B and D up to date; the second argument asks for the status to be passed down.
    graph["A"]->setStatus(NodeStatus::NeedsUpdating, true);

    for (const char *name : {"A", "B", "C", "D"})
        QCOMPARE(graph[name]->status(), NodeStatus::NeedsUpdating);
}

void TestNode::sampleIsAlwaysUpToDate()
{
    FakeNode node;
    // Set first, so that the UpToDate read below can come from the sample flag alone.
    node.setStatus(NodeStatus::NeedsUpdating);
    node.setSample(true);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    // Being up to date as a sample does not count as having been processed.
    QVERIFY(!node.isProcessed());
    QCOMPARE(node.statusIcon(), NodeStatusIcon::UpToDate);
}

void TestNode::statusIcon_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("showWarnings");
    QTest::addColumn<int>("icon");

    const int upToDate = int(NodeStatus::UpToDate);
    // The item carries a warning, yet its stale status decides the icon; the error row checks the
    // same for errors.
    QTest::newRow("needs updating") << int(NodeStatus::NeedsUpdating) << 2 << true << true
                                    << int(NodeStatusIcon::NeedsUpdate);
    QTest::newRow("updating") << int(NodeStatus::Updating) << 2 << false << true
                              << int(NodeStatusIcon::Updating);
    QTest::newRow("error") << int(NodeStatus::Error) << 2 << true << true << int(NodeStatusIcon::Error);
    QTest::newRow("up to date") << upToDate << 2 << false << true << int(NodeStatusIcon::UpToDate);
    // With no rows as well as a warning, the warning wins over the empty icon.
    QTest::newRow("warnings shown") << upToDate << 0 << true << true << int(NodeStatusIcon::Warning);
    QTest::newRow("warnings hidden") << upToDate << 2 << true << false << int(NodeStatusIcon::UpToDate);
    QTest::newRow("no rows") << upToDate << 0 << false << true << int(NodeStatusIcon::Empty);
}

void TestNode::statusIcon()
{
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(bool, warned);
    QFETCH(bool, showWarnings);
    QFETCH(int, icon);

    // The setting belongs to the application, not to the item, so it has to be in place before the
    // icon is asked for.
    appSettings()->setShowWarnings(showWarnings);
    FakeNode node({"A"}, rows);
    node.setStatus(NodeStatus(status));
    if (warned)
        node.addWarning("Column 'A' is empty.");
    // The icon is kept and the setting switched back before the comparison, because a failing
    // QCOMPARE returns from the function at once.
    const NodeStatusIcon shown = node.statusIcon();
    appSettings()->setShowWarnings(true);
    QCOMPARE(shown, NodeStatusIcon(icon));
}

void TestNode::identifyColumnsFillsOnlyMissing()
{
    // The 300 is the item's explicit id, which turns up below in the id given to its column.
    FakeNode node({"A", "B", "C"}, 1, 300);
    Dataset dataset = FakeNode::makeDataset({"A", "B", "C"}, 1);
    dataset.setColumnId(ColumnIndex(0), ColumnId(7, 4));
    dataset.setColumnId(ColumnIndex(2), ColumnId(7, 5));
    // dataset() gives access to the item's own data, so this assignment replaces what the
    // constructor made.
    node.dataset() = dataset;

    node.identifyColumns();

    // A and C keep the ids they had; B, which had none, gets one that starts with the item's id
    // 300.
    const QList<ColumnId> expected {ColumnId(7, 4), ColumnId(300, 1), ColumnId(7, 5)};
    QCOMPARE(node.constDataset().columnIds(), expected);
    // Looking the new id up must lead back to B at index 1, so the lookup has to keep up with the
    // ids filled in.
    QCOMPARE(node.constDataset().columnIndex(ColumnId(300, 1)).value(), 1);
}

void TestNode::connectionPoints_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QPointF>("point");

    // For an item 180 wide and 90 high, the call with 5 and 10 gives y = 45 + 5 = 50 and x = 180 +
    // 10 = 190. On the left edge the 10 counts outwards too, giving -10; another side gets no gap
    // and x stays 0.
    QTest::newRow("right edge, outgoing") << 0 << QPointF(190, 50);
    QTest::newRow("left edge, incoming") << 1 << QPointF(-10, 50);
    QTest::newRow("any other side") << 2 << QPointF(0, 50);
}

void TestNode::connectionPoints()
{
    QFETCH(int, side);
    QFETCH(QPointF, point);

    FakeNode node;
    QCOMPARE(node.connectionPoint(side, 5, 10), point);
}

void TestNode::connectsToSceneSlotsByName()
{
    FakeNode node;
    node.setObjectName("N");
    // Not a GraphScene but a plain QObject with slots of the expected names, which is all the
    // connection may depend on.
    SceneSlots scene;
    node.connectToScene(&scene);
    emit node.processingStart(&node);
    emit node.processed(&node, 0.25);
    emit node.processingEnd(&node);
    emit node.nodePosChanged({&node});
    // The parentheses around the list keep the macro from taking its commas as argument
    // separators.
    QCOMPARE(scene.received, (QStringList {"start N", "N 0.25", "end N", "moved 1"}));
}

// The moc output included below needs the full definitions of the Q_OBJECT classes above, so that
// include stays last.
MORVANE_TEST(TestNode)
#include "test_node.moc"
