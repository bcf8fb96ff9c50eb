/*
 * Checks how a branch of the graph is found from the selection and duplicated, and when two scenes
 * count as equal. The branch tests select items by name, run onDuplicateBranch and tell copies
 * from originals by the ids noted beforehand. Copies must arrive selected, wired like their
 * originals, shifted up or down, with fresh aliases and with outputs disabled. The equality tests
 * clone a scene, make one change at most and compare in both directions. Auto-run is off
 * throughout, so that adding items starts no run.
 */
#include "fakeshell.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QtTest>

#include <memory>

class TestGraphSceneDuplicate : public QObject
{
    Q_OBJECT

private slots:
    void branchRoot_data();
    void branchRoot();
    void duplicateBranch_data();
    void duplicateBranch();
    void copiesGetNewNamesAndOutputsOff();
    void equality_data();
    void equality();
};

void TestGraphSceneDuplicate::branchRoot_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("root");

    // A root of "-" means that the selection has no single branch root.
    QTest::newRow("nothing") << ""
                             << "-";
    QTest::newRow("single item") << "T"
                                 << "T";
    // B is named first but T is the root, so the arrows decide and not the order of selection.
    QTest::newRow("transform and its output") << "B T"
                                              << "T";
    // Both lead to D, but neither is reached from the other, so no selected item can stand for the
    // whole selection.
    QTest::newRow("two unrelated inputs") << "A C"
                                          << "-";
    // A selected arrow counts as the item it ends at.
    QTest::newRow("arrow alone") << "A>T"
                                 << "T";
    // Their common source T is not selected and is not picked in their place.
    QTest::newRow("siblings") << "B D"
                              << "-";
}

void TestGraphSceneDuplicate::branchRoot()
{
    QFETCH(QString, selection);
    QFETCH(QString, root);

    SceneGraph graph("A i 0 0; C i 0 300; T t 240 0; B o 480 0; D o 480 150", "A>T T>B T>D C>D");
    graph.select(selection);
    QCOMPARE(SceneGraph::names({graph.scene->selectedBranchRoot()}).first(), root);
}

void TestGraphSceneDuplicate::duplicateBranch_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("expectedEdges"); // copies carry a '
    QTest::addColumn<double>("rootCopyY"); // centre y of the root's copy

    // T's centre starts at y 45. The whole branch T, U, B lies in one row and moves by 164.7, so
    // the copy of T ends at 45 + 164.7 = 209.7. The arrow from A is doubled too, giving A>T'.
    QTest::newRow("middle of a chain, tie goes below") << "A i 0 0; T t1 240 0; U t1 480 0; B o 720 0"
                                                       << "A>T T>U U>B"
                                                       << "T"
                                                       << "A>T A>T' T'>U' T>U U'>B' U>B" << 209.7;
    // C at y 400 stretches the scene downwards, which puts T in its upper half: 45 - 164.7 =
    // -119.7.
    QTest::newRow("root in the upper half goes above") << "A i 0 0; T t1 240 0; B o 480 0; C i 0 400"
                                                       << "A>T T>B"
                                                       << "T"
                                                       << "A>T A>T' T'>B' T>B" << -119.7;
    // C has no arrows, so the edges stay as they were; its centre goes from 445 to 445 + 164.7 =
    // 609.7.
    QTest::newRow("root in the lower half goes below") << "A i 0 0; T t1 240 0; C i 0 400"
                                                       << "A>T"
                                                       << "C"
                                                       << "A>T" << 609.7;
    // J lies 150 below T, so the branch is 150 taller and must move that much further to clear
    // itself: 45 - (164.7 + 150) = -269.7. C is outside the branch, is not copied and feeds both J
    // and J'.
    QTest::newRow("join fed from outside keeps both inputs") << "A i 0 0; C i 0 300; T t1 240 0; J t* 480 150"
                                                             << "A>T T>J C>J"
                                                             << "T"
                                                             << "A>T A>T' C>J C>J' T'>J' T>J" << -269.7;
}

