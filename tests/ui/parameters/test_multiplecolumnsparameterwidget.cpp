/*
 * Checks the editor that lets a user tick several columns, together with the criteria dialog
 * opened by its wand button. The fixture stores a list of checked columns, builds the editor on it
 * and offers helpers to filter the list and to run the dialog. Tests act on the widget or the
 * dialog, then compare the checked columns, the texts shown, the stored value and the number of
 * commits. Column numbers start at 1, while items of the list widget start at 0.
 */
#include "fakenode.h"
#include "graph/balloontips.h"
#include "parameterwidgetfixture.h"
#include "services/settings.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/parameters/multiplecolumnsselectdialog.h"
#include "ui/widgets/columnslistwidget.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Test bed for one column list. The checked list holds column numbers, so {1, 3} ticks the first
// and third names.
struct Columns
{
    explicit Columns(const QStringList &names, const QList<int> &checked = {})
        : node(names, 2)
        , parameter(ParameterType::Columns, QStringLiteral("Columns"), QStringLiteral("Columns"), &node)
    {
        // Stored before the editor exists, so that loading it is the starting state and not an
        // edit.
        parameter.setValue(parameter.columnsVariant(checked));
        editor = std::make_unique<EditorUnderTest<MultipleColumnsParameterWidget>>(&parameter);
    }
    MultipleColumnsParameterWidget &widget() const { return editor->widget; }
    void filter(const QString &text) const
    {
        widget().filterEdit()->setText(text);
        // Calling the handler here applies the filter before the helper returns, so a test can
        // check hidden items on its next line.
        widget().onFilterChanged();
    }
    // Runs the criteria dialog with steps done while it is open.
    void runDialog(const std::function<void(MultipleColumnsSelectDialog *)> &steps) const
    {
        // The dialog is modal and click() does not return until it closes, so the steps are queued
        // first and run from the dialog's own event loop. A failed check inside steps leaves that
        // function alone; reject() still follows, which lets click() return. Since the call
        // blocks, steps may capture the caller's local variables by reference.
        QTimer::singleShot(0, [steps] {
            auto *dialog = qobject_cast<MultipleColumnsSelectDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            steps(dialog);
            dialog->reject();
        });
        widget().wandButton()->click();
    }

    // The parameter keeps a pointer to the node and the editor one to the parameter, so they are
    // declared in that order and destroyed in the opposite one.
    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<MultipleColumnsParameterWidget>> editor;
};

void typeMatch(MultipleColumnsSelectDialog *dialog, const QString &text)
{
    dialog->matchEdit()->setText(text);
    // Updates the preview at once, so the result text and the Apply button can be read straight
    // after the call.
    dialog->onPreviewChanges();
}

} // namespace

class TestMultipleColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void selectAllChecksVisibleColumns();
    void selectAllWithNothingVisibleToChangeStillStores();
    void emptyListDisablesEverything();
    void loadsStoredColumns();
    void setCheckedColumnsReachesHiddenItems();
    void tipWaitsForItsPrerequisite();
    void dialogStartsInModeByCheckedShare_data();
    void dialogStartsInModeByCheckedShare();
    void dialogPreviewsAndApplies();
    void dialogListsTwentyNames();
    void dialogClosedWithoutApplyStoresNothing();
    void dialogInvalidRegexSaysSo();
};

void TestMultipleColumnsParameterWidget::selectAllChecksVisibleColumns()
{
    Columns columns({"id", "Name", "grid x"});
    // The filter ignores case and matches inside a name: "ID" keeps "id" and "grid x" and hides
    // "Name", which is item 1 and column 2.
    columns.filter(QStringLiteral("ID"));
    QVERIFY(columns.widget().listWidget()->item(1)->isHidden());
    columns.editor->checkNoCommit();
    columns.widget().selectAllButton()->click();
    QCOMPARE(columns.widget().checkedColumns(), (QList<int> {1, 3}));
    // The total counts hidden columns too, so it stays at 3 while two are visible.
    QCOMPARE(columns.widget().countLabel()->text(), QStringLiteral("2 of 3 columns selected"));
    QCOMPARE(columns.parameter.columnsValue(false), (QList<int> {1, 3}));
    columns.editor->checkOneCommit(QStringLiteral("'Columns' change"));
    // Reloading from the parameter must not drop the filter, so "Name" is still hidden.
    columns.widget().updateFromParameter();
    QVERIFY(columns.widget().listWidget()->item(1)->isHidden());
}

