/*
 * Checks the menus of a GraphPane: the right-click menu and the typeable menu for adding a
 * transform. Tests either build a menu directly and inspect its actions, or let the pane open it
 * while a recorder replaces the modal loop, takes a snapshot and may trigger entries. Menus are
 * compared as lists of short texts that also encode submenu, shortcut and disabled state.
 * Prototypes and settings are global, so they are installed before the tests and put back after
 * each one. The expected lists depend on exactly which prototypes are installed.
 */
#include "fakeshell.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformsort.h"
#include "transforms/transformprototypes.h"
#include "ui/canvas/graphpane.h"
#include "ui/widgets/typeablemenu.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <climits>

namespace {

// Never offered: it has no palette button either.
class HiddenTransform : public TestTransform
{
    Q_OBJECT

public:
    HiddenTransform()
        : TestTransform(QStringLiteral("Secret"), QStringLiteral("Secret"))
    { }
    // Installed together with the others, so a menu that forgot to ask this would list "Secret"
    // and fail the comparisons.
    bool isHidden() const override { return true; }
};

// "text >" for a submenu, " [shortcut]" when there is one, " off" when disabled; "---" a separator.
QString entryText(const QAction *action)
{
    // Separators come first, as they have no useful text to compare.
    if (action->isSeparator())
        return QStringLiteral("---");
    // The ampersand of the mnemonic stays in the text, so a changed access key fails the tests
    // too. The marks have a fixed order, as in "Run &Selected [Ctrl+Shift+R] off".
    QString text = action->text();
    if (action->menu())
        text += QStringLiteral(" >");
    if (!action->shortcut().isEmpty())
        text += QStringLiteral(" [%1]").arg(action->shortcut().toString());
    if (!action->isEnabled())
        text += QStringLiteral(" off");
    return text;
}

// Covers hidden actions as well; shownTexts() leaves them out. Comparing the two tells what a
// typed filter hides.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts.append(entryText(action));
    return texts;
}