void TestGraphSceneDuplicate::duplicateBranch()
{
    QFETCH(QString, layout);
    QFETCH(QString, edges);
    QFETCH(QString, selection);
    QFETCH(QString, expectedEdges);
    QFETCH(double, rootCopyY);

    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph(layout, edges);
    // The expected centres, such as 209.7, lie off the grid rows and would not survive snapping.
    graph.scene->setSnapToGrid(false);
    // Taken before duplicating: from here on, an item whose id is not in this list is a copy.
    QList<int> ids;
    for (Node *node : graph.scene->nodes())
        ids.append(node->id());
    graph.select(selection);
    graph.scene->onDuplicateBranch();

    // Name each copy after its original, by its place in the item order of the originals.
    QHash<QString, Node *> byName;
    for (Node *node : graph.scene->nodes()) {
        if (node->objectName().isEmpty() || !ids.contains(node->id()))
            continue;
        byName.insert(node->objectName(), node);
    }
    for (Node *node : graph.scene->nodes()) {
        if (ids.contains(node->id()))
            continue;
        QVERIFY(node->isSelected());
        // Transform items are copied without a name; the copy sits straight above or below.
        for (Node *original : byName) {
            // qFuzzyCompare is of no use when one value is 0, hence the + 1 on both sides. Column,
            // type and number of inputs together pick the original.
            if (qFuzzyCompare(original->centre().x() + 1, node->centre().x() + 1)
                && node->type() == original->type() && node->objectName().isEmpty()
                && original->upstreamNodes(false).size() == node->upstreamNodes(false).size()) {
                node->setObjectName(original->objectName() + '\'');
                break;
            }
        }
        // Copies named in the loop above are done. One that came with its original's name gets its
        // mark below, and stray marks are first reduced to one.
        if (node->objectName().endsWith('\'') && !node->objectName().endsWith("''"))
            continue;
        node->setObjectName(node->objectName().remove('\'') + '\'');
    }
    QCOMPARE(graph.edges(), expectedEdges);
    Node *rootCopy = nullptr;
    for (Node *node : graph.scene->nodes()) {
        if (node->objectName() == selection + '\'')
            rootCopy = node;
    }
    QVERIFY(rootCopy);
    // Compared as text with two decimals, so that rounding errors in the sums do not matter.
    QCOMPARE(QString::number(rootCopy->centre().y(), 'f', 2), QString::number(rootCopyY, 'f', 2));
    QCOMPARE(shell.undoHints, QStringList {"duplicate branch"});
    // An arrow is selected when it ends at a copy, even if it starts outside the branch, as A>T'
    // does.
    for (Connection *connection : graph.scene->connections())
        QCOMPARE(connection->isSelected(), !ids.contains(connection->end()->id()));

    // Column options follow the copied columns; options bound outside the branch stay.
    for (TransformNode *copy : graph.scene->transformNodes(true)) {
        for (Parameter *parameter : copy->transform()->parameters()) {
            if (!parameter->node())
                continue;
            const bool inBranch = !ids.contains(parameter->node()->id());
            Node *bound = dynamic_cast<Node *>(parameter->node());
            const bool outside = !copy->upstreamNodes(false).contains(bound);
            QVERIFY2(inBranch || !outside, qPrintable(copy->objectName()));
            // The option must be bound to a direct input of the copy: in the chain case U' has to
            // use T', since T does not feed it.
            QVERIFY(copy->upstreamNodes(false).contains(bound));
        }
    }
}

