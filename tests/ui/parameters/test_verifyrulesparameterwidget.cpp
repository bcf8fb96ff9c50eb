/*
 * Tests the editor for data-checking rules, a tree with one branch for the dataset and one for its
 * columns. Each test builds a Verify fixture, may prepare rules or change the node, and calls
 * start() to store the rules and open the editor. It then checks items, changes cell widgets or
 * presses buttons, and compares the labels and counts with the rules held by the parameter.
 * Commits are followed through the fixture's shell, since some actions must make exactly one undo
 * step and others none. Rows of a column get their text and widgets when the column is first
 * opened, so tests open a column before using its widgets.
 */
#include "core/rulenames.h"
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "services/settings.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/verifyrulesparameterwidget.h"
#include "ui/parameters/verifyruleswidget.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Unlike a fixture that opens its editor at once, this one leaves that to start(). Rules that need
// column ids can so be built first, using column(). Helpers that go through the editor must not be
// called before start().
struct Verify
{
    explicit Verify(const QStringList &names = {"Name", "Age", "City"})
        : node(names, 3)
        , parameter(ParameterType::VerifyRules, QStringLiteral("Rules"), QStringLiteral("Rules"), &node)
    { }
    void start(const VerifyRules &rules = VerifyRules())
    {
        // The value is set before the editor exists, so loading the rules does not count as one of
        // the editor's commits.
        parameter.setValue(verifyRulesToVariant(rules));
        editor = std::make_unique<EditorUnderTest<VerifyRulesParameterWidget>>(&parameter);
    }
    VerifyRulesWidget *tree() const { return editor->widget.tree(); }
    QString countText() const { return editor->widget.countLabel()->text(); }
    // Numbers start at 1 here but at 0 in columnItem() and columnRule(), so column(250) belongs to
    // columnItem(249).
    ColumnId column(int number) const { return parameter.columnIdForIndex(number); }
    QTreeWidgetItem *datasetRule(int rule) const { return ruleItem(tree()->datasetItem(), rule); }
    QTreeWidgetItem *columnItem(int index) const { return tree()->columnsItem()->child(index); }
    QTreeWidgetItem *columnRule(int index, int rule) const { return ruleItem(columnItem(index), rule); }
    // Finds a rule by the number in its item data, not by position, since a column's first child
    // holds the type combo. Items of type ColumnType are skipped whatever their data says, because
    // missing data converts to 0 and would pass for rule 0. Gives null when no child matches.
    static QTreeWidgetItem *ruleItem(QTreeWidgetItem *parent, int rule)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->type() != VerifyRulesWidget::ColumnType
                && parent->child(i)->data(0, Qt::UserRole).toInt() == rule)
                return parent->child(i);
        return nullptr;
    }
    // The first child of a column carries the value type combo. The tests that use it open the
    // column first, so that the combo exists.
    QComboBox *typeCombo(int index) const
    {
        return qobject_cast<QComboBox *>(tree()->itemWidget(columnItem(index)->child(0), 1));
    }
    // A click on the rule's check box.
    static void setChecked(QTreeWidgetItem *item, bool on)
    {
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // This is what was committed to the parameter. The editor's own view comes from
    // widget.value(), and the two can differ until the first edit.
    VerifyRules stored() const { return parameter.verifyRulesValue(); }
    // Looks up one rule among a column's lines. A rule without a line comes back as a
    // default-constructed VerifyRule, not as an error.
    static VerifyRule entry(VerifyRules rules, ColumnId column, int rule)
    {
        for (const VerifyRule &line : rules.ruleLines(column))
            if (line.rule == rule)
                return line;
        return VerifyRule();
    }
    // Whether the viewport, painted, shows the attention colour one pixel inside its left edge.
    bool framed() const
    {
        // The widget is sized and shown on the first call only, so later calls keep the scroll
        // position a test has set.
        if (!editor->widget.isVisible()) {
            editor->widget.resize(420, 260);
            editor->widget.show();
        }
        QWidget *viewport = tree()->viewport();
        const QImage image = viewport->grab().toImage();
        // The mask drops the alpha byte, so just red, green and blue are compared. The pixel is
        // taken at half height, away from the corners.
        return (image.pixel(1, image.height() / 2) & 0xffffff) == (attentionColor().rgb() & 0xffffff);
    }

    // The node must outlive the parameter and the parameter the editor, which the reverse order of
    // destruction ensures.
    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<VerifyRulesParameterWidget>> editor;
};

