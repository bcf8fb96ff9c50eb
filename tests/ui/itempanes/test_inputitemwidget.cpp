/*
 * Drives the options pane of an input item through its controls and checks what reaches the node,
 * the settings and the shell. The InputPane helper puts a node in a scene, backed by a small file
 * or by clipboard text, and builds the pane over it. A test then changes a control and looks at
 * the node's value and status, the undo steps counted by FakeShell, the signals of the pane or the
 * defaults stored under defaultsKey(). FakePrompts answers the questions, while modal dialogs are
 * closed by zero-delay timers queued before the edit that opens them.
 */
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/itempanes/delimwidget.h"
#include "ui/itempanes/fixedwidthautomanualwidget.h"
#include "ui/itempanes/fixedwidthmanualdialog.h"
#include "ui/itempanes/inputitemwidget.h"
#include "ui/itempanes/metainfowidget.h"
#include "ui/itempanes/schemawidget.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/highlightemptylineedit.h"
#include "ui/widgets/hlayoutwidget.h"
#include "widgetprobes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// An input item in a scene, over a small file in a folder of its own, with the pane that edits it.
struct InputPane
{
    // The file is written in both cases, but a clipboard node gets its text directly and no path.
    // The pane is built last, from a node that already has its data and its place in the scene.
    explicit InputPane(bool clipboard = false, FileType type = FileType::DelimitedText,
                       const QString &fileName = QStringLiteral("sales.csv"))
    {
        path = dir.filePath(fileName);
        writeFile(path, "a,b\n1,2\n3,4\n");
        node = clipboard ? new InputNode(type, QStringLiteral("a,b\n1,2\n"))
                         : new InputNode(type, path, QString(), QString());
        scene.addItem(node);
        pane = std::make_unique<InputItemWidget>(nullptr, node);
    }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        // QVERIFY leaves only this function, so a failed open marks the test as failed while the
        // caller carries on. The data is flushed when the QFile goes out of scope.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Whether the control's row is shown in the options form.
    bool shown(QWidget *control) const { return control && control->isVisibleTo(pane.get()); }

    // Members are destroyed in reverse order: the pane goes before the scene, which owns the node,
    // and the folder is removed last. Keep this order when adding members.
    QTemporaryDir dir;
    QString path;
    GraphScene scene;
    InputNode *node = nullptr;
    std::unique_ptr<InputItemWidget> pane;
};

// A null argument leaves its format out, so setClipboard(QString()) offers neither text nor CSV,
// while an empty but non-null string is still set as text. The clipboard takes ownership of the
// mime data.
void setClipboard(const QString &text, const QByteArray &csv = QByteArray())
{
    auto *mimeData = new QMimeData;
    if (!text.isNull())
        mimeData->setText(text);
    if (!csv.isNull())
        mimeData->setData(QStringLiteral("text/csv"), csv);
    QApplication::clipboard()->setMimeData(mimeData);
}

// Cancels the dialog that the next edit opens.
void closeDialogWhenOpen()
{
    // The edit does not return while its modal dialog is open, but the dialog runs an event loop,
    // and that is where this timer fires. It must therefore be queued before the edit.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        dialog->close();
    });
}

// The key depends on the node's medium, type and suffix at the time of the call, so the same
// option gives another key after a type change.
QString defaultsKey(const InputPane &input, const QString &option)
{
    return Settings::inputDefaultsKey(input.node->medium(), input.node->fileType(), input.node->fileSuffix(),
                                      option);
}

} // namespace

// Each test creates its FakeShell before its InputPane, so the shell outlives the pane. The
// settings are shared between tests, so a test that depends on a stored value resets it or uses
// keys of its own.
class TestInputItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void longOrWideTipOnceAndOnlyForHierarchical();
    void choosingAFormatMarksTheTipShown();
    void rowsByMedium();
    void rowsByType_data();
    void rowsByType();
    void runButtonTexts_data();
    void runButtonTexts();
    void optionEdits_data();
    void optionEdits();
    void rememberedKeyPlaces_data();
    void rememberedKeyPlaces();
    void watchAndAliasOnlyModify();
    void pathChange_data();
    void pathChange();
    void pathChangeRunsAfterTheStepCloses();
    void clipboardImport();
    void clipboardRunButtonImportsWithAutoRun();
    void manualWidths();
    void hasHeaderFollowsTheRead();
    void dataToolsNeedARead();
};

