/*
 * Checks the dialog that appears when memory use passes the set maximum: the new maximum it
 * offers, its wording, and which ways of closing it mean exit. Some tests only construct the
 * dialog and read its widgets. Others run it modally, which blocks the caller, so the closing
 * action is queued on a zero timer first and runs inside the dialog's own event loop. The last
 * test goes through the prompt service, whose answer is a number to continue with or an empty
 * optional to exit.
 */
#include "fakeshell.h"
#include "services/runcontrol.h"
#include "ui/dialogs/insufficientmemorydialog.h"
#include "ui/dialogs/widgetpromptservice.h"

#include "testregistry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

class TestInsufficientMemoryDialog : public QObject
{
    Q_OBJECT

private slots:
    void offersAMaximumAboveTheUse_data();
    void offersAMaximumAboveTheUse();
    void exitChoiceSaysWhatIsLost_data();
    void exitChoiceSaysWhatIsLost();
    void onlyOkWithExitExits_data();
    void onlyOkWithExitExits();
    void windowAnswerOfTheMemoryQuestion();
};

void TestInsufficientMemoryDialog::offersAMaximumAboveTheUse_data()
{
    QTest::addColumn<double>("usedGb");
    QTest::addColumn<double>("maximumGb");
    QTest::addColumn<double>("offered");
    QTest::addColumn<double>("lowest");
    // The offer is the next half gigabyte above the use, so 4.37 gives 4.5. The lowest value
    // allowed is half a gigabyte above the old maximum, here 4.0 + 0.5.
    QTest::newRow("just over") << 4.37 << 4.0 << 4.5 << 4.5;
    QTest::newRow("far over") << 8.2 << 4.0 << 8.5 << 4.5;
    // A use that lies exactly on a half moves up a whole step, to 9.0, because offering 8.5 would
    // leave no room above it.
    QTest::newRow("on a half") << 8.5 << 4.0 << 9.0 << 4.5;
    // The offer stops at 1000 even when the use is higher.
    QTest::newRow("capped") << 2000.0 << 4.0 << 1000.0 << 4.5;
}

void TestInsufficientMemoryDialog::offersAMaximumAboveTheUse()
{
    QFETCH(double, usedGb);
    QFETCH(double, maximumGb);
    QFETCH(double, offered);
    QFETCH(double, lowest);
    InsufficientMemoryDialog dialog(nullptr, usedGb, maximumGb);
    QCOMPARE(dialog.gbMemorySpinBox()->value(), offered);
    QCOMPARE(dialog.gbMemorySpinBox()->minimum(), lowest);
    QCOMPARE(dialog.newMaximumGb(), offered);
    QVERIFY(dialog.increaseMemoryRadioButton()->isChecked());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Insufficient Memory"));
}

void TestInsufficientMemoryDialog::exitChoiceSaysWhatIsLost_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("text");
    QTest::newRow("unsaved changes") << true << "Exit now (changes not saved)";
    QTest::newRow("nothing to save") << false << "Exit now (no changes to save)";
}

void TestInsufficientMemoryDialog::exitChoiceSaysWhatIsLost()
{
    QFETCH(bool, modified);
    QFETCH(QString, text);
    FakeShell shell;
    // Set before the dialog is constructed, since its exit text depends on whether the document
    // has unsaved changes.
    shell.documentModified = modified;
    InsufficientMemoryDialog dialog(nullptr, 4.37, 4.0);
    QCOMPARE(dialog.exitNowRadioButton()->text(), text);
    // Both figures are shown with one decimal, so 4.37 appears as 4.4.
    QCOMPARE(
        dialog.label()->text(),
        QStringLiteral("You have exceed the maximum process memory set in 'Preferences'.\n\n"
                       "Maximum memory usage=4.0 GB. Current memory usage=4.4 GB.\n\nWould you like to?:"));
}

void TestInsufficientMemoryDialog::onlyOkWithExitExits_data()
{
    QTest::addColumn<bool>("exitSelected");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("exits");
    QTest::newRow("ok, exit") << true << "ok" << true;
    QTest::newRow("ok, increase") << false << "ok" << false;
    // Escape and the window's close button do not confirm anything: even with the exit choice
    // ticked, only OK may lead to an exit.
    QTest::newRow("escape, exit") << true << "escape" << false;
    QTest::newRow("close, exit") << true << "close" << false;
}

void TestInsufficientMemoryDialog::onlyOkWithExitExits()
{
    QFETCH(bool, exitSelected);
    QFETCH(QString, close);
    QFETCH(bool, exits);
    InsufficientMemoryDialog dialog(nullptr, 4.37, 4.0);
    if (exitSelected)
        dialog.exitNowRadioButton()->setChecked(true);
    // exec() does not return until the dialog closes, so the action has to be queued before it.
    // The locals captured by reference are still alive when the timer fires, because exec() is
    // running in this same function.
    QTimer::singleShot(0, &dialog, [&] {
        if (close == "ok")
            dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        else if (close == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
    });
    dialog.exec();
    QCOMPARE(dialog.exitChosen(), exits);
}

void TestInsufficientMemoryDialog::windowAnswerOfTheMemoryQuestion()
{
    setCommandLineRun(false);
    // The lambda below captures this by reference, so assigning a new function changes how the
    // next question is answered.
    std::function<void(InsufficientMemoryDialog *)> answer;
    auto ask = [&] {
        QTimer::singleShot(0, [&] {
            // The service creates the dialog itself and hands out no pointer, so it is looked up
            // as the active modal widget once its event loop is running.
            auto *dialog = qobject_cast<InsufficientMemoryDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            answer(dialog);
        });
        return widgetPromptService()->askMemoryCeiling(8.2, 4.0);
    };

    // Escape keeps the preselected increase, so the answer is the offered maximum: 8.2 rounded up
    // to 8.5.
    answer = [](InsufficientMemoryDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); };
    QCOMPARE(ask(), std::optional<double>(8.5));

    answer = [](InsufficientMemoryDialog *dialog) {
        dialog->exitNowRadioButton()->setChecked(true);
        dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    };
    // Exit is reported as an empty optional, which cannot be mistaken for a maximum.
    QCOMPARE(ask(), std::optional<double>());
}

MORVANE_TEST(TestInsufficientMemoryDialog)
#include "test_insufficientmemorydialog.moc"
