/*
 * Puts a small item graph and a BatchValues record behind the dialog and calls its slots directly;
 * the last test opens it through the main window instead. The dialog takes its rows from the
 * record when it is constructed, and the edits are back in the record by the time it is destroyed,
 * so checks on stored values follow an inner scope. onProcess() returns only when the batch has
 * ended, so the running state is observed from the log's textChanged signal. The tips, sound and
 * clearing choices live in the shared appSettings(), which cleanup() resets.
 */
#include "ui/mainwindow/batchprocessdialog.h"

#include "document/batchvalues.h"
#include "fakeprompts.h"
#include "formats/output/placeholders.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "itemgraph.h"
#include "services/settings.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "ui/help.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Finds a widget at any depth by object name. A wrong name or type gives null, and the callers use
// the result unchecked, so the names in these tests must match those the dialog sets.
template<typename T>
T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Null when the cell holds no browse widget, which is how the test of a multi-file output tells
// its plain text cell apart.
BrowseFileWidget *pathCell(const BatchProcessDialog &dialog, int row, int column)
{
    return qobject_cast<BrowseFileWidget *>(dialog.tableWidget()->cellWidget(row, column));
}

} // namespace

// The Batch Process dialog, built directly and driven through its slots.
class TestBatchProcessDialog : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions. The pattern in*.csv in the stop
    // test matches both of these files.
    void initTestCase()
    {
        registerTestTransforms();
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(path("in1.csv"), "name\nAnna\n"));
        QVERIFY(writeFile(path("in2.csv"), "name\nBob\n"));
    }
    void cleanupTestCase() { removeTransformPrototypes(); }

    // Every dialog stores its check boxes as it goes.
    void cleanup()
    {
        appSettings()->setBatchShowTips(true);
        appSettings()->setBatchCompletionSound(false);
        appSettings()->setBatchClearBeforeAppend(false);
    }

    void columnsAndDefaults()
    {
        GraphScene scene;
        // in feeds out and the multi-file output many; x reaches no output; off is Disabled.
        const QList<Node *> nodes = buildItemGraph(&scene, "f:in o:out o:many f:x d:off", "0>1 0>2 0>4");
        static_cast<OutputNode *>(nodes.at(1))->setPathAndSheet("/out/result.csv", QString());
        static_cast<OutputNode *>(nodes.at(2))->setSingleOrMulti(OutputFiles::MultipleFiles);
        BatchValues values;
        BatchProcessDialog dialog(nullptr, &scene, &values, path("doc.v2.transform"));

        // The aliases come out sorted, so 'many' precedes 'out' although its item stands later in
        // the text above; x and off get no column.
        QCOMPARE(dialog.aliases(), QStringList({"in", "many", "out"}));
        QCOMPARE(dialog.windowTitle(), QString("Batch Process[*]"));
        TableWidget *table = dialog.tableWidget();
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Input alias=in"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Output alias='many' (Overwrite)"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Output alias='out' (Overwrite)"));
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(pathCell(dialog, 0, 0)->path(true), QString("/data/in.csv"));
        QCOMPARE(pathCell(dialog, 0, 0)->mode(), BrowseFileMode::Read);
        // The default output name gets a placeholder for the input before its suffix:
        // /out/result.csv becomes /out/result_{in}.csv, so that different inputs can lead to
        // different files.
        QCOMPARE(pathCell(dialog, 0, 2)->path(true), QString("/out/result_{in}.csv"));
        QCOMPARE(pathCell(dialog, 0, 2)->mode(), BrowseFileMode::BatchWrite);
        QVERIFY(!pathCell(dialog, 0, 1));
        QCOMPARE(table->item(0, 1)->text(), QString("Multiple files"));
        QVERIFY(!(table->item(0, 1)->flags() & Qt::ItemIsEnabled));

        // The log name keeps the document name only up to its first dot, doc from
        // doc.v2.transform, and lies in the document's folder.
        QCOMPARE(child<QLineEdit>(&dialog, "m_logLineEdit")->text(), path("doc_log_{datetime}.txt"));
        QVERIFY(child<QLineEdit>(&dialog, "m_logLineEdit")
                    ->toolTip()
                    .endsWith("\nYou can use variables: {datetime}, {date} and {time}."));
        const QString tip = dialog.helpLabel()->text();
        QVERIFY(tip.startsWith("Input locations can include wildcards and Excel sheet names:\nE.g. '"));
        QVERIFY(tip.contains(QString("output/{in.fname}.csv'.\nWhere:")
                             + placeholderHelpText({"in"}, {{"in", false}})
                             + "\nClick 'Help' for more details."));
        // No output appends, so there is nothing to clear before a first append.
        QVERIFY(child<QCheckBox>(&dialog, "m_clearAppendCheckBox")->isHidden());
        QVERIFY(!dialog.isWindowModified());
        QVERIFY(!child<QPushButton>(&dialog, "m_stopButton")->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "m_processButton")->isEnabled());
    }

    void theTableIsStoredAndRestoredAsItWas()
    {
        GraphScene scene;
        buildItemGraph(&scene, "f:in o:out", "0>1");
        BatchValues values;
        {
            BatchProcessDialog dialog(nullptr, &scene, &values, QString());
            dialog.onAddRow();
            dialog.onAddRow();
            QCOMPARE(pathCell(dialog, 2, 0)->path(true), QString("/data/in.csv"));
            // An empty path is a stored value, not a missing one: row 1 comes back empty instead
            // of falling back to the default.
            pathCell(dialog, 1, 0)->setPath(QString());
            pathCell(dialog, 2, 1)->setPath("/out/third.csv");
            child<QCheckBox>(&dialog, "m_verboseCheckBox")->setChecked(true);
            child<QCheckBox>(&dialog, "m_soundCheckBox")->setChecked(true);
            child<QComboBox>(&dialog, "m_logModeComboBox")->setCurrentText("Append");
            child<QLineEdit>(&dialog, "m_logLineEdit")->setText("/logs/batch.txt");
        }
        QCOMPARE(values.rowCount(), 3);
        QCOMPARE(values.keys().size(), 6);
        QCOMPARE(values.value({1, "in"}), QString());
        QCOMPARE(values.value({2, "out"}), QString("/out/third.csv"));
        QVERIFY(values.verboseLogging());
        // Only the path and mode of the log were set, not its check box. They are stored all the
        // same, and the reopened dialog shows the path in a disabled field.
        QVERIFY(!values.loggingEnabled());
        QCOMPARE(values.logPath(), QString("/logs/batch.txt"));
        QVERIFY(values.logMode());
        QVERIFY(appSettings()->batchCompletionSound());

        // A column the record does not know keeps the copied text.
        BatchValues withoutOutputs;
        for (int row = 0; row < values.rowCount(); ++row)
            withoutOutputs.setValue({row, "in"}, values.value({row, "in"}));

        {
            BatchProcessDialog dialog(nullptr, &scene, &values, QString());
            QCOMPARE(dialog.tableWidget()->rowCount(), 3);
            QCOMPARE(dialog.cellText(1, 0), QString());
            QCOMPARE(dialog.cellText(2, 0), QString("/data/in.csv"));
            QCOMPARE(dialog.cellText(2, 1), QString("/out/third.csv"));
            QVERIFY(child<QCheckBox>(&dialog, "m_soundCheckBox")->isChecked());
            QCOMPARE(child<QLineEdit>(&dialog, "m_logLineEdit")->text(), QString("/logs/batch.txt"));
            QVERIFY(!child<QLineEdit>(&dialog, "m_logLineEdit")->isEnabled());
            QVERIFY(!dialog.isWindowModified());

            // This record has no key for 'out', so row 2 shows the default /out/out_{in}.csv
            // instead of /out/third.csv, while the empty 'in' of row 1 is kept.
            BatchProcessDialog partial(nullptr, &scene, &withoutOutputs, QString());
            QCOMPARE(partial.cellText(1, 0), QString());
            QCOMPARE(partial.cellText(2, 1), QString("/out/out_{in}.csv"));
        }
    }

    void editingRowsMarksTheDialogModified()
    {
        GraphScene scene;
        buildItemGraph(&scene, "f:in o:out", "0>1");
        BatchValues values;
        BatchProcessDialog dialog(nullptr, &scene, &values, QString());
        auto *remove = child<QPushButton>(&dialog, "m_removeButton");
        auto *clear = child<QPushButton>(&dialog, "m_clearButton");
        auto *process = child<QPushButton>(&dialog, "m_processButton");

        // Verbose logging does not count as an edit, unlike adding rows or, further down,
        // switching the log on.
        child<QCheckBox>(&dialog, "m_verboseCheckBox")->toggle();
        QVERIFY(!dialog.isWindowModified());
        dialog.onAddRow();
        QVERIFY(dialog.isWindowModified());
        // The row added holds the focus: it is the row Remove takes.
        QCOMPARE(dialog.tableWidget()->selectedRows(), QList<int> {1});
        QVERIFY(remove->isEnabled());
        dialog.tableWidget()->selectRow(0);
        QVERIFY(remove->isEnabled());
        dialog.onRemoveRows();
        QCOMPARE(dialog.tableWidget()->rowCount(), 1);
        dialog.onClear();
        QCOMPARE(dialog.tableWidget()->rowCount(), 0);
        QVERIFY(!clear->isEnabled());
        QVERIFY(!process->isEnabled());

        dialog.setWindowModified(false);
        child<QCheckBox>(&dialog, "m_logCheckBox")->setChecked(true);
        QVERIFY(dialog.isWindowModified());
        QVERIFY(child<QLineEdit>(&dialog, "m_logLineEdit")->isEnabled());
    }

    // Row 0 has a readable input and row 1 a missing one. The expected result is one run and one
    // error, with r1.csv written and r2.csv never created.
    void processRunsEveryRowAndComesBack()
    {
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, path("in1.csv"), QString(), "in");
        auto *output = new OutputNode(FileType::DelimitedText, path("out.csv"), QString(), "out");
        output->setBom(false);
        scene.addItem(input);
        scene.addItem(output);
        output->setPos(240, 0);
        scene.addItem(new Connection(input, output));
        BatchValues values;
        values.setValue({0, "in"}, path("in1.csv"));
        values.setValue({0, "out"}, path("r1.csv"));
        values.setValue({1, "in"}, path("missing.csv"));
        values.setValue({1, "out"}, path("r2.csv"));
        BatchProcessDialog dialog(nullptr, &scene, &values, QString());
        child<QCheckBox>(&dialog, "m_soundCheckBox")->setChecked(true);
        int beeps = 0;
        // The hook is static and holds a reference to the local beeps, so it is taken out before
        // the first check: a failing QCOMPARE returns at once and would leave it behind.
        BatchProcessDialog::setBeepHook([&beeps] { ++beeps; });

        auto *process = child<QPushButton>(&dialog, "m_processButton");
        auto *stop = child<QPushButton>(&dialog, "m_stopButton");
        QList<bool> duringRun;
        int columnsDuringRun = 0;
        // Every log change overwrites these samples, so the checks see the state at the last one.
        // The last line must therefore be logged before the buttons and the extra column are put
        // back.
        connect(dialog.logTextEdit(), &QPlainTextEdit::textChanged, this, [&] {
            duringRun = {process->isEnabled(), stop->isEnabled(),
                         child<QPushButton>(&dialog, "m_addButton")->isEnabled()};
            columnsDuringRun = dialog.tableWidget()->columnCount();
        });
        dialog.onProcess();
        BatchProcessDialog::setBeepHook(nullptr);

        QCOMPARE(duringRun, QList<bool>({false, true, false}));
        QCOMPARE(columnsDuringRun, 3);
        QVERIFY(process->isEnabled());
        QVERIFY(!stop->isEnabled());
        QCOMPARE(dialog.tableWidget()->columnCount(), 2);
        QCOMPARE(beeps, 1);
        QVERIFY(fileBytes(path("r1.csv")).contains("Anna"));
        QVERIFY(!QFile::exists(path("r2.csv")));
        const QString log = dialog.logTextEdit()->toPlainText();
        QVERIFY(log.contains(QString("Input file '%1' not found.").arg(path("missing.csv"))));
        QVERIFY(log.contains("1 run of the .transform file"));
        QVERIFY(log.contains("1 input/transform/output error"));
        // toPlainText() drops colours, so the red of the error line is looked up in the HTML.
        QVERIFY(dialog.logTextEdit()->document()->toHtml().contains("color:#ff0000"));
        // The rows name r1.csv, r2.csv and missing.csv as well; none of these may stay in the
        // nodes after the batch.
        QCOMPARE(input->path(), path("in1.csv"));
        QCOMPARE(output->path(), path("out.csv"));
    }

    void anAppendOutputIsClearedWhenTheBoxIsChecked_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("checked") << true;
        QTest::newRow("not checked") << false;
    }

    void anAppendOutputIsClearedWhenTheBoxIsChecked()
    {
        QFETCH(bool, checked);

        QVERIFY(writeFile(path("appended.csv"), "old\n"));
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, path("in1.csv"), QString(), "in");
        auto *output = new OutputNode(FileType::DelimitedText, path("appended.csv"), QString(), "out");
        output->setWriteMode(WriteMode::Append);
        output->setBom(false);
        scene.addItem(input);
        scene.addItem(output);
        scene.addItem(new Connection(input, output));
        // Left empty, so the dialog starts with one row made from the nodes. Its output must be
        // appended.csv itself: under another name the old text would survive and the checked case
        // would fail.
        BatchValues values;
        {
            BatchProcessDialog dialog(nullptr, &scene, &values, QString());
            auto *clear = child<QCheckBox>(&dialog, "m_clearAppendCheckBox");
            // The dialog is never shown, so isVisible() would be false for every child;
            // isVisibleTo() tells whether the box would appear with it.
            QVERIFY(clear->isVisibleTo(&dialog));
            clear->setChecked(checked);
            dialog.onProcess();
        }
        QCOMPARE(fileBytes(path("appended.csv")).startsWith("old"), !checked);
        QCOMPARE(appSettings()->batchClearBeforeAppend(), checked);
    }

    void stopEndsTheBatchAfterTheRunInProgress()
    {
        GraphScene scene;
        buildItemGraph(&scene, "f:in o:out", "0>1");
        BatchValues values;
        for (int row = 0; row < 2; ++row) {
            // The pattern matches in1.csv and in2.csv, so the two rows would make four runs. The
            // log must show one, which means that Stop ends the row as well as the batch.
            values.setValue({row, "in"}, path("in*.csv"));
            values.setValue({row, "out"}, path("stopped.csv"));
        }
        BatchProcessDialog dialog(nullptr, &scene, &values, QString());
        auto *stop = child<QPushButton>(&dialog, "m_stopButton");
        // This runs inside onProcess() on the log's own signal, so Stop is pressed in mid-run
        // without threads. The handler is entered again on each later log change, and the
        // isEnabled() test limits the clicks to the time when Stop is available.
        connect(dialog.logTextEdit(), &QPlainTextEdit::textChanged, this, [&] {
            if (stop->isEnabled() && dialog.logTextEdit()->toPlainText().contains("Processing..."))
                stop->click();
        });
        dialog.onProcess();

        const QString log = dialog.logTextEdit()->toPlainText();
        QVERIFY(log.contains("Stopped by user"));
        QVERIFY(log.contains("1 run of the .transform file"));
        QVERIFY(!log.contains("Processing row=2"));
        QVERIFY(!stop->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "m_processButton")->isEnabled());
    }

    void helpAndLogLocation()
    {
        GraphScene scene;
        buildItemGraph(&scene, "f:in o:out", "0>1");
        BatchValues values;
        BatchProcessDialog dialog(nullptr, &scene, &values, QString());
        QStringList topics;
        // The handler refers to the local topics, so the previous one is put back before anything
        // is checked and can return early.
        const HelpTopicHandler previous = setHelpTopicHandler([&topics](const QString &topic, QWidget *) {
            topics.append(topic);
            return true;
        });
        dialog.onHelpRequested();
        setHelpTopicHandler(previous);
        QCOMPARE(topics, QStringList {"Batch_processing"});
        // Item lines reach the log only while a batch runs.
        dialog.onShowNodeLogMessage("  Processed Input");
        QCOMPARE(dialog.logTextEdit()->toPlainText(), QString());

        FakePrompts prompts;
        prompts.fileAnswer = "/logs/chosen.log";
        dialog.onBrowseLogFile();
        QCOMPARE(child<QLineEdit>(&dialog, "m_logLineEdit")->text(), QString("/logs/chosen.log"));
        QCOMPARE(prompts.prompts.last().kind, FakePrompts::Kind::SaveFile);
        QVERIFY(dialog.isWindowModified());

        dialog.setWindowModified(false);
        // An empty file name is what a cancelled file dialog returns: the path must stay and the
        // dialog must not become modified.
        prompts.fileAnswer.clear();
        dialog.onBrowseLogFile();
        QCOMPARE(child<QLineEdit>(&dialog, "m_logLineEdit")->text(), QString("/logs/chosen.log"));
        QVERIFY(!dialog.isWindowModified());

        child<QCheckBox>(&dialog, "m_tipsCheckBox")->setChecked(false);
        QVERIFY(dialog.helpLabel()->isHidden());
    }

    void theMainWindowIsModifiedOnlyWhenTheDialogWas_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("unchanged") << false;
        QTest::newRow("a row added") << true;
    }

    void theMainWindowIsModifiedOnlyWhenTheDialogWas()
    {
        QFETCH(bool, edit);

        appSettings()->setOpenPreviousAtStart(0);
        MainWindow window;
        buildItemGraph(window.scene(), "f:in o:out f:x", "0>1");
        // Clears whatever building the graph did to the flag, so the last comparison depends on
        // the dialog alone.
        window.setWindowModified(false);
        bool opened = false;
        // Queued before the action, because the modal dialog blocks onBatchProcessAction(); the
        // timer fires in the dialog's own event loop. If no such dialog is active, opened stays
        // false and the test fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<BatchProcessDialog *>(QApplication::activeModalWidget());
            opened = dialog;
            if (!dialog)
                return;
            if (edit)
                dialog->onAddRow();
            // The dialog is rejected in both cases, so an added row counts as a change even
            // without an accept.
            dialog->reject();
        });
        window.onBatchProcessAction();
        QVERIFY(opened);
        QCOMPARE(window.isWindowModified(), edit);
        // Items left out are listed in the window's log as plain lines.
        QVERIFY(window.logPane()->textEdit()->toPlainText().contains(
            "Input with alias 'x' is not connected to an output and will be ignored."));
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString path(const char *name) const { return path(QString::fromLatin1(name)); }

    // Shared by all tests of the class and deleted with it, so tests that write use their own
    // output names.
    QTemporaryDir m_dir;
};

MORVANE_TEST(TestBatchProcessDialog)
#include "test_batchprocessdialog.moc"
