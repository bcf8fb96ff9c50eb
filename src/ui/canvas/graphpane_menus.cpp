/*
 * Builds and runs the two canvas menus: the right-click menu and the typed list of transforms to
 * add. Both start from one summary of the selected nodes and connections, which decides what is
 * greyed out or left out. A chosen entry ends up in the shell services, the scene or the pane
 * itself. The selection must be settled before a menu is built, because the entries made here are
 * not re-evaluated later. The caller owns the menu through a unique_ptr and holds it until
 * execMenu returns from the modal loop or from the hook that replaces it.
 */
#include "ui/canvas/graphpane.h"

#include "services/settings_keys.h"

#include "core/dataset.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodetexts.h"
#include "services/shellservices.h"
#include "transforms/transform.h"
#include "transforms/transform_identity.h"
#include "transforms/transformprototypes.h"
#include "ui/widgets/typeablemenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {

// Holds one hook for all panes. Being a function-local static, it is constructed on first use, so
// no other static initialiser can reach it too early. While empty it tests false, which is how
// execMenu knows to run the real menu.
std::function<void(QMenu *, QPoint)> &menuExecHook()
{
    static std::function<void(QMenu *, QPoint)> hook;
    return hook;
}

// What is selected, as both menus decide by it.
struct SelectionSummary : NodeTypeCounts
{
    // Counts selected connections, not the connections attached to the selected nodes; those only
    // feed the two flags below.
    int connections = 0;
    // This flag and the next stay false unless summarise was asked for connection flags, so false
    // may also mean that nobody looked.
    bool anyIncoming = false;
    bool anyOutgoing = false;
    // Exactly one item is selected and it may start a new connection.
    bool canStartConnection = false;
};

// A null graph gives a summary with no connections and every flag false, so callers may build a
// menu without a scene. Passing false skips the walk over each node's connections, which the
// transform list has no use for.
SelectionSummary summarise(const GraphScene *graph, bool withConnectionFlags)
{
    SelectionSummary summary;
    if (!graph)
        return summary;
    const QList<Node *> selected = graph->nodes(true);
    // The cast assigns only the base part of the summary, leaving the connection fields at their
    // defaults until they are filled below.
    static_cast<NodeTypeCounts &>(summary) = countNodeTypes(selected);
    for (const Node *node : selected) {
        if (withConnectionFlags) {
            // The short circuit stops querying connections once one selected node has been found
            // with some in this direction.
            summary.anyIncoming
                = summary.anyIncoming || !node->connections(ConnectionDirection::Incoming).isEmpty();
            summary.anyOutgoing
                = summary.anyOutgoing || !node->connections(ConnectionDirection::Outgoing).isEmpty();
        }
    }
    summary.connections = int(graph->connections(true).size());
    // The size test must come first: first() may not be called on an empty list.
    if (withConnectionFlags)
        summary.canStartConnection = selected.size() == 1 && selected.first()->canAddDownstreamConnection();
    return summary;
}

// Copying needs exactly one selected node, and that node must be a processed data item whose
// dataset has columns. No scene counts as an empty selection and gives false.
bool canCopyData(const GraphScene *graph)
{
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    if (selected.size() != 1)
        return false;
    const Node *node = selected.first();
    return node->isDataItem() && node->isProcessed() && node->dataset().hasColumns();
}

// An empty shortcut text leaves the action without one. The status tip is set even when empty, as
// the Help entry does.
QAction *addEntry(QMenu *menu, const QString &text, const QString &shortcut, const QString &statusTip)
{
    QAction *action = menu->addAction(text);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setStatusTip(statusTip);
    return action;
}

// The main window's own action as it stands; nothing while there is none.
void addShellAction(QMenu *menu, ShellAction which)
{
    ShellServices *shell = shellServices();
    // QMenu does not take ownership of an action added this way. The entry is therefore the
    // shell's own object, with its current text and enabled state, and it survives when the menu
    // is destroyed.
    if (QAction *action = shell ? shell->shellAction(which) : nullptr)
        menu->addAction(action);
}

// Calls the main window's slot when the action is chosen.
void callShell(QAction *action, void (ShellServices::*slot)())
{
    // The shell is looked up when the action fires, not when the menu is built, so a shell that is
    // gone by then makes the entry do nothing. The connection ends with the action.
    QObject::connect(action, &QAction::triggered, [slot] {
        if (ShellServices *shell = shellServices())
            (shell->*slot)();
    });
}

