/*
 * Checks what GraphScene does when inputs, notes, outputs and transforms are added: what it
 * refuses, where the new item lands, what feeds it and what the shell is told. The scene tests
 * make a FakeShell and a SceneGraph, select items by name, call one of the scene's add functions
 * and read nodes, signals and undo hints back. Layout positions are top left corners while many
 * expected values are centres, so A at (0, 0) has its centre at (90, 45). Neighbouring items are
 * set 239.4 apart, twice the grid step of 119.7.
 */
#include "fakeprompts.h"
#include "fakeshell.h"
#include "formats/spreadsheet/book.h"
#include "graph/balloontips.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

namespace {

// The caller owns the result. The tests hold it in a unique_ptr even when they pass it to
// addTransform(), so the scene may use it as a model but may not keep or delete it.
PassThroughTransform *prototype(int minInputs, int maxInputs)
{
    auto *transform = new PassThroughTransform;
    transform->setInputCounts(minInputs, maxInputs);
    return transform;
}

} // namespace

class TestGraphSceneAdd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void canAdd_data();
    void canAdd();
    void addInputsFromFiles_data();
    void addInputsFromFiles();
    void addWorkbookSheets();
    void addClipboardInput();
    void addNote_data();
    void addNote();
    void addOutput();
    void transformRejected_data();
    void transformRejected();
    void transformFedBySelection();
    void transformIntoArrow_data();
    void transformIntoArrow();
    void sixthTransformWithoutView();
};

// Runs before each test function and each data row, so no row depends on modifiers or extensions
// left by an earlier one. The extensions listed here decide which files addInputsFromFiles()
// accepts.
void TestGraphSceneAdd::init()
{
    releaseModifiers();
    appSettings()->setInputFileExtensions(
        {{"csv", 0}, {"xlsx", 1}, {"yaml", 7}, {"html", 8}, {"md", 9}, {"txt", 10}});
}

// Inputs and transforms are added together and compared with the range: one of each is too many
// for 1 to 1 but right for 2 to 2. An output or a note in the selection rules a transform out. A
// lone arrow is enough whatever the minimum, but beside an input it no longer helps.
void TestGraphSceneAdd::canAdd_data()
{
    QTest::addColumn<int>("minInputs");
    QTest::addColumn<int>("maxInputs");
    QTest::addColumn<QList<int>>("counts"); // inputs, transforms, outputs, notes, connections
    QTest::addColumn<bool>("transform");
    QTest::addColumn<bool>("output");

    QTest::newRow("one input") << 1 << 1 << QList<int> {1, 0, 0, 0, 0} << true << true;
    QTest::newRow("nothing") << 1 << 1 << QList<int> {0, 0, 0, 0, 0} << false << false;
    QTest::newRow("input and transform") << 1 << 1 << QList<int> {1, 1, 0, 0, 0} << false << false;
    QTest::newRow("two for a join") << 2 << 2 << QList<int> {1, 1, 0, 0, 0} << true << false;
    QTest::newRow("one for a join") << 2 << 2 << QList<int> {1, 0, 0, 0, 0} << false << true;
    QTest::newRow("transform and output") << 1 << 1 << QList<int> {0, 1, 1, 0, 0} << false << false;
    QTest::newRow("with a note") << 1 << 1 << QList<int> {1, 0, 0, 1, 0} << false << true;
    QTest::newRow("lone arrow") << 1 << 1 << QList<int> {0, 0, 0, 0, 1} << true << false;
    QTest::newRow("lone arrow into a join") << 2 << INT_MAX << QList<int> {0, 0, 0, 0, 1} << true << false;
    QTest::newRow("arrow and input: input counts") << 2 << 2 << QList<int> {1, 0, 0, 0, 1} << false << true;
    QTest::newRow("two arrows") << 1 << 1 << QList<int> {0, 0, 0, 0, 2} << false << false;
    QTest::newRow("many inputs") << 1 << INT_MAX << QList<int> {5, 3, 0, 0, 0} << true << false;
}