void TestInputItemWidget::longOrWideTipOnceAndOnlyForHierarchical()
{
    FakeShell shell;
    appSettings()->setCachedValue(QStringLiteral("tip_long_or_wide"), false);
    QStringList tips;
    // The listener refers to the local list, so it must be taken off before that list goes away.
    setBalloonTipListener(
        [&tips](QWidget *, const QString &title, const QString &text) { tips.append(title + ": " + text); });
    {
        // A delimited file has no long or wide choice. Events are processed before the check so
        // that a tip posted to the event loop can still arrive.
        InputPane delimited;
        delimited.pane->show();
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
    QVERIFY(tips.isEmpty());
    QString expected;
    // Two JSON panes are shown in turn, but only one tip may come: the first showing uses it up.
    // The tip names the format not in use, so with index 0 selected 1 - 0 picks item 1.
    for (int i = 0; i < 2; ++i) {
        InputPane json(false, FileType::Json, QStringLiteral("in.json"));
        QComboBox *format = json.pane->longWideComboBox();
        expected = QStringLiteral("Long or wide: Try flattening the data as '%1'.")
                       .arg(format->itemText(1 - format->currentIndex()));
        json.pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(json.pane.get()));
        QCoreApplication::processEvents();
    }
    setBalloonTipListener(nullptr);
    QCOMPARE(tips, QStringList {expected});
}

void TestInputItemWidget::choosingAFormatMarksTheTipShown()
{
    FakeShell shell;
    appSettings()->setCachedValue(QStringLiteral("tip_long_or_wide"), false);
    InputPane json(false, FileType::Json, QStringLiteral("in.json"));
    QComboBox *format = json.pane->longWideComboBox();
    // The format is changed before the pane is shown, so the flag checked next can only come from
    // the change and not from a tip.
    format->setCurrentIndex(1 - format->currentIndex());
    QVERIFY(appSettings()->flag(QStringLiteral("tip_long_or_wide")));
    QStringList tips;
    setBalloonTipListener([&tips](QWidget *, const QString &title, const QString &) { tips.append(title); });
    json.pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(json.pane.get()));
    QCoreApplication::processEvents();
    setBalloonTipListener(nullptr);
    QVERIFY(tips.isEmpty());
}

void TestInputItemWidget::rowsByMedium()
{
    FakeShell shell;
    InputPane file;
    InputItemWidget *pane = file.pane.get();
    // These are the rows a delimited file offers. shown() is false for a null control, so the loop
    // also checks that each one exists.
    for (QWidget *control :
         QList<QWidget *> {pane->pathWidget(), pane->fileTypeComboBox(), pane->delimWidget(),
                           pane->ignoreRepeatedDelimCheckBox(), pane->quotingComboBox(),
                           pane->encodingComboBox(), pane->ignoreRowsSpinBox(), pane->hasHeaderCheckBox(),
                           pane->schemaWidget(), pane->whitespaceGroup(), pane->ignoreEmptyGroup(),
                           pane->watchCheckBox(), pane->metaInfoWidget(), pane->aliasEdit()})
        QVERIFY(file.shown(control));
    QVERIFY(!file.shown(pane->fixedWidthWidget()));
    QVERIFY(!file.shown(pane->longWideComboBox()));
    QVERIFY(!file.shown(pane->ignoreHiddenGroup()));
    QCOMPARE(pane->ignoreRowsSpinBox()->text(), QStringLiteral("First 0 row(s)"));
    QVERIFY(pane->editButton() && pane->folderButton());
    QVERIFY(!pane->importButton());
    QVERIFY(pane->fileTypeComboBox()->toolTip().startsWith("Choose file type.\nDelimited text: "));

    InputPane clipboard(true);
    pane = clipboard.pane.get();
    // Five of these six controls are not created for the clipboard and their getters return null.
    // The encoding box exists but is hidden, so it alone may be dereferenced here.
    QVERIFY(!pane->pathWidget() && !pane->encodingComboBox()->isVisibleTo(pane) && !pane->watchCheckBox()
            && !pane->aliasEdit() && !pane->editButton() && !pane->folderButton());
    QVERIFY(pane->importButton());
    QCOMPARE(pane->fileTypeComboBox()->count(), 6);
    QCOMPARE(pane->fileTypeComboBox()->itemText(0), QStringLiteral("Delimited text"));
}

