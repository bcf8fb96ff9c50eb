#include "app/application.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "testdriver.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The value of a "name: value" line of the driver's output.
QString probed(const QString &output, const QString &name)
{
    const QString prefix = name + QStringLiteral(": ");
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QStringLiteral("<none>");
}

} // namespace

// Start-up and the end of the program.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void closingMainWindowEndsWithZero()
    {
        const TestDriverRun run = runTestDriver(QStringLiteral("close"));
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        // The window's destructor ran while the store was still open.
        QVERIFY2(run.settingsText.contains(QStringLiteral("sessions=1")), qPrintable(run.settingsText));
        QVERIFY2(run.settingsText.contains(QStringLiteral("last_doc_dir=")), qPrintable(run.settingsText));
    }

    // A leak of our own fails the run that made it, even with the platform's own allocations left
    // out of the report; a command-line run, which ends through exit(), as much as a window run.
    void leakFailsTheRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("window run") << QStringList();
        QTest::newRow("command-line run") << QStringList {"-cli", "DOC"};
    }

    void leakFailsTheRun()
    {
#ifndef __SANITIZE_ADDRESS__
        QSKIP("Leaks are detected only in the sanitizer build.");
#endif
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const TestDriverRun run
            = runTestDriver(QStringLiteral("leak"), withEmptyDocument(arguments, folder.path()));
        QVERIFY2(run.finished, qPrintable(run.output));
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.output.contains(QStringLiteral("LeakSanitizer: detected memory leaks")),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("driver/main.cpp")), qPrintable(run.output));
    }

    // An output that runs out of memory while its stream is flushed, and again while the stream
    // would be unwound, ends the run through the fatal path with its exit status, and leaves the
    // file it would have replaced as it was.
    void writerOutOfMemoryTakesTheFatalPath()
    {
        QTemporaryDir folder;
        const QString in = folder.filePath(QStringLiteral("in.csv"));
        const QString out = folder.filePath(QStringLiteral("out.csv"));
        const QString doc = folder.filePath(QStringLiteral("write.transform"));
        const QList<QPair<QString, QByteArray>> files {{in, "a,b\n1,2\n"}, {out, "kept\n"}};
        for (const auto &[path, bytes] : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        {
            GraphScene scene;
            auto *input = new InputNode(FileType::DelimitedText, in, QString(), QStringLiteral("in"));
            auto *output = new OutputNode(FileType::DelimitedText, out, QString(), QStringLiteral("out"));
            output->setEncoding(QStringLiteral("x-morvane-out-of-memory"));
            output->setPos(240, 0);
            scene.addItem(input);
            scene.addItem(output);
            scene.addItem(new Connection(input, output));
            QVERIFY(writeDocument(&scene, QString(), nullptr, doc, true, nullptr));
        }

        const TestDriverRun run = runTestDriver(QStringLiteral("writer-out-of-memory"), {"-cli", doc});
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.output.contains(QStringLiteral("exception: std::bad_alloc")), qPrintable(run.output));
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("kept\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList {"in.csv", "out.csv", "write.transform"}));
    }

    // A headless run writes its report on standard error and nothing else: the toolkit's notices
    // about windows that no one sees stay out of it, so that what it prints is what its log holds.
    void commandLineStandardErrorHoldsOnlyTheReport()
    {
        QTemporaryDir folder;
        const QString in = folder.filePath(QStringLiteral("in.csv"));
        const QString out = folder.filePath(QStringLiteral("out.csv"));
        const QString doc = folder.filePath(QStringLiteral("report.transform"));
        const QString log = folder.filePath(QStringLiteral("report.log"));
        // Large enough for the parallel reading and writing paths.
        QByteArray rows = "id,name,amount\n";
        for (int row = 0; row < 300000; ++row)
            rows += QByteArray::number(row) + ",name " + QByteArray::number(row % 97) + ",1.5\n";
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(rows) == rows.size());
        file.close();
        {
            GraphScene scene;
            auto *input = new InputNode(FileType::DelimitedText, in, QString(), QStringLiteral("in"));
            auto *output = new OutputNode(FileType::DelimitedText, out, QString(), QStringLiteral("out"));
            output->setPos(240, 0);
            scene.addItem(input);
            scene.addItem(output);
            scene.addItem(new Connection(input, output));
            QVERIFY(writeDocument(&scene, QString(), nullptr, doc, true, nullptr));
        }

        QProcess process;
        process.setProcessEnvironment(testRunEnvironment(folder.filePath(QStringLiteral("home"))));
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/morvane"),
                      {QStringLiteral("-cli"), QStringLiteral("-verbose"), QStringLiteral("-log"), log, doc});
        QVERIFY(process.waitForFinished(120000));
        const QString standardError = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 0);
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(written.readAll());
        QVERIFY2(logged.contains(QStringLiteral("Finished processing")), qPrintable(logged));
        // Error lines are red on a terminal; the log holds their plain text.
        QString report = standardError;
        report.remove(QStringLiteral("\033[31m ")).remove(QStringLiteral(" \033[0m"));
        QCOMPARE(report, logged);
    }

    void startUp_data()
    {
        QTest::addColumn<int>("messageFontSize");
        QTest::addColumn<QString>("fonts"); // application font, user-interface font
        QTest::newRow("small message font") << 9 << "9 10";
        QTest::newRow("10 points stay") << 10 << "10 10";
    }

    void startUp()
    {
        QFETCH(int, messageFontSize);
        QFETCH(QString, fonts);
        // A file of another copy of the program sits at the first temporary name.
        QTemporaryDir temporaryFolder;
        QVERIFY(temporaryFolder.isValid());
        const QString planted = temporaryFolder.filePath(QStringLiteral("morvane_1.csv"));
        QFile plantedFile(planted);
        QVERIFY(plantedFile.open(QIODevice::WriteOnly));
        plantedFile.close();

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("MORVANE_DRIVER_MESSAGE_FONT_PT"), QString::number(messageFontSize));
        extra.insert(QStringLiteral("TMPDIR"), temporaryFolder.path());
        const TestDriverRun run = runTestDriver(QStringLiteral("probe"), {}, extra);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));

        // The program's own temporary files go with it; others stay.
        QCOMPARE(probed(run.output, "temporary file"),
                 temporaryFolder.filePath(QStringLiteral("morvane_2.csv")));
        QVERIFY(!QFile::exists(temporaryFolder.filePath(QStringLiteral("morvane_2.csv"))));
        QVERIFY(QFile::exists(planted));

        QCOMPARE(probed(run.output, "fonts"), fonts);
        QCOMPARE(probed(run.output, "style").toLower(), QStringLiteral("fusion"));
        QCOMPARE(probed(run.output, "main window"), QStringLiteral("1"));
        QCOMPARE(probed(run.output, "command line"), QStringLiteral("0"));
        // The program's own transforms sort in among the test transforms.
        QList<Transform *> expectedPrototypes = buildTransformPrototypes(
            transformFactories() + testTransformFactories() + runnableTestTransformFactories());
        QStringList expectedNames;
        for (const Transform *prototype : qAsConst(expectedPrototypes))
            expectedNames.append(prototype->displayName());
        deleteTransformPrototypes(expectedPrototypes);
        QCOMPARE(probed(run.output, "prototypes"), expectedNames.join(QLatin1Char(',')));

        // The prototypes go with the application, the last first, after the main window.
        QStringList deleted;
        for (const QString &line : run.output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("deleted: ")))
                deleted.append(line.mid(9));
        }
        QStringList expected;
        for (const QString &name : sortedTestTransformNames())
            expected.prepend(name + QStringLiteral(" main window: 0"));
        QCOMPARE(deleted, expected);
    }

    void commandLineChoosesOffscreen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform"); // given in the environment; empty for none
        QTest::addColumn<QString>("expectedPlatform");
        QTest::addColumn<QString>("commandLine");
        // "DOC" stands for a document of an empty graph: a command-line run needs one.
        QTest::newRow("--cli") << QStringList {"--cli", "DOC"} << ""
                               << "offscreen"
                               << "1";
        QTest::newRow("-CLI") << QStringList {"-CLI", "DOC"} << ""
                              << "offscreen"
                              << "1";
        QTest::newRow("platform in the environment") << QStringList {"-cli", "DOC"} << "minimal"
                                                     << "minimal"
                                                     << "1";
        QTest::newRow("platform argument") << QStringList {"-cli", "-platform", "minimal", "DOC"} << ""
                                           << "minimal"
                                           << "1";
        QTest::newRow("cli as a log file name") << QStringList {"-log", "-cli"} << "minimal"
                                                << "minimal"
                                                << "0";
    }

    void commandLineChoosesOffscreen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, expectedPlatform);
        QFETCH(QString, commandLine);
        QTemporaryDir folder;
        arguments = withEmptyDocument(arguments, folder.path());
        QProcessEnvironment extra;
        // No display either way: a command-line run must not need one.
        extra.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        extra.insert(QStringLiteral("DISPLAY"), QString());
        extra.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
        // In the temporary folder: "-log -cli" writes a log named "-cli" there.
        const TestDriverRun run = runTestDriver(QStringLiteral("probe"), arguments, extra, folder.path());
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(probed(run.output, "platform"), expectedPlatform);
        QCOMPARE(probed(run.output, "command line"), commandLine);
    }
};

MORVANE_TEST(TestApplication)
#include "test_application.moc"