// The same for the slots that add an item at the clicked point, which the action also carries.
void callShellAt(QAction *action, void (ShellServices::*slot)(const QPointF &), const QPointF &scenePoint)
{
    action->setData(scenePoint);
    // Captures the point by value, because the reference passed in may be dead by the time the
    // user chooses the entry.
    QObject::connect(action, &QAction::triggered, [slot, scenePoint] {
        if (ShellServices *shell = shellServices())
            (shell->*slot)(scenePoint);
    });
}

// The triggered signal carries only a checked flag, so the prototype travels in the action's data
// for the receiver to find. Only the pointer is stored, so the prototype has to outlive the menu.
// Without a graph the action is listed but leads nowhere.
QAction *addTransformAction(QMenu *menu, Transform *prototype, GraphScene *graph)
{
    QAction *action = menu->addAction(prototype->displayName());
    action->setData(QVariant::fromValue(prototype));
    action->setStatusTip(prototype->description());
    if (graph)
        QObject::connect(action, &QAction::triggered, graph, &GraphScene::onAddedTransformFromRightClick);
    return action;
}

// The "&Note" entries, each placing the note on its side of the clicked point.
struct NoteEntry
{
    const char *text;
    const char *statusTip;
    // Keeping the slot as a member pointer lets one loop wire all the note entries; a new
    // placement needs only a new row with a slot of this signature.
    void (ShellServices::*slot)(const QPointF &);
};

const NoteEntry noteEntries[]
    = {{"Aut&o", "Add a note item to the current position. Position automatically.",
        &ShellServices::onAddNoteAuto},
       {"&Above", "Add a note item above the current position.", &ShellServices::onAddNoteAbove},
       {"&Right", "Add a note item right of the current position.", &ShellServices::onAddNoteRight},
       {"&Below", "Add a note item below the current position.", &ShellServices::onAddNoteBelow},
       {"&Left", "Add a note item left of the current position.", &ShellServices::onAddNoteLeft}};

const QString formatsSupported
    = QStringLiteral("CSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML formats are supported.");

} // namespace

void GraphPane::setMenuExecHook(std::function<void(QMenu *, QPoint)> hook)
{
    menuExecHook() = std::move(hook);
}

// Blocks until the menu closes, unless a hook is set. The hook gets the menu and the position but
// not the action to place under the pointer, so a test cannot see that argument.
void GraphPane::execMenu(QMenu *menu, QPoint globalPos, QAction *at)
{
    if (menuExecHook())
        menuExecHook()(menu, globalPos);
    else
        menu->exec(globalPos, at);
}

// Takes viewport coordinates, settles the selection, then builds the menu from it; the order
// matters because createContextMenu reads the selection. With three items selected, a click on one
// of them keeps all three, while a click on a fourth leaves just that one selected.
void GraphPane::showContextMenu(QPoint viewPos)
{
    GraphScene *graph = graphScene();
    if (!graph)
        return;
    QGraphicsItem *item = itemAt(viewPos);
    // A button or bar drawn over an item stands for that item.
    while (item && !(item->flags() & QGraphicsItem::ItemIsSelectable))
        item = item->parentItem();
    // Also reached when something was hit but neither it nor any ancestor is selectable; that
    // counts as a click on empty canvas.
    if (!item) {
        graph->clearSelection();
    } else if (!item->isSelected()) {
        graph->clearSelection();
        item->setSelected(true);
    }
    std::unique_ptr<QMenu> menu = createContextMenu(mapToScene(viewPos));
    execMenu(menu.get(), viewport()->mapToGlobal(viewPos));
}