void TestInputItemWidget::rowsByType_data()
{
    // The flags name the rows that must be visible: delimiter covers the delimiter,
    // repeated-delimiter and quoting rows together, format is long or wide, and hidden is the
    // group for hidden rows and columns.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("delimiter");
    QTest::addColumn<bool>("encoding");
    QTest::addColumn<bool>("format");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("header");
    QTest::newRow("JSON") << int(FileType::Json) << false << false << true << false << false;
    QTest::newRow("Excel XLSX") << int(FileType::ExcelXlsx) << false << false << false << true << true;
    QTest::newRow("fixed width") << int(FileType::FixedWidth) << false << true << false << false << true;
}

void TestInputItemWidget::rowsByType()
{
    QFETCH(int, type);
    QFETCH(bool, delimiter);
    QFETCH(bool, encoding);
    QFETCH(bool, format);
    QFETCH(bool, hidden);
    QFETCH(bool, header);
    FakeShell shell;
    shell.autoRun = false;
    InputPane input;
    InputItemWidget *pane = input.pane.get();
    // The entry is chosen by the type in its item data, not by its position. The pane starts as
    // delimited text, so each data row is a real change.
    selectData(pane->fileTypeComboBox(), type);
    QCOMPARE(int(input.node->fileType()), type);
    QCOMPARE(shell.undoHints, QStringList {"'Type' change"});
    QCOMPARE(input.shown(pane->delimWidget()), delimiter);
    QCOMPARE(input.shown(pane->ignoreRepeatedDelimCheckBox()), delimiter);
    QCOMPARE(input.shown(pane->quotingComboBox()), delimiter);
    QCOMPARE(input.shown(pane->encodingComboBox()), encoding);
    QCOMPARE(input.shown(pane->longWideComboBox()), format);
    QCOMPARE(input.shown(pane->ignoreHiddenGroup()), hidden);
    QCOMPARE(input.shown(pane->hasHeaderCheckBox()), header);
    QCOMPARE(input.shown(pane->fixedWidthWidget()), type == int(FileType::FixedWidth));
    QCOMPARE(pane->longWideComboBox()->itemText(0), QStringLiteral("Long (more rows)"));
    QCOMPARE(pane->longWideComboBox()->itemText(1), QStringLiteral("Wide (more columns)"));
}

void TestInputItemWidget::runButtonTexts_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("runToolTip");
    QTest::addColumn<bool>("importShown");
    // With auto-run on, the clipboard's run button does the import itself and the separate import
    // button is hidden. With it off, the two actions have a button each. For files importShown is
    // not looked at.
    QTest::newRow("file, auto-run") << false << true << "Read from file." << false;
    QTest::newRow("file") << false << false << "Read from file.\nDoes not run items downstream." << false;
    QTest::newRow("clipboard, auto-run") << true << true << "Import from clipboard." << false;
    QTest::newRow("clipboard")
        << true << false
        << "Process data previously imported from the clipboard.\nDoes not run items downstream.\nPress the "
           "'Import from clipboard' button to re-import from the clipboard."
        << true;
}

