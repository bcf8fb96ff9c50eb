/*
 * Tests the dialog that edits a meta information text, and the widget that chooses its position
 * and opens that dialog. The dialog tests use the dialog directly. The widget tests meet it as a
 * modal dialog that holds up the call that opened it, so they queue their action with onDialog()
 * before they trigger it. Afterwards they compare text, position and the number of change signals.
 */
#include "graph/metainfo.h"
#include "testregistry.h"
#include "ui/help.h"
#include "ui/itempanes/metainfotextdialog.h"
#include "ui/itempanes/metainfowidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Acts on the meta information dialog once it is open; the action closes it.
void onDialog(const std::function<void(MetaInfoTextDialog *)> &action, bool *opened = nullptr)
{
    // The zero timer fires inside the dialog's own event loop, so it must be set before the call
    // that opens the dialog. The action is copied because it runs after this function has
    // returned, while the opened flag must still exist then. If no dialog comes up, the timer
    // reports false at the next event processing.
    QTimer::singleShot(0, [action, opened] {
        auto *dialog = qobject_cast<MetaInfoTextDialog *>(QApplication::activeModalWidget());
        if (opened)
            *opened = dialog != nullptr;
        if (dialog)
            action(dialog);
    });
}

} // namespace

class TestMetaInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void dialogOffersTheVariables_data();
    void dialogOffersTheVariables();
    void insertPutsTokenAtCursor();
    void clearAndHelp();
    void positionChangeOpensDialogFromNotAdded_data();
    void positionChangeOpensDialogFromNotAdded();
    void cancelKeepsPositionAndText();
    void editButtonTakesAcceptedText();
};

void TestMetaInfoWidget::dialogOffersTheVariables_data()
{
    QTest::addColumn<bool>("fileVariables");
    QTest::addColumn<bool>("showColumnName");
    QTest::newRow("file, every row") << true << true;
    QTest::newRow("clipboard, at start") << false << false;
}

void TestMetaInfoWidget::dialogOffersTheVariables()
{
    QFETCH(bool, fileVariables);
    QFETCH(bool, showColumnName);
    MetaInfoTextDialog dialog(nullptr, "$(DataRows) rows", "Info", fileVariables, showColumnName);
    // Child widgets count as visible only once their window is shown, so the visibility checks
    // below need this.
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Meta Information"));
    QStringList offered;
    for (int i = 0; i < dialog.insertComboBox()->count(); ++i)
        offered.append(dialog.insertComboBox()->itemText(i));
    QCOMPARE(offered, QStringList("<select>") + metaInfoVariableTokens(fileVariables));
    QCOMPARE(dialog.text(), QStringLiteral("$(DataRows) rows"));
    // The column name is kept even when its field is hidden.
    QCOMPARE(dialog.columnName(), QStringLiteral("Info"));
    QCOMPARE(dialog.columnNameEdit()->isVisible(), showColumnName);
    QCOMPARE(dialog.columnNameLabel()->isVisible(), showColumnName);
}

void TestMetaInfoWidget::insertPutsTokenAtCursor()
{
    MetaInfoTextDialog dialog(nullptr, "rows: ", "Info", true, false);
    dialog.textEdit()->setCursorPosition(0);
    const int token = dialog.insertComboBox()->findText("$(FileName)");
    dialog.insertComboBox()->setCurrentIndex(token);
    QCOMPARE(dialog.text(), QStringLiteral("$(FileName)rows: "));
    // The box returns to its "<select>" entry, so the same variable can be chosen twice in a row.
    QCOMPARE(dialog.insertComboBox()->currentIndex(), 0);
    // Selects the 11 characters of "$(FileName)", which the next token then replaces instead of
    // being put beside them.
    dialog.textEdit()->setSelection(0, 11);
    dialog.insertComboBox()->setCurrentIndex(dialog.insertComboBox()->findText("$(UserName)"));
    QCOMPARE(dialog.text(), QStringLiteral("$(UserName)rows: "));
}

