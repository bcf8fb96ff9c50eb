/*
 * Checks the column order editor: sorting by name, moving selected rows, resetting, and taking in
 * columns that appear or vanish upstream. A Reorder joins a node with the named columns, a
 * parameter and the editor. An action rearranges the list, and the new order goes into the
 * parameter as column ids. Several tests therefore compare both shown() and stored() with the same
 * expected names, so that list and parameter cannot drift apart unnoticed. Tests that give the
 * node a wider dataset call updateFromParameter to bring the list up to date.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "services/settings.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/reordercolumnsparameterwidget.h"
#include "ui/parameters/reorderlistwidget.h"
#include "ui/parameters/smartsortlistwidgetitem.h"

#include <QToolButton>
#include <QtTest>

namespace {

// The parameter refers to the node and the editor to the parameter. The order of the members makes
// the editor go first on destruction.
struct Reorder
{
    explicit Reorder(const QStringList &names)
        : node(names, 1)
        , parameter(ParameterType::ReorderColumns, QStringLiteral("Order"), QStringLiteral("Order"), &node)
    {
        editor = std::make_unique<EditorUnderTest<ReorderColumnsParameterWidget>>(&parameter);
    }
    ReorderColumnsParameterWidget &widget() const { return editor->widget; }
    QStringList shown() const
    {
        QStringList names;
        for (int row = 0; row < widget().reorderList()->count(); ++row)
            names << widget().reorderList()->item(row)->text();
        return names;
    }
    // The stored order as column names.
    QStringList stored() const
    {
        QStringList names;
        // The ids are looked up in the node's present dataset, so this needs a node that still has
        // the stored columns.
        for (const ColumnId column : parameter.columnOrderValue())
            names << node.dataset().columnName(node.dataset().columnIndex(column));
        return names;
    }

    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<ReorderColumnsParameterWidget>> editor;
};

// Each name equals its starting row, so an expected order can be read as a list of old row
// numbers.
const QStringList five {"0", "1", "2", "3", "4"};

} // namespace

class TestReorderColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void smartOrder_data();
    void smartOrder();
    void sortingMixedNamesNeverFails();
    void moves_data();
    void moves();
    void firstRowSelectedDisablesRising();
    void sortAscendingThenButtonsFollow();
    void resetRestoresStartingOrder();
    void resetWithoutColumnsStoresNothing();
    void newUpstreamColumnIsLast();
};

void TestReorderColumnsParameterWidget::smartOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ascending");
    // As plain text "10" and "100" would come before "9", so this order shows that the names are
    // compared as numbers.
    QTest::newRow("numbers") << QStringList {"10", "9", "100"} << QStringList {"9", "10", "100"};
    QTest::newRow("dates") << QStringList {"2021-03-01", "2020-12-31", "2021-01-15"}
                           << QStringList {"2020-12-31", "2021-01-15", "2021-03-01"};
    // "B" has a lower character code than "a", so it comes first.
    QTest::newRow("text, upper case first") << QStringList {"b", "a", "B"} << QStringList {"B", "a", "b"};
}

void TestReorderColumnsParameterWidget::smartOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ascending);
    // The setting belongs to the whole application and outlives a test, so the format is set here
    // before the editor is built.
    appSettings()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
    Reorder reorder(names);
    reorder.widget().sortAscendingButton()->click();
    QCOMPARE(reorder.shown(), ascending);
    QCOMPARE(reorder.stored(), ascending);
    // A list already in ascending order offers only the opposite sort.
    QVERIFY(!reorder.widget().sortAscendingButton()->isEnabled());
    QVERIFY(reorder.widget().sortDescendingButton()->isEnabled());
    reorder.editor->checkOneCommit(QStringLiteral("'Order' change"));
}

void TestReorderColumnsParameterWidget::sortingMixedNamesNeverFails()
{
    QStringList names;
    // Gives 160 names that mix numbers, digits with a letter, text and dates. Many repeat: i = 0
    // and i = 23 both give the number 0. The month runs from 1 to 9, so the fixed zero before it
    // makes two digits.
    for (int i = 0; i < 40; ++i)
        names << QString::number(i * 7 % 23) << QStringLiteral("%1a").arg(i % 5)
              << QStringLiteral("x%1").arg(i) << QStringLiteral("2020-0%1-01").arg(i % 9 + 1);
    appSettings()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
    Reorder reorder(names);
    // Such a mix has no single natural comparison. If the rule contradicted itself between kinds,
    // the result of the sort would be undefined, and items could be lost or the program could
    // crash.
    reorder.widget().onSortAscending();
    reorder.widget().onSortDescending();
    QCOMPARE(reorder.shown().size(), names.size());
    // The order itself is not tested. Sorting both lists the same way shows that no name was lost,
    // added or changed.
    QStringList sortedShown = reorder.shown();
    sortedShown.sort();
    names.sort();
    QCOMPARE(sortedShown, names);
}

void TestReorderColumnsParameterWidget::moves_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    // Each selected row changes places with the one above it: 1 passes 0 and 3 passes 2. The
    // selection follows the names to rows 0 and 2.
    QTest::newRow("up") << QList<int> {1, 3} << "up" << QStringList {"1", "0", "3", "2", "4"}
                        << QList<int> {0, 2};
    QTest::newRow("down") << QList<int> {1, 3} << "down" << QStringList {"0", "2", "1", "4", "3"}
                          << QList<int> {2, 4};
    QTest::newRow("top") << QList<int> {3, 4} << "top" << QStringList {"3", "4", "0", "1", "2"}
                         << QList<int> {0, 1};
    // The selected rows keep their order among themselves, and the gap between them closes: 0 and
    // 2 end up side by side in the last two rows.
    QTest::newRow("bottom") << QList<int> {0, 2} << "bottom" << QStringList {"1", "3", "4", "0", "2"}
                            << QList<int> {3, 4};
}

void TestReorderColumnsParameterWidget::moves()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, button);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, selectedAfter);
    Reorder reorder(five);
    reorder.widget().selectRows(selected);
    QToolButton *clicked = button == "up" ? reorder.widget().moveUpButton()
        : button == "down"                ? reorder.widget().moveDownButton()
        : button == "top"                 ? reorder.widget().moveTopButton()
                                          : reorder.widget().moveBottomButton();
    // A click on a disabled button would be ignored, so this check makes the cause clear if the
    // order stays the same.
    QVERIFY(clicked->isEnabled());
    clicked->click();
    QCOMPARE(reorder.shown(), order);
    QCOMPARE(reorder.stored(), order);
    QCOMPARE(reorder.widget().selectedRows(), selectedAfter);
    reorder.editor->checkOneCommit();
    QVERIFY(reorder.widget().resetButton()->isEnabled());
}

void TestReorderColumnsParameterWidget::firstRowSelectedDisablesRising()
{
    Reorder reorder(five);
    // Row 0 cannot rise, and that blocks both upward moves for the whole selection although row 3
    // has room. Downward is open, as the last row is not selected.
    reorder.widget().selectRows({0, 3});
    QVERIFY(!reorder.widget().moveTopButton()->isEnabled());
    QVERIFY(!reorder.widget().moveUpButton()->isEnabled());
    QVERIFY(reorder.widget().moveDownButton()->isEnabled());
}

void TestReorderColumnsParameterWidget::sortAscendingThenButtonsFollow()
{
    // The starting order is already descending, so the buttons must reflect that before anything
    // is clicked.
    Reorder reorder({"b", "a"});
    QVERIFY(reorder.widget().sortAscendingButton()->isEnabled());
    QVERIFY(!reorder.widget().sortDescendingButton()->isEnabled());
}

void TestReorderColumnsParameterWidget::resetRestoresStartingOrder()
{
    Reorder reorder(five);
    reorder.widget().selectRows({4});
    reorder.widget().onMoveTop();
    // The node gains a column after "4" was moved to the top. The reload keeps the stored order
    // and puts the new column at the end.
    reorder.node.setDataset(FakeNode::makeDataset({"0", "1", "2", "3", "4", "5"}, 1));
    reorder.widget().updateFromParameter();
    QCOMPARE(reorder.shown(), (QStringList {"4", "0", "1", "2", "3", "5"}));
    reorder.widget().resetButton()->click();
    // Reset goes to the node's present column order, so "5" is included although it was not there
    // when the editor was made.
    QCOMPARE(reorder.shown(), (QStringList {"0", "1", "2", "3", "4", "5"}));
    QCOMPARE(reorder.stored(), reorder.shown());
    // One step for the move and one for the reset; the reload between them adds none.
    QCOMPARE(reorder.editor->shell.undoHints.size(), 2);
}

void TestReorderColumnsParameterWidget::resetWithoutColumnsStoresNothing()
{
    Reorder reorder(five);
    reorder.widget().selectRows({4});
    // The move gives the parameter a stored order, which a reset without columns could otherwise
    // wipe out.
    reorder.widget().onMoveTop();
    const QVariant stored = reorder.parameter.value();
    reorder.node.clearData();
    reorder.widget().onReset();
    QCOMPARE(reorder.parameter.value(), stored);
    // The only hint is the one from the move.
    QCOMPARE(reorder.editor->shell.undoHints.size(), 1);
}

void TestReorderColumnsParameterWidget::newUpstreamColumnIsLast()
{
    Reorder reorder({"a", "b"});
    reorder.widget().selectRows({1});
    reorder.widget().onMoveTop();
    Dataset wider = FakeNode::makeDataset({"a", "b", "c"}, 1);
    reorder.node.setDataset(wider);
    reorder.widget().updateFromParameter();
    QCOMPARE(reorder.shown(), (QStringList {"b", "a", "c"}));
    // The row moved to the top is still the selected one after the reload.
    QCOMPARE(reorder.widget().selectedRows(), QList<int> {0});
}

MORVANE_TEST(TestReorderColumnsParameterWidget)
#include "test_reordercolumnsparameterwidget.moc"
