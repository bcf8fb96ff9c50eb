/*
 * Tests the base item editor: its view buttons, option rows, timers, tabs, status row, clipboard
 * copy, filter, scroll buttons and the opening of files. Most tests build a DataPane on a
 * FakeNode, act on it with clicks, key events or direct calls, and then compare the widget, the
 * node and what the fakes recorded. A fake shell, prompt recorder or URL catcher has to exist
 * before the action it observes. The filter kind is kept in the application settings and so
 * outlasts a pane, which ties tests together unless it is put back.
 */
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/notenode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/dataview/datatableview.h"
#include "ui/itempanes/itemwidget.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/delayedfilteredit.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The base editor with the common tabs and the data toolbar, as the concrete editors build them.
class DataPane : public ItemWidget
{
public:
    // refreshData() comes last, so the pane already shows the node's current status when the
    // constructor returns. A test that changes the node afterwards calls refreshData() itself
    // before it looks at the pane.
    explicit DataPane(Node *node, QWidget *parent = nullptr)
        : ItemWidget(parent, node)
    {
        createTabs();
        auto *row = new QHBoxLayout;
        addRunButton(row);
        addClipboardButton(row);
        addShowWhitespaceButton(row);
        addColumnValuesButton(row);
        addRowValuesButton(row);
        addDataFilter(row);
        row->addStretch();
        addScrollButtons(row);
        dataPageLayout()->addLayout(row);
        createDataView(node);
        layoutOptions(false);
        refreshData();
    }
};

// Spells the key as the platform does, so the expected tool tips also match where the native name
// differs from the portable one.
QString nativeKey(int key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// Works for paths that do not exist, because making a path absolute does not need the file. The
// failure tests rely on that.
QString fullPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The registration lets a signal spy store a Node pointer argument
    // and tabsAndComment() read it back.
    void initTestCase() { qRegisterMetaType<Node *>(); }
    void headerButtons_data();
    void headerButtons();
    void helpRowOnlyWithHelpText();
    void optionsOnlyKeepsOneStretch();
    void fullScreenButtonAndEscape();
    void optionRowsAndHints();
    void focusFirstOption();
    void activityDrivesTheTimerOnlyWithAutoRun_data();
    void activityDrivesTheTimerOnlyWithAutoRun();
    void tabsAndComment();
    void messagesAfterProcessing();
    void statusRow_data();
    void statusRow();
    void copyAsksFromAMillionCells_data();
    void copyAsksFromAMillionCells();
    void filterToolsAndKindSurvive();
    void filterHidesWithoutChangingTheData();
    void scrollButtonsFollowThePosition();
    void editTempOpensACsvCopy();
    void openFileFailures();
    void openingAProgramAsksFirst_data();
    void openingAProgramAsksFirst();
};

// Index 0 to 2 picks a view button; index 3 is the full screen button, which the test appends to
// the list.
void TestItemWidget::headerButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    QTest::newRow("options and data")
        << 0 << QStringLiteral("Show options and data. (%1)").arg(nativeKey(Qt::Key_F8))
        << "gears+table@2x.png";
    QTest::newRow("options") << 1 << QStringLiteral("Show only options. (%1)").arg(nativeKey(Qt::Key_F9))
                             << "gears@2x.png";
    QTest::newRow("data") << 2 << QStringLiteral("Show only data. (%1)").arg(nativeKey(Qt::Key_F10))
                          << "table@2x.png";
    QTest::newRow("full screen") << 3
                                 << QStringLiteral(
                                        "Toggle fullscreen on/off. (%1)\n'Esc' key also cancels fullscreen.")
                                        .arg(nativeKey(Qt::Key_F11))
                                 << "fullscreen@2x.png";
}

void TestItemWidget::headerButtons()
{
    QFETCH(int, index);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);
    FakeNode node({"a"}, 1);
    DataPane pane(&node);
    QList<QToolButton *> buttons = pane.viewButtons();
    buttons.append(pane.fullScreenButton());
    QToolButton *button = buttons.at(index);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(pane.iconFileName(button), icon);
    QVERIFY(button->isCheckable());
    // Only the first button starts checked: a new pane shows options and data together and is not
    // in full screen.
    QCOMPARE(button->isChecked(), index == 0);
}

