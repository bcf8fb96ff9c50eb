/*
 * Drives an OutputItemWidget the way a user would and checks what reaches the OutputNode behind
 * it, the undo steps, the prompts and the remembered settings. Each test builds a PaneFixture
 * holding a small graph of upstream item, connection and output, adjusts the output, and only then
 * creates the pane. Edits go in through the pane's own child widgets, and the results are read
 * back from the node, from the shell and prompt fakes, or from signal spies. Application settings
 * and the balloon tip listener outlive a single test, so init() resets both before each test row.
 * Tests that expect a modal dialog must queue its answer before the action that opens it.
 */
#include "core/dataset.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/outputnode.h"
#include "services/settings.h"
#include "services/undoscope.h"
#include "testregistry.h"
#include "ui/itempanes/columnchoicesdialog.h"
#include "ui/itempanes/columnchoicestablewidget.h"
#include "ui/itempanes/delimwidget.h"
#include "ui/itempanes/excelcolumnformatswidget.h"
#include "ui/itempanes/jsoncolumntypeswidget.h"
#include "ui/itempanes/outputitemwidget.h"
#include "ui/itempanes/writeheaderwidget.h"
#include "ui/itempanes/writemodecombobox.h"
#include "ui/itempanes/writemodewidget.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/headerlabel.h"
#include "ui/widgets/highlightemptylineedit.h"
#include "urlcatcher.h"
#include "widgetprobes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// An output fed by a processed item with the columns "name" and "city".
struct PaneFixture
{
    // Leaves the graph ready but creates no pane, so that a test can still change the output
    // directly before makePane() reads it. No file is written here either: the path only names a
    // place in the temporary directory.
    explicit PaneFixture(FileType type, const QString &fileName = QStringLiteral("out.csv"),
                         bool autoRun = false)
    {
        shell.autoRun = autoRun;
        upstream = new FakeNode({"name", "city"}, 2);
        scene.addItem(upstream);
        // An empty name has to stay an empty path. Passing it through filePath() would give the
        // directory itself, and the tests for an output without a path would no longer test that.
        output = new OutputNode(type, fileName.isEmpty() ? QString() : dir.filePath(fileName), QString(),
                                QString());
        // Set explicitly so that rows which depend on the encoding do not vary with a default or a
        // remembered value.
        output->setEncoding(QStringLiteral("UTF-8"));
        output->setPos(300, 0);
        scene.addItem(output);
        scene.addItem(new Connection(upstream, output));
        // Comes last, after the connection is in place, to give a known starting status. Tests
        // read a later NeedsUpdating as the effect of their edit and a remaining UpToDate as the
        // lack of one.
        output->setStatus(NodeStatus::UpToDate, false);
    }

    // The fixture owns the pane, and the returned pointer is valid until the fixture goes away or
    // makePane() is called again. Changes made to the output before this call are what the pane
    // starts from.
    OutputItemWidget *makePane()
    {
        pane = std::make_unique<OutputItemWidget>(nullptr, output);
        return pane.get();
    }

    // Imitates typing a path and leaving the field. setText() clears the modified flag of a
    // QLineEdit, so the flag is set again before editingFinished is emitted by hand. Needs
    // makePane() first, since it goes through the pane.
    void typePath(const QString &path)
    {
        QLineEdit *edit = pane->pathEditor()->lineEdit();
        edit->setText(path);
        edit->setModified(true);
        emit edit->editingFinished();
    }

    // Members are destroyed in reverse order, so the pane goes first, while the scene, the output
    // it was built on and the fakes still exist. The temporary directory goes last, after
    // everything that may refer to files in it. upstream and output are plain pointers to items
    // handed to the scene, and the fixture does not delete them.
    QTemporaryDir dir;
    FakeShell shell;
    FakePrompts prompts;
    GraphScene scene;
    FakeNode *upstream = nullptr;
    OutputNode *output = nullptr;
    std::unique_ptr<OutputItemWidget> pane;
};

// The rows of the form, by name, in form order.
QList<QPair<QString, QWidget *>> optionRows(OutputItemWidget *pane)
{
    // The names are the ones the expected lists in rowsByFileType_data() use, not texts read from
    // the pane. Those lists are compared in order, so a row added or moved here must be added or
    // moved there too.
    return {{"Output to", pane->outputToCombo()},
            {"File", pane->pathEditor()},
            {"Files column", pane->filesColumnCombo()},
            {"confirm files", pane->confirmFilesCheckBox()},
            {"Type", pane->fileTypeCombo()},
            {"Value types", pane->jsonTypesWidget()},
            {"Delimiter", pane->delimWidget()},
            {"Quoting", pane->quotingCombo()},
            {"Line endings", pane->lineEndingsCombo()},
            {"Encoding", pane->encodingCombo()},
            {"Byte Order Mark", pane->bomCheckBox()},
            {"Formatting", pane->excelFormatsWidget()},
            {"style template", pane->styleTemplateGroup()},
            {"remove empty", pane->removeEmptyCheckBox()},
            {"Above root", pane->xmlAboveRootEdit()},
            {"Root name", pane->xmlRootEdit()},
            {"Below root", pane->xmlBelowRootEdit()},
            {"Row name", pane->xmlRowEdit()},
            {"escape special characters", pane->htmlEscapeCheckBox()},
            {"write header", pane->writeHeaderWidget()},
            {"Write mode", pane->writeModeWidget()},
            {"File comment", pane->fileCommentEdit()},
            {"Alias", pane->aliasEdit()}};
}

// Gives the names of the rows that are not hidden, in the order of optionRows().
QStringList shownRows(OutputItemWidget *pane)
{
    QStringList shown;
    for (const auto &row : optionRows(pane)) {
        // isHidden() reflects a row's own hidden state even though the pane itself is not on
        // screen. isVisible() would be false for every row as long as the parent has not been
        // shown.
        if (!row.second->isHidden())
            shown.append(row.first);
    }
    return shown;
}

