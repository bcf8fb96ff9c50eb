/*
 * Checks what callers of the widget prompt service get back, both in a window run and with the
 * command-line flag set. A prompt that opens a box blocks until the box closes, so the box tests
 * hand a callback to onModal first; it reads the box and answers it, and the comparisons follow
 * once the call returns. The command-line tests look at the returned answers and the logged text
 * instead. The run flag, the installed service and the override cursor belong to the whole
 * process, so they are put back by cleanup() or by the end of a scope.
 */
#include "fakeprompts.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "ui/dialogs/widgetpromptservice.h"

#include "testregistry.h"
#include "widgetprobes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

// QTest::addColumn and QFETCH pass these types through QVariant, so both must be registered for
// the unattendedAnswers table.
Q_DECLARE_METATYPE(PromptButton)
Q_DECLARE_METATYPE(PromptButtons)

// The program's prompts: real boxes in a window run, none at all in a command-line run.
class TestPromptService : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void messageBoxes_data();
    void messageBoxes();
    void fileTypeQuestion();
    void fileTypeQuestionCancelled();
    void unattendedAnswers_data();
    void unattendedAnswers();
    void commandLineRunOpensNothing();
    void fakeInstallsItself();
    void busyCursorWhileAnyExists();
};

namespace { } // namespace

// QtTest runs this after each test function and each data row, also when a failed check has
// returned early, so a command-line run can't leak into the next test.
void TestPromptService::cleanup()
{
    setCommandLineRun(false);
}

void TestPromptService::messageBoxes_data()
{
    QTest::addColumn<int>("kind");
    // Icons travel as int, which needs no metatype of its own.
    QTest::addColumn<int>("icon");
    QTest::newRow("critical") << 0 << int(QMessageBox::Critical);
    QTest::newRow("warning") << 1 << int(QMessageBox::Warning);
    QTest::newRow("information") << 2 << int(QMessageBox::Information);
}

void TestPromptService::messageBoxes()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    QString title;
    QString text;
    // No QMessageBox icon has the value -1, so the last comparison fails if the callback never
    // ran.
    int shownIcon = -1;
    // The locals are captured by reference, which holds because the callback runs inside the
    // blocking call below, while they still exist.
    onModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        box->button(QMessageBox::No)->click();
    });
    const PromptButtons buttons = PromptButton::Yes | PromptButton::No;
    PromptService *service = widgetPromptService();
    // Kind 0 asks for the critical box, 1 for the warning and anything else for the information
    // box. Text and buttons are the same for the three, so only the icon should differ.
    const PromptButton answer = kind == 0 ? service->showCriticalMessage(nullptr, "Disk full", buttons)
        : kind == 1                       ? service->showWarningMessage(nullptr, "Disk full", buttons)
                                          : service->showInformationMessage(nullptr, "Disk full", buttons);
    QCOMPARE(answer, PromptButton::No);
    QCOMPARE(title, QStringLiteral("Morvane"));
    QCOMPARE(text, QStringLiteral("Disk full"));
    QCOMPARE(shownIcon, icon);
}

void TestPromptService::fileTypeQuestion()
{
    QStringList offered;
    onModal([&](QWidget *modal) {
        auto *combo = modal->findChild<QComboBox *>();
        QVERIFY(combo);
        for (int i = 0; i < combo->count(); ++i)
            offered.append(combo->itemText(i));
        // Index 2 is VCard in the list passed below.
        combo->setCurrentIndex(2);
        qobject_cast<QDialog *>(modal)->accept();
    });
    // DelimitedText is not among the offered types, so finding VCard afterwards shows that the
    // answer was written through the pointer.
    FileType chosen = FileType::DelimitedText;
    QVERIFY(widgetPromptService()->askFileExtensionType(
        nullptr, "dat", {FileType::Json, FileType::Xml, FileType::VCard}, &chosen));
    QCOMPARE(offered, (QStringList {"JSON", "XML", "vCard"}));
    QCOMPARE(chosen, FileType::VCard);
}