void TestInputItemWidget::runButtonTexts()
{
    QFETCH(bool, clipboard);
    QFETCH(bool, autoRun);
    QFETCH(QString, runToolTip);
    QFETCH(bool, importShown);
    FakeShell shell;
    shell.autoRun = autoRun;
    InputPane input(clipboard);
    QCOMPARE(input.pane->runButton()->toolTip(), runToolTip);
    // A clipboard pane has no watch box, so that tooltip can be checked for files only.
    if (clipboard)
        QCOMPARE(input.shown(input.pane->importButton()), importShown);
    else
        QCOMPARE(input.pane->watchCheckBox()->toolTip(),
                 autoRun
                     ? QStringLiteral("Check to automatically re-input the file every time it changes.")
                     : QStringLiteral("Check to automatically set the input to status 'needs update' every "
                                      "time the file changes."));
}

using Edit = std::function<void(InputItemWidget *)>;
// Lets a data column carry a std::function. The macro has to stand at global scope, outside the
// unnamed namespace above.
Q_DECLARE_METATYPE(Edit)

void TestInputItemWidget::optionEdits_data()
{
    // Each row holds an edit to run on a new pane, the undo hint it must leave and the option keys
    // it must store as defaults. Keys have to follow the order of the list in optionEdits(),
    // because the comparison there depends on order.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("remembered");
    QTest::newRow("quoting") << Edit([](InputItemWidget *pane) { selectData(pane->quotingComboBox(), 2); })
                             << "'Quoting' change" << QStringList {"quoting"};
    QTest::newRow("ignore repeated") << Edit([](InputItemWidget *pane) {
        pane->ignoreRepeatedDelimCheckBox()->click();
    }) << "'ignore repeated delimiters' change"
                                     << QStringList {"ignore_repeated_delim"};
    QTest::newRow("delimiter") << Edit([](InputItemWidget *pane) {
        selectData(pane->delimWidget()->comboBox(), int(Delimiter::Pipe));
    }) << "'Delimiter' change" << QStringList {"delimiter", "custom_delimiter"};
    QTest::newRow("encoding") << Edit([](InputItemWidget *pane) {
        pane->encodingComboBox()->setCurrentIndex(1);
    }) << "'Encoding' change" << QStringList {"encoding"};
    // The ignored rows and the header flag mark the node for updating like the other options but
    // are not stored as defaults.
    QTest::newRow("ignore rows") << Edit([](InputItemWidget *pane) {
        pane->ignoreRowsSpinBox()->setValue(2);
    }) << "'Ignore' change" << QStringList();
    QTest::newRow("has header") << Edit([](InputItemWidget *pane) { pane->hasHeaderCheckBox()->click(); })
                                << "'has header' change" << QStringList();
    QTest::newRow("trim") << Edit([](InputItemWidget *pane) { pane->trimCheckBox()->click(); }) << ""
                          << QStringList {"trim_whitespace"};
    QTest::newRow("simplify") << Edit([](InputItemWidget *pane) { pane->simplifyCheckBox()->click(); }) << ""
                              << QStringList {"simplify_whitespace"};
    QTest::newRow("empty rows") << Edit([](InputItemWidget *pane) {
        pane->ignoreEmptyRowsCheckBox()->click();
    }) << "" << QStringList {"ignore_empty_rows"};
    // Rows and columns differ: ignoring empty rows is remembered, ignoring empty columns is not.
    // The hidden pair below is split the same way.
    QTest::newRow("empty columns") << Edit([](InputItemWidget *pane) {
        pane->ignoreEmptyColumnsCheckBox()->click();
    }) << "" << QStringList();
    // toggle() emits toggled() but not clicked(), so a handler tied to clicks alone would miss it.
    // The group is hidden for a delimited file, yet the edit must still take effect.
    QTest::newRow("hidden rows") << Edit([](InputItemWidget *pane) {
        pane->ignoreHiddenRowsCheckBox()->toggle();
    }) << "" << QStringList {"ignore_hidden_excel_rows"};
    QTest::newRow("hidden columns") << Edit([](InputItemWidget *pane) {
        pane->ignoreHiddenColumnsCheckBox()->toggle();
    }) << "" << QStringList();
    QTest::newRow("meta info") << Edit([](InputItemWidget *pane) {
        // Choosing index 2 opens a dialog, so its closing is arranged first. Even when the dialog
        // is cancelled, the edit leaves one undo step and stores all three keys.
        closeDialogWhenOpen();
        pane->metaInfoWidget()->comboBox()->setCurrentIndex(2);
    }) << "'Meta info' change" << QStringList {"show_meta_info", "meta_info_text", "meta_info_col_name"};
    QTest::newRow("format") << Edit([](InputItemWidget *pane) {
        pane->longWideComboBox()->setCurrentIndex(1 - pane->longWideComboBox()->currentIndex());
    }) << "'Format' change" << QStringList {"long_or_wide"};
    QTest::newRow("schema") << Edit([](InputItemWidget *pane) {
        closeDialogWhenOpen();
        pane->schemaWidget()->useComboBox()->setCurrentIndex(1);
    }) << "'Use schema' change"
                            << QStringList();
}