void TestGraphSceneAdd::canAdd()
{
    QFETCH(int, minInputs);
    QFETCH(int, maxInputs);
    QFETCH(QList<int>, counts);
    QFETCH(bool, transform);
    QFETCH(bool, output);

    std::unique_ptr<Transform> tested(prototype(minInputs, maxInputs));
    QCOMPARE(canAddTransform(tested.get(), counts[0], counts[1], counts[2], counts[3], counts[4]), transform);
    // Notes and arrows are not passed on, so one input with a note still allows an output.
    QCOMPARE(canAddOutput(counts[0], counts[1], counts[2]), output);
}

void TestGraphSceneAdd::addInputsFromFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QString>("warning");

    QTest::newRow("three files") << QStringList {"/data/a.csv", "/data/b.csv", "/data/a.txt"}
                                 << QStringList {"a", "b", "a1"} << QString();
    QTest::newRow("blocked one") << QStringList {"/data/a.csv", "/data/run.exe", "/data/b.csv"}
                                 << QStringList {"a", "b"}
                                 << "The files extensions of the following are blocked in 'Preferences>Input "
                                    "Extensions':\n/data/run.exe";
    QTest::newRow("write-only and unknown skipped")
        << QStringList {"/data/a.yaml", "/data/b.html", "/data/c.md", "/data/d.qqq", "/data/e.csv"}
        << QStringList {"e"} << QString();
}

void TestGraphSceneAdd::addInputsFromFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, aliases);
    QFETCH(QString, warning);

    FakeShell shell;
    shell.autoRun = false;
    FakePrompts prompts;
    prompts.confirmFileType = false;
    SceneGraph graph;
    graph.scene->setSnapToGrid(false);
    QStringList warnings;
    // -1 cannot be a real count, so it shows that no warning came.
    int inputsAtWarning = -1;
    // Counting the inputs inside the handler catches the moment of the warning: the accepted files
    // have to be in the scene by then.
    QObject::connect(graph.scene, &GraphScene::showWarningMessage, [&](const QString &message) {
        warnings.append(message);
        inputsAtWarning = graph.scene->inputNodes().size();
    });
    QSignalSpy added(graph.scene, &GraphScene::nodesAdded);

    graph.scene->addInputsFromFiles(files, QPointF(100, 200));

    QList<Node *> inputs = graph.scene->nodes();
    // Sorted from top to bottom, so the checks do not rely on the order in which the scene lists
    // its nodes.
    sortNodesByYOnly(inputs);
    QCOMPARE(inputs.size(), aliases.size());
    for (int i = 0; i < inputs.size(); ++i) {
        QCOMPARE(inputs.at(i)->alias(), aliases.at(i));
        // The first centre is the given point and the others follow below it: y 200, 439.4 and
        // 678.8 for three files.
        QCOMPARE(pointText(inputs.at(i)->centre()), pointText(QPointF(100, 200 + i * 239.4)));
        QVERIFY(inputs.at(i)->isSelected());
    }
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList {warning});
    if (!warning.isEmpty())
        QCOMPARE(inputsAtWarning, aliases.size());
    // One signal for the whole batch, not one for each file.
    QCOMPARE(added.count(), 1);
}

void TestGraphSceneAdd::addWorkbookSheets()
{
    // The folder and the workbook in it are deleted when this object goes out of scope.
    QTemporaryDir folder;
    const QString file = folder.filePath("book.xlsx");
    {
        Spreadsheet::Book book(Spreadsheet::Book::Xlsx);
        for (const char *name : {"One", "Two", "Three"})
            book.addSheet(QString::fromLatin1(name))->writeStr(0, 0, QStringLiteral("a"));
        QVERIFY(book.save(file));
    }
    FakeShell shell;
    shell.autoRun = false;
    // The first pass picks two of the three sheets. The second leaves the prompt's answer as it is
    // by default, which has to add nothing and send no signal.
    for (const bool choose : {true, false}) {
        FakePrompts prompts;
        // The choices carry the sheet's size, here one cell, while the node has to end up with the
        // bare sheet name.
        if (choose)
            prompts.sheetsAnswer = QStringList {"One (1 cols x 1 rows)", "Three (1 cols x 1 rows)"};
        SceneGraph graph;
        graph.scene->setSnapToGrid(false);
        QSignalSpy added(graph.scene, &GraphScene::nodesAdded);
        graph.scene->addInputsFromFiles({file}, QPointF(0, 10));
        QCOMPARE(added.count(), choose ? 1 : 0);
        QList<Node *> inputs = graph.scene->nodes();
        sortNodesByYOnly(inputs);
        QCOMPARE(inputs.size(), choose ? 2 : 0);
        if (choose) {
            QCOMPARE(static_cast<InputNode *>(inputs.at(0))->sheet(), QStringLiteral("One"));
            QCOMPARE(static_cast<InputNode *>(inputs.at(1))->sheet(), QStringLiteral("Three"));
            // QCOMPARE compares doubles with a relative tolerance, so the rounding in this
            // subtraction does no harm.
            QCOMPARE(inputs.at(1)->centre().y() - inputs.at(0)->centre().y(), 239.4);
        }
    }
}