// The same base class gives a help button for a NoteNode and none for a FakeNode, so the row
// depends on the node and not on the editor's type.
void TestItemWidget::helpRowOnlyWithHelpText()
{
    FakeNode node({"a"}, 1);
    DataPane withoutHelp(&node);
    QVERIFY(!withoutHelp.helpButton());

    FakeShell shell;
    NoteNode note;
    // No tabs are created here, as the help row belongs to the options area alone.
    ItemWidget withHelp(nullptr, &note);
    QVERIFY(withHelp.helpButton());
    QCOMPARE(withHelp.helpButton()->toolTip(), QStringLiteral("Click for more details."));
    QCOMPARE(withHelp.iconFileName(withHelp.helpButton()), QStringLiteral("question-mark-button@2x.png"));
    QVERIFY(withHelp.findChild<QLabel *>() && withHelp.optionsArea()->isAncestorOf(withHelp.helpButton()));
}

// With the data hidden, a stretch fills the options area. The test counts layout items to show
// that the stretch is added once and removed again, however often the view is switched.
void TestItemWidget::optionsOnlyKeepsOneStretch()
{
    FakeNode node({"a"}, 1);
    DataPane pane(&node);
    pane.show();
    const int items = pane.optionsArea()->layout()->count();
    // The second call is the point of the test: a stretch added per call would give items + 2
    // instead of items + 1.
    pane.onClickedShowOptions();
    pane.onClickedShowOptions();
    QVERIFY(pane.hasOptionsStretch());
    QCOMPARE(pane.optionsArea()->layout()->count(), items + 1);
    QVERIFY(pane.tabWidget()->isHidden());
    QVERIFY(!pane.viewButtons().at(0)->isChecked());

    // Going straight from options to data has to take the stretch out too, which brings the count
    // back to its first value.
    pane.onClickedShowData();
    QVERIFY(!pane.hasOptionsStretch());
    QVERIFY(pane.optionsArea()->isHidden());
    QCOMPARE(pane.optionsArea()->layout()->count(), items);

    pane.onClickedShowOptions();
    // A press without a release must be enough to bring both parts back.
    QTest::mousePress(pane.viewButtons().at(0), Qt::LeftButton);
    QVERIFY(!pane.hasOptionsStretch());
    QVERIFY(!pane.tabWidget()->isHidden());
    QVERIFY(!pane.optionsArea()->isHidden());
}

// Follows the pane from child widget to full screen window and back. Full screen detaches it from
// its layout, so the test also checks that it returns to the same parent.
void TestItemWidget::fullScreenButtonAndEscape()
{
    FakeNode node({"a"}, 1);
    QWidget home;
    // The pane lives on the heap because home owns it and deletes it as a child.
    auto *pane = new DataPane(&node, &home);
    auto *layout = new QVBoxLayout(&home);
    layout->addWidget(pane);
    home.show();
    QSignalSpy released(pane, &ItemWidget::fullScreenReleased);

    QTest::mouseClick(pane->fullScreenButton(), Qt::LeftButton);
    QVERIFY(pane->isWindow());
    QVERIFY(pane->isFullScreen());
    QVERIFY(pane->fullScreenButton()->isChecked());
    // The new window must open on the screen that shows its former parent, not just on the primary
    // one.
    QCOMPARE(pane->screen(), home.screen());
    // The system's close action leaves the editor where it is.
    QVERIFY(!pane->close());
    QVERIFY(pane->isVisible());

    QTest::keyClick(pane, Qt::Key_Escape);
    QVERIFY(!pane->isWindow());
    QCOMPARE(pane->parentWidget(), &home);
    QVERIFY(!pane->fullScreenButton()->isChecked());
    QCOMPARE(released.count(), 1);
    // Escape outside full screen does nothing more.
    QTest::keyClick(pane, Qt::Key_Escape);
    QCOMPARE(released.count(), 1);
    // Closing works again here, so the refusal above is tied to full screen and is not a general
    // rule of the pane.
    QVERIFY(pane->close());
}