void TestInputItemWidget::optionEdits()
{
    QFETCH(Edit, edit);
    QFETCH(QString, hint);
    QFETCH(QStringList, remembered);
    const QStringList keys {"delimiter",
                            "custom_delimiter",
                            "encoding",
                            "simplify_whitespace",
                            "trim_whitespace",
                            "ignore_empty_rows",
                            "ignore_repeated_delim",
                            "ignore_hidden_excel_rows",
                            "quoting",
                            "show_meta_info",
                            "meta_info_text",
                            "meta_info_col_name",
                            "long_or_wide",
                            "has_header",
                            "ignored_rows",
                            "ignore_empty_cols",
                            "ignore_hidden_excel_cols"};
    FakeShell shell;
    // The row's tag becomes the file suffix, for example edit.ignore_repeated, and the suffix is
    // part of the settings key. A default stored by one row therefore cannot show up in the next,
    // as the loop below confirms.
    InputPane input(false, FileType::DelimitedText,
                    QStringLiteral("edit.%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    for (const QString &key : keys)
        QVERIFY(!appSettings()->contains(defaultsKey(input, key)));
    // Starting from UpToDate makes the later NeedsUpdating the work of the edit. The spies are
    // created afterwards so that they do not count this change.
    input.node->setStatus(NodeStatus::UpToDate, false);
    QSignalSpy restart(input.pane.get(), &ItemWidget::restartTimer);
    QSignalSpy status(input.pane.get(), &ItemWidget::nodeStatusChanged);
    QSignalSpy save(input.pane.get(), &ItemWidget::changeNeedsSave);
    edit(input.pane.get());
    // One edit, one undo step: a toggle's empty hint still opens one.
    QCOMPARE(shell.undoHints, QStringList {hint});
    QCOMPARE(shell.finishedUndoSteps, 1);
    // The edit marks the node and emits restartTimer, but the node has not been brought up to date
    // again by the time the edit returns.
    QCOMPARE(input.node->status(), NodeStatus::NeedsUpdating);
    QVERIFY(restart.count() >= 1);
    QVERIFY(status.count() >= 1);
    QVERIFY(save.count() >= 1);
    // Comparing the complete list catches a default that was not stored as well as one stored by
    // mistake.
    QStringList written;
    for (const QString &key : keys) {
        if (appSettings()->contains(defaultsKey(input, key)))
            written.append(key);
    }
    QCOMPARE(written, remembered);
}

void TestInputItemWidget::rememberedKeyPlaces_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("key");
    // The key is made of the type, the suffix and the option. A file without a suffix uses
    // (Empty), and the clipboard uses its own word although the fixture still writes a sales.csv.
    QTest::newRow("csv file") << false << "sales.csv"
                              << "defaults/inputs/Delimited text/csv/quoting";
    QTest::newRow("no suffix") << false << "sales"
                               << "defaults/inputs/Delimited text/(Empty)/quoting";
    QTest::newRow("clipboard") << true << "sales.csv"
                               << "defaults/inputs/Delimited text/clipboard/quoting";
}

void TestInputItemWidget::rememberedKeyPlaces()
{
    QFETCH(bool, clipboard);
    QFETCH(QString, fileName);
    QFETCH(QString, key);
    FakeShell shell;
    InputPane input(clipboard, FileType::DelimitedText, fileName);
    // The value is stored through the control but read back with the literal key, so a change in
    // the key layout fails here even if the pane and defaultsKey() still agree.
    selectData(input.pane->quotingComboBox(), int(Quoting::Unquoted));
    QCOMPARE(defaultsKey(input, "quoting"), key);
    QCOMPARE(appSettings()->value(key).toInt(), int(Quoting::Unquoted));
}

void TestInputItemWidget::watchAndAliasOnlyModify()
{
    FakeShell shell;
    InputPane input;
    input.node->setStatus(NodeStatus::UpToDate, false);
    QSignalSpy restart(input.pane.get(), &ItemWidget::restartTimer);
    QSignalSpy save(input.pane.get(), &ItemWidget::changeNeedsSave);
    input.pane->watchCheckBox()->click();
    QVERIFY(input.node->watching());
    input.pane->aliasEdit()->setText(" sales ");
    // The signal is emitted by hand, so the test does not wait for the line edit's delay. The
    // spaces around the alias must be trimmed before the node gets it.
    emit input.pane->aliasEdit()->delayedEditTextChanged(" sales ");
    QCOMPARE(input.node->alias(), QStringLiteral("sales"));
    QCOMPARE(shell.undoHints, (QStringList {"'watch file' change", "'Alias' change"}));
    QCOMPARE(save.count(), 2);
    // Both changes need saving, but neither may restart the timer or mark the data as out of date.
    QCOMPARE(restart.count(), 0);
    QCOMPARE(input.node->status(), NodeStatus::UpToDate);
    // Watching stops while the file still exists, since the fixture deletes its folder on the way
    // out.
    input.node->setWatching(false);
}

void TestInputItemWidget::pathChange_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("questions");
    // A question is due only if the new file exists and suggests another type than the current
    // one. So gone.json asks nothing and leaves the type alone, even though Yes is prepared as the
    // answer.
    QTest::newRow("other type, yes") << "data.json" << true << int(PromptButton::Yes) << int(FileType::Json)
                                     << 1;
    QTest::newRow("other type, no") << "data.json" << true << int(PromptButton::No)
                                    << int(FileType::DelimitedText) << 1;
    QTest::newRow("same type") << "more.csv" << true << int(PromptButton::Yes) << int(FileType::DelimitedText)
                               << 0;
    QTest::newRow("no file") << "gone.json" << false << int(PromptButton::Yes) << int(FileType::DelimitedText)
                             << 0;
}