void TestGraphSceneAdd::addClipboardInput()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0");
    graph.scene->setSnapToGrid(false);
    graph.select("A");
    const QString text = QStringLiteral("a\tb\n1\t2\n");
    graph.scene->addClipboardInput(text, QPointF(500, 60));
    // The second call has the same text but a null point, so the scene has to find a place itself.
    graph.scene->addClipboardInput(text, QPointF());

    const QList<InputNode *> inputs = graph.scene->inputNodes();
    QCOMPARE(inputs.size(), 2);
    QList<Node *> sorted {inputs.at(0), inputs.at(1)};
    sortNodesByYOnly(sorted);
    auto *first = static_cast<InputNode *>(sorted.at(0));
    QCOMPARE(first->text(), text);
    QCOMPARE(first->fileType(), guessTextType(text));
    QCOMPARE(pointText(first->centre()), QStringLiteral("500.00,60.00"));
    // A null point goes below everything, at the leftmost item.
    QCOMPARE(pointText(sorted.at(1)->centre()), QStringLiteral("90.00,299.40"));
    // Just the newest input is selected; A and the first input have lost their selection.
    QCOMPARE(SceneGraph::names(graph.scene->nodes(true)).size(), 1);
    QVERIFY(sorted.at(1)->isSelected());
}

// Notes are shifted by 239.4 sideways but only 119.7 up or down, and y grows downwards. Snapping
// comes after the shift: 1239.4 / 119.7 is about 10.35, which gives 10 * 119.7 = 1197, and 1000
// gives 8 * 119.7 = 957.6.
void TestGraphSceneAdd::addNote_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << 0 << false << "1000.00,1000.00";
    QTest::newRow("below") << 1 << false << "1000.00,1119.70";
    QTest::newRow("left") << 2 << false << "760.60,1000.00";
    QTest::newRow("above") << 3 << false << "1000.00,880.30";
    QTest::newRow("right") << 4 << false << "1239.40,1000.00";
    QTest::newRow("right, snapped") << 4 << true << "1197.00,957.60";
}

void TestGraphSceneAdd::addNote()
{
    QFETCH(int, placement);
    QFETCH(bool, snap);
    QFETCH(QString, expected);

    FakeShell shell;
    SceneGraph graph;
    graph.scene->setSnapToGrid(snap);
    QSignalSpy added(graph.scene, &GraphScene::nodesAdded);
    graph.scene->addNote(QPointF(1000, 1000), placement);

    const QList<NoteNode *> notes = graph.scene->noteNodes(true);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(pointText(notes.first()->centre()), expected);
    // The placement number is also kept as the note's arrow.
    QCOMPARE(notes.first()->arrow(), placement);
    QCOMPARE(shell.undoHints, QStringList {"add note"});
    QCOMPARE(shell.finishedUndoSteps, 1);
    QCOMPARE(added.count(), 1);
}