// Keys come back relative to the group and include nested levels, for example "Delimited
// text/csv/quoting". The group has to be closed again, or every later lookup in these settings
// would get its prefix.
QStringList rememberedKeys()
{
    appSettings()->beginGroup(QStringLiteral("defaults/outputs"));
    QStringList keys = appSettings()->allKeys();
    appSettings()->endGroup();
    return keys;
}

// Keeps the order in which the prompts were asked, so a comparison also checks their sequence and
// that there were no extra ones.
QStringList promptTexts(const FakePrompts &prompts)
{
    QStringList texts;
    for (const FakePrompts::Prompt &prompt : prompts.prompts)
        texts.append(prompt.text);
    return texts;
}

// Answers the modal dialog that the next call opens.
void whenDialogOpens(const std::function<void(ColumnChoicesDialog *)> &answer)
{
    // A zero timer cannot fire before control returns to an event loop, and the next one to run is
    // the loop of the modal dialog. This is why the helper is called before the action that opens
    // the dialog. The callback is captured by copy because this function has long returned by
    // then.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<ColumnChoicesDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(dialog);
    });
}

// setText() emits textChanged but not textEdited, which Qt reserves for typing, so the signal is
// emitted by hand to make the change count as a user's.
void setLineEdit(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// One user edit of the pane, by name.
void applyEdit(OutputItemWidget *pane, const QString &edit)
{
    // A combo box signals a new index even when it is set from code, but not when the index is
    // already current. Each index chosen here therefore has to differ from the starting one. The
    // casts from WriteMode, ExcelFormatsMode and JsonTypesMode rely on the combo rows being in the
    // order of the enum values.
    if (edit == "output to")
        pane->outputToCombo()->setCurrentIndex(1);
    else if (edit == "delimiter")
        pane->delimWidget()->comboBox()->setCurrentIndex(pane->delimWidget()->comboBox()->findText("Tab"));
    else if (edit == "quoting")
        pane->quotingCombo()->setCurrentIndex(1);
    else if (edit == "line endings")
        pane->lineEndingsCombo()->setCurrentIndex(2);
    else if (edit == "encoding")
        pane->encodingCombo()->setCurrentIndex(pane->encodingCombo()->findText("UTF-16LE"));
    else if (edit == "bom")
        pane->bomCheckBox()->toggle();
    else if (edit == "remove empty")
        pane->removeEmptyCheckBox()->toggle();
    else if (edit == "escape")
        pane->htmlEscapeCheckBox()->toggle();
    else if (edit == "above root")
        pane->xmlAboveRootEdit()->setPlainText("<?xml?>");
    else if (edit == "root name")
        setLineEdit(pane->xmlRootEdit(), "rows");
    else if (edit == "below root")
        pane->xmlBelowRootEdit()->setPlainText("<!-- -->");
    else if (edit == "row name")
        setLineEdit(pane->xmlRowEdit(), "row");
    else if (edit == "file comment")
        setLineEdit(pane->fileCommentEdit(), "made {date}");
    else if (edit == "write header")
        pane->writeHeaderWidget()->writeHeaderCheckBox()->toggle();
    else if (edit == "write mode")
        pane->writeModeWidget()->writeModeCombo()->setCurrentIndex(int(WriteMode::Append));
    else if (edit == "formatting")
        pane->excelFormatsWidget()->comboBox()->setCurrentIndex(int(ExcelFormatsMode::General));
    else if (edit == "value types")
        pane->jsonTypesWidget()->comboBox()->setCurrentIndex(int(JsonTypesMode::String));
    else if (edit == "confirm files")
        pane->confirmFilesCheckBox()->toggle();
    else if (edit == "alias") {
        // The delayed signal is emitted directly, so the test does not have to wait for the delay
        // to pass. The text is set first so that field and signal agree.
        pane->aliasEdit()->setText("out");
        emit pane->aliasEdit()->delayedEditTextChanged("out");
    } else
        QFAIL(qPrintable("unknown edit " + edit));
}

} // namespace

// Qt Test calls each private slot as a test and runs it once per row of the matching _data slot.
// Each test builds its own fixture, so the slots do not depend on their order.
class TestOutputItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row. Left-over defaults would change how later outputs start and
    // would upset the tests that compare the exact set of remembered keys. Resetting the listener
    // matters when automaticOutputTipOnce() stops early on a failure, because its listener refers
    // to a local list of that function.
    void init()
    {
        appSettings()->clear();
        setBalloonTipListener(nullptr);
    }
    void rowsByFileType_data();
    void rowsByFileType();
    void multipleFilesUseAColumn();
    void filesColumnFollowsUpstreamColumns();
    void eachEditIsOneUndoStep_data();
    void eachEditIsOneUndoStep();
    void defaultsAreKeptPerTypeAndSuffix_data();
    void defaultsAreKeptPerTypeAndSuffix();
    void blockedExtensionIsRefused();
    void pathAsksToChangeTheType_data();
    void pathAsksToChangeTheType();
    void pathChangeRunsAfterItsUndoStep();
    void typeChangeOffersANewExtension_data();
    void typeChangeOffersANewExtension();
    void unicodeEncodingShowsTheByteOrderMark();
    void sharedFileCheckFollowsTheNextRun_data();
    void sharedFileCheckFollowsTheNextRun();
    void perColumnDialogs_data();
    void perColumnDialogs();
    void perColumnDialogWithoutProcessedUpstream();
    void styleTemplateAsksForAFileFirst();
    void runButtonWritesTheTypedPath_data();
    void runButtonWritesTheTypedPath();
    void editAndFolderButtonsOpenTheWrittenFile();
    void automaticOutputTipOnce();
};

