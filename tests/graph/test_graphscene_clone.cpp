/*
 * Checks what GraphScene::clone carries over to a second scene and what it leaves behind. Each
 * test builds a live scene, clones it into a unique_ptr and compares the two; an item and its copy
 * share one id but are separate objects. Structure, positions, snapping, pending option texts and
 * arrow order must match, while run state, selection, the undo hint and file watches start afresh.
 * Two tests also run the copy, to show that it works on its own items and leaves the live scene
 * alone.
 */
#include "fakeshell.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestGraphSceneClone : public QObject
{
    Q_OBJECT

private slots:
    void emptySceneKeepsSnapping();
    void chainIsCopied();
    void columnOptionsFollowTheCopy();
    void copyDoesNotWatchFiles();
    void copyKeepsPendingTexts();
    void copyKeepsEachItemsArrowOrder();
};

void TestGraphSceneClone::emptySceneKeepsSnapping()
{
    // A copy that merely took the default setting would pass for one of the two values, so both
    // are tried.
    for (const bool snap : {true, false}) {
        GraphScene source;
        source.setSnapToGrid(snap);
        std::unique_ptr<GraphScene> copy(GraphScene::clone(&source));
        QVERIFY(copy->items().isEmpty());
        QCOMPARE(copy->snapToGrid(), snap);
    }
}

void TestGraphSceneClone::chainIsCopied()
{
    // Declared first, so destroyed last: the clone gets this parent too, and a QObject parent
    // destroyed earlier would delete the scene that the unique_ptr also owns.
    QObject owner;
    QTemporaryDir folder;
    SceneGraph graph("T t1 240 0; B o 480 60", "T>B");
    graph.addInput("A", folder.filePath("a.csv"), 0, 0);
    graph.connect("A", "T");
    graph.scene->setParent(&owner);
    graph.scene->setSnapToGrid(false);
    graph.scene->setUndoHint("add note");
    // Neither value is what the copy should show, so the checks below prove a reset rather than a
    // match.
    for (Node *node : graph.scene->nodes()) {
        node->setStatus(NodeStatus::UpToDate, false);
        node->setSelected(true);
    }

    std::unique_ptr<GraphScene> copy(GraphScene::clone(graph.scene));
    graph.scene->setParent(nullptr);

    QCOMPARE(copy->parent(), &owner);
    QCOMPARE(copy->nodes().size(), 3);
    for (const char *name : {"A", "T", "B"}) {
        const Node *source = graph.node(name);
        const Node *node = copy->nodeById(source->id());
        QVERIFY(node);
        QVERIFY(node != source);
        QCOMPARE(node->type(), source->type());
        QCOMPARE(node->pos(), source->pos());
        if (node->type() != OutputNodeType) {
            QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
            QCOMPARE(node->rowCount(), 0);
        }
    }
    QCOMPARE(copy->connections().size(), 2);
    for (const Connection *connection : copy->connections())
        QCOMPARE(connection->start()->scene(), copy.get());
    const Node *copyT = copy->nodeById(graph.node("T")->id());
    // Pointers are compared, so an arrow still leading to the live A or B would fail here.
    QCOMPARE(copyT->upstreamNodes(false), QList<Node *> {copy->nodeById(graph.node("A")->id())});
    QCOMPARE(copyT->downstreamNodes(false), QList<Node *> {copy->nodeById(graph.node("B")->id())});
    QVERIFY(copy->selectedItems().isEmpty());
    QVERIFY(!copy->snapToGrid());
    QVERIFY(copy->undoHint().isEmpty());
    QVERIFY(!copy->graphPane());
    QVERIFY(!copy->isRunning());
    // B at (480, 60) plus 180 by 90 for the item itself gives 660 by 150; a margin of 45 on each
    // side moves the origin to -45 and adds 90 to both sizes.
    QCOMPARE(copy->sceneRect(), QRectF(-45, -45, 660 + 90, 150 + 90));
}