// Covers which options get a form row, and how the undo hint of an option is derived from its
// label.
void TestItemWidget::optionRowsAndHints()
{
    FakeNode node({"a"}, 1);
    ItemWidget pane(nullptr, &node);
    auto *quoting = new QComboBox;
    auto *disabled = new QLineEdit;
    disabled->setEnabled(false);
    auto *check = new QCheckBox(QStringLiteral(" Ignore empty rows "));
    auto *spanning = new QLineEdit;
    // A child of the pane that is never passed to addOptionRow(), used below to show that such a
    // widget has no hint.
    auto *outside = new QLineEdit(&pane);
    pane.addOptionRow(QStringLiteral("Quoting:"), quoting);
    pane.addOptionRow(QStringLiteral("Header:"), disabled);
    // The blank label leaves the check box's own text as the only source for its hint.
    pane.addOptionRow(QStringLiteral(" "), check);
    // An empty label makes the field span both columns, which the role check below confirms.
    pane.addOptionRow(QString(), spanning);
    pane.addOptionRow(QStringLiteral("Nothing:"), nullptr);
    pane.show();

    pane.layoutOptions(true);
    auto *form = pane.optionsArea()->findChild<QFormLayout *>();
    // Five rows were added, but the disabled field is left out and the null widget gives no row: 5
    // - 2 = 3.
    QCOMPARE(form->rowCount(), 3);
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(spanning, &row, &role);
    QCOMPARE(role, QFormLayout::SpanningRole);
    QVERIFY(disabled->isHidden());
    // The label has to be searched for by its text, since its row is not in the form and
    // labelForField() could not find it.
    const auto labels = pane.findChildren<QLabel *>();
    const auto headerLabel = *std::find_if(labels.cbegin(), labels.cend(),
                                           [](const QLabel *label) { return label->text() == "Header:"; });
    QVERIFY(headerLabel->isHidden());

    // Once enabled, the option gets its row on the next layout, 3 + 1 = 4, and the label found
    // earlier is used again.
    disabled->setEnabled(true);
    pane.layoutOptions(true);
    QCOMPARE(form->rowCount(), 4);
    QVERIFY(disabled->isVisible());
    QCOMPARE(form->labelForField(disabled), headerLabel);
    QVERIFY(headerLabel->isVisible());
    // With false, layoutOptions() leaves the row of a disabled option in place, so the count stays
    // at 4. With true it was left out above.
    disabled->setEnabled(false);
    pane.layoutOptions(false);
    QCOMPARE(form->rowCount(), 4);

    // The hint takes the row label without its colon, or the trimmed check box text if the label
    // is blank. With neither, or for a widget outside the rows, it is empty.
    QCOMPARE(pane.optionChangeHint(quoting), QStringLiteral("'Quoting' change"));
    QCOMPARE(pane.optionChangeHint(check), QStringLiteral("'Ignore empty rows' change"));
    QCOMPARE(pane.optionChangeHint(spanning), QString());
    QCOMPARE(pane.optionChangeHint(outside), QString());
}

// The disabled row before the target and the enabled one after it show that the first enabled
// option is chosen, not simply the first or last row.
void TestItemWidget::focusFirstOption()
{
    FakeNode node({"a"}, 1);
    ItemWidget pane(nullptr, &node);
    auto *disabled = new QLineEdit;
    disabled->setEnabled(false);
    auto *first = new QLineEdit;
    pane.addOptionRow(QStringLiteral("Off:"), disabled);
    pane.addOptionRow(QStringLiteral("On:"), first);
    pane.addOptionRow(QStringLiteral("Later:"), new QLineEdit);
    pane.layoutOptions(false);
    pane.show();
    // A widget gets keyboard focus only in the active window, so the test waits for activation
    // before it asks for focus.
    QApplication::setActiveWindow(&pane);
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    pane.focusFirstOption();
    // Polls, because the focus change may need another pass of the event loop.
    QTRY_VERIFY(first->hasFocus());
}

void TestItemWidget::activityDrivesTheTimerOnlyWithAutoRun_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto-run on") << true;
    QTest::newRow("auto-run off") << false;
}

