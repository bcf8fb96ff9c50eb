/*
 * Puts an ItemPane over small scene graphs and checks which editor it shows, when a delayed run
 * takes place and how the editor leaves and rejoins the pane. The usual path is to build a
 * PaneGraph, select nodes with setSelectedNodes(), then emit the editor's timer signals or call
 * the pane's slots, and read the outcome from delayTimer() and the node statuses. The processing
 * delay sits in the application settings, which the tests share, so init() sets it back before
 * each one.
 */
#include "fakeshell.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"
#include "ui/canvas/itempane.h"
#include "ui/canvas/noteitemwidget.h"
#include "ui/itempanes/inputitemwidget.h"
#include "ui/itempanes/outputitemwidget.h"
#include "ui/itempanes/transformitemwidget.h"

#include <QComboBox>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// An up-to-date input A feeding a stale transform T, a second transform U and a note N.
struct PaneGraph
{
    // Each node entry gives name, kind and position, and "A>T" connects A to T. T and U hang on A
    // alone, so either can run as soon as A is up to date.
    PaneGraph()
        : graph(QStringLiteral("A i 0 0; T t 240 0; U t 240 120; N n 0 240"), QStringLiteral("A>T A>U"))
    {
        graph.setStatuses(QStringLiteral("A:U T:N U:N N:U"));
    }

    Node *node(const char *name) const { return graph.node(QLatin1String(name)); }

    // Members are destroyed in reverse order: the pane goes first, while the nodes its editor may
    // still want to process and the shell are alive. Keep the pane last.
    FakeShell shell;
    SceneGraph graph;
    ItemPane pane;
};

// An editor with a data table, as the item editors have.
class TableEditor : public ItemWidget
{
public:
    explicit TableEditor(Node *node)
        : ItemWidget(nullptr, node)
        , m_table(new QTableWidget(1, 1, this))
    {
        // The text has to be wider than the column's starting width, or fitting the column to its
        // contents would not visibly widen it.
        m_table->setItem(0, 0,
                         new QTableWidgetItem(QStringLiteral("a cell wider than a column of 100 pixels")));
    }
    // ItemWidget::setDataFont() finds the table through this override.
    QTableView *dataTable() const override { return m_table; }

private:
    QTableWidget *m_table;
};

} // namespace

