/*
 * Each test makes a FakeShell first, then opens and closes undo brackets in a different nesting
 * and checks the hints and finished steps that the shell recorded. The brackets are closed before
 * the final count is compared.
 */
#include "fakeshell.h"
#include "services/undoscope.h"
#include "testregistry.h"

#include <QtTest>

// Undo brackets nest: only the outermost one makes a step.
class TestUndoScope : public QObject
{
    Q_OBJECT

private slots:
    void nestedScopesMakeOneStep();
    void dragBracketSpansScopes();
    void finishWithoutBracketDoesNothing();
};

void TestUndoScope::nestedScopesMakeOneStep()
{
    FakeShell shell;
    {
        UndoScope outer("add connection");
        {
            UndoScope inner("delete");
            QVERIFY(isUndoPrepared());
        }
        QCOMPARE(shell.finishedUndoSteps, 0);
        QVERIFY(isUndoPrepared());
    }
    QCOMPARE(shell.undoHints, QStringList {"add connection"});
    QCOMPARE(shell.finishedUndoSteps, 1);
    QVERIFY(!isUndoPrepared());
}

void TestUndoScope::dragBracketSpansScopes()
{
    FakeShell shell;
    // A bracket opened by hand is the outermost one here, so the scope inside it adds no hint and
    // finishes no step.
    prepareUndo("move item(s)");
    {
        UndoScope scope("add note");
    }
    QVERIFY(isUndoPrepared());
    finishUndo();
    QCOMPARE(shell.undoHints, QStringList {"move item(s)"});
    QCOMPARE(shell.finishedUndoSteps, 1);
}

void TestUndoScope::finishWithoutBracketDoesNothing()
{
    FakeShell shell;
    // The unmatched call must leave no trace: the scope below still has to finish exactly one
    // step.
    finishUndo();
    QCOMPARE(shell.finishedUndoSteps, 0);
    {
        UndoScope scope("disconnect");
    }
    QCOMPARE(shell.undoHints, QStringList {"disconnect"});
    QCOMPARE(shell.finishedUndoSteps, 1);
}

MORVANE_TEST(TestUndoScope)
#include "test_undoscope.moc"