void TestPromptService::fileTypeQuestionCancelled()
{
    onModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    // A cancelled question returns false and must leave the caller's variable at the value it had
    // before.
    FileType chosen = FileType::Json;
    QVERIFY(!widgetPromptService()->askFileExtensionType(nullptr, "dat", outputFileTypes(), &chosen));
    QCOMPARE(chosen, FileType::Json);
}

void TestPromptService::unattendedAnswers_data()
{
    QTest::addColumn<PromptButtons>("buttons");
    QTest::addColumn<PromptButton>("answer");
    QTest::newRow("ok") << PromptButtons(PromptButton::Ok) << PromptButton::Ok;
    // Where several buttons are offered the cautious one is expected: Cancel comes before No, and
    // No before Yes.
    QTest::newRow("ok or cancel") << (PromptButton::Ok | PromptButton::Cancel) << PromptButton::Cancel;
    QTest::newRow("yes or no") << (PromptButton::Yes | PromptButton::No) << PromptButton::No;
    QTest::newRow("yes, no or cancel")
        << (PromptButton::Yes | PromptButton::No | PromptButton::Cancel) << PromptButton::Cancel;
    QTest::newRow("abort or retry") << (PromptButton::Abort | PromptButton::Retry) << PromptButton::Abort;
    // Yes alone is answered with Ok, which is not in the offered set, so a caller can't rely on
    // getting back one of its own buttons.
    QTest::newRow("yes only") << PromptButtons(PromptButton::Yes) << PromptButton::Ok;
}

void TestPromptService::unattendedAnswers()
{
    QFETCH(PromptButtons, buttons);
    QFETCH(PromptButton, answer);
    QCOMPARE(unattendedAnswer(buttons), answer);
}

void TestPromptService::commandLineRunOpensNothing()
{
    setCommandLineRun(true);
    bool opened = false;
    QTimer watcher;
    // A zero timer fires on each pass of an event loop, including the nested loop of a modal
    // dialog. A window opened by mistake is therefore noted and closed instead of blocking the
    // test.
    connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    watcher.start(0);
    QTemporaryFile log;
    QVERIFY(log.open());
    QVERIFY(openLogFile(log.fileName()));
    const PromptButton answer = widgetPromptService()->showWarningMessage(
        nullptr, "Overwrite 'out.csv'?", PromptButton::Yes | PromptButton::No);
    FileType chosen = FileType::Json;
    const bool confirmed
        = widgetPromptService()->askFileExtensionType(nullptr, "dat", outputFileTypes(), &chosen);
    // An empty optional stands for no new ceiling.
    const std::optional<double> newMaximum = widgetPromptService()->askMemoryCeiling(4.37, 4.0);
    QString text = "a.csv\nb.csv";
    const bool edited = widgetPromptService()->editText("Multi file output", &text, true, QString());
    closeLogFile();
    // One more pass through the events lets the watcher see a window that was opened without
    // blocking.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(answer, PromptButton::No);
    QVERIFY(!confirmed);
    QVERIFY(!newMaximum);
    QVERIFY(!edited);
    // The log handle has read nothing so far, so readAll() starts at the top. The warning, the
    // file type question and the text to edit each appear with a line end; the memory question
    // adds nothing.
    QCOMPARE(log.readAll(),
             QByteArray("Overwrite 'out.csv'?\nSelect a default file type for extension 'dat'.\n"
                        "a.csv\nb.csv\n"));
}

void TestPromptService::fakeInstallsItself()
{
    PromptService *before = promptService();
    {
        // The fake takes the service's place when built and gives it back when destroyed, so the
        // inner block must end before the last comparison.
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton::Cancel;
        QCOMPARE(promptService(), &prompts);
        QCOMPARE(promptService()->showInformationMessage(nullptr, "Done"), PromptButton::Cancel);
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Information);
    }
    QCOMPARE(promptService(), before);
}

void TestPromptService::busyCursorWhileAnyExists()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        BusyCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // The inner object ends at once, and its end must not take away the wait cursor that
            // the outer one still holds.
            BusyCursor inner;
        }
        // overrideCursor() is null when no override is set, so this comes before the dereference
        // below.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

MORVANE_TEST(TestPromptService)
#include "test_promptservice.moc"