void TestGraphSceneAdd::addOutput()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; B i 0 300");
    graph.scene->setSnapToGrid(false);
    // An output takes exactly one source, so neither an empty selection nor two inputs will do.
    // The refusal comes before an undo step is named.
    for (const QString &selection : {QString(), QStringLiteral("A B")}) {
        graph.scene->clearSelection();
        graph.select(selection);
        graph.scene->addOutput(QStringLiteral("/out/result.xlsx"), int(FileType::ExcelXlsx));
        QVERIFY(graph.scene->outputNodes().isEmpty());
        QVERIFY(shell.undoHints.isEmpty());
    }

    graph.scene->clearSelection();
    graph.select("A");
    // Made after the refused calls, so the count covers the accepted one alone.
    QSignalSpy warnings(graph.scene, &GraphScene::showWarningMessage);
    graph.scene->addOutput(QStringLiteral("/out/result.xlsx"), int(FileType::ExcelXlsx));
    const QList<OutputNode *> outputs = graph.scene->outputNodes(true);
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(outputs.first()->sheet(), QStringLiteral("Morvane"));
    QCOMPARE(outputs.first()->alias(), QStringLiteral("result"));
    QCOMPARE(outputs.first()->upstreamNodes(false), QList<Node *> {graph.node("A")});
    // One step to the right of A and level with it: 90 + 239.4 and 45.
    QCOMPARE(pointText(outputs.first()->centre()), QStringLiteral("329.40,45.00"));
    QCOMPARE(shell.undoHints, QStringList {"add output"});
    QCOMPARE(warnings.count(), 0);
}

// The first line of the message counts the selected items and leaves notes out. The second names
// the range as "just", "at least" when the maximum is INT_MAX, or "1 to 3". Transforms are offered
// as a source only if the scene has one, so the wording depends on the layout as well as the
// selection.
void TestGraphSceneAdd::transformRejected_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("minInputs");
    QTest::addColumn<int>("maxInputs");
    QTest::addColumn<QString>("message");

    const QString request = QStringLiteral(
        "\nTo add a 'Pass Through' transform you need to first select %1 in the Center pane.");
    QTest::newRow("nothing, no transform")
        << "A i 0 0"
        << "" << 1 << 1 << "No items selected." + request.arg("just 1 input item");
    QTest::newRow("nothing, with a transform")
        << "A i 0 0; T t 240 0"
        << "" << 1 << 1 << "No items selected." + request.arg("just 1 input, transform or connection item");
    QTest::newRow("one input for a join")
        << "A i 0 0"
        << "A" << 2 << 2 << "Selected: 1 input." + request.arg("just 2 input items");
    QTest::newRow("a note does not count")
        << "A i 0 0; T t 240 0; N n 0 300"
        << "N" << 2 << INT_MAX << "No items selected." + request.arg("at least 2 input or transform items");
    QTest::newRow("counts in order") << "A i 0 0; B i 0 300; T t 240 0; O o 480 0; P o 480 300"
                                     << "A B T O P" << 1 << 3
                                     << "Selected: 2 inputs, 1 transform, 2 outputs."
            + request.arg("1 to 3 input or transform items");
    QTest::newRow("at least one") << "O o 0 0"
                                  << "O" << 1 << INT_MAX
                                  << "Selected: 1 output." + request.arg("at least 1 input item");
}

void TestGraphSceneAdd::transformRejected()
{
    QFETCH(QString, layout);
    QFETCH(QString, selection);
    QFETCH(int, minInputs);
    QFETCH(int, maxInputs);
    QFETCH(QString, message);

    FakeShell shell;
    SceneGraph graph(layout);
    graph.select(selection);
    // Taken before the call, to show that a refusal adds no node.
    const int before = graph.scene->nodes().size();
    QSignalSpy warnings(graph.scene, &GraphScene::showWarningMessage);
    std::unique_ptr<Transform> tested(prototype(minInputs, maxInputs));
    graph.scene->addTransform(tested.get());
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(warnings.first().first().toString(), message);
    QCOMPARE(graph.scene->nodes().size(), before);
    QVERIFY(shell.undoHints.isEmpty());
}

