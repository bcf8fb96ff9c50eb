/*
 * Checks the two pickers for worksheets, one with a combo box for a single sheet and one with a
 * list in which several can be checked, and then the prompts that show them. Both are filled from
 * the same three texts, and the chosen texts come back unchanged. Tests of the dialogs themselves
 * read and set the widgets without showing them. A prompt blocks until its dialog closes, so its
 * answer is queued with a zero timer beforehand.
 */
#include "testregistry.h"
#include "ui/dialogs/widgetpromptservice.h"
#include "ui/itempanes/excelworksheetdialog.h"
#include "ui/itempanes/excelworksheetsdialog.h"

#include <QApplication>
#include <QTimer>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Expected results refer to these entries by index, and "past the end" below assumes that there
// are exactly three.
const QStringList sheets {"Sales (3 cols x 10 rows)", "Costs (2 cols x 4 rows)", "Notes (1 cols x 1 rows)"};

QPushButton *okButton(QDialogButtonBox *box)
{
    return box->button(QDialogButtonBox::Ok);
}

} // namespace

class TestExcelWorksheetDialogs : public QObject
{
    Q_OBJECT

private slots:
    void singleChoiceTexts();
    void singleChoiceCurrent_data();
    void singleChoiceCurrent();
    void captionSuffix_data();
    void captionSuffix();
    void severalStartChecked();
    void checkingDrivesButtons();
    void selectAllChecksVisibleRestQuietly();
    void windowPromptsAnswerThroughTheDialogs();
};

void TestExcelWorksheetDialogs::singleChoiceTexts()
{
    ExcelWorksheetDialog dialog(nullptr, sheets, QString(), 1);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose Excel sheets"));
    QCOMPARE(dialog.comboBox()->toolTip(), QStringLiteral("Select an Excel sheet."));
    QCOMPARE(dialog.comboBox()->count(), 3);
    QCOMPARE(dialog.currentSheetText(), sheets.at(1));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
}

void TestExcelWorksheetDialogs::singleChoiceCurrent_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected");
    // Valid positions run from 0 to 2. Both -1 and 3 lie outside and fall back to the first sheet,
    // so the combo box never starts without a choice.
    QTest::newRow("none") << -1 << sheets.at(0);
    QTest::newRow("past the end") << 3 << sheets.at(0);
    QTest::newRow("last") << 2 << sheets.at(2);
}

void TestExcelWorksheetDialogs::singleChoiceCurrent()
{
    QFETCH(int, current);
    QFETCH(QString, expected);
    ExcelWorksheetDialog dialog(nullptr, sheets, QString(), current);
    QCOMPARE(dialog.currentSheetText(), expected);
}

void TestExcelWorksheetDialogs::captionSuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("none") << QString();
    // The suffix brings its own leading space, since it is appended to the caption as it stands.
    QTest::newRow("previous sheet") << " (previously 'Old')";
}

void TestExcelWorksheetDialogs::captionSuffix()
{
    QFETCH(QString, suffix);
    ExcelWorksheetDialog one(nullptr, sheets, suffix, 0);
    QCOMPARE(one.label()->text(), "Select Excel sheet to input" + suffix);
    ExcelWorksheetsDialog several(nullptr, sheets, suffix);
    QCOMPARE(several.label()->text(), "Check Excel sheets to input" + suffix);
}

void TestExcelWorksheetDialogs::severalStartChecked()
{
    ExcelWorksheetsDialog dialog(nullptr, sheets, QString());
    // All sheets start checked, so OK is available at once and only unselecting has anything left
    // to do.
    QCOMPARE(dialog.checkedSheetTexts(), sheets);
    QVERIFY(okButton(dialog.buttonBox())->isEnabled());
    QVERIFY(!dialog.selectAllButton()->isEnabled());
    QVERIFY(dialog.unselectAllButton()->isEnabled());
    QCOMPARE(dialog.listWidget()->toolTip(), QStringLiteral("Check Excel sheets you want to input."));
    // The full text is also kept in UserRole of the item.
    QCOMPARE(dialog.listWidget()->item(2)->data(Qt::UserRole).toString(), sheets.at(2));
}