void TestGraphSceneDuplicate::copiesGetNewNamesAndOutputsOff()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph;
    graph.scene->setSnapToGrid(false);
    graph.addInput("A", "/data/sales.csv", 0, 0);
    graph.node("A")->setAlias("sales");
    auto *output = new OutputNode(FileType::DelimitedText, "/data/out.csv", QString(), "out");
    output->setWriteMode(WriteMode::Overwrite);
    output->setPos(240, 0);
    graph.scene->addItem(output);
    graph.scene->addItem(new Connection(graph.node("A"), output));
    const QList<int> ids {graph.node("A")->id(), output->id()};

    for (const QString &expected : {QStringLiteral("out1"), QStringLiteral("out2")}) {
        // The first pass leaves its copies selected, and two unrelated items have no common root,
        // so the second pass starts clean.
        graph.scene->clearSelection();
        graph.select("A");
        graph.scene->onDuplicateBranch();
        // Just one output is listed, although the original and, on the second pass, out1 are in
        // the scene too.
        const QList<OutputNode *> copies = graph.scene->outputNodes(true);
        QCOMPARE(copies.size(), 1);
        QVERIFY(!ids.contains(copies.first()->id()));
        QCOMPARE(copies.first()->alias(), expected);
        // The copy is disabled although its original is set to overwrite, and the original must
        // keep its mode, as checked after the loop.
        QCOMPARE(copies.first()->writeMode(), WriteMode::Disabled);
        QCOMPARE(graph.scene->inputNodes(true).first()->alias(), expected == "out1" ? "sales1" : "sales2");
    }
    QCOMPARE(output->writeMode(), WriteMode::Overwrite);
}

void TestGraphSceneDuplicate::equality_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equal");

    QTest::newRow("clone of a never-run graph") << "" << true;
    QTest::newRow("moved by 0.5") << "move" << false;
    QTest::newRow("extra item") << "add" << false;
    QTest::newRow("changed option") << "option" << false;
    QTest::newRow("statuses differ") << "status" << false;
    QTest::newRow("same clipboard text") << "a,b" << true;
    // Same length but other content, so a comparison of sizes alone would not do.
    QTest::newRow("clipboard text of the same length") << "c,d" << false;
}

void TestGraphSceneDuplicate::equality()
{
    QFETCH(QString, change);
    QFETCH(bool, equal);

    // With auto-run on a new input guesses its header at the first read, which its copy does
    // not keep; such a graph is never equal to its copy.
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("T t1 240 0", "");
    Node *input = graph.addInput("A", "/data/a.csv", 0, 0);
    graph.connect("A", "T");
    auto *output = new OutputNode(FileType::DelimitedText, "/data/out.csv", QString(), "out");
    output->setPos(480, 0);
    graph.scene->addItem(output);
    graph.scene->addItem(new Connection(graph.node("T"), output));
    // A clone starts its items at NeedsUpdating; with the live items set alike, status differs
    // just in the row that changes it.
    for (Node *node : graph.scene->nodes())
        node->setStatus(NodeStatus::NeedsUpdating, false);

    std::unique_ptr<GraphScene> copy(GraphScene::clone(graph.scene));
    Node *copyOutput = copy->nodeById(output->id());
    if (change == "move") {
        copyOutput->moveBy(0.5, 0);
    } else if (change == "add") {
        copy->addItem(new NoteNode);
    } else if (change == "option") {
        static_cast<OutputNode *>(copyOutput)->setWriteMode(WriteMode::Append);
    } else if (change == "status") {
        output->setStatus(NodeStatus::UpToDate, false);
    } else if (change.contains(',')) {
        // Two fresh clipboard inputs under one id, in place of the file input.
        const int inputId = input->id();
        // The id was read beforehand because the first pass deletes the live input. Both scenes
        // get the same swap under that id, so the pasted text is the one thing that can differ.
        for (GraphScene *scene : {graph.scene, copy.get()}) {
            Node *old = scene->nodeById(inputId);
            auto *pasted = new InputNode(FileType::DelimitedText,
                                         scene == graph.scene ? QStringLiteral("a,b") : change);
            pasted->setId(old->id());
            delete old;
            scene->addItem(pasted);
        }
    }
    QCOMPARE(graph.scene->equals(copy.get()), equal);
    // Asked the other way round as well, since an extra item is in the copy alone.
    QCOMPARE(copy->equals(graph.scene), equal);
}

MORVANE_TEST(TestGraphSceneDuplicate)
#include "test_graphscene_duplicate.moc"