// Mouse and key activity postpones the pending run, while leaving the pane or losing focus flushes
// it. Without auto-run neither signal may be sent.
void TestItemWidget::activityDrivesTheTimerOnlyWithAutoRun()
{
    QFETCH(bool, autoRun);
    FakeShell shell;
    // Set before the pane is built, so the pane sees the chosen mode from its first refresh.
    shell.autoRun = autoRun;
    FakeNode node({"a"}, 1);
    DataPane pane(&node);
    pane.show();
    QSignalSpy postpone(&pane, &ItemWidget::restartTimerIfActive);
    QSignalSpy flush(&pane, &ItemWidget::flushTimer);

    QTest::mouseClick(&pane, Qt::LeftButton);
    QTest::keyClick(&pane, Qt::Key_A);
    // Both actions send a press and a release, yet the two together may give only two signals.
    QCOMPARE(postpone.count(), autoRun ? 2 : 0);

    // Sent directly, so the result does not depend on another window taking the focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&pane, &focusOut);
    // Moves the real cursor up and left of the pane first, so that its position agrees with the
    // leave event sent next.
    QCursor::setPos(pane.mapToGlobal(QPoint(-50, -50)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pane, &leave);
    QCOMPARE(flush.count(), autoRun ? 2 : 0);
}

// Checks the tab order and then edits the comment twice, following each edit to the tab title, the
// node, the undo steps and the signals.
void TestItemWidget::tabsAndComment()
{
    FakeShell shell;
    FakeNode node({"a"}, 1);
    DataPane pane(&node);
    QTabWidget *tabs = pane.tabWidget();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles.append(tabs->tabText(i));
    QCOMPARE(titles, QStringList({"Data", "Characters", "Warnings", "Info", "Comment", "Details"}));
    // The Tab key has to move on to the next widget instead of adding a tab character to the
    // comment.
    QVERIFY(pane.commentEdit()->tabChangesFocus());

    QSignalSpy commented(&pane, &ItemWidget::nodeCommentChanged);
    QSignalSpy needsSave(&pane, &ItemWidget::changeNeedsSave);
    // The first text is only white space: it is stored unchanged but earns no star in the tab
    // title. The second has visible text and gets the star.
    const QList<QPair<QString, QString>> edits {{"  \n\t", "Comment"}, {"checked by Ann", "Comment*"}};
    for (const auto &edit : edits) {
        pane.commentEdit()->setPlainText(edit.first);
        // Called by name to report the edit at once, without waiting for the editor's delay.
        QMetaObject::invokeMethod(pane.commentEdit(), "delayedEditTextChanged");
        QCOMPARE(tabs->tabText(ItemWidget::CommentTab), edit.second);
        QCOMPARE(node.comment(), edit.first);
    }
    // Each edit opens and finishes one undo step of its own, so two edits give two hints and two
    // finished steps.
    QCOMPARE(shell.undoHints, QStringList({"comment changed", "comment changed"}));
    QCOMPARE(shell.finishedUndoSteps, 2);
    QCOMPARE(commented.count(), 2);
    // The cast is needed because QCOMPARE wants the same type on both sides, and the spy holds a
    // pointer to the base class.
    QCOMPARE(commented.at(1).at(0).value<Node *>(), static_cast<Node *>(&node));
    QCOMPARE(needsSave.count(), 2);
}

// Takes one node through three states: not yet processed, processed without messages, and
// processed with a warning.
void TestItemWidget::messagesAfterProcessing()
{
    FakeNode node({"a"}, 1);
    node.setStatus(NodeStatus::NeedsUpdating);
    DataPane pane(&node);
    QTabWidget *tabs = pane.tabWidget();
    // Before processing the edit stays empty instead of saying "No messages", as nothing is known
    // yet.
    QCOMPARE(pane.warningsEdit()->toPlainText(), QString());
    QVERIFY(tabs->tabIcon(ItemWidget::WarningsTab).isNull());
    QCOMPARE(pane.sizeLabel()->text(), QString());

    node.setStatus(NodeStatus::UpToDate);
    pane.refreshData();
    QCOMPARE(pane.warningsEdit()->toPlainText(), QStringLiteral("No messages"));
    QCOMPARE(pane.infoEdit()->toPlainText(), QStringLiteral("No messages"));
    QVERIFY(tabs->tabIcon(ItemWidget::WarningsTab).isNull());
    QCOMPARE(pane.sizeLabel()->text(), node.sizeText());
    QVERIFY(!pane.detailsEdit()->toPlainText().isEmpty());

    // Only a real warning sets the tab icon. The "No messages" text above left it null.
    node.addWarning(QStringLiteral("Column 'x' not found"));
    pane.refreshData();
    QVERIFY(pane.warningsEdit()->toPlainText().contains(QStringLiteral("Column 'x' not found")));
    QVERIFY(!tabs->tabIcon(ItemWidget::WarningsTab).isNull());
}

// An empty text in the table means that the node's own status text is expected. For a node that
// needs updating, the wording depends on auto-run.
void TestItemWidget::statusRow_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("text");
    QTest::newRow("needs update, auto-run") << int(NodeStatus::NeedsUpdating) << true << "Awaiting update";
    QTest::newRow("needs update, no auto-run") << int(NodeStatus::NeedsUpdating) << false << "Run to update";
    QTest::newRow("updating") << int(NodeStatus::Updating) << true << "Processing...";
    QTest::newRow("up to date") << int(NodeStatus::UpToDate) << true << "";
}

