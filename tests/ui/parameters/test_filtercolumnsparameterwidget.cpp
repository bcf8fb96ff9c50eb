/*
 * Drives the editor of a column filter through its own controls and checks the terms stored in the
 * parameter, the summary text, the undo steps and the change signals. A small fixture owns the
 * node, the parameter and the editor; a test starts it with a set of terms, acts on the combos,
 * buttons, cells or clipboard, and reads the parameter back. The clipboard and the balloon tip
 * listener are shared by the whole process, so tests set the text they paste themselves.
 */
#include "fakenode.h"
#include "graph/balloontips.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "ui/parameters/filtercolumnsparameterwidget.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QtTest>

namespace {

// The member order matters: the parameter points to the node and the editor to the parameter, and
// members are destroyed in reverse, so the editor goes first. The table accessors work only after
// start().
struct Filter
{
    explicit Filter(const QStringList &names = {"Name", "Age", "City"})
        : node(names, 2)
        , parameter(ParameterType::FilterColumns, QStringLiteral("Filter"), QStringLiteral("Filter"), &node)
    { }
    void start(const FilterTerms &terms)
    {
        // The value is stored before the editor and its signal spies exist, so it counts as the
        // initial state and not as a commit.
        parameter.setValue(filterTermsToVariant(terms));
        editor = std::make_unique<EditorUnderTest<FilterColumnsParameterWidget>>(&parameter);
    }
    // Numbers start at 1 for the first column: 1 is Name and 2 is Age with the default names. They
    // match the entries of the column picker, whose entry 0 stands for any column.
    ColumnId column(int number) const { return parameter.columnIdForIndex(number); }
    FilterColumnsTableWidget *table() const { return editor->widget.table(); }
    // The cells of a row are column picker, operator and value, in table columns 0, 1 and 2. The
    // casts give null if the cell has no widget of that type.
    QComboBox *operatorCombo(int row) const { return qobject_cast<QComboBox *>(table()->cellWidget(row, 1)); }
    QLineEdit *valueEdit(int row) const { return qobject_cast<QLineEdit *>(table()->cellWidget(row, 2)); }
    SingleColumnFilteredWidget *picker(int row) const
    {
        return qobject_cast<SingleColumnFilteredWidget *>(table()->cellWidget(row, 0));
    }

    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<FilterColumnsParameterWidget>> editor;
};

FilterTerms terms(bool keep, bool matchAny, const QList<ColumnCondition> &conditions)
{
    FilterTerms result;
    result.keep = keep;
    result.matchAny = matchAny;
    result.conditions = conditions;
    return result;
}

} // namespace

class TestFilterColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void summaryJoinsTerms();
    void summaryOfEmptyTestOnAnyColumn();
    void summaryStopsAfterNineTerms();
    void matchComboNeedsTwoRowsAndTipsOnce();
    void copyWritesCommaText();
    void pasteRestoresConditions();
    void pasteSingleColumnRepeatsLastRow();
    void emptyOperatorDisablesValue();
    void operatorListShowsFullText();
    void emptyTableIsMarkedWhileEnabled();
    void unresolvedColumnIsKept();
    void withoutColumnsStoredColumnsSurvive();
};

void TestFilterColumnsParameterWidget::summaryJoinsTerms()
{
    Filter filter;
    filter.start(terms(true, false,
                       {{filter.column(1), ValueOperator::EqualTo, "Bob"},
                        {filter.column(2), ValueOperator::GreaterThan, "30"}}));
    QLabel *summary = filter.editor->widget.summaryLabel();
    QCOMPARE(summary->text(), QStringLiteral("Keep (Name = 'Bob') AND (Age > '30')"));
    filter.editor->widget.matchCombo()->setCurrentIndex(1);
    QCOMPARE(summary->text(), QStringLiteral("Keep (Name = 'Bob') OR (Age > '30')"));
    // This must come before the keep combo is touched, since that change would be a second commit.
    filter.editor->checkOneCommit(QStringLiteral("'Filter' change"));
    QVERIFY(filter.parameter.filterTermsValue().matchAny);
    filter.editor->widget.keepCombo()->setCurrentIndex(1);
    QVERIFY(summary->text().startsWith(QStringLiteral("Remove (")));
}

void TestFilterColumnsParameterWidget::summaryOfEmptyTestOnAnyColumn()
{
    Filter filter;
    // A null column id stands for any column and is shown as <Any>. The test for empty takes no
    // operand, so the summary ends after its symbol and the value field is disabled.
    filter.start(terms(true, false, {{ColumnId(), ValueOperator::IsEmpty, QString()}}));
    QCOMPARE(filter.editor->widget.summaryLabel()->text(), QStringLiteral("Keep (<Any> ∅)"));
    QVERIFY(!filter.valueEdit(0)->isEnabled());
}

