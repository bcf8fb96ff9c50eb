/*
 * Drives the small dialogs in two ways: by building one and reading its widgets, and through the
 * widget prompt service that shows them. Where exec() or a prompt blocks, the click or key that
 * ends it is given to onModal beforehand. Some child widgets are found by object name, so renaming
 * them in a dialog breaks these tests. The command-line flag is reset in cleanup(), while the help
 * handler is put back by the one test that replaces it.
 */
#include "services/runcontrol.h"
#include "testregistry.h"
#include "ui/dialogs/disableautorundlg.h"
#include "ui/dialogs/disableoutputsdlg.h"
#include "ui/dialogs/fileextensiontypedialog.h"
#include "ui/dialogs/gettingstarteddialog.h"
#include "ui/dialogs/moviedlg.h"
#include "ui/dialogs/texteditdlg.h"
#include "ui/dialogs/textlabeldialog.h"
#include "ui/dialogs/widgetpromptservice.h"
#include "ui/help.h"
#include "widgetprobes.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// The small dialogs: their texts, their answers, and the prompts that show them.
class TestSmallDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void gettingStartedButtonsAccept_data();
    void gettingStartedButtonsAccept();
    void movieHoldsTheArrowCursor();
    void textLabelDialog();
    void outputsQuestions_data();
    void outputsQuestions();
    void outputsQuestionsAnswerThroughThePrompts();
    void fileTypeQuestion();
    void textEditToolTip_data();
    void textEditToolTip();
};

// Runs after each test and data row. The test that asks the output questions through the prompts
// ends with the flag still set and relies on this reset.
void TestSmallDialogs::cleanup()
{
    setCommandLineRun(false);
}

void TestSmallDialogs::gettingStartedButtonsAccept_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("quick start") << 0;
    QTest::newRow("continue") << 1;
}