// The expected rows must follow the order of optionRows(). head, text and tail hold the runs that
// several types share, and types that split such a run spell their rows out.
void TestOutputItemWidget::rowsByFileType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("rows");
    const QStringList head {"Output to", "File", "Type"};
    const QStringList tail {"Write mode", "Alias"};
    const QStringList text {"Line endings", "Encoding", "Byte Order Mark"};
    QTest::newRow("delimited") << int(FileType::DelimitedText) << "UTF-8"
                               << head + QStringList {"Delimiter", "Quoting"} + text
            + QStringList {"write header"} + tail;
    // Differs from the row above only in the encoding: ISO-8859-1 is not a Unicode encoding, so
    // "Byte Order Mark" drops out and the rest stays.
    QTest::newRow("delimited latin-1")
        << int(FileType::DelimitedText) << "ISO-8859-1"
        << head + QStringList {"Delimiter", "Quoting", "Line endings", "Encoding", "write header"} + tail;
    QTest::newRow("xlsx") << int(FileType::ExcelXlsx) << "UTF-8"
                          << head + QStringList {"Formatting", "style template", "write header"} + tail;
    QTest::newRow("json") << int(FileType::Json) << "UTF-8"
                          << head + QStringList {"Value types"} + text + QStringList {"remove empty"} + tail;
    // The lower-case name also checks that a Unicode encoding is recognised in another spelling
    // than the pane's own, since "Byte Order Mark" is expected here.
    QTest::newRow("xml") << int(FileType::Xml) << "utf-16"
                         << head + text + QStringList {"remove empty", "Above root", "Root name",
                                                       "Below root",   "Row name",   "Write mode",
                                                       "File comment", "Alias"};
    QTest::newRow("html") << int(FileType::Html) << "UTF-8"
                          << head + text
            + QStringList {"escape special characters", "write header", "Write mode", "File comment",
                           "Alias"};
    QTest::newRow("yaml") << int(FileType::Yaml) << "UTF-8"
                          << head + text + QStringList {"Write mode", "File comment", "Alias"};
    QTest::newRow("vcard") << int(FileType::VCard) << "UTF-8" << head + text + tail;
}

void TestOutputItemWidget::rowsByFileType()
{
    QFETCH(int, type);
    QFETCH(QString, encoding);
    QFETCH(QStringList, rows);
    // The braces are needed. With parentheses, PaneFixture f(FileType(type)) would be read as the
    // declaration of a function f with a parameter named type.
    PaneFixture f {FileType(type)};
    f.output->setEncoding(encoding);
    // One fixed write mode for all rows leaves the file type as the only thing that can decide
    // whether the overwrite scope combo is shown.
    f.output->setWriteMode(WriteMode::Overwrite);
    OutputItemWidget *pane = f.makePane();
    QCOMPARE(shownRows(pane), rows);
    QCOMPARE(!pane->writeModeWidget()->overwriteScopeCombo()->isHidden(), isExcelFileType(FileType(type)));
    QCOMPARE(pane->styleTemplateEditor()->isEnabled(), false);
    // Filling the widgets from the output while the pane is built must not be taken for user
    // edits, so no undo step may exist yet.
    QVERIFY(f.shell.undoHints.isEmpty());
}

// Switches to multiple files and back. The path row gives way to the column rows, and the buttons
// for the written file are disabled because there is no longer one single file to open.
void TestOutputItemWidget::multipleFilesUseAColumn()
{
    PaneFixture f(FileType::DelimitedText);
    OutputItemWidget *pane = f.makePane();
    QVERIFY(pane->editOutputButton()->isEnabled());
    pane->outputToCombo()->setCurrentIndex(1);
    QCOMPARE(f.output->singleOrMulti(), OutputFiles::MultipleFiles);
    QVERIFY(pane->pathEditor()->isHidden());
    QVERIFY(!pane->filesColumnCombo()->isHidden());
    QVERIFY(!pane->confirmFilesCheckBox()->isHidden());
    QVERIFY(!pane->editOutputButton()->isEnabled());
    QVERIFY(!pane->showFolderButton()->isEnabled());
    // One placeholder row plus the two upstream columns. Combo index 2 is therefore the column
    // with index 1, "city".
    QCOMPARE(pane->filesColumnCombo()->count(), 3);
    QCOMPARE(pane->filesColumnCombo()->itemText(0), QString("<None selected>"));
    QCOMPARE(pane->filesColumnCombo()->itemText(2), QString("city"));

    pane->filesColumnCombo()->setCurrentIndex(2);
    QCOMPARE(f.output->filesColumnId(), f.upstream->constDataset().columnId(ColumnIndex(1)));
    // Going back to a single file also drops the chosen column. That reset belongs to the same
    // edit, which is why three hints are expected below and not four.
    pane->outputToCombo()->setCurrentIndex(0);
    QVERIFY(f.output->filesColumnId().isNull());
    QCOMPARE(pane->filesColumnCombo()->currentIndex(), 0);
    QVERIFY(!pane->pathEditor()->isHidden());
    QVERIFY(pane->filesColumnCombo()->isHidden());
    QCOMPARE(f.shell.undoHints,
             QStringList({"'Output to' change", "'Files column' change", "'Output to' change"}));

    // Before the upstream item is processed there are no columns to offer.
    f.upstream->setStatus(NodeStatus::NeedsUpdating);
    // The pane takes up the changed upstream status only on this call. The combo then shrinks from
    // three rows to one.
    pane->refreshData();
    QCOMPARE(pane->filesColumnCombo()->count(), 1);
}