void TestItemWidget::statusRow()
{
    QFETCH(int, status);
    QFETCH(bool, autoRun);
    QFETCH(QString, text);
    FakeShell shell;
    shell.autoRun = autoRun;
    FakeNode node({"a"}, 1);
    node.setStatus(NodeStatus(status));
    DataPane pane(&node);
    QCOMPARE(pane.statusTextLabel()->text(), text.isEmpty() ? node.statusText() : text);
    // The node's own status never locks the options: this holds in each row, also while the node
    // is updating.
    QVERIFY(pane.optionsArea()->isEnabled());

    // Options and data wait for the items above.
    FakeNode upstream({"a"}, 1);
    upstream.setStatus(NodeStatus::NeedsUpdating);
    // From here on the node's own status no longer matters. Even the up to date row must end with
    // options and data disabled.
    node.setUpstreamNodes({&upstream});
    pane.refreshData();
    QVERIFY(!pane.optionsArea()->isEnabled());
    QVERIFY(!pane.tabWidget()->isEnabled());
}

// The limit counts cells: 1000 x 1000 = 1,000,000 asks, 999 x 1000 = 999,000 does not. The last
// row answers Cancel, so a question asked by mistake would also stop the copy.
void TestItemWidget::copyAsksFromAMillionCells_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("copied");
    QTest::newRow("1000 x 1000 confirmed") << 1000 << int(PromptButton::Ok) << true << true;
    QTest::newRow("1000 x 1000 cancelled") << 1000 << int(PromptButton::Cancel) << true << false;
    QTest::newRow("999 x 1000") << 999 << int(PromptButton::Cancel) << false << true;
}

void TestItemWidget::copyAsksFromAMillionCells()
{
    QFETCH(int, rows);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, copied);
    QStringList names;
    // Gives 1000 columns, c0 to c999, so the row count alone decides on which side of the limit
    // the node falls.
    for (int c = 0; c < 1000; ++c)
        names.append(QStringLiteral("c%1").arg(c));
    FakeNode node(names, rows);
    DataPane pane(&node);
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton(answer);
    // A known text on the clipboard shows afterwards whether the copy replaced it.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // click() does nothing on a disabled button, so the button is enabled first to keep the test
    // independent of that state.
    pane.clipboardButton()->setEnabled(true);
    pane.clipboardButton()->click();
    QCOMPARE(prompts.prompts.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(prompts.prompts.at(0).text,
                 QStringLiteral("Are you sure you want to copy 1000 rows x 1000 cols into the clipboard?"));
        QCOMPARE(prompts.prompts.at(0).buttons, PromptButton::Ok | PromptButton::Cancel);
    }
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QCOMPARE(data->text() == QStringLiteral("before"), !copied);
    if (copied) {
        // A copy offers the same data in several formats, and its plain text starts with the
        // header row.
        QVERIFY(data->hasHtml());
        QVERIFY(data->hasFormat(QStringLiteral("text/csv")));
        QVERIFY(data->text().startsWith(QStringLiteral("c0")));
    }
}