void TestExcelWorksheetDialogs::checkingDrivesButtons()
{
    ExcelWorksheetsDialog dialog(nullptr, sheets, QString());
    for (int i = 0; i < sheets.size(); ++i)
        dialog.listWidget()->item(i)->setCheckState(Qt::Unchecked);
    // Without a checked sheet there is nothing to input, so OK must be disabled.
    QVERIFY(!okButton(dialog.buttonBox())->isEnabled());
    QVERIFY(!dialog.unselectAllButton()->isEnabled());
    QVERIFY(dialog.selectAllButton()->isEnabled());
    // One checked sheet is enough to enable OK again.
    dialog.listWidget()->item(1)->setCheckState(Qt::Checked);
    QVERIFY(okButton(dialog.buttonBox())->isEnabled());
    QCOMPARE(dialog.checkedSheetTexts(), QStringList {sheets.at(1)});
    // The button must leave the dialog in the same state as unchecking by hand did above.
    dialog.unselectAllButton()->click();
    QVERIFY(dialog.checkedSheetTexts().isEmpty());
    QVERIFY(!okButton(dialog.buttonBox())->isEnabled());
}

void TestExcelWorksheetDialogs::selectAllChecksVisibleRestQuietly()
{
    ExcelWorksheetsDialog dialog(nullptr, sheets, QString());
    dialog.listWidget()->item(0)->setCheckState(Qt::Unchecked);
    dialog.listWidget()->item(1)->setCheckState(Qt::Unchecked);
    dialog.listWidget()->item(2)->setCheckState(Qt::Unchecked);
    // Before the click, sheet 0 is checked, sheet 1 is unchecked and visible, and sheet 2 is
    // unchecked and about to be hidden.
    dialog.listWidget()->item(0)->setCheckState(Qt::Checked);
    dialog.listWidget()->item(2)->setHidden(true);
    // The spy is attached after the set-up, so it counts only what the click causes.
    QSignalSpy reactions(dialog.listWidget(), &QListWidget::itemChanged);
    dialog.selectAllButton()->click();
    // The click must check sheets without emitting itemChanged for each, so the button states
    // can't depend on that signal here; the checks below confirm that they are still right.
    QCOMPARE(reactions.count(), 0);
    QCOMPARE(dialog.checkedSheetTexts(), (QStringList {sheets.at(0), sheets.at(1)}));
    QVERIFY(okButton(dialog.buttonBox())->isEnabled());
    // The hidden sheet 2 is still unchecked, so there is something left to select and the button
    // stays enabled.
    QVERIFY(dialog.selectAllButton()->isEnabled());
}

void TestExcelWorksheetDialogs::windowPromptsAnswerThroughTheDialogs()
{
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<ExcelWorksheetDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The prompt starts at sheet 0, so getting sheet 2 back shows that the changed choice is
        // used.
        dialog->comboBox()->setCurrentIndex(2);
        dialog->accept();
    });
    QCOMPARE(widgetPromptService()->chooseExcelSheet(nullptr, sheets, QString(), 0), sheets.at(2));

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<ExcelWorksheetsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // All start checked, so unchecking the middle one leaves the first and the last, in list
        // order.
        dialog->listWidget()->item(1)->setCheckState(Qt::Unchecked);
        dialog->accept();
    });
    QCOMPARE(widgetPromptService()->chooseExcelSheets(nullptr, sheets, QString()),
             (QStringList {sheets.at(0), sheets.at(2)}));

    // Closing without accepting yields no result at all, even though the sheets are still checked
    // at that moment.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!widgetPromptService()->chooseExcelSheets(nullptr, sheets, QString()));
}

MORVANE_TEST(TestExcelWorksheetDialogs)
#include "test_excelworksheetdialogs.moc"