// The text must match exactly, ampersand included. The first match is returned, or null if there
// is none.
QAction *findAction(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Null both when the entry is missing and when it exists but opens no submenu.
QMenu *submenu(const QMenu *menu, const QString &title)
{
    QAction *action = findAction(menu, title);
    return action ? action->menu() : nullptr;
}

// Visible entries only. Typing in a TypeableMenu hides the actions that do not match and keeps
// them in the menu.
QStringList shownTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

// Stands in for the modal loop of every menu opened while it lives, remembering the last one.
struct MenuRecorder
{
    MenuRecorder()
    {
        // The hook is static and captures this recorder, so only one recorder can be in effect at
        // a time and it has to stay at its address while it lives.
        GraphPane::setMenuExecHook([this](QMenu *menu, QPoint globalPos) {
            ++opened;
            position = globalPos;
            // Everything is copied out as plain text here, because the menu need not exist any
            // more when the test looks at the results.
            texts = entries(menu);
            auto *typeable = qobject_cast<TypeableMenu *>(menu);
            // The marker text tells a right-click menu from a typeable menu whose filter is empty.
            filter = typeable ? typeable->filter() : QStringLiteral("(not typeable)");
            shown = shownTexts(menu);
            // Runs after the snapshot, so triggering entries cannot disturb what was recorded.
            if (choose)
                choose(menu);
        });
    }
    // Without this the pane would go on calling into a destroyed recorder.
    ~MenuRecorder() { GraphPane::setMenuExecHook(nullptr); }

    int opened = 0;
    QPoint position;
    QStringList texts;
    QString filter;
    QStringList shown;
    // Optional: what the user would do in the open menu. Left empty, the menu closes with nothing
    // chosen.
    std::function<void(QMenu *menu)> choose;
};

// A canvas showing a graph of the fixture's layout text.
struct MenuCanvas
{
    // The pane is not shown here. Tests that click with the mouse show it themselves and wait for
    // the window.
    explicit MenuCanvas(const QString &layout, const QString &edges = QString())
        : graph(layout, edges)
    {
        graph.scene->updateSceneRect();
        pane.setScene(graph.scene);
        pane.resize(800, 600);
    }

    // Where the item's centre is on the screen.
    QPoint globalCentre(const QString &name) const
    {
        return pane.viewport()->mapToGlobal(pane.mapFromScene(graph.node(name)->centre()));
    }

    // Declared before the pane, so that the scene inside outlives the view on it.
    SceneGraph graph;
    GraphPane pane;
};

// B, U and N are unconnected; the arrows lead from A through T to O. Several expectations rest on
// this, such as the two transforms counted before one is added.
const QString layout = QStringLiteral("A i 0 0; B i 0 240; T t 240 0; U t 240 240; O o 480 0; N n 0 480");
const QString edges = QStringLiteral("A>T T>O");

// The entries whose enabled state follows the selection, by short names.
const QList<QPair<QString, QString>> switchedEntries = {{"fullscreen", "Show fullscreen"},
                                                        {"transform", "&Transform"},
                                                        {"output", "&Output"},
                                                        {"copy", "Cop&y Data"},
                                                        {"duplicate", "Duplicate &Branch"},
                                                        {"connect", "&Connect..."},
                                                        {"disconnect", "Di&sconnect"},
                                                        {"upstream", "Disconnect &Upstream"},
                                                        {"downstream", "Disconnect Do&wnstream"}};

// Empties the settings store, its cached values included.
void resetSettings()
{
    // The emptied store is written out before it is closed, so the next appSettings() call starts
    // from the empty state.
    appSettings()->clear();
    appSettings()->sync();
    closeAppSettings();
}

// The prototypes the menus offer, sorted: "Copy Cols" (Column), "Dedupe", "Filter", "Sort" (Row),
// "Join" (two inputs), "Stack" (two or more; both Merge), "Error", "Pass Through" (Other) and the
// hidden "Secret"; with the generator also "Generate" (Other), which takes no input.
void installMenuPrototypes(bool withGenerator)
{
    // The casts give the lambdas one common return type that fits the factory list.
    TransformFactories factories
        = {[] { return static_cast<Transform *>(new TransformDedupe); },
           [] { return static_cast<Transform *>(new TransformFilter); },
           [] { return static_cast<Transform *>(new TransformSort); },
           [] {
               auto *join = new PassThroughTransform(TransformType::Join);
               // The limits are the least and the greatest number of inputs: exactly two for a
               // join, two or more for a stack. The menus compare them with the selection, so one
               // selected input greys out both.
               join->setInputCounts(2, 2);
               return static_cast<Transform *>(join);
           },
           [] {
               auto *stack = new PassThroughTransform(TransformType::Stack);
               stack->setInputCounts(2, INT_MAX);
               return static_cast<Transform *>(stack);
           },
           [] { return static_cast<Transform *>(new PassThroughTransform(TransformType::Copy)); },
           [] { return static_cast<Transform *>(new HiddenTransform); }};
    if (withGenerator) {
        factories.append([] {
            auto *generate = new TestTransform(QStringLiteral("Generate"), QStringLiteral("Generate"));
            // Zero inputs at most, so it fits no selection that would feed a transform.
            generate->setInputCounts(0, 0);
            return static_cast<Transform *>(generate);
        });
    }
    installTransformPrototypes(factories + runnableTestTransformFactories());
}

} // namespace

// initTestCase() and cleanupTestCase() run once around the whole class, init() and cleanup()
// around each test function and each of its data rows.
class TestGraphPaneMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void emptyCanvasMenu_data();
    void emptyCanvasMenu();
    void enabledStates_data();
    void enabledStates();
    void rightClickKeepsOrReplacesTheSelection();
    void categorySubmenus();
    void entriesCarryTheClickedPoint();
    void addTransformMenuFollowsTheSelection_data();
    void addTransformMenuFollowsTheSelection();
    void keysOpenTheMenus();
    void typingNarrowsTheList();
    void closingMarksTheShortcutTip();
};

