/*
 * Checks the editor for an ordered list of sort or pivot levels, with a table that holds one row
 * per level. Tests drive it by keys, buttons and row selection, then compare the table's rows with
 * the list stored in the parameter and count the commits. Loading stored levels must not commit,
 * and one user action must commit once however many rows it touches. The same widget serves both
 * parameter types and hides the sort order for pivot levels.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"

#include <QComboBox>
#include <QHeaderView>
#include <QToolButton>
#include <QtTest>

namespace {

const QStringList columnNames {"a", "b", "c"};

// Bundles a node, a parameter on it and the editor for that parameter. The parameter points to the
// node and the editor to the parameter, so the members must stay in this order: they are destroyed
// in reverse, editor first.
struct Levels
{
    // Stored levels need column ids, which come from the parameter built here. Tests that want
    // real levels therefore pass an empty list and call store() afterwards.
    Levels(ParameterType type, const QList<SortColumnsItem> &stored, const QStringList &names = columnNames)
        : node(names, 2)
        , parameter(type, QStringLiteral("Levels"), QStringLiteral("Sort"), &node)
    {
        parameter.setValue(sortColumnsToVariant(stored));
        // Created in the body and not in the initializer list, so that the value is already stored
        // when the editor first reads it.
        editor = std::make_unique<EditorUnderTest<SortColumnsParameterWidget>>(&parameter);
    }
    // Stores the levels and reloads the editor.
    void store(const QList<SortColumnsItem> &levels)
    {
        parameter.setValue(sortColumnsToVariant(levels));
        editor->widget.updateFromParameter();
    }
    SortColumnsTableWidget *table() const { return editor->widget.table(); }
    // Counts from 1, like the table's levels: 1 is "a" and 3 is "c".
    ColumnId column(int index) const { return parameter.columnIdForIndex(index); }

    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<SortColumnsParameterWidget>> editor;
};

} // namespace

class TestSortColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void insertAddsFirstColumnAscending();
    void emptyTableIsMarkedWhileEnabled();
    void deleteRemovesSelectedLevelsInOneCommit();
    void storedDescendingLevelLoads();
    void pivotShowsOnlyColumns();
    void withoutColumnsInsertDoesNothing();
    void upSwapsLevels();
    void goneColumnIsDropped();
};

void TestSortColumnsParameterWidget::insertAddsFirstColumnAscending()
{
    Levels levels(ParameterType::SortColumns, {});
    QVERIFY(levels.editor->widget.addButton()->isEnabled());
    // The key goes straight to the table, so this covers the keyboard path and not the add button.
    QTest::keyClick(levels.table(), Qt::Key_Insert);
    QCOMPARE(levels.table()->rowCount(), 1);
    // levels() gives one number per row: the column's position, negative when the order is
    // descending. A plain 1 is the first column, ascending.
    QCOMPARE(levels.table()->levels(), QList<int> {1});
    const QList<SortColumnsItem> stored = levels.parameter.sortColumnsValue();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().column, levels.column(1));
    QVERIFY(stored.first().ascending);
    levels.editor->checkOneCommit(QStringLiteral("'Sort' change"));
    QVERIFY(!showsAttentionColour(levels.table()));
}

// An empty list asks for attention only while the user can do something about it, so disabling the
// table has to remove the mark.
void TestSortColumnsParameterWidget::emptyTableIsMarkedWhileEnabled()
{
    Levels levels(ParameterType::SortColumns, {});
    QVERIFY(showsAttentionColour(levels.table()));
    levels.table()->setEnabled(false);
    QVERIFY(!showsAttentionColour(levels.table()));
}

void TestSortColumnsParameterWidget::deleteRemovesSelectedLevelsInOneCommit()
{
    Levels levels(ParameterType::SortColumns, {});
    levels.store({{levels.column(1), true}, {levels.column(2), false}, {levels.column(3), true}});
    // The second level is descending, so it reads as -2.
    QCOMPARE(levels.table()->levels(), (QList<int> {1, -2, 3}));
    // Delete must do nothing without a selection. Clearing it first makes the check independent of
    // what loading left selected.
    levels.table()->clearSelection();
    QTest::keyClick(levels.table(), Qt::Key_Delete);
    levels.editor->checkNoCommit();
    // The range is given as top, left, bottom, right: rows 1 and 2 across both columns. Levels -2
    // and 3 go and level 1 remains.
    levels.table()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
    QVERIFY(levels.editor->widget.deleteButton()->isEnabled());
    QTest::keyClick(levels.table(), Qt::Key_Delete);
    QCOMPARE(levels.table()->levels(), QList<int> {1});
    QCOMPARE(levels.parameter.sortColumnsValue().size(), 1);
    // Two rows were removed, yet a single commit is expected, so one undo brings both back.
    levels.editor->checkOneCommit();
}

void TestSortColumnsParameterWidget::storedDescendingLevelLoads()
{
    Levels levels(ParameterType::SortColumns, {});
    levels.store({{levels.column(3), false}});
    // Each row keeps its editors as cell widgets, the column picker in cell 0 and the order in
    // cell 1. The casts give null if a cell holds something else, which the check below catches
    // before they are used.
    auto *picker = qobject_cast<SingleColumnFilteredWidget *>(levels.table()->cellWidget(0, 0));
    auto *order = qobject_cast<QComboBox *>(levels.table()->cellWidget(0, 1));
    QVERIFY(picker && order);
    QCOMPARE(picker->itemText(picker->currentIndex()), QStringLiteral("c"));
    QCOMPARE(order->currentText(), QStringLiteral("Descending"));
    levels.editor->checkNoCommit();
}

void TestSortColumnsParameterWidget::pivotShowsOnlyColumns()
{
    Levels levels(ParameterType::PivotColumns, {});
    // Table column 1 holds the sort order, which a pivot level does not offer.
    QVERIFY(levels.table()->isColumnHidden(1));
    QVERIFY(levels.table()->horizontalHeader()->isHidden());
    QVERIFY(levels.editor->widget.addButton()->toolTip().startsWith(QStringLiteral("Add a pivot level.")));
    levels.editor->widget.addButton()->click();
    QCOMPARE(levels.parameter.sortColumnsValue().size(), 1);
    // The order is hidden but still part of the stored item, so a new pivot level has to carry the
    // ascending default.
    QVERIFY(levels.parameter.sortColumnsValue().first().ascending);
}

void TestSortColumnsParameterWidget::withoutColumnsInsertDoesNothing()
{
    // The last argument replaces the default names with none, so there is no first column that a
    // new level could take.
    Levels levels(ParameterType::SortColumns, {}, {});
    QVERIFY(!levels.editor->widget.addButton()->isEnabled());
    // The disabled button does not block the key, which reaches the table on its own path and
    // needs its own check.
    QTest::keyClick(levels.table(), Qt::Key_Insert);
    QCOMPARE(levels.table()->rowCount(), 0);
    levels.editor->checkNoCommit();
    QVERIFY(!levels.editor->widget.clearButton()->isEnabled());
}

void TestSortColumnsParameterWidget::upSwapsLevels()
{
    Levels levels(ParameterType::SortColumns, {});
    levels.store({{levels.column(1), true}, {levels.column(2), true}});
    // Selects row 1 alone, the lowest row that still has one above it to swap with.
    levels.table()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 1), true);
    QVERIFY(levels.editor->widget.upButton()->isEnabled());
    levels.editor->widget.upButton()->click();
    const QList<SortColumnsItem> stored = levels.parameter.sortColumnsValue();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).column, levels.column(2));
    QCOMPARE(stored.at(1).column, levels.column(1));
    levels.editor->checkOneCommit();
}

void TestSortColumnsParameterWidget::goneColumnIsDropped()
{
    Levels levels(ParameterType::SortColumns, {});
    // The id has to be taken while the third column still exists, as position 3 means nothing in
    // the new dataset.
    const ColumnId gone = levels.column(3);
    levels.node.setDataset(FakeNode::makeDataset({"a", "b"}, 1));
    levels.store({{gone, true}, {levels.column(1), false}});
    // The level on the missing column gets no row, and the one after it moves up instead of being
    // lost too. The remaining -1 is column "a", descending.
    QCOMPARE(levels.table()->levels(), QList<int> {-1});
}

MORVANE_TEST(TestSortColumnsParameterWidget)
#include "test_sortcolumnsparameterwidget.moc"