// Names count from 1 like column(), so column(250) is "col250".
QStringList manyNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("col%1").arg(i));
    return names;
}

} // namespace

class TestVerifyRulesParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void withoutUpstreamDataColumnRulesSurvive();
    void checkingCountsRules();
    void labelsKeepTheirBrackets();
    void columnsAreRealisedWhenOpened();
    void expandAllAndCollapse();
    void conflictingRulesAreHidden();
    void typeChangeHidesRules();
    void contradictingRangesAreMarked();
    void noActiveRuleFramesTheTree();
    void uncheckAllIsOneUndoStep();
    void filterHidesColumns();
    void styleSheetFollowsTheme();
};

void TestVerifyRulesParameterWidget::withoutUpstreamDataColumnRulesSurvive()
{
    Verify verify;
    // The id is taken while the node still offers its columns, since the tree lists none after the
    // status change.
    const ColumnId name = verify.column(1);
    VerifyRules rules;
    rules.setColumnRuleValueType(name, VerifyValueType::Date);
    rules.setColumnRule(name, 3, QStringLiteral("dd/MM/yyyy"), 2, true);
    // With the node out of date the tree shows "Columns [0]", and the enabled column rule has no
    // item and is left out of the count.
    verify.node.setStatus(NodeStatus::NeedsUpdating);
    verify.start(rules);
    verify.editor->checkNoCommit();
    QCOMPARE(verify.tree()->datasetItem()->text(0), QStringLiteral("Dataset [0 rules active]"));
    QCOMPARE(verify.tree()->datasetItem()->childCount(), 6);
    QCOMPARE(verify.tree()->columnsItem()->text(0), QStringLiteral("Columns [0]"));
    QCOMPARE(verify.countText(), QStringLiteral("0 rules checked"));

    Verify::setChecked(verify.datasetRule(0), true);
    verify.editor->checkOneCommit(QStringLiteral("'Rules' change"));
    // The commit has to equal the loaded rules plus the one new dataset rule. If the editor wrote
    // back just what it displays, the date rule of the unseen column would be lost.
    VerifyRules expected = rules;
    expected.setDatasetRule(0, QVariant(), 1, true);
    QCOMPARE(verify.stored(), expected);
}

void TestVerifyRulesParameterWidget::checkingCountsRules()
{
    Verify verify;
    verify.start();
    QTreeWidgetItem *minimumRows = verify.datasetRule(3);
    QWidget *editor = verify.tree()->itemWidget(minimumRows, 1);
    QWidget *severity = verify.tree()->itemWidget(minimumRows, 2);
    // The value and severity widgets of a rule can be used only while the rule is checked.
    QVERIFY(!editor->isEnabled());
    QVERIFY(!severity->isEnabled());

    Verify::setChecked(minimumRows, true);
    verify.editor->checkOneCommit();
    QCOMPARE(verify.countText(), QStringLiteral("1 rule checked"));
    QCOMPARE(verify.tree()->datasetItem()->text(0), QStringLiteral("Dataset [1 rule active]"));
    QVERIFY(verify.tree()->datasetItem()->font(0).bold());
    QVERIFY(editor->isEnabled());
    QVERIFY(severity->isEnabled());
    // Dataset rules are indexed by rule number, so position 3 is the rule just checked.
    QVERIFY(verify.stored().datasetRules().at(3).enabled);

    Verify::setChecked(verify.datasetRule(4), true);
    QCOMPARE(verify.countText(), QStringLiteral("2 rules checked"));
    QCOMPARE(verify.tree()->datasetItem()->text(0), QStringLiteral("Dataset [2 rules active]"));
    Verify::setChecked(minimumRows, false);
    Verify::setChecked(verify.datasetRule(4), false);
    QCOMPARE(verify.countText(), QStringLiteral("0 rules checked"));
    QVERIFY(!verify.tree()->datasetItem()->font(0).bold());
    QVERIFY(!editor->isEnabled());
    // Each of the four clicks, two on and two off, made its own undo step.
    QCOMPARE(verify.editor->shell.undoHints.size(), 4);
}