void TestGraphPaneMenus::initTestCase()
{
    // Without the generator, which a single test adds for itself.
    installMenuPrototypes(false);
}

void TestGraphPaneMenus::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestGraphPaneMenus::init()
{
    resetSettings();
}

void TestGraphPaneMenus::cleanup()
{
    // Undoes the generator that one test installs. A failed check returns from its test at once,
    // so the restoring is done here, where it still happens.
    installMenuPrototypes(false);
    // The tip flags set here must not reach later classes.
    resetSettings();
}

// Both rows share the beginning and the end of the menu. With auto-run off, a separator and the
// two run entries appear between the &Note submenu and the copy section.
void TestGraphPaneMenus::emptyCanvasMenu_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QStringList>("expected");
    const QStringList head = {"Show fullscreen [F11] off", "---",           "Help [F1]", "---", "&Input >",
                              "&Transform > off",          "&Output > off", "&Note >"};
    const QStringList tail = {"---",
                              "Cop&y Data off",
                              "---",
                              "Duplicate &Branch [Ctrl+D] off",
                              "---",
                              "&Zoom Selected",
                              "---",
                              "Compare &Headers... off",
                              "Compare &Data... off",
                              "---",
                              "&Connect... off",
                              "Di&sconnect off",
                              "Disconnect &Upstream off",
                              "Disconnect Do&wnstream off",
                              "---",
                              "&Delete off"};
    QTest::newRow("auto-run on") << true << head + tail;
    QTest::newRow("auto-run off") << false
                                  << head
            + QStringList {"---", "Run &Unprocessed [Ctrl+R]", "Run &Selected [Ctrl+Shift+R] off"} + tail;
}