void TestMetaInfoWidget::clearAndHelp()
{
    QStringList topics;
    // The handler is global. It records the topic in place of showing help, and the old one is put
    // back at the end because this one refers to a local list.
    const HelpTopicHandler previous = setHelpTopicHandler([&topics](const QString &topic, QWidget *) {
        topics.append(topic);
        return true;
    });
    MetaInfoTextDialog dialog(nullptr, "text", "Info", true, false);
    dialog.clearButton()->click();
    QCOMPARE(dialog.text(), QString());
    dialog.buttonBox()->button(QDialogButtonBox::Help)->click();
    QCOMPARE(topics, QStringList {"Meta_info"});
    setHelpTopicHandler(previous);
}

// The dialog opens only when the position leaves 0, "not added". Position 3, every row, is the one
// that needs a column name. Where no dialog opens, the last flag stays false.
void TestMetaInfoWidget::positionChangeOpensDialogFromNotAdded_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("columnNameShown");
    QTest::newRow("not added to every row") << 0 << 3 << true << true;
    QTest::newRow("not added to at end") << 0 << 2 << true << false;
    QTest::newRow("at start to every row") << 1 << 3 << false << false;
    QTest::newRow("at end to not added") << 2 << 0 << false << false;
}

void TestMetaInfoWidget::positionChangeOpensDialogFromNotAdded()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, opens);
    QFETCH(bool, columnNameShown);
    MetaInfoWidget widget(nullptr, from, "old", "Meta Info", true);
    widget.show();
    QCOMPARE(widget.editButton()->isVisible(), from != 0);
    bool opened = false;
    bool nameShown = false;
    onDialog(
        [&nameShown](MetaInfoTextDialog *dialog) {
            nameShown = dialog->columnNameEdit()->isVisible();
            dialog->textEdit()->setText("new");
            dialog->accept();
        },
        &opened);
    QSignalSpy changed(&widget, &MetaInfoWidget::changed);
    widget.comboBox()->setCurrentIndex(to);
    // If no dialog opened, the queued timer is still waiting. It has to run here, while the local
    // flags it writes to exist.
    QCoreApplication::processEvents();
    QCOMPARE(opened, opens);
    QCOMPARE(nameShown, columnNameShown);
    QCOMPARE(widget.text(), QString(opens ? "new" : "old"));
    // An accepted dialog adds a second signal for the new text to the one for the position.
    QCOMPARE(changed.count(), opens ? 2 : 1);
    QCOMPARE(widget.position(), to);
    QCOMPARE(widget.editButton()->isVisible(), to != 0);
}

// Cancelling drops only the typed text. The newly chosen position 1 stays and gives the single
// change signal.
void TestMetaInfoWidget::cancelKeepsPositionAndText()
{
    MetaInfoWidget widget(nullptr, 0, "old", "Meta Info", true);
    onDialog([](MetaInfoTextDialog *dialog) {
        dialog->textEdit()->setText("typed");
        dialog->reject();
    });
    QSignalSpy changed(&widget, &MetaInfoWidget::changed);
    widget.comboBox()->setCurrentIndex(1);
    QCOMPARE(widget.position(), 1);
    QCOMPARE(widget.text(), QStringLiteral("old"));
    QCOMPARE(changed.count(), 1);
}

void TestMetaInfoWidget::editButtonTakesAcceptedText()
{
    MetaInfoWidget widget(nullptr, 3, "old", "Meta Info", true);
    QSignalSpy changed(&widget, &MetaInfoWidget::changed);
    // Each onDialog() call serves one dialog, so it is repeated before the second click.
    onDialog([](MetaInfoTextDialog *dialog) { dialog->reject(); });
    widget.editButton()->click();
    QCOMPARE(changed.count(), 0);
    onDialog([](MetaInfoTextDialog *dialog) {
        QVERIFY(dialog->columnNameEdit()->isVisibleTo(dialog));
        dialog->textEdit()->setText("$(DataRows)");
        dialog->columnNameEdit()->setText("Rows");
        dialog->accept();
    });
    widget.editButton()->click();
    // Text and column name change together but are reported by one signal.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget.text(), QStringLiteral("$(DataRows)"));
    QCOMPARE(widget.columnName(), QStringLiteral("Rows"));
}

MORVANE_TEST(TestMetaInfoWidget)
#include "test_metainfowidget.moc"
