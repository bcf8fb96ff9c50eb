/*
 * Checks how graph items are ordered by position and what can be learned by following their
 * connections up and down. A test builds a small graph from two strings: the first lists items as
 * name, type letter, x and y ("A i 0 300" is an input at x 0, y 300), the second lists edges such
 * as "A>T". It then asks an item, the scene or a sort function and compares the names that come
 * back. Several layouts list items or edges in another order than the expected one, so that an
 * unsorted result fails.
 */
#include "test_nodefixture.h"
#include "testregistry.h"

#include <QtTest>

// Position orders and the questions answered by walking the connections.
class TestPositionOrder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once per row of the slot with the same name ending in _data; a slot
    // without one runs once.
    void sorts_data();
    void sorts();
    void bandChainsSortWithinBounds_data();
    void bandChainsSortWithinBounds();
    void transformReceivesUpperInputFirst();
    void isUpstreamOf_data();
    void isUpstreamOf();
    void depth_data();
    void depth();
    void siblingsOnceEach();
    void siblingNeighbours_data();
    void siblingNeighbours();
    void ancestorsAndDescendants();
    void connectableTargets();
    void canAddDownstreamConnection_data();
    void canAddDownstreamConnection();
};

namespace {

// Travels through the data tables as an int and is cast back in the test, so that the tables need
// only built-in column types.
enum class Sort { Position, X, YOnly };

void sortBy(Sort sort, QList<Node *> &nodes)
{
    switch (sort) {
    case Sort::Position:
        sortNodesByPosition(nodes);
        break;
    case Sort::X:
        sortNodesByX(nodes);
        break;
    case Sort::YOnly:
        sortNodesByYOnly(nodes);
        break;
    }
}

} // namespace

void TestPositionOrder::sorts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("rows: y within 1.0, x decides")
        << "A t 300 100; B t 200 100.5" << int(Sort::Position) << QStringList {"B", "A"};
    QTest::newRow("rows: y 1.5 apart decides")
        << "A t 200 101.5; B t 300 100" << int(Sort::Position) << QStringList {"B", "A"};
    // The band excludes its end: 101 - 100 = 1.0 no longer counts as the same row, so y decides
    // and B comes first although its x is the larger.
    QTest::newRow("rows: exactly 1.0 apart is a new row")
        << "A t 100 101; B t 300 100" << int(Sort::Position) << QStringList {"B", "A"};
    // 0.4 apart is the same column, so y orders the two, 200 before 300, although A has the
    // smaller x.
    QTest::newRow("columns: x within 1.0, y decides")
        << "A t 100 300; B t 100.4 200" << int(Sort::X) << QStringList {"B", "A"};
    QTest::newRow("columns: x apart decides")
        << "A t 300 0; B t 100 500" << int(Sort::X) << QStringList {"B", "A"};
    QTest::newRow("y only ignores x")
        << "A t 300 100.5; B t 200 100" << int(Sort::YOnly) << QStringList {"B", "A"};
}

void TestPositionOrder::sorts()
{
    QFETCH(QString, layout);
    QFETCH(int, sort);
    QFETCH(QStringList, order);

    NodeGraph graph(layout);
    // Each data row starts from A, B and expects B, A, so a sort that leaves the list as it was
    // fails.
    QList<Node *> nodes {graph["A"], graph["B"]};
    sortBy(Sort(sort), nodes);
    QCOMPARE(NodeGraph::names(nodes), order);
}

void TestPositionOrder::bandChainsSortWithinBounds_data()
{
    QTest::addColumn<int>("sort");
    QTest::newRow("rows") << int(Sort::Position);
    QTest::newRow("columns") << int(Sort::X);
}