void TestGraphPaneMenus::emptyCanvasMenu()
{
    QFETCH(bool, autoRun);
    QFETCH(QStringList, expected);
    FakeShell shell;
    shell.autoRun = autoRun;
    // The actions must exist before they can be disabled below. The menu shows them in the state
    // they are given, hence the "off" in the expected list for those four and a plain "&Zoom
    // Selected".
    shell.createShellActions();
    // The main window's actions come as it set them.
    for (ShellAction which : {ShellAction::RunSelected, ShellAction::ViewCompareHeaders,
                              ShellAction::ViewCompareData, ShellAction::EditDelete})
        shell.shellAction(which)->setEnabled(false);
    MenuCanvas canvas(layout, edges);
    // Something is selected first, so that the check after the click proves that a right click on
    // empty canvas clears the selection.
    canvas.graph.select("A T");
    canvas.pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.pane));
    const QPoint empty(3, 3);
    // Makes sure that the point really is free, as the test would otherwise open the menu of a
    // node.
    QVERIFY(!canvas.pane.itemAt(empty));
    MenuRecorder recorder;

    QTest::mouseClick(canvas.pane.viewport(), Qt::RightButton, Qt::NoModifier, empty);

    QCOMPARE(recorder.opened, 1);
    // The point handed to the menu is in screen coordinates.
    QCOMPARE(recorder.position, canvas.pane.viewport()->mapToGlobal(empty));
    QVERIFY(canvas.graph.scene->selectedItems().isEmpty());
    QCOMPARE(recorder.texts, expected);

    // Nothing fits an empty selection: every transform is greyed, and so is each category.
    std::unique_ptr<QMenu> menu = canvas.pane.createContextMenu(QPointF());
    // Built directly this time, to look into the submenus, which the recorder does not descend
    // into.
    QMenu *transforms = submenu(menu.get(), "&Transform");
    QVERIFY(transforms);
    // A category is enabled only if one of its transforms is, so both levels are checked.
    for (QAction *category : transforms->actions()) {
        QVERIFY(!category->isEnabled());
        for (const QAction *action : category->menu()->actions())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    QCOMPARE(entries(submenu(menu.get(), "&Input")),
             QStringList({"From File [Alt+I]", "From Clipboard [Alt+Shift+I]"}));
    QCOMPARE(entries(submenu(menu.get(), "&Output")), QStringList({"To File [Alt+O]"}));
    QCOMPARE(entries(submenu(menu.get(), "&Note")),
             QStringList({"Aut&o", "&Above", "&Right", "&Below", "&Left"}));

    const QList<QPair<QString, QString>> tips = {
        {"Show fullscreen", "Show selected item fullscreen."},
        {"&Input/From File",
         "Input a dataset from a file. (Alt+I)\n\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML "
         "formats "
         "are supported."},
        {"&Input/From Clipboard",
         "Input a dataset from the clipboard. (Alt+Shift+I)\n\nCSV/Excel/fixed width/JSON/plain "
         "text/TSV/vCard/XML formats are supported."},
        {"&Output/To File",
         "Output a dataset to a file. (Alt+O)\n\nCSV/Excel/HTML/JSON/Markdown/plain "
         "text/TSV/vCard/XML/YAML formats are supported.\n\nSelect 1 input/transform item in the center pane "
         "and then click this button to add an output."},
        {"&Note/Aut&o", "Add a note item to the current position. Position automatically."},
        {"&Note/&Above", "Add a note item above the current position."},
        {"&Note/&Right", "Add a note item right of the current position."},
        {"&Note/&Below", "Add a note item below the current position."},
        {"&Note/&Left", "Add a note item left of the current position."},
        {"Cop&y Data", "Copy data from selected item to the clipboard."},
        {"Duplicate &Branch", "Duplicate the selected branch."},
        {"&Connect...", "Connect from the selected item."},
        {"Di&sconnect", "Disconnect selected items."},
        {"Disconnect &Upstream", "Disconnect connections to selected items."},
        {"Disconnect Do&wnstream", "Disconnect connections from selected items."}};
    // The keys are paths: "&Output/To File" is split into the submenu and the entry in it, while a
    // key without a slash names an entry of the menu itself.
    for (const auto &tip : tips) {
        const QStringList path = tip.first.split(QLatin1Char('/'));
        const QMenu *holder = path.size() == 2 ? submenu(menu.get(), path.first()) : menu.get();
        const QAction *action = findAction(holder, path.last());
        QVERIFY2(action, qPrintable(tip.first));
        // The status tip must match in full, shortcut and format list included.
        QCOMPARE(action->statusTip(), tip.second);
    }
}

// The expected entries are written as short names in the order of switchedEntries. Copying needs a
// single node with usable data: a stale input and one without columns lose it, while an input in
// error keeps it. A second node removes the entries that work on one item, such as fullscreen and
// duplicate.
void TestGraphPaneMenus::enabledStates_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<bool>("withoutColumns");
    QTest::addColumn<QString>("enabled");

    const QString upToDate = QStringLiteral("A:U B:U T:U U:U O:U");
    QTest::newRow("nothing") << "" << upToDate << false << "";
    QTest::newRow("one input") << "A" << upToDate << false
                               << "fullscreen transform output copy duplicate connect disconnect downstream";
    QTest::newRow("stale input") << "A"
                                 << "A:N" << false
                                 << "fullscreen transform output duplicate connect disconnect downstream";
    QTest::newRow("input in error")
        << "A"
        << "A:E" << false << "fullscreen transform output copy duplicate connect disconnect downstream";
    QTest::newRow("input without columns")
        << "A" << upToDate << true << "fullscreen transform output duplicate connect disconnect downstream";
    // Two inputs still enable the transform submenu, because the join and the stack accept them.
    QTest::newRow("two inputs") << "A B" << upToDate << false << "transform disconnect downstream";
    QTest::newRow("a note") << "N" << upToDate << false << "fullscreen duplicate";
    // A note beside the input rules out a transform but not an output.
    QTest::newRow("an input and a note") << "A N" << upToDate << false << "output disconnect downstream";
    // T has an arrow on both sides, so both directions can be disconnected. A has only an outgoing
    // arrow and O only an incoming one, which is why their rows lack one of the two.
    QTest::newRow("middle transform")
        << "T" << upToDate << false
        << "fullscreen transform output duplicate connect disconnect upstream downstream";
    QTest::newRow("an output") << "O" << upToDate << false << "fullscreen copy duplicate disconnect upstream";
    // Selecting an arrow and no node leaves just the transform submenu and duplicating.
    QTest::newRow("one arrow") << "A>T" << upToDate << false << "transform duplicate";
}