// Checks that the selection follows the column's id and not its position. "city" starts at combo
// index 2 and has to be found at index 1 after the swap. A pane that remembered the position would
// stay at index 2 and so point to "name".
void TestOutputItemWidget::filesColumnFollowsUpstreamColumns()
{
    PaneFixture f(FileType::DelimitedText);
    f.output->setSingleOrMulti(OutputFiles::MultipleFiles);
    const Dataset before = f.upstream->constDataset();
    f.output->setFilesColumnId(before.columnId(ColumnIndex(1)));
    OutputItemWidget *pane = f.makePane();
    QCOMPARE(pane->filesColumnCombo()->currentIndex(), 2);

    // The same columns in the other order, as a reorder upstream gives them.
    Dataset swapped = before;
    // Names and ids are swapped together, so each id still belongs to the same name. Changing the
    // names alone would look like a rename, not a reorder.
    swapped.setColumnName(ColumnIndex(0), "city");
    swapped.setColumnName(ColumnIndex(1), "name");
    swapped.setColumnIds({before.columnId(ColumnIndex(1)), before.columnId(ColumnIndex(0))});
    f.upstream->setDataset(swapped);
    pane->refreshData();
    QCOMPARE(pane->filesColumnCombo()->itemText(1), QString("city"));
    QCOMPARE(pane->filesColumnCombo()->currentIndex(), 1);
}

// Each row names an edit for applyEdit(), the undo hint it gives, the setting keys it stores and
// whether the output has to run again. The keys are separated by commas and stand in the order in
// which allKeys() returns them. An empty entry means that the edit is not remembered as a default.
void TestOutputItemWidget::eachEditIsOneUndoStep_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("reruns");
    const int csv = int(FileType::DelimitedText);
    QTest::newRow("output to") << csv << "output to"
                               << "'Output to' change"
                               << "" << true;
    // A single edit that stores two keys, because the delimiter choice and the custom delimiter
    // are remembered together.
    QTest::newRow("delimiter") << csv << "delimiter"
                               << "'Delimiter' change"
                               << "custom_delimiter,delimiter" << true;
    QTest::newRow("quoting") << csv << "quoting"
                             << "'Quoting' change"
                             << "quoting" << true;
    QTest::newRow("line endings") << csv << "line endings"
                                  << "'Line endings' change"
                                  << "line_endings" << true;
    QTest::newRow("encoding") << csv << "encoding"
                              << "'Encoding' change"
                              << "encoding" << true;
    QTest::newRow("bom") << csv << "bom"
                         << "'Byte Order Mark' change"
                         << "bom" << true;
    // The hint for this edit is plain "write header", without the quotes and the word "change"
    // that the other hints carry.
    QTest::newRow("write header") << csv << "write header"
                                  << "write header"
                                  << "write_header" << true;
    QTest::newRow("write mode") << csv << "write mode"
                                << "'Write mode' change"
                                << "" << true;
    QTest::newRow("remove empty") << int(FileType::Json) << "remove empty"
                                  << "'remove empty' change"
                                  << "remove_empty" << true;
    QTest::newRow("value types") << int(FileType::Json) << "value types"
                                 << "'Value types' change"
                                 << "" << true;
    QTest::newRow("escape") << int(FileType::Html) << "escape"
                            << "'escape special characters' change"
                            << "escape_html" << true;
    QTest::newRow("formatting") << int(FileType::ExcelXlsx) << "formatting"
                                << "'Formatting' change"
                                << "" << true;
    QTest::newRow("above root") << int(FileType::Xml) << "above root"
                                << "'Above root' change"
                                << "xml_above_root" << true;
    QTest::newRow("root name") << int(FileType::Xml) << "root name"
                               << "'Root name' change"
                               << "xml_root_name" << true;
    QTest::newRow("below root") << int(FileType::Xml) << "below root"
                                << "'Below root' change"
                                << "xml_below_root" << true;
    QTest::newRow("row name") << int(FileType::Xml) << "row name"
                              << "'Row name' change"
                              << "xml_row_name" << true;
    QTest::newRow("file comment") << int(FileType::Xml) << "file comment"
                                  << "'File comment' change"
                                  << "file_comment" << true;
    // This edit and the alias below are the two that leave the written file as it is: the output
    // stays up to date and no run is requested.
    QTest::newRow("confirm files") << csv << "confirm files"
                                   << "'confirm files' change"
                                   << "" << false;
    QTest::newRow("alias") << csv << "alias"
                           << "'Alias' change"
                           << "" << false;
}

void TestOutputItemWidget::eachEditIsOneUndoStep()
{
    QFETCH(int, type);
    QFETCH(QString, edit);
    QFETCH(QString, hint);
    QFETCH(QString, remembered);
    QFETCH(bool, reruns);
    // The suffix "dat" is used for every file type, so the middle part of the expected keys is the
    // same in all rows.
    PaneFixture f {FileType(type), QStringLiteral("out.dat"), true};
    OutputItemWidget *pane = f.makePane();
    // The spies are attached once the pane exists, so signals sent during its construction are not
    // counted.
    QSignalSpy restarts(pane, &ItemWidget::restartTimer);
    QSignalSpy saves(pane, &ItemWidget::changeNeedsSave);
    const QVariantList before = f.output->comparisonValues();

    applyEdit(pane, edit);
    QCOMPARE(f.shell.undoHints, QStringList {hint});
    QCOMPARE(f.shell.finishedUndoSteps, 1);
    // The confirmation box is exempt because it need not show up in the values that are compared.
    // The alias is not exempt: it has to change them even though it does not cause a run.
    QVERIFY(f.output->comparisonValues() != before || edit == "confirm files");
    QCOMPARE(saves.count(), 1);
    QCOMPARE(restarts.count(), reruns ? 1 : 0);
    // Auto run is on, yet the output is still waiting here. The edit asks for the timer to be
    // restarted and does not write the file within the same call. The upstream item must not be
    // invalidated by an edit further down.
    QCOMPARE(f.output->status(), reruns ? NodeStatus::NeedsUpdating : NodeStatus::UpToDate);
    QCOMPARE(f.upstream->status(), NodeStatus::UpToDate);
    QStringList expectedKeys;
    // Without SkipEmptyParts an empty entry would split into one empty string and ask for a key
    // ending in "/dat/". With it, "quoting" for delimited text becomes "Delimited
    // text/dat/quoting", and an empty entry gives an empty list.
    for (const QString &key : remembered.split(',', Qt::SkipEmptyParts))
        expectedKeys.append(fileTypeName(FileType(type)) + "/dat/" + key);
    QCOMPARE(rememberedKeys(), expectedKeys);
}