void TestVerifyRulesParameterWidget::labelsKeepTheirBrackets()
{
    // The column name has brackets of its own, so an update that replaced the first bracketed part
    // would damage "[cm]" instead of the count.
    Verify verify({"Size [cm]", "b"});
    verify.start();
    QTreeWidgetItem *column = verify.columnItem(0);
    const QString label = column->text(0);
    QVERIFY(label.startsWith(QStringLiteral("Column 1: Size [cm] ")));
    QVERIFY(label.endsWith(QStringLiteral(" [0 rules active]")));
    column->setExpanded(true);
    Verify::setChecked(verify.columnRule(0, 0), true);
    // The expected text is the old label with the count swapped, so everything before it,
    // including the part between name and count, must stay the same.
    QString expected = label;
    expected.replace(QStringLiteral("[0 rules active]"), QStringLiteral("[1 rule active]"));
    QCOMPARE(column->text(0), expected);
}

void TestVerifyRulesParameterWidget::columnsAreRealisedWhenOpened()
{
    Verify verify(manyNames(300));
    VerifyRules rules;
    const ColumnId far = verify.column(250);
    rules.setColumnRuleValueType(far, VerifyValueType::Text);
    // A line is stored for each default rule, and just rule 16 is given a value, a severity and a
    // check mark.
    for (VerifyRule line : VerifyRules::defaultColumnRules()) {
        if (line.rule == 16) {
            line.value = 40;
            line.severity = 2;
            line.enabled = true;
        }
        rules.setColumnRule(far, line.rule, line.value, line.severity, line.enabled);
    }
    verify.start(rules);
    QCOMPARE(verify.tree()->columnsItem()->childCount(), 300);
    // The rule is counted although its column has not been opened, so the count cannot depend on
    // the cell widgets.
    QCOMPARE(verify.countText(), QStringLiteral("1 rule checked"));
    // The item of an unopened column exists and can be found by number, but has no text or widgets
    // yet. With 300 columns, creating them up front would be costly.
    QTreeWidgetItem *unopened = verify.columnRule(0, 16);
    QVERIFY(unopened->text(0).isEmpty());
    QVERIFY(!verify.tree()->itemWidget(unopened, 1));
    QVERIFY(!verify.tree()->itemWidget(unopened, 2));
    QCOMPARE(verify.tree()->findChildren<QSpinBox *>().size(), 4); // the dataset rules' only
    // The value must also be complete for columns without widgets, otherwise the next commit would
    // lose their rules.
    QCOMPARE(Verify::entry(verifyRulesFromVariant(verify.editor->widget.value()), far, 16),
             Verify::entry(rules, far, 16));

    QTreeWidgetItem *column = verify.columnItem(249);
    column->setExpanded(true);
    QTreeWidgetItem *maximumCharacters = verify.columnRule(249, 16);
    QCOMPARE(maximumCharacters->text(0), columnRuleName(16, true));
    auto *spinBox = qobject_cast<QSpinBox *>(verify.tree()->itemWidget(maximumCharacters, 1));
    QVERIFY(spinBox);
    // Opening the column fills the new widgets from the stored line: value 40, severity index 2,
    // and enabled because the rule is checked.
    QCOMPARE(spinBox->value(), 40);
    QVERIFY(spinBox->isEnabled());
    QCOMPARE(qobject_cast<QComboBox *>(verify.tree()->itemWidget(maximumCharacters, 2))->currentIndex(), 2);
    // Closing and reopening must reuse the same widget, and opening one column must not realise
    // another. None of this is an edit, so nothing is committed.
    column->setExpanded(false);
    column->setExpanded(true);
    QCOMPARE(verify.tree()->itemWidget(maximumCharacters, 1), spinBox);
    QVERIFY(!verify.tree()->isColumnRealised(verify.columnItem(0)));
    verify.editor->checkNoCommit();
}

void TestVerifyRulesParameterWidget::expandAllAndCollapse()
{
    Verify verify;
    verify.start();
    verify.editor->widget.expandButton()->click();
    for (int i = 0; i < 3; ++i) {
        // Expanding through the button has to realise the columns just as opening them one by one
        // does.
        QVERIFY(verify.tree()->isColumnRealised(verify.columnItem(i)));
        QVERIFY(verify.columnItem(i)->isExpanded());
    }
    verify.editor->widget.collapseButton()->click();
    QVERIFY(!verify.tree()->datasetItem()->isExpanded());
    // Collapsing closes the dataset branch and each column but leaves the list of columns open, so
    // the column names stay in view.
    QVERIFY(verify.tree()->columnsItem()->isExpanded());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!verify.columnItem(i)->isExpanded());
    // The widgets made by expanding are kept after the collapse.
    QVERIFY(verify.tree()->itemWidget(verify.columnRule(0, 16), 1));
    verify.editor->checkNoCommit();
}

