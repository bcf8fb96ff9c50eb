/*
 * Checks the editor for splitting rows, where radio buttons choose between matching column names,
 * splitting every so many columns, and an automatic mode. The chosen mode decides which of the
 * other controls are enabled and which of them are marked when empty. Tests store settings, start
 * the editor, find its controls by object name, operate them and read the settings back from the
 * parameter. An edit to one control must keep the other settings, including a start column that
 * the list cannot currently name.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/operatorcomboboxdelegate.h"
#include "ui/parameters/splitrowsparameterwidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Holds the node, the parameter and the editor, declared so that each outlives the one that points
// to it. The editor is null until start() is called, so the control accessors may be used only
// after that.
struct SplitRows
{
    SplitRows()
        : node({"ID", "Name", "Phone"}, 2)
        , parameter(ParameterType::SplitRows, QStringLiteral("Split_Rows"), QStringLiteral("Split rows"),
                    &node)
    { }
    // Kept apart from the constructor so that a test can take column ids or change the node's
    // status before the editor reads anything. The settings are stored first, as the editor loads
    // them when it is created.
    void start(const SplitRowsSettings &settings = SplitRowsSettings())
    {
        parameter.setValue(splitRowsToVariant(settings));
        editor = std::make_unique<EditorUnderTest<SplitRowsParameterWidget>>(&parameter);
    }
    // Finds a control by type and object name. The names are plain strings, so renaming a control
    // in the editor still compiles and shows up only here, where the assertion stops a debug
    // build.
    template<typename T>
    T *child(const char *name) const
    {
        T *found = editor->widget.findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    }
    QRadioButton *matchingRadio() const { return child<QRadioButton>("m_matchingColNameRadioButton"); }
    QRadioButton *everyNRadio() const { return child<QRadioButton>("m_everyNColsRadioButton"); }
    QRadioButton *autoRadio() const { return child<QRadioButton>("m_autoByColNameRadioButton"); }
    QComboBox *operatorCombo() const { return child<QComboBox>("m_matchOperationComboBox"); }
    HighlightEmptyLineEdit *valueEdit() const { return child<HighlightEmptyLineEdit>("m_matchValueEdit"); }
    QSpinBox *timesBox() const { return child<QSpinBox>("m_timesSpinBox"); }
    QSpinBox *everyBox() const { return child<QSpinBox>("m_everySpinBox"); }
    NodeColumnComboBox *startCombo() const { return child<NodeColumnComboBox>("m_startColComboBox"); }
    QLabel *startingLabel() const { return child<QLabel>("m_startingLabel"); }
    SplitRowsSettings stored() const { return parameter.splitRowsValue(); }

    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<SplitRowsParameterWidget>> editor;
};

// Builds settings for the mode that counts columns. The mode is stored as an int, hence the cast,
// and the fields not set here keep their defaults.
SplitRowsSettings everyN(ColumnId start, int times, int spacing)
{
    SplitRowsSettings settings;
    settings.mode = int(SplitRowsMode::EveryNColumns);
    settings.column = start;
    settings.times = times;
    settings.spacing = spacing;
    return settings;
}

} // namespace

class TestSplitRowsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void newEditorMatchesColumnNames();
    void everyNRowEnablesItsControls();
    void automaticRowDisablesTheRest();
    void typingStoresEveryKeystroke();
    void startColumnChoiceIsStored();
    void vanishedStartColumnShowsNone();
    void startColumnKeptWhileNoColumnsAreOffered();
    void operatorComboShowsSymbols();
};

void TestSplitRowsParameterWidget::newEditorMatchesColumnNames()
{
    SplitRows split;
    // Starts from default settings, so the checks below pin down what a new parameter shows: name
    // matching with "=", and an empty value that is marked because this mode needs one.
    split.start();
    split.editor->checkNoCommit();
    QVERIFY(split.matchingRadio()->isChecked());
    QCOMPARE(split.operatorCombo()->currentText(), QStringLiteral("="));
    QVERIFY(split.operatorCombo()->isEnabled());
    QVERIFY(split.valueEdit()->text().isEmpty());
    QVERIFY(split.valueEdit()->isEnabled());
    QVERIFY(split.valueEdit()->highlightIfEmpty());
    QVERIFY(showsAttentionColour(split.valueEdit(), QSize(120, 24)));
    QCOMPARE(split.timesBox()->value(), 1);
    // The suffix follows the number: " time" for 1 and " times" for 2, as the next test shows.
    QCOMPARE(split.timesBox()->suffix(), QStringLiteral(" time"));
    QCOMPARE(split.startingLabel()->text(), QStringLiteral("before"));
    // These three belong to the mode that counts columns, so they stay disabled while names are
    // matched.
    QVERIFY(!split.timesBox()->isEnabled());
    QVERIFY(!split.startCombo()->isEnabled());
    QVERIFY(!split.everyBox()->isEnabled());
}

void TestSplitRowsParameterWidget::everyNRowEnablesItsControls()
{
    SplitRows split;
    split.start();
    split.everyNRadio()->click();
    // Checked before the values below are changed, since those edits are stored as well and would
    // add to the count.
    split.editor->checkOneCommit(QStringLiteral("'Split rows' change"));
    QCOMPARE(split.stored().mode, int(SplitRowsMode::EveryNColumns));
    QVERIFY(split.timesBox()->isEnabled());
    QVERIFY(split.startCombo()->isEnabled());
    // With a single split there is no distance between splits, so the spacing stays disabled until
    // the number of times goes above 1.
    QVERIFY(!split.everyBox()->isEnabled());
    QVERIFY(!split.operatorCombo()->isEnabled());
    QVERIFY(!split.valueEdit()->isEnabled());
    // The marking moves with the mode: the start column is now the required input, and the empty
    // match value must no longer ask for attention.
    QVERIFY(split.startCombo()->highlightIfNoneSelected());
    QVERIFY(!split.valueEdit()->highlightIfEmpty());

    // Going from 1 to 2 makes the spacing meaningful, so its box is enabled and the label and
    // suffix change wording in the same step.
    split.timesBox()->setValue(2);
    QVERIFY(split.everyBox()->isEnabled());
    QCOMPARE(split.startingLabel()->text(), QStringLiteral("starting before"));
    QCOMPARE(split.timesBox()->suffix(), QStringLiteral(" times"));
    split.everyBox()->setValue(3);
    QCOMPARE(split.everyBox()->suffix(), QStringLiteral(" columns"));
    QCOMPARE(split.stored().times, 2);
    QCOMPARE(split.stored().spacing, 3);
}

void TestSplitRowsParameterWidget::automaticRowDisablesTheRest()
{
    SplitRows split;
    split.start();
    split.autoRadio()->click();
    split.editor->checkOneCommit();
    QCOMPARE(split.stored().mode, int(SplitRowsMode::RepeatedColumnNames));
    // The controls have different types, so the list type is spelled out to treat them all as
    // plain widgets. On failure the object name tells which one was still enabled.
    for (QWidget *control :
         std::initializer_list<QWidget *> {split.operatorCombo(), split.valueEdit(), split.timesBox(),
                                           split.startCombo(), split.everyBox()})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // The mode buttons have to stay usable, or there would be no way out of the automatic mode.
    QVERIFY(split.matchingRadio()->isEnabled());
    QVERIFY(split.everyNRadio()->isEnabled());
}

void TestSplitRowsParameterWidget::typingStoresEveryKeystroke()
{
    SplitRows split;
    SplitRowsSettings settings;
    settings.text = QStringLiteral("Na");
    split.start(settings);
    // Loads the settings already shown a second time, which must not count as an edit.
    split.editor->widget.setSettings(split.stored(), split.parameter.nodeColumnMap());
    split.editor->checkNoCommit();
    QCOMPARE(split.valueEdit()->text(), QStringLiteral("Na"));
    QTest::keyClicks(split.valueEdit(), QStringLiteral("me"));
    // Two keys give two undo hints and two change signals, so the text is stored at each key and
    // not just when the field loses focus.
    QCOMPARE(split.editor->shell.undoHints.size(), 2);
    QCOMPARE(split.editor->changed.count(), 2);
    // "Na" followed by "me" gives "Name" only if loading leaves the cursor at the end of the text.
    QCOMPARE(split.stored().text, QStringLiteral("Name"));
}

void TestSplitRowsParameterWidget::startColumnChoiceIsStored()
{
    SplitRows split;
    split.start(everyN(ColumnId(), 2, 2));
    // The empty choice and the node's three columns.
    QCOMPARE(split.startCombo()->count(), 4);
    split.startCombo()->setCurrentIndex(2);
    split.editor->checkOneCommit();
    QCOMPARE(split.stored().column, split.parameter.columnIdForIndex(2));
    // Picking a start column must not reset the number of times stored beforehand.
    QCOMPARE(split.stored().times, 2);
}

void TestSplitRowsParameterWidget::vanishedStartColumnShowsNone()
{
    SplitRows split;
    // This id belongs to none of the node's columns while the node does have columns to offer, so
    // the list falls back to the empty choice and marks it.
    split.start(everyN(ColumnId(99, 9), 1, 1));
    QCOMPARE(split.startCombo()->currentIndex(), 0);
    QCOMPARE(split.startCombo()->currentText(), QStringLiteral("<None selected>"));
    QVERIFY(showsAttentionColour(split.startCombo(), QSize(160, 30)));
}

// Editing another control while the upstream item has not processed must not drop the start
// column that the list shows only by its number; once it has processed the editor shows it.
void TestSplitRowsParameterWidget::startColumnKeptWhileNoColumnsAreOffered()
{
    SplitRows split;
    // Taken while the node still offers its columns; the status change on the next step would come
    // too early.
    const ColumnId name = split.parameter.columnIdForIndex(2);
    split.node.setStatus(NodeStatus::NeedsUpdating);
    split.start(everyN(name, 1, 1));
    // Shown by its number until then.
    QCOMPARE(split.startCombo()->count(), 2);
    QCOMPARE(split.startCombo()->currentText(), QStringLiteral("Column 2"));
    split.timesBox()->setValue(3);
    // Changing the number of times stores the settings again, and the column must come through as
    // the original id although the list knew it only by number.
    QCOMPARE(split.stored().column, name);
    QCOMPARE(split.stored().times, 3);

    split.node.setStatus(NodeStatus::UpToDate);
    split.editor->widget.updateFromParameter();
    // After the reload the same id is found among the real columns again, at position 2, "Name".
    QCOMPARE(split.startCombo()->currentIndex(), 2);
}

void TestSplitRowsParameterWidget::operatorComboShowsSymbols()
{
    SplitRows split;
    split.start();
    QComboBox *combo = split.operatorCombo();
    QCOMPARE(combo->count(), 19);
    // Entries are looked up by the operator's numeric value, so the order of the list has to
    // follow the enum. An operator inserted in one but not the other would shift the symbols.
    QCOMPARE(combo->itemText(int(ValueOperator::Contains)), QStringLiteral("c"));
    QCOMPARE(combo->itemText(int(ValueOperator::EqualTo)), QStringLiteral("="));
    // The cast gives null for any other delegate, so this fails if the combo goes back to the
    // default one.
    QVERIFY(qobject_cast<OperatorComboBoxDelegate *>(combo->itemDelegate()));
}

MORVANE_TEST(TestSplitRowsParameterWidget)
#include "test_splitrowsparameterwidget.moc"