void TestMultipleColumnsParameterWidget::selectAllWithNothingVisibleToChangeStillStores()
{
    Columns columns({"id", "Name", "grid x"}, {1, 3});
    columns.filter(QStringLiteral("id"));
    QVERIFY(columns.widget().selectAllButton()->isEnabled());
    // Both visible columns are ticked already. The click changes no tick, yet it still makes one
    // commit.
    columns.widget().selectAllButton()->click();
    QCOMPARE(columns.widget().checkedColumns(), (QList<int> {1, 3}));
    columns.editor->checkOneCommit();
}

void TestMultipleColumnsParameterWidget::emptyListDisablesEverything()
{
    Columns columns({});
    // A child of a window that is not shown reports itself as invisible, so without this call the
    // check on the count label would pass for the wrong reason.
    columns.widget().show();
    QVERIFY(!columns.widget().countLabel()->isVisible());
    QVERIFY(!columns.widget().selectAllButton()->isEnabled());
    QVERIFY(!columns.widget().unselectAllButton()->isEnabled());
    QVERIFY(!columns.widget().wandButton()->isEnabled());
    QVERIFY(showsAttentionColour(columns.widget().listWidget()));
}

void TestMultipleColumnsParameterWidget::loadsStoredColumns()
{
    Columns columns({"a", "b", "c"}, {2});
    QCOMPARE(columns.widget().checkedColumns(), QList<int> {2});
    QCOMPARE(columns.widget().countLabel()->text(), QStringLiteral("1 of 3 columns selected"));
    columns.editor->checkNoCommit();
    // A node that needs updating gives the editor no columns to list. The list empties, but that
    // must not be stored, or the user's choice of column 2 would be lost.
    columns.node.setStatus(NodeStatus::NeedsUpdating);
    columns.widget().updateFromParameter();
    QCOMPARE(columns.widget().listWidget()->count(), 0);
    columns.editor->checkNoCommit();
}

void TestMultipleColumnsParameterWidget::setCheckedColumnsReachesHiddenItems()
{
    Columns columns({"a", "b", "c"});
    // Hides "b" and "c", the two columns ticked below.
    columns.filter(QStringLiteral("a"));
    QSignalSpy checkedChanged(&columns.widget(), &MultipleColumnsWidget::checkedChanged);
    columns.widget().setCheckedColumns({2, 3});
    QCOMPARE(columns.widget().checkedColumns(), (QList<int> {2, 3}));
    // Two items change but the signal is sent once for the whole call.
    QCOMPARE(checkedChanged.count(), 1);
}

void TestMultipleColumnsParameterWidget::tipWaitsForItsPrerequisite()
{
    // Another test of the program may have shown the prerequisite tip already.
    appSettings()->setCachedValue(QStringLiteral("tip_edit_transform"), false);
    QStringList tips;
    setBalloonTipListener([&tips](QWidget *, const QString &title, const QString &) { tips << title; });
    Columns columns({"a", "b"});
    columns.widget().show();
    QVERIFY(QTest::qWaitForWindowExposed(&columns.widget()));
    columns.widget().onShowTip();
    QVERIFY(tips.isEmpty());
    // With the prerequisite met, the first of the next two requests shows the tip and the second
    // shows nothing.
    markBalloonTipShown(QStringLiteral("tip_edit_transform"));
    columns.widget().onShowTip();
    columns.widget().onShowTip();
    setBalloonTipListener(nullptr);
    QCOMPARE(tips, QStringList {"Select columns"});
}

void TestMultipleColumnsParameterWidget::dialogStartsInModeByCheckedShare_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("mode");
    // Two of five is 40 percent and starts in Check; three of six is exactly half and already
    // starts in Uncheck.
    QTest::newRow("2 of 5") << QStringList {"a", "b", "c", "d", "e"} << QList<int> {1, 2} << "Check";
    QTest::newRow("3 of 6") << QStringList {"a", "b", "c", "d", "e", "f"} << QList<int> {1, 2, 3}
                            << "Uncheck";
}