// Collects the short names of the enabled entries and compares them as one string, so an entry
// that is wrongly enabled fails the row just like one that is missing.
void TestGraphPaneMenus::enabledStates()
{
    QFETCH(QString, selection);
    QFETCH(QString, statuses);
    QFETCH(bool, withoutColumns);
    QFETCH(QString, enabled);
    FakeShell shell;
    MenuCanvas canvas(layout, edges);
    canvas.graph.setStatuses(statuses);
    if (withoutColumns)
        canvas.graph.fake("A")->clearData();
    canvas.graph.select(selection);

    std::unique_ptr<QMenu> menu = canvas.pane.createContextMenu(QPointF());

    QStringList found;
    // Walks the list in its own order, not the menu's, which is why the rows must follow that
    // order.
    for (const auto &entry : switchedEntries) {
        const QAction *action = findAction(menu.get(), entry.second);
        // A missing entry would otherwise pass for a disabled one.
        QVERIFY2(action, qPrintable(entry.second));
        if (action->isEnabled())
            found.append(entry.first);
    }
    QCOMPARE(found.join(QLatin1Char(' ')), enabled);
}

// A right click on a node that is already selected keeps the whole selection, so the menu can act
// on several nodes. On any other node it first selects that node alone.
void TestGraphPaneMenus::rightClickKeepsOrReplacesTheSelection()
{
    FakeShell shell;
    MenuCanvas canvas(layout, edges);
    MenuRecorder recorder;
    // showContextMenu() takes view coordinates, so the scene centres are converted.
    const QPoint onU = canvas.pane.mapFromScene(canvas.graph.node("U")->centre());
    const QPoint onB = canvas.pane.mapFromScene(canvas.graph.node("B")->centre());

    canvas.graph.select("A B");
    canvas.pane.showContextMenu(onB);
    QVERIFY(canvas.graph.node("A")->isSelected() && canvas.graph.node("B")->isSelected());
    QCOMPARE(canvas.graph.scene->nodes(true).size(), 2);
    QVERIFY(recorder.texts.contains("&Transform >")); // two inputs take a join

    canvas.pane.showContextMenu(onU);
    QCOMPARE(SceneGraph::names(canvas.graph.scene->nodes(true)), QStringList({"U"}));
    // No " off" at the end: with U alone selected, the entry is enabled again.
    QVERIFY(recorder.texts.contains("Show fullscreen [F11]"));
    QCOMPARE(recorder.opened, 2);
}