void TestInputItemWidget::pathChange()
{
    QFETCH(QString, fileName);
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(int, type);
    QFETCH(int, questions);
    FakeShell shell;
    shell.autoRun = false;
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton(answer);
    InputPane input;
    const QString path = input.dir.filePath(fileName);
    if (exists)
        InputPane::writeFile(path, "[]");
    const QString folderBefore = ApplicationServices::inputFolder();
    input.pane->pathWidget()->setPath(path);
    // The handler is called by hand after setPath(). The single undo step expected below shows
    // that the change is handled once.
    input.pane->onPathChanged();
    QCOMPARE(prompts.prompts.size(), questions);
    if (questions)
        QCOMPARE(prompts.prompts.first().text, QStringLiteral("Change file type to 'JSON'?"));
    QCOMPARE(input.node->path(), path);
    QCOMPARE(int(input.node->fileType()), type);
    QCOMPARE(input.pane->fileTypeComboBox()->currentData().toInt(), type);
    QCOMPARE(input.shown(input.pane->longWideComboBox()), type == int(FileType::Json));
    // An accepted type change joins the 'File' step and does not open one of its own.
    QCOMPARE(shell.undoHints, QStringList {"'File' change"});
    QCOMPARE(shell.finishedUndoSteps, 1);
    // A path that leads to no file must not change the remembered input folder.
    if (!exists)
        QCOMPARE(ApplicationServices::inputFolder(), folderBefore);
}