void TestFilterColumnsParameterWidget::summaryStopsAfterNineTerms()
{
    Filter filter;
    QList<ColumnCondition> conditions;
    for (int i = 0; i < 12; ++i)
        conditions.append({filter.column(1), ValueOperator::EqualTo, QString::number(i)});
    filter.start(terms(false, true, conditions));
    const QStringList parts = filter.editor->widget.summaryLabel()->text().split(QStringLiteral(" OR "));
    // Of the 12 conditions, those with operands 0 to 8 are written out, and one "…" stands for the
    // other three, giving 10 parts. The leading "Remove" stays attached to the first part.
    QCOMPARE(parts.size(), 10);
    QCOMPARE(parts.last(), QStringLiteral("…"));
    QCOMPARE(parts.at(8), QStringLiteral("(Name = '8')"));
}

void TestFilterColumnsParameterWidget::matchComboNeedsTwoRowsAndTipsOnce()
{
    QStringList tips;
    setBalloonTipListener([&tips](QWidget *, const QString &title, const QString &) { tips << title; });
    Filter filter;
    filter.start(terms(true, true, {}));
    QWidget window;
    filter.editor->widget.setParent(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The match type means nothing with fewer than two conditions, so the combo stays disabled at
    // zero rows and at one, and is enabled by the second.
    QVERIFY(!filter.editor->widget.matchCombo()->isEnabled());
    filter.editor->widget.addButton()->click();
    QVERIFY(!filter.editor->widget.matchCombo()->isEnabled());
    filter.editor->widget.addButton()->click();
    QVERIFY(filter.editor->widget.matchCombo()->isEnabled());
    // A third row is added and deleted again, so the count returns to two. The tip must not appear
    // a second time.
    filter.editor->widget.addButton()->click();
    filter.table()->selectRow(2);
    filter.editor->widget.deleteButton()->click();
    // The listener holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    setBalloonTipListener(nullptr);
    // The window is destroyed before the fixture and would delete its child widgets, but this one
    // is a member of the fixture and not on the heap. Taking it out of the window prevents a
    // double destruction.
    filter.editor->widget.setParent(nullptr);
    QCOMPARE(tips, QStringList {"Match type"});
}

void TestFilterColumnsParameterWidget::copyWritesCommaText()
{
    Filter filter;
    // An id made by hand gives a known text, 3*17.
    const ColumnId column(3, 17);
    filter.start(
        terms(true, false,
              {{column, ValueOperator::EqualTo, "a,b"}, {ColumnId(), ValueOperator::IsEmpty, QString()}}));
    filter.table()->onCopy();
    // Each line holds column id, operator number and operand. Equal to is 1 and the test for empty
    // is 19; the operand with a comma is quoted, a null column leaves its field empty, and no line
    // end follows the last row.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3*17,1,\"a,b\"\r\n,19,"));
    filter.editor->checkNoCommit();
}

void TestFilterColumnsParameterWidget::pasteRestoresConditions()
{
    Filter filter;
    const ColumnId age = filter.column(2);
    QApplication::clipboard()->setText(QStringLiteral("%1,1,\"a,b\"\r\n,19,").arg(age.toString()));
    filter.start(terms(true, false, {}));
    filter.editor->widget.pasteButton()->click();
    const QList<ColumnCondition> stored = filter.parameter.filterTermsValue().conditions;
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0), ColumnCondition(age, ValueOperator::EqualTo, "a,b"));
    QCOMPARE(stored.at(1), ColumnCondition(ColumnId(), ValueOperator::IsEmpty, QString()));
    QVERIFY(!filter.valueEdit(1)->isEnabled());
    // Both pasted rows together make one undo step and one change signal.
    filter.editor->checkOneCommit();

    // The clipboard still holds the id of Age, which this node's single column does not match. A
    // pasted id without a column becomes null, unlike a stored one, which unresolvedColumnIsKept
    // shows to survive.
    Filter other({"x"});
    other.start(terms(true, false, {}));
    other.editor->widget.pasteButton()->click();
    QCOMPARE(other.picker(0)->currentIndex(), 0);
    QVERIFY(other.parameter.filterTermsValue().conditions.at(0).column.isNull());
}

// Lines without commas are taken as operands only. The three lines are added below the existing
// row, making four, and each copies the column and operator of that row.
void TestFilterColumnsParameterWidget::pasteSingleColumnRepeatsLastRow()
{
    Filter filter;
    filter.start(terms(true, false, {{filter.column(1), ValueOperator::EqualTo, "x"}}));
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\r\nthree"));
    filter.table()->onPaste();
    const QList<ColumnCondition> stored = filter.parameter.filterTermsValue().conditions;
    QCOMPARE(stored.size(), 4);
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(stored.at(row).column, filter.column(1));
        QCOMPARE(stored.at(row).op, ValueOperator::EqualTo);
    }
    QCOMPARE(stored.at(3).operand, QStringLiteral("three"));
    filter.editor->checkOneCommit();
}

