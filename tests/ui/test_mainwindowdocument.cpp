/*
 * Tests that drive real MainWindow objects through saving, opening, closing and crash recovery,
 * then check the result in the window, on disk and in the document lock. Each test builds its
 * FakePrompts before the window, because constructing a window can already ask about a recovery
 * file; the prompt object supplies the answers and records every question put to it. Actions are
 * triggered by member name, or window methods are called directly. The tests share one temporary
 * folder, the application settings and the recovery file path of the process, so settings are
 * written before each test and the recovery file is removed after it.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "document/autorecovery.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "platform/documentlock.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "testdriver.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"
#include "ui/parameters/verifyruleswidget.h"
#include "widgetprobes.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A modified window with one item, its document never saved.
void editDocument(MainWindow &window)
{
    window.scene()->addNote(QPointF(0, 0), 0);
    // Set outright, so the window counts as modified whether or not adding the note marks it.
    window.setWindowModified(true);
}

bool recoveryAutoRunOn()
{
    // Reads the recovery file into a throwaway scene, so no window is touched. autoRun starts as
    // true, which means a false answer can only come from what the file holds.
    GraphScene scene;
    QString notes;
    BatchValues batchValues;
    bool autoRun = true;
    bool later = false;
    QString errorText, infoText, locale;
    readDocument(&scene, &notes, &batchValues, autoRecoveryFilePath(), &autoRun, &errorText, &infoText,
                 &later, &locale);
    return autoRun;
}

// A document of one transform item without an input arrow, with one stored option.
void writeUnconnectedTransform(const QString &path, const QString &transform, const QString &option, int type,
                               const QString &value)
{
    // The document is written as text rather than through writeDocument, so the option value
    // reaches the reader exactly as the test gives it. The strings go in with a single arg call,
    // which does not search inserted text for further place markers. Nothing is escaped, so a
    // value must not contain quotes, "<" or "&".
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<!DOCTYPE Morvane>\n<root><meta><version value=\"82\"/>"
                              "<auto_run_on value=\"1\"/></meta><transforms>"
                              "<transform id=\"1\" name=\"%1\" pos=\"0^0\"><parameters>"
                              "<parameter type=\"%2\" name=\"%3\" value=\"%4\"/>"
                              "</parameters></transform></transforms></root>")
                   .arg(transform, QString::number(type), option, value)
                   .toUtf8());
}

// The stored text of the option of the document's only transform.
QString storedOption(const QString &path, const QString &option)
{
    GraphScene scene;
    QString notes, errorText, infoText, locale;
    BatchValues batchValues;
    bool autoRun = true;
    bool later = false;
    // A failed read and a document with any other number of transforms than one both give
    // "unreadable", so first() below is not reached on an empty list.
    if (!readDocument(&scene, &notes, &batchValues, path, &autoRun, &errorText, &infoText, &later, &locale)
        || scene.transformNodes().size() != 1)
        return QStringLiteral("unreadable");
    // The parameter belongs to the local scene's item; only its text, a copy, leaves the function.
    const Parameter *parameter = scene.transformNodes().first()->transform()->parameter(option);
    return parameter ? parameter->toDocumentText() : QStringLiteral("no option");
}

// The title as the window shows it ("[*]" as "*" or nothing) each time the title or the change
// mark changes, and whenever record is called.
class TitleRecorder : public QObject
{
public:
    explicit TitleRecorder(QWidget *window)
        : m_window(window)
    {
        // Qt drops the filter by itself when the recorder is destroyed, so a recorder declared
        // after its window needs no clean-up.
        window->installEventFilter(this);
    }

    void record()
    {
        // windowTitle() still holds the placeholder, so the mark is worked out here: "Morvane
        // v2.10.0[*]" is recorded as "Morvane v2.10.0*" while the window is modified and as
        // "Morvane v2.10.0" otherwise.
        QString shown = m_window->windowTitle();
        shown.replace(QStringLiteral("[*]"), m_window->isWindowModified() ? QStringLiteral("*") : QString());
        titles.append(shown);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Both events are needed: setWindowModified changes the mark without changing the title
        // text, so a title event alone would miss it. Qt stores the new state before sending
        // either event, so record() reads the new one.
        if (watched == m_window
            && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange))
            record();
        // False lets the event go on to the window; the recorder only watches.
        return false;
    }

    QStringList titles;

private:
    // Not owned; the window must outlive any call of record().
    QWidget *m_window;
};

// No start-up choice of a document and no first-run page: the prompts asked are the test's own,
// whichever test of the process makes the first window.
void quietStart()
{
    appSettings()->setOpenPreviousAtStart(0);
    appSettings()->setKeyValue(SettingsKey::showGettingStarted, false);
}

} // namespace

// Saving, opening, closing and the recovery copy, answered through the prompt double.
class TestMainWindowDocument : public QObject
{
    Q_OBJECT

private slots:
    // Once for the class, before any test reads a document with transform items.
    void initTestCase() { registerTestTransforms(); }

    void init()
    {
        // A failure here makes QtTest skip the test function, so no test runs without a usable
        // folder.
        QVERIFY(m_folder.isValid());
        quietStart();
    }

    // The recovery path is the same for the whole process, so a copy left by one test would be
    // there for the next. QtTest calls this after a failed test too.
    void cleanup() { removeAutoRecoveryFile(); }

    void saveAsNames_data()
    {
        // A default suffix is added only where the typed name has none: "budget" and "budget."
        // both become "budget.transform", without a doubled dot, while "budget.csv" keeps the
        // suffix the user chose.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << "budget"
                                   << "budget.transform";
        QTest::newRow("a final dot") << "budget."
                                     << "budget.transform";
        QTest::newRow("another suffix") << "budget.csv"
                                        << "budget.csv";
        QTest::newRow("the suffix") << "budget.transform"
                                    << "budget.transform";
    }

    void saveAsNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        // A folder for each row, because three of the rows save to the same "budget.transform"; in
        // m_folder the later ones would meet the file of the first.
        QTemporaryDir folder;
        FakePrompts prompts;
        MainWindow window;
        // The folder set here is where the file dialog starts, which the proposed path below
        // confirms.
        ApplicationServices::setDocumentFolder(folder.path() + QLatin1Char('/'));
        editDocument(window);
        prompts.fileAnswer = folder.filePath(typed);
        // Plain Save on a document without a path has to ask for one, so exactly one file dialog
        // is expected.
        action(window, "m_fileSaveAction")->trigger();

        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::SaveFile);
        QCOMPARE(prompts.prompts.first().text, folder.filePath(QStringLiteral("MyTransform.transform")));
        QCOMPARE(prompts.prompts.first().labels, QStringList {QStringLiteral("Morvane (*.transform)")});
        const QString path = folder.filePath(saved);
        QVERIFY(QFile::exists(path));
        QCOMPARE(window.documentPath(), path);
        QVERIFY(!window.isWindowModified());
        QVERIFY(window.isDocumentLocked());
        // The lock held by this window is reported here as well, so this shows that the lock lies
        // on the new path and not just that the window believes it holds one.
        QVERIFY(DocumentLock::isLockedElsewhere(path));
    }

    void saveAsProposesTheDocumentSuffix()
    {
        FakePrompts prompts;
        MainWindow window;
        editDocument(window);
        // saveDocument takes the path as it is, so the document really ends up with the foreign
        // suffix "TXT".
        QVERIFY(window.saveDocument(m_folder.filePath(QStringLiteral("plan.TXT"))));
        // An empty answer stands for a cancelled file dialog, which is why saveDocumentAs returns
        // false below.
        prompts.fileAnswer.clear();
        QVERIFY(!window.saveDocumentAs());
        // The suffix is replaced, not appended: "plan.TXT" is proposed as "plan.transform", in the
        // same folder.
        QCOMPARE(prompts.prompts.last().text, m_folder.filePath(QStringLiteral("plan.transform")));
    }

    void failedSaveAsChangesNothing_data()
    {
        // The messages are beginnings only, compared with startsWith; the second stops before the
        // closing quote of the path. m_folder already exists when the data functions run, so these
        // paths are the ones the test uses.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "missing/budget.transform"
                                        << "Folder '" + m_folder.filePath("missing") + "' does not exist.";
        QTest::newRow("unwritable target") << "folder.transform"
                                           << "Unable to save '" + m_folder.filePath("folder.transform");
        QTest::newRow("held by another copy")
            << "held.transform"
            << "Cannot open '" + m_folder.filePath("held.transform") + "' to write.";
    }

    void failedSaveAsChangesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        // A directory with the name of the target makes it impossible to write a file there.
        // mkpath also succeeds when the directory exists, so this works again for each row.
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("folder.transform")));
        GraphScene empty;
        QVERIFY(writeDocument(&empty, QString(), nullptr, m_folder.filePath(QStringLiteral("held.transform")),
                              true, nullptr));
        // Held until the function ends, standing for another running copy. Each row acquires it
        // again, so it has to be free when the row before is over.
        DocumentLock otherCopy;
        QVERIFY(otherCopy.acquire(m_folder.filePath(QStringLiteral("held.transform"))));

        FakePrompts prompts;
        MainWindow window;
        const QString saved = m_folder.filePath(QStringLiteral("saved.transform"));
        // Saved first and edited afterwards, so the window has a path, a lock and unsaved changes
        // that the failed Save As must all leave alone.
        QVERIFY(window.saveDocument(saved));
        editDocument(window);
        QVERIFY(prepareAutoRecoveryFolder());
        // The recovery file is put in place directly, without the window, so the check further
        // down tests only that a failed save does not remove it.
        QVERIFY(writeDocument(&empty, QString(), nullptr, autoRecoveryFilePath(), true, nullptr));
        // The bytes of the saved document, to show later that the failed save did not rewrite it.
        const QByteArray before = [&] {
            QFile file(saved);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        prompts.fileAnswer = m_folder.filePath(target);
        action(window, "m_fileSaveAsAction")->trigger();

        // The last prompt is the error; the file dialog came before it.
        QCOMPARE(prompts.prompts.last().kind, FakePrompts::Kind::Critical);
        QVERIFY2(prompts.prompts.last().text.startsWith(message), qPrintable(prompts.prompts.last().text));
        QCOMPARE(window.documentPath(), saved);
        QVERIFY(window.isWindowModified());
        QVERIFY(window.isDocumentLocked());
        QVERIFY(DocumentLock::isLockedElsewhere(saved));
        QVERIFY(QFile::exists(autoRecoveryFilePath()));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // A missing folder is reported, not created on the way.
        QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("missing"))));
    }

    void successfulSaveRemovesRecoveryCopy()
    {
        FakePrompts prompts;
        MainWindow window;
        editDocument(window);
        // Writes the copy because the window is modified and has an item; recoveryCopy() covers
        // the cases where nothing is written.
        window.saveAutoRecovery();
        QVERIFY(QFile::exists(autoRecoveryFilePath()));
        // Cancelled: the copy stays.
        action(window, "m_fileSaveAction")->trigger();
        QVERIFY(QFile::exists(autoRecoveryFilePath()));
        QVERIFY(window.isWindowModified());
        // Until here no file answer was set, which is what cancelled the first Save.
        prompts.fileAnswer = m_folder.filePath(QStringLiteral("kept.transform"));
        action(window, "m_fileSaveAction")->trigger();
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));
    }

    void saveChangesQuestion_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<int>("prompts");
        // The answer is Cancel on purpose: going on in spite of it proves that the question was
        // not asked.
        QTest::newRow("unmodified asks nothing") << false << int(PromptButton::Cancel) << true << 0;
        QTest::newRow("discard") << true << int(PromptButton::Discard) << true << 1;
        QTest::newRow("cancel") << true << int(PromptButton::Cancel) << false << 1;
        // Save for a document never saved, and the file dialog cancelled.
        QTest::newRow("save then cancelled") << true << int(PromptButton::Save) << false << 2;
    }

    void saveChangesQuestion()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(int, prompts);
        FakePrompts fake;
        fake.messageAnswer = PromptButton(answer);
        MainWindow window;
        // The mark alone decides whether to ask; the scene stays empty in each row.
        window.setWindowModified(modified);
        QCOMPARE(window.confirmSaveChanges(), goesOn);
        // For the Save row the count is two: the question, then the file dialog, whose missing
        // answer turns the whole into a refusal.
        QCOMPARE(fake.prompts.size(), prompts);
        if (prompts > 0) {
            QCOMPARE(fake.prompts.first().text, QStringLiteral("Save changes?"));
            QCOMPARE(fake.prompts.first().buttons,
                     PromptButton::Save | PromptButton::Discard | PromptButton::Cancel);
        }
    }

    void newEmptiesTheDocument()
    {
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton::Discard;
        // The text the notes dialog hands back, so triggering the notes action below gives the
        // document notes that New has to clear.
        prompts.editedText = QStringLiteral("old notes");
        MainWindow window;
        editDocument(window);
        action(window, "m_fileNotesAction")->trigger();
        QVERIFY(window.saveDocument(m_folder.filePath(QStringLiteral("old.transform"))));
        // Edited again after the save, so that there are changes to discard and a recovery copy to
        // write.
        editDocument(window);
        window.saveAutoRecovery();
        QVERIFY(QFile::exists(autoRecoveryFilePath()));

        // The question about unsaved changes is answered with Discard, so the old document on disk
        // is not rewritten.
        action(window, "m_fileNewAction")->trigger();

        QVERIFY(window.scene()->nodes().isEmpty());
        QVERIFY(window.documentPath().isEmpty());
        QVERIFY(window.notes().isEmpty());
        QVERIFY(!window.isWindowModified());
        QVERIFY(!window.isDocumentLocked());
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));
        // The raw title, with the placeholder still in it and no document name before the program
        // name.
        QCOMPARE(window.windowTitle(), QStringLiteral("Morvane v2.10.0[*]"));
    }

    void notesMarkOnlyChanges()
    {
        FakePrompts prompts;
        MainWindow window;
        // The dialog returns the empty text the document already has, so accepting it must not
        // count as a change.
        prompts.editedText = QString();
        action(window, "m_fileNotesAction")->trigger();
        QVERIFY(!window.isWindowModified());
        prompts.editedText = QStringLiteral("Monthly figures");
        action(window, "m_fileNotesAction")->trigger();
        QVERIFY(window.isWindowModified());
        QCOMPARE(window.notes(), QStringLiteral("Monthly figures"));
        QCOMPARE(prompts.prompts.last().helpTopic, QStringLiteral("Comments"));
    }

    void documentHeldByAnotherCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel abandons the open") << int(PromptButton::Cancel);
        QTest::newRow("ok opens without a lock") << int(PromptButton::Ok);
    }

    void documentHeldByAnotherCopy()
    {
        QFETCH(int, answer);
        const QString path = m_folder.filePath(QStringLiteral("shared.transform"));
        GraphScene empty;
        QVERIFY(writeDocument(&empty, QStringLiteral("shared"), nullptr, path, true, nullptr));
        // A second lock object in this process plays the other copy and keeps the file locked for
        // the whole test.
        DocumentLock otherCopy;
        QVERIFY(otherCopy.acquire(path));
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        MainWindow window;
        QCOMPARE(window.loadDocument(path), answer == int(PromptButton::Ok));
        QVERIFY(prompts.prompts.first().text.startsWith("Cannot open '" + path + "' to write."));
        // After Ok the window takes the path over although it holds no lock, so it has a document
        // path and isDocumentLocked() is false at the same time.
        QCOMPARE(window.documentPath().isEmpty(), answer != int(PromptButton::Ok));
        QVERIFY(!window.isDocumentLocked());
    }

    void failedReadKeepsDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("malformed") << "broken.transform" << QByteArray("<transform><meta");
        // It begins as a proper document and breaks off inside a transform tag, so the reader
        // meets the error only after the version and the start of the item list.
        QTest::newRow("truncated") << "truncated.transform"
                                   << QByteArray("<!DOCTYPE Morvane>\n<root><meta><version value=\"82\"/>"
                                                 "</meta><transforms><transform id=\"1\" name=\"If\"");
        // Empty content is the signal to the test not to create the file at all.
        QTest::newRow("missing") << "missing.transform" << QByteArray();
    }

    void failedReadKeepsDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_folder.filePath(name);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        FakePrompts prompts;
        prompts.editedText = QStringLiteral("kept notes");
        MainWindow window;
        editDocument(window);
        // Notes, one item and a path are all in place before the failing load, so each can be
        // checked for survival.
        action(window, "m_fileNotesAction")->trigger();
        const QString saved = m_folder.filePath(QStringLiteral("kept.transform"));
        QVERIFY(window.saveDocument(saved));

        QVERIFY(!window.isWindowModified());

        QVERIFY(!window.loadDocument(path));

        QCOMPARE(prompts.prompts.last().kind, FakePrompts::Kind::Critical);
        QVERIFY(!window.isWindowModified());
        // A question more or less would show here: the window must still count as unmodified after
        // the failed load, so confirmSaveChanges() goes on silently.
        const int asked = prompts.prompts.size();
        QVERIFY(window.confirmSaveChanges());
        QCOMPARE(prompts.prompts.size(), asked);
        QCOMPARE(window.documentPath(), saved);
        QCOMPARE(window.notes(), QStringLiteral("kept notes"));
        QCOMPARE(window.scene()->nodes().size(), 1);
        // Path, notes and items survive the failed load, but the lock taken when saving does not:
        // afterwards the window holds none, neither on its own document nor on the one it could
        // not read.
        QVERIFY(!window.isDocumentLocked());
        QVERIFY(!DocumentLock::isLockedElsewhere(path));
        // Trying to open a missing file must not leave an empty one behind.
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    // The pane shows what the document holds of an item without an input, and what the user
    // changes there is what the next save writes.
    void editsOfAnItemWithoutInputAreSaved_data()
    {
        // Each row gives the stored text and the text expected after one edit in the pane. In the
        // Sort row the sign carries the order, so turning the second level ascending changes
        // "4^-8" to "4^8". In the Verify row only the sixth field changes, from 0 to 1; the other
        // rule stays as it was.
        QTest::addColumn<QString>("transform");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("If: THEN typed into")
            << "If"
            << "If" << int(ParameterType::IfConditions) << "*StartIf*^1^4^10^*EndIf*^big^small"
            << "*StartIf*^1^4^10^*EndIf*^bigx^small";
        QTest::newRow("Sort: a level turned ascending")
            << "Sort"
            << "Columns" << int(ParameterType::SortColumns) << "4^-8"
            << "4^8";
        // One dataset rule, unticked, and a ticked rule of column 2.
        QTest::newRow("Verify: a dataset rule ticked")
            << "Verify"
            << "Rules" << int(ParameterType::VerifyRules) << "1^4^0^^1^0^2^0^1^4^0^^1^1"
            << "1^4^0^^1^1^2^0^1^4^0^^1^1";
    }

    void editsOfAnItemWithoutInputAreSaved()
    {
        QFETCH(QString, transform);
        QFETCH(QString, option);
        QFETCH(int, type);
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        const QString path = m_folder.filePath(QStringLiteral("unconnected.transform"));
        writeUnconnectedTransform(path, transform, option, type, stored);
        FakePrompts prompts;
        MainWindow window;
        // The window is really shown, since the test works on the widgets of the pane as a user
        // would.
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.loadDocument(path));
        QCOMPARE(window.scene()->transformNodes().size(), 1);
        // Selecting the item is what brings its options into the pane. The widget may appear only
        // after events have run, hence the waiting checks below.
        window.scene()->transformNodes().first()->setSelected(true);

        if (transform == QLatin1String("If")) {
            QLineEdit *then = nullptr;
            QTRY_VERIFY(window.findChild<IfTableWidget *>());
            // The field is found by its text, "big", which occurs once in the stored option; its
            // place among the other line edits does not matter.
            for (QLineEdit *edit : window.findChild<IfTableWidget *>()->findChildren<QLineEdit *>()) {
                if (edit->text() == QLatin1String("big"))
                    then = edit;
            }
            QVERIFY(then);
            // The key lands after the text already there, so "big" becomes "bigx".
            QTest::keyClicks(then, QStringLiteral("x"));
        } else if (transform == QLatin1String("Sort")) {
            QTRY_VERIFY(window.findChild<SortColumnsTableWidget *>());
            auto *table = window.findChild<SortColumnsTableWidget *>();
            // Checked before the edit: the stored levels must have reached the table although no
            // input supplies any columns.
            QCOMPARE(table->levels(), (QList<int> {4, -8}));
            // Row 1 is the second level, the one stored as -8, and column 1 holds its order.
            auto *order = qobject_cast<QComboBox *>(table->cellWidget(1, 1));
            QVERIFY(order);
            order->setCurrentIndex(0);
        } else {
            QTRY_VERIFY(window.findChild<VerifyRulesWidget *>());
            QTreeWidgetItem *datasetRules = window.findChild<VerifyRulesWidget *>()->topLevelItem(0);
            QVERIFY(datasetRules && datasetRules->childCount() > 0);
            // Sets the check state from code, which sends the same item change signal as a click.
            datasetRules->child(0)->setCheckState(0, Qt::Checked);
        }
        // The edit has to reach the window before saving; otherwise the file could be written
        // without it.
        QVERIFY(window.isWindowModified());
        action(window, "m_fileSaveAction")->trigger();

        QVERIFY(!window.isWindowModified());
        // Both texts are read into a parameter and the values compared, so a different spelling of
        // the same value does not fail the test. 82 is the version the hand-written document
        // declares.
        const auto value = [type](const QString &text) {
            Parameter parameter(ParameterType(type), QStringLiteral("P"), QStringLiteral("P"), nullptr);
            parameter.setPendingDocumentText(text, 82);
            return parameter.value();
        };
        QCOMPARE(value(storedOption(path, option)), value(saved));
    }

    // While a document opens and runs, the title names it and shows no change: never the
    // document it replaces, never "*".
    void titleWhileOpening()
    {
        const QString input = m_folder.filePath(QStringLiteral("title.csv"));
        QVERIFY(writeFile(input, "a,b\n1,2\n"));
        const QString opened = m_folder.filePath(QStringLiteral("opened.transform"));
        {
            // The scope ends the scene that wrote the file before any window opens it.
            GraphScene scene;
            scene.addItem(new InputNode(FileType::DelimitedText, input, QString(), QStringLiteral("in")));
            QVERIFY(writeDocument(&scene, QString(), nullptr, opened, true, nullptr));
        }
        FakePrompts prompts;
        MainWindow window;
        editDocument(window);
        // The window needs a named document first, or a title left over from it could not be told
        // apart.
        QVERIFY(window.saveDocument(m_folder.filePath(QStringLiteral("earlier.transform"))));
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("earlier.transform - ")));

        // Created after the save, so the titles of the earlier document's own saving are not
        // recorded.
        TitleRecorder recorder(&window);
        // Log messages serve as extra sampling points: they catch the title during the load and
        // the run, when it may be wrong without any title event.
        connect(window.scene(), &GraphScene::showLogMessage, &recorder, &TitleRecorder::record);
        prompts.fileAnswer = opened;
        action(window, "m_fileOpenAction")->trigger();

        QCOMPARE(window.documentPath(), opened);
        // The input is already up to date when trigger() returns, so the recorded titles cover the
        // run as well as the load.
        QCOMPARE(window.scene()->inputNodes().first()->status(), NodeStatus::UpToDate);
        QVERIFY(!recorder.titles.isEmpty());
        bool named = false;
        for (const QString &title : qAsConst(recorder.titles)) {
            QVERIFY2(!title.contains(QLatin1Char('*')), qPrintable(title));
            // Once the new name has appeared, each later title must keep it. A title without the
            // name followed by "opened.transform - " passes; the reverse order fails.
            named = named || title.startsWith(QStringLiteral("opened.transform - "));
            QVERIFY2(!named || title.startsWith(QStringLiteral("opened.transform - ")), qPrintable(title));
        }
        // Without this, a list in which the name never appears would pass the loop.
        QVERIFY(named);
        QVERIFY(!window.isWindowModified());
    }

    void openingTheRecoveryCopy()
    {
        GraphScene scene;
        // An output item gives the Auto Run question something to ask about. The scene owns the
        // item once it is added.
        scene.addItem(new OutputNode(FileType::DelimitedText, m_folder.filePath(QStringLiteral("out.csv")),
                                     QString(), QStringLiteral("out")));
        QVERIFY(prepareAutoRecoveryFolder());
        QVERIFY(writeDocument(&scene, QString(), nullptr, autoRecoveryFilePath(), true, nullptr));
        // Has to be set before loading, since it is what makes opening ask whether Auto Run should
        // be turned off.
        appSettings()->setOpenAutoRun(int(AutoRunOnOpen::PromptToDisableAutoRun));
        FakePrompts prompts;
        prompts.outputsAnswer = false;
        MainWindow window;
        QVERIFY(window.loadDocument(autoRecoveryFilePath()));
        // A recovered document opens as one never saved: no path, no lock, marked modified. Saving
        // it therefore asks for a name and does not write back to the recovery file.
        QVERIFY(window.documentPath().isEmpty());
        QVERIFY(window.isWindowModified());
        QVERIFY(!window.isDocumentLocked());
        // The question names the document, not the hidden file it was recovered from.
        QCOMPARE(prompts.prompts.last().kind, FakePrompts::Kind::DisableAutoRun);
        QCOMPARE(prompts.prompts.last().text, QStringLiteral("Recovered document"));
    }

    // Each copy keeps a recovery file of its own: the file of one that was killed is offered at the
    // next start while another copy runs on. An offer declined is not made again.
    void recoveryForEachCopy()
    {
        const QString folder = QFileInfo(autoRecoveryFilePath()).path();
        // Files left in the folder by earlier runs would upset the counts below, so it is emptied
        // before and after. The process's own file goes through removeAutoRecoveryFile first.
        const auto clearFolder = [&folder] {
            removeAutoRecoveryFile();
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + QLatin1Char('/') + name);
        };
        clearFolder();
        QProcessEnvironment extra;
        // The driver processes get the data folder of this process, so their recovery files land
        // where this test looks.
        extra.insert(QStringLiteral("XDG_DATA_HOME"), qEnvironmentVariable("XDG_DATA_HOME"));
        std::unique_ptr<RunningTestDriver> copies[2];
        for (auto &copy : copies) {
            // The first copy protects a saved document, the second one never saved.
            QProcessEnvironment environment = extra;
            // The environment is copied anew in each round, so the document path given to the
            // first driver does not reach the second.
            if (&copy == &copies[0])
                environment.insert(QStringLiteral("MORVANE_DRIVER_PATH"),
                                   m_folder.filePath("orders.transform"));
            copy = startTestDriver(QStringLiteral("recovery-edit"), {}, environment);
            QVERIFY(copy);
            // The driver prints this line about its recovery file; killing it earlier could leave
            // nothing to recover.
            QVERIFY2(copy->waitForLine(QStringLiteral("recovery: ")), qPrintable(copy->output));
        }
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.transform")}).size(), 2);
        // Killed, not closed, because an orderly exit could remove the file. Waiting for the end
        // matters too: only the file of a copy that no longer runs is offered.
        copies[0]->process.kill();
        QVERIFY(copies[0]->process.waitForFinished());

        // Picks the recovery offers out of all recorded prompts, so other questions do not change
        // the counts.
        const auto offers = [](const FakePrompts &prompts) {
            QStringList texts;
            for (const FakePrompts::Prompt &prompt : prompts.prompts) {
                if (prompt.text.startsWith(QStringLiteral("An automatic recovery file of ")))
                    texts.append(prompt.text);
            }
            return texts;
        };
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton::Cancel;
        {
            // The offer is made while the window is constructed, so it can be checked straight
            // away. Only one comes, although two files exist, because the second driver is still
            // running.
            MainWindow window;
            // Each question names what it would bring back.
            QCOMPARE(offers(prompts).size(), 1);
            QVERIFY2(offers(prompts).at(0).startsWith(QStringLiteral(
                         "An automatic recovery file of 'orders.transform' (1 item) was created ")),
                     qPrintable(offers(prompts).at(0)));
            QVERIFY(window.scene()->nodes().isEmpty());
        }
        // Declined, the file is gone: the next start, while the other copy still runs, asks nothing.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.transform")}).size(), 1);
        // The list keeps growing otherwise, and the offer declined above would be counted again.
        prompts.prompts.clear();
        {
            MainWindow window;
            QCOMPARE(offers(prompts), QStringList());
        }

        // With its process gone, the second file is now left over as well and can be offered.
        copies[1]->process.kill();
        QVERIFY(copies[1]->process.waitForFinished());
        prompts.prompts.clear();
        prompts.messageAnswer = PromptButton::Ok;
        MainWindow window;
        QCOMPARE(offers(prompts).size(), 1);
        QVERIFY2(offers(prompts).at(0).startsWith(QStringLiteral(
                     "An automatic recovery file of an unsaved document (1 item) was created ")),
                 qPrintable(offers(prompts).at(0)));
        // Accepted, the one item is back, in a document without a path that still counts as
        // unsaved.
        QCOMPARE(window.scene()->nodes().size(), 1);
        QVERIFY(window.documentPath().isEmpty());
        QVERIFY(window.isWindowModified());
        // The copy opened is this copy's now, and goes once it is saved.
        QVERIFY(orphanedAutoRecoveryFiles().isEmpty());
        prompts.fileAnswer = m_folder.filePath(QStringLiteral("recovered.transform"));
        action(window, "m_fileSaveAsAction")->trigger();
        QCOMPARE(window.documentPath(), prompts.fileAnswer);
        const QStringList left = QDir(folder).entryList({QStringLiteral("*.transform")});
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ') + " own " + autoRecoveryFilePath()));
        clearFolder();
    }

    // The windows of one copy share its recovery file: it goes only with the document it protects,
    // whatever another window saves, replaces or closes.
    void recoveryCopyStaysWithItsDocument_data()
    {
        // Holds "close" or the member name of an action to trigger. The other copy here is a
        // second window in this process, not a second process.
        QTest::addColumn<QString>("otherCopy");
        QTest::addColumn<bool>("recovered");
        QTest::newRow("another copy closes") << "close" << false;
        QTest::newRow("another copy starts a new document") << "m_fileNewAction" << false;
        QTest::newRow("another copy saves") << "m_fileSaveAsAction" << false;
        QTest::newRow("another copy closes, this one recovered") << "close" << true;
    }

    void recoveryCopyStaysWithItsDocument()
    {
        QFETCH(QString, otherCopy);
        QFETCH(bool, recovered);
        FakePrompts prompts;
        // Discard answers the question asked when the protecting window is closed at the end.
        prompts.messageAnswer = PromptButton::Discard;
        prompts.fileAnswer = m_folder.filePath(QStringLiteral("other.transform"));
        MainWindow protecting;
        // A window can come to own the recovery file in two ways, by opening it or by writing it;
        // the last row takes the first way.
        if (recovered) {
            GraphScene scene;
            scene.addNote(QPointF(0, 0), 0);
            QVERIFY(prepareAutoRecoveryFolder());
            QVERIFY(writeDocument(&scene, QString(), nullptr, autoRecoveryFilePath(), true, nullptr));
            QVERIFY(protecting.loadDocument(autoRecoveryFilePath()));
        } else {
            editDocument(protecting);
            protecting.saveAutoRecovery();
        }
        QVERIFY(QFile::exists(autoRecoveryFilePath()));
        {
            // The other window is also destroyed at the end of this block, so its destruction must
            // leave the file alone too.
            MainWindow other;
            if (otherCopy == QLatin1String("close")) {
                // Sent directly, the event is handled before sendEvent returns, and its accepted
                // flag tells whether the window agreed to close.
                QCloseEvent event;
                QApplication::sendEvent(&other, &event);
                QVERIFY(event.isAccepted());
            } else {
                action(other, qPrintable(otherCopy))->trigger();
            }
        }
        QVERIFY(QFile::exists(autoRecoveryFilePath()));

        // Changes discarded on closing: the copy goes.
        QCloseEvent event;
        QApplication::sendEvent(&protecting, &event);
        QVERIFY(event.isAccepted());
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));
    }

    void closing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("refused") << int(PromptButton::Cancel) << false;
        QTest::newRow("discarded") << int(PromptButton::Discard) << true;
    }

    void closing()
    {
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        Settings *settings = appSettings();
        // Both settings are cleared first, so finding them afterwards shows that this very close
        // wrote them.
        settings->remove(QStringLiteral("geometry"));
        settings->setPreviousPath(QString());
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        MainWindow window;
        const QString path = m_folder.filePath(QStringLiteral("closed.transform"));
        QVERIFY(window.saveDocument(path));
        editDocument(window);
        window.saveAutoRecovery();

        QCloseEvent event;
        QApplication::sendEvent(&window, &event);

        // All four results turn on the same answer. A refused close keeps the recovery copy and
        // stores nothing; an accepted one removes the copy and stores the geometry and the path.
        // The previous path stays empty when refused, so saving alone does not set it.
        QCOMPARE(event.isAccepted(), accepted);
        QCOMPARE(QFile::exists(autoRecoveryFilePath()), !accepted);
        QCOMPARE(settings->contains(QStringLiteral("geometry")), accepted);
        QCOMPARE(settings->previousPath(), accepted ? path : QString());
    }

    void recoveryCopy()
    {
        FakePrompts prompts;
        MainWindow window;
        // Two cases that write nothing: an untouched empty window here, and a document with an
        // item but without changes below.
        window.saveAutoRecovery();
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));
        window.scene()->addNote(QPointF(0, 0), 0);
        window.setWindowModified(false);
        window.saveAutoRecovery();
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));

        window.setWindowModified(true);
        window.saveAutoRecovery();
        QFile file(autoRecoveryFilePath());
        QVERIFY(file.exists());
        // Masks out everything but the rights of group and others and expects nothing left, so
        // only the owner can read or write the copy.
        QCOMPARE(file.permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // An ordinary copy keeps Auto Run as the document has it, in contrast to the copy before a
        // forced exit at the end.
        QVERIFY(recoveryAutoRunOn());

        // Within the minute nothing is written again; after it, the copy is refreshed.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file is backdated instead of waiting. At 30 seconds old it is still within the
        // minute, so the next call must leave its time as it is.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-30);
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        window.saveAutoRecovery();
        // Compared in whole seconds, since a file system may store times more coarsely than
        // QDateTime.
        QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        // 30 and 31 seconds make the file 61 seconds old, just past the limit.
        QVERIFY(file.setFileTime(old.addSecs(-31), QFileDevice::FileModificationTime));
        file.close();
        window.saveAutoRecovery();
        // Without a rewrite the time would still be 31 seconds before old, so being later than old
        // proves the refresh.
        QVERIFY(QFileInfo(autoRecoveryFilePath()).lastModified() > old);

        // Before a forced exit the copy is written with Auto Run off.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Again only 30 seconds old, an age at which saveAutoRecovery() would skip writing. The
        // call before exit must write regardless, and Auto Run read back as off shows that it did.
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        window.saveAutoRecoveryBeforeExit();
        QVERIFY(!recoveryAutoRunOn());
    }

private:
    // Shared by all tests and removed with the test object, so files stay from one test to the
    // next. No test may create "missing" or "missing.transform" in it, as two tests rely on their
    // absence.
    QTemporaryDir m_folder;
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included here,
// after the class.
MORVANE_TEST(TestMainWindowDocument)
#include "test_mainwindowdocument.moc"
