/*
 * Checks the script editor, which stores text as it is typed but leaves running the script to a
 * separate step. Typing updates the parameter and marks an evaluation as pending; the button, or
 * hiding the editor, then sends processNow. The picker inserts references to columns, whose
 * spelling comes from scriptColumnReferences. A Script holds the node, the parameter and the
 * editor, and the fixture counts the signals.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/scriptparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Script
{
    explicit Script(const QStringList &names = {"Name", "Age"})
        : node(names, 2)
        , parameter(ParameterType::Script, QStringLiteral("Script"), QStringLiteral("Script"), &node)
    {
        // The text is set before the editor exists, so it counts as loaded and not as an edit.
        parameter.setValue(QStringLiteral("x"));
        editor = std::make_unique<EditorUnderTest<ScriptParameterWidget>>(&parameter);
    }
    ScriptParameterWidget &widget() const { return editor->widget; }

    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<ScriptParameterWidget>> editor;
};

} // namespace

class TestScriptParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void columnReferences_data();
    void columnReferences();
    void pickerOffersReferences();
    void typingStoresWithoutStartingTheDelay();
    void evaluateRunsAtOnce();
    void hidingWithPendingChangeRunsOnce();
    void hidingThenDeletingRunsNothing();
    void insertingReferenceResetsPicker();
    void tabMovesTheFocus();
};

void TestScriptParameterWidget::columnReferences_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("references");
    QTest::newRow("distinct") << QStringList {"Name", "Age"} << QStringList {"$(Name)", "$(Age)"};
    // "Name " equals "Name" once trimmed, so the later column is referred to by its position,
    // counted from 1.
    QTest::newRow("repeated after trimming")
        << QStringList {"Name", "Age", "Name "} << QStringList {"$(Name)", "$(Age)", "$(3)"};
    // The third column cannot use its name, and "3" is now the name of the fourth. It gets the
    // placeholder for an ambiguous name.
    QTest::newRow("number taken by a name")
        << QStringList {"Name", "Age", "Name ", "3"}
        << QStringList {"$(Name)", "$(Age)", "$(<ambiguous column name>)", "$(3)"};
}

void TestScriptParameterWidget::columnReferences()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, references);
    QCOMPARE(scriptColumnReferences(names), references);
}

void TestScriptParameterWidget::pickerOffersReferences()
{
    Script script({"Name", "Age", "Name "});
    SingleColumnFilteredWidget *picker = script.widget().columnValueComboBox();
    // Three columns and the "<select>" entry at index 0.
    QCOMPARE(picker->count(), 4);
    QCOMPARE(picker->itemText(0), QStringLiteral("<select>"));
    QCOMPARE(picker->itemText(3), QStringLiteral("$(3)"));
    QCOMPARE(script.widget().label()->text(), QStringLiteral("Script:"));
    QCOMPARE(script.widget().scriptEdit()->toPlainText(), QStringLiteral("x"));
    script.editor->checkNoCommit();
}

void TestScriptParameterWidget::typingStoresWithoutStartingTheDelay()
{
    Script script;
    QTest::keyClicks(script.widget().scriptEdit(), QStringLiteral("y"));
    // The cursor of a freshly loaded text is at the start, so the "y" lands before the "x".
    QCOMPARE(script.parameter.stringValue(), QStringLiteral("yx"));
    QCOMPARE(script.editor->changed.count(), 1);
    // The signal carries false, and no processNow follows: the value is stored, while the run
    // waits for the button, which turns red as a reminder.
    QCOMPARE(script.editor->changed.first().first().toBool(), false);
    QCOMPARE(script.editor->shell.undoHints, QStringList {"'Script' change"});
    QVERIFY(script.widget().evalButton()->styleSheet().contains(QStringLiteral("#fc3300")));
    QCOMPARE(script.editor->processNow.count(), 0);
}

void TestScriptParameterWidget::evaluateRunsAtOnce()
{
    Script script;
    QTest::keyClicks(script.widget().scriptEdit(), QStringLiteral("y"));
    script.widget().evalButton()->click();
    QVERIFY(script.widget().evalButton()->styleSheet().isEmpty());
    QVERIFY(!script.widget().isEvaluatePending());
    QCOMPARE(script.editor->processNow.count(), 1);
}

void TestScriptParameterWidget::hidingWithPendingChangeRunsOnce()
{
    Script script;
    // The editor has to be visible first, because hiding a widget that was never shown sends no
    // hide event.
    script.widget().show();
    QTest::keyClicks(script.widget().scriptEdit(), QStringLiteral("y"));
    script.widget().hide();
    QVERIFY(!script.widget().isEvaluatePending());
    QCOMPARE(script.parameter.stringValue(), QStringLiteral("yx"));
    // The pending mark goes at once, but the run comes later from the event loop. QTRY_COMPARE
    // keeps that loop going until the signal arrives.
    QCOMPARE(script.editor->processNow.count(), 0);
    QTRY_COMPARE(script.editor->processNow.count(), 1);
    // Hiding again with nothing pending must not run the script. Processing events gives a late
    // signal its chance to arrive before the count is checked.
    script.widget().show();
    script.widget().hide();
    QCoreApplication::processEvents();
    QCOMPARE(script.editor->processNow.count(), 1);
}

void TestScriptParameterWidget::hidingThenDeletingRunsNothing()
{
    // The parts are made by hand here, because the editor must die with its parent pane while the
    // node, the parameter and the counter live on.
    FakeNode node({"a"}, 1);
    Parameter parameter(ParameterType::Script, QStringLiteral("Script"), QStringLiteral("Script"), &node);
    int runs = 0;
    {
        auto *pane = new QWidget;
        auto *editor = new ScriptParameterWidget(pane, &parameter);
        QObject::connect(editor, &ScriptParameterWidget::processNow, [&runs] { ++runs; });
        pane->show();
        QTest::keyClicks(editor->scriptEdit(), QStringLiteral("y"));
        // The pane is deleted before control returns to the event loop, so a run put off by hiding
        // must be dropped with the editor. The typed text was already stored and stays.
        delete pane;
    }
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    QCOMPARE(parameter.stringValue(), QStringLiteral("y"));
}

void TestScriptParameterWidget::insertingReferenceResetsPicker()
{
    Script script;
    QPlainTextEdit *edit = script.widget().scriptEdit();
    QTextCursor cursor = edit->textCursor();
    // Moves the cursor behind the "x", so that the reference is added at the end.
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    script.widget().columnValueComboBox()->setCurrentIndex(2);
    QCOMPARE(script.parameter.stringValue(), QStringLiteral("x$(Age)"));
    // The picker returns to "<select>", so the same column can be picked twice in a row.
    QCOMPARE(script.widget().columnValueComboBox()->currentIndex(), 0);
    // One character for "x" and six for "$(Age)" put the cursor right after the inserted text.
    QCOMPARE(edit->textCursor().position(), 7);
    script.widget().columnValueComboBox()->setCurrentIndex(0);
    QCOMPARE(script.parameter.stringValue(), QStringLiteral("x$(Age)"));
}

void TestScriptParameterWidget::tabMovesTheFocus()
{
    Script script;
    script.widget().show();
    // Keyboard focus only takes effect in an active window, so the test waits for that before it
    // sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&script.widget()));
    script.widget().scriptEdit()->setFocus();
    QTest::keyClick(script.widget().scriptEdit(), Qt::Key_Tab);
    // The Tab key must not end up in the script as a character.
    QCOMPARE(script.widget().scriptEdit()->toPlainText(), QStringLiteral("x"));
    QVERIFY(!script.widget().scriptEdit()->hasFocus());
}

MORVANE_TEST(TestScriptParameterWidget)
#include "test_scriptparameterwidget.moc"