// With the single input A selected, a category is greyed when it holds nothing that fits. That
// applies to the merge transforms, which need two inputs, and to the format category, which has no
// entries at all.
void TestGraphPaneMenus::categorySubmenus()
{
    FakeShell shell;
    MenuCanvas canvas(layout, edges);
    canvas.graph.select("A");
    std::unique_ptr<QMenu> menu = canvas.pane.createContextMenu(QPointF());
    QMenu *transforms = submenu(menu.get(), "&Transform");
    QVERIFY(transforms);

    QCOMPARE(entries(transforms),
             QStringList({"&All transforms >", "&Merge transforms > off", "&Column transforms >",
                          "&Row transforms >", "&Format transforms > off", "Anal&ysis transforms > off",
                          "&Other transforms >"}));
    // One input takes the single-input transforms only; the hidden one is never listed.
    QCOMPARE(entries(submenu(transforms, "&All transforms")),
             QStringList({"Copy Cols", "Dedupe", "Error", "Filter", "Join off", "Pass Through", "Sort",
                          "Stack off"}));
    // Unusable transforms are still listed here, only disabled. The typeable menu leaves them out
    // instead.
    QCOMPARE(entries(submenu(transforms, "&Merge transforms")), QStringList({"Join off", "Stack off"}));
    QCOMPARE(entries(submenu(transforms, "&Column transforms")), QStringList({"Copy Cols"}));
    QCOMPARE(entries(submenu(transforms, "&Row transforms")), QStringList({"Dedupe", "Filter", "Sort"}));
    QCOMPARE(entries(submenu(transforms, "&Format transforms")), QStringList());
    QCOMPARE(entries(submenu(transforms, "&Other transforms")), QStringList({"Error", "Pass Through"}));

    const QList<Transform *> prototypes = installedTransformPrototypes();
    QAction *pass = findAction(submenu(transforms, "&Other transforms"), "Pass Through");
    // Each entry carries a pointer to its prototype. It must be one of the installed objects
    // themselves, so the prototypes have to stay installed while the menu is in use.
    auto *prototype = pass->data().value<Transform *>();
    QVERIFY(prototypes.contains(prototype));
    QCOMPARE(prototype->identifier(), QStringLiteral("Pass_Through"));
    QCOMPARE(pass->statusTip(), prototype->description());
    for (const QAction *action : submenu(transforms, "&All transforms")->actions())
        QCOMPARE(action->statusTip(), action->data().value<Transform *>()->description());

    // Choosing it adds the transform below the selection.
    shell.autoRun = false;
    pass->trigger();
    // T and U from the layout and the new one.
    QCOMPARE(canvas.graph.scene->transformNodes().size(), 3);
    // The new node replaces A as the selection, which is what makes the next line find it.
    QCOMPARE(SceneGraph::names(canvas.graph.scene->nodes(true)).size(), 1);
    Node *added = canvas.graph.scene->nodes(true).first();
    QCOMPARE(SceneGraph::names(added->upstreamNodes(false)), QStringList({"A"}));
}

// Seven entries act at a position. Each must carry the scene point under the right click and pass
// that same point on to the shell when triggered.
void TestGraphPaneMenus::entriesCarryTheClickedPoint()
{
    FakeShell shell;
    MenuCanvas canvas(layout, edges);
    MenuRecorder recorder;
    canvas.pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.pane));
    const QPoint empty(3, 3);
    QVERIFY(!canvas.pane.itemAt(empty));
    // Taken before the menu opens, as the reference for what the entries should carry.
    const QPointF scenePoint = canvas.pane.mapToScene(empty);
    QStringList carried;
    // Runs inside the hook, while the menu and its actions are still alive. The carried points go
    // into a local list for the checks afterwards.
    recorder.choose = [&carried](QMenu *menu) {
        for (const char *path : {"&Input/From File", "&Input/From Clipboard", "&Note/Aut&o", "&Note/&Above",
                                 "&Note/&Right", "&Note/&Below", "&Note/&Left"}) {
            const QStringList parts = QString::fromLatin1(path).split(QLatin1Char('/'));
            // Both parts keep their ampersands, as the lookup is by exact text.
            QAction *action = findAction(submenu(menu, parts.first()), parts.last());
            carried.append(QStringLiteral("%1,%2")
                               .arg(action->data().toPointF().x())
                               .arg(action->data().toPointF().y()));
            action->trigger();
        }
    };

    canvas.pane.showContextMenu(empty);

    const QString point = QStringLiteral("%1,%2").arg(scenePoint.x()).arg(scenePoint.y());
    // Seven copies of the one point, for the seven paths above.
    QCOMPARE(carried, QStringList(QVector<QString>(7, point).toList()));
    // The calls arrive in the order of the triggers, so the list also shows that each entry is
    // tied to its own slot.
    QCOMPARE(shell.calls,
             QStringList({"onInputDataFromFile " + point, "onInputFromClipboard " + point,
                          "onAddNoteAuto " + point, "onAddNoteAbove " + point, "onAddNoteRight " + point,
                          "onAddNoteBelow " + point, "onAddNoteLeft " + point}));
}

