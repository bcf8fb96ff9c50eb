/*
 * Drives the editor for IF, ELSE IF and ELSE conditions through its buttons, keys and cell
 * widgets, and compares what the table shows with what the parameter stores. The fixture holds a
 * fake node, a parameter on that node and the editor under test. Tests call start() or
 * startWithThreeBlocks() first, since the editor does not exist before that. Labels, selection and
 * spans are read from the table while THEN values come from the parameter, so an edit has to
 * travel from one to the other. Commit checks show whether a refused action left the stored value
 * alone.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "ui/parameters/ifparameterwidget.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/columncombobox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Test bed for one editor. In rows with a test, table column 1 holds the column picker, column 2
// the operator and column 3 the operand; column 0 holds the row label.
struct If
{
    // Columns are numbered from 1 in column(), so column(1) is Name, column(2) is Age and
    // column(3) is City.
    If()
        : node({"Name", "Age", "City"}, 2)
        , parameter(ParameterType::IfConditions, QStringLiteral("If"), QStringLiteral("If"), &node)
    { }
    void start(const IfConditions &conditions)
    {
        // The value is stored before the editor is created, so the editor loads it as its starting
        // state and the setup does not count as an edit.
        parameter.setValue(ifConditionsToVariant(conditions));
        editor = std::make_unique<EditorUnderTest<IfParameterWidget>>(&parameter);
    }
    // Three blocks testing Name = a, b, c (the second with an AND on Age), then "x", "y", "z".
    void startWithThreeBlocks()
    {
        // The tests address the resulting eight rows by number: 0 IF, 1 THEN x, 2 ELSE IF, 3 AND,
        // 4 THEN y, 5 ELSE IF, 6 THEN z, 7 ELSE. Adding or removing a condition here shifts those
        // numbers.
        IfConditions conditions;
        conditions.branches = {
            branch({{column(1), ValueOperator::EqualTo, "a"}}, "x"),
            branch({{column(1), ValueOperator::EqualTo, "b"}, {column(2), ValueOperator::GreaterThan, "3"}},
                   "y"),
            branch({{column(1), ValueOperator::EqualTo, "c"}}, "z")};
        conditions.elseValue = QStringLiteral("none");
        start(conditions);
    }
    static IfBranch branch(const QList<ColumnCondition> &conditions, const QString &value)
    {
        IfBranch result;
        result.conditions = conditions;
        result.value = value;
        return result;
    }
    ColumnId column(int number) const { return parameter.columnIdForIndex(number); }
    IfTableWidget *table() const { return editor->widget.table(); }
    QStringList labels() const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts.append(table()->item(row, 0)->text());
        return texts;
    }
    // Reads the parameter and not the table, so a change that was shown but not stored would not
    // appear in the result.
    QStringList thenValues() const
    {
        QStringList values;
        for (const IfBranch &branch : parameter.ifConditionsValue().branches)
            values.append(branch.value);
        return values;
    }
    void select(const QList<int> &rows) const
    {
        // Setting a range as selected adds to the current selection, so the old one has to be
        // cleared first. That also lets separate rows such as 0, 2 and 5 be selected together.
        table()->clearSelection();
        for (int row : rows)
            table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, table()->columnCount() - 1),
                                      true);
    }
    // Meant for IF, ELSE IF and AND rows. In a THEN or ELSE row column 1 holds a line edit, so the
    // cast would give null.
    SingleColumnFilteredWidget *picker(int row) const
    {
        return qobject_cast<SingleColumnFilteredWidget *>(table()->cellWidget(row, 1));
    }
    QComboBox *operatorCombo(int row) const { return qobject_cast<QComboBox *>(table()->cellWidget(row, 2)); }
    // The default column is the operand of a test. THEN and ELSE rows keep their text in column 1,
    // so callers pass 1 for those.
    QLineEdit *valueEdit(int row, int column = 3) const
    {
        return qobject_cast<QLineEdit *>(table()->cellWidget(row, column));
    }

    // The order of these members matters: the parameter takes the address of the node, and the
    // editor takes the address of the parameter. Destruction runs in reverse, so the editor goes
    // while both still exist.
    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<IfParameterWidget>> editor;
};

// Compared with the cell texts exactly, including the two leading spaces of the THEN and ELSE
// labels.
const QString ifLabel = QStringLiteral("IF");
const QString elseIfLabel = QStringLiteral("ELSE IF");
const QString andLabel = QStringLiteral("AND");
const QString thenLabel = QStringLiteral("  THEN=");
const QString elseLabel = QStringLiteral("  ELSE=");

} // namespace

class TestIfParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name without
    // the suffix once for each row it added.
    void rowsShowTheChain_data();
    void rowsShowTheChain();
    void toolTipsNameNativeKeys();
    void insertAddsABlock();
    void ctrlInsertAddsAnAndToOneRow();
    void deleteRemovesBlocksOrAndRows_data();
    void deleteRemovesBlocksOrAndRows();
    void elseRowCannotBeDeleted();
    void blocksMoveKeepingTheirRows();
    void movesStopAtTheEnds();
    void emptyTestDisablesItsValue();
    void anyColumnAndUnresolvedColumns();
};

void TestIfParameterWidget::rowsShowTheChain_data()
{
    QTest::addColumn<bool>("withBranch");
    QTest::addColumn<QStringList>("labels");
    // The default value has one block, which gives three rows. An empty chain still shows its ELSE
    // row.
    QTest::newRow("new If") << true << QStringList {ifLabel, thenLabel, elseLabel};
    QTest::newRow("no branches") << false << QStringList {elseLabel};
}

void TestIfParameterWidget::rowsShowTheChain()
{
    QFETCH(bool, withBranch);
    QFETCH(QStringList, labels);
    If editor;
    IfConditions conditions = withBranch ? IfConditions::defaultValue() : IfConditions();
    conditions.elseValue = QStringLiteral("other");
    editor.start(conditions);
    editor.editor->checkNoCommit();
    QCOMPARE(editor.labels(), labels);
    // Reads the conditions back out of the table, so loading and collecting must give the same
    // value.
    QCOMPARE(editor.table()->conditions(), conditions);
    const int elseRow = editor.table()->lastRow();
    // The ELSE text has no picker or operator beside it, so its line edit stretches over columns 1
    // to 3.
    QCOMPARE(editor.table()->columnSpan(elseRow, 1), 3);
    QCOMPARE(editor.valueEdit(elseRow, 1)->text(), QStringLiteral("other"));
}

void TestIfParameterWidget::toolTipsNameNativeKeys()
{
    If editor;
    editor.start(IfConditions::defaultValue());
    // Builds the expected text with the same native conversion on whichever platform runs the
    // test, since key names differ between platforms.
    const auto native = [](const QKeySequence &key) { return key.toString(QKeySequence::NativeText); };
    QCOMPARE(editor.editor->widget.addIfButton()->toolTip(),
             QStringLiteral("Add an ELSE IF. (%1)").arg(native(QKeySequence(Qt::Key_Insert))));
    QCOMPARE(editor.editor->widget.addAndButton()->toolTip(),
             QStringLiteral("Add an AND to an IF/ELSE IF. (%1)")
                 .arg(native(QKeySequence(Qt::CTRL + Qt::Key_Insert))));
    QCOMPARE(editor.editor->widget.removeButton()->toolTip(),
             QStringLiteral("Remove the selected IF/ELSE IF(s) or AND(s). (%1)")
                 .arg(native(QKeySequence(Qt::Key_Delete))));
}

void TestIfParameterWidget::insertAddsABlock()
{
    If editor;
    editor.startWithThreeBlocks();
    // The test has selected no row yet, so the new block goes to the end of the chain, just before
    // ELSE. Eight rows become ten, and those from row 7 on are the new ELSE IF, its THEN and the
    // ELSE.
    QTest::keyClick(editor.table(), Qt::Key_Insert);
    editor.editor->checkOneCommit(QStringLiteral("'If' change"));
    QCOMPARE(editor.thenValues(), (QStringList {"x", "y", "z", ""}));
    QCOMPARE(editor.labels().mid(7), (QStringList {elseIfLabel, thenLabel, elseLabel}));

    // The second block runs from row 2 to its THEN row at 4.
    editor.select({3});
    editor.editor->widget.addIfButton()->click();
    QCOMPARE(editor.thenValues(), (QStringList {"x", "y", "", "z", ""}));
    // With the AND row of the second block selected, the new block goes after that whole block and
    // not directly below row 3. It starts at row 5, which becomes the selection.
    QCOMPARE(editor.table()->selectedRows(), QList<int> {5});
    QCOMPARE(editor.editor->shell.undoHints.size(), 2);
}

void TestIfParameterWidget::ctrlInsertAddsAnAndToOneRow()
{
    If editor;
    editor.startWithThreeBlocks();
    editor.select({0, 2});
    QVERIFY(!editor.editor->widget.addAndButton()->isEnabled());
    // The key press goes straight to the table and not through the disabled button, so the key
    // handling has to refuse on its own. Two selected rows give no single place for an AND, and
    // the ELSE row selected next has no test to extend.
    QTest::keyClick(editor.table(), Qt::Key_Insert, Qt::ControlModifier);
    editor.select({editor.table()->lastRow()});
    QTest::keyClick(editor.table(), Qt::Key_Insert, Qt::ControlModifier);
    editor.editor->checkNoCommit();
    QCOMPARE(editor.table()->rowCount(), 8);

    editor.select({0});
    QVERIFY(editor.editor->widget.addAndButton()->isEnabled());
    QTest::keyClick(editor.table(), Qt::Key_Insert, Qt::ControlModifier);
    editor.editor->checkOneCommit();
    QCOMPARE(editor.labels().mid(0, 3), (QStringList {ifLabel, andLabel, thenLabel}));
    QCOMPARE(editor.parameter.ifConditionsValue().branches.first().conditions.size(), 2);
    // The added AND sits right below the row it was added to and takes over the selection.
    QCOMPARE(editor.table()->selectedRows(), QList<int> {1});
}

void TestIfParameterWidget::deleteRemovesBlocksOrAndRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("thenValues");
    QTest::addColumn<QStringList>("labels");
    // Removing the first block turns the next one into the head of the chain, so its label changes
    // from ELSE IF to IF while its AND row stays.
    QTest::newRow("IF row") << 0 << QStringList {"y", "z"}
                            << QStringList {ifLabel, andLabel, thenLabel, elseIfLabel, thenLabel, elseLabel};
    // A THEN row stands for its whole block: selecting row 4 also removes the ELSE IF at row 2 and
    // the AND at row 3.
    QTest::newRow("THEN row") << 4 << QStringList {"x", "z"}
                              << QStringList {ifLabel, thenLabel, elseIfLabel, thenLabel, elseLabel};
    // An AND row is removed alone. The y block keeps its first condition and its value, so the
    // three THEN values are unchanged.
    QTest::newRow("AND row") << 3 << QStringList {"x", "y", "z"}
                             << QStringList {ifLabel,     thenLabel, elseIfLabel, thenLabel,
                                             elseIfLabel, thenLabel, elseLabel};
}

void TestIfParameterWidget::deleteRemovesBlocksOrAndRows()
{
    QFETCH(int, row);
    QFETCH(QStringList, thenValues);
    QFETCH(QStringList, labels);
    If editor;
    editor.startWithThreeBlocks();
    editor.select({row});
    QTest::keyClick(editor.table(), Qt::Key_Delete);
    editor.editor->checkOneCommit();
    QCOMPARE(editor.thenValues(), thenValues);
    QCOMPARE(editor.labels(), labels);
}

void TestIfParameterWidget::elseRowCannotBeDeleted()
{
    If editor;
    editor.startWithThreeBlocks();
    const int elseRow = editor.table()->lastRow();
    editor.select({elseRow});
    QVERIFY(!editor.editor->widget.removeButton()->isEnabled());
    QTest::keyClick(editor.table(), Qt::Key_Delete);
    QTest::keyClick(editor.table(), Qt::Key_Backspace);
    // Calling the slot directly shows that the refusal does not depend on the button state or on
    // the key handling.
    editor.table()->onDel();
    QCOMPARE(editor.table()->rowCount(), 8);

    // Removing every block leaves the ELSE row alone.
    editor.select({0, 2, 5});
    editor.editor->widget.removeButton()->click();
    QCOMPARE(editor.labels(), QStringList {elseLabel});
    // Three blocks removed together make one undo step. The count also covers the refused attempts
    // above, which must have added none.
    QCOMPARE(editor.editor->shell.undoHints.size(), 1);
}

void TestIfParameterWidget::blocksMoveKeepingTheirRows()
{
    If editor;
    editor.startWithThreeBlocks();
    // Row 2 heads the y block. Moving it up carries its three rows past the two rows of the x
    // block.
    editor.select({2});
    QVERIFY(editor.editor->widget.upButton()->isEnabled());
    editor.editor->widget.upButton()->click();
    editor.editor->checkOneCommit();
    QCOMPARE(editor.thenValues(), (QStringList {"y", "x", "z"}));
    QCOMPARE(editor.labels(),
             (QStringList {ifLabel, andLabel, thenLabel, elseIfLabel, thenLabel, elseIfLabel, thenLabel,
                           elseLabel}));
    // THEN rows now sit at 2 and 4. Row 1 was a THEN row spanning three columns before the move
    // and is an AND row now, so its old span must be gone or it would cover the operator and the
    // operand.
    QCOMPARE(editor.table()->columnSpan(2, 1), 3);
    QCOMPARE(editor.table()->columnSpan(4, 1), 3);
    QCOMPARE(editor.table()->columnSpan(1, 1), 1);
    QCOMPARE(editor.valueEdit(2, 1)->text(), QStringLiteral("y"));

    // Down moves the block below above the selected one, which stays selected.
    editor.select({0});
    editor.editor->widget.downButton()->click();
    QCOMPARE(editor.thenValues(), (QStringList {"x", "y", "z"}));
    // The y block follows the two rows of x again, so its first row is 2. Its AND has travelled
    // with it, as the two conditions of branch 1 show.
    QCOMPARE(editor.table()->selectedRows(), QList<int> {2});
    QCOMPARE(editor.labels().at(2), elseIfLabel);
    QCOMPARE(editor.parameter.ifConditionsValue().branches.at(1).conditions.size(), 2);
    QCOMPARE(editor.editor->shell.undoHints.size(), 2);
}

void TestIfParameterWidget::movesStopAtTheEnds()
{
    If editor;
    editor.startWithThreeBlocks();
    editor.select({0});
    QVERIFY(!editor.editor->widget.upButton()->isEnabled());
    QVERIFY(editor.editor->widget.downButton()->isEnabled());
    // Row 5 is the first row of the last block, so it can go up but not down.
    editor.select({5});
    QVERIFY(editor.editor->widget.upButton()->isEnabled());
    QVERIFY(!editor.editor->widget.downButton()->isEnabled());
    // Row 1 is a THEN row. A move needs the first row of a block, so neither direction is offered.
    editor.select({1});
    QVERIFY(!editor.editor->widget.upButton()->isEnabled());
    QVERIFY(!editor.editor->widget.downButton()->isEnabled());
}

void TestIfParameterWidget::emptyTestDisablesItsValue()
{
    If editor;
    editor.startWithThreeBlocks();
    QVERIFY(editor.valueEdit(0)->isEnabled());
    // The operator list follows the order of ValueOperator, so the enum value serves as the index.
    editor.operatorCombo(0)->setCurrentIndex(int(ValueOperator::IsEmpty));
    editor.editor->checkOneCommit();
    QVERIFY(!editor.valueEdit(0)->isEnabled());
    const ColumnCondition stored = editor.parameter.ifConditionsValue().branches.first().conditions.first();
    QCOMPARE(stored.op, ValueOperator::IsEmpty);
    // The operand is disabled but not cleared: "a" is still stored beside the IsEmpty operator.
    QCOMPARE(stored.operand, QStringLiteral("a"));
}

void TestIfParameterWidget::anyColumnAndUnresolvedColumns()
{
    If editor;
    IfConditions conditions = IfConditions::defaultValue();
    // The second condition names a column id that the node does not offer, so its picker has no
    // entry for it.
    conditions.branches.first().conditions
        = {{editor.column(1), ValueOperator::EqualTo, "a"}, {ColumnId(77, 7), ValueOperator::EqualTo, "b"}};
    editor.start(conditions);
    // Entry 0 stands for two states: a column chosen as <Any>, and a stored column that cannot be
    // found. The attention colour tells them apart, so it appears for picker 1 here but not for
    // picker 0 once <Any> is chosen there.
    QCOMPARE(editor.picker(1)->currentIndex(), 0);
    QCOMPARE(editor.picker(1)->itemText(0), QStringLiteral("<Any>"));
    QVERIFY(showsAttentionColour(editor.picker(1)->comboBox(), QSize(160, 30)));
    editor.picker(0)->setCurrentIndex(0);
    QVERIFY(!showsAttentionColour(editor.picker(0)->comboBox(), QSize(160, 30)));

    // Storing another edit keeps the column the picker cannot show.
    editor.valueEdit(0)->setText(QString());
    QTest::keyClicks(editor.valueEdit(0), QStringLiteral("q"));
    QCOMPARE(editor.parameter.ifConditionsValue().branches.first().conditions.at(1).column, ColumnId(77, 7));

    // Choosing <Any> is stored as a null column id.
    QVERIFY(editor.parameter.ifConditionsValue().branches.first().conditions.at(0).column.isNull());
    // Entry 0 is <Any>, so entry 2 is column 2. A real choice replaces the unresolved id and
    // removes the colour.
    editor.picker(1)->setCurrentIndex(2);
    QCOMPARE(editor.parameter.ifConditionsValue().branches.first().conditions.at(1).column, editor.column(2));
    QVERIFY(!showsAttentionColour(editor.picker(1)->comboBox(), QSize(160, 30)));
}

// The moc output is included after the class because Q_OBJECT is used in a source file and not in
// a header.
MORVANE_TEST(TestIfParameterWidget)
#include "test_ifparameterwidget.moc"