void TestPositionOrder::bandChainsSortWithinBounds()
{
    // Each step is inside the 1.0 band, the chain as a whole far outside it: the comparison is
    // not transitive. Any order will do, as long as every node is still there once.
    QFETCH(int, sort);
    NodeGraph graph;
    QList<Node *> nodes;
    for (int i = 0; i < 300; ++i) {
        // Neighbours are 0.6 apart and share a band, the next but one is 1.2 apart and does not.
        // As rows, items 0, 1 and 2 have y 0, 0.6 and 1.2 and x 1000, 993 and 986: 1 goes before 0
        // and 2 before 1 by x, yet 0 goes before 2 by y, which closes a cycle.
        const double near = 0.6 * i;
        const double far = 1000.0 - 7 * (i % 13);
        nodes.append(graph.add(QString::number(i), TransformNodeType, sort == int(Sort::X) ? near : far,
                               sort == int(Sort::X) ? far : near));
    }
    QList<Node *> sorted = nodes;
    sortBy(Sort(sort), sorted);
    // Equal sizes and equal sets together prove that no node was lost or doubled; either check
    // alone would let some such case through.
    QCOMPARE(sorted.size(), nodes.size());
    QCOMPARE(QSet<Node *>(sorted.begin(), sorted.end()), QSet<Node *>(nodes.begin(), nodes.end()));
}

void TestPositionOrder::transformReceivesUpperInputFirst()
{
    NodeGraph graph("A i 0 300; B i 0 100; T t 240 200", "A>T B>T");
    // Unsorted, the inputs come in the order of their edges; sorted, B at y 100 goes before A at y
    // 300.
    QCOMPARE(NodeGraph::names(graph["T"]->upstreamNodes(false)), (QStringList {"A", "B"}));
    QCOMPARE(NodeGraph::names(graph["T"]->upstreamNodes(true)), (QStringList {"B", "A"}));
}

void TestPositionOrder::isUpstreamOf_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("upstream");

    QTest::newRow("start of chain above its end") << "A"
                                                  << "C" << true;
    QTest::newRow("end of chain below its start") << "C"
                                                  << "A" << false;
    QTest::newRow("never of itself") << "B"
                                     << "B" << false;
    QTest::newRow("other branch") << "D"
                                  << "C" << false;
}

void TestPositionOrder::isUpstreamOf()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, upstream);

    NodeGraph graph("A i 0 0; B t 240 0; C o 480 0; D i 0 200; E o 240 200", "A>B B>C D>E");
    QCOMPARE(graph[from]->isUpstreamOf(graph[to]), upstream);
}

void TestPositionOrder::depth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("depth");

    QTest::newRow("input") << "A" << 0;
    QTest::newRow("transform fed by the input") << "B" << 1;
    // The longest path counts: C is one step from A directly but two by way of B.
    QTest::newRow("fed by the input and by a transform of it") << "C" << 2;
}

void TestPositionOrder::depth()
{
    QFETCH(QString, name);
    QFETCH(int, depth);

    NodeGraph graph("A i 0 0; B t 240 0; C t 480 100", "A>B A>C B>C");
    QCOMPARE(graph[name]->depth(), depth);
}

void TestPositionOrder::siblingsOnceEach()
{
    // Three transforms share two inputs.
    NodeGraph graph("A i 0 0; Z i 0 300; B t 240 0; C t 240 100; D t 240 200", "A>B A>C A>D Z>B Z>C Z>D");
    // C and D are reached from B through A and again through Z, yet each is listed once. The
    // argument decides whether B itself is part of the answer.
    QCOMPARE(NodeGraph::names(graph["B"]->siblingNodes(false)), (QStringList {"C", "D"}));
    QCOMPARE(NodeGraph::names(graph["B"]->siblingNodes(true)), (QStringList {"B", "C", "D"}));
}

void TestPositionOrder::siblingNeighbours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next");

    QTest::newRow("top sibling") << "C"
                                 << "-"
                                 << "B";
    QTest::newRow("middle sibling") << "B"
                                    << "C"
                                    << "D";
    QTest::newRow("bottom sibling") << "D"
                                    << "B"
                                    << "-";
    QTest::newRow("no upstream item") << "A"
                                      << "-"
                                      << "-";
}