void TestFilterColumnsParameterWidget::emptyOperatorDisablesValue()
{
    Filter filter;
    filter.start(terms(true, false, {{filter.column(1), ValueOperator::Contains, "x"}}));
    QVERIFY(filter.valueEdit(0)->isEnabled());
    // The enum value serves as the combo index, so the list must keep the order of the enum.
    filter.operatorCombo(0)->setCurrentIndex(int(ValueOperator::IsEmpty));
    QVERIFY(!filter.valueEdit(0)->isEnabled());
    filter.operatorCombo(0)->setCurrentIndex(int(ValueOperator::Contains));
    QVERIFY(filter.valueEdit(0)->isEnabled());
    // Each of the two operator changes is signalled once; enabling or disabling the value field
    // adds no signal.
    QCOMPARE(filter.editor->changed.count(), 2);
}

void TestFilterColumnsParameterWidget::operatorListShowsFullText()
{
    Filter filter;
    filter.start(terms(true, false, {{filter.column(1), ValueOperator::EqualTo, "x"}}));
    QComboBox *combo = filter.operatorCombo(0);
    // The closed combo and its items carry the short symbol, while the full name comes from
    // valueOperatorName. The delegate is checked by class name, which needs no declaration of its
    // type here.
    QCOMPARE(combo->currentText(), QStringLiteral("="));
    QCOMPARE(combo->count(), 21);
    QCOMPARE(combo->itemText(19), QStringLiteral("∅"));
    QCOMPARE(valueOperatorName(ValueOperator::EqualTo), QStringLiteral("=   Equal to"));
    QVERIFY(combo->itemDelegate()->inherits("OperatorComboBoxDelegate"));
}

// A filter without conditions is marked in the attention colour, but a disabled table must not be.
void TestFilterColumnsParameterWidget::emptyTableIsMarkedWhileEnabled()
{
    Filter filter;
    filter.start(terms(true, false, {}));
    QVERIFY(showsAttentionColour(filter.table()));
    filter.table()->setEnabled(false);
    QVERIFY(!showsAttentionColour(filter.table()));
}

void TestFilterColumnsParameterWidget::unresolvedColumnIsKept()
{
    Filter filter;
    const ColumnId gone(99, 5);
    filter.start(terms(
        true, false, {{gone, ValueOperator::EqualTo, "a"}, {filter.column(1), ValueOperator::EqualTo, "b"}}));
    // Entry 0 is also what "any column" shows, so the attention colour is what tells a lost column
    // from a deliberate choice.
    QCOMPARE(filter.picker(0)->currentIndex(), 0);
    QVERIFY(showsAttentionColour(filter.picker(0), QSize(200, 30)));
    filter.valueEdit(1)->setText(QStringLiteral("c"));
    // setText() does not emit textEdited, which QLineEdit sends only for edits by the user, so the
    // test emits it. The commit it causes must leave the unresolved id of the other row alone.
    emit filter.valueEdit(1)->textEdited(QStringLiteral("c"));
    QCOMPARE(filter.parameter.filterTermsValue().conditions.at(0).column, gone);
    filter.picker(0)->setCurrentIndex(2);
    QCOMPARE(filter.parameter.filterTermsValue().conditions.at(0).column, filter.column(2));
    // Choosing entry 0 on purpose does clear the id. The picker had to move to 2 first, because
    // setting the index it already has sends no change.
    filter.picker(0)->setCurrentIndex(0);
    QVERIFY(filter.parameter.filterTermsValue().conditions.at(0).column.isNull());
}

void TestFilterColumnsParameterWidget::withoutColumnsStoredColumnsSurvive()
{
    Filter filter;
    // The id is fetched while the node still has its columns, since clearData() removes them.
    const ColumnId name = filter.column(1);
    filter.node.clearData();
    filter.start(terms(true, false, {{name, ValueOperator::EqualTo, "a"}}));
    QVERIFY(!filter.editor->widget.addButton()->isEnabled());
    // The Insert key must respect the same limit as the disabled add button, so the row count
    // stays at 1.
    QTest::keyClick(filter.table(), Qt::Key_Insert);
    QCOMPARE(filter.table()->rowCount(), 1);
    // Changing another control commits the terms again, and the stored column must come through
    // although the node offers none to match it.
    filter.editor->widget.keepCombo()->setCurrentIndex(1);
    QCOMPARE(filter.parameter.filterTermsValue().conditions.at(0).column, name);
}

MORVANE_TEST(TestFilterColumnsParameterWidget)
#include "test_filtercolumnsparameterwidget.moc"