void TestInputItemWidget::pathChangeRunsAfterTheStepCloses()
{
    FakeShell shell;
    FakePrompts prompts;
    InputPane input;
    // The value -1 means that no log message has come yet, so the 0 expected later proves both
    // that one came and that no step was open at that moment.
    int openStepsAtRun = -1;
    // Steps begun minus steps finished gives the open ones: 1 - 0 = 1 if the message comes inside
    // the 'File' step, 1 - 1 = 0 if it comes after. Only the first message counts.
    connect(&input.scene, &GraphScene::showLogMessage, this, [&] {
        if (openStepsAtRun < 0)
            openStepsAtRun = shell.undoHints.size() - shell.finishedUndoSteps;
    });
    QSignalSpy stop(input.pane.get(), &ItemWidget::stopTimer);
    const QString path = input.dir.filePath("next.csv");
    InputPane::writeFile(path, "x,y\n5,6\n");
    input.pane->pathWidget()->setPath(path);
    input.pane->onPathChanged();
    // Nothing is waited for: the new file must have been read by the time onPathChanged() returns.
    QCOMPARE(input.node->status(), NodeStatus::UpToDate);
    QCOMPARE(openStepsAtRun, 0);
    QVERIFY(stop.count() >= 1);
    QCOMPARE(shell.undoHints.size(), 1);
}

void TestInputItemWidget::clipboardImport()
{
    FakeShell shell;
    shell.autoRun = false;
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton::Yes;
    InputPane input(true);
    const QString before = input.node->text();

    // A clipboard without text must leave the earlier data in place and open no undo step.
    setClipboard(QString());
    input.pane->importButton()->click();
    QCOMPARE(input.node->text(), before);
    QVERIFY(shell.undoHints.isEmpty());

    // With both formats on offer, text/csv wins over the plain text. The type still fits, so no
    // question is asked.
    setClipboard(QStringLiteral("plain,text"), QByteArrayLiteral("csv,text"));
    input.pane->importButton()->click();
    QCOMPARE(input.node->text(), QStringLiteral("csv,text"));
    QVERIFY(prompts.prompts.isEmpty());

    QSignalSpy flush(input.pane.get(), &ItemWidget::flushTimer);
    // This text suggests JSON and brings up the question. After Yes the same pane has to swap its
    // rows, with no new pane being built.
    setClipboard(QStringLiteral("[{\"a\": 1}]"));
    input.pane->importButton()->click();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().text, QStringLiteral("Change file type to 'JSON'?"));
    QCOMPARE(input.node->fileType(), FileType::Json);
    QVERIFY(input.shown(input.pane->longWideComboBox()));
    QVERIFY(!input.shown(input.pane->delimWidget()));
    QVERIFY(!input.shown(input.pane->quotingComboBox()));
    QVERIFY(!input.shown(input.pane->ignoreRepeatedDelimCheckBox()));
    // Three clicks give two steps: the empty clipboard opened none, and the type change is part of
    // the second import.
    QCOMPARE(shell.undoHints, (QStringList {"import from clipboard", "import from clipboard"}));
    QCOMPARE(shell.finishedUndoSteps, 2);
    QCOMPARE(flush.count(), 1);
}

void TestInputItemWidget::clipboardRunButtonImportsWithAutoRun()
{
    FakeShell shell;
    InputPane input(true);
    setClipboard(QStringLiteral("p,q\n7,8\n"));
    input.pane->runButton()->click();
    QCOMPARE(input.node->text(), QStringLiteral("p,q\n7,8\n"));
    QCOMPARE(shell.undoHints, QStringList {"import from clipboard"});

    // With auto-run off, the same button works on the text already in the node. The clipboard now
    // holds something else, so an unwanted import would show in the comparison.
    shell.autoRun = false;
    input.node->setSelected(true);
    setClipboard(QStringLiteral("other"));
    input.pane->runButton()->click();
    QCOMPARE(input.node->text(), QStringLiteral("p,q\n7,8\n"));
    QCOMPARE(input.node->status(), NodeStatus::UpToDate);
}