// Works without a scene too: the summary is then empty, and entries that would connect to the
// scene are left unconnected. The scene point is handed to the input and note entries, which add
// their item there.
std::unique_ptr<QMenu> GraphPane::createContextMenu(const QPointF &scenePoint)
{
    GraphScene *graph = graphScene();
    const SelectionSummary selection = summarise(graph, true);
    auto menu = std::make_unique<QMenu>();

    QAction *fullscreen = addEntry(menu.get(), QStringLiteral("Show fullscreen"), QStringLiteral("F11"),
                                   QStringLiteral("Show selected item fullscreen."));
    // The test is on nodes alone, so a connection selected along with the node does not disable
    // the entry.
    fullscreen->setEnabled(selection.nodes() == 1);
    callShell(fullscreen, &ShellServices::onShowNodeFullscreen);
    menu->addSeparator();

    QAction *help = addEntry(menu.get(), QStringLiteral("Help"), QStringLiteral("F1"), QString());
    help->setIcon(themedIcon(QStringLiteral("help-button@2x.png")));
    callShell(help, &ShellServices::onHelp);
    menu->addSeparator();

    QMenu *inputMenu = menu->addMenu(nodeTypeMenuText(InputNodeType, true));
    callShellAt(addEntry(inputMenu, QStringLiteral("From File"), QStringLiteral("Alt+I"),
                         QStringLiteral("Input a dataset from a file. (%1)\n\n%2")
                             .arg(QStringLiteral("Alt+I"), formatsSupported)),
                &ShellServices::onInputDataFromFile, scenePoint);
    callShellAt(addEntry(inputMenu, QStringLiteral("From Clipboard"), QStringLiteral("Alt+Shift+I"),
                         QStringLiteral("Input a dataset from the clipboard. (%1)\n\n%2")
                             .arg(QStringLiteral("Alt+Shift+I"), formatsSupported)),
                &ShellServices::onInputFromClipboard, scenePoint);

    QMenu *transformMenu = menu->addMenu(nodeTypeMenuText(TransformNodeType, true));
    const QList<Transform *> prototypes = installedTransformPrototypes();
    bool anyTransformFits = false;
    // Walks the categories by number, both ends included, so a category numbered outside All to
    // Other would get no submenu. All applies no category filter: a visible prototype in Other is
    // listed twice, once under All and once under Other, each time with its own action.
    for (int category = int(TransformCategory::All); category <= int(TransformCategory::Other); ++category) {
        QMenu *categoryMenu = transformMenu->addMenu(
            QStringLiteral("%1 transforms").arg(transformCategoryName(category, true)));
        bool anyFits = false;
        for (Transform *prototype : prototypes) {
            if (prototype->isHidden()
                || (category != int(TransformCategory::All) && prototype->category() != category))
                continue;
            QAction *action = addTransformAction(categoryMenu, prototype, graph);
            const bool fits = canAddTransform(prototype, selection.inputs, selection.transforms,
                                              selection.outputs, selection.notes, selection.connections);
            // An unfit transform stays visible but greyed here, unlike in createAddTransformMenu,
            // so the submenus keep the same contents whatever is selected.
            action->setEnabled(fits);
            anyFits = anyFits || fits;
        }
        // A category with no visible prototype also ends up disabled, since nothing ever set the
        // flag.
        categoryMenu->setEnabled(anyFits);
        anyTransformFits = anyTransformFits || anyFits;
    }
    transformMenu->setEnabled(anyTransformFits);

    QMenu *outputMenu = menu->addMenu(nodeTypeMenuText(OutputNodeType, true));
    outputMenu->setEnabled(canAddOutput(selection.inputs, selection.transforms, selection.outputs));
    callShell(
        addEntry(outputMenu, QStringLiteral("To File"), QStringLiteral("Alt+O"),
                 QStringLiteral("Output a dataset to a file. (%1)\n\nCSV/Excel/HTML/JSON/Markdown/plain "
                                "text/TSV/vCard/XML/YAML formats are supported.\n\nSelect 1 "
                                "input/transform item in the center pane and then click this button to "
                                "add an output.")
                     .arg(QStringLiteral("Alt+O"))),
        &ShellServices::onOutputDataToFile);

    QMenu *noteMenu = menu->addMenu(nodeTypeMenuText(NoteNodeType, true));
    // Notes do not depend on the selection, so these entries are never disabled.
    for (const NoteEntry &entry : noteEntries) {
        callShellAt(addEntry(noteMenu, QString::fromLatin1(entry.text), QString(),
                             QString::fromLatin1(entry.statusTip)),
                    entry.slot, scenePoint);
    }

    // The run actions are offered only while automatic running is off.
    if (!isAutoRunOn()) {
        menu->addSeparator();
        addShellAction(menu.get(), ShellAction::RunChanged);
        addShellAction(menu.get(), ShellAction::RunSelected);
    }
    menu->addSeparator();

    QAction *copy = addEntry(menu.get(), QStringLiteral("Cop&y Data"), QString(),
                             QStringLiteral("Copy data from selected item to the clipboard."));
    copy->setEnabled(canCopyData(graph));
    connect(copy, &QAction::triggered, this, &GraphPane::onCopyDataSelected);
    menu->addSeparator();

    QAction *duplicate = addEntry(menu.get(), QStringLiteral("Duplicate &Branch"), QStringLiteral("Ctrl+D"),
                                  QStringLiteral("Duplicate the selected branch."));
    // A null scene short-circuits to false before the branch root is asked for.
    duplicate->setEnabled(graph && graph->selectedBranchRoot());
    if (graph)
        connect(duplicate, &QAction::triggered, graph, &GraphScene::onDuplicateBranch);
    menu->addSeparator();

    addShellAction(menu.get(), ShellAction::ViewZoomSelected);
    menu->addSeparator();
    addShellAction(menu.get(), ShellAction::ViewCompareHeaders);
    addShellAction(menu.get(), ShellAction::ViewCompareData);
    menu->addSeparator();

    QAction *connectFrom = addEntry(menu.get(), QStringLiteral("&Connect..."), QString(),
                                    QStringLiteral("Connect from the selected item."));
    connectFrom->setEnabled(selection.canStartConnection);
    if (graph)
        connect(connectFrom, &QAction::triggered, graph, &GraphScene::onConnectFromSelected);
    QAction *disconnectAll = addEntry(menu.get(), QStringLiteral("Di&sconnect"), QString(),
                                      QStringLiteral("Disconnect selected items."));
    // Enabled when either of the next two entries is: a node with only incoming connections
    // enables this one and Disconnect Upstream, but not Disconnect Downstream.
    disconnectAll->setEnabled(selection.anyIncoming || selection.anyOutgoing);
    callShell(disconnectAll, &ShellServices::onDisconnectSelected);
    QAction *disconnectUpstream = addEntry(menu.get(), QStringLiteral("Disconnect &Upstream"), QString(),
                                           QStringLiteral("Disconnect connections to selected items."));
    disconnectUpstream->setEnabled(selection.anyIncoming);
    callShell(disconnectUpstream, &ShellServices::onDisconnectToSelected);
    QAction *disconnectDownstream = addEntry(menu.get(), QStringLiteral("Disconnect Do&wnstream"), QString(),
                                             QStringLiteral("Disconnect connections from selected items."));
    disconnectDownstream->setEnabled(selection.anyOutgoing);
    callShell(disconnectDownstream, &ShellServices::onDisconnectFromSelected);
    menu->addSeparator();

    addShellAction(menu.get(), ShellAction::EditDelete);
    return menu;
}