// The pane must start with the filter kind from the settings, here 2, and store the kind chosen in
// it, here 1, for the next pane.
void TestItemWidget::filterToolsAndKindSurvive()
{
    appSettings()->setFilterDataIndex(2);
    FakeNode node({"a"}, 1);
    {
        // The inner block destroys the pane before the setting is read, so the value checked is
        // the one that outlives it.
        DataPane pane(&node);
        pane.show();
        QCOMPARE(pane.filterEdit()->placeholderText(), QStringLiteral("Filter table by"));
        QStringList kinds;
        for (int i = 0; i < pane.filterCombo()->count(); ++i)
            kinds.append(pane.filterCombo()->itemText(i));
        QCOMPARE(kinds, QStringList({"Column name", "Row data", "Column data"}));
        QCOMPARE(pane.filterCombo()->currentIndex(), 2);
        QVERIFY(!pane.filterEdit()->isVisible());

        pane.filterButton()->setEnabled(true);
        pane.filterButton()->click();
        QVERIFY(pane.filterEdit()->isVisible());
        QVERIFY(pane.filterCombo()->isVisible());
        // Filter tools and scroll buttons take turns: showing one set hides the other.
        for (QToolButton *button : pane.scrollButtons())
            QVERIFY(!button->isVisible());

        // The text is there only to show that switching the filter off clears it.
        pane.filterEdit()->setText(QStringLiteral("r0"));
        pane.filterButton()->click();
        QVERIFY(!pane.filterEdit()->isVisible());
        QCOMPARE(pane.filterEdit()->text(), QString());
        for (QToolButton *button : pane.scrollButtons())
            QVERIFY(button->isVisible());
        pane.filterCombo()->setCurrentIndex(1);
    }
    QCOMPARE(appSettings()->filterDataIndex(), 1);
    // Puts the stored kind back to 0, since panes in later tests start from it.
    appSettings()->setFilterDataIndex(0);
}

// The filter works on the view: rows and columns are hidden in the table while the dataset keeps
// its size.
void TestItemWidget::filterHidesWithoutChangingTheData()
{
    FakeNode node({"name", "city"}, 3);
    DataPane pane(&node);
    pane.show();
    DataTableView *table = pane.dataTableView();
    // Asks the view row by row, because the model's row count is the same with and without a
    // filter.
    auto hiddenRows = [table] {
        int hidden = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            hidden += table->isRowHidden(row) ? 1 : 0;
        return hidden;
    };
    auto hiddenColumns = [table] {
        int hidden = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            hidden += table->isColumnHidden(column) ? 1 : 0;
        return hidden;
    };
    // With no text, changing the kind changes nothing.
    pane.filterCombo()->setCurrentIndex(1);
    QCOMPARE(hiddenRows() + hiddenColumns(), 0);

    pane.filterButton()->setEnabled(true);
    pane.filterButton()->click();
    // Cells read like "r2c1", so "R2C" matches the second row only, in a different case. Two of
    // three rows are hidden.
    pane.filterEdit()->setText(QStringLiteral("R2C"));
    QMetaObject::invokeMethod(pane.filterEdit(), "delayedEditTextChanged");
    QCOMPARE(hiddenRows(), 2);
    QCOMPARE(node.constDataset().rowCount(), 3);
    // As a column name filter the same text matches neither "name" nor "city", so both columns go
    // and all rows return. A change of kind takes effect without the delay.
    pane.filterCombo()->setCurrentIndex(0);
    QCOMPARE(hiddenRows(), 0);
    QCOMPARE(hiddenColumns(), 2);

    // Off clears the text; everything shows again once the edit's delay has run.
    pane.filterButton()->click();
    QCOMPARE(pane.filterEdit()->text(), QString());
    // A running timer shows that the clearing goes through the edit's normal delay, which is why
    // the next check has to poll.
    QTimer *delay = pane.filterEdit()->findChild<QTimer *>(QStringLiteral("delayTimer"));
    QVERIFY(delay && delay->isActive());
    QTRY_COMPARE(hiddenColumns(), 0);
    QCOMPARE(hiddenRows(), 0);
}