void TestPositionOrder::siblingNeighbours()
{
    QFETCH(QString, name);
    QFETCH(QString, previous);
    QFETCH(QString, next);

    // The edges are listed B, C, D while y runs C, B, D, so the neighbours have to follow the
    // position and not the order of connection.
    NodeGraph graph("A i 0 0; B t 240 100; C t 240 0; D t 240 200", "A>B A>C A>D");
    QCOMPARE(NodeGraph::names({graph[name]->previousSibling()}), QStringList {previous});
    QCOMPARE(NodeGraph::names({graph[name]->nextSibling()}), QStringList {next});
}

void TestPositionOrder::ancestorsAndDescendants()
{
    NodeGraph graph("A i 0 0; Z i 0 200; B t 240 0; C t 480 100; O o 720 100", "A>B B>C Z>C C>O");
    FakeNode *c = graph["C"];
    // Takes in direct (B, Z) and indirect (A) ancestors; false leaves out the item asked. Names
    // are sorted because the order of the walk is not under test.
    QCOMPARE(NodeGraph::sortedNames(c->allUpstreamNodes(false)), (QStringList {"A", "B", "Z"}));
    QCOMPARE(NodeGraph::sortedNames(c->upstreamNodeSet()), (QStringList {"A", "B", "Z"}));
    QCOMPARE(NodeGraph::sortedNames(c->allUpstreamNodesOfType(InputNodeType, false)),
             (QStringList {"A", "Z"}));
    QCOMPARE(NodeGraph::sortedNames(graph["A"]->allDownstreamNodes(true)),
             (QStringList {"A", "B", "C", "O"}));
    QCOMPARE(NodeGraph::sortedNames(graph["A"]->allDownstreamNodesOfType(TransformNodeType, false)),
             (QStringList {"B", "C"}));
    QVERIFY(c->isConnectedFrom(graph["B"]));
    QVERIFY(!graph["B"]->isConnectedFrom(c));
}

void TestPositionOrder::connectableTargets()
{
    // Never the item itself, an input, an item already fed by it, a full item or an ancestor.
    NodeGraph graph("A i 0 0; B t 240 0; C t 480 0; F o 720 0; G o 720 200; H t 480 200; J i 0 200",
                    "A>B B>C H>F");
    // F is left out because H already fills its one input. H stays a target although it feeds F:
    // it is not above C, so the new connection would close no loop. The order of the targets does
    // not matter, hence the sets.
    const QStringList targets = NodeGraph::names(graph.scene.connectableTargets(graph["C"]));
    QCOMPARE(QSet<QString>(targets.begin(), targets.end()), (QSet<QString> {"G", "H"}));
    QCOMPARE(NodeGraph::names(graph.scene.connectableTargets(graph["B"])).contains("C"), false);
}

void TestPositionOrder::canAddDownstreamConnection_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<bool>("canAdd");

    QTest::newRow("input with a free transform") << "A i 0 0; T t 240 0"
                                                 << "" << true;
    QTest::newRow("output: no outgoing connections") << "O o 0 0; T t 240 0"
                                                     << "" << false;
    // Seen from A, T is already fed by it and the one input of O is taken by T, which leaves no
    // target.
    QTest::newRow("every target already fed or full") << "A i 0 0; T t 240 0; O o 480 0"
                                                      << "A>T T>O" << false;
}

void TestPositionOrder::canAddDownstreamConnection()
{
    QFETCH(QString, layout);
    QFETCH(QString, edges);
    QFETCH(bool, canAdd);

    NodeGraph graph(layout, edges);
    // The item asked is found by the first character of the layout, so a data row has to list that
    // item first and give it a one-letter name.
    const QString first = layout.left(1);
    QCOMPARE(graph[first]->canAddDownstreamConnection(), canAdd);
}

// Q_OBJECT stands in a .cpp file here, so the moc output is included at the end, after the class
// it describes.
MORVANE_TEST(TestPositionOrder)
#include "test_positionorder.moc"
