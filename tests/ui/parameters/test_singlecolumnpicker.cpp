/*
 * Checks how one column is picked out of a node's columns, through the picker that edits a
 * parameter, the plain filtered picker it derives from, and the node combo box. The parameter
 * tests store a value first, build the editor on it, and then compare the editor's position with
 * the parameter and the recorded commits. In those lists position 0 is the empty choice and the
 * node's columns count from 1. A change made through the picker must reach the parameter as one
 * commit, while a refill from code must stay silent.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/completercombobox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Two names hold "name" in different case, so a filter that ignores case finds both, while an
// exact match finds one at most. By position "id" is 1 and "total" is 5.
const QStringList columns {"id", "Name", "grid x", "Surname", "total"};

// Walks the completer's matches in the order it offers them. setCurrentRow returns false once the
// row is past the last match, which ends the loop, so no match gives an empty list. The completer
// is left with its current row moved.
QStringList completions(QCompleter *completer)
{
    QStringList texts;
    for (int row = 0; completer->setCurrentRow(row); ++row)
        texts << completer->currentCompletion();
    return texts;
}

} // namespace

// QtTest runs the private slots as test functions, and each one builds its own node and widgets,
// so no state passes between them. The class is declared in a source file, so its moc output has
// to be included at the end.
class TestSingleColumnPicker : public QObject
{
    Q_OBJECT

private slots:
    void storedColumnShowsItsPosition();
    void columnBeforeTheUpstreamRan();
    void noneStoresNullValue();
    void refillingNeverEmits();
    void filterListsMatchesInAnyCase();
    // QtTest pairs this slot with the test by the _data suffix and runs the test once for each row
    // added here. Renaming one without the other breaks the pairing.
    void leavingFilterPicksExactName_data();
    void leavingFilterPicksExactName();
    void completerLeavesOutUnsampledNoneEntry();
    void setCurrentIndexPastTheEnd();
    void nodeComboKeepsPosition_data();
    void nodeComboKeepsPosition();
};

void TestSingleColumnPicker::storedColumnShowsItsPosition()
{
    FakeNode node(columns, 2);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("Column"),
                        &node);
    parameter.setValue(parameter.columnVariant(3));
    EditorUnderTest<SingleColumnFilteredParameterWidget> editor(&parameter);
    QCOMPARE(editor.widget.currentIndex(), 3);
    // Five columns and the empty choice make six entries.
    QCOMPARE(editor.widget.count(), 6);
    QCOMPARE(editor.widget.itemText(0), QStringLiteral("<None selected>"));
    QCOMPARE(editor.widget.itemText(3), QStringLiteral("grid x"));
    // The value list has no element for the empty choice, so the item at position 3 belongs to
    // element 2.
    QCOMPARE(editor.widget.comboBox()->itemData(3).toString(), node.columnValues(3, 20).at(2));
    // Two empty strings would also pass the comparison above, so the sample has to be shown to
    // hold text.
    QVERIFY(!editor.widget.comboBox()->itemData(3).toString().isEmpty());
    editor.checkNoCommit();
}

// A document opened without running: the upstream item has no columns yet, and the picker shows
// the column by its number, which it keeps until a column is picked.
void TestSingleColumnPicker::columnBeforeTheUpstreamRan()
{
    FakeNode node(columns, 2);
    // The status is set before the editor exists, so the first fill already finds no columns to
    // offer.
    node.setStatus(NodeStatus::NeedsUpdating);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("Column"),
                        &node);
    parameter.setValue(Parameter::numberedColumn(4).toVariant());
    EditorUnderTest<SingleColumnFilteredParameterWidget> editor(&parameter);
    QCOMPARE(editor.widget.itemText(editor.widget.currentIndex()), QStringLiteral("Column 4"));
    QCOMPARE(editor.widget.value(), Parameter::numberedColumn(4).toVariant());
    editor.checkNoCommit();

    // Nothing stored: nothing to show but the empty choice.
    parameter.setValue(QVariant());
    // Reloading also has to remove the numbered entry left from the first fill, which is why the
    // count falls to 1.
    editor.widget.updateFromParameter();
    QCOMPARE(editor.widget.currentIndex(), 0);
    QCOMPARE(editor.widget.count(), 1);
}

void TestSingleColumnPicker::noneStoresNullValue()
{
    FakeNode node(columns, 2);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("Column"),
                        &node);
    parameter.setValue(parameter.columnVariant(2));
    EditorUnderTest<SingleColumnFilteredParameterWidget> editor(&parameter);
    // The picker starts on position 2, so this is a real change and goes the same way as a choice
    // by the user: a null value is stored and one commit recorded.
    editor.widget.setCurrentIndex(0);
    QVERIFY(parameter.value().isNull());
    editor.checkOneCommit(QStringLiteral("'Column' change"));
}

void TestSingleColumnPicker::refillingNeverEmits()
{
    FakeNode node(columns, 2);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("Column"),
                        &node);
    parameter.setValue(parameter.columnVariant(5));
    EditorUnderTest<SingleColumnFilteredParameterWidget> editor(&parameter);
    // The spy is attached after the editor has filled itself, so it sees just the two refills
    // below.
    QSignalSpy indexChanges(&editor.widget, &SingleColumnFilteredWidget::currentIndexChanged);
    // Column 5 is stored, but the new dataset has two columns. The picker must fall back to
    // position 0 without reporting that as a choice, or a mere reload would change the document.
    node.setDataset(FakeNode::makeDataset({"a", "b"}, 1));
    editor.widget.updateFromParameter();
    QCOMPARE(editor.widget.currentIndex(), 0);
    // Refills the list directly and moves the position from 0 to 1. The index really changes here,
    // so a signal let through would be counted.
    editor.widget.setColumns({"x", "y"}, {"1", "2"}, 1);
    QCOMPARE(indexChanges.count(), 0);
    editor.checkNoCommit();
}

void TestSingleColumnPicker::filterListsMatchesInAnyCase()
{
    FakeNode node(columns, 2);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("Column"),
                        &node);
    EditorUnderTest<SingleColumnFilteredParameterWidget> editor(&parameter);
    editor.widget.show();
    // Filtering depends on keyboard focus and on what is visible, so the window has to be shown
    // and active before the button is clicked.
    QVERIFY(QTest::qWaitForWindowActive(&editor.widget));
    QVERIFY(!editor.widget.isUserBusy());
    editor.widget.filterButton()->click();
    QVERIFY(editor.widget.isUserBusy());
    CompleterComboBox *box = editor.widget.completerComboBox();
    QVERIFY(box->isVisible());
    QVERIFY(!editor.widget.comboBox()->isVisible());
    // The current text must be selected in full, so that the first key replaces it. Otherwise
    // "NAM" would be added to "<None selected>" and match nothing.
    QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("<None selected>"));
    QTest::keyClicks(box->lineEdit(), QStringLiteral("NAM"));
    // "NAM" is found at the start of "Name" and inside "Surname", so the match ignores case and
    // may begin anywhere in the name. "id", "grid x" and "total" do not contain it.
    QCOMPARE(completions(box->completer()), (QStringList {"Name", "Surname"}));
}

// The test starts on position 1. "Surname" is the exact name of column 4 and moves there;
// "surname" differs in case and "zzz" matches nothing, so both leave position 1 in place. The list
// of matches ignores case, but this final choice does not.
void TestSingleColumnPicker::leavingFilterPicksExactName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::newRow("exact name") << "Surname" << 4;
    QTest::newRow("other case") << "surname" << 1;
    QTest::newRow("no match") << "zzz" << 1;
}

void TestSingleColumnPicker::leavingFilterPicksExactName()
{
    QFETCH(QString, typed);
    QFETCH(int, position);
    FakeNode node(columns, 2);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("Column"),
                        &node);
    // Starting from 1 and not from the empty choice tells "kept the old column" apart from "fell
    // back to none".
    parameter.setValue(parameter.columnVariant(1));
    QWidget window;
    // Gives the focus somewhere to go within the same window, as leaving the filter box is what
    // ends filtering.
    auto *other = new QLineEdit(&window);
    auto *picker = new SingleColumnFilteredParameterWidget(&window, &parameter);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(picker);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->filterButton()->click();
    QCOMPARE(picker->completerComboBox()->lineEdit()->selectedText(), QStringLiteral("id"));
    QTest::keyClicks(picker->completerComboBox()->lineEdit(), typed);
    // Typing may have opened the list of matches. It is closed first so that the next step is a
    // plain move of focus out of the line edit.
    picker->completerComboBox()->completer()->popup()->hide();
    other->setFocus();
    // Polls while events are processed, since filtering need not have ended when setFocus returns.
    QTRY_VERIFY(!picker->isUserBusy());
    QCOMPARE(picker->currentIndex(), position);
    QVERIFY(picker->comboBox()->isVisible());
    QCOMPARE(parameter.columnIndexValue(), position);
}

void TestSingleColumnPicker::completerLeavesOutUnsampledNoneEntry()
{
    SingleColumnFilteredWidget picker(nullptr, true);
    // Three names but two samples: the first name has no sample of its own, so the completer
    // leaves it out and begins with "a".
    picker.setColumns({"<None selected>", "a", "b"}, {"1", "2"}, 0);
    QCOMPARE(picker.completerComboBox()->count(), 2);
    QCOMPARE(picker.completerComboBox()->itemText(0), QStringLiteral("a"));
    // An empty sample still counts as one. Names and samples now pair up one to one, and the
    // completer lists all three.
    picker.setColumns({"<None selected>", "a", "b"}, {QString(), "1", "2"}, 0);
    QCOMPARE(picker.completerComboBox()->count(), 3);
}

void TestSingleColumnPicker::setCurrentIndexPastTheEnd()
{
    SingleColumnFilteredWidget picker(nullptr, false);
    QSignalSpy changes(&picker, &SingleColumnFilteredWidget::currentIndexChanged);
    picker.setCurrentIndex(99);
    // An empty picker has no entry to fall back to, so the position stays at -1.
    QCOMPARE(picker.currentIndex(), -1);
    picker.setColumns({"a", "b", "c", "d", "e"}, {"", "", "", "", ""}, 3);
    picker.setCurrentIndex(99);
    // With entries present, a position past the end becomes 0, which here is "a", as this list was
    // given no empty choice.
    QCOMPARE(picker.currentIndex(), 0);
    // One signal for all three calls together: the move from 3 to 0 accounts for it, so neither
    // the call on the empty picker nor the refill may add another.
    QCOMPARE(changes.count(), 1);
}

// Position 3 is selected before the node is swapped. Three new columns give positions 0 to 3, so 3
// survives and now means "r"; a single one gives 0 and 1, so the combo falls back to 0.
void TestSingleColumnPicker::nodeComboKeepsPosition_data()
{
    QTest::addColumn<QStringList>("newColumns");
    QTest::addColumn<int>("position");
    QTest::newRow("as many columns") << QStringList {"p", "q", "r"} << 3;
    QTest::newRow("fewer columns") << QStringList {"p"} << 0;
}

void TestSingleColumnPicker::nodeComboKeepsPosition()
{
    QFETCH(QStringList, newColumns);
    QFETCH(int, position);
    FakeNode node({"a", "b", "c"}, 1);
    NodeColumnComboBox combo;
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.itemText(0), QStringLiteral("<None selected>"));
    combo.setNode(&node);
    combo.setCurrentIndex(3);
    // Attached after position 3 is set, so that change is not counted. Any signal seen later would
    // come from swapping the node, which must be silent even when the position falls back to 0.
    QSignalSpy changes(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    FakeNode other(newColumns, 1);
    combo.setNode(&other);
    QCOMPARE(combo.currentIndex(), position);
    QCOMPARE(combo.count(), newColumns.size() + 1);
    QCOMPARE(changes.count(), 0);
}

MORVANE_TEST(TestSingleColumnPicker)
#include "test_singlecolumnpicker.moc"