void TestVerifyRulesParameterWidget::conflictingRulesAreHidden()
{
    Verify verify;
    VerifyRules rules;
    // Stored together although they contradict each other: the first one wins.
    for (VerifyRule line : VerifyRules::defaultColumnRules())
        rules.setColumnRule(verify.column(1), line.rule, line.value, line.severity,
                            line.rule == 7 || line.rule == 8);
    verify.start(rules);
    verify.columnItem(0)->setExpanded(true);
    QTreeWidgetItem *noEmpty = verify.columnRule(0, 7);
    QTreeWidgetItem *notAllEmpty = verify.columnRule(0, 8);
    QTreeWidgetItem *allEmpty = verify.columnRule(0, 53);
    // Rules 7 and 8 were both stored as enabled. Rule 7 comes first and stays checked, so rule 8
    // is unchecked and one rule is counted.
    QCOMPARE(notAllEmpty->checkState(0), Qt::Unchecked);
    QVERIFY(!verify.tree()->itemWidget(notAllEmpty, 2)->isEnabled());
    QCOMPARE(verify.countText(), QStringLiteral("1 rule checked"));
    // No edit has been made yet, so the resolved state is read from the editor's value and not
    // from the parameter.
    QVERIFY(
        !Verify::entry(verifyRulesFromVariant(verify.editor->widget.value()), verify.column(1), 8).enabled);

    Verify::setChecked(noEmpty, false);
    QVERIFY(!notAllEmpty->isHidden());
    QVERIFY(!allEmpty->isHidden());
    Verify::setChecked(noEmpty, true);
    // While rule 7 is checked, the rules that conflict with it are hidden, and unchecking it
    // brings them back.
    for (QTreeWidgetItem *item : {notAllEmpty, verify.columnRule(0, 15), allEmpty})
        QVERIFY(item->isHidden());
    QVERIFY(Verify::entry(verify.stored(), verify.column(1), 7).enabled);
    Verify::setChecked(noEmpty, false);

    // Unchecking shows again only what the column's type offers.
    verify.typeCombo(0)->setCurrentIndex(VerifyValueType::Date);
    // Two reasons for hiding overlap here. Checking rule 53 hides rule 13, and unchecking it shows
    // rule 13 again, but rule 24 stays hidden because the Date type does not offer it.
    Verify::setChecked(allEmpty, true);
    QVERIFY(verify.columnRule(0, 13)->isHidden());
    Verify::setChecked(allEmpty, false);
    QVERIFY(!verify.columnRule(0, 13)->isHidden());
    QVERIFY(verify.columnRule(0, 24)->isHidden());
}

void TestVerifyRulesParameterWidget::typeChangeHidesRules()
{
    Verify verify;
    verify.start();
    QTreeWidgetItem *column = verify.columnItem(0);
    column->setExpanded(true);
    QTreeWidgetItem *lowerCase = verify.columnRule(0, 24);
    Verify::setChecked(lowerCase, true);
    QVERIFY(column->text(0).endsWith(QStringLiteral("[1 rule active]")));
    const int steps = verify.editor->shell.undoHints.size();

    verify.typeCombo(0)->setCurrentIndex(VerifyValueType::Date);
    // Changing the type hides rules and alters the counts, but is still a single undo step.
    QCOMPARE(verify.editor->shell.undoHints.size(), steps + 1);
    QVERIFY(lowerCase->isHidden());
    // The hidden rule keeps its check mark in the tree, while the stored rules have it disabled.
    QCOMPARE(lowerCase->checkState(0), Qt::Checked);
    QVERIFY(column->text(0).endsWith(QStringLiteral("[0 rules active]")));
    VerifyRules stored = verify.stored();
    QCOMPARE(stored.columnRuleValueType(verify.column(1)), VerifyValueType::Date);
    QVERIFY(!Verify::entry(stored, verify.column(1), 24).enabled);
    // The two counts differ on purpose of meaning: the label below the tree counts checked rules,
    // hidden ones included, and the column label counts active ones. Here that gives 1 and 0.
    QCOMPARE(verify.countText(), QStringLiteral("1 rule checked"));
    QVERIFY(verify.tree()->hasNoActiveRule());
}