void TestInputItemWidget::manualWidths()
{
    FakeShell shell;
    shell.autoRun = false;
    InputPane input(false, FileType::FixedWidth, QStringLiteral("fixed.txt"));
    input.node->setAutoFixedWidths(ColumnWidthsMode::Manual);
    input.node->setFixedWidths({2, 3});
    // The fixture built its pane before the node was switched to manual widths, so a second pane
    // is built over the same node to start in that state.
    InputItemWidget pane(nullptr, input.node);
    QVERIFY(pane.fixedWidthWidget()->editButton()->isVisibleTo(&pane));

    // Cancelling the dialog and accepting it unchanged must both leave the widths as they are and
    // record no undo step.
    for (const bool accept : {false, true}) {
        QTimer::singleShot(0, [accept] {
            auto *dialog = qobject_cast<FixedWidthManualDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            accept ? dialog->accept() : dialog->reject();
        });
        pane.fixedWidthWidget()->editButton()->click();
    }
    QVERIFY(shell.undoHints.isEmpty());
    QCOMPARE(input.node->fixedWidths(), (QList<int> {2, 3}));

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<FixedWidthManualDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The value is cut to the upper limit of 9999 before it reaches the node. The widths now
        // differ from 2 and 3, so this time a step is recorded.
        dialog->setWidths({12000});
        dialog->accept();
    });
    pane.fixedWidthWidget()->editButton()->click();
    QCOMPARE(input.node->fixedWidths(), QList<int> {9999});
    QCOMPARE(shell.undoHints, QStringList {"manual fixed widths"});

    pane.fixedWidthWidget()->comboBox()->setCurrentIndex(0);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        QWidget *dialog = QApplication::activeModalWidget();
        // The cast gives null for another kind of dialog, which makes opened false. The dialog is
        // closed whatever its type, because the combo change below cannot return while it is open.
        opened = qobject_cast<FixedWidthManualDialog *>(dialog);
        if (dialog)
            dialog->close();
    });
    // Choosing Manual opens the dialog at once. Closing it without edits keeps the Manual mode and
    // adds only the combo's 'fixed widths' step, the second one after the switch to automatic.
    pane.fixedWidthWidget()->comboBox()->setCurrentIndex(1);
    QVERIFY(opened);
    QCOMPARE(input.node->autoFixedWidths(), ColumnWidthsMode::Manual);
    QCOMPARE(shell.undoHints, (QStringList {"manual fixed widths", "fixed widths", "fixed widths"}));
}

void TestInputItemWidget::hasHeaderFollowsTheRead()
{
    FakeShell shell;
    shell.autoRun = false;
    InputPane input;
    // The flag is set on the node and not through the pane, so refreshData() has to carry it to
    // the check box. Starting from false makes the later true a real change.
    input.node->setHasHeader(false);
    input.pane->refreshData();
    QVERIFY(!input.pane->hasHeaderCheckBox()->isChecked());
    input.node->setHasHeader(true);
    // This spy counts nodeStatusChanged from the second refresh on. The check box is changed by
    // code there, and that must not be handled as a user's edit, which would emit this signal and
    // open an undo step.
    QSignalSpy restart(input.pane.get(), &ItemWidget::nodeStatusChanged);
    input.pane->refreshData();
    QVERIFY(input.pane->hasHeaderCheckBox()->isChecked());
    QCOMPARE(restart.count(), 0);
    QVERIFY(shell.undoHints.isEmpty());
}

void TestInputItemWidget::dataToolsNeedARead()
{
    FakeShell shell;
    shell.autoRun = false;
    InputPane input;
    QVERIFY(input.pane->dataTable());
    QVERIFY(!input.pane->clipboardButton()->isEnabled());
    QVERIFY(!input.pane->rowValuesButton()->isEnabled());
    // The node is processed directly, so the pane has to be refreshed before its tools can reflect
    // the data that was read.
    input.node->process(false, false);
    input.pane->refreshData();
    for (QToolButton *button :
         {input.pane->clipboardButton(), input.pane->showWhitespaceButton(), input.pane->filterButton(),
          input.pane->rowValuesButton(), input.pane->columnValuesButton()})
        QVERIFY(button->isEnabled());
}

MORVANE_TEST(TestInputItemWidget)
#include "test_inputitemwidget.moc"