// Reads the eight buttons as a string of 1 and 0. The first four serve one direction of scrolling
// and the last four the other; in each group, two lead back and two lead on.
void TestItemWidget::scrollButtonsFollowThePosition()
{
    QStringList names;
    for (int c = 0; c < 40; ++c)
        names.append(QStringLiteral("a long column name %1").arg(c));
    FakeNode small({"a"}, 1);
    // Forty long headers and 200 rows cannot fit into a pane of 500 x 500, so both directions can
    // scroll.
    FakeNode wide(names, 200);
    for (FakeNode *node : {&small, &wide}) {
        DataPane pane(node);
        pane.resize(500, 500);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // The scroll ranges depend on the laid out size, so the refresh comes after the window is
        // exposed.
        pane.refreshData();
        const QList<QToolButton *> buttons = pane.scrollButtons();
        auto enabled = [&buttons] {
            QString states;
            for (const QToolButton *button : buttons)
                states.append(button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
            return states;
        };
        if (node == &small) {
            QCOMPARE(enabled(), QStringLiteral("00000000"));
            continue;
        }
        // At the start of both directions, only the buttons that lead on are enabled.
        QCOMPARE(enabled(), QStringLiteral("00110011"));
        // Button 3 jumps to the end of its direction, so the first group turns from 0011 to 1100
        // and the second is untouched.
        buttons.at(3)->click();
        QCOMPARE(enabled(), QStringLiteral("11000011"));
        buttons.at(7)->click();
        QCOMPARE(enabled(), QStringLiteral("11001100"));
        // Button 5 moves back only part of the way, which leaves all four buttons of its group
        // enabled: 1100 becomes 1111.
        buttons.at(5)->click();
        QCOMPARE(enabled(), QStringLiteral("11001111"));
    }
}

// The data goes out as a temporary file for another program. The test checks its exact bytes and
// then changes the file to show that the node is not linked to it.
void TestItemWidget::editTempOpensACsvCopy()
{
    FakeNode node({"name", "city"}, 2);
    const Dataset before = node.constDataset();
    DataPane pane(&node);
    UrlCatcher catcher;
    FakePrompts prompts;
    QMetaObject::invokeMethod(&pane, "onClickedEditTemp");
    QVERIFY(prompts.prompts.isEmpty());
    QCOMPARE(catcher.urls.size(), 1);
    const QString path = catcher.urls.at(0).toLocalFile();
    QVERIFY(path.endsWith(QLatin1String(".csv")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, then has the header row, and ends each line,
    // the last one too, with CR LF.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBFname,city\r\nr1c1,r1c2\r\nr2c1,r2c2\r\n"));
    file.close();

    // The editor's changes never come back.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("changed\n");
    file.close();
    QCOMPARE(node.constDataset().headers(), before.headers());
    QCOMPARE(node.constDataset().rowCount(), before.rowCount());
}

// Uses a missing file in an existing folder, and then a file whose folder is missing too.
void TestItemWidget::openFileFailures()
{
    QTemporaryDir dir;
    FakePrompts prompts;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    openFileWithDefaultApp(nullptr, missing);
    // The folder is what gets opened here, so the message has to name "gone" and not the file
    // x.csv.
    openContainingFolder(nullptr, dir.filePath(QStringLiteral("gone/x.csv")));

    QStringList texts;
    for (const FakePrompts::Prompt &prompt : qAsConst(prompts.prompts)) {
        QCOMPARE(prompt.kind, FakePrompts::Kind::Critical);
        QCOMPARE(prompt.buttons, PromptButtons(PromptButton::Ok));
        texts.append(prompt.text);
    }
    // Comparing the whole list also proves that each call shows exactly one message, in order of
    // the calls.
    QCOMPARE(texts,
             QStringList({QStringLiteral("File '%1' not found.").arg(fullPath(missing)),
                          QStringLiteral("Folder '%1' not found.").arg(fullPath(dir.filePath("gone")))}));
}

// Two things lead to the question: the file name suffix, matched without regard to case as
// "App.Desktop" shows, and the executable permission, even on a .csv file. The first row answers
// No, so a needless question would also block the opening.
void TestItemWidget::openingAProgramAsksFirst_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::newRow("data file") << "data.csv" << false << int(PromptButton::No) << false << true;
    QTest::newRow("script refused") << "run.sh" << false << int(PromptButton::No) << true << false;
    QTest::newRow("launcher accepted") << "App.Desktop" << false << int(PromptButton::Yes) << true << true;
    QTest::newRow("executable bit") << "data.csv" << true << int(PromptButton::No) << true << false;
}

void TestItemWidget::openingAProgramAsksFirst()
{
    QFETCH(QString, fileName);
    QFETCH(bool, executable);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file stays empty in every row, so the decision can only come from its name and
    // permissions.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    UrlCatcher catcher;
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton(answer);

    openFileWithDefaultApp(nullptr, path);
    QCOMPARE(prompts.prompts.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::Warning);
        QCOMPARE(prompts.prompts.at(0).text,
                 QStringLiteral("'%1' may be a program or script. Opening it may run it.\nOpen it anyway?")
                     .arg(fullPath(path)));
        QCOMPARE(prompts.prompts.at(0).buttons, PromptButton::Yes | PromptButton::No);
    }
    // A URL reaches the desktop if no question was needed or the answer was Yes. After No, none
    // may be sent.
    QCOMPARE(catcher.urls.size(), opened ? 1 : 0);
}

MORVANE_TEST(TestItemWidget)
#include "test_itemwidget.moc"
