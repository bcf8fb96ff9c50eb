#include "ui/mainwindow/mainwindow.h"

#include "document/autorecovery.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "platform/documentlock.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QAction *action(const MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

// A modified window with one item, its document never saved.
void editDocument(MainWindow &window)
{
    window.scene()->addNote(QPointF(0, 0), 0);
    window.setWindowModified(true);
}

bool recoveryAutoRunOn()
{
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

// No start-up choice of a document: the prompts asked are the test's own.
void quietStart()
{
    appSettings()->setOpenPreviousAtStart(0);
}

} // namespace

// Saving, opening, closing and the recovery copy, answered through the prompt double.
class TestMainWindowDocument : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_folder.isValid()); }

    void cleanup() { removeAutoRecoveryFile(); }

    void saveAsNames_data()
    {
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
        QTemporaryDir folder;
        FakePrompts prompts;
        MainWindow window;
        ApplicationServices::setDocumentFolder(folder.path() + QLatin1Char('/'));
        editDocument(window);
        prompts.fileAnswer = folder.filePath(typed);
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
        QVERIFY(DocumentLock::isLockedElsewhere(path));
    }

    void saveAsProposesTheDocumentSuffix()
    {
        FakePrompts prompts;
        MainWindow window;
        editDocument(window);
        QVERIFY(window.saveDocument(m_folder.filePath(QStringLiteral("plan.TXT"))));
        prompts.fileAnswer.clear();
        QVERIFY(!window.saveDocumentAs());
        QCOMPARE(prompts.prompts.last().text, m_folder.filePath(QStringLiteral("plan.transform")));
    }

    void failedSaveAsChangesNothing_data()
    {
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
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("folder.transform")));
        GraphScene empty;
        QVERIFY(writeDocument(&empty, QString(), nullptr, m_folder.filePath(QStringLiteral("held.transform")),
                              true, nullptr));
        DocumentLock otherCopy;
        QVERIFY(otherCopy.acquire(m_folder.filePath(QStringLiteral("held.transform"))));

        FakePrompts prompts;
        MainWindow window;
        const QString saved = m_folder.filePath(QStringLiteral("saved.transform"));
        QVERIFY(window.saveDocument(saved));
        editDocument(window);
        QVERIFY(prepareAutoRecoveryFolder());
        QVERIFY(writeDocument(&empty, QString(), nullptr, autoRecoveryFilePath(), true, nullptr));
        const QByteArray before = [&] {
            QFile file(saved);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        prompts.fileAnswer = m_folder.filePath(target);
        action(window, "m_fileSaveAsAction")->trigger();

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
        QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("missing"))));
    }

    void successfulSaveRemovesRecoveryCopy()
    {
        FakePrompts prompts;
        MainWindow window;
        editDocument(window);
        window.saveAutoRecovery();
        QVERIFY(QFile::exists(autoRecoveryFilePath()));
        // Cancelled: the copy stays.
        action(window, "m_fileSaveAction")->trigger();
        QVERIFY(QFile::exists(autoRecoveryFilePath()));
        QVERIFY(window.isWindowModified());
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
        quietStart();
        FakePrompts fake;
        fake.messageAnswer = PromptButton(answer);
        MainWindow window;
        window.setWindowModified(modified);
        QCOMPARE(window.confirmSaveChanges(), goesOn);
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
        prompts.editedText = QStringLiteral("old notes");
        MainWindow window;
        editDocument(window);
        action(window, "m_fileNotesAction")->trigger();
        QVERIFY(window.saveDocument(m_folder.filePath(QStringLiteral("old.transform"))));
        editDocument(window);
        window.saveAutoRecovery();
        QVERIFY(QFile::exists(autoRecoveryFilePath()));

        action(window, "m_fileNewAction")->trigger();

        QVERIFY(window.scene()->nodes().isEmpty());
        QVERIFY(window.documentPath().isEmpty());
        QVERIFY(window.notes().isEmpty());
        QVERIFY(!window.isWindowModified());
        QVERIFY(!window.isDocumentLocked());
        QVERIFY(!QFile::exists(autoRecoveryFilePath()));
        QCOMPARE(window.windowTitle(), QStringLiteral("Morvane v2.10.0[*]"));
    }

    void notesMarkOnlyChanges()
    {
        FakePrompts prompts;
        MainWindow window;
        prompts.editedText = QString();
        action(window, "m_fileNotesAction")->trigger();
        QVERIFY(!window.isWindowModified());
        prompts.editedText = QStringLiteral("Monthly figures");
        action(window, "m_fileNotesAction")->trigger();
        QVERIFY(window.isWindowModified());
        QCOMPARE(window.notes(), QStringLiteral("Monthly figures"));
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
        DocumentLock otherCopy;
        QVERIFY(otherCopy.acquire(path));
        quietStart();
        FakePrompts prompts;
        prompts.messageAnswer = PromptButton(answer);
        MainWindow window;
        QCOMPARE(window.loadDocument(path), answer == int(PromptButton::Ok));
        QVERIFY(prompts.prompts.first().text.startsWith("Cannot open '" + path + "' to write."));
        QCOMPARE(window.documentPath().isEmpty(), answer != int(PromptButton::Ok));
        QVERIFY(!window.isDocumentLocked());
    }

    void failedReadKeepsDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("malformed") << "broken.transform" << QByteArray("<transform><meta");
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
        action(window, "m_fileNotesAction")->trigger();
        const QString saved = m_folder.filePath(QStringLiteral("kept.transform"));
        QVERIFY(window.saveDocument(saved));

        QVERIFY(!window.loadDocument(path));

        QCOMPARE(prompts.prompts.last().kind, FakePrompts::Kind::Critical);
        QCOMPARE(window.documentPath(), saved);
        QCOMPARE(window.notes(), QStringLiteral("kept notes"));
        QCOMPARE(window.scene()->nodes().size(), 1);
        QVERIFY(!window.isDocumentLocked());
        QVERIFY(!DocumentLock::isLockedElsewhere(path));
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    void openingTheRecoveryCopy()
    {
        GraphScene scene;
        scene.addNote(QPointF(0, 0), 0);
        QVERIFY(prepareAutoRecoveryFolder());
        QVERIFY(writeDocument(&scene, QString(), nullptr, autoRecoveryFilePath(), true, nullptr));
        FakePrompts prompts;
        MainWindow window;
        QVERIFY(window.loadDocument(autoRecoveryFilePath()));
        QVERIFY(window.documentPath().isEmpty());
        QVERIFY(window.isWindowModified());
        QVERIFY(!window.isDocumentLocked());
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

        QCOMPARE(event.isAccepted(), accepted);
        QCOMPARE(QFile::exists(autoRecoveryFilePath()), !accepted);
        QCOMPARE(settings->contains(QStringLiteral("geometry")), accepted);
        QCOMPARE(settings->previousPath(), accepted ? path : QString());
    }

    void recoveryCopy()
    {
        FakePrompts prompts;
        MainWindow window;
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
        QCOMPARE(file.permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(recoveryAutoRunOn());

        // Within the minute nothing is written again; after it, the copy is refreshed.
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QDateTime old = QDateTime::currentDateTime().addSecs(-30);
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        window.saveAutoRecovery();
        QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QVERIFY(file.setFileTime(old.addSecs(-31), QFileDevice::FileModificationTime));
        file.close();
        window.saveAutoRecovery();
        QVERIFY(QFileInfo(autoRecoveryFilePath()).lastModified() > old);

        // Before a forced exit the copy is written with Auto Run off.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        window.saveAutoRecoveryBeforeExit();
        QVERIFY(!recoveryAutoRunOn());
    }

private:
    QTemporaryDir m_folder;
};

MORVANE_TEST(TestMainWindowDocument)
#include "test_mainwindowdocument.moc"