void TestOutputItemWidget::defaultsAreKeptPerTypeAndSuffix_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("key");
    // The upper-case extension checks that the suffix is lowered before it becomes part of the
    // key. Otherwise "out.CSV" and "out.csv" would have separate defaults.
    QTest::newRow("csv") << "out.CSV"
                         << "defaults/outputs/Delimited text/csv/quoting";
    // Without a path there is no suffix, and the defaults go under "(Empty)" instead of being
    // lost.
    QTest::newRow("no path") << ""
                             << "defaults/outputs/Delimited text/(Empty)/quoting";
}

void TestOutputItemWidget::defaultsAreKeptPerTypeAndSuffix()
{
    QFETCH(QString, fileName);
    QFETCH(QString, key);
    PaneFixture f(FileType::DelimitedText, fileName);
    OutputItemWidget *pane = f.makePane();
    selectData(pane->quotingCombo(), int(OutputQuoting::Always));
    QCOMPARE(appSettings()->value(key).toInt(), int(OutputQuoting::Always));

    // The header edit remembers the header flag only, never the flag for appending.
    pane->writeModeWidget()->writeModeCombo()->setCurrentIndex(int(WriteMode::Append));
    QCheckBox *ifEmpty = pane->writeHeaderWidget()->firstAppendOnlyCheckBox();
    ifEmpty->toggle();
    QCOMPARE(f.output->writeHeaderFirstAppendOnly(), ifEmpty->isChecked());
    // Derives the sibling key, for example "defaults/outputs/Delimited text/csv/write_header".
    const QString headerKey = QString(key).replace("quoting", "write_header");
    QCOMPARE(appSettings()->value(headerKey), QVariant(true));
    // The two keys are the quoting and the header flag. Neither the change of write mode nor the
    // append flag may add one.
    QCOMPARE(rememberedKeys().size(), 2);

    // A new output of the same type and extension starts with them.
    OutputNode fresh(FileType::DelimitedText, f.output->path(), QString(), QString());
    // The stored options are applied by this call. It finds them because the new output has the
    // same type and the same path, and so the same suffix, as the edited one.
    fresh.loadLastUsedOptions();
    QCOMPARE(fresh.quoting(), OutputQuoting::Always);
}

// A refused path has to leave no trace: the field returns to the previous path, the output keeps
// its path and status, and no undo step is recorded. The test sets up no list of blocked
// extensions, so "exe" must be refused with settings that were just cleared.
void TestOutputItemWidget::blockedExtensionIsRefused()
{
    PaneFixture f(FileType::DelimitedText);
    OutputItemWidget *pane = f.makePane();
    const QString previous = f.output->path();
    const QString blocked = f.dir.filePath("tool.exe");
    f.typePath(blocked);
    QCOMPARE(promptTexts(f.prompts),
             QStringList {"The extension for this file is blocked in 'Preferences>Output Extensions':\n"
                          + blocked});
    QCOMPARE(pane->pathEditor()->path(true), previous);
    QCOMPARE(f.output->path(), previous);
    QVERIFY(f.shell.undoHints.isEmpty());
    QCOMPARE(f.output->status(), NodeStatus::UpToDate);
}

void TestOutputItemWidget::pathAsksToChangeTheType_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("type");
    QTest::newRow("yes") << int(PromptButton::Yes) << int(FileType::Json);
    QTest::newRow("no") << int(PromptButton::No) << int(FileType::DelimitedText);
}

// The typed path is accepted whatever the answer is; only the file type depends on it. When both
// change they share a single undo step under the 'File' hint, so one undo takes back the path and
// the type together.
void TestOutputItemWidget::pathAsksToChangeTheType()
{
    QFETCH(int, answer);
    QFETCH(int, type);
    PaneFixture f(FileType::DelimitedText);
    OutputItemWidget *pane = f.makePane();
    f.prompts.messageAnswer = PromptButton(answer);
    const QString path = f.dir.filePath("result.json");
    f.typePath(path);
    QCOMPARE(promptTexts(f.prompts), QStringList {"Change file type to 'JSON'?"});
    QCOMPARE(f.output->path(), path);
    QCOMPARE(f.output->fileType(), FileType(type));
    QCOMPARE(pane->fileTypeCombo()->currentData().toInt(), type);
    QCOMPARE(f.shell.undoHints, QStringList {"'File' change"});
    QCOMPARE(f.shell.finishedUndoSteps, 1);
    // The rows of the form must match the resulting type at once: "Value types" shows after Yes
    // and stays hidden after No.
    QCOMPARE(!pane->jsonTypesWidget()->isHidden(), FileType(type) == FileType::Json);
    QVERIFY(pane->headerLabel()->text().contains("result.json"));
}