// Both buttons must close the dialog as accepted; the data row only picks which one is clicked.
void TestSmallDialogs::gettingStartedButtonsAccept()
{
    QFETCH(int, button);
    GettingStartedDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Getting Started"));
    QVERIFY(dialog.quickStartButton()->isDefault());
    QVERIFY(dialog.quickStartButton()->font().bold());
    // The ReturnByValue overload gives a pixmap object instead of a pointer. A null pixmap would
    // mean that the label has no picture to show.
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("m_imageLabel"))->pixmap(Qt::ReturnByValue).isNull());
    // The order must match the button column of the data: 0 is quick start, 1 is continue.
    QPushButton *buttons[] = {dialog.quickStartButton(), dialog.continueButton()};
    // Without a main window the guide has nowhere to open; the dialog still closes.
    onModal([&](QWidget *) { buttons[button]->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

void TestSmallDialogs::movieHoldsTheArrowCursor()
{
    // The test needs a start without any override cursor, or the last check could not tell whether
    // the dialog removed its own.
    QVERIFY(!QApplication::overrideCursor());
    {
        // The arrow cursor is held for as long as the dialog lives, so the block ends its life
        // before the final check.
        MovieDlg dialog;
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("How To Add Transforms"));
        // A movie is invalid when its data can't be read or no image plugin handles the format, so
        // this also covers the picture being found.
        QVERIFY(dialog.movie()->isValid());
        QCOMPARE(dialog.movie()->state(), QMovie::Running);
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestSmallDialogs::textLabelDialog()
{
    const TextLabelDialog dialog(QStringLiteral("Out of memory"),
                                 QStringLiteral("Morvane ran out of memory!"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Out of memory"));
    QCOMPARE(dialog.text(), QStringLiteral("Morvane ran out of memory!"));
}

void TestSmallDialogs::outputsQuestions_data()
{
    // This column picks which dialog class is built; the remaining columns hold the texts expected
    // from it.
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("acceptText");
    QTest::addColumn<QString>("rejectText");
    QTest::newRow("auto run") << true << "Disable Auto Run"
                              << "Do you wish to disable auto run (you can re-enable it any time)?"
                              << "Disable auto run"
                              << "Keep auto run enabled";
    QTest::newRow("outputs")
        << false << "Disable outputs"
        << "Do you wish to disable all output items (you can re-enable them at any time)?"
        << "Disable output(s)"
        << "Write to output(s)";
}

void TestSmallDialogs::outputsQuestions()
{
    QFETCH(bool, autoRun);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QString, acceptText);
    QFETCH(QString, rejectText);
    // The angle brackets would be taken for a tag if the label treated the message as rich text,
    // and the name would vanish from view. The PlainText check below belongs to this path.
    const QString document = QStringLiteral("/home/ann/jobs/<monthly>.transform");
    const QStringList outputs {"/tmp/a.csv", "/tmp/b.csv", "/tmp/c.csv"};
    // Both dialogs are handled through their common base, so a single body covers the message, the
    // buttons and the results of each.
    std::unique_ptr<OutputsQuestionDialog> dialog;
    if (autoRun)
        dialog = std::make_unique<DisableAutoRunDlg>(nullptr, document, outputs);
    else
        dialog = std::make_unique<DisableOutputsDlg>(nullptr, document, outputs);

    QCOMPARE(dialog->windowTitle(), title);
    // The expected message lists one path per line, then the question, then the hint. The
    // two-argument arg() fills both places in one pass, so a percent sign inside the document path
    // would not be replaced again.
    QCOMPARE(dialog->message(),
             QStringLiteral(
                 "Output items in '%1' write to these file(s):\n\n/tmp/a.csv\n/tmp/b.csv\n/tmp/c.csv\n\n%2"
                 "\n\nYou can disable this check in 'Preferences'.")
                 .arg(document, question));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("m_messageLabel"))->textFormat(), Qt::PlainText);
    QCOMPARE(dialog->acceptButton()->text(), acceptText);
    QCOMPARE(dialog->rejectButton()->text(), rejectText);
    // Two buttons in all: nothing is offered besides accepting and rejecting.
    QCOMPARE(dialog->findChild<QDialogButtonBox *>()->buttons().size(), 2);

    // Escape must count as a refusal, the same as the reject button.
    onModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    // The same dialog is run a second time, so a refusal must leave it fit to be shown and
    // accepted again.
    onModal([&](QWidget *) { dialog->acceptButton()->click(); });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
}

void TestSmallDialogs::outputsQuestionsAnswerThroughThePrompts()
{
    PromptService *prompts = widgetPromptService();
    onModal([](QWidget *modal) {
        // The name is compared before the static_cast, which makes no check of its own; on a
        // mismatch QCOMPARE leaves the callback before the cast is reached.
        QCOMPARE(modal->objectName(), QStringLiteral("DisableAutoRunDlg"));
        static_cast<OutputsQuestionDialog *>(modal)->acceptButton()->click();
    });
    QVERIFY(prompts->askDisableAutoRun(nullptr, QStringLiteral("/a.transform"), {"/b.csv"}));
    onModal([](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("DisableOutputsDlg"));
        static_cast<OutputsQuestionDialog *>(modal)->rejectButton()->click();
    });
    // The reject button turns into false, meaning that the outputs stay enabled.
    QVERIFY(!prompts->askDisableOutputs(nullptr, QStringLiteral("/a.transform"), {"/b.csv"}));

    // No callback is queued from here on, because nothing should open. Both questions answer
    // false, so an unattended run disables neither auto run nor the outputs.
    setCommandLineRun(true);
    QVERIFY(!prompts->askDisableAutoRun(nullptr, QStringLiteral("/a.transform"), {"/b.csv"}));
    QVERIFY(!prompts->askDisableOutputs(nullptr, QStringLiteral("/a.transform"), {"/b.csv"}));
}

void TestSmallDialogs::fileTypeQuestion()
{
    QStringList topics;
    // The handler writes to the local topics list by reference, so the previous one has to be back
    // before this function ends.
    const HelpTopicHandler previous = setHelpTopicHandler([&](const QString &topic, QWidget *) {
        topics << topic;
        return true;
    });
    FileExtensionTypeDialog dialog(nullptr, QStringLiteral("dat"), {FileType::Json, FileType::Xml});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Default File Type"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_label"))->text(),
             QStringLiteral("Select a default file type for extension 'dat'."));
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("m_comboBox"));
    QCOMPARE(combo->count(), 2);
    // The first offered type is selected from the start.
    QCOMPARE(dialog.fileType(), FileType::Json);
    // The result follows the combo box: index 1 of the two offered types is Xml.
    combo->setCurrentIndex(1);
    QCOMPARE(dialog.fileType(), FileType::Xml);

    // The dialog must be on screen, or the visibility check below could not show that Help leaves
    // it open.
    dialog.show();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help)->click();
    QCOMPARE(topics, QStringList {"File_formats"});
    QVERIFY(dialog.isVisible());
    setHelpTopicHandler(previous);
}

void TestSmallDialogs::textEditToolTip_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("toolTip");
    // An editable text gets a hint made from its name in lower case, here "Edit the notes.",
    // whereas a read-only text just repeats its title.
    QTest::newRow("notes") << "Notes" << false << "Edit the notes.";
    QTest::newRow("read only") << "Multi file output" << true << "Multi file output";
}

void TestSmallDialogs::textEditToolTip()
{
    QFETCH(QString, what);
    QFETCH(bool, readOnly);
    QFETCH(QString, toolTip);
    const TextEditDlg dialog(nullptr, what, QStringLiteral("line"), readOnly);
    QCOMPARE(dialog.windowTitle(), what);
    auto *edit = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_plainTextEdit"));
    QCOMPARE(edit->toolTip(), toolTip);
    QCOMPARE(edit->isReadOnly(), readOnly);
    // The text given to the constructor comes back unchanged while nothing has been typed.
    QCOMPARE(dialog.text(), QStringLiteral("line"));
}

MORVANE_TEST(TestSmallDialogs)
#include "test_smalldialogs.moc"