class TestItemPane : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so a delay set by one test
    // never carries over to the next.
    void init() { appSettings()->setProcessingDelay(2.0); }

    void editorFollowsItemType_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("input") << "input"
                               << "InputItemWidget";
        QTest::newRow("transform") << "t"
                                   << "TransformItemWidget";
        QTest::newRow("output") << "output"
                                << "OutputItemWidget";
        QTest::newRow("note") << "n"
                              << "NoteItemWidget";
        // An empty class name means that no editor is expected, although the kind is an input.
        QTest::newRow("input-typed test item") << "i"
                                               << "";
    }
    void editorFollowsItemType()
    {
        QFETCH(QString, kind);
        QFETCH(QString, editorClass);
        FakeShell shell;
        SceneGraph graph;
        Node *node = nullptr;
        // "input" and "output" make the real node classes; the other kinds go through the graph's
        // own add(). The files need not exist, since only the choice of editor is tested.
        if (kind == QLatin1String("input"))
            node = graph.addInput(QStringLiteral("X"), QStringLiteral("/nonexistent/x.csv"), 0, 0);
        else if (kind == QLatin1String("output")) {
            // This node is made by hand, so it must be put into the scene explicitly before it is
            // selected.
            node = new OutputNode(FileType::DelimitedText, QStringLiteral("/nonexistent/y.csv"), QString(),
                                  QString());
            graph.scene->addItem(node);
        } else
            node = graph.add(QStringLiteral("X"), kind, 0, 0);
        ItemPane pane;
        pane.setSelectedNodes({node});
        if (editorClass.isEmpty()) {
            QVERIFY(!pane.itemWidget());
        } else {
            QVERIFY(pane.itemWidget());
            // className() gives the runtime class, so a plain ItemWidget or a wrong subclass fails
            // here.
            QCOMPARE(QString::fromLatin1(pane.itemWidget()->metaObject()->className()), editorClass);
            QCOMPARE(pane.itemWidget()->node(), node);
        }
    }

    // Goes from one selected node to two and then to none. Only the first case has an editor; in
    // the last, help reports failure and the cell summary is empty.
    void placeholderWithoutSingleSelection()
    {
        PaneGraph g;
        g.pane.setSelectedNodes({g.node("T")});
        QVERIFY(g.pane.itemWidget());
        g.pane.setSelectedNodes({g.node("T"), g.node("U")});
        QVERIFY(!g.pane.itemWidget());
        g.pane.setSelectedNodes({});
        QVERIFY(!g.pane.itemWidget());
        QVERIFY(!g.pane.showHelp());
        QCOMPARE(g.pane.selectedCellsSummary(), QString());
    }

    void freshEditorOnLastShownTab()
    {
        PaneGraph g;
        g.pane.setSelectedNodes({g.node("T")});
        // QPointer turns null when its object is deleted. Comparing raw pointers would prove
        // nothing, as a new editor could get the old address.
        QPointer<ItemWidget> first = g.pane.itemWidget();
        first->tabWidget()->setCurrentIndex(2);
        QCOMPARE(g.pane.currentTab(), 2);

        g.pane.setSelectedNodes({g.node("U")});
        QVERIFY(!first);
        QCOMPARE(g.pane.itemWidget()->tabWidget()->currentIndex(), 2);

        QPointer<ItemWidget> second = g.pane.itemWidget();
        // Selecting the same node again also replaces the editor, and the tab index, kept by the
        // pane, survives that too.
        g.pane.setSelectedNodes({g.node("U")});
        QVERIFY(!second);
        QVERIFY(g.pane.itemWidget());
        QCOMPARE(g.pane.itemWidget()->tabWidget()->currentIndex(), 2);
    }

    void delayFromSettings_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("ms");
        QTest::newRow("zero") << 0.0 << 0;
        // 0.0005 s is 0.5 ms, which truncates to 0 where rounding would give 1. Likewise 1.2345 s
        // is 1234.5 ms and must become 1234, not 1235.
        QTest::newRow("below a millisecond") << 0.0005 << 0;
        QTest::newRow("default") << 2.0 << 2000;
        QTest::newRow("fraction truncated") << 1.2345 << 1234;
    }
    void delayFromSettings()
    {
        QFETCH(double, seconds);
        QFETCH(int, ms);
        PaneGraph g;
        // Set after the pane was built, so a delay read once in the pane's constructor would fail
        // the rows other than the default.
        appSettings()->setProcessingDelay(seconds);
        g.pane.setSelectedNodes({g.node("T")});
        emit g.pane.itemWidget()->restartTimer();
        QVERIFY(g.pane.delayTimer().isActive());
        QVERIFY(g.pane.delayTimer().isSingleShot());
        QCOMPARE(g.pane.delayTimer().interval(), ms);
        // A timer of 0 ms still fires only from the event loop, so T is stale right after the
        // start and becomes up to date once QTRY_COMPARE lets events through. The longer delays
        // are not waited for.
        if (ms == 0) {
            QCOMPARE(g.node("T")->status(), NodeStatus::NeedsUpdating);
            QTRY_COMPARE(g.node("T")->status(), NodeStatus::UpToDate);
            QVERIFY(!g.pane.delayTimer().isActive());
        }
    }

    void restartIfActive()
    {
        PaneGraph g;
        g.pane.setSelectedNodes({g.node("T")});
        // With no delay pending, this call must not start one.
        g.pane.onRestartTimerIfActive();
        QVERIFY(!g.pane.delayTimer().isActive());

        g.pane.onRestartTimer();
        // A new delay read from the settings shows that the whole delay began again.
        appSettings()->setProcessingDelay(5.0);
        emit g.pane.itemWidget()->restartTimerIfActive();
        QVERIFY(g.pane.delayTimer().isActive());
        QCOMPARE(g.pane.delayTimer().interval(), 5000);
        QCOMPARE(g.node("T")->status(), NodeStatus::NeedsUpdating);
    }

    // A flush with no pending delay runs the selected item only if it is stale and its input is
    // ready. The expected strings list the nodes by name, and setStatuses() changes only the nodes
    // it names: in "up to date" U keeps the N from PaneGraph. In "upstream not ready" nothing
    // changes, so the flush does not run A on T's behalf either.
    void flushWhileIdle_data()
    {
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("stale, upstream ready") << "A:U T:N U:U" << "T" << "A:U N:U T:U U:U";
        QTest::newRow("up to date") << "A:U T:U" << "T" << "A:U N:U T:U U:N";
        QTest::newRow("upstream not ready") << "A:N T:N" << "T" << "A:N N:U T:N U:N";
        QTest::newRow("note") << "" << "N" << "A:U N:U T:N U:N";
        // clang-format on
    }
    void flushWhileIdle()
    {
        QFETCH(QString, statuses);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        PaneGraph g;
        g.graph.setStatuses(statuses);
        g.pane.setSelectedNodes({g.graph.node(selected)});
        emit g.pane.itemWidget()->flushTimer();
        QCOMPARE(g.graph.statuses(), expected);
        QVERIFY(!g.pane.delayTimer().isActive());
    }

    void flushWhilePendingRunsAtOnce()
    {
        PaneGraph g;
        g.pane.setSelectedNodes({g.node("T")});
        // The delay is 2 seconds here and no events are processed, so T can only be up to date
        // below if the flush ran it synchronously.
        g.pane.onRestartTimer();
        emit g.pane.itemWidget()->flushTimer();
        QVERIFY(!g.pane.delayTimer().isActive());
        QCOMPARE(g.node("T")->status(), NodeStatus::UpToDate);
    }

    void pendingChangeRunsBeforeEditorGoes()
    {
        PaneGraph g;
        g.pane.setSelectedNodes({g.node("T")});
        g.pane.onRestartTimer();
        // Selecting two nodes drops T's editor. The pending run has to happen within this call,
        // otherwise the change would be lost with the timer.
        g.pane.setSelectedNodes({g.node("T"), g.node("U")});
        QVERIFY(!g.pane.itemWidget());
        QVERIFY(!g.pane.delayTimer().isActive());
        QCOMPARE(g.node("T")->status(), NodeStatus::UpToDate);
    }

    void editAfterItsItemWasDeletedTouchesNothing()
    {
        PaneGraph g;
        g.pane.setSelectedNodes({g.node("T")});
        ItemWidget *editor = g.pane.itemWidget();
        QVERIFY(editor);
        // The editor outlives its node here: node() becomes null, and later edits and flushes must
        // cope with that.
        g.node("T")->deleteWithConnections();

        QVERIFY(!editor->node());
        editor->optionsChanged(true);
        emit editor->flushTimer();
        // T is gone from the list and U is still stale, so the flush did not fall through to
        // another node.
        QCOMPARE(g.graph.statuses(), QStringLiteral("A:U N:U U:N"));
    }

    void busyEditorPostponesTheRun()
    {
        PaneGraph g;
        // The pane has to be visible for the combo box to open its popup, which is what makes
        // isUserBusy() true.
        g.pane.show();
        g.pane.setSelectedNodes({g.node("T")});
        auto *combo = new QComboBox(g.pane.itemWidget());
        combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        g.pane.itemWidget()->addOptionRow(QStringLiteral("Pick:"), combo);
        g.pane.itemWidget()->layoutOptions(false);
        combo->showPopup();
        QVERIFY(g.pane.itemWidget()->isUserBusy());
        appSettings()->setProcessingDelay(0.5);
        g.pane.onRestartTimer();

        g.pane.onProcessChanges(); // as the delay runs out
        // The run is put off by another full delay, 0.5 s or 500 ms, instead of being dropped.
        QVERIFY(g.pane.delayTimer().isActive());
        QCOMPARE(g.pane.delayTimer().interval(), 500);
        QCOMPARE(g.node("T")->status(), NodeStatus::NeedsUpdating);

        combo->hidePopup();
        QVERIFY(!g.pane.itemWidget()->isUserBusy());
        // With the popup closed the same call runs T and leaves no delay behind.
        g.pane.onProcessChanges();
        QVERIFY(!g.pane.delayTimer().isActive());
        QCOMPARE(g.node("T")->status(), NodeStatus::UpToDate);
    }

    void dataFontReachesTheTable()
    {
        PaneGraph g;
        QFont font(QStringLiteral("Monospace"), 17);
        // Without a table, or without an editor, there is nothing to change.
        g.pane.setDataFont(font);
        g.pane.resizeDataColumns();
        g.pane.setSelectedNodes({g.node("T")});
        g.pane.setDataFont(font);
        QCOMPARE(g.pane.itemWidget()->dataTable()->font().pointSize(), 17);
        g.pane.resizeDataColumns();

        // Built directly, outside the pane, so that the table has a cell of known width. No call
        // to resizeDataColumns() follows: setDataFont() itself must widen the column.
        TableEditor editor(g.node("T"));
        QTableView *table = editor.dataTable();
        const int before = table->columnWidth(0);
        editor.setDataFont(font);
        QCOMPARE(table->font().pointSize(), 17);
        QVERIFY(table->columnWidth(0) > before);
    }

    void fullScreenAndBack_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("pane") << false;
        QTest::newRow("escape") << true;
    }
    void fullScreenAndBack()
    {
        QFETCH(bool, byEscape);
        PaneGraph g;
        g.pane.show();
        g.pane.setSelectedNodes({g.node("T")});
        ItemWidget *editor = g.pane.itemWidget();
        g.pane.enterItemFullScreen();
        QVERIFY(editor->isWindow());
        QVERIFY(editor->isFullScreenShown());
        // In full screen the editor is a window of its own, so Escape goes to the editor and not
        // to the pane. Both ways back must end in the same state.
        if (byEscape)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            g.pane.leaveItemFullScreen();
        // Changing a QWidget's parent hides it, so returning takes three things: the pane as
        // parent, a place in its layout (indexOf() gives -1 without one) and being shown again.
        QVERIFY(!editor->isWindow());
        QCOMPARE(editor->parentWidget(), &g.pane);
        QVERIFY(g.pane.layout()->indexOf(editor) >= 0);
        QVERIFY(editor->isVisible());
    }

    // A pane without a parent refuses to close and emits closed() instead, so close() returns
    // false and the pane stays visible. A pane inside another widget closes normally and emits
    // nothing.
    void closingDetachedPaneKeepsIt()
    {
        ItemPane pane;
        QSignalSpy closed(&pane, &ItemPane::closed);
        pane.show();
        QVERIFY(!pane.close());
        QVERIFY(pane.isVisible());
        QCOMPARE(closed.count(), 1);

        QWidget host;
        auto *inner = new ItemPane(&host);
        QSignalSpy innerClosed(inner, &ItemPane::closed);
        host.show();
        QVERIFY(inner->close());
        QCOMPARE(innerClosed.count(), 0);
    }
};

// The class has Q_OBJECT in a .cpp file, so the generated moc file must be included after its
// definition.
MORVANE_TEST(TestItemPane)
#include "test_itempane.moc"
