/*
 * Builds and destroys main windows to check what depends on their lifetime: the global lookups,
 * the one-time welcome, and the settings read at the start and written back at the end. The
 * windows are held by smart pointers so that a test can destroy one and then look at the result.
 * The settings are shared, so a test that depends on a stored key sets or removes it before
 * creating its window.
 */
#include "fakeprompts.h"
#include "ui/mainwindow/mainwindow.h"

#include "services/applicationservices.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "testregistry.h"
#include "ui/appaccess.h"

#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

// The main window's place in the program: found by class, serving the lower layers, and keeping
// its folders and pane widths in the store.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void foundByClassWhileItExists()
    {
        QVERIFY(!mainWindow());
        QVERIFY(!shellServices());
        QWidget other;
        // Plain windows are shown before and after the main window is made, so a lookup that took
        // the first or the last top-level widget would fail.
        other.show();
        auto window = std::make_unique<MainWindow>();
        QWidget later;
        later.show();
        QCOMPARE(mainWindow(), window.get());
        // QCOMPARE needs equal types, and the cast yields the address of the ShellServices part of
        // the window.
        QCOMPARE(shellServices(), static_cast<ShellServices *>(window.get()));
        QVERIFY(isAutoRunOn());
        QVERIFY(currentDocumentPath().isEmpty());
        window.reset();
        QVERIFY(!mainWindow());
        QVERIFY(!shellServices());
    }

    void gettingStartedOnlyOnce()
    {
        FakePrompts prompts;
        Settings *settings = appSettings();
        settings->remove(QStringLiteral("show_getting_started"));
        // Counts welcomes alone, so other prompts do not affect the result.
        auto welcomes = [&prompts] {
            return std::count_if(prompts.prompts.cbegin(), prompts.prompts.cend(), [](const auto &prompt) {
                return prompt.kind == FakePrompts::Kind::GettingStarted;
            });
        };
        // The window lives for this statement only, so the welcome has to appear while it is
        // created or destroyed.
        std::make_unique<MainWindow>().reset();
        QCOMPARE(welcomes(), 1);
        QCOMPARE(settings->value(QStringLiteral("show_getting_started")).toBool(), false);
        std::make_unique<MainWindow>().reset();
        QCOMPARE(welcomes(), 1);
    }

    void foldersComeFromStoreAndGoBack()
    {
        QTemporaryDir documents;
        QTemporaryDir inputs;
        QVERIFY(documents.isValid() && inputs.isValid());
        Settings *settings = appSettings();
        settings->setValue(QStringLiteral("last_doc_dir"), documents.path() + QLatin1Char('/'));
        // Without a stored value the input folder must fall back to the user's documents folder,
        // checked below.
        settings->remove(QStringLiteral("last_data_dir"));
        const int sessions = settings->sessions();

        auto window = std::make_unique<MainWindow>();
        QCOMPARE(ApplicationServices::documentFolder(), documents.path() + QLatin1Char('/'));
        QCOMPARE(ApplicationServices::inputFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/'));
        // Given a file path, the setter must keep the folder alone: "in.csv" is dropped and the
        // trailing slash stays.
        ApplicationServices::setInputFolder(inputs.filePath(QStringLiteral("in.csv")));
        // The empty document hides the item pane, which keeps its stored width.
        const QList<int> sizes = window->hSplitter()->sizes();
        window.reset();

        QCOMPARE(settings->value(QStringLiteral("last_data_dir")).toString(),
                 inputs.path() + QLatin1Char('/'));
        QCOMPARE(settings->value(QStringLiteral("last_doc_dir")).toString(),
                 documents.path() + QLatin1Char('/'));
        QCOMPARE(settings->sessions(), sessions + 1);
        // QSplitter reports 0 for a hidden pane, so the third width cannot be taken from sizes.
        QCOMPARE(settings->splitterWidths(), (QList<int> {sizes.at(0), sizes.at(1), 300}));
    }
};

MORVANE_TEST(TestMainWindow)
#include "test_mainwindow.moc"