void TestVerifyRulesParameterWidget::contradictingRangesAreMarked()
{
    Verify verify;
    verify.start();
    // An item that is not marked has no foreground of its own, which reads back as a default
    // QBrush.
    const QBrush marked(attentionColor());
    QTreeWidgetItem *minimumRows = verify.datasetRule(3);
    QTreeWidgetItem *maximumRows = verify.datasetRule(4);
    qobject_cast<QSpinBox *>(verify.tree()->itemWidget(minimumRows, 1))->setValue(10);
    qobject_cast<QSpinBox *>(verify.tree()->itemWidget(maximumRows, 1))->setValue(5);
    // A minimum of 10 against a maximum of 5 is no contradiction while the rules are unchecked.
    // Both are marked once both are checked, and unchecking either clears both.
    QCOMPARE(minimumRows->foreground(0), QBrush());
    Verify::setChecked(minimumRows, true);
    Verify::setChecked(maximumRows, true);
    QCOMPARE(minimumRows->foreground(0), marked);
    QCOMPARE(maximumRows->foreground(0), marked);
    Verify::setChecked(maximumRows, false);
    QCOMPARE(minimumRows->foreground(0), QBrush());
    QCOMPARE(maximumRows->foreground(0), QBrush());

    verify.columnItem(1)->setExpanded(true);
    // The numeric type is chosen first because the bounds are then edited in QDoubleSpinBox
    // widgets, which the casts below expect.
    verify.typeCombo(1)->setCurrentIndex(VerifyValueType::NumericReal);
    QTreeWidgetItem *minimum = verify.columnRule(1, 9);
    QTreeWidgetItem *maximum = verify.columnRule(1, 10);
    Verify::setChecked(minimum, true);
    Verify::setChecked(maximum, true);
    auto *minimumBox = qobject_cast<QDoubleSpinBox *>(verify.tree()->itemWidget(minimum, 1));
    qobject_cast<QDoubleSpinBox *>(verify.tree()->itemWidget(maximum, 1))->setValue(2.5);
    // Equal bounds of 2.5 still admit one value and are not marked. Raising the minimum to 2.75
    // puts it above the maximum and marks both.
    minimumBox->setValue(2.5);
    QCOMPARE(minimum->foreground(0), QBrush());
    minimumBox->setValue(2.75);
    QCOMPARE(minimum->foreground(0), marked);
    QCOMPARE(maximum->foreground(0), marked);
}

void TestVerifyRulesParameterWidget::noActiveRuleFramesTheTree()
{
    // Forty columns make the tree taller than its viewport, so the frame can be checked at both
    // ends of the scroll range. It has to stay at the viewport's edge and not scroll away with the
    // items.
    Verify verify(manyNames(40));
    verify.start();
    QVERIFY(verify.framed());
    verify.tree()->verticalScrollBar()->setValue(verify.tree()->verticalScrollBar()->maximum());
    QVERIFY(verify.framed());

    verify.columnItem(0)->setExpanded(true);
    Verify::setChecked(verify.columnRule(0, 24), true);
    QVERIFY(!verify.framed());
    // A checked rule that its column's type hides is not active.
    verify.typeCombo(0)->setCurrentIndex(VerifyValueType::Date);
    QVERIFY(verify.framed());
    // There is still no active rule, but a disabled tree shows no frame.
    verify.tree()->setEnabled(false);
    QVERIFY(!verify.framed());
}