// With auto run on, leaving the path field writes the file straight away, so the file can be
// checked without waiting for a timer.
void TestOutputItemWidget::pathChangeRunsAfterItsUndoStep()
{
    PaneFixture f(FileType::DelimitedText, QStringLiteral("out.csv"), true);
    f.makePane();
    QList<bool> bracketOpen;
    // Records at the start of each run whether an undo step is still open. The expected list
    // {false} says two things: there was exactly one run, and it began after the step for the path
    // had been closed.
    QObject::connect(f.output, &Node::processingStart,
                     [&bracketOpen] { bracketOpen.append(isUndoPrepared()); });
    const QString path = f.dir.filePath("other.csv");
    f.typePath(path);
    QCOMPARE(bracketOpen, QList<bool> {false});
    QCOMPARE(f.shell.finishedUndoSteps, 1);
    QVERIFY(QFile::exists(path));
}

// answers are used up in the order of the questions, first for the new extension and then for
// replacing a file. shownName is what the path field displays and storedName what the output
// keeps; they differ when the field adds a sheet in brackets. "%1" stands for the full target
// path, which is not known until the fixture has its directory.
void TestOutputItemWidget::typeChangeOffersANewExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("storedName");
    const int yes = int(PromptButton::Yes);
    const int no = int(PromptButton::No);
    const QString offer = "Change file extension to 'xlsx'?";
    QTest::newRow("accepted") << "data.csv" << false << QList<int> {yes} << QStringList {offer}
                              << "data.xlsx[Morvane]"
                              << "data.xlsx";
    QTest::newRow("declined") << "data.csv" << false << QList<int> {no} << QStringList {offer} << "data.csv"
                              << "data.csv";
    QTest::newRow("replace accepted")
        << "data.csv" << true << QList<int> {yes, yes}
        << QStringList {offer, "%1 already exists.\nDo you want to replace it?"} << "data.xlsx[Morvane]"
        << "data.xlsx";
    // Refusing to replace the file brings back the old name, but the type change itself stands:
    // the test expects ExcelXlsx in every row.
    QTest::newRow("replace declined")
        << "data.csv" << true << QList<int> {yes, no}
        << QStringList {offer, "%1 already exists.\nDo you want to replace it?"} << "data.csv"
        << "data.csv";
    // The output is delimited text although its name already ends in "xlsx". After the change the
    // extension fits, so nothing is asked and no sheet is added to the field.
    QTest::newRow("matching extension")
        << "data.xlsx" << false << QList<int> {} << QStringList {} << "data.xlsx"
        << "data.xlsx";
    QTest::newRow("empty path") << "" << false << QList<int> {} << QStringList {} << ""
                                << "";
}

void TestOutputItemWidget::typeChangeOffersANewExtension()
{
    QFETCH(QString, fileName);
    QFETCH(bool, targetExists);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, shownName);
    QFETCH(QString, storedName);
    PaneFixture f(FileType::DelimitedText, fileName);
    const QString target = f.dir.filePath("data.xlsx");
    // An empty file is enough, since the question about replacing depends on the target being
    // there and not on its content.
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    OutputItemWidget *pane = f.makePane();
    for (int answer : answers)
        f.prompts.messageAnswers.append(PromptButton(answer));
    selectData(pane->fileTypeCombo(), int(FileType::ExcelXlsx));

    // The loop changes the fetched copy of the list. The first question has no "%1", so arg()
    // leaves its text as it was.
    for (QString &question : questions)
        question = question.arg(target);
    QCOMPARE(promptTexts(f.prompts), questions);
    QCOMPARE(f.output->fileType(), FileType::ExcelXlsx);
    // An empty name has to be compared with an empty path, not with the path of the directory.
    const QString shown = shownName.isEmpty() ? QString() : f.dir.filePath(shownName);
    const QString stored = storedName.isEmpty() ? QString() : f.dir.filePath(storedName);
    QCOMPARE(pane->pathEditor()->path(true), shown);
    QCOMPARE(f.output->path(), stored);
    // At this point the sheet is only in the field. The output does not have it yet, even in the
    // rows where the field shows "[Morvane]".
    QVERIFY(f.output->sheet().isEmpty());
    // The new type and a new extension count as one step, so undoing it brings back both.
    QCOMPARE(f.shell.undoHints, QStringList {"'Type' change"});
    QVERIFY(pane->lineEndingsCombo()->isHidden());
    QVERIFY(!pane->excelFormatsWidget()->isHidden());

    // The sheet the field shows is taken when the output is next written.
    if (shownName.endsWith("]")) {
        pane->onProcessSelected();
        QCOMPARE(f.output->sheet(), QString("Morvane"));
    }
}

// The row for the byte order mark must follow the encoding while the pane is open, not just when
// it is built. The two hints are the two encoding changes; showing or hiding the row is not an
// edit.
void TestOutputItemWidget::unicodeEncodingShowsTheByteOrderMark()
{
    PaneFixture f(FileType::DelimitedText);
    f.output->setEncoding("ISO-8859-1");
    OutputItemWidget *pane = f.makePane();
    QVERIFY(pane->bomCheckBox()->isHidden());
    QComboBox *encoding = pane->encodingCombo();
    encoding->setCurrentIndex(encoding->findText("UTF-8"));
    QVERIFY(!pane->bomCheckBox()->isHidden());
    encoding->setCurrentIndex(encoding->findText("ISO-8859-1"));
    QVERIFY(pane->bomCheckBox()->isHidden());
    QCOMPARE(f.shell.undoHints.size(), 2);
}