// The new item goes one step right of its sources and halfway between them: the centres at y 45
// and 345 give 195. The whole action has to be one undo step.
void TestGraphSceneAdd::transformFedBySelection()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("B i 0 300; A i 0 0");
    graph.scene->setSnapToGrid(false);
    graph.select("B A");
    QSignalSpy byUser(graph.scene, &GraphScene::transformNodeAddedByUser);
    std::unique_ptr<Transform> tested(prototype(2, 2));
    graph.scene->addTransform(tested.get());

    const QList<TransformNode *> added = graph.scene->transformNodes(true);
    QCOMPARE(added.size(), 1);
    QCOMPARE(SceneGraph::names(added.first()->upstreamNodes(false)), (QStringList {"A", "B"}));
    QCOMPARE(pointText(added.first()->centre()), QStringLiteral("329.40,195.00"));
    QCOMPARE(shell.undoHints, QStringList {"add 'Pass Through'"});
    QCOMPARE(shell.finishedUndoSteps, 1);
    QCOMPARE(byUser.count(), 1);
    // The signal carries the document name of the new node, so a listener can find it.
    QCOMPARE(byUser.first().first().toString(), added.first()->documentName());
}

// Here the new item would cover B at x 240, so B, what follows it and the note each move by 239.4,
// C from 480 to 719.4. With B at 600 the new item ends at 419.4 and fits into the gap.
void TestGraphSceneAdd::transformIntoArrow_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("positions"); // after the insertion

    // The new item goes one column right of A: (239.4, 0) as a position.
    QTest::newRow("occupied: B and below shift with their note")
        << "A i 0 0; B t 240 0; C o 480 0; D o 480 150; M n 240 120"
        << "B 479.40,0.00; C 719.40,0.00; D 719.40,150.00; M 479.40,120.00; N 239.40,0.00";
    QTest::newRow("free: nothing moves")
        << "A i 0 0; B t 600 0; C o 840 0; D o 840 150; M n 600 120"
        << "B 600.00,0.00; C 840.00,0.00; D 840.00,150.00; M 600.00,120.00; N 239.40,0.00";
}

void TestGraphSceneAdd::transformIntoArrow()
{
    QFETCH(QString, layout);
    QFETCH(QString, positions);

    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph(layout, "A>B B>C B>D");
    graph.scene->setSnapToGrid(false);
    // The arrow points up at B, which stands above the note; the occupied row expects M to move
    // along with it.
    static_cast<NoteNode *>(graph.node("M"))->setArrow(int(NoteArrowType::Up));
    graph.setStatuses("A:U B:U C:U D:U");
    graph.select("A>B");
    std::unique_ptr<Transform> tested(prototype(1, 1));
    graph.scene->addTransform(tested.get());

    // value(0) gives null for an empty list, so a failed insertion ends at the check below and not
    // in a crash.
    TransformNode *added = graph.scene->transformNodes(true).value(0);
    QVERIFY(added);
    // The name has to be set before edges() and statuses() are read, as they list nodes by name.
    added->setObjectName("N");
    // The old arrow A>B is gone, replaced by one into the new item and one out of it; the arrows
    // behind B stay.
    QCOMPARE(graph.edges(), QStringLiteral("A>N B>C B>D N>B"));
    QStringList found;
    for (const char *name : {"B", "C", "D", "M"})
        found.append(QString::fromLatin1(name) + ' ' + pointText(graph.node(name)->pos()));
    found.append("N " + pointText(added->pos()));
    QCOMPARE(found.join("; "), positions);
    // A keeps its status because it lies before the insertion, while B, C and D behind it change
    // along with the new item.
    QCOMPARE(graph.statuses(), QStringLiteral("A:U B:N C:N D:N M:U N:N"));
}

// Five transforms are in the layout and this call adds the sixth. The item has to be added as
// usual, with the tip's flag left unset.
void TestGraphSceneAdd::sixthTransformWithoutView()
{
    FakeShell shell;
    shell.autoRun = false;
    SceneGraph graph("A i 0 0; T t 240 0; U t 240 200; V t 240 400; W t 240 600; X t 240 800");
    graph.select("A");
    std::unique_ptr<Transform> tested(prototype(1, 1));
    graph.scene->addTransform(tested.get());
    QCOMPARE(graph.scene->transformNodes().size(), 6);
    QVERIFY(!appSettings()->flag(QStringLiteral("tip_transform_shortcut")));
}

MORVANE_TEST(TestGraphSceneAdd)
#include "test_graphscene_add.moc"