void TestVerifyRulesParameterWidget::uncheckAllIsOneUndoStep()
{
    Verify verify;
    VerifyRules rules;
    // Rules 1 to 4 are enabled with their default values kept, because setDatasetRule takes the
    // value along with the check mark.
    for (int rule = 1; rule <= 4; ++rule)
        rules.setDatasetRule(rule, rules.datasetRules().at(rule).value, 1, true);
    const ColumnId unopened = verify.column(3);
    // This id is made up by hand and matches none of the node's three columns, so its rules have
    // no items in the tree.
    const ColumnId gone(91, 1);
    for (const ColumnId column : {unopened, gone}) {
        for (VerifyRule line : VerifyRules::defaultColumnRules())
            rules.setColumnRule(column, line.rule, line.value, line.severity,
                                line.rule == 7 || line.rule == 24);
    }
    verify.start(rules);
    verify.columnItem(0)->setExpanded(true);
    for (int rule : {0, 4, 21, 24, 34, 35, 36, 44})
        Verify::setChecked(verify.columnRule(0, rule), true);
    // The 14 are 4 dataset rules, 2 in the unopened third column and the 8 just checked. The 2
    // rules of the column that is gone are not counted.
    QCOMPARE(verify.countText(), QStringLiteral("14 rules checked"));
    // The clicks above made commits of their own, so the records are emptied to let checkOneCommit
    // see just what the button does.
    verify.editor->shell.undoHints.clear();
    verify.editor->shell.finishedUndoSteps = 0;
    verify.editor->changed.clear();

    verify.editor->widget.uncheckButton()->click();
    verify.editor->checkOneCommit(QStringLiteral("'Rules' change"));
    QCOMPARE(verify.countText(), QStringLiteral("0 rules checked"));
    QVERIFY(verify.framed());
    VerifyRules stored = verify.stored();
    QCOMPARE(stored.activeDatasetRules().size(), 0);
    // Unchecking reaches the opened column, the unopened one and the one that is gone, although
    // the last has no items.
    for (const ColumnId column : {verify.column(1), unopened, gone})
        QCOMPARE(stored.activeColumnRules(column).size(), 0);
    // The lines of the missing column are switched off, not removed, so their values and
    // severities have somewhere to stay.
    QCOMPARE(stored.ruleLines(gone).size(), VerifyRules::defaultColumnRules().size());
}

void TestVerifyRulesParameterWidget::filterHidesColumns()
{
    Verify verify({"First name", "Age", "SURNAME", "town"});
    verify.start();
    verify.tree()->filterEdit()->setText(QStringLiteral("NAME"));
    // The signal is emitted by hand so that the test need not wait for the edit's delay.
    emit verify.tree()->filterEdit()->delayedEditTextChanged();
    // Matching ignores case and accepts any part of the name, so "NAME" keeps "First name" and
    // "SURNAME" and hides "Age" and "town".
    const QList<bool> hidden {false, true, false, true};
    for (int i = 0; i < hidden.size(); ++i)
        QCOMPARE(verify.columnItem(i)->isHidden(), hidden.at(i));
    QVERIFY(!verify.tree()->datasetItem()->isHidden());
    verify.tree()->filterEdit()->clear();
    emit verify.tree()->filterEdit()->delayedEditTextChanged();
    for (int i = 0; i < hidden.size(); ++i)
        QVERIFY(!verify.columnItem(i)->isHidden());
    // Filtering changes the view and not the rules, so it leaves no commit behind.
    verify.editor->checkNoCommit();
}

void TestVerifyRulesParameterWidget::styleSheetFollowsTheme()
{
    Verify verify;
    verify.start();
    QCOMPARE(verify.tree()->styleSheet(),
             QStringLiteral("QTreeWidget::indicator:unchecked{}QTreeWidget::indicator:"
                            "checked{}QTreeWidget::item{height:40px;}"));
    // The theme is an application-wide setting, and updateIcons makes the editor rebuild its style
    // sheet from it.
    appSettings()->setUiTheme(int(UiTheme::Dark));
    verify.editor->widget.updateIcons();
    // Reset before the comparison, because a failing QCOMPARE returns at once and would leave the
    // dark theme on for later tests. The style sheet has already been built, so the reset does not
    // alter it.
    appSettings()->setUiTheme(int(UiTheme::Automatic));
    QCOMPARE(
        verify.tree()->styleSheet(),
        QStringLiteral("QTreeWidget::indicator:unchecked{border:1px solid silver;}QTreeWidget::indicator:"
                       "checked{border:1px solid silver;image: url(:/icons/dark/check.png);}"
                       "QTreeWidget::item{height:40px;}"));
    // A style sheet that names a missing image still compares equal as text, so the resource
    // itself is checked as well.
    QVERIFY(QFile::exists(QStringLiteral(":/icons/dark/check.png")));
}

MORVANE_TEST(TestVerifyRulesParameterWidget)
#include "test_verifyrulesparameterwidget.moc"