void TestGraphSceneClone::columnOptionsFollowTheCopy()
{
    FakeShell shell;
    shell.autoRun = false;
    auto graph = std::make_unique<SceneGraph>("A i 0 0; T t1 240 0; B o 480 0", "A>T T>B");
    std::unique_ptr<GraphScene> copy(GraphScene::clone(graph->scene));
    auto *copyT = qobject_cast<TransformNode *>(copy->nodeById(graph->node("T")->id()));
    Node *copyA = copy->nodeById(graph->node("A")->id());
    const Parameter *option = copyT->transform()->parameters().first();
    QCOMPARE(option->node(), copyA);

    // Running the copy leaves the source as it was.
    copy->run(RunMode::All, true);
    QCOMPARE(copyT->status(), NodeStatus::UpToDate);
    QCOMPARE(graph->node("T")->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(graph->node("A")->status(), NodeStatus::NeedsUpdating);

    // The copy outlives the live scene.
    graph.reset();
    // A binding left on the live A would now point at a deleted item.
    QCOMPARE(option->node(), copyA);
    QCOMPARE(dynamic_cast<Node *>(option->node())->objectName(), QStringLiteral("A"));
    copy->run(RunMode::All, true);
    QCOMPARE(copyT->status(), NodeStatus::UpToDate);
}

void TestGraphSceneClone::copyDoesNotWatchFiles()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("watched.csv");
    {
        // The enclosing block closes the file, and so flushes it, before an input reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a,b\n1,2\n");
    }
    GraphScene source;
    auto *input = new InputNode(FileType::DelimitedText, path, QString(), "watched");
    source.addItem(input);
    input->setWatching(true);
    input->updateFileWatch(true);
    QCOMPARE(input->watchedFiles(), QStringList {path});

    std::unique_ptr<GraphScene> copy(GraphScene::clone(&source));
    QCOMPARE(copy->inputNodes().size(), 1);
    InputNode *copied = copy->inputNodes().first();
    QVERIFY(copied->watching());
    QVERIFY(copied->watchedFiles().isEmpty());
    // Reading the file must not start a watch either, though the copied setting is on.
    copy->run(RunMode::All, true);
    QCOMPARE(copied->status(), NodeStatus::UpToDate);
    QVERIFY(copied->watchedFiles().isEmpty());
    QCOMPARE(input->watchedFiles(), QStringList {path});
}

void TestGraphSceneClone::copyKeepsPendingTexts()
{
    // As read from a document: bound to nothing yet, the column kept as text.
    SceneGraph graph("A i 0 0; T t1 240 0", "A>T");
    Parameter *option = graph.transformNode("T")->transform()->parameters().first();
    option->setPendingDocumentText("Amount", 1);
    std::unique_ptr<GraphScene> copy(GraphScene::clone(graph.scene));
    // The arrow from A is copied as well, yet the option must stay pending with its text and not
    // be bound or cleared on the way.
    const Parameter *copied = copy->transformNodes().first()->transform()->parameters().first();
    QVERIFY(copied->isPending());
    QCOMPARE(copied->pendingText(), QStringLiteral("Amount"));
}

void TestGraphSceneClone::copyKeepsEachItemsArrowOrder()
{
    // The arrows are added as C, B, D, unlike the item order B, C, D, so a copy that rebuilt them
    // item by item would be caught.
    SceneGraph graph("A i 0 0; B o 240 0; C o 240 120; D o 240 240", "A>C A>B A>D");
    const auto ends = [](const Node *node) {
        QStringList names;
        for (const Connection *connection : node->connections(ConnectionDirection::Outgoing))
            names.append(connection->end()->objectName());
        return names;
    };
    std::unique_ptr<GraphScene> copy(GraphScene::clone(graph.scene));
    Node *a = nullptr;
    for (Node *node : copy->nodes())
        if (node->objectName() == QLatin1String("A"))
            a = node;
    QVERIFY(a);
    QCOMPARE(ends(a), QStringList({"C", "B", "D"}));
}

MORVANE_TEST(TestGraphSceneClone)
#include "test_graphscene_clone.moc"