// checks is the number of warnings expected from the next run. An edit counts when the output is
// going to write and its target may have changed, through the path, the sheet scope or writing
// being turned on. The header does not affect the target, and a disabled output writes nothing, so
// those rows expect none.
void TestOutputItemWidget::sharedFileCheckFollowsTheNextRun_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("checks");
    const int csv = int(FileType::DelimitedText);
    const int disabled = int(WriteMode::Disabled);
    const int overwrite = int(WriteMode::Overwrite);
    QTest::newRow("mode enabled") << csv << disabled << "mode" << 1;
    QTest::newRow("mode disabled") << csv << overwrite << "mode" << 0;
    QTest::newRow("path while writing") << csv << overwrite << "path" << 1;
    QTest::newRow("path while disabled") << csv << disabled << "path" << 0;
    QTest::newRow("header") << csv << overwrite << "header" << 0;
    QTest::newRow("sheet scope") << int(FileType::ExcelXlsx) << overwrite << "scope" << 1;
}

void TestOutputItemWidget::sharedFileCheckFollowsTheNextRun()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, edit);
    QFETCH(int, checks);
    PaneFixture f {FileType(type), isExcelFileType(FileType(type)) ? "out.xlsx" : "out.csv"};
    f.output->setWriteMode(WriteMode(mode));
    OutputItemWidget *pane = f.makePane();
    QSignalSpy warnings(pane, &ItemWidget::warnOverwritingOutputMoreThanOnce);
    // Each branch picks a value that differs from the current one, because a combo box is silent
    // when its index stays the same. "mode" flips between Disabled and Overwrite, and "scope" uses
    // 1 minus the current flag to reach the other of the two rows.
    if (edit == "mode")
        pane->writeModeWidget()->writeModeCombo()->setCurrentIndex(
            mode == int(WriteMode::Disabled) ? int(WriteMode::Overwrite) : int(WriteMode::Disabled));
    else if (edit == "path")
        f.typePath(f.dir.filePath("second.csv"));
    else if (edit == "header")
        pane->writeHeaderWidget()->writeHeaderCheckBox()->toggle();
    else
        pane->writeModeWidget()->overwriteScopeCombo()->setCurrentIndex(1 - f.output->overwriteSheet());
    // The edit by itself must not warn. It leaves a request that the next onProcessChanges() acts
    // on.
    QCOMPARE(warnings.count(), 0);
    pane->onProcessChanges();
    QCOMPARE(warnings.count(), checks);
    // The request is used up by the first run, so a second run without an edit in between adds no
    // warning.
    pane->onProcessChanges();
    QCOMPARE(warnings.count(), checks);
}

// steps is 2 for the button rows because the mode has to be chosen first, which is an undo step of
// its own, and the button then adds another. Cancelling does not lower the count: the choice of
// mode stays and is still a step.
void TestOutputItemWidget::perColumnDialogs_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("viaButton");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("steps");
    QTest::newRow("excel manual") << true << false << true << "'Formatting' change" << 1;
    QTest::newRow("excel manual cancelled") << true << false << false << "'Formatting' change" << 1;
    QTest::newRow("excel button") << true << true << true << "'Formatting' change" << 2;
    QTest::newRow("json manual") << false << false << true << "'Value types' change" << 1;
    QTest::newRow("json button cancelled") << false << true << false << "'Value types' change" << 2;
}

void TestOutputItemWidget::perColumnDialogs()
{
    QFETCH(bool, excel);
    QFETCH(bool, viaButton);
    QFETCH(bool, accept);
    QFETCH(QString, hint);
    QFETCH(int, steps);
    PaneFixture f(excel ? FileType::ExcelXlsx : FileType::Json, excel ? "out.xlsx" : "out.json");
    OutputItemWidget *pane = f.makePane();
    // The two widgets have different types, and the conditional operator needs a common one.
    // Casting one side to the base class lets the other convert by itself.
    ColumnChoiceModeWidget *chooser
        = excel ? static_cast<ColumnChoiceModeWidget *>(pane->excelFormatsWidget()) : pane->jsonTypesWidget();
    if (viaButton) {
        // Choosing the per-column mode opens the dialog at once. It is rejected here, so the
        // button is tried with the mode already set and no column choices stored.
        whenDialogOpens([](ColumnChoicesDialog *dialog) { dialog->reject(); });
        chooser->comboBox()->setCurrentIndex(2);
    }
    QList<bool> bracketOpen;
    // Runs while the dialog is open. The undo step is expected to be open by then, so that the
    // mode and the choices made in the dialog fall into one step.
    whenDialogOpens([&bracketOpen, accept](ColumnChoicesDialog *dialog) {
        bracketOpen.append(isUndoPrepared());
        // Nothing stored yet: the dialog opens at its own size, not shrunk to its contents.
        QCOMPARE(dialog->size(), QSize(400, 300));
        QCOMPARE(dialog->table()->rowCount(), 2);
        // Sets the second column, "city", to choice 2 and leaves the first alone. The last
        // comparison looks for this 2 at index 1.
        dialog->table()->setValue(1, 2);
        accept ? dialog->accept() : dialog->reject();
    });
    if (viaButton)
        chooser->editButton()->click();
    else
        chooser->comboBox()->setCurrentIndex(2);

    QCOMPARE(bracketOpen, QList<bool> {true});
    QStringList hints;
    for (int i = 0; i < steps; ++i)
        hints.append(hint);
    QCOMPARE(f.shell.undoHints, hints);
    QCOMPARE(f.shell.finishedUndoSteps, steps);
    // The mode remains 2 whether the dialog was accepted or cancelled. Only the choice for the
    // column is dropped on cancel, where 0 is expected instead of 2.
    QCOMPARE(excel ? int(f.output->excelOutput()) : int(f.output->jsonTypes()), 2);
    const int second
        = excel ? int(f.output->excelColumnFormats().value(1)) : int(f.output->jsonColumnTypes().value(1));
    QCOMPARE(second, accept ? 2 : 0);
}