// Returns null without a scene, with any output selected, or when no input, transform or
// connection is selected. Two notes alone give 0 + 0 + 0 and stop here; one note and one input
// give 1 and go on, leaving canAddTransform to judge each prototype.
std::unique_ptr<TypeableMenu> GraphPane::createAddTransformMenu(const QString &typed, QPoint globalPos)
{
    GraphScene *graph = graphScene();
    const SelectionSummary selection = summarise(graph, false);
    // The null test can follow summarise because that function accepts a missing scene.
    if (!graph || selection.outputs > 0
        || selection.inputs + selection.transforms + selection.connections < 1)
        return nullptr;
    auto menu = std::make_unique<TypeableMenu>(globalPos, QString(), nullptr, typed);
    const QList<Transform *> prototypes = installedTransformPrototypes();
    for (Transform *prototype : prototypes) {
        // What does not fit is left out rather than greyed: the list is for picking.
        if (!prototype->isHidden()
            && canAddTransform(prototype, selection.inputs, selection.transforms, 0, selection.notes,
                               selection.connections))
            addTransformAction(menu.get(), prototype, graph);
    }
    // Has to follow the loop, since the filter needs the entries in place.
    menu->applyFilter();
    return menu;
}

void GraphPane::showAddTransformMenu(const QString &typed, QPoint globalPos)
{
    std::unique_ptr<TypeableMenu> menu = createAddTransformMenu(typed, globalPos);
    if (!menu)
        return;
    // The active action is read after filtering and passed on so that the menu opens with that
    // entry at the given position.
    execMenu(menu.get(), globalPos, menu->activeAction());
    // Whoever opened the menu knows the shortcut, whether or not a transform was chosen.
    markBalloonTipShown(SettingsKey::tipTransformShortcut);
}