// Two outcomes look alike but differ: "none" means that no menu is made, as for an empty selection
// or one with an output in it, whereas an empty list means a menu without entries. A selected
// arrow accepts transforms of any input count except zero.
void TestGraphPaneMenus::addTransformMenuFollowsTheSelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("listed"); // "none" alone: no menu opens

    QTest::newRow("nothing") << "" << QStringList({"none"});
    QTest::newRow("only an output") << "O" << QStringList({"none"});
    QTest::newRow("an input and an output") << "A O" << QStringList({"none"});
    QTest::newRow("two notes and an input") << "N M A" << QStringList();
    QTest::newRow("one input") << "A"
                               << QStringList(
                                      {"Copy Cols", "Dedupe", "Error", "Filter", "Pass Through", "Sort"});
    QTest::newRow("two inputs") << "A B" << QStringList({"Join", "Stack"});
    QTest::newRow("one arrow") << "A>T"
                               << QStringList({"Copy Cols", "Dedupe", "Error", "Filter", "Join",
                                               "Pass Through", "Sort", "Stack"});
}

void TestGraphPaneMenus::addTransformMenuFollowsTheSelection()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, listed);
    FakeShell shell;
    // Adds "Generate", which appears in none of the expected lists: a transform without inputs is
    // not offered here.
    installMenuPrototypes(true);
    // A second note, M, for the row that selects two notes and an input.
    MenuCanvas canvas(layout + QStringLiteral("; M n 240 480"), edges);
    canvas.graph.select(selection);

    // The filter is empty, so the entries listed and the entries shown must be the same.
    std::unique_ptr<TypeableMenu> menu = canvas.pane.createAddTransformMenu(QString(), QPoint(10, 20));

    if (listed == QStringList({"none"})) {
        QVERIFY(!menu);
        return;
    }
    QVERIFY(menu);
    QCOMPARE(entries(menu.get()), listed);
    QCOMPARE(shownTexts(menu.get()), listed);
    for (QAction *action : menu->actions())
        QCOMPARE(action->statusTip(), action->data().value<Transform *>()->description());
}

// A letter, Space and the Menu key each open a menu when something is selected. The first two open
// the typeable menu, the third the right-click menu.
void TestGraphPaneMenus::keysOpenTheMenus()
{
    FakeShell shell;
    MenuCanvas canvas(layout, edges);
    MenuRecorder recorder;

    // With nothing selected the letter only goes on to the view.
    QTest::keyClick(&canvas.pane, Qt::Key_F);
    QCOMPARE(recorder.opened, 0);

    canvas.graph.select("A");
    QTest::keyClick(&canvas.pane, Qt::Key_F);
    QCOMPARE(recorder.opened, 1);
    // The letter that opened the menu becomes the start of its filter, in lower case as no Shift
    // was held. Of the six transforms for one input, only "Filter" contains an f.
    QCOMPARE(recorder.filter, QStringLiteral("f"));
    QCOMPARE(recorder.shown, QStringList({"Filter"}));
    // A key press has no mouse position, so the menu opens at the centre of the selected node.
    QCOMPARE(recorder.position, canvas.globalCentre("A"));

    // Space opens the same menu without a filter, so all six fitting transforms are shown.
    QTest::keyClick(&canvas.pane, Qt::Key_Space);
    QCOMPARE(recorder.opened, 2);
    QCOMPARE(recorder.filter, QString());
    QCOMPARE(recorder.shown.size(), 6);

    // The Menu key opens the right-click menu on the first selected item, keeping the selection.
    canvas.graph.select("B");
    // A is still selected, because select() adds to the selection. Which of the two comes first is
    // asked of the scene, not assumed.
    const QString first = canvas.graph.scene->nodes(true).first()->objectName();
    QTest::keyClick(&canvas.pane, Qt::Key_Menu);
    QCOMPARE(recorder.opened, 3);
    QCOMPARE(recorder.filter, QStringLiteral("(not typeable)"));
    QCOMPARE(recorder.position, canvas.globalCentre(first));
    QVERIFY(canvas.graph.node("A")->isSelected() && canvas.graph.node("B")->isSelected());
}