void TestOutputItemWidget::perColumnDialogWithoutProcessedUpstream()
{
    PaneFixture f(FileType::Json, "out.json");
    f.upstream->setStatus(NodeStatus::NeedsUpdating);
    OutputItemWidget *pane = f.makePane();
    // Starts at -1 so that a dialog that never opened cannot be mistaken for one that opened
    // without rows.
    int rows = -1;
    whenDialogOpens([&rows](ColumnChoicesDialog *dialog) {
        rows = dialog->table()->rowCount();
        dialog->accept();
    });
    // The dialog still opens when the upstream columns are not known. It has no rows then, and
    // accepting it must not store any column types.
    pane->jsonTypesWidget()->comboBox()->setCurrentIndex(2);
    QCOMPARE(rows, 0);
    QVERIFY(f.output->jsonColumnTypeMap().isEmpty());
}

void TestOutputItemWidget::styleTemplateAsksForAFileFirst()
{
    PaneFixture f(FileType::ExcelXlsx, "out.xlsx");
    OutputItemWidget *pane = f.makePane();
    QVERIFY(!pane->styleTemplateEditor()->isEnabled());
    QList<bool> nodeChangedFirst;
    // Makes the file prompt return without a file. The option must still be switched on with an
    // empty template path, and the editor enabled so that a path can be entered afterwards.
    f.prompts.fileAnswer.clear();
    pane->useStyleTemplateCheckBox()->setChecked(true);
    QCOMPARE(f.prompts.prompts.size(), 1);
    QCOMPARE(f.prompts.prompts.first().kind, FakePrompts::Kind::OpenFile);
    QVERIFY(f.output->useStyleTemplate());
    QVERIFY(f.output->styleTemplatePath().isEmpty());
    QVERIFY(pane->styleTemplateEditor()->isEnabled());
    // Expects one undo step whose hint is an empty string, which is not the same as no step at
    // all.
    QCOMPARE(f.shell.undoHints, QStringList {QString()});

    // Only workbooks take a template.
    selectData(pane->fileTypeCombo(), int(FileType::DelimitedText));
    // The template option was on until now, so this shows that the change of type alone disables
    // the editor and hides its group.
    QVERIFY(!pane->styleTemplateEditor()->isEnabled());
    QVERIFY(pane->styleTemplateGroup()->isHidden());
}

void TestOutputItemWidget::runButtonWritesTheTypedPath_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto run") << true;
    QTest::newRow("manual run") << false;
}

// The button writes at once both with and without auto run, and it stays available in both cases,
// also after updateRunButton().
void TestOutputItemWidget::runButtonWritesTheTypedPath()
{
    QFETCH(bool, autoRun);
    PaneFixture f(FileType::DelimitedText, "out.csv", autoRun);
    f.output->setSelected(true);
    OutputItemWidget *pane = f.makePane();
    QCOMPARE(pane->runButton()->toolTip(), QString("Write to file."));
    QVERIFY(!pane->runButton()->isHidden());
    pane->updateRunButton();
    QVERIFY(!pane->runButton()->isHidden());

    const QString typed = f.dir.filePath("typed.csv");
    // Unlike typePath(), this neither marks the field as modified nor emits editingFinished. The
    // click itself has to take over the text that is still pending in the field, or the file would
    // be written to the old path.
    pane->pathEditor()->lineEdit()->setText(typed);
    pane->runButton()->click();
    QCOMPARE(f.output->path(), typed);
    QVERIFY(QFile::exists(typed));
    QCOMPARE(f.output->status(), NodeStatus::UpToDate);
    // The path taken over by the button is not recorded as an undo step, unlike one that is
    // entered by leaving the field.
    QVERIFY(f.shell.undoHints.isEmpty());
}

void TestOutputItemWidget::editAndFolderButtonsOpenTheWrittenFile()
{
    // Collects the URLs that the buttons would open, so no editor or file manager is started. It
    // is declared before the fixture and so outlives the pane.
    UrlCatcher catcher;
    PaneFixture f(FileType::DelimitedText, "written.csv");
    f.output->setSelected(true);
    OutputItemWidget *pane = f.makePane();
    // Writes the file first, so the two buttons below have an existing file to work with. The URLs
    // are compared in click order, the file and then its folder, and no prompt may appear on the
    // way.
    pane->runButton()->click();
    pane->editOutputButton()->click();
    pane->showFolderButton()->click();
    QCOMPARE(
        catcher.urls,
        QList<QUrl>({QUrl::fromLocalFile(f.dir.filePath("written.csv")), QUrl::fromLocalFile(f.dir.path())}));
    QVERIFY(f.prompts.prompts.isEmpty());
}

void TestOutputItemWidget::automaticOutputTipOnce()
{
    QStringList tips;
    setBalloonTipListener(
        [&tips](QWidget *, const QString &title, const QString &text) { tips << title + ": " + text; });
    // Two separate panes are each shown twice, which makes four occasions for a single expected
    // tip. The tip therefore may not be repeated for a pane shown again, nor for a new pane.
    for (int i = 0; i < 2; ++i) {
        PaneFixture f(FileType::DelimitedText);
        OutputItemWidget *pane = f.makePane();
        pane->show();
        // Waits until the window is really on screen before hiding it, so that the first showing
        // counts as one.
        QVERIFY(QTest::qWaitForWindowExposed(pane));
        pane->hide();
        pane->show();
    }
    // The listener holds a reference to tips, so it has to be removed before the list goes out of
    // scope.
    setBalloonTipListener(nullptr);
    QCOMPARE(tips,
             QStringList {"Automatic output: If 'Write mode' is not 'Disabled' outputs are written "
                          "automatically, every time the dataset changes."});
}

// The class uses Q_OBJECT inside a .cpp file, so the code that moc generates for it has to be
// included here, below the class definition.
MORVANE_TEST(TestOutputItemWidget)
#include "test_outputitemwidget.moc"
