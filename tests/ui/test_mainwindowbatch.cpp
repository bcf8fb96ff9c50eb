/*
 * Runs the batch and command line actions on graphs built from short text descriptions, with
 * message prompts collected by FakePrompts. The test transforms are registered before the first
 * graph is built and removed after the last test. A command that opens a modal dialog does not
 * return until the dialog closes, so closeNextDialog() has to be called before it; the inspection
 * then runs inside the dialog's event loop and hands its findings back through captured variables.
 */
#include "ui/mainwindow/mainwindow.h"

#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "itemgraph.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "ui/mainwindow/commandlinedialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Closes the modal dialog that the next command opens, after handing it to inspect.
template<typename Dialog>
void closeNextDialog(std::function<void(Dialog *)> inspect)
{
    // The timer fires when events are next processed, which is meant to be in the dialog's own
    // loop, so call this directly before the command. The function has returned by then: inspect
    // is therefore copied, and variables it captures by reference must outlive the command.
    QTimer::singleShot(0, [inspect] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // If no dialog of this type is active, inspect is not run and the caller's variables keep
        // their starting values, so choose those to make the later checks fail.
        if (dialog) {
            inspect(dialog);
            // Ends the modal loop, which lets the blocked command return.
            dialog->reject();
        }
    });
}

} // namespace

// File > Batch Process and File > Command Line as the main window runs them.
class TestMainWindowBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerTestTransforms();
        appSettings()->setOpenPreviousAtStart(0);
    }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void batchProcessRefusesAnUnfitGraph()
    {
        MainWindow window;
        // Items are written as kind and alias, links as index pairs. Here item 0 feeds items 1 and
        // 2, two outputs that share the alias "out".
        buildItemGraph(window.scene(), "f:in o:out o:out", "0>1 0>2");
        FakePrompts prompts;

        // The graph is already unfit, so the absence of a prompt shows that a running scene stops
        // the action before the graph is checked.
        window.scene()->setRunning(true);
        window.onBatchProcessAction();
        QVERIFY(prompts.prompts.isEmpty());

        window.scene()->setRunning(false);
        window.onBatchProcessAction();
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Critical);
        QCOMPARE(prompts.prompts.first().text,
                 QString("Cannot have more than 1 output item with the same alias (out)."));
        QVERIFY(!window.isWindowModified());
    }

    void commandLineShowsTheProgramsCommand()
    {
        MainWindow window;
        // Item 2, the input "x", has no link. It must therefore appear in the warnings and not as
        // a -file argument.
        buildItemGraph(window.scene(), "f:in o:out f:x", "0>1");
        window.setDocumentPath("/d/doc.transform");
        QString warnings;
        const QString text = window.commandLineText(warnings);
        QCOMPARE(text,
                 QString("'%1' '/d/doc.transform' -file 'in=/data/in.csv' -file 'out=/out/out.csv' -cli "
                         "-verbose")
                     .arg(QCoreApplication::applicationFilePath()));
        QCOMPARE(warnings,
                 QString("Input with alias 'x' is not connected to an output and will be ignored."));

        QString shown;
        QString shownWarnings;
        closeNextDialog<CommandLineDialog>([&](CommandLineDialog *dialog) {
            shown = dialog->textEdit()->toPlainText();
            shownWarnings = dialog->warningsTextEdit()->toPlainText();
        });
        window.onCommandLineAction();
        QCOMPARE(shown, text);
        QCOMPARE(shownWarnings, warnings);
    }

    // The command runs the saved file: with changes on screen the dialog says so and saves on
    // request; a document never saved has no command, and the greyed entry says why.
    void commandLineWarnsOfUnsavedChanges()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        FakePrompts prompts;
        MainWindow window;
        // Found by object name, so renaming the action makes this pointer null.
        QAction *const commandLine = window.findChild<QAction *>(QStringLiteral("m_fileCommandLineAction"));
        buildItemGraph(window.scene(), "f:in o:out", "0>1");
        window.setWindowModified(true);
        window.setDocumentPath(QString());
        QVERIFY(!commandLine->isEnabled());
        QVERIFY(commandLine->toolTip().startsWith(QStringLiteral("Save the document first")));
        QCOMPARE(commandLine->statusTip(), commandLine->toolTip());

        const QString path = folder.filePath(QStringLiteral("doc.transform"));
        QVERIFY(window.saveDocument(path));
        QVERIFY(commandLine->isEnabled());
        QCOMPARE(commandLine->toolTip(), QStringLiteral("Get text to use on the command line."));

        // Starts as true, so the check after the trigger passes only if the dialog was really
        // opened and inspected.
        bool noticeShown = true;
        closeNextDialog<CommandLineDialog>([&](CommandLineDialog *dialog) {
            // Either widget alone would count as a notice here, while the later inspection demands
            // both. Visibility has to be read while the dialog is open, since children of a hidden
            // dialog are not visible.
            noticeShown = dialog->unsavedLabel()->isVisible() || dialog->saveButton()->isVisible();
        });
        commandLine->trigger();
        QVERIFY(!noticeShown);

        // The note gives the second save something recognisable, looked for in the file at the
        // end.
        window.scene()->addNote(QPointF(300, 0), 0);
        window.setWindowModified(true);
        // Compared after the save, which must go to the known path without asking anything.
        const int asked = prompts.prompts.size();
        bool hiddenAfterSave = false;
        QString shown;
        closeNextDialog<CommandLineDialog>([&](CommandLineDialog *dialog) {
            noticeShown = dialog->unsavedLabel()->isVisible() && dialog->saveButton()->isVisible();
            shown = dialog->unsavedLabel()->text();
            // The click is handled before mouseClick() returns, so the next line sees the dialog
            // after saving but still open.
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            hiddenAfterSave = !dialog->unsavedLabel()->isVisible() && !dialog->saveButton()->isVisible();
        });
        commandLine->trigger();
        QVERIFY(noticeShown);
        QVERIFY(shown.contains(QStringLiteral("unsaved changes")));
        QVERIFY(hiddenAfterSave);
        QVERIFY(!window.isWindowModified());
        QCOMPARE(prompts.prompts.size(), asked);
        // Reads the file itself, because a cleared modified flag alone would not prove that the
        // note was written.
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("<note"));
    }
};

MORVANE_TEST(TestMainWindowBatch)
#include "test_mainwindowbatch.moc"