// The filter matches anywhere in a name and ignores case: "s" finds "Copy Cols", "Pass Through"
// and "Sort". A match at the start of a name is preferred for the active entry, so "Sort" is
// active although it is listed last.
void TestGraphPaneMenus::typingNarrowsTheList()
{
    FakeShell shell;
    MenuCanvas canvas(layout, edges);
    canvas.graph.select("A");
    std::unique_ptr<TypeableMenu> menu = canvas.pane.createAddTransformMenu(QStringLiteral("s"), QPoint());
    QVERIFY(menu);
    QCOMPARE(shownTexts(menu.get()), QStringList({"Copy Cols", "Pass Through", "Sort"}));
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Sort")); // the first that starts with it

    // The filter grows to "so", which only "Sort" contains.
    QTest::keyClick(menu.get(), Qt::Key_O);
    QCOMPARE(shownTexts(menu.get()), QStringList({"Sort"}));
    QTest::keyClick(menu.get(), Qt::Key_Backspace);
    QCOMPARE(shownTexts(menu.get()), QStringList({"Copy Cols", "Pass Through", "Sort"}));
    // The second Backspace empties the filter, and all six entries are back.
    QTest::keyClick(menu.get(), Qt::Key_Backspace);
    QCOMPARE(shownTexts(menu.get()).size(), 6);
}

// The tip about typing is marked as seen once the menu has been opened and closed, whether or not
// anything was chosen from it.
void TestGraphPaneMenus::closingMarksTheShortcutTip()
{
    const QString tip = QStringLiteral("tip_transform_shortcut");
    FakeShell shell;
    shell.autoRun = false;
    MenuCanvas canvas(layout, edges);
    MenuRecorder recorder;

    // No menu opens for an empty selection, so nothing was learnt.
    canvas.pane.showAddTransformMenu(QStringLiteral("s"), QPoint());
    // The flag must stay clear here, or a user who never saw the menu would miss the tip.
    QVERIFY(!appSettings()->flag(tip));

    canvas.graph.select("A");
    // The recorder has no choice set yet, so the menu closes unused and the flag must be set all
    // the same.
    canvas.pane.showAddTransformMenu(QStringLiteral("s"), QPoint());
    QCOMPARE(recorder.opened, 1);
    QVERIFY(appSettings()->flag(tip));

    // Clears the flag again, so the last check shows that the second opening sets it by itself.
    resetSettings();
    // Triggers the entry from inside the hook, as a user would while the menu is open.
    recorder.choose = [](QMenu *menu) { findAction(menu, "Pass Through")->trigger(); };
    canvas.pane.showAddTransformMenu(QStringLiteral("p"), QPoint());
    // T, U and the transform just added; the unused menu before it added none.
    QCOMPARE(canvas.graph.scene->transformNodes().size(), 3);
    QVERIFY(appSettings()->flag(tip));
}

// Both Q_OBJECT classes above are defined in this source, so the moc output included next must
// come after them.
MORVANE_TEST(TestGraphPaneMenus)
#include "test_graphpanemenus.moc"