void TestMultipleColumnsParameterWidget::dialogStartsInModeByCheckedShare()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, checked);
    QFETCH(QString, mode);
    Columns columns(names, checked);
    QString shown;
    columns.runDialog(
        [&shown](MultipleColumnsSelectDialog *dialog) { shown = dialog->modeCombo()->currentText(); });
    QCOMPARE(shown, mode);
}

void TestMultipleColumnsParameterWidget::dialogPreviewsAndApplies()
{
    Columns columns({"id1", "id2", "x", "id3"}, {1});
    QString preview;
    QString summary;
    columns.runDialog([&](MultipleColumnsSelectDialog *dialog) {
        typeMatch(dialog, QStringLiteral("id"));
        // Of the four names three contain "id". Column 1 is ticked already, so the preview lists
        // id2 and id3 as changes and id1 apart from them.
        preview = dialog->resultsEdit()->toPlainText();
        QVERIFY(dialog->applyButton()->isEnabled());
        dialog->applyButton()->click();
        summary = dialog->resultsEdit()->toPlainText();
        // After applying, the same criterion has nothing left to change, so the button is disabled
        // until new text matches another column.
        QVERIFY(!dialog->applyButton()->isEnabled());
        typeMatch(dialog, QStringLiteral("x"));
        dialog->applyButton()->click();
    });
    QCOMPARE(preview,
             QStringLiteral("3 columns match\n\n2 columns will be checked :\nid2\nid3\n\n"
                            "1 column is already checked :\nid1\n\nPress 'Apply' to make changes"));
    QCOMPARE(summary, QStringLiteral("2 columns checked\n\nClose this window to process changes"));
    // Columns 2 and 4 come from the first Apply and column 3 from the second, added to the stored
    // column 1. The two are committed together as one change.
    QCOMPARE(columns.parameter.columnsValue(false), (QList<int> {1, 2, 3, 4}));
    columns.editor->checkOneCommit();
}

void TestMultipleColumnsParameterWidget::dialogListsTwentyNames()
{
    QStringList names;
    for (int i = 1; i <= 25; ++i)
        names << QStringLiteral("c%1").arg(i);
    Columns columns(names);
    QString preview;
    columns.runDialog([&](MultipleColumnsSelectDialog *dialog) {
        typeMatch(dialog, QStringLiteral("c"));
        preview = dialog->resultsEdit()->toPlainText();
    });
    const QStringList lines = preview.split(QLatin1Char('\n'));
    QCOMPARE(lines.at(3), QStringLiteral("c1"));
    QCOMPARE(lines.at(22), QStringLiteral("c20"));
    QCOMPARE(lines.at(23), QStringLiteral("… + 5 more"));
}

void TestMultipleColumnsParameterWidget::dialogClosedWithoutApplyStoresNothing()
{
    Columns columns({"a", "b"});
    // The preview alone ticks nothing; closing the dialog then leaves the list and the stored
    // value as they were.
    columns.runDialog([](MultipleColumnsSelectDialog *dialog) { typeMatch(dialog, QStringLiteral("a")); });
    QCOMPARE(columns.widget().checkedColumns(), QList<int> {});
    columns.editor->checkNoCommit();
}

void TestMultipleColumnsParameterWidget::dialogInvalidRegexSaysSo()
{
    Columns columns({"a", "b"});
    columns.runDialog([](MultipleColumnsSelectDialog *dialog) {
        // Entry 3 treats the text as a regular expression. The lone parenthesis opens a group that
        // is never closed, so it cannot compile and must match no column.
        dialog->criterionCombo()->setCurrentIndex(3);
        typeMatch(dialog, QStringLiteral("("));
        QVERIFY(
            dialog->resultsEdit()->toPlainText().startsWith(QStringLiteral("Invalid regular expression: ")));
        QVERIFY(!dialog->applyButton()->isEnabled());
        QVERIFY(dialog->matchingColumns().isEmpty());
    });
    columns.editor->checkNoCommit();
}

MORVANE_TEST(TestMultipleColumnsParameterWidget)
#include "test_multiplecolumnsparameterwidget.moc"
